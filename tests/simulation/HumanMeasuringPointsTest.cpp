// The measuring points of the human figure: the ISO 7730 draught rate, the averages and the
// point bookkeeping.

#include "HumanMeasuringPoints.h"

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

// Each case is checked against the formula with the clamps the cases show: under 0.05 m/s, or
// within 0.001 of it, the rate is 0; above 0.5 m/s the 0.5 m/s value is used, raised to at least
// 30; above 34 °C it is 0, not negative; and very cold air is capped at 100.
TEST(HumanMeasuringPoints, DraughtRate)
{
    struct Case {
        double V;
        double T;
        double DR;
    };
    // (34 - t)·(v - 0.05)^0.62·(0.37·v·40 + 3.14)
    const Case cases[] = {
        {0.3, 22, 38.509976806247735},
        {0.2, 24, 18.815095006557236},
        {0.1, 20, 10.095583238721334},
        {0.5, 22, 77.0927637857885},
        {0.05, 22, 0},
        {0.0509, 22, 0},   // within 0.001 of still air
        {0.02, 22, 0},     // below 0.05: still air
        {0, 22, 0},
        {0.6, 22, 77.0927637857885}, // above the model: its value at 0.5 m/s
        {2.0, 33, 30},               // ... and at least 30
        {0.3, 36, 0},                // warmer than 34 °C: no draught, not a negative rate
        {0.5, -200, 100},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(THumanMeasuringPoints::DraughtRate(c.V, c.T), c.DR, 1e-9) << c.V << " m/s, " << c.T << " °C";
}

TEST(HumanMeasuringPoints, DraughtRateOfThePoints)
{
    THumanMeasuringPoints human;
    // The fourth point sits at (-1000, -1000), which marks it as unset.
    human.SetHumanPoints({{{0.3, 1.5}, {0, 1}, {0.6, 1}, {-1000, -1000}, {0.5, 0.1}}});
    // Point indices here start at 1, so index 1 fills r[0] and index 3 fills r[2], while index 6
    // lies outside the five points and changes nothing.
    human.SetSpeedAndTemp(1, 0.3, 22);
    human.SetSpeedAndTemp(3, 0.2, 24);
    human.SetSpeedAndTemp(6, 0.9, 20); // no such point
    // The 21 °C room temperature fills any set point that got no result and treats it as still
    // air.
    human.CalcDraughtRate(21);
    const TIntersections& r = human.GetSimResults();
    EXPECT_NEAR(r[0].DRAtPoint, 38.509976806247735, 1e-9);
    EXPECT_EQ(r[1].TempAtPoint, 21); // no velocity result: room temperature, still air
    EXPECT_EQ(r[1].DRAtPoint, 0);
    EXPECT_EQ(r[1].SpeedAtPoint, 0);
    EXPECT_NEAR(r[2].DRAtPoint, 18.815095006557236, 1e-9);
    EXPECT_EQ(r[3].TempAtPoint, 0); // unset points stay empty
    double v = 0;
    double t = 0;
    double dr = 0;
    // Averages cover only the set points and count still air as 0.05 m/s; 14.33 is rounded to one
    // decimal, giving 14.3.
    human.GetAverageHuman(v, t, dr);
    // Four set points: (0.3 + 0.05 + 0.2 + 0.05)/4 = 0.15; (22 + 21 + 24 + 21)/4 = 22;
    // (38.51 + 0 + 18.815 + 0)/4 = 14.33.
    EXPECT_DOUBLE_EQ(v, 0.15);
    EXPECT_DOUBLE_EQ(t, 22);
    EXPECT_DOUBLE_EQ(dr, 14.3);
}

TEST(HumanMeasuringPoints, Averages)
{
    TIntersections points{};
    const double speeds[] = {0.1, 0.15, 0.02, 0.4, 0.2};
    const double temps[] = {22, 22.5, 21, 23, 22};
    const double rates[] = {10, 12.5, 0, 30, 13};
    // The 0.02 m/s speed counts as 0.05 m/s in the average.
    for (size_t i = 0; i < 5; ++i)
        points[i] = {{0.1 * double(i), 1}, speeds[i], temps[i], rates[i]};
    double v = 0;
    double t = 0;
    double dr = 0;
    // (0.1 + 0.15 + 0.05 + 0.4 + 0.2)/5 = 0.18; 110.5/5 = 22.1; 65.5/5 = 13.1.
    THumanMeasuringPoints::CalcAverages(points, v, t, dr);
    EXPECT_DOUBLE_EQ(v, 0.18);
    EXPECT_DOUBLE_EQ(t, 22.1);
    EXPECT_DOUBLE_EQ(dr, 13.1);
    // Halves go to the even neighbour: 22.25 -> 22.2, 0.125 -> 0.12.
    TIntersections two{};
    two[0] = {{0, 1}, 0.1, 22, 0.25};
    two[1] = {{0, 1}, 0.15, 22.5, 0};
    // The rates average to 0.125, which rounds to the even 0.1.
    THumanMeasuringPoints::CalcAverages(two, v, t, dr);
    EXPECT_DOUBLE_EQ(v, 0.12);
    EXPECT_DOUBLE_EQ(t, 22.2);
    EXPECT_DOUBLE_EQ(dr, 0.1);
    // No point set.
    THumanMeasuringPoints::CalcAverages(TIntersections{}, v, t, dr);
    EXPECT_EQ(v, 0.05);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(dr, 0);
}

TEST(HumanMeasuringPoints, PointsAndHeights)
{
    THumanMeasuringPoints human;
    human.SetHumanPoints(kDefaultHumanPoints);
    // The offset moves the X of set points only, so point 0 stays at the unset marker.
    human.SetSimOffset(2.5);
    EXPECT_EQ(human.GetPoint(2), (TZonePoint{2.5, 1.04615395}));
    EXPECT_EQ(human.GetPoint(0), (TZonePoint{-1000, -1000}));
    EXPECT_FALSE(human.IsPointSet(6));
    EXPECT_EQ(human.GetHumanPoints(), kDefaultHumanPoints);
    human.SetSpeedAndTemp(1, 0.2, 22);
    // Clearing drops the speed results and resets the offset to 0.
    human.ClearIntersections();
    EXPECT_EQ(human.GetSimOffset(), 0);
    EXPECT_FALSE(human.IsPointSet(1));
    EXPECT_EQ(human.GetSimResults()[0].SpeedAtPoint, 0);

    double head = 0;
    double chest = 0;
    THumanMeasuringPoints::GetHumanSoundHeights(1.7, head, chest);
    EXPECT_DOUBLE_EQ(head, 1.55989015);
    EXPECT_DOUBLE_EQ(chest, 1.1706960666666666);
    THumanMeasuringPoints::GetHumanSoundHeights(1.87, head, chest);
    // Both heights scale with body height, so 1.87 m gives 1.87 / 1.7 = 1.1 times the head height.
    EXPECT_DOUBLE_EQ(head, 1.1 * 1.55989015);
}

} // namespace
