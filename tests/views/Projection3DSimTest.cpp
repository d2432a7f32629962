// The simulation scene: the jet bodies made from hand-made zones (stations, buffers, bands, zones
// that cannot be drawn), the bodies of whole simulations of rooms laid out with ranges of the
// sample catalogue (every body sound and inside the room, swirl shells only for the even zones,
// nothing left over from the drawing before), the occupant figure, and the picture.

#include "RoomSceneFixture.h"
#include "model/SampleCatalogue.h"

#include "Projection3DSim.h"
#include "RoomSimulation.h"
#include "SoftwareRenderer.h"

#include <QColor>

#include <gtest/gtest.h>

#include <numbers>
#include <set>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// ---------------------------------------------------------------- bodies of hand-made zones

// A zone of the section with contours whose sides have the given numbers of points; the jet runs
// from (1, 2.5) to the right and down, side 1 above side 2.
struct THandZone {
    std::array<std::array<std::vector<TZonePoint>, 2>, 4> Sides;
    std::vector<TZonePoint> Centre;
    TJetZoneShape Shape;

    THandZone(std::array<std::array<int, 2>, 4> Counts, int CentrePoints, std::array<double, 4> Velocities = {0.5, 0.3, 0.2, 0})
    {
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s < 2; ++s)
                for (int i = 0; i < Counts[std::size_t(k)][std::size_t(s)]; ++i)
                    Sides[std::size_t(k)][std::size_t(s)].push_back(
                        {1 + 0.1 * i, 2.5 - 0.02 * i + (s == 0 ? 1 : -1) * (0.05 + 0.02 * i * (k + 1))});
        for (int i = 0; i < CentrePoints; ++i)
            Centre.push_back({1 + 0.1 * i, 2.5 - 0.02 * i});
        for (int k = 0; k < 4; ++k) {
            Shape.Velocity[std::size_t(k)] = Velocities[std::size_t(k)];
            Shape.Sides[std::size_t(k)] = {&Sides[std::size_t(k)][0], &Sides[std::size_t(k)][1]};
        }
        Shape.CenterLine = &Centre;
        Shape.Origin = {1, 2.5};
        Shape.Rect = {{0, 0}, {6, 3}};
    }
};

TEST(JetBodies, ARectangularTubeHasFourVerticesPerStationAndAnOpenStart)
{
    // Contour 3 is the outermost used one: 7 and 9 points on its sides, 12 on the centre line.
    THandZone zone({{{3, 4}, {6, 5}, {7, 9}, {0, 0}}}, 12);
    TJetOutline outline;
    ASSERT_TRUE(GetJetOutline(zone.Shape, outline));
    EXPECT_EQ(outline.Contour, 3);
    const int e = outline.Stations;
    EXPECT_EQ(e, 7) << "the least of both sides and the centre line";
    // Contour 1 reaches station 3 (its longer side has 4 points), contour 2 station 5.
    const std::vector<float> bands{0, 0, 0, 0, 0.25f, 0.25f, 0.5f};
    EXPECT_EQ(outline.Bands, bands);

    TSceneMesh tube;
    ASSERT_TRUE(BuildRectangularTube(tube, outline, false, 0.2));
    EXPECT_EQ(int(tube.Vertices.size()), 4 * e + 1);
    EXPECT_EQ(int(tube.Indices.size()) / 3, 8 * e - 4);
    EXPECT_TRUE(tube.IsConsistent());
    for (std::size_t t = 0; t < tube.Indices.size(); t += 3)
        EXPECT_FALSE(tube.Indices[t] < 4 && tube.Indices[t + 1] < 4 && tube.Indices[t + 2] < 4)
            << "the ring at the device stays open";
    // Across the section the tube is E wider than the jet is thick in it, at every station.
    const std::vector<TZonePoint>& s1 = zone.Sides[2][0];
    const std::vector<TZonePoint>& s2 = zone.Sides[2][1];
    for (int i = 0; i < e; ++i) {
        const double thick = std::hypot(s1[std::size_t(i)].X - s2[std::size_t(i)].X, s1[std::size_t(i)].Y - s2[std::size_t(i)].Y);
        EXPECT_NEAR(tube.Vertices[std::size_t(4 * i + 1)].Position.z(), (thick + 0.2) / 2, 1e-5) << i;
        EXPECT_FLOAT_EQ(tube.Vertices[std::size_t(4 * i)].TexCoord.y(), bands[std::size_t(i)]);
    }
    // The tip is the centre line's point at the last station.
    EXPECT_FLOAT_EQ(tube.Vertices.back().Position.x(), float(zone.Centre[std::size_t(e - 1)].X));
    EXPECT_FLOAT_EQ(tube.Width, float(s1[std::size_t(e - 1)].X - s1[0].X));
}

