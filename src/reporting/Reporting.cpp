/*
 * Builds the whole report as a markup tree, then draws it on screen or writes it to a PDF.
 * BuildReport resets the tree through SetupDocument. It then adds the intro, a contents
 * placeholder and the optional overview with its results summary, and for each room the selection,
 * positioning, simulation and comfort sections. Finally it fills the summary, makes the contents
 * rows and sets the document info. Pictures and tables are stored through AddPicture and AddTable
 * under a class id, and the tree holds only that pair through PlaceHolder. The PlaceHolders
 * callback resolves the pair again when drawing. Bookmarks collected while building become the
 * contents table, whose page numbers InterpretForPdf takes from a first layout before saving.
 */
#include "Reporting.h"
#include "MessageIds.h"

#include "Acoustic.h"
#include "AppMetaData.h"
#include "Conversions.h"
#include "DateTimeNumber.h"
#include "Gauge.h"
#include "MsgManager.h"
#include "PictureEncoder.h"
#include "PreferenceStores.h"
#include "RegularFile.h"
#include "ReportMessages.h"
#include "ReportPictures.h"
#include "RoomSimulation.h"
#include "TextDrawing.h"
#include "Translation.h"
#include "Units.h"
#include "UnitAirflow.h"

#include "ClBuilding.h"
#include "ClClient.h"
#include "ClFloor.h"
#include "ClImage.h"
#include "ClProduct.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClUser.h"
#include "JetSurfaceEffect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brisavent {

