// Moist-air properties: hand-computed values of the forward formulas, the inverse searches as
// round trips and special cases, and targets beyond the clamps.

#include "AirProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace brisavent;

namespace {

TEST(AirProperties, PressureFromAltitude)
{
    struct Case {
        double Altitude;
        double Pressure;
    };
    // 101325·(1 - 2.25577e-5·Z)^5.2559 with Z clamped to -500..3000 m.
    for (const Case& c : {Case{0, 101325}, Case{3000, 70108.42215940997}, Case{3500, 70108.42215940997},
                          Case{-500, 107477.53671243961}, Case{-2000, 107477.53671243961}}) {
        TAirProperties air(c.Altitude);
        EXPECT_NEAR(air.GetTotalPressure(), c.Pressure, 1e-6) << c.Altitude;
    }
    TAirProperties air;
    air.SetAltitude(3000);
    EXPECT_NEAR(air.GetTotalPressure(), 70108.42215940997, 1e-6);
}

TEST(AirProperties, ForwardFormulas)
{
    const TAirProperties air;
    struct Case {
        const char* What;
        double Value;
        double Expected;
        double Tolerance;
    };
    const double w = air.HumidityRatio1(20, 50);
    const Case cases[] = {
        {"pws(20) over water", air.StaticPressure(20), 2338.8037000739814, 1e-8},
        {"pws(-10) over ice", air.StaticPressure(-10), 259.9028649521791, 1e-9},
        {"W(20 °C, 50 %)", w, 0.0072621217926114555, 1e-15},
        {"RH of that W", air.RelativeHumidity1(20, w), 50, 1e-10},
        {"h(20, 0.01)", air.Enthalpy1(20, 0.01), 45.498, 1e-12},
        {"T(0.01, 45.498)", air.DryBulbTemp2(0.01, 45.498), 20, 1e-12},
        {"W from h", air.HumidityRatio2(20, 45.498), 0.01, 1e-15},
        {"W from v", air.HumidityRatio3(20, air.SpecificVolume1(20, 0.01)), 0.01, 1e-12},
        {"T from v", air.DryBulbTemp4(0.01, air.SpecificVolume1(20, 0.01)), 20, 1e-10},
        {"RH from v", air.RelativeHumidity2(20, air.SpecificVolume2(20, 50)), 50, 1e-9},
        {"dry-air density 20 °C", air.DryAirDensity(20), TAirProperties::DefaultDensity, 1e-12},
        {"density clamped at 80 °C", air.DryAirDensity(100), air.DryAirDensity(80), 0},
        {"dew point of W(20, 50)", air.DewPoint(w), 9.30297579460535, 1e-9},
        {"dew point of dry air", air.DewPoint(0), -80, 0},
        {"dew point of W < 0", air.DewPoint(-0.01), -80, 0},
        {"wet bulb 20 °C, 50 %", air.WetBulb(20, w), 13.783347199999996, 1e-9},
        {"wet bulb -10 °C, 80 %", air.WetBulb(-10, air.HumidityRatio1(-10, 80)), -10.648816640000007, 1e-9},
        {"Prandtl(20)", TAirProperties::Prandtl(20), 0.7134178156968133, 1e-12},
        {"Prandtl clamped", TAirProperties::Prandtl(200), TAirProperties::Prandtl(80), 0},
        {"thermal expansion 20 °C", TAirProperties::ThermalExpansion(20), 1 / 293.15, 1e-15},
        {"condensation flow", TAirProperties::GetCondensflow(2), 2.88, 1e-12},
        {"latent heat of condensation flow", TAirProperties::CondensFlowToLatentHeat(2.88), 2, 1e-12},
        {"moist density", air.AirDensity1(20, 0.01), 1.01 / air.SpecificVolume1(20, 0.01), 1e-12},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.Value, c.Expected, c.Tolerance) << c.What;
    // A relative humidity that saturation cannot reach gives no humidity ratio, not a negative one.
    EXPECT_GT(air.HumidityRatio1(20, 100), 0.014);
    EXPECT_EQ(air.HumidityRatio1(20, 0), 0);
}

// Every inverse conversion, fed with the forward values of a known state, finds that state again.
TEST(AirProperties, InversesFindTheStateAgain)
{
    const TAirProperties air;
    struct State {
        double T;
        double RH;
    };
    for (const State s : {State{20, 50}, State{28, 70}, State{5, 80}, State{-10, 60}}) {
        const double w = air.HumidityRatio1(s.T, s.RH);
        const double h = air.Enthalpy1(s.T, w);
        const double v = air.SpecificVolume1(s.T, w);
        const double rho = air.AirDensity2(s.T, s.RH);
        const double wb = air.WetBulb(s.T, w);
        struct Inverse {
            const char* Name;
            double Result;
            double Expected;
            double Tolerance;
        };
        const Inverse inverses[] = {
            {"DryBulbTemp1", air.DryBulbTemp1(w, s.RH), s.T, 1e-3},
            {"DryBulbTemp3", air.DryBulbTemp3(s.RH, h), s.T, 1e-3},
            {"DryBulbTemp5", air.DryBulbTemp5(s.RH, v), s.T, 1e-2},
            {"DryBulbTemp6", air.DryBulbTemp6(w, rho), s.T, 1e-2},
            {"DryBulbTemp7", air.DryBulbTemp7(s.RH, rho), s.T, 1e-2},
            {"DryBulbTemp8", air.DryBulbTemp8(w, wb), s.T, 1e-2},
            {"DryBulbTemp9", air.DryBulbTemp9(h, v), s.T, 0.1},
            {"DryBulbTemp10", air.DryBulbTemp10(v, wb), s.T, 1e-2},
            {"DryBulbTemp11", air.DryBulbTemp11(h, rho), s.T, 0.1},
            {"DryBulbTemp12", air.DryBulbTemp12(rho, wb), s.T, 1e-2},
            {"ConvertWBRH2DB", air.ConvertWBRH2DB(wb, s.RH), s.T, 1e-2},
            {"ConvertDBWB2RH", air.ConvertDBWB2RH(s.T, wb), s.RH, 0.1},
            {"ConvertDBRH2WB", air.ConvertDBRH2WB(s.T, s.RH), wb, 0},
            {"RelativeHumidity3", air.RelativeHumidity3(s.T, rho), s.RH, 0.1},
        };
        for (const Inverse& i : inverses)
            EXPECT_NEAR(i.Result, i.Expected, i.Tolerance) << i.Name << " at " << s.T << " °C, " << s.RH << " %";
    }
}

TEST(AirProperties, SpecialResults)
{
    const TAirProperties air;
    const double w = air.HumidityRatio1(20, 50);
    const double dew = air.DewPoint(w);
    EXPECT_EQ(air.DryBulbTemp8(0, 10), -80);
    EXPECT_EQ(air.DryBulbTemp8(w, dew - 1), -80);
    EXPECT_EQ(air.DryBulbTemp8(w, dew + 5e-5), dew);
    // Enthalpy of saturated air at 30 °C with the volume of saturated air at 10 °C: no state.
    const double hSat30 = air.Enthalpy1(30, air.HumidityRatio1(30, 100));
    const double vSat10 = air.SpecificVolume1(10, air.HumidityRatio1(10, 100));
    const double rhoSat10 = air.AirDensity2(10, 100);
    EXPECT_EQ(air.DryBulbTemp9(hSat30, vSat10), 40);
    EXPECT_EQ(air.DryBulbTemp11(hSat30, rhoSat10), 40);
    // A wet bulb above the saturation temperature of the volume (or density).
    EXPECT_EQ(air.DryBulbTemp10(vSat10, 15), 40);
    EXPECT_EQ(air.DryBulbTemp12(rhoSat10, 15), 40);
    // Denser than dry air.
    EXPECT_EQ(air.RelativeHumidity3(20, air.DryAirDensity(20) + 0.01), -1);
    // A wet bulb far below what any humidity gives ends the humidity search at 0.
    EXPECT_EQ(air.ConvertDBWB2RH(20, -30), 0);
}

TEST(AirProperties, CondensationAndMixing)
{
    const TAirProperties air;
    const double ws = air.HumidityRatio1(20, 100);
    double rest = 0;
    double water = 0;
    air.GetCondensWater(0.005, 20, 10, rest, water);
    EXPECT_EQ(rest, 0.005);
    EXPECT_EQ(water, 0);
    air.GetCondensWater(ws + 0.002, 20, 10, rest, water);
    EXPECT_EQ(rest, ws);
    EXPECT_NEAR(water, air.DryAirDensity(20) * 0.002 * 1000 * 10, 1e-9);
    EXPECT_NEAR(air.GetDiffHumidity(air.GetLatentHeat(0.003, 22, 50), 22, 50), 0.003, 1e-15);

    // 100 l/s at 20 °C, 50 % and 100 l/s at 30 °C, 50 %, mixed by dry-air mass.
    double q = 100;
    double t = 20;
    double rh = 50;
    air.AdiabaticMix(q, t, rh, 100, 30, 50);
    EXPECT_EQ(q, 200);
    EXPECT_NEAR(t, 24.919379347831736, 1e-9);
    EXPECT_NEAR(rh, 51.94051262381143, 1e-9);
    // Two streams without air leave the state as it was, with no NaN.
    q = 0;
    t = 20;
    rh = 50;
    air.AdiabaticMix(q, t, rh, 0, 30, 50);
    EXPECT_EQ(q, 0);
    EXPECT_EQ(t, 20);
    EXPECT_EQ(rh, 50);
}

// Every inverse ends and answers a temperature within -80..80 °C (or a humidity within -1..100 %)
// also for targets no state reaches: far beyond the 80 °C clamp, below every state; and it ends
// for arguments that are not numbers.
TEST(AirProperties, InversesAnswerBeyondTheirClamps)
{
    const TAirProperties air;
    using F = std::function<double(double)>;
    struct Inverse {
        const char* Name;
        F Call;
        bool Humidity = false; // a relative humidity (-1 for "denser than dry air"), else a temperature
    };
    const Inverse inverses[] = {
        {"DryBulbTemp1 W", [&](double x) { return air.DryBulbTemp1(x, 50); }},
        {"DryBulbTemp1 RH", [&](double x) { return air.DryBulbTemp1(0.001, x); }},
        {"DryBulbTemp3", [&](double x) { return air.DryBulbTemp3(50, x); }},
        {"DryBulbTemp5", [&](double x) { return air.DryBulbTemp5(50, x); }},
        {"DryBulbTemp6", [&](double x) { return air.DryBulbTemp6(0.01, x); }},
        {"DryBulbTemp7", [&](double x) { return air.DryBulbTemp7(50, x); }},
        {"DryBulbTemp8", [&](double x) { return air.DryBulbTemp8(0.01, x); }},
        {"DryBulbTemp8 W", [&](double x) { return air.DryBulbTemp8(x, 20); }},
        {"DryBulbTemp9 h", [&](double x) { return air.DryBulbTemp9(x, 0.85); }},
        {"DryBulbTemp9 v", [&](double x) { return air.DryBulbTemp9(50, x); }},
        {"DryBulbTemp10 v", [&](double x) { return air.DryBulbTemp10(x, 15); }},
        {"DryBulbTemp10 wb", [&](double x) { return air.DryBulbTemp10(0.85, x); }},
        {"DryBulbTemp11 h", [&](double x) { return air.DryBulbTemp11(x, 1.2); }},
        {"DryBulbTemp11 rho", [&](double x) { return air.DryBulbTemp11(40, x); }},
        {"DryBulbTemp12 rho", [&](double x) { return air.DryBulbTemp12(x, 15); }},
        {"DryBulbTemp12 wb", [&](double x) { return air.DryBulbTemp12(1.2, x); }},
        {"ConvertWBRH2DB wb", [&](double x) { return air.ConvertWBRH2DB(x, 50); }},
        {"ConvertWBRH2DB RH", [&](double x) { return air.ConvertWBRH2DB(15, x); }},
        {"ConvertDBWB2RH", [&](double x) { return air.ConvertDBWB2RH(20, x); }, true},
        {"ConvertDBWB2RH T", [&](double x) { return air.ConvertDBWB2RH(x, 10); }, true},
        {"RelativeHumidity3", [&](double x) { return air.RelativeHumidity3(20, x); }, true},
        {"WetBulb T", [&](double x) { return air.WetBulb(x, 0.01); }},
        {"WetBulb W", [&](double x) { return air.WetBulb(20, x); }},
    };
    for (const Inverse& i : inverses) {
        for (double target : {-1e9, -300.0, -1.0, 0.0, 1e-9, 0.5, 2.0, 150.0, 1e6, 1e12}) {
            const double r = i.Call(target);
            if (i.Humidity) {
                EXPECT_GE(r, -1) << i.Name << "(" << target << ")";
                EXPECT_LE(r, 100) << i.Name << "(" << target << ")";
            } else {
                EXPECT_GE(r, -80) << i.Name << "(" << target << ")";
                EXPECT_LE(r, TAirProperties::MaxTemp + 1e-9) << i.Name << "(" << target << ")";
            }
        }
        // Not a number: the search still ends.
        (void)i.Call(std::nan(""));
    }
    // Targets above what 80 °C gives settle at the clamp.
    EXPECT_NEAR(air.DryBulbTemp3(50, 1e6), TAirProperties::MaxTemp, 1e-6);
    EXPECT_NEAR(air.DryBulbTemp1(0.001, 1e-6), TAirProperties::MaxTemp, 1e-6);
    EXPECT_NEAR(air.DryBulbTemp7(50, 0.5), TAirProperties::MaxTemp, 1e-6);
    EXPECT_NEAR(air.ConvertWBRH2DB(1e6, 50), TAirProperties::MaxTemp, 1e-6);
    // Lighter than saturated air: the humidity settles at 100 %.
    EXPECT_NEAR(air.RelativeHumidity3(20, 1.0), 100, 1e-6);
}

} // namespace
