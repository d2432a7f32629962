// Simulation projects, buildings, floors and the room records below them: counts, name checks,
// default numbers, copies and top-down deletion.

#include "RecordsFixture.h"

#include "ClBuilding.h"
#include "ClDevice.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "PreferenceStores.h"

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Each test starts from a fresh client and project under the base fixture's user, with that
// project's content loaded into v_Sim. The building, floor and room name defaults are set to
// Building, Storey and Room, so default names read like "Building_4" and "Storey_12".
class BuildingRecordsTest : public RecordsTestBase {
protected:
    void SetUp() override
    {
        RecordsTestBase::SetUp();
        // The name defaults are set through a static call, so every test shares them. The previous
        // values are kept here and put back in TearDown so the next test sees what it had before.
        v_OldDefs = TPreferences::GetNameDefs();
        TPreferences::SetNameDefs(TNameDefs{QStringLiteral("Building"), QStringLiteral("Storey"), QStringLiteral("Room")});
        v_Client = NewClient(*v_User, QStringLiteral("Smith"));
        v_Project = NewProject(*v_Client, QStringLiteral("Plan"));
        v_Sim = v_Project->LoadProjectContent();
    }
    void TearDown() override
    {
        // v_Sim is released first because it was loaded last in SetUp. Teardown undoes SetUp in
        // reverse order.
        v_Sim.reset();
        TPreferences::SetNameDefs(v_OldDefs);
        RecordsTestBase::TearDown();
    }

    // The room is stored while this function still owns it, and then ownership passes to Floor.
    // The returned pointer stays usable only as long as Floor keeps the room.
    static Cls_Room* NewRoom(Cls_Floor& Floor, const QString& Name)
    {
        auto room = std::make_unique<Cls_Room>();
        room->SetName(Name);
        room->SetFloor(&Floor);
        room->Insert();
        // The pointer is taken before the move, because the unique_ptr is empty after it.
        Cls_Room* result = room.get();
        Floor.AddRoom(std::move(room));
        return result;
    }

    // A wall of the room with Supply diffusers and Exhaust grilles, one section of each kind used.
    static void AddWall(Cls_Room& Room, int View, int Supply, int Exhaust)
    {
        // The wall, section and device objects live only in this scope, so only their stored
        // records outlive the call. Devices are linked to the wall, not to the section.
        Cls_Wall wall;
        wall.SetView(View);
        wall.SetRoom(&Room);
        wall.Insert();
        // The supply pass runs first, then the exhaust pass. A kind with a count of 0 gets no
        // section, so AddWall(room, 5, 0, 2) stores one exhaust section and two devices. Column
        // numbers restart at 0 for each kind.
        for (bool diffuser : {true, false}) {
            const int count = diffuser ? Supply : Exhaust;
            if (count == 0)
                continue;
            Cls_Section section;
            section.SetHasDiffusers(diffuser);
            section.SetWall(&wall);
            section.Insert();
            for (int i = 0; i < count; ++i) {
                Cls_Device device;
                device.SetIsDiffuser(diffuser);
                device.SetColNr(i);
                device.SetWall(&wall);
                device.Insert();
            }
        }
    }

    // Stores four records for Room: selection settings for grill kinds 1 and 2, and simulation
    // settings for views 1 and 3.
    static void AddSettings(Cls_Room& Room)
    {
        for (int kind : {1, 2}) {
            Cls_SelSetting setting;
            setting.SetGrillKind(kind);
            setting.SetRoom(&Room);
            setting.Insert();
        }
        for (int view : {1, 3}) {
            Cls_SimSetting setting;
            setting.SetView(view);
            setting.SetRoom(&Room);
            setting.Insert();
        }
    }

    static QStringList Names(const std::vector<Cls_Room*>& Rooms)
    {
        QStringList names;
        for (const Cls_Room* r : Rooms)
            names << r->GetName();
        return names;
    }

    TNameDefs v_OldDefs;
    Cls_Client* v_Client = nullptr;
    Cls_Project* v_Project = nullptr;
    std::unique_ptr<Cls_SimProject> v_Sim;
};

