#include "ResidualData.h"

#include "HumanMeasuringPoints.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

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

// A kinetic energy balance of the room (Elterman 1980; Hagström and Sirén, ASHRAE Transactions
// 106(2), 2000): the recirculating flow of mean velocity u_r over the room's length scale
// L = V^(1/3) dissipates u_r³/L per unit mass, which equals the share η of the supply's kinetic
// energy flux ½·Q·u0² spread over the room: u_r = (η·Q·u0²/(2·V^(2/3)))^(1/3).
double TResidualData::RoomResidualVelocity(double Airflow, double U0, double Volume)
{
    if (!(Airflow > 0) || !(U0 > 0) || !(Volume > 0))
        return StillAirVelocity;
    const double u = std::cbrt(RecirculationEnergyShare * Airflow * U0 * U0 / (2 * std::cbrt(Volume * Volume)));
    return std::isfinite(u) ? std::max(u, StillAirVelocity) : StillAirVelocity;
}

TResidualData::TResidualData(const TZoneRect& Comfort, double RoomTemp, double ResidualVelocity)
    : v_Comfort(Comfort), v_Floor(std::isfinite(ResidualVelocity) ? std::max(ResidualVelocity, StillAirVelocity)
                                                                 : StillAirVelocity)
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
    v_SpeedPoints.assign(cells, v_Floor);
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
// depend on each other, only on the diagonals d - 1 (this pass) and d + 1 (the pass before). The
// passes therefore run diagonal by diagonal over a copy of the grid stored by diagonals, each
// diagonal a contiguous run the compiler turns into vector code: d is the major index, the shorter
// side of the grid the minor one, and a border of zeros stands in for the neighbours a cell lacks.
// The inner cells of a diagonal have all four neighbours (the mean is the sum times 0.25, exactly
// the sum divided by 4); only its two end cells lie on the grid's edge and are done one by one.
// Cells a sample wrote are computed like the others and given their sample back before anything
// reads them.
//
// Several passes run together, each two diagonals behind the one before: pass p + 1 does diagonal
// d - 2 while pass p does d, which is all it needs (d - 1 of this pass and d - 3 of its own are
// done, and d - 1 keeps pass p's values until pass p + 1 reaches it). The passes in flight touch a
// narrow band of diagonals that stays in the cache, and their work interleaves.
//
// Groups of passes run on the cores one right behind the other (TPassGroups).
//
// The arithmetic, including the order of the additions, is that of a straightforward sweep, so the
// results are the same to the last bit.
namespace {

struct TDiagonalGrid {
    int Columns = 0;    // i
    int Rows = 0;       // j
    bool MinorIsJ = true;
    int Width = 0;      // slots per diagonal: the minor count and a zero on either side
    int Diagonals = 0;  // Columns + Rows - 1
    std::vector<double> Speed;
    std::vector<double> Temp;
    // Per diagonal: its minor range and the neighbour counts of its two end cells.
    std::vector<int> Lo, Hi;
    std::vector<double> LoCount, HiCount;
    // Samples, grouped by diagonal: FirstSample[d] .. FirstSample[d + 1] - 1.
    struct TSample {
        size_t Pos;
        double Speed;
        double Temp;
    };
    std::vector<TSample> Samples;
    std::vector<int> FirstSample;

