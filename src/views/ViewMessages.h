#pragma once
// The catalogue messages the 2D views and the Preferences and Colors screens show, by name.

namespace brisavent {

// Legend and labels of the section picture.
constexpr int MSG_LegendComfortEdge = 523;      // "Velocity at comfort zone edge"
constexpr int MSG_TemperatureDifferences = 527; // "Temperature differences (ΔT)"
constexpr int MSG_LegendExhaust = 547;          // "Velocity at exhaust grille"
constexpr int MSG_LegendHuman = 558;            // "Velocity intersection point on human"
constexpr int MSG_Legend = 573;                 // "Legend"
constexpr int MSG_Velocities = 625;             // "Velocities"
constexpr int MSG_NotAvailable = 678;           // "N/A"

// Added with the Preferences screen.
constexpr int MSG_NotANumber = 756;       // "\"$1\" is not a number. The value is left as it was."
constexpr int MSG_HelpResetPoints = 757;  // hover text of "Reset Points"

} // namespace brisavent