namespace {

// Catalogue messages of the report's texts.
enum TReportText : int {
    TxtBlowAngle = msg::BlowAngle,
    TxtBuildings = msg::NumberOfBuildings,
    TxtLastChange = msg::LastChangeDate,
    TxtAirChanges = msg::AirChangesPerHour,
    TxtGlobalData = msg::GlobalProjectData,
    TxtGlobalStructure = msg::GlobalProjectStructure,
    TxtRoomData = msg::RoomData,
    TxtComfortHeight = msg::ComfortZoneHeight,
    TxtComfortZone = msg::ComfortZone,
    TxtCreatedBy = msg::CreatedBy,
    TxtCreationDate = msg::CreationDate,
    TxtDiffusers = msg::NumberOfDiffusers,
    TxtDistanceBack = msg::DistanceFromBackWall,
    TxtDistanceFront = msg::DistanceFromFrontWall,
    TxtDistanceLeft = msg::DistanceFromLeftWall,
    TxtDistanceRight = msg::DistanceFromRightWall,
    TxtAverageVrPerson = msg::AverageVrOnPerson,
    TxtAverageTemperature = msg::AverageTemperature,
    TxtDraughtClass = msg::DraughtClassIso7730,
    TxtDraughtSummer = msg::DraughtDataInSummer,
    TxtDraughtWinter = msg::DraughtDataInWinter,
    TxtDraughtRate = msg::DraughtRateDr,
    TxtVelocity = msg::Velocity,
    TxtTemperature = msg::Temperature,
    TxtExhaustAirflow = msg::ExhaustAirflow,
    TxtExhaustGrilleCount = msg::NumberOfExhaustGrilles,
    TxtExhaustDBA = msg::ExhaustLwDb,
    TxtExhaustGrilles = msg::ExhaustGrilles,
    TxtDRNote = msg::DrDraughtRateAccordingTo,
    TxtVrNote = msg::VrResidualVelocity,
    TxtStoreys = msg::NumberOfStoreys,
    TxtFrequencies = msg::FrequenciesHz,
    TxtReportTitle = msg::AirDiffusionSimulationReport,
    TxtReportHeader = msg::Brisavent4dReport,
    TxtHumanHeight = msg::HumanHeight,
    TxtHumanSitting = msg::HumanSitting,
    TxtHumanStanding = msg::HumanStanding,
    TxtJetTemperature = msg::JetTemperature,
    TxtMaxSound = msg::MaximumSoundPressure,
    TxtMinSound = msg::MinimumSoundPressure,
    TxtMounting = msg::Mounting,
    TxtNotSelected = msg::NotAllProductsSupplyAnd,
    TxtNotSimulated = msg::ThisRoomHasNotBeen,
    TxtIsothermic = msg::NoTemperatureSimulationResultsFor,
    TxtPage = msg::Page,
    TxtPeriod = msg::Period,
    TxtPhoto = msg::Photo,
    TxtPositionFromOrigin = msg::PositionFromOrigin,
    TxtProjectTotals = msg::ProjectTotals,
    TxtProjectVersion = msg::ProjectVersion,
    TxtRange = msg::Range,
    TxtRangeDescription = msg::RangeDescription,
    TxtAverageVrZone = msg::AverageVrInComfortZone,
    TxtTotalAirflow = msg::TotalAirflow,
    TxtRooms = msg::NumberOfRooms,
    TxtRoomDepth = msg::RoomDepth,
    TxtRoomDimensions = msg::RoomDimensions,
    TxtRoomHeight = msg::RoomHeight,
    TxtMaximumNR = msg::MaximumNr,
    TxtRoomIsPartOf = msg::TheRoomIsPartOf,
    TxtSelectionHeading = msg::SelectionData,
    TxtDiffuserHeading = msg::DiffuserData,
    TxtSupplyExhaustProjections = msg::SupplyAndExhaustProjections,
    TxtSupplyProjection = msg::SupplyProjection,
    TxtSimulationHeading = msg::SimulationResults,
    TxtRoomTemperature = msg::RoomTemperature,
    TxtRoomWidth = msg::RoomWidth,
    TxtReverberation = msg::ReverberationTime,
    TxtSelectionData = msg::SelectionData619,
    TxtSimulationResults = msg::SimulationResults620,
    TxtSimulationType = msg::SimulationType,
    TxtSizeMm = msg::SizeMm,
    TxtSoundSpectrum = msg::SoundSpectrum,
    TxtSoundPressureResults = msg::SoundPressureResults,
    TxtThrowFor = msg::ThrowXForVt,
    TxtSubCategory = msg::SubCategory,
    TxtSummer = msg::Summer,
    TxtResultsSummer = msg::ResultsInTheSummer,
    TxtSummerTemperatureData = msg::SummerTemperatureData,
    TxtSupplyAirflow = msg::SupplyAirflow,
    TxtSupplyDiffuserCount = msg::NumberOfSupplyDiffusers,
    TxtSupplyDBA = msg::SupplyLwDb,
    TxtSupplyDiffusers = msg::SupplyDiffusers,
    TxtTemperatureDifference = msg::TemperatureDifference,
    TxtTotalNR = msg::NoiseRatingOfAllUnits,
    TxtUnitAirflow = msg::UnitAirflow,
    TxtUnitAk = msg::UnitEffectiveSurfaceAk,
    TxtUnitDBA = msg::UnitSoundPowerLevelLwa,
    TxtUnitNR = msg::UnitNoiseRatingNr,
    TxtUnitPD = msg::UnitPressureDrop,
    TxtVk = msg::EffectiveVelocityVk,
    TxtWinter = msg::Winter,
    TxtResultsWinter = msg::ResultsInTheWinter,
    TxtWinterTemperatureData = msg::WinterTemperatureData,
    TxtFrontView = msg::FrontView,
    TxtLeftView = msg::LeftView,
    TxtRoom = msg::Room,
    TxtClient = msg::Client,
    TxtProjectReference = msg::ProjectReference,
    TxtProjectAddress = msg::ProjectAddress,
    TxtResultsPerRoom = msg::ResultsPerRoom,
    TxtHighestNR = msg::HighestNrMaximum,
    TxtEngineer = msg::Engineer,
    TxtReportDate = msg::ReportDate,
    TxtContents = msg::Contents,
    TxtResultsSummary = msg::ResultsSummary,
    TxtProducts = msg::Products,
    TxtNotSimulatedShort = msg::NotSimulated,
    TxtSeason = msg::Season,
    TxtDRClass = msg::DrClass,
    TxtOutsideLimits = msg::ValuesMarkedLieOutsideTheir,
    TxtFigure = msg::Figure,
    Txt3DView = msg::N3dView,
    TxtTotal = msg::Total,
    TxtSoundLegend = msg::LwSoundPowerLevelOf,
};

// The second form passes Params to the catalogue message as its parameters.
QString Msg(int Nr) { return TBaseMsg::GetUnicodeString(Nr); }
QString Msg(int Nr, const QStringList& Params) { return TBaseMsg::GetUnicodeString(Nr, Params); }

// Default font size of every table made by NewTable.
constexpr double kTableFontSize = 10;
constexpr TColor kTableBorder = 0xFF808080;
constexpr TColor kWhite = 0xFFFFFFFF;
constexpr TColor kHighlight = 0xFF006FAD;
// Values outside their limits in the results summary.
constexpr TColor kOutside = 0xFFC00000;
// Font size of the contents and the results summary.
constexpr double kSummaryFontSize = 10;
// Outline levels: chapters, then building, storey, room, a room's sections and its seasons; the
// contents page lists the entries down to a room's sections.
constexpr int kLevelChapter = 1;
constexpr int kLevelBuilding = 2;
constexpr int kLevelStorey = 3;
constexpr int kLevelRoom = 4;
// MakeContents lists entries only down to kLevelSection, so the season headings appear in the PDF
// outline but not on the contents page.
constexpr int kLevelSection = 5;
constexpr int kLevelSeason = 6;
// The results summary: room, products, airflow, noise and a row per season with the occupant's
// velocity, temperature and draught. The comfort map's columns (ADPI and class shares) go after
// the draught column.
enum TSummaryColumn : int {
    SumRoom,
    SumProducts,
    SumAirflow,
    SumNR,
    SumSeason,
    SumVelocity,
    SumTemperature,
    SumDraught,
    // The columns count from 0, so SummaryColumns is the column count (8). FillSummary sizes its
    // label and width arrays by it.
    SummaryColumns
};
// The terminal velocity of the throw in the technical table (m/s).
constexpr double kThrowVt = 0.25;
// Widest logo of the intro.
constexpr int kLogoWidth = 250;
// The surface and section pictures: drawn at most this many pixels high on a canvas this wide,
// which leaves their labels and legend the room they need, then cut to what they show.
constexpr int kPictureWidth = 800;
// Height limit for the pictures. With MinWidth set to kPictureWidth they are drawn on a canvas at
// least that wide and then cropped.
constexpr int kPictureHeight = 235;
// The width asked for the draught table's dial.
constexpr int kDraughtGaugeWidth = 210;
// Pictures up to this many pixels are held compressed (every picture the report draws itself).
constexpr qint64 kStoredPicturePixels = 2048 * 1024;
// Pictures decoded again for the screen that are kept at a time.
constexpr size_t kDecodedPictures = 16;

// Each helper formats V through its quantity's unit conversion, with a space between the number
// and the unit.
QString LengthText(double V) { return TLength::DimValueAsUnitString(V, false, QLatin1Char(' ')); }
QString TemperatureText(double V) { return TTemperature::DimValueAsUnitString(V, false, QLatin1Char(' ')); }
QString DeltaTText(double V) { return TDeltaTemp::DimValueAsUnitString(V, false, QLatin1Char(' ')); }
QString AirflowText(double V) { return TAirflow::DimValueAsUnitString(V, false, QLatin1Char(' ')); }
QString VelocityText(double V) { return TVelocity::DimValueAsUnitString(V, false, QLatin1Char(' ')); }
QString PressureText(double V) { return TPressure::DimValueAsUnitString(V, false, QLatin1Char(' ')); }
QString AkText(double V) { return TEffectiveSurface::DimValueAsUnitString(V, false, QLatin1Char(' ')); }
QString DBAText(double V) { return TConversions::Number2String(V, 1) + QStringLiteral(" dB(A)"); }
// Rounds to a whole degree and adds the degree sign: 29.6 prints as "30°".
QString AngleText(double V) { return QString::number(std::nearbyint(V), 'f', 0) + QChar(0x00B0); }

// The product of a setting from the loaded catalogue; null without one.
Cls_Product* ProductOf(Cls_Room& Room, int Kind)
{
    // A product is looked up only when the room has a selection setting of that kind; otherwise
    // the result is null.
    return Room.GetSelSetting(Kind) ? Room.FindProduct(Kind) : nullptr;
}

bool HasBlowAngles(const Cls_Product* Product)
{
    return Product && Product->GetAngleCount() > 0;
}

bool Isothermal(const Cls_SimSetting& Setting)
{
    // A setting counts as isothermal when its jet and room temperatures agree to within 1e-9.
    return std::abs(Setting.GetJetTemp() - Setting.GetRoomTemp()) < 1e-9;
}

bool SameObject(const TRepObject* A, const TRepObject* B)
{
    // Two objects match when they are the same pointer, or share type id and a nonzero record id.
    // Two records that both have id 0 never match, unless they are the same object.
    return A && B && (A == B || (A->GetTID() == B->GetTID() && A->GetID() == B->GetID() && A->GetID() != 0));
}

// The storey and building of a room: its parent storey and the building that holds it, else
// found in the project's tree; null where neither knows.
void RoomPlace(Cls_SimProject* Project, const Cls_Room& Room, const Cls_Floor*& Floor, const Cls_Building*& Building)
{
    // The room's parent storey is the first answer. The project search below only supplies the
    // building, or both values when the room has no parent.
    Floor = Room.GetParentFloor();
    Building = nullptr;
    if (!Project)
        return;
    for (const auto& building : Project->GetAvailableBuildings(false))
        for (const auto& floor : building->GetAvailableFloors(false)) {
            // A known parent storey is matched by pointer first. The building holding it is then
            // the answer and the search stops.
            if (Floor && floor.get() == Floor) {
                Building = building.get();
                return;
            }
            // Otherwise the room itself is searched for, by pointer or by record identity, and its
            // storey and building are taken from where it is found.
            for (const auto& room : floor->GetAvailableRooms(false))
                if (room.get() == &Room || SameObject(room.get(), &Room)) {
                    Floor = floor.get();
                    Building = building.get();
                    return;
                }
        }
}

// The picture scaled by Factor (smooth), at least one pixel a side.
QImage Scaled(const QImage& Picture, double Factor)
{
    if (Picture.isNull())
        return Picture;
    // Both sides are rounded to the nearest pixel and kept at least 1. A 500 × 200 picture at
    // factor 0.5 becomes 250 × 100.
    return Picture.scaled(std::max(1, int(std::nearbyint(Picture.width() * Factor))),
                          std::max(1, int(std::nearbyint(Picture.height() * Factor))), Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

} // namespace

// ---- Construction

TReporting::TReporting(const Cls_User* TheUser, const Cls_Client* TheClient, const Cls_Project* TheProject,
                       Cls_SimProject* TheSimProject)
    : TReporting(IntroFromRecords(TheUser, TheClient, TheProject, TheSimProject), TheSimProject)
{
}

// The record-based constructor delegates here after gathering the intro through IntroFromRecords.
TReporting::TReporting(TReportIntro Intro, Cls_SimProject* TheSimProject)
    : v_Intro(std::move(Intro)), v_SimProject(TheSimProject)
{
}

TReporting::~TReporting() = default;

// The project supplies the intro fields. A sim project supplies only the name, and only when there
// is no project. A date of zero or less leaves its QDate invalid, so the intro drops that row.
TReportIntro TReporting::IntroFromRecords(const Cls_User* TheUser, const Cls_Client* TheClient,
                                          const Cls_Project* TheProject, const Cls_SimProject* TheSimProject)
{
    TReportIntro intro;
    if (TheProject) {
        intro.ProjectName = TheProject->GetName();
        intro.Description = TheProject->GetDescription();
        intro.Version = TheProject->GetVersion();
        intro.Reference = TheProject->GetReference();
        intro.Address = TheProject->GetAddress();
        if (TheProject->GetCreationDate() > 0)
            intro.Created = FromDateTimeNumber(TheProject->GetCreationDate()).date();
        if (TheProject->GetLastChange() > 0)
            intro.LastChange = FromDateTimeNumber(TheProject->GetLastChange()).date();
        if (const auto image = TheProject->GetImage())
            intro.ProjectPicture = image->GetBitmap();
    } else if (TheSimProject) {
        intro.ProjectName = TheSimProject->GetName();
    }
    if (TheClient) {
        intro.ClientName = TheClient->GetName();
        if (const auto image = TheClient->GetImage())
            intro.ClientLogo = image->GetBitmap();
    }
    if (TheUser)
        intro.UserName = TheUser->GetName();
    return intro;
}

void TReporting::Clear()
{
    // The page structures measure with the tree's text measurer: they go with it.
    v_IntroHeader.reset();
    v_IntroFooter.reset();
    v_Header.reset();
    v_Footer.reset();
    v_Markup.reset();
    v_Tables.clear();
    v_Pictures.clear();
    v_Decoded.clear();
    v_Encoder.reset();
    v_Results.clear();
    v_Bookmarks.clear();
    v_ContentsRows.clear();
    v_Contents = nullptr;
    v_Summary = nullptr;
    // Figure numbers and the remembered building and storey are reset, so a new build numbers its
    // figures from 1 and gives its first room full outline entries.
    v_FigureCount = 0;
    v_LastBuilding = nullptr;
    v_LastFloor = nullptr;
}

// The energetic sum 10·log10(Σ 10^(L/10)), skipping levels that are not finite. Two levels of 60
// dB give about 63.0 dB. With nothing finite the result is minus infinity, which callers print as
// a dash.
double TReporting::LevelSum(const std::vector<double>& Levels)
{
    double energy = 0;
    for (double l : Levels)
        if (std::isfinite(l))
            energy += std::pow(10.0, l / 10);
    return energy > 0 ? 10 * std::log10(energy) : -std::numeric_limits<double>::infinity();
}

// Classes by draught rate in percent: below 10 is A, below 20 is B, below 30 is C, and 30 or more
// is "?".
QString TReporting::DraughtClass(double DraughtRate)
{
    if (DraughtRate < 10)
        return QStringLiteral("A");
    if (DraughtRate < 20)
        return QStringLiteral("B");
    if (DraughtRate < 30)
        return QStringLiteral("C");
    return QStringLiteral("?");
}

QString TReporting::DraughtGaugeTitles(double DraughtRate)
{
    // Titles for the dial: the fixed marks at 10 and 20 %, then the actual rate with two decimals.
    return QStringLiteral("10%DR;20%DR;") + TConversions::Number2String(DraughtRate, 2) + QStringLiteral("%DR");
}

QString TReporting::BandLevelText(double Level)
{
    // Levels below 20, or levels that are not finite, print as "< 20". Others print as whole
    // decibels.
    if (!std::isfinite(Level) || Level < 20)
        return QStringLiteral("< 20");
    return QString::number(std::nearbyint(Level), 'f', 0);
}

// ---- Placeholders

int TReporting::AddPicture(int ClsId, QImage Picture)
{
    // The encoder is created on the first picture. Clear drops it together with the pictures it
    // holds.
    if (!v_Encoder)
        v_Encoder = std::make_unique<TPictureEncoder>();
    TReportPicture picture;
    // The report's own pictures are held compressed, their pixels let go; a picture larger than
    // any the report draws (a photograph of the project) stays decoded, to be scaled to its print.
    if (!Picture.isNull() && qint64(Picture.width()) * Picture.height() <= kStoredPicturePixels)
        picture.Stored = v_Encoder->Add(Picture);
    // Stored is empty for a null picture, for one above 2048 × 1024 = 2,097,152 pixels, or when
    // the encoder gives nothing. An 800 × 640 picture is stored compressed; a 3000 × 2000
    // photograph stays decoded.
    if (!picture.Stored)
        picture.Picture = std::move(Picture);
    auto& list = v_Pictures[ClsId];
    list.push_back(std::move(picture));
    // The returned index is the picture's place in its class list, the ObjId that placeholders and
    // table cells refer to.
    return int(list.size()) - 1;
}

int TReporting::AddTable(int ClsId, std::unique_ptr<TTableFormatting> Table)
{
    auto& list = v_Tables[ClsId];
    list.push_back(std::move(Table));
    return int(list.size()) - 1;
}

const QImage* TReporting::GetPicture(int ClsId, int ObjId) const
{
    const auto it = v_Pictures.find(ClsId);
    // An unknown class or an index out of range gives null.
    if (it == v_Pictures.end() || ObjId < 0 || ObjId >= int(it->second.size()))
        return nullptr;
    const TReportPicture& picture = it->second[size_t(ObjId)];
    // A picture held decoded is returned directly; a null picture gives null.
    if (!picture.Stored)
        return picture.Picture.isNull() ? nullptr : &picture.Picture;
    const std::pair<int, int> id{ClsId, ObjId};
    // Recently decoded pictures are kept, most recent first. A hit moves its entry to the front
    // without decoding again.
    const auto known = std::find_if(v_Decoded.begin(), v_Decoded.end(), [&](const auto& e) { return e.first == id; });
    if (known != v_Decoded.end()) {
        v_Decoded.splice(v_Decoded.begin(), v_Decoded, known);
        return &v_Decoded.front().second;
    }
    // A decoding failure gives null and leaves the cache unchanged.
    QImage decoded = v_Encoder->Decoded(*picture.Stored);
    if (decoded.isNull())
        return nullptr;
    v_Decoded.emplace_front(id, std::move(decoded));
    // The cache is kept to kDecodedPictures entries by dropping the one used longest ago. A
    // returned pointer therefore stays valid only until its entry is dropped by later lookups.
    if (v_Decoded.size() > kDecodedPictures)
        v_Decoded.pop_back();
    return &v_Decoded.front().second;
}

TTableFormatting* TReporting::GetTable(int ClsId, int ObjId) const
{
    const auto it = v_Tables.find(ClsId);
    if (it == v_Tables.end() || ObjId < 0 || ObjId >= int(it->second.size()))
        return nullptr;
    return it->second[size_t(ObjId)].get();
}

int TReporting::PictureCount(int ClsId) const
{
    const auto it = v_Pictures.find(ClsId);
    return it == v_Pictures.end() ? 0 : int(it->second.size());
}

// Counts the encoder's held bytes, the pictures kept decoded and the decoded cache.
qsizetype TReporting::HeldPictureBytes() const
{
    qsizetype bytes = v_Encoder ? v_Encoder->HeldPictureBytes() : 0;
    for (const auto& [cls, list] : v_Pictures)
        for (const TReportPicture& picture : list)
            bytes += picture.Picture.sizeInBytes();
    for (const auto& decoded : v_Decoded)
        bytes += decoded.second.sizeInBytes();
    return bytes;
}

CB_GetPlaceHolder TReporting::PlaceHolders() const
{
    // The callback captures this, so it must not be used after the TReporting is destroyed or
    // cleared.
    return [this](int ClsId, int ObjId) {
        TPlaceHolderObject object;
        const auto it = v_Pictures.find(ClsId);
        // A compressed picture is handed over as its stored form, without being decoded for the
        // caller.
        if (it != v_Pictures.end() && ObjId >= 0 && ObjId < int(it->second.size()) && it->second[size_t(ObjId)].Stored) {
            object.Stored = it->second[size_t(ObjId)].Stored;
            return object;
        }
        object.Bitmap = GetPicture(ClsId, ObjId);
        // A table is looked up only when the pair names no decoded picture.
        object.Table = object.Bitmap ? nullptr : GetTable(ClsId, ObjId);
        return object;
    };
}

// ---- Tree helpers

TMarkupParagraph* TReporting::Text(const QString& TheText)
{
    return v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PText, TheText));
}

