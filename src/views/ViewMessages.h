#pragma once
// The catalogue messages the 2D views and the Preferences and Colors screens show, by name.

#include "MessageIds.h"

namespace brisavent {

// Legend and labels of the section picture.
constexpr int MSG_LegendComfortEdge = msg::VelocityAtComfortZoneEdge;      // "Velocity at comfort zone edge"
constexpr int MSG_TemperatureDifferences = msg::TemperatureDifferencesT; // "Temperature differences (ΔT)"
constexpr int MSG_LegendExhaust = msg::VelocityAtExhaustGrille;          // "Velocity at exhaust grille"
constexpr int MSG_LegendHuman = msg::VelocityIntersectionPointOnHuman;            // "Velocity intersection point on human"
constexpr int MSG_Legend = msg::Legend;                 // "Legend"
constexpr int MSG_Velocities = msg::Velocities;             // "Velocities"
constexpr int MSG_NotAvailable = msg::NA;           // "N/A"

// Added with the Preferences screen.
constexpr int MSG_NotANumber = msg::IsNotANumberThe;       // "\"$1\" is not a number. The value is left as it was."
constexpr int MSG_HelpResetPoints = msg::ClickThisButtonToPut;  // hover text of "Reset Points"

} // namespace brisavent
