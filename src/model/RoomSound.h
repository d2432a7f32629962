#pragma once
// The sound sources of a room as values: every placed device with its 3D position, directivity and
// sound power, and the room's reverberant term. Levels computed from it read no record, so a
// simulation can compute the sound at its occupant on any thread.

#include "ZoneGeometry.h"

#include <vector>

namespace brisavent {

struct TSoundSource {
    TPoint3D Position;       // the device's 3D position (m)
    double Directivity = 1;  // Cls_Device::GetSoundDirection
    double Power = 0;        // sound power (dB(A))
};

struct TRoomSound {
    // False when the room has no surface or no absorption: the reverberant field has no finite
    // level, and Level gives 0.
    bool Valid = false;
    double Reverberation = 0; // the room's reverberant term 4/Rc
    // The supply devices of the main and the opposite wall, then the exhaust grilles of those walls
    // and of the exhaust walls: the order the levels are summed in.
    std::vector<TSoundSource> Sources;

    // The sound pressure (dB(A)) of all sources at Point.
    double Level(const TPoint3D& Point) const;
};

} // namespace brisavent
