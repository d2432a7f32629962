#pragma once
// The sizing screen of the Product step: the sizes of a range that suit the room, by quantity
// (the sizes that keep the room within its noise limit for a number of units) or by size (a size
// the user gives, for 1 to 10 units), one table row per candidate with its performance in the
// user's units. A chosen row becomes the room's selection for the grill kind. The screen also
// edits the room values the sizing depends on.

#include "Frame_ProductTiles.h"
#include "ProductSizing.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace brisavent {

class Cls_Product;
class Cls_Room;
class TFrm_ShortMessage;
class TFrm_Usage;

// One result row: a candidate size with its values as the table shows them. Rows are kept in a
// pool and filled again for every listing.
class TFrm_SelProduct {
public:
    enum TColumn { Col_Quantity, Col_Size, Col_Ak, Col_Airflow, Col_Vk, Col_XVt, Col_LwA, Col_UnitNR, Col_RoomNR, Col_DeltaP,
                   ColumnCount };

    explicit TFrm_SelProduct(int Number) : v_Number(Number) {}
    // "SelProduct" + the row's running number.
    QString Name() const;
    // Shows a sizing row: every value in the user's current units; the X or Vt column (Vt when
    // SelIsVt) "N/A" for exhaust; the room NR red when it reaches MaxNR. The row is not selected.
    void ShowRowValues(const TSizingRow& Row, bool IsExhaust, bool SelIsVt, int MaxNR);
    QString Text(int Column) const { return v_Texts.at(size_t(Column)); }
    bool RoomNRIsRed() const { return v_RoomNRRed; }
    void SelectDeselect(bool SelectIt) { v_Selected = SelectIt; }
    bool IsSelected() const { return v_Selected; }
    // Selects the row when it is the room's stored choice: same quantity, length, width,
    // diameter, slots and size text. Returns whether it is.
    bool SelectDeselectDiffuserDims(const TSelProductDims& RoomDiffuserDims);
    const TSelProductDims& GetDiffuserDims() const { return v_Dims; }
    double UnitAirflow() const { return v_UnitAirflow; }
    double XOrVt() const { return v_XOrVt; }

private:
    int v_Number;
    TSelProductDims v_Dims;
    double v_UnitAirflow = 0;
    double v_XOrVt = 0;
    std::array<QString, ColumnCount> v_Texts;
    bool v_RoomNRRed = false;
    bool v_Selected = false;
};

// The rows in use as a table; the header names X or Vt as the screen computes it.
class TSelProductModel : public QAbstractTableModel {
public:
    explicit TSelProductModel(QObject* Parent) : QAbstractTableModel(Parent) {}
    // Puts every row back into the pool.
    void Clear();
    // A row from the pool (made when the pool is empty), appended to the rows in use.
    TFrm_SelProduct& AddRow();
    // Tells the view the rows changed.
    void Publish();
    void SetXHeader(bool ShowsVt);
    int Count() const { return v_Used; }
    TFrm_SelProduct& Row(int Index) { return *v_Pool.at(size_t(Index)); }
    const TFrm_SelProduct& Row(int Index) const { return *v_Pool.at(size_t(Index)); }
    int PoolSize() const { return int(v_Pool.size()); }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    std::vector<std::unique_ptr<TFrm_SelProduct>> v_Pool;
    int v_Used = 0;
    bool v_ShowsVt = false;
    bool v_Resetting = false;
};

class TFrm_DimProduct : public QWidget, public TUnitAware {
public:
    static constexpr double DefaultVt = 0.25; // m/s
    static constexpr double DefaultX = 2;     // m

