#pragma once
// The supply and exhaust switch of the product screens: two picture buttons, supply (1) and
// exhaust (2); the exhaust one shows only for a room with exhaust grilles.

#include "ScreenKit.h"

#include <QWidget>

#include <functional>

namespace brisavent {

class TChoiceButton;

class TFrm_Usage : public QWidget {
public:
    explicit TFrm_Usage(QWidget* Parent);
    // UsageClick receives the grill kind of the button clicked.
    void SetupUnit(std::function<void(int GrillKind)> UsageClick);
    void DefineShortHelp();
    void ShowExhaust(bool HasExhaust);
    // Chooses GrillKind as a click on its button does.
    void SetUsage(int GrillKind);
    // Shows supply (respectively exhaust) as chosen, without running the handler.
    void SetSupply();
    void SetExhaust();
    int GrillKind() const { return v_GrillKind; }
    TChoiceButton* SupplyButton() const { return Img_Supply; }
    TChoiceButton* ExhaustButton() const { return Img_Exhaust; }

private:
    void Show(int GrillKind);

    TChoiceButton* Img_Supply;
    TChoiceButton* Img_Exhaust;
    std::function<void(int)> v_UsageClick;
    int v_GrillKind = 1;
};

} // namespace brisavent
