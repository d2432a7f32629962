// The residual-velocity grid: its size and pitch, samples at the edges, filling and averaging, and
// the values it gives the measuring points.

#include "ResidualData.h"

#include "HumanMeasuringPoints.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

TZoneRect Zone(double X1, double Y1, double X2, double Y2)
{
    return {{X1, Y1}, {X2, Y2}};
}

TEST(ResidualData, GridSize)
{
    struct Case {
        TZoneRect Comfort;
        double Scale;
        int Columns;
        int Rows;
    };
    const Case cases[] = {
        {Zone(0, 0, 4, 1.8), 1, 201, 91},
        {Zone(0.5, 0, 10.5, 2), 1, 501, 101},
        // 1000 × 500 intervals: scale 300/√500000, 424.26 × 212.13 rounded.
        {Zone(0, 0, 20, 10), 0.4242640687119285, 425, 213},
        // Corners given the other way round measure the same.
        {Zone(20, 10, 0, 0), 0.4242640687119285, 425, 213},
        {Zone(1, 1, 1, 1), 1, 1, 1},
    };
    for (const Case& c : cases) {
        const TResidualData grid(c.Comfort, 22);
        EXPECT_NEAR(grid.GetScale(), c.Scale, 1e-15);
        EXPECT_NEAR(grid.GetStep(), 0.02 / c.Scale, 1e-15);
        EXPECT_EQ(grid.GetColumnCount(), c.Columns);
        EXPECT_EQ(grid.GetRowCount(), c.Rows);
        EXPECT_EQ(grid.GetSpeed(c.Columns - 1, c.Rows - 1), 0.05);
        EXPECT_EQ(grid.GetTemp(0, 0), 22);
    }
    // A zone far longer than high still gets no more than 90 000 cells along a side; one that is
    // not a number gets a single cell.
    const TResidualData longZone(Zone(0, 0, 1e7, 1), 20);
    EXPECT_LE(longZone.GetColumnCount(), 90001);
    EXPECT_GE(longZone.GetRowCount(), 1);
    const TResidualData broken(Zone(0, 0, std::nan(""), 1e300), 20);
    EXPECT_EQ(broken.GetColumnCount(), 1);
    EXPECT_LE(broken.GetRowCount(), 90001);
    const TResidualData huge(Zone(0, 0, 1e300, 1e300), 20);
    EXPECT_EQ(huge.GetColumnCount(), 301);
    EXPECT_EQ(huge.GetRowCount(), 301);
    EXPECT_TRUE(std::isfinite(huge.GetStep()));
}

TEST(ResidualData, Samples)
{
    TResidualData grid(Zone(1, 0, 5, 1.8), 20);
    // On the left or right edge: ignored.
    grid.SetData({1, 0.5}, 0.8, 25);
    grid.SetData({5, 0.5}, 0.8, 25);
    grid.SetData({3, 1.8}, 0.8, 25);
    EXPECT_FALSE(grid.IsSimulated(0, 25));
    EXPECT_EQ(grid.GetSpeed(0, 25), 0.05);
    EXPECT_FALSE(grid.IsSimulated(200, 25));
    // Inside: cell trunc(2.03/0.02) = 101, trunc(0.5/0.02) = 25.
    grid.SetData({3.03, 0.5}, 0.4, 24);
    EXPECT_TRUE(grid.IsSimulated(101, 25));
    EXPECT_EQ(grid.GetSpeed(101, 25), 0.4);
    EXPECT_EQ(grid.GetTemp(101, 25), 24);
    // A slower sample in the same cell leaves the first; a faster one replaces it.
    grid.SetData({3.031, 0.501}, 0.3, 23);
    EXPECT_EQ(grid.GetSpeed(101, 25), 0.4);
    EXPECT_EQ(grid.GetTemp(101, 25), 24);
    grid.SetData({3.031, 0.501}, 0.6, 26);
    EXPECT_EQ(grid.GetSpeed(101, 25), 0.6);
    EXPECT_EQ(grid.GetTemp(101, 25), 26);
}