TEST_F(BuildingRecordsTest, UpdateCountsStoresBuildingsFloorsRoomsAndDevices)
{
    Cls_Building* tall = Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("Tall"));
    Cls_Building* low = Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("Low"));
    std::vector<Cls_Floor*> floors;
    for (const char* name : {"G", "1", "2"})
        floors.push_back(Cls_Floor::SaveFloor(*tall, nullptr, QString::fromLatin1(name)));
    floors.push_back(Cls_Floor::SaveFloor(*low, nullptr, QStringLiteral("G")));
    // Five rooms holding twelve devices, supply and exhaust together.
    const struct {
        int Floor;
        int Supply;
        int Exhaust;
    } rooms[] = {{0, 4, 2}, {0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {3, 0, 2}};
    // Pre-increment names the rooms R1 to R5. In the table above, floors 0 to 2 belong to Tall and
    // floor 3 to Low.
    int nr = 0;
    for (const auto& r : rooms) {
        Cls_Room* room = NewRoom(*floors[size_t(r.Floor)], QStringLiteral("R%1").arg(++nr));
        AddWall(*room, 0, r.Supply, r.Exhaust);
    }

    // Expected totals: 6+0+2+2+2 gives 12 devices. Tall holds R1 to R3 with 8 devices, and Low
    // holds R4 and R5.
    v_Sim->UpdateCounts(v_Project);
    // A null project must leave the counts just stored unchanged.
    v_Sim->UpdateCounts(nullptr); // nothing to store

    // A Cls_Project read again by ID checks the stored record, not the in-memory v_Project.
    const Cls_Project stored(v_Project->GetID());
    EXPECT_EQ((std::vector<int>{stored.GetBuildings(), stored.GetFloors(), stored.GetRooms(), stored.GetDiffusers()}),
              (std::vector<int>{2, 4, 5, 12}));
    EXPECT_EQ(tall->GetDiffuserCount(), 8);
    EXPECT_EQ(low->GetRoomCount(), 2);
}

TEST_F(BuildingRecordsTest, UniqueNumbersAreReadFromDefaultNames)
{
    struct Case {
        const char* Name;
        int Init;
        int Expected;
    };
    // The result is the larger of Init and the number after the type's own default prefix.
    // "Building_2" gives 3, and "Building_12a" gives its leading digits, 12. Lowercase
    // "building_9", "Building_-5", a missing number and a floor's "Storey_8" all keep Init. Eleven
    // nines come back as 999999999, which stays within int.
    const Case cases[] = {
        {"Building_7", 3, 7},          {"Building_2", 3, 3},  {"Hall", 3, 3},
        {"Building_", 3, 3},           {"Building_12a", 3, 12}, {"building_9", 3, 3},
        {"Building_99999999999", 3, 999999999}, {"Building_-5", 3, 3}, {"Storey_8", 1, 1},
    };
    for (const Case& c : cases) {
        Cls_Building b;
        b.SetName(QString::fromLatin1(c.Name));
        EXPECT_EQ(b.GetUniqueNr(c.Init), c.Expected) << c.Name;
    }
    Cls_Floor f;
    f.SetName(QStringLiteral("Storey_8"));
    EXPECT_EQ(f.GetUniqueNr(1), 8);
    // The default name joins the level's name default and the number with an underscore.
    EXPECT_EQ(Cls_Building::GetDefName(4), QStringLiteral("Building_4"));
    EXPECT_EQ(Cls_Floor::GetDefName(12), QStringLiteral("Storey_12"));
}

TEST_F(BuildingRecordsTest, NameChecksSkipTheObjectItselfAndIgnoreLetterCase)
{
    Cls_Building* b = Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("Main"));
    Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("Annex"));
    Cls_Floor* ground = Cls_Floor::SaveFloor(*b, nullptr, QStringLiteral("Ground"));
    Cls_Floor::SaveFloor(*b, nullptr, QStringLiteral("First"));
    Cls_Room* hall = NewRoom(*ground, QStringLiteral("Hall"));
    NewRoom(*ground, QStringLiteral("Office"));

    struct Case {
        const char* What;
        int Result;
        int Expected;
    };
    // Names are compared without regard to letter case. A match with the object passed as the
    // second argument counts as free and returns 0; nullptr means a new object, so every existing
    // match counts. Each level reports a taken name with its own nonzero code: 37 for floors, 680
    // for buildings, 122 for rooms.
    const Case cases[] = {
        {"own floor name", b->CheckFloorName(QStringLiteral("Ground"), ground), 0},
        {"other floor, other case", b->CheckFloorName(QStringLiteral("first"), ground), 37},
        {"new floor", b->CheckFloorName(QStringLiteral("GROUND"), nullptr), 37},
        {"free floor name", b->CheckFloorName(QStringLiteral("Roof"), ground), 0},
        {"own building name", v_Sim->CheckBuildingName(QStringLiteral("main"), b), 0},
        {"other building", v_Sim->CheckBuildingName(QStringLiteral("ANNEX"), b), 680},
        {"own room name", ground->CheckRoomName(QStringLiteral("Hall"), hall), 0},
        {"other room", ground->CheckRoomName(QStringLiteral("office"), hall), 122},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Result, c.Expected) << c.What;
}

