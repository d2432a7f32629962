#pragma once
// The preferences of the comfort field of the occupied zone, kept in the process-wide preference
// stores with the others (PreferenceStores.cpp holds them; the settings manager loads and saves
// them; the Preferences screen edits them).

#include <array>
#include <cstddef>
#include <limits>

namespace brisavent {

// The comfort field of the occupied zone: the heights of its plan grids, their pitch, and the
// occupants of ISO 7730's PMV (activity, clothing in each season, the mean radiant temperature).
// The limits are those a typed or stored value must keep: ISO 7730 gives PMV for 0.8..4 met,
// 0..2 clo and a mean radiant temperature of 10..40 °C.
struct TComfortDefs {
    static constexpr size_t HeightCount = 4;
    static constexpr double MinHeight = 0.05, MaxHeight = 2.5;          // m
    static constexpr double MinPitch = 0.1, MaxPitch = 1;               // m
    static constexpr double MinMet = 0.8, MaxMet = 4;                   // met
    static constexpr double MinClo = 0, MaxClo = 2;                     // clo
    static constexpr double MinRadiantTemp = 10, MaxRadiantTemp = 40;  // °C
    // Ankle, seated waist, seated head, standing head (m).
    std::array<double, HeightCount> Heights{0.1, 0.6, 1.1, 1.7};
    double Pitch = 0.2;
    double Met = 1.2;
    double SummerClo = 0.5;
    double WinterClo = 1.0;
    // Not a number: the mean radiant temperature is the air temperature at each point.
    double RadiantTemp = std::numeric_limits<double>::quiet_NaN();

    // Every value within its limits (the radiant temperature may also be unset).
    bool Plausible() const;
};

class TComfortPreferences {
public:
    TComfortPreferences() = delete;
    static void SetComfortDefs(const TComfortDefs& ComfortDefs);
    static TComfortDefs GetComfortDefs();
};

} // namespace brisavent
