/*
 * Sizes the air terminals of one room for one product range: it shows the range's photo and size
 * limits, the room's maximum NR, airflow, temperatures and jet value, and lists candidate sizes
 * either for a chosen quantity or for a typed size. UsageClick settles the range and the supply or
 * exhaust kind. ShowRange fills the range card and calls ChooseMode, which goes through
 * RefillSizes and SnapUserSize to ListBySize, or to ListByQuantity. Both build a Request and hand
 * the rows to List, which refills the pooled TSelProductModel and marks the stored choice. Code
 * that changes controls itself sets v_Updating, so Active() stops the signal handlers from acting
 * on it. Edits are committed by Enter or on focus loss through Commit, and a chosen row is written
 * into the room by SelectRow.
 */
#include "Frame_DimProduct.h"
#include "UndoHistory.h"
#include "MessageIds.h"

#include "Acoustic.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "Conversions.h"
#include "FormTranslation.h"
#include "Frame_ShortMessage.h"
#include "FormKit.h"
#include "Frame_Usage.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ProductCatalogue.h"
#include "RoomTypes.h"
#include "Units.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

// Cmb_Quantity holds the quantities 1 to this value, so item index i stands for i + 1 units. A
// stored quantity outside this range falls back to index 0.
constexpr int kMaxQuantity = 20;
// ShowRoomValues and MaxNRDone clamp the NR to the range -1 to this value and then round it, so
// 1500 becomes 999.
constexpr int kHighestNR = 999; // a typed limit above this changes nothing the sizing shows
// Text colour of a row that is not chosen, outside the Room NR column.
constexpr QRgb kRowText = 0xFF4A4A4A;
// Light fill of the keyboard's current row when that row is not the room's chosen row; only
// TSelProductDelegate uses it.
constexpr QRgb kCursorFill = 0xFFDCEAF6;

// The column captions (terms) and the hover texts of the columns; the X or Vt column is named
// by the screen.
constexpr const char* kColumnTerms[] = {"Quantity", "Size (mm)", "Ak", "Airflow/Unit", "Vk", "", "Lw (dBA)", "Unit NR", "Room NR", "ΔPt"};
// Hover message per column, in the same column order as kColumnTerms; both arrays hold ten
// entries. TableHover swaps in another message for the X/Vt column while Vt is being calculated.
constexpr int kColumnHelp[] = {394, 395, 390, 397, 398, 400, 392, 393, 396, 391};

// Joins a message text and a unit string; for example, a text "Length" with unit "mm" gives
// "Length (mm)".
QString Caption(int MsgNr, const QString& Unit)
{
    return TBaseMsg::GetUnicodeString(MsgNr) + QStringLiteral(" (") + Unit + QLatin1Char(')');
}

// A row the room has chosen keeps its blue look when it is also the keyboard's row; the keyboard's
// row is otherwise light, with the row's own text colours.
class TSelProductDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the cell with a changed copy of the style option; the model and the index themselves
    // are left as they are.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QStyleOptionViewItem opt = Option;
        // The static_cast holds only because this delegate is installed solely on Tbl_SelProduct,
        // whose model is a TSelProductModel.
        const auto* model = static_cast<const TSelProductModel*>(Index.model());
        if (model->Row(Index.row()).IsSelected()) {
            // Dropping the view's selected state lets the model's blue BackgroundRole and white
            // text show, instead of the style's highlight colours.
            opt.state &= ~QStyle::State_Selected;
        } else if (opt.state & QStyle::State_Selected) {
            // The keyboard row gets the light fill and keeps the foreground colour the model gives
            // it, so Room NR stays blue or red.
            opt.palette.setColor(QPalette::Highlight, QColor::fromRgba(kCursorFill));
            opt.palette.setColor(QPalette::HighlightedText, Index.data(Qt::ForegroundRole).value<QColor>());
        }
        QStyledItemDelegate::paint(Painter, opt, Index);
    }
};

