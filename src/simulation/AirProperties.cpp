#include "AirProperties.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

constexpr double kKelvin = 273.15;
constexpr double kCpAir = 1.006;
constexpr double kCpVapour = 1.84;
constexpr double kLatentHeat0 = 2501;
constexpr double kKiloJoulePerHour = 0.6944444444444444; // 2500/3600
constexpr double kMinStep = 1e-12;
// No search of the class needs more than a few hundred steps for a finite target; the cap only
// ends the walk for arguments that are not numbers.
constexpr int kMaxSteps = 10000;

double ClampTemp(double T)
{
    return std::clamp(T, TAirProperties::MinTemp, TAirProperties::MaxTemp);
}

double ClampRH(double RH)
{
    return std::clamp(RH, 0.0, 100.0);
}

// The step search of the inverse conversions: walks x by s in direction Dir (+1 or -1) until
// f(x) is within Tol of Target or the step is below 1e-12; when BackOff(f, x) holds, the last step
// is undone and the step divided by 5. A walk that goes below Lowest ends there. The result is
// the last x at which f was evaluated.
template <class F, class B>
double StepSearch(double x, double s, double Dir, double Target, double Tol, F f, B BackOff,
                  double Lowest = -HUGE_VAL)
{
    double last = x;
    for (int n = 0; n < kMaxSteps; ++n) {
        if (x < Lowest)
            return Lowest;
        last = x;
        const double fx = f(x);
        if (std::fabs(Target - fx) < Tol || s < kMinStep)
            return x;
        if (BackOff(fx, x)) {
            x -= Dir * s;
            s /= 5;
        }
        x += Dir * s;
    }
    return last;
}

// An upward search over the dry-bulb temperature. Above 80 °C the forward formulas are clamped
// and flat, so a target they cannot reach would send the walk on for ever: reaching 80 °C backs
// off like overshooting the target, and the walk settles at 80 °C. A start outside -40..80 °C
// (from a wet bulb or dew point far out of range) begins at the nearer end instead of walking
// there step by step.
template <class F, class B>
double TempSearch(double Start, double Step, double Target, double Tol, F f, B BackOff)
{
    return StepSearch(ClampTemp(Start), Step, 1, Target, Tol, f,
                      [&](double fx, double T) { return BackOff(fx) || T >= TAirProperties::MaxTemp; });
}

// A downward search over the relative humidity from 90 % in steps of 10; below 0 % it ends at 0.
template <class F, class B>
double HumiditySearch(double Target, double Tol, F f, B BackOff)
{
    return StepSearch(90, 10, -1, Target, Tol, f, [&](double fx, double) { return BackOff(fx); }, 0.0);
}

// The dry-bulb temperature from the enthalpy and a second quantity (volume or density) that
// Quantity(T, RH) gives: a humidity search in which each humidity's temperature comes from the
// enthalpy. SaturationTemp is the temperature of saturated air with the second quantity; below
// the saturation temperature of the enthalpy there is no such air (40 °C by convention).
template <class Q, class B>
double DryBulbFromEnthalpy(const TAirProperties& Air, double Enthalpy, double SaturationTemp, double Target,
                           double Tol, Q Quantity, B BackOff)
{
    const double t1 = Air.DryBulbTemp3(100, Enthalpy);
    if (SaturationTemp < t1)
        return 40;
    if (std::fabs(SaturationTemp - t1) < 1e-4)
        return t1;
    const double rh = HumiditySearch(
        Target, Tol, [&](double RH) { return Quantity(Air.DryBulbTemp3(RH, Enthalpy), RH); }, BackOff);
    return Air.DryBulbTemp3(rh, Enthalpy);
}

