#include "SimZone.h"

#include "ClDevice.h"
#include "JetSurfaceEffect.h"
#include "RecordLists.h"
#include "ResidualData.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace brisavent {

namespace {

constexpr double kStep = 0.02;                  // m along the axis per step
constexpr double kNever = 2147483647;           // a separation distance never reached
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kGravity = 9.80665;
constexpr double kKelvin = 273.15;
constexpr double kStopVelocity = 0.01;          // m/s: a jet ends below it
constexpr double kBuoyancyStopRadial = 0.001;
constexpr double kStillAir = 0.05;
constexpr double kAttachDistance = kSurfaceAttachDistance;
constexpr double kEdge = 0.02;                  // m: tolerance of edges, corners and positions
constexpr double kInsideTolerance = 0.001;
constexpr double kTouchTolerance = 1e-4;
constexpr double kSlowAngle = 1.1344640137963142; // 65°
constexpr double kSmallAngle = 0.08726646259971647; // 5°
constexpr int kSmoothPoints = 15;
constexpr int kMaxCurvePoints = 100000;
constexpr double kFarAway = 1e6;                // m: trajectories are kept within this
constexpr double kPi = 3.14159265358979323846;
constexpr double kDisplacementReference = 1.0;  // m: a displacement unit's layer has formed here

double Mm(double Value) { return std::nearbyint(Value * 1000) / 1000; }

bool Finite(const TZonePoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

TZonePoint Unit(double DX, double DY)
{
    const double length = std::hypot(DX, DY);
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0};
    return {DX / length, DY / length};
}

TZonePoint Clamp(const TZonePoint& P, const TZoneRect& R)
{
    return {std::clamp(P.X, std::min(R.P1.X, R.P2.X), std::max(R.P1.X, R.P2.X)),
            std::clamp(P.Y, std::min(R.P1.Y, R.P2.Y), std::max(R.P1.Y, R.P2.Y))};
}

bool Near(double A, double B, double Tolerance) { return std::fabs(A - B) <= Tolerance; }

bool SamePoint(const TZonePoint& A, const TZonePoint& B)
{
    return Near(A.X, B.X, kInsideTolerance) && Near(A.Y, B.Y, kInsideTolerance);
}

bool IsVerticalDirection(TMoveDirection D) { return D == TMoveDirection::YDecreases || D == TMoveDirection::YIncreases; }

TJetFlow OtherFlow(TJetFlow Flow) { return Flow == TJetFlow::LeftOnly ? TJetFlow::RightOnly : TJetFlow::LeftOnly; }

double TransitionLength(TJetType JetType)
{
    switch (JetType) {
    case TJetType::LinearFree: case TJetType::LinearVertFree: case TJetType::LinearWall: return 20;
    case TJetType::RadialFree: case TJetType::RadialVertFree: case TJetType::RadialWall: return 2;
    default: return 15;
    }
}

} // namespace

// ---------------------------------------------------------------- the section's shared data

TSimContext::TSimContext(const TJetSetup& Setup, std::vector<TSimDevice> Exhausts, TResidualData* Residual)
    : v_Setup(Setup), v_Exhausts(std::move(Exhausts)), v_ExhaustUsed(v_Exhausts.size(), false), v_Residual(Residual)
{
}

void TSimContext::SetupContourTemps(const TSimVals& DeltaTs)
{
    const double room = v_Setup.RoomTemp, jet = v_Setup.JetTemp;
    for (size_t i = 0; i < DeltaTs.size(); ++i) {
        const double dt = DeltaTs[i];
        if (!(dt > 0) || !std::isfinite(dt))
            v_ContourTemps[i] = 0;
        else if (jet >= room)
            v_ContourTemps[i] = std::min(room + dt, jet);
        else
            v_ContourTemps[i] = std::max(room - dt, jet);
    }
}

// ---------------------------------------------------------------- jet types

double TZone::SpreadCoefficient(TJetType JetType)
{
    switch (JetType) {
    case TJetType::LinearFree: case TJetType::LinearVertFree: return 0.1199;
    case TJetType::CompactWall: case TJetType::RadialWall: return 0.089;
    case TJetType::LinearWall: return 0.074;
    default: return 0.0887;
    }
}

TJetType TZone::WallVariant(TJetType JetType)
{
    switch (JetType) {
    case TJetType::CompactFree: case TJetType::CompactVertFree: return TJetType::CompactWall;
    case TJetType::LinearFree: case TJetType::LinearVertFree: return TJetType::LinearWall;
    case TJetType::RadialFree: case TJetType::RadialVertFree: return TJetType::RadialWall;
    default: return JetType;
    }
}

TJetType TZone::FreeVariant(TJetType JetType)
{
    switch (JetType) {
    case TJetType::CompactWall: return TJetType::CompactFree;
    case TJetType::LinearWall: return TJetType::LinearFree;
    case TJetType::RadialWall: return TJetType::RadialFree;
    default: return JetType;
    }
}

bool TZone::IsWallType(TJetType JetType)
{
    return JetType == TJetType::CompactWall || JetType == TJetType::LinearWall || JetType == TJetType::RadialWall;
}

bool TZone::IsVerticalType(TJetType JetType)
{
    return JetType == TJetType::CompactVertFree || JetType == TJetType::LinearVertFree
           || JetType == TJetType::RadialVertFree;
}

double TZone::ParallelFactor(int N, double Spacing, double S)
{
    if (N <= 1 || !(Spacing > 0) || !(S > 0))
        return 1;
    const double n = N;
    const double p = (1 - std::exp(-(0.4865 / (n + 0.8265)) * S / Spacing)) * (0.2376 * n + 0.841);
    return p >= 1 && std::isfinite(p) ? p : 1;
}

// ---------------------------------------------------------------- creation

std::unique_ptr<TZone> TZone::CreatePrim(const TSimDevice& Device, const TJetSetup& Setup, TJetFlow TheFlow,
                                        TMoveDirection TheZoneType, double Ak, const TZoneRect& ZoneSizes)
{
    std::unique_ptr<TZone> zone(new TZone);
    zone->v_IsPrimary = true;
    zone->v_Device = &Device;
    zone->v_Setup = &Setup;
    zone->v_Flow = TheFlow;
    zone->v_ZoneType = TheZoneType;
    zone->v_ZoneRect = zone->v_AltZoneRect = ZoneSizes;
    zone->v_ComfortRect = Setup.Projection.Comfort;
    zone->v_ViewRect = {{0, 0}, {Setup.Projection.ProjWidth, Setup.Projection.ProjHeight}};
    zone->v_ParDevices = Setup.ParDevices;
    zone->v_ParDistance = Setup.ParDistance;
    zone->v_Ak = Ak > 0 && std::isfinite(Ak) ? Ak : 0;
    zone->v_h0 = std::sqrt(zone->v_Ak);
    zone->v_JetType = Setup.JetType;
    zone->v_Origin = zone->v_Start = {Device.SimX, Device.SimY};
    return zone;
}

TZone::~TZone() = default;

std::unique_ptr<TZone> TZone::CreateSec(double CollisionX, double CollisionY, TJetFlow TheFlow,
                                       TMoveDirection TheZoneType, TJetType JetType, double CenterPath, double K1,
                                       double CC) const
{
    std::unique_ptr<TZone> zone(new TZone);
    zone->v_Device = v_Device;
    zone->v_Setup = v_Setup;
    zone->v_Ak = v_Ak;
    zone->v_h0 = v_h0;
    zone->v_u0 = v_u0;
    zone->v_Ar0 = v_Ar0;
    zone->v_AbsAngle = v_AbsAngle;
    zone->v_ComfortRect = v_ComfortRect;
    zone->v_ViewRect = v_ViewRect;
    zone->v_ZoneRect = v_ZoneRect;
    zone->v_AltZoneRect = v_AltZoneRect;
    zone->v_StopAtComfortZone = v_StopAtComfortZone;
    for (size_t i = 0; i < v_Contours.size(); ++i)
        zone->v_Contours[i].Velocity = v_Contours[i].Velocity;
    zone->v_HasComfortIntersection = v_IsPrimary ? false : v_HasComfortIntersection;
    zone->v_IsPrimary = false;
    zone->v_BlowAngle = 0;
    zone->v_x0 = 0;
    zone->v_ParDevices = 1;
    zone->v_ParDistance = 0;
    // A floor jet of a zone that stops at the comfort zone runs only up to the comfort zone.
    if (v_StopAtComfortZone && CollisionY <= 0) {
        if (TheFlow == TJetFlow::RightOnly)
            zone->v_ZoneRect.P1.X = v_ComfortRect.P1.X;
        else
            zone->v_ZoneRect.P2.X = v_ComfortRect.P2.X;
        zone->v_StopAtComfortZone = false;
    }
    zone->v_ZoneRect.P1.Y = v_ViewRect.P1.Y;
    zone->v_ZoneRect.P2.Y = v_ViewRect.P2.Y;
    zone->v_Flow = TheFlow;
    zone->v_ZoneType = TheZoneType;
    zone->v_JetType = JetType;
    zone->v_K1 = K1;
    zone->v_CC = CC;
    zone->v_Origin = zone->v_Start = {CollisionX, CollisionY};
    zone->v_PathFromDiffuser = zone->v_S = CenterPath;
    return zone;
}