TEST_F(BuildingRecordsTest, CopyingABuildingCopiesEverythingBelowIt)
{
    Cls_Building* source = Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("Main"));
    for (const char* name : {"Top", "Bottom"}) {
        Cls_Floor* floor = Cls_Floor::SaveFloor(*source, nullptr, QString::fromLatin1(name));
        Cls_Room* room = NewRoom(*floor, QStringLiteral("Hall"));
        AddWall(*room, 0, 3, 1);
        AddWall(*room, 5, 0, 2);
        AddSettings(*room);
    }
    // Each of the two halls has 2 walls, 3 sections, 6 devices and 4 settings. Two copies are made
    // below, so each table must end at three times the count taken here.
    const int walls = StoredCount(Cls_Wall::TID);
    const int sections = StoredCount(Cls_Section::TID);
    const int settings = StoredCount(Cls_SelSetting::TID) + StoredCount(Cls_SimSetting::TID);

    Cls_Building* copy = v_Sim->CopyBuilding(*source);
    // Copies of the same source are numbered in turn: the first is "Main_1" and the next is
    // "Main_2".
    EXPECT_EQ(copy->GetName(), QStringLiteral("Main_1"));
    EXPECT_EQ(v_Sim->CopyBuilding(*source)->GetName(), QStringLiteral("Main_2"));

    QStringList floors;
    for (const auto& f : copy->GetAvailableFloors(false))
        floors << f->GetName();
    EXPECT_EQ(floors, QStringList({"Top", "Bottom"})); // creation order, names kept
    EXPECT_EQ(copy->GetRoomCount(), 2);
    // 12 devices: 6 per hall across the two floors, supply and exhaust together.
    EXPECT_EQ(copy->GetDiffuserCount(), source->GetDiffuserCount());
    EXPECT_EQ(copy->GetDiffuserCount(), 12);
    EXPECT_EQ(StoredCount(Cls_Wall::TID), 3 * walls);
    EXPECT_EQ(StoredCount(Cls_Section::TID), 3 * sections);
    EXPECT_EQ(StoredCount(Cls_SelSetting::TID) + StoredCount(Cls_SimSetting::TID), 3 * settings);

    // A room copied within its floor gets the copy name and its own walls.
    Cls_Floor* top = copy->GetFloor();
    Cls_Room* hall = top->GetRoom();
    Cls_Room* again = top->CopyRoom(*hall);
    EXPECT_EQ(again->GetName(), QStringLiteral("Hall_1"));
    // 4 devices on the view-0 wall (3 supply, 1 exhaust) plus 2 exhaust devices on the view-5
    // wall. Both halls carry the same walls, so the count holds whichever hall GetRoom returns.
    EXPECT_EQ(again->GetDeviceCount(), 6);
    EXPECT_EQ(again->GetAllSelSetting().size(), 2u);
}

TEST_F(BuildingRecordsTest, DeletingABuildingRemovesEverythingBelowItOnly)
{
    Cls_Building* doomed = Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("Old"));
    Cls_Building* kept = Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("New"));
    for (Cls_Building* b : {doomed, kept}) {
        Cls_Room* room = NewRoom(*Cls_Floor::SaveFloor(*b, nullptr, QStringLiteral("G")), QStringLiteral("Hall"));
        AddWall(*room, 0, 2, 1);
        AddWall(*room, 5, 0, 1);
        AddSettings(*room);
    }
    // Both buildings hold identical trees, so half of each table is one building's share. After
    // the delete, each table must hold exactly that share.
    const int per[] = {StoredCount(Cls_Floor::TID) / 2, StoredCount(Cls_Room::TID) / 2, StoredCount(Cls_Wall::TID) / 2,
                       StoredCount(Cls_Section::TID) / 2, StoredCount(Cls_Device::TID) / 2,
                       StoredCount(Cls_SelSetting::TID) / 2, StoredCount(Cls_SimSetting::TID) / 2};

    v_Sim->DeleteBuilding(doomed);

    const int tids[] = {Cls_Floor::TID,  Cls_Room::TID,       Cls_Wall::TID,      Cls_Section::TID,
                        Cls_Device::TID, Cls_SelSetting::TID, Cls_SimSetting::TID};
    for (size_t i = 0; i < std::size(tids); ++i)
        EXPECT_EQ(StoredCount(tids[i]), per[i]) << tids[i];
    ASSERT_EQ(v_Sim->GetAvailableBuildings(false).size(), 1u);
    EXPECT_EQ(v_Sim->GetAvailableBuildings(false).front().get(), kept);
    // 4 devices: 2 supply and 1 exhaust on the view-0 wall, plus 1 exhaust on the view-5 wall.
    EXPECT_EQ(kept->GetDiffuserCount(), 4);
}

