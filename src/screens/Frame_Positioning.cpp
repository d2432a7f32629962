/*
 * Lets the user place a room's supply or exhaust devices by choosing the mounting, the rows or
 * ducts, rotation and swap, the angle and the slot orientation, by typing line positions, and by
 * dragging sections in the 2D view. SetupUnit wires the callbacks; SetRoomFloorBuilding loads a
 * room and fills the controls from its selection setting. Every user change runs inside a
 * TRoomEdit, writes to the Cls_SelSetting or Cls_Room, stores it, redraws the 3D scene and
 * repaints. v_FieldSet is set while the screen itself fills controls, so the signals that fires
 * are not taken as edits. CheckPositions reports the result to the error bar and to
 * PositionsChecked.
 */
#include "Frame_Positioning.h"
#include "MessageIds.h"

#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClWall.h"
#include "FormTranslation.h"
#include "Frame_ProductTiles.h"
#include "Frame_ShortMessage.h"
#include "FormKit.h"
#include "Frame_Usage.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "Projection2D.h"
#include "Projection3D.h"
#include "RecordLists.h"
#include "RoomLayout.h"
#include "Scene3D.h"
#include "Conversions.h"
#include "DxfExport.h"
#include "Units.h"

#include <QSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace brisavent {

namespace {

// Common width in pixels of the drop-down lists in the choices card.
constexpr int kListWidth = 150;

// The messages of the positioning screen.
constexpr int kMsgTitle = msg::ProductPositioningIn;
constexpr int kMsgSupplyFirst = msg::PleasePositionTheSupplyDiffusers;
constexpr int kMsgExhaustMounting = msg::PleaseSelectAnMountingPosition;
constexpr int kMsgNotANumber = msg::IsNotANumberThe;
constexpr int kMsgLinesOutside = msg::TheRowsOrColumnsMust;

// The view names by index 0 to 5; each index is stored as its Cmb_View item's data and is clamped
// to the same range by ShowView.
constexpr const char* kViewNames[] = {"Top view", "Left view", "Right view", "Front view", "Back view", "Bottom view"};

// Every divisor of N, from 1 to N.
std::vector<int> Divisors(int N)
{
    // Trial division over 1..N, for example N = 12 gives 1, 2, 3, 4, 6, 12. N below 1 gives an
    // empty list, which is why FillRows passes at least 1.
    std::vector<int> result;
    for (int d = 1; d <= N; ++d)
        if (N % d == 0)
            result.push_back(d);
    return result;
}

// The slot-orientation entry of L left slots out of S: L times "/", two spaces when anything was
// written, S - L times "\".
QString SlotEntry(int Slots, int Left)
{
    // With 3 slots and 1 left, this gives one slash, two spaces and two backslashes; with Left 0
    // it gives three backslashes and no spaces.
    QString text(Left, QLatin1Char('/'));
    if (!text.isEmpty())
        text += QStringLiteral("  ");
    return text + QString(Slots - Left, QLatin1Char('\\'));
}

// Captions of the card share font size 13 and take their text in English, to be translated with
// the screen.
QLabel* Caption(const char* Text, const char* Name, QWidget* Parent)
{
    return MakeLabel(QLatin1String(Text), Name, Parent, 13);
}

} // namespace

