// What the room gives the simulation: its eight simulation settings, the sections a layout can
// be seen in, the jet type, the temperature limits, the devices of a section with their
// coordinates, the devices' positions in the room, and the sound at the occupant.

#include "ClRoom.h"

#include "Acoustic.h"
#include "ClDevice.h"
#include "ClProduct.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "HumanMeasuringPoints.h"
#include "RecordLists.h"
#include "SoundField.h"
#include "UnitAirflow.h"
#include "Units.h"

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace brisavent {

namespace {

bool IsCeilingOrFloor(int Mounting) { return Mounting == 1 || Mounting == 2; }

// Temperature limits (°C). A value converted from another unit may miss a limit by a rounding
// error; it is accepted.
constexpr double kTempTolerance = 1e-9;

bool OutsideLimits(double TheVal, double Lowest, double Highest, QStringList& Params)
{
    const double celsius = TTemperature::Convert(TTemperature::GetCurrentIndex(), 0, TheVal);
    Params.clear();
    if (celsius >= Lowest - kTempTolerance && celsius <= Highest + kTempTolerance)
        return false;
    Params << TTemperature::DimValueAsUnitString(Lowest, false, QLatin1Char(' '))
           << TTemperature::DimValueAsUnitString(Highest, false, QLatin1Char(' '));
    return true;
}

} // namespace

// ---------------------------------------------------------------- simulation settings

int Cls_Room::SimIndex(int SimView, bool ForSummer, bool ForSpeed)
{
    return (ForSummer ? 5 : 1) + (ForSpeed ? 0 : 2) + (SimView == SS_FrontWall ? 0 : 1);
}

Cls_SimSetting* Cls_Room::GetSyncedSimSetting(int Index) const
{
    if (Index < 1 || Index > int(v_SyncedSimSettings.size()))
        return nullptr;
    return v_SyncedSimSettings[std::size_t(Index - 1)].get();
}

void Cls_Room::ReadSimSettings()
{
    for (const auto& setting : v_SyncedSimSettings)
        if (setting)
            return;
    for (auto& setting : records::TypedList<Cls_SimSetting>(GetAllSimSetting())) {
        std::unique_ptr<Cls_SimSetting>& entry =
            SimEntry(SimIndex(setting->GetView(), setting->GetForSummer(), setting->GetForSpeed()));
        // A second record for the same entry stays in the store until the settings are
        // deleted; the first one read is used.
        if (!entry)
            entry = std::move(setting);
    }
}

void Cls_Room::ReloadRecords()
{
    v_SelSettings.reset();
    for (auto& entry : v_SyncedSimSettings)
        entry.reset();
    ReadSimSettings();
    LoadWalls();
}

std::unique_ptr<Cls_SimSetting> Cls_Room::NewSimSetting(int Index)
{
    const bool forSummer = Index >= 5;
    const bool forSpeed = ((Index - 1) / 2) % 2 == 0;
    const int view = Index % 2 == 1 ? 3 : 1;
    auto setting = std::make_unique<Cls_SimSetting>();
    // The room's airflow shared over the supply devices.
    const Cls_SelSetting* supply = GetSelSetting(GK_Supply);
    const double unitAirflow = AirflowPerDevice(GetRoomSupplyAirflow(), supply ? supply->GetQuantity() : 0);
    // Both profiles of a season simulate the room's own design temperatures: a temperature
    // profile of a room at supply temperature shows that there is no difference to show rather
    // than one made up for it.
    const double roomTemp = forSummer ? GetRoomSummerTemp() : GetRoomWinterTemp();
    const double jetTemp = forSummer ? GetJetSummerTemp() : GetJetWinterTemp();
    if (forSpeed)
        setting->SetSpeeds();
    else
        setting->SetDeltaTs();
    setting->SetView(view);
    setting->SetForSummer(forSummer);
    setting->SetForSpeed(forSpeed);
    setting->SetUnitAirflow(unitAirflow);
    setting->SetRoomTemp(roomTemp);
    setting->SetJetTemp(jetTemp);
    setting->SetAngle(GetAngle());
    setting->SetHumanPoints();
    setting->SetHumanSize(1.7);
    // The figure stands in the middle of the section's comfort zone.
    const TProjectionData projection = GetProjectionData(view);
    setting->SetHumanPos(projection.Comfort.P1.X +
                         (projection.ComfortWidth - THumanMeasuringPoints::FigureWidth) / 2);
    setting->SetRoom(this);
    setting->Insert();
    return setting;
}

void Cls_Room::LoadSimSettings()
{
    if (SimEntry(1) || SimEntry(2))
        return;
    ReadSimSettings();
    const TSimViews allowed = GetAllowedSimViews(GetSelSetting(GK_Supply));
    for (int index = 1; index <= 8; ++index) {
        const bool sectionThree = index % 2 == 1;
        bool needed;
        if (allowed.count(1) && allowed.count(3))
            needed = true;
        else if (allowed.count(3))
            needed = sectionThree;
        else
            needed = !sectionThree;
        std::unique_ptr<Cls_SimSetting>& entry = SimEntry(index);
        if (needed && !entry) {
            entry = NewSimSetting(index);
        } else if (!needed && entry) {
            records::DeleteIfStored(*entry);
            entry.reset();
        }
    }
}

Cls_SimSetting* Cls_Room::FindSimSetting(int SimView, bool ForSummer, bool ForSpeed)
{
    LoadSimSettings();
    return SimEntry(SimIndex(SimView, ForSummer, ForSpeed)).get();
}

void Cls_Room::SyncEntries(std::initializer_list<int> Indices, const std::function<void(Cls_SimSetting&)>& Change)
{
    for (int index : Indices)
        if (Cls_SimSetting* setting = SimEntry(index).get()) {
            Change(*setting);
            records::StoreIfStored(*setting);
        }
}

// The entries of a season: 1..4 or 5..8.
void Cls_Room::SyncSeason(bool ForSummer, const std::function<void(Cls_SimSetting&)>& Change)
{
    if (ForSummer)
        SyncEntries({5, 6, 7, 8}, Change);
    else
        SyncEntries({1, 2, 3, 4}, Change);
}

void Cls_Room::SyncAirflowVal(bool ForSummer, double Airflow)
{
    SyncSeason(ForSummer, [Airflow](Cls_SimSetting& s) { s.SetUnitAirflow(Airflow); });
}

void Cls_Room::SyncRoomTempVal(bool ForSummer, double RoomTemp)
{
    SyncSeason(ForSummer, [RoomTemp](Cls_SimSetting& s) { s.SetRoomTemp(RoomTemp); });
}

void Cls_Room::SyncJetTempVal(bool ForSummer, double JetTemp)
{
    SyncSeason(ForSummer, [JetTemp](Cls_SimSetting& s) { s.SetJetTemp(JetTemp); });
}

// The angle and the figure belong to a season and a section: its velocity and its
// temperature-difference setting.
void Cls_Room::SyncAngleVal(int SimView, bool ForSummer, int TheAngle)
{
    SyncEntries({SimIndex(SimView, ForSummer, true), SimIndex(SimView, ForSummer, false)},
                [TheAngle](Cls_SimSetting& s) { s.SetAngle(TheAngle); });
}

void Cls_Room::SyncHumanPosition(int SimView, bool ForSummer, double NewPosition)
{
    SyncEntries({SimIndex(SimView, ForSummer, true), SimIndex(SimView, ForSummer, false)},
                [NewPosition](Cls_SimSetting& s) { s.SetHumanPos(NewPosition); });
}

void Cls_Room::SyncHumanSize(double TheHumanSize)
{
    SyncEntries({1, 2, 3, 4, 5, 6, 7, 8}, [TheHumanSize](Cls_SimSetting& s) { s.SetHumanSize(TheHumanSize); });
}

void Cls_Room::SyncSpeeds(const TSimVals& Speeds)
{
    SyncEntries({1, 2, 5, 6}, [&Speeds](Cls_SimSetting& s) { s.SaveSpeeds(Speeds); });
}

void Cls_Room::SyncDeltaT(const TSimVals& DeltaT)
{
    SyncEntries({3, 4, 7, 8}, [&DeltaT](Cls_SimSetting& s) { s.SaveDeltaTs(DeltaT); });
}

// ---------------------------------------------------------------- sections of a layout

TSimViews Cls_Room::GetAllowedSimViews(const Cls_SelSetting* SelSetting)
{
    if (!SelSetting)
        return {};
    const int mounting = SelSetting->GetMounting();
    if (IsDuctMounting(mounting))
        return SelSetting->GetDuctRowsOrCols() > 0 ? TSimViews{1} : TSimViews{3};
    switch (mounting) {
    case 8: case 9: case 11: return {1};
    case 6: case 7: case 10: return {3};
    case 1: case 2: break;
    default: return {};
    }
    const Cls_Product* product = SelSetting->GetProduct();
    if (!product)
        return {SS_LeftWall, SS_FrontWall};
    // The first supply device tells how the layout is turned; none counts as not turned.
    bool rotated = false;
    if (v_MainWall && !v_MainWall->GetDevices(GK_Supply).empty())
        rotated = v_MainWall->GetDevices(GK_Supply).front()->GetIsRotated();
    TSimViews result;
    if (product->BlowsPerpendicular()) {
        const int slotCount = SelSetting->GetSlots();
        result = (rotated && slotCount > 0) || (!rotated && slotCount == 0) ? TSimViews{3} : TSimViews{1};
    } else {
        const int directions = product->GetSimDirections();
        if (directions != 1 && directions != 2)
            return {SS_LeftWall, SS_FrontWall};
        result = rotated ? TSimViews{3} : TSimViews{1};
    }
    // Settings made for the other section are of no use: they go, and the next load makes
    // them for this one. The stored ones are read first, so that settings already there for
    // this section are kept.
    ReadSimSettings();
    const int summerSpeed = SimIndex(*result.begin(), true, true);
    if (!SimEntry(summerSpeed))
        DeleteSimSettings();
    return result;
}

void Cls_Room::GetAvailableSimViews(int& View1, int& View2)
{
    LoadSimSettings();
    View1 = SimEntry(5) ? 3 : 1;
    View2 = SimEntry(5) && SimEntry(6) ? 1 : -1;
}

void Cls_Room::CheckRequiredSimViews(int& View1, int& View2)
{
    int available1 = 0, available2 = 0;
    GetAvailableSimViews(available1, available2);
    if ((View2 >= 0 && View2 != available2) || View1 != available1) {
        View1 = available1;
        View2 = available2;
    }
}

// ---------------------------------------------------------------- jet type and temperatures

TJetType Cls_Room::GetJetType()
{
    const Cls_SelSetting* setting = GetSelSetting(GK_Supply);
    const Cls_Product* product = setting ? setting->GetProduct() : nullptr;
    const int mounting = setting ? setting->GetMounting() : 0;
    const int category = product ? product->GetCategory() : 0;
    const bool radial = category == PC_Swirl || category == PC_Circular;
    const bool linear = category == PC_Slot;
    const bool vertical =
        mounting == MT_DuctBottom || (IsCeilingOrFloor(mounting) && product && product->BlowsPerpendicular());
    if (vertical) {
        if (radial)
            return TJetType::RadialVertFree;
        if (linear)
            return TJetType::LinearVertFree;
        return setting->GetDiam() < 1 ? TJetType::CompactVertFree : TJetType::RadialVertFree;
    }
    if (mounting >= 6 && mounting <= 15)
        return radial ? TJetType::RadialFree : linear ? TJetType::LinearFree : TJetType::CompactFree;
    return radial ? TJetType::RadialWall : linear ? TJetType::LinearWall : TJetType::CompactWall;
}

bool Cls_Room::CheckRoomTemp(double TheVal, QStringList& Params) { return OutsideLimits(TheVal, 10, 40, Params); }

bool Cls_Room::CheckJetTemp(double TheVal, QStringList& Params) { return OutsideLimits(TheVal, 5, 45, Params); }

// ---------------------------------------------------------------- devices in the room and in a section

void Cls_Room::CalcDevice3DPositions()
{
    const double w = GetWidth(), d = GetDepth(), h = GetHeight();
    std::vector<int> kinds{GK_Supply};
    if (GetSupplyAndExhaust())
        kinds.push_back(GK_Exhaust);
    for (int kind : kinds) {
        const Cls_SelSetting* setting = GetSelSetting(kind);
        const int mounting = setting ? setting->GetMounting() : 0;
        const double radius = GetDeviceInfo(kind).DuctRadius;
        // Every wall is placed as the surface it is built on.
        for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
            if (wall)
                wall->Device3DPositions(kind, wall->GetView(), w, d, h, mounting, radius);
        if (kind == GK_Exhaust)
            for (const auto& wall : v_ExhaustWalls)
                wall->Device3DPositions(kind, wall->GetView(), w, d, h, mounting, radius);
    }
}

std::vector<Cls_Device*> Cls_Room::GetSimDevices(int GrillKind, int SimView, std::vector<Cls_Section*>& Ducts)
{
    std::vector<Cls_Device*> devices;
    Ducts.clear();
    const TDeviceInfo info = GetDeviceInfo(GrillKind);
    const bool sectionThree = SimView == SS_FrontWall;
    std::vector<Cls_Wall*> walls{v_MainWall.get(), v_OppositeWall.get()};
    for (const auto& wall : v_ExhaustWalls)
        walls.push_back(wall.get());
    for (Cls_Wall* wall : walls) {
        if (!wall)
            continue;
        std::vector<Cls_Section*> ducts;
        switch (wall->GetView()) {
        case 0:
            ducts = wall->AddHoriDevices(devices, GrillKind, sectionThree, 1, GetHeight(), info);
            break;
        case 1:
            if (sectionThree)
                wall->AddVertDevices(devices, GrillKind, 3, 0, info);
            else
                wall->AddNormDevices(devices, GrillKind);
            break;
        case 2:
            if (sectionThree)
                wall->AddVertDevices(devices, GrillKind, 4, GetWidth(), info);
            else
                wall->AddNormDevices(devices, GrillKind);
            break;
        case 3:
            if (sectionThree)
                wall->AddNormDevices(devices, GrillKind);
            else
                wall->AddVertDevices(devices, GrillKind, 3, 0, info);
            break;
        case 4:
            if (sectionThree)
                wall->AddNormDevices(devices, GrillKind);
            else
                wall->AddVertDevices(devices, GrillKind, 4, GetDepth(), info);
            break;
        case 5:
            ducts = wall->AddHoriDevices(devices, GrillKind, sectionThree, 2, 0, info);
            break;
        default:
            break;
        }
        Ducts.insert(Ducts.end(), ducts.begin(), ducts.end());
    }
    // Ordered by abscissa; devices at the same abscissa keep the order this exchange gives them,
    // which the simulation relies on for ducts with devices on both sides.
    for (std::size_t i = 0; i < devices.size(); ++i)
        for (std::size_t j = i + 1; j < devices.size(); ++j)
            if (devices[j]->GetSimX() < devices[i]->GetSimX())
                std::swap(devices[i], devices[j]);
    return devices;
}

std::vector<Cls_Device*> Cls_Room::GetSimilarJetDevices(int SimView, const Cls_Device& TheDevice, bool CalcDepthZones,
                                                        int& InstallView)
{
    const Cls_SelSetting* setting = GetSelSetting(GK_Supply);
    const int mounting = setting ? setting->GetMounting() : 0;
    bool useColumn;
    double depth;
    if (SimView == SS_FrontWall) {
        useColumn = IsCeilingOrFloor(mounting);
        depth = GetDepth();
        InstallView = 1;
    } else {
        useColumn = false;
        depth = GetWidth();
        InstallView = 3;
    }
    // Ducts in columns turn the lines round.
    if (setting && setting->GetDuctRowsOrCols() < 0)
        useColumn = !useColumn;
    std::vector<Cls_Device*> found;
    bool foundOne = false;
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()}) {
        if (!wall || !wall->FindDevicesInSection(TheDevice, useColumn, found))
            continue;
        InstallView = wall->GetView();
        foundOne = true;
        break;
    }
    if (foundOne && CalcDepthZones) {
        if (useColumn)
            Cls_Device::CalcDepthIsRows(found, depth);
        else
            Cls_Device::CalcDepthIsCols(found, depth);
    }
    return found;
}

