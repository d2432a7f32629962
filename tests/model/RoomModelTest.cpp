// The room as the simulation sees it: creating and naming rooms, the eight simulation settings
// and the sections they are made for, the jet type and temperature limits, the devices of a
// section with their coordinates, the devices' places in the room and the sound at the occupant.

#include "RoomFixture.h"

#include "Acoustic.h"
#include "ClDevice.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "HumanMeasuringPoints.h"
#include "PreferenceStores.h"
#include "Units.h"

#include <climits>
#include <cmath>
#include <functional>
#include <set>

using namespace brisavent;
using namespace brisavent::test;

namespace {

class RoomModelTest : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        v_OldNames = TPreferences::GetNameDefs();
        TPreferences::SetNameDefs(TNameDefs{QStringLiteral("Building"), QStringLiteral("Storey"), QStringLiteral("Room")});
    }
    void TearDown() override
    {
        TPreferences::SetNameDefs(v_OldNames);
        TTemperature::SetCurrentIndex(0);
        RoomFixture::TearDown();
    }

    // The numbers (1..8) of the room's simulation settings that are set.
    static std::set<int> SetEntries(const Cls_Room& Room)
    {
        std::set<int> result;
        for (int i = 1; i <= 8; ++i)
            if (Room.GetSyncedSimSetting(i))
                result.insert(i);
        return result;
    }

    // The identities of the room's stored simulation settings.
    static std::set<int> StoredSettingIds(const Cls_Room& Room)
    {
        std::set<int> ids;
        for (const auto& s : Room.GetAllSimSetting())
            ids.insert(s->GetID());
        return ids;
    }

    static double Mm(double Value) { return std::nearbyint(Value * 1000) / 1000; }

    // "abscissa/height/view" of each device, in millimetres' precision.
    static QStringList SimCoordinates(const std::vector<Cls_Device*>& Devices)
    {
        QStringList result;
        for (const Cls_Device* d : Devices) {
            int view = -1;
            bool rotated = true;
            double x = 0, y = 0;
            d->GetSimData(view, rotated, x, y);
            result << QStringLiteral("%1/%2/%3").arg(Mm(x)).arg(Mm(y)).arg(view);
        }
        return result;
    }

    TNameDefs v_OldNames;
};

// ---------------------------------------------------------------- creation and names

TEST_F(RoomModelTest, SaveRoomMakesOrUpdatesTheRoomOfTheFloor)
{
    TRoomDefs defs;
    defs.RoomNoiseRate = 35;
    defs.SupplyAirflow = 120;
    defs.ExhaustAirflow = 110;
    defs.RoomSummerTemp = 26;
    defs.RoomWinterTemp = 21;
    defs.JetSummerTemp = 18;
    defs.JetWinterTemp = 30;
    defs.Width = 7;
    defs.Depth = 5;
    defs.Height = 3.2;
    defs.DistLeft = 0.4;
    defs.DistRight = 0.6;
    defs.DistFront = 0.7;
    defs.DistBack = 0.8;
    defs.ZoneHeight = 1.9;
    Cls_Room* room = Cls_Room::SaveRoom(*v_Floor, nullptr, QStringLiteral("Office"), defs, 1, 0.6);
    ASSERT_NE(room, nullptr);
    ASSERT_GT(room->GetID(), 0);
    EXPECT_EQ(v_Floor->GetRoom(), room);

    const Cls_Room stored(room->GetID());
    EXPECT_EQ(stored.GetName(), QStringLiteral("Office"));
    EXPECT_EQ(stored.GetSimView(), 3);
    EXPECT_EQ(stored.GetMaxNoiseRate(), 35);
    EXPECT_EQ(stored.GetRoomSupplyAirflow(), 120);
    EXPECT_EQ(stored.GetRoomExhaustAirflow(), 110);
    EXPECT_EQ(stored.GetRoomSummerTemp(), 26);
    EXPECT_EQ(stored.GetRoomWinterTemp(), 21);
    EXPECT_EQ(stored.GetJetSummerTemp(), 18);
    EXPECT_EQ(stored.GetJetWinterTemp(), 30);
    EXPECT_EQ(stored.GetWidth(), 7);
    EXPECT_EQ(stored.GetDepth(), 5);
    EXPECT_EQ(stored.GetHeight(), 3.2);
    EXPECT_EQ(stored.GetComfortDistanceLeft(), 0.4);
    EXPECT_EQ(stored.GetComfortDistanceRight(), 0.6);
    EXPECT_EQ(stored.GetComfortDistanceFront(), 0.7);
    EXPECT_EQ(stored.GetComfortDistanceBack(), 0.8);
    EXPECT_EQ(stored.GetComfortHeight(), 1.9);
    EXPECT_EQ(stored.GetAcousticType(), 1);
    EXPECT_EQ(stored.GetAcousticData(), 0.6);
    std::unique_ptr<Cls_Floor> floor = stored.GetFloor();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetID(), v_Floor->GetID());

    // Saving the room again changes it in place.
    room->SetSimView(1);
    defs.Width = 8;
    EXPECT_EQ(Cls_Room::SaveRoom(*v_Floor, room, QStringLiteral("Lab"), defs, 0, -1), room);
    const Cls_Room again(room->GetID());
    EXPECT_EQ(again.GetName(), QStringLiteral("Lab"));
    EXPECT_EQ(again.GetWidth(), 8);
    EXPECT_EQ(again.GetSimView(), 3);
    EXPECT_EQ(again.GetAcousticData(), -1);
    EXPECT_EQ(v_Floor->GetAvailableRooms(false).size(), 1u);
}