bool TZone::ResetZone(const TSimContext& Context)
{
    const TJetSetup& setup = *v_Setup;
    v_HasComfortIntersection = false;
    v_ExhaustReached = false;
    v_Truncated = false;
    v_AbsAngle = setup.Angle == INT_MIN ? INT_MAX : std::abs(setup.Angle);
    v_BlowAngle = setup.Angle * kDegToRad;
    v_OwnedSecZones.clear();
    v_SecZone1.clear();
    v_SecZone2.clear();
    v_CenterLine.clear();
    v_CenterData.clear();
    // The outlet velocity of the whole unit, also for a zone that carries a share of it. A device
    // without airflow or outlet area blows no jet.
    v_u0 = setup.OutletVelocity();
    if (!(v_u0 > 0) || !std::isfinite(v_u0))
        return false;
    const double dt = setup.JetTemp - setup.RoomTemp;
    v_Ar0 = v_h0 * kGravity * dt / (v_u0 * v_u0 * (setup.RoomTemp + kKelvin));
    if (!std::isfinite(v_Ar0) || !std::isfinite(setup.K))
        return false;
    v_PathFromDiffuser = 0;
    v_JetType = setup.JetType;
    v_Origin = v_Start = {v_Device->SimX, v_Device->SimY};
    v_K1 = setup.K;
    v_CC = SpreadCoefficient(v_JetType);
    v_S = 0;
    v_x0 = 0;
    v_SShift = 0;
    v_TempScale = 1;
    v_ParDevices = setup.ParDevices;
    for (size_t i = 0; i < v_Contours.size(); ++i) {
        TContour& contour = v_Contours[i];
        double v = 0;
        if (setup.ForSpeed) {
            v = setup.Speeds[i];
        } else {
            const double ti = Context.GetContourTemps()[i];
            if (ti == 0)
                v = 0;
            else if (dt == 0)
                v = v_u0;
            else
                v = std::min(v_u0, v_u0 * std::pow((ti - setup.RoomTemp) / dt, 2));
        }
        contour = TContour{};
        contour.Velocity = v > 0 && std::isfinite(v) ? v : 0;
    }
    return true;
}

// ---------------------------------------------------------------- points

TZonePoint TZone::ToSection(double X, double Y) const
{
    const TZonePoint& s = v_Start;
    TZonePoint p;
    switch (v_ZoneType) {
    case TMoveDirection::XIncreases: p = {s.X + X, s.Y + Y}; break;
    case TMoveDirection::YDecreases: p = {s.X + Y, s.Y - X}; break;
    case TMoveDirection::XDecreases: p = {s.X - X, s.Y + Y}; break;
    case TMoveDirection::YIncreases: p = {s.X - Y, s.Y + X}; break;
    }
    return {Mm(p.X), Mm(p.Y)};
}

bool TZone::InsideZone(const TZonePoint& P) const
{
    return P.X >= v_ZoneRect.P1.X - kInsideTolerance && P.X <= v_ZoneRect.P2.X + kInsideTolerance
           && P.Y >= v_ZoneRect.P1.Y - kInsideTolerance && P.Y <= v_ZoneRect.P2.Y + kInsideTolerance;
}

TZonePoint TZone::ClampToZone(const TZonePoint& P) const { return Clamp(P, v_ZoneRect); }