// A right-aligned 13-point field with an object name and a fixed width; the width is 80 unless
// given.
QLineEdit* MakeEdit(const char* Name, QWidget* Parent, int Width = 80)
{
    auto* e = new QLineEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    e->setFont(DesignFont(13));
    e->setFixedWidth(Width);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A label whose text the screen builds in the current language (a caption with its unit).
QLabel* MakeUnitLabel(const char* Name, QWidget* Parent)
{
    QLabel* l = MakeLabel(QString(), Name, Parent, 13);
    SetUserData(l);
    return l;
}

// Two exclusive choices, the first checked.
void MakeRadioPair(QWidget* Parent, const char* FirstText, const char* FirstName, QRadioButton*& First, const char* SecondText,
                   const char* SecondName, QRadioButton*& Second)
{
    First = new QRadioButton(QLatin1String(FirstText), Parent);
    First->setObjectName(QLatin1String(FirstName));
    Second = new QRadioButton(QLatin1String(SecondText), Parent);
    Second->setObjectName(QLatin1String(SecondName));
    // The group is parented to Parent so it lives as long as the widgets. It makes the two buttons
    // exclusive with each other only, not with other radio buttons under the same parent.
    auto* group = new QButtonGroup(Parent);
    group->addButton(First);
    group->addButton(Second);
    // This runs before the constructor connects the toggled handlers, so checking the first button
    // here starts no listing.
    First->setChecked(true);
}

// True only when the text parses as a finite number. Callers keep their own fallback when it
// returns false.
bool ReadNumber(const QLineEdit* Edit, double& Value)
{
    return TConversions::TryString2Number(Edit->text(), Value) && std::isfinite(Value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Result rows

QString TFrm_SelProduct::Name() const
{
    // AddRow numbers pool entries from 1, so the third pooled row is named "SelProduct3".
    return QStringLiteral("SelProduct") + QString::number(v_Number);
}

// Copies the row's dimensions and airflow, then formats every column's text in the user's current
// units. Lengths use TLength for X and TDimLength for the size fields elsewhere.
void TFrm_SelProduct::ShowRowValues(const TSizingRow& Row, bool IsExhaust, bool SelIsVt, int MaxNR)
{
    v_Dims = Row.Dims;
    v_UnitAirflow = Row.UnitAirflow;
    v_XOrVt = Row.XOrVt;
    // Rows come from a reused pool, so a mark left from an earlier list is cleared here. List
    // marks the stored choice again through SelectDeselectDiffuserDims.
    v_Selected = false;
    const QChar blank = QLatin1Char(' ');
    v_Texts[Col_Quantity] = QString::number(v_Dims.Quantity);
    v_Texts[Col_Size] = v_Dims.DeviceSize;
    v_Texts[Col_Ak] = TEffectiveSurface::DimValueAsUnitString(v_Dims.Ak, false, blank);
    v_Texts[Col_Airflow] = TAirflow::DimValueAsUnitString(Row.UnitAirflow, false, blank);
    v_Texts[Col_Vk] = TVelocity::DimValueAsUnitString(v_Dims.UnitV0, false, blank);
    // Exhaust has no jet value, so the column shows a fixed text. In Vt mode the column holds a
    // velocity, and otherwise a length.
    if (IsExhaust)
        v_Texts[Col_XVt] = TBaseMsg::GetUnicodeString(msg::NA679); // "N/A"
    else if (SelIsVt)
        v_Texts[Col_XVt] = TVelocity::DimValueAsUnitString(Row.XOrVt, false, blank);
    else
        v_Texts[Col_XVt] = TLength::DimValueAsUnitString(Row.XOrVt, false, blank);
    v_Texts[Col_LwA] = TAcoustic::DBAToString(v_Dims.UnitDBA);
    v_Texts[Col_UnitNR] = TAcoustic::NRToString(Row.UnitNR);
    // The red state set just below compares this value with DBAToNR(MaxNR + 5). With a maximum NR
    // of 35, the Room NR turns red when RoomNR is at least DBAToNR(40).
    v_Texts[Col_RoomNR] = TAcoustic::NRToString(v_Dims.RoomNR);
    // The limit reached or passed: the room's limit in dB(A) is its NR + 5.
    v_RoomNRRed = TAcoustic::DBAToNR(MaxNR + 5) <= v_Dims.RoomNR;
    v_Texts[Col_DeltaP] = TPressure::DimValueAsUnitString(v_Dims.UnitPD, false, blank);
}

// Compares quantity, length, width, diameter, slots and device size, but not ProductId or Ak. It
// stores the outcome as the row's selection and returns it.
bool TFrm_SelProduct::SelectDeselectDiffuserDims(const TSelProductDims& RoomDiffuserDims)
{
    const TSelProductDims& d = v_Dims;
    v_Selected = d.Quantity == RoomDiffuserDims.Quantity && d.Length == RoomDiffuserDims.Length
                 && d.Width == RoomDiffuserDims.Width && d.Diameter == RoomDiffuserDims.Diameter
                 && d.Slots == RoomDiffuserDims.Slots && d.DeviceSize == RoomDiffuserDims.DeviceSize;
    return v_Selected;
}

// Opens a model reset and leaves it open, keeping the pooled rows for reuse. Publish must follow
// to close the reset; rows added in between become visible only then.
void TSelProductModel::Clear()
{
    beginResetModel();
    v_Resetting = true;
    v_Used = 0;
}

// Hands out the next pooled row and grows the pool by one only when every row is in use. Rows live
// on the heap, so references handed out earlier stay valid when the vector grows.
TFrm_SelProduct& TSelProductModel::AddRow()
{
    if (v_Used == int(v_Pool.size()))
        v_Pool.push_back(std::make_unique<TFrm_SelProduct>(int(v_Pool.size()) + 1));
    return *v_Pool[size_t(v_Used++)];
}

// After Clear, this ends the reset. Otherwise it reports every used cell as changed, as after
// SelectRow re-marks the rows, so their colours repaint. With no open reset and no rows, it emits
// nothing.
void TSelProductModel::Publish()
{
    if (v_Resetting) {
        v_Resetting = false;
        endResetModel();
    } else if (v_Used > 0) {
        emit dataChanged(index(0, 0), index(v_Used - 1, TFrm_SelProduct::ColumnCount - 1));
    }
}

// Only the X/Vt header section is refreshed; headerData reads v_ShowsVt when the view asks.
void TSelProductModel::SetXHeader(bool ShowsVt)
{
    v_ShowsVt = ShowsVt;
    emit headerDataChanged(Qt::Horizontal, TFrm_SelProduct::Col_XVt, TFrm_SelProduct::Col_XVt);
}

// The table is flat, so any valid parent has no children.
int TSelProductModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : v_Used;
}

int TSelProductModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : TFrm_SelProduct::ColumnCount;
}

QVariant TSelProductModel::data(const QModelIndex& Index, int Role) const
{
    // Pooled rows past v_Used hold stale values from an earlier list, so they are never shown.
    if (!Index.isValid() || Index.row() >= v_Used)
        return {};
    const TFrm_SelProduct& row = Row(Index.row());
    const int column = Index.column();
    const bool roomNR = column == TFrm_SelProduct::Col_RoomNR;
    switch (Role) {
    case Qt::DisplayRole:
        return row.Text(column);
    case Qt::TextAlignmentRole:
        if (column == TFrm_SelProduct::Col_Quantity)
            return int(Qt::AlignCenter);
        if (column == TFrm_SelProduct::Col_Size)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Red wins over the chosen row's white, so a chosen row with a red Room NR keeps red text
        // on blue.
        if (roomNR && row.RoomNRIsRed())
            return Argb(kProductRed);
        if (row.IsSelected())
            return QColor(Qt::white);
        // Unchosen rows show Room NR in blue and every other column in grey.
        return roomNR ? Argb(kProductBlue) : QColor::fromRgba(kRowText);
    case Qt::BackgroundRole:
        if (row.IsSelected())
            return Argb(kProductBlue);
        // No background for unchosen rows, so the view's alternating colours show.
        return {};
    case Qt::FontRole: {
        QFont f = DesignFont(13);
        // Bold marks the chosen row and a red Room NR cell.
        f.setBold(row.IsSelected() || (roomNR && row.RoomNRIsRed()));
        return f;
    }
    default:
        return {};
    }
}

QVariant TSelProductModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // The vertical header is hidden, so only horizontal sections get captions.
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= TFrm_SelProduct::ColumnCount)
        return {};
    if (Role == Qt::DisplayRole) {
        // Terms only: the view asks for its header at any time, even while the window closes.
        if (Section == TFrm_SelProduct::Col_XVt)
            return CurrentTerm(TMessageCatalogue::EnglishText(v_ShowsVt ? 113 : 114)); // "Vt", "X"
        // The pressure drop in the user's pressure unit.
        if (Section == TFrm_SelProduct::Col_DeltaP)
            return CurrentTerm(QString::fromUtf8(kColumnTerms[Section])) + QStringLiteral(" (") + TPressure::CurrentDimAsString()
                   + QStringLiteral(")");
        // The X/Vt section returns above, so the empty entry of kColumnTerms is never read.
        return CurrentTerm(QString::fromUtf8(kColumnTerms[Section]));
    }
    if (Role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

// ---------------------------------------------------------------------------------------------
// The screen

TFrm_DimProduct::TFrm_DimProduct(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FDimProduct"));
    Lbl_Title = MakeTitleLabel(this);
    Frm_Usage = new TFrm_Usage(this);

    // The range.
    QGridLayout* rangeGrid = nullptr;
    // MakeCard returns the card and sets rangeGrid through its reference parameter, so rangeGrid
    // is usable from here on.
    QWidget* rangeCard = MakeCard(this, "Rect_Range", QStringLiteral("Selected Range"), rangeGrid);
    Img_Range = new QLabel(rangeCard);
    Img_Range->setObjectName(QStringLiteral("Img_Range"));
    // The frame is 80 by 80 with a 1-pixel border; ShowRange scales the photo to 78 so that it
    // fits inside.
    Img_Range->setFixedSize(80, 80);
    Img_Range->setAlignment(Qt::AlignCenter);
    Img_Range->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #d0d8e4; }"));
    Lbl_RangeName = MakeLabel(QString(), "Lbl_RangeName", rangeCard, 16);
    QFont nameFont = Lbl_RangeName->font();
    nameFont.setBold(true);
    Lbl_RangeName->setFont(nameFont);
    SetTextColor(Lbl_RangeName, kProductBlue);
    SetUserData(Lbl_RangeName);
    Lbl_RangeDescription = MakeLabel(QString(), "Lbl_RangeDescription", rangeCard, 12);
    Lbl_RangeDescription->setWordWrap(true);
    SetUserData(Lbl_RangeDescription);
    // ShowRange sets these captions and values for each range and hides the width and slot lines
    // that do not apply.
    Lbl_LengthRangeCaption = MakeUnitLabel("Lbl_LengthRangeCaption", rangeCard);
    Lbl_LengthRange = MakeUnitLabel("Lbl_LengthRange", rangeCard);
    Lbl_WidthRangeCaption = MakeUnitLabel("Lbl_WidthRangeCaption", rangeCard);
    Lbl_WidthRange = MakeUnitLabel("Lbl_WidthRange", rangeCard);
    Lbl_SlotRangeCaption = MakeUnitLabel("Lbl_SlotRangeCaption", rangeCard);
    Lbl_SlotRange = MakeUnitLabel("Lbl_SlotRange", rangeCard);
    auto* rangeText = new QVBoxLayout;
    rangeText->setSpacing(2);
    rangeText->addWidget(Lbl_RangeName);
    rangeText->addWidget(Lbl_RangeDescription);
    auto* sizes = new QGridLayout;
    sizes->setHorizontalSpacing(10);
    sizes->setVerticalSpacing(1);
    sizes->addWidget(Lbl_LengthRangeCaption, 0, 0);
    sizes->addWidget(Lbl_LengthRange, 0, 1);
    sizes->addWidget(Lbl_WidthRangeCaption, 1, 0);
    sizes->addWidget(Lbl_WidthRange, 1, 1);
    sizes->addWidget(Lbl_SlotRangeCaption, 2, 0);
    sizes->addWidget(Lbl_SlotRange, 2, 1);
    sizes->setColumnStretch(1, 1);
    rangeText->addLayout(sizes);
    rangeText->addStretch();
    rangeGrid->addWidget(Img_Range, 0, 0, Qt::AlignTop);
    rangeGrid->addLayout(rangeText, 0, 1);
    rangeGrid->setColumnMinimumWidth(0, 80);
    rangeGrid->setColumnStretch(1, 1);

    // The room and the jet value.
    QGridLayout* room = nullptr;
    QWidget* roomCard = MakeCard(this, "Rect_Room", QStringLiteral("Room data"), room);
    Lbl_RoomName = MakeLabel(QString(), "Lbl_RoomName", roomCard, 13);
    SetUserData(Lbl_RoomName);
    room->addWidget(MakeLabel(QStringLiteral("Room name"), "Lbl_RoomNameCaption", roomCard), 0, 0);
    // The room name spans columns 1 to 3, across both field columns.
    room->addWidget(Lbl_RoomName, 0, 1, 1, 3);
    Lbl_MaxNR = MakeLabel(QStringLiteral("Room maximum NR"), "Lbl_MaxNR", roomCard);
    Txt_MaxNR = MakeEdit("Txt_MaxNR", roomCard);
    Lbl_Airflow = MakeUnitLabel("Lbl_Airflow", roomCard);
    Txt_Airflow = MakeEdit("Txt_Airflow", roomCard);
    Lbl_RoomTemp = MakeUnitLabel("Lbl_RoomTemp", roomCard);
    Txt_RoomTemp = MakeEdit("Txt_RoomTemp", roomCard);
    Lbl_JetTemp = MakeUnitLabel("Lbl_JetTemp", roomCard);
    Txt_JetTemp = MakeEdit("Txt_JetTemp", roomCard);
    room->addWidget(Lbl_MaxNR, 1, 0);
    room->addWidget(Txt_MaxNR, 1, 1);
    room->addWidget(Lbl_Airflow, 1, 2);
    room->addWidget(Txt_Airflow, 1, 3);
    room->addWidget(Lbl_RoomTemp, 2, 0);
    room->addWidget(Txt_RoomTemp, 2, 1);
    room->addWidget(Lbl_JetTemp, 2, 2);
    room->addWidget(Txt_JetTemp, 2, 3);
    // Holds the X/Vt choice and its field; UsageClick shows it for supply only.
    Lay_Value = new QWidget(roomCard);
    Lay_Value->setObjectName(QStringLiteral("Lay_Value"));
    MakeRadioPair(Lay_Value, "Calculate X", "RB_CalcX", RB_CalcX, "Calculate Vt", "RB_CalcVt", RB_CalcVt);
    Lbl_Value = MakeUnitLabel("Lbl_Value", Lay_Value);
    Txt_Value = MakeEdit("Txt_Value", Lay_Value);
    auto* value = new QHBoxLayout(Lay_Value);
    value->setContentsMargins(0, 4, 0, 0);
    value->setSpacing(10);
    value->addWidget(RB_CalcX);
    value->addWidget(RB_CalcVt);
    value->addStretch();
    value->addWidget(Lbl_Value);
    value->addWidget(Txt_Value);
    // Columns 1 and 3 stretch, so the two field columns share the spare width.
    room->addWidget(Lay_Value, 3, 0, 1, 4);
    room->setColumnStretch(1, 1);
    room->setColumnStretch(3, 1);

    // How to size.
    auto* sizing = new QWidget(this);
    sizing->setObjectName(QStringLiteral("Rect_Sizing"));
    sizing->setAttribute(Qt::WA_StyledBackground);
    sizing->setStyleSheet(QStringLiteral("QWidget#Rect_Sizing { background: white; border: 1px solid #d0d8e4; }"));
    MakeRadioPair(sizing, "Quantity", "RB_Quantity", RB_Quantity, "Sizes", "RB_Sizes", RB_Sizes);
    Cmb_Quantity = new QComboBox(sizing);
    Cmb_Quantity->setObjectName(QStringLiteral("Cmb_Quantity"));
    // The items read "1" to "20", so quantity = index + 1 throughout the screen.
    for (int i = 1; i <= kMaxQuantity; ++i)
        Cmb_Quantity->addItem(QString::number(i));
    SetUserData(Cmb_Quantity);
    Lbl_UserLength = MakeUnitLabel("Lbl_UserLength", sizing);
    Txt_UserLength = MakeEdit("Txt_UserLength", sizing);
    Lbl_UserWidth = MakeUnitLabel("Lbl_UserWidth", sizing);
    Txt_UserWidth = MakeEdit("Txt_UserWidth", sizing);
    Lbl_Slots = MakeUnitLabel("Lbl_Slots", sizing);
    Cmb_Slots = new QComboBox(sizing);
    Cmb_Slots->setObjectName(QStringLiteral("Cmb_Slots"));
    SetUserData(Cmb_Slots);
    Lbl_UserLength->setBuddy(Txt_UserLength);
    Lbl_UserWidth->setBuddy(Txt_UserWidth);
    Lbl_Slots->setBuddy(Cmb_Slots);
    auto* mode = new QHBoxLayout(sizing);
    mode->setContentsMargins(10, 6, 10, 6);
    mode->setSpacing(10);
    // The supply and exhaust buttons sit in the sizing bar and report clicks to UsageClick once
    // SetupUnit has run.
    mode->addWidget(Frm_Usage);
    mode->addSpacing(16);
    mode->addWidget(RB_Quantity);
    mode->addWidget(Cmb_Quantity);
    mode->addSpacing(16);
    mode->addWidget(RB_Sizes);
    mode->addWidget(Lbl_UserLength);
    mode->addWidget(Txt_UserLength);
    mode->addWidget(Lbl_UserWidth);
    mode->addWidget(Txt_UserWidth);
    mode->addWidget(Lbl_Slots);
    mode->addWidget(Cmb_Slots);
    mode->addStretch();

    // The result table.
    Tbl_SelProduct = new QTableView(this);
    Tbl_SelProduct->setObjectName(QStringLiteral("Tbl_SelProduct"));
    // The model is a child of the screen and lives as long as it does.
    v_Model = new TSelProductModel(this);
    Tbl_SelProduct->setModel(v_Model);
    Tbl_SelProduct->setItemDelegate(new TSelProductDelegate(Tbl_SelProduct));
    Tbl_SelProduct->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view's selection is only the keyboard's row. The room's chosen row is model state, set
    // by SelectRow, and drawn by the delegate.
    Tbl_SelProduct->setSelectionMode(QAbstractItemView::SingleSelection);
    Tbl_SelProduct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tbl_SelProduct->setAlternatingRowColors(true);
    Tbl_SelProduct->setShowGrid(false);
    Tbl_SelProduct->setWordWrap(false);
    Tbl_SelProduct->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Tbl_SelProduct->verticalHeader()->hide();
    Tbl_SelProduct->verticalHeader()->setDefaultSectionSize(26);
    // All ten columns share the table's width equally.
    Tbl_SelProduct->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Tbl_SelProduct->horizontalHeader()->setHighlightSections(false);
    QFont headerFont = DesignFont(13);
    headerFont.setBold(true);
    Tbl_SelProduct->horizontalHeader()->setFont(headerFont);
    Tbl_SelProduct->setStyleSheet(QStringLiteral(
        "QTableView { background: white; alternate-background-color: #F4F7FB; border: 1px solid #d0d8e4; }"
        "QHeaderView::section { background: #E8EFF7; color: #006FAD; border: none; border-bottom: 1px solid #d0d8e4;"
        " padding: 5px 4px; }"));
    Tbl_SelProduct->setFont(DesignFont(13));

    // Stays hidden until List has a notice: no matching size, or sizes that could not be computed.
    Lbl_NoMatch = MakeLabel(QString(), "Lbl_NoMatch", this, 13);
    Lbl_NoMatch->setWordWrap(true);
    SetTextColor(Lbl_NoMatch, kProductRed);
    SetUserData(Lbl_NoMatch);
    Lbl_NoMatch->hide();

    auto* header = new QHBoxLayout;
    header->addWidget(Lbl_Title, 1);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(rangeCard, 5);
    cards->addWidget(roomCard, 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addLayout(cards);
    layout->addWidget(sizing);
    layout->addWidget(Tbl_SelProduct, 1);
    // MakeCommandBar creates Btn_Back and Btn_Continue and places Lbl_NoMatch in the bar.
    layout->addLayout(MakeCommandBar(this, Btn_Back, Btn_Continue, Lbl_NoMatch));

    // The controls.
    connect(RB_Quantity, &QRadioButton::toggled, this, [this](bool on) {
        // Active() ignores toggles made by code under v_Updating, toggles with no room or range,
        // and toggles while the screen is hidden.
        if (on && Active())
            ChooseMode(false);
    });
    connect(RB_Sizes, &QRadioButton::toggled, this, [this](bool on) {
        if (on && Active())
            ChooseMode(true);
    });
    for (QRadioButton* r : {RB_CalcX, RB_CalcVt})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (!on || !Active())
                return;
            // Calculating Vt means the field gives X, and calculating X means it gives Vt, so the
            // given value restarts at the default of the newly entered quantity.
            v_GivenValue = RB_CalcVt->isChecked() ? DefaultX : DefaultVt;
            ShowValueField();
            Rebuild();
        });
    // The index is the quantity minus one.
    connect(Cmb_Quantity, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Active())
            QuantityChosen(index);
    });
    // Slots matter only when sizing by size; by quantity, the slot choice is ignored.
    connect(Cmb_Slots, &QComboBox::currentIndexChanged, this, [this] {
        if (Active() && RB_Sizes->isChecked())
            SnapUserSize();
    });
    // Enter commits a field, and so does leaving it after a change within the window. A field
    // left as the screen or the window goes (another step, the window closing) changes nothing:
    // the room it shows may be gone by then.
    for (QLineEdit* edit : {Txt_UserLength, Txt_UserWidth, Txt_Value, Txt_MaxNR, Txt_Airflow, Txt_RoomTemp, Txt_JetTemp}) {
        // Enter commits at once; eventFilter commits on focus loss.
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { Commit(edit); });
        edit->installEventFilter(this);
    }
    // A click chooses the row; a double click chooses it and continues to the room.
    connect(Tbl_SelProduct, &QTableView::clicked, this, [this](const QModelIndex& index) { SelectRow(index.row()); });
    connect(Tbl_SelProduct, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { SelectProceed(index.row()); });
    connect(Btn_Back, &QPushButton::clicked, this, [this] {
        // Back reports a null range to the screen that owns this one.
        if (v_Callbacks.OpenRange)
            v_Callbacks.OpenRange(nullptr);
    });
    connect(Btn_Continue, &QPushButton::clicked, this, [this] {
        // Continue does nothing until a row stands for the room's stored choice.
        if (v_ProductSelected && v_Room && v_Callbacks.ContinueRoom)
            v_Callbacks.ContinueRoom(v_Room);
    });
    SetTabChain({Txt_MaxNR, Txt_Airflow, Txt_RoomTemp, Txt_JetTemp, RB_CalcX, RB_CalcVt, Txt_Value, Frm_Usage->SupplyButton(),
                 Frm_Usage->ExhaustButton(), RB_Quantity, Cmb_Quantity, RB_Sizes, Txt_UserLength, Txt_UserWidth, Cmb_Slots,
                 Tbl_SelProduct, Btn_Back, Btn_Continue});
    // These filters handle arrow keys, Enter and typing in the combo boxes, and Space and Enter in
    // the table.
    Cmb_Quantity->installEventFilter(this);
    Cmb_Slots->installEventFilter(this);
    Tbl_SelProduct->installEventFilter(this);
    // The X choice starts checked, so the field first shows Vt with v_GivenValue.
    ShowValueField();
}