TEST_F(RoomModelTest, UniqueNumbersComeFromDefaultNames)
{
    struct Case {
        const char* Name;
        int InitNumber;
        int Expected;
    };
    for (const Case& c : {Case{"Room_12", 1, 12}, Case{"Office", 1, 1}, Case{"Room_3", 5, 5},
                          Case{"Room_", 4, 4}, Case{"Room_7b", 2, 7}}) {
        Cls_Room room;
        room.SetName(QString::fromLatin1(c.Name));
        EXPECT_EQ(room.GetUniqueNr(c.InitNumber), c.Expected) << c.Name;
    }
    EXPECT_EQ(Cls_Room::GetDefName(13), QStringLiteral("Room_13"));

    Cls_Room room;
    std::vector<Cls_Room*> list;
    room.CollectRooms(list);
    EXPECT_EQ(list, std::vector<Cls_Room*>{&room});
    EXPECT_FALSE(room.GetIsExpanded());
    EXPECT_EQ(room.GetParentFloor(), nullptr);
}

// ---------------------------------------------------------------- simulation settings

TEST_F(RoomModelTest, SimulationSettingsAreMadeOnceForTheLayout)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    room->SetRoomSupplyAirflow(100);
    room->SetRoomSummerTemp(26);
    room->SetJetSummerTemp(18); // 8 K apart: enough for the first contour
    room->SetRoomWinterTemp(20);
    room->SetJetWinterTemp(22); // 2 K apart: both profiles keep the room's own temperatures
    room->SetAngle(15);
    Choose(*room, 1, kThreeWay, 1, 4); // ceiling, blows into both sections
    Build(*room, 1);

    Cls_SimSetting* summerSpeed3 = room->FindSimSetting(3, true, true);
    ASSERT_NE(summerSpeed3, nullptr);
    EXPECT_EQ(SetEntries(*room), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(room->FindSimSetting(3, true, true), summerSpeed3);

    for (int i = 1; i <= 8; ++i) {
        const Cls_SimSetting& s = *room->GetSyncedSimSetting(i);
        const bool summer = i >= 5, speed = (i - 1) % 4 < 2, three = i % 2 == 1;
        EXPECT_EQ(s.GetView(), three ? 3 : 1) << i;
        EXPECT_EQ(s.GetForSummer(), summer) << i;
        EXPECT_EQ(s.GetForSpeed(), speed) << i;
        EXPECT_EQ(room->FindSimSetting(three ? 3 : 1, summer, speed), &s) << i;
        EXPECT_DOUBLE_EQ(s.GetUnitAirflow(), 25) << i;
        EXPECT_EQ(s.GetAngle(), 15) << i;
        EXPECT_DOUBLE_EQ(s.GetHumanSize(), 1.7) << i;
        // The figure in the middle of the section's comfort zone: 4 m wide across the room's
        // width (section 3), 3 m across its depth (section 1), both from 0.5 m.
        EXPECT_NEAR(s.GetHumanPos(), 0.5 + ((three ? 4 : 3) - 0.6538461) / 2, 1e-9) << i;
        EXPECT_EQ(s.GetHumanPoints(), TPreferences::GetHumanPoints()) << i;
        if (speed)
            EXPECT_EQ(s.GetSpeeds(), TPreferences::GetSpeedDefs()) << i;
        else
            EXPECT_EQ(s.GetDeltaTs(), TPreferences::GetDeltaTDefs()) << i;
        const double roomTemp = summer ? 26 : 20;
        const double jetTemp = summer ? 18 : 22;
        EXPECT_DOUBLE_EQ(s.GetRoomTemp(), roomTemp) << i;
        EXPECT_DOUBLE_EQ(s.GetJetTemp(), jetTemp) << i;
    }

    // Another load of the room finds the stored settings and makes none.
    const std::set<int> ids = StoredSettingIds(*room);
    Cls_Room fresh(room->GetID());
    fresh.LoadWalls();
    Cls_SimSetting* found = fresh.FindSimSetting(3, true, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetID(), summerSpeed3->GetID());
    EXPECT_EQ(StoredSettingIds(fresh), ids);
    EXPECT_EQ(SetEntries(fresh), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(RoomModelTest, SettingsOfTheWrongSectionAreMadeAgainForSectionThreeOnly)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    Choose(*room, 1, kPlain, 1, 2); // ceiling, blows one way: one section, by the device's turn
    Build(*room, 1);
    ASSERT_NE(room->FindSimSetting(1, true, true), nullptr);
    EXPECT_EQ(SetEntries(*room), (std::set<int>{2, 4, 6, 8}));
    const std::set<int> sectionOne = StoredSettingIds(*room);

    // Turned, the devices blow across section 3, whose summer velocity setting is missing.
    room->RotateSwap(1, true, false);
    EXPECT_EQ(room->GetAllowedSimViews(room->FindSelSetting(1)), TSimViews{3});
    EXPECT_EQ(SetEntries(*room), std::set<int>{});
    EXPECT_TRUE(room->GetAllSimSetting().empty());

    ASSERT_NE(room->FindSimSetting(3, false, false), nullptr);
    EXPECT_EQ(SetEntries(*room), (std::set<int>{1, 3, 5, 7}));
    const std::set<int> sectionThree = StoredSettingIds(*room);
    for (int id : sectionThree)
        EXPECT_FALSE(sectionOne.count(id)) << id;
    for (const auto& s : room->GetAllSimSetting())
        EXPECT_EQ(static_cast<Cls_SimSetting&>(*s).GetView(), 3);

    // With the settings of section 3 present, asking again keeps them, also on a room object
    // that has not read them yet.
    Cls_Room fresh(room->GetID());
    fresh.LoadWalls();
    EXPECT_EQ(fresh.GetAllowedSimViews(fresh.FindSelSetting(1)), TSimViews{3});
    EXPECT_EQ(StoredSettingIds(fresh), sectionThree);
    EXPECT_EQ(SetEntries(fresh), (std::set<int>{1, 3, 5, 7}));
}

TEST_F(RoomModelTest, AvailableSectionsFollowTheSettings)
{
    struct Case {
        int ProductId;
        int View1, View2;             // available
        int Asked1, Asked2;           // asked by the caller
        int Checked1, Checked2;       // after the check
    };
    for (const Case& c : {Case{kThreeWay, 3, 1, 3, 1, 3, 1}, Case{kThreeWay, 3, 1, 3, -1, 3, -1},
                          Case{kThreeWay, 3, 1, 1, 1, 3, 1}, Case{kPlain, 1, -1, 1, -1, 1, -1},
                          Case{kPlain, 1, -1, 1, 1, 1, -1}, Case{kPlain, 1, -1, 3, -1, 1, -1}}) {
        Cls_Room* room = NewRoom(5, 4, 3);
        Choose(*room, 1, c.ProductId, 1, 2);
        Build(*room, 1);
        int view1 = 0, view2 = 0;
        room->GetAvailableSimViews(view1, view2);
        EXPECT_EQ(std::pair(view1, view2), std::pair(c.View1, c.View2)) << c.ProductId;
        int asked1 = c.Asked1, asked2 = c.Asked2;
        room->CheckRequiredSimViews(asked1, asked2);
        EXPECT_EQ(std::pair(asked1, asked2), std::pair(c.Checked1, c.Checked2))
            << c.ProductId << " " << c.Asked1 << " " << c.Asked2;
    }
}

TEST_F(RoomModelTest, AllowedSectionsFollowTheMounting)
{
    struct Case {
        int Mounting, DuctRowsOrCols;
        TSimViews Expected;
    };
    for (const Case& c : {Case{8, 0, {1}}, Case{9, 0, {1}}, Case{11, 0, {1}}, Case{6, 0, {3}}, Case{7, 0, {3}},
                          Case{10, 0, {3}}, Case{12, 1, {1}}, Case{13, -1, {3}}, Case{15, 0, {3}},
                          Case{3, 0, {}}}) {
        Cls_Room* room = NewRoom(5, 4, 3);
        Cls_SelSetting& s = Choose(*room, 1, kPlain, c.Mounting, 2, 1, c.DuctRowsOrCols);
        EXPECT_EQ(room->GetAllowedSimViews(&s), c.Expected) << c.Mounting;
    }
    // A ceiling without a product yet may be simulated in both sections.
    Cls_Room* room = NewRoom(5, 4, 3);
    Cls_SelSetting& s = Choose(*room, 1, 0, 1, 2);
    EXPECT_EQ(room->GetAllowedSimViews(&s), (TSimViews{1, 3}));
}

TEST_F(RoomModelTest, SyncWritesExactlyTheNamedSettings)
{
    struct Case {
        const char* Name;
        std::function<void(Cls_Room&)> Sync;
        std::function<bool(const Cls_SimSetting&)> Changed;
        std::set<int> Expected;
    };
    const TSimVals speeds{0.9, 0.7, 0.5, 0.3};
    const TSimVals deltas{9, 7, 5, 3};
    const std::vector<Case> cases{
        {"airflow summer", [](Cls_Room& r) { r.SyncAirflowVal(true, 77); },
         [](const Cls_SimSetting& s) { return s.GetUnitAirflow() == 77; }, {5, 6, 7, 8}},
        {"airflow winter", [](Cls_Room& r) { r.SyncAirflowVal(false, 77); },
         [](const Cls_SimSetting& s) { return s.GetUnitAirflow() == 77; }, {1, 2, 3, 4}},
        {"room temp winter", [](Cls_Room& r) { r.SyncRoomTempVal(false, 33); },
         [](const Cls_SimSetting& s) { return s.GetRoomTemp() == 33; }, {1, 2, 3, 4}},
        {"jet temp summer", [](Cls_Room& r) { r.SyncJetTempVal(true, 33); },
         [](const Cls_SimSetting& s) { return s.GetJetTemp() == 33; }, {5, 6, 7, 8}},
        {"angle summer 3", [](Cls_Room& r) { r.SyncAngleVal(3, true, 40); },
         [](const Cls_SimSetting& s) { return s.GetAngle() == 40; }, {5, 7}},
        {"angle winter 1", [](Cls_Room& r) { r.SyncAngleVal(1, false, 40); },
         [](const Cls_SimSetting& s) { return s.GetAngle() == 40; }, {2, 4}},
        {"figure winter 3", [](Cls_Room& r) { r.SyncHumanPosition(3, false, 2.25); },
         [](const Cls_SimSetting& s) { return s.GetHumanPos() == 2.25; }, {1, 3}},
        {"figure summer 1", [](Cls_Room& r) { r.SyncHumanPosition(1, true, 2.25); },
         [](const Cls_SimSetting& s) { return s.GetHumanPos() == 2.25; }, {6, 8}},
        {"figure size", [](Cls_Room& r) { r.SyncHumanSize(1.9); },
         [](const Cls_SimSetting& s) { return s.GetHumanSize() == 1.9; }, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"speeds", [&](Cls_Room& r) { r.SyncSpeeds(speeds); },
         [&](const Cls_SimSetting& s) { return s.GetSpeeds() == speeds; }, {1, 2, 5, 6}},
        {"delta T", [&](Cls_Room& r) { r.SyncDeltaT(deltas); },
         [&](const Cls_SimSetting& s) { return s.GetDeltaTs() == deltas; }, {3, 4, 7, 8}},
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(5, 4, 3);
        Choose(*room, 1, kThreeWay, 1, 2);
        Build(*room, 1);
        ASSERT_NE(room->FindSimSetting(3, true, true), nullptr);
        c.Sync(*room);
        std::set<int> changed, storedChanged;
        for (int i = 1; i <= 8; ++i) {
            const Cls_SimSetting* s = room->GetSyncedSimSetting(i);
            if (c.Changed(*s))
                changed.insert(i);
            if (c.Changed(Cls_SimSetting(s->GetID())))
                storedChanged.insert(i);
        }
        EXPECT_EQ(changed, c.Expected) << c.Name;
        EXPECT_EQ(storedChanged, c.Expected) << c.Name;
    }
}

TEST_F(RoomModelTest, ClearingTheSupplyEmptiesTheSettingsHeldAndStored)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    Choose(*room, 1, kThreeWay, 1, 2);
    Build(*room, 1);
    ASSERT_NE(room->FindSimSetting(1, false, true), nullptr);
    const std::set<int> before = StoredSettingIds(*room);
    room->ClearRoom(2);
    EXPECT_EQ(SetEntries(*room), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(StoredSettingIds(*room), before);
    room->ClearRoom(1);
    EXPECT_EQ(SetEntries(*room), std::set<int>{});
    EXPECT_TRUE(room->GetAllSimSetting().empty());
    // The syncs have nothing left to write into.
    room->SyncHumanSize(1.8);
    EXPECT_TRUE(room->GetAllSimSetting().empty());
    // The next look-up makes new ones.
    Cls_SimSetting* made = room->FindSimSetting(1, false, true);
    ASSERT_NE(made, nullptr);
    EXPECT_GT(made->GetID(), 0);
    EXPECT_FALSE(before.count(made->GetID()));
    EXPECT_EQ(StoredSettingIds(*room).count(made->GetID()), 1u);
}

// ---------------------------------------------------------------- jet type and temperatures

TEST_F(RoomModelTest, JetTypeFollowsMountingAndCategory)
{
    struct Case {
        int Mounting, ProductId;
        bool Perpendicular;
        TJetType Expected;
    };
    for (const Case& c : {Case{1, kPlain, false, TJetType::CompactWall}, Case{2, kSlot, false, TJetType::LinearWall},
                          Case{1, kThreeWay, false, TJetType::RadialWall},
                          Case{6, kPlain, false, TJetType::CompactFree}, Case{11, kSlot, false, TJetType::LinearFree},
                          Case{13, kThreeWay, false, TJetType::RadialFree},
                          Case{12, kPlain, false, TJetType::CompactVertFree},
                          Case{12, kSlot, false, TJetType::LinearVertFree},
                          Case{1, kThreeWay, true, TJetType::RadialVertFree},
                          Case{2, kPlain, true, TJetType::CompactVertFree}}) {
        Data(c.ProductId).SetBlow(c.Perpendicular ? 1 : 0);
        Cls_Room* room = NewRoom(5, 4, 3);
        Choose(*room, 1, c.ProductId, c.Mounting, 2);
        EXPECT_EQ(room->GetJetType(), c.Expected) << c.Mounting << " " << c.ProductId;
        Data(c.ProductId).SetBlow(0);
    }
}

TEST_F(RoomModelTest, TemperaturesOutsideTheirRangeAreRejectedWithTheLimits)
{
    struct Case {
        bool Jet;
        double Value;
        bool Rejected;
    };
    for (const Case& c : {Case{false, 9.9, true}, Case{false, 10, false}, Case{false, 40, false},
                          Case{false, 40.1, true}, Case{true, 4.9, true}, Case{true, 5, false}, Case{true, 45, false},
                          Case{true, 45.1, true}}) {
        QStringList params{QStringLiteral("old")};
        const bool rejected = c.Jet ? Cls_Room::CheckJetTemp(c.Value, params) : Cls_Room::CheckRoomTemp(c.Value, params);
        EXPECT_EQ(rejected, c.Rejected) << c.Jet << " " << c.Value;
        if (!c.Rejected) {
            EXPECT_TRUE(params.isEmpty()) << c.Value;
            continue;
        }
        const QString unit = TTemperature::CurrentDimAsString();
        EXPECT_EQ(params, c.Jet ? QStringList({QStringLiteral("5.0") + unit, QStringLiteral("45.0") + unit})
                                : QStringList({QStringLiteral("10.0") + unit, QStringLiteral("40.0") + unit}))
            << c.Value;
    }
    // In Fahrenheit the value given and the limits shown are in Fahrenheit; the limits themselves
    // pass although the conversion does not meet them exactly.
    TTemperature::SetCurrentIndex(1);
    QStringList params;
    EXPECT_FALSE(Cls_Room::CheckRoomTemp(50, params));
    EXPECT_FALSE(Cls_Room::CheckRoomTemp(104, params));
    EXPECT_TRUE(Cls_Room::CheckRoomTemp(49.8, params));
    const QString unit = TTemperature::CurrentDimAsString();
    EXPECT_EQ(params, QStringList({QStringLiteral("50.0") + unit, QStringLiteral("104.0") + unit}));
}

// ---------------------------------------------------------------- devices in a section

TEST_F(RoomModelTest, CeilingDevicesOfASectionAreOrderedByAbscissa)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    Choose(*room, 1, kPlain, 1, 3);
    Build(*room, 1);
    Cls_Wall& wall = *room->GetMainWall();
    const double placed[] = {4.0, 1.0, 2.5};
    for (std::size_t j = 0; j < 3; ++j)
        wall.GetCols(1)[j]->SetDistanceFromRefWall(placed[j]);

    std::vector<Cls_Section*> ducts{nullptr};
    const std::vector<Cls_Device*> three = room->GetSimDevices(1, 3, ducts);
    EXPECT_TRUE(ducts.empty());
    EXPECT_EQ(SimCoordinates(three), QStringList({"1/3/1", "2.5/3/1", "4/3/1"}));
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0]->GetColNr(), 2);
    EXPECT_EQ(three[2]->GetColNr(), 1);
    // Across the depth one row is seen, its first device standing for it.
    const std::vector<Cls_Device*> one = room->GetSimDevices(1, 1, ducts);
    EXPECT_EQ(SimCoordinates(one), QStringList({"2/3/1"}));
}

