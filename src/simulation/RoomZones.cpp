#include "RoomZones.h"
#include "JetFormulas.h"

#include "AirProperties.h"
#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"

#include <cmath>

namespace brisavent {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool IsWallMounting(int Mounting) { return Mounting >= 6 && Mounting <= 11; }

// The direction a zone advances in for the flow asked for; Perpendicular by the mounting, the
// two-wall mountings by the side of the section the zone starts on.
TMoveDirection ZoneTypeFor(TJetFlow Flow, int Mounting, double StartX)
{
    switch (Flow) {
    case TJetFlow::RightOnly: return TMoveDirection::XIncreases;
    case TJetFlow::LeftOnly: return TMoveDirection::XDecreases;
    default: break;
    }
    switch (Mounting) {
    case 1: case MT_DuctBottom: return TMoveDirection::YDecreases;
    case 6: case 8: return TMoveDirection::XIncreases;
    case 7: case 9: return TMoveDirection::XDecreases;
    case 10: case 11: return StartX != 0 ? TMoveDirection::XDecreases : TMoveDirection::XIncreases;
    default: return TMoveDirection::YIncreases;
    }
}

} // namespace

TJetSetup MakeJetSetup(Cls_Room& Room, const Cls_SimSetting& Setting, int SimView)
{
    TJetSetup setup;
    setup.SimView = SimView == SS_FrontWall ? SS_FrontWall : SS_LeftWall;
    setup.Projection = Room.GetProjectionData(setup.SimView);
    const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
    const Cls_Product* product = supply ? supply->GetProduct() : nullptr;
    setup.JetType = Room.GetJetType();
    setup.DeviceInfo = Room.GetDeviceInfo(GK_Supply);
    if (supply) {
        setup.Mounting = supply->GetMounting();
        setup.SelAk = supply->GetAk();
        setup.Slots = supply->GetSlots();
        setup.SlotDistribution = supply->GetSlotDistribution();
        setup.DuctRowsOrCols = supply->GetDuctRowsOrCols();
        setup.Diameter = supply->GetDiam() / 1000.0;
    }
    if (!(setup.Diameter > 0) && setup.SelAk > 0)
        setup.Diameter = 2 * std::sqrt(setup.SelAk / kPi);
    if (product) {
        setup.Category = product->GetCategory();
        setup.Directions = product->GetSimDirections();
        setup.Butterfly = product->HasButterflyBlow();
        setup.K = product->GetK1();
        if (setup.Category == PC_Displacement) {
            double width = 0, height = 0;
            const TDeviceInfo& info = setup.DeviceInfo;
            setup.DisplacementType = product->GetAirDisplacementPosView(info.Diam, info.Length, info.Width, width, height);
            setup.DisplacementHeight = height;
        }
    }
    Room.GetParallelData(setup.SimView, setup.ParDevices, setup.ParDistance);
    setup.ForSpeed = Setting.GetForSpeed();
    setup.UnitAirflow = Setting.GetUnitAirflow();
    setup.RoomTemp = Setting.GetRoomTemp();
    setup.JetTemp = Setting.GetJetTemp();
    setup.Angle = Setting.GetAngle();
    setup.Speeds = Setting.GetSpeeds();
    setup.Prandtl = TAirProperties::Prandtl(setup.RoomTemp);
    setup.Expansion20 = TAirProperties::ThermalExpansion(20);
    return setup;
}

std::vector<TSimDevice> SnapshotDevices(const std::vector<Cls_Device*>& Devices)
{
    std::vector<TSimDevice> result;
    result.reserve(Devices.size());
    for (const Cls_Device* device : Devices) {
        TSimDevice d;
        d.Device = device;
        bool rotated = false;
        device->GetSimData(d.DevView, rotated, d.SimX, d.SimY);
        d.WallX = device->GetX();
        d.WallY = device->GetY();
        d.IsRotated = device->GetIsRotated();
        d.IsSwapped = device->GetIsSwapped();
        result.push_back(d);
    }
    return result;
}