// With no room or range, Active() is false, so focus-out commits during destruction return early.
TFrm_DimProduct::~TFrm_DimProduct()
{
    // Fields that lose the focus while the screen goes must not reach the room.
    v_Room = nullptr;
    v_Range = nullptr;
}

// False while code updates controls, without a room or a range, or while the screen is hidden.
bool TFrm_DimProduct::Active() const
{
    return !v_Updating && v_Room && v_Range && isVisible();
}

// Must run before the screen is used: it sets the error frame, the callbacks and the usage
// buttons' handler.
void TFrm_DimProduct::SetupUnit(TFrm_ShortMessage* Frm_Errors, TProductCallbacks Callbacks)
{
    v_Errors = Frm_Errors;
    v_Callbacks = std::move(Callbacks);
    Frm_Usage->SetupUnit([this](int kind) { UsageClick(kind); });
    THoverRouter::RouteScreen(this, v_Callbacks.HoverControls);
    // The header and the rows explain the column under the mouse; watched after the screen's
    // router so that the text is the column's when the router reads it.
    for (QWidget* area : {Tbl_SelProduct->horizontalHeader()->viewport(), Tbl_SelProduct->viewport()}) {
        area->installEventFilter(this);
        area->setMouseTracking(true);
    }
}

// The airflow and value hover texts depend on the grill kind and the X/Vt choice. UsageClick and
// ShowValueField set them again when those change.
void TFrm_DimProduct::DefineShortHelp()
{
    Frm_Usage->DefineShortHelp();
    SetHoverMessage(Txt_MaxNR, 347);
    SetHoverMessage(Txt_Airflow, v_GrillKind == GK_Exhaust ? 344 : 349);
    SetHoverMessage(Txt_RoomTemp, 348);
    SetHoverMessage(Txt_JetTemp, 282);
    SetHoverMessage(RB_CalcVt, 149);
    SetHoverMessage(RB_CalcX, 150);
    SetHoverMessage(Txt_Value, RB_CalcVt->isChecked() ? 257 : 256);
    SetHoverMessage(RB_Quantity, 374);
    SetHoverMessage(RB_Sizes, 375);
    SetHoverMessage(Cmb_Quantity, 331);
    SetHoverMessage(Txt_UserLength, 377);
    SetHoverMessage(Txt_UserWidth, 377);
    SetHoverMessage(Cmb_Slots, 378);
    SetHoverMessage(Btn_Back, 133);
    SetHoverMessage(Btn_Continue, 178);
}

