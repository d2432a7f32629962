#pragma once
// Rectangles in a section or on a surface, and points in the room, in metres.

#include "PreferenceStores.h"

namespace brisavent {

// P1 the lower-left, P2 the upper-right corner.
struct TZoneRect {
    TZonePoint P1;
    TZonePoint P2;
    bool operator==(const TZoneRect&) const = default;
};

// A point in the room: X across the width, Y up from the floor, Z across the depth. Single
// precision, as the 3D views take it.
struct TPoint3D {
    float X = 0;
    float Y = 0;
    float Z = 0;
    bool operator==(const TPoint3D&) const = default;
};

} // namespace brisavent