TJetFlow DeviceFlow(const TJetSetup& Setup, const TSimDevice& Device, int DuctSide)
{
    switch (Setup.Mounting) {
    case MT_DuctLeft: return TJetFlow::LeftOnly;
    case MT_DuctRight: return TJetFlow::RightOnly;
    case MT_DuctLeftRight: return DuctSide % 2 == 0 ? TJetFlow::RightOnly : TJetFlow::LeftOnly;
    default: break;
    }
    const bool rotated = Device.IsRotated, swapped = Device.IsSwapped;
    const bool sectionThree = Setup.SimView == 3;
    switch (Setup.Directions) {
    case 1: {
        int left = 0, right = 0;
        if (Setup.Slots > 0)
            Cls_SelSetting::DecodeSlotOrientation(Setup.SlotDistribution, left, right);
        if (left > 0 && right > 0)
            return TJetFlow::LeftAndRight;
        const TJetFlow leftSlots = sectionThree && !swapped ? TJetFlow::RightOnly : TJetFlow::LeftOnly;
        if (left > 0)
            return leftSlots;
        return leftSlots == TJetFlow::RightOnly ? TJetFlow::LeftOnly : TJetFlow::RightOnly;
    }
    case 2: case 5: case 6:
        return TJetFlow::LeftAndRight;
    case 3:
        if (rotated && swapped)
            return TJetFlow::LeftOnly;
        if (sectionThree)
            return !rotated && swapped ? TJetFlow::LeftOnly : TJetFlow::RightOnly;
        return !rotated && !swapped ? TJetFlow::LeftOnly : TJetFlow::RightOnly;
    default:
        if (sectionThree) {
            if (!rotated)
                return TJetFlow::LeftAndRight;
            return swapped ? TJetFlow::LeftOnly : TJetFlow::RightOnly;
        }
        if (rotated)
            return TJetFlow::LeftAndRight;
        return swapped ? TJetFlow::RightOnly : TJetFlow::LeftOnly;
    }
}

void SplitAk(const TJetSetup& Setup, const TSimDevice& Device, bool Whole, double& LeftAk, double& RightAk)
{
    const double ak = Setup.SelAk;
    if (Setup.Slots <= 0) {
        LeftAk = RightAk = Whole ? ak : ak / 2;
        return;
    }
    int left = 0, right = 0;
    Cls_SelSetting::DecodeSlotOrientation(Setup.SlotDistribution, left, right);
    if (Device.IsRotated) {
        const int turnedLeft = right;
        right = Setup.Slots - right;
        left = turnedLeft;
    }
    LeftAk = ak * (Device.IsSwapped ? left : right) / Setup.Slots;
    RightAk = ak - LeftAk;
}