// The dry-bulb temperature from the wet bulb and a second quantity (volume or density), whose
// relative humidity at T is RelHumidityAt(T). SaturationTemp is the temperature of saturated
// air with the second quantity: a wet bulb above it has no state (40 °C by convention).
// A negative humidity means T lies above the temperature at which the quantity holds dry air:
// that counts as overshooting, like a wet bulb below the target (instead of reading the wet bulb
// of dry air, which rises again with the temperature).
template <class H>
double DryBulbFromWetBulb(const TAirProperties& Air, double SaturationTemp, double WetBulbTemp, H RelHumidityAt)
{
    if (WetBulbTemp > SaturationTemp)
        return 40;
    if (std::fabs(SaturationTemp - WetBulbTemp) < 1e-4)
        return WetBulbTemp;
    return TempSearch(
        WetBulbTemp + 5, 5, WetBulbTemp, 1e-4,
        [&](double T) {
            const double rh = RelHumidityAt(T);
            return rh >= 0 ? Air.WetBulb(T, Air.HumidityRatio1(T, rh)) : WetBulbTemp - 1;
        },
        [&](double f) { return WetBulbTemp > f; });
}

} // namespace

TAirProperties::TAirProperties(double TheAltitude)
{
    SetAltitude(TheAltitude);
}

void TAirProperties::SetAltitude(double TheAltitude)
{
    const double z = std::clamp(TheAltitude, -500.0, 3000.0);
    v_TotalPressure = 101325 * std::exp(5.2559 * std::log(1 - 2.25577e-5 * z));
}

double TAirProperties::StaticPressure(double DryBulbTemp) const
{
    const double tk = DryBulbTemp + kKelvin;
    double l = 0;
    if (DryBulbTemp >= 0)
        l = -5800.2206 / tk + 1.3914993 - 0.048640239 * tk + 4.1764768e-5 * tk * tk - 1.4452093e-8 * tk * tk * tk
            + 6.5459673 * std::log(tk);
    else
        l = -5674.5359 / tk + 6.3925247 - 0.009677843 * tk + 6.2215701e-7 * tk * tk + 2.0747825e-9 * tk * tk * tk
            - 9.484024e-13 * tk * tk * tk * tk + 4.1635019 * std::log(tk);
    return std::exp(l);
}

double TAirProperties::HumidityRatio1(double DryBulbTemp, double RelHumidity) const
{
    const double rh = ClampRH(RelHumidity) / 100;
    const double d = v_TotalPressure / StaticPressure(ClampTemp(DryBulbTemp)) - rh;
    return d > 0 ? Epsilon * rh / d : 0;
}

double TAirProperties::HumidityRatio2(double DryBulbTemp, double Enthalpy) const
{
    return (Enthalpy - kCpAir * DryBulbTemp) / (kLatentHeat0 + kCpVapour * DryBulbTemp);
}

double TAirProperties::HumidityRatio3(double DryBulbTemp, double SpecVolume) const
{
    return (SpecVolume * v_TotalPressure / ((DryBulbTemp + kKelvin) * Ra) - 1) * Epsilon;
}

double TAirProperties::RelativeHumidity1(double DryBulbTemp, double AbsHumidity) const
{
    const double w = std::max(AbsHumidity, 0.0);
    return w * (v_TotalPressure / StaticPressure(ClampTemp(DryBulbTemp))) / (w + Epsilon) * 100;
}

double TAirProperties::RelativeHumidity2(double DryBulbTemp, double SpecVolume) const
{
    const double a = StaticPressure(DryBulbTemp) * SpecVolume;
    return a > 0 ? (SpecVolume * v_TotalPressure - (DryBulbTemp + kKelvin) * Ra) / a * 100 : 0;
}

double TAirProperties::RelativeHumidity3(double DryBulbTemp, double Density) const
{
    if (Density > AirDensity2(DryBulbTemp, 0))
        return -1;
    // Density falls as humidity rises. Saturated air is the lightest there is: reaching 100 %
    // backs off like overshooting, so a target below it settles at 100 %.
    double rh = 10;
    double s = 10;
    for (int n = 0; n < kMaxSteps; ++n) {
        const double f = AirDensity2(DryBulbTemp, rh);
        if (Density > f || rh >= 100) {
            rh -= s;
            if (std::fabs(Density - f) < 1e-6)
                return rh;
            s /= 5;
            if (s < kMinStep)
                return rh;
        }
        rh += s;
    }
    return rh;
}

