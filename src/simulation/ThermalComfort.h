#pragma once
// Thermal comfort of a person in moving air, as pure functions: the predicted mean vote and the
// predicted percentage of dissatisfied of ISO 7730 (Fanger's model), the effective draft
// temperature of the ASHRAE air-diffusion performance index, and the classes ISO 7730 sorts the
// draught rate and the vertical air temperature difference into. The draught rate itself is
// THumanMeasuringPoints::DraughtRate, which the occupant of a section uses as well.

namespace brisavent::comfort {

// What a person wears and does, and the air around them.
struct TPmvInput {
    double AirTemp = 22;          // °C
    double RadiantTemp = 22;      // mean radiant temperature (°C)
    double RelativeVelocity = 0.1; // air velocity relative to the body (m/s)
    double Humidity = 50;         // relative humidity (%)
    double Met = 1.2;             // metabolic rate (met; 1 met = 58.15 W/m²)
    double Clo = 0.5;             // clothing insulation (clo; 1 clo = 0.155 m²K/W)
    double ExternalWork = 0;      // met
};

// PMV after ISO 7730 (the iteration of its annex for the clothing surface temperature). Not a
// number when an input is not finite or the iteration does not settle.
double PredictedMeanVote(const TPmvInput& In);
// PPD (%) for a PMV: 100 − 95·exp(−0.03353·PMV⁴ − 0.2179·PMV²).
double PredictedPercentDissatisfied(double Pmv);
// The velocity relative to the body of a person who moves at Met, in air moving at Velocity:
// ISO 7730 adds 0.3·(M − 1) m/s above 1 met.
double RelativeAirVelocity(double Velocity, double Met);

// The effective draft temperature θ (K) of a point at Temp (°C) and Velocity (m/s) in a room
// at RoomTemp: θ = (t − t_room) − 7.66·(v − 0.15), the SI form of the ASHRAE relation.
double EffectiveDraftTemperature(double Temp, double Velocity, double RoomTemp);
// Whether a point counts for the ADPI: −1.7 < θ < 1.1 K and v < 0.35 m/s.
bool MeetsAdpi(double EffectiveDraft, double Velocity);
constexpr double AdpiLowDraft = -1.7;
constexpr double AdpiHighDraft = 1.1;
constexpr double AdpiMaxVelocity = 0.35;

// ISO 7730 categories: 0 A, 1 B, 2 C, 3 outside C.
constexpr int ClassCount = 4;
// By the draught rate (%): A < 10, B < 20, C < 30.
int DraughtClass(double DraughtRate);
// By the vertical air temperature difference between head and ankles (K): A < 2, B < 3, C < 4.
int VerticalDifferenceClass(double Difference);
// By the PMV: A |PMV| < 0.2, B < 0.5, C < 0.7.
int PmvClass(double Pmv);
// "A", "B", "C" or "–" for a class.
const char* ClassName(int Class);

} // namespace brisavent::comfort