TEST_F(RoomModelTest, DuctDevicesSitOnTheirDuctInTheSection)
{
    // A duct along the room's width at 2 m depth, 2.4 m high (halfway from the 1.8 m comfort
    // zone to the 3 m ceiling), radius (0.3 + 0.1)/2 = 0.2 m; two crossings at 1.25 and 3.75 m,
    // half a spacing from each wall.
    struct Case {
        int Mounting, Quantity;
        QStringList AlongDuct;  // section 3: the duct is seen lengthwise
        QStringList AcrossDuct; // section 1: the duct is cut
    };
    const std::vector<Case> cases{
        {12, 2, {"1.25/2.2/1", "3.75/2.2/1"}, {"2/2.2/1"}},
        {13, 2, {"1.25/2.4/0", "3.75/2.4/0"}, {"1.8/2.4/3"}},
        {14, 2, {"1.25/2.4/0", "3.75/2.4/0"}, {"2.2/2.4/4"}},
        {15, 4, {"1.25/2.4/0", "3.75/2.4/0"}, {"1.8/2.4/4", "2.2/2.4/3"}},
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(5, 4, 3);
        Choose(*room, 1, kPlain, c.Mounting, c.Quantity, 1, 1);
        Build(*room, 1);
        std::vector<Cls_Section*> ducts;
        EXPECT_EQ(SimCoordinates(room->GetSimDevices(1, 3, ducts)), c.AlongDuct) << c.Mounting;
        EXPECT_TRUE(ducts.empty()) << c.Mounting;
        EXPECT_EQ(SimCoordinates(room->GetSimDevices(1, 1, ducts)), c.AcrossDuct) << c.Mounting;
        ASSERT_EQ(ducts.size(), 1u) << c.Mounting;
        EXPECT_EQ(ducts[0], room->GetMainWall()->GetRows(1)[0].get()) << c.Mounting;
    }
}