TEST(JetBodies, ALongJetKeepsItsEndsAndBandsWithFewerStations)
{
    // 300 points a side (6 m of trace), contour 1 reaching the first 100 of them.
    THandZone zone({{{100, 90}, {300, 310}, {0, 0}, {0, 0}}}, 305, {0.5, 0.3, 0, 0});
    TJetOutline outline;
    ASSERT_TRUE(GetJetOutline(zone.Shape, outline));
    const int e = outline.Stations;
    EXPECT_EQ(e, TJetOutline::MaxStations);
    EXPECT_EQ(outline.Points.front(), 0);
    EXPECT_EQ(outline.Points.back(), 299) << "the last point both sides and the centre line have";
    for (int i = 0; i < e; ++i)
        EXPECT_FLOAT_EQ(outline.Bands[std::size_t(i)], outline.Points[std::size_t(i)] <= 99 ? 0.0f : 0.25f) << i;
    TSceneMesh tube;
    ASSERT_TRUE(BuildRectangularTube(tube, outline, false, 0));
    EXPECT_EQ(int(tube.Vertices.size()), 4 * e + 1);
    EXPECT_FLOAT_EQ(tube.Vertices.back().Position.x(), float(zone.Centre[299].X)) << "the tip at the jet's end";
}

TEST(JetBodies, ZonesWithoutTwoPointsOnEachSideOfTheirOutlineGetNoBody)
{
    struct Case {
        const char* What;
        std::array<std::array<int, 2>, 4> Counts;
        int Centre;
        std::array<double, 4> Velocities;
    };
    const Case cases[] = {
        {"one point on a side", {{{5, 5}, {6, 1}, {0, 0}, {0, 0}}}, 8, {0.5, 0.3, 0, 0}},
        {"the outermost used contour empty, an inner one full", {{{9, 9}, {9, 9}, {9, 9}, {0, 1}}}, 9, {0.5, 0.3, 0.2, 0.1}},
        {"no contour used", {{{9, 9}, {9, 9}, {0, 0}, {0, 0}}}, 9, {0, 0, 0, 0}},
        {"a centre line of one point", {{{9, 9}, {9, 9}, {0, 0}, {0, 0}}}, 1, {0.5, 0.3, 0, 0}},
    };
    for (const Case& c : cases) {
        THandZone zone(c.Counts, c.Centre, c.Velocities);
        TJetOutline outline;
        EXPECT_FALSE(GetJetOutline(zone.Shape, outline)) << c.What;
        EXPECT_EQ(outline.Stations, 0) << c.What;
        TSceneMesh tube, strip;
        EXPECT_FALSE(BuildRectangularTube(tube, outline, false, 0)) << c.What;
        EXPECT_FALSE(BuildWallJetStrip(strip, outline, false, 0.3)) << c.What;
        EXPECT_TRUE(tube.Vertices.empty() && tube.Indices.empty() && strip.Vertices.empty()) << c.What;
    }
}

