#pragma once
// The room panel of the configuration screen: the room's name, supply only or supply and exhaust,
// airflows, maximum noise rating, temperatures, size, comfort zone and acoustic data, each value in
// the user's display units. "Continue" checks everything in a fixed order and saves the room;
// "Back" (or Escape) leaves it as it was. Enter moves through the fields.

#include "Frame_ShortMessage.h"
#include "PreferenceStores.h"
#include "RoomDataCheck.h"
#include "ScreenKit.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShortcut;

namespace brisavent {

class Cls_Floor;
class Cls_Room;
class TBaseUnit;
class TFrm_ExplainRoomType;
class TFrm_ShortMessage;

class TFrm_EditRoom : public QWidget {
public:
    using CB_UpdateRoom = std::function<void(Cls_Room*)>;

    static constexpr std::uint32_t ColorOutOfRange = 0xFFDC143C;

    explicit TFrm_EditRoom(QWidget* Parent);
    // UpdateRoom receives the saved room, or null for "Back".
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, CB_UpdateRoom UpdateRoom, CB_Hover HoverControls);
    void DefineShortHelp();
    // TheRoom null: a new room of TheFloor named DefaultName, from the room defaults of the
    // preferences (made safe), supply only, no room type chosen.
    void DisplayRoomData(Cls_Floor* TheFloor, Cls_Room* TheRoom, const QString& DefaultName);
    // The labels with the current units, and the room types in the current language.
    void UpdateTitles();
    // The display units changed: what was typed is read in the units it was typed in, then every
    // value is shown again in the new units; the values themselves do not change.
    void UnitChanged();
    void Btn_BackClick();
    void Btn_ContinueClick();
    void Btn_ExplainClick();

    // The edit and the label of a field (for the acoustic data: the active option's).
    QLineEdit* Edit(TRoomField Field) const;
    QLabel* Label(TRoomField Field) const;
    QLineEdit* NameEdit() const { return Txt_RoomName; }
    QRadioButton* SupplyOnly() const { return RB_SupplyOnly; }
    QRadioButton* SupplyAndExhaust() const { return RB_SupplyExhaust; }
    QRadioButton* RoomTypeOption() const { return RB_RoomType; }
    QRadioButton* ReverberationOption() const { return RB_Reverberation; }
    QRadioButton* AbsorptionOption() const { return RB_Absorption; }
    QComboBox* RoomTypes() const { return CB_RoomType; }
    QLineEdit* ReverberationEdit() const { return Txt_Reverberation; }
    QLineEdit* AbsorptionEdit() const { return Txt_Absorption; }
    QLabel* CheckText() const { return Lbl_RTimeCheck; }
    TFrm_ExplainRoomType* Explanation() const { return v_Explain; }
    Cls_Room* Room() const { return v_Room; }
    // The values as they stand, in the internal units.
    const TRoomDefs& Data() const { return v_Data; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // A numeric field: its edit and label, the quantity it shows (null: a plain number with
    // Decimals decimals), where its value lives and the unit it is shown in.
    struct TNumField {
        TRoomField Field;
        QLineEdit* Edit;
        QLabel* Label;
        TBaseUnit* Unit;
        int Decimals;
        double* Value;
        int TitleMsg; // 0: the label is a fixed caption
        int HoverMsg;
        int ShownUnit = 0;
    };

    // A row of a card: a field with its label, the label's message and the value's place.
    struct TFieldRow {
        TRoomField Field;
        const char* EditName;
        const char* LabelName;
        TBaseUnit* Unit;
        double TRoomDefs::*Value;
        int TitleMsg;
        int HoverMsg;
    };
    static int NextRow(const QGridLayout* Grid);
    // The rows below what Grid holds.
    void AddRows(QGridLayout* Grid, std::initializer_list<TFieldRow> Rows);
    QLineEdit* AddNumber(QGridLayout* Grid, int Row, int Column, TRoomField Field, const char* EditName, TBaseUnit* Unit,
                         int Decimals, double* Value, QLabel* Label, int TitleMsg, int HoverMsg);
    TNumField* FieldOf(const QLineEdit* Edit);
    // Reads a field the user changed; a text that is not a number gives NaN.
    void Commit(TNumField& Field);
    void CommitAll();
    void Show(TNumField& Field);
    void ShowValues();
    int AcousticKind() const;
    double AcousticData() const;
    void SetAcousticKind(int Kind);
    void EnableAcoustic();
    // The acoustic option chosen: only its own field is enabled, the others are emptied.
    void AcousticOptionChosen(int Kind);
    void ExhaustChosen();
    // The reverberation check beside the acoustic choice.
    void RefreshCheck();
    void FillRoomTypes();
    // Enter in Current: the next field of the chain.
    void FocusNext(QWidget* Current);
    std::vector<QWidget*> EnterChain() const;
    void ClearErrors();
    void ShowFailure(const TRoomCheck& Check, TNoticeKind Kind = TNoticeKind::Error);
    void CloseExplanation();
    void PlaceExplanation();

    TFrm_ShortMessage* v_Errors = nullptr;
    CB_UpdateRoom v_UpdateRoom;
    CB_Hover v_Hover;
    Cls_Floor* v_Floor = nullptr;
    Cls_Room* v_Room = nullptr;
    TRoomDefs v_Data;
    // The supply temperatures (summer, winter) last warned of as on the wrong side of their
    // season: Continue with the same values keeps them.
    std::optional<std::pair<double, double>> v_SeasonWarned;
    double v_Reverberation = 0;
    double v_Absorption = 0;
    std::vector<TNumField> v_Fields;

    QWidget* v_Body;
    QLabel* Lbl_RoomName;
    QLineEdit* Txt_RoomName;
    QRadioButton* RB_SupplyOnly;
    QRadioButton* RB_SupplyExhaust;
    QRadioButton* RB_RoomType;
    QComboBox* CB_RoomType;
    QPushButton* Btn_ExplainRoomType;
    QRadioButton* RB_Reverberation;
    QLineEdit* Txt_Reverberation;
    QRadioButton* RB_Absorption;
    QLineEdit* Txt_Absorption;
    QLabel* Lbl_RTimeCheck;
    QPushButton* Btn_BackRoom;
    QPushButton* Btn_ContinueRoom;
    QShortcut* v_Escape;
    TFrm_ExplainRoomType* v_Explain = nullptr;
};

} // namespace brisavent