TEST_F(RoomModelTest, WallDevicesAreSeenEdgeOnOrFaceOn)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    room->SetSupplyAndExhaust(true);
    Choose(*room, 1, kPlain, 6, 2, 1);  // left wall: columns at 1 and 3 along the depth
    Choose(*room, 2, kGrille, 9, 2, 1); // back wall: columns at 1.25 and 3.75 along the width
    Build(*room, 1);
    Build(*room, 2);
    std::vector<Cls_Section*> ducts;
    // Section 3 cuts across the left wall: one device per row at abscissa 0, seen as view 3.
    EXPECT_EQ(SimCoordinates(room->GetSimDevices(1, 3, ducts)), QStringList({"0/2.4/3"}));
    // Section 1 runs along it: supply jets leave the plane, nothing is shown.
    EXPECT_TRUE(room->GetSimDevices(1, 1, ducts).empty());
    // The back wall's grilles: face-on in section 3, edge-on at the depth in section 1.
    EXPECT_EQ(SimCoordinates(room->GetSimDevices(2, 3, ducts)), QStringList({"1.25/2.4/0", "3.75/2.4/0"}));
    EXPECT_EQ(SimCoordinates(room->GetSimDevices(2, 1, ducts)), QStringList({"4/2.4/4"}));
}

TEST_F(RoomModelTest, SimilarJetDevicesShareTheLineAcrossTheSection)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    Choose(*room, 1, kPlain, 1, 4, 2); // 2 rows at 1 and 3, 2 columns at 1.25 and 3.75
    Build(*room, 1);
    const TDeviceList& devices = room->GetMainWall()->GetDevices(1);
    const Cls_Device& first = *devices.front(); // row 1, column 1

    int installView = -1;
    std::vector<Cls_Device*> column = room->GetSimilarJetDevices(3, first, true, installView);
    EXPECT_EQ(installView, 0);
    ASSERT_EQ(column.size(), 2u);
    for (const Cls_Device* d : column)
        EXPECT_EQ(d->GetColNr(), 1);
    // The room's 4 m depth shared between the two rows at 1 and 3 m.
    double start = -1, end = -1;
    column[0]->GetDepthRange(start, end);
    EXPECT_EQ(std::pair(start, end), std::pair(0.0, 2.0));
    column[1]->GetDepthRange(start, end);
    EXPECT_EQ(std::pair(start, end), std::pair(2.0, 4.0));

    std::vector<Cls_Device*> row = room->GetSimilarJetDevices(1, first, true, installView);
    ASSERT_EQ(row.size(), 2u);
    for (const Cls_Device* d : row)
        EXPECT_EQ(d->GetRowNr(), 1);
    row[1]->GetDepthRange(start, end);
    EXPECT_EQ(std::pair(start, end), std::pair(2.5, 5.0));

    // A device of no wall of the room finds nothing.
    Cls_Device stranger(-1);
    installView = -1;
    EXPECT_TRUE(room->GetSimilarJetDevices(3, stranger, true, installView).empty());
    EXPECT_EQ(installView, 1);

    int count = 0;
    double distance = 0;
    room->GetParallelData(3, count, distance);
    EXPECT_EQ(std::pair(count, distance), std::pair(2, 2.5)); // the columns
    room->GetParallelData(1, count, distance);
    EXPECT_EQ(std::pair(count, distance), std::pair(2, 2.0)); // the rows
}

