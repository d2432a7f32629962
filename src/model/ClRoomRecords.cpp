// The room's operations on the records below it: walls with their sections and devices, and the
// selection and simulation settings.

#include "ClRoom.h"

#include "ClDevice.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "RecordLists.h"

namespace brisavent {

namespace {
// Stores a copy of every source record (all fields but the identity) as a child of NewOwner.
template <class T, class Owner>
void StoreCopies(TObjectList Sources, const Owner& NewOwner, void (T::*SetOwner)(const Owner*))
{
    for (const auto& source : records::TypedList<T>(std::move(Sources))) {
        T copy;
        copy.CopyData(*source, 1);
        (copy.*SetOwner)(&NewOwner);
        copy.Insert();
    }
}

} // namespace

void Cls_Room::ClearRoom(int GrillKind)
{
    const bool supply = IsSupplyKind(GrillKind);
    // The walls in memory first: they delete their own records, and a wall left without devices
    // goes with whatever sections it still has.
    for (std::unique_ptr<Cls_Wall>* slot : {&v_MainWall, &v_OppositeWall}) {
        Cls_Wall* wall = slot->get();
        if (!wall)
            continue;
        wall->ClearForGrillKind(GrillKind);
        if (wall->HasNoDevices()) {
            records::DeleteIfStored(*wall);
            slot->reset();
        }
    }
    // Clearing the exhaust takes every exhaust-only wall; otherwise only those without devices go,
    // as they do in the store below.
    std::erase_if(v_ExhaustWalls, [supply](const std::unique_ptr<Cls_Wall>& wall) {
        if (supply && !wall->HasNoDevices())
            return false;
        records::DeleteIfStored(*wall);
        return true;
    });
    // Then the stored records of the walls that are not in memory.
    for (const auto& wall : records::TypedList<Cls_Wall>(GetAllWall())) {
        int remaining = 0;
        for (const auto& device : records::TypedList<Cls_Device>(wall->GetAllDevice())) {
            if (device->GetIsDiffuser() == supply)
                device->Delete();
            else
                ++remaining;
        }
        // A wall left without devices goes, with its other sections.
        for (const auto& section : records::TypedList<Cls_Section>(wall->GetAllSection()))
            if (remaining == 0 || section->GetHasDiffusers() == supply)
                section->Delete();
        if (remaining == 0)
            wall->Delete();
    }
    // The simulation settings follow the supply layout; they are made again when next needed.
    if (supply)
        DeleteSimSettings();
}

void Cls_Room::DeleteSimSettings()
{
    // Those held first, so that no entry outlives its record; then whatever else is stored.
    for (auto& setting : v_SyncedSimSettings) {
        if (setting)
            records::DeleteIfStored(*setting);
        setting.reset();
    }
    for (const auto& setting : GetAllSimSetting())
        setting->Delete();
}

void Cls_Room::RemoveSelSettings(int GrillKind)
{
    for (const auto& setting : records::TypedList<Cls_SelSetting>(GetAllSelSetting()))
        if (setting->GetGrillKind() == GrillKind)
            setting->Delete();
    if (v_SelSettings)
        std::erase_if(*v_SelSettings, [GrillKind](const auto& s) { return s->GetGrillKind() == GrillKind; });
}

void Cls_Room::CopyWalls(const Cls_Room& SourceRoom)
{
    for (const auto& source : records::TypedList<Cls_Wall>(SourceRoom.GetAllWall())) {
        Cls_Wall wall;
        wall.CopyData(*source, 1);
        wall.SetRoom(this);
        wall.Insert();
        StoreCopies<Cls_Section>(source->GetAllSection(), wall, &Cls_Section::SetWall);
        StoreCopies<Cls_Device>(source->GetAllDevice(), wall, &Cls_Device::SetWall);
    }
}

void Cls_Room::CopySettings(const Cls_Room& SourceRoom)
{
    StoreCopies<Cls_SelSetting>(SourceRoom.GetAllSelSetting(), *this, &Cls_SelSetting::SetRoom);
    StoreCopies<Cls_SimSetting>(SourceRoom.GetAllSimSetting(), *this, &Cls_SimSetting::SetRoom);
}

int Cls_Room::GetDeviceCount() const
{
    int count = 0;
    for (const auto& wall : records::TypedList<Cls_Wall>(GetAllWall()))
        count += int(wall->GetAllDevice().size());
    return count;
}

} // namespace brisavent
