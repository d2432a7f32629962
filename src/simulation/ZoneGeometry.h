#pragma once
// Rectangles in a section or on a surface, in metres.

#include "PreferenceStores.h"

namespace brisavent {

// P1 the lower-left, P2 the upper-right corner.
struct TZoneRect {
    TZonePoint P1;
    TZonePoint P2;
    bool operator==(const TZoneRect&) const = default;
};

} // namespace brisavent
