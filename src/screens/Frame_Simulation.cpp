/*
 * The simulation screen for one room: a card of choices (section, velocity or temperature profile,
 * season, airflow per device, room and jet temperatures, angle, occupant height, contour values)
 * beside a 2D section, a 3D picture, a comfort map and a table of the occupant's results.
 * SetRoomFloorBuilding fills the section list, SelectSimSetting picks the room's stored setting
 * for that wall, season and profile, and FillControls fills every control with v_FieldSet raised
 * so that their change signals are ignored, then calls Run. Run simulates and refreshes the table,
 * the 3D scene, the comfort map and the 2D picture. A user's change writes into the room through
 * its Sync methods inside a TRoomEdit and usually asks v_Rerun for a later run, so quick
 * successive changes lead to one run. Slider and occupant drags keep one edit open in v_Edit from
 * press to release.
 */
#include "Frame_Simulation.h"
#include "MessageIds.h"

#include "ComfortMapPanel.h"
#include "ComfortMapView.h"

#include "Acoustic.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "Conversions.h"
#include "DxfExport.h"
#include "FormTranslation.h"
#include "Frame_ProductTiles.h"
#include "Frame_ShortMessage.h"
#include "FormKit.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "Projection3DSim.h"
#include "RecordLists.h"
#include "RoomSimulation.h"
#include "Scene3D.h"
#include "UndoHistory.h"
#include "UnitAirflow.h"
#include "Units.h"
#include "ZoneOutline.h"

#include <QSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

// Width of the temperature, angle and height lists; the section list is 40 wider.
constexpr int kListWidth = 110;
// Reference values turn kRed when the simulated value differs from the room's own (or the devices
// blow too little), kGrey when they agree.
constexpr std::uint32_t kRed = 0xFFDC143C;
constexpr std::uint32_t kGrey = 0xFF4A4A4A;

// The messages of the simulation screen.
constexpr int kMsgTitle = msg::ProductSimulationIn;
// Shown by FillControls in the error bar when the supply product's state is Abolished (this one)
// or InTest (the next).
constexpr int kMsgAbolished = msg::ThisRoomContainsDevicesThat;
constexpr int kMsgInTest = msg::ThisRoomContainsDevicesThat672;
// Names of the section list's entries: SS_FrontWall gets the front view, every other view the left
// view.
constexpr int kMsgFrontView = msg::FrontView;
constexpr int kMsgLeftView = msg::LeftView;

// Limits of a typed contour value (internal units).
constexpr double kMinSpeed = 0.05, kMaxSpeed = 10;
// ContourEntered clamps a typed value to these after converting it to internal units, so a speed
// typed as 12 (internal) is kept as 10 and 0.01 as 0.05.
constexpr double kMinDeltaT = 0.1, kMaxDeltaT = 15;
// A converted limit such as 10 °C = 49.99999999 °F still starts the list at 50.
constexpr double kRoundingSlack = 1e-9;

QRadioButton* MakeRadio(const char* Text, const char* Name, QWidget* Parent)
{
    auto* r = new QRadioButton(QLatin1String(Text), Parent);
    r->setObjectName(QLatin1String(Name));
    r->setFont(DesignFont(13));
    return r;
}

// Its own QButtonGroup makes the two exclusive without touching the other radios on the same card;
// the first is checked, so a new screen starts on velocity and summer.
void Pair(QWidget* Parent, QRadioButton* First, QRadioButton* Second)
{
    auto* group = new QButtonGroup(Parent);
    group->addButton(First);
    group->addButton(Second);
    First->setChecked(true);
}

// A label whose text the screen sets at run time, in the design's size 12 font.
QLabel* ValueLabel(const char* Name, QWidget* Parent)
{
    QLabel* l = MakeLabel(QString(), Name, Parent, 12);
    SetUserData(l);
    return l;
}

// "Caption (unit)".
QString WithUnit(const char* Caption, const QString& Unit)
{
    // The caption goes through CurrentTerm, the unit is appended as it comes: caption "Velocity"
    // with unit text U gives the translated word followed by " (U)".
    return CurrentTerm(QLatin1String(Caption)) + QStringLiteral(" (") + Unit + QLatin1Char(')');
}

// Reference values are shown in square brackets, apart from the chosen values beside them.
QString Bracketed(const QString& Text)
{
    return QLatin1Char('[') + Text + QLatin1Char(']');
}

} // namespace

