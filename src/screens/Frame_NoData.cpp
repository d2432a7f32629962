#include "Frame_NoData.h"

#include "FormTranslation.h"
#include "FormKit.h"
#include "MsgManager.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brisavent {

TFrm_NoData::TFrm_NoData(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FNoData"));
    Lbl_NoData = MakeLabel(QString(), "Lbl_NoData", this, 18);
    Lbl_NoData->setWordWrap(true);
    SetTextColor(Lbl_NoData, kSelectColor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 16);
    layout->addWidget(Lbl_NoData);
    layout->addStretch();
}

void TFrm_NoData::SetupUnit(int MsgNr)
{
    // The text is set in English; bringing the panel back to English first lets the next
    // translation find it.
    FormToTranslate(this, 1);
    Lbl_NoData->setText(TMessageCatalogue::EnglishText(MsgNr));
}

QString TFrm_NoData::Text() const
{
    return Lbl_NoData->text();
}

} // namespace brisavent