// Builds the choices card on the left and the pictures on the right, connects every control, and
// ends with FillGrid so a grid step exists before any room is loaded.
TFrm_Positioning::TFrm_Positioning(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FPositioning"));
    Lbl_Title = MakeTitleLabel(this);

    // The choices, in a card on the left.
    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_Choices", QStringLiteral("Product Positioning"), grid);
    card->setFixedWidth(310);
    Frm_Usage = new TFrm_Usage(card);
    Lbl_Mounting = Caption("Mounting", "Lbl_Mounting", card);
    Cmb_Mounting = MakeList(card, "Cmb_Mounting", kListWidth);
    Lbl_Rows = Caption("Rows", "Lbl_Rows", card);
    Cmb_Rows = MakeList(card, "Cmb_Rows", kListWidth);
    SetUserData(Cmb_Rows);
    Lbl_Columns = Caption("Columns", "Lbl_Columns", card);
    Lbl_ColumnsValue = MakeLabel(QString(), "Lbl_ColumnsValue", card, 13);
    SetUserData(Lbl_ColumnsValue);
    Lay_DuctOrientation = new QWidget(card);
    Lay_DuctOrientation->setObjectName(QStringLiteral("Lay_DuctOrientation"));
    RB_DuctRows = new QRadioButton(QStringLiteral("Rows"), Lay_DuctOrientation);
    RB_DuctRows->setObjectName(QStringLiteral("RB_DuctRows"));
    RB_DuctColumns = new QRadioButton(QStringLiteral("Columns"), Lay_DuctOrientation);
    RB_DuctColumns->setObjectName(QStringLiteral("RB_DuctColumns"));
    auto* ductGroup = new QButtonGroup(Lay_DuctOrientation);
    ductGroup->addButton(RB_DuctRows);
    ductGroup->addButton(RB_DuctColumns);
    // Rows is the default; when a room is loaded, the sign of the stored duct value sets the real
    // choice.
    RB_DuctRows->setChecked(true);
    auto* ductLayout = new QHBoxLayout(Lay_DuctOrientation);
    ductLayout->setContentsMargins(0, 0, 0, 0);
    ductLayout->addWidget(RB_DuctRows);
    ductLayout->addWidget(RB_DuctColumns);
    ductLayout->addStretch();
    CB_Rotate = new QCheckBox(QStringLiteral("Rotate diffusers"), card);
    CB_Rotate->setObjectName(QStringLiteral("CB_Rotate"));
    CB_Swap = new QCheckBox(QStringLiteral("Swap diffusers"), card);
    CB_Swap->setObjectName(QStringLiteral("CB_Swap"));
    Lbl_Angle = Caption("Angle", "Lbl_Angle", card);
    Cmb_Angle = MakeList(card, "Cmb_Angle", kListWidth);
    SetUserData(Cmb_Angle);
    Lbl_Slots = Caption("Slot orientation", "Lbl_Slots", card);
    Cmb_Slots = MakeList(card, "Cmb_Slots", kListWidth);
    SetUserData(Cmb_Slots);
    Cmb_View = MakeList(card, "Cmb_View", kListWidth);
    // Each item carries its view index as data, so the view can be selected by code rather than by
    // translated text.
    for (int view = 0; view < 6; ++view)
        Cmb_View->addItem(QLatin1String(kViewNames[view]), view);
    Cmb_Grid = MakeList(card, "Cmb_Grid", kListWidth);
    SetUserData(Cmb_Grid);
    int row = 0;
    grid->addWidget(Frm_Usage, row++, 0, 1, 2);
    grid->addWidget(Lbl_Mounting, row, 0);
    grid->addWidget(Cmb_Mounting, row++, 1);
    grid->addWidget(Lbl_Rows, row, 0);
    grid->addWidget(Cmb_Rows, row++, 1);
    grid->addWidget(Lbl_Columns, row, 0);
    grid->addWidget(Lbl_ColumnsValue, row++, 1);
    grid->addWidget(Lay_DuctOrientation, row++, 0, 1, 2);
    grid->addWidget(CB_Rotate, row++, 0, 1, 2);
    grid->addWidget(CB_Swap, row++, 0, 1, 2);
    grid->addWidget(Lbl_Angle, row, 0);
    grid->addWidget(Cmb_Angle, row++, 1);
    grid->addWidget(Lbl_Slots, row, 0);
    grid->addWidget(Cmb_Slots, row++, 1);
    grid->addWidget(Caption("View", "Lbl_View", card), row, 0);
    grid->addWidget(Cmb_View, row++, 1);
    grid->addWidget(Caption("Grid", "Lbl_Grid", card), row, 0);
    grid->addWidget(Cmb_Grid, row++, 1);
    // The rows and columns of the surface shown, typed: the first one's distance from its wall
    // and the spacing of the others.
    auto* positions = new QWidget(card);
    positions->setObjectName(QStringLiteral("Lay_Positions"));
    auto* posGrid = new QGridLayout(positions);
    posGrid->setContentsMargins(0, 4, 0, 0);
    posGrid->setHorizontalSpacing(6);
    posGrid->setVerticalSpacing(4);
    posGrid->addWidget(Caption("From wall", "Lbl_FromWall", positions), 0, 1);
    posGrid->addWidget(Caption("Spacing", "Lbl_Spacing", positions), 0, 2);
    // The position fields are right aligned and 72 pixels wide so both columns of numbers line up.
    const auto positionEdit = [positions](const char* Name) {
        auto* edit = new QLineEdit(positions);
        edit->setObjectName(QLatin1String(Name));
        edit->setFont(DesignFont(13));
        edit->setFixedWidth(72);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    Lbl_PosRows = Caption("Rows", "Lbl_PosRows", positions);
    Lbl_PosCols = Caption("Columns", "Lbl_PosCols", positions);
    Txt_RowFirst = positionEdit("Txt_RowFirst");
    Txt_RowSpacing = positionEdit("Txt_RowSpacing");
    Txt_ColFirst = positionEdit("Txt_ColFirst");
    Txt_ColSpacing = positionEdit("Txt_ColSpacing");
    Lbl_RowUnit = MakeLabel(QString(), "Lbl_RowUnit", positions, 13);
    Lbl_ColUnit = MakeLabel(QString(), "Lbl_ColUnit", positions, 13);
    SetUserData(Lbl_RowUnit);
    SetUserData(Lbl_ColUnit);
    Lbl_PosRows->setBuddy(Txt_RowFirst);
    Lbl_PosCols->setBuddy(Txt_ColFirst);
    posGrid->addWidget(Lbl_PosRows, 1, 0);
    posGrid->addWidget(Txt_RowFirst, 1, 1);
    posGrid->addWidget(Txt_RowSpacing, 1, 2);
    posGrid->addWidget(Lbl_RowUnit, 1, 3);
    posGrid->addWidget(Lbl_PosCols, 2, 0);
    posGrid->addWidget(Txt_ColFirst, 2, 1);
    posGrid->addWidget(Txt_ColSpacing, 2, 2);
    posGrid->addWidget(Lbl_ColUnit, 2, 3);
    posGrid->setColumnStretch(3, 1);
    grid->addWidget(positions, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    // The pictures: the large place, and below it the thumbnail, "Swap views" and the turn.
    TRoomPictures pictures(this, "Pic_Projection");
    Pic_2D = pictures.Picture2D;
    Pic_3D = pictures.Picture3D;
    Btn_SwapViews = pictures.SwapViews;
    v_Turn = pictures.Turn;
    v_Places = std::move(pictures.Places);
    v_Turn->setFixedWidth(260);
    auto* below = new QHBoxLayout;
    below->setSpacing(12);
    below->addWidget(pictures.Thumbnail);
    auto* swapColumn = new QVBoxLayout;
    swapColumn->addWidget(Btn_SwapViews);
    swapColumn->addStretch();
    below->addLayout(swapColumn);
    below->addWidget(v_Turn, 0, Qt::AlignTop);
    below->addStretch();
    // Both DXF callbacks give an empty result while no room is loaded.
    v_Dxf = new TDxfButton(
        this, [this] { return v_Room ? TDxfExport::Plan(*v_Room) : QByteArray(); },
        [this] { return v_Room ? v_Room->GetName() + QStringLiteral(" plan.dxf") : QString(); });
    LayRoomScreen(this, Lbl_Title, card, pictures.Large, below, Btn_Back, Btn_Continue, v_Dxf);

    // The controls.
    Pic_2D->SetPainter([this](QPainter& p, QSize s) { Paint2D(p, s); });
    Pic_2D->SetMouse([this](QPointF p) { MouseDown(p); }, [this](QPointF p) { MouseMove(p); },
                     [this](QPointF p) { MouseUp(p); });
    // A control's change is the user's only while the screen is not filling its controls.
    // Each such change is one edit of the room, to undo as a whole.
    const auto onUserChange = [this](auto* Control, auto Signal, auto Action) {
        connect(Control, Signal, this, [this, Action] {
            if (!v_FieldSet && v_Room) {
                const TRoomEdit edit(v_Room);
                Action();
            }
        });
    };
    onUserChange(Cmb_Mounting, &QComboBox::currentIndexChanged, [this] { MountingChanged(); });
    onUserChange(Cmb_Rows, &QComboBox::currentIndexChanged, [this] { RowsChanged(); });
    // The two radio buttons form an exclusive group, so any switch toggles RB_DuctColumns, and
    // this single connection covers both.
    onUserChange(RB_DuctColumns, &QRadioButton::toggled, [this] { ApplyChoices(); });
    // The flag tells RotationChanged which box changed: only a rotation rechecks positions and
    // refills the angle list.
    onUserChange(CB_Rotate, &QCheckBox::toggled, [this] { RotationChanged(true); });
    onUserChange(CB_Swap, &QCheckBox::toggled, [this] { RotationChanged(false); });
    onUserChange(Cmb_Angle, &QComboBox::currentIndexChanged, [this] { AngleChosen(); });
    onUserChange(Cmb_Slots, &QComboBox::currentIndexChanged, [this] { SlotChosen(); });
    onUserChange(Cmb_View, &QComboBox::currentIndexChanged, [this] { ViewChosen(); });
    // Not wrapped in onUserChange, because the grid step is a drawing aid rather than a room edit,
    // and it must follow FillGrid too. The index -1 sent while the list is cleared fails the range
    // check and is ignored.
    connect(Cmb_Grid, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto& steps = TLength::GetCurrentIndex() == 0 ? GridStepsM : GridStepsFt;
        if (index >= 0 && index < int(steps.size()))
            v_GridStep = steps[size_t(index)];
    });
    connect(Btn_Back, &QPushButton::clicked, this, [this] {
        if (v_Callbacks.OpenProduct)
            v_Callbacks.OpenProduct();
    });
    connect(Btn_Continue, &QPushButton::clicked, this, [this] { Continue(); });
    // Leaving a field (or Enter) applies the pair it belongs to.
    for (bool isRow : {true, false})
        for (QLineEdit* edit : {FirstEdit(isRow), SpacingEdit(isRow)}) {
            connect(edit, &QLineEdit::editingFinished, this, [this, isRow] { PositionsTyped(isRow); });
        }
    SetTabChain({Frm_Usage->SupplyButton(), Frm_Usage->ExhaustButton(), Cmb_Mounting, Cmb_Rows, RB_DuctRows,
                 RB_DuctColumns, CB_Rotate, CB_Swap, Cmb_Angle, Cmb_Slots, Cmb_View, Cmb_Grid, Txt_RowFirst,
                 Txt_RowSpacing, Txt_ColFirst, Txt_ColSpacing, Btn_SwapViews,
                 v_Turn->Bar(0), v_Turn->AngleBox(0), v_Turn->Bar(1), v_Turn->AngleBox(1), v_Turn->Bar(2),
                 v_Turn->AngleBox(2), v_Dxf->Button(), Btn_Back, Btn_Continue});
    FillGrid();
}

TFrm_Positioning::~TFrm_Positioning()
{
    // The 3D builder takes its shapes out of the scene, so it goes first.
    v_3D.reset();
}

// Stores the error bar and callbacks, may be given a null error bar (every use checks it), and
// binds the turn control to the room's X, Y and Z rotation getters and setters, redrawing the 3D
// view after each turn.
void TFrm_Positioning::SetupUnit(TFrm_ShortMessage* Frm_Errors, TPositioningCallbacks Callbacks)
{
    v_Errors = Frm_Errors;
    v_Dxf->SetErrors(Frm_Errors);
    v_Callbacks = std::move(Callbacks);
    Frm_Usage->SetupUnit([this](int kind) { UsageClick(kind); });
    v_Turn->SetupUnit([this] { return v_Room; },
                      {{&Cls_Room::GetRotatePosX, &Cls_Room::GetRotatePosY, &Cls_Room::GetRotatePosZ},
                       {&Cls_Room::SetRotatePosX, &Cls_Room::SetRotatePosY, &Cls_Room::SetRotatePosZ}},
                      [this] { Redraw3D(); });
    THoverRouter::RouteScreen(this, v_Callbacks.HoverControls);
}

void TFrm_Positioning::DefineShortHelp()
{
    Frm_Usage->DefineShortHelp();
    SetHoverMessage(Cmb_Mounting, 367);
    // The hover text of the rows list depends on whether the mounting current at this call is a
    // duct mounting.
    SetHoverMessage(Cmb_Rows, IsDuctMounting(Mounting()) ? 364 : 371);
    SetHoverMessage(RB_DuctRows, 363);
    SetHoverMessage(RB_DuctColumns, 363);
    SetHoverMessage(CB_Rotate, 353);
    SetHoverMessage(CB_Swap, 387);
    SetHoverMessage(Cmb_Angle, 360);
    SetHoverMessage(Cmb_Grid, 279);
    SetHoverMessage(Btn_SwapViews, 388);
    SetHoverMessage(Btn_Back, 141);
    SetHoverMessage(Btn_Continue, 177);
    v_Turn->DefineShortHelp();
}

int TFrm_Positioning::Mounting() const
{
    return CurrentCode(Cmb_Mounting);
}

// True only when a product and a setting are loaded, the product blows perpendicular, and the
// setting has at least one slot.
bool TFrm_Positioning::HasPerpendicularSlots() const
{
    return v_Product && v_SelSetting && v_Product->BlowsPerpendicular() && v_SelSetting->GetSlots() > 0;
}

bool TFrm_Positioning::RotationIsEnabled() const
{
    // False without a product or setting; otherwise the product, the mounting and the stored duct
    // value decide.
    return v_Product && v_SelSetting && RotationEnabled(*v_Product, Mounting(), v_SelSetting->GetDuctRowsOrCols());
}

void TFrm_Positioning::SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName)
{
    // The scene and its projection are made once, on the first room, and then kept for the
    // screen's lifetime.
    if (!v_3D) {
        v_Scene = std::make_unique<TScene3D>();
        v_3D = std::make_unique<T3DProjection>(*v_Scene);
        Pic_3D->SetScene(v_Scene.get());
        v_Turn->SetProjection(v_3D.get());
    }
    // Only a different room clears the 3D scene and puts the pictures back, so reloading the same
    // room keeps its scene.
    if (TheRoom != v_LastRoom) {
        v_3D->ClearRoom();
        v_Places->PutBack();
        v_LastRoom = TheRoom;
    }
    v_Room = TheRoom;
    v_Section = nullptr;
    v_CandidateSection = nullptr;
    Lbl_Title->setText(RoomTitle(kMsgTitle, TheRoom, FloorName, BuildingName));
    FillGrid();
    ClearErrorBar(v_Errors);
    // With no room, only the title, the grid list and the error bar are reset.
    if (!v_Room)
        return;
    const bool both = v_Room->GetSupplyAndExhaust();
    Frm_Usage->ShowExhaust(both);
    // A room without an exhaust side always shows its supply devices.
    if (!both)
        v_GrillKind = GK_Supply;
    if (v_GrillKind == GK_Supply)
        Frm_Usage->SetSupply();
    else
        Frm_Usage->SetExhaust();
    // The controls are filled before the room is drawn and before ApplyChoices writes them back,
    // so both work from the stored settings.
    FillControls();
    v_3D->DrawRoom(*v_Room, true);
    v_Turn->ShowAngles();
    v_Turn->ApplyAngles();
    v_Section = nullptr;
    ApplyChoices();
    const Cls_SelSetting* exhaust = both ? v_Room->GetSelSetting(GK_Exhaust) : nullptr;
    // When the room has both sides but the exhaust has no setting or its mounting is 0, the screen
    // asks for a mounting instead of checking positions.
    if (both && (!exhaust || exhaust->GetMounting() == 0)) {
        if (v_Errors)
            v_Errors->ShowErrorMessage(kMsgExhaustMounting);
    } else {
        CheckPositions();
    }
}