// Sets the hover text of the header or rows area to that of the column under the mouse.
void TFrm_DimProduct::TableHover(QWidget* Area, const QPoint& At)
{
    // The header and the rows scroll together sideways, so one position names the column in both.
    const int column = Tbl_SelProduct->horizontalHeader()->logicalIndexAt(At.x());
    if (column < 0 || column >= TFrm_SelProduct::ColumnCount)
        return;
    int msg = kColumnHelp[column];
    // The X/Vt column explains Vt instead when Vt is being calculated.
    if (column == TFrm_SelProduct::Col_XVt && RB_CalcVt->isChecked())
        msg = 399;
    SetHoverMessage(Area, msg);
}

// Stores the room only; SetRange must follow before the screen lists anything. A null room clears
// the room name.
void TFrm_DimProduct::SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName)
{
    v_Room = TheRoom;
    Lbl_Title->setText(ProductTitle(TheRoom, FloorName, BuildingName));
    Lbl_RoomName->setText(TheRoom ? TheRoom->GetName() : QString());
}

// Without a range or a room, the list empties and Continue is disabled. Otherwise the usage
// buttons show the room's kinds, and any range that is not exhaust counts as supply.
void TFrm_DimProduct::SetRange(Cls_Product* TheRange)
{
    v_Range = TheRange;
    if (!TheRange || !v_Room) {
        v_Model->Clear();
        v_Model->Publish();
        v_ProductSelected = false;
        Btn_Continue->setEnabled(false);
        return;
    }
    Frm_Usage->ShowExhaust(v_Room->GetSupplyAndExhaust());
    Frm_Usage->SetUsage(TheRange->GetGrillKind() == GK_Exhaust ? GK_Exhaust : GK_Supply);
}