// ---------------------------------------------------------------- positions in the room

TEST_F(RoomModelTest, DevicePointsFollowTheirWallsView)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    Choose(*room, 1, kPlain, 1, 2); // one row at 2 m, columns moved to 0.2 and 2.5 below
    Build(*room, 1);
    Cls_Wall& wall = *room->GetMainWall();
    wall.GetCols(1)[0]->SetDistanceFromRefWall(0.2);
    wall.GetCols(1)[1]->SetDistanceFromRefWall(2.5);
    struct Case {
        int View;
        TPoint3D Middle; // of the device at (2.5, 2) on the wall
    };
    for (const Case& c : {Case{0, {2.5f, 3, 2}}, Case{1, {0, 2, 2.5f}}, Case{2, {5, 2, 2.5f}}, Case{3, {2.5f, 2, 0}},
                          Case{4, {2.5f, 2, 4}}, Case{5, {2.5f, 0, 2}}}) {
        wall.Device3DPositions(1, c.View, 5, 4, 3, 1, 0.2);
        const TDeviceList& d = wall.GetDevices(1);
        EXPECT_EQ(d[1]->Get3D(), c.Middle) << c.View;
        // 0.2 m from an edge of the surface: a quarter space; in the middle: a half space.
        EXPECT_EQ(d[0]->GetSoundDirection(), 4) << c.View;
        EXPECT_EQ(d[1]->GetSoundDirection(), 2) << c.View;
    }
    // The room places them on the ceiling.
    room->CalcDevice3DPositions();
    EXPECT_EQ(wall.GetDevices(1)[0]->Get3D(), (TPoint3D{0.2f, 3, 2}));
    EXPECT_EQ(wall.GetDevices(1)[0]->GetSoundDirection(), 4);
    EXPECT_EQ(wall.GetDevices(1)[1]->GetSoundDirection(), 2);
}