    explicit TFrm_DimProduct(QWidget* Parent = nullptr);
    ~TFrm_DimProduct() override;
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TProductCallbacks Callbacks);
    void DefineShortHelp();
    void SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName);
    // The range to size (any size record of it); everything is shown afresh from it and the room.
    void SetRange(Cls_Product* TheRange);
    // The display units changed: the values are shown again in the new ones.
    void UnitChanged() override;

    // ---- What the screen shows (tests read it).
    Cls_Product* Range() const { return v_Range; }
    int GrillKind() const { return v_GrillKind; }
    bool ProductSelected() const { return v_ProductSelected; }
    TSelProductModel* Rows() const { return v_Model; }
    QTableView* Table() const { return Tbl_SelProduct; }
    QLabel* NoMatch() const { return Lbl_NoMatch; }
    TFrm_Usage* Usage() const { return Frm_Usage; }
    QRadioButton* QuantityMode() const { return RB_Quantity; }
    QRadioButton* SizesMode() const { return RB_Sizes; }
    QRadioButton* CalcVt() const { return RB_CalcVt; }
    QRadioButton* CalcX() const { return RB_CalcX; }
    QComboBox* QuantityBox() const { return Cmb_Quantity; }
    QComboBox* SlotsBox() const { return Cmb_Slots; }
    QLineEdit* UserLength() const { return Txt_UserLength; }
    QLineEdit* UserWidth() const { return Txt_UserWidth; }
    QLineEdit* ValueField() const { return Txt_Value; }
    QLineEdit* MaxNRField() const { return Txt_MaxNR; }
    QLineEdit* AirflowField() const { return Txt_Airflow; }
    QLineEdit* RoomTempField() const { return Txt_RoomTemp; }
    QLineEdit* JetTempField() const { return Txt_JetTemp; }
    QPushButton* ContinueButton() const { return Btn_Continue; }
    QPushButton* BackButton() const { return Btn_Back; }

    // ---- What the controls do.
    void UsageClick(int GrillKind);
    // Stores the row as the room's choice (a click).
    void SelectRow(int Row);
    // The same, then on to positioning when the choice stands (a double click).
    void SelectProceed(int Row);
    // The quantity box's item Index (0 for one unit) chosen: the list by quantity again.
    void QuantityChosen(int Index);
    // A size typed: snapped to the nearest catalogue size, then the list by size.
    void SnapUserSize();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowRange();
    void ShowRoomValues();
    void ShowValueField();
    void ChooseMode(bool BySize);
    void RefillSizes();
    void ListByQuantity();
    void ListBySize();
    void List(const std::vector<TSizingRow>& Rows, int Dropped);
    TSizingRequest Request() const;
    double RoomAirflow() const;
    // Room value fields, Enter or leaving them.
    void MaxNRDone();
    void AirflowDone();
    void TemperatureDone(bool Jet);
    void ValueDone();
    // A field's value entered (Enter, or leaving it changed).
    void Commit(QLineEdit* Edit);
    void Rebuild();
    void UpdateRoom();
    bool IsCornerUnit() const;
    void ShowError(int MsgNr, const QStringList& Params = {});
    // The screen is shown with a room and a range and is not filling its own controls.
    bool Active() const;
    // The hover text of the table's header or rows (Area) at At: the column's explanation.
    void TableHover(QWidget* Area, const QPoint& At);

    QLabel* Lbl_Title;
    // The range.
    QLabel* Img_Range;
    QLabel* Lbl_RangeName;
    QLabel* Lbl_RangeDescription;
    QLabel* Lbl_LengthRangeCaption;
    QLabel* Lbl_LengthRange;
    QLabel* Lbl_WidthRangeCaption;
    QLabel* Lbl_WidthRange;
    QLabel* Lbl_SlotRangeCaption;
    QLabel* Lbl_SlotRange;
    // The room.
    QLabel* Lbl_RoomName;
    QLabel* Lbl_MaxNR;
    QLineEdit* Txt_MaxNR;
    QLabel* Lbl_Airflow;
    QLineEdit* Txt_Airflow;
    QLabel* Lbl_RoomTemp;
    QLineEdit* Txt_RoomTemp;
    QLabel* Lbl_JetTemp;
    QLineEdit* Txt_JetTemp;
    // The sizing.
    TFrm_Usage* Frm_Usage;
    QRadioButton* RB_Quantity;
    QComboBox* Cmb_Quantity;
    QRadioButton* RB_Sizes;
    QLabel* Lbl_UserLength;
    QLineEdit* Txt_UserLength;
    QLabel* Lbl_UserWidth;
    QLineEdit* Txt_UserWidth;
    QLabel* Lbl_Slots;
    QComboBox* Cmb_Slots;
    QWidget* Lay_Value;
    QRadioButton* RB_CalcVt;
    QRadioButton* RB_CalcX;
    QLabel* Lbl_Value;
    QLineEdit* Txt_Value;
    QTableView* Tbl_SelProduct;
    TSelProductModel* v_Model;
    QLabel* Lbl_NoMatch;
    QPushButton* Btn_Back;
    QPushButton* Btn_Continue;

    TFrm_ShortMessage* v_Errors = nullptr;
    TProductCallbacks v_Callbacks;
    Cls_Room* v_Room = nullptr;
    Cls_Product* v_Range = nullptr;
    std::vector<const Cls_Product*> v_Sizes; // the range's size records
    TRangeSizes v_RangeSizes;
    int v_GrillKind = 1;
    int v_SoundPowerNR = 0;
    int v_UserLength = 0; // mm; the diameter of a round range
    int v_UserWidth = 0;
    int v_UserSlots = 1;
    double v_GivenValue = DefaultVt; // m/s (Vt, to compute X) or m (X, to compute Vt)
    bool v_ProductSelected = false;
    bool v_Updating = false;
};

} // namespace brisavent