// Keeps the chosen position across a unit change: an index of 2 selects the third step of
// whichever list, metric or feet, is current. An index of -1 on the first call becomes 0.
void TFrm_Positioning::FillGrid()
{
    const bool metric = TLength::GetCurrentIndex() == 0;
    const auto& steps = metric ? GridStepsM : GridStepsFt;
    const int index = std::max(0, Cmb_Grid->currentIndex());
    v_FieldSet = true;
    Cmb_Grid->clear();
    for (double step : steps)
        Cmb_Grid->addItem(TLength::DimValueAsUnitResString(step, 2));
    Cmb_Grid->setCurrentIndex(index);
    v_FieldSet = false;
    // Assigned directly, so the step matches the shown entry whichever change signals fired while
    // refilling.
    v_GridStep = steps[size_t(index)];
}

// Needs a loaded room. The order matters: rows read the mounting just filled, the angles read the
// rotate box set by FillRotation, and the angles and slots both use the product and setting found
// here.
void TFrm_Positioning::FillControls()
{
    v_FieldSet = true;
    v_SelSetting = v_Room->FindSelSetting(v_GrillKind);
    v_Product = v_SelSetting ? v_SelSetting->GetProduct() : nullptr;
    FillMountings();
    FillRows();
    FillRotation();
    FillAngles();
    FillSlots();
    v_Turn->ShowAngles();
    v_FieldSet = false;
    // The slot orientation as shown, and the view of the mounting.
    if (!Cmb_Slots->isHidden())
        SlotChosen();
    v_FieldSet = true;
    // The view follows the mounting; the selection happens under v_FieldSet so ViewChosen does not
    // also run.
    SelectCode(Cmb_View, Cls_Room::MountingToView(Mounting()));
    v_FieldSet = false;
    ShowView();
}