TEST_F(RoomModelTest, DuctDevicesArePlacedBesideTheirDuct)
{
    // The duct runs along the width at 2 m depth and 2.4 m height, radius 0.2 m.
    struct Case {
        int Mounting, Quantity;
        std::vector<TPoint3D> Points; // the devices of the first crossing, x = 1.25
    };
    const std::vector<Case> cases{
        {12, 2, {{1.25f, 2.2f, 2}}},
        {13, 2, {{1.25f, 2.4f, 1.8f}}},
        {14, 2, {{1.25f, 2.4f, 2.2f}}},
        {15, 4, {{1.25f, 2.4f, 2.2f}, {1.25f, 2.4f, 1.8f}}},
    };
    auto near = [](const TPoint3D& A, const TPoint3D& B) {
        return std::fabs(A.X - B.X) < 1e-5 && std::fabs(A.Y - B.Y) < 1e-5 && std::fabs(A.Z - B.Z) < 1e-5;
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(5, 4, 3);
        Choose(*room, 1, kPlain, c.Mounting, c.Quantity, 1, 1);
        Build(*room, 1);
        room->CalcDevice3DPositions();
        const TDeviceList& devices = room->GetMainWall()->GetDevices(1);
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            EXPECT_TRUE(near(devices[i]->Get3D(), c.Points[i])) << c.Mounting << " " << i;
            EXPECT_TRUE(near(devices[i]->GetDuct3D(), TPoint3D{1.25f, 2.4f, 2})) << c.Mounting << " " << i;
        }
    }
}

