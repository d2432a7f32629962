#pragma once
// A room's plan and its simulated sections as AutoCAD 2000 (AC1015) ASCII DXF drawings, for CAD
// programs.
//
// Drawings are in millimetres ($INSUNITS 4) at full size, in the room's own coordinates: the plan
// has x across the width from the left wall and y across the depth from the front wall (the room's
// front-left corner at the origin, as in the positioning views), a section has x along the
// section and y up from the floor. Text beyond ASCII is written as \U+XXXX, which every DXF
// reader decodes whatever the file's code page, so the file itself is plain ASCII.
//
// Layers say what they hold: the walls, the comfort zone, the devices (each a block with the
// attributes RANGE, SIZE and AIRFLOW, the airflow per unit in l/s, shown on the device-label
// layer), the ducts, the dimensions; a section adds one layer per jet contour value in the
// section view's colour (the nearest of the 255 AutoCAD colours), the occupant and the labels of
// the jet trace.

#include "PreferenceStores.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace brisavent {

class Cls_Room;
class TRoomSimulation;

class TDxfExport {
public:
    TDxfExport() = delete;

    // The layer names.
    static QString WallLayer() { return QStringLiteral("WALLS"); }
    static QString ComfortLayer() { return QStringLiteral("COMFORT-ZONE"); }
    static QString DeviceLayer() { return QStringLiteral("DEVICES"); }
    static QString LabelLayer() { return QStringLiteral("DEVICE-LABELS"); }
    static QString DuctLayer() { return QStringLiteral("DUCTS"); }
    static QString DimensionLayer() { return QStringLiteral("DIMENSIONS"); }
    static QString OccupantLayer() { return QStringLiteral("OCCUPANT"); }
    static QString JetLabelLayer() { return QStringLiteral("JET-LABELS"); }
    // The layer of a contour: "JET-VELOCITY-0.50" (m/s) or "JET-DELTA-T-6.0" (K).
    static QString ContourLayer(bool ForSpeed, double Value);

    // The plan of the room with its devices; the walls are loaded when they are not.
    static QByteArray Plan(Cls_Room& Room);
    // The shown section of a finished simulation of Room; empty without one.
    static QByteArray Section(Cls_Room& Room, const TRoomSimulation& Simulation);

    // The AutoCAD colour index (1..255) nearest to an ARGB colour.
    static int NearestAci(TColor Color);
    // A text with the characters beyond ASCII as \U+XXXX (those above the basic plane as U+FFFD),
    // control characters as spaces.
    static QString DxfText(const QString& Text);
};

} // namespace brisavent
