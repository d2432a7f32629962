#pragma once
// The room render draws: built from a JSON description, with the sample catalogue loaded, its
// products chosen and its walls placed as the positioning screen places them.
//
// The JSON object names every record by its field words without "Fld_":
//   "room"        the Cls_Room fields (what is not given takes the defaults of a new room)
//   "range"       the supply range's name in the sample catalogue; "size" picks its size record
//                 by the record's size designation (else the first record of the range)
//   "selSetting"  the supply Cls_SelSetting fields (Quantity, Mounting, Rows, DuctRowsOrCols,
//                 Length, Width, Diam, Slots, SlotDistribution, ...)
//   "exhaust"     optional: {"range", "size", "selSetting"} of the exhaust grilles
//   "simSetting"  optional: Cls_SimSetting fields written into the chosen section's setting
//                 (RoomTemp, JetTemp, Angle, UnitAirflow, HumanPos, HumanSize, ContourVal1..4)

#include <QJsonObject>
#include <QString>

#include <memory>

namespace brisavent {
class Cls_Floor;
class Cls_Room;
class Cls_SimProject;
class Cls_SimSetting;
class TAppMetaData;
}

namespace brisavent::cli {

class TRender2DRoom {
public:
    TRender2DRoom();
    ~TRender2DRoom();
    TRender2DRoom(const TRender2DRoom&) = delete;
    TRender2DRoom& operator=(const TRender2DRoom&) = delete;

    // Reads the file (or the object) and builds the room. False with Error (one line) when the
    // input cannot be read or does not describe a room that can be placed; ExitCode says whether
    // the input was bad (2) or the room not ready (1).
    bool Load(const QString& Path, QString& Error, int& ExitCode);
    bool Build(const QJsonObject& Root, QString& Error, int& ExitCode);

    Cls_Room& Room() const { return *v_Room; }
    // The setting of a section (1 or 3), season and profile, with the input's "simSetting"
    // written into it; null when the room has no setting for that section.
    Cls_SimSetting* SimSetting(int Section, bool ForSummer, bool ForSpeed);

    // The sample catalogue: next to an installed program, else in the source tree.
    static QString DefaultCatalogueDir();

private:
    bool LoadCatalogue(QString& Error);
    bool Choose(int GrillKind, const QJsonObject& Input, QString& Error, int& ExitCode);

    std::unique_ptr<TAppMetaData> v_Meta;
    std::unique_ptr<Cls_SimProject> v_Project;
    Cls_Room* v_Room = nullptr;
    QJsonObject v_SimInput;
};

} // namespace brisavent::cli