struct TZone::TTrace {
    double X = kStep;       // the current point on the local axis
    double Y = 0;
    double XPrev = 0;
    double YPrev = 0;
    double W = 0;           // contour offset: half the device across the jet
    double Alpha = 0;       // initial angle (rad)
    double XSep = kNever;   // where a wall jet leaves its surface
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

bool TZone::AddCenterPoint(const TTrace& T)
{
    const TZonePoint p = ToSection(T.X, T.Y);
    if (!Finite(p))
        return false;
    if (InsideZone(p)) {
        v_CenterLine.push_back(p);
    } else if (!v_WallReached) {
        v_CenterLine.push_back(ClampToZone(p));
        v_WallReached = true;
    } else {
        return false;
    }
    v_CenterData.push_back({v_S, 0, 0, v_JetType});
    return true;
}

// The point (X, 0) of the axis on the centre line and, W to either side across the axis, on both
// sides of every used contour.
void TZone::AddStartPoints(double X, double W)
{
    TTrace at;
    at.X = X;
    if (!AddCenterPoint(at))
        return;
    v_CenterData.back() = {v_S, v_u0, v_Setup->JetTemp, v_JetType};
    const TZonePoint p = v_CenterLine.back();
    const bool acrossX = IsVerticalDirection(v_ZoneType);
    for (TContour& contour : v_Contours) {
        if (!contour.Used())
            continue;
        TZonePoint a = p, b = p;
        (acrossX ? a.X : a.Y) -= W;
        (acrossX ? b.X : b.Y) += W;
        contour.Points[0].push_back(ClampToZone(a));
        contour.Points[1].push_back(ClampToZone(b));
    }
}

// ---------------------------------------------------------------- jet formulas

double TZone::KT() const { return v_K1 * std::sqrt((1 + v_Setup->Prandtl) / 2); }

double TZone::Trajectory(const TTrace& T, double X) const
{
    const TJetSetup& setup = *v_Setup;
    const double alpha = T.Alpha;
    const double straight = X * std::tan(alpha);
    double bend = 0;
    if (v_K1 > 0 && v_h0 > 0 && v_Ar0 != 0) {
        const double m = setup.Expansion20 * v_Ar0 * (setup.RoomTemp + kKelvin) * std::sqrt(1 / setup.Prandtl + 1);
        double c = std::cos(alpha);
        if (setup.Butterfly && alpha < 0)
            c = -c;
        switch (v_JetType) {
        // Linear slots decay as three-dimensional jets (the catalogue's throw X = K·Q/(V·√Ak) is
        // the 1/S law), so they bend as compact jets do: the trajectory of a non-isothermal
        // jet, y = x·tan α + 0.47·(K_T/K²)·h0·Ar0·(x/(h0·cos α))³ (Shepelev; Grimitlin).
        case TJetType::CompactFree: case TJetType::LinearFree: case TJetType::LinearWall:
            bend = 0.47 * (KT() / (v_K1 * v_K1)) * v_h0 * v_Ar0 * std::pow(X / (c * v_h0), 3);
            break;
        case TJetType::CompactVertFree: case TJetType::LinearVertFree: {
            const double cv = alpha >= 0 ? std::cos(alpha) : -std::cos(alpha);
            bend = 0.47 * (KT() / (v_K1 * v_K1)) * v_h0 * v_Ar0 * std::pow(X / (cv * v_h0), v_Ar0 < 0 ? 1 : 3);
            break;
        }
        default: { // radial
            const double cr = setup.Butterfly ? (alpha >= 0 ? 1.0 : -1.0) : std::cos(alpha);
            const double radius = setup.Diameter / 2;
            if (radius > 0)
                bend = m * std::pow(X / cr, 3) / (6 * v_K1 * radius * v_h0);
            break;
        }
        }
    }
    if (std::isnan(bend))
        bend = 0;
    return std::clamp(straight + bend, -kFarAway, kFarAway);
}

// The velocity factor of a jet running up or down: e = (1 ± 2.5·(K_T/K²)·|Ar0|·(x/h0)²)^(1/3)
// (Grimitlin's relation for vertical non-isothermal jets), plus where buoyancy drives the jet on,
// minus where it holds the jet back. Every family uses it: the decay of every family is the
// three-dimensional 1/S law.
double TZone::BuoyancyFactor(const TTrace&, double X) const
{
    if (!(v_K1 > 0) || !(v_h0 > 0))
        return 1;
    const TJetSetup& setup = *v_Setup;
    const bool onFloor = std::fabs(v_Start.Y) < 1e-9;
    const bool colder = setup.JetTemp < setup.RoomTemp;
    // Buoyancy slows a warm jet leaving a point above the floor and a cold one leaving the floor.
    const double sign = (!onFloor && !colder) || (onFloor && colder) ? -1 : 1;
    const double x = std::max(X, 0.0) / v_h0;
    const double a = std::fabs(v_Ar0) * (KT() / (v_K1 * v_K1));
    const double bracket = 1 + sign * 2.5 * a * x * x;
    if (!(bracket > 0))
        return 0;
    return std::isfinite(bracket) ? std::cbrt(bracket) : kFarAway;
}

// The velocity factor of a free jet whose course bends: the vertical jets' relation above with
// the share of gravity along the jet's axis at this step, so a level jet keeps the isothermal
// decay (its horizontal momentum does not change) while a cold jet that has turned down gains
// speed as it falls and a warm one gains as it rises; a jet that buoyancy opposes is slowed and
// stops where the bracket reaches 0. x is the path since the jet began its free course.
double TZone::FreeBuoyancy(const TTrace& T) const
{
    const TJetSetup& setup = *v_Setup;
    if (v_Ar0 == 0 || !(v_K1 > 0) || !(v_h0 > 0) || setup.JetTemp == setup.RoomTemp)
        return 1;
    const double dx = T.X - T.XPrev, dy = T.Y - T.YPrev;
    const double length = std::hypot(dx, dy);
    if (!(length > 0))
        return 1;
    double up = 0; // the upward share of the step, in section coordinates
    switch (v_ZoneType) {
    case TMoveDirection::XIncreases: case TMoveDirection::XDecreases: up = dy / length; break;
    case TMoveDirection::YDecreases: up = -dx / length; break;
    case TMoveDirection::YIncreases: up = dx / length; break;
    }
    const double along = setup.JetTemp > setup.RoomTemp ? up : -up;
    const double x = std::max(v_S - T.BuoyancyFrom, 0.0) / v_h0;
    const double a = std::fabs(v_Ar0) * (KT() / (v_K1 * v_K1));
    const double bracket = 1 + along * 2.5 * a * x * x;
    if (!(bracket > 0))
        return 0;
    return std::isfinite(bracket) ? std::cbrt(bracket) : kFarAway;
}

double TZone::EffectivePath(double S) const { return S + v_SShift; }

// Cold air from a displacement unit falls to the floor and spreads over it as a gravity current,
// faster the colder and the more air: near the unit, where the layer forms, at the critical
// flow of a current fed with q' = q0/(θ·x) per metre of front, u = (g'·q')^(1/3) (Benjamin
// 1968; Simpson, Gravity Currents, 1997); beyond the reference distance the layer keeps its
// depth and the velocity falls as 1/x, the near-zone law u = K_Dr·q0/x of Nielsen (Energy and
// Buildings 31, 2000) and the REHVA displacement ventilation guidebook. g' = g·ΔT/T is the
// reduced gravity, θ the angle the unit's air spreads over (π from a wall, π/2 from a corner).
double TZone::DisplacementVelocity() const
{
    if (v_CenterLine.size() < 2 || !v_Device)
        return 0;
    const double from = v_Device->SimX;
    const double x = std::fabs(v_CenterLine.back().X - from);
    const double before = std::fabs(v_CenterLine[v_CenterLine.size() - 2].X - from);
    // Only the air moving away from the unit.
    return x > before ? DisplacementVelocityAt(x) : 0;
}

double TZone::DisplacementVelocityAt(double x) const
{
    const TJetSetup& setup = *v_Setup;
    const double dt = setup.RoomTemp - setup.JetTemp;
    if (setup.Category != PC_Displacement || !(dt > 0) || !(x > 0))
        return 0;
    const double theta = setup.Directions == 54 ? kPi / 2 : kPi;
    return DisplacementFloorVelocity(kGravity * dt / (setup.RoomTemp + kKelvin), setup.UnitAirflow / 1000, theta,
                                     std::max(x, kStep));
}

double TZone::DisplacementFloorVelocity(double ReducedGravity, double Airflow, double Theta, double X)
{
    if (!(ReducedGravity > 0) || !(Airflow > 0) || !(Theta > 0) || !(X > 0))
        return 0;
    double u;
    if (X <= kDisplacementReference)
        u = std::cbrt(ReducedGravity * Airflow / (Theta * X));
    else
        u = std::cbrt(ReducedGravity * Airflow / (Theta * kDisplacementReference)) * kDisplacementReference / X;
    return std::isfinite(u) && u > 0 ? u : 0;
}

// The main-zone law u = u0·K·e·h0/S, never above the outlet velocity: within K·h0 of its
// virtual origin a jet runs in its core zone at u0 (ASHRAE Handbook, Fundamentals, ch. 20,
// "Space air diffusion": zone 1 of the centre-line velocity).
double TZone::DecayVelocity(double E, double S) const
{
    const double s = EffectivePath(S);
    if (!(s > 0) || !(v_h0 > 0))
        return 0;
    const double u = v_u0 * v_K1 * E * v_h0 / s;
    return std::isfinite(u) ? std::min(u, v_u0) : 0;
}

void TZone::ContinueFrom(double U, double Temp, double PathAtMatch)
{
    // Matched where the next step will be, so that the first point goes on without a step.
    const double S = PathAtMatch + kStep;
    if (U > 0 && std::isfinite(U) && v_u0 > 0 && v_K1 > 0 && v_h0 > 0) {
        const double velocity = std::min(v_u0, std::max(U, 1e-9));
        v_SShift = v_u0 * v_K1 * v_h0 / velocity - S;
    }
    const TJetSetup& setup = *v_Setup;
    const double excess = setup.JetTemp - setup.RoomTemp;
    const double s = EffectivePath(S);
    if (excess != 0 && s > 0 && v_h0 > 0 && std::isfinite(Temp)) {
        const double plain = excess * KT() * (v_h0 / s);
        if (plain != 0 && std::isfinite(plain))
            v_TempScale = std::clamp((Temp - setup.RoomTemp) / plain, 0.0, 1e6);
    }
}

double TZone::AngleFade(double E) const
{
    if (v_AbsAngle == 0)
        return E;
    if (v_AbsAngle >= 60)
        return 1;
    return E + (1 - E) * v_AbsAngle / 60.0;
}

double TZone::CenterTemp(double E, double S) const
{
    const double room = v_Setup->RoomTemp, jet = v_Setup->JetTemp;
    if (!(E > 0))
        return room;
    const double s = EffectivePath(S);
    if (!(s > 0))
        return jet;
    const double t = room + (jet - room) * v_TempScale * (KT() / E) * (v_h0 / s);
    if (std::isnan(t))
        return room;
    return std::clamp(t, std::min(room, jet), std::max(room, jet));
}

double TZone::TempAtVelocity(double V, double Uc, double Tc) const
{
    const double room = v_Setup->RoomTemp;
    if (!(Uc > 0) || !(V > 0))
        return room;
    return room + std::sqrt(std::min(V / Uc, 1.0)) * (Tc - room);
}

// ---------------------------------------------------------------- the start of a trace

void TZone::StartTrace(TTrace& T)
{
    const TJetSetup& setup = *v_Setup;
    const TDeviceInfo& info = setup.DeviceInfo;
    const double h = setup.Projection.ProjHeight;
    // The contour offset: half the device across the jet.
    if (setup.Category == PC_Displacement) {
        // A displacement unit blows from its face, moved in from the wall.
        const double d = info.Diam;
        double dd = d;
        if (info.Width == 0 && (setup.DisplacementType == 2 || setup.DisplacementType == 3))
            dd = d / 2;
        if (d == 0)
            dd = kStep;
        v_Origin.X = v_Origin.X == 0 ? dd : v_Origin.X - dd;
        v_Start = v_Origin;
        v_x0 = v_S = v_K1 * v_h0;
        T.W = setup.DisplacementHeight / 2;
    } else if (IsWallType(v_JetType)) {
        T.W = 0;
    } else {
        const int view = v_Device->DevView;
        const bool turnedByLayout =
            setup.DuctRowsOrCols != 0 || view == 3 || view == 4 || ((view == 1 || view == 2) && setup.SimView == 1);
        const bool rotated = v_Device->IsRotated != turnedByLayout;
        double size;
        if (info.Diam > 0)
            size = info.Diam;
        else if ((setup.Category == PC_Slot && v_Flow != TJetFlow::Perpendicular) || rotated)
            size = info.Width;
        else
            size = info.Length;
        T.W = size / 2;
        if (v_Device->SimY < 0.03)
            T.W = -T.W;
    }
    if (!IsWallType(v_JetType) && setup.Category != PC_Displacement) {
        AddStartPoints(0, T.W);
        T.Attached = TryAttach(T);
    }
    // The initial angle.
    if (!IsVerticalType(v_JetType))
        T.Alpha = v_ZoneRect.P2.Y < h ? -v_BlowAngle : v_BlowAngle;
    else if (v_BlowAngle == 0)
        T.Alpha = 0;
    else if (setup.Butterfly ? v_ZoneRect.P1.X != v_Origin.X : v_Device->IsSwapped)
        T.Alpha = -v_BlowAngle;
    else
        T.Alpha = v_BlowAngle;
    // Where a horizontal wall jet leaves its surface: a jet colder than the room leaves the
    // ceiling, a warmer one the floor. A jet at room temperature has no buoyancy and stays.
    const bool verticalWall = IsWallType(v_JetType) && IsVerticalDirection(v_ZoneType);
    const double room = setup.RoomTemp, jet = setup.JetTemp;
    const bool belowTop = v_Start.Y < h - 1e-9;
    const bool aboveBottom = v_Start.Y > 1e-9;
    if (!verticalWall && (jet <= room || belowTop) && (jet >= room || aboveBottom)) {
        const double a = std::fabs(v_Ar0);
        if (a > 1e-7 && v_K1 > 0) {
            const double kt = KT();
            switch (v_JetType) {
            case TJetType::CompactWall: case TJetType::LinearWall:
                T.XSep = v_h0 * 0.55 * v_K1 / std::sqrt(a * kt);
                break;
            case TJetType::RadialWall: T.XSep = v_h0 * 0.45 * v_K1 / std::sqrt(a * kt); break;
            default: break;
            }
            if (!std::isfinite(T.XSep))
                T.XSep = kNever;
        }
    }
}

// A free jet leaving a device near a surface attaches to it (the cases are tried in order; a
// failed angle rule ends the test).
bool TZone::TryAttach(TTrace& T)
{
    const double x = v_Origin.X, y = v_Origin.Y;
    const double w = v_Setup->Projection.ProjWidth, h = v_Setup->Projection.ProjHeight;
    const bool vertical = IsVerticalType(v_JetType);
    TZoneRect rect = v_ZoneRect;
    TJetFlow flow;
    TMoveDirection direction;
    TZonePoint start = v_Start;
    // Along the ceiling: blowing level or upwards; a zone below the ceiling (the lower zone of
    // a butterfly device) takes the section up to the ceiling when it blows level.
    auto ceilingRule = [&]() {
        if (h > v_AltZoneRect.P2.Y) {
            if (v_BlowAngle != 0)
                return false;
            rect = v_AltZoneRect;
            rect.P2.Y = h;
        } else if (v_BlowAngle < 0) {
            return false;
        }
        return true;
    };
    auto floorRule = [&]() {
        if (v_ZoneRect.P1.Y <= 0) {
            if (v_BlowAngle > 0)
                return false;
        } else {
            if (v_BlowAngle != 0)
                return false;
            rect = v_AltZoneRect;
            rect.P2.Y = h;
        }
        return true;
    };
    if (y >= h - kAttachDistance && y <= h && std::fabs(x) <= kEdge) {
        if (!ceilingRule())
            return false;
        flow = TJetFlow::RightOnly;
        direction = TMoveDirection::XIncreases;
        start.Y = h;
    } else if (y >= h - kAttachDistance && y <= h && std::fabs(w - x) <= kEdge) {
        if (!ceilingRule() || rect.P2.Y < h)
            return false;
        flow = TJetFlow::LeftOnly;
        direction = TMoveDirection::XDecreases;
        start.Y = h;
    } else if (y >= 0 && y <= kAttachDistance && std::fabs(x) <= kEdge) {
        if (!floorRule())
            return false;
        flow = TJetFlow::LeftOnly;
        direction = TMoveDirection::XIncreases;
        start.Y = 0;
    } else if (y >= 0 && y <= kAttachDistance && std::fabs(w - x) <= kEdge) {
        if (!floorRule())
            return false;
        flow = TJetFlow::RightOnly;
        direction = TMoveDirection::XDecreases;
        start.Y = 0;
    } else if (x >= 0 && x <= kAttachDistance && std::fabs(h - y) <= kEdge) {
        if (vertical && v_BlowAngle > 0)
            return false;
        flow = TJetFlow::LeftOnly;
        direction = TMoveDirection::YDecreases;
        start.X = 0;
    } else if (x >= w - kAttachDistance && x <= w && std::fabs(h - y) <= kEdge) {
        if (vertical && v_BlowAngle < 0)
            return false;
        flow = TJetFlow::RightOnly;
        direction = TMoveDirection::YDecreases;
        start.X = w;
    } else if (x >= 0 && x <= kAttachDistance && std::fabs(y) <= kEdge) {
        flow = TJetFlow::RightOnly;
        direction = TMoveDirection::YIncreases;
        start.X = 0;
    } else if (x >= w - kAttachDistance && x <= w && std::fabs(y) <= kEdge) {
        flow = TJetFlow::LeftOnly;
        direction = TMoveDirection::YIncreases;
        start.X = w;
    } else {
        return false;
    }
    // The angle rules level the jet.
    v_BlowAngle = 0;
    v_ZoneRect = rect;
    // The point 0.02 m along the old axis, then the new start.
    AddStartPoints(kStep, T.W);
    v_JetType = WallVariant(v_JetType);
    v_K1 = SurfaceEffectK(v_K1, true);
    v_Flow = flow;
    v_ZoneType = direction;
    v_Start = start;
    T.X = kAttachDistance;
    T.XPrev = 0;
    T.YPrev = 0;
    return true;
}

// ---------------------------------------------------------------- tracing

void TZone::CalcSpeedPath(TSimContext& Context)
{
    if (v_IsPrimary)
        Trace(*this, Context, 0);
}

void TZone::Trace(TZone& Primary, TSimContext& Context, int Depth)
{
    const TJetSetup& setup = *v_Setup;
    TTrace t;
    v_WallReached = false;
    // No path inside the section is longer than a few times its perimeter.
    const double perimeter = 2 * (std::fabs(v_ViewRect.P2.X - v_ViewRect.P1.X) + std::fabs(v_ViewRect.P2.Y - v_ViewRect.P1.Y));
    t.MaxSteps = std::isfinite(perimeter) ? long(std::min(4 * perimeter / kStep, 1e8)) + 100 : 100;
    if (v_IsPrimary) {
        StartTrace(t);
    } else {
        t.XPrev = -kStep;
        t.X = 0;
    }
    t.SSep = v_S;
    t.BuoyancyFrom = v_S;
    t.CCFrom = t.CCTo = v_CC;
    t.L = TransitionLength(v_JetType) * v_h0;
    v_StartJetType = v_JetType;
    v_StartK1 = v_K1;
    v_StartCC = v_CC;
    do {
        if (t.InTransition) {
            const double run = v_S - t.SSep;
            if (!(t.L > 0) || run >= t.L) {
                v_CC = t.CCTo;
                t.InTransition = false;
            } else {
                v_CC = t.CCFrom + (t.CCTo - t.CCFrom) * run / t.L;
            }
        }
        if (Context.PointBudget() <= 0 || t.Steps >= t.MaxSteps) {
            v_Truncated = true;
            break;
        }
        if (!AddCenterPoint(t))
            break;
        --Context.PointBudget();
        ++t.Steps;
        TraceStep(t, Context);
        v_CenterData.back() = {v_S, t.Uc, CenterTemp(t.E, v_S), v_JetType};
        if (setup.ForSpeed) {
            AddContourPoints(t);
            if (!IsWallType(v_JetType))
                ExhaustCheck(Primary, Context, t);
            if (Context.GetResidualData())
                ResidualSamples(Context, t);
        } else {
            // The contours follow the temperature: where the jet has cooled (warmed) to a contour's
            // temperature. A jet at room temperature shows none.
            const double spread = CenterTemp(1, v_S) - setup.RoomTemp;
            for (size_t i = 0; i < v_Contours.size(); ++i) {
                TContour& contour = v_Contours[i];
                if (!contour.Used() || contour.ContourEnded)
                    continue;
                if (spread == 0) {
                    contour.ContourEnded = true;
                    continue;
                }
                const double v = t.Uc * std::pow((Context.GetContourTemps()[i] - setup.RoomTemp) / spread, 2);
                if (v > 0 && std::isfinite(v))
                    contour.Velocity = v;
                else
                    contour.ContourEnded = true;
            }
            AddContourPoints(t);
        }
        if (ComfortCheck(Context, t))
            return;
        t.XPrev = t.X;
        t.YPrev = t.Y;
        t.X += kStep;
    } while (t.Uc > kStopVelocity);

    if (t.Attached)
        SmoothStart();
    const bool primaryFree = !IsWallType(Primary.v_JetType) && !IsVerticalType(Primary.v_JetType);
    const size_t allowed = primaryFree ? 3 : 2;
    if (Primary.v_SecZone1.size() >= allowed || Depth >= TSimContext::MaxSecondaryDepth
        || int(Primary.v_OwnedSecZones.size()) >= TSimContext::MaxSecondaryZones) {
        EndLabel(Context);
        return;
    }
    // A jet still moving at the edge of its zone meets a surface.
    if (t.Uc > kStopVelocity && !v_Truncated) {
        if (IsWallType(v_JetType))
            CornerTurn(Primary, Context, t, Depth);
        else
            Impinge(Primary, Context, t, Depth);
    }
}

void TZone::TraceStep(TTrace& T, TSimContext&)
{
    auto advance = [&]() { v_S += std::hypot(T.X - T.XPrev, T.Y - T.YPrev); };
    double stopValue = 0; // the velocity a jet whose buoyancy factor fell to 0 ends with
    switch (v_JetType) {
    case TJetType::CompactFree: case TJetType::LinearFree: case TJetType::RadialFree:
        T.Y = Trajectory(T, T.X);
        advance();
        T.E = FreeBuoyancy(T);
        stopValue = kStopVelocity;
        break;
    case TJetType::CompactVertFree: {
        T.E = BuoyancyFactor(T, v_S + kStep);
        const double y = Trajectory(T, T.X);
        if (T.Alpha == 0 || (T.Alpha > 0 && y < 0) || (T.Alpha < 0 && y > 0)) {
            T.Y = 0;
            v_S += kStep;
        } else {
            T.Y = y;
            advance();
        }
        T.E = AngleFade(T.E);
        stopValue = kStopVelocity;
        break;
    }
    case TJetType::LinearVertFree:
        T.E = BuoyancyFactor(T, v_S + kStep);
        if (T.Alpha != 0) {
            T.Y = Trajectory(T, T.X);
            advance();
        } else {
            T.Y = 0;
            v_S += kStep;
        }
        T.E = AngleFade(T.E);
        stopValue = kStopVelocity;
        break;
    case TJetType::RadialVertFree:
        T.E = BuoyancyFactor(T, v_S + kStep);
        if (std::fabs(T.Alpha) <= kSmallAngle) {
            T.Y = 0;
            v_S += kStep;
        } else {
            const double y = Trajectory(T, T.X);
            T.YMono = T.Alpha >= 0 ? std::max(T.YMono, y) : std::min(T.YMono, y);
            T.Y = T.YMono;
            advance();
        }
        T.E = AngleFade(T.E);
        stopValue = kBuoyancyStopRadial;
        break;
    default: // along a surface
        T.Y = 0;
        v_S += kStep;
        T.E = 1;
        if (IsVerticalDirection(v_ZoneType)) {
            T.E = BuoyancyFactor(T, v_S - v_PathFromDiffuser);
            stopValue = kStopVelocity;
        }
        break;
    }
    if (stopValue > 0 && !(T.E > 0)) {
        T.Uc = stopValue;
    } else {
        // Parallel rows of jets merge downstream, but their joint jet never runs faster than
        // its outlets.
        T.Uc = DecayVelocity(T.E, v_S) * ParallelFactor(v_ParDevices, v_ParDistance, v_S);
        T.Uc = std::isfinite(T.Uc) ? std::min(T.Uc, v_u0) : 0;
        if (v_Setup->Category == PC_Displacement)
            T.Uc = std::max(T.Uc, std::min(DisplacementVelocity(), v_u0));
    }
    // A wall jet colder (warmer) than the room leaves the ceiling (floor) and goes on as a free
    // jet: its decay coefficient becomes K1/√2 (a free jet mixes on both sides) and its virtual
    // origin moves so that it leaves with the velocity and temperature it has; its spread widens
    // over the transition length.
    if (IsWallType(v_JetType) && T.X >= T.XSep) {
        const double temp = CenterTemp(T.E, v_S);
        T.SSep = v_S;
        T.BuoyancyFrom = v_S;
        v_Start = ToSection(T.X, T.Y);
        T.X = 0;
        T.XSep = kNever;
        v_JetType = FreeVariant(v_JetType);
        v_K1 /= kSurfaceEffect;
        v_ParDevices = 1;
        ContinueFrom(T.Uc, temp, v_S);
        T.InTransition = true;
        T.CCFrom = v_CC;
        T.CCTo = SpreadCoefficient(v_JetType);
    }
}

void TZone::AddContourPoints(const TTrace& T)
{
    if (T.X == T.XPrev)
        return;
    const double k = (T.Y - T.YPrev) / (T.X - T.XPrev);
    const double root = std::sqrt(k * k + 1);
    const bool acrossX = IsVerticalDirection(v_ZoneType);
    for (TContour& contour : v_Contours) {
        if (!contour.Used() || contour.ContourEnded)
            continue;
        const double g = contour.Velocity / T.Uc;
        if (!(g < 1) || !(g > 0)) {
            contour.ContourEnded = true;
            continue;
        }
        const double r = (v_S - v_x0) * v_CC * std::sqrt(-std::log(g) / 0.7);
        const double t = r / root;
        const double q = t * k;
        TZonePoint a = ToSection(T.X + q, T.Y - t);
        TZonePoint b = ToSection(T.X - q, T.Y + t);
        if (!Finite(a) || !Finite(b)) {
            contour.ContourEnded = true;
            continue;
        }
        if (T.W != 0) {
            (acrossX ? a.X : a.Y) -= T.W;
            (acrossX ? b.X : b.Y) += T.W;
        }
        contour.Points[0].push_back(ClampToZone(a));
        contour.Points[1].push_back(ClampToZone(b));
    }
}

void TZone::AddLabel(TSimContext& Context, int Type, int TextPos, const TZonePoint& P, double Speed, double Temp)
{
    TSpeedData label;
    label.SpeedType = Type;
    label.Zone = this;
    label.TextPos = TextPos;
    label.SpeedAtPoint = std::isfinite(Speed) ? Speed : 0;
    label.TempAtPoint = std::isfinite(Temp) ? Temp : v_Setup->RoomTemp;
    label.P = P;
    if (Finite(P))
        Context.Labels().push_back(label);
}

void TZone::ExhaustCheck(TZone& Primary, TSimContext& Context, const TTrace& T)
{
    const std::vector<TSimDevice>& exhausts = Context.GetExhausts();
    if (exhausts.empty() || v_CenterLine.size() < 3 || Primary.v_ExhaustReached)
        return;
    const TZonePoint c = v_CenterLine.back();
    const double w = v_Setup->Projection.ProjWidth, h = v_Setup->Projection.ProjHeight;
    for (size_t k = 0; k < exhausts.size(); ++k) {
        const double ex = exhausts[k].SimX, ey = exhausts[k].SimY;
        double x1, x2, y1, y2, ox = 0, oy = 0;
        int pos = 1;
        bool onSide;
        if (Near(ex, 0, kEdge)) {
            x1 = ex; x2 = ex + kAttachDistance; y1 = ey - 0.15; y2 = ey + 0.15; ox = 0.1; onSide = true;
        } else if (Near(ex, w, kEdge)) {
            x1 = ex - kAttachDistance; x2 = ex; y1 = ey - 0.15; y2 = ey + 0.15; ox = -0.1; pos = 2; onSide = true;
        } else if (Near(ey, 0, kEdge)) {
            x1 = ex - 0.15; x2 = ex + 0.15; y1 = ey; y2 = ey + kAttachDistance; oy = 0.1; onSide = false;
        } else if (Near(ey, h, kEdge)) {
            x1 = ex - 0.15; x2 = ex + 0.15; y1 = ey - kAttachDistance; y2 = ey; oy = -0.1; onSide = false;
        } else {
            // A grille on no edge is met by a jet going down at its height.
            if (v_ZoneType == TMoveDirection::YDecreases && std::fabs(c.Y - ey) < 0.03 && !Context.ExhaustUsed(k)) {
                Context.SetExhaustUsed(k);
                Primary.v_ExhaustReached = true;
                const bool rightHalf = c.X > w / 2;
                AddLabel(Context, 7, rightHalf ? 1 : 2, {c.X + (rightHalf ? -kAttachDistance : kAttachDistance), c.Y}, ex,
                         ey);
            }
            continue;
        }
        const TZonePoint at{ex + ox, ey + oy};
        if (c.X >= x1 && c.X <= x2 && c.Y >= y1 && c.Y <= y2) {
            Primary.v_ExhaustReached = true;
            AddLabel(Context, 6, pos, at, T.Uc, CenterTemp(1, v_S));
            continue;
        }
        const bool near = onSide ? std::fabs(c.Y - ey) <= 0.03 && std::fabs(c.X - ex) > kAttachDistance
                                       && std::fabs(c.X - ex) <= 0.6
                                 : std::fabs(c.X - ex) <= kEdge && std::fabs(c.Y - ey) > kAttachDistance
                                       && std::fabs(c.Y - ey) <= 0.6;
        if (near && !Context.ExhaustUsed(k)) {
            Context.SetExhaustUsed(k);
            AddLabel(Context, 8, pos, at, T.Uc, 0);
        }
    }
}

void TZone::ResidualSamples(TSimContext& Context, const TTrace& T)
{
    TResidualData& grid = *Context.GetResidualData();
    const TZonePoint center = v_CenterLine.back();
    const double tc = CenterTemp(T.E, v_S);
    grid.SetData(center, T.Uc, tc);
    for (const TContour& contour : v_Contours) {
        if (!contour.Used() || !(contour.Velocity <= T.Uc) || contour.Points[0].empty())
            continue;
        const double temp = TempAtVelocity(contour.Velocity, T.Uc, tc);
        for (const auto& side : contour.Points) {
            if (side.empty())
                continue;
            grid.SetData(side.back(), contour.Velocity, temp);
            grid.InitSpeedData(side.back(), center, contour.Velocity);
        }
    }
}

// A jet entering the comfort zone is labelled. Returns true when the trace is to stop there (a
// secondary floor jet reaching the comfort zone's side).
bool TZone::ComfortCheck(TSimContext& Context, const TTrace& T)
{
    if (!v_IsPrimary && v_HasComfortIntersection)
        return false;
    const size_t n = v_CenterLine.size();
    if (n <= 2 || v_ZoneRect.P1.Y > kEdge)
        return false;
    const TZonePoint& c = v_CenterLine[n - 1];
    const TZonePoint& b = v_CenterLine[n - 2];
    const TZonePoint& a = v_CenterLine[n - 3];
    const double cx1 = v_ComfortRect.P1.X, cy1 = v_ComfortRect.P1.Y;
    const double cx2 = v_ComfortRect.P2.X, cy2 = v_ComfortRect.P2.Y;
    if (IsWallType(v_JetType)) {
        if (v_ZoneType == TMoveDirection::YDecreases) {
            if (cx1 <= c.X && c.X <= cx2 && b.Y > cy2 && cy2 >= c.Y) {
                if (T.Uc > kStillAir)
                    AddLabel(Context, 0, 0, c, T.Uc, CenterTemp(T.E, v_S));
                v_HasComfortIntersection = true;
            }
            return false;
        }
        const bool rightSide = v_ZoneType == TMoveDirection::XDecreases && v_Flow == TJetFlow::RightOnly && c.Y <= cy1
                               && cx2 - c.X >= 0 && cx2 - c.X < kEdge;
        const bool leftSide = v_ZoneType == TMoveDirection::XIncreases && v_Flow == TJetFlow::LeftOnly && c.Y <= cy1
                              && c.X - cx1 >= 0 && c.X - cx1 < kEdge;
        if (rightSide || leftSide) {
            AddLabel(Context, 0, rightSide ? 2 : 1, c, T.Uc, CenterTemp(1, v_S));
            EndLabel(Context);
            FloorFill(Context, T);
            v_HasComfortIntersection = true;
            return !v_IsPrimary;
        }
        return false;
    }
    double e = 1;
    if (IsVerticalType(v_JetType))
        e = AngleFade(BuoyancyFactor(T, v_S - v_PathFromDiffuser));
    else if (!IsWallType(v_JetType))
        e = T.E;
    const bool steep = std::fabs(v_BlowAngle) >= kSlowAngle;
    const int topPos = c.X <= a.X ? (steep ? 1 : 2) : (steep ? 2 : 1);
    if (CrossingTest(Context, b, c, T.Uc, 1, topPos, e, T)) {
        v_HasComfortIntersection = true;
        return false;
    }
    for (size_t i = 0; i < v_Contours.size(); ++i) {
        TContour& contour = v_Contours[i];
        if (!contour.Used())
            continue;
        if (contour.Points[0].size() < 2 || contour.Points[1].size() < 2 || contour.HasIntersection)
            break;
        const int side = contour.Points[0].back().Y <= contour.Points[1].back().Y ? 0 : 1;
        const std::vector<TZonePoint>& points = contour.Points[size_t(side)];
        if (CrossingTest(Context, points[points.size() - 2], points.back(), contour.Velocity, int(i) + 2, topPos, e,
                         T)) {
            contour.HasIntersection = true;
            v_HasComfortIntersection = true;
            break;
        }
    }
    return false;
}

bool TZone::CrossingTest(TSimContext& Context, const TZonePoint& B, const TZonePoint& C, double Speed, int Type,
                         int TopPos, double E, const TTrace& T)
{
    const double cx1 = v_ComfortRect.P1.X, cx2 = v_ComfortRect.P2.X, cy2 = v_ComfortRect.P2.Y;
    int pos;
    if (C.Y < cy2 && B.X < cx1 && cx1 <= C.X && v_ZoneType == TMoveDirection::XIncreases)
        pos = 2;
    else if (C.Y < cy2 && B.X > cx2 && cx2 >= C.X && v_ZoneType == TMoveDirection::XDecreases)
        pos = 1;
    else if (cx1 <= C.X && C.X <= cx2 && B.Y > cy2 && cy2 >= C.Y)
        pos = TopPos;
    else
        return false;
    AddLabel(Context, Type, pos, C, Speed, TempAtVelocity(Speed, T.Uc, CenterTemp(E, v_S)));
    // Of this zone's comfort labels only the fastest stay.
    std::vector<TSpeedData>& labels = Context.Labels();
    double fastest = -1;
    for (const TSpeedData& l : labels)
        if (l.Zone == this && l.SpeedType <= 5)
            fastest = std::max(fastest, l.SpeedAtPoint);
    labels.erase(std::remove_if(labels.begin(), labels.end(),
                                [&](const TSpeedData& l) {
                                    return l.Zone == this && l.SpeedType <= 5 && l.SpeedAtPoint < fastest;
                                }),
                 labels.end());
    return true;
}

// The end of the jet at the comfort zone's side or on the floor: from the outermost contour that
// went all the way.
void TZone::EndLabel(TSimContext& Context)
{
    if (v_CenterLine.empty())
        return;
    const TZonePoint c = v_CenterLine.back();
    const bool atEnd = std::fabs(c.X - v_ComfortRect.P1.X) <= kEdge || std::fabs(c.X - v_ComfortRect.P2.X) <= kEdge
                       || c.Y <= kEdge;
    if (!atEnd)
        return;
    for (int i = int(v_Contours.size()) - 1; i >= 0; --i) {
        const TContour& contour = v_Contours[size_t(i)];
        if (!contour.Used())
            continue;
        if (contour.Points[0].empty())
            return;
        if (contour.Points[0].size() == v_CenterLine.size() && !contour.Points[1].empty()) {
            const TZonePoint other = contour.Points[1].back();
            AddLabel(Context, 9, 1, contour.Points[0].back(), other.X, other.Y);
            return;
        }
    }
}

// A floor jet reaching the comfort zone's side goes on across it as far as its velocity stays
// above still air: its samples along the floor.
void TZone::FloorFill(TSimContext& Context, const TTrace& T)
{
    TResidualData* grid = Context.GetResidualData();
    if (!grid || v_CenterLine.empty())
        return;
    const double step = grid->GetStep();
    if (!(step > 0))
        return;
    const bool leftwards = v_ZoneType == TMoveDirection::XDecreases;
    TZonePoint p = v_CenterLine.back();
    double s = v_S;
    const double span = std::fabs(v_ComfortRect.P2.X - v_ComfortRect.P1.X) / step;
    const long maxSteps = std::isfinite(span) ? long(std::min(span, 1e7)) + 2 : 0;
    for (long k = 0; k <= maxSteps && (leftwards ? p.X >= v_ComfortRect.P1.X : p.X <= v_ComfortRect.P2.X); ++k) {
        double u = DecayVelocity(1, s);
        if (v_Device && (leftwards ? p.X < v_Device->SimX : p.X > v_Device->SimX))
            u = std::max(u, std::min(DisplacementVelocityAt(std::fabs(p.X - v_Device->SimX)), v_u0));
        if (!(u >= kStillAir))
            break;
        const double tc = CenterTemp(1, s);
        grid->SetData({p.X, 0}, u, tc);
        for (const TContour& contour : v_Contours) {
            if (!contour.Used() || !(contour.Velocity < u))
                continue;
            const double height = T.W + std::sqrt(-std::log(contour.Velocity / u) / 0.7) * s * v_CC;
            grid->SetData({p.X, height}, contour.Velocity, TempAtVelocity(contour.Velocity, u, tc));
        }
        s += step;
        p.X += leftwards ? -step : step;
    }
}

// ---------------------------------------------------------------- the end of a trace at a surface

// Where the last centre point lies on the zone rectangle: near the left edge 2 (bottom), 3 (top)
// or 6; near the right edge 1 (bottom), 0 (top) or 4; elsewhere 7 (top) or 5. A vertical jet knows
// no corners: they count as bottom (5) or top (7).
int TZone::HitCode(const TZonePoint& C) const
{
    const TZoneRect& r = v_ZoneRect;
    const bool bottom = Near(C.Y, r.P1.Y, kEdge), top = Near(C.Y, r.P2.Y, kEdge);
    int code;
    if (Near(C.X, r.P1.X, kEdge))
        code = bottom ? 2 : top ? 3 : 6;
    else if (Near(C.X, r.P2.X, kEdge))
        code = bottom ? 1 : top ? 0 : 4;
    else
        code = top ? 7 : 5;
    if (IsVerticalType(v_JetType) && code <= 3)
        code = code == 1 || code == 2 ? 5 : 7;
    return code;
}

void TZone::AppendSecondary(TZone& Primary, std::unique_ptr<TZone> Zone)
{
    Primary.v_SecZone1.push_back(Zone.get());
    Primary.v_OwnedSecZones.push_back(std::move(Zone));
}

// A wall jet reaching the end of its zone turns the corner and goes on along the next surface.
void TZone::CornerTurn(TZone& Primary, TSimContext& Context, const TTrace& T, int Depth)
{
    if (v_CenterLine.empty())
        return;
    const TZonePoint c = v_CenterLine.back();
    const int hit = HitCode(c);
    TMoveDirection next;
    if (v_Flow == TJetFlow::RightOnly)
        next = hit == 0 ? TMoveDirection::YDecreases
               : hit == 1 ? TMoveDirection::XDecreases
               : hit == 2 ? TMoveDirection::YIncreases
                          : TMoveDirection::XIncreases;
    else
        next = hit == 0 ? TMoveDirection::XDecreases
               : hit == 1 ? TMoveDirection::YIncreases
               : hit == 2 ? TMoveDirection::XIncreases
                          : TMoveDirection::YDecreases;
    if (next == TMoveDirection::YIncreases) {
        EndLabel(Context);
        return;
    }
    // The next zone goes on with the velocity and temperature the jet reaches the corner with.
    auto zone = CreateSec(c.X, c.Y, v_Flow, next, v_JetType, v_S, v_K1, v_CC);
    zone->ContinueFrom(T.Uc, CenterTemp(T.E, v_S), v_S);
    TZone* raw = zone.get();
    AppendSecondary(Primary, std::move(zone));
    raw->Trace(Primary, Context, Depth + 1);
}

// A free jet running into a surface splits into wall jets along it.
void TZone::Impinge(TZone& Primary, TSimContext& Context, const TTrace& T, int Depth)
{
    const size_t n = v_CenterLine.size();
    if (n < 3)
        return;
    const TZonePoint c = v_CenterLine[n - 1];
    const TZonePoint b = v_CenterLine[n - 2];
    const TZonePoint a = v_CenterLine[n - 3];
    const int hit = HitCode(c);
    const double dx = a.X - b.X, dy = a.Y - b.Y;
    const double radToDeg = 1 / kDegToRad;
    double phi;
    TMoveDirection z1;
    TJetFlow f1;
    if (hit != 5 && hit != 7) { // a side wall
        double angle;
        if (dx == 0)
            angle = 90;
        else if (dy == 0)
            angle = dx > 0 ? 90 : -90;
        else
            angle = std::atan(dx / dy) * radToDeg;
        phi = std::fabs(angle);
        const bool rightSide = hit == 0 || hit == 1 || hit == 4;
        if (angle > 0 || (angle == 0 && dx >= 0)) {
            z1 = rightSide ? TMoveDirection::YIncreases : TMoveDirection::YDecreases;
            f1 = TJetFlow::LeftOnly;
        } else {
            z1 = rightSide ? TMoveDirection::YDecreases : TMoveDirection::YIncreases;
            f1 = TJetFlow::RightOnly;
        }
    } else { // the floor (5) or the ceiling (7)
        const bool floor = hit == 5;
        phi = dx == 0 ? 90 : std::fabs(std::atan(dy / dx) * radToDeg);
        const double deviceX = v_Device->SimX;
        if (Near(deviceX, v_ZoneRect.P2.X, kEdge)) {
            z1 = TMoveDirection::XDecreases;
            f1 = floor ? TJetFlow::RightOnly : TJetFlow::LeftOnly;
        } else if (Near(deviceX, v_ZoneRect.P1.X, kEdge)) {
            z1 = TMoveDirection::XIncreases;
            f1 = floor ? TJetFlow::LeftOnly : TJetFlow::RightOnly;
        } else {
            const double d = dy == 0 ? 90 : std::atan(dx / dy) * radToDeg;
            if (d > 0) {
                z1 = floor ? TMoveDirection::XDecreases : TMoveDirection::XIncreases;
                f1 = TJetFlow::RightOnly;
            } else {
                z1 = floor ? TMoveDirection::XIncreases : TMoveDirection::XDecreases;
                f1 = TJetFlow::LeftOnly;
            }
        }
    }
    // Momentum is kept where the jet meets the surface: each wall jet leaves with the velocity
    // and temperature the jet arrives with and carries its share of the momentum, so it decays
    // as a wall jet (K·√2) from an outlet of that share of the area.
    const TJetType wallType = WallVariant(v_JetType);
    const double k1 = SurfaceEffectK(v_K1, true);
    const double cc = SpreadCoefficient(wallType);
    const double share = phi <= 30 ? 1 : 1.25 - phi / 120;
    const double arrivingTemp = CenterTemp(T.E, v_S);
    if (z1 == TMoveDirection::YIncreases) {
        // No jet climbs the wall: the contours bend along it.
        BendContours(hit);
    } else {
        auto zone = CreateSec(c.X, c.Y, f1, z1, wallType, v_S, k1, cc);
        zone->v_h0 = std::sqrt(share) * v_h0;
        zone->ContinueFrom(T.Uc, arrivingTemp, v_S);
        TZone* raw = zone.get();
        AppendSecondary(Primary, std::move(zone));
        raw->Trace(Primary, Context, Depth + 1);
        if (T.Uc > kStillAir)
            BendContours(hit);
        Primary.v_SecZone2 = std::move(Primary.v_SecZone1);
        Primary.v_SecZone1.clear();
    }
    TMoveDirection z2;
    switch (z1) {
    case TMoveDirection::XIncreases: z2 = TMoveDirection::XDecreases; break;
    case TMoveDirection::XDecreases: z2 = TMoveDirection::XIncreases; break;
    case TMoveDirection::YIncreases: z2 = TMoveDirection::YDecreases; break;
    default: return; // nothing runs up the other way
    }
    if (Depth + 1 > TSimContext::MaxSecondaryDepth
        || int(Primary.v_OwnedSecZones.size()) >= TSimContext::MaxSecondaryZones)
        return;
    auto zone = CreateSec(c.X, c.Y, OtherFlow(f1), z2, wallType, v_S, k1, cc);
    zone->v_h0 = std::sqrt(std::max(1 - share, 0.0)) * v_h0;
    zone->ContinueFrom(T.Uc, arrivingTemp, v_S);
    TZone* raw = zone.get();
    AppendSecondary(Primary, std::move(zone));
    raw->Trace(Primary, Context, Depth + 1);
}

// The contours of a jet meeting a wall: the side that does not touch it is closed by a curve to
// the centre line's end, the touching side runs on along the wall as long.
void TZone::BendContours(int Hit)
{
    if (v_CenterLine.empty())
        return;
    enum { Right, Left, Ceiling, Floor } wall;
    switch (Hit) {
    case 1: wall = v_ZoneType == TMoveDirection::YDecreases ? Floor : Right; break;
    case 2: wall = v_ZoneType == TMoveDirection::YDecreases ? Floor : Left; break;
    case 0: case 4: wall = Right; break;
    case 3: case 6: wall = Left; break;
    case 7: wall = Ceiling; break;
    default: wall = Floor; break;
    }
    const double c = wall == Right ? v_ZoneRect.P2.X : wall == Left ? v_ZoneRect.P1.X
                   : wall == Ceiling ? v_ZoneRect.P2.Y : v_ZoneRect.P1.Y;
    const bool sideWall = wall == Right || wall == Left;
    auto coordinate = [sideWall](const TZonePoint& P) { return sideWall ? P.X : P.Y; };
    const TZonePoint m = v_CenterLine.back();
    for (TContour& contour : v_Contours) {
        if (!contour.Used() || contour.Points[0].size() <= 2 || contour.Points[1].size() <= 2)
            continue;
        const bool touches0 = Near(coordinate(contour.Points[0].back()), c, kTouchTolerance);
        const bool touches1 = Near(coordinate(contour.Points[1].back()), c, kTouchTolerance);
        if (touches0 == touches1)
            continue;
        std::vector<TZonePoint>& touching = contour.Points[touches0 ? 0 : 1];
        std::vector<TZonePoint>& closed = contour.Points[touches0 ? 1 : 0];
        closed.pop_back();
        const TZonePoint from = closed.back();
        const TZonePoint before = closed[closed.size() - 2];
        // The end point: the centre line's end moved along the wall, away from the touching side.
        const TZonePoint l = touching.back();
        TZonePoint to = m;
        if (sideWall)
            to.Y += m.Y >= l.Y ? kStep : -kStep;
        else
            to.X += m.X >= l.X ? kStep : -kStep;
        const std::vector<TZonePoint> curve = SmoothCurve(from, to, Unit(from.X - before.X, from.Y - before.Y),
                                                          Unit(m.X - to.X, m.Y - to.Y), 0, v_ViewRect);
        closed.insert(closed.end(), curve.begin(), curve.end());
        closed.push_back(m);
        const size_t added = curve.size() + 1;
        TZonePoint p = touching.back();
        for (size_t k = 0; k < added; ++k) {
            if (p.X < m.X)
                p.X = std::min(p.X + kStep, m.X);
            else if (p.X > m.X)
                p.X = std::max(p.X - kStep, m.X);
            touching.push_back(p);
        }
        const TCenterData last = v_CenterData.back();
        while (v_CenterLine.size() < closed.size()) {
            v_CenterLine.push_back(m);
            v_CenterData.push_back(last);
        }
    }
}

std::vector<TZonePoint> TZone::SmoothCurve(const TZonePoint& P, const TZonePoint& Q, const TZonePoint& T1,
                                           const TZonePoint& T2, int N, const TZoneRect& Bounds)
{
    const double dx = Q.X - P.X, dy = Q.Y - P.Y;
    const double length = std::hypot(dx, dy);
    std::vector<TZonePoint> points;
    if (!std::isfinite(length))
        return points;
    int n = N;
    if (n <= 0)
        n = int(std::clamp(std::nearbyint(length / kStep), 5.0, double(kMaxCurvePoints)));
    const double b1x = 3 * dx - length * (2 * T1.X + T2.X), b1y = 3 * dy - length * (2 * T1.Y + T2.Y);
    const double c1x = -2 * dx + length * (T1.X + T2.X), c1y = -2 * dy + length * (T1.Y + T2.Y);
    points.reserve(size_t(n));
    for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n;
        const TZonePoint p{P.X + length * T1.X * t + b1x * t * t + c1x * t * t * t,
                           P.Y + length * T1.Y * t + b1y * t * t + c1y * t * t * t};
        points.push_back(Clamp(p, Bounds));
    }
    return points;
}

