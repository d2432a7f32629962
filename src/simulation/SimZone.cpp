#include "SimZone.h"

#include "ZoneTrace.h"

#include "ClDevice.h"
#include "JetSurfaceEffect.h"
#include "RecordLists.h"
#include "ResidualData.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace brisavent {

using namespace zone_detail;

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
    v_CC = jet::SpreadCoefficient(v_JetType);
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

// ---------------------------------------------------------------- jet formulas (JetFormulas.h)

double TZone::KT() const { return jet::TemperatureCoefficient(v_K1, v_Setup->Prandtl); }

double TZone::Trajectory(const TTrace& T, double X) const
{
    const TJetSetup& setup = *v_Setup;
    jet::TTrajectoryJet j;
    j.JetType = v_JetType;
    j.K = v_K1;
    j.H0 = v_h0;
    j.Ar0 = v_Ar0;
    j.Prandtl = setup.Prandtl;
    j.Expansion20 = setup.Expansion20;
    j.RoomTemp = setup.RoomTemp;
    j.Diameter = setup.Diameter;
    j.Butterfly = setup.Butterfly;
    return jet::Trajectory(j, T.Alpha, X);
}

// The buoyancy factor of a jet running up or down: buoyancy slows a warm jet leaving a point
// above the floor and a cold one leaving the floor, and drives the others on.
double TZone::BuoyancyFactor(const TTrace&, double X) const
{
    if (!(v_K1 > 0) || !(v_h0 > 0))
        return 1;
    const TJetSetup& setup = *v_Setup;
    const bool onFloor = std::fabs(v_Start.Y) < 1e-9;
    const bool colder = setup.JetTemp < setup.RoomTemp;
    const double sign = (!onFloor && !colder) || (onFloor && colder) ? -1 : 1;
    const double x = std::max(X, 0.0) / v_h0;
    const double a = std::fabs(v_Ar0) * (KT() / (v_K1 * v_K1));
    return jet::BuoyancyFactor(sign, a, x);
}

// The buoyancy factor of a free jet whose course bends, with the share of gravity along the
// jet's axis at this step: a level jet keeps the isothermal decay (its horizontal momentum does
// not change) while a cold jet that has turned down gains speed as it falls and a warm one gains
// as it rises; a jet that buoyancy opposes is slowed and stops where the factor reaches 0. x is
// the path since the jet began its free course.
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
    return jet::BuoyancyFactor(along, a, x);
}

double TZone::EffectivePath(double S) const { return S + v_SShift; }

// The cold layer of a displacement unit at the last centre point, for the air moving away from
// the unit only.
double TZone::DisplacementVelocity() const
{
    if (v_CenterLine.size() < 2 || !v_Device)
        return 0;
    const double from = v_Device->SimX;
    const double x = std::fabs(v_CenterLine.back().X - from);
    const double before = std::fabs(v_CenterLine[v_CenterLine.size() - 2].X - from);
    return x > before ? DisplacementVelocityAt(x) : 0;
}

double TZone::DisplacementVelocityAt(double x) const
{
    const TJetSetup& setup = *v_Setup;
    const double dt = setup.RoomTemp - setup.JetTemp;
    if (setup.Category != PC_Displacement || !(dt > 0) || !(x > 0))
        return 0;
    const double theta = setup.Directions == 54 ? kPi / 2 : kPi;
    return jet::DisplacementFloorVelocity(kGravity * dt / (setup.RoomTemp + kKelvin), setup.UnitAirflow / 1000,
                                          theta, std::max(x, kStep));
}

double TZone::DecayVelocity(double E, double S) const
{
    return jet::CentreVelocity(v_u0, v_K1, E, v_h0, EffectivePath(S));
}

void TZone::ContinueFrom(double U, double Temp, double PathAtMatch)
{
    // Matched where the next step will be, so that the first point goes on without a step.
    const double S = PathAtMatch + kStep;
    if (U > 0 && std::isfinite(U) && v_u0 > 0 && v_K1 > 0 && v_h0 > 0)
        v_SShift = jet::PathOfVelocity(v_u0, v_K1, v_h0, U) - S;
    const TJetSetup& setup = *v_Setup;
    const double excess = setup.JetTemp - setup.RoomTemp;
    const double s = EffectivePath(S);
    if (excess != 0 && s > 0 && v_h0 > 0 && std::isfinite(Temp)) {
        const double plain = excess * KT() * (v_h0 / s);
        if (plain != 0 && std::isfinite(plain))
            v_TempScale = std::clamp((Temp - setup.RoomTemp) / plain, 0.0, 1e6);
    }
}

