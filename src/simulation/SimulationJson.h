#pragma once
// The results of a simulation as one JSON document: the section, season and profile; the section's
// size and comfort zone and the devices it shows; the primary
// zones with their secondary zones (jet type, flow, outlet values, rectangle, centre line with
// path length, velocity, temperature and jet type at each point, the four contours); the labels;
// the residual grid; the occupant's points, averages and sound; and the time the run took.

#include "RoomTypes.h"

#include <QJsonObject>
#include <QString>

namespace brisavent {

class TRoomSimulation;

QString JetTypeName(TJetType JetType);
QString JetFlowName(TJetFlow Flow);
QString MoveDirectionName(TMoveDirection Direction);

// WithTiming false leaves out "elapsed_ms", so that two runs can be compared.
QJsonObject SimulationToJson(const TRoomSimulation& Simulation, bool WithTiming = true);

} // namespace brisavent
