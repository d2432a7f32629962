#include "Units.h"

// The display-unit tables. Factors are stored exactly as printed in the product documentation:
// where a factor looks like a rounded fraction it is that rounded value, so that converted values
// match the figures users know.

namespace brisavent {

// Entry columns: offset applied, symbol message, decimals, factor, offset, small step, large step.

template <> TBaseUnit& TQuantity<TTemperature>::Unit()
{
    static TBaseUnit unit(QStringLiteral("temperature"), 694, {
        {true, 686, 1, 1, 0, 0.1, 1},                    // °C
        {true, 687, 1, 0.555555555555556, 32, 0.1, 1},   // °F
    });
    return unit;
}

template <> TBaseUnit& TQuantity<TDeltaTemp>::Unit()
{
    // A temperature difference has no zero point: the offset of °FΔT is kept but never applied.
    static TBaseUnit unit(QStringLiteral("deltatemp"), 689, {
        {false, 98, 1, 1, 0, 0.1, 1},                    // K
        {false, 96, 1, 1, 0, 0.1, 1},                    // °CΔT
        {false, 97, 1, 0.555555555555556, 32, 0.1, 1},   // °FΔT
    });
    return unit;
}

template <> TBaseUnit& TQuantity<TVelocity>::Unit()
{
    static TBaseUnit unit(QStringLiteral("velocity"), 695, {
        {true, 699, 2, 1, 0, 0.05, 0.25},                // m/s
        {true, 698, 2, 0.3048, 0, 0.01, 0.1},            // ft/s
    });
    return unit;
}

template <> TBaseUnit& TQuantity<TLength>::Unit()
{
    static TBaseUnit unit(QStringLiteral("length"), 691, {
        {true, 430, 2, 1, 0, 0.1, 5},                    // m
        {true, 429, 2, 0.3048, 0, 0.2, 10},              // ft
    });
    return unit;
}

template <> TBaseUnit& TQuantity<TDimLength>::Unit()
{
    static TBaseUnit unit(QStringLiteral("dimlength"), 690, {
        {true, 100, 0, 1, 0, 1, 10},                     // mm
        {true, 99, 2, 25.4, 0, 0.1, 1},                  // inch
    });
    return unit;
}

template <> TBaseUnit& TQuantity<TEffectiveSurface>::Unit()
{
    static TBaseUnit unit(QStringLiteral("effectivesurface"), 693, {
        {true, 685, 4, 1, 0, 0.0005, 0.005},             // m²
        {true, 684, 4, 0.0929030400000839, 0, 0.001, 0.005}, // ft²
    });
    return unit;
}

template <> TBaseUnit& TQuantity<TAirflow>::Unit()
{
    static TBaseUnit unit(QStringLiteral("airflow"), 688, {
        {true, 35, 1, 1, 0, 0.1, 1},                     // l/s
        {true, 32, 1, 0.277777777777778, 0, 1, 10},      // m³/h
        {true, 33, 2, 16.6666666666667, 0, 0.01, 0.1},   // m³/min
        {true, 34, 3, 1000, 0, 0.001, 0.01},             // m³/s
        {true, 29, 1, 0.00786579072107401, 0, 10, 100},  // cfh
        {true, 30, 2, 0.471947443264441, 0, 1, 10},      // cfm
        {true, 31, 3, 28.3165793572136, 0, 0.01, 0.1},   // cfs
    });
    return unit;
}

template <> TBaseUnit& TQuantity<TVolume>::Unit()
{
    static TBaseUnit unit(QStringLiteral("volume"), 696, {
        {true, 701, 1, 1, 0, 0.1, 1},                    // m³
        {true, 700, 0, 0.0283168467117061, 0, 0.1, 1},   // ft³
    });
    return unit;
}

template <> TBaseUnit& TQuantity<TPressure>::Unit()
{
    static TBaseUnit unit(QStringLiteral("pressure"), 692, {
        {true, 459, 1, 1, 0, 0.1, 1},                    // Pa
        {true, 457, 3, 100, 0, 0.1, 1},                  // mBar
        {true, 458, 3, 9.80665, 0, 0.1, 1},              // mmH2O
        {true, 456, 3, 249.08890833, 0, 0.1, 1},         // inH2O
    });
    return unit;
}

} // namespace brisavent