// With a coarsened grid, or a comfort zone that does not start at the floor (rows count from the
// floor), a sample at the far corner lands in the last cell instead of past the end.
TEST(ResidualData, FarEdgeSamplesStayInTheGrid)
{
    TResidualData coarse(Zone(0, 0, 20, 10), 20);
    coarse.SetData({19.9999, 9.9999}, 1.5, 30);
    EXPECT_EQ(coarse.GetSpeed(424, 212), 1.5);
    coarse.InitSpeedData({20, 12}, {19.9999, 9.9}, 1.2);
    EXPECT_EQ(coarse.GetSpeed(424, 211), 1.2);

    TResidualData raised(Zone(0, 1, 2, 2), 20); // 101 × 51 cells
    raised.SetData({1, 1.99}, 0.7, 21);
    EXPECT_EQ(raised.GetSpeed(50, 50), 0.7);
}

TEST(ResidualData, ContourRuns)
{
    TResidualData grid(Zone(0, 0, 1, 1), 20); // 51 × 51 cells
    grid.SetData({0.401, 0.301}, 0.9, 25);    // cell (20, 15)
    // Contour below the centre line: rows round(0.1/0.02) = 5 .. round(0.4/0.02) = 20 in column 20;
    // the sample's cell keeps its value.
    grid.InitSpeedData({0.4, 0.1}, {0.5, 0.4}, 0.3);
    for (int j = 5; j <= 20; ++j)
        EXPECT_EQ(grid.GetSpeed(20, j), j == 15 ? 0.9 : 0.3) << j;
    EXPECT_EQ(grid.GetSpeed(20, 4), 0.05);
    EXPECT_EQ(grid.GetSpeed(20, 21), 0.05);
    EXPECT_FALSE(grid.IsSimulated(20, 10));
    // A lower contour velocity changes nothing; a contour above the zone stops at its top.
    grid.InitSpeedData({0.4, 0.1}, {0.5, 0.4}, 0.2);
    EXPECT_EQ(grid.GetSpeed(20, 10), 0.3);
    grid.InitSpeedData({0.6, 3}, {0.5, 0.9}, 0.25);
    EXPECT_EQ(grid.GetSpeed(30, 45), 0.25);
    EXPECT_EQ(grid.GetSpeed(30, 50), 0.25);
    // Contour outside the zone or centre on its edge: ignored.
    grid.InitSpeedData({1.2, 0.1}, {0.5, 0.4}, 0.5);
    grid.InitSpeedData({0.2, 0.1}, {0, 0.4}, 0.5);
    EXPECT_EQ(grid.GetSpeed(10, 10), 0.05);
}

TEST(ResidualData, DistributeAndAverage)
{
    TResidualData still(Zone(0, 0, 2, 1), 21);
    still.Distribute();
    EXPECT_NEAR(still.GetAvgResidualSpeed(), 0.05, 1e-12);
    EXPECT_EQ(still.GetTemp(50, 25), 21);

    // One sample in the middle of a 3 × 3 grid: the other cells tend to its values.
    TResidualData small(Zone(0, 0, 0.04, 0.04), 20);
    small.SetData({0.02, 0.02}, 1.0, 26);
    ASSERT_TRUE(small.IsSimulated(1, 1));
    small.Distribute();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(small.GetSpeed(i, j), 1.0, 1e-9) << i << "," << j;
            EXPECT_NEAR(small.GetTemp(i, j), 26, 1e-9) << i << "," << j;
        }
    }
    EXPECT_NEAR(small.GetAvgResidualSpeed(), 1.0, 1e-9);
}

