#pragma once
// A room for the commands that simulate or draw one: built from a JSON document, or read from a
// project file. The program's repository must be set up (WithRepository).
//
// The JSON document names every record by its field words without "Fld_", as the catalogue files
// do: "room" (a Cls_Room), the supply product as "product" with "indirectData" or as "range" (a
// range of the sample catalogue) with an optional "size" (the Size of one of its size records),
// "selSetting" (the supply Cls_SelSetting, with "Rotated" and "Swapped" for the devices' turn),
// an optional "exhaust" object with the same three, and an optional "simSetting" that the
// simulation applies. What is not given takes the defaults of a new room; without a selection the
// first row the sizing screen lists for one unit is taken with the first mounting the product
// allows. The devices stand where the walls put them for the layout, or where an optional
// "positions" object beside "selSetting" puts their lines ("FirstRow", "RowSpacing",
// "FirstColumn", "ColumnSpacing" in metres, as the positioning screen's fields).

#include "MetaData.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Floor;
class Cls_Room;
class Cls_SimProject;
class Cls_SimSetting;
} // namespace brisavent

namespace brisavent::cli {

struct TRoomInput {
    Cls_Room* Room = nullptr;                // owned below
    std::unique_ptr<Cls_SimProject> Project; // a room made from JSON: its project, building and storey
    TObjectList Rooms;                       // a room read from a project file, with the others there
    QJsonObject SimSetting;                  // the "simSetting" member, applied by the caller
    TRoomInput();
    ~TRoomInput();
    TRoomInput(const TRoomInput&) = delete;
    TRoomInput& operator=(const TRoomInput&) = delete;
};

// The outcome of reading a room: usable, refused by the program (Message: the text it shows), or
// bad input (Message: what is wrong).
enum class TInputResult { Ok, Refused, BadInput };

TInputResult RoomFromJson(const QJsonObject& Root, TRoomInput& Input, QString& Message);

// A room of a project document with its "simSetting" member.
struct TReportRoom {
    Cls_Room* Room = nullptr;
    QJsonObject SimSetting;
};
inline constexpr int kMaxReportRooms = 1000;
// The rooms of a project document: {"project": NAME, "rooms": [ROOM, ...]}, each ROOM a room
// document as above with optional "building" and "storey" names (rooms of the same names share
// them), its products named by "range"; or one room document. Input owns what is made.
TInputResult ProjectFromJson(const QJsonObject& Root, TRoomInput& Input, std::vector<TReportRoom>& Rooms,
                             QString& Message);
// A room made from the document (its "simSetting" aside) added to Floor; the products it names
// must be in the loaded catalogue. Room is the new room once it is made, also when the document is
// refused after that.
TInputResult AddRoomFromJson(Cls_Floor& Floor, const QJsonObject& Root, Cls_Room*& Room, QString& Message);
// The room named Name (letter case ignored when no name matches exactly) of project file Path,
// with its walls, the catalogue products looked up in the sample catalogue.
TInputResult RoomFromProject(const QString& Path, const QString& Name, TRoomInput& Input, QString& Message);
// The project of project file Path with all its rooms, the catalogue products looked up in the
// sample catalogue; the records stay in the repository.
TInputResult ProjectFromFile(const QString& Path, std::unique_ptr<Cls_SimProject>& Project, QString& Message);
// The value of a --scope option: "project", or "building", "storey" or "room" followed by its name
// (the argument after I, which I then passes). False for another word or a missing name.
bool ParseScope(const QString& Value, const QStringList& Args, qsizetype& I, QString& Scope, QString& Name);
// The rooms of Project in Scope ("project", or "building", "storey" or "room" with Name, letter
// case ignored): Main receives the record the scope stands for. False when nothing has that name.
bool ScopeRooms(Cls_SimProject& Project, const QString& Scope, const QString& Name, std::vector<Cls_Room*>& Rooms,
                const TRepObject*& Main);
// Reads the JSON file (at most 16 MiB; "-" is standard input) as an object.
TInputResult ReadJsonFile(const QString& Path, QJsonObject& Root, QString& Message);

// Applies Values (a Cls_SimSetting's members: airflow, temperatures, angle, human position and
// size, contour values; "Speeds" and "DeltaTs" as arrays of up to four) to Setting and to the
// room's other settings they belong to, as the simulation screen's controls do. False with
// Message for a value of the wrong kind.
bool ApplySimSetting(Cls_Room& Room, Cls_SimSetting& Setting, const QJsonObject& Values, QString& Message);

} // namespace brisavent::cli