// The jet that attached to a surface at its start runs along a curve from the device to the
// surface: 15 points between the second and the third point of the centre line and of every
// contour side.
void TZone::SmoothStart()
{
    auto smooth = [this](std::vector<TZonePoint>& List, std::vector<TCenterData>* Data) {
        const TZonePoint a = List[0], b = List[1], c = List[2], d = List[3];
        const std::vector<TZonePoint> curve =
            SmoothCurve(b, c, Unit(b.X - a.X, b.Y - a.Y), Unit(d.X - c.X, d.Y - c.Y), kSmoothPoints, v_ViewRect);
        List.insert(List.begin() + 2, curve.begin(), curve.end());
        if (Data) {
            const TCenterData from = (*Data)[1], to = (*Data)[2];
            std::vector<TCenterData> inserted;
            for (size_t k = 1; k <= curve.size(); ++k) {
                const double f = double(k) / double(curve.size());
                inserted.push_back({from.S + (to.S - from.S) * f, from.Velocity + (to.Velocity - from.Velocity) * f,
                                    from.Temp + (to.Temp - from.Temp) * f, to.JetType});
            }
            Data->insert(Data->begin() + 2, inserted.begin(), inserted.end());
        }
    };
    if (v_CenterLine.size() < 5)
        return;
    smooth(v_CenterLine, &v_CenterData);
    for (TContour& contour : v_Contours) {
        if (!contour.Used())
            continue;
        for (auto& side : contour.Points)
            if (side.size() > 4)
                smooth(side, nullptr);
    }
}