TFrm_Simulation::TFrm_Simulation(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FSimulation"));
    Lbl_Title = MakeTitleLabel(this);
    // One simulation object for the screen's life; the DXF button, the comfort map and Run all
    // read it.
    v_Simulation = std::make_shared<TRoomSimulation>();
    TSimProjectionView::GetInitialSimData(v_PrimSimData);
    // Requests made while filling or dragging are turned into one later call of Run; it is
    // cancelled on destruction, on a room change, on hide and before an immediate run.
    v_Rerun = new TRunCoalescer(this, [this] { Run(); });

    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_Choices", QStringLiteral("Product Simulation"), grid);
    card->setFixedWidth(330);
    grid->setVerticalSpacing(4);
    Cmb_Section = MakeList(card, "Cmb_Section", kListWidth + 40);
    SetUserData(Cmb_Section);
    RB_Velocity = MakeRadio("Velocity profile", "RB_Velocity", card);
    RB_Temperature = MakeRadio("Temperature profile", "RB_Temperature", card);
    Pair(card, RB_Velocity, RB_Temperature);
    RB_Summer = MakeRadio("Summer", "RB_Summer", card);
    RB_Winter = MakeRadio("Winter", "RB_Winter", card);
    Pair(card, RB_Summer, RB_Winter);
    Lbl_AirflowCaption = ValueLabel("Lbl_AirflowCaption", card);
    TB_Airflow = new QSlider(Qt::Horizontal, card);
    TB_Airflow->setObjectName(QStringLiteral("TB_Airflow"));
    // Slider values are tenths of the current airflow unit (see FillAirflow), so a step of 10
    // moves by one whole unit.
    TB_Airflow->setSingleStep(10);
    TB_Airflow->setPageStep(10);
    Lbl_UnitAirflow = ValueLabel("Lbl_UnitAirflow", card);
    Lbl_RoomAirflow = ValueLabel("Lbl_RoomAirflow", card);
    Lbl_UnitAirflowRef = ValueLabel("Lbl_UnitAirflowRef", card);
    Lbl_RoomAirflowRef = ValueLabel("Lbl_RoomAirflowRef", card);
    Btn_ResetAirflow = MakeButton(QStringLiteral("Reset airflow"), "Btn_ResetAirflow", card);
    Lbl_RoomTemp = ValueLabel("Lbl_RoomTemp", card);
    Cmb_RoomTemp = MakeList(card, "Cmb_RoomTemp", kListWidth);
    SetUserData(Cmb_RoomTemp);
    Lbl_RoomTempRef = ValueLabel("Lbl_RoomTempRef", card);
    Lbl_JetTemp = ValueLabel("Lbl_JetTemp", card);
    Cmb_JetTemp = MakeList(card, "Cmb_JetTemp", kListWidth);
    SetUserData(Cmb_JetTemp);
    Lbl_JetTempRef = ValueLabel("Lbl_JetTempRef", card);
    Lbl_Angle = MakeLabel(QStringLiteral("Angle"), "Lbl_Angle", card, 12);
    Cmb_Angle = MakeList(card, "Cmb_Angle", kListWidth);
    SetUserData(Cmb_Angle);
    Lbl_AngleRef = ValueLabel("Lbl_AngleRef", card);
    Lbl_HumanSize = ValueLabel("Lbl_HumanSize", card);
    Cmb_HumanSize = MakeList(card, "Cmb_HumanSize", kListWidth);
    SetUserData(Cmb_HumanSize);

    // The contour groups: a colour swatch and a field per contour.
    auto makeGroup = [card](const char* Name, const char* Caption, std::array<QLabel*, 4>& Swatches,
                            std::array<QLineEdit*, 4>& Fields, QLabel*& Unit) {
        // Builds one group: the unit label across the top row and four swatch-and-field cells side
        // by side below it.
        auto* group = new QWidget(card);
        group->setObjectName(QLatin1String(Name));
        auto* g = new QGridLayout(group);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
        // Name[5] is 'S' for "Rect_Speeds" and 'D' for "Rect_DeltaTs", choosing which unit label
        // this group gets.
        Unit = ValueLabel(Name[5] == 'S' ? "Lbl_SpeedUnit" : "Lbl_DeltaTUnit", group);
        g->addWidget(Unit, 0, 0, 1, 4);
        for (int i = 0; i < 4; ++i) {
            auto* swatch = new QLabel(group);
            // Names such as "SpeedColor1" to "SpeedColor4" and "Txt_DeltaT1" to "Txt_DeltaT4".
            swatch->setObjectName(QStringLiteral("%1Color%2").arg(QLatin1String(Caption)).arg(i + 1));
            swatch->setFixedSize(14, 14);
            auto* field = new QLineEdit(group);
            field->setObjectName(QStringLiteral("Txt_%1%2").arg(QLatin1String(Caption)).arg(i + 1));
            field->setFont(DesignFont(12));
            field->setFixedWidth(52);
            field->setAlignment(Qt::AlignRight);
            // Swatch i and field i share an index, which ContourEntered and FillContours use to
            // address contour i.
            Swatches[size_t(i)] = swatch;
            Fields[size_t(i)] = field;
            auto* cell = new QHBoxLayout;
            cell->setSpacing(3);
            cell->addWidget(swatch);
            cell->addWidget(field);
            g->addLayout(cell, 1, i);
        }
        return group;
    };
    Rect_Speeds = makeGroup("Rect_Speeds", "Speed", v_SpeedSwatches, v_SpeedFields, Lbl_SpeedUnit);
    Rect_DeltaTs = makeGroup("Rect_DeltaTs", "DeltaT", v_DeltaTSwatches, v_DeltaTFields, Lbl_DeltaTUnit);

    // A caption above each list; the list with its reference value beside it below.
    int row = 0;
    auto pairRow = [&](QWidget* First, QWidget* Second) {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(First);
        line->addWidget(Second);
        line->addStretch();
        grid->addLayout(line, row++, 0, 1, 3);
    };
    // The caption spans all three columns; the list takes two and its reference the third, or the
    // third stays empty for a null reference.
    auto captioned = [&](QLabel* Caption, QWidget* List, QWidget* Reference) {
        grid->addWidget(Caption, row++, 0, 1, 3);
        grid->addWidget(List, row, 0, 1, 2);
        if (Reference)
            grid->addWidget(Reference, row, 2);
        ++row;
    };
    captioned(MakeLabel(QStringLiteral("Section"), "Lbl_Section", card, 12), Cmb_Section, nullptr);
    pairRow(RB_Velocity, RB_Temperature);
    pairRow(RB_Summer, RB_Winter);
    grid->addWidget(Lbl_AirflowCaption, row++, 0, 1, 3);
    grid->addWidget(TB_Airflow, row++, 0, 1, 3);
    grid->addWidget(Lbl_UnitAirflow, row, 0);
    grid->addWidget(Lbl_RoomAirflow, row++, 1);
    grid->addWidget(Lbl_UnitAirflowRef, row, 0);
    grid->addWidget(Lbl_RoomAirflowRef, row++, 1);
    // A row of its own, so that its text fits in every language.
    grid->addWidget(Btn_ResetAirflow, row++, 0, 1, 3, Qt::AlignRight);
    captioned(Lbl_RoomTemp, Cmb_RoomTemp, Lbl_RoomTempRef);
    captioned(Lbl_JetTemp, Cmb_JetTemp, Lbl_JetTempRef);
    captioned(Lbl_Angle, Cmb_Angle, Lbl_AngleRef);
    captioned(Lbl_HumanSize, Cmb_HumanSize, nullptr);
    grid->addWidget(Rect_Speeds, row++, 0, 1, 3);
    grid->addWidget(Rect_DeltaTs, row++, 0, 1, 3);
    // The stretch after the last row keeps everything at the top of the card; column 2 takes the
    // spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    // The pictures and the occupant's results.
    TRoomPictures pictures(this, "Pic_Section");
    Pic_2D = pictures.Picture2D;
    Pic_3D = pictures.Picture3D;
    Btn_SwapViews = pictures.SwapViews;
    v_Turn = pictures.Turn;
    // The picture helper's widgets are taken over; its places object is moved out of it.
    v_Places = std::move(pictures.Places);
    v_Turn->setFixedWidth(230);
    // Six rows: five measuring points and their average, as ShowHumanResults fills rows 0 to 4 and
    // 5.
    Tbl_Human = new QTableWidget(6, 3, this);
    Tbl_Human->setObjectName(QStringLiteral("Tbl_Human"));
    Tbl_Human->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tbl_Human->setSelectionMode(QAbstractItemView::NoSelection);
    Tbl_Human->setFont(DesignFont(12));
    Tbl_Human->verticalHeader()->setDefaultSectionSize(18);
    Tbl_Human->verticalHeader()->setFont(DesignFont(12));
    Tbl_Human->horizontalHeader()->setFont(DesignFont(12));
    // The columns share the width, and a long heading (in some languages) takes two lines rather
    // than being cut or pushing the table into a scroll bar that would hide the last row.
    Tbl_Human->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Tbl_Human->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    Tbl_Human->horizontalHeader()->setFixedHeight(34);
    Tbl_Human->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Tbl_Human->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Tbl_Human->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Six rows of 18 plus the 34 header plus 4 for the frame, 146 in all; with scroll bars off
    // every row stays visible.
    Tbl_Human->setFixedHeight(18 * 6 + 34 + 4);
    Lbl_Sound = ValueLabel("Lbl_Sound", this);
    auto* human = new QVBoxLayout;
    human->setSpacing(2);
    human->addWidget(Tbl_Human);
    human->addWidget(Lbl_Sound);
    auto* below = new QHBoxLayout;
    below->setSpacing(10);
    below->addWidget(pictures.Thumbnail, 0, Qt::AlignTop);
    auto* swapColumn = new QVBoxLayout;
    swapColumn->addWidget(Btn_SwapViews);
    swapColumn->addWidget(v_Turn);
    swapColumn->addStretch();
    below->addLayout(swapColumn);
    below->addLayout(human, 1);
    // The first callback gives the section's DXF data, the second its file name, both empty
    // without a room or a shown section; a room "Office" showing view 1 gives "Office section
    // 1.dxf".
    v_Dxf = new TDxfButton(
        this,
        [this] { return v_Room && v_Simulation ? TDxfExport::Section(*v_Room, *v_Simulation) : QByteArray(); },
        [this] {
            const TSectionSimulation* shown = v_Simulation ? v_Simulation->ShownSection() : nullptr;
            return v_Room && shown ? QStringLiteral("%1 section %2.dxf").arg(v_Room->GetName()).arg(shown->SimView)
                                   : QString();
        });
    // The comfort map of the occupied zone beside the section, and as a slice in the 3D picture.
    v_ComfortMap = new TComfortMapPanel(this);
    // A change in the map (quantity, height, slice on or off) redraws its slice in the 3D picture.
    v_ComfortMap->SetOnChange([this] { ShowComfortSlice(); });
    auto* large = new QWidget(this);
    auto* largeRow = new QHBoxLayout(large);
    largeRow->setContentsMargins(0, 0, 0, 0);
    largeRow->setSpacing(8);
    largeRow->addWidget(pictures.Large, 3);
    largeRow->addWidget(v_ComfortMap, 2);
    LayRoomScreen(this, Lbl_Title, card, large, below, Btn_Back, Btn_Continue, v_Dxf);

    // The controls.
    Pic_2D->SetPainter([this](QPainter& p, QSize s) { Paint2D(p, s); });
    Pic_2D->SetMouse([this](QPointF p) { MouseDown(p); }, [this](QPointF p) { MouseMove(p); },
                     [this](QPointF p) { MouseUp(p); });
    // A control's change is the user's only while the screen is not filling its controls.
    const auto onUserChange = [this](auto* Control, auto Signal, auto Action) {
        // Filling a list (clear, addItem, setCurrentIndex) emits currentIndexChanged; with
        // v_FieldSet raised by the fill methods those signals never write back into the room.
        connect(Control, Signal, this, [this, Action] {
            if (!v_FieldSet && v_Room)
                Action();
        });
    };
    onUserChange(Cmb_Section, &QComboBox::currentIndexChanged, [this] { SelectSimSetting(); });
    // Only one radio of each pair is connected: a switch toggles both, and one connection gives
    // one SelectSimSetting per switch.
    for (QRadioButton* r : {RB_Velocity, RB_Summer})
        onUserChange(r, &QRadioButton::toggled, [this] { SelectSimSetting(); });
    // Not through onUserChange because the action needs the slider's value; the same guard is
    // written out here.
    connect(TB_Airflow, &QSlider::valueChanged, this, [this](int value) {
        if (!v_FieldSet && v_Room)
            AirflowMoved(value);
    });
    // A setting's change is one edit of the room, to undo as a whole; so is a slider drag.
    const auto asEdit = [this](auto Action) {
        // The TRoomEdit lives across the whole action, so everything the action changes in the
        // room falls within one edit; onUserChange's guard is checked before the edit opens.
        return [this, Action] {
            const TRoomEdit edit(v_Room);
            Action();
        };
    };
    connect(TB_Airflow, &QSlider::sliderPressed, this, [this] {
        // The press opens the edit that the drag's values fall in; an edit that is already open is
        // kept.
        if (v_Room && !v_Edit)
            v_Edit.emplace(v_Room);
    });
    connect(TB_Airflow, &QSlider::sliderReleased, this, [this] {
        // The pending value is stored before the drag's edit is closed, so it falls within that
        // edit.
        StorePendingAirflow();
        v_Edit.reset();
    });
    // No v_FieldSet guard is needed: a click is always the user's, and ResetAirflow checks room
    // and setting itself.
    connect(Btn_ResetAirflow, &QPushButton::clicked, this, asEdit([this] { ResetAirflow(); }));
    onUserChange(Cmb_RoomTemp, &QComboBox::currentIndexChanged, asEdit([this] { TemperatureChosen(false); }));
    onUserChange(Cmb_JetTemp, &QComboBox::currentIndexChanged, asEdit([this] { TemperatureChosen(true); }));
    onUserChange(Cmb_Angle, &QComboBox::currentIndexChanged, asEdit([this] { AngleChosen(); }));
    onUserChange(Cmb_HumanSize, &QComboBox::currentIndexChanged, asEdit([this] { HumanSizeChosen(); }));
    // A contour value is taken only when Return is pressed in its field; i is captured by value
    // for each field.
    for (int i = 0; i < 4; ++i) {
        connect(v_SpeedFields[size_t(i)], &QLineEdit::returnPressed, this, asEdit([this, i] { ContourEntered(true, i); }));
        connect(v_DeltaTFields[size_t(i)], &QLineEdit::returnPressed, this, asEdit([this, i] { ContourEntered(false, i); }));
    }
    // Navigation goes through the optional callbacks; an empty one makes the button do nothing.
    connect(Btn_Back, &QPushButton::clicked, this, [this] {
        if (v_Callbacks.OpenPositioning)
            v_Callbacks.OpenPositioning();
    });
    connect(Btn_Continue, &QPushButton::clicked, this, [this] {
        if (v_Callbacks.OpenReporting)
            v_Callbacks.OpenReporting();
    });
    SetTabChain({Cmb_Section, RB_Velocity, RB_Temperature, RB_Summer, RB_Winter, TB_Airflow, Btn_ResetAirflow,
                 Cmb_RoomTemp, Cmb_JetTemp, Cmb_Angle, Cmb_HumanSize, v_SpeedFields[0], v_SpeedFields[1],
                 v_SpeedFields[2], v_SpeedFields[3], v_DeltaTFields[0], v_DeltaTFields[1], v_DeltaTFields[2],
                 v_DeltaTFields[3], Btn_SwapViews, v_Turn->Bar(0), v_Turn->AngleBox(0),
                 v_Turn->Bar(1), v_Turn->AngleBox(1), v_Turn->Bar(2), v_Turn->AngleBox(2),
                 v_ComfortMap->QuantityList(), v_ComfortMap->HeightList(), v_ComfortMap->SliceBox(), v_Dxf->Button(),
                 Btn_Back, Btn_Continue});
}

