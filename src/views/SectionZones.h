#pragma once
// What the section view reads of a traced jet: each zone's four contours (two sides of points
// each), the secondary zones it spawned, and the labels the trace left. The view draws through
// this interface so that it does not depend on how the jet engine keeps its zones; the engine's
// results are handed to the view through an adapter that implements it.

#include "SimLabels.h"
#include "WorldToCanvas.h"
#include "ZoneGeometry.h"

#include <vector>

namespace brisavent {

// One contour of a zone: its velocity and the two sides of the jet, in section coordinates
// (metres, X along the section, Y up from the floor), from the outlet on.
struct TContourOutline {
    double Velocity = 0; // m/s; 0: the contour is not used and not drawn
    const std::vector<TZonePoint>* Side1 = nullptr;
    const std::vector<TZonePoint>* Side2 = nullptr;
};

class TSectionZone {
public:
    static constexpr int ContourCount = 4;
    virtual ~TSectionZone() = default;
    // Contour Index, 1..4 (1 the fastest).
    virtual TContourOutline GetContour(int Index) const = 0;
    // The secondary zones, in the order they were made.
    virtual std::vector<const TSectionZone*> GetSecZone1() const = 0;
    virtual std::vector<const TSectionZone*> GetSecZone2() const = 0;
};

// One label of the jet trace.
struct TSectionLabel {
    int SpeedType = 0;
    TTextAlign TextPos = AlignCentre;
    double SpeedAtPoint = 0; // m/s (type 7: the exhaust's X; type 9: the second end's X)
    double TempAtPoint = 0;  // °C (type 7: the exhaust's Y; type 9: the second end's Y)
    TZonePoint P;
};

} // namespace brisavent
