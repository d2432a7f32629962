#pragma once
// The message catalogue as an invisible screen: one list item per message, so that the catalogue
// is translated like every screen and always answers in the language it was last brought into.

#include <QStringList>
#include <QWidget>

class QListWidget;

namespace brisavent {

class TFrm_Msgs : public QWidget {
public:
    explicit TFrm_Msgs(QWidget* Parent = nullptr);

    // Message MsgNr (1..701) in the screen's current language, placeholders filled in one pass.
    // Outside the catalogue: an empty text.
    QString GetUnicodeString(int MsgNr, const QStringList* TheParams) const;

private:
    QListWidget* MessageStrings;
};

} // namespace brisavent