TFrm_Simulation::~TFrm_Simulation()
{
    // No queued run may reach Run while the screen is being torn down.
    v_Rerun->Cancel();
    TSimProjectionView::ClearSimData(v_PrimSimData);
    // The projection refers to the scene it was built on, so it is released here rather than left
    // to member order.
    v_3D.reset();
}

int TFrm_Simulation::RunCount() const
{
    return v_Simulation->RunCount();
}

// The turn control gets the room as a getter, the room's simulation rotation getters and setters
// for X, Y and Z, and a redraw of the 3D scene after each turn.
void TFrm_Simulation::SetupUnit(TFrm_ShortMessage* Frm_Errors, TSimulationCallbacks Callbacks)
{
    v_Errors = Frm_Errors;
    v_Dxf->SetErrors(Frm_Errors);
    v_Callbacks = std::move(Callbacks);
    v_Turn->SetupUnit([this] { return v_Room; },
                      {{&Cls_Room::GetRotateSimX, &Cls_Room::GetRotateSimY, &Cls_Room::GetRotateSimZ},
                       {&Cls_Room::SetRotateSimX, &Cls_Room::SetRotateSimY, &Cls_Room::SetRotateSimZ}},
                      [this] { UpdateScene3D(); });
    THoverRouter::RouteScreen(this, v_Callbacks.HoverControls);
}