TEST(JetBodies, AWallJetStripWidensBySixDegreesAndIsClosedAtItsStart)
{
    THandZone zone({{{8, 8}, {8, 8}, {0, 0}, {0, 0}}}, 8, {0.5, 0.3, 0, 0});
    TJetOutline outline;
    ASSERT_TRUE(GetJetOutline(zone.Shape, outline));
    TSceneMesh strip;
    ASSERT_TRUE(BuildWallJetStrip(strip, outline, false, 0.4));
    EXPECT_EQ(strip.Vertices.size(), 33u);
    EXPECT_EQ(strip.Indices.size() / 3, std::size_t(8 * 8 - 4 + 2));
    const double g = std::hypot(zone.Centre[7].X - zone.Centre[0].X, zone.Centre[7].Y - zone.Centre[0].Y);
    EXPECT_NEAR(strip.Vertices[1].Position.z(), 0.2, 1e-6);
    EXPECT_NEAR(strip.Vertices[4 * 7 + 1].Position.z(), 0.2 + g * std::sin(6 * std::numbers::pi / 180), 1e-5);
}

// ---------------------------------------------------------------- scenes of simulated rooms

class SimulationScene : public RoomSceneFixture {
protected:
    void SetUp() override
    {
        RoomSceneFixture::SetUp();
        LoadSampleCatalogue(QStringLiteral("2026-06-01"));
    }

    // A room W x D x H laid out with Quantity units of Range in Rows rows on Mounting (0: the
    // first offered), cooled in summer.
    // Length (mm), when not 0, shortens slots so that the end ones stay inside the room.
    Cls_Room* Laid(const char* Range, int Quantity, int Mounting, int Rows, double W, double D, double H, int Length = 0)
    {
        TRoomDefs defs;
        defs.Width = W;
        defs.Depth = D;
        defs.Height = H;
        defs.RoomSummerTemp = 26;
        defs.JetSummerTemp = 16;
        Cls_Room* room = Cls_Room::SaveRoom(*v_Floor, nullptr, QStringLiteral("Room"), defs, 0, -1);
        if (!LayRange(*room, Range, Quantity, Mounting, Rows))
            return nullptr;
        if (Length > 0) {
            Cls_SelSetting& s = *room->FindSelSetting(GK_Supply);
            s.SetLength(Length);
            s.Update();
        }
        return room;
    }

    // Simulates the room's first section as the screen does; false when it cannot be simulated.
    static bool Simulate(Cls_Room& Room, TRoomSimulation& Sim, int View = 0)
    {
        if (TRoomSimulation::CheckReady(Room) != 0)
            return false;
        if (View == 0)
            View = TRoomSimulation::FirstSimView(Room);
        Cls_SimSetting* setting = Room.FindSimSetting(View, true, true);
        if (!setting)
            return false;
        TRoomSimulation::PrepareSetting(Room, *setting);
        return Sim.Run(TSimulationInput::FromRoom(Room, View, true, true)) == 0;
    }

    // The scene-space box of a body (its vertices through its scene matrix, as the renderer puts
    // them: the bounding box centred on the position and stretched to the node's size).
    static void SceneBox(const TSceneMesh& Mesh, QVector3D& Lo, QVector3D& Hi)
    {
        QVector3D lo, hi;
        Mesh.GetBounds(lo, hi);
        const QVector3D centre = (lo + hi) / 2;
        const QMatrix4x4 m = Mesh.SceneMatrix();
        Lo = QVector3D(1e9f, 1e9f, 1e9f);
        Hi = -Lo;
        for (const TSceneVertex& v : Mesh.Vertices) {
            const QVector3D p = m.map(v.Position - centre);
            for (int k = 0; k < 3; ++k) {
                Lo[k] = std::min(Lo[k], p[k]);
                Hi[k] = std::max(Hi[k], p[k]);
            }
        }
    }

    TScene3D v_Scene;
};

