#pragma once
// The person shown in a simulation section: the figure's geometry, its five measuring points
// with the velocity, temperature and draught rate found at each and their averages, the editing
// of the points by clicks, and where the occupant stands in the room for the sound level. This
// is the part of the human figure that needs no drawing surface; the figure's drawing builds on it.
//
// Points are stored for a figure 1.7 m tall (height scale 1) relative to the figure's left edge;
// the section places the figure at an offset and scales it to the person's height.

#include "PreferenceStores.h"
#include "ZoneGeometry.h"

#include <QString>

#include <array>
#include <optional>

namespace brisavent {
class Cls_SimSetting;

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

    // Corner of a figure to its centre line (and to the side of the room's middle, see
    // GetHuman3DPos), at height scale 1.
    static constexpr double CornerToCenter = 0.1120879;
    // A click nearer than this to a point (m) hits it.
    static constexpr double HitDistance = 0.02;

    void SetHeightScale(double HumanSize) { v_HeightScale = HumanSize / FigureHeight; }
    double GetHeightScale() const { return v_HeightScale; }
    void SetSimOffset(double HumanX) { v_SimOffset = HumanX; }
    double GetSimOffset() const { return v_SimOffset; }

    // Sets the five points' coordinates and clears their results.
    void SetHumanPoints(const THumanPoints& HumanPoints);
    THumanPoints GetHumanPoints() const;
    // Offset 0, every point unset with zero results.
    void ClearIntersections();

    // The figure's width and height at its height scale (m).
    void GetHumanRectangle(double& Width, double& Height) const;
    double GetHumanWidth() const;

    // Point TheIndex (1..5) in section coordinates: the stored point scaled to the figure's
    // height and moved by its offset, (offset + X·a, Y·a). An index outside 1..5 gives an unset
    // point.
    TZonePoint GetPoint(int TheIndex) const;
    bool IsPointSet(int TheIndex) const;
    // At least one point is set (a run placed the occupant's measuring points).
    bool AnyPointSet() const;
    // The results at point TheIndex (1..5); other indexes are ignored.
    void SetSpeedAndTemp(int TheIndex, double Velocity, double Temp);

    // The draught rate of every set point. A point without a velocity result takes the room
    // temperature and the 0.05 m/s of still air.
    void CalcDraughtRate(double RoomTemp);

    // Draught rate (%) after ISO 7730 with a turbulence intensity of 40 % at air velocity
    // Velocity (m/s) and air temperature Temperature (°C). Below 0.05 m/s the air is taken as
    // still; above 0.5 m/s, where the model ends, the value at 0.5 m/s applies, and at least 30.
    // The result lies in 0..100.
    // The draught rate of ISO 7730 (turbulence intensity 40 %) at Velocity (below 0.05 m/s taken
    // as 0.05), within 0..100 %.
    static double DraughtRate(double Velocity, double Temperature);
    static constexpr double StillAirVelocity = 0.05;
    // Above this velocity the draught model is used outside the range it was fitted on.
    static constexpr double ModelMaxVelocity = 0.5;
    static bool OutsideDraughtModel(double Velocity);
    // The rate with Digits decimals, followed by "*" when the velocity lies outside the model's
    // range.
    static QString DraughtRateText(double DraughtRate, double Velocity, int Digits);

    // Means over the set points: velocity (each at least 0.05 m/s) to two decimals, temperature
    // and draught rate to one decimal. With no point set: 0.05 m/s, 0 °C and 0 %.
    static void CalcAverages(const TIntersections& Intersections, double& Velocity, double& Temperature,
                             double& DraughtRate);
    void GetAverageHuman(double& Velocity, double& Temperature, double& DraughtRate) const;
    const TIntersections& GetSimResults() const { return v_Intersections; }

    // Editing by clicks at section coordinates (RealX, RealY). A point is hit when it is set and
    // lies nearer than HitDistance to the click (where GetPoint places it).
    bool OnePointIntersect(int TheIndex, double RealX, double RealY) const;
    // The first point hit (1..5), or -1.
    int AnyPointIntersect(double RealX, double RealY) const;
    // A click on a point removes it (the later points move down one place); a click on the
    // figure, with fewer than five points set, adds a point there (stored at height scale 1).
    // Any other click changes nothing.
    void AddRemovePoint(double RealX, double RealY);

    // Heights of the head and the chest, where the sound level at the occupant is computed.
    static void GetHumanSoundHeights(double HumanSize, double& HeadY, double& ChestY);
    // Where the occupant of a section stands in the room, at the height of the top of the head:
    // along the section at its figure's position, across it at the figure's position in the
    // other section (AltSimSetting, may be null: then near the middle of the room).
    static TPoint3D GetHuman3DPos(double RoomWidth, double RoomHeight, double RoomDepth,
                                  const Cls_SimSetting& TheSimSetting, const Cls_SimSetting* AltSimSetting);
    // The same from the values: the section (1 or 3), the figure's height and position, and the
    // position of the other section's figure when there is one.
    static TPoint3D GetHuman3DPos(double RoomWidth, double RoomDepth, int SimView, double HumanSize, double HumanPos,
                                  const std::optional<double>& AltHumanPos);
    // The head and chest points of that occupant.
    static void GetHuman3DSoundPoints(double RoomWidth, double RoomHeight, double RoomDepth,
                                      const Cls_SimSetting& TheSimSetting, const Cls_SimSetting* AltSimSetting,
                                      TPoint3D& HumanHead, TPoint3D& HumanChest);
    // The head and chest points of a figure whose corner stands at (PosX, PosZ).
    static void GetHuman3DPositions(double PosX, double PosZ, double HumanSize, TPoint3D& HumanHead,
                                    TPoint3D& HumanChest);
    // Sound levels at the head and the chest (dB(A)); 1 until set.
    void SetSoundLevels(double AtHead, double AtChest);
    double GetSoundAtHead() const { return v_SoundAtHead; }
    double GetSoundAtChest() const { return v_SoundAtChest; }

    // "0.21 m/s, 22.5 °C, 12.3%DR" in the user's velocity and temperature units; a velocity
    // below 0.05 m/s shows as "<0.05 m/s".
    static QString GetDraughtData(double Velocity, double Temperature, double DraughtRate);

private:
    double v_SimOffset = 0;
    double v_HeightScale = 1;
    double v_SoundAtHead = 1;
    double v_SoundAtChest = 1;
    TIntersections v_Intersections{};
};

} // namespace brisavent