void TFrm_Simulation::DefineShortHelp()
{
    // Hover explanations by message number; each swatch of both contour groups shares one message,
    // and the turn control adds its own.
    SetHoverMessage(Cmb_Section, 372);
    SetHoverMessage(RB_Summer, 128);
    SetHoverMessage(Btn_ResetAirflow, 333);
    SetHoverMessage(Cmb_RoomTemp, 348);
    SetHoverMessage(Cmb_JetTemp, 282);
    SetHoverMessage(Cmb_Angle, 360);
    SetHoverMessage(Btn_SwapViews, 388);
    for (int i = 0; i < 4; ++i) {
        SetHoverMessage(v_SpeedSwatches[size_t(i)], 379);
        SetHoverMessage(v_DeltaTSwatches[size_t(i)], 379);
    }
    v_Turn->DefineShortHelp();
}

bool TFrm_Simulation::ForSummer() const
{
    return RB_Summer->isChecked();
}

bool TFrm_Simulation::ForSpeed() const
{
    return RB_Velocity->isChecked();
}

double TFrm_Simulation::RoomAirflow() const
{
    // Without a room the room airflow counts as 0.
    return v_Room ? v_Room->GetRoomSupplyAirflow() : 0;
}

int TFrm_Simulation::Quantity() const
{
    // The device count comes from the supply setting through AirflowDevices; without a room or
    // supply setting 0 is passed in.
    const Cls_SelSetting* supply = v_Room ? v_Room->GetSelSetting(GK_Supply) : nullptr;
    return AirflowDevices(supply ? supply->GetQuantity() : 0);
}

void TFrm_Simulation::ShowError(int MsgNr)
{
    // Quiet when no error bar was given; 0 hides the bar.
    if (v_Errors)
        v_Errors->ShowErrorMessage(MsgNr);
}

// Called for every room shown, also for the same room again: any queued run, pending airflow and
// started drag are dropped and the simulation data cleared before anything else.
void TFrm_Simulation::SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName)
{
    v_Rerun->Cancel();
    v_PendingAirflow.reset();
    v_StartHuman.reset();
    TSimProjectionView::ClearSimData(v_PrimSimData);
    // A new 3D builder for every room.
    v_3D.reset();
    v_Scene = std::make_unique<TScene3D>();
    // A fresh scene and projection for every call, handed to the 3D picture and the turn control.
    v_3D = std::make_unique<T3DSimProjection>(*v_Scene);
    Pic_3D->SetScene(v_Scene.get());
    v_Turn->SetProjection(v_3D.get());
    // The places are put back only when another room comes, not when the same room is shown again.
    if (TheRoom != v_LastRoom) {
        v_Places->PutBack();
        v_LastRoom = TheRoom;
    }
    v_Room = TheRoom;
    // The comfort map lets go of the old room at once; Run hands it the new one.
    v_ComfortMap->Follow(nullptr, nullptr, true);
    v_ComfortMap->Retranslate();
    Lbl_Title->setText(RoomTitle(kMsgTitle, TheRoom, FloorName, BuildingName));
    // Without a room the title is set and the controls keep their old contents.
    if (!v_Room)
        return;
    const Cls_SelSetting* supply = v_Room->GetSelSetting(GK_Supply);
    v_Product = supply ? supply->GetProduct() : nullptr;
    // Filling the section list emits currentIndexChanged; the raised flag keeps those signals out,
    // and SelectSimSetting is called once afterwards.
    v_FieldSet = true;
    Cmb_Section->clear();
    for (int view : TRoomSimulation::SimViews(*v_Room))
        Cmb_Section->addItem(TBaseMsg::GetUnicodeString(view == SS_FrontWall ? kMsgFrontView : kMsgLeftView), view);
    SelectCode(Cmb_Section, TRoomSimulation::FirstSimView(*v_Room));
    v_FieldSet = false;
    SelectSimSetting();
}