void Cls_Room::GetParallelData(int SimView, int& ParDevices, double& ParDistance)
{
    ParDevices = 0;
    ParDistance = 0;
    if (!v_MainWall)
        return;
    const Cls_SelSetting* setting = GetSelSetting(GK_Supply);
    const int mounting = setting ? setting->GetMounting() : 0;
    const bool useColumns = !(SimView == SS_LeftWall && (IsCeilingOrFloor(mounting) || IsDuctMounting(mounting)));
    v_MainWall->GetParallelData(useColumns, ParDevices, ParDistance);
}

// ---------------------------------------------------------------- sound

double Cls_Room::CalcSupplySoundPower(double UnitAirflow)
{
    const Cls_SelSetting* setting = GetSelSetting(GK_Supply);
    const Cls_Product* product = setting ? setting->GetProduct() : nullptr;
    if (!product)
        return 0;
    return product->GetLwA(UnitAirflow, product->GetArea(setting->GetAk()));
}

double Cls_Room::MeanAbsorption() const
{
    const double w = GetWidth(), d = GetDepth(), h = GetHeight();
    const double data = GetAcousticData();
    switch (GetAcousticType()) {
    case 0: return TAcoustic::AbsorptionFromRoomSelect(w, d, h, int(std::nearbyint(data)));
    case 1: return TAcoustic::AbsorptionFromReverberation(w, d, h, data);
    default: return data;
    }
}