struct TRoomCase {
    const char* Name;
    const char* Range;
    int Quantity, Mounting, Rows;
    double W, D, H;
    int Length = 0;
};
void PrintTo(const TRoomCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SimulationScenes : public SimulationScene, public ::testing::WithParamInterface<TRoomCase> {};

// Every body is consistent, fits its own size, stands inside the room box and has the jet
// material; drawing the same run again leaves nothing of the first drawing.
TEST_P(SimulationScenes, EveryBodyIsSoundAndInsideTheRoom)
{
    const TRoomCase& c = GetParam();
    Cls_Room* room = Laid(c.Range, c.Quantity, c.Mounting, c.Rows, c.W, c.D, c.H, c.Length);
    ASSERT_NE(room, nullptr) << c.Name;
    TRoomSimulation sim;
    ASSERT_TRUE(Simulate(*room, sim)) << c.Name;
    T3DSimProjection p(v_Scene);
    ASSERT_TRUE(p.DrawSimulation(*room, sim));
    // Each body inside the room box (the room box unturned for the check).
    p.SetAllRotations(0, 0, 0);
    const std::size_t bodies = p.GetJetMeshes().size();
    EXPECT_GT(bodies, 0u) << c.Name;
    const float tolerance = 0.005f;
    for (const TSceneMesh* mesh : p.GetJetMeshes()) {
        ASSERT_TRUE(mesh->IsConsistent()) << c.Name;
        EXPECT_EQ(mesh->GetParent(), p.GetRoomBox());
        EXPECT_EQ(mesh->Material->Texture.size(), QSize(1, 4));
        QVector3D lo, hi;
        mesh->GetBounds(lo, hi);
        EXPECT_NEAR(mesh->Width, hi.x() - lo.x(), 1e-4) << c.Name;
        EXPECT_NEAR(mesh->Depth, hi.z() - lo.z(), 1e-4) << c.Name;
        SceneBox(*mesh, lo, hi);
        const QVector3D half(float(c.W / 2), float(c.H / 2), float(c.D / 2));
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(lo[k], -half[k] - tolerance) << c.Name << " " << mesh->Name.toStdString() << " axis " << k;
            EXPECT_LE(hi[k], half[k] + tolerance) << c.Name << " " << mesh->Name.toStdString() << " axis " << k;
        }
    }
    const int children = p.GetRoomBox()->GetChildCount();
    ASSERT_TRUE(p.DrawSimulation(*room, sim));
    EXPECT_EQ(p.GetJetMeshes().size(), bodies) << "bodies are not drawn twice";
    EXPECT_EQ(p.GetRoomBox()->GetChildCount(), children);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SimulationScenes,
    ::testing::Values(TRoomCase{"CeilingSwirl", "TWR", 4, 0, 2, 6, 5, 3},
                      TRoomCase{"CeilingSquare", "DQA", 4, 0, 2, 6, 4, 2.4},
                      TRoomCase{"CeilingSlots", "SLD", 2, 0, 1, 8, 5, 2.6, 800},
                      TRoomCase{"WallGrille", "GWA", 3, 8, 1, 7, 5, 2.8},
                      TRoomCase{"WallSwirl", "TWR", 1, 7, 1, 6, 4, 4},
                      TRoomCase{"VerticalSlots", "SLP", 2, 0, 1, 8, 5, 3, 800},
                      TRoomCase{"HighHeightNozzles", "HHJ", 2, 0, 1, 20, 10, 8},
                      TRoomCase{"DuctBottom", "DDG", 4, 12, 2, 8, 6, 4},
                      TRoomCase{"DuctBothSides", "DDG", 4, 15, 1, 8, 6, 4},
                      TRoomCase{"DisplacementFlat", "DVF", 1, 0, 1, 6, 4, 3},
                      TRoomCase{"DisplacementSemicircular", "DVS", 2, 6, 1, 8, 7, 3.2},
                      TRoomCase{"DisplacementCorner", "DVC", 2, 10, 1, 6, 4, 3},
                      TRoomCase{"Inlet", "VIA", 1, 0, 1, 4, 3, 2.6},
                      TRoomCase{"FloorSwirl", "FSW", 2, 0, 1, 6, 4, 3},
                      TRoomCase{"Hospital", "HLF", 1, 0, 1, 6, 4, 3}),
    [](const ::testing::TestParamInfo<TRoomCase>& Info) { return std::string(Info.param.Name); });