void TFrm_Simulation::SelectSimSetting()
{
    // Section code 1 gives wall view 1, any other code view 3.
    v_SimWallView = CurrentCode(Cmb_Section) == 1 ? 1 : 3;
    // The room's view is changed and stored only when there are sections and it really differs, so
    // repeated selections store nothing.
    if (Cmb_Section->count() > 0 && v_Room->GetSimView() != v_SimWallView) {
        v_Room->SetSimView(v_SimWallView);
        records::StoreIfStored(*v_Room);
    }
    // No sections means no setting: FillControls then only runs the simulation with the room as it
    // is.
    v_SimSetting = Cmb_Section->count() > 0 ? v_Room->FindSimSetting(v_SimWallView, ForSummer(), ForSpeed()) : nullptr;
    FillControls();
}

void TFrm_Simulation::FillControls()
{
    v_PendingAirflow.reset();
    // The product state message comes first; a missing product or a normal one hides the bar.
    if (!v_Product)
        ShowError(0);
    else if (v_Product->GetProductState() == TProductState::Abolished)
        ShowError(kMsgAbolished);
    else if (v_Product->GetProductState() == TProductState::InTest)
        ShowError(kMsgInTest);
    else
        ShowError(0);
    if (!v_SimSetting) {
        Run();
        return;
    }
    // The stored values brought within what the lists and the slider offer, for the season.
    TRoomSimulation::PrepareSetting(*v_Room, *v_SimSetting);
    v_FieldSet = true;
    FillAirflow();
    FillTemperatures();
    FillAngles();
    FillHumanSizes();
    FillContours();
    v_FieldSet = false;
    v_Turn->ShowAngles();
    // Any run requested during the fill would repeat the immediate run below.
    v_Rerun->Cancel();
    Run();
}

void TFrm_Simulation::FillAirflow()
{
    // Slider positions are tenths of the current unit: a converted 12.34 becomes 123.
    const int unit = TAirflow::GetCurrentIndex();
    const double perUnit = AirflowPerDevice(RoomAirflow(), Quantity());
    Lbl_AirflowCaption->setText(WithUnit("Airflow per unit", TAirflow::CurrentDimAsString()));
    Lbl_UnitAirflowRef->setText(Bracketed(TAirflow::DimValueAsString(perUnit)));
    Lbl_RoomAirflowRef->setText(Bracketed(TAirflow::DimValueAsString(RoomAirflow())));
    // Tenths of the current unit; the highest value never below the lowest (a tiny room airflow).
    const int lowest = int(std::lround(TAirflow::Convert(0, unit, kMinUnitAirflow) * 10));
    // Without the max, a room airflow so small that its highest value falls below kMinUnitAirflow
    // would give an empty range.
    const int highest = std::max(lowest, int(std::lround(TAirflow::Convert(0, unit, HighestUnitAirflow(perUnit)) * 10)));
    TB_Airflow->setRange(lowest, highest);
    const int value = int(std::lround(TAirflow::Convert(0, unit, v_SimSetting->GetUnitAirflow()) * 10));
    // A stored airflow outside the range is shown at the nearest end; the labels still show the
    // stored value.
    TB_Airflow->setValue(std::clamp(value, lowest, highest));
    ShowAirflow(v_SimSetting->GetUnitAirflow());
}

void TFrm_Simulation::ShowAirflow(double UnitAirflow)
{
    Lbl_UnitAirflow->setText(TAirflow::DimValueAsUnitString(UnitAirflow, false, QLatin1Char(' ')));
    Lbl_RoomAirflow->setText(TAirflow::DimValueAsUnitString(UnitAirflow * Quantity(), false, QLatin1Char(' ')));
    // Red when the devices together blow less than the room needs.
    const bool short_ = RoomAirflow() > Quantity() * UnitAirflow + 1e-6;
    for (QLabel* l : {Lbl_UnitAirflowRef, Lbl_RoomAirflowRef})
        SetTextColor(l, short_ ? kRed : kGrey);
}

void TFrm_Simulation::AirflowMoved(int Value)
{
    // Position 123 is 12.3 in the current unit, converted to the internal unit before showing and
    // storing it.
    const double shown = double(Value) / 10;
    const double airflow = TAirflow::Convert(TAirflow::GetCurrentIndex(), 0, shown);
    ShowAirflow(airflow);
    // Stored and run at the next frame: values passed over in between are never run.
    v_PendingAirflow = airflow;
    v_Rerun->Request();
}

void TFrm_Simulation::ResetAirflow()
{
    if (!v_Room || !v_SimSetting)
        return;
    // The setting takes the room airflow shared among the devices, for the chosen season.
    v_Room->SyncAirflowVal(ForSummer(), AirflowPerDevice(RoomAirflow(), Quantity()));
    v_FieldSet = true;
    // Raised so that setValue does not call AirflowMoved and queue a new pending value.
    FillAirflow();
    v_FieldSet = false;
    // A value still pending from a drag would otherwise overwrite the reset at the next run.
    v_PendingAirflow.reset();
    v_Rerun->Cancel();
    Run();
}

// Whole degrees of the current unit, each entry carrying its value in internal units; the lowest
// is truncated with slack, the highest rounded.
void TFrm_Simulation::FillTempList(QComboBox* List, double Lowest, double Highest, double Value)
{
    const int unit = TTemperature::GetCurrentIndex();
    const int lo = int(std::trunc(TTemperature::Convert(0, unit, Lowest) + kRoundingSlack));
    const int hi = int(std::lround(TTemperature::Convert(0, unit, Highest)));
    const int shown = int(std::lround(TTemperature::Convert(0, unit, Value)));
    List->clear();
    for (int t = lo; t <= hi; ++t)
        List->addItem(QString::number(t), TTemperature::Convert(unit, 0, t));
    // If the conversions leave values as they are, 10 to 40 gives 31 entries and 22.4 selects "22"
    // at index 12; a value outside the list selects its first or last entry.
    List->setCurrentIndex(std::clamp(shown - lo, 0, List->count() - 1));
}

void TFrm_Simulation::FillTemperatures()
{
    const QString unit = TTemperature::CurrentDimAsString();
    Lbl_RoomTemp->setText(WithUnit("Room temperature", unit));
    Lbl_JetTemp->setText(WithUnit("Jet temperature", unit));
    FillTempList(Cmb_RoomTemp, 10, 40, v_SimSetting->GetRoomTemp());
    FillTempList(Cmb_JetTemp, 5, 45, v_SimSetting->GetJetTemp());
    // The room takes the lists' values, so a stored temperature between whole degrees becomes the
    // shown one.
    v_Room->SyncRoomTempVal(ForSummer(), Cmb_RoomTemp->currentData().toDouble());
    v_Room->SyncJetTempVal(ForSummer(), Cmb_JetTemp->currentData().toDouble());
    ShowTempReferences();
}

