#include "ThermalComfort.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brisavent::comfort {

namespace {
double Fourth(double X) { return X * X * X * X; }
} // namespace

double PredictedMeanVote(const TPmvInput& In)
{
    const double ta = In.AirTemp, tr = In.RadiantTemp, rh = In.Humidity;
    const double var = std::max(In.RelativeVelocity, 0.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {ta, tr, var, rh, In.Met, In.Clo, In.ExternalWork})
        if (!std::isfinite(v))
            return nan;
    // Partial water vapour pressure (Pa) from the relative humidity.
    const double pa = rh * 10 * std::exp(16.6536 - 4030.183 / (ta + 235));
    const double icl = 0.155 * std::max(In.Clo, 0.0); // m²K/W
    const double m = In.Met * 58.15;                  // W/m²
    const double w = In.ExternalWork * 58.15;
    const double mw = m - w;
    const double fcl = icl <= 0.078 ? 1 + 1.29 * icl : 1.05 + 0.645 * icl;
    const double hcf = 12.1 * std::sqrt(var);          // forced convection
    const double taa = ta + 273, tra = tr + 273;
    // The clothing surface temperature by iteration, in units of 100 K.
    double tcla = taa + (35.5 - ta) / (3.5 * icl + 0.1);
    const double p1 = icl * fcl, p2 = p1 * 3.96, p3 = p1 * 100, p4 = p1 * taa;
    const double p5 = 308.7 - 0.028 * mw + p2 * Fourth(tra / 100);
    double xn = tcla / 100, xf = xn;
    double hc = hcf;
    bool settled = false;
    for (int n = 0; n < 150; ++n) {
        xf = (xf + xn) / 2;
        const double hcn = 2.38 * std::sqrt(std::sqrt(std::fabs(100 * xf - taa)));
        hc = std::max(hcf, hcn);
        xn = (p5 + p4 * hc - p2 * Fourth(xf)) / (100 + p3 * hc);
        if (std::fabs(xn - xf) <= 0.00015) {
            settled = true;
            break;
        }
    }
    if (!settled)
        return nan;
    const double tcl = 100 * xn - 273;
    // The heat losses (W/m²): through the skin by diffusion, by sweating, latent and dry
    // respiration, radiation and convection.
    const double hl1 = 3.05 * 0.001 * (5733 - 6.99 * mw - pa);
    const double hl2 = mw > 58.15 ? 0.42 * (mw - 58.15) : 0;
    const double hl3 = 1.7 * 0.00001 * m * (5867 - pa);
    const double hl4 = 0.0014 * m * (34 - ta);
    const double hl5 = 3.96 * fcl * (Fourth(xn) - Fourth(tra / 100));
    const double hl6 = fcl * hc * (tcl - ta);
    const double ts = 0.303 * std::exp(-0.036 * m) + 0.028;
    return ts * (mw - hl1 - hl2 - hl3 - hl4 - hl5 - hl6);
}

double PredictedPercentDissatisfied(double Pmv)
{
    if (!std::isfinite(Pmv))
        return std::numeric_limits<double>::quiet_NaN();
    const double p2 = Pmv * Pmv;
    return 100 - 95 * std::exp(-0.03353 * p2 * p2 - 0.2179 * p2);
}

double RelativeAirVelocity(double Velocity, double Met)
{
    return Velocity + (Met > 1 ? 0.3 * (Met - 1) : 0);
}

double EffectiveDraftTemperature(double Temp, double Velocity, double RoomTemp)
{
    return (Temp - RoomTemp) - 7.66 * (Velocity - 0.15);
}

bool MeetsAdpi(double EffectiveDraft, double Velocity)
{
    return EffectiveDraft > AdpiLowDraft && EffectiveDraft < AdpiHighDraft && Velocity < AdpiMaxVelocity;
}

namespace {
int ByLimits(double Value, double A, double B, double C)
{
    if (!std::isfinite(Value))
        return 3;
    return Value < A ? 0 : Value < B ? 1 : Value < C ? 2 : 3;
}
} // namespace

int DraughtClass(double DraughtRate) { return ByLimits(DraughtRate, 10, 20, 30); }
int VerticalDifferenceClass(double Difference) { return ByLimits(Difference, 2, 3, 4); }
int PmvClass(double Pmv) { return ByLimits(std::fabs(Pmv), 0.2, 0.5, 0.7); }

const char* ClassName(int Class)
{
    static const char* const names[] = {"A", "B", "C", "\xE2\x80\x93"};
    return names[std::clamp(Class, 0, 3)];
}

} // namespace brisavent::comfort