// Keeps the current range when it already has the clicked kind, and otherwise asks the room for a
// range of that kind. With none, it shows an error and puts the usage buttons back on v_GrillKind.
void TFrm_DimProduct::UsageClick(int GrillKind)
{
    const int kind = GrillKind == GK_Exhaust ? GK_Exhaust : GK_Supply;
    Cls_Product* range = v_Range && v_Range->GetGrillKind() == kind ? v_Range : nullptr;
    if (!range && v_Room)
        range = v_Room->FindProduct(kind);
    if (!range) {
        ShowError(kind == GK_Supply ? 108 : 106);
        if (v_GrillKind == GK_Supply)
            Frm_Usage->SetSupply();
        else
            Frm_Usage->SetExhaust();
        return;
    }
    v_Range = range;
    v_GrillKind = kind;
    if (kind == GK_Supply)
        Frm_Usage->SetSupply();
    else
        Frm_Usage->SetExhaust();
    // v_Updating keeps setCurrentIndex from reaching QuantityChosen and listing before the range
    // is shown.
    v_Updating = true;
    const Cls_SelSetting* setting = v_Room ? v_Room->GetSelSetting(kind) : nullptr;
    const int stored = setting ? setting->GetQuantity() : 0;
    // A room not sized yet starts from one unit, not from the room sized before.
    Cmb_Quantity->setCurrentIndex(stored >= 1 && stored <= kMaxQuantity ? stored - 1 : 0);
    v_Updating = false;
    // Only supply has a jet value.
    Lay_Value->setVisible(kind == GK_Supply);
    v_Model->SetXHeader(RB_CalcVt->isChecked());
    SetHoverMessage(Txt_Airflow, kind == GK_Exhaust ? 344 : 349);
    ShowRange();
}

// Needs a non-null v_Range. It fills the range card, decides which way of sizing is allowed, shows
// the room's values, and lists once at the end.
void TFrm_DimProduct::ShowRange()
{
    // The flag covers setChecked at the end, so the toggle handlers stay quiet; ChooseMode is then
    // called once at the end.
    v_Updating = true;
    Lbl_RangeName->setText(v_Range->GetRange());
    Lbl_RangeDescription->setText(v_Range->GetRangeDescription());
    const QImage* photo = v_Range->GetSmallPhoto();
    if (photo)
        Img_Range->setPixmap(QPixmap::fromImage(photo->scaled(78, 78, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        Img_Range->clear();

    // v_Sizes holds the range's size records, which SnapUserSize and the sizing functions search.
    v_Sizes.clear();
    for (const Cls_Product* p : TProductCatalogue::GetProducts(*v_Range))
        v_Sizes.push_back(p);
    v_RangeSizes = GetRangeSizes(*v_Range, v_Sizes);
    const TRangeSizes& r = v_RangeSizes;
    const QString unit = TDimLength::CurrentDimAsString();
    // With Min 2, Max 6 and no unit, this gives "2 - 6". With a unit, only the maximum carries the
    // unit string.
    auto range = [](int Min, int Max, bool WithUnit) {
        const QString max = WithUnit ? TDimLength::DimValueAsUnitString(Max, false, QLatin1Char(' ')) : QString::number(Max);
        return (WithUnit ? TDimLength::DimValueAsString(Min) : QString::number(Min)) + QStringLiteral(" - ") + max;
    };
    // By default quantity is allowed and size is not; each shape below decides on sizing by size.
    bool sizesEnabled = false;
    bool quantityEnabled = true;
    const bool isRound = r.Shape == 0, isSlot = r.Shape == 1;
    Lbl_WidthRangeCaption->setVisible(r.Shape == 2);
    Lbl_WidthRange->setVisible(r.Shape == 2);
    Lbl_SlotRangeCaption->setVisible(isSlot);
    Lbl_SlotRange->setVisible(isSlot);
    Lbl_UserWidth->setVisible(r.Shape == 2);
    Txt_UserWidth->setVisible(r.Shape == 2);
    Lbl_Slots->setVisible(isSlot);
    Cmb_Slots->setVisible(isSlot);
    // Cleared for every range and filled only for a slot range whose sizes vary; RefillSizes picks
    // its item.
    Cmb_Slots->clear();
    if (isRound) {
        Lbl_LengthRangeCaption->setText(TBaseMsg::GetUnicodeString(msg::SizeMinimumMaximum)); // "Size (minimum - maximum)"
        Lbl_LengthRange->setText(range(r.DiamMin, r.DiamMax, true));
        Lbl_UserLength->setText(Caption(msg::Diameter, unit));                      // "Diameter"
        // A round range can be sized by size only when its diameters differ.
        sizesEnabled = r.DiamMin != r.DiamMax;
    } else {
        Lbl_LengthRangeCaption->setText(TBaseMsg::GetUnicodeString(msg::LengthMinimumMaximum)); // "Length (minimum - maximum)"
        Lbl_LengthRange->setText(range(r.LengthMin, r.LengthMax, true));
        Lbl_UserLength->setText(Caption(msg::Length, unit));                      // "Length"
    }
    if (isSlot) {
        Lbl_SlotRangeCaption->setText(TBaseMsg::GetUnicodeString(msg::SlotsMinimumMaximum)); // "Slots (minimum - maximum)"
        Lbl_SlotRange->setText(range(r.SlotMin, r.SlotMax, false));
        Lbl_Slots->setText(TBaseMsg::GetUnicodeString(msg::Slots));            // "Slots"
        // With one length and one slot count there is nothing to choose, so sizing by size stays
        // off.
        sizesEnabled = !(r.LengthMin == r.LengthMax && r.SlotMin == r.SlotMax);
        if (sizesEnabled)
            for (int s = std::max(1, r.SlotMin); s <= std::min(r.SlotMax, Cls_Product::MaxSlots); ++s)
                Cmb_Slots->addItem(QString::number(s), s);
        v_UserSlots = 1;
    }
    if (r.Shape == 2) {
        Lbl_WidthRangeCaption->setText(TBaseMsg::GetUnicodeString(msg::WidthMinimumMaximum)); // "Width (minimum - maximum)"
        Lbl_WidthRange->setText(range(r.WidthMin, r.WidthMax, true));
        Lbl_UserWidth->setText(Caption(msg::Width, unit));                      // "Width"
        // Turned off when the range sets its lengths itself, or when it has one length and one
        // width.
        sizesEnabled = !(v_Range->HasAutoLengths() || (r.LengthMin == r.LengthMax && r.WidthMin == r.WidthMax));
        // A wall grille of several sizes is chosen by its size.
        quantityEnabled = !(v_Range->GetCategory() == PC_WallGrill && sizesEnabled);
    }
    // AkType 1 turns sizing by size off, whatever the shape decided.
    if (v_Range->GetAkType() == 1)
        sizesEnabled = false;
    RB_Sizes->setEnabled(sizesEnabled);
    RB_Quantity->setEnabled(quantityEnabled);
    Cmb_Quantity->setEnabled(quantityEnabled);
    ShowRoomValues();
    ShowValueField();
    (quantityEnabled ? RB_Quantity : RB_Sizes)->setChecked(true);
    v_Updating = false;
    // Only one error is shown: a missing NR is reported before a missing airflow.
    if (v_SoundPowerNR <= 0)
        ShowError(msg::PleaseEnterAMaximumNoise);
    else if (!(RoomAirflow() > 0))
        ShowError(msg::TheTotalRequiredAirflowIn);
    ChooseMode(!quantityEnabled);
}

// 0 without a room; otherwise the room's airflow of the current grill kind.
double TFrm_DimProduct::RoomAirflow() const
{
    if (!v_Room)
        return 0;
    return v_GrillKind == GK_Exhaust ? v_Room->GetRoomExhaustAirflow() : v_Room->GetRoomSupplyAirflow();
}

// Shows the room's stored values in the current units. The previous v_Updating is restored,
// because ShowRange calls this with the flag already set.
void TFrm_DimProduct::ShowRoomValues()
{
    if (!v_Room)
        return;
    const double nr = v_Room->GetMaxNoiseRate();
    // A stored 35.4 shows 35, 1500 shows 999, and NaN or infinity shows 0, which ShowRange then
    // reports as a missing NR.
    v_SoundPowerNR = std::isfinite(nr) ? int(std::nearbyint(std::clamp(nr, -1.0, double(kHighestNR)))) : 0;
    const bool updating = v_Updating;
    v_Updating = true;
    Txt_MaxNR->setText(QString::number(v_SoundPowerNR));
    Lbl_Airflow->setText(Caption(msg::RoomAirflow, TAirflow::CurrentDimAsString()));
    Txt_Airflow->setText(TAirflow::DimValueAsString(RoomAirflow()));
    Lbl_RoomTemp->setText(Caption(msg::RoomTemperature671, TTemperature::CurrentDimAsString()));
    Txt_RoomTemp->setText(TTemperature::DimValueAsString(v_Room->GetRoomSummerTemp()));
    Lbl_JetTemp->setText(Caption(msg::JetTemperature666, TTemperature::CurrentDimAsString()));
    Txt_JetTemp->setText(TTemperature::DimValueAsString(v_Room->GetJetSummerTemp()));
    v_Updating = updating;
}

// When Vt is being calculated, the field takes X as a length, and otherwise it takes Vt as a
// velocity. v_GivenValue is kept in the internal unit and shown in the current one.
void TFrm_DimProduct::ShowValueField()
{
    const bool vt = RB_CalcVt->isChecked();
    const bool updating = v_Updating;
    v_Updating = true;
    if (vt) {
        Lbl_Value->setText(Caption(msg::DistanceX, TLength::CurrentDimAsString()));   // "Distance X"
        Txt_Value->setText(TLength::DimValueAsString(v_GivenValue));
    } else {
        Lbl_Value->setText(Caption(msg::VelocityVt, TVelocity::CurrentDimAsString())); // "Velocity Vt"
        Txt_Value->setText(TVelocity::DimValueAsString(v_GivenValue));
    }
    SetHoverMessage(Txt_Value, vt ? 257 : 256);
    v_Model->SetXHeader(vt);
    v_Updating = updating;
}

// Redraws the labels and fields in the new units. ShowRange checks Quantity whenever it is
// allowed, so Sizes is checked again afterwards; its toggle handler then lists by size.
void TFrm_DimProduct::UnitChanged()
{
    if (!v_Range || !v_Room)
        return;
    // Shown again from the stored values; the list keeps its mode.
    const bool bySize = RB_Sizes->isChecked();
    ShowRange();
    if (bySize && RB_Sizes->isEnabled() && !RB_Sizes->isChecked())
        RB_Sizes->setChecked(true);
}

// Only the size controls follow the mode; the quantity box stays as ShowRange left it.
void TFrm_DimProduct::ChooseMode(bool BySize)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Txt_UserLength, Txt_UserWidth, Cmb_Slots})
        w->setEnabled(BySize);
    if (BySize)
        RefillSizes();
    else
        ListByQuantity();
}

