#include "HumanMeasuringPoints.h"

#include "ClSimSetting.h"
#include "Conversions.h"
#include "RoomTypes.h"
#include "Units.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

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

void THumanMeasuringPoints::GetHumanRectangle(double& Width, double& Height) const
{
    Width = FigureWidth * v_HeightScale;
    Height = FigureHeight * v_HeightScale;
}

double THumanMeasuringPoints::GetHumanWidth() const { return FigureWidth * v_HeightScale; }

TZonePoint THumanMeasuringPoints::GetPoint(int TheIndex) const
{
    if (!ValidIndex(TheIndex))
        return TIntersection{}.Humanpoint;
    const TZonePoint& p = v_Intersections[size_t(TheIndex - 1)].Humanpoint;
    return {v_SimOffset + p.X * v_HeightScale, p.Y * v_HeightScale};
}

bool THumanMeasuringPoints::IsPointSet(int TheIndex) const
{
    return ValidIndex(TheIndex) && v_Intersections[size_t(TheIndex - 1)].IsSet();
}

bool THumanMeasuringPoints::AnyPointSet() const
{
    return std::any_of(v_Intersections.begin(), v_Intersections.end(), [](const TIntersection& p) { return p.IsSet(); });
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
        point.DRAtPoint = DraughtRate(hasResult ? point.SpeedAtPoint : StillAirVelocity, point.TempAtPoint);
    }
}

// The model is applied at the velocity found, also above its range (0.05 to 0.5 m/s): a jet of
// several metres per second must not read as a moderate draught. Such values are marked where
// they are shown (OutsideDraughtModel).
double THumanMeasuringPoints::DraughtRate(double Velocity, double Temperature)
{
    const double dr = DraughtModel(std::max(Velocity, StillAirVelocity), Temperature);
    // Above 34 °C the model turns negative; a rate is a share of people.
    return std::isnan(dr) ? dr : std::clamp(dr, 0.0, 100.0);
}

bool THumanMeasuringPoints::OutsideDraughtModel(double Velocity) { return Velocity > ModelMaxVelocity; }

QString THumanMeasuringPoints::DraughtRateText(double DraughtRate, double Velocity, int Digits)
{
    return TConversions::Number2String(DraughtRate, Digits)
           + (OutsideDraughtModel(Velocity) ? QStringLiteral("*") : QString());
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
    Velocity = Round(v / n, 100);
    Temperature = Round(t / n, 10);
    DraughtRate = Round(dr / n, 10);
}

void THumanMeasuringPoints::GetAverageHuman(double& Velocity, double& Temperature, double& DraughtRate) const
{
    CalcAverages(v_Intersections, Velocity, Temperature, DraughtRate);
}

bool THumanMeasuringPoints::OnePointIntersect(int TheIndex, double RealX, double RealY) const
{
    if (!IsPointSet(TheIndex))
        return false;
    const TZonePoint p = GetPoint(TheIndex);
    return std::hypot(RealX - p.X, RealY - p.Y) < HitDistance;
}

int THumanMeasuringPoints::AnyPointIntersect(double RealX, double RealY) const
{
    for (int index = 1; index <= PointCount; ++index)
        if (OnePointIntersect(index, RealX, RealY))
            return index;
    return -1;
}

void THumanMeasuringPoints::AddRemovePoint(double RealX, double RealY)
{
    const int hit = AnyPointIntersect(RealX, RealY);
    if (hit > 0) {
        std::move(v_Intersections.begin() + hit, v_Intersections.end(), v_Intersections.begin() + hit - 1);
        v_Intersections.back() = TIntersection{};
        return;
    }
    double width = 0;
    double height = 0;
    GetHumanRectangle(width, height);
    const bool onFigure = RealX >= v_SimOffset && RealX <= v_SimOffset + width && RealY >= 0 && RealY <= height;
    if (!onFigure || !(v_HeightScale > 0))
        return;
    const auto unset = std::find_if(v_Intersections.begin(), v_Intersections.end(),
                                    [](const TIntersection& p) { return !p.IsSet(); });
    if (unset != v_Intersections.end())
        *unset = TIntersection{{(RealX - v_SimOffset) / v_HeightScale, RealY / v_HeightScale}};
}