TMarkupParagraph* TReporting::NewLine() { return v_Markup->AddNewLine(); }

TMarkupParagraph* TReporting::PlaceHolder(int ClsId, int ObjId, TTextAlign Align)
{
    return v_Markup->AddParagraph(std::make_unique<TMarkupPlaceHolderParagraph>(ClsId, ObjId, CB_TxtCalcDims{},
                                                                                CB_TxtDrawObject{}, Align));
}

TMarkupParagraph* TReporting::SectionHeading(const QString& TheText, bool PageStart)
{
    TMarkupParagraph* heading = v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PHeading2, TheText));
    if (PageStart)
        heading->SetNewPage(true);
    // The first heading after a room is set pending takes that room's building, storey and room
    // outline entries ahead of its own. The outline then nests building, storey, room, section.
    if (v_PendingRoom) {
        RoomBookmarks(heading, *v_PendingRoom);
        v_PendingRoom = nullptr;
    }
    Bookmark(heading, kLevelSection, TheText);
    return heading;
}

void TReporting::KeepWith(TMarkupParagraph* Heading, const TMarkupParagraph* Partner, bool PageStart)
{
    // A section that does not begin a page moves to the next one only when its heading and its
    // first object do not fit together.
    if (Heading && !PageStart && Partner)
        Heading->SetNewPage(true, Partner);
}

void TReporting::RoomBookmarks(TMarkupParagraph* First, Cls_Room& Room)
{
    const Cls_Floor* floor = nullptr;
    const Cls_Building* building = nullptr;
    RoomPlace(v_SimProject, Room, floor, building);
    // A building entry is added only when the building changes. The remembered storey is reset
    // then, so the first storey of a new building always gets its own entry.
    if (building && building != v_LastBuilding) {
        Bookmark(First, kLevelBuilding, building->GetName());
        v_LastFloor = nullptr;
    }
    if (floor && floor != v_LastFloor)
        Bookmark(First, kLevelStorey, floor->GetName());
    v_LastBuilding = building;
    v_LastFloor = floor;
    Bookmark(First, kLevelRoom, Room.GetName());
}

void TReporting::Bookmark(TMarkupParagraph* Paragraph, int Level, const QString& Title)
{
    if (!Paragraph)
        return;
    Paragraph->AddBookmark(Level, Title);
    // v_ContentsRows runs parallel to v_Bookmarks. Each entry is -1 until MakeContents gives it a
    // row.
    v_Bookmarks.push_back({Level, Title});
    v_ContentsRows.push_back(-1);
}

TMarkupParagraph* TReporting::Figure(int ClsId, QImage Picture, const QStringList& CaptionParts,
                                     TMarkupParagraph** Placeholder)
{
    // A picture that could not be drawn leaves neither caption nor picture.
    if (Picture.isNull()) {
        if (Placeholder)
            *Placeholder = nullptr;
        return nullptr;
    }
    // The caption uses colour 31, the same colour SetupDocument gives body text.
    TMarkupParagraph* caption = v_Markup->AddParagraph(std::make_unique<TMarkupStyledTextParagraph>(
        Caption(CaptionParts), StyleItalic, TColors::GetColor(31), AlignCentre));
    TMarkupParagraph* holder = PlaceHolder(ClsId, AddPicture(ClsId, std::move(Picture)));
    // The caption moves to the next page together with its picture rather than stay alone.
    caption->SetNewPage(true, holder);
    if (Placeholder)
        *Placeholder = holder;
    return caption;
}

QString TReporting::Caption(const QStringList& CaptionParts)
{
    QStringList parts;
    for (const QString& part : CaptionParts)
        if (!part.isEmpty())
            parts << part;
    // Empty parts are dropped and each caption takes the next figure number. For example
    // {"Office", "", "3D view"} becomes figure 4 with "Office, 3D view".
    return Msg(TxtFigure, {QString::number(++v_FigureCount), parts.join(QStringLiteral(", "))});
}

TMarkupParagraph* TReporting::FigureRow(int ClsId, const std::vector<std::pair<QImage, QStringList>>& Pictures)
{
    if (Pictures.empty())
        return nullptr;
    const int n = int(Pictures.size());
    // Two rows, captions above pictures. Each column gets 560 / n width: 280 for two pictures, 186
    // for three.
    auto t = NewTable(2, n);
    for (int c = 0; c < n; ++c) {
        t->SetColWidth(c, 560 / n);
        t->SetColBackground(c, kWhite);
        t->SetColTextAlign(c, AlignCentre);
        // White borders on a white background hide the grid, so the row reads as loose pictures.
        for (int r = 0; r < 2; ++r)
            t->SetCellBorderColor(r, c, kWhite);
        t->SetText(0, c, Caption(Pictures[size_t(c)].second));
        t->SetCellTextAttrs(0, c, 12, StyleItalic, TColors::GetColor(31));
        PictureCell(*t, 1, c, ClsId, Pictures[size_t(c)].first);
    }
    return PlaceHolder(RO_FigureTable, AddTable(RO_FigureTable, std::move(t)));
}

std::vector<Cls_Room*> TReporting::TreeOrder(const std::vector<Cls_Room*>& RoomList) const
{
    // Without a project tree the list keeps its given order.
    if (!v_SimProject)
        return RoomList;
    // Rooms follow the tree's building, storey and room order, each list entry taken once. Entries
    // the tree does not hold follow at the end in their given order.
    std::vector<Cls_Room*> ordered;
    std::vector<bool> taken(RoomList.size(), false);
    for (const auto& building : v_SimProject->GetAvailableBuildings(false))
        for (const auto& floor : building->GetAvailableFloors(false))
            for (const auto& room : floor->GetAvailableRooms(false))
                for (size_t i = 0; i < RoomList.size(); ++i)
                    if (!taken[i] && (RoomList[i] == room.get() || SameObject(RoomList[i], room.get()))) {
                        taken[i] = true;
                        ordered.push_back(RoomList[i]);
                    }
    for (size_t i = 0; i < RoomList.size(); ++i)
        if (!taken[i])
            ordered.push_back(RoomList[i]);
    return ordered;
}

std::unique_ptr<TTableFormatting> TReporting::NewTable(int Rows, int Cols) const
{
    // Needs v_Markup, so tables can only be made after SetupDocument.
    auto table = std::make_unique<TTableFormatting>(Rows, Cols, v_Markup->GetTextAttrsManager(), kTableFontSize, 0,
                                                    v_TextFG);
    table->SetTblBackground(v_TextBG);
    table->SetTblBorderColor(kTableBorder);
    return table;
}

void TReporting::TitleCell(TTableFormatting& T, int Row, int ColFrom, int ColTo, const QString& TheText) const
{
    T.SetText(Row, ColFrom, TheText);
    for (int c = ColFrom; c <= ColTo; ++c)
        T.SetCellBackground(Row, c, v_TitleBG);
    // Cells merge only when the title spans more than one column. The text and its attributes sit
    // in the first cell either way.
    if (ColTo > ColFrom)
        T.MergeCells(Row, Row, ColFrom, ColTo);
    T.SetCellTextAttrs(Row, ColFrom, 0, StyleBold, v_TitleFG);
    T.SetCellTextAlign(Row, ColFrom, AlignCentre);
}

void TReporting::PictureCell(TTableFormatting& T, int Row, int Col, int ClsId, const QImage& Picture)
{
    // A missing picture leaves its cell empty.
    if (!Picture.isNull())
        T.SetPlaceHolder(Row, Col, ClsId, AddPicture(ClsId, Picture));
}

void TReporting::LabelCell(TTableFormatting& T, int Row, int Col, const QString& TheText) const
{
    T.SetText(Row, Col, TheText);
    T.SetCellFontColor(Row, Col, v_TextTitleFG);
}

void TReporting::ValueCell(TTableFormatting& T, int Row, int Col, const QString& TheText, TTextAlign Align) const
{
    T.SetText(Row, Col, TheText);
    T.SetCellFontColor(Row, Col, v_TextFG);
    T.SetCellTextAlign(Row, Col, Align);
}

// ---- Building

void TReporting::SetupDocument()
{
    // Clear comes first, so nothing of an earlier build reaches the new tree. The colour numbers
    // read here are the report's styles for headings, titles and text.
    Clear();
    v_Markup = std::make_unique<TTextMarkup>(nullptr, 1);
    v_Markup->SetHeadingNumbering(HNone);
    v_Markup->SetParagraphTextAttrs(PHeading1, 18, StyleBold, TColors::GetColor(28));
    v_Markup->SetParagraphTextAttrs(PHeading2, 16, StyleBold, TColors::GetColor(29));
    v_Markup->SetParagraphTextAttrs(PHeading3, 15, StyleBold, TColors::GetColor(30));
    v_Markup->SetParagraphTextAttrs(PText, 12, 0, TColors::GetColor(31));
    v_TitleFG = TColors::GetColor(32);
    v_TitleBG = TColors::GetColor(33);
    v_TextTitleFG = TColors::GetColor(34);
    v_TextFG = TColors::GetColor(35);
    v_TextBG = TColors::GetColor(36);
    v_Markup->AddTitle(std::make_unique<TMarkupParagraph>(PTitle, QString()));
}

