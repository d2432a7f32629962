#pragma once
// What the parts of the jet trace share inside the simulation (SimZone.cpp, ZoneLabels.cpp,
// ZoneContours.cpp): the trace's step and tolerances, small point helpers and the state of one
// trace. Not for use outside these files.

#include "JetFormulas.h"
#include "JetSurfaceEffect.h"
#include "SimZone.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace zone_detail {

using jet::kGravity;
using jet::kKelvin;

inline constexpr double kStep = 0.02;                  // m along the axis per step
inline constexpr double kNever = 2147483647;           // a separation distance never reached
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kStopVelocity = 0.01;          // m/s: a jet ends below it
inline constexpr double kBuoyancyStopRadial = 0.001;
inline constexpr double kStillAir = 0.05;
inline constexpr double kAttachDistance = kSurfaceAttachDistance;
inline constexpr double kEdge = 0.02;                  // m: tolerance of edges, corners and positions
inline constexpr double kInsideTolerance = 0.001;
inline constexpr double kTouchTolerance = 1e-4;
inline constexpr double kSlowAngle = 1.1344640137963142; // 65°
inline constexpr double kSmallAngle = 0.08726646259971647; // 5°
inline constexpr int kSmoothPoints = 15;
inline constexpr int kMaxCurvePoints = 100000;
inline constexpr double kPi = 3.14159265358979323846;

inline double Mm(double Value) { return std::nearbyint(Value * 1000) / 1000; }

inline bool Finite(const TZonePoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

inline TZonePoint Unit(double DX, double DY)
{
    const double length = std::hypot(DX, DY);
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0};
    return {DX / length, DY / length};
}

inline TZonePoint Clamp(const TZonePoint& P, const TZoneRect& R)
{
    return {std::clamp(P.X, std::min(R.P1.X, R.P2.X), std::max(R.P1.X, R.P2.X)),
            std::clamp(P.Y, std::min(R.P1.Y, R.P2.Y), std::max(R.P1.Y, R.P2.Y))};
}

inline bool Near(double A, double B, double Tolerance) { return std::fabs(A - B) <= Tolerance; }

inline bool SamePoint(const TZonePoint& A, const TZonePoint& B)
{
    return Near(A.X, B.X, kInsideTolerance) && Near(A.Y, B.Y, kInsideTolerance);
}

inline bool IsVerticalDirection(TMoveDirection D) { return D == TMoveDirection::YDecreases || D == TMoveDirection::YIncreases; }

inline TJetFlow OtherFlow(TJetFlow Flow) { return Flow == TJetFlow::LeftOnly ? TJetFlow::RightOnly : TJetFlow::LeftOnly; }

} // namespace zone_detail

struct TZone::TTrace {
    double X = zone_detail::kStep;       // the current point on the local axis
    double Y = 0;
    double XPrev = 0;
    double YPrev = 0;
    double W = 0;           // contour offset: half the device across the jet
    double Alpha = 0;       // initial angle (rad)
    double XSep = zone_detail::kNever;   // where a wall jet leaves its surface
    double Uc = 0;          // centre-line velocity of the step
    double E = 1;           // buoyancy factor of the step
    double YMono = 0;       // the trajectory held monotonic (radial vertical jets)
    bool Attached = false;  // the start attached to a surface
    double BuoyancyFrom = 0; // the path length where the jet began its present free course
    // The spread coefficient's transition after a separation.
    bool InTransition = false;
    double SSep = 0;
    double CCFrom = 0;
    double CCTo = 0;
    double L = 0;
    long Steps = 0;
    long MaxSteps = 0;
};

} // namespace brisavent