void THumanMeasuringPoints::GetHumanSoundHeights(double HumanSize, double& HeadY, double& ChestY)
{
    const double a = HumanSize / FigureHeight;
    HeadY = a * HeadHeight;
    ChestY = a * ChestHeight;
}

TPoint3D THumanMeasuringPoints::GetHuman3DPos(double RoomWidth, double, double RoomDepth,
                                              const Cls_SimSetting& TheSimSetting, const Cls_SimSetting* AltSimSetting)
{
    return GetHuman3DPos(RoomWidth, RoomDepth, TheSimSetting.GetView(), TheSimSetting.GetHumanSize(),
                         TheSimSetting.GetHumanPos(),
                         AltSimSetting ? std::optional<double>(AltSimSetting->GetHumanPos()) : std::nullopt);
}

TPoint3D THumanMeasuringPoints::GetHuman3DPos(double RoomWidth, double RoomDepth, int SimView, double HumanSize,
                                              double HumanPos, const std::optional<double>& AltHumanPos)
{
    const double h = HumanSize / FigureHeight * CenterX;
    const double along = HumanPos + h;
    // Across the section: where the other section's figure stands, else near the middle.
    const double roomAcross = SimView == SS_FrontWall ? RoomDepth : RoomWidth;
    const double across = AltHumanPos ? *AltHumanPos + h : roomAcross / 2 - CornerToCenter;
    const auto y = float(HumanSize);
    if (SimView == SS_FrontWall)
        return {float(along), y, float(across)};
    return {float(across), y, float(along)};
}

void THumanMeasuringPoints::GetHuman3DSoundPoints(double RoomWidth, double RoomHeight, double RoomDepth,
                                                  const Cls_SimSetting& TheSimSetting,
                                                  const Cls_SimSetting* AltSimSetting, TPoint3D& HumanHead,
                                                  TPoint3D& HumanChest)
{
    const TPoint3D p = GetHuman3DPos(RoomWidth, RoomHeight, RoomDepth, TheSimSetting, AltSimSetting);
    double head = 0;
    double chest = 0;
    GetHumanSoundHeights(TheSimSetting.GetHumanSize(), head, chest);
    HumanHead = {p.X, float(head), p.Z};
    HumanChest = {p.X, float(chest), p.Z};
}

void THumanMeasuringPoints::GetHuman3DPositions(double PosX, double PosZ, double HumanSize, TPoint3D& HumanHead,
                                                TPoint3D& HumanChest)
{
    const double h = HumanSize / FigureHeight * CenterX;
    double head = 0;
    double chest = 0;
    GetHumanSoundHeights(HumanSize, head, chest);
    HumanHead = {float(PosX + h), float(head), float(PosZ + h)};
    HumanChest = {float(PosX + h), float(chest), float(PosZ + h)};
}

void THumanMeasuringPoints::SetSoundLevels(double AtHead, double AtChest)
{
    v_SoundAtHead = AtHead;
    v_SoundAtChest = AtChest;
}

QString THumanMeasuringPoints::GetDraughtData(double Velocity, double Temperature, double DraughtRate)
{
    const QString velocityUnit = QLatin1Char(' ') + TVelocity::CurrentDimAsString();
    const QString velocity = Velocity < StillAirVelocity
                                 ? QLatin1Char('<') + TVelocity::DimValueAsString(StillAirVelocity) + velocityUnit
                                 : TVelocity::DimValueAsString(Velocity) + velocityUnit;
    const QString temperature =
        TTemperature::DimValueAsString(Temperature) + QLatin1Char(' ') + TTemperature::CurrentDimAsString();
    return velocity + QStringLiteral(", ") + temperature + QStringLiteral(", ")
           + TConversions::Number2String(DraughtRate, 1) + QStringLiteral(" % DR")
           + (OutsideDraughtModel(Velocity) ? QStringLiteral("*") : QString());
}

} // namespace brisavent
