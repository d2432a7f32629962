/*
 * Implements a storey record that owns a lazily loaded list of its rooms. EnsureRooms fills that
 * list from the repository on first use, and the list methods call it first, so counts, sorts,
 * copies and deletions all work on that list. Copies go through a local helper that inserts the
 * new room and then copies its walls and settings. Deleting a room clears its data, deletes its
 * record and drops it from the list. Default names come from the storey prefix in the name
 * preferences.
 */
#include "ClFloor.h"

#include "ClBuilding.h"
#include "ClRoom.h"
#include "PreferenceStores.h"
#include "RecordLists.h"

namespace brisavent {

Cls_Floor::Cls_Floor(int ObjID) : TRepObject(TID, ObjID) {}
Cls_Floor::~Cls_Floor() = default;

void Cls_Floor::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Building_CLS_REF"), F_Building_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Building_OBJ_REF"), F_Building_OBJ_REF, 0);
}

void Cls_Floor::SetBuilding(const Cls_Building* TheObject) { SetRelatedObject(F_Building_CLS_REF, F_Building_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Building> Cls_Floor::GetBuilding() const { return GetRelatedAs<Cls_Building>(F_Building_CLS_REF, F_Building_OBJ_REF); }

Cls_Floor* Cls_Floor::SaveFloor(Cls_Building& TheBuilding, Cls_Floor* TheFloor, const QString& TheName)
{
    // A new floor is linked and inserted before it is named, so it is stored twice: Insert here,
    // Update below.
    if (!TheFloor) {
        auto made = std::make_unique<Cls_Floor>();
        made->SetBuilding(&TheBuilding);
        made->Insert();
        // made is empty after the move, so the pointer is taken first; from then on the building's
        // list owns the floor.
        TheFloor = made.get();
        TheBuilding.AddFloor(std::move(made));
    }
    TheFloor->SetName(TheName);
    TheFloor->Update();
    return TheFloor;
}

void Cls_Floor::EnsureRooms()
{
    // Loads only once; later calls keep the list and its current order until DeleteRooms resets
    // the flag.
    if (v_RoomsLoaded)
        return;
    v_Rooms = records::TypedList<Cls_Room>(GetAllRoom());
    v_RoomsLoaded = true;
}

int Cls_Floor::CheckRoomName(const QString& TheName, const Cls_Room* TheRoom)
{
    EnsureRooms();
    return records::FindOtherByName(v_Rooms, TheName, TheRoom) ? 122 : 0;
}

Cls_Room* Cls_Floor::GetRoom()
{
    EnsureRooms();
    // Which room comes first depends on the last sort done through GetAvailableRooms.
    return v_Rooms.empty() ? nullptr : v_Rooms.front().get();
}

TRoomList& Cls_Floor::GetAvailableRooms(bool OrderIsAlphabetic)
{
    EnsureRooms();
    // Sorting reorders the shared list in place, so every holder of a reference to it sees the new
    // order.
    if (OrderIsAlphabetic)
        records::SortByName(v_Rooms);
    else
        records::SortByIdentity(v_Rooms);
    return v_Rooms;
}

void Cls_Floor::AddRoom(std::unique_ptr<Cls_Room> TheRoom)
{
    EnsureRooms();
    records::AppendOwned(v_Rooms, std::move(TheRoom));
}

namespace {
// A new room with the source's fields and its walls and settings, on TheFloor under TheName.
std::unique_ptr<Cls_Room> StoredRoomCopy(const Cls_Room& Source, const Cls_Floor& TheFloor, const QString& TheName)
{
    // The copy gets its fields, name and floor and is inserted before its walls and settings are
    // copied.
    auto copy = std::make_unique<Cls_Room>();
    copy->CopyData(Source, 1);
    copy->SetName(TheName);
    copy->SetFloor(&TheFloor);
    copy->Insert();
    copy->CopyWalls(Source);
    copy->CopySettings(Source);
    return copy;
}
} // namespace

Cls_Room* Cls_Floor::CopyRoom(const Cls_Room& TheRoom)
{
    EnsureRooms();
    // CopyName picks the name against the current list, so the list is loaded first.
    return records::AppendOwned(v_Rooms, StoredRoomCopy(TheRoom, *this, records::CopyName(v_Rooms, TheRoom.GetName())));
}

void Cls_Floor::CopyRooms(const Cls_Floor& SourceFloor)
{
    // Copying a floor onto itself does nothing.
    if (records::SameRecord(this, &SourceFloor))
        return;
    EnsureRooms();
    // The source rooms are read from the repository, not from SourceFloor's own list, and sorted
    // so the copies arrive in creation order.
    auto sources = records::TypedList<Cls_Room>(SourceFloor.GetAllRoom());
    records::SortByIdentity(sources);
    for (const auto& source : sources) {
        // Names stay as they are unless this floor already has one of them.
        const QString name = records::ArrivalName(v_Rooms, source->GetName());
        records::AppendOwned(v_Rooms, StoredRoomCopy(*source, *this, name));
    }
}

void Cls_Floor::ClearRoomData(Cls_Room* TheRoom)
{
    if (!TheRoom)
        return;
    // Both room parts and both setting selections are cleared before the room record itself is
    // deleted.
    TheRoom->ClearRoom(1);
    TheRoom->ClearRoom(2);
    TheRoom->RemoveSelSettings(2);
    TheRoom->RemoveSelSettings(1);
    TheRoom->Delete();
}

void Cls_Floor::DeleteRoom(Cls_Room* TheRoom)
{
    if (!TheRoom)
        return;
    EnsureRooms();
    ClearRoomData(TheRoom);
    // The room leaves the list only after its data and record are deleted.
    records::TakeOut(v_Rooms, TheRoom);
}

void Cls_Floor::DeleteRooms()
{
    EnsureRooms();
    // Works from the back so that each pop_back removes the room that was just cleared.
    while (!v_Rooms.empty()) {
        ClearRoomData(v_Rooms.back().get());
        v_Rooms.pop_back();
    }
    // The next list access reloads the rooms from the repository.
    v_RoomsLoaded = false;
}

void Cls_Floor::CollectRooms(std::vector<Cls_Room*>& RoomList)
{
    // As a side effect, the floor's own list is sorted by name; the pointers stay owned by that
    // list.
    for (const auto& room : GetAvailableRooms(true))
        RoomList.push_back(room.get());
}

int Cls_Floor::GetRoomCount()
{
    EnsureRooms();
    return int(v_Rooms.size());
}

int Cls_Floor::GetDiffuserCount()
{
    EnsureRooms();
    int count = 0;
    // Sums each room's device count; a floor with no rooms gives 0.
    for (const auto& room : v_Rooms)
        count += room->GetDeviceCount();
    return count;
}

int Cls_Floor::GetUniqueNr(int InitNumber) const
{
    // Derived from this floor's name and the storey prefix; InitNumber is passed on to UniqueNrOf.
    return records::UniqueNrOf(GetName(), TPreferences::GetNameDefs().DefStorey, InitNumber);
}

QString Cls_Floor::GetDefName(int UniqueNr) { return records::DefNameOf(TPreferences::GetNameDefs().DefStorey, UniqueNr); }

} // namespace brisavent
