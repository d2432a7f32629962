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
    if (!InsideForSample(P) || !std::isfinite(Speed) || !std::isfinite(Temp))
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
    if (!InsideForSample(CenterPoint) || !std::isfinite(Speed))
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

// The passes are Gauss-Seidel sweeps in the order i ascending and, within a column, j ascending:
// a cell reads its left (i - 1) and lower (j - 1) neighbours as this pass left them and its right
// and upper neighbours as the pass before did. So the cells of one anti-diagonal i + j = d do not
// depend on each other, only on the diagonals d - 1 (this pass) and d + 1 (the last pass). The
// passes therefore run diagonal by diagonal over a copy of the grid stored by diagonals, each
// diagonal a contiguous run the compiler turns into vector code: d is the major index, the shorter
// side of the grid the minor one, and a border of zeros stands in for the neighbours a cell lacks.
// The inner cells of a diagonal have all four neighbours (the mean is the sum times 0.25, exactly
// the sum divided by 4); only its two end cells lie on the grid's edge and are done one by one.
// Cells a sample wrote are computed like the others and given their sample back before the next
// diagonal reads them. The arithmetic, including the order of the additions, is the one of a
// straightforward sweep, so the results are the same to the last bit.
namespace {

struct TDiagonalGrid {
    int Columns = 0;    // i
    int Rows = 0;       // j
    bool MinorIsJ = true;
    int Width = 0;      // slots per diagonal: the minor count and a zero on either side
    int Diagonals = 0;  // Columns + Rows - 1
    std::vector<double> Speed;
    std::vector<double> Temp;

    TDiagonalGrid(int TheColumns, int TheRows)
        : Columns(TheColumns), Rows(TheRows), MinorIsJ(TheRows <= TheColumns),
          Width((TheRows <= TheColumns ? TheRows : TheColumns) + 2), Diagonals(TheColumns + TheRows - 1)
    {
        const size_t length = size_t(Diagonals + 2) * size_t(Width);
        Speed.assign(length, 0.0);
        Temp.assign(length, 0.0);
    }
    size_t Pos(int I, int J) const
    {
        return size_t(I + J + 1) * size_t(Width) + size_t((MinorIsJ ? J : I) + 1);
    }
    // The minor indexes of diagonal D.
    void Range(int D, int& Lo, int& Hi) const
    {
        const int majorCount = MinorIsJ ? Columns : Rows;
        const int minorCount = MinorIsJ ? Rows : Columns;
        Lo = std::max(0, D - (majorCount - 1));
        Hi = std::min(minorCount - 1, D);
    }
};

// One cell with its own neighbour count (an edge cell), in the order left, right, lower, upper.
inline void EdgeCell(double* __restrict Cur, const double* __restrict Prev, const double* __restrict Next, int S,
                     bool MinorIsJ, double N)
{
    const double l = MinorIsJ ? Prev[S] : Prev[S - 1];
    const double r = MinorIsJ ? Next[S] : Next[S + 1];
    const double d = MinorIsJ ? Prev[S - 1] : Prev[S];
    const double u = MinorIsJ ? Next[S + 1] : Next[S];
    Cur[S] = (((l + r) + d) + u) / N;
}

// The inner cells of a diagonal, slots Lo..Hi: all four neighbours exist.
template <bool MinorIsJ>
void InnerCells(double* __restrict Cur, const double* __restrict Prev, const double* __restrict Next, int Lo, int Hi)
{
    for (int s = Lo; s <= Hi; ++s) {
        const double l = MinorIsJ ? Prev[s] : Prev[s - 1];
        const double r = MinorIsJ ? Next[s] : Next[s + 1];
        const double d = MinorIsJ ? Prev[s - 1] : Prev[s];
        const double u = MinorIsJ ? Next[s + 1] : Next[s];
        Cur[s] = (((l + r) + d) + u) * 0.25;
    }
}

} // namespace

void TResidualData::Distribute()
{
    TDiagonalGrid g(v_Columns, v_Rows);
    // Samples, grouped by diagonal: (position, speed, temperature).
    struct TSample {
        size_t Pos;
        double Speed;
        double Temp;
    };
    std::vector<TSample> samples;
    std::vector<int> firstSample(size_t(g.Diagonals) + 1, 0);
    for (int d = 0; d < g.Diagonals; ++d) {
        int lo = 0, hi = 0;
        g.Range(d, lo, hi);
        for (int m = lo; m <= hi; ++m) {
            const int i = g.MinorIsJ ? d - m : m;
            const int j = g.MinorIsJ ? m : d - m;
            const size_t c = Cell(i, j);
            const size_t p = g.Pos(i, j);
            g.Speed[p] = v_SpeedPoints[c];
            g.Temp[p] = v_TempPoints[c];
            if (v_AreSimulPoints[c])
                samples.push_back({p, v_SpeedPoints[c], v_TempPoints[c]});
        }
        firstSample[size_t(d) + 1] = int(samples.size());
    }
    // The neighbour count of the two end cells of every diagonal (0: a grid of one cell).
    auto neighbours = [&](int I, int J) {
        return double((I > 0) + (I + 1 < v_Columns) + (J > 0) + (J + 1 < v_Rows));
    };
    std::vector<double> loCount(size_t(g.Diagonals)), hiCount(size_t(g.Diagonals));
    for (int d = 0; d < g.Diagonals; ++d) {
        int lo = 0, hi = 0;
        g.Range(d, lo, hi);
        const auto at = [&](int M) { return g.MinorIsJ ? neighbours(d - M, M) : neighbours(M, d - M); };
        loCount[size_t(d)] = at(lo);
        hiCount[size_t(d)] = at(hi);
    }

    const size_t w = size_t(g.Width);
    for (int pass = 0; pass < DistributePasses; ++pass) {
        for (int d = 0; d < g.Diagonals; ++d) {
            int lo = 0, hi = 0;
            g.Range(d, lo, hi);
            const size_t row = size_t(d + 1) * w;
            for (std::vector<double>* values : {&g.Speed, &g.Temp}) {
                double* cur = values->data() + row;
                const double* prev = cur - w;
                const double* next = cur + w;
                if (loCount[size_t(d)] > 0)
                    EdgeCell(cur, prev, next, lo + 1, g.MinorIsJ, loCount[size_t(d)]);
                if (hi > lo + 1) {
                    if (g.MinorIsJ)
                        InnerCells<true>(cur, prev, next, lo + 2, hi);
                    else
                        InnerCells<false>(cur, prev, next, lo + 2, hi);
                }
                if (hi > lo)
                    EdgeCell(cur, prev, next, hi + 1, g.MinorIsJ, hiCount[size_t(d)]);
            }
            for (int k = firstSample[size_t(d)]; k < firstSample[size_t(d) + 1]; ++k) {
                const TSample& s = samples[size_t(k)];
                g.Speed[s.Pos] = s.Speed;
                g.Temp[s.Pos] = s.Temp;
            }
        }
    }
    for (int i = 0; i < v_Columns; ++i)
        for (int j = 0; j < v_Rows; ++j) {
            const size_t p = g.Pos(i, j);
            v_SpeedPoints[Cell(i, j)] = g.Speed[p];
            v_TempPoints[Cell(i, j)] = g.Temp[p];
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
