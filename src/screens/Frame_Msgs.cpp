/*
 * Keeps the message catalogue as one list item per message, filled from the English texts at
 * construction, and looks messages up by their 1-based number.
 */
#include "Frame_Msgs.h"

#include "MsgManager.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace brisavent {

TFrm_Msgs::TFrm_Msgs(QWidget* Parent)
    : QWidget(Parent), MessageStrings(new QListWidget(this))
{
    setObjectName(QStringLiteral("FMsgs"));
    MessageStrings->setObjectName(QStringLiteral("MessageStrings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MessageStrings);
    QStringList texts;
    texts.reserve(TMessageCatalogue::Count());
    for (int nr = 1; nr <= TMessageCatalogue::Count(); ++nr)
        texts << TMessageCatalogue::EnglishText(nr);
    MessageStrings->addItems(texts);
    hide();
}

QString TFrm_Msgs::GetUnicodeString(int MsgNr, const QStringList* TheParams) const
{
    // Message numbers are 1-based over the list's items, so number N reads item N - 1; 0, negative
    // numbers and numbers past the last item give an empty text.
    if (MsgNr < 1 || MsgNr > MessageStrings->count())
        return {};
    const QString text = MessageStrings->item(MsgNr - 1)->text();
    return TheParams ? FillPlaceholders(text, *TheParams) : text;
}

} // namespace brisavent