bool TReporting::BuildReport(int MsgNr, const TRepObject* MainObject, const QImage& IntroLogo,
                             const QImage& IntroImage, const std::vector<Cls_Room*>& RoomList,
                             const TReportSections& Sections, const TReportProgress& Progress)
{
    // The report reads the project; what the simulation recomputes in memory is not a change
    // of the project.
    TDatabase* projectDB = TMetaData::GetMetaStructure()
                               ? TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject)
                               : nullptr;
    // The guard puts the database's changed flag back on every return, including a cancel, so
    // building the report never marks the project as changed.
    const bool wasChanged = projectDB && projectDB->GetHasChanged();
    struct TKeepMark {
        TDatabase* DB;
        bool Mark;
        ~TKeepMark()
        {
            if (DB)
                DB->SetHasChanged(Mark);
        }
    } keepMark{projectDB, wasChanged};

    SetupDocument();
    // Every later part (overview, rooms, summary) uses this order, so summary rows and chapters
    // list the rooms alike.
    const std::vector<Cls_Room*> rooms = TreeOrder(RoomList);
    AddIntro(IntroLogo, IntroImage);
    AddContents();
    if (Sections.AddOverView)
        AddOverview(MsgNr, MainObject, rooms);
    // A simulation chapter is added when any of the four season and profile sections is asked for.
    const bool simulation =
        Sections.AddSummerVelocity || Sections.AddSummerTemp || Sections.AddWinterVelocity || Sections.AddWinterTemp;
    // Clear does not empty the comfort lines, so they are reset here before the rooms add theirs.
    v_ComfortSummary.clear();
    if (Sections.AddSelection || Sections.AddPositioning || simulation || Sections.AddComfort) {
        TMarkupParagraph* heading =
            v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PHeading1, Msg(TxtRoomData)));
        // After the summary the rooms follow where they fit (a heading never stays alone at the
        // foot of a page); after the contents they begin a page.
        if (!Sections.AddOverView)
            heading->SetNewPage(true);
        Bookmark(heading, kLevelChapter, Msg(TxtRoomData));
        const int total = int(rooms.size());
        for (int i = 0; i < total; ++i) {
            Cls_Room& room = *rooms[size_t(i)];
            // A room with a mounting but no loaded walls gets its walls before any section draws
            // it.
            if (room.RoomIsEmpty() && room.MountingIsSet())
                room.LoadWalls();
            // The room's outline entries wait for the first section heading that follows,
            // whichever section that is.
            v_PendingRoom = &room;
            // The rooms follow each other; a section moves to the next page only when its heading
            // and its first object do not fit together.
            bool pageStart = false;
            // pageStart is false for each section here, so a section heading moves to a new page
            // only through KeepWith.
            if (Sections.AddSelection) {
                AddSelection(room, pageStart);
                pageStart = false;
            }
            if (Sections.AddPositioning) {
                AddPositioning(room, pageStart);
                pageStart = false;
            }
            if (simulation) {
                AddSimulation(room, pageStart, Sections);
                pageStart = false;
            }
            if (Sections.AddComfort)
                AddComfort(&room, pageStart);
            // Progress gets rooms done and the total. A false return clears everything built so
            // far, and the build reports false.
            if (Progress && !Progress(i + 1, total)) {
                Clear();
                return false;
            }
        }
    }
    // The comfort summary table comes once, after all the rooms.
    if (Sections.AddComfort)
        AddComfort(nullptr, false);
    // v_Summary exists only when the overview was added with at least one room.
    if (v_Summary)
        FillSummary(rooms);
    // The contents are made only now, when every bookmark is known.
    MakeContents();
    MakeDocumentInfo();
    return true;
}

void TReporting::AddIntro(const QImage& IntroLogo, const QImage& IntroImage)
{
    // The logos side by side, the wider one at most kLogoWidth pixels.
    QImage client = v_Intro.ClientLogo;
    QImage front = IntroLogo;
    // When the wider logo exceeds kLogoWidth, both logos are scaled by the same factor. A
    // 500-pixel client logo and a 380-pixel front logo become 250 and 190.
    const int widest = std::max(client.isNull() ? 0 : client.width(), front.isNull() ? 0 : front.width());
    if (widest > kLogoWidth && (client.isNull() || client.width() > 1)) {
        const double factor = double(kLogoWidth) / widest;
        client = Scaled(client, factor);
        front = Scaled(front, factor);
    }
    // A front logo lower than the client's is padded on white to the client's height and centred,
    // so both logos share a middle line.
    if (!client.isNull() && !front.isNull() && client.height() > front.height()) {
        QImage padded(front.width(), client.height(), QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::white);
        QPainter p(&padded);
        p.drawImage(0, (client.height() - front.height()) / 2, front);
        p.end();
        front = padded;
    }
    NewLine();
    {
        // Without a client logo the maker's logo stands alone in the middle.
        const int cells = client.isNull() ? 1 : 2;
        // With no client logo the table has a single cell, and the front logo takes it.
        auto logos = NewTable(1, cells);
        for (int c = 0; c < cells; ++c) {
            logos->SetCellWidth(0, c, 400);
            logos->SetCellBorderColor(0, c, kWhite);
            logos->SetCellTextAlign(0, c, AlignCentre);
            logos->SetCellBackground(0, c, kWhite);
        }
        if (cells == 2)
            PictureCell(*logos, 0, 0, RO_ClientLogo, client);
        // cells − 1 is column 0 when the front logo stands alone, and column 1 beside a client
        // logo.
        PictureCell(*logos, 0, cells - 1, RO_FrontLogo, front);
        PlaceHolder(RO_LogoTable, AddTable(RO_LogoTable, std::move(logos)));
    }
    NewLine();
    {
        auto title = NewTable(4, 1);
        title->SetColWidth(0, 400);
        title->SetColTextAlign(0, AlignCentre);
        title->SetColBackground(0, kWhite);
        for (int r = 0; r < 4; ++r)
            title->SetCellBorderColor(r, 0, kWhite);
        title->SetText(0, 0, v_Intro.ProjectName.toUpper());
        title->SetCellTextAttrs(0, 0, 18, StyleBold, TColors::GetColor(28));
        title->SetText(1, 0, v_Intro.Description);
        title->SetCellTextAttrs(1, 0, 15, 0, v_TextFG);
        PictureCell(*title, 2, 0, RO_ProjectPicture, v_Intro.ProjectPicture);
        // Without a project picture its row is hidden rather than left empty.
        if (v_Intro.ProjectPicture.isNull())
            title->SetCellHidden(2, 0, true);
        title->SetText(3, 0, Msg(TxtReportTitle));
        title->SetCellTextAttrs(3, 0, 18, 0, v_TextFG);
        PlaceHolder(RO_TitleTable, AddTable(RO_TitleTable, std::move(title)));
    }
    for (int i = 0; i < 3; ++i)
        NewLine();
    if (!IntroImage.isNull())
        PlaceHolder(RO_IntroPicture, AddPicture(RO_IntroPicture, IntroImage));
    NewLine();
    NewLine();
    {
        // Who the report is for, what it is about, who made it and when; rows without a value
        // are left out.
        const auto date = [](const QDate& D) { return D.isValid() ? D.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
        // The day the file is dated (SOURCE_DATE_EPOCH for files that must come out the same).
        const QDate reportDate =
            v_Intro.ReportDate.isValid() ? v_Intro.ReportDate : TPDFReporting::CreationTime().date();
        // Rows whose value is blank after trimming are dropped below, so the table can hold fewer
        // than the eight listed.
        const std::pair<int, QString> all[] = {{TxtClient, v_Intro.ClientName},
                                               {TxtProjectReference, v_Intro.Reference},
                                               {TxtProjectAddress, v_Intro.Address},
                                               {TxtProjectVersion, v_Intro.Version},
                                               {TxtCreationDate, date(v_Intro.Created)},
                                               {TxtLastChange, date(v_Intro.LastChange)},
                                               {TxtEngineer, v_Intro.UserName},
                                               {TxtReportDate, date(reportDate)}};
        std::vector<std::pair<int, QString>> rows;
        for (const auto& row : all)
            if (!row.second.trimmed().isEmpty())
                rows.push_back(row);
        auto reference = NewTable(int(rows.size()), 2);
        reference->SetColWidth(0, 170);
        reference->SetColWidth(1, 350);
        for (int r = 0; r < int(rows.size()); ++r) {
            LabelCell(*reference, r, 0, Msg(rows[size_t(r)].first));
            ValueCell(*reference, r, 1, rows[size_t(r)].second, AlignLeading);
        }
        PlaceHolder(RO_ReferenceTable, AddTable(RO_ReferenceTable, std::move(reference)));
    }
    NewLine();
}

void TReporting::AddContents()
{
    // The rows are made when the report is complete (the outline entries are known then) and
    // get their page numbers when the file is laid out.
    TMarkupParagraph* heading =
        v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PHeading1, Msg(TxtContents)));
    heading->SetNewPage(true);
    // An empty slot is reserved as entry 0 of RO_ContentsTable. MakeContents later replaces
    // exactly that entry.
    PlaceHolder(RO_ContentsTable, AddTable(RO_ContentsTable, nullptr), AlignLeading);
}

void TReporting::MakeContents()
{
    // Rows are numbered only for entries down to section level. Levels 1, 2, 4, 5, 6, 5 get rows
    // 0, 1, 2, 3, none, 4.
    int rows = 0;
    for (size_t i = 0; i < v_Bookmarks.size(); ++i)
        v_ContentsRows[i] = v_Bookmarks[i].Level <= kLevelSection ? rows++ : -1;
    // With no listed entries the reserved slot stays empty.
    if (rows == 0)
        return;
    auto table = std::make_unique<TTableFormatting>(rows, 2, v_Markup->GetTextAttrsManager(), kSummaryFontSize, 0,
                                                    v_TextFG);
    table->SetTblBackground(v_TextBG);
    table->SetTblBorderColor(v_TextBG);
    table->SetColWidth(0, 560);
    table->SetColWidth(1, 60);
    table->SetColTextAlign(1, AlignTrailing);
    for (size_t i = 0; i < v_Bookmarks.size(); ++i) {
        const int r = v_ContentsRows[i];
        if (r < 0)
            continue;
        const TBookmark& b = v_Bookmarks[i];
        // Indented by four spaces per level below chapter: a room at level 4 gets 12 spaces.
        table->SetText(r, 0, QString(4 * (b.Level - 1), QLatin1Char(' ')) + b.Title);
        // Chapters are bold in the heading colour and rooms bold in the text colour. Buildings and
        // storeys keep the plain text font; sections keep the table's defaults.
        if (b.Level <= kLevelRoom)
            table->SetCellTextAttrs(r, 0, kSummaryFontSize, b.Level == kLevelChapter || b.Level == kLevelRoom ? StyleBold : 0,
                                    b.Level == kLevelChapter ? TColors::GetColor(28) : v_TextFG);
    }
    v_Contents = table.get();
    // The reserved slot is filled, so the placeholder added by AddContents now finds this table.
    v_Tables[RO_ContentsTable].front() = std::move(table);
}

void TReporting::FillContents(const std::vector<TPdfOutlineEntry>& Outline)
{
    if (!v_Contents)
        return;
    // Entries and outline come in the same order: the outline is the entries as the file met them.
    const size_t n = std::min(Outline.size(), v_ContentsRows.size());
    // Only entries with a row take a page number. Outline entries beyond the bookmarks are
    // ignored.
    for (size_t i = 0; i < n; ++i)
        if (v_ContentsRows[i] >= 0)
            v_Contents->SetText(v_ContentsRows[i], 1, QString::number(Outline[i].Page));
}