TEST_F(RoomModelTest, DisplacementUnitsRadiateIntoACornerOrAgainstAWall)
{
    struct Case {
        int Directions;
        double Q;
    };
    for (const Case& c : {Case{54, 8}, Case{52, 4}}) {
        Data(kCorner).SetDirections(c.Directions);
        Cls_Room* room = NewRoom(5, 4, 3);
        Choose(*room, 1, kCorner, 6, 2);
        Build(*room, 1);
        room->CalcDevice3DPositions();
        for (const auto& d : room->GetMainWall()->GetDevices(1))
            EXPECT_EQ(d->GetSoundDirection(), c.Q) << c.Directions;
    }
}

// ---------------------------------------------------------------- sound

TEST_F(RoomModelTest, TheDefaultRoomTypeIsStoredWithTheFirstSoundLevel)
{
    Cls_Room* room = NewRoom(10, 10, 6); // 600 m³: a factory
    ASSERT_EQ(room->GetAcousticData(), -1);
    Choose(*room, 1, kPlain, 1, 1).SetAk(0.01);
    Build(*room, 1);
    room->CalcDevice3DPositions();
    room->GetSoundLevel({5, 1.5f, 5}, 20);
    EXPECT_EQ(room->GetAcousticType(), 0);
    EXPECT_EQ(room->GetAcousticData(), 27);
    const Cls_Room stored(room->GetID());
    EXPECT_EQ(stored.GetAcousticData(), 27);
}

TEST_F(RoomModelTest, SoundFallsWithDistanceAndAddsUpOverTheDevices)
{
    Data(kPlain).SetK1(40); // every device radiates 40 dB(A)
    Data(kPlain).SetK2(0);
    Data(kPlain).SetK3(0);
    // An office 5 x 4 x 3 m: mean absorption 22.8/94, room constant S·α/(1 − α).
    const double alpha = 22.8 / 94;
    const double reverberant = 4 * (1 - alpha) / (94 * alpha);
    auto expected = [&](std::initializer_list<double> Distances) {
        double sum = 0;
        for (double r : Distances)
            sum += std::pow(10.0, (40 + 10 * std::log10(2 / (12.566370614359172 * r * r) + reverberant)) / 10);
        return 10 * std::log10(sum);
    };

    Cls_Room* single = NewRoom(5, 4, 3);
    single->SetAcousticType(0);
    single->SetAcousticData(0);
    Choose(*single, 1, kPlain, 1, 1).SetAk(0.01); // one device at (2.5, 3, 2)
    Build(*single, 1);
    single->CalcDevice3DPositions();
    const double near = single->GetSoundLevel({2.5f, 1.5f, 2}, 20);
    const double far = single->GetSoundLevel({2.5f, 0.5f, 2}, 20);
    EXPECT_NEAR(near, expected({1.5}), 1e-4);
    EXPECT_NEAR(far, expected({2.5}), 1e-4);
    EXPECT_GT(near, far);

    Cls_Room* pair = NewRoom(5, 4, 3);
    pair->SetAcousticType(0);
    pair->SetAcousticData(0);
    Choose(*pair, 1, kPlain, 1, 2).SetAk(0.01); // devices at (1.25, 3, 2) and (3.75, 3, 2)
    Build(*pair, 1);
    pair->CalcDevice3DPositions();
    const double both = pair->GetSoundLevel({2.5f, 0.5f, 2}, 20);
    // Two sources at one distance are 3 dB louder than one of them.
    EXPECT_NEAR(both, expected({std::sqrt(7.8125), std::sqrt(7.8125)}), 1e-4);
    EXPECT_NEAR(both - expected({std::sqrt(7.8125)}), 10 * std::log10(2.0), 1e-4);
}

