#pragma once
// The simple solid of a placed device, as the exports show it: a profile extruded along the
// z axis of the device's own frame. The frame stands at the device's point in the room and is
// given in export coordinates: x across the room's width from the left wall, y across its depth
// from the front wall, z up from the floor (room point X, Y, Z becomes X, Z, Y).
//
// Plates and discs (grilles, diffusers, slots) lie on their surface with the frame's z axis
// pointing into the room and its x axis along the device's length; they are 5 cm thick, as the
// 3D view draws them. Displacement units stand with their back on their wall: the frame's z axis
// is up, its y axis points into the room and the solid reaches from half the unit's height below
// the point to half above.

#include "RoomTypes.h"

#include <utility>
#include <vector>

namespace brisavent {

class Cls_Device;
class Cls_Product;
class Cls_Room;
class Cls_SelSetting;

struct TVec3 {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

struct TBodyProfile {
    enum TKind { Rectangle, Circle, Polygon };
    TKind Kind = Rectangle;
    double CentreX = 0; // rectangle and circle
    double CentreY = 0;
    double SizeX = 0;   // rectangle: its sides; circle: SizeX is the diameter
    double SizeY = 0;
    std::vector<std::pair<double, double>> Outline; // polygon, counter-clockwise, not closed
};

struct TDeviceBody {
    TVec3 At;                 // the device's point (room coordinates in export axes)
    TVec3 Axis{0, 0, 1};      // the frame's z axis
    TVec3 RefDirection{1, 0, 0}; // the frame's x axis
    TBodyProfile Profile;     // in the frame's x-y plane
    double ExtrusionStart = 0; // along the frame's z axis
    double Extrusion = 0;      // 0: the device has no size to show
};

// The device's body on surface View (0..5) of a room of RoomSize (width, depth, height); the
// device's 3D position must be computed (Cls_Room::CalcDevice3DPositions).
TDeviceBody DeviceBody(const Cls_Device& Device, int View, const Cls_Product& Product, const TDeviceInfo& Info,
                       const TVec3& RoomSize);

// The device's point in export axes.
TVec3 ExportPoint(const Cls_Device& Device);

// The placed devices of one kind (supply or exhaust) of a room, with what they share.
struct TDeviceGroup {
    int Kind = GK_Supply;
    const Cls_SelSetting* Setting = nullptr; // owned by the room
    const Cls_Product* Product = nullptr;    // owned by the catalogue
    TDeviceInfo Info;
    double UnitAirflow = 0;                  // l/s: the room's airflow shared by the quantity
    struct TPlaced {
        const Cls_Device* Device = nullptr;  // owned by its wall
        int View = 0;
        TDeviceBody Body;
    };
    std::vector<TPlaced> Devices;
};

// The room's airflow of that kind shared by the setting's quantity (l/s).
double UnitAirflow(const Cls_Room& Room, const Cls_SelSetting& Setting, int Kind);

// The room's supply devices, then its exhaust devices (a room with both), each kind with a
// chosen product; the walls are loaded when they are not, and the devices' 3D positions computed.
// No stored record changes.
std::vector<TDeviceGroup> PlacedDevices(Cls_Room& Room);

} // namespace brisavent
