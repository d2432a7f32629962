#pragma once
// The sound sources of a room as its listeners hear them: every placed device with its sound
// power and directivity, and the room's reverberant-field term. The level at a place is the power
// sum of the devices' terms, in the devices' order.
//
// The comfort zone's scan probes many places (every device and the midpoints of every two
// devices), and the devices stand on a few lines: the places repeat, and so do the distances
// across and along the room between a place and a device. Levels() works each distinct place out
// once and each distinct device term once, adding the same terms in the same order as LevelAt(),
// so both give the same numbers to the last bit.

#include "ZoneGeometry.h"

#include <vector>

namespace brisavent {

class TSoundField {
public:
    struct TSource {
        TPoint3D Position;
        double Power = 0;       // dB(A)
        double Directivity = 1;
    };
    // A place on the floor plan: X across the width, Z across the depth.
    struct TPlace {
        float X = 0;
        float Z = 0;
    };

    TSoundField() = default; // a room without a reverberant field's finite level: every level 0
    TSoundField(double Reverberation, std::vector<TSource> Sources);

    // The sound pressure level (dB(A)) at P; 0 where nothing is heard.
    double LevelAt(const TPoint3D& P) const;
    // The levels at Places, all at the height Y; the same values as LevelAt.
    std::vector<double> Levels(const std::vector<TPlace>& Places, float Y) const;

private:
    bool v_Valid = false;
    double v_Reverberation = 0;
    std::vector<TSource> v_Sources;
};

} // namespace brisavent