double TZone::AngleFade(double E) const { return jet::AngleFade(E, v_AbsAngle); }

double TZone::CenterTemp(double E, double S) const
{
    return jet::CentreTemperature(v_Setup->RoomTemp, v_Setup->JetTemp, v_TempScale, KT(), E, v_h0, EffectivePath(S));
}

double TZone::TempAtVelocity(double V, double Uc, double Tc) const
{
    return jet::TemperatureAtVelocity(v_Setup->RoomTemp, V, Uc, Tc);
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
    } else if (jet::IsWallType(v_JetType)) {
        T.W = 0;
    } else {
        const int view = v_Device->DevView;
        const bool turnedByLayout =
            setup.DuctRowsOrCols != 0 || view == 3 || view == 4 || ((view == 1 || view == 2) && setup.SimView == SS_LeftWall);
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
    if (!jet::IsWallType(v_JetType) && setup.Category != PC_Displacement) {
        AddStartPoints(0, T.W);
        T.Attached = TryAttach(T);
    }
    // The initial angle.
    if (!jet::IsVerticalType(v_JetType))
        T.Alpha = v_ZoneRect.P2.Y < h ? -v_BlowAngle : v_BlowAngle;
    else if (v_BlowAngle == 0)
        T.Alpha = 0;
    else if (setup.Butterfly ? v_ZoneRect.P1.X != v_Origin.X : v_Device->IsSwapped)
        T.Alpha = -v_BlowAngle;
    else
        T.Alpha = v_BlowAngle;
    // Where a horizontal wall jet leaves its surface: a jet colder than the room leaves the
    // ceiling, a warmer one the floor. A jet at room temperature has no buoyancy and stays.
    const bool verticalWall = jet::IsWallType(v_JetType) && IsVerticalDirection(v_ZoneType);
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
    const bool vertical = jet::IsVerticalType(v_JetType);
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
    v_JetType = jet::WallVariant(v_JetType);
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
    t.L = jet::TransitionLength(v_JetType) * v_h0;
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
            if (!jet::IsWallType(v_JetType))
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
    const bool primaryFree = !jet::IsWallType(Primary.v_JetType) && !jet::IsVerticalType(Primary.v_JetType);
    const size_t allowed = primaryFree ? 3 : 2;
    if (Primary.v_SecZone1.size() >= allowed || Depth >= TSimContext::MaxSecondaryDepth
        || int(Primary.v_OwnedSecZones.size()) >= TSimContext::MaxSecondaryZones) {
        EndLabel(Context);
        return;
    }
    // A jet still moving at the edge of its zone meets a surface.
    if (t.Uc > kStopVelocity && !v_Truncated) {
        if (jet::IsWallType(v_JetType))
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
        T.Uc = DecayVelocity(T.E, v_S) * jet::ParallelFactor(v_ParDevices, v_ParDistance, v_S);
        T.Uc = std::isfinite(T.Uc) ? std::min(T.Uc, v_u0) : 0;
        if (v_Setup->Category == PC_Displacement)
            T.Uc = std::max(T.Uc, std::min(DisplacementVelocity(), v_u0));
    }
    // A wall jet colder (warmer) than the room leaves the ceiling (floor) and goes on as a free
    // jet: its decay coefficient becomes K1/√2 (a free jet mixes on both sides) and its virtual
    // origin moves so that it leaves with the velocity and temperature it has; its spread widens
    // over the transition length.
    if (jet::IsWallType(v_JetType) && T.X >= T.XSep) {
        const double temp = CenterTemp(T.E, v_S);
        T.SSep = v_S;
        T.BuoyancyFrom = v_S;
        v_Start = ToSection(T.X, T.Y);
        T.X = 0;
        T.XSep = kNever;
        v_JetType = jet::FreeVariant(v_JetType);
        v_K1 /= kSurfaceEffect;
        v_ParDevices = 1;
        ContinueFrom(T.Uc, temp, v_S);
        T.InTransition = true;
        T.CCFrom = v_CC;
        T.CCTo = jet::SpreadCoefficient(v_JetType);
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
    if (jet::IsVerticalType(v_JetType) && code <= 3)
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
    const TJetType wallType = jet::WallVariant(v_JetType);
    const double k1 = SurfaceEffectK(v_K1, true);
    const double cc = jet::SpreadCoefficient(wallType);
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

} // namespace brisavent
