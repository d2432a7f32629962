#pragma once
// A building of a simulation project.

#include "MetaData.h"

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Floor;
class Cls_Room;
class Cls_SimProject;

using TFloorList = std::vector<std::unique_ptr<Cls_Floor>>;

class Cls_Building : public TRepObject {
public:
    static constexpr int TID = 11;
    static constexpr int FieldCount = 4;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Name = 1, F_SimProject_CLS_REF = 2, F_SimProject_OBJ_REF = 3,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Building(int ObjID = 0);
    ~Cls_Building() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    void SetSimProject(const Cls_SimProject* TheObject);
    std::unique_ptr<Cls_SimProject> GetSimProject() const;
    void GetSimProjectRef(int& TargetTID, int& TargetObjID) const { GetRelation(2, 3, TargetTID, TargetObjID); }
    // The Cls_Floor records that belong to this one.
    TObjectList GetAllFloor() const { return GetAllRelated(12, 2, 3); }

    // TheBuilding null: a new building of TheProject, appended and inserted; then named and updated.
    static Cls_Building* SaveBuilding(Cls_SimProject& TheProject, Cls_Building* TheBuilding, const QString& TheName);
    // 37 when another floor (by identity) has that name, letter case ignored; else 0.
    int CheckFloorName(const QString& TheName, const Cls_Floor* TheFloor);
    // The first floor of the list, or null.
    Cls_Floor* GetFloor();
    // The own list, sorted in place: by name (letter case ignored) or in creation order.
    TFloorList& GetAvailableFloors(bool OrderIsAlphabetic);
    void AddFloor(std::unique_ptr<Cls_Floor> TheFloor);
    // A copy with a unique name and copies of its rooms; owned by the list.
    Cls_Floor* CopyFloor(const Cls_Floor& TheFloor);
    // Copies every floor of SourceBuilding here, names kept.
    // Copies of every floor of SourceBuilding (read from the repository, in creation order).
    void CopyFloors(const Cls_Building& SourceBuilding);
    void DeleteFloor(Cls_Floor* TheFloor);
    void DeleteFloors();
    void CollectRooms(std::vector<Cls_Room*>& RoomList);
    int GetFloorCount();
    int GetRoomCount();
    int GetDiffuserCount();
    // The number after the default prefix and "_" in the name when it is at least InitNumber,
    // else InitNumber.
    int GetUniqueNr(int InitNumber) const;
    // The default prefix, "_" and the number.
    static QString GetDefName(int UniqueNr);
    // Screen state, never stored.
    bool GetIsExpanded() const { return v_Expanded; }
    void SetIsExpanded(bool TheVal) { v_Expanded = TheVal; }
    Cls_SimProject* GetParentProject() const { return v_ParentProject; }
    void SetParentProject(Cls_SimProject* TheVal) { v_ParentProject = TheVal; }

private:
    void EnsureFloors();

    bool v_Expanded = true;
    Cls_SimProject* v_ParentProject = nullptr;
    bool v_FloorsLoaded = false;
    TFloorList v_Floors;
};

} // namespace brisavent
