#pragma once
// The sound sources of a room as its listeners hear them: every placed device with its sound
// power and directivity, and the room's reverberant-field term. The level at a place is the power
// sum of the devices' terms, in the devices' order.
//
// The comfort zone's scan probes many places (every device and the midpoints of every two
// devices) to find the loudest and the quietest, and only those two levels are reported. Working
// every place's level out exactly costs a logarithm and a power per device and place. Screen()
// first sums the same terms in their algebraic form (one division each, no logarithm or power),
// whose error is far below a millionth of a decibel, and keeps only the places that can still be
// the loudest or the quietest, and works those out exactly (each distinct place once), so the levels
// and the places found are the same to the last bit as when every place is worked out exactly.

#include "ZoneGeometry.h"

#include <cstddef>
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

    // A place (its index in the list given) and its exact level, LevelAt().
    struct THeard {
        std::size_t Place = 0;
        double Level = 0;
    };
    // The places at the height Y whose exact level may be the highest or the lowest of all, in
    // the order given, with their exact levels: every place whose LevelAt() is the highest or the
    // lowest is among them. Where the quick sums cannot decide (levels that are not finite, no
    // finite reverberant field), every place.
    std::vector<THeard> Screen(const std::vector<TPlace>& Places, float Y) const;

    // How far (dB) the quick sum of Screen() is allowed to lie from the exact level. The quick
    // sum's own error is below 1e-10 dB for any level a room can have.
    static constexpr double kScreenTolerance = 1e-6;

private:
    bool v_Valid = false;
    double v_Reverberation = 0;
    std::vector<TSource> v_Sources;
};

} // namespace brisavent
