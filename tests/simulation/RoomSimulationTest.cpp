// Whole simulations of rooms laid out with ranges of the sample catalogue, as the simulation
// screen runs them: one room per kind of jet in both seasons, both profiles and every section its
// layout offers, and every supply range of the catalogue in a default room. Each run must end
// (a watchdog stops the program otherwise) with nothing that is not a finite number; two runs give
// the same results, and a second simulation leaves the first one's results alone.

#include "model/RoomFixture.h"

#include "RecordJson.h"
#include "RoomLayout.h"
#include "RoomSimulation.h"
#include "SimulationJson.h"
#include "ClWall.h"

#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

using namespace brisavent;

namespace {

// Ends the program when Body runs longer than Seconds: a trace that never ends fails the test
// instead of hanging it.
template <class F>
void WithWatchdog(int Seconds, F Body)
{
    std::atomic<bool> done{false};
    std::thread dog([&] {
        for (int tenth = 0; tenth < Seconds * 10 && !done; ++tenth)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            std::fprintf(stderr, "watchdog: the simulation did not end within %d s\n", Seconds);
            std::_Exit(3);
        }
    });
    Body();
    done = true;
    dog.join();
}

bool Finite(double V) { return std::isfinite(V); }

void ExpectFiniteResults(const TRoomSimulation& Sim, const QString& What)
{
    for (const TSectionSimulation* section : {&Sim.Shown(), Sim.Other()}) {
        if (!section)
            continue;
        EXPECT_EQ(section->DroppedZones, 0) << What.toStdString();
        for (const auto& zone : section->Zones)
            EXPECT_TRUE(zone->IsConsistent()) << What.toStdString();
        for (const TSpeedData& l : section->Labels())
            EXPECT_TRUE(Finite(l.P.X) && Finite(l.P.Y) && Finite(l.SpeedAtPoint) && Finite(l.TempAtPoint))
                << What.toStdString();
    }
    if (const TResidualData* grid = Sim.Shown().Residual.get()) {
        for (int i = 0; i < grid->GetColumnCount(); ++i)
            for (int j = 0; j < grid->GetRowCount(); ++j)
                ASSERT_TRUE(Finite(grid->GetSpeed(i, j)) && Finite(grid->GetTemp(i, j))) << What.toStdString();
        EXPECT_GE(*Sim.AverageResidualSpeed(), 0.05);
        const THumanMeasuringPoints& human = Sim.Human();
        EXPECT_TRUE(Finite(human.GetSoundAtHead()) && Finite(human.GetSoundAtChest())) << What.toStdString();
        for (const TIntersection& p : human.GetSimResults())
            EXPECT_TRUE(Finite(p.SpeedAtPoint) && Finite(p.TempAtPoint) && Finite(p.DRAtPoint)) << What.toStdString();
    }
    // The document the command line prints has no null where a number belongs.
    const QByteArray json = QJsonDocument(SimulationToJson(Sim)).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(json.contains("null") && Sim.ForSpeed()) << What.toStdString();
}

