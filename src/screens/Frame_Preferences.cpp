#include "Frame_Preferences.h"

#include "ComfortMessages.h"
#include "ComfortPreferences.h"
#include "Conversions.h"
#include "FormTranslation.h"
#include "Frame_ShortMessage.h"
#include "FormKit.h"
#include "HumanFigure.h"
#include "PreferenceStores.h"
#include "RoomDataCheck.h"
#include "Units.h"
#include "ViewBoxes.h"
#include "ViewMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brisavent {

namespace {

enum TQuantityKind { QK_Length, QK_Temperature, QK_Airflow, QK_NoiseRate };

struct TRoomEditDef {
    const char* Caption;
    const char* Name;
    TQuantityKind Kind;
    int HoverMsg;
};

// In the order of TFrm_Preferences::TRoomEdit (the order Enter walks them).
constexpr std::array<TRoomEditDef, TFrm_Preferences::RoomEditCount> kRoomEdits{{
    {"Width", "Txt_Width", QK_Length, 214},
    {"Depth", "Txt_Depth", QK_Length, 210},
    {"Height", "Txt_Height", QK_Length, 211},
    {"Distance from left wall", "Txt_DistLeft", QK_Length, 231},
    {"Distance from right wall", "Txt_DistRight", QK_Length, 232},
    {"Distance from front wall", "Txt_DistFront", QK_Length, 230},
    {"Distance from back wall", "Txt_DistBack", QK_Length, 229},
    {"Height from floor", "Txt_ZoneHeight", QK_Length, 233},
    {"Room temperature", "Txt_RoomTemp", QK_Temperature, 213},
    {"Jet temperature", "Txt_JetTemp", QK_Temperature, 203},
    {"Room airflow", "Txt_Airflow", QK_Airflow, 209},
    {"Maximum noise rate (Lw)", "Txt_NoiseRate", QK_NoiseRate, 212},
}};

// The order the screen lists them in: the room, then the comfort zone, then the air.
constexpr std::array<int, TFrm_Preferences::RoomEditCount> kRoomDisplayOrder{
    TFrm_Preferences::RE_Width,    TFrm_Preferences::RE_Depth,    TFrm_Preferences::RE_Height,
    TFrm_Preferences::RE_DistBack, TFrm_Preferences::RE_DistFront, TFrm_Preferences::RE_DistLeft,
    TFrm_Preferences::RE_DistRight, TFrm_Preferences::RE_ZoneHeight, TFrm_Preferences::RE_RoomTemp,
    TFrm_Preferences::RE_JetTemp,  TFrm_Preferences::RE_Airflow,  TFrm_Preferences::RE_NoiseRate,
};

constexpr double kMinSpeed = 0.05;   // m/s
constexpr double kMaxSpeed = 10;
constexpr double kMinDeltaT = 0.1;   // K
constexpr double kMaxDeltaT = 15;

// The language list, in its order, and the code each item stores.
constexpr std::array<const char*, 5> kLanguageNames{"English", "French", "Portuguese", "Romanian", "Spanish"};
constexpr std::array<const char*, 5> kLanguageCodes{"en", "fr", "pt", "ro", "es"};

constexpr std::array<const char*, 5> kApplications{
    "Offices, Open spaces, Meeting rooms", "Commercial agencies, Shops, Restaurants, Multipurpose rooms",
    "Large volumes, Halls, Auditorium, Cinema", "Large delta T air treatment", "Kitchen"};

TBaseUnit& UnitOf(TQuantityKind Kind)
{
    switch (Kind) {
    case QK_Temperature: return TTemperature::Unit();
    case QK_Airflow: return TAirflow::Unit();
    default: return TLength::Unit();
    }
}

// The stored value a field shows.
double RoomValue(const TRoomDefs& D, int Index)
{
    switch (Index) {
    case TFrm_Preferences::RE_Width: return D.Width;
    case TFrm_Preferences::RE_Depth: return D.Depth;
    case TFrm_Preferences::RE_Height: return D.Height;
    case TFrm_Preferences::RE_DistLeft: return D.DistLeft;
    case TFrm_Preferences::RE_DistRight: return D.DistRight;
    case TFrm_Preferences::RE_DistFront: return D.DistFront;
    case TFrm_Preferences::RE_DistBack: return D.DistBack;
    case TFrm_Preferences::RE_ZoneHeight: return D.ZoneHeight;
    case TFrm_Preferences::RE_RoomTemp: return D.RoomSummerTemp;
    case TFrm_Preferences::RE_JetTemp: return D.JetSummerTemp;
    case TFrm_Preferences::RE_Airflow: return D.SupplyAirflow;
    default: return D.RoomNoiseRate;
    }
}

// Stores a committed value: a temperature for both seasons, the airflow for supply and exhaust.
void SetRoomValue(TRoomDefs& D, int Index, double Value)
{
    switch (Index) {
    case TFrm_Preferences::RE_Width: D.Width = Value; break;
    case TFrm_Preferences::RE_Depth: D.Depth = Value; break;
    case TFrm_Preferences::RE_Height: D.Height = Value; break;
    case TFrm_Preferences::RE_DistLeft: D.DistLeft = Value; break;
    case TFrm_Preferences::RE_DistRight: D.DistRight = Value; break;
    case TFrm_Preferences::RE_DistFront: D.DistFront = Value; break;
    case TFrm_Preferences::RE_DistBack: D.DistBack = Value; break;
    case TFrm_Preferences::RE_ZoneHeight: D.ZoneHeight = Value; break;
    case TFrm_Preferences::RE_RoomTemp: D.RoomSummerTemp = D.RoomWinterTemp = Value; break;
    case TFrm_Preferences::RE_JetTemp: D.JetSummerTemp = D.JetWinterTemp = Value; break;
    case TFrm_Preferences::RE_Airflow: D.SupplyAirflow = D.ExhaustAirflow = Value; break;
    default: D.RoomNoiseRate = Value; break;
    }
}

int EditOfField(TRoomField Field)
{
    switch (Field) {
    case TRoomField::Width: return TFrm_Preferences::RE_Width;
    case TRoomField::Depth: return TFrm_Preferences::RE_Depth;
    case TRoomField::Height: return TFrm_Preferences::RE_Height;
    case TRoomField::DistLeft: return TFrm_Preferences::RE_DistLeft;
    case TRoomField::DistRight: return TFrm_Preferences::RE_DistRight;
    case TRoomField::DistFront: return TFrm_Preferences::RE_DistFront;
    case TRoomField::DistBack: return TFrm_Preferences::RE_DistBack;
    case TRoomField::ZoneHeight: return TFrm_Preferences::RE_ZoneHeight;
    default: return TFrm_Preferences::RE_NoiseRate;
    }
}

// The comfort fields, in the order of TFrm_Preferences::TComfortEdit, with their limits (SI).
enum TComfortKind { CK_Length, CK_Temperature, CK_Met, CK_Clo };
struct TComfortEditDef {
    const char* Caption;
    const char* Name;
    TComfortKind Kind;
    double Low;
    double High;
};
constexpr std::array<TComfortEditDef, TFrm_Preferences::ComfortEditCount> kComfortEdits{{
    {"Ankle", "Txt_ComfortHeight1", CK_Length, TComfortDefs::MinHeight, TComfortDefs::MaxHeight},
    {"Seated waist", "Txt_ComfortHeight2", CK_Length, TComfortDefs::MinHeight, TComfortDefs::MaxHeight},
    {"Seated head", "Txt_ComfortHeight3", CK_Length, TComfortDefs::MinHeight, TComfortDefs::MaxHeight},
    {"Standing head", "Txt_ComfortHeight4", CK_Length, TComfortDefs::MinHeight, TComfortDefs::MaxHeight},
    {"Grid pitch", "Txt_ComfortPitch", CK_Length, TComfortDefs::MinPitch, TComfortDefs::MaxPitch},
    {"Metabolic rate", "Txt_ComfortMet", CK_Met, TComfortDefs::MinMet, TComfortDefs::MaxMet},
    {"Clothing in summer", "Txt_ComfortSummerClo", CK_Clo, TComfortDefs::MinClo, TComfortDefs::MaxClo},
    {"Clothing in winter", "Txt_ComfortWinterClo", CK_Clo, TComfortDefs::MinClo, TComfortDefs::MaxClo},
    {"Mean radiant temperature", "Txt_ComfortRadiantTemp", CK_Temperature, TComfortDefs::MinRadiantTemp,
     TComfortDefs::MaxRadiantTemp},
}};

double& ComfortValue(TComfortDefs& D, int Index)
{
    switch (Index) {
    case TFrm_Preferences::CE_Pitch: return D.Pitch;
    case TFrm_Preferences::CE_Met: return D.Met;
    case TFrm_Preferences::CE_SummerClo: return D.SummerClo;
    case TFrm_Preferences::CE_WinterClo: return D.WinterClo;
    case TFrm_Preferences::CE_RadiantTemp: return D.RadiantTemp;
    default: return D.Heights[size_t(std::clamp(Index, 0, int(TComfortDefs::HeightCount) - 1))];
    }
}

// The unit a comfort field shows its value in; none for met and clo.
TBaseUnit* ComfortUnit(TComfortKind Kind)
{
    switch (Kind) {
    case CK_Length: return &TLength::Unit();
    case CK_Temperature: return &TTemperature::Unit();
    default: return nullptr;
    }
}

QString ComfortText(TComfortKind Kind, double Value)
{
    if (std::isnan(Value))
        return QString();
    TBaseUnit* unit = ComfortUnit(Kind);
    return unit ? unit->DimValueAsString(Value) : TConversions::Number2String(Value, Kind == CK_Met ? 1 : 2);
}

QString ComfortSymbol(TComfortKind Kind)
{
    TBaseUnit* unit = ComfortUnit(Kind);
    return unit ? unit->CurrentDimAsString() : QLatin1String(Kind == CK_Met ? "met" : "clo");
}

QString ContourText(TBaseUnit& Unit, double Value)
{
    return Value > 0 ? Unit.DimValueAsString(Value) : QString();
}

} // namespace

