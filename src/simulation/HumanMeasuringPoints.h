#pragma once
// The five measuring points of the person shown in a simulation section, with the velocity,
// temperature and draught rate found at each, and their averages. This is the part of the human
// figure that needs no drawing surface; the figure's drawing builds on it.
//
// Points are stored for a figure 1.7 m tall (height scale 1) relative to the figure's left edge;
// the section places the figure at an offset and scales it to the person's height.

#include "PreferenceStores.h"

#include <array>

namespace brisavent {

struct TIntersection {
    TZonePoint Humanpoint{-1000, -1000}; // (-1000, -1000): the point is not set
    double SpeedAtPoint = 0;             // m/s; 0 or less: no result
    double TempAtPoint = 0;              // °C
    double DRAtPoint = 0;                // draught rate, %
    bool IsSet() const { return !(Humanpoint == TZonePoint{-1000, -1000}); }
};

using TIntersections = std::array<TIntersection, 5>;

class THumanMeasuringPoints {
public:
    // Figure geometry at height scale 1 (m).
    static constexpr double FigureWidth = 0.6538461;
    static constexpr double FigureHeight = 1.7;
    static constexpr double CenterX = 0.32692305;
    static constexpr double HeadHeight = 1.55989015;
    static constexpr double ChestHeight = 1.1706960666666666;
    static constexpr int PointCount = 5;

    void SetHeightScale(double HumanSize) { v_HeightScale = HumanSize / FigureHeight; }
    double GetHeightScale() const { return v_HeightScale; }
    void SetSimOffset(double HumanX) { v_SimOffset = HumanX; }
    double GetSimOffset() const { return v_SimOffset; }

    // Sets the five points' coordinates and clears their results.
    void SetHumanPoints(const THumanPoints& HumanPoints);
    THumanPoints GetHumanPoints() const;
    // Offset 0, every point unset with zero results.
    void ClearIntersections();

    // Point TheIndex (1..5) in section coordinates: (offset + X, Y). An index outside 1..5 gives
    // an unset point.
    TZonePoint GetPoint(int TheIndex) const;
    bool IsPointSet(int TheIndex) const;
    // The results at point TheIndex (1..5); other indexes are ignored.
    void SetSpeedAndTemp(int TheIndex, double Velocity, double Temp);

    // The draught rate of every set point. A point without a velocity result takes the room
    // temperature and the 0.05 m/s of still air.
    void CalcDraughtRate(double RoomTemp);

    // Draught rate (%) after ISO 7730 with a turbulence intensity of 40 % at air velocity
    // Velocity (m/s) and air temperature Temperature (°C). Below 0.05 m/s the air is taken as
    // still; above 0.5 m/s, where the model ends, the value at 0.5 m/s applies, and at least 30.
    // The result lies in 0..100.
    static double DraughtRate(double Velocity, double Temperature);
    static constexpr double StillAirVelocity = 0.05;

    // Means over the set points: velocity (each at least 0.05 m/s) to two decimals, temperature
    // and draught rate to one decimal. With no point set: 0.05 m/s, 0 °C and 0 %.
    static void CalcAverages(const TIntersections& Intersections, double& Velocity, double& Temperature,
                             double& DraughtRate);
    void GetAverageHuman(double& Velocity, double& Temperature, double& DraughtRate) const;
    const TIntersections& GetSimResults() const { return v_Intersections; }

    // Heights of the head and the chest, where the sound level at the occupant is computed.
    static void GetHumanSoundHeights(double HumanSize, double& HeadY, double& ChestY);

private:
    double v_SimOffset = 0;
    double v_HeightScale = 1;
    TIntersections v_Intersections{};
};

} // namespace brisavent
