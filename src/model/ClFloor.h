#pragma once
// A storey of a building.

#include "MetaData.h"

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Building;
class Cls_Room;

using TRoomList = std::vector<std::unique_ptr<Cls_Room>>;

class Cls_Floor : public TRepObject {
public:
    static constexpr int TID = 12;
    static constexpr int FieldCount = 4;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Name = 1, F_Building_CLS_REF = 2, F_Building_OBJ_REF = 3,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Floor(int ObjID = 0);
    ~Cls_Floor() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    void SetBuilding(const Cls_Building* TheObject);
    std::unique_ptr<Cls_Building> GetBuilding() const;
    void GetBuildingRef(int& TargetTID, int& TargetObjID) const { GetRelation(2, 3, TargetTID, TargetObjID); }
    // The Cls_Room records that belong to this one.
    TObjectList GetAllRoom() const { return GetAllRelated(13, 29, 30); }

    // TheFloor null: a new floor of TheBuilding, appended and inserted; then named and updated.
    static Cls_Floor* SaveFloor(Cls_Building& TheBuilding, Cls_Floor* TheFloor, const QString& TheName);
    // 122 when another room (by identity) has that name, letter case ignored; else 0.
    int CheckRoomName(const QString& TheName, const Cls_Room* TheRoom);
    // The first room of the list, or null.
    Cls_Room* GetRoom();
    // The own list, sorted in place: by name (letter case ignored) or in creation order.
    TRoomList& GetAvailableRooms(bool OrderIsAlphabetic);
    void AddRoom(std::unique_ptr<Cls_Room> TheRoom);
    // A copy with a unique name, its walls and settings; owned by the list.
    Cls_Room* CopyRoom(const Cls_Room& TheRoom);
    // Copies every room of SourceFloor here, names kept.
    // Copies of every room of SourceFloor (read from the repository, in creation order).
    void CopyRooms(const Cls_Floor& SourceFloor);
    // Deletes the room's devices, walls and settings, then the room record.
    void ClearRoomData(Cls_Room* TheRoom);
    void DeleteRoom(Cls_Room* TheRoom);
    void DeleteRooms();
    void CollectRooms(std::vector<Cls_Room*>& RoomList);
    int GetRoomCount();
    int GetDiffuserCount();
    // As for buildings, with the storey prefix.
    int GetUniqueNr(int InitNumber) const;
    static QString GetDefName(int UniqueNr);
    // Screen state, never stored.
    bool GetIsExpanded() const { return v_Expanded; }
    void SetIsExpanded(bool TheVal) { v_Expanded = TheVal; }
    Cls_Building* GetParentBuilding() const { return v_ParentBuilding; }
    void SetParentBuilding(Cls_Building* TheVal) { v_ParentBuilding = TheVal; }

private:
    void EnsureRooms();

    bool v_Expanded = true;
    Cls_Building* v_ParentBuilding = nullptr;
    bool v_RoomsLoaded = false;
    TRoomList v_Rooms;
};

} // namespace brisavent
