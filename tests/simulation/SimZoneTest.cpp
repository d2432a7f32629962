// The jets of one section traced on their own: the outlet values and jet formulas checked against
// values worked out by hand, wall attachment and separation, parallel jets, impingement, the
// degenerate jets that used to give numbers that are not numbers, labels, and the primary zones
// a layout gives.

#include "SimZone.h"
#include "JetFormulas.h"

#include "AirProperties.h"
#include "AppMetaData.h"
#include "ClDevice.h"
#include "ClSelSetting.h"
#include "ResidualData.h"
#include "RoomZones.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

// A section W x H with a comfort zone 0.5 m from either side, 1.8 m high, and one outlet of
// 0.05 m² with K 3.5 blowing 100 l/s (u0 = 2 m/s).
TJetSetup Section(double W, double H, TJetType JetType, double RoomTemp = 20, double JetTemp = 20)
{
    TJetSetup s;
    s.SimView = 3;
    s.Projection.ProjWidth = W;
    s.Projection.ProjHeight = H;
    s.Projection.Comfort = {{0.5, 0}, {W - 0.5, 1.8}};
    s.Projection.ComfortWidth = W - 1;
    s.Projection.ComfortHeight = 1.8;
    s.JetType = JetType;
    s.Category = 1;
    s.K = 3.5;
    s.SelAk = 0.05;
    s.Diameter = 0.25;
    s.DeviceInfo.Length = 0.6;
    s.DeviceInfo.Width = 0.3;
    s.UnitAirflow = 100;
    s.RoomTemp = RoomTemp;
    s.JetTemp = JetTemp;
    s.Speeds = {0.5, 0.25, 0.12, 0};
    s.Prandtl = TAirProperties::Prandtl(RoomTemp);
    s.Expansion20 = TAirProperties::ThermalExpansion(20);
    return s;
}

// One jet traced in its section, with the section's shared data.
struct TJet {
    TJetSetup Setup;
    TSimDevice Device;
    std::unique_ptr<TResidualData> Residual;
    std::unique_ptr<TSimContext> Context;
    std::unique_ptr<TZone> Zone;
    bool Traced = false;

    TJet(const TJetSetup& S, double X, double Y, TJetFlow Flow, TMoveDirection Direction, const TZoneRect& Rect,
         double Ak = 0.05, bool WithResidual = false, const TSimVals* DeltaTs = nullptr)
        : Setup(S)
    {
        Device.SimX = X;
        Device.SimY = Y;
        if (WithResidual)
            Residual = std::make_unique<TResidualData>(Setup.Projection.Comfort, Setup.RoomTemp);
        Context = std::make_unique<TSimContext>(Setup, std::vector<TSimDevice>{}, Residual.get());
        if (DeltaTs)
            Context->SetupContourTemps(*DeltaTs);
        Zone = TZone::CreatePrim(Device, Setup, Flow, Direction, Ak, Rect);
        Traced = Zone->ResetZone(*Context);
        if (Traced)
            Zone->CalcSpeedPath(*Context);
    }
    // The centre-line data at path length S (the first point at or beyond it).
    const TCenterData* At(double S) const
    {
        for (const TCenterData& d : Zone->GetCenterData())
            if (d.S >= S - 1e-9)
                return &d;
        return nullptr;
    }
};

void ExpectAllFinite(const TJet& Jet)
{
    EXPECT_TRUE(Jet.Zone->IsConsistent());
    for (const TSpeedData& l : Jet.Context->Labels()) {
        EXPECT_TRUE(std::isfinite(l.P.X) && std::isfinite(l.P.Y));
        EXPECT_TRUE(std::isfinite(l.SpeedAtPoint) && std::isfinite(l.TempAtPoint));
    }
}

