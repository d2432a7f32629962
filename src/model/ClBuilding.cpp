#include "ClBuilding.h"

#include "ClFloor.h"
#include "ClSimProject.h"
#include "PreferenceStores.h"
#include "RecordLists.h"

namespace brisavent {

Cls_Building::Cls_Building(int ObjID) : TRepObject(TID, ObjID) {}
Cls_Building::~Cls_Building() = default;

void Cls_Building::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_SimProject_CLS_REF"), F_SimProject_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SimProject_OBJ_REF"), F_SimProject_OBJ_REF, 0);
}

void Cls_Building::SetSimProject(const Cls_SimProject* TheObject) { SetRelatedObject(F_SimProject_CLS_REF, F_SimProject_OBJ_REF, TheObject); }
std::unique_ptr<Cls_SimProject> Cls_Building::GetSimProject() const { return GetRelatedAs<Cls_SimProject>(F_SimProject_CLS_REF, F_SimProject_OBJ_REF); }

Cls_Building* Cls_Building::SaveBuilding(Cls_SimProject& TheProject, Cls_Building* TheBuilding, const QString& TheName)
{
    if (!TheBuilding) {
        auto made = std::make_unique<Cls_Building>();
        made->SetSimProject(&TheProject);
        made->Insert();
        TheBuilding = made.get();
        TheProject.AddBuilding(std::move(made));
    }
    TheBuilding->SetName(TheName);
    TheBuilding->Update();
    return TheBuilding;
}

void Cls_Building::EnsureFloors()
{
    if (v_FloorsLoaded)
        return;
    v_Floors = records::TypedList<Cls_Floor>(GetAllFloor());
    v_FloorsLoaded = true;
}

int Cls_Building::CheckFloorName(const QString& TheName, const Cls_Floor* TheFloor)
{
    EnsureFloors();
    return records::FindOtherByName(v_Floors, TheName, TheFloor) ? 37 : 0;
}

Cls_Floor* Cls_Building::GetFloor()
{
    EnsureFloors();
    return v_Floors.empty() ? nullptr : v_Floors.front().get();
}

TFloorList& Cls_Building::GetAvailableFloors(bool OrderIsAlphabetic)
{
    EnsureFloors();
    if (OrderIsAlphabetic)
        records::SortByName(v_Floors);
    else
        records::SortByIdentity(v_Floors);
    return v_Floors;
}

void Cls_Building::AddFloor(std::unique_ptr<Cls_Floor> TheFloor)
{
    EnsureFloors();
    records::AppendOwned(v_Floors, std::move(TheFloor));
}

namespace {
// A new floor with the source's fields, in TheBuilding under TheName, stored.
std::unique_ptr<Cls_Floor> StoredFloorCopy(const Cls_Floor& Source, const Cls_Building& TheBuilding, const QString& TheName)
{
    auto copy = std::make_unique<Cls_Floor>();
    copy->CopyData(Source, 1);
    copy->SetName(TheName);
    copy->SetBuilding(&TheBuilding);
    copy->Insert();
    return copy;
}
} // namespace

Cls_Floor* Cls_Building::CopyFloor(const Cls_Floor& TheFloor)
{
    EnsureFloors();
    Cls_Floor* result =
        records::AppendOwned(v_Floors, StoredFloorCopy(TheFloor, *this, records::CopyName(v_Floors, TheFloor.GetName())));
    result->CopyRooms(TheFloor);
    return result;
}

void Cls_Building::CopyFloors(const Cls_Building& SourceBuilding)
{
    if (records::SameRecord(this, &SourceBuilding))
        return;
    EnsureFloors();
    auto sources = records::TypedList<Cls_Floor>(SourceBuilding.GetAllFloor());
    records::SortByIdentity(sources);
    for (const auto& source : sources) {
        // Names stay as they are unless this building already has one of them.
        const QString name = records::ArrivalName(v_Floors, source->GetName());
        records::AppendOwned(v_Floors, StoredFloorCopy(*source, *this, name))->CopyRooms(*source);
    }
}

void Cls_Building::DeleteFloor(Cls_Floor* TheFloor)
{
    if (!TheFloor)
        return;
    EnsureFloors();
    TheFloor->DeleteRooms();
    TheFloor->Delete();
    records::TakeOut(v_Floors, TheFloor);
}

void Cls_Building::DeleteFloors()
{
    EnsureFloors();
    while (!v_Floors.empty()) {
        Cls_Floor& last = *v_Floors.back();
        last.DeleteRooms();
        last.Delete();
        v_Floors.pop_back();
    }
    v_FloorsLoaded = false;
}

void Cls_Building::CollectRooms(std::vector<Cls_Room*>& RoomList)
{
    for (const auto& floor : GetAvailableFloors(true))
        floor->CollectRooms(RoomList);
}

int Cls_Building::GetFloorCount()
{
    EnsureFloors();
    return int(v_Floors.size());
}

int Cls_Building::GetRoomCount()
{
    EnsureFloors();
    int count = 0;
    for (const auto& floor : v_Floors)
        count += floor->GetRoomCount();
    return count;
}

int Cls_Building::GetDiffuserCount()
{
    EnsureFloors();
    int count = 0;
    for (const auto& floor : v_Floors)
        count += floor->GetDiffuserCount();
    return count;
}

int Cls_Building::GetUniqueNr(int InitNumber) const
{
    return records::UniqueNrOf(GetName(), TPreferences::GetNameDefs().DefBuilding, InitNumber);
}

QString Cls_Building::GetDefName(int UniqueNr) { return records::DefNameOf(TPreferences::GetNameDefs().DefBuilding, UniqueNr); }

} // namespace brisavent
