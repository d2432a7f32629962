#pragma once
// The root record of a project file.

#include "MetaData.h"

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Building;
class Cls_Floor;
class Cls_Project;
class Cls_Room;

using TBuildingList = std::vector<std::unique_ptr<Cls_Building>>;

class Cls_SimProject : public TRepObject {
public:
    static constexpr int TID = 10;
    static constexpr int FieldCount = 2;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Name = 1,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_SimProject(int ObjID = 0);
    ~Cls_SimProject() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    // The Cls_Building records that belong to this one.
    TObjectList GetAllBuilding() const { return GetAllRelated(11, 2, 3); }

    // The root record of the current project file, named ProjName and updated; a new one is
    // inserted when the file has none.
    static std::unique_ptr<Cls_SimProject> GetSimProject(const QString& ProjName);
    // 680 when another building (by identity) has that name, letter case ignored; else 0.
    int CheckBuildingName(const QString& TheName, const Cls_Building* TheBuilding);
    // The own list, sorted in place: by name (letter case ignored) or in creation order.
    TBuildingList& GetAvailableBuildings(bool OrderIsAlphabetic);
    void AddBuilding(std::unique_ptr<Cls_Building> TheBuilding);
    // A copy with a unique name and copies of every floor and room below; owned by the list.
    Cls_Building* CopyBuilding(const Cls_Building& TheBuilding);
    void DeleteBuilding(Cls_Building* TheBuilding);
    // Appends the rooms of every building, buildings, floors and rooms each sorted by name.
    void CollectRooms(std::vector<Cls_Room*>& RoomList);
    // The storey and the building that hold Room (both null when it is none of this project's).
    void FindRoomParents(const Cls_Room* Room, Cls_Floor*& Floor, Cls_Building*& Building);
    // Their names (empty when Room is none of this project's).
    void FindRoomParentNames(const Cls_Room* Room, QString& Floor, QString& Building);
    // Stores the numbers of buildings, floors, rooms and devices in TheProject (nothing when null).
    void UpdateCounts(Cls_Project* TheProject);

private:
    void EnsureBuildings();

    bool v_BuildingsLoaded = false;
    TBuildingList v_Buildings;
};

} // namespace brisavent