class RoomSimulation : public test::RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        TObjectList products, indirect;
        QString error;
        const QString dir = QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/");
        ASSERT_TRUE(ReadRecordFile(dir + QStringLiteral("products.json"), QStringLiteral("products"),
                                   [] { return std::make_unique<Cls_Product>(); }, products, error))
            << error.toStdString();
        ASSERT_TRUE(ReadRecordFile(dir + QStringLiteral("indirect.json"), QStringLiteral("indirectData"),
                                   [] { return std::make_unique<Cls_IndirectData>(); }, indirect, error))
            << error.toStdString();
        TProductCatalogue::LoadCatalogue(std::move(products), {}, std::move(indirect), {}, QStringLiteral("2026-06-01"));
        TProductCatalogue::SetupUserProducts(2);
    }

    // A new room as the program makes one (the default room values), W x D x H.
    Cls_Room& DefaultRoom(double W = 6, double D = 4, double H = 2.4)
    {
        TRoomDefs defs;
        defs.Width = W;
        defs.Depth = D;
        defs.Height = H;
        return *Cls_Room::SaveRoom(*v_Floor, nullptr, QStringLiteral("Room"), defs, 0, -1);
    }

    static std::vector<const Cls_Product*> Sizes(const char* Range, int Kind = GK_Supply)
    {
        return test::RangeSizes(Range, Kind);
    }

    static bool Lay(Cls_Room& Room, const char* Range, int Quantity = 1, int Mounting = 0, int Rows = 1,
                    int Kind = GK_Supply)
    {
        return test::LayRange(Room, Range, Quantity, Mounting, Rows, Kind);
    }

    static void SetTemps(Cls_Room& Room, double SummerRoom, double SummerJet, double WinterRoom, double WinterJet)
    {
        Room.SetRoomSummerTemp(SummerRoom);
        Room.SetJetSummerTemp(SummerJet);
        Room.SetRoomWinterTemp(WinterRoom);
        Room.SetJetWinterTemp(WinterJet);
        Room.Update();
    }

    // Simulates every section the layout offers in both seasons and both profiles.
    static int SimulateAll(Cls_Room& Room, const QString& What)
    {
        int runs = 0;
        for (int view : TRoomSimulation::SimViews(Room))
            for (bool summer : {true, false})
                for (bool speed : {true, false}) {
                    Cls_SimSetting* setting = Room.FindSimSetting(view, summer, speed);
                    EXPECT_NE(setting, nullptr);
                    if (!setting)
                        continue;
                    TRoomSimulation::PrepareSetting(Room, *setting);
                    TRoomSimulation sim;
                    const QString run = QStringLiteral("%1, section %2, %3, %4")
                                            .arg(What)
                                            .arg(view)
                                            .arg(summer ? u"summer" : u"winter")
                                            .arg(speed ? u"velocity" : u"temperature");
                    EXPECT_EQ(sim.Run(TSimulationInput::FromRoom(Room, view, summer, speed)), 0) << run.toStdString();
                    EXPECT_EQ(sim.Shown().SimView, view);
                    EXPECT_FALSE(sim.Shown().Zones.empty()) << run.toStdString();
                    ExpectFiniteResults(sim, run);
                    ++runs;
                }
        return runs;
    }
};

// One room per kind of jet.
struct TCanonical {
    const char* Name;
    const char* Range;
    int Quantity, Mounting, Rows;
    double W, D, H;
    TJetType JetType;
    int Slots = -1;          // slots blowing each way: Slots left and Slots right
    int Angle = 0;
    const char* Exhaust = nullptr;
    int Length = 0;          // mm, shorter slots than the sizing's: the end slots stand at the
                             // comfort zone's edges and must stay inside the room
};

void PrintTo(const TCanonical& Case, std::ostream* Out) { *Out << Case.Name; }

class CanonicalRooms : public RoomSimulation, public ::testing::WithParamInterface<TCanonical> {};

TEST_P(CanonicalRooms, EveryRunEndsWithFiniteResults)
{
    const TCanonical& c = GetParam();
    Cls_Room& room = DefaultRoom(c.W, c.D, c.H);
    SetTemps(room, 26, 16, 20, 30);
    room.SetAngle(c.Angle);
    room.SetSupplyAndExhaust(c.Exhaust != nullptr);
    room.Update();
    ASSERT_TRUE(Lay(room, c.Range, c.Quantity, c.Mounting, c.Rows)) << c.Name;
    Cls_SelSetting& supply = *room.FindSelSetting(GK_Supply);
    if (c.Slots > 0) {
        supply.SetSlots(2 * c.Slots);
        supply.SetSlotDistribution(Cls_SelSetting::EncodeSlotOrientation(2 * c.Slots, c.Slots));
    }
    if (c.Length > 0)
        supply.SetLength(c.Length);
    supply.Update();
    if (c.Exhaust) {
        ASSERT_TRUE(Lay(room, c.Exhaust, c.Quantity, 0, 1, GK_Exhaust)) << c.Name;
    }
    EXPECT_EQ(room.GetJetType(), c.JetType) << c.Name;
    ASSERT_EQ(TRoomSimulation::CheckReady(room), 0) << c.Name;
    int runs = 0;
    WithWatchdog(120, [&] { runs = SimulateAll(room, QString::fromLatin1(c.Name)); });
    EXPECT_GE(runs, 4);
}

