#include "ResidualData.h"

#include "HumanMeasuringPoints.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

// The number of pitches over a length; 0 for a length that is not a number.
double Intervals(double Length)
{
    const double n = std::nearbyint(std::fabs(Length) / TResidualData::BasePitch);
    return std::isfinite(n) ? n : 0;
}

// Clamps a grid coordinate to 0..Count - 1 (also when it is not a number).
int ClampIndex(double Index, int Count)
{
    if (!(Index > 0))
        return 0;
    if (Index >= Count - 1)
        return Count - 1;
    return int(Index);
}

} // namespace

TResidualData::TResidualData(const TZoneRect& Comfort, double RoomTemp)
    : v_Comfort(Comfort)
{
    double a = Intervals(Comfort.P1.X - Comfort.P2.X);
    double b = Intervals(Comfort.P1.Y - Comfort.P2.Y);
    if (a * b > TargetCells) {
        // (For sizes whose product overflows, the square roots are taken one by one.)
        const double cells = a * b;
        v_Scale = std::isfinite(cells) ? 300 / std::sqrt(cells) : 300 / std::sqrt(a) / std::sqrt(b);
    }
    // A zone far longer than it is high would still give one huge row: no side gets more cells
    // than the whole grid is meant to have.
    const double longest = std::max(a, b) * v_Scale;
    if (longest > TargetCells)
        v_Scale *= TargetCells / longest;
    if (v_Scale != 1) {
        a = std::nearbyint(a * v_Scale);
        b = std::nearbyint(b * v_Scale);
    }
    v_Columns = int(a) + 1;
    v_Rows = int(b) + 1;
    const size_t cells = size_t(v_Columns) * size_t(v_Rows);
    v_AreSimulPoints.assign(cells, 0);
    v_SpeedPoints.assign(cells, StillAirVelocity);
    v_TempPoints.assign(cells, RoomTemp);
}

int TResidualData::ColumnAt(double Distance, bool Rounded) const
{
    const double x = Distance / BasePitch * v_Scale;
    return ClampIndex(Rounded ? std::nearbyint(x) : std::trunc(x), v_Columns);
}

int TResidualData::RowAt(double Distance, bool Rounded) const
{
    const double y = Distance / BasePitch * v_Scale;
    return ClampIndex(Rounded ? std::nearbyint(y) : std::trunc(y), v_Rows);
}

bool TResidualData::InsideForSample(const TZonePoint& P) const
{
    return v_Comfort.P1.X < P.X && P.X < v_Comfort.P2.X && 0 <= P.Y && P.Y < v_Comfort.P2.Y;
}

void TResidualData::SetData(const TZonePoint& P, double Speed, double Temp)
{
    if (!InsideForSample(P))
        return;
    const size_t c = Cell(ColumnAt(std::fabs(P.X - v_Comfort.P1.X), false), RowAt(P.Y, false));
    if (Speed > v_SpeedPoints[c]) {
        v_SpeedPoints[c] = Speed;
        v_TempPoints[c] = Temp;
        v_AreSimulPoints[c] = 1;
    }
}

void TResidualData::InitSpeedData(const TZonePoint& ContourPoint, const TZonePoint& CenterPoint, double Speed)
{
    if (!InsideForSample(CenterPoint))
        return;
    if (!(v_Comfort.P1.X <= ContourPoint.X && ContourPoint.X <= v_Comfort.P2.X))
        return;
    const int i = ColumnAt(std::fabs(ContourPoint.X - v_Comfort.P1.X), true);
    int j1 = RowAt(CenterPoint.Y, true);
    int j2 = RowAt(std::min(ContourPoint.Y, v_Comfort.P2.Y), true);
    if (j1 > j2)
        std::swap(j1, j2);
    for (int j = j1; j <= j2; ++j) {
        const size_t c = Cell(i, j);
        if (!v_AreSimulPoints[c] && v_SpeedPoints[c] < Speed)
            v_SpeedPoints[c] = Speed;
    }
}

void TResidualData::Distribute()
{
    for (int pass = 0; pass < DistributePasses; ++pass) {
        for (int i = 0; i < v_Columns; ++i) {
            for (int j = 0; j < v_Rows; ++j) {
                const size_t c = Cell(i, j);
                if (v_AreSimulPoints[c])
                    continue;
                double speed = 0;
                double temp = 0;
                int n = 0;
                auto add = [&](int ni, int nj) {
                    const size_t k = Cell(ni, nj);
                    speed += v_SpeedPoints[k];
                    temp += v_TempPoints[k];
                    ++n;
                };
                if (i > 0)
                    add(i - 1, j);
                if (i + 1 < v_Columns)
                    add(i + 1, j);
                if (j > 0)
                    add(i, j - 1);
                if (j + 1 < v_Rows)
                    add(i, j + 1);
                if (n > 0) {
                    v_SpeedPoints[c] = speed / n;
                    v_TempPoints[c] = temp / n;
                }
            }
        }
    }
}

double TResidualData::GetAvgResidualSpeed() const
{
    double sum = 0;
    for (double v : v_SpeedPoints)
        sum += v;
    const double mean = sum / double(v_SpeedPoints.size());
    return mean < StillAirVelocity ? StillAirVelocity : mean;
}

void TResidualData::SetHumanPoints(THumanMeasuringPoints& Human) const
{
    for (int index = 1; index <= THumanMeasuringPoints::PointCount; ++index) {
        if (!Human.IsPointSet(index))
            continue;
        const TZonePoint p = Human.GetPoint(index);
        if (!InsideForSample(p))
            continue;
        const size_t c = Cell(ColumnAt(p.X - v_Comfort.P1.X, true), RowAt(p.Y, true));
        Human.SetSpeedAndTemp(index, v_SpeedPoints[c], v_TempPoints[c]);
    }
}

} // namespace brisavent
