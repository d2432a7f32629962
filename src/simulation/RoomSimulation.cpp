#include "RoomSimulation.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "PreferenceStores.h"
#include "RecordLists.h"
#include "Units.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace brisavent {

namespace {

// Messages of a room that cannot be simulated.
constexpr int kMsgNoSupplyRange = 108;
constexpr int kMsgNoExhaustRange = 106;

constexpr double kMinUnitAirflow = 0.2777777777777778; // l/s: 1 m³/h, the slider's lowest value
constexpr double kAirflowHeadroom = 1.1;

// Whole steps of the user's display unit within the range the screen's list offers (from the
// truncated lower limit to the rounded upper one), in internal units: Steps per display unit.
template <class Q>
double ListEntry(double Value, double Lowest, double Highest, double Steps)
{
    const int unit = Q::GetCurrentIndex();
    // A converted limit such as 10 °C = 49.99999999 °F still counts as 50.
    const double lo = std::trunc(Q::Convert(0, unit, Lowest) * Steps + 1e-9);
    const double hi = std::nearbyint(Q::Convert(0, unit, Highest) * Steps);
    double shown = std::nearbyint(Q::Convert(0, unit, Value) * Steps);
    if (!std::isfinite(shown))
        shown = lo;
    return Q::Convert(unit, 0, std::clamp(shown, lo, hi) / Steps);
}

} // namespace

const std::vector<TSpeedData>& TSectionSimulation::Labels() const
{
    static const std::vector<TSpeedData> none;
    return Context ? Context->Labels() : none;
}

TRoomSimulation::~TRoomSimulation() = default;

int TRoomSimulation::CheckReady(Cls_Room& Room)
{
    if (!Room.FindProduct(GK_Supply) || !Room.GetMainWall() || !Room.GetMainWall()->HasSupplyDevices())
        return kMsgNoSupplyRange;
    if (Room.GetSupplyAndExhaust() && !Room.FindProduct(GK_Exhaust))
        return kMsgNoExhaustRange;
    if (!Room.ReadyForSimulation())
        return kMsgNoExhaustRange;
    if (SimViews(Room).empty())
        return kMsgNoSupplyRange;
    return Room.CheckDevicePositions();
}

std::vector<int> TRoomSimulation::SimViews(Cls_Room& Room)
{
    const TSimViews allowed = Room.GetAllowedSimViews(Room.GetSelSetting(GK_Supply));
    std::vector<int> views;
    for (int view : {3, 1})
        if (allowed.count(view))
            views.push_back(view);
    return views;
}

int TRoomSimulation::FirstSimView(Cls_Room& Room)
{
    const std::vector<int> views = SimViews(Room);
    if (views.empty())
        return 0;
    return views.size() == 2 && Room.GetSimView() == 1 ? 1 : views.front();
}

void TRoomSimulation::PrepareSetting(Cls_Room& Room, Cls_SimSetting& Setting)
{
    const bool summer = Setting.GetForSummer();
    const int view = Setting.GetView() == 3 ? 3 : 1;
    const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
    const int quantity = supply ? supply->GetQuantity() : 0;
    const double perUnit = quantity > 0 ? Room.GetRoomSupplyAirflow() / quantity : Room.GetRoomSupplyAirflow();
    double airflow = Setting.GetUnitAirflow();
    const double highest = std::max(kMinUnitAirflow, kAirflowHeadroom * perUnit);
    airflow = std::isfinite(airflow) ? std::clamp(airflow, kMinUnitAirflow, highest) : highest;
    Room.SyncAirflowVal(summer, airflow);
    Room.SyncRoomTempVal(summer, ListEntry<TTemperature>(Setting.GetRoomTemp(), 10, 40, 1));
    Room.SyncJetTempVal(summer, ListEntry<TTemperature>(Setting.GetJetTemp(), 5, 45, 1));
    if (const Cls_Product* product = supply ? supply->GetProduct() : nullptr) {
        bool rotated = false, swapped = false;
        Room.GetRotationSettings(GK_Supply, rotated, swapped);
        const std::vector<int> angles = product->GetAngleList(rotated);
        if (!angles.empty()) {
            int angle = Setting.GetAngle();
            if (std::find(angles.begin(), angles.end(), angle) == angles.end())
                angle = angles.front();
            Room.SyncAngleVal(view, summer, angle);
        }
    }
    Room.SyncHumanSize(ListEntry<TLength>(Setting.GetHumanSize(), 1.5, 2, 10));
    if (Setting.GetForSpeed()) {
        Room.SyncSpeeds(Setting.GetSpeeds());
    } else {
        TSimVals deltaTs = Setting.GetDeltaTs();
        TPreferences::SortDeltaTs(deltaTs);
        Room.SyncDeltaT(deltaTs);
    }
}