INSTANTIATE_TEST_SUITE_P(
    JetTypes, CanonicalRooms,
    ::testing::Values(
        TCanonical{"CompactWallCeiling", "DQA", 4, 0, 2, 6, 4, 2.4, TJetType::CompactWall},
        TCanonical{"LinearWallSlotsBothWays", "SLD", 2, 0, 1, 8, 5, 2.6, TJetType::LinearWall, 1, 0, nullptr, 800},
        TCanonical{"RadialWallSwirl", "TWR", 4, 0, 2, 8, 6, 3, TJetType::RadialWall},
        TCanonical{"CompactFreeWallGrille", "GWA", 1, 6, 1, 8, 4, 5, TJetType::CompactFree},
        TCanonical{"CompactFreeTwoWalls", "GWA", 2, 10, 1, 8, 4, 3, TJetType::CompactFree},
        TCanonical{"LinearFreeSlotOnAWall", "SLD", 1, 8, 1, 6, 5, 4, TJetType::LinearFree},
        TCanonical{"RadialFreeSwirlOnAWall", "TWR", 1, 7, 1, 6, 4, 4, TJetType::RadialFree},
        TCanonical{"LinearVertical", "SLP", 2, 0, 1, 8, 5, 3, TJetType::LinearVertFree, -1, 0, nullptr, 800},
        TCanonical{"ButterflyAngled", "CRB", 2, 0, 1, 6, 4, 3, TJetType::RadialVertFree, -1, 30},
        TCanonical{"HighHeightNozzle", "HHJ", 2, 0, 1, 20, 10, 8, TJetType::RadialVertFree},
        TCanonical{"DuctBottom", "DDG", 4, 12, 2, 8, 6, 4, TJetType::CompactVertFree},
        TCanonical{"DuctLeft", "DDG", 2, 13, 1, 8, 6, 4, TJetType::CompactFree},
        TCanonical{"DuctBothSides", "DDG", 4, 15, 1, 8, 6, 4, TJetType::CompactFree},
        TCanonical{"DisplacementFlat", "DVF", 1, 0, 1, 6, 4, 3, TJetType::CompactFree},
        TCanonical{"DisplacementSemicircular", "DVS", 1, 8, 1, 6, 4, 3, TJetType::CompactFree},
        TCanonical{"DisplacementCorner", "DVC", 2, 10, 1, 6, 4, 3, TJetType::CompactFree},
        TCanonical{"Inlet", "VIA", 1, 0, 1, 4, 3, 2.6, TJetType::CompactFree},
        TCanonical{"FloorGrille", "FGL", 2, 0, 1, 6, 4, 3, TJetType::CompactVertFree},
        TCanonical{"FloorSwirl", "FSW", 2, 0, 1, 6, 4, 3, TJetType::RadialVertFree},
        TCanonical{"CeilingWithExhaustGrilles", "DQA", 2, 0, 1, 8, 4, 3, TJetType::CompactWall, -1, 0, "XCG"},
        TCanonical{"WallGrilleWithWallExhaust", "GWA", 1, 6, 1, 6, 4, 3, TJetType::CompactFree, -1, 0, "XWG"}),
    [](const ::testing::TestParamInfo<TCanonical>& Info) { return std::string(Info.param.Name); });

// Every supply range of the sample catalogue in a default room: every run ends and nothing is not
// a finite number. Ranges the sizing finds no size of for the room are left out.
class CatalogueSweep : public RoomSimulation, public ::testing::WithParamInterface<const char*> {};

TEST_P(CatalogueSweep, DefaultRoom)
{
    Cls_Room& room = DefaultRoom();
    const std::vector<const Cls_Product*> sizes = Sizes(GetParam());
    ASSERT_FALSE(sizes.empty());
    if (!ChooseFirstSize(room, GK_Supply, sizes)) {
        const QString range = QString::fromLatin1(GetParam());
        EXPECT_TRUE(range == u"CRN" || range == u"GCZ") << GetParam(); // no performance data, no area
        return;
    }
    ApplyLayout(room, GK_Supply);
    SetTemps(room, 26, 16, 20, 30);
    ASSERT_EQ(TRoomSimulation::CheckReady(room), 0);
    WithWatchdog(120, [&] { SimulateAll(room, QString::fromLatin1(GetParam())); });
}

