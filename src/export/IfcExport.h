#pragma once
// The rooms of a project and their air terminals as an IFC4 file (ISO 10303-21, the STEP physical
// file format), for BIM tools.
//
// The spatial tree is IfcProject > IfcSite > IfcBuilding > IfcBuildingStorey > IfcSpace; each
// room is a space, an extruded box of its width, depth and height, with Pset_SpaceCommon,
// Qto_SpaceBaseQuantities and the room's air data. Every placed device is an IfcAirTerminal in
// its space, placed at the device's point in the room and turned with its face into the room,
// typed by an IfcAirTerminalType per range, size and airflow, with Pset_AirTerminalTypeCommon,
// Pset_AirTerminalOccurrence and the selection's own figures. Units are SI: metres, square and
// cubic metres, cubic metres per second, pascals, degrees Celsius.
//
// The project holds no position of a room within its storey nor a storey's elevation: the rooms
// of a storey stand side by side along x, 1 m apart, in the storey's order, and each storey stands
// on the highest room of the one before. Within its space every terminal keeps the room's own
// coordinates (x across the width from the left wall, y across the depth from the front wall,
// z up from the floor).
//
// Every GlobalId is derived from the identity of the record it shows (with the project's name), so
// a file exported again after a change updates the elements a BIM tool holds instead of adding
// copies. The export reads the records and changes none of them.

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace brisavent {

class Cls_Room;
class Cls_SimProject;

struct TIfcResult {
    int Spaces = 0;
    int Terminals = 0;
    int Types = 0;
    qint64 Bytes = 0;
    bool Cancelled = false;
    QString ErrorText; // why the file was not written; empty when it was
};

class TIfcExport {
public:
    // Called after each room with the rooms done and the rooms in all; false cancels the export.
    using TProgress = std::function<bool(int Done, int Total)>;

    TIfcExport() = delete;

    // The file's text for the rooms of Project listed in Rooms (rooms of Project only; the others
    // are left out), in the project's order. FileName goes into the header. Empty when cancelled.
    static QByteArray Build(Cls_SimProject& Project, const std::vector<Cls_Room*>& Rooms, const QString& FileName,
                            TIfcResult& Result, const TProgress& Progress = {});
    // Builds and writes the file at Path through a temporary file, so that a failed or cancelled
    // export leaves an earlier file as it was. False with Result.ErrorText (or Result.Cancelled).
    static bool Write(Cls_SimProject& Project, const std::vector<Cls_Room*>& Rooms, const QString& Path,
                      TIfcResult& Result, const TProgress& Progress = {});

    // The 22-character IfcGloballyUniqueId of a name-based UUID made from Key.
    static QString GlobalId(const QString& Key);
    // A text as a STEP string literal: quotes doubled, backslashes doubled, characters outside
    // printable ASCII as \X2\...\X0\ (UTF-16 code units in hexadecimal).
    static QString StepString(const QString& Text);
    // A real as STEP writes it: always with a decimal point, exponent with "E".
    static QString StepReal(double Value);
};

// Writes Data to Path through a QSaveFile, so that a failed save leaves an earlier file as it was;
// only a regular file is replaced, and not while another program holds it locked. False with
// Error naming the cause.
bool SaveExportFile(const QString& Path, const QByteArray& Data, QString& Error);

} // namespace brisavent