void TReporting::AddOverview(int MsgNr, const TRepObject* MainObject, const std::vector<Cls_Room*>& Rooms)
{
    TMarkupParagraph* heading =
        v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PHeading1, Msg(TxtGlobalData)));
    heading->SetNewPage(true);
    Bookmark(heading, kLevelChapter, Msg(TxtGlobalData));
    // The totals count the whole project tree through each building's counters, not only the rooms
    // of this report.
    int buildings = 0, storeys = 0, rooms = 0, diffusers = 0;
    if (v_SimProject)
        for (const auto& building : v_SimProject->GetAvailableBuildings(false)) {
            ++buildings;
            storeys += building->GetFloorCount();
            rooms += building->GetRoomCount();
            diffusers += building->GetDiffuserCount();
        }
    auto totals = NewTable(3, 4);
    TitleCell(*totals, 0, 0, 3, Msg(TxtProjectTotals));
    const int labels[4] = {TxtBuildings, TxtStoreys, TxtRooms, TxtDiffusers};
    const int counts[4] = {buildings, storeys, rooms, diffusers};
    for (int c = 0; c < 4; ++c) {
        LabelCell(*totals, 1, c, Msg(labels[c]));
        totals->SetCellTextAlign(1, c, AlignCentre);
        ValueCell(*totals, 2, c, QString::number(counts[c]), AlignCentre);
    }
    PlaceHolder(RO_TotalsTable, AddTable(RO_TotalsTable, std::move(totals)));
    NewLine();

    if (!Rooms.empty()) {
        // The results of every room at a glance; its values are filled in when the rooms' chapters
        // have run their simulations.
        TMarkupParagraph* summary =
            v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PHeading1, Msg(TxtResultsSummary)));
        Bookmark(summary, kLevelBuilding, Msg(TxtResultsSummary));
        // Two header rows plus two rows per room, one for each season: three rooms give 8 rows.
        // FillSummary writes them once the rooms' chapters have run.
        auto table = std::make_unique<TTableFormatting>(2 + 2 * int(Rooms.size()), SummaryColumns,
                                                        v_Markup->GetTextAttrsManager(), kSummaryFontSize, 0, v_TextFG);
        table->SetTblBackground(v_TextBG);
        table->SetTblBorderColor(kTableBorder);
        v_Summary = table.get();
        // The summary heading moves to a new page together with its table when they do not fit
        // together.
        summary->SetNewPage(true, PlaceHolder(RO_SummaryTable, AddTable(RO_SummaryTable, std::move(table))));
        Text(Msg(TxtOutsideLimits));
        NewLine();
    }

    TMarkupParagraph* structure =
        v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PHeading1, Msg(TxtGlobalStructure)));
    Bookmark(structure, kLevelBuilding, Msg(TxtGlobalStructure));
    Text(Msg(MsgNr));
    NewLine();
    // Without a project tree only the message is shown.
    if (!v_SimProject)
        return;
    const TColor normal = TColors::GetColor(31);
    // The main object's line and its subtree are highlighted.
    const auto line = [&](int Indent, const QString& Name, bool Marked) {
        // The tree is indented by 4, 8, 12 and 16 spaces for project, building, storey and room.
        v_Markup->AddParagraph(std::make_unique<TMarkupStyledTextParagraph>(
            QString(Indent, QLatin1Char(' ')) + Name, 0, Marked ? kHighlight : normal));
    };
    // Highlighting passes downwards: once a level is marked, everything beneath it is marked too.
    const bool projectMarked = SameObject(MainObject, v_SimProject);
    line(4, v_SimProject->GetName(), projectMarked);
    for (const auto& building : v_SimProject->GetAvailableBuildings(false)) {
        const bool buildingMarked = projectMarked || SameObject(MainObject, building.get());
        line(8, building->GetName(), buildingMarked);
        for (const auto& floor : building->GetAvailableFloors(false)) {
            const bool floorMarked = buildingMarked || SameObject(MainObject, floor.get());
            line(12, floor->GetName(), floorMarked);
            for (const auto& room : floor->GetAvailableRooms(false))
                line(16, room->GetName(), floorMarked || SameObject(MainObject, room.get()));
        }
    }
}

// ---- Results summary

namespace {

// The unit airflow a run takes in place of its setting's: a temperature run takes the velocity
// run's, as its results show; a velocity run keeps its own.
std::optional<double> RunAirflow(bool Speed, double VelocityAirflow)
{
    // A temperature run with a velocity airflow of 0.05 gets 0.05. A velocity run, or an airflow
    // of zero or less, gets none and keeps its setting's own value.
    return !Speed && VelocityAirflow > 0 ? std::optional<double>(VelocityAirflow) : std::nullopt;
}

// The occupant's average results of a velocity run of Room in one section and season; invalid
// when the room cannot be simulated.
bool RunOccupant(Cls_Room& Room, bool Summer, double& Velocity, double& Temperature, double& DraughtRate)
{
    // Used for summary rows whose season was not filled by AddResultBlock. It runs the first
    // section's velocity run afresh.
    if (TRoomSimulation::CheckReady(Room) != 0)
        return false;
    const int view = TRoomSimulation::FirstSimView(Room);
    Cls_SimSetting* setting = Room.FindSimSetting(view, Summer, true);
    if (!setting)
        return false;
    TRoomSimulation::PrepareSetting(Room, *setting);
    TRoomSimulation simulation;
    if (simulation.Run(TSimulationInput::FromRoom(Room, view, Summer, true)) != 0)
        return false;
    simulation.Human().GetAverageHuman(Velocity, Temperature, DraughtRate);
    return true;
}

} // namespace

void TReporting::FillSummary(const std::vector<Cls_Room*>& Rooms)
{
    // Needs v_Summary, and Rooms must be the list AddOverview sized the table for; BuildReport
    // passes the same list.
    TTableFormatting& t = *v_Summary;
    TitleCell(t, 0, 0, SummaryColumns - 1, Msg(TxtResultsPerRoom));
    const int labels[SummaryColumns] = {TxtRoom,     TxtProducts,    TxtSupplyAirflow, TxtHighestNR,
                                        TxtSeason,   TxtVelocity,    TxtTemperature,   TxtDRClass};
    // Widths asked for the body's width, so that no value breaks inside a word.
    const int widths[SummaryColumns] = {90, 140, 70, 80, 55, 60, 70, 75};
    for (int c = 0; c < SummaryColumns; ++c) {
        LabelCell(t, 1, c, Msg(labels[c]));
        t.SetCellTextAlign(1, c, AlignCentre);
        t.SetColWidth(c, widths[c]);
    }
    const auto value = [&](int Row, int Col, const QString& Text, bool Outside, TTextAlign Align = AlignTrailing) {
        ValueCell(t, Row, Col, Outside ? Text + QStringLiteral(" *") : Text, Align);
        if (Outside)
            t.SetCellTextAttrs(Row, Col, kSummaryFontSize, StyleBold, kOutside);
    };
    for (size_t i = 0; i < Rooms.size(); ++i) {
        Cls_Room& room = *Rooms[i];
        // Room i fills rows 2 + 2i (summer) and 3 + 2i (winter). Its room, products, airflow and
        // noise cells span both rows.
        const int r = 2 + 2 * int(i);
        for (int c = SumRoom; c <= SumNR; ++c)
            t.MergeCells(r, r + 1, c, c);
        value(r, SumRoom, room.GetName(), false, AlignLeading);
        QStringList products;
        // The noise column shows the worst room NR over the selected units. The exhaust unit
        // counts only for a room with supply and exhaust.
        double worstNR = -1;
        for (int kind : {GK_Supply, GK_Exhaust}) {
            if (kind == GK_Exhaust && !room.GetSupplyAndExhaust())
                break;
            const Cls_SelSetting* s = room.GetSelSetting(kind);
            const Cls_Product* product = ProductOf(room, kind);
            if (!s || !product)
                continue;
            // Each product reads as quantity, ×, range and size.
            products << QStringLiteral("%1 %2 %3 %4").arg(s->GetQuantity()).arg(QChar(0x00D7)).arg(product->GetRange(), s->GetSize());
            worstNR = std::max(worstNR, s->GetRoomNR());
        }
        value(r, SumProducts, products.join(QStringLiteral(", ")), false, AlignLeading);
        value(r, SumAirflow, AirflowText(room.GetRoomSupplyAirflow()), false);
        const double maxNR = room.GetMaxNoiseRate();
        // Shows the worst NR with the room's rounded maximum in brackets. It is marked with "*"
        // and coloured when NROutside says the worst value exceeds that limit.
        value(r, SumNR,
              worstNR < 0 ? QStringLiteral("-")
                          : TAcoustic::NRToString(worstNR) + QStringLiteral(" (") +
                                QString::number(std::nearbyint(maxNR), 'f', 0) + QStringLiteral(")"),
              worstNR >= 0 && NROutside(worstNR, maxNR));
        for (int season = 0; season < 2; ++season) {
            const bool summer = season == 0;
            const int row = r + season;
            value(row, SumSeason, Msg(summer ? TxtSummer : TxtWinter), false, AlignLeading);
            // A result left by the velocity block is reused. Otherwise the first section is run
            // once here.
            TSeasonResult& result = ResultOf(room, summer);
            if (!result.Valid)
                result.Valid = RunOccupant(room, summer, result.Velocity, result.Temperature, result.DraughtRate);
            // A season that cannot be run shows one merged cell across velocity, temperature and
            // draught.
            if (!result.Valid) {
                value(row, SumVelocity, Msg(TxtNotSimulatedShort), false, AlignCentre);
                t.MergeCells(row, row, SumVelocity, SumDraught);
                continue;
            }
            value(row, SumVelocity, VelocityText(result.Velocity), VelocityOutside(result.Velocity));
            value(row, SumTemperature, TemperatureText(result.Temperature), false);
            value(row, SumDraught,
                  TConversions::Number2String(result.DraughtRate, 1) + QStringLiteral(" % (") +
                      DraughtClass(result.DraughtRate) + QStringLiteral(")"),
                  DraughtOutside(result.DraughtRate));
        }
    }
}

// ---- Selection

