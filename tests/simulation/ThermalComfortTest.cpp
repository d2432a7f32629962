// ISO 7730's PMV and PPD against the worked examples of its annex D, the draught and vertical
// temperature difference classes against its tables, and the ADPI's effective draft temperature.

#include "ThermalComfort.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent::comfort;

namespace {

// ISO 7730:2005, Annex D, Table D.1: air and mean radiant temperature, relative air velocity,
// relative humidity, metabolic rate, clothing, then the PMV and PPD the standard gives. The row
// 23.5 °C, 0.1 m/s, 40 %, 1.2 met, 1.0 clo is left out: the table prints 0.50 where the
// standard's own program (annex D's code) gives 0.36 for those inputs, a known misprint.
struct TAnnexRow {
    double Ta, Tr, Var, Rh, Met, Clo, Pmv, Ppd;
};
constexpr TAnnexRow kAnnexD[] = {
    {22.0, 22.0, 0.10, 60, 1.2, 0.5, -0.75, 17}, {27.0, 27.0, 0.10, 60, 1.2, 0.5, 0.77, 17},
    {27.0, 27.0, 0.30, 60, 1.2, 0.5, 0.44, 9},   {23.5, 25.5, 0.10, 60, 1.2, 0.5, -0.01, 5},
    {23.5, 25.5, 0.30, 60, 1.2, 0.5, -0.55, 11}, {19.0, 19.0, 0.10, 40, 1.2, 1.0, -0.60, 13},
    {23.5, 23.5, 0.30, 40, 1.2, 1.0, 0.12, 5},
    {23.0, 21.0, 0.10, 40, 1.2, 1.0, 0.05, 5},   {23.0, 21.0, 0.30, 40, 1.2, 1.0, -0.16, 6},
    {22.0, 22.0, 0.10, 60, 1.6, 0.5, 0.05, 5},   {27.0, 27.0, 0.10, 60, 1.6, 0.5, 1.17, 34},
    {27.0, 27.0, 0.30, 60, 1.6, 0.5, 0.95, 24},
};

} // namespace

TEST(ThermalComfort, PmvAndPpdMatchTheAnnexDTable)
{
    for (const TAnnexRow& r : kAnnexD) {
        TPmvInput in;
        in.AirTemp = r.Ta;
        in.RadiantTemp = r.Tr;
        in.RelativeVelocity = r.Var;
        in.Humidity = r.Rh;
        in.Met = r.Met;
        in.Clo = r.Clo;
        const double pmv = PredictedMeanVote(in);
        SCOPED_TRACE(::testing::Message() << "ta " << r.Ta << " tr " << r.Tr << " var " << r.Var << " met " << r.Met
                                          << " clo " << r.Clo);
        // Within one unit of the table's second decimal (the table was computed with rounded
        // intermediate values: its own program differs from it by up to 0.007), and the PPD to
        // the whole per cent it prints.
        EXPECT_NEAR(pmv, r.Pmv, 0.01);
        EXPECT_NEAR(PredictedPercentDissatisfied(pmv), r.Ppd, 0.5 + 1e-9);
    }
}

TEST(ThermalComfort, PpdIsFivePercentAtNeutralAndSymmetric)
{
    EXPECT_DOUBLE_EQ(PredictedPercentDissatisfied(0), 5);
    EXPECT_DOUBLE_EQ(PredictedPercentDissatisfied(0.7), PredictedPercentDissatisfied(-0.7));
    EXPECT_NEAR(PredictedPercentDissatisfied(0.5), 10.2, 0.05); // the B limit is 10 % dissatisfied
}

TEST(ThermalComfort, UntrustedInputsGiveNoNumber)
{
    TPmvInput in;
    in.AirTemp = std::nan("");
    EXPECT_TRUE(std::isnan(PredictedMeanVote(in)));
    in = {};
    in.Clo = INFINITY;
    EXPECT_TRUE(std::isnan(PredictedMeanVote(in)));
    EXPECT_TRUE(std::isnan(PredictedPercentDissatisfied(NAN)));
    // Negative velocities and clothing are taken as none, not as a crash.
    in = {};
    in.RelativeVelocity = -1;
    in.Clo = -1;
    EXPECT_TRUE(std::isfinite(PredictedMeanVote(in)));
}

TEST(ThermalComfort, ClassesFollowTheIsoTables)
{
    struct TCase {
        double Value;
        int Draught, Vertical;
    };
    // Draught rate A < 10 % ≤ B < 20 % ≤ C < 30 %; vertical difference A < 2 K ≤ B < 3 K ≤ C < 4 K.
    const TCase cases[] = {{0, 0, 0},  {1.99, 0, 0}, {2, 0, 1},    {3, 0, 2},  {3.99, 0, 2}, {4, 0, 3},
                           {9.99, 0, 3}, {10, 1, 3}, {19.99, 1, 3}, {20, 2, 3}, {29.99, 2, 3}, {30, 3, 3}};
    for (const TCase& c : cases) {
        EXPECT_EQ(DraughtClass(c.Value), c.Draught) << c.Value;
        EXPECT_EQ(VerticalDifferenceClass(c.Value), c.Vertical) << c.Value;
    }
    EXPECT_EQ(DraughtClass(NAN), 3);
    EXPECT_EQ(PmvClass(-0.19), 0);
    EXPECT_EQ(PmvClass(0.49), 1);
    EXPECT_EQ(PmvClass(-0.69), 2);
    EXPECT_EQ(PmvClass(0.7), 3);
    EXPECT_STREQ(ClassName(1), "B");
}

TEST(ThermalComfort, EffectiveDraftTemperatureAndAdpiLimits)
{
    // At room temperature and 0.15 m/s θ is zero; each 0.1 m/s more counts as 0.766 K cooler.
    EXPECT_DOUBLE_EQ(EffectiveDraftTemperature(24, 0.15, 24), 0);
    EXPECT_NEAR(EffectiveDraftTemperature(23, 0.25, 24), -1.766, 1e-12);
    EXPECT_TRUE(MeetsAdpi(0, 0.2));
    EXPECT_TRUE(MeetsAdpi(-1.69, 0.34));
    EXPECT_FALSE(MeetsAdpi(-1.7, 0.2));
    EXPECT_FALSE(MeetsAdpi(1.1, 0.2));
    EXPECT_FALSE(MeetsAdpi(0, 0.35));
    EXPECT_DOUBLE_EQ(RelativeAirVelocity(0.1, 1.2), 0.1 + 0.3 * 0.2);
    EXPECT_DOUBLE_EQ(RelativeAirVelocity(0.1, 1.0), 0.1);
}
