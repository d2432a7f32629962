#pragma once
// The relations of jet theory the trace applies, as pure functions of the values they need: the
// jet families and their variants, the spread, the centre-line velocity in the core and main
// zones, the buoyancy factors, the trajectory of a non-isothermal jet, the centre-line
// temperature, the parallel-jet factor and the cold layer of a displacement unit. Each relation
// names where it comes from; docs/validation.md lists them with the tables that check them.
//
// Lengths in metres, velocities in m/s, temperatures in °C, angles in radians.

#include "RoomTypes.h"

namespace brisavent::jet {

inline constexpr double kGravity = 9.80665;
inline constexpr double kKelvin = 273.15;
inline constexpr double kFarAway = 1e6;                // m: trajectories are kept within this
inline constexpr double kDisplacementReference = 1.0;  // m: a displacement unit's layer has formed here

// The families of jet and their variants along a surface and free.
bool IsWallType(TJetType JetType);
bool IsVerticalType(TJetType JetType);
TJetType WallVariant(TJetType JetType);
TJetType FreeVariant(TJetType JetType);
// Spread coefficient of the family's velocity profile.
double SpreadCoefficient(TJetType JetType);
// The path (in outlet sizes h0) over which a separated jet's spread widens to its free value.
double TransitionLength(TJetType JetType);

// The temperature decay coefficient K_T = K·√((1 + Pr)/2) of a jet of velocity decay
// coefficient K.
double TemperatureCoefficient(double K, double Prandtl);

// The centre-line velocity u = min(u0, u0·K·E·h0/S) at the distance S from the virtual origin:
// the main-zone law, never above the outlet velocity (the core zone). 0 where S or h0 is not
// positive.
double CentreVelocity(double U0, double K, double E, double H0, double S);

// Where a centre-line velocity U is reached by the main-zone law: the distance from the virtual
// origin u0·K·h0/U, U taken at most u0.
double PathOfVelocity(double U0, double K, double H0, double U);

// The centre-line temperature at the distance S from the virtual origin for the buoyancy factor
// E: t_room + (t_jet − t_room)·Scale·(K_T/E)·h0/S, kept between the room's and the jet's.
double CentreTemperature(double Room, double Jet, double Scale, double KT, double E, double H0, double S);

// The temperature where a jet of centre-line velocity Uc and temperature Tc has slowed to V
// across its profile: the excess falls as √(V/Uc) (the temperature profile is wider than the
// velocity profile).
double TemperatureAtVelocity(double Room, double V, double Uc, double Tc);

// The velocity factor of a jet on which buoyancy acts along its axis (Grimitlin's relation for
// vertical non-isothermal jets): e = (1 + Along·2.5·A·x²)^(1/3), A = |Ar0|·K_T/K² and x the
// path in outlet sizes; Along is +1 where buoyancy drives the jet on, −1 where it holds it back,
// and the share of gravity along the axis for a bending jet. 0 where the bracket reaches 0.
double BuoyancyFactor(double Along, double A, double X);

// The factor an inclined jet's buoyancy factor E is given at the blowing angle (degrees): E at
// 0°, 1 from 60° on, in between linearly.
double AngleFade(double E, int AbsAngle);

// The trajectory of a non-isothermal jet: its rise (m) at the distance X along its blowing
// direction Alpha. Compact and linear jets follow y = x·tan α + 0.47·(K_T/K²)·h0·Ar0·(x/(h0·cos α))³
// (Shepelev; Grimitlin), vertical ones the same with the exponent 1 for a cold jet, radial ones
// the radial jet's relation with Expansion, the room temperature and the outlet radius.
struct TTrajectoryJet {
    TJetType JetType = TJetType::CompactFree;
    double K = 0;
    double H0 = 0;
    double Ar0 = 0;
    double Prandtl = 0.71;
    double Expansion20 = 1 / 293.15;
    double RoomTemp = 20;
    double Diameter = 0;
    bool Butterfly = false;
};
double Trajectory(const TTrajectoryJet& Jet, double Alpha, double X);

// The parallel-jet factor at path length S for N devices Spacing apart, 1 below 1.
double ParallelFactor(int N, double Spacing, double S);

// The velocity of the cold layer a displacement unit spreads over the floor, X metres from it,
// for the reduced gravity g·ΔT/T (m/s²), the unit's Airflow (m³/s) and the angle Theta (rad) its
// air spreads over: (g'·q/(θ·x))^(1/3) up to 1 m, then falling as 1/x.
double DisplacementFloorVelocity(double ReducedGravity, double Airflow, double Theta, double X);

} // namespace brisavent::jet
