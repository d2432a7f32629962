#pragma once
// The catalogue messages of the comfort map, its screen view and the report's comfort page.

namespace brisavent {

constexpr int MSG_ComfortMap = 795;          // "Comfort map"
constexpr int MSG_ComfortEdt = 796;          // "Effective draft temperature θ"
constexpr int MSG_ComfortPmv = 797;          // "PMV"
constexpr int MSG_ComfortHeight = 798;       // "Height"
constexpr int MSG_ComfortAdpi = 799;         // "ADPI"
constexpr int MSG_ComfortAdpiHeating = 800;  // "ADPI is defined for cooling; in heating the head-to-ankle ..."
constexpr int MSG_ComfortHeadAnkle = 801;    // "Head-to-ankle difference"
constexpr int MSG_ComfortWorstPoint = 802;   // "Worst point"
constexpr int MSG_ComfortBeyondC = 803;      // "Beyond class C"
constexpr int MSG_ComfortTitle = 804;        // "Comfort in the occupied zone"
constexpr int MSG_ComfortPmvPpd = 805;       // "PMV / PPD"
constexpr int MSG_ComfortSlice3D = 806;      // "Show the map as a slice in 3D"
constexpr int MSG_ComfortValueRange = 807;   // "$1 lies between $2 and $3. The value is left as it was."
constexpr int MSG_HelpComfortDefaults = 808; // hover text of the comfort field's preferences
constexpr int MSG_HelpRadiantTemp = 809;     // hover text of the mean radiant temperature
// Existing ones the comfort texts use.
constexpr int MSG_ComfortDraughtRate = 540;  // "Draught rate (DR)"
constexpr int MSG_ComfortVelocity = 541;     // "Velocity"
constexpr int MSG_ComfortTemperature = 542;  // "Temperature"
constexpr int MSG_ComfortDraughtClass = 535; // "Draught class (ISO 7730)"
constexpr int MSG_ComfortSummer = 629;       // "Summer"
constexpr int MSG_ComfortWinter = 646;       // "Winter"

} // namespace brisavent