// Needs a room and a range. The start values come from the room's stored dimensions when a product
// is stored (ProductId non-zero), and from the range's minimum otherwise.
void TFrm_DimProduct::RefillSizes()
{
    const TRangeSizes& r = v_RangeSizes;
    const TSelProductDims stored = v_Room->GetProductDims(v_GrillKind, *v_Range);
    if (r.Shape == 0) {
        // A stored diameter of 250 starts at 250; with nothing stored, it starts at DiamMin.
        v_UserLength = stored.ProductId != 0 && stored.Diameter > 0 ? stored.Diameter : r.DiamMin;
        v_UserWidth = v_UserLength;
    } else {
        v_UserLength = stored.ProductId != 0 && stored.Length > 0 ? stored.Length : v_Range->GetProductLength();
        v_UserWidth = stored.ProductId != 0 && stored.Width > 0 ? stored.Width : v_Range->GetWidthMin();
    }
    v_Updating = true;
    // With nothing stored, findData(-1) finds no item and returns -1, so the first slot item is
    // taken.
    const int slotIndex = Cmb_Slots->findData(stored.ProductId != 0 ? stored.Slots : -1);
    Cmb_Slots->setCurrentIndex(std::max(0, slotIndex));
    Txt_UserLength->setText(TDimLength::DimValueAsString(v_UserLength));
    Txt_UserWidth->setText(TDimLength::DimValueAsString(v_UserWidth));
    v_Updating = false;
    // The length field is disabled when the range has one length or one diameter.
    const bool lengthsVary = r.Shape == 0 ? r.DiamMin != r.DiamMax : r.LengthMin != r.LengthMax;
    Txt_UserLength->setEnabled(lengthsVary);
    SnapUserSize();
}

// Reads the typed sizes, moves each to the nearest size the catalogue offers, writes the results
// back and lists by size.
void TFrm_DimProduct::SnapUserSize()
{
    if (!v_Range || !v_Room)
        return;
    const int dimUnit = TDimLength::GetCurrentIndex();
    // Converts from the current length unit to unit 0 and rounds. Text that is unreadable, zero or
    // below, or 1e6 or above keeps Current.
    auto typed = [dimUnit](const QLineEdit* Edit, int Current) {
        double v = 0;
        if (!ReadNumber(Edit, v))
            return Current;
        const double mm = std::nearbyint(TDimLength::Convert(dimUnit, 0, v));
        return mm > 0 && mm < 1e6 ? int(mm) : Current;
    };
    const int length = typed(Txt_UserLength, v_UserLength);
    // The catalogue length nearest to the one typed; the first size record on a tie.
    int best = -1;
    for (const Cls_Product* p : v_Sizes) {
        const int offered = p->CheckUserLength(length);
        if (best < 0 || std::abs(offered - length) < std::abs(best - length))
            best = offered;
    }
    if (best >= 0)
        v_UserLength = best;
    // Round ranges and square diffusers take the width from the length.
    if (v_RangeSizes.Shape == 0 || v_Range->GetCategory() == PC_SquareDiffuser) {
        v_UserWidth = v_UserLength;
    } else if (v_RangeSizes.Shape == 2) {
        const int width = typed(Txt_UserWidth, v_UserWidth);
        int bestWidth = -1;
        // Only size records offering exactly the chosen length can supply the width.
        for (const Cls_Product* p : v_Sizes) {
            if (p->CheckUserLength(v_UserLength) != v_UserLength)
                continue;
            const int offered = p->CheckUserWidth(width);
            if (bestWidth < 0 || std::abs(offered - width) < std::abs(bestWidth - width))
                bestWidth = offered;
        }
        if (bestWidth >= 0)
            v_UserWidth = bestWidth;
    }
    // With no slot item (index -1), v_UserSlots keeps its value.
    if (v_RangeSizes.Shape == 1 && Cmb_Slots->currentIndex() >= 0)
        v_UserSlots = Cmb_Slots->currentData().toInt();
    // setText under v_Updating shows the snapped values.
    v_Updating = true;
    Txt_UserLength->setText(TDimLength::DimValueAsString(v_UserLength));
    Txt_UserWidth->setText(TDimLength::DimValueAsString(v_UserWidth));
    v_Updating = false;
    ListBySize();
}

