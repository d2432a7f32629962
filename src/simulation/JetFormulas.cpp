#include "JetFormulas.h"

#include <algorithm>
#include <cmath>

namespace brisavent::jet {

bool IsWallType(TJetType JetType)
{
    return JetType == TJetType::CompactWall || JetType == TJetType::LinearWall || JetType == TJetType::RadialWall;
}

bool IsVerticalType(TJetType JetType)
{
    return JetType == TJetType::CompactVertFree || JetType == TJetType::LinearVertFree
           || JetType == TJetType::RadialVertFree;
}

TJetType WallVariant(TJetType JetType)
{
    switch (JetType) {
    case TJetType::CompactFree: case TJetType::CompactVertFree: return TJetType::CompactWall;
    case TJetType::LinearFree: case TJetType::LinearVertFree: return TJetType::LinearWall;
    case TJetType::RadialFree: case TJetType::RadialVertFree: return TJetType::RadialWall;
    default: return JetType;
    }
}

TJetType FreeVariant(TJetType JetType)
{
    switch (JetType) {
    case TJetType::CompactWall: return TJetType::CompactFree;
    case TJetType::LinearWall: return TJetType::LinearFree;
    case TJetType::RadialWall: return TJetType::RadialFree;
    default: return JetType;
    }
}

double SpreadCoefficient(TJetType JetType)
{
    switch (JetType) {
    case TJetType::LinearFree: case TJetType::LinearVertFree: return 0.1199;
    case TJetType::CompactWall: case TJetType::RadialWall: return 0.089;
    case TJetType::LinearWall: return 0.074;
    default: return 0.0887;
    }
}

double TransitionLength(TJetType JetType)
{
    switch (JetType) {
    case TJetType::LinearFree: case TJetType::LinearVertFree: case TJetType::LinearWall: return 20;
    case TJetType::RadialFree: case TJetType::RadialVertFree: case TJetType::RadialWall: return 2;
    default: return 15;
    }
}

double TemperatureCoefficient(double K, double Prandtl) { return K * std::sqrt((1 + Prandtl) / 2); }

// The main-zone law u = u0·K·e·h0/S, never above the outlet velocity: within K·h0 of its
// virtual origin a jet runs in its core zone at u0 (ASHRAE Handbook, Fundamentals, ch. 20,
// "Space air diffusion": zone 1 of the centre-line velocity).
double CentreVelocity(double U0, double K, double E, double H0, double S)
{
    if (!(S > 0) || !(H0 > 0))
        return 0;
    const double u = U0 * K * E * H0 / S;
    return std::isfinite(u) ? std::min(u, U0) : 0;
}

double PathOfVelocity(double U0, double K, double H0, double U)
{
    const double velocity = std::min(U0, std::max(U, 1e-9));
    return U0 * K * H0 / velocity;
}

double CentreTemperature(double Room, double Jet, double Scale, double KT, double E, double H0, double S)
{
    if (!(E > 0))
        return Room;
    if (!(S > 0))
        return Jet;
    const double t = Room + (Jet - Room) * Scale * (KT / E) * (H0 / S);
    if (std::isnan(t))
        return Room;
    return std::clamp(t, std::min(Room, Jet), std::max(Room, Jet));
}

double TemperatureAtVelocity(double Room, double V, double Uc, double Tc)
{
    if (!(Uc > 0) || !(V > 0))
        return Room;
    return Room + std::sqrt(std::min(V / Uc, 1.0)) * (Tc - Room);
}

double BuoyancyFactor(double Along, double A, double X)
{
    const double bracket = 1 + Along * 2.5 * A * X * X;
    if (!(bracket > 0))
        return 0;
    return std::isfinite(bracket) ? std::cbrt(bracket) : kFarAway;
}

double AngleFade(double E, int AbsAngle)
{
    if (AbsAngle == 0)
        return E;
    if (AbsAngle >= 60)
        return 1;
    return E + (1 - E) * AbsAngle / 60.0;
}

double Trajectory(const TTrajectoryJet& Jet, double Alpha, double X)
{
    const double straight = X * std::tan(Alpha);
    double bend = 0;
    const double k = Jet.K, h0 = Jet.H0, ar0 = Jet.Ar0;
    if (k > 0 && h0 > 0 && ar0 != 0) {
        const double kt = TemperatureCoefficient(k, Jet.Prandtl);
        const double m = Jet.Expansion20 * ar0 * (Jet.RoomTemp + kKelvin) * std::sqrt(1 / Jet.Prandtl + 1);
        double c = std::cos(Alpha);
        if (Jet.Butterfly && Alpha < 0)
            c = -c;
        switch (Jet.JetType) {
        // Linear slots decay as three-dimensional jets (the catalogue's throw X = K·Q/(V·√Ak) is
        // the 1/S law), so they bend as compact jets do.
        case TJetType::CompactFree: case TJetType::LinearFree: case TJetType::LinearWall:
            bend = 0.47 * (kt / (k * k)) * h0 * ar0 * std::pow(X / (c * h0), 3);
            break;
        case TJetType::CompactVertFree: case TJetType::LinearVertFree: {
            const double cv = Alpha >= 0 ? std::cos(Alpha) : -std::cos(Alpha);
            bend = 0.47 * (kt / (k * k)) * h0 * ar0 * std::pow(X / (cv * h0), ar0 < 0 ? 1 : 3);
            break;
        }
        default: { // radial
            const double cr = Jet.Butterfly ? (Alpha >= 0 ? 1.0 : -1.0) : std::cos(Alpha);
            const double radius = Jet.Diameter / 2;
            if (radius > 0)
                bend = m * std::pow(X / cr, 3) / (6 * k * radius * h0);
            break;
        }
        }
    }
    if (std::isnan(bend))
        bend = 0;
    return std::clamp(straight + bend, -kFarAway, kFarAway);
}

double ParallelFactor(int N, double Spacing, double S)
{
    if (N <= 1 || !(Spacing > 0) || !(S > 0))
        return 1;
    const double n = N;
    const double p = (1 - std::exp(-(0.4865 / (n + 0.8265)) * S / Spacing)) * (0.2376 * n + 0.841);
    return p >= 1 && std::isfinite(p) ? p : 1;
}

// Cold air from a displacement unit falls to the floor and spreads over it as a gravity current,
// faster the colder and the more air: near the unit, where the layer forms, at the critical
// flow of a current fed with q' = q0/(θ·x) per metre of front, u = (g'·q')^(1/3) (Benjamin
// 1968; Simpson, Gravity Currents, 1997); beyond the reference distance the layer keeps its
// depth and the velocity falls as 1/x, the near-zone law u = K_Dr·q0/x of Nielsen (Energy and
// Buildings 31, 2000) and the REHVA displacement ventilation guidebook. g' = g·ΔT/T is the
// reduced gravity, θ the angle the unit's air spreads over (π from a wall, π/2 from a corner).
double DisplacementFloorVelocity(double ReducedGravity, double Airflow, double Theta, double X)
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

} // namespace brisavent::jet