void TFrm_Simulation::ShowTempReferences()
{
    const bool summer = ForSummer();
    // The references are the room's own design temperatures for the season; they are red when the
    // setting differs by more than 0.01.
    const double room = summer ? v_Room->GetRoomSummerTemp() : v_Room->GetRoomWinterTemp();
    const double jet = summer ? v_Room->GetJetSummerTemp() : v_Room->GetJetWinterTemp();
    Lbl_RoomTempRef->setText(Bracketed(TTemperature::DimValueAsUnitString(room, false, QLatin1Char(' '))));
    Lbl_JetTempRef->setText(Bracketed(TTemperature::DimValueAsUnitString(jet, false, QLatin1Char(' '))));
    SetTextColor(Lbl_RoomTempRef, std::abs(v_SimSetting->GetRoomTemp() - room) > 0.01 ? kRed : kGrey);
    SetTextColor(Lbl_JetTempRef, std::abs(v_SimSetting->GetJetTemp() - jet) > 0.01 ? kRed : kGrey);
}

void TFrm_Simulation::TemperatureChosen(bool Jet)
{
    QComboBox* list = Jet ? Cmb_JetTemp : Cmb_RoomTemp;
    if (list->currentIndex() < 0 || !v_SimSetting)
        return;
    const double value = list->currentData().toDouble();
    // The room is written only on a real change, but references and contours are refreshed either
    // way.
    if (std::abs(value - (Jet ? v_SimSetting->GetJetTemp() : v_SimSetting->GetRoomTemp())) > 1e-9) {
        if (Jet)
            v_Room->SyncJetTempVal(ForSummer(), value);
        else
            v_Room->SyncRoomTempVal(ForSummer(), value);
    }
    ShowTempReferences();
    // Cooling and heating may have swapped: the contours take the other colours.
    FillContours();
    v_Rerun->Request();
}

void TFrm_Simulation::FillAngles()
{
    Cmb_Angle->clear();
    std::vector<int> angles;
    if (v_Product) {
        // The angle list depends on whether the supply device is rotated in the room.
        bool rotated = false, swapped = false;
        v_Room->GetRotationSettings(GK_Supply, rotated, swapped);
        angles = v_Product->GetAngleList(rotated);
    }
    for (int angle : angles)
        Cmb_Angle->addItem(QString::number(angle) + QStringLiteral("°"), angle);
    SelectCode(Cmb_Angle, v_SimSetting->GetAngle());
    for (QWidget* w : std::initializer_list<QWidget*>{Lbl_Angle, Cmb_Angle, Lbl_AngleRef})
        w->setVisible(!angles.empty());
    Lbl_AngleRef->setText(QString::number(v_Room->GetAngle()) + QStringLiteral("°"));
    SetTextColor(Lbl_AngleRef, v_SimSetting->GetAngle() != v_Room->GetAngle() ? kRed : kGrey);
}

void TFrm_Simulation::AngleChosen()
{
    if (Cmb_Angle->currentIndex() < 0 || !v_SimSetting)
        return;
    // The angle is stored for the current wall view and season.
    v_Room->SyncAngleVal(v_SimWallView, ForSummer(), CurrentCode(Cmb_Angle));
    SetTextColor(Lbl_AngleRef, v_SimSetting->GetAngle() != v_Room->GetAngle() ? kRed : kGrey);
    v_Rerun->Request();
}

void TFrm_Simulation::FillHumanSizes()
{
    const int unit = TLength::GetCurrentIndex();
    Lbl_HumanSize->setText(WithUnit("Human height", TLength::CurrentDimAsString()));
    // If the conversions leave values as they are, 1.5 and 2.0 give entries 15 to 20, six heights
    // 1.5 to 2.0, and a stored 1.75 rounds to 18 and selects "1.8" at index 3.
    const int lo = int(std::trunc(TLength::Convert(0, unit, 1.5) * 10 + kRoundingSlack));
    const int hi = int(std::lround(TLength::Convert(0, unit, 2.0) * 10));
    const int shown = int(std::lround(TLength::Convert(0, unit, v_SimSetting->GetHumanSize()) * 10));
    Cmb_HumanSize->clear();
    for (int h = lo; h <= hi; ++h)
        Cmb_HumanSize->addItem(TConversions::Number2String(h / 10.0, 1), TLength::Convert(unit, 0, h / 10.0));
    Cmb_HumanSize->setCurrentIndex(std::clamp(shown - lo, 0, Cmb_HumanSize->count() - 1));
    // As with the temperatures, the room takes the height the list shows.
    v_Room->SyncHumanSize(Cmb_HumanSize->currentData().toDouble());
}

void TFrm_Simulation::HumanSizeChosen()
{
    if (Cmb_HumanSize->currentIndex() < 0)
        return;
    v_Room->SyncHumanSize(Cmb_HumanSize->currentData().toDouble());
    v_Rerun->Request();
}

void TFrm_Simulation::FillContours()
{
    if (!v_SimSetting)
        return;
    const bool speed = ForSpeed();
    // The colour table depends on the profile; only the swatches of the group shown get its four
    // colours.
    v_SimColors = v_SimSetting->LoadColorTable(speed);
    auto& swatches = speed ? v_SpeedSwatches : v_DeltaTSwatches;
    for (size_t i = 0; i < 4; ++i)
        swatches[i]->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #808080;")
                                       .arg(Argb(v_SimColors[i]).name(QColor::HexRgb)));
    Rect_Speeds->setVisible(speed);
    Rect_DeltaTs->setVisible(!speed);
    Lbl_SpeedUnit->setText(WithUnit("Velocity", TVelocity::CurrentDimAsString()));
    Lbl_DeltaTUnit->setText(WithUnit("Temperature", TDeltaTemp::CurrentDimAsString()));
    // The stored contour values are written back; temperature differences are sorted first.
    if (speed) {
        v_Room->SyncSpeeds(v_SimSetting->GetSpeeds());
    } else {
        TSimVals deltaTs = v_SimSetting->GetDeltaTs();
        TPreferences::SortDeltaTs(deltaTs);
        v_Room->SyncDeltaT(deltaTs);
    }
    ShowContourValues();
}

void TFrm_Simulation::ShowContourValues()
{
    const TSimVals speeds = v_SimSetting->GetSpeeds();
    const TSimVals deltaTs = v_SimSetting->GetDeltaTs();
    for (size_t i = 0; i < 4; ++i) {
        // A contour of zero or less shows an empty field.
        v_SpeedFields[i]->setText(speeds[i] > 0 ? TVelocity::DimValueAsString(speeds[i]) : QString());
        v_DeltaTFields[i]->setText(deltaTs[i] > 0 ? TDeltaTemp::DimValueAsString(deltaTs[i]) : QString());
    }
}