TEST(SimZone, IsothermalFreeJet)
{
    const TJet jet(Section(12, 6, TJetType::CompactFree), 0, 3, TJetFlow::Perpendicular, TMoveDirection::XIncreases,
                   {{0, 0}, {12, 6}});
    ASSERT_TRUE(jet.Traced);
    EXPECT_DOUBLE_EQ(jet.Zone->GetU0(), 2.0);
    EXPECT_NEAR(jet.Zone->GetH0(), 0.2236068, 1e-7);
    EXPECT_EQ(jet.Zone->GetAr0(), 0);
    // u_c = u0·K1·h0/S
    const TCenterData* two = jet.At(2);
    ASSERT_NE(two, nullptr);
    EXPECT_NEAR(two->S, 2, 1e-9);
    EXPECT_NEAR(two->Velocity, 0.782624, 1e-6);
    // No buoyancy: level and free all the way to the far wall, where it meets the wall.
    for (size_t i = 0; i < jet.Zone->GetCenterLine().size(); ++i) {
        EXPECT_EQ(jet.Zone->GetCenterLine()[i].Y, 3);
        EXPECT_EQ(jet.Zone->GetCenterData()[i].JetType, TJetType::CompactFree);
    }
    EXPECT_EQ(jet.Zone->GetCenterLine().back().X, 12);
    ExpectAllFinite(jet);
}

TEST(SimZone, IsothermalJetFollowsItsBlowAngle)
{
    TJetSetup setup = Section(12, 6, TJetType::CompactFree);
    setup.Angle = 10;
    const TJet jet(setup, 0, 2, TJetFlow::Perpendicular, TMoveDirection::XIncreases, {{0, 0}, {12, 6}});
    const auto& line = jet.Zone->GetCenterLine();
    ASSERT_GT(line.size(), 100u);
    // A straight line rising at 10° (points rounded to millimetres) up to the far wall, where the
    // jet meets it.
    size_t last = 1;
    while (last + 1 < line.size() && line[last + 1].X < 12)
        ++last;
    const TZonePoint a = line[1], b = line[last];
    EXPECT_GT(b.X, 11.9);
    EXPECT_NEAR((b.Y - a.Y) / (b.X - a.X), std::tan(10 * M_PI / 180), 1e-3);
    for (size_t i = 1; i <= last; ++i) {
        const double onLine = a.Y + (line[i].X - a.X) * (b.Y - a.Y) / (b.X - a.X);
        EXPECT_NEAR(line[i].Y, onLine, 0.0015) << i; // three roundings to the millimetre
    }
    EXPECT_EQ(line.back().X, 12);
}

TEST(SimZone, ColdCeilingJetSeparatesAndFalls)
{
    const TJet jet(Section(10, 3, TJetType::CompactWall, 26, 16), 2, 3, TJetFlow::RightOnly,
                   TMoveDirection::XIncreases, {{2, 0}, {10, 3}});
    ASSERT_TRUE(jet.Traced);
    EXPECT_NEAR(jet.Zone->GetAr0(), -0.01832554, 1e-8);
    EXPECT_NEAR(3.5 * std::sqrt((1 + TAirProperties::Prandtl(26)) / 2), 3.2393515, 1e-7); // K_T
    // Separation at 0.55·h0·K1/√(|Ar0|·K_T) = 1.76668 m: the first step at or beyond it.
    const double xSep = 1.76668;
    const auto& data = jet.Zone->GetCenterData();
    size_t sep = 0;
    while (sep < data.size() && data[sep].JetType == TJetType::CompactWall)
        ++sep;
    ASSERT_LT(sep, data.size());
    EXPECT_EQ(data[sep].JetType, TJetType::CompactFree);
    EXPECT_GE(data[sep].S, xSep);
    EXPECT_LT(data[sep].S, xSep + 0.02 + 1e-9);
    // The free jet goes on with the velocity it has: the step across the separation decays as
    // the wall jet's steps before it did (u_c = u0·K1·h0/S: u ∝ 1/S).
    ASSERT_GE(sep, 2u);
    EXPECT_NEAR(data[sep].Velocity / data[sep - 1].Velocity, data[sep - 2].S / data[sep - 1].S, 0.01);
    // Then it decays as a free jet (K1/√2) from a virtual origin moved to keep that velocity,
    // and gains speed as it falls: faster than the same free jet without buoyancy.
    const double h0 = jet.Zone->GetH0(), u0 = jet.Zone->GetU0();
    const double origin = u0 * (3.5 / std::sqrt(2.0)) * h0 / data[sep].Velocity - data[sep].S;
    const TCenterData& end = data[data.size() - 2];
    EXPECT_GT(end.Velocity, u0 * (3.5 / std::sqrt(2.0)) * h0 / (end.S + origin) * 1.02);
    EXPECT_LE(end.Velocity, u0);
    // The cold free jet falls away from the ceiling.
    EXPECT_LT(jet.Zone->GetCenterLine()[data.size() - 2].Y, 3);
}