std::optional<double> TRoomSimulation::AverageResidualSpeed() const
{
    if (!v_Shown || !v_Shown->Residual)
        return std::nullopt;
    return v_Shown->Residual->GetAvgResidualSpeed();
}

std::unique_ptr<TSectionSimulation> TRoomSimulation::PrepareSection(Cls_Room& Room, int SimView, bool Shown)
{
    auto section = std::make_unique<TSectionSimulation>();
    section->SimView = SimView;
    section->Setting = Room.FindSimSetting(SimView, v_ForSummer, v_ForSpeed);
    section->Projection = Room.GetProjectionData(SimView);
    section->Names = Cls_Room::GetProjectionStrings(SimView);
    const std::vector<Cls_Device*> diffusers = Room.GetSimDevices(GK_Supply, SimView, section->SupplyDucts);
    // The devices of the other section keep their abscissa there as their second one.
    if (!Shown)
        for (Cls_Device* device : diffusers)
            device->SetSecSimX(device->GetSimX());
    section->Diffusers = SnapshotDevices(diffusers);
    const bool withExhausts = Shown && Room.GetSupplyAndExhaust();
    if (withExhausts)
        section->Exhausts = SnapshotDevices(Room.GetSimDevices(GK_Exhaust, SimView, section->ExhaustDucts));
    if (section->Setting) {
        section->Setup = MakeJetSetup(Room, *section->Setting, SimView);
        section->Zones = GetPrimaryZones(section->Setup, section->Diffusers);
    }
    return section;
}

void TRoomSimulation::TraceSection(TSectionSimulation& Section, const TSimVals* DeltaTs)
{
    Section.Context = std::make_unique<TSimContext>(Section.Setup, Section.Exhausts, Section.Residual.get());
    TSimContext& context = *Section.Context;
    if (DeltaTs)
        context.SetupContourTemps(*DeltaTs);
    std::vector<std::unique_ptr<TZone>> traced;
    for (auto& zone : Section.Zones) {
        if (!zone->ResetZone(context))
            continue;
        zone->CalcSpeedPath(context);
        if (zone->IsConsistent()) {
            traced.push_back(std::move(zone));
            continue;
        }
        // A zone with a point that is not a number is left out, and so are its labels.
        ++Section.DroppedZones;
        std::set<const TZone*> parts{zone.get()};
        for (const auto& secondary : zone->GetSecondaryZones())
            parts.insert(secondary.get());
        auto& labels = context.Labels();
        labels.erase(std::remove_if(labels.begin(), labels.end(),
                                    [&](const TSpeedData& l) { return parts.count(l.Zone) > 0; }),
                     labels.end());
    }
    Section.Zones = std::move(traced);
}