std::unique_ptr<TTableFormatting> TReporting::RoomTable(Cls_Room& Room) const
{
    // Fourteen rows in two halves. The left half holds summer temperatures, dimensions and the
    // comfort zone; the right holds winter temperatures and the selection data.
    auto t = NewTable(14, 4);
    TitleCell(*t, 0, 0, 1, Msg(TxtSummerTemperatureData));
    TitleCell(*t, 0, 2, 3, Msg(TxtWinterTemperatureData));
    const double summerRoom = Room.GetRoomSummerTemp(), summerJet = Room.GetJetSummerTemp();
    const double winterRoom = Room.GetRoomWinterTemp(), winterJet = Room.GetJetWinterTemp();
    const auto pair = [&](int Row, int Col, const QString& Label, const QString& Value) {
        LabelCell(*t, Row, Col, Label);
        ValueCell(*t, Row, Col + 1, Value);
    };
    pair(1, 0, Msg(TxtRoomTemperature), TemperatureText(summerRoom));
    pair(1, 2, Msg(TxtRoomTemperature), TemperatureText(winterRoom));
    pair(2, 0, Msg(TxtJetTemperature), TemperatureText(summerJet));
    pair(2, 2, Msg(TxtJetTemperature), TemperatureText(winterJet));
    pair(3, 0, Msg(TxtTemperatureDifference), DeltaTText(summerJet - summerRoom));
    pair(3, 2, Msg(TxtTemperatureDifference), DeltaTText(winterJet - winterRoom));
    TitleCell(*t, 4, 0, 1, Msg(TxtRoomDimensions));
    TitleCell(*t, 4, 2, 3, Msg(TxtSelectionData));
    pair(5, 0, Msg(TxtRoomWidth), LengthText(Room.GetWidth()));
    pair(6, 0, Msg(TxtRoomDepth), LengthText(Room.GetDepth()));
    pair(7, 0, Msg(TxtRoomHeight), LengthText(Room.GetHeight()));
    TitleCell(*t, 8, 0, 1, Msg(TxtComfortZone));
    pair(9, 0, Msg(TxtDistanceLeft), LengthText(Room.GetComfortDistanceLeft()));
    pair(10, 0, Msg(TxtDistanceRight), LengthText(Room.GetComfortDistanceRight()));
    pair(11, 0, Msg(TxtDistanceFront), LengthText(Room.GetComfortDistanceFront()));
    pair(12, 0, Msg(TxtDistanceBack), LengthText(Room.GetComfortDistanceBack()));
    pair(13, 0, Msg(TxtComfortHeight), LengthText(Room.GetComfortHeight()));
    pair(5, 2, Msg(TxtMaximumNR), QStringLiteral("NR ") + QString::number(std::nearbyint(Room.GetMaxNoiseRate()), 'f', 0));
    pair(6, 2, Msg(TxtSupplyAirflow), AirflowText(Room.GetRoomSupplyAirflow()));
    pair(7, 2, Msg(TxtAirChanges), TConversions::Number2String(Room.GetAirChanges(), 2));
    const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
    pair(8, 2, Msg(TxtSupplyDiffuserCount), QString::number(supply ? supply->GetQuantity() : 0));
    const bool exhaust = Room.GetSupplyAndExhaust();
    if (exhaust) {
        const Cls_SelSetting* grilles = Room.GetSelSetting(GK_Exhaust);
        pair(9, 2, Msg(TxtExhaustAirflow), AirflowText(Room.GetRoomExhaustAirflow()));
        pair(10, 2, Msg(TxtExhaustGrilleCount), QString::number(grilles ? grilles->GetQuantity() : 0));
    }
    // Unused right-hand cells are hidden: rows 11 to 13 with exhaust, rows 9 to 13 without.
    for (int r = exhaust ? 11 : 9; r <= 13; ++r)
        for (int c = 2; c < 4; ++c)
            t->SetCellHidden(r, c, true);
    t->SetColLeftBorder(2, 2);
    return t;
}

TMarkupParagraph* TReporting::AddDiffuserTable(Cls_Room& Room)
{
    const bool exhaust = Room.GetSupplyAndExhaust();
    // Two columns for supply alone, four when the room also has exhaust.
    const int cols = exhaust ? 4 : 2;
    auto t = NewTable(5, cols);
    const int labels[4] = {TxtPhoto, TxtRange, TxtRangeDescription, TxtSubCategory};
    for (int kind : {GK_Supply, GK_Exhaust}) {
        if (kind == GK_Exhaust && !exhaust)
            break;
        // Supply uses columns 0 and 1, exhaust columns 2 and 3.
        const int c = kind == GK_Supply ? 0 : 2;
        TitleCell(*t, 0, c, c + 1, Msg(kind == GK_Supply ? TxtSupplyDiffusers : TxtExhaustGrilles));
        for (int r = 1; r <= 4; ++r)
            LabelCell(*t, r, c, Msg(labels[r - 1]));
        // The value column is 420 wide alone, or 210 when two products share the row.
        t->SetColWidth(c + 1, exhaust ? 210 : 420);
        const Cls_Product* product = ProductOf(Room, kind);
        // The labels stay even without a product, leaving the values empty.
        if (!product)
            continue;
        const int photoClass = kind == GK_Supply ? RO_SupplyPhoto : RO_ExhaustPhoto;
        const QImage* photo = product->GetSmallPhoto();
        PictureCell(*t, 1, c + 1, photoClass, photo ? *photo : QImage());
        t->SetCellTextAlign(1, c + 1, AlignCentre);
        ValueCell(*t, 2, c + 1, product->GetRange(), AlignLeading);
        ValueCell(*t, 3, c + 1, product->GetRangeDescription(), AlignLeading);
        ValueCell(*t, 4, c + 1, product->GetSubCatDescription().isEmpty() ? product->GetCatalogueSubCategory()
                                                                           : product->GetSubCatDescription(),
                  AlignLeading);
    }
    if (exhaust)
        t->SetColLeftBorder(2, 2);
    return PlaceHolder(RO_DiffuserTable, AddTable(RO_DiffuserTable, std::move(t)));
}

std::unique_ptr<TTableFormatting> TReporting::TechnicalTable(Cls_Room& Room) const
{
    const bool exhaust = Room.GetSupplyAndExhaust();
    const Cls_Product* supplyProduct = ProductOf(Room, GK_Supply);
    const bool angles = HasBlowAngles(supplyProduct);
    // Rows: the title, ten value rows, the throw and, for a product with blow angles, the angle.
    auto t = NewTable(angles ? 13 : 12, exhaust ? 4 : 2);
    const QString throwLabel = Msg(TxtThrowFor, {VelocityText(kThrowVt)});
    for (int kind : {GK_Supply, GK_Exhaust}) {
        if (kind == GK_Exhaust && !exhaust)
            break;
        const int c = kind == GK_Supply ? 0 : 2;
        TitleCell(*t, 0, c, c + 1, Msg(kind == GK_Supply ? TxtSupplyDiffusers : TxtExhaustGrilles));
        const int labels[] = {TxtSizeMm, TxtRange, TxtMounting, TxtUnitAirflow, TxtUnitAk, TxtVk,
                              TxtUnitDBA, TxtUnitNR, TxtTotalNR, TxtUnitPD};
        for (int r = 0; r < 10; ++r)
            LabelCell(*t, r + 1, c, Msg(labels[r]));
        if (kind == GK_Supply) {
            LabelCell(*t, 11, c, throwLabel);
            if (angles)
                LabelCell(*t, 12, c, Msg(TxtBlowAngle));
        }
        Cls_SelSetting* s = Room.GetSelSetting(kind);
        const Cls_Product* product = ProductOf(Room, kind);
        if (!s || !product)
            continue;
        const double roomAirflow = kind == GK_Supply ? Room.GetRoomSupplyAirflow() : Room.GetRoomExhaustAirflow();
        // The unit airflow is the room's airflow shared over the setting's quantity.
        const double unitAirflow = AirflowPerDevice(roomAirflow, s->GetQuantity());
        const double unitNR = TAcoustic::DBAToNR(s->GetUnitDBA());
        ValueCell(*t, 1, c + 1, s->GetSize(), AlignCentre);
        ValueCell(*t, 2, c + 1, product->GetRange());
        ValueCell(*t, 3, c + 1,
                  TTranslation::TermFor(Cls_Room::GetProjectionName(s->GetMounting()), 1,
                                        TPreferences::GetLanguageIndex()));
        ValueCell(*t, 4, c + 1, AirflowText(unitAirflow));
        ValueCell(*t, 5, c + 1, AkText(s->GetAk()));
        ValueCell(*t, 6, c + 1, VelocityText(s->GetUnitV0()));
        ValueCell(*t, 7, c + 1, DBAText(s->GetUnitDBA()));
        ValueCell(*t, 8, c + 1, TAcoustic::NRToString(unitNR));
        ValueCell(*t, 9, c + 1, TAcoustic::NRToString(s->GetRoomNR()));
        ValueCell(*t, 10, c + 1, PressureText(s->GetUnitPD()));
        if (kind == GK_Supply) {
            // The throw is the distance at which the jet slows to kThrowVt. It comes from the
            // product for this unit airflow and Ak, adjusted by SurfaceEffectK depending on
            // whether the supply runs along a surface.
            ValueCell(*t, 11, c + 1, LengthText(SurfaceEffectK(product->GetX(unitAirflow, s->GetAk(), kThrowVt),
                                                               Room.SupplyAlongSurface())));
            if (angles)
                ValueCell(*t, 12, c + 1, AngleText(Room.GetAngle()));
        }
    }
    if (exhaust) {
        t->SetColLeftBorder(2, 2);
        // Exhaust has no throw or angle rows, so its cells there are hidden.
        for (int r = 11; r < t->RowCount(); ++r)
            for (int c = 2; c < 4; ++c)
                t->SetCellHidden(r, c, true);
    }
    return t;
}

void TReporting::AddSoundTable(Cls_Room& Room)
{
    // The octave bands of a unit's sound power, unweighted, and their energetic total in dB; the
    // unit's A-weighted level stands in the technical table, its noise rating on the gauge.
    constexpr int kTotalCol = 9;
    const bool exhaust = Room.GetSupplyAndExhaust();
    // Rows: the title, the frequencies, then per unit a band row and a gauge row, giving 4 or 6
    // rows.
    auto t = NewTable(exhaust ? 6 : 4, kTotalCol + 1);
    TitleCell(*t, 0, 0, kTotalCol, Msg(TxtSoundSpectrum));
    LabelCell(*t, 1, 0, Msg(TxtFrequencies));
    const char* bands[8] = {"63", "125", "250", "500", "1000", "2000", "4000", "8000"};
    for (int b = 0; b < 8; ++b) {
        LabelCell(*t, 1, b + 1, QString::fromLatin1(bands[b]));
        t->SetCellTextAlign(1, b + 1, AlignCentre);
    }
    LabelCell(*t, 1, kTotalCol, Msg(TxtTotal));
    t->SetCellTextAlign(1, kTotalCol, AlignCentre);
    t->SetColLeftBorder(kTotalCol, 2);
    for (int kind : {GK_Supply, GK_Exhaust}) {
        if (kind == GK_Exhaust && !exhaust)
            break;
        const int row = kind == GK_Supply ? 2 : 4;
        LabelCell(*t, row, 0, Msg(kind == GK_Supply ? TxtSupplyDBA : TxtExhaustDBA));
        // The gauge row spans all columns, so the dial sits centred under its band row.
        t->MergeCells(row + 1, row + 1, 0, kTotalCol);
        t->SetCellTextAlign(row + 1, 0, AlignCentre);
        const Cls_SelSetting* s = Room.GetSelSetting(kind);
        const Cls_Product* product = ProductOf(Room, kind);
        if (!s || !product)
            continue;
        const TSoundTable levels = product->GetSoundData(s->GetUnitDBA());
        for (int b = 0; b < 8; ++b)
            ValueCell(*t, row, b + 1, BandLevelText(levels[size_t(b)]), AlignCentre);
        // The total column is the energetic sum of the eight bands. A dash appears when no band is
        // finite.
        const double total = LevelSum(std::vector<double>(levels.begin(), levels.end()));
        ValueCell(*t, row, kTotalCol, std::isfinite(total) ? TConversions::Number2String(total, 1) : QStringLiteral("-"),
                  AlignCentre);
        const double unitNR = TAcoustic::DBAToNR(s->GetUnitDBA());
        const QImage gauge = TGauge::Picture(5, GaugeWidth, GaugeHeight, 10, TAcoustic::ReduceNR(unitNR),
                                             QStringLiteral("NR 20;NR 30;NR 40;NR 50;") + TAcoustic::NRToString(unitNR));
        t->SetPlaceHolder(row + 1, 0, RO_NoiseGauge, AddPicture(RO_NoiseGauge, gauge));
    }
    PlaceHolder(RO_SoundTable, AddTable(RO_SoundTable, std::move(t)));
}