void TFrm_Simulation::ContourEntered(bool Speeds, int Index)
{
    if (!v_SimSetting || Index < 0 || Index > 3)
        return;
    QLineEdit* field = (Speeds ? v_SpeedFields : v_DeltaTFields)[size_t(Index)];
    TSimVals values = Speeds ? v_SimSetting->GetSpeeds() : v_SimSetting->GetDeltaTs();
    const QString text = field->text().trimmed();
    double value = 0;
    // An empty field clears its contour (value 0); anything else must parse as a finite number.
    if (!text.isEmpty()) {
        double typed = 0;
        if (!TConversions::TryString2Number(text, typed) || !std::isfinite(typed)) {
            // Not a number: the field shows the stored value again.
            ShowContourValues();
            return;
        }
        value = Speeds ? std::clamp(TVelocity::Convert(TVelocity::GetCurrentIndex(), 0, typed), kMinSpeed, kMaxSpeed)
                       : std::clamp(TDeltaTemp::Convert(TDeltaTemp::GetCurrentIndex(), 0, typed), kMinDeltaT, kMaxDeltaT);
    }
    // After sorting, the entered value may sit at another index than the field it was typed in.
    values[size_t(Index)] = value;
    if (Speeds) {
        TPreferences::SortSpeeds(values);
        v_Room->SyncSpeeds(values);
    } else {
        TPreferences::SortDeltaTs(values);
        v_Room->SyncDeltaT(values);
    }
    ShowContourValues();
    (Speeds ? v_SpeedFields : v_DeltaTFields)[size_t((Index + 1) % 4)]->setFocus();
    v_Rerun->Request();
}

void TFrm_Simulation::StorePendingAirflow()
{
    // The value from the slider is stored in an edit of its own, then always forgotten.
    if (v_PendingAirflow && v_SimSetting && v_Room) {
        const TRoomEdit edit(v_Room);
        v_Room->SyncAirflowVal(ForSummer(), *v_PendingAirflow);
    }
    v_PendingAirflow.reset();
}

void TFrm_Simulation::hideEvent(QHideEvent* Event)
{
    // Hiding in the middle of a drag still keeps the slider's last value; a queued run is dropped.
    StorePendingAirflow();
    v_Rerun->Cancel();
    QWidget::hideEvent(Event);
}

void TFrm_Simulation::Run()
{
    if (!v_Room)
        return;
    // The input is read from the room, so a pending slider value must be in it first.
    StorePendingAirflow();
    TSimProjectionView::ClearSimData(v_PrimSimData);
    const int message = v_Simulation->Run(TSimulationInput::FromRoom(*v_Room, v_SimWallView, ForSummer(), ForSpeed()));
    if (message != 0) {
        ShowError(message);
    } else {
        TakeSectionResults(v_Simulation->Shown(), v_Simulation, v_PrimSimData);
        const TJetSetup& setup = v_Simulation->Shown().Setup;
        // A temperature profile with equal room and jet temperatures has nothing to show, which an
        // information notice says.
        if (!ForSpeed() && setup.RoomTemp == setup.JetTemp && v_Errors)
            v_Errors->ShowNoticeText(TNoticeKind::Info, CurrentTerm(QStringLiteral(
                "The supply air is at room temperature: there is no temperature difference to show.")));
    }
    ShowHumanResults();
    UpdateScene3D();
    // A refused run gives the map no room, so it shows no stale field.
    v_ComfortMap->Follow(message == 0 ? v_Room : nullptr, v_Simulation, ForSummer());
    Pic_2D->update();
}

void TFrm_Simulation::UpdateScene3D()
{
    // The room with its devices, the occupant and the jet bodies of the last run; the room alone
    // when the run was refused. The user's turn stays.
    if (!v_Room || !v_3D)
        return;
    if (!v_Simulation || !v_3D->DrawSimulation(*v_Room, *v_Simulation)) {
        v_3D->ClearJetMeshes();
        v_3D->T3DProjection::DrawRoom(*v_Room, false);
    }
    // The user's turn is applied again after the scene was rebuilt.
    v_Turn->ApplyAngles();
}

void TFrm_Simulation::ShowComfortSlice()
{
    if (!v_3D)
        return;
    const TComfortField* field = v_ComfortMap->Field();
    // The map's height is matched to the nearest height the field has; -1 when there is no field.
    const int h = field ? field->NearestHeight(v_ComfortMap->CurrentHeight()) : -1;
    if (!v_ComfortMap->SliceShown() || h < 0) {
        // An empty image removes the slice from the 3D picture.
        v_3D->ShowComfortSlice(QImage(), 0, 0, 0, 0, 0);
    } else {
        const TComfortInput& in = field->Input();
        // The slice spans X0 to X1 and Z0 to Z1 of the field's input, at the height of level h.
        v_3D->ShowComfortSlice(TComfortMapView::CellImage(*field, v_ComfortMap->CurrentQuantity(), h, false), in.X0,
                               in.X1, in.Z0, in.Z1, field->Heights()[size_t(h)]);
    }
    Pic_3D->update();
}

