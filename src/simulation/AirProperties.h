#pragma once
// Moist-air (psychrometric) and transport properties at one barometric pressure.
//
// Units: temperatures in °C, pressures in Pa, relative humidity in % (0..100), humidity ratio in
// kg water per kg dry air, enthalpy in kJ per kg dry air, specific volume in m³ per kg dry air,
// density in kg/m³, altitude in m. Saturation pressure after Hyland–Wexler (over water from 0 °C,
// over ice below); moist air as an ideal gas.
//
// The inverse conversions are bounded searches: each one ends (a temperature search never goes
// past the 80 °C clamp of the forward formulas, a humidity search never below 0 %, and every
// loop has an iteration cap) and always answers with a finite number for finite arguments.

namespace brisavent {

class TAirProperties {
public:
    explicit TAirProperties(double TheAltitude = 0);

    // The barometric pressure of the standard atmosphere at the altitude (clamped to -500..3000 m).
    void SetAltitude(double TheAltitude);
    double GetTotalPressure() const { return v_TotalPressure; }

    // Saturation vapour pressure pws(T) (T not clamped).
    double StaticPressure(double DryBulbTemp) const;

    double HumidityRatio1(double DryBulbTemp, double RelHumidity) const;
    double HumidityRatio2(double DryBulbTemp, double Enthalpy) const;
    double HumidityRatio3(double DryBulbTemp, double SpecVolume) const;

    double RelativeHumidity1(double DryBulbTemp, double AbsHumidity) const;
    double RelativeHumidity2(double DryBulbTemp, double SpecVolume) const;
    // -1 when the density is above that of dry air at the temperature.
    double RelativeHumidity3(double DryBulbTemp, double Density) const;

    double Enthalpy1(double DryBulbTemp, double AbsHumidity) const;
    double SpecificVolume1(double DryBulbTemp, double AbsHumidity) const;
    double SpecificVolume2(double DryBulbTemp, double RelHumidity) const;
    double DryAirDensity(double DryBulbTemp) const;
    double AirDensity1(double DryBulbTemp, double AbsHumidity) const;
    double AirDensity2(double DryBulbTemp, double RelHumidity) const;

    // -80 for a humidity ratio of 0 or less.
    double DewPoint(double AbsHumidity) const;
    // T clamped to -40..80 °C, a humidity ratio below 0 taken as 0.
    double WetBulb(double DryBulbTemp, double AbsHumidity) const;

    double DryBulbTemp1(double AbsHumidity, double RelHumidity) const;
    double DryBulbTemp2(double AbsHumidity, double TheEnthalpy) const;
    double DryBulbTemp3(double RelHumidity, double TheEnthalpy) const;
    double DryBulbTemp4(double AbsHumidity, double SpecVolume) const;
    double DryBulbTemp5(double RelHumidity, double SpecVolume) const;
    double DryBulbTemp6(double AbsHumidity, double Density) const;
    double DryBulbTemp7(double RelHumidity, double Density) const;
    double DryBulbTemp8(double AbsHumidity, double WetBulbTemp) const;
    double DryBulbTemp9(double TheEnthalpy, double SpecVolume) const;
    double DryBulbTemp10(double SpecVolume, double WetBulbTemp) const;
    double DryBulbTemp11(double TheEnthalpy, double Density) const;
    double DryBulbTemp12(double Density, double WetBulbTemp) const;

    double ConvertDBWB2RH(double DryBulbTemp, double WetBulbTemp) const;
    double ConvertDBRH2WB(double DryBulbTemp, double RelHumidity) const;
    double ConvertWBRH2DB(double WetBulbTemp, double RelHumidity) const;

    // Splits a humidity above saturation at the temperature into the humidity left and the
    // water condensed (kg) in Volume m³.
    void GetCondensWater(double TotalAbsHumidity, double DryBulbTemp, double Volume, double& RestAbsHumidity,
                         double& H2O) const;
    double GetLatentHeat(double DiffAbsHumidity, double DryBulbTemp, double Volume) const;
    double GetDiffHumidity(double LatentHeat, double DryBulbTemp, double Volume) const;
    static double GetCondensflow(double LatentHeat);
    static double CondensFlowToLatentHeat(double CondensFlow);

    // Mixes the added stream into the current one (airflows in any one unit).
    void AdiabaticMix(double& ResultAirflow, double& ResultDbTemp, double& ResultRH, double AddedAirflow,
                      double AddedDbTemp, double AddedRH) const;

    static double DynamicViscosity(double DryBulbTemp);
    static double Conductivity(double DryBulbTemp);
    static double Prandtl(double DryBulbTemp);
    static double ThermalExpansion(double DryBulbTemp);

    // Constants of the formulas.
    static constexpr double Ra = 287.0551882476825;          // gas constant of dry air, J/(kg·K)
    static constexpr double Epsilon = 0.6219779385109358;    // ratio of the gas constants
    static constexpr double InvEpsilonMinus1 = 1.607774067347274;
    static constexpr double DefaultDensity = 1.2040965530889474; // dry air at 20 °C and 101325 Pa
    static constexpr double MinTemp = -40;
    static constexpr double MaxTemp = 80;

private:
    double v_TotalPressure = 101325;
};

} // namespace brisavent