// ---------------------------------------------------------------- results

bool TZone::IsConsistent() const
{
    if (v_CenterLine.size() != v_CenterData.size())
        return false;
    for (const TZonePoint& p : v_CenterLine)
        if (!Finite(p))
            return false;
    for (const TCenterData& d : v_CenterData)
        if (!std::isfinite(d.S) || !std::isfinite(d.Velocity) || !std::isfinite(d.Temp))
            return false;
    for (const TContour& contour : v_Contours) {
        if (!std::isfinite(contour.Velocity))
            return false;
        for (const auto& side : contour.Points)
            for (const TZonePoint& p : side)
                if (!Finite(p))
                    return false;
    }
    for (double v : {v_u0, v_h0, v_Ar0, v_K1, v_CC, v_x0, v_S, v_StartK1, v_StartCC})
        if (!std::isfinite(v))
            return false;
    for (const auto& zone : v_OwnedSecZones)
        if (!zone->IsConsistent())
            return false;
    return true;
}

int TZone::GetIsVReattached() const
{
    if (!v_Device || !v_Setup)
        return 0;
    const double x = v_Device->SimX, y = v_Device->SimY;
    const double w = v_Setup->Projection.ProjWidth, h = v_Setup->Projection.ProjHeight;
    if (std::fabs(y) < 1e-9) {
        if (x < kAttachDistance && v_Flow == TJetFlow::RightOnly)
            return 1;
        if (w - x < kAttachDistance && v_Flow == TJetFlow::LeftOnly)
            return 2;
    } else if (std::fabs(y - h) < 1e-9) {
        if (x < kAttachDistance && v_Flow == TJetFlow::LeftOnly)
            return 1;
        if (w - x < kAttachDistance && v_Flow == TJetFlow::RightOnly)
            return 2;
    }
    return 0;
}