double TAirProperties::Enthalpy1(double DryBulbTemp, double AbsHumidity) const
{
    return kCpAir * DryBulbTemp + AbsHumidity * (kLatentHeat0 + kCpVapour * DryBulbTemp);
}

double TAirProperties::SpecificVolume1(double DryBulbTemp, double AbsHumidity) const
{
    return (DryBulbTemp + kKelvin) * Ra * (1 + InvEpsilonMinus1 * AbsHumidity) / v_TotalPressure;
}

double TAirProperties::SpecificVolume2(double DryBulbTemp, double RelHumidity) const
{
    const double t = ClampTemp(DryBulbTemp);
    const double d = v_TotalPressure - StaticPressure(t) * ClampRH(RelHumidity) / 100;
    return d > 0 ? (t + kKelvin) * Ra / d : 0;
}

double TAirProperties::DryAirDensity(double DryBulbTemp) const
{
    return v_TotalPressure / ((ClampTemp(DryBulbTemp) + kKelvin) * Ra);
}

double TAirProperties::AirDensity1(double DryBulbTemp, double AbsHumidity) const
{
    const double v = SpecificVolume1(DryBulbTemp, AbsHumidity);
    return v > 0 ? (1 + AbsHumidity) / v : DefaultDensity;
}

double TAirProperties::AirDensity2(double DryBulbTemp, double RelHumidity) const
{
    const double v = SpecificVolume2(DryBulbTemp, RelHumidity);
    return v > 0 ? (1 + HumidityRatio1(DryBulbTemp, RelHumidity)) / v : DefaultDensity;
}

double TAirProperties::DewPoint(double AbsHumidity) const
{
    // Dry air has no dew point; the logarithm below would be minus infinity.
    if (!(AbsHumidity > 0))
        return -80;
    const double pv = AbsHumidity * v_TotalPressure / (AbsHumidity + Epsilon);
    const double a = std::log(pv / 1000);
    if (AbsHumidity >= HumidityRatio1(0, 100))
        return 6.54 + 14.526 * a + 0.7389 * a * a + 0.09486 * a * a * a + 0.4569 * std::exp(0.1984 * a);
    return 6.09 + 12.608 * a + 0.4959 * a * a;
}

double TAirProperties::WetBulb(double DryBulbTemp, double AbsHumidity) const
{
    // A negative humidity ratio is taken as 0 and the temperature clamped, as in
    // RelativeHumidity1: with a negative humidity the estimate could stay below saturation for
    // ever, and from a temperature far above the range the walk down would take ages.
    const double w = std::max(AbsHumidity, 0.0);
    const double t = ClampTemp(DryBulbTemp);
    double rh = RelativeHumidity1(t, w);
    double wb = t;
    double c = 10;
    for (int n = 0; n < kMaxSteps; ++n) {
        double d = c;
        double base = wb;
        if (!(rh <= 100)) {
            d = c / 5;
            base = wb + c;
        }
        wb = base - d;
        double ws = 0;
        if (t > 0)
            ws = (kCpAir * (t - wb) + w * (kLatentHeat0 + kCpVapour * t - 4.186 * wb)) / (kLatentHeat0 - 2.346 * wb);
        else
            ws = (kCpAir * (t - wb) + w * (2834.4 + kCpVapour * t - 2.1 * wb)) / (2834.4 - 0.26 * wb);
        rh = RelativeHumidity1(wb, ws);
        if (std::fabs(rh - 100) < 1e-4 || d < kMinStep)
            return wb;
        c = d;
    }
    return wb;
}

double TAirProperties::DryBulbTemp1(double AbsHumidity, double RelHumidity) const
{
    return TempSearch(DewPoint(AbsHumidity) + 5, 5, RelHumidity, 1e-4,
                      [&](double T) { return RelativeHumidity1(T, AbsHumidity); },
                      [&](double f) { return RelHumidity > f; });
}

double TAirProperties::DryBulbTemp2(double AbsHumidity, double TheEnthalpy) const
{
    return (TheEnthalpy - kLatentHeat0 * AbsHumidity) / (kCpAir + kCpVapour * AbsHumidity);
}