void TFrm_Positioning::FillMountings()
{
    Cmb_Mounting->clear();
    // With no product or setting the list stays empty, and ApplyChoices then only repaints.
    if (!v_Product || !v_SelSetting)
        return;
    for (int mounting : OfferedRoomMountings(*v_Product, v_SelSetting->GetQuantity()))
        Cmb_Mounting->addItem(CurrentTerm(Cls_Room::GetProjectionName(mounting)), mounting);
    SelectCode(Cmb_Mounting, v_SelSetting->GetMounting());
}

void TFrm_Positioning::FillRows()
{
    Cmb_Rows->clear();
    if (!v_SelSetting)
        return;
    const int mounting = Mounting();
    // The devices per side depend on the mounting: the setting has it before they are counted.
    if (mounting != 0 && v_SelSetting->GetMounting() != mounting)
        v_SelSetting->SetMounting(mounting);
    // At least 1, so the divisor list is never empty and the column count below never divides by
    // zero.
    const int n = std::max(1, v_Room->GetUsedQuantity(*v_SelSetting));
    const bool ducts = IsDuctMounting(mounting);
    Lay_DuctOrientation->setVisible(ducts);
    Lbl_Rows->setText(CurrentTerm(ducts ? QStringLiteral("Ducts") : QStringLiteral("Rows")));
    Lbl_Columns->setText(CurrentTerm(ducts ? QStringLiteral("Diffusers per duct") : QStringLiteral("Columns")));
    // Mountings 6 to 11 offer only a single row; all others offer every divisor, so 12 devices
    // give 1, 2, 3, 4, 6 and 12 rows.
    std::vector<int> entries = mounting >= 6 && mounting <= 11 ? std::vector<int>{1} : Divisors(n);
    for (int d : entries)
        Cmb_Rows->addItem(QString::number(d), d);
    if (ducts) {
        // A duct value carries its count as magnitude and its orientation as sign: -3 selects 3
        // ducts laid in columns, +3 selects 3 in rows.
        const int stored = v_SelSetting->GetDuctRowsOrCols();
        SelectCode(Cmb_Rows, std::abs(stored));
        RB_DuctColumns->setChecked(stored < 0);
        RB_DuctRows->setChecked(stored >= 0);
    } else {
        SelectCode(Cmb_Rows, v_SelSetting->GetRows());
    }
    const int chosen = std::max(1, CurrentCode(Cmb_Rows));
    // With 12 devices and 3 rows chosen, the columns label shows 4.
    Lbl_ColumnsValue->setText(QString::number(n / chosen));
}