namespace {

// The storey and building names of a room.
void RoomParents(Cls_SimProject* Project, const Cls_Room& Room, QString& Floor, QString& Building)
{
    const Cls_Floor* floor = nullptr;
    const Cls_Building* building = nullptr;
    RoomPlace(Project, Room, floor, building);
    Floor = floor ? floor->GetName() : QString();
    Building = building ? building->GetName() : QString();
}

} // namespace

void TReporting::AddSelection(Cls_Room& Room, bool PageStart)
{
    TMarkupParagraph* heading = SectionHeading(Msg(TxtSelectionHeading, {Room.GetName()}), PageStart);
    QString floor, building;
    RoomParents(v_SimProject, Room, floor, building);
    Text(Msg(TxtRoomIsPartOf, {Room.GetName(), floor, building}));
    // The room table is kept with the section heading, so the heading never stands alone.
    KeepWith(heading, PlaceHolder(RO_RoomTable, AddTable(RO_RoomTable, RoomTable(Room))), PageStart);
    NewLine();
    Figure(RO_PositioningPicture,
           PositioningScene(Room, Report3DSize, Room.GetRotatePosX(), Room.GetRotatePosY(), Room.GetRotatePosZ()),
           {Room.GetName(), Msg(Txt3DView)});
    // The diffuser heading never forces a page of its own. It moves only when its table does not
    // fit under it.
    TMarkupParagraph* diffusers = SectionHeading(Msg(TxtDiffuserHeading, {Room.GetName()}), false);
    KeepWith(diffusers, AddDiffuserTable(Room), false);
    NewLine();
    PlaceHolder(RO_TechnicalTable, AddTable(RO_TechnicalTable, TechnicalTable(Room)));
    NewLine();
    AddSoundTable(Room);
    Text(Msg(TxtSoundLegend));
    NewLine();
}

// ---- Positioning

void TReporting::AddPositioning(Cls_Room& Room, bool PageStart)
{
    TMarkupParagraph* heading = SectionHeading(
        Msg(Room.GetSupplyAndExhaust() ? TxtSupplyExhaustProjections : TxtSupplyProjection, {Room.GetName()}),
        PageStart);
    if (!Room.ReadyForPositioning()) {
        Text(Msg(TxtNotSelected));
        return;
    }
    if (Room.RoomIsEmpty())
        Room.LoadWalls();
    // One picture per mounting. Settings with a mounting of zero or less are skipped, and so is a
    // setting whose mounting equals the previous one's.
    int previous = -1;
    bool first = true;
    for (const auto& setting : Room.GetSelSettings()) {
        const int mounting = setting->GetMounting();
        if (mounting <= 0 || mounting == previous)
            continue;
        previous = mounting;
        const QString surface = TTranslation::TermFor(Cls_Room::GetProjectionName(mounting), 1,
                                                      TPreferences::GetLanguageIndex());
        TMarkupParagraph* holder = nullptr;
        // MinWidth equal to kPictureWidth gives the labels room on a full-width canvas; the
        // picture is then cropped to what it shows.
        Figure(RO_PositioningPicture,
               SurfacePicture(Room, Cls_Room::MountingToView(mounting), kPictureWidth, kPictureHeight, kPictureWidth),
               {Room.GetName(), surface}, &holder);
        // A surface that could not be drawn adds nothing. The heading then waits for the next
        // picture.
        if (!holder)
            continue;
        if (first)
            KeepWith(heading, holder, PageStart);
        first = false;
    }
}

// ---- Simulation

namespace {

// The caption words of a section: "Front view" (section 3, across the width) or "Left view".
QString ViewName(int View)
{
    return Msg(View == SS_FrontWall ? TxtFrontView : TxtLeftView);
}

} // namespace

void TReporting::AddSimulation(Cls_Room& Room, bool PageStart, const TReportSections& Sections)
{
    const Cls_Product* supply = ProductOf(Room, GK_Supply);
    const Cls_SelSetting* s = Room.GetSelSetting(GK_Supply);
    TMarkupParagraph* heading = SectionHeading(
        Msg(TxtSimulationHeading,
            {Room.GetName(), supply ? supply->GetRange() : QString(), s ? s->GetSize() : QString()}),
        PageStart);
    if (TRoomSimulation::CheckReady(Room) != 0) {
        Text(Msg(TxtNotSimulated));
        return;
    }
    const std::vector<int> allowed = TRoomSimulation::SimViews(Room);
    const auto isAllowed = [&allowed](int View) {
        return std::find(allowed.begin(), allowed.end(), View) != allowed.end();
    };
    // Front is section 3 and left is section 1; with both asked, front comes first. With neither
    // asked, the room's own available views are used.
    int view1 = -1, view2 = -1;
    if (Sections.AddFrontView || Sections.AddLeftView) {
        view1 = Sections.AddFrontView ? 3 : 1;
        view2 = Sections.AddFrontView && Sections.AddLeftView ? 1 : -1;
        Room.CheckRequiredSimViews(view1, view2);
    } else {
        Room.GetAvailableSimViews(view1, view2);
    }
    // Views the simulation does not allow are dropped. If the first is not allowed, the second
    // takes its place: front and left asked with only 1 allowed give view1 = 1 and no view2.
    if (!isAllowed(view1)) {
        view1 = isAllowed(view2) ? view2 : -1;
        view2 = -1;
    }
    if (!isAllowed(view2) || view2 == view1)
        view2 = -1;
    // Without any allowed section the chapter shows only the not-simulated message.
    if (view1 < 0) {
        Text(Msg(TxtNotSimulated));
        return;
    }
    if (Sections.AddSummerVelocity || Sections.AddSummerTemp) {
        TMarkupParagraph* summer =
            v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PHeading3, Msg(TxtResultsSummer)));
        Bookmark(summer, kLevelSeason, Msg(TxtResultsSummer));
        // The chapter's heading goes with the first picture, unless it begins a page anyway.
        AddSeason(Room, view1, view2, true, Sections, PageStart ? nullptr : heading);
    }
    if (Sections.AddWinterVelocity || Sections.AddWinterTemp) {
        TMarkupParagraph* winter =
            v_Markup->AddParagraph(std::make_unique<TMarkupParagraph>(PHeading3, Msg(TxtResultsWinter)));
        Bookmark(winter, kLevelSeason, Msg(TxtResultsWinter));
        // Winter passes its own heading, so that heading moves with winter's pictures.
        AddSeason(Room, view1, view2, false, Sections, winter);
    }
    // What the draught tables' abbreviations mean, once for the chapter.
    if (Sections.AddSummerVelocity || Sections.AddWinterVelocity) {
        Text(Msg(TxtDRNote));
        Text(Msg(TxtVrNote));
        NewLine();
    }
}

void TReporting::AddSeason(Cls_Room& Room, int View1, int View2, bool Summer, const TReportSections& Sections,
                           TMarkupParagraph* Heading)
{
    const bool velocity = Summer ? Sections.AddSummerVelocity : Sections.AddWinterVelocity;
    const bool temperature = Summer ? Sections.AddSummerTemp : Sections.AddWinterTemp;
    // Both profiles of the first section must exist, even when only one is asked for; otherwise
    // the season adds nothing.
    Cls_SimSetting* speedSetting = Room.FindSimSetting(View1, Summer, true);
    Cls_SimSetting* tempSetting = Room.FindSimSetting(View1, Summer, false);
    if (!speedSetting || !tempSetting)
        return;
    TRoomSimulation::PrepareSetting(Room, *speedSetting);
    TRoomSimulation::PrepareSetting(Room, *tempSetting);
    // The temperature runs reuse the velocity setting's unit airflow.
    const double velocityAirflow = speedSetting->GetUnitAirflow();
    const bool isothermal = Isothermal(*tempSetting);
    // The runs of the first section, made for the 3D pictures and used again for their results.
    std::shared_ptr<TRoomSimulation> runs[2];
    // runs[1] holds the velocity run and runs[0] the temperature run of the first section. They
    // are handed to AddResultBlock so that section is not run twice.
    std::vector<std::pair<QImage, QStringList>> scenes;
    const auto scene = [&](Cls_SimSetting& Setting) {
        // The jets of this setting; a temperature run takes the velocity run's airflow, as its
        // results below do.
        const bool speed = Setting.GetForSpeed();
        auto simulation = std::make_shared<TRoomSimulation>();
        const bool run = simulation->Run(TSimulationInput::FromRoom(Room, View1, Summer, speed,
                                                                    RunAirflow(speed, velocityAirflow))) == 0;
        // When the run fails, the scene shows the room without jets or occupant.
        QImage picture = SimulationScene(Room, run ? simulation.get() : nullptr);
        if (run)
            runs[speed ? 1 : 0] = simulation;
        if (!picture.isNull())
            scenes.push_back({std::move(picture), {Room.GetName(), Msg(Txt3DView), Msg(Summer ? TxtSummer : TxtWinter),
                                                   Msg(speed ? TxtVelocity : TxtTemperature)}});
    };
    if (velocity)
        scene(*speedSetting);
    if (temperature) {
        if (isothermal)
            Text(Msg(TxtIsothermic));
        else
            scene(*tempSetting);
    }
    // The season's 3D pictures side by side, the heading going with them.
    TMarkupParagraph* first = scenes.size() == 1 ? nullptr : FigureRow(RO_SimulationPicture, scenes);
    // One scene becomes a single figure and two become a side-by-side row. With none, FigureRow
    // returns null and nothing is added.
    if (scenes.size() == 1)
        Figure(RO_SimulationPicture, scenes.front().first, scenes.front().second, &first);
    // The heading goes with the pictures.
    if (first && Heading)
        Heading->SetNewPage(true, first);
    // For each section the velocity block comes before the temperature block. An isothermal season
    // has no temperature block.
    for (int view : {View1, View2}) {
        if (view < 0)
            continue;
        if (velocity)
            AddResultBlock(Room, view, Summer, true, Sections, velocityAirflow, view == View1 ? runs[1] : nullptr);
        if (temperature && !isothermal)
            AddResultBlock(Room, view, Summer, false, Sections, velocityAirflow, view == View1 ? runs[0] : nullptr);
    }
}