TEST(SimZone, WarmCeilingJetNeverSeparates)
{
    const TJet jet(Section(10, 3, TJetType::CompactWall, 20, 30), 2, 3, TJetFlow::RightOnly,
                   TMoveDirection::XIncreases, {{2, 0}, {10, 3}});
    for (size_t i = 0; i < jet.Zone->GetCenterLine().size(); ++i) {
        EXPECT_EQ(jet.Zone->GetCenterData()[i].JetType, TJetType::CompactWall);
        EXPECT_EQ(jet.Zone->GetCenterLine()[i].Y, 3);
    }
    EXPECT_EQ(jet.Zone->GetCenterLine().back().X, 10);
}

TEST(SimZone, ParallelJets)
{
    // (1 - exp(-0.4865/(n + 0.8265)·S/s))·(0.2376·n + 0.841) with n = 2, s = 1 m.
    EXPECT_EQ(jet::ParallelFactor(2, 1, 1), 1); // 0.208121: below 1
    EXPECT_NEAR(jet::ParallelFactor(2, 1, 10), 1.080798, 1e-6);
    EXPECT_EQ(jet::ParallelFactor(1, 1, 10), 1);
    EXPECT_EQ(jet::ParallelFactor(2, 0, 10), 1); // no spacing: no factor
    TJetSetup parallel = Section(20, 6, TJetType::CompactFree);
    parallel.ParDevices = 2;
    parallel.ParDistance = 1;
    const TJet one(Section(20, 6, TJetType::CompactFree), 0, 3, TJetFlow::Perpendicular, TMoveDirection::XIncreases,
                   {{0, 0}, {20, 6}});
    const TJet two(parallel, 0, 3, TJetFlow::Perpendicular, TMoveDirection::XIncreases, {{0, 0}, {20, 6}});
    EXPECT_NEAR(two.At(10)->Velocity / one.At(10)->Velocity, 1.080798, 1e-6);
    EXPECT_DOUBLE_EQ(two.At(1)->Velocity, one.At(1)->Velocity);
}

TEST(SimZone, ImpingementSharesTheOutlet)
{
    // A vertical jet hits the floor at 90°: two floor jets, each with half of the momentum (an
    // outlet of half the area, h0/√2), each leaving with the velocity the jet arrives with.
    const TJet down(Section(6, 3, TJetType::CompactVertFree), 3, 3, TJetFlow::Perpendicular,
                    TMoveDirection::YDecreases, {{0, 0}, {6, 3}});
    const auto& split = down.Zone->GetSecondaryZones();
    ASSERT_EQ(split.size(), 2u);
    const double h0 = down.Zone->GetH0();
    EXPECT_NEAR(split[0]->GetH0(), std::sqrt(0.5) * h0, 1e-12);
    EXPECT_NEAR(split[1]->GetH0(), std::sqrt(0.5) * h0, 1e-12);
    const double arriving = down.Zone->GetCenterData().back().Velocity;
    ASSERT_GT(arriving, 0.2);
    for (const auto& wallJet : split)
        EXPECT_NEAR(wallJet->GetCenterData().front().Velocity, arriving, 0.02 * arriving);
    EXPECT_EQ(split[0]->GetZoneType(), TMoveDirection::XIncreases);
    EXPECT_EQ(split[1]->GetZoneType(), TMoveDirection::XDecreases);
    EXPECT_EQ(split[0]->GetStartJetType(), TJetType::CompactWall);
    EXPECT_EQ(down.Zone->GetSecZone2().size(), 1u); // the first floor jet, moved aside
    EXPECT_EQ(down.Zone->GetSecZone1().size(), 1u); // the second one

    // At 20° all goes to the first floor jet; the second has no share and ends at once.
    TJetSetup shallow = Section(12, 3, TJetType::CompactFree);
    shallow.Angle = -20;
    const TJet glancing(shallow, 0, 2, TJetFlow::Perpendicular, TMoveDirection::XIncreases, {{0, 0}, {12, 3}});
    const auto& floorJets = glancing.Zone->GetSecondaryZones();
    ASSERT_GE(floorJets.size(), 2u);
    EXPECT_NEAR(floorJets[0]->GetH0(), glancing.Zone->GetH0(), 1e-12);
    const TZone& none = *floorJets[floorJets.size() - 1];
    EXPECT_EQ(none.GetH0(), 0);
    EXPECT_EQ(none.GetCenterLine().size(), 1u);
    ExpectAllFinite(glancing);
}

