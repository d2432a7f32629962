#pragma once
// The catalogue messages of the comfort map, its screen view and the report's comfort page.

#include "MessageIds.h"

namespace brisavent {

constexpr int MSG_ComfortMap = msg::ComfortMap;          // "Comfort map"
constexpr int MSG_ComfortEdt = msg::EffectiveDraftTemperature;          // "Effective draft temperature θ"
constexpr int MSG_ComfortPmv = msg::Pmv;          // "PMV"
constexpr int MSG_ComfortHeight = msg::Height;       // "Height"
constexpr int MSG_ComfortAdpi = msg::Adpi;         // "ADPI"
constexpr int MSG_ComfortAdpiHeating = msg::AdpiIsDefinedForCooling;  // "ADPI is defined for cooling; in heating the head-to-ankle ..."
constexpr int MSG_ComfortHeadAnkle = msg::HeadToAnkleDifference;    // "Head-to-ankle difference"
constexpr int MSG_ComfortWorstPoint = msg::WorstPoint;   // "Worst point"
constexpr int MSG_ComfortBeyondC = msg::BeyondClassC;      // "Beyond class C"
constexpr int MSG_ComfortTitle = msg::ComfortInTheOccupiedZone;        // "Comfort in the occupied zone"
constexpr int MSG_ComfortPmvPpd = msg::PmvPpd;       // "PMV / PPD"
constexpr int MSG_ComfortSlice3D = msg::ShowTheMapAsA;      // "Show the map as a slice in 3D"
constexpr int MSG_ComfortValueRange = msg::LiesBetweenAndTheValue;   // "$1 lies between $2 and $3. The value is left as it was."
constexpr int MSG_HelpComfortDefaults = msg::TheComfortMapSHeights; // hover text of the comfort field's preferences
constexpr int MSG_HelpRadiantTemp = msg::TheMeanRadiantTemperatureOf;     // hover text of the mean radiant temperature
// Existing ones the comfort texts use.
constexpr int MSG_ComfortDraughtRate = msg::DraughtRateDr;  // "Draught rate (DR)"
constexpr int MSG_ComfortVelocity = msg::Velocity;     // "Velocity"
constexpr int MSG_ComfortTemperature = msg::Temperature;  // "Temperature"
constexpr int MSG_ComfortDraughtClass = msg::DraughtClassIso7730; // "Draught class (ISO 7730)"
constexpr int MSG_ComfortSummer = msg::Summer;       // "Summer"
constexpr int MSG_ComfortWinter = msg::Winter;       // "Winter"

} // namespace brisavent
