// The measuring points of the human figure: the ISO 7730 draught rate, the averages and the
// point bookkeeping.

#include "HumanMeasuringPoints.h"

#include "AppMetaData.h"
#include "ClSimSetting.h"
#include "Conversions.h"
#include "MsgManager.h"
#include "Units.h"

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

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
        {0.6, 22, 99.56589023614484}, // above the model's range: the model at the velocity found
        {2.0, 33, 49.53362752873961},
        {1.0, 22, 100},               // ... capped at 100 %
        {0.3, 36, 0},                // warmer than 34 °C: no draught, not a negative rate
        {0.5, -200, 100},
    };
    // The 1e-9 tolerance checks the formula itself and not a rounded display.
    for (const Case& c : cases)
        EXPECT_NEAR(THumanMeasuringPoints::DraughtRate(c.V, c.T), c.DR, 1e-9) << c.V << " m/s, " << c.T << " °C";
}

TEST(HumanMeasuringPoints, DraughtRateOfThePoints)
{
    THumanMeasuringPoints human;
    // Five points for a 1.7 m figure; {-1000, -1000} marks point 4 as unset.
    human.SetHumanPoints({{{0.3, 1.5}, {0, 1}, {0.6, 1}, {-1000, -1000}, {0.5, 0.1}}});
    // Point numbers start at 1: point 1 fills result 0 and point 3 fills result 2; point 6 doesn't
    // exist and must be ignored.
    human.SetSpeedAndTemp(1, 0.3, 22);
    human.SetSpeedAndTemp(3, 0.2, 24);
    human.SetSpeedAndTemp(6, 0.9, 20); // no such point
    // Points without a velocity result take the room temperature, 21, and count as still air.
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
    // Only set points are averaged, with speeds under 0.05 counted as 0.05, and the results are
    // rounded: velocity to two decimals, temperature and draught rate to one, so 14.33 comes back
    // as 14.3.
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
    // kDefaultHumanPoints holds the points of a 1.7 m figure.
    human.SetHumanPoints(kDefaultHumanPoints);
    human.SetSimOffset(2.5);
    // GetPoint numbers points from 1 and adds the offset to X; number 0 is out of range and
    // returns the unset marker.
    EXPECT_EQ(human.GetPoint(2), (TZonePoint{2.5, 1.04615395}));
    EXPECT_EQ(human.GetPoint(0), (TZonePoint{-1000, -1000}));
    EXPECT_FALSE(human.IsPointSet(6));
    EXPECT_EQ(human.GetHumanPoints(), kDefaultHumanPoints);
    human.SetSpeedAndTemp(1, 0.2, 22);
    // Clearing resets the offset to 0, unsets the points and zeroes the results.
    human.ClearIntersections();
    EXPECT_EQ(human.GetSimOffset(), 0);
    EXPECT_FALSE(human.IsPointSet(1));
    EXPECT_EQ(human.GetSimResults()[0].SpeedAtPoint, 0);

    double head = 0;
    double chest = 0;
    // The heights scale with the figure: 1.87 m is 1.1 times 1.7 m, so the head height grows by a
    // factor of 1.1.
    THumanMeasuringPoints::GetHumanSoundHeights(1.7, head, chest);
    EXPECT_DOUBLE_EQ(head, 1.55989015);
    EXPECT_DOUBLE_EQ(chest, 1.1706960666666666);
    THumanMeasuringPoints::GetHumanSoundHeights(1.87, head, chest);
    EXPECT_DOUBLE_EQ(head, 1.1 * 1.55989015);
}