TEST_F(RoomModelTest, TheSpectrumFindsTheLoudestAndTheQuietestPlace)
{
    Data(kThreeWay).SetK1(40);
    Data(kThreeWay).SetK2(0);
    Data(kThreeWay).SetK3(0);
    Cls_Room* room = NewRoom(5, 4, 3);
    room->SetAcousticType(1);
    room->SetAcousticData(0.6); // reverberation time
    Choose(*room, 1, kThreeWay, 1, 1).SetAk(0.01);
    Build(*room, 1);
    room->GetMainWall()->GetCols(1)[0]->SetDistanceFromRefWall(1.0); // the device at x 1, z 2
    Cls_SimSetting* setting = room->FindSimSetting(3, true, true);
    ASSERT_NE(setting, nullptr);
    const TSoundData data = room->GetSoundSpectrum(*setting);
    EXPECT_EQ(data.RTime, 0.6);
    // Loudest right under the device, quietest in the far corners of the comfort zone (x 4.5);
    // a sitting person's place is given by the middle of the figure.
    EXPECT_EQ(data.Standing.HumanPosMax, 1.0);
    EXPECT_EQ(data.Standing.HumanPosMin, 4.5);
    EXPECT_NEAR(data.Sitting.HumanPosMax, 1.0 + 0.32692305, 1e-9);
    EXPECT_NEAR(data.Sitting.HumanPosMin, 4.5 + 0.32692305, 1e-9);
    for (const TSoundMinMax* range : {&data.Standing, &data.Sitting})
        EXPECT_LT(range->MinSoundPressure, range->MaxSoundPressure);
    // The chest is nearer the floor, further from the device, than the head.
    EXPECT_LT(data.Sitting.MaxSoundPressure, data.Standing.MaxSoundPressure);

    // The occupant of the section stands between the two.
    THumanMeasuringPoints human;
    room->CalcHumanSoundPressure(*setting, human);
    EXPECT_GT(human.GetSoundAtHead(), data.Standing.MinSoundPressure);
    EXPECT_LT(human.GetSoundAtHead(), data.Standing.MaxSoundPressure);
    EXPECT_GT(human.GetSoundAtChest(), data.Sitting.MinSoundPressure);
    EXPECT_LT(human.GetSoundAtChest(), human.GetSoundAtHead());
}

// The scan over the comfort zone finds the levels and places a probe-by-probe scan finds: the
// comfort zone's corners, edge middles and centre, then each device and the midpoint of it and
// every later device, each probe heard device by device.
TEST_F(RoomModelTest, TheSpectrumOfACeilingGridIsThatOfEachProbe)
{
    Data(kPlain).SetK1(40);
    Data(kPlain).SetK2(0);
    Data(kPlain).SetK3(0);
    for (int n : {1, 3, 6}) {
        SCOPED_TRACE(n);
        Cls_Room* room = NewRoom(12, 9, 3);
        room->SetAcousticType(0);
        room->SetAcousticData(1);
        Choose(*room, 1, kPlain, 1, n * n, n).SetAk(0.01);
        Build(*room, 1);
        int view = 0, second = 0;
        room->GetAvailableSimViews(view, second);
        Cls_SimSetting* setting = room->FindSimSetting(view, true, true);
        ASSERT_NE(setting, nullptr);
        const TSoundData data = room->GetSoundSpectrum(*setting);

        const TDeviceList& devices = room->GetMainWall()->GetDevices(GK_Supply);
        ASSERT_EQ(devices.size(), size_t(n * n));
        double headY = 0, chestY = 0;
        THumanMeasuringPoints::GetHumanSoundHeights(setting->GetHumanSize(), headY, chestY);
        std::vector<std::pair<double, double>> probes;
        const double x1 = 0.5, x2 = 11.5, z1 = 0.5, z2 = 8.5, xm = 6, zm = 4.5;
        probes.insert(probes.end(), {{x1, z1}, {x1, z2}, {x2, z2}, {x2, z1}, {x1, zm}, {xm, z2}, {x2, zm}, {xm, z1}, {xm, zm}});
        for (size_t i = 0; i < devices.size(); ++i) {
            const TPoint3D a = devices[i]->Get3D();
            probes.emplace_back(a.X, a.Z);
            for (size_t j = i + 1; j < devices.size(); ++j) {
                const TPoint3D b = devices[j]->Get3D();
                probes.emplace_back((double(a.X) + b.X) / 2, (double(a.Z) + b.Z) / 2);
            }
        }
        TSoundMinMax standing, sitting;
        standing.MinSoundPressure = sitting.MinSoundPressure = INT_MAX;
        auto update = [](TSoundMinMax& Range, double Level, double Position) {
            if (Level > Range.MaxSoundPressure) {
                Range.MaxSoundPressure = Level;
                Range.HumanPosMax = Position;
            }
            if (Level < Range.MinSoundPressure) {
                Range.MinSoundPressure = Level;
                Range.HumanPosMin = Position;
            }
        };
        const double airflow = setting->GetUnitAirflow();
        for (const auto& [x, z] : probes) {
            const double position = view == 3 ? x : z;
            update(standing, room->GetSoundLevel({float(x), float(headY), float(z)}, airflow), position);
            update(sitting, room->GetSoundLevel({float(x), float(chestY), float(z)}, airflow),
                   position + THumanMeasuringPoints::CenterX);
        }
        for (const auto& [found, expected] : {std::pair{data.Standing, standing}, std::pair{data.Sitting, sitting}}) {
            EXPECT_EQ(found.MaxSoundPressure, expected.MaxSoundPressure);
            EXPECT_EQ(found.MinSoundPressure, expected.MinSoundPressure);
            EXPECT_EQ(found.HumanPosMax, expected.HumanPosMax);
            EXPECT_EQ(found.HumanPosMin, expected.HumanPosMin);
        }
        EXPECT_LT(standing.MinSoundPressure, standing.MaxSoundPressure);
    }
}

} // namespace