// Exhaust sends 0 as the given value, and only supply can run along a surface.
TSizingRequest TFrm_DimProduct::Request() const
{
    TSizingRequest request;
    request.RoomAirflow = RoomAirflow();
    request.MaxNR = v_SoundPowerNR;
    request.SelIsVt = RB_CalcVt->isChecked();
    request.GivenXVz = v_GrillKind == GK_Exhaust ? 0 : v_GivenValue;
    request.AlongSurface = v_GrillKind == GK_Supply && v_Room && v_Room->SupplyAlongSurface();
    return request;
}

// Lists the sizes for the chosen quantity. SizeByQuantity reports how many sizes it could not
// compute.
void TFrm_DimProduct::ListByQuantity()
{
    if (!v_Range || !v_Room)
        return;
    int dropped = 0;
    const std::vector<TSizingRow> rows = SizeByQuantity(v_Sizes, Request(), Cmb_Quantity->currentIndex() + 1, &dropped);
    List(rows, dropped);
}

void TFrm_DimProduct::ListBySize()
{
    if (!v_Range || !v_Room)
        return;
    int dropped = 0;
    const std::vector<TSizingRow> rows = SizeBySize(v_Sizes, Request(), v_UserLength, v_UserWidth, v_UserSlots, &dropped);
    List(rows, dropped);
}

// Needs a room and a range. It refills the model from Rows, marks the first row that matches the
// room's stored dimensions, and shows the notices.
void TFrm_DimProduct::List(const std::vector<TSizingRow>& Rows, int Dropped)
{
    const TSelProductDims stored = v_Room->GetProductDims(v_GrillKind, *v_Range);
    const bool exhaust = v_GrillKind == GK_Exhaust;
    const bool vt = RB_CalcVt->isChecked();
    v_Model->Clear();
    v_ProductSelected = false;
    int marked = -1;
    for (const TSizingRow& r : Rows) {
        TFrm_SelProduct& row = v_Model->AddRow();
        row.ShowRowValues(r, exhaust, vt, v_SoundPowerNR);
        // One row stands for the stored choice, the first that matches it.
        if (stored.ProductId != 0 && !v_ProductSelected && row.SelectDeselectDiffuserDims(stored)) {
            v_ProductSelected = true;
            // Count() already includes the new row, so this is its index.
            marked = v_Model->Count() - 1;
        }
    }
    v_Model->Publish();
    Btn_Continue->setEnabled(v_ProductSelected);
    if (marked >= 0)
        Tbl_SelProduct->scrollTo(v_Model->index(marked, 0));
    // Both notices can show together, joined by a space; with neither, the label hides.
    QStringList notice;
    if (Rows.empty())
        notice << CurrentTerm(QStringLiteral("No standard size matches your selection criteria (Lw: acoustic power). Modify the "
                                             "criteria or make a custom selection."));
    if (Dropped > 0)
        notice << TBaseMsg::GetUnicodeString(kMsgSizesNotComputed, {QString::number(Dropped)});
    Lbl_NoMatch->setText(notice.join(QLatin1Char(' ')));
    Lbl_NoMatch->setVisible(!notice.isEmpty());
}

// Lists again in the checked mode with the current values.
void TFrm_DimProduct::Rebuild()
{
    if (RB_Sizes->isChecked())
        ListBySize();
    else
        ListByQuantity();
}

// True only for a displacement range whose GetAirDisplacementDirections() is 3.
bool TFrm_DimProduct::IsCornerUnit() const
{
    return v_Range && v_Range->GetCategory() == PC_Displacement && v_Range->GetAirDisplacementDirections() == 3;
}

// Writes the row's dimensions into the room as its choice for the grill kind, and enables
// Continue.
void TFrm_DimProduct::SelectRow(int Row)
{
    if (Row < 0 || Row >= v_Model->Count() || !v_Room)
        return;
    const TSelProductDims dims = v_Model->Row(Row).GetDiffuserDims();
    // A corner unit is simulated symmetrically only with 1, 2 or 4 units: another quantity is
    // refused, and the room keeps its earlier choice and layout.
    if (IsCornerUnit() && dims.Quantity != 1 && dims.Quantity != 2 && dims.Quantity != 4) {
        ShowError(msg::AsTheSelectedProductIs);
        return;
    }
    // Looks up the row's product for the grill kind; when it is not found, the current range
    // stands in.
    const Cls_Product* product = TProductCatalogue::GetRange(v_GrillKind, dims.ProductId);
    if (!product)
        product = v_Range;
    // Unmarks every other row, so one row at most stays marked.
    for (int i = 0; i < v_Model->Count(); ++i)
        v_Model->Row(i).SelectDeselect(i == Row);
    v_Model->Publish();
    // Choosing the size is one edit of the room, its cleared layout included.
    const TRoomEdit edit(v_Room);
    // Another quantity or area needs another layout: the room clears the kind's devices.
    const Cls_SelSetting* before = v_Room->GetSelSetting(product->GetGrillKind());
    // An earlier quantity of 2 and a new one of 3 clear the layout. The same quantity and Ak keep
    // it, and LayoutCleared is not called.
    const bool newLayout = !before || before->GetQuantity() != dims.Quantity || before->GetAk() != dims.Ak;
    // The NR shown is stored with the choice.
    v_Room->SetMaxNoiseRate(v_SoundPowerNR);
    v_Room->SetProductDims(product->GetGrillKind(), product->GetCategory(), dims);
    UpdateRoom();
    v_ProductSelected = true;
    Btn_Continue->setEnabled(true);
    if (newLayout && v_Callbacks.LayoutCleared)
        v_Callbacks.LayoutCleared();
}

// Continues only when SelectRow has actually marked this row; a refused corner quantity stays put.
void TFrm_DimProduct::SelectProceed(int Row)
{
    SelectRow(Row);
    if (Row >= 0 && Row < v_Model->Count() && v_Model->Row(Row).IsSelected() && Btn_Continue->isEnabled() && v_Room
        && v_Callbacks.ContinueRoom)
        v_Callbacks.ContinueRoom(v_Room);
}

// A refused corner quantity is only reported here and still listed; SelectRow refuses it when
// chosen.
void TFrm_DimProduct::QuantityChosen(int Index)
{
    const int quantity = Index + 1;
    if (IsCornerUnit() && quantity != 1 && quantity != 2 && quantity != 4)
        ShowError(msg::AsTheSelectedProductIs);
    // Choosing a quantity while sizing by size switches to quantity. v_Updating keeps the toggle
    // handler out, so ChooseMode runs only once.
    if (RB_Sizes->isChecked() && RB_Quantity->isEnabled()) {
        // Choosing a quantity sizes by quantity.
        v_Updating = true;
        RB_Quantity->setChecked(true);
        v_Updating = false;
        ChooseMode(false);
        return;
    }
    ListByQuantity();
}

// Lets the room recompute after each stored change.
void TFrm_DimProduct::UpdateRoom()
{
    v_Room->Update();
}

// Does nothing without an error frame; the Done methods pass 0 after valid input.
void TFrm_DimProduct::ShowError(int MsgNr, const QStringList& Params)
{
    if (v_Errors)
        v_Errors->ShowErrorMessage(MsgNr, Params);
}