    TDiagonalGrid(int TheColumns, int TheRows)
        : Columns(TheColumns), Rows(TheRows), MinorIsJ(TheRows <= TheColumns),
          Width((TheRows <= TheColumns ? TheRows : TheColumns) + 2), Diagonals(TheColumns + TheRows - 1)
    {
        const size_t length = size_t(Diagonals + 2) * size_t(Width);
        Speed.assign(length, 0.0);
        Temp.assign(length, 0.0);
        const int majorCount = MinorIsJ ? Columns : Rows;
        const int minorCount = MinorIsJ ? Rows : Columns;
        auto neighbours = [&](int I, int J) {
            return double((I > 0) + (I + 1 < Columns) + (J > 0) + (J + 1 < Rows));
        };
        for (int d = 0; d < Diagonals; ++d) {
            const int lo = std::max(0, d - (majorCount - 1)), hi = std::min(minorCount - 1, d);
            Lo.push_back(lo);
            Hi.push_back(hi);
            LoCount.push_back(MinorIsJ ? neighbours(d - lo, lo) : neighbours(lo, d - lo));
            HiCount.push_back(MinorIsJ ? neighbours(d - hi, hi) : neighbours(hi, d - hi));
        }
    }
    int IOf(int D, int M) const { return MinorIsJ ? D - M : M; }
    int JOf(int D, int M) const { return MinorIsJ ? M : D - M; }
    size_t Pos(int D, int M) const { return size_t(D + 1) * size_t(Width) + size_t(M + 1); }
};

// The inner cells of a diagonal, slots Lo..Hi, of both quantities: all four neighbours exist.
// Built for the baseline instruction set, AVX2 and AVX-512, chosen when the program starts; all
// give the same numbers (no fused operations).
template <bool MinorIsJ>
inline void InnerCellsOf(double* __restrict CurS, const double* __restrict PrevS, const double* __restrict NextS,
                         double* __restrict CurT, const double* __restrict PrevT, const double* __restrict NextT,
                         int Lo, int Hi)
{
    for (int s = Lo; s <= Hi; ++s) {
        // Left, right, lower, upper.
        CurS[s] = (((MinorIsJ ? PrevS[s] : PrevS[s - 1]) + (MinorIsJ ? NextS[s] : NextS[s + 1]))
                   + (MinorIsJ ? PrevS[s - 1] : PrevS[s]) + (MinorIsJ ? NextS[s + 1] : NextS[s]))
                  * 0.25;
        CurT[s] = (((MinorIsJ ? PrevT[s] : PrevT[s - 1]) + (MinorIsJ ? NextT[s] : NextT[s + 1]))
                   + (MinorIsJ ? PrevT[s - 1] : PrevT[s]) + (MinorIsJ ? NextT[s + 1] : NextT[s]))
                  * 0.25;
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BRISAVENT_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define BRISAVENT_VECTOR_CLONES
#endif

BRISAVENT_VECTOR_CLONES void InnerCellsMinorJ(double* CurS, const double* PrevS, const double* NextS, double* CurT,
                                              const double* PrevT, const double* NextT, int Lo, int Hi)
{
    InnerCellsOf<true>(CurS, PrevS, NextS, CurT, PrevT, NextT, Lo, Hi);
}

BRISAVENT_VECTOR_CLONES void InnerCellsMinorI(double* CurS, const double* PrevS, const double* NextS, double* CurT,
                                              const double* PrevT, const double* NextT, int Lo, int Hi)
{
    InnerCellsOf<false>(CurS, PrevS, NextS, CurT, PrevT, NextT, Lo, Hi);
}

// One edge cell, in the order left, right, lower, upper, over its own neighbour count.
inline void EdgeCell(double* Cur, const double* Prev, const double* Next, int S, bool MinorIsJ, double N)
{
    const double l = MinorIsJ ? Prev[S] : Prev[S - 1];
    const double r = MinorIsJ ? Next[S] : Next[S + 1];
    const double d = MinorIsJ ? Prev[S - 1] : Prev[S];
    const double u = MinorIsJ ? Next[S + 1] : Next[S];
    Cur[S] = (((l + r) + d) + u) / N;
}

// One pass over diagonal D.
void PassDiagonal(TDiagonalGrid& G, int D)
{
    const int lo = G.Lo[size_t(D)], hi = G.Hi[size_t(D)];
    const size_t w = size_t(G.Width);
    const size_t row = size_t(D + 1) * w;
    double* curS = G.Speed.data() + row;
    double* curT = G.Temp.data() + row;
    if (G.LoCount[size_t(D)] > 0) {
        EdgeCell(curS, curS - w, curS + w, lo + 1, G.MinorIsJ, G.LoCount[size_t(D)]);
        EdgeCell(curT, curT - w, curT + w, lo + 1, G.MinorIsJ, G.LoCount[size_t(D)]);
    }
    if (hi > lo + 1) {
        if (G.MinorIsJ)
            InnerCellsMinorJ(curS, curS - w, curS + w, curT, curT - w, curT + w, lo + 2, hi);
        else
            InnerCellsMinorI(curS, curS - w, curS + w, curT, curT - w, curT + w, lo + 2, hi);
    }
    if (hi > lo) {
        EdgeCell(curS, curS - w, curS + w, hi + 1, G.MinorIsJ, G.HiCount[size_t(D)]);
        EdgeCell(curT, curT - w, curT + w, hi + 1, G.MinorIsJ, G.HiCount[size_t(D)]);
    }
    for (int k = G.FirstSample[size_t(D)]; k < G.FirstSample[size_t(D) + 1]; ++k) {
        const TDiagonalGrid::TSample& sample = G.Samples[size_t(k)];
        G.Speed[sample.Pos] = sample.Speed;
        G.Temp[sample.Pos] = sample.Temp;
    }
}

// Passes that run together.
constexpr int kPassesInFlight = 25;
// Grids of fewer cells run their passes on one core.
constexpr size_t kParallelCells = 20000;
constexpr int kMaxThreads = 4;

// The groups of passes of one fill. Group n runs on thread n % Threads, right behind group n - 1:
// its first pass may do diagonal d once the last pass of group n - 1 has done d + 1 (which it
// reads), and by then group n - 1 no longer reads diagonal d. Each thread publishes how far the
// last pass of its current group has come, as n * (Diagonals + 1) + the diagonals done; the value
// only grows, and its release and acquire order the grid's writes and reads between the threads.
class TPassGroups {
public:
    TPassGroups(TDiagonalGrid& Grid, int Threads)
        : v_Grid(Grid), v_Threads(Threads),
          v_Groups((TResidualData::DistributePasses + kPassesInFlight - 1) / kPassesInFlight),
          v_Progress(size_t(Threads))
    {
        for (std::atomic<long>& p : v_Progress)
            p.store(0, std::memory_order_relaxed);
    }

    void Run()
    {
        std::vector<std::thread> others;
        for (int t = 1; t < v_Threads; ++t)
            others.emplace_back([this, t] { RunThread(t); });
        RunThread(0);
        for (std::thread& t : others)
            t.join();
    }

private:
    long Mark(int Group, int Done) const { return long(Group) * long(v_Grid.Diagonals + 1) + Done; }

    void RunThread(int Thread)
    {
        const int diagonals = v_Grid.Diagonals;
        std::atomic<long>& mine = v_Progress[size_t(Thread)];
        const std::atomic<long>& before = v_Progress[size_t((Thread + v_Threads - 1) % v_Threads)];
        for (int group = Thread; group < v_Groups; group += v_Threads) {
            const int first = group * kPassesInFlight;
            const int passes = std::min(kPassesInFlight, TResidualData::DistributePasses - first);
            for (int step = 0; step < diagonals + 2 * (passes - 1); ++step) {
                if (v_Threads > 1 && group > 0 && step < diagonals) {
                    const long needed = Mark(group - 1, std::min(step + 2, diagonals));
                    while (before.load(std::memory_order_acquire) < needed)
                        std::this_thread::yield();
                }
                for (int k = 0; k < passes; ++k) {
                    const int d = step - 2 * k;
                    if (d >= 0 && d < diagonals)
                        PassDiagonal(v_Grid, d);
                }
                const int lastDone = step - 2 * (passes - 1) + 1;
                if (lastDone > 0 && v_Threads > 1)
                    mine.store(Mark(group, lastDone), std::memory_order_release);
            }
        }
    }

    TDiagonalGrid& v_Grid;
    int v_Threads;
    int v_Groups;
    std::vector<std::atomic<long>> v_Progress;
};

} // namespace

void TResidualData::Distribute()
{
    TDiagonalGrid g(v_Columns, v_Rows);
    g.FirstSample.assign(size_t(g.Diagonals) + 1, 0);
    for (int d = 0; d < g.Diagonals; ++d) {
        for (int m = g.Lo[size_t(d)]; m <= g.Hi[size_t(d)]; ++m) {
            const size_t c = Cell(g.IOf(d, m), g.JOf(d, m));
            const size_t p = g.Pos(d, m);
            g.Speed[p] = v_SpeedPoints[c];
            g.Temp[p] = v_TempPoints[c];
            if (v_AreSimulPoints[c])
                g.Samples.push_back({p, v_SpeedPoints[c], v_TempPoints[c]});
        }
        g.FirstSample[size_t(d) + 1] = int(g.Samples.size());
    }
    const int threads = v_SpeedPoints.size() < kParallelCells
                            ? 1
                            : std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
    TPassGroups(g, threads).Run();
    for (int d = 0; d < g.Diagonals; ++d)
        for (int m = g.Lo[size_t(d)]; m <= g.Hi[size_t(d)]; ++m) {
            const size_t c = Cell(g.IOf(d, m), g.JOf(d, m));
            v_SpeedPoints[c] = g.Speed[g.Pos(d, m)];
            v_TempPoints[c] = g.Temp[g.Pos(d, m)];
        }
}

double TResidualData::GetAvgResidualSpeed() const
{
    double sum = 0;
    for (double v : v_SpeedPoints)
        sum += v;
    const double mean = sum / double(v_SpeedPoints.size());
    return mean < v_Floor ? v_Floor : mean;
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