void TZone::GetDiffuserZones(const std::vector<std::unique_ptr<TZone>>& Zones, const Cls_Device* Device,
                             TZone*& LeftZone, TZone*& RightZone)
{
    LeftZone = RightZone = nullptr;
    for (const auto& zone : Zones) {
        if (!zone->v_IsPrimary || !zone->v_Device || !records::SameRecord(zone->v_Device->Device, Device))
            continue;
        if (zone->v_Flow == TJetFlow::LeftOnly && !LeftZone)
            LeftZone = zone.get();
        else if (zone->v_Flow == TJetFlow::RightOnly && !RightZone)
            RightZone = zone.get();
    }
}

void TZone::RemoveMultipleSpeedData(std::vector<TSpeedData>& SpeedData)
{
    auto exhaustNear = [](int Type) { return Type == 7 || Type == 8; };
    auto comfort = [](int Type) { return Type >= 1 && Type <= 5; };
    bool removed = true;
    while (removed) {
        removed = false;
        for (size_t i = SpeedData.size(); i-- > 0 && !removed;) {
            for (size_t j = 0; j < i; ++j) {
                const TSpeedData& later = SpeedData[i];
                const TSpeedData& earlier = SpeedData[j];
                const double dx = std::fabs(later.P.X - earlier.P.X), dy = std::fabs(later.P.Y - earlier.P.Y);
                const bool same = SamePoint(later.P, earlier.P);
                const bool sameKind = later.SpeedType == earlier.SpeedType && later.TextPos == earlier.TextPos;
                size_t drop;
                if (exhaustNear(later.SpeedType) && earlier.SpeedType == 6 && same)
                    drop = i;
                else if (exhaustNear(earlier.SpeedType) && later.SpeedType == 6 && same)
                    drop = j;
                else if (comfort(later.SpeedType) && earlier.SpeedType == 0 && dy < 0.03 && dx < 0.3)
                    drop = i;
                else if (comfort(earlier.SpeedType) && later.SpeedType == 0 && dy < 0.03 && dx < 0.3)
                    drop = j;
                else if (sameKind && same)
                    drop = i;
                else if (sameKind && dx < 0.1 && dy < 0.1)
                    drop = later.SpeedAtPoint < earlier.SpeedAtPoint ? i : j;
                else
                    continue;
                SpeedData.erase(SpeedData.begin() + std::ptrdiff_t(drop));
                removed = true;
                break;
            }
        }
    }
}

} // namespace brisavent
