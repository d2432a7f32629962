#pragma once
// A room for the command-line tools, read from JSON and laid out as the positioning screen lays it
// out, in a project held in memory. Shared by the commands that draw or simulate a room.
//
// The file is one JSON object:
//   "room":         the room record, members named by their field words ("Width", "Depth",
//                   "Height", "ComfortHeight", "ComfortDistanceLeft", "RotatePosY", ...);
//   "range":        the name of a range of the sample catalogue (letter case ignored), or
//   "product" and "indirectData": a size record and its performance record, given whole;
//   "selSetting":   the selection setting ("Mounting", "Quantity", "Rows", "DuctRowsOrCols",
//                   "Length", "Width", "Diam", "Slots", ...); with a range, "ProductId" picks one of
//                   its size records (else the first);
//   "exhaust":      optional, an object with "range" or "product"/"indirectData" and "selSetting"
//                   for the exhaust grilles; the room then has supply and exhaust.
// Identities and links in the records are ignored; the room's own are given here.

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Floor;
class Cls_Room;
class Cls_SimProject;
}

namespace brisavent::cli {

// The sample catalogue folder: next to an installed program, else in the source tree it was built
// from; empty when neither exists.
QString DefaultCatalogueDir();

// The most devices of one kind a room read here may have.
constexpr int kMaxRoomDevices = 400;

class TRoomInput {
public:
    TRoomInput();
    ~TRoomInput();
    TRoomInput(const TRoomInput&) = delete;
    TRoomInput& operator=(const TRoomInput&) = delete;

    // Reads the file (at most 16 MiB) and builds the room: the catalogue (the sample catalogue of
    // CatalogueDir, read only when a range is named, and the records given whole) replaces the
    // catalogue in memory, the room is stored in a fresh in-memory project and its walls are
    // built. The repository must be set up (WithRepository). False, with Error, for a file that
    // cannot be read or a room that cannot be built.
    bool Load(const QString& Path, const QString& CatalogueDir, QString& Error);
    bool LoadJson(const QJsonObject& Root, const QString& CatalogueDir, QString& Error);

    Cls_Room* GetRoom() const { return v_Room; }
    // 0, or the message of the first wall whose devices stick out (656) or overlap (657).
    int GetDevicePositionsMessage() const { return v_PositionsMsg; }

private:
    std::unique_ptr<Cls_SimProject> v_Project;
    Cls_Room* v_Room = nullptr;
    int v_PositionsMsg = 0;
};

} // namespace brisavent::cli