TEST(HumanMeasuringPoints, PointsFollowTheFigureHeight)
{
    THumanMeasuringPoints human;
    human.SetHumanPoints(kDefaultHumanPoints);
    human.SetHeightScale(1.87); // a = 1.1
    human.SetSimOffset(2);
    double width = 0;
    double height = 0;
    // The rectangle is the 1.7 m figure's width scaled by a, together with the full figure height.
    human.GetHumanRectangle(width, height);
    EXPECT_DOUBLE_EQ(width, 0.6538461 * 1.1);
    EXPECT_DOUBLE_EQ(height, 1.87);
    EXPECT_DOUBLE_EQ(human.GetHumanWidth(), width);
    // The head point of a 1.7 m figure sits at the head of a 1.87 m one.
    const TZonePoint head = human.GetPoint(1);
    // X is the offset plus the scaled X; 0.32692305 is half of 0.6538461, the middle of the
    // figure's width.
    EXPECT_DOUBLE_EQ(head.X, 2 + 0.32692305 * 1.1);
    EXPECT_DOUBLE_EQ(head.Y, 1.55989015 * 1.1);
    double headY = 0;
    double chestY = 0;
    THumanMeasuringPoints::GetHumanSoundHeights(1.87, headY, chestY);
    EXPECT_DOUBLE_EQ(head.Y, headY);
}

TEST(HumanMeasuringPoints, ClicksRemoveHitPointsAndAddPointsOnTheFigure)
{
    THumanMeasuringPoints human;
    human.SetHumanPoints(kDefaultHumanPoints);
    human.SetHeightScale(1.87);
    human.SetSimOffset(2);
    const TZonePoint third = human.GetPoint(3);
    // AnyPointIntersect returns the number (from 1) of the point hit, or -1; a click 0.015 away
    // hits and one 0.025 away misses.
    EXPECT_EQ(human.AnyPointIntersect(third.X + 0.015, third.Y), 3);
    EXPECT_EQ(human.AnyPointIntersect(third.X + 0.025, third.Y), -1);
    EXPECT_TRUE(human.OnePointIntersect(3, third.X, third.Y - 0.01));
    // OnePointIntersect tests only the named point, so point 2 isn't hit at point 3's position.
    EXPECT_FALSE(human.OnePointIntersect(2, third.X, third.Y));

    // A click on point 3 removes it: 4 and 5 move down, the last place is free, results move along.
    human.SetSpeedAndTemp(4, 0.3, 23);
    human.AddRemovePoint(third.X, third.Y);
    THumanPoints expected = kDefaultHumanPoints;
    expected[2] = kDefaultHumanPoints[3];
    expected[3] = kDefaultHumanPoints[4];
    expected[4] = {-1000, -1000};
    EXPECT_EQ(human.GetHumanPoints(), expected);
    // Point 4's result moved to index 2 along with its point.
    EXPECT_EQ(human.GetSimResults()[2].SpeedAtPoint, 0.3);
    EXPECT_FALSE(human.IsPointSet(5));

    // Outside the figure nothing is added; on it, the point is kept for a 1.7 m figure.
    human.AddRemovePoint(1.9, 1.0);
    human.AddRemovePoint(2.3, 1.9);
    EXPECT_FALSE(human.IsPointSet(5));
    // 0.55 and 0.88 on the scaled figure divide by 1.1 to 0.5 and 0.8, which are stored in the
    // first free place, number 5.
    human.AddRemovePoint(2 + 0.55, 0.88);
    ASSERT_TRUE(human.IsPointSet(5));
    EXPECT_NEAR(human.GetHumanPoints()[4].X, 0.5, 1e-12);
    EXPECT_NEAR(human.GetHumanPoints()[4].Y, 0.8, 1e-12);
    EXPECT_NEAR(human.GetPoint(5).X, 2.55, 1e-12);
    // With five points set a click on the figure adds nothing.
    const THumanPoints full = human.GetHumanPoints();
    human.AddRemovePoint(2.2, 0.5);
    EXPECT_EQ(human.GetHumanPoints(), full);
}

