/*
 * Provides a two-button switch between supply (1) and exhaust (2). Show is the only place that
 * sets the checked states, and it reduces any kind to 1 or 2. Button clicks and SetUsage hand the
 * kind to the stored handler, while SetSupply and SetExhaust only change what is shown.
 */
#include "Frame_Usage.h"

#include "Frame_ProductIcons.h"
#include "Frame_ProductTiles.h"

#include <QHBoxLayout>

namespace brisavent {

TFrm_Usage::TFrm_Usage(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("Frm_Usage"));
    Img_Supply = new TChoiceButton(this, "Img_Supply", QStringLiteral("Supply"), TChoiceButton::IconBeside, 1);
    Img_Exhaust = new TChoiceButton(this, "Img_Exhaust", QStringLiteral("Exhaust"), TChoiceButton::IconBeside, 2);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (TChoiceButton* b : {Img_Supply, Img_Exhaust}) {
        b->setIcon(TFrm_ProductIcons::Icon(TFrm_ProductIcons::Usage, b->Tag(), 26));
        b->setFixedWidth(120);
        layout->addWidget(b);
        // A click first restores the checks of the current kind, undoing the toggle the button
        // made itself; without a handler, the click therefore changes nothing visible.
        connect(b, &TChoiceButton::clicked, this, [this, b] {
            // The handler decides; the buttons show what it made of the click.
            Show(v_GrillKind);
            if (v_UsageClick)
                v_UsageClick(b->Tag());
        });
    }
    layout->addStretch();
    // The switch starts on supply.
    Show(1);
}

void TFrm_Usage::SetupUnit(std::function<void(int)> UsageClick)
{
    v_UsageClick = std::move(UsageClick);
}

void TFrm_Usage::DefineShortHelp()
{
    SetHoverMessage(Img_Supply, 267);
    SetHoverMessage(Img_Exhaust, 262);
}

void TFrm_Usage::ShowExhaust(bool HasExhaust)
{
    Img_Exhaust->setVisible(HasExhaust);
}

void TFrm_Usage::Show(int GrillKind)
{
    // Any value other than 2 becomes 1, so 0 or 3 shows supply.
    v_GrillKind = GrillKind == 2 ? 2 : 1;
    Img_Supply->setChecked(v_GrillKind == 1);
    Img_Exhaust->setChecked(v_GrillKind == 2);
}

void TFrm_Usage::SetUsage(int GrillKind)
{
    Show(GrillKind);
    // The handler gets the reduced kind, so SetUsage(5) reports 1.
    if (v_UsageClick)
        v_UsageClick(v_GrillKind);
}

void TFrm_Usage::SetSupply()
{
    Show(1);
}

void TFrm_Usage::SetExhaust()
{
    Show(2);
}

} // namespace brisavent