// Jets that used to divide by zero or raise a negative number to a broken power, and outlets
// without air: every one ends, with nothing that is not a number.
TEST(SimZone, DegenerateJetsStayFinite)
{
    struct Case {
        const char* Name;
        TJetType JetType;
        double RoomTemp, JetTemp;
        int Angle;
        bool Butterfly;
        double Diameter;
        double Ak;
        bool ForSpeed;
        double Airflow;
    };
    const Case cases[] = {
        {"temperature profile at room temperature", TJetType::CompactWall, 22, 22, 0, false, 0.25, 0.05, false, 100},
        {"no share of the outlet, temperature profile", TJetType::CompactFree, 26, 16, 0, false, 0.25, 0, false, 100},
        {"no share of the outlet, velocity profile", TJetType::CompactFree, 26, 16, 0, false, 0.25, 0, true, 100},
        {"radial jet without a diameter", TJetType::RadialFree, 26, 16, 10, false, 0, 0.05, true, 100},
        {"butterfly blow at a negative angle", TJetType::LinearVertFree, 26, 16, -30, true, 0.25, 0.05, true, 100},
        {"vertical jet lifted by buoyancy", TJetType::CompactVertFree, 18, 40, 0, false, 0.25, 0.05, true, 5},
        {"a gale through a slot", TJetType::LinearWall, 26, 16, 0, false, 0.25, 0.05, true, 1e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TJetSetup setup = Section(6, 3, c.JetType, c.RoomTemp, c.JetTemp);
        setup.Angle = c.Angle;
        setup.Butterfly = c.Butterfly;
        setup.Diameter = c.Diameter;
        setup.ForSpeed = c.ForSpeed;
        setup.UnitAirflow = c.Airflow;
        const bool vertical = jet::IsVerticalType(c.JetType);
        const TSimVals deltaTs{6, 5, 3, 2};
        const TJet jet(setup, vertical ? 3 : 0.5, vertical ? 3 : 2.5, TJetFlow::RightOnly,
                       vertical ? TMoveDirection::YDecreases : TMoveDirection::XIncreases, {{0, 0}, {6, 3}}, c.Ak,
                       c.ForSpeed, c.ForSpeed ? nullptr : &deltaTs);
        ASSERT_TRUE(jet.Traced);
        ExpectAllFinite(jet);
        if (c.RoomTemp == c.JetTemp && !c.ForSpeed) {
            for (const TContour& contour : jet.Zone->GetContours())
                EXPECT_TRUE(contour.Points[0].empty());
        }
        if (c.Ak == 0) { // the outlet and one step
            EXPECT_EQ(jet.Zone->GetCenterLine().size(), 2u);
        }
        if (jet.Residual) {
            jet.Residual->Distribute();
            EXPECT_TRUE(std::isfinite(jet.Residual->GetAvgResidualSpeed()));
        }
    }
    // An outlet without air blows no jet.
    TJetSetup still = Section(6, 3, TJetType::CompactWall);
    still.UnitAirflow = 0;
    EXPECT_FALSE(TJet(still, 3, 3, TJetFlow::RightOnly, TMoveDirection::XIncreases, {{3, 0}, {6, 3}}).Traced);
    still.UnitAirflow = 100;
    still.SelAk = 0;
    EXPECT_FALSE(TJet(still, 3, 3, TJetFlow::RightOnly, TMoveDirection::XIncreases, {{3, 0}, {6, 3}}).Traced);
}

TEST(SimZone, JetEndingAtOnceSpawnsNothing)
{
    // A free jet leaving a device that stands in the corner of its zone meets the wall after two
    // points: too few to tell the direction of the impact, so it splits into nothing.
    const TJet jet(Section(6, 3, TJetType::CompactFree), 6, 1.5, TJetFlow::Perpendicular, TMoveDirection::XIncreases,
                   {{0, 0}, {6, 3}});
    EXPECT_LE(jet.Zone->GetCenterLine().size(), 2u);
    EXPECT_TRUE(jet.Zone->GetSecondaryZones().empty());
}

TEST(SimZone, FreeJetNearTheCeilingAttaches)
{
    // A grille on the left wall 0.2 m below the ceiling, blowing level: the jet attaches to the
    // ceiling as a wall jet with K1·√2, blowing right.
    const TJet jet(Section(6, 3, TJetType::CompactFree), 0, 2.8, TJetFlow::Perpendicular, TMoveDirection::XIncreases,
                   {{0, 0}, {6, 3}});
    EXPECT_EQ(jet.Zone->GetStartJetType(), TJetType::CompactWall);
    EXPECT_NEAR(jet.Zone->GetStartK1(), 3.5 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(jet.Zone->GetFlow(), TJetFlow::RightOnly);
    const auto& line = jet.Zone->GetCenterLine();
    ASSERT_GT(line.size(), 20u);
    EXPECT_EQ(line[0].Y, 2.8);       // the device
    EXPECT_EQ(line.back().Y, 3);      // along the ceiling
    // The start is smoothed: 15 points between the device's and the ceiling's.
    EXPECT_GT(line[10].Y, 2.8);
    ExpectAllFinite(jet);
}

TEST(SimZone, ButterflyJetsSpreadBothWays)
{
    // The two jets of a butterfly diffuser at 30°: the one of the zone left of the device blows to
    // the left, the other to the right.
    TJetSetup setup = Section(6, 3, TJetType::RadialVertFree, 26, 16);
    setup.Butterfly = true;
    setup.Angle = 30;
    const TJet left(setup, 3, 3, TJetFlow::Perpendicular, TMoveDirection::YDecreases, {{0, 0}, {3, 3}}, 0.025);
    const TJet right(setup, 3, 3, TJetFlow::Perpendicular, TMoveDirection::YDecreases, {{3, 0}, {6, 3}}, 0.025);
    for (const TZonePoint& p : left.Zone->GetCenterLine())
        EXPECT_LE(p.X, 3);
    for (const TZonePoint& p : right.Zone->GetCenterLine())
        EXPECT_GE(p.X, 3);
    EXPECT_LT(left.Zone->GetCenterLine()[10].X, 3);
    EXPECT_GT(right.Zone->GetCenterLine()[10].X, 3);
    ExpectAllFinite(left);
    ExpectAllFinite(right);
}

TEST(SimZone, ContourTemperatures)
{
    const TJetSetup cold = Section(6, 3, TJetType::CompactWall, 26, 16);
    TSimContext coolingContext(cold, {}, nullptr);
    coolingContext.SetupContourTemps({6, 5, 12, 0});
    EXPECT_EQ(coolingContext.GetContourTemps(), (std::array<double, 4>{20, 21, 16, 0}));
    const TJetSetup warm = Section(6, 3, TJetType::CompactWall, 20, 30);
    TSimContext heatingContext(warm, {}, nullptr);
    heatingContext.SetupContourTemps({6, 12, -1, 2});
    EXPECT_EQ(heatingContext.GetContourTemps(), (std::array<double, 4>{26, 30, 0, 22}));
}

TEST(SimZone, DuplicateLabels)
{
    auto label = [](int Type, int Pos, double X, double Y, double Speed) {
        TSpeedData l;
        l.SpeedType = Type;
        l.TextPos = Pos;
        l.P = {X, Y};
        l.SpeedAtPoint = Speed;
        return l;
    };
    struct Case {
        const char* Name;
        std::vector<TSpeedData> In;
        std::vector<double> KeptSpeeds;
    };
    const Case cases[] = {
        {"near-exhaust and meeting labels at an exhaust label's point",
         {label(6, 1, 1, 1, 0.6), label(8, 1, 1, 1, 0.7), label(7, 1, 1.0005, 1, 0.8)}, {0.6}},
        {"the exhaust label comes second", {label(8, 1, 1, 1, 0.7), label(6, 1, 1, 1, 0.6)}, {0.6}},
        {"a comfort label next to a wall jet's", {label(0, 0, 2, 1.8, 0.3), label(2, 2, 2.2, 1.82, 0.4)}, {0.3}},
        {"the wall jet's label comes second", {label(3, 2, 2.2, 1.82, 0.4), label(0, 0, 2, 1.8, 0.3)}, {0.3}},
        {"two of a kind 0.05 m apart keep the faster", {label(2, 1, 2, 1.8, 0.4), label(2, 1, 2.05, 1.8, 0.3)}, {0.4}},
        {"the faster comes second", {label(2, 1, 2, 1.8, 0.3), label(2, 1, 2.05, 1.8, 0.4)}, {0.4}},
        {"same speed: the earlier goes", {label(2, 1, 2, 1.8, 0.3), label(2, 1, 2.05, 1.8, 0.3)}, {0.3}},
        {"other text positions stay", {label(2, 1, 2, 1.8, 0.4), label(2, 2, 2.05, 1.8, 0.3)}, {0.4, 0.3}},
        {"far apart they stay", {label(2, 1, 2, 1.8, 0.4), label(2, 1, 2.2, 1.8, 0.3)}, {0.4, 0.3}},
    };
    for (const Case& c : cases) {
        std::vector<TSpeedData> labels = c.In;
        TZone::RemoveMultipleSpeedData(labels);
        std::vector<double> speeds;
        for (const TSpeedData& l : labels)
            speeds.push_back(l.SpeedAtPoint);
        EXPECT_EQ(speeds, c.KeptSpeeds) << c.Name;
    }
}

TEST(SimZone, SmoothCurve)
{
    const TZoneRect section{{0, 0}, {10, 10}};
    const auto curve = TZone::SmoothCurve({1, 1}, {2, 2}, {1, 0}, {0, 1}, 0, section);
    ASSERT_EQ(curve.size(), 71u); // √2 / 0.02 rounded
    EXPECT_NEAR(curve.back().X, 2, 1e-12);
    EXPECT_NEAR(curve.back().Y, 2, 1e-12);
    EXPECT_LT(curve.front().Y - 1, curve.front().X - 1); // leaves along X
    EXPECT_EQ(TZone::SmoothCurve({1, 1}, {1, 1}, {0, 0}, {0, 0}, 0, section).size(), 5u);
    for (const TZonePoint& p : TZone::SmoothCurve({9, 9}, {9.5, 9.9}, {1, 0}, {0, 1}, 15, section))
        EXPECT_TRUE(p.X <= 10 && p.Y <= 10);
}

// ---------------------------------------------------------------- the zones of a layout

class LayoutZones : public ::testing::Test {
protected:
    void SetUp() override
    {
        v_Meta = TAppMetaData::SetupMetaData();
        for (int i = 0; i < 4; ++i)
            v_Devices.push_back(std::make_unique<Cls_Device>());
    }
    TSimDevice At(int Index, double X, double Y = 2.4)
    {
        TSimDevice d;
        d.Device = v_Devices[size_t(Index)].get();
        d.SimX = d.WallX = X;
        d.SimY = Y;
        return d;
    }
    static std::vector<std::pair<double, double>> Spans(const std::vector<std::unique_ptr<TZone>>& Zones)
    {
        std::vector<std::pair<double, double>> spans;
        for (const auto& z : Zones)
            spans.emplace_back(z->GetZoneRect().P1.X, z->GetZoneRect().P2.X);
        return spans;
    }
    std::unique_ptr<TAppMetaData> v_Meta;
    std::vector<std::unique_ptr<Cls_Device>> v_Devices;
};

TEST_F(LayoutZones, SlotSharesOfTheOutlet)
{
    TJetSetup s = Section(6, 2.4, TJetType::LinearWall);
    s.Slots = 5;
    s.SlotDistribution = Cls_SelSetting::EncodeSlotOrientation(5, 2);
    double left = 0, right = 0;
    TSimDevice d = At(0, 3);
    SplitAk(s, d, true, left, right);
    EXPECT_NEAR(left, 0.03, 1e-12);
    EXPECT_NEAR(right, 0.02, 1e-12);
    d.IsSwapped = true;
    SplitAk(s, d, true, left, right);
    EXPECT_NEAR(left, 0.02, 1e-12);
    s.Slots = 0;
    SplitAk(s, d, false, left, right);
    EXPECT_EQ(left, 0.025);
    EXPECT_EQ(right, 0.025);
}

TEST_F(LayoutZones, DeviceFlows)
{
    struct Case {
        int Mounting, Directions, Slots, Left, Right, View;
        bool Rotated, Swapped;
        TJetFlow Flow;
    };
    const Case cases[] = {
        {13, 4, 0, 0, 0, 3, false, false, TJetFlow::LeftOnly},       // duct left
        {14, 4, 0, 0, 0, 3, false, false, TJetFlow::RightOnly},      // duct right
        {1, 1, 2, 1, 1, 3, false, false, TJetFlow::LeftAndRight},    // slots both ways
        {1, 1, 2, 2, 0, 3, false, false, TJetFlow::RightOnly},       // all slots one way
        {1, 1, 2, 2, 0, 3, false, true, TJetFlow::LeftOnly},
        {1, 1, 2, 0, 2, 3, false, false, TJetFlow::LeftOnly},
        {1, 1, 0, 0, 0, 1, false, false, TJetFlow::RightOnly},       // one way, no slots
        {1, 2, 0, 0, 0, 3, false, false, TJetFlow::LeftAndRight},
        {1, 3, 0, 0, 0, 3, true, true, TJetFlow::LeftOnly},          // three ways
        {1, 3, 0, 0, 0, 3, false, true, TJetFlow::LeftOnly},
        {1, 3, 0, 0, 0, 3, true, false, TJetFlow::RightOnly},
        {1, 3, 0, 0, 0, 1, false, false, TJetFlow::LeftOnly},
        {1, 4, 0, 0, 0, 3, false, false, TJetFlow::LeftAndRight},    // four ways
        {1, 4, 0, 0, 0, 3, true, false, TJetFlow::RightOnly},
        {1, 4, 0, 0, 0, 1, true, false, TJetFlow::LeftAndRight},
        {1, 4, 0, 0, 0, 1, false, true, TJetFlow::RightOnly},
    };
    for (const Case& c : cases) {
        TJetSetup s = Section(6, 2.4, TJetType::CompactWall);
        s.Mounting = c.Mounting;
        s.Directions = c.Directions;
        s.Slots = c.Slots;
        s.SlotDistribution = c.Left + 16 * c.Right;
        s.SimView = c.View;
        TSimDevice d = At(0, 3);
        d.IsRotated = c.Rotated;
        d.IsSwapped = c.Swapped;
        EXPECT_EQ(DeviceFlow(s, d, 0), c.Flow) << c.Mounting << " " << c.Directions << " " << c.Left << "/" << c.Right;
    }
    TJetSetup both = Section(6, 2.4, TJetType::CompactFree);
    both.Mounting = 15; // ducts with devices on both sides alternate
    EXPECT_EQ(DeviceFlow(both, At(0, 1), 0), TJetFlow::RightOnly);
    EXPECT_EQ(DeviceFlow(both, At(1, 1), 1), TJetFlow::LeftOnly);
}

TEST_F(LayoutZones, DirectionalDevicesTileTheSection)
{
    // Two ceiling diffusers blowing both ways in a 6 m section, comfort zone from 0.5 to 5.5 m.
    // Each blows left up to itself and right up to the middle between the devices; then the outer
    // zones are fitted to the comfort zone.
    struct Case {
        const char* Name;
        double First, Last;
        std::vector<std::pair<double, double>> Spans;
        std::vector<bool> Stops;
    };
    const Case cases[] = {
        // Inside the comfort zone: the first device's right zone starts at its edge, the last
        // device's left zone ends at it.
        {"inside", 1.5, 4.5, {{0, 1.5}, {0.5, 3}, {3, 5.5}, {4.5, 6}}, {false, false, false, false}},
        // Outside it: the inner jets stop at the comfort zone, the first device's outer jet ends at
        // its edge and the last device's starts there.
        {"outside", 0.3, 5.8, {{0, 0.5}, {0.3, 3.05}, {3.05, 5.8}, {5.5, 6}}, {false, true, true, false}},
    };
    TJetSetup s = Section(6, 2.4, TJetType::CompactWall);
    s.Mounting = 1;
    s.Directions = 4;
    for (const Case& c : cases) {
        const std::vector<TSimDevice> devices{At(0, c.First), At(1, c.Last)};
        const auto zones = GetPrimaryZones(s, devices);
        ASSERT_EQ(zones.size(), 4u) << c.Name;
        EXPECT_EQ(Spans(zones), c.Spans) << c.Name;
        for (size_t i = 0; i < zones.size(); ++i) {
            EXPECT_EQ(zones[i]->GetStopAtComfortZone(), c.Stops[i]) << c.Name << " " << i;
            EXPECT_EQ(zones[i]->GetFlow(), i % 2 == 0 ? TJetFlow::LeftOnly : TJetFlow::RightOnly);
            EXPECT_EQ(zones[i]->GetZoneType(), i % 2 == 0 ? TMoveDirection::XDecreases : TMoveDirection::XIncreases);
            EXPECT_EQ(zones[i]->GetAk(), 0.05);
        }
        TZone* left = nullptr;
        TZone* right = nullptr;
        TZone::GetDiffuserZones(zones, devices[1].Device, left, right);
        EXPECT_EQ(left, zones[2].get());
        EXPECT_EQ(right, zones[3].get());
    }
}

TEST_F(LayoutZones, ButterflyAndPerpendicularDevices)
{
    TJetSetup ceiling = Section(6, 3, TJetType::RadialVertFree);
    ceiling.Mounting = 1;
    ceiling.Butterfly = true;
    const auto split = GetPrimaryZones(ceiling, {At(0, 2, 3), At(1, 4, 3)});
    const std::vector<std::pair<double, double>> halves{{0, 2}, {2, 3}, {3, 4}, {4, 6}};
    EXPECT_EQ(Spans(split), halves);
    for (const auto& z : split) {
        EXPECT_EQ(z->GetAk(), 0.025);
        EXPECT_EQ(z->GetZoneType(), TMoveDirection::YDecreases);
    }

    TJetSetup wall = Section(6, 3, TJetType::CompactFree);
    wall.Mounting = 8;
    wall.Butterfly = true;
    const auto stacked = GetPrimaryZones(wall, {At(0, 0, 1.5)});
    ASSERT_EQ(stacked.size(), 2u);
    EXPECT_EQ(stacked[0]->GetZoneRect(), (TZoneRect{{0, 1.5}, {6, 3}}));
    EXPECT_EQ(stacked[1]->GetZoneRect(), (TZoneRect{{0, 0}, {6, 1.5}}));

    TJetSetup floor = Section(6, 3, TJetType::CompactVertFree);
    floor.Mounting = 2;
    const auto up = GetPrimaryZones(floor, {At(0, 1, 0), At(1, 5, 0)});
    const std::vector<std::pair<double, double>> parts{{0, 3}, {3, 6}};
    EXPECT_EQ(Spans(up), parts);
    EXPECT_EQ(up[0]->GetZoneType(), TMoveDirection::YIncreases);
    EXPECT_EQ(up[1]->GetAk(), 0.05);
}

TEST_F(LayoutZones, VerticalReattachment)
{
    struct Case {
        double X, Y;
        TJetFlow Flow;
        int Expected;
    };
    const Case cases[] = {
        {0.2, 0, TJetFlow::RightOnly, 1}, {5.8, 0, TJetFlow::LeftOnly, 2}, {0.2, 0, TJetFlow::LeftOnly, 0},
        {0.2, 3, TJetFlow::LeftOnly, 1},  {5.8, 3, TJetFlow::RightOnly, 2}, {3, 3, TJetFlow::RightOnly, 0},
        {0.2, 1.5, TJetFlow::RightOnly, 0},
    };
    const TJetSetup s = Section(6, 3, TJetType::CompactVertFree);
    for (const Case& c : cases) {
        const TSimDevice d = At(0, c.X, c.Y);
        const auto zone = TZone::CreatePrim(d, s, c.Flow, TMoveDirection::YDecreases, 0.05, {{0, 0}, {6, 3}});
        EXPECT_EQ(zone->GetIsVReattached(), c.Expected) << c.X << "," << c.Y;
    }
}

} // namespace
