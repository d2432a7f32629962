#pragma once
// Records shared by the product formulas, the sizing screen, the acoustics and the room model.

#include <QString>

#include <array>
#include <vector>

namespace brisavent {

// Sound power per octave band, 63, 125, 250, 500, 1000, 2000, 4000 and 8000 Hz in this order (dB).
using TSoundTable = std::array<double, 8>;

// One row of a sizing table. Dimensions are nominal, in mm.
struct TSelProductDims {
    int ProductId = 0;
    int Quantity = 0;
    int Length = 0;
    int Width = 0;
    int Diameter = 0;
    int Slots = 0;
    QString DeviceSize; // the size designation shown in tables and reports
    double Ak = 0;      // effective area of one unit, m²
    double UnitV0 = 0;  // effective outlet velocity, m/s
    double UnitDBA = 0; // sound power of one unit, dB(A)
    double UnitPD = 0;  // pressure drop, Pa
    double RoomNR = 0;  // noise rating of all units in the room
};

using TSelTable = std::vector<TSelProductDims>;

} // namespace brisavent