TEST(ResidualData, MeasuringPointsReadTheirCells)
{
    TResidualData grid(Zone(1, 0, 5, 1.8), 20);
    grid.SetData({2.5, 1.0}, 0.35, 23.5); // cell (75, 50)
    THumanMeasuringPoints human;
    human.SetHumanPoints({{{0.5, 1.0}, {0.2, 0.1}, {-1000, -1000}, {-1000, -1000}, {4.5, 1.0}}});
    human.SetSimOffset(2);
    grid.SetHumanPoints(human);
    const TIntersections& r = human.GetSimResults();
    EXPECT_EQ(r[0].SpeedAtPoint, 0.35);
    EXPECT_EQ(r[0].TempAtPoint, 23.5);
    EXPECT_EQ(r[1].SpeedAtPoint, 0.05); // a cell no sample reached
    EXPECT_EQ(r[1].TempAtPoint, 20);
    EXPECT_EQ(r[2].SpeedAtPoint, 0);    // not set
    EXPECT_EQ(r[4].SpeedAtPoint, 0);    // at 6.5 m, outside the zone

    // A taller figure reads its points where they are drawn: (0.5, 1.0) of a 1.87 m figure at
    // offset 1.95 lies at (2.5, 1.1).
    grid.SetData({2.5, 1.1}, 0.42, 24);
    human.SetHumanPoints({{{0.5, 1.0}, {-1000, -1000}, {-1000, -1000}, {-1000, -1000}, {-1000, -1000}}});
    human.SetHeightScale(1.87);
    human.SetSimOffset(1.95);
    grid.SetHumanPoints(human);
    EXPECT_EQ(human.GetSimResults()[0].SpeedAtPoint, 0.42);
    EXPECT_EQ(human.GetSimResults()[0].TempAtPoint, 24);
}

// The averaging passes as a plain sweep: i ascending, j ascending, each cell no sample wrote
// taking the mean of the neighbours it has, the left and lower ones as this pass left them.
std::pair<std::vector<double>, std::vector<double>> ReferencePasses(const TResidualData& Grid)
{
    const int cols = Grid.GetColumnCount(), rows = Grid.GetRowCount();
    std::vector<double> speed, temp;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            speed.push_back(Grid.GetSpeed(i, j));
            temp.push_back(Grid.GetTemp(i, j));
        }
    const auto at = [rows](int I, int J) { return size_t(I) * size_t(rows) + size_t(J); };
    for (int pass = 0; pass < TResidualData::DistributePasses; ++pass)
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                if (Grid.IsSimulated(i, j))
                    continue;
                double s = 0, t = 0;
                int n = 0;
                for (auto [ni, nj] : {std::pair{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}})
                    if (ni >= 0 && ni < cols && nj >= 0 && nj < rows) {
                        s += speed[at(ni, nj)];
                        t += temp[at(ni, nj)];
                        ++n;
                    }
                if (n > 0) {
                    speed[at(i, j)] = s / n;
                    temp[at(i, j)] = t / n;
                }
            }
    return {speed, temp};
}

// Grids of every shape (one cell, one row, one column, wider than high, higher than wide) with
// samples scattered over them and a contour run: the passes give what a plain sweep gives.
TEST(ResidualData, DistributeMatchesAPlainSweep)
{
    struct Shape {
        double W, H;
    };
    const Shape shapes[] = {{0, 0}, {0.2, 0}, {0, 0.3}, {0.04, 0.02}, {1.3, 0.5}, {0.5, 1.3}, {3.0, 1.8}, {0.42, 0.42},
                           // large enough for the passes to run on several cores
                           {4.0, 2.4}, {2.4, 4.0}};
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (const Shape& s : shapes) {
        TResidualData grid(Zone(1, 0, 1 + s.W, s.H), 21);
        for (int k = 0; k < 12; ++k)
            grid.SetData({1 + s.W * next(), s.H * next()}, 0.1 + next(), 15 + 10 * next());
        grid.InitSpeedData({1 + s.W * 0.3, s.H * 0.9}, {1 + s.W * 0.3, s.H * 0.1}, 0.3);
        const auto [speed, temp] = ReferencePasses(grid);
        grid.Distribute();
        size_t k = 0;
        for (int i = 0; i < grid.GetColumnCount(); ++i)
            for (int j = 0; j < grid.GetRowCount(); ++j, ++k) {
                ASSERT_EQ(grid.GetSpeed(i, j), speed[k]) << s.W << " x " << s.H << " at " << i << "," << j;
                ASSERT_EQ(grid.GetTemp(i, j), temp[k]) << s.W << " x " << s.H << " at " << i << "," << j;
            }
    }
}

} // namespace
