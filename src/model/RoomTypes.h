#pragma once
// Plain records a room and its walls exchange: the size of a surface with its comfort zone, the
// names of its four sides, and what a placed device needs to know of its product.

#include "ZoneGeometry.h"

#include <QString>

#include <set>

namespace brisavent {

// Grill kinds. Every kind but exhaust counts as supply.
constexpr int GK_Supply = 1;
constexpr int GK_Exhaust = 2;
constexpr bool IsSupplyKind(int GrillKind) { return GrillKind != GK_Exhaust; }

// Where the devices of a grill kind are installed (the stored mounting code of a selection
// setting; 0 before they are placed).
enum TMounting : int {
    MT_None = 0,
    MT_Ceiling = 1,
    MT_Floor = 2,
    MT_LeftWall = 6,
    MT_RightWall = 7,
    MT_FrontWall = 8,
    MT_BackWall = 9,
    MT_LeftRightWalls = 10,
    MT_FrontBackWalls = 11,
    MT_DuctBottom = 12,
    MT_DuctLeft = 13,
    MT_DuctRight = 14,
    MT_DuctLeftRight = 15,
};
constexpr bool IsTwoWallMounting(int Mounting) { return Mounting == MT_LeftRightWalls || Mounting == MT_FrontBackWalls; }
constexpr bool IsDuctMounting(int Mounting) { return Mounting >= MT_DuctBottom && Mounting <= MT_DuctLeftRight; }

// Product categories (the stored category code of a range; any other code reads as displacement).
enum TProductCategory : int {
    PC_WallGrill = 1,
    PC_CeilingGrill = 2,
    PC_SquareDiffuser = 3,
    PC_FloorGrill = 4,
    PC_FloorDiffuser = 5,
    PC_Duct = 6,
    PC_Swirl = 7,
    PC_Slot = 8,
    PC_Circular = 9,
    PC_Inlet = 10,
    PC_HighThrow = 11,
    PC_Hospital = 12,
    PC_Displacement = 13,
};
constexpr int PC_Count = PC_Displacement;

// The size of a view's projection (m) and its comfort zone; Comfort.P2 is always
// Comfort.P1 + (ComfortWidth, ComfortHeight).
struct TProjectionData {
    double ProjWidth = 0;
    double ProjHeight = 0;
    double ComfortWidth = 0;
    double ComfortHeight = 0;
    TZoneRect Comfort;
};

// The names of the surfaces on the four sides of a projection.
struct TProjectionStrings {
    QString LeftStr;
    QString RightStr;
    QString TopStr;
    QString BottomStr;
};

// A grill kind's devices as the room places them: lengths in metres.
struct TDeviceInfo {
    int AngleCount = 0;
    int Mounting = 0;
    int Directions = 0;
    int Slots = 0;
    int SlotDistribution = 0;
    double Diam = 0;
    double Length = 0;
    double Width = 0;
    double DuctRadius = 0;
};

// The two vertical sections a room is simulated in, by the wall they are seen on: the cut seen on
// the left wall (along the depth) and the cut seen on the front wall (along the width). The codes
// are the views' numbers, as stored.
enum TSimSection : int { SS_LeftWall = 1, SS_FrontWall = 3 };

// The simulation sections a layout can be seen in.
using TSimViews = std::set<int>;

// The kind of jet a room's supply devices give (kept in memory only).
enum class TJetType {
    CompactFree,
    LinearFree,
    RadialFree,
    CompactVertFree,
    LinearVertFree,
    RadialVertFree,
    CompactWall,
    LinearWall,
    RadialWall,
};

// The direction in which a device's jet leaves it in a section.
enum class TJetFlow { LeftOnly, RightOnly, LeftAndRight, Perpendicular };

// The direction in which a zone's jet advances in the section's coordinates.
enum class TMoveDirection { XIncreases, YDecreases, XDecreases, YIncreases };

// The quietest and the loudest sound pressure found (dB(A)) and where along the section.
struct TSoundMinMax {
    double MinSoundPressure = 0;
    double MaxSoundPressure = 0;
    double HumanPosMin = 0;
    double HumanPosMax = 0;
};

// The sound over the comfort zone for a standing and a sitting occupant, and the room's
// reverberation time (s).
struct TSoundData {
    TSoundMinMax Standing;
    TSoundMinMax Sitting;
    double RTime = 0;
};

} // namespace brisavent