double TAirProperties::DryBulbTemp3(double RelHumidity, double TheEnthalpy) const
{
    return TempSearch(MinTemp, 10, TheEnthalpy, 1e-4,
                      [&](double T) { return Enthalpy1(T, HumidityRatio1(T, RelHumidity)); },
                      [&](double f) { return TheEnthalpy < f; });
}

double TAirProperties::DryBulbTemp4(double AbsHumidity, double SpecVolume) const
{
    return SpecVolume * v_TotalPressure / ((1 + InvEpsilonMinus1 * AbsHumidity) * Ra) - kKelvin;
}

double TAirProperties::DryBulbTemp5(double RelHumidity, double SpecVolume) const
{
    return TempSearch(MinTemp, 10, SpecVolume, 1e-6,
                      [&](double T) { return SpecificVolume1(T, HumidityRatio1(T, RelHumidity)); },
                      [&](double f) { return SpecVolume < f; });
}

double TAirProperties::DryBulbTemp6(double AbsHumidity, double Density) const
{
    return TempSearch(MinTemp, 10, Density, 1e-6,
                      [&](double T) { return AirDensity2(T, RelativeHumidity1(T, AbsHumidity)); },
                      [&](double f) { return f < Density; });
}

double TAirProperties::DryBulbTemp7(double RelHumidity, double Density) const
{
    return TempSearch(MinTemp, 10, Density, 1e-6, [&](double T) { return AirDensity2(T, RelHumidity); },
                      [&](double f) { return f < Density; });
}

double TAirProperties::DryBulbTemp8(double AbsHumidity, double WetBulbTemp) const
{
    if (!(AbsHumidity > 0))
        return -80;
    const double dew = DewPoint(AbsHumidity);
    if (WetBulbTemp < dew)
        return -80;
    if (std::fabs(WetBulbTemp - dew) < 1e-4)
        return dew;
    return TempSearch(dew + 5, 5, WetBulbTemp, 1e-4, [&](double T) { return WetBulb(T, AbsHumidity); },
                      [&](double f) { return WetBulbTemp < f; });
}

double TAirProperties::DryBulbTemp9(double TheEnthalpy, double SpecVolume) const
{
    return DryBulbFromEnthalpy(
        *this, TheEnthalpy, DryBulbTemp5(100, SpecVolume), SpecVolume, 1e-5,
        [&](double T, double RH) { return SpecificVolume2(T, RH); }, [&](double f) { return SpecVolume < f; });
}

double TAirProperties::DryBulbTemp10(double SpecVolume, double WetBulbTemp) const
{
    return DryBulbFromWetBulb(*this, DryBulbTemp5(100, SpecVolume), WetBulbTemp,
                              [&](double T) { return RelativeHumidity2(T, SpecVolume); });
}

double TAirProperties::DryBulbTemp11(double TheEnthalpy, double Density) const
{
    return DryBulbFromEnthalpy(
        *this, TheEnthalpy, DryBulbTemp7(100, Density), Density, 1e-6,
        [&](double T, double RH) { return AirDensity2(T, RH); }, [&](double f) { return Density > f; });
}

double TAirProperties::DryBulbTemp12(double Density, double WetBulbTemp) const
{
    return DryBulbFromWetBulb(*this, DryBulbTemp7(100, Density), WetBulbTemp,
                              [&](double T) { return RelativeHumidity3(T, Density); });
}

double TAirProperties::ConvertDBWB2RH(double DryBulbTemp, double WetBulbTemp) const
{
    return HumiditySearch(
        WetBulbTemp, 1e-4, [&](double RH) { return WetBulb(DryBulbTemp, HumidityRatio1(DryBulbTemp, RH)); },
        [&](double f) { return WetBulbTemp > f; });
}

double TAirProperties::ConvertDBRH2WB(double DryBulbTemp, double RelHumidity) const
{
    return WetBulb(DryBulbTemp, HumidityRatio1(DryBulbTemp, RelHumidity));
}