TEST_F(SimulationScene, OnlyTheEvenZonesOfSwirlDiffusersGetShells)
{
    Cls_Room* room = Laid("TWR", 4, 0, 2, 6, 5, 3);
    ASSERT_NE(room, nullptr);
    // The diffusers 0.5 m from the walls, so that their jets reach them.
    const TDeviceInfo info = room->GetDeviceInfo(GK_Supply);
    ASSERT_TRUE(room->GetMainWall()->PlaceLines(GK_Supply, false, 0.5, room->GetWidth() - 1, info));
    ASSERT_TRUE(room->GetMainWall()->PlaceLines(GK_Supply, true, 0.5, room->GetDepth() - 1, info));
    TRoomSimulation sim;
    ASSERT_TRUE(Simulate(*room, sim));
    const std::size_t zones = sim.Shown().Zones.size();
    ASSERT_GE(zones, 4u) << "two jets of each diffuser the section cuts";
    T3DSimProjection p(v_Scene);
    ASSERT_TRUE(p.DrawSimulation(*room, sim));
    std::set<int> zonesWithBodies;
    int strips = 0;
    for (const TSceneMesh* mesh : p.GetJetMeshes()) {
        if (mesh->Name == T3DSimProjection::WallJetName()) {
            ++strips;
            continue;
        }
        ASSERT_EQ(mesh->Name, T3DSimProjection::JetName());
        if (mesh->Tag > 0)
            zonesWithBodies.insert(mesh->Tag - 1);
        else
            ADD_FAILURE() << "the second section reuses the shells of the first";
    }
    for (int i : zonesWithBodies)
        EXPECT_EQ(i % 2, 0) << "zone " << i;
    EXPECT_EQ(zonesWithBodies.size(), (zones + 1) / 2);
    EXPECT_GT(strips, 0) << "the jets run along the ceiling and down the walls";
    // Every supply device carries its shell, within the device's share of its row along the
    // section, and reaching the end of that share on one side at least: the shells are made from
    // the longest jet, which runs up to a wall.
    // A device's share: from halfway to the device before it (or the wall) to halfway to the one
    // after it (or the wall).
    p.SetAllRotations(0, 0, 0);
    const int k = sim.Shown().SimView == 3 ? 0 : 2;
    const double size = k == 0 ? room->GetWidth() : room->GetDepth(), half = size / 2;
    auto along = [&](const Cls_Device& Device) { return double(k == 0 ? Device.Get3D().X : Device.Get3D().Z); };
    std::set<double> positions;
    for (const auto& device : room->GetMainWall()->GetDevices(GK_Supply))
        positions.insert(std::round(along(*device) * 1000) / 1000);
    for (Cls_Wall* wall : {room->GetMainWall(), room->GetOppositeWall()})
        if (wall)
            for (const auto& device : wall->GetDevices(GK_Supply)) {
                const TSceneMesh* shell = device->GetAssocMesh();
                ASSERT_NE(shell, nullptr);
                EXPECT_EQ(shell->Name, T3DSimProjection::JetName());
                const auto at = positions.find(std::round(along(*device) * 1000) / 1000);
                ASSERT_NE(at, positions.end());
                const double start = at == positions.begin() ? 0 : (*std::prev(at) + *at) / 2;
                const double end = std::next(at) == positions.end() ? size : (*at + *std::next(at)) / 2;
                QVector3D lo, hi;
                SceneBox(*shell, lo, hi);
                EXPECT_GE(lo[k], start - half - 0.01);
                EXPECT_LE(hi[k], end - half + 0.01);
                EXPECT_LT(std::min(std::fabs(lo[k] - (start - half)), std::fabs(hi[k] - (end - half))), 0.01);
            }
}