void TReporting::AddResultBlock(Cls_Room& Room, int View, bool Summer, bool Speed, const TReportSections& Sections,
                                double VelocityAirflow, std::shared_ptr<TRoomSimulation> Done)
{
    Cls_SimSetting* setting = Room.FindSimSetting(View, Summer, Speed);
    if (!setting)
        return;
    TRoomSimulation::PrepareSetting(Room, *setting);
    // The run of this view, season and profile when it was made already.
    std::shared_ptr<TRoomSimulation> simulation = std::move(Done);
    // A run handed in is reused. Otherwise this view's run is made here with the velocity airflow.
    int notRun = 0;
    if (!simulation) {
        simulation = std::make_shared<TRoomSimulation>();
        notRun = simulation->Run(TSimulationInput::FromRoom(Room, View, Summer, Speed, RunAirflow(Speed, VelocityAirflow)));
    }
    if (notRun != 0) {
        Text(Msg(TxtNotSimulated));
        return;
    }
    // With jet intersections switched off, only the jet ends are drawn.
    Figure(RO_SimulationPicture,
           SectionPicture(Room, simulation, kPictureWidth, kPictureHeight, true, !Sections.AddJetIntersections,
                          kPictureWidth),
           {Room.GetName(), ViewName(View), Msg(Summer ? TxtSummer : TxtWinter), Msg(Speed ? TxtVelocity : TxtTemperature)});

    const Cls_Product* product = ProductOf(Room, GK_Supply);
    const bool angles = HasBlowAngles(product);
    const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
    // The unit airflow is read from the run's setup, so a temperature run shows the velocity
    // airflow it ran with.
    const double unitAirflow = simulation->Shown().Setup.UnitAirflow;
    {
        // The simulation's values on the left; for a velocity simulation the sound pressure at
        // the occupant beside them on the right, so that the block takes half the height.
        const int simRows = angles ? 9 : 8;
        // A velocity block needs at least 10 rows for its sound side: a title and nine rows.
        auto t = NewTable(Speed ? std::max(simRows, 10) : simRows, Speed ? 4 : 2);
        TitleCell(*t, 0, 0, 1, Msg(TxtSimulationResults));
        int r = 1;
        const auto row = [&](const QString& Label, const QString& Value) {
            LabelCell(*t, r, 0, Label);
            ValueCell(*t, r, 1, Value);
            ++r;
        };
        row(Msg(TxtPeriod), Msg(Summer ? TxtSummer : TxtWinter));
        row(Msg(TxtSimulationType), Msg(Speed ? TxtVelocity : TxtTemperature));
        row(Msg(TxtUnitAirflow), AirflowText(unitAirflow));
        // The total is the unit airflow times the supply quantity: 0.05 × 4 gives 0.2.
        row(Msg(TxtTotalAirflow), AirflowText(unitAirflow * (supply ? supply->GetQuantity() : 0)));
        row(Msg(TxtRoomTemperature), TemperatureText(setting->GetRoomTemp()));
        row(Msg(TxtJetTemperature), TemperatureText(setting->GetJetTemp()));
        if (angles)
            row(Msg(TxtBlowAngle), AngleText(setting->GetAngle()));
        row(Msg(TxtHumanHeight), LengthText(setting->GetHumanSize()));
        // Left-hand rows beyond the last value are hidden, so only the sound side fills them.
        for (; r < t->RowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                t->SetCellHidden(r, c, true);
        if (Speed) {
            const TSoundData sound = Room.GetSoundSpectrum(*setting);
            TitleCell(*t, 0, 2, 3, Msg(TxtSoundPressureResults));
            const QString indent(4, QLatin1Char(' '));
            LabelCell(*t, 1, 2, Msg(TxtHumanStanding));
            t->MergeCells(1, 1, 2, 3);
            const auto srow = [&](int R, const QString& Label, const QString& Value) {
                LabelCell(*t, R, 2, Label);
                ValueCell(*t, R, 3, Value);
            };
            srow(2, indent + Msg(TxtMinSound), TAcoustic::DBAToString(sound.Standing.MinSoundPressure));
            srow(3, indent + Msg(TxtPositionFromOrigin), LengthText(sound.Standing.HumanPosMin));
            srow(4, indent + Msg(TxtMaxSound), TAcoustic::DBAToString(sound.Standing.MaxSoundPressure));
            srow(5, indent + Msg(TxtPositionFromOrigin), LengthText(sound.Standing.HumanPosMax));
            LabelCell(*t, 6, 2, Msg(TxtHumanSitting));
            t->MergeCells(6, 6, 2, 3);
            srow(7, indent + Msg(TxtMinSound), TAcoustic::DBAToString(sound.Sitting.MinSoundPressure));
            srow(8, indent + Msg(TxtMaxSound), TAcoustic::DBAToString(sound.Sitting.MaxSoundPressure));
            srow(9, Msg(TxtReverberation), TConversions::Number2String(sound.RTime, 2) + QStringLiteral(" s"));
            t->SetColLeftBorder(2, 2);
        }
        PlaceHolder(RO_SimulationTable, AddTable(RO_SimulationTable, std::move(t)));
        NewLine();
    }
    if (Speed) {
        double v = 0, temp = 0, dr = 0;
        simulation->Human().GetAverageHuman(v, temp, dr);
        // The summary shows the first section's results.
        TSeasonResult& result = ResultOf(Room, Summer);
        // The first section's result wins. A later section fills the summary only when nothing
        // valid is there yet.
        if (!result.Valid || View == TRoomSimulation::FirstSimView(Room))
            result = {true, v, temp, dr};
        const QString drText = THumanMeasuringPoints::DraughtRateText(dr, v, 2);
        auto d = NewTable(angles ? 7 : 6, 3);
        TitleCell(*d, 0, 0, 2, Msg(Summer ? TxtDraughtSummer : TxtDraughtWinter));
        int r = 1;
        const auto drow = [&](const QString& Label, const QString& Value) {
            LabelCell(*d, r, 0, Label);
            ValueCell(*d, r, 1, Value);
            ++r;
        };
        drow(Msg(TxtDraughtRate), drText + QStringLiteral(" %"));
        drow(Msg(TxtDraughtClass), DraughtClass(dr));
        drow(Msg(TxtAverageVrPerson), VelocityText(v));
        drow(Msg(TxtAverageTemperature), TemperatureText(temp));
        drow(Msg(TxtAverageVrZone), VelocityText(simulation->AverageResidualSpeed().value_or(0)));
        if (angles)
            drow(Msg(TxtBlowAngle), AngleText(setting->GetAngle()));
        // The dial's column is merged over every row below the title, so the dial stands as high
        // as the values beside it.
        d->MergeCells(1, d->RowCount() - 1, 2, 2);
        d->SetCellTextAlign(1, 2, AlignCentre);
        d->SetCellBackground(1, 2, kWhite);
        // The dial as high as the rows beside it.
        d->SetColWidth(2, kDraughtGaugeWidth);
        const QImage gauge = TGauge::Picture(3, GaugeWidth, GaugeHeight, 0, dr, DraughtGaugeTitles(dr));
        d->SetPlaceHolder(1, 2, RO_DraughtGauge, AddPicture(RO_DraughtGauge, gauge));
        PlaceHolder(RO_DraughtTable, AddTable(RO_DraughtTable, std::move(d)));
        NewLine();
    }
}

// ---- Output

double TReporting::InterpretOnScreen(QPainter& Painter, double Width, double Height, double YOffset)
{
    if (!v_Markup)
        return 0;
    // The screen draws at font scale 1.
    v_Markup->SetFontScale(1);
    TTextDrawing drawing(&Painter, PlaceHolders());
    // The width is reduced by 5 pixels and kept at least 1.
    drawing.SetDimensions(YOffset, std::max(1.0, Width - 5), Height);
    double width = 0, height = 0;
    drawing.DrawTextMarkup(*v_Markup, 0, 0, width, height);
    // Returns the height of the whole drawn tree.
    return height;
}

void TReporting::MakePageStructures(const QImage& PrintLogo)
{
    TTextAttrsManager& attrs = v_Markup->GetTextAttrsManager();
    constexpr double size = 9;
    constexpr TColor black = 0xFF000000;
    // The intro pages get their own header and footer; every other page gets v_Header and
    // v_Footer.
    v_IntroHeader = std::make_unique<TPageStructure>(attrs);
    v_IntroHeader->AddTextElement(LeftElement, QStringLiteral(" "), size, 0, black);
    v_IntroFooter = std::make_unique<TPageStructure>(attrs);
    v_IntroFooter->AddGlobalElement(true, Msg(msg::DelmaroAirDiffusionSA), size, 0, black);
    v_Header = std::make_unique<TPageStructure>(attrs);
    // The print logo is added to the header only when one is given.
    if (!PrintLogo.isNull())
        v_Header->AddBitmapElement(LeftElement, PrintLogo);
    v_Header->AddTextElement(RightElement, Msg(TxtReportHeader), size, 0, black);
    v_Footer = std::make_unique<TPageStructure>(attrs);
    // The footer is dated when the page structures are made.
    v_Footer->AddTextElement(MiddleElement, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), size, 0, black);
    // The page number element fills in each page's number when the file is laid out.
    v_Footer->AddAutoPageElement(RightElement, Msg(TxtPage), size, 0, black);
}

void TReporting::MakeDocumentInfo()
{
    TDocumentInfo info;
    const QString kind = Msg(TxtReportTitle);
    // Title: the project name followed by the report title, or the report title alone when there
    // is no project name.
    info.Title = v_Intro.ProjectName.isEmpty() ? kind : v_Intro.ProjectName + QStringLiteral(" - ") + kind;
    info.Author = v_Intro.UserName;
    info.Subject = v_Intro.ClientName.isEmpty() ? kind : kind + QStringLiteral(" - ") + v_Intro.ClientName;
    QStringList keywords;
    for (const QString& word : {v_Intro.ClientName, v_Intro.ProjectName, v_Intro.Reference})
        if (!word.trimmed().isEmpty())
            keywords << word.trimmed();
    // Every room in the outline adds its name as a keyword. Duplicates are removed below.
    for (const TBookmark& b : v_Bookmarks)
        if (b.Level == kLevelRoom)
            keywords << b.Title;
    keywords.removeDuplicates();
    info.Keywords = keywords.join(QStringLiteral("; "));
    // English is the default when no language preference is set.
    info.Language = TPreferences::GetLanguage().isEmpty() ? QStringLiteral("en") : TPreferences::GetLanguage();
    v_Markup->SetDocumentInfo(std::move(info));
}

bool TReporting::InterpretForPdf(const QString& FileName, const QImage& PrintLogo, TPdfResult* Result)
{
    if (!v_Markup)
        return false;
    // A file another program holds open with a lock is not replaced under it.
    if (platform::IsLockedByOther(FileName)) {
        // The caller learns the reason through Result's message number and text.
        if (Result) {
            Result->MsgNr = MsgPdfFileLocked;
            Result->ErrorText = Msg(MsgPdfFileLocked);
        }
        return false;
    }
    // The page structures are made once. Later calls reuse them, and their PrintLogo has no
    // effect.
    if (!v_Header)
        MakePageStructures(PrintLogo);
    constexpr double margin = 2;
    // The contents learn their page numbers from a layout of the whole report; the numbers only
    // fill cells of a fixed width, so the pages stay as they were laid out.
    if (v_Contents) {
        // A failed first layout leaves the contents without page numbers, and the file is still
        // saved.
        TPdfResult layout;
        if (TPDFReporting::LayOut(v_Markup.get(), PlaceHolders(), v_IntroHeader.get(), v_IntroFooter.get(),
                                  v_Header.get(), v_Footer.get(), margin, margin, margin, margin, layout, true))
            FillContents(layout.Outline);
    }
    // The encoder is passed along, so pictures held compressed are written without being decoded.
    return TPDFReporting::SavePdf(FileName, true, v_Markup.get(), PlaceHolders(), v_IntroHeader.get(),
                                  v_IntroFooter.get(), v_Header.get(), v_Footer.get(), margin, margin, margin, margin,
                                  Result, true, v_Encoder.get());
}

} // namespace brisavent
