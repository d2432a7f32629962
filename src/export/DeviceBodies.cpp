#include "DeviceBodies.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "UnitAirflow.h"

#include <cmath>
#include <numbers>

namespace brisavent {

namespace {

// The thickness of a plate or disc, as the 3D view draws it (m).
constexpr double kThickness = 0.05;

TVec3 Cross(const TVec3& A, const TVec3& B)
{
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}

// The unit vector into the room from surface View.
TVec3 SurfaceNormal(int View)
{
    switch (View) {
    case 0: return {0, 0, -1};
    case 1: return {1, 0, 0};
    case 2: return {-1, 0, 0};
    case 3: return {0, 1, 0};
    case 4: return {0, -1, 0};
    default: return {0, 0, 1};
    }
}

// Points of an arc of radius R about the origin from angle From to To (degrees) in steps of 10.
void Arc(std::vector<std::pair<double, double>>& Out, double R, double From, double To)
{
    const int steps = std::max(1, int(std::abs(To - From) / 10));
    for (int i = 0; i <= steps; ++i) {
        const double a = (From + (To - From) * i / steps) * std::numbers::pi / 180;
        Out.emplace_back(R * std::cos(a), R * std::sin(a));
    }
}

} // namespace

TVec3 ExportPoint(const Cls_Device& Device)
{
    const TPoint3D p = Device.Get3D();
    return {p.X, p.Z, p.Y};
}

TDeviceBody DeviceBody(const Cls_Device& Device, int View, const Cls_Product& Product, const TDeviceInfo& Info,
                       const TVec3& RoomSize)
{
    TDeviceBody body;
    body.At = ExportPoint(Device);
    const TVec3 normal = SurfaceNormal(View);

    if (Product.GetCategory() == PC_Displacement) {
        const TVec3 up{0, 0, 1};
        // x along the wall so that y = z × x points into the room.
        body.Axis = up;
        body.RefDirection = Cross(normal, up);
        // A unit on the ceiling or the floor (no layout puts one there) keeps the room's x axis.
        if (std::abs(body.RefDirection.X) + std::abs(body.RefDirection.Y) < 0.5)
            body.RefDirection = {1, 0, 0};
        const double diam = Info.Diam;
        double height = Info.Length;
        TBodyProfile& p = body.Profile;
        switch (Product.GetAirDisplacementDirections()) {
        case 1:
            p.Kind = TBodyProfile::Circle;
            p.SizeX = diam;
            p.CentreY = diam / 2;
            break;
        case 2:
            p.Kind = TBodyProfile::Polygon;
            Arc(p.Outline, diam / 2, 0, 180);
            break;
        case 3: {
            // A quarter of a disc of radius diam in the corner, its flat sides on the two walls.
            p.Kind = TBodyProfile::Polygon;
            const double along = body.RefDirection.X * body.At.X + body.RefDirection.Y * body.At.Y;
            const double wallLength = std::abs(body.RefDirection.X) > 0.5 ? RoomSize.X : RoomSize.Y;
            const double start = body.RefDirection.X + body.RefDirection.Y < 0 ? -wallLength : 0;
            // The corner lies where the wall's coordinate is nearer: towards -x or +x of the frame.
            const bool cornerAtMinus = along - start < wallLength / 2;
            p.Outline.emplace_back(0, 0);
            if (cornerAtMinus)
                Arc(p.Outline, diam, 0, 90);
            else
                Arc(p.Outline, diam, 90, 180);
            break;
        }
        default: {
            const bool rotated = Device.GetIsRotated();
            p.Kind = TBodyProfile::Rectangle;
            p.SizeX = rotated ? Info.Width : Info.Length;
            p.SizeY = diam;
            p.CentreY = diam / 2;
            height = rotated ? Info.Length : Info.Width;
            break;
        }
        }
        body.ExtrusionStart = -height / 2;
        body.Extrusion = height > 0 && (p.Kind == TBodyProfile::Polygon || p.SizeX > 0) ? height : 0;
        return body;
    }

    body.Axis = normal;
    bool ductInColumns = false;
    double ductHeight = 0;
    const bool onDuct = Device.GetDuctData(ductInColumns, ductHeight);
    if (onDuct) {
        // Facing away from the duct's axis, down for a device under the duct.
        const TPoint3D d = Device.GetDuct3D();
        const TVec3 away{body.At.X - d.X, body.At.Y - d.Z, body.At.Z - d.Y};
        const double length = std::sqrt(away.X * away.X + away.Y * away.Y + away.Z * away.Z);
        if (length > 1e-9)
            body.Axis = {away.X / length, away.Y / length, away.Z / length};
    }
    // The length runs along the room's depth (ceiling, floor), up the wall (walls) when turned.
    const bool turned = Device.GetIsRotated() || (onDuct && ductInColumns);
    switch (View) {
    case 0:
    case 5: body.RefDirection = turned ? TVec3{0, 1, 0} : TVec3{1, 0, 0}; break;
    case 1:
    case 2: body.RefDirection = Device.GetIsRotated() ? TVec3{0, 0, 1} : TVec3{0, 1, 0}; break;
    default: body.RefDirection = Device.GetIsRotated() ? TVec3{0, 0, 1} : TVec3{1, 0, 0}; break;
    }
    if (onDuct && std::abs(body.Axis.Z) < 0.5) {
        // A device on the duct's side faces sideways: its length runs along the duct.
        body.RefDirection = ductInColumns ? TVec3{0, 1, 0} : TVec3{1, 0, 0};
    }
    TBodyProfile& p = body.Profile;
    if (Info.Width > 0) {
        p.Kind = TBodyProfile::Rectangle;
        p.SizeX = Info.Length;
        p.SizeY = Info.Width;
    } else {
        p.Kind = TBodyProfile::Circle;
        p.SizeX = Info.Diam;
    }
    body.Extrusion = p.SizeX > 0 && (p.Kind == TBodyProfile::Circle || p.SizeY > 0) ? kThickness : 0;
    return body;
}

double UnitAirflow(const Cls_Room& Room, const Cls_SelSetting& Setting, int Kind)
{
    const double roomAirflow = Kind == GK_Supply ? Room.GetRoomSupplyAirflow() : Room.GetRoomExhaustAirflow();
    return AirflowPerDevice(roomAirflow, Setting.GetQuantity());
}

std::vector<TDeviceGroup> PlacedDevices(Cls_Room& Room)
{
    std::vector<TDeviceGroup> groups;
    if (Room.RoomIsEmpty() && Room.MountingIsSet())
        Room.LoadWalls();
    if (Room.RoomIsEmpty())
        return groups;
    Room.CalcDevice3DPositions();
    const TVec3 roomSize{Room.GetWidth(), Room.GetDepth(), Room.GetHeight()};
    for (int kind : {GK_Supply, GK_Exhaust}) {
        if (kind == GK_Exhaust && !Room.GetSupplyAndExhaust())
            break;
        TDeviceGroup g;
        g.Kind = kind;
        g.Setting = Room.GetSelSetting(kind);
        g.Product = g.Setting ? g.Setting->GetProduct() : nullptr;
        if (!g.Product)
            continue;
        g.Info = Room.GetDeviceInfo(kind);
        g.UnitAirflow = UnitAirflow(Room, *g.Setting, kind);
        for (int view = 0; view <= 5; ++view)
            if (const TDeviceList* devices = Room.GetDevices(kind, view))
                for (const auto& device : *devices)
                    g.Devices.push_back({device.get(), view, DeviceBody(*device, view, *g.Product, g.Info, roomSize)});
        groups.push_back(std::move(g));
    }
    return groups;
}

} // namespace brisavent