INSTANTIATE_TEST_SUITE_P(SupplyRanges, CatalogueSweep,
                         ::testing::Values("DQA", "DQF-600", "GCR", "LDA", "SLD", "SLA", "SLP", "TWR", "TWQ", "CRB",
                                           "HLF", "HHJ", "GWA", "LWB", "VIA", "DVF", "DVS", "DVC", "FGL", "FSW", "DDG",
                                           "KLD", "DQX", "GWO", "TWN", "CRN", "GCZ"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             std::string name = Info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(RoomSimulation, CatalogueSweepCoversEverySupplyRange)
{
    std::set<QString> ranges;
    for (const Cls_Product* p : TProductCatalogue::GetGrillList(GK_Supply))
        ranges.insert(p->GetRange().section(u'_', 0, 0));
    EXPECT_EQ(ranges.size(), 27u);
}

TEST_F(RoomSimulation, RunsAreRepeatableAndIndependent)
{
    Cls_Room& office = DefaultRoom();
    SetTemps(office, 26, 16, 20, 30);
    ASSERT_TRUE(Lay(office, "DQA", 4, 0, 2));
    TRoomSimulation first, second;
    ASSERT_EQ(first.Run(TSimulationInput::FromRoom(office, 3, true, true)), 0);
    const QJsonObject firstJson = SimulationToJson(first, false);
    ASSERT_EQ(second.Run(TSimulationInput::FromRoom(office, 3, true, true)), 0);
    EXPECT_EQ(SimulationToJson(second, false), firstJson);

    // Another simulation of another room, in the other profile, leaves the first one's results
    // as they were.
    Cls_Room& hall = DefaultRoom(20, 10, 6);
    SetTemps(hall, 28, 14, 18, 32);
    ASSERT_TRUE(Lay(hall, "TWR", 2));
    TRoomSimulation other;
    ASSERT_EQ(other.Run(TSimulationInput::FromRoom(hall, 3, false, false)), 0);
    EXPECT_EQ(SimulationToJson(first, false), firstJson);
    EXPECT_NE(SimulationToJson(other, false), firstJson);
}

TEST_F(RoomSimulation, NotReady)
{
    Cls_Room& room = DefaultRoom();
    EXPECT_EQ(TRoomSimulation::CheckReady(room), 108); // no product
    TRoomSimulation sim;
    EXPECT_EQ(sim.Run(TSimulationInput::FromRoom(room, 3, true, true)), 108);
    ASSERT_TRUE(Lay(room, "DQA"));
    room.SetSupplyAndExhaust(true);
    EXPECT_EQ(TRoomSimulation::CheckReady(room), 106); // no exhaust range
    ASSERT_TRUE(Lay(room, "XCG", 1, 0, 1, GK_Exhaust));
    EXPECT_EQ(TRoomSimulation::CheckReady(room), 0);
    // A room too small for its diffuser.
    Cls_Room& cupboard = DefaultRoom(0.4, 0.4, 2.4);
    ASSERT_TRUE(Lay(cupboard, "DQA"));
    cupboard.FindSelSetting(GK_Supply)->SetLength(600);
    cupboard.FindSelSetting(GK_Supply)->SetWidth(600);
    EXPECT_EQ(TRoomSimulation::CheckReady(cupboard), 656);
}

// The values of the room's records: the room, its selections, its simulation settings and its
// devices, each field as it reads.
QStringList RecordValues(Cls_Room& Room)
{
    QStringList values;
    const auto add = [&](const TRepObject& Record) {
        for (int i = 0; i < Record.GetSlotCount(); ++i) {
            const TRepVal v = Record.GetVal(i);
            values << QStringLiteral("%1:%2:%3:%4").arg(Record.GetTID()).arg(i).arg(v.DblVal, 0, 'g', 17).arg(v.StrVal);
        }
    };
    add(Room);
    for (const auto& setting : Room.GetSelSettings())
        add(*setting);
    for (int view : {1, 3})
        for (bool summer : {true, false})
            for (bool speed : {true, false})
                if (const Cls_SimSetting* setting = Room.FindSimSetting(view, summer, speed))
                    add(*setting);
    if (const Cls_Wall* wall = Room.GetMainWall())
        for (int kind : {GK_Supply, GK_Exhaust})
            for (const auto& device : wall->GetDevices(kind))
                add(*device);
    return values;
}

TEST_F(RoomSimulation, OccupantAndSound)
{
    Cls_Room& office = DefaultRoom();
    SetTemps(office, 26, 16, 20, 30);
    ASSERT_TRUE(Lay(office, "DQA", 4, 0, 2));
    Cls_SimSetting& setting = *office.FindSimSetting(3, true, true);
    // A figure standing past the comfort zone's right side stands within it for the run; the
    // setting keeps its value until the screen brings it within the zone.
    setting.SetHumanPos(5.9);
    TRoomSimulation sim;
    ASSERT_EQ(sim.Run(TSimulationInput::FromRoom(office, 3, true, true)), 0);
    const double right = office.GetWidth() - office.GetComfortDistanceRight();
    EXPECT_NEAR(sim.Human().GetSimOffset() + sim.Human().GetHumanWidth(), right, 1e-9);
    EXPECT_EQ(setting.GetHumanPos(), 5.9);
    TRoomSimulation::PrepareSetting(office, setting);
    EXPECT_NEAR(office.FindSimSetting(3, true, false)->GetHumanPos(), sim.Human().GetSimOffset(), 1e-9);
    // The points inside the comfort zone have the velocity of their cell (the one on its edge has
    // none).
    int measured = 0;
    for (int i = 1; i <= THumanMeasuringPoints::PointCount; ++i)
        if (sim.Human().IsPointSet(i) && sim.Human().GetSimResults()[size_t(i - 1)].SpeedAtPoint > 0.049)
            ++measured;
    EXPECT_EQ(measured, 4);
    EXPECT_GT(sim.Human().GetSoundAtHead(), 10);
    EXPECT_GT(sim.Human().GetSoundAtChest(), 10);
    ASSERT_TRUE(sim.AverageResidualSpeed());
    // The sound at the occupant is the room's, at the figure's head.
    TPoint3D head, chest;
    THumanMeasuringPoints::GetHuman3DSoundPoints(office.GetWidth(), office.GetHeight(), office.GetDepth(), setting,
                                                 office.FindSimSetting(1, true, true), head, chest);
    EXPECT_DOUBLE_EQ(sim.Human().GetSoundAtHead(), office.GetSoundLevel(head, setting.GetUnitAirflow()));
    // A temperature profile has no residual grid of its own, but the occupant's values and sound
    // are those of the velocity profile, also after the occupant moved.
    TRoomSimulation temperature;
    ASSERT_EQ(temperature.Run(TSimulationInput::FromRoom(office, 3, true, false)), 0);
    EXPECT_FALSE(temperature.AverageResidualSpeed());
    for (int i = 1; i <= 5; ++i) {
        ASSERT_EQ(temperature.Human().IsPointSet(i), sim.Human().IsPointSet(i)) << i;
        const TIntersection& a = temperature.Human().GetSimResults()[size_t(i - 1)];
        const TIntersection& b = sim.Human().GetSimResults()[size_t(i - 1)];
        EXPECT_DOUBLE_EQ(a.TempAtPoint, b.TempAtPoint) << i;
        EXPECT_DOUBLE_EQ(a.SpeedAtPoint, b.SpeedAtPoint) << i;
    }
    EXPECT_DOUBLE_EQ(temperature.Human().GetSoundAtHead(), sim.Human().GetSoundAtHead());
    const double x = temperature.Human().GetSimOffset() - 0.4;
    ASSERT_TRUE(temperature.MoveOccupant(x));
    ASSERT_TRUE(sim.MoveOccupant(x));
    EXPECT_DOUBLE_EQ(temperature.Human().GetSimOffset(), x);
    EXPECT_DOUBLE_EQ(temperature.Human().GetSimResults()[1].SpeedAtPoint, sim.Human().GetSimResults()[1].SpeedAtPoint);
}

// A run reads its input and writes to no record: not the section shown, not the figure it moved
// into the comfort zone, not the acoustic data; moving the occupant afterwards writes none either.
// An input's airflow is the run's alone.
TEST_F(RoomSimulation, RunWritesNoRecord)
{
    Cls_Room& office = DefaultRoom();
    SetTemps(office, 26, 16, 20, 30);
    ASSERT_TRUE(Lay(office, "DQA", 4, 0, 2));
    office.FindSimSetting(3, true, true)->SetHumanPos(5.9);
    office.SetSimView(3);
    for (bool speed : {true, false}) {
        const TSimulationInput input = TSimulationInput::FromRoom(office, 1, true, speed, 12.5);
        const QStringList before = RecordValues(office);
        TRoomSimulation sim;
        ASSERT_EQ(sim.Run(input), 0);
        EXPECT_EQ(sim.Shown().SimView, 1);
        EXPECT_EQ(sim.Shown().Setup.UnitAirflow, 12.5);
        for (const TSimDevice& device : sim.Shown().Diffusers)
            EXPECT_EQ(device.Airflow, 12.5);
        if (speed)
            EXPECT_TRUE(sim.MoveOccupant(0.5));
        EXPECT_EQ(RecordValues(office), before) << (speed ? "velocity" : "temperature");
        EXPECT_EQ(office.GetSimView(), 3);
    }
    EXPECT_NE(office.FindSimSetting(1, true, false)->GetUnitAirflow(), 12.5);
}

} // namespace