int TRoomSimulation::Run(Cls_Room& Room, int SimView, bool ForSummer, bool ForSpeed)
{
    const auto started = std::chrono::steady_clock::now();
    v_Shown.reset();
    v_Other.reset();
    v_Human = THumanMeasuringPoints{};
    v_OccupantRun.reset();
    v_ForSummer = ForSummer;
    v_ForSpeed = ForSpeed;
    if (const int message = CheckReady(Room))
        return message;
    const std::vector<int> views = SimViews(Room);
    if (std::find(views.begin(), views.end(), SimView) == views.end())
        SimView = views.front();

    Room.DistributeAirflowAndProducts();
    // The other section first (without exhaust grilles), then the one shown.
    if (views.size() == 2)
        v_Other = PrepareSection(Room, SimView == 3 ? 1 : 3, false);
    v_Shown = PrepareSection(Room, SimView, true);
    if (!v_Shown->Setting)
        return kMsgNoSupplyRange;
    const Cls_SimSetting& setting = *v_Shown->Setting;

    // The occupant stands within the comfort zone.
    v_Human.SetHeightScale(setting.GetHumanSize());
    double humanX = setting.GetHumanPos();
    const double comfortRight = v_Shown->Projection.Comfort.P1.X + v_Shown->Projection.ComfortWidth;
    if (humanX + v_Human.GetHumanWidth() > comfortRight) {
        humanX = comfortRight - v_Human.GetHumanWidth();
        Room.SyncHumanPosition(SimView, ForSummer, humanX);
    }
    if (ForSpeed)
        v_Human.SetHumanPoints(setting.GetHumanPoints());
    else
        v_Human.ClearIntersections();
    v_Human.SetSimOffset(humanX);
    if (Room.GetSimView() != SimView) {
        Room.SetSimView(SimView);
        records::StoreIfStored(Room);
    }

    TSimVals deltaTs = setting.GetDeltaTs();
    TPreferences::SortDeltaTs(deltaTs);
    if (v_Other && v_Other->Setting)
        TraceSection(*v_Other, ForSpeed ? nullptr : &deltaTs);
    if (ForSpeed) {
        // Where no jet reaches, the occupied zone has the velocity of the room's recirculation.
        const TJetSetup& setup = v_Shown->Setup;
        const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
        const int units = supply ? std::max(1, supply->GetQuantity()) : 1;
        const double u0 = setup.SelAk > 0 ? setup.OutletVelocity() : 0;
        const double residual = TResidualData::RoomResidualVelocity(
            setup.UnitAirflow * units / 1000, u0, Room.GetWidth() * Room.GetDepth() * Room.GetHeight());
        v_Shown->Residual =
            std::make_unique<TResidualData>(v_Shown->Projection.Comfort, setting.GetRoomTemp(), residual);
    }
    TraceSection(*v_Shown, ForSpeed ? nullptr : &deltaTs);

    if (ForSpeed) {
        v_Shown->Residual->Distribute();
        v_Shown->Residual->SetHumanPoints(v_Human);
        Room.CalcDevice3DPositions();
        Room.CalcHumanSoundPressure(setting, v_Human);
        v_Human.CalcDraughtRate(setting.GetRoomTemp());
    } else {
        // The occupant's velocities, temperatures, draught rates and sound come from the velocity
        // profile of the same section; the temperature bands do not give them.
        v_OccupantRun = std::make_unique<TRoomSimulation>();
        if (v_OccupantRun->Run(Room, SimView, ForSummer, true) == 0)
            v_Human = v_OccupantRun->Human();
        else
            v_OccupantRun.reset();
    }
    TZone::RemoveMultipleSpeedData(v_Shown->Context->Labels());
    ++v_RunCount;
    v_ElapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return 0;
}

bool TRoomSimulation::MoveOccupant(Cls_Room& Room, double NewX)
{
    if (v_OccupantRun) {
        if (!v_OccupantRun->MoveOccupant(Room, NewX))
            return false;
        v_Human = v_OccupantRun->Human();
        return true;
    }
    if (!v_Shown || !v_Shown->Setting || !v_Shown->Residual || !std::isfinite(NewX))
        return false;
    const Cls_SimSetting& setting = *v_Shown->Setting;
    Room.SyncHumanPosition(v_Shown->SimView, v_ForSummer, NewX);
    v_Human.SetSimOffset(NewX);
    v_Human.SetHumanPoints(setting.GetHumanPoints());
    v_Shown->Residual->SetHumanPoints(v_Human);
    Room.CalcHumanSoundPressure(setting, v_Human);
    v_Human.CalcDraughtRate(setting.GetRoomTemp());
    return true;
}

} // namespace brisavent
