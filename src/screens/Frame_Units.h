#pragma once
// The Units / Dimensions screen: one panel per quantity, its units as radio buttons, each with an
// example value shown in that unit, and a button that restores the default units.

#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace brisavent {

class TBaseUnit;

using CB_UpdateUnitChange = std::function<void()>;

// One quantity's panel.
class TFrm_UnitPanel : public QWidget {
public:
    struct TUnitRow {
        const char* Word;     // radio button word: RB_<Word>, Lbl_Unit<Word>
        double Example;       // the example value in this unit (unit 0: the internal reference)
    };

    TFrm_UnitPanel(QWidget* Parent, TBaseUnit& Unit, const char* PanelWord, const char* RectWord, int TitleMsg,
                   std::vector<TUnitRow> Rows);

    // Checks the quantity's current unit and shows the examples; DimChange runs after every change.
    void SetupUnit(CB_UpdateUnitChange DimChange);
    QWidget* Rectangle() const { return v_Rect; }
    QRadioButton* Radio(int DimIndex) const;
    QLabel* Example(int DimIndex) const;

private:
    void Changed();

    TBaseUnit& v_Unit;
    std::vector<TUnitRow> v_Rows;
    QWidget* v_Rect;
    QButtonGroup* v_Group;
    std::vector<QRadioButton*> v_Radios;
    std::vector<QLabel*> v_Examples;
    CB_UpdateUnitChange v_DimChange;
    bool v_Updating = false;
};

class TFrm_Units : public QWidget {
public:
    explicit TFrm_Units(QWidget* Parent = nullptr);

    // Routes hover texts (when given) and stores the shell's change callback.
    void SetupUnit(std::function<void(QObject*)> HoverControls, CB_UpdateUnitChange UnitChange);
    void DefineShortHelp();
    void Btn_RestoreClick();

    const std::vector<TFrm_UnitPanel*>& Panels() const { return v_Panels; }
    QPushButton* RestoreButton() const { return Btn_Restore; }

private:
    std::vector<TFrm_UnitPanel*> v_Panels;
    QLabel* Lbl_ExplainConversion;
    QPushButton* Btn_Restore;
    CB_UpdateUnitChange v_UnitChange;
};

} // namespace brisavent