void TFrm_Simulation::ShowHumanResults()
{
    const THumanMeasuringPoints& human = v_Simulation->Human();
    // The occupant's values, in either profile, once a run has placed its points.
    const bool results = human.AnyPointSet();
    const TIntersections& points = human.GetSimResults();
    // The headers in the current language (a table's headers are not part of the form's texts).
    // The draught rate by its symbol (the same in every language), its name in the tip.
    Tbl_Human->setHorizontalHeaderLabels({CurrentTerm(QStringLiteral("Velocity")), CurrentTerm(QStringLiteral("Temperature")),
                                          QStringLiteral("DR")});
    if (QTableWidgetItem* dr = Tbl_Human->horizontalHeaderItem(2))
        dr->setToolTip(CurrentTerm(QStringLiteral("Draught rate (DR)")));
    QStringList rows;
    for (int i = 1; i <= 5; ++i)
        rows << CurrentTerm(QStringLiteral("Point")) + QLatin1Char(' ') + QString::number(i);
    Tbl_Human->setVerticalHeaderLabels(rows << CurrentTerm(QStringLiteral("Average")));
    // Row names whole in every language.
    int widest = 0;
    for (const QString& row : rows)
        widest = std::max(widest, Tbl_Human->verticalHeader()->fontMetrics().horizontalAdvance(row));
    // 14 pixels more than the widest row name keeps each name whole.
    Tbl_Human->verticalHeader()->setFixedWidth(widest + 14);
    auto setRow = [this](int Row, bool Shown, double Velocity, double Temperature, double DR) {
        const QStringList texts = Shown ? QStringList{TSimProjectionView::LabelVelocity(Velocity),
                                                      TTemperature::DimValueAsUnitString(Temperature, false, QLatin1Char(' ')),
                                                      THumanMeasuringPoints::DraughtRateText(DR, Velocity, 1)
                                                          + QStringLiteral(" %")}
                                        : QStringList{QString(), QString(), QString()};
        for (int c = 0; c < 3; ++c) {
            // Items are created on first use and reused afterwards.
            QTableWidgetItem* item = Tbl_Human->item(Row, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                Tbl_Human->setItem(Row, c, item);
            }
            item->setText(texts[c]);
            // The draught-rate cell gets a tip only when its velocity lies outside the draught
            // model.
            item->setToolTip(c == 2 && Shown && THumanMeasuringPoints::OutsideDraughtModel(Velocity)
                                 ? CurrentTerm(QStringLiteral(
                                       "* Above 0.5 m/s: outside the range of the draught model (ISO 7730)."))
                                 : QString());
        }
    };
    for (int i = 0; i < 5; ++i) {
        const TIntersection& p = points[size_t(i)];
        // A point that was not set leaves its row empty; the average row shows whenever any point
        // was set.
        setRow(i, results && p.IsSet(), p.SpeedAtPoint, p.TempAtPoint, p.DRAtPoint);
    }
    double v = 0, t = 0, dr = 0;
    human.GetAverageHuman(v, t, dr);
    setRow(5, results, v, t, dr);
    Lbl_Sound->setText(results ? CurrentTerm(QStringLiteral("Sound Pressure Results")) + QStringLiteral(": ")
                                     + TAcoustic::DBAToString(human.GetSoundAtHead()) + QStringLiteral(" / ")
                                     + TAcoustic::DBAToString(human.GetSoundAtChest())
                               : QString());
}

void TFrm_Simulation::Paint2D(QPainter& Painter, QSize Size)
{
    // Nothing is drawn before a run has given simulation data.
    if (!v_Room || !v_SimSetting || !v_PrimSimData.Source)
        return;
    if (!v_View2D)
        v_View2D = std::make_unique<TSimProjectionView>(nullptr);
    const TSectionSimulation& shown = v_Simulation->Shown();
    // The picture centred in the control.
    int width = 0, height = 0;
    v_View2D->CalcBitmapSize(Size.width(), Size.height(), true, shown.Projection.ProjWidth, shown.Projection.ProjHeight,
                             width, height);
    if (width <= 0 || height <= 0)
        width = Size.width(), height = Size.height();
    // A 400 by 300 control with a 300 by 300 picture gives an offset of (50, 0); the mouse
    // handlers subtract it again.
    v_Offset = QPointF((Size.width() - width) / 2, (Size.height() - height) / 2);
    Painter.translate(v_Offset);
    // The view draws only during this call and gives the painter back at the end.
    v_View2D->Reassign(&Painter);
    v_View2D->SetDimensions(width, height);
    v_View2D->GetHuman().Reassign(&Painter);
    v_View2D->SetupHumanFigure(*v_SimSetting, shown.Projection, v_PrimSimData.Human);
    // The figure shows the occupant's latest values before the view is drawn.
    if (v_PrimSimData.Human)
        v_PrimSimData.Human->TakeResults(v_Simulation->Human());
    v_View2D->DrawView(*v_Room, shown.SimView, *v_SimSetting, shown.Projection, shown.Names, v_PrimSimData, v_SimColors,
                       false, false);
    v_View2D->GetHuman().Reassign(nullptr);
    v_View2D->Reassign(nullptr);
}

QPointF TFrm_Simulation::SectionPixel(double X, double Y) const
{
    double px = 0, py = 0;
    // World Y is flipped against the projection height before the picture's offset is added.
    if (v_View2D)
        v_View2D->WorldToPixel(X, v_Simulation->Shown().Projection.ProjHeight - Y, px, py);
    return QPointF(px, py) + v_Offset;
}

void TFrm_Simulation::MouseDown(QPointF Pixel)
{
    v_StartHuman.reset();
    if (!v_View2D || !v_SimSetting)
        return;
    // When the press hits the figure, v_StartHuman holds where the drag started and an edit opens.
    v_StartHuman = v_View2D->IsInHumanFigure(Pixel.x() - v_Offset.x(), Pixel.y() - v_Offset.y(), v_SimSetting->GetHumanPos());
    // Moving the occupant is one edit, from the press to the release.
    if (v_StartHuman && v_Room && !v_Edit)
        v_Edit.emplace(v_Room);
}

void TFrm_Simulation::MouseMove(QPointF Pixel)
{
    if (!v_View2D || !v_SimSetting)
        return;
    // The hand cursor shows over the figure and during a drag.
    const bool overFigure = v_View2D->IsInHumanFigure(Pixel.x() - v_Offset.x(), Pixel.y() - v_Offset.y(), v_SimSetting->GetHumanPos()).has_value();
    Pic_2D->setCursor(overFigure || v_StartHuman ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!v_StartHuman)
        return;
    double wx = 0;
    const std::optional<double> moved =
        v_View2D->MoveHumanFigure(Pixel.x() - v_Offset.x(), Pixel.y() - v_Offset.y(), *v_StartHuman, v_SimSetting->GetHumanPos(), wx);
    // A move that leaves the position unchanged does nothing.
    if (!moved || *moved == v_SimSetting->GetHumanPos())
        return;
    // The occupant's points and sound follow; the jets stay as they are.
    v_Room->SyncHumanPosition(v_SimWallView, ForSummer(), *moved);
    // Only the occupant's points and sound are recomputed; the start becomes the new position, so
    // the next move is measured from here.
    v_Simulation->MoveOccupant(*moved);
    v_StartHuman = wx;
    ShowHumanResults();
    Pic_2D->update();
}

void TFrm_Simulation::MouseUp(QPointF)
{
    // The 3D occupant follows once the drag ends.
    const bool dragged = v_StartHuman.has_value();
    // The edit opened by the press or by the slider closes here.
    v_StartHuman.reset();
    v_Edit.reset();
    if (dragged)
        UpdateScene3D();
}

} // namespace brisavent