TEST(HumanMeasuringPoints, OccupantInTheRoom)
{
    const auto meta = TAppMetaData::SetupMetaData();
    Cls_SimSetting section1;
    section1.SetView(1);
    section1.SetHumanSize(1.87); // h = 1.1 x 0.32692305 = 0.359615355
    section1.SetHumanPos(2);
    Cls_SimSetting section3;
    section3.SetView(3);
    section3.SetHumanSize(1.87);
    section3.SetHumanPos(4);
    // h is half the scaled figure width.
    const double h = 1.1 * 0.32692305;
    struct Case {
        const Cls_SimSetting* Own;
        const Cls_SimSetting* Alt;
        double X, Z;
    };
    // Room 6 m wide, 8 m deep.
    const Case cases[] = {
        {&section1, &section3, 4 + h, 2 + h},
        {&section1, nullptr, 3 - 0.1120879, 2 + h},
        {&section3, &section1, 4 + h, 2 + h},
        {&section3, nullptr, 4 + h, 4 - 0.1120879},
    };
    // View 1 places the figure in depth (Z = position + h) and view 3 across the room (X =
    // position + h); without the other section the missing coordinate is the room's middle, 3 m or
    // 4 m, less 0.1120879, and Y is the figure height.
    for (const Case& c : cases) {
        const TPoint3D p = THumanMeasuringPoints::GetHuman3DPos(6, 3, 8, *c.Own, c.Alt);
        EXPECT_FLOAT_EQ(p.X, float(c.X));
        EXPECT_FLOAT_EQ(p.Y, 1.87f);
        EXPECT_FLOAT_EQ(p.Z, float(c.Z));
        TPoint3D head, chest;
        // The sound points share the figure's X and Z, at the scaled head and chest heights.
        THumanMeasuringPoints::GetHuman3DSoundPoints(6, 3, 8, *c.Own, c.Alt, head, chest);
        EXPECT_EQ(head, (TPoint3D{p.X, float(1.1 * 1.55989015), p.Z}));
        EXPECT_EQ(chest, (TPoint3D{p.X, float(1.1 * 1.1706960666666666), p.Z}));
    }
    TPoint3D head, chest;
    // At 1.7 m nothing is scaled: the head sits half the figure width away on both X and Z.
    THumanMeasuringPoints::GetHuman3DPositions(1, 2, 1.7, head, chest);
    EXPECT_EQ(head, (TPoint3D{float(1 + 0.32692305), float(1.55989015), float(2 + 0.32692305)}));
    EXPECT_EQ(chest.Y, float(1.1706960666666666));

    THumanMeasuringPoints human;
    // Before any sound levels are set, the head level reads 1.
    EXPECT_EQ(human.GetSoundAtHead(), 1);
    human.SetSoundLevels(38.5, 40.25);
    EXPECT_EQ(human.GetSoundAtHead(), 38.5);
    EXPECT_EQ(human.GetSoundAtChest(), 40.25);
}

TEST(HumanMeasuringPoints, DraughtText)
{
    // These calls set process-wide display state (decimal point, message language, units); the
    // temperature unit is set back to index 0 at the end.
    TConversions::SetDecimalSeparator(u'.');
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    TPreferences::SetLanguage(QStringLiteral("EN"));
    TVelocity::SetCurrentIndex(0);
    TTemperature::SetCurrentIndex(0);
    EXPECT_EQ(THumanMeasuringPoints::GetDraughtData(0.21, 22.5, 12.34), u"0.21 m/s, 22.5 °C, 12.3 % DR");
    // A velocity below still air shows as "<0.05"; the draught rate shows one decimal.
    EXPECT_EQ(THumanMeasuringPoints::GetDraughtData(0.03, 22, 0), u"<0.05 m/s, 22.0 °C, 0.0 % DR");
    TTemperature::SetCurrentIndex(1);
    // With unit index 1, 20 °C shows as 68.0 °F, and 12.25 rounds to 12.2.
    EXPECT_EQ(THumanMeasuringPoints::GetDraughtData(0.21, 20, 12.25), u"0.21 m/s, 68.0 °F, 12.2 % DR");
    TTemperature::SetCurrentIndex(0);
}

} // namespace
