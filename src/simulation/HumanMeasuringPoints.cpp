/*
 * Holds the five measuring points of the person in a section and turns the velocity and
 * temperature found at each into an ISO 7730 draught rate and into rounded averages. Points are
 * stored relative to the figure's edge, and GetPoint adds the section offset. A run sets the
 * points, then SetSpeedAndTemp for indexes 1..5, then CalcDraughtRate with the room temperature.
 * The averages read the stored rates, so they need that last call first.
 */
#include "HumanMeasuringPoints.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

constexpr double kModelMaxVelocity = 0.5; // m/s: the draught model's range ends here
constexpr double kMinAboveModel = 30;     // %: the least draught rate above that range
constexpr double kTurbulenceIntensity = 40; // %

bool ValidIndex(int TheIndex)
{
    return TheIndex >= 1 && TheIndex <= THumanMeasuringPoints::PointCount;
}

double Round(double Value, double Factor)
{
    return std::nearbyint(Value * Factor) / Factor;
}

// ISO 7730: DR = (34 - t)·(v - 0.05)^0.62·(0.37·v·Tu + 3.14), Tu in percent.
double DraughtModel(double v, double t)
{
    // Velocities within 0.001 m/s of still air give 0 rather than reaching the power with a base
    // at or near zero.
    if (std::fabs(v - THumanMeasuringPoints::StillAirVelocity) < 0.001)
        return 0;
    return (34 - t) * std::pow(v - THumanMeasuringPoints::StillAirVelocity, 0.62)
           * (0.37 * v * kTurbulenceIntensity + 3.14);
}

} // namespace

void THumanMeasuringPoints::SetHumanPoints(const THumanPoints& HumanPoints)
{
    for (size_t i = 0; i < v_Intersections.size(); ++i)
        v_Intersections[i] = TIntersection{HumanPoints[i]};
}

THumanPoints THumanMeasuringPoints::GetHumanPoints() const
{
    THumanPoints points;
    for (size_t i = 0; i < v_Intersections.size(); ++i)
        points[i] = v_Intersections[i].Humanpoint;
    return points;
}

void THumanMeasuringPoints::ClearIntersections()
{
    v_SimOffset = 0;
    v_Intersections = TIntersections{};
}

TZonePoint THumanMeasuringPoints::GetPoint(int TheIndex) const
{
    if (!ValidIndex(TheIndex))
        return TIntersection{}.Humanpoint;
    const TZonePoint& p = v_Intersections[size_t(TheIndex - 1)].Humanpoint;
    // Only X gets the section offset, and neither coordinate is multiplied by the height scale
    // here.
    return {v_SimOffset + p.X, p.Y};
}

bool THumanMeasuringPoints::IsPointSet(int TheIndex) const
{
    return ValidIndex(TheIndex) && v_Intersections[size_t(TheIndex - 1)].IsSet();
}

void THumanMeasuringPoints::SetSpeedAndTemp(int TheIndex, double Velocity, double Temp)
{
    if (!ValidIndex(TheIndex))
        return;
    TIntersection& point = v_Intersections[size_t(TheIndex - 1)];
    point.SpeedAtPoint = Velocity;
    point.TempAtPoint = Temp;
}

void THumanMeasuringPoints::CalcDraughtRate(double RoomTemp)
{
    for (TIntersection& point : v_Intersections) {
        if (!point.IsSet())
            continue;
        const bool hasResult = point.SpeedAtPoint > 0;
        if (!hasResult)
            point.TempAtPoint = RoomTemp;
        // A point without a result always gets 0, since the model returns 0 at 0.05 m/s.
        point.DRAtPoint = DraughtRate(hasResult ? point.SpeedAtPoint : StillAirVelocity, point.TempAtPoint);
    }
}

double THumanMeasuringPoints::DraughtRate(double Velocity, double Temperature)
{
    double dr = 0;
    // Example: 0.8 m/s at 30 °C uses the model at 0.5 m/s, 4·0.45^0.62·10.54 ≈ 25.7, which is
    // raised to 30. For 0.3 m/s at 24 °C, 10·0.25^0.62·7.58 ≈ 32.1.
    if (Velocity > kModelMaxVelocity)
        dr = std::max(kMinAboveModel, DraughtModel(kModelMaxVelocity, Temperature));
    else
        dr = DraughtModel(std::max(Velocity, StillAirVelocity), Temperature);
    // Above 34 °C the model turns negative; a rate is a share of people.
    return std::isnan(dr) ? dr : std::clamp(dr, 0.0, 100.0);
}

void THumanMeasuringPoints::CalcAverages(const TIntersections& Intersections, double& Velocity, double& Temperature,
                                         double& DraughtRate)
{
    double v = 0;
    double t = 0;
    double dr = 0;
    int n = 0;
    for (const TIntersection& point : Intersections) {
        if (!point.IsSet())
            continue;
        // Temperature and rate are summed as stored, so unset results count as zeros.
        v += std::max(point.SpeedAtPoint, StillAirVelocity);
        t += point.TempAtPoint;
        dr += point.DRAtPoint;
        ++n;
    }
    if (n == 0) {
        Velocity = StillAirVelocity;
        Temperature = 0;
        DraughtRate = 0;
        return;
    }
    // nearbyint follows the rounding mode, which by default rounds halves to even, so a mean of
    // 0.125 m/s gives 0.12.
    Velocity = Round(v / n, 100);
    Temperature = Round(t / n, 10);
    DraughtRate = Round(dr / n, 10);
}

void THumanMeasuringPoints::GetAverageHuman(double& Velocity, double& Temperature, double& DraughtRate) const
{
    CalcAverages(v_Intersections, Velocity, Temperature, DraughtRate);
}

void THumanMeasuringPoints::GetHumanSoundHeights(double HumanSize, double& HeadY, double& ChestY)
{
    // Example: a person 1.8 m tall scales by 1.8/1.7 ≈ 1.059, which puts the head at about 1.65 m
    // and the chest at about 1.24 m.
    const double a = HumanSize / FigureHeight;
    HeadY = a * HeadHeight;
    ChestY = a * ChestHeight;
}

} // namespace brisavent
