#pragma once
// The checks a room's size, comfort zone and noise rate must pass, the same wherever they are
// typed: the room panel of a room, and the room defaults of the Preferences screen (which become
// every new room's values).

#include "PreferenceStores.h"

#include <vector>

namespace brisavent {

// The values a failed check names, for the screens to mark.
enum class TRoomField { Width, Depth, Height, DistLeft, DistRight, DistFront, DistBack, ZoneHeight, NoiseRate };

// 0 when the geometry passes; otherwise the message of the first failed check, in the room
// panel's order (width, depth, height positive: 663; comfort zone not wider (677) or deeper
// (675) than the room; zone height positive (664) and not above the room (676)), with the
// fields it concerns in Culprits. A distance sum equal to the room size passes.
int CheckRoomGeometry(const TRoomDefs& Defs, std::vector<TRoomField>& Culprits);
// 0, or 105 when the maximum noise rate is not positive.
int CheckNoiseRate(double NoiseRate);

} // namespace brisavent
