#pragma once
// The Preferences screen: the defaults of new rooms, the name prefixes, the product filter, the
// language, the human figure's measuring points and the simulation's contour values. A value is
// stored in the preference stores as soon as its field is committed (left, or Enter); leaving
// the screen saves the settings (the shell does that).
//
// Typed values are checked before they are stored: a text that is not a number is refused with a
// message; the lengths and the noise rate pass the same checks as a room's (they become every new
// room's values); a contour velocity is kept within 0.05..10 m/s and a temperature difference
// within 0.1..15 K, an empty contour field switches that contour off, and the four are kept
// sorted from the largest to the smallest. The comfort field's heights, grid pitch, activity,
// clothing and mean radiant temperature are kept within TComfortDefs' limits: a value outside
// them is refused with a message naming the limits, and an empty radiant temperature means the
// air's.

#include "ScreenKit.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brisavent {

class TFigureBox;
class TFrm_ShortMessage;
struct TRoomDefs;
enum class TRoomField;

class TFrm_Preferences : public QWidget, public TUnitAware {
public:
    // The room-default fields, in the order Enter walks them.
    enum TRoomEdit {
        RE_Width, RE_Depth, RE_Height, RE_DistLeft, RE_DistRight, RE_DistFront, RE_DistBack, RE_ZoneHeight,
        RE_RoomTemp, RE_JetTemp, RE_Airflow, RE_NoiseRate, RoomEditCount
    };
    // The comfort fields, in the order Enter walks them.
    enum TComfortEdit {
        CE_Height1, CE_Height2, CE_Height3, CE_Height4, CE_Pitch, CE_Met, CE_SummerClo, CE_WinterClo,
        CE_RadiantTemp, ComfortEditCount
    };

    explicit TFrm_Preferences(QWidget* Parent = nullptr);
    ~TFrm_Preferences() override;

    // Errors: the shell's error bar; TranslateMain: translates the main window after a change of
    // language; HoverControls: the explanation bar (may be empty).
    void SetupUnit(TFrm_ShortMessage* Errors, std::function<void()> TranslateMain, CB_Hover HoverControls);
    // Shows the stored values in the current units.
    void UpdateDimensions();
    void DefineShortHelp();
    void UnitChanged() override { UpdateDimensions(); }

    // Commits a field as leaving it does.
    void CommitRoomEdit(int Index);
    void CommitName(int Index);
    void CommitSpeed(int Index);
    void CommitDeltaT(int Index);
    void CommitComfort(int Index);
    void ResetPoints();

    QLineEdit* RoomEdit(int Index) const { return v_RoomEdits[size_t(Index)]; }
    QLineEdit* NameEdit(int Index) const { return v_NameEdits[size_t(Index)]; }
    QLineEdit* SpeedEdit(int Index) const { return v_SpeedEdits[size_t(Index)]; }
    QLineEdit* DeltaTEdit(int Index) const { return v_DeltaTEdits[size_t(Index)]; }
    QLineEdit* ComfortEdit(int Index) const { return v_ComfortEdits[size_t(Index)]; }
    QLabel* ComfortLabel(int Index) const { return v_ComfortLabels[size_t(Index)]; }
    QRadioButton* SupplyButton() const { return RB_Supply; }
    QRadioButton* ExhaustButton() const { return RB_Exhaust; }
    QRadioButton* MarketButton(int Segment) const { return v_Markets[size_t(Segment - 1)]; }
    QCheckBox* Application(int Index) const { return v_Applications[size_t(Index)]; }
    QRadioButton* MountingButton(int Mounting) const { return v_Mountings[size_t(Mounting - 1)]; }
    QComboBox* LanguageList() const { return CB_Language; }
    TFigureBox* FigureBox() const { return PB_Human; }
    QPushButton* ResetPointsButton() const { return Btn_ResetPoints; }

private:
    QWidget* BuildRoomCard();
    QWidget* BuildNameCard();
    QWidget* BuildFilterCard();
    QWidget* BuildLanguageCard();
    QWidget* BuildFigureCard();
    QWidget* BuildSimulationCard();
    QWidget* BuildComfortCard();
    // A caption, a field and its unit label in the next row of Grid.
    QLineEdit* AddValueRow(QGridLayout* Grid, const QString& Caption, const char* Name, QLabel** Caption_, QLabel** Unit);
    // Enter in Edit commits it (through editingFinished) and moves the focus to Next.
    void ChainEnter(QLineEdit* Edit, QLineEdit* Next);
    // A contour velocity (Speed) or temperature difference: an empty field switches the contour
    // off, a value is kept within its limits, and the four are sorted again.
    void CommitContour(bool Speed, int Index);
    // The number a field holds in its display unit; false (and a message) for a text that is not
    // one. Empty is reported through IsEmpty.
    bool ReadNumber(QLineEdit* Edit, double& Value, bool& IsEmpty);
    void ShowRoomDefs();
    void ShowContours();
    void ShowComfort();
    void ShowFilter();
    void ClearErrors();
    void MarkFields(const std::vector<TRoomField>& Fields);
    void FilterChanged();
    void LanguageChanged(int Item);
    void PointsChanged();

    TFrm_ShortMessage* v_Errors = nullptr;
    std::function<void()> v_TranslateMain;
    std::array<QLineEdit*, RoomEditCount> v_RoomEdits{};
    std::array<QLabel*, RoomEditCount> v_RoomLabels{};
    std::array<QLabel*, RoomEditCount> v_RoomUnits{};
    std::array<QLineEdit*, 3> v_NameEdits{};
    std::array<QLineEdit*, 4> v_SpeedEdits{};
    std::array<QLabel*, 4> v_SpeedUnits{};
    std::array<QLineEdit*, 4> v_DeltaTEdits{};
    std::array<QLabel*, 4> v_DeltaTUnits{};
    std::array<QLineEdit*, ComfortEditCount> v_ComfortEdits{};
    std::array<QLabel*, ComfortEditCount> v_ComfortLabels{};
    std::array<QLabel*, ComfortEditCount> v_ComfortUnits{};
    QRadioButton* RB_Supply = nullptr;
    QRadioButton* RB_Exhaust = nullptr;
    std::array<QRadioButton*, 3> v_Markets{};
    std::array<QCheckBox*, 5> v_Applications{};
    std::array<QRadioButton*, 4> v_Mountings{};
    QComboBox* CB_Language = nullptr;
    TFigureBox* PB_Human = nullptr;
    QLabel* Lbl_HumanHint = nullptr;
    QPushButton* Btn_ResetPoints = nullptr;
    bool v_Showing = false;
};

} // namespace brisavent