TEST_F(SimulationScene, TheFigureIsScaledToItsHeightAndStandsOnTheFloor)
{
    Cls_Room* room = Laid("TWR", 4, 0, 2, 6, 5, 3);
    ASSERT_NE(room, nullptr);
    Cls_SimSetting& setting = *room->FindSimSetting(3, true, true);
    for (double size : {1.7, 1.85}) {
        setting.SetHumanSize(size);
        T3DSimProjection p(v_Scene);
        p.DrawRoom(*room, setting);
        const TSceneNode* human = p.GetHuman();
        ASSERT_NE(human, nullptr);
        const float scale = float(size / 1.7);
        EXPECT_EQ(human->Scale, QVector3D(scale, scale, scale)) << size;
        EXPECT_FLOAT_EQ(human->Position.y(), float(3.0 / 2 - size / 2)) << "its centre half its height above the floor";
        // The lowest point of the feet on the floor, the top of the head at the figure's height.
        float lowest = -1e9f, highest = 1e9f;
        for (int i = 0; i < human->GetChildCount(); ++i) {
            const TSceneNode& part = *human->GetChild(i);
            QMatrix4x4 m = part.SceneMatrix();
            m.scale(part.Width, part.Height, part.Depth);
            for (float y : {-0.5f, 0.5f}) {
                const float sy = m.map(QVector3D(0, y, 0)).y();
                lowest = std::max(lowest, sy);
                highest = std::min(highest, sy);
            }
        }
        EXPECT_NEAR(lowest, 1.5, 0.02) << size;
        EXPECT_NEAR(1.5 - highest, size, 0.02) << size;
        EXPECT_EQ(p.GetRoomBox()->FindChild(T3DProjection::ComfortName()), nullptr) << "no comfort block";
        EXPECT_TRUE(p.GetJetMeshes().empty());
        EXPECT_EQ(p.GetJetColorMap().size(), QSize(1, 4));
    }
}

TEST_F(SimulationScene, ThePictureShowsTheJetsInTheContourColours)
{
    Cls_Room* room = Laid("TWR", 4, 0, 2, 6, 5, 3);
    ASSERT_NE(room, nullptr);
    room->SetRotateSimX(-20);
    room->SetRotateSimY(25);
    TRoomSimulation sim;
    ASSERT_TRUE(Simulate(*room, sim));
    const QImage withJets = RenderSimulationScene(*room, sim, kPictureSize);
    ASSERT_EQ(withJets.size(), kPictureSize);

    T3DSimProjection p(v_Scene);
    ASSERT_TRUE(p.DrawSimulation(*room, sim));
    ASSERT_EQ(TSoftwareRenderer::Render(v_Scene, kPictureSize), withJets) << "the entry point draws the same scene";
    const QImage map = p.GetJetColorMap();
    p.ClearJetMeshes();
    const QImage without = TSoftwareRenderer::Render(v_Scene, kPictureSize);

    // Where the bodies are, the picture has the hue of one of the contour colours.
    std::vector<int> hues;
    for (int k = 0; k < 4; ++k)
        hues.push_back(QColor(map.pixel(0, k)).hsvHue());
    int changed = 0, contour = 0;
    for (int y = 0; y < withJets.height(); ++y)
        for (int x = 0; x < withJets.width(); ++x) {
            if (withJets.pixel(x, y) == without.pixel(x, y))
                continue;
            ++changed;
            const QColor c(withJets.pixel(x, y));
            if (c.hsvSaturation() < 60)
                continue;
            for (int hue : hues)
                if (hue >= 0 && std::min(std::abs(c.hsvHue() - hue), 360 - std::abs(c.hsvHue() - hue)) <= 12) {
                    ++contour;
                    break;
                }
        }
    EXPECT_GT(changed, 2000) << "the jets cover part of the picture";
    EXPECT_GT(contour, changed * 7 / 10);
}

} // namespace