void TFrm_Positioning::FillRotation()
{
    const bool enabled = RotationIsEnabled();
    CB_Rotate->setEnabled(enabled);
    CB_Swap->setEnabled(enabled);
    bool rotated = false, swapped = false;
    // The stored flags are always shown, but they are applied to the room only when rotation is
    // allowed.
    v_Room->GetRotationSettings(v_GrillKind, rotated, swapped);
    CB_Rotate->setChecked(rotated);
    CB_Swap->setChecked(swapped);
    if (enabled)
        v_Room->RotateSwap(v_GrillKind, rotated, swapped);
}

void TFrm_Positioning::FillAngles()
{
    Cmb_Angle->clear();
    // No angles for exhaust, without a product, or for perpendicular slots on mounting 1; the list
    // depends on the rotate box, which FillRotation must set first.
    const bool hidden = v_GrillKind == GK_Exhaust || !v_Product || (HasPerpendicularSlots() && Mounting() == 1);
    std::vector<int> angles;
    if (!hidden)
        angles = v_Product->GetAngleList(CB_Rotate->isChecked());
    for (int angle : angles)
        Cmb_Angle->addItem(QString::number(angle) + QStringLiteral("°"), angle);
    SelectCode(Cmb_Angle, v_Room->GetAngle());
    Lbl_Angle->setVisible(!angles.empty());
    Cmb_Angle->setVisible(!angles.empty());
}

void TFrm_Positioning::FillSlots()
{
    Cmb_Slots->clear();
    bool shown = false;
    if (v_GrillKind == GK_Supply && v_SelSetting) {
        const int slotCount = v_SelSetting->GetSlots();
        if (HasPerpendicularSlots() && Mounting() == 1) {
            // Perpendicular slots on the ceiling blow to both sides: no orientation to choose.
            if (v_SelSetting->GetSlotDistribution() != 0) {
                v_SelSetting->SetSlotDistribution(0);
                records::StoreIfStored(*v_SelSetting);
            }
        } else if (slotCount > 0) {
            shown = true;
            // One entry per possible count of left slots, 0 through the slot count, so 2 slots
            // give three entries.
            for (int left = 0; left <= slotCount; ++left)
                Cmb_Slots->addItem(SlotEntry(slotCount, left), Cls_SelSetting::EncodeSlotOrientation(slotCount, left));
            SelectCode(Cmb_Slots, v_SelSetting->GetSlotDistribution());
        }
    }
    Lbl_Slots->setVisible(shown);
    Cmb_Slots->setVisible(shown);
}

// Refills the dependent lists without treating those fills as edits, writes everything back
// through ApplyChoices, then switches the view to the one the new mounting uses.
void TFrm_Positioning::MountingChanged()
{
    v_FieldSet = true;
    FillRows();
    FillRotation();
    FillAngles();
    FillSlots();
    v_FieldSet = false;
    ApplyChoices();
    v_FieldSet = true;
    SelectCode(Cmb_View, Cls_Room::MountingToView(Mounting()));
    v_FieldSet = false;
    ShowView();
    Repaint();
}

void TFrm_Positioning::RowsChanged()
{
    // Another grid starts unturned.
    v_FieldSet = true;
    CB_Rotate->setChecked(false);
    CB_Swap->setChecked(false);
    v_FieldSet = false;
    ApplyChoices();
}

