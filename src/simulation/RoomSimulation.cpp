#include "RoomSimulation.h"
#include "MessageIds.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "PreferenceStores.h"
#include "RecordLists.h"
#include "UnitAirflow.h"
#include "Units.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace brisavent {

namespace {

// Messages of a room that cannot be simulated.
constexpr int kMsgNoSupplyRange = msg::CannotFindASelectedSupply;
constexpr int kMsgNoExhaustRange = msg::CannotFindASelectedExhaust;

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

// The figure's left edge (m) moved back within the comfort zone when it would stand past its right
// side.
double OccupantPosition(const TProjectionData& Projection, double HumanSize, double HumanPos)
{
    THumanMeasuringPoints human;
    human.SetHeightScale(HumanSize);
    const double comfortRight = Projection.Comfort.P1.X + Projection.ComfortWidth;
    return HumanPos + human.GetHumanWidth() > comfortRight ? comfortRight - human.GetHumanWidth() : HumanPos;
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
    const double perUnit = AirflowPerDevice(Room.GetRoomSupplyAirflow(), supply ? supply->GetQuantity() : 0);
    Room.SyncAirflowVal(summer, ClampUnitAirflow(Setting.GetUnitAirflow(), perUnit));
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
    // The figure stands within the section's comfort zone.
    const double humanPos = OccupantPosition(Room.GetProjectionData(view), Setting.GetHumanSize(), Setting.GetHumanPos());
    if (humanPos != Setting.GetHumanPos())
        Room.SyncHumanPosition(view, summer, humanPos);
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

namespace {

// The devices, jet data and setting of section SimView: the one shown (with the exhaust grilles of
// a room that has them) or the other one.
TSimulationSectionInput SectionInput(Cls_Room& Room, int SimView, bool ForSummer, bool ForSpeed, bool Shown)
{
    TSimulationSectionInput section;
    section.SimView = SimView;
    section.Setting = Room.FindSimSetting(SimView, ForSummer, ForSpeed);
    section.Projection = Room.GetProjectionData(SimView);
    section.Names = Cls_Room::GetProjectionStrings(SimView);
    const std::vector<Cls_Device*> diffusers = Room.GetSimDevices(GK_Supply, SimView, section.SupplyDucts);
    // The devices of the other section keep their abscissa there as their second one.
    if (!Shown)
        for (Cls_Device* device : diffusers)
            device->SetSecSimX(device->GetSimX());
    section.Diffusers = SnapshotDevices(diffusers);
    if (Shown && Room.GetSupplyAndExhaust())
        section.Exhausts = SnapshotDevices(Room.GetSimDevices(GK_Exhaust, SimView, section.ExhaustDucts));
    if (section.Setting)
        section.Setup = MakeJetSetup(Room, *section.Setting, SimView);
    return section;
}

} // namespace

TSimulationInput TSimulationInput::FromRoom(Cls_Room& Room, int SimView, bool ForSummer, bool ForSpeed,
                                            std::optional<double> UnitAirflow)
{
    TSimulationInput input;
    input.ForSummer = ForSummer;
    input.ForSpeed = ForSpeed;
    input.NotReady = TRoomSimulation::CheckReady(Room);
    if (input.NotReady != 0)
        return input;
    const std::vector<int> views = TRoomSimulation::SimViews(Room);
    if (std::find(views.begin(), views.end(), SimView) == views.end())
        SimView = views.front();

    Room.DistributeAirflowAndProducts();
    // The other section first: the devices' section data are the shown section's in the end.
    if (views.size() == 2)
        input.Other = SectionInput(Room, SimView == SS_FrontWall ? SS_LeftWall : SS_FrontWall, ForSummer, ForSpeed, false);
    input.Shown = SectionInput(Room, SimView, ForSummer, ForSpeed, true);
    const Cls_SimSetting* setting = input.Shown.Setting;
    if (!setting) {
        input.NotReady = kMsgNoSupplyRange;
        return input;
    }
    if (UnitAirflow)
        input.Shown.Setup.UnitAirflow = *UnitAirflow;
    for (TSimDevice& device : input.Shown.Diffusers)
        device.Airflow = input.Shown.Setup.UnitAirflow;
    if (input.Other)
        for (TSimDevice& device : input.Other->Diffusers)
            device.Airflow = input.Other->Setup.UnitAirflow;

    const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
    input.SupplyDevices = AirflowDevices(supply ? supply->GetQuantity() : 0);
    input.RoomWidth = Room.GetWidth();
    input.RoomDepth = Room.GetDepth();
    input.RoomVolume = Room.GetWidth() * Room.GetDepth() * Room.GetHeight();
    input.DeltaTs = setting->GetDeltaTs();
    TPreferences::SortDeltaTs(input.DeltaTs);
    input.HumanSize = setting->GetHumanSize();
    input.HumanPos = setting->GetHumanPos();
    if (ForSpeed)
        input.HumanPoints = setting->GetHumanPoints();
    // The figure of the other section tells where across this section the occupant stands.
    if (const Cls_SimSetting* other = Room.FindSimSetting(SimView == SS_FrontWall ? SS_LeftWall : SS_FrontWall, ForSummer, ForSpeed))
        input.OtherHumanPos = other->GetHumanPos();
    if (ForSpeed) {
        Room.CalcDevice3DPositions();
        input.Sound = Room.SoundField(input.Shown.Setup.UnitAirflow);
    } else {
        input.Occupant = std::make_shared<const TSimulationInput>(FromRoom(Room, SimView, ForSummer, true));
    }
    return input;
}

std::unique_ptr<TSectionSimulation> TRoomSimulation::PrepareSection(const TSimulationSectionInput& Input)
{
    auto section = std::make_unique<TSectionSimulation>();
    static_cast<TSimulationSectionInput&>(*section) = Input;
    if (section->Setting)
        section->Zones = GetPrimaryZones(section->Setup, section->Diffusers);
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

int TRoomSimulation::Run(const TSimulationInput& Input)
{
    const auto started = std::chrono::steady_clock::now();
    v_Shown.reset();
    v_Other.reset();
    v_Human = THumanMeasuringPoints{};
    v_OccupantRun.reset();
    v_Input = Input;
    v_ForSummer = Input.ForSummer;
    v_ForSpeed = Input.ForSpeed;
    if (Input.NotReady != 0)
        return Input.NotReady;
    const bool forSpeed = Input.ForSpeed;

    // The other section first (without exhaust grilles), then the one shown.
    if (Input.Other)
        v_Other = PrepareSection(*Input.Other);
    v_Shown = PrepareSection(Input.Shown);
    if (!v_Shown->Setting)
        return kMsgNoSupplyRange;

    // The occupant stands within the comfort zone.
    v_Human.SetHeightScale(Input.HumanSize);
    v_Input.HumanPos = OccupantPosition(v_Shown->Projection, Input.HumanSize, Input.HumanPos);
    if (forSpeed)
        v_Human.SetHumanPoints(Input.HumanPoints);
    else
        v_Human.ClearIntersections();
    v_Human.SetSimOffset(v_Input.HumanPos);

    const TSimVals& deltaTs = Input.DeltaTs;
    if (v_Other && v_Other->Setting)
        TraceSection(*v_Other, forSpeed ? nullptr : &deltaTs);
    const TJetSetup& setup = v_Shown->Setup;
    if (forSpeed) {
        // Where no jet reaches, the occupied zone has the velocity of the room's recirculation.
        const double u0 = setup.SelAk > 0 ? setup.OutletVelocity() : 0;
        const double residual = TResidualData::RoomResidualVelocity(
            setup.UnitAirflow * Input.SupplyDevices / 1000, u0, Input.RoomVolume);
        v_Shown->Residual = std::make_unique<TResidualData>(v_Shown->Projection.Comfort, setup.RoomTemp, residual);
    }
    TraceSection(*v_Shown, forSpeed ? nullptr : &deltaTs);

    if (forSpeed) {
        v_Shown->Residual->Distribute();
        v_Shown->Residual->SetHumanPoints(v_Human);
        CalcHumanSound();
        v_Human.CalcDraughtRate(setup.RoomTemp);
    } else if (Input.Occupant) {
        // The occupant's velocities, temperatures, draught rates and sound come from the velocity
        // profile of the same section; the temperature bands do not give them.
        v_OccupantRun = std::make_unique<TRoomSimulation>();
        if (v_OccupantRun->Run(*Input.Occupant) == 0)
            v_Human = v_OccupantRun->Human();
        else
            v_OccupantRun.reset();
    }
    TZone::RemoveMultipleSpeedData(v_Shown->Context->Labels());
    ++v_RunCount;
    v_ElapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return 0;
}

void TRoomSimulation::CalcHumanSound()
{
    const TPoint3D p = THumanMeasuringPoints::GetHuman3DPos(v_Input.RoomWidth, v_Input.RoomDepth, v_Shown->SimView,
                                                            v_Input.HumanSize, v_Input.HumanPos, v_Input.OtherHumanPos);
    double head = 0, chest = 0;
    THumanMeasuringPoints::GetHumanSoundHeights(v_Input.HumanSize, head, chest);
    v_Human.SetSoundLevels(v_Input.Sound.LevelAt({p.X, float(head), p.Z}), v_Input.Sound.LevelAt({p.X, float(chest), p.Z}));
}

bool TRoomSimulation::MoveOccupant(double NewX)
{
    if (v_OccupantRun) {
        if (!v_OccupantRun->MoveOccupant(NewX))
            return false;
        v_Human = v_OccupantRun->Human();
        return true;
    }
    if (!v_Shown || !v_Shown->Setting || !v_Shown->Residual || !std::isfinite(NewX))
        return false;
    v_Input.HumanPos = NewX;
    v_Human.SetSimOffset(NewX);
    v_Human.SetHumanPoints(v_Input.HumanPoints);
    v_Shown->Residual->SetHumanPoints(v_Human);
    CalcHumanSound();
    v_Human.CalcDraughtRate(v_Shown->Setup.RoomTemp);
    return true;
}

} // namespace brisavent