void Cls_Room::EnsureAcousticData()
{
    if (GetAcousticData() >= 0)
        return;
    SetAcousticType(0);
    SetAcousticData(TAcoustic::GetDefaultRoomType(GetWidth(), GetDepth(), GetHeight()));
    records::StoreIfStored(*this);
}

TSoundField Cls_Room::SoundField(double UnitAirflow)
{
    EnsureAcousticData();
    const double w = GetWidth(), d = GetDepth(), h = GetHeight();
    const double alpha = MeanAbsorption();
    const double surface = 2 * (w * d + w * h + d * h);
    // Without a surface or any absorption the reverberant field has no finite level: no result.
    if (!(surface * alpha > 0))
        return {};
    // Room constant Rc = S·α / (1 − α); a room absorbing everything has no reverberant field.
    const double reverberation = alpha < 1 ? 4 * (1 - alpha) / (surface * alpha) : 0;
    std::vector<TSoundField::TSource> sources;
    auto add = [&](const TDeviceList& Devices, double Power) {
        for (const auto& device : Devices)
            sources.push_back({device->Get3D(), Power, device->GetSoundDirection()});
    };
    const double supplyPower = CalcSupplySoundPower(UnitAirflow);
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall)
            add(wall->GetDevices(GK_Supply), supplyPower);
    if (GetSupplyAndExhaust()) {
        const Cls_SelSetting* exhaust = GetSelSetting(GK_Exhaust);
        const double exhaustPower = exhaust ? exhaust->GetUnitDBA() : 0;
        for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
            if (wall)
                add(wall->GetDevices(GK_Exhaust), exhaustPower);
        for (const auto& wall : v_ExhaustWalls)
            add(wall->GetDevices(GK_Exhaust), exhaustPower);
    }
    return TSoundField(reverberation, std::move(sources));
}