void TFrm_Positioning::ApplyChoices()
{
    // Nothing is written without a room, a setting, or an offered mounting.
    if (!v_Room || !v_SelSetting || Cmb_Mounting->count() == 0) {
        Repaint();
        return;
    }
    const int mounting = Mounting();
    v_SelSetting->SetMounting(mounting);
    const int chosen = std::max(1, CurrentCode(Cmb_Rows));
    if (!IsDuctMounting(mounting)) {
        v_SelSetting->SetRows(chosen);
        v_SelSetting->SetDuctRowsOrCols(0);
    } else {
        v_SelSetting->SetRows(0);
        // Ducts in columns are stored as a negative count, so 2 ducts in columns store -2, and the
        // row count is set to 0; other mountings store the rows and a duct value of 0.
        v_SelSetting->SetDuctRowsOrCols(RB_DuctColumns->isChecked() ? -chosen : chosen);
    }
    records::StoreIfStored(*v_SelSetting);
    const int n = std::max(1, v_Room->GetUsedQuantity(*v_SelSetting));
    Lbl_ColumnsValue->setText(QString::number(n / chosen));
    int rows = 0, cols = 0;
    v_Room->FindRowsAndCols(*v_SelSetting, rows, cols);
    // The walls are rebuilt only when they no longer match the setting. A rebuild deselects the
    // section, resets rotation and swap where allowed, and rechecks positions.
    if (!v_Room->CheckWalls(v_GrillKind, *v_SelSetting, rows, cols)) {
        v_Section = nullptr;
        v_Room->AddWalls(v_GrillKind, *v_SelSetting, rows, cols);
        if (RotationIsEnabled()) {
            v_Room->RotateSwap(v_GrillKind, false, false);
            v_FieldSet = true;
            CB_Rotate->setChecked(false);
            CB_Swap->setChecked(false);
            v_FieldSet = false;
        }
        CheckPositions();
    }
    ShowView();
    Redraw3D();
    Repaint();
}

void TFrm_Positioning::RotationChanged(bool RotateChanged)
{
    // Needs a loaded room, which the onUserChange wrapper guarantees. The angle list is refilled
    // only after a rotation, because a swap does not change it.
    v_Room->RotateSwap(v_GrillKind, CB_Rotate->isChecked(), CB_Swap->isChecked());
    if (RotateChanged) {
        CheckPositions();
        v_FieldSet = true;
        FillAngles();
        v_FieldSet = false;
    }
    Redraw3D();
    Repaint();
}

void TFrm_Positioning::AngleChosen()
{
    // A selection of -1, left while the list is cleared or empty, changes nothing.
    if (Cmb_Angle->currentIndex() < 0)
        return;
    v_Room->SetAngle(CurrentCode(Cmb_Angle));
    records::StoreIfStored(*v_Room);
    Redraw3D();
    Repaint();
}

void TFrm_Positioning::SlotChosen()
{
    if (!v_SelSetting || Cmb_Slots->currentIndex() < 0)
        return;
    const int code = CurrentCode(Cmb_Slots);
    // Stored only when the code really changes, which avoids a write on every refill.
    if (v_SelSetting->GetSlotDistribution() != code) {
        v_SelSetting->SetSlotDistribution(code);
        records::StoreIfStored(*v_SelSetting);
    }
    Repaint();
}

void TFrm_Positioning::ViewChosen()
{
    ShowView();
    Repaint();
}

void TFrm_Positioning::ShowView()
{
    // Any out-of-range code is clamped to 0..5. Without a room, the projection data of the
    // previous room is kept.
    v_View = std::clamp(CurrentCode(Cmb_View), 0, 5);
    if (v_Room) {
        v_ProjData = v_Room->GetProjectionData(v_View);
        v_ProjNames = Cls_Room::GetProjectionStrings(v_View);
    }
    ShowPositions();
}

void TFrm_Positioning::ShowPositions()
{
    const Cls_Wall* wall = v_Room ? v_Room->FindWall(v_View) : nullptr;
    for (bool isRow : {true, false}) {
        // Positions are offered only when the wall has lines and none of them is immovable;
        // spacing needs at least two lines.
        const std::vector<Cls_Section*> lines = wall ? wall->LinesByPosition(v_GrillKind, isRow) : std::vector<Cls_Section*>{};
        const bool movable = !lines.empty() && std::none_of(lines.begin(), lines.end(), [](const Cls_Section* line) {
            return line->GetIsImmovable();
        });
        QLineEdit* first = FirstEdit(isRow);
        QLineEdit* spacing = SpacingEdit(isRow);
        first->setEnabled(movable);
        spacing->setEnabled(movable && lines.size() > 1);
        first->setText(movable ? TLength::DimValueAsString(lines.front()->GetDistanceFromRefWall()) : QString());
        // The spacing is the mean gap: lines at 0.5, 1.7 and 2.9 show first 0.5 and spacing (2.9 -
        // 0.5) / 2 = 1.2.
        const double step = lines.size() > 1 ? (lines.back()->GetDistanceFromRefWall() - lines.front()->GetDistanceFromRefWall())
                                                   / double(lines.size() - 1)
                                             : 0.0;
        spacing->setText(movable && lines.size() > 1 ? TLength::DimValueAsString(step) : QString());
        // Clearing the modified flags means PositionsTyped applies only what the user types
        // afterwards; the error marks are cleared at the same time.
        first->setModified(false);
        spacing->setModified(false);
        SetLabelError(PositionsCaption(isRow), false);
    }
    Lbl_RowUnit->setText(TLength::CurrentDimAsString());
    Lbl_ColUnit->setText(TLength::CurrentDimAsString());
}

