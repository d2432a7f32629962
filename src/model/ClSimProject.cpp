/*
 * Keeps the root record of a project file and the buildings hanging from it. GetSimProject finds
 * or creates the root. The building list is loaded from the store once, through EnsureBuildings,
 * and then shared by every later call, which sorts it in place, adds to it, copies into it or
 * takes out of it. Room searches walk buildings, floors and rooms, and UpdateCounts sums them into
 * a project record.
 */
#include "ClSimProject.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClProject.h"
#include "RecordLists.h"

namespace brisavent {

// Constructor and destructor are defined here, where Cls_Building is complete, because the member
// list of unique_ptr<Cls_Building> destroys buildings.
Cls_SimProject::Cls_SimProject(int ObjID) : TRepObject(TID, ObjID) {}
Cls_SimProject::~Cls_SimProject() = default;

void Cls_SimProject::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
}


std::unique_ptr<Cls_SimProject> Cls_SimProject::GetSimProject(const QString& ProjName)
{
    auto stored = records::TypedList<Cls_SimProject>(GetRecords(TID));
    if (!stored.empty()) {
        // One root per file; further records are ignored.
        std::unique_ptr<Cls_SimProject> root = std::move(stored.front());
        root->SetName(ProjName);
        // The root is renamed and written at once, so the stored record carries ProjName from this
        // call on.
        root->Update();
        return root;
    }
    auto root = std::make_unique<Cls_SimProject>();
    root->SetName(ProjName);
    root->Insert();
    return root;
}

void Cls_SimProject::EnsureBuildings()
{
    // The flag marks the load, not an empty list: a project without buildings is not reloaded each
    // time, and records stored later by other code are not picked up.
    if (v_BuildingsLoaded)
        return;
    v_Buildings = records::TypedList<Cls_Building>(GetAllBuilding());
    v_BuildingsLoaded = true;
}

int Cls_SimProject::CheckBuildingName(const QString& TheName, const Cls_Building* TheBuilding)
{
    EnsureBuildings();
    return records::FindOtherByName(v_Buildings, TheName, TheBuilding) ? 680 : 0;
}

TBuildingList& Cls_SimProject::GetAvailableBuildings(bool OrderIsAlphabetic)
{
    EnsureBuildings();
    // The sort reorders the member list itself, so every holder of the returned reference sees the
    // new order.
    if (OrderIsAlphabetic)
        records::SortByName(v_Buildings);
    else
        records::SortByIdentity(v_Buildings);
    return v_Buildings;
}

void Cls_SimProject::AddBuilding(std::unique_ptr<Cls_Building> TheBuilding)
{
    EnsureBuildings();
    records::AppendOwned(v_Buildings, std::move(TheBuilding));
}

Cls_Building* Cls_SimProject::CopyBuilding(const Cls_Building& TheBuilding)
{
    EnsureBuildings();
    auto copy = std::make_unique<Cls_Building>();
    copy->CopyData(TheBuilding, 1);
    copy->SetName(records::CopyName(v_Buildings, TheBuilding.GetName()));
    copy->SetSimProject(this);
    // The copy is inserted before CopyFloors runs, so it is already a stored record when its
    // floors are copied.
    copy->Insert();
    Cls_Building* result = records::AppendOwned(v_Buildings, std::move(copy));
    result->CopyFloors(TheBuilding);
    return result;
}

void Cls_SimProject::DeleteBuilding(Cls_Building* TheBuilding)
{
    if (!TheBuilding)
        return;
    EnsureBuildings();
    // Floors go first, then the building's record, and only then is it taken out of the list.
    TheBuilding->DeleteFloors();
    TheBuilding->Delete();
    records::TakeOut(v_Buildings, TheBuilding);
}

void Cls_SimProject::CollectRooms(std::vector<Cls_Room*>& RoomList)
{
    // Asks for name order, so each call leaves v_Buildings sorted by name.
    for (const auto& building : GetAvailableBuildings(true))
        building->CollectRooms(RoomList);
}

void Cls_SimProject::FindRoomParents(const Cls_Room* Room, Cls_Floor*& Floor, Cls_Building*& Building)
{
    Floor = nullptr;
    Building = nullptr;
    if (!Room)
        return;
    // Rooms match by pointer, not ID: a separately loaded object for the same room record yields
    // nulls. This walk leaves v_Buildings in creation order.
    for (const auto& building : GetAvailableBuildings(false))
        for (const auto& floor : building->GetAvailableFloors(false))
            for (const auto& room : floor->GetAvailableRooms(false))
                if (room.get() == Room) {
                    Floor = floor.get();
                    Building = building.get();
                    return;
                }
}

void Cls_SimProject::FindRoomParentNames(const Cls_Room* Room, QString& Floor, QString& Building)
{
    Cls_Floor* floor = nullptr;
    Cls_Building* building = nullptr;
    FindRoomParents(Room, floor, building);
    Floor = floor ? floor->GetName() : QString();
    Building = building ? building->GetName() : QString();
}

void Cls_SimProject::UpdateCounts(Cls_Project* TheProject)
{
    if (!TheProject)
        return;
    EnsureBuildings();
    int floors = 0;
    int rooms = 0;
    int devices = 0;
    for (const auto& building : v_Buildings) {
        floors += building->GetFloorCount();
        rooms += building->GetRoomCount();
        devices += building->GetDiffuserCount();
    }
    // Written only when a count changed: showing a project is no change of its record (and a record
    // someone else saved meanwhile is not written over by a look at it).
    const int buildings = int(v_Buildings.size());
    // Two buildings with 3 floors, 10 rooms and 24 devices already recorded write nothing.
    if (TheProject->GetBuildings() == buildings && TheProject->GetFloors() == floors && TheProject->GetRooms() == rooms
        && TheProject->GetDiffusers() == devices)
        return;
    TheProject->SetBuildings(buildings);
    TheProject->SetFloors(floors);
    TheProject->SetRooms(rooms);
    TheProject->SetDiffusers(devices);
    TheProject->Update();
}

} // namespace brisavent
