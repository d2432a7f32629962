/*
 * Shares a room's airflow over a selection's devices and bounds one device's simulated airflow,
 * each function building on the one before.
 */
#include "UnitAirflow.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

int AirflowDevices(int Quantity) { return std::max(1, Quantity); }

double AirflowPerDevice(double RoomAirflow, int Quantity) { return RoomAirflow / AirflowDevices(Quantity); }

double HighestUnitAirflow(double PerDevice) { return std::max(kMinUnitAirflow, kAirflowHeadroom * PerDevice); }

double ClampUnitAirflow(double Airflow, double PerDevice)
{
    const double highest = HighestUnitAirflow(PerDevice);
    // The highest value is never below kMinUnitAirflow, so the clamp's bounds stay in order. NaN
    // and infinities both become the highest.
    return std::isfinite(Airflow) ? std::clamp(Airflow, kMinUnitAirflow, highest) : highest;
}

} // namespace brisavent