void TFrm_Positioning::PositionsTyped(bool IsRow)
{
    QLineEdit* firstEdit = FirstEdit(IsRow);
    QLineEdit* spacingEdit = SpacingEdit(IsRow);
    // editingFinished fires on every focus change, so nothing is applied unless one of the pair
    // was edited since it was last shown.
    if (!v_Room || (!firstEdit->isModified() && !spacingEdit->isModified()))
        return;
    Cls_Wall* wall = v_Room->FindWall(v_View);
    if (!wall)
        return;
    QLabel* caption = PositionsCaption(IsRow);
    std::array<double, 2> metres{0, 0};
    const std::array<QLineEdit*, 2> edits{firstEdit, spacingEdit};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const QString text = edits[i]->text().trimmed();
        double typed = 0;
        // A disabled spacing field, where there is only one line, keeps its spacing at 0.
        if (!edits[i]->isEnabled()) // one line: no spacing
            continue;
        if (!TConversions::TryString2Number(text, typed) || !std::isfinite(typed)) {
            // The value stays as it was; the field says which one was refused.
            ShowPositions();
            SetLabelError(caption, true);
            if (v_Errors)
                v_Errors->ShowErrorMessage(kMsgNotANumber, {text});
            return;
        }
        // The typed value is converted from the current unit to unit index 0 before the lines are
        // placed.
        metres[i] = TLength::Convert(TLength::GetCurrentIndex(), 0, typed);
    }
    {
        // Placing the lines is one edit. When the lines do not fit, the allowed first position,
        // last position and minimum spacing are reported, and the typed text stays visible.
        const TRoomEdit edit(v_Room);
        if (!PlaceDeviceLines(*v_Room, *wall, v_GrillKind, IsRow, metres[0], metres[1])) {
            const Cls_Wall::TLineRange range = wall->GetLineRange(v_GrillKind, IsRow, v_Room->GetDeviceInfo(v_GrillKind));
            SetLabelError(caption, true);
            if (v_Errors)
                v_Errors->ShowErrorMessage(kMsgLinesOutside,
                                           {TLength::DimValueAsUnitString(range.MinFirst, false, QChar()),
                                            TLength::DimValueAsUnitString(range.MaxLast, false, QChar()),
                                            TLength::DimValueAsUnitString(range.MinSpacing, false, QChar())});
            // Clearing the flags keeps the next focus change from trying the same refused values
            // again.
            firstEdit->setModified(false);
            spacingEdit->setModified(false);
            return;
        }
    }
    // On success the selection is cleared and the fields are rewritten from the lines as actually
    // placed.
    v_Section = nullptr;
    CheckPositions();
    ShowPositions();
    Redraw3D();
    Repaint();
}

void TFrm_Positioning::CheckPositions()
{
    // A message number of 0 means the positions are fine, and it is what PositionsChecked receives
    // as true; it is passed to the error bar either way.
    const int message = v_Room ? v_Room->CheckDevicePositions() : 0;
    if (v_Errors)
        v_Errors->ShowErrorMessage(message);
    if (v_Callbacks.PositionsChecked)
        v_Callbacks.PositionsChecked(message == 0);
}

void TFrm_Positioning::Redraw3D()
{
    // Nothing is drawn before a room and the 3D projection exist; the turn angles are applied
    // again after each draw.
    if (!v_Room || !v_3D)
        return;
    v_3D->DrawRoom(*v_Room, true);
    v_Turn->ApplyAngles();
}

void TFrm_Positioning::Repaint()
{
    Pic_2D->update();
    Pic_3D->Refresh();
}

void TFrm_Positioning::UsageClick(int GrillKind)
{
    if (!v_Room)
        return;
    // Exhaust is refused while the room has no supply: the usage switches back to supply and the
    // screen continues with it.
    const bool refused = GrillKind == GK_Exhaust && !v_Room->RoomHasSupply();
    if (refused) {
        Frm_Usage->SetSupply();
        GrillKind = GK_Supply;
    }
    v_GrillKind = GrillKind;
    v_Section = nullptr;
    FillControls();
    ApplyChoices();
    // Said last: placing the supply devices again would clear the bar.
    if (refused && v_Errors)
        v_Errors->ShowErrorMessage(kMsgSupplyFirst);
}

void TFrm_Positioning::Continue()
{
    if (!v_Room)
        return;
    // With a bottom-duct supply, the ducts' alternation follows their orientation, true when they
    // are laid in rows (positive value).
    if (const Cls_SelSetting* supply = v_Room->GetSelSetting(GK_Supply); supply && supply->GetMounting() == MT_DuctBottom)
        v_Room->AlternateDuctSwap(supply->GetDuctRowsOrCols() > 0);
    if (v_Callbacks.ContinueRoom)
        v_Callbacks.ContinueRoom(v_Room);
}

void TFrm_Positioning::Paint2D(QPainter& Painter, QSize Size)
{
    if (!v_Room)
        return;
    // The 2D view is created on the first paint and reused after that.
    if (!v_View2D)
        v_View2D = std::make_unique<TProjectionView>(nullptr);
    // The picture centred in the control.
    int width = 0, height = 0;
    v_View2D->CalcBitmapSize(Size.width(), Size.height(), false, v_ProjData.ProjWidth, v_ProjData.ProjHeight, width, height);
    if (width <= 0 || height <= 0)
        width = Size.width(), height = Size.height();
    // The picture is centred and the offset is kept for the mouse mapping: a 400x300 control with
    // a 300x300 picture gives an offset of (50, 0).
    v_Offset = QPointF((Size.width() - width) / 2, (Size.height() - height) / 2);
    Painter.translate(v_Offset);
    // The view draws on this painter only during this call and is detached afterwards.
    v_View2D->Reassign(&Painter);
    v_View2D->SetDimensions(width, height);
    v_View2D->DrawView(*v_Room, v_View, v_ProjData, v_ProjNames, v_Section);
    v_View2D->Reassign(nullptr);
}