double TAirProperties::ConvertWBRH2DB(double WetBulbTemp, double RelHumidity) const
{
    return TempSearch(WetBulbTemp + 5, 5, WetBulbTemp, 1e-4,
                      [&](double T) { return WetBulb(T, HumidityRatio1(T, RelHumidity)); },
                      [&](double f) { return WetBulbTemp < f; });
}

void TAirProperties::GetCondensWater(double TotalAbsHumidity, double DryBulbTemp, double Volume,
                                     double& RestAbsHumidity, double& H2O) const
{
    const double ws = HumidityRatio1(DryBulbTemp, 100);
    if (ws >= TotalAbsHumidity) {
        RestAbsHumidity = TotalAbsHumidity;
        H2O = 0;
    } else {
        RestAbsHumidity = ws;
        H2O = DryAirDensity(DryBulbTemp) * (TotalAbsHumidity - ws) * 1000 * Volume;
    }
}

double TAirProperties::GetLatentHeat(double DiffAbsHumidity, double DryBulbTemp, double Volume) const
{
    return DryAirDensity(DryBulbTemp) * kKiloJoulePerHour * Volume * DiffAbsHumidity;
}

double TAirProperties::GetDiffHumidity(double LatentHeat, double DryBulbTemp, double Volume) const
{
    return LatentHeat / (DryAirDensity(DryBulbTemp) * kKiloJoulePerHour * Volume);
}

double TAirProperties::GetCondensflow(double LatentHeat)
{
    return 1.44 * LatentHeat;
}

double TAirProperties::CondensFlowToLatentHeat(double CondensFlow)
{
    return kKiloJoulePerHour * CondensFlow;
}

void TAirProperties::AdiabaticMix(double& ResultAirflow, double& ResultDbTemp, double& ResultRH,
                                  double AddedAirflow, double AddedDbTemp, double AddedRH) const
{
    const double m1 = ResultAirflow / SpecificVolume2(ResultDbTemp, ResultRH);
    const double m2 = AddedAirflow / SpecificVolume2(AddedDbTemp, AddedRH);
    ResultAirflow += AddedAirflow;
    // Two streams without air (or cancelling each other) leave no mixed state to compute:
    // the current temperature and humidity stay.
    const double m = m1 + m2;
    if (!(m != 0) || !std::isfinite(m))
        return;
    const double w1 = HumidityRatio1(ResultDbTemp, ResultRH);
    const double w2 = HumidityRatio1(AddedDbTemp, AddedRH);
    const double w = (m1 * w1 + m2 * w2) / m;
    const double h = (m1 * Enthalpy1(ResultDbTemp, w1) + m2 * Enthalpy1(AddedDbTemp, w2)) / m;
    ResultDbTemp = DryBulbTemp2(w, h);
    ResultRH = RelativeHumidity1(ResultDbTemp, w);
}

double TAirProperties::DynamicViscosity(double DryBulbTemp)
{
    const double tk = ClampTemp(DryBulbTemp) + kKelvin;
    return 1.814e-5 * (411.15 / (tk + 120)) * std::pow(tk / 291.15, 1.5);
}

double TAirProperties::Conductivity(double DryBulbTemp)
{
    const double t = ClampTemp(DryBulbTemp);
    // Horner form of the seventh-degree fit (W/(m·K), T in °C).
    constexpr double c[] = {0.0242540718804684,   7.48984177194912e-5,  -5.10667653787511e-8,
                            -1.74538408040708e-9, -1.00535065285328e-11, 7.31087629560373e-13,
                            1.26194642617383e-15, -6.89062810479397e-17};
    double k = 0;
    for (int i = 7; i >= 0; --i)
        k = k * t + c[i];
    return k;
}

double TAirProperties::Prandtl(double DryBulbTemp)
{
    return DynamicViscosity(DryBulbTemp) * 1006 / Conductivity(DryBulbTemp);
}

double TAirProperties::ThermalExpansion(double DryBulbTemp)
{
    return 1 / (ClampTemp(DryBulbTemp) + kKelvin);
}

} // namespace brisavent