// Empty or unreadable text shows an error, puts the room's value back and keeps the focus. Valid
// text is stored, and the list is rebuilt before the focus moves to the airflow.
void TFrm_DimProduct::MaxNRDone()
{
    if (!v_Room)
        return;
    double value = 0;
    if (Txt_MaxNR->text().trimmed().isEmpty() || !ReadNumber(Txt_MaxNR, value)) {
        ShowError(msg::PleaseEnterAMaximumNoise);
        ShowRoomValues();
        Txt_MaxNR->setFocus();
        return;
    }
    // 12.6 becomes 13. Values of 0 or -3 (clamped to -1) are refused just below.
    const int nr = int(std::nearbyint(std::clamp(value, -1.0, double(kHighestNR))));
    if (nr <= 0) {
        ShowError(msg::TheMaximumNoiseRateCannot);
        ShowRoomValues();
        Txt_MaxNR->setFocus();
        return;
    }
    ShowError(0);
    v_SoundPowerNR = nr;
    v_Room->SetMaxNoiseRate(nr);
    UpdateRoom();
    ShowRoomValues();
    Rebuild();
    Txt_Airflow->setFocus();
}

// The typed value is converted from the current airflow unit to unit 0. Zero, negative or
// unreadable values are refused and the room's value is shown again.
void TFrm_DimProduct::AirflowDone()
{
    if (!v_Room)
        return;
    double value = 0;
    const double airflow = ReadNumber(Txt_Airflow, value) ? TAirflow::Convert(TAirflow::GetCurrentIndex(), 0, value) : 0;
    if (!(airflow > 0) || !std::isfinite(airflow)) {
        ShowError(msg::TheTotalRequiredAirflowIn);
        ShowRoomValues();
        Txt_Airflow->setFocus();
        return;
    }
    ShowError(0);
    if (v_GrillKind == GK_Exhaust)
        v_Room->SetRoomExhaustAirflow(airflow);
    else
        v_Room->SetRoomSupplyAirflow(airflow);
    UpdateRoom();
    ShowRoomValues();
    Rebuild();
    Txt_RoomTemp->setFocus();
}

// Unreadable text becomes NaN for the room's checks, which return true on a fault and fill limits
// for the message. Values are checked in the current unit and stored in unit 0.
void TFrm_DimProduct::TemperatureDone(bool Jet)
{
    if (!v_Room)
        return;
    QLineEdit* edit = Jet ? Txt_JetTemp : Txt_RoomTemp;
    double value = 0;
    if (!ReadNumber(edit, value))
        value = NAN;
    QStringList limits;
    if (Jet ? Cls_Room::CheckJetTemp(value, limits) : Cls_Room::CheckRoomTemp(value, limits)) {
        ShowError(Jet ? 665 : 670, limits);
        ShowRoomValues();
        edit->setFocus();
        return;
    }
    ShowError(0);
    const double celsius = TTemperature::Convert(TTemperature::GetCurrentIndex(), 0, value);
    double room = Jet ? v_Room->GetRoomSummerTemp() : celsius;
    double jet = Jet ? celsius : v_Room->GetJetSummerTemp();
    // Only exactly equal temperatures are adjusted.
    if (room == jet) {
        // Equal temperatures show no temperature difference: the jet gets the smallest one the
        // simulation's first contour needs, as long as both stay within their limits.
        double keptRoom = room, keptJet = jet;
        // CheckTemps adjusts copies using the first default temperature difference. The adjusted
        // pair is kept only if both values pass the room's checks.
        Cls_SimSetting::CheckTemps(true, TPreferences::GetDeltaTDefs()[0], keptRoom, keptJet);
        QStringList unused;
        const int unit = TTemperature::GetCurrentIndex();
        // The checks take values in the current unit, as on entry, so the adjusted values in unit
        // 0 are converted back for them.
        if (!Cls_Room::CheckRoomTemp(TTemperature::Convert(0, unit, keptRoom), unused)
            && !Cls_Room::CheckJetTemp(TTemperature::Convert(0, unit, keptJet), unused)) {
            room = keptRoom;
            jet = keptJet;
        }
    }
    v_Room->SetRoomSummerTemp(room);
    v_Room->SetJetSummerTemp(jet);
    UpdateRoom();
    // No rebuild follows. The focus then moves from the room field to the jet field, and from the
    // jet field to the table.
    ShowRoomValues();
    (Jet ? static_cast<QWidget*>(Tbl_SelProduct) : Txt_JetTemp)->setFocus();
}

// When Vt is being calculated, the value is X in the current length unit, and otherwise it is Vt
// in the current velocity unit. A negative or unreadable value is ignored, and the field shows the
// previous one.
void TFrm_DimProduct::ValueDone()
{
    const bool vt = RB_CalcVt->isChecked();
    double value = 0;
    if (ReadNumber(Txt_Value, value)) {
        const double internal = vt ? TLength::Convert(TLength::GetCurrentIndex(), 0, value)
                                   : TVelocity::Convert(TVelocity::GetCurrentIndex(), 0, value);
        if (internal >= 0 && std::isfinite(internal))
            v_GivenValue = internal;
    }
    ShowValueField();
    // The checked way of sizing again; by size the sizes come from the room again.
    ChooseMode(RB_Sizes->isChecked());
}

// Does nothing unless Active(). Every field not named above is a temperature field, and only
// Txt_JetTemp is the jet one.
void TFrm_DimProduct::Commit(QLineEdit* Edit)
{
    if (!Active())
        return;
    if (Edit == Txt_UserLength || Edit == Txt_UserWidth) {
        if (RB_Sizes->isChecked())
            SnapUserSize();
    } else if (Edit == Txt_Value) {
        ValueDone();
    } else if (Edit == Txt_MaxNR) {
        MaxNRDone();
    } else if (Edit == Txt_Airflow) {
        AirflowDone();
    } else {
        TemperatureDone(Edit == Txt_JetTemp);
    }
}

// Returns false for focus and mouse events, so the watched widget still handles them.
bool TFrm_DimProduct::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(Watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        // The Done methods rewrite the field with setText, which clears isModified. A field
        // committed by Enter is therefore not committed again when it loses the focus.
        if (edit && edit->isModified() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Commit(edit);
        return false;
    }
    // Mouse moves over the header or rows set the column's hover text, then pass the area to the
    // hover callback.
    if (Event->type() == QEvent::MouseMove
        && (Watched == Tbl_SelProduct->horizontalHeader()->viewport() || Watched == Tbl_SelProduct->viewport())) {
        TableHover(static_cast<QWidget*>(Watched), static_cast<QMouseEvent*>(Event)->position().toPoint());
        if (v_Callbacks.HoverControls)
            v_Callbacks.HoverControls(Watched);
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    // Space chooses the keyboard's row, and Enter chooses it and continues; other keys reach the
    // table.
    if (Watched == Tbl_SelProduct) {
        const int row = Tbl_SelProduct->currentIndex().row();
        if (key->key() == Qt::Key_Space) {
            SelectRow(row);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SelectProceed(row);
            return true;
        }
        return false;
    }
    // Alt keys pass, so Alt+Down opens the list. Up and Down step one item within the bounds,
    // Enter in the slot box moves to the length field, and navigation keys pass on.
    if (Watched == Cmb_Quantity || Watched == Cmb_Slots) {
        auto* box = static_cast<QComboBox*>(Watched);
        if (key->modifiers() & Qt::AltModifier)
            return false; // opens the list
        switch (key->key()) {
        case Qt::Key_Up:
            box->setCurrentIndex(std::max(0, box->currentIndex() - 1));
            return true;
        case Qt::Key_Down:
            // On the last item, Down keeps the same index and changes nothing.
            box->setCurrentIndex(std::min(box->count() - 1, box->currentIndex() + 1));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (Watched == Cmb_Slots && Txt_UserLength->isEnabled())
                Txt_UserLength->setFocus();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Space:
        case Qt::Key_F4:
            return false;
        default:
            // Typing does not pick an item.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

} // namespace brisavent
