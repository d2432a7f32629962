#pragma once
// The airflow of one device: a room's airflow shared over the devices of its selection, and the
// range the simulation lets a device's airflow take. Every screen, the report, the walls and the
// command line share the airflow by this rule.

namespace brisavent {

// The lowest airflow a device may be simulated with (l/s): 1 m³/h, the simulation slider's
// lowest value.
inline constexpr double kMinUnitAirflow = 1.0 / 3.6;
// How far above its share of the room's airflow a device may be simulated.
inline constexpr double kAirflowHeadroom = 1.1;

// The devices a selection shares the room's airflow over. A quantity below 1 (a selection not yet
// sized, or a stored value out of range) counts as one device: the room's airflow stays finite
// and is still blown by something, where a share of 0 would simulate jets without air and a
// division would give infinity.
int AirflowDevices(int Quantity);

// RoomAirflow (l/s) shared over the selection's Quantity devices.
double AirflowPerDevice(double RoomAirflow, int Quantity);

// The highest airflow a device may be simulated with: kAirflowHeadroom times its share, never
// below kMinUnitAirflow.
double HighestUnitAirflow(double PerDevice);

// Airflow brought within kMinUnitAirflow..HighestUnitAirflow(PerDevice); a value that is not a
// number becomes the highest.
double ClampUnitAirflow(double Airflow, double PerDevice);

} // namespace brisavent