TFrm_Preferences::TFrm_Preferences(QWidget* Parent) : QWidget(Parent)
{
    QWidget* content = MakeScrollPage(this, "FPreferences");
    // The room defaults beside the figure and the contour values; below them the names, the
    // language, the comfort field and the product filter.
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 8, 0, 8);
    grid->setSpacing(12);
    grid->addWidget(BuildRoomCard(), 0, 0, Qt::AlignTop);
    grid->addWidget(BuildFigureCard(), 0, 1, Qt::AlignTop);
    grid->addWidget(BuildSimulationCard(), 0, 2, Qt::AlignTop);
    QWidget* first = MakeColumn(content);
    first->layout()->addWidget(BuildNameCard());
    first->layout()->addWidget(BuildLanguageCard());
    first->layout()->addWidget(BuildComfortCard());
    static_cast<QVBoxLayout*>(first->layout())->addStretch();
    grid->addWidget(first, 1, 0);
    grid->addWidget(BuildFilterCard(), 1, 1, 1, 2, Qt::AlignTop);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);

    // Enter walks each group; the last field of a group leads back to its first.
    for (int i = 0; i < RoomEditCount; ++i)
        ChainEnter(v_RoomEdits[size_t(i)], v_RoomEdits[size_t((i + 1) % RoomEditCount)]);
    for (size_t i = 0; i < v_NameEdits.size(); ++i)
        ChainEnter(v_NameEdits[i], v_NameEdits[(i + 1) % v_NameEdits.size()]);
    for (size_t i = 0; i < v_SpeedEdits.size(); ++i) {
        ChainEnter(v_SpeedEdits[i], v_SpeedEdits[(i + 1) % v_SpeedEdits.size()]);
        ChainEnter(v_DeltaTEdits[i], v_DeltaTEdits[(i + 1) % v_DeltaTEdits.size()]);
    }
    for (int i = 0; i < ComfortEditCount; ++i)
        ChainEnter(v_ComfortEdits[size_t(i)], v_ComfortEdits[size_t((i + 1) % ComfortEditCount)]);
    for (int i = 0; i < RoomEditCount; ++i)
        connect(v_RoomEdits[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { CommitRoomEdit(i); });
    for (int i = 0; i < ComfortEditCount; ++i)
        connect(v_ComfortEdits[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { CommitComfort(i); });
    for (int i = 0; i < 3; ++i)
        connect(v_NameEdits[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { CommitName(i); });
    for (int i = 0; i < 4; ++i) {
        connect(v_SpeedEdits[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { CommitSpeed(i); });
        connect(v_DeltaTEdits[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { CommitDeltaT(i); });
    }
}

TFrm_Preferences::~TFrm_Preferences() = default;

QLineEdit* TFrm_Preferences::AddValueRow(QGridLayout* Grid, const QString& Caption, const char* Name, QLabel** Caption_,
                                         QLabel** Unit)
{
    const int row = Grid->rowCount();
    QLabel* caption = MakeLabel(Caption, nullptr, Grid->parentWidget());
    auto* edit = new QLineEdit(Grid->parentWidget());
    edit->setObjectName(QLatin1String(Name));
    edit->setFont(DesignFont(13));
    edit->setMaximumWidth(90);
    edit->setAlignment(Qt::AlignRight);
    QLabel* unit = MakeLabel(QString(), nullptr, Grid->parentWidget());
    SetUserData(unit); // a unit symbol, shown as the unit tables give it
    Grid->addWidget(caption, row, 0);
    Grid->addWidget(edit, row, 1);
    Grid->addWidget(unit, row, 2);
    if (Caption_)
        *Caption_ = caption;
    if (Unit)
        *Unit = unit;
    return edit;
}

QWidget* TFrm_Preferences::BuildRoomCard()
{
    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_RoomDefaults", QStringLiteral("Room defaults"), grid);
    grid->setColumnMinimumWidth(0, 150);
    grid->setColumnMinimumWidth(2, 30);
    for (int index : kRoomDisplayOrder) {
        if (index == RE_DistBack)
            grid->addWidget(MakeSubHeading(QStringLiteral("Comfort zone"), card), grid->rowCount(), 0, 1, 3);
        else if (index == RE_RoomTemp)
            grid->setRowMinimumHeight(grid->rowCount(), 8);
        const TRoomEditDef& def = kRoomEdits[size_t(index)];
        v_RoomEdits[size_t(index)] = AddValueRow(grid, QString::fromLatin1(def.Caption), def.Name,
                                                 &v_RoomLabels[size_t(index)], &v_RoomUnits[size_t(index)]);
    }
    return card;
}

QWidget* TFrm_Preferences::BuildNameCard()
{
    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_NameDefaults", QStringLiteral("Name defaults"), grid);
    const std::array<std::pair<const char*, const char*>, 3> names{
        {{"Building", "Txt_DefBuilding"}, {"Storey", "Txt_DefStorey"}, {"Room", "Txt_DefRoom"}}};
    for (size_t i = 0; i < names.size(); ++i) {
        v_NameEdits[i] = AddField(grid, QString::fromLatin1(names[i].first), nullptr, names[i].second, card);
        SetUserData(v_NameEdits[i]);
    }
    return card;
}

QWidget* TFrm_Preferences::BuildFilterCard()
{
    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_FilterDefaults", QStringLiteral("Filter defaults"), grid);
    auto radio = [card](const char* Text, const char* Name, QButtonGroup* Group, int Id) {
        auto* b = new QRadioButton(QString::fromLatin1(Text), card);
        b->setObjectName(QLatin1String(Name));
        b->setFont(DesignFont(13));
        Group->addButton(b, Id);
        return b;
    };
    auto* kinds = new QButtonGroup(card);
    RB_Supply = radio("Supply", "RB_Supply", kinds, 1);
    RB_Exhaust = radio("Exhaust", "RB_Exhaust", kinds, 2);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(RB_Supply);
    kindRow->addWidget(RB_Exhaust);
    kindRow->addStretch();
    grid->addLayout(kindRow, grid->rowCount(), 0, 1, 2);

    grid->addWidget(MakeSubHeading(QStringLiteral("Market"), card), grid->rowCount(), 0, 1, 2);
    auto* markets = new QButtonGroup(card);
    v_Markets = {radio("Tertiary", "RB_Tertiary", markets, 1), radio("Industry", "RB_Industry", markets, 2),
                 radio("Hospital", "RB_Hospital", markets, 3)};
    auto* marketRow = new QHBoxLayout;
    for (QRadioButton* b : v_Markets)
        marketRow->addWidget(b);
    marketRow->addStretch();
    grid->addLayout(marketRow, grid->rowCount(), 0, 1, 2);

    grid->addWidget(MakeSubHeading(QStringLiteral("Tertiary applications"), card), grid->rowCount(), 0, 1, 2);
    for (size_t i = 0; i < v_Applications.size(); ++i) {
        v_Applications[i] = new QCheckBox(QString::fromLatin1(kApplications[i]), card);
        v_Applications[i]->setObjectName(QStringLiteral("CB_Application%1").arg(i + 1));
        v_Applications[i]->setFont(DesignFont(13));
        grid->addWidget(v_Applications[i], grid->rowCount(), 0, 1, 2);
        connect(v_Applications[i], &QCheckBox::toggled, this, [this] { FilterChanged(); });
    }

    grid->addWidget(MakeSubHeading(QStringLiteral("Installation type"), card), grid->rowCount(), 0, 1, 2);
    auto* mountings = new QButtonGroup(card);
    v_Mountings = {radio("Ceiling", "RB_Ceiling", mountings, 1), radio("Wall", "RB_Wall", mountings, 2),
                   radio("Floor", "RB_Floor", mountings, 3), radio("Duct", "RB_Duct", mountings, 4)};
    auto* mountingRow = new QHBoxLayout;
    for (QRadioButton* b : v_Mountings)
        mountingRow->addWidget(b);
    mountingRow->addStretch();
    grid->addLayout(mountingRow, grid->rowCount(), 0, 1, 2);

    for (QButtonGroup* g : {kinds, markets, mountings})
        connect(g, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
            if (Checked)
                FilterChanged();
        });
    return card;
}

QWidget* TFrm_Preferences::BuildLanguageCard()
{
    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_LanguageDefaults", QStringLiteral("Language defaults"), grid);
    CB_Language = new QComboBox(card);
    CB_Language->setObjectName(QStringLiteral("CB_Language"));
    CB_Language->setFont(DesignFont(13));
    for (const char* name : kLanguageNames)
        CB_Language->addItem(QString::fromLatin1(name));
    grid->addWidget(CB_Language, 0, 0, 1, 2);
    connect(CB_Language, &QComboBox::currentIndexChanged, this, [this](int Item) { LanguageChanged(Item); });
    return card;
}

QWidget* TFrm_Preferences::BuildFigureCard()
{
    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_HumanFigure", QStringLiteral("Human figure"), grid);
    PB_Human = new TFigureBox(card);
    PB_Human->setMinimumSize(220, 280);
    PB_Human->SetPointsChanged([this] { PointsChanged(); });
    grid->addWidget(PB_Human, 0, 0, 1, 2);
    Lbl_HumanHint = MakeLabel(QStringLiteral("Add a maximum of 5 points on the human figure: add a point by clicking a "
                                             "position and remove a point by clicking it."),
                              "Lbl_HumanHint", card, 12);
    Lbl_HumanHint->setWordWrap(true);
    Lbl_HumanHint->setMaximumWidth(240);
    grid->addWidget(Lbl_HumanHint, 1, 0, 1, 2);
    Btn_ResetPoints = MakeButton(QStringLiteral("Reset Points"), "Btn_ResetPoints", card);
    grid->addWidget(Btn_ResetPoints, 2, 0, 1, 1, Qt::AlignLeft);
    connect(Btn_ResetPoints, &QPushButton::clicked, this, [this] { ResetPoints(); });
    return card;
}

QWidget* TFrm_Preferences::BuildSimulationCard()
{
    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_SimulationDefaults", QStringLiteral("Simulation defaults"), grid);
    grid->setColumnMinimumWidth(0, 90);
    grid->addWidget(MakeSubHeading(QStringLiteral("Velocities"), card), grid->rowCount(), 0, 1, 3);
    for (size_t i = 0; i < v_SpeedEdits.size(); ++i) {
        const QByteArray name = "Txt_Velocity" + QByteArray::number(int(i + 1));
        v_SpeedEdits[i] = AddValueRow(grid, QStringLiteral("Velocity %1").arg(i + 1), name.constData(), nullptr,
                                      &v_SpeedUnits[i]);
    }
    grid->addWidget(MakeSubHeading(QStringLiteral("Temperature differences (ΔT)"), card), grid->rowCount(), 0, 1, 3);
    for (size_t i = 0; i < v_DeltaTEdits.size(); ++i) {
        const QByteArray name = "Txt_DeltaT" + QByteArray::number(int(i + 1));
        v_DeltaTEdits[i] = AddValueRow(grid, QStringLiteral("ΔT%1").arg(i + 1), name.constData(), nullptr,
                                       &v_DeltaTUnits[i]);
    }
    return card;
}

QWidget* TFrm_Preferences::BuildComfortCard()
{
    QGridLayout* grid = nullptr;
    QWidget* card = MakeCard(this, "Rect_ComfortDefaults", QStringLiteral("Comfort field"), grid);
    grid->setColumnMinimumWidth(0, 90);
    for (int i = 0; i < ComfortEditCount; ++i) {
        if (i == CE_Height1)
            grid->addWidget(MakeSubHeading(QStringLiteral("Heights"), card), grid->rowCount(), 0, 1, 3);
        else if (i == CE_Met)
            grid->addWidget(MakeSubHeading(QStringLiteral("Occupants"), card), grid->rowCount(), 0, 1, 3);
        const TComfortEditDef& def = kComfortEdits[size_t(i)];
        v_ComfortEdits[size_t(i)] = AddValueRow(grid, QString::fromLatin1(def.Caption), def.Name,
                                                &v_ComfortLabels[size_t(i)], &v_ComfortUnits[size_t(i)]);
    }
    return card;
}

void TFrm_Preferences::ChainEnter(QLineEdit* Edit, QLineEdit* Next)
{
    connect(Edit, &QLineEdit::returnPressed, this, [Next] {
        Next->setFocus();
        Next->selectAll();
    });
}

void TFrm_Preferences::SetupUnit(TFrm_ShortMessage* Errors, std::function<void()> TranslateMain, CB_Hover HoverControls)
{
    v_Errors = Errors;
    v_TranslateMain = std::move(TranslateMain);
    PB_Human->Figure().SetHumanPoints(TPreferences::GetHumanPoints());
    UpdateDimensions();
    THoverRouter::RouteScreen(this, std::move(HoverControls));
}

void TFrm_Preferences::DefineShortHelp()
{
    for (int i = 0; i < RoomEditCount; ++i)
        SetHoverMessage(v_RoomEdits[size_t(i)], kRoomEdits[size_t(i)].HoverMsg);
    SetHoverMessage(v_NameEdits[0], 182);
    SetHoverMessage(v_NameEdits[1], 186);
    SetHoverMessage(v_NameEdits[2], 184);
    SetHoverMessage(RB_Supply, 218);
    SetHoverMessage(RB_Exhaust, 196);
    SetHoverMessage(v_Markets[0], 224);
    SetHoverMessage(v_Markets[1], 202);
    SetHoverMessage(v_Markets[2], 201);
    for (QCheckBox* c : v_Applications)
        SetHoverMessage(c, 225);
    const std::array<int, 4> mountingHelp{187, 227, 197, 192};
    for (size_t i = 0; i < v_Mountings.size(); ++i)
        SetHoverMessage(v_Mountings[i], mountingHelp[i]);
    SetHoverMessage(CB_Language, 366);
    SetHoverText(PB_Human, Lbl_HumanHint->text());
    SetHoverMessage(Btn_ResetPoints, MSG_HelpResetPoints);
    for (QLineEdit* e : v_SpeedEdits)
        SetHoverMessage(e, 216);
    for (QLineEdit* e : v_DeltaTEdits)
        SetHoverMessage(e, 191);
    for (QLineEdit* e : v_ComfortEdits)
        SetHoverMessage(e, MSG_HelpComfortDefaults);
    SetHoverMessage(v_ComfortEdits[CE_RadiantTemp], MSG_HelpRadiantTemp);
}

void TFrm_Preferences::UpdateDimensions()
{
    v_Showing = true;
    ClearErrors();
    ShowRoomDefs();
    const TNameDefs names = TPreferences::GetNameDefs();
    v_NameEdits[0]->setText(names.DefBuilding);
    v_NameEdits[1]->setText(names.DefStorey);
    v_NameEdits[2]->setText(names.DefRoom);
    ShowContours();
    ShowComfort();
    ShowFilter();
    const QString code = TPreferences::GetLanguage().toLower();
    int item = 0;
    for (size_t i = 0; i < kLanguageCodes.size(); ++i)
        if (code == QLatin1String(kLanguageCodes[i]))
            item = int(i);
    CB_Language->setCurrentIndex(item);
    PB_Human->Figure().SetHumanPoints(TPreferences::GetHumanPoints());
    PB_Human->update();
    v_Showing = false;
}

void TFrm_Preferences::ShowRoomDefs()
{
    const TRoomDefs defs = TPreferences::GetRoomDefs();
    for (int i = 0; i < RoomEditCount; ++i) {
        const TRoomEditDef& def = kRoomEdits[size_t(i)];
        const double value = RoomValue(defs, i);
        if (def.Kind == QK_NoiseRate) {
            v_RoomEdits[size_t(i)]->setText(TConversions::Number2String(std::nearbyint(value), 0));
            v_RoomUnits[size_t(i)]->setText(QStringLiteral("NR"));
        } else {
            TBaseUnit& unit = UnitOf(def.Kind);
            v_RoomEdits[size_t(i)]->setText(unit.DimValueAsString(value));
            v_RoomUnits[size_t(i)]->setText(unit.CurrentDimAsString());
        }
    }
}

void TFrm_Preferences::ShowContours()
{
    const TSimVals speeds = TPreferences::GetSpeedDefs();
    const TSimVals deltas = TPreferences::GetDeltaTDefs();
    for (size_t i = 0; i < 4; ++i) {
        v_SpeedEdits[i]->setText(ContourText(TVelocity::Unit(), speeds[i]));
        v_SpeedUnits[i]->setText(TVelocity::CurrentDimAsString());
        v_DeltaTEdits[i]->setText(ContourText(TDeltaTemp::Unit(), deltas[i]));
        v_DeltaTUnits[i]->setText(TDeltaTemp::CurrentDimAsString());
    }
}

void TFrm_Preferences::ShowComfort()
{
    TComfortDefs defs = TComfortPreferences::GetComfortDefs();
    for (int i = 0; i < ComfortEditCount; ++i) {
        const TComfortKind kind = kComfortEdits[size_t(i)].Kind;
        v_ComfortEdits[size_t(i)]->setText(ComfortText(kind, ComfortValue(defs, i)));
        v_ComfortUnits[size_t(i)]->setText(ComfortSymbol(kind));
    }
}

void TFrm_Preferences::CommitComfort(int Index)
{
    if (Index < 0 || Index >= ComfortEditCount)
        return;
    ClearErrors();
    const TComfortEditDef& def = kComfortEdits[size_t(Index)];
    double shown = 0;
    bool empty = false;
    if (!ReadNumber(v_ComfortEdits[size_t(Index)], shown, empty)) {
        ShowComfort();
        return;
    }
    TComfortDefs defs = TComfortPreferences::GetComfortDefs();
    TBaseUnit* unit = ComfortUnit(def.Kind);
    if (empty) {
        // Only the radiant temperature may be left empty: it is then the air's.
        if (Index == CE_RadiantTemp) {
            defs.RadiantTemp = std::numeric_limits<double>::quiet_NaN();
            TComfortPreferences::SetComfortDefs(defs);
        }
        ShowComfort();
        return;
    }
    const double value = unit ? unit->Convert(unit->GetCurrentIndex(), 0, shown) : shown;
    if (!(value >= def.Low && value <= def.High)) {
        if (v_Errors)
            v_Errors->ShowErrorMessage(MSG_ComfortValueRange,
                                       {v_ComfortLabels[size_t(Index)]->text(), ComfortText(def.Kind, def.Low),
                                        ComfortText(def.Kind, def.High) + QLatin1Char(' ') + ComfortSymbol(def.Kind)});
        SetLabelError(v_ComfortLabels[size_t(Index)], true);
    } else {
        ComfortValue(defs, Index) = value;
        TComfortPreferences::SetComfortDefs(defs);
    }
    ShowComfort();
}

void TFrm_Preferences::ShowFilter()
{
    const bool showing = v_Showing;
    v_Showing = true;
    const TFilterDefs filter = TPreferences::GetFilterDefs();
    (filter.IsSupply ? RB_Supply : RB_Exhaust)->setChecked(true);
    v_Markets[size_t(filter.Segment == 2 || filter.Segment == 3 ? filter.Segment - 1 : 0)]->setChecked(true);
    for (size_t i = 0; i < v_Applications.size(); ++i)
        v_Applications[i]->setChecked((filter.TertiaryApps & (1 << i)) != 0);
    v_Mountings[size_t(filter.Mounting >= 1 && filter.Mounting <= 3 ? filter.Mounting - 1 : 3)]->setChecked(true);
    v_Showing = showing;
}

void TFrm_Preferences::ClearErrors()
{
    if (v_Errors)
        v_Errors->ShowErrorMessage(0);
    for (QLabel* l : v_RoomLabels)
        SetLabelError(l, false);
    for (QLabel* l : v_ComfortLabels)
        SetLabelError(l, false);
}

void TFrm_Preferences::MarkFields(const std::vector<TRoomField>& Fields)
{
    for (TRoomField f : Fields)
        SetLabelError(v_RoomLabels[size_t(EditOfField(f))], true);
}

bool TFrm_Preferences::ReadNumber(QLineEdit* Edit, double& Value, bool& IsEmpty)
{
    const QString text = Edit->text().trimmed();
    IsEmpty = text.isEmpty();
    if (IsEmpty)
        return true;
    if (TConversions::TryString2Number(text, Value) && std::isfinite(Value))
        return true;
    if (v_Errors)
        v_Errors->ShowErrorMessage(MSG_NotANumber, {text});
    return false;
}

void TFrm_Preferences::CommitRoomEdit(int Index)
{
    if (Index < 0 || Index >= RoomEditCount)
        return;
    ClearErrors();
    double shown = 0;
    bool empty = false;
    // Nothing typed, or not a number: the stored value stays and is shown again.
    if (!ReadNumber(v_RoomEdits[size_t(Index)], shown, empty) || empty) {
        ShowRoomDefs();
        return;
    }
    const TRoomEditDef& def = kRoomEdits[size_t(Index)];
    const double value = def.Kind == QK_NoiseRate ? shown : UnitOf(def.Kind).Convert(UnitOf(def.Kind).GetCurrentIndex(), 0, shown);
    TRoomDefs defs = TPreferences::GetRoomDefs();
    SetRoomValue(defs, Index, value);
    TRoomCheck check;
    if (def.Kind == QK_Length)
        check = TRoomDataCheck::CheckGeometry(defs);
    else if (def.Kind == QK_NoiseRate)
        check = TRoomDataCheck::CheckNoiseRate(value);
    if (check.Failed()) {
        if (v_Errors)
            v_Errors->ShowErrorMessage(check.MsgNr, check.Params);
        MarkFields(check.Fields);
    } else {
        TPreferences::SetRoomDefs(defs);
    }
    ShowRoomDefs();
}

void TFrm_Preferences::CommitName(int Index)
{
    if (Index < 0 || Index >= 3)
        return;
    TNameDefs names = TPreferences::GetNameDefs();
    QString* target[] = {&names.DefBuilding, &names.DefStorey, &names.DefRoom};
    *target[Index] = v_NameEdits[size_t(Index)]->text();
    TPreferences::SetNameDefs(names);
}

void TFrm_Preferences::CommitSpeed(int Index)
{
    CommitContour(true, Index);
}

void TFrm_Preferences::CommitDeltaT(int Index)
{
    CommitContour(false, Index);
}

void TFrm_Preferences::CommitContour(bool Speed, int Index)
{
    if (Index < 0 || Index >= 4)
        return;
    ClearErrors();
    TBaseUnit& unit = Speed ? TVelocity::Unit() : TDeltaTemp::Unit();
    double shown = 0;
    bool empty = false;
    if (ReadNumber((Speed ? v_SpeedEdits : v_DeltaTEdits)[size_t(Index)], shown, empty)) {
        TSimVals values = Speed ? TPreferences::GetSpeedDefs() : TPreferences::GetDeltaTDefs();
        const double low = Speed ? kMinSpeed : kMinDeltaT;
        const double high = Speed ? kMaxSpeed : kMaxDeltaT;
        values[size_t(Index)] = empty ? 0 : std::clamp(unit.Convert(unit.GetCurrentIndex(), 0, shown), low, high);
        if (Speed) {
            TPreferences::SortSpeeds(values);
            TPreferences::SetSpeedsDefs(values);
        } else {
            TPreferences::SortDeltaTs(values);
            TPreferences::SetDeltaTDefs(values);
        }
    }
    ShowContours();
}

void TFrm_Preferences::FilterChanged()
{
    if (v_Showing)
        return;
    TFilterDefs filter = TPreferences::GetFilterDefs();
    filter.IsSupply = RB_Supply->isChecked();
    for (size_t i = 0; i < v_Markets.size(); ++i)
        if (v_Markets[i]->isChecked())
            filter.Segment = int(i) + 1;
    filter.TertiaryApps = 0;
    for (size_t i = 0; i < v_Applications.size(); ++i)
        if (v_Applications[i]->isChecked())
            filter.TertiaryApps += 1 << i;
    for (size_t i = 0; i < v_Mountings.size(); ++i)
        if (v_Mountings[i]->isChecked())
            filter.Mounting = int(i) + 1;
    TPreferences::SetFilterDefs(filter);
}

void TFrm_Preferences::LanguageChanged(int Item)
{
    if (v_Showing)
        return;
    const int before = TPreferences::GetLanguageIndex();
    TPreferences::SetLanguage(QLatin1String(Item >= 0 && Item < int(kLanguageCodes.size()) ? kLanguageCodes[size_t(Item)]
                                                                                             : kLanguageCodes[0]));
    const int after = TPreferences::GetLanguageIndex();
    if (after == before)
        return;
    FormToTranslate(this, after);
    if (v_TranslateMain)
        v_TranslateMain();
    DefineShortHelp();
    PB_Human->update();
}

void TFrm_Preferences::PointsChanged()
{
    TPreferences::SetHumanPoints(PB_Human->Figure().GetHumanPoints());
}

void TFrm_Preferences::ResetPoints()
{
    PB_Human->Figure().SetHumanPoints(kDefaultHumanPoints);
    PointsChanged();
    PB_Human->update();
}

} // namespace brisavent