TEST_F(BuildingRecordsTest, ClearingARoomRemovesOneKindAndTheWallsLeftEmpty)
{
    Cls_Floor* floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("B")),
                                            nullptr, QStringLiteral("G"));
    Cls_Room* room = NewRoom(*floor, QStringLiteral("Hall"));
    AddWall(*room, 0, 3, 2); // supply and exhaust
    AddWall(*room, 5, 0, 2); // exhaust only
    AddSettings(*room);

    // Before this call the room holds 7 devices: 3 supply and 2 exhaust on view 0, and 2 exhaust
    // on view 5. Clearing kind 1 leaves the 4 exhaust devices. Both walls stay because each still
    // holds exhaust, and only the two exhaust sections remain.
    room->ClearRoom(1);
    EXPECT_EQ(room->GetDeviceCount(), 4);
    EXPECT_EQ(room->GetAllWall().size(), 2u);
    EXPECT_TRUE(room->GetAllSimSetting().empty()); // made again for the next supply layout
    EXPECT_EQ(StoredCount(Cls_Section::TID), 2);
    for (const auto& section : Table(Cls_Section::TID).GetObjects())
        EXPECT_FALSE(static_cast<const Cls_Section&>(*section).GetHasDiffusers());

    // The kind-1 selection setting survives ClearRoom(1) and is still there after this call.
    room->RemoveSelSettings(2);
    const TObjectList left = room->GetAllSelSetting();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(static_cast<const Cls_SelSetting&>(*left.front()).GetGrillKind(), 1);

    // Clearing kind 2 leaves both walls without devices, so the walls and their sections are
    // removed as well.
    room->ClearRoom(2);
    EXPECT_EQ(room->GetDeviceCount(), 0);
    EXPECT_TRUE(room->GetAllWall().empty());
    EXPECT_EQ(StoredCount(Cls_Section::TID), 0);
}

TEST_F(BuildingRecordsTest, CollectRoomsListsByNameAtEveryLevel)
{
    Cls_Building* west = Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("west"));
    Cls_Building* east = Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("East"));
    Cls_Floor* upper = Cls_Floor::SaveFloor(*east, nullptr, QStringLiteral("Upper"));
    Cls_Floor* lower = Cls_Floor::SaveFloor(*east, nullptr, QStringLiteral("lower"));
    Cls_Floor* only = Cls_Floor::SaveFloor(*west, nullptr, QStringLiteral("Only"));
    for (const char* name : {"b", "A"})
        NewRoom(*upper, QString::fromLatin1(name));
    NewRoom(*lower, QStringLiteral("Z"));
    NewRoom(*only, QStringLiteral("C"));

    std::vector<Cls_Room*> all;
    // Rooms come out ordered by building, then floor, then room name, ignoring letter case. "East"
    // sorts before "west", "lower" before "Upper", and "A" before "b".
    v_Sim->CollectRooms(all);
    EXPECT_EQ(Names(all), QStringList({"Z", "A", "b", "C"}));
    std::vector<Cls_Room*> some;
    east->CollectRooms(some);
    // CollectRooms appends to the vector rather than clearing it, so the rooms of upper appear
    // twice: once from east and once from upper itself.
    upper->CollectRooms(some);
    EXPECT_EQ(Names(some), QStringList({"Z", "A", "b", "A", "b"}));
}

TEST_F(BuildingRecordsTest, TheProjectContentKeepsTheBuildings)
{
    Cls_Building::SaveBuilding(*v_Sim, nullptr, QStringLiteral("Main"));
    // The building is saved into the project content before v_Sim is released, so the reload
    // further down can find it again.
    v_Project->SaveProjectContent();
    v_Sim.reset();
    // Another project's content replaces the open one, then the first comes back intact.
    Cls_Project* other = NewProject(*v_Client, QStringLiteral("Other"));
    std::unique_ptr<Cls_SimProject> empty = other->LoadProjectContent();
    EXPECT_TRUE(empty->GetAvailableBuildings(true).empty());
    EXPECT_EQ(empty->GetName(), QStringLiteral("Other"));
    empty.reset();

    // The first project is loaded again only after the other project's content has been released.
    v_Sim = v_Project->LoadProjectContent();
    ASSERT_EQ(v_Sim->GetAvailableBuildings(true).size(), 1u);
    EXPECT_EQ(v_Sim->GetAvailableBuildings(true).front()->GetName(), QStringLiteral("Main"));
}

} // namespace