bool TFrm_Positioning::SurfacePoint(QPointF Pixel, double& X, double& Y) const
{
    double wx = 0, wy = 0;
    // Fails before the first paint, because no view exists yet to map pixels.
    if (!v_View2D || !v_View2D->PixelToWorld(Pixel.x() - v_Offset.x(), Pixel.y() - v_Offset.y(), wx, wy))
        return false;
    X = wx;
    // The surface's Y runs opposite to the view's: with a height of 3 and a world y of 1, the
    // result is 2.
    Y = v_ProjData.ProjHeight - wy;
    return true;
}

QPointF TFrm_Positioning::SurfacePixel(double X, double Y) const
{
    double px = 0, py = 0;
    // Before the first paint this gives only the offset, at (0, 0) in the picture.
    if (v_View2D)
        v_View2D->WorldToPixel(X, v_ProjData.ProjHeight - Y, px, py);
    return QPointF(px, py) + v_Offset;
}

// Needs a loaded room. On views with a wall, the wall's sections are hit-tested; otherwise the
// ceiling's ducts are.
Cls_Section* TFrm_Positioning::SectionAt(double X, double Y) const
{
    if (Cls_Wall* wall = v_Room->FindWall(v_View))
        return wall->FindSection(X, Y);
    // Elevations of a ceiling with ducts: the ducts' heights.
    if (Cls_Wall* ceiling = v_Room->FindWall(0))
        return ceiling->FindDuctSection(X, Y);
    return nullptr;
}

void TFrm_Positioning::MouseDown(QPointF Pixel)
{
    v_CandidateSection = nullptr;
    double x = 0, y = 0;
    if (!v_Room || !SurfacePoint(Pixel, x, y))
        return;
    // Presses on the surface's edge or outside it pick nothing.
    if (x <= 0 || x > v_ProjData.ProjWidth || y <= 0 || y > v_ProjData.ProjHeight)
        return;
    v_CandidateSection = SectionAt(x, y);
    // A drag is one edit, from the press to the release.
    if (v_CandidateSection && !v_Drag)
        v_Drag.emplace(v_Room);
}

void TFrm_Positioning::MouseMove(QPointF Pixel)
{
    double x = 0, y = 0;
    if (!v_Room || !SurfacePoint(Pixel, x, y))
        return;
    // The cursor shows a hand over any section, whether or not a drag is running.
    const bool inside = x > 0 && x <= v_ProjData.ProjWidth && y > 0 && y <= v_ProjData.ProjHeight;
    Pic_2D->setCursor(inside && SectionAt(x, y) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!v_CandidateSection)
        return;
    Cls_Section& section = *v_CandidateSection;
    // The dragged section becomes the selected one, so it is highlighted while it moves.
    v_Section = v_CandidateSection;
    if (!inside) {
        Pic_2D->update();
        return;
    }
    // Rows move within the surface's height and columns within its width; a section with diffusers
    // is moved as supply, any other as exhaust.
    const double limit = section.GetIsRow() ? v_ProjData.ProjHeight : v_ProjData.ProjWidth;
    const int kind = section.GetHasDiffusers() ? GK_Supply : GK_Exhaust;
    Cls_Wall* wall = v_Room->FindWall(v_View);
    Cls_Wall* opposite = nullptr;
    if (wall)
        opposite = v_Room->FindWall(Cls_Room::OppositeView(v_View));
    else
        wall = v_Room->FindWall(0);
    if (!wall)
        return;
    const bool useDuctHeight = section.GetIsDuct() && v_View != 0;
    double minPos = 0, maxPos = 0;
    // When GetMoveRange returns true the section moves freely (step 0); otherwise it snaps to the
    // chosen grid step.
    const double step = wall->GetMoveRange(section, limit, v_Room->GetDeviceInfo(kind), minPos, maxPos) ? 0 : v_GridStep;
    if (section.SetCoordinates(useDuctHeight, minPos, maxPos, step, x, y)) {
        // Each accepted move is mirrored on the opposite wall, and for ducts on a side view the
        // duct height is copied to both walls.
        if (opposite && opposite != wall)
            opposite->UpdateOppSection(section);
        if (useDuctHeight) {
            wall->UpdateDuctHeight(kind, section.GetDuctHeight());
            if (opposite && opposite != wall)
                opposite->UpdateDuctHeight(kind, section.GetDuctHeight());
        }
        Redraw3D();
    }
    Repaint();
}

void TFrm_Positioning::MouseUp(QPointF)
{
    if (!v_Room)
        return;
    // Pressing the selected section again, dragging (the move already selected it), or pressing
    // off every section leaves nothing selected; a plain click on another section selects it.
    v_Section = v_CandidateSection == v_Section ? nullptr : v_CandidateSection;
    v_CandidateSection = nullptr;
    // Ending the drag's TRoomEdit closes the edit begun at the press, and the final positions are
    // then checked and shown.
    v_Drag.reset();
    CheckPositions();
    ShowPositions();
    Repaint();
}

} // namespace brisavent