std::vector<std::unique_ptr<TZone>> GetPrimaryZones(const TJetSetup& Setup, const std::vector<TSimDevice>& Devices)
{
    std::vector<std::unique_ptr<TZone>> zones;
    const double width = Setup.Projection.ProjWidth, height = Setup.Projection.ProjHeight;
    const int mounting = Setup.Mounting;
    TZoneRect z{{0, 0}, {0, height}};
    // Each zone is made with the rectangle as it stands and the next one starts where it ends.
    auto make = [&](const TSimDevice& Device, TJetFlow Flow, double Ak) {
        const TJetFlow zoneFlow = IsDuctMounting(mounting) ? TJetFlow::Perpendicular : Flow;
        zones.push_back(TZone::CreatePrim(Device, Setup, zoneFlow, ZoneTypeFor(Flow, mounting, z.P1.X), Ak, z));
        z.P1.X = z.P2.X;
    };
    // Where a device's part of the section ends: halfway to the next device, the last at the end.
    auto endOf = [&](size_t K) { return K + 1 < Devices.size() ? (Devices[K].SimX + Devices[K + 1].SimX) / 2 : width; };

    const bool vertical = jet::IsVerticalType(Setup.JetType);
    if (!vertical && !IsWallMounting(mounting) && mounting != MT_DuctBottom) {
        // Directional devices blow to one side or both. Two jets blowing towards each other meet
        // halfway, where the air turns down as at a wall; a neighbour blowing away from a jet is
        // no wall, and the jet goes on to the next place where one blows towards it.
        const size_t n = Devices.size();
        std::vector<TJetFlow> flows(n);
        for (size_t k = 0; k < n; ++k)
            flows[k] = DeviceFlow(Setup, Devices[k], int(k));
        auto blowsLeft = [&](size_t K) { return flows[K] == TJetFlow::LeftOnly || flows[K] == TJetFlow::LeftAndRight; };
        auto blowsRight = [&](size_t K) { return flows[K] == TJetFlow::RightOnly || flows[K] == TJetFlow::LeftAndRight; };
        auto halfway = [&](size_t K) { return (Devices[K].SimX + Devices[K + 1].SimX) / 2; };
        auto rightEnd = [&](size_t K) {
            for (size_t j = K + 1; j < n; ++j)
                if (blowsLeft(j))
                    return halfway(j - 1);
            return width;
        };
        auto leftEnd = [&](size_t K) {
            for (size_t j = K; j-- > 0;)
                if (blowsRight(j))
                    return halfway(j);
            return 0.0;
        };
        for (size_t k = 0; k < n; ++k) {
            const TSimDevice& device = Devices[k];
            switch (flows[k]) {
            case TJetFlow::LeftOnly:
                z.P1.X = leftEnd(k);
                z.P2.X = device.SimX;
                make(device, TJetFlow::LeftOnly, Setup.SelAk);
                break;
            case TJetFlow::RightOnly:
                z.P1.X = device.SimX;
                z.P2.X = rightEnd(k);
                make(device, TJetFlow::RightOnly, Setup.SelAk);
                break;
            default: {
                double left = 0, right = 0;
                SplitAk(Setup, device, true, left, right);
                z.P1.X = leftEnd(k);
                z.P2.X = device.SimX;
                make(device, TJetFlow::LeftOnly, left);
                z.P2.X = rightEnd(k);
                make(device, TJetFlow::RightOnly, right);
                break;
            }
            }
        }
        ExtendZones(Devices, Setup.SimView, zones, Setup.Projection);
    } else if (Setup.Butterfly) {
        // Butterfly devices blow two ways across the section: above and below a device on a wall,
        // to the left and the right of one on the ceiling or the floor.
        for (size_t k = 0; k < Devices.size(); ++k) {
            const TSimDevice& device = Devices[k];
            double first = 0, second = 0;
            SplitAk(Setup, device, false, first, second);
            const double end = endOf(k);
            if (IsWallMounting(mounting)) {
                const double start = z.P1.X;
                z = {{start, device.SimY}, {end, height}};
                make(device, TJetFlow::Perpendicular, first);
                z = {{start, 0}, {end, device.SimY}};
                if (k + 1 < Devices.size() || second > 0)
                    make(device, TJetFlow::Perpendicular, second);
                z = {{end, 0}, {end, height}};
            } else {
                z.P2.X = device.SimX;
                make(device, TJetFlow::Perpendicular, first);
                z.P2.X = end;
                make(device, TJetFlow::Perpendicular, second);
            }
        }
    } else {
        // One jet across the section per device.
        for (size_t k = 0; k < Devices.size(); ++k) {
            z.P2.X = endOf(k);
            make(Devices[k], TJetFlow::Perpendicular, Setup.SelAk);
        }
    }
    return zones;
}

void ExtendZones(const std::vector<TSimDevice>& Devices, int SimView, std::vector<std::unique_ptr<TZone>>& Zones,
                 const TProjectionData& SimProjectionData)
{
    if (Devices.empty())
        return;
    const double c1 = SimProjectionData.Comfort.P1.X, c2 = SimProjectionData.Comfort.P2.X;
    auto abscissa = [SimView](const TSimDevice& D) { return SimView == SS_FrontWall ? D.WallX : D.WallY; };
    auto setX = [](TZone* Zone, bool Start, double X) {
        TZoneRect r = Zone->GetZoneRect();
        (Start ? r.P1.X : r.P2.X) = X;
        Zone->SetZoneRect(r);
    };
    TZone* left = nullptr;
    TZone* right = nullptr;
    const TSimDevice& first = Devices.front();
    TZone::GetDiffuserZones(Zones, first.Device, left, right);
    if (c1 > abscissa(first)) {
        if (left && right) {
            if (right->GetZoneRect().P2.X > c1) {
                right->SetStopAtComfortZone();
                setX(left, false, c1);
            }
        } else if (right) {
            setX(right, true, 0);
        }
    } else if (right) {
        setX(right, true, left ? c1 : 0);
    }
    const TSimDevice& last = Devices.back();
    TZone::GetDiffuserZones(Zones, last.Device, left, right);
    if (c2 >= abscissa(last)) {
        if (left)
            setX(left, false, right ? c2 : SimProjectionData.ProjWidth);
    } else if (left && right) {
        if (c2 > left->GetZoneRect().P1.X) {
            left->SetStopAtComfortZone();
            setX(right, true, c2);
        }
    } else if (left) {
        setX(left, false, SimProjectionData.ProjWidth);
    }
}

} // namespace brisavent