double Cls_Room::GetSoundLevel(const TPoint3D& HumanPoint, double UnitAirflow)
{
    return SoundField(UnitAirflow).LevelAt(HumanPoint);
}

void Cls_Room::CalcHumanSoundPressure(const Cls_SimSetting& TheSimSetting, THumanMeasuringPoints& Human)
{
    // The figure of the other section tells where across this section the occupant stands.
    const int otherView = TheSimSetting.GetView() == SS_FrontWall ? SS_LeftWall : SS_FrontWall;
    const Cls_SimSetting* other =
        SimEntry(SimIndex(otherView, TheSimSetting.GetForSummer(), TheSimSetting.GetForSpeed())).get();
    TPoint3D head, chest;
    THumanMeasuringPoints::GetHuman3DSoundPoints(GetWidth(), GetHeight(), GetDepth(), TheSimSetting, other, head,
                                                 chest);
    const TSoundField field = SoundField(TheSimSetting.GetUnitAirflow());
    Human.SetSoundLevels(field.LevelAt(head), field.LevelAt(chest));
}

TSoundData Cls_Room::GetSoundSpectrum(const Cls_SimSetting& TheSimSetting)
{
    CalcDevice3DPositions();
    TSoundData result;
    for (TSoundMinMax* range : {&result.Standing, &result.Sitting})
        range->MinSoundPressure = INT_MAX;
    double headY = 0, chestY = 0;
    THumanMeasuringPoints::GetHumanSoundHeights(TheSimSetting.GetHumanSize(), headY, chestY);
    const bool sectionThree = TheSimSetting.GetView() == SS_FrontWall;
    const double airflow = TheSimSetting.GetUnitAirflow();

    auto update = [](TSoundMinMax& Range, double Level, double Position) {
        // The quietest and the loudest place are looked for independently, so that the first
        // place probed counts for both.
        if (Level > Range.MaxSoundPressure) {
            Range.MaxSoundPressure = Level;
            Range.HumanPosMax = Position;
        }
        if (Level < Range.MinSoundPressure) {
            Range.MinSoundPressure = Level;
            Range.HumanPosMin = Position;
        }
    };
    // The places are gathered first, in the order they are probed.
    std::vector<TSoundField::TPlace> places;
    std::vector<double> positions;
    auto probe = [&](double X, double Z) {
        places.push_back({float(X), float(Z)});
        positions.push_back(sectionThree ? X : Z);
    };
    auto midpoint = [&](const Cls_Device& A, const Cls_Device& B) {
        const TPoint3D a = A.Get3D(), b = B.Get3D();
        probe((double(a.X) + b.X) / 2, (double(a.Z) + b.Z) / 2);
    };
    // Each device's place and the midpoints between every two of one list.
    auto probeList = [&](const TDeviceList& List) {
        for (std::size_t i = 0; i < List.size(); ++i) {
            probe(List[i]->Get3D().X, List[i]->Get3D().Z);
            for (std::size_t j = i + 1; j < List.size(); ++j)
                midpoint(*List[i], *List[j]);
        }
    };
    auto probeBetween = [&](const TDeviceList& A, const TDeviceList& B) {
        for (const auto& a : A)
            for (const auto& b : B)
                midpoint(*a, *b);
    };

    // The comfort zone's corners, the middles of its edges and its centre.
    const double w = GetWidth(), d = GetDepth();
    const double x1 = GetComfortDistanceLeft(), x2 = w - GetComfortDistanceRight();
    const double z1 = GetComfortDistanceFront(), z2 = d - GetComfortDistanceBack();
    const double xm = (x1 + x2) / 2, zm = (z1 + z2) / 2;
    for (const auto& [x, z] : std::initializer_list<std::pair<double, double>>{
             {x1, z1}, {x1, z2}, {x2, z2}, {x2, z1}, {x1, zm}, {xm, z2}, {x2, zm}, {xm, z1}, {xm, zm}})
        probe(x, z);

    // The devices and the places between them.
    static const TDeviceList none;
    const TDeviceList& mainSupply = v_MainWall ? v_MainWall->GetDevices(GK_Supply) : none;
    const TDeviceList& mainExhaust = v_MainWall ? v_MainWall->GetDevices(GK_Exhaust) : none;
    const TDeviceList& oppSupply = v_OppositeWall ? v_OppositeWall->GetDevices(GK_Supply) : none;
    const TDeviceList& oppExhaust = v_OppositeWall ? v_OppositeWall->GetDevices(GK_Exhaust) : none;
    for (const TDeviceList* list : {&mainSupply, &mainExhaust, &oppSupply, &oppExhaust})
        probeList(*list);
    probeBetween(mainSupply, mainExhaust);
    probeBetween(oppSupply, oppExhaust);
    for (const TDeviceList* list : {&mainSupply, &mainExhaust}) {
        probeBetween(*list, oppSupply);
        probeBetween(*list, oppExhaust);
    }
    for (const auto& wall : v_ExhaustWalls) {
        const TDeviceList& grilles = wall->GetDevices(GK_Exhaust);
        probeList(grilles);
        probeBetween(grilles, mainSupply);
        probeBetween(grilles, oppSupply);
    }

    // Only the places that can be the loudest or the quietest are heard exactly; going through
    // them in probing order finds the same levels and places as going through all of them.
    const TSoundField field = SoundField(airflow);
    for (const auto& [i, level] : field.Screen(places, float(headY)))
        update(result.Standing, level, positions[i]);
    for (const auto& [i, level] : field.Screen(places, float(chestY)))
        update(result.Sitting, level, positions[i] + THumanMeasuringPoints::CenterX);

    // The reverberation time of the room.
    if (GetAcousticType() == 1) {
        result.RTime = GetAcousticData();
    } else {
        const double alpha = MeanAbsorption();
        result.RTime = alpha > 0 ? TAcoustic::ReverberationFromAbsorption(w, d, GetHeight(), alpha) : 0;
    }
    return result;
}

} // namespace brisavent
