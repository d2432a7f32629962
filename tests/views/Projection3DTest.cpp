// The positioning scene of a room: camera and zoom, the comfort zone kept first, devices and ducts
// on their surfaces, shapes that follow the room's changes, the dimension texts, and the picture.

#include "RoomSceneFixture.h"

#include "ClDevice.h"
#include "ClRoom.h"
#include "ClWall.h"
#include "SceneFrame.h"
#include "SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Fixture for the projection tests; its helpers measure scene nodes and gather device ids, and
// v_Scene is the scene each T3DProjection in a test builds into, so the root's child count shows
// what a projection leaves behind.
class Projection3DTest : public RoomSceneFixture {
protected:
    // The scene-space extents of a solid's unit box, or of a mesh's bounding box.
    static QVector3D Extent(const TSceneNode& Node, QVector3D* Centre = nullptr)
    {
        // The node's size is folded into its scene matrix, so the corners of the unit cube map to
        // the corners of the drawn solid, turns included.
        QMatrix4x4 m = Node.SceneMatrix();
        m.scale(Node.Width, Node.Height, Node.Depth);
        // Sentinel bounds that any mapped corner replaces at once.
        QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (int i = 0; i < 8; ++i) {
            // Bits of i pick the sign on each axis: bit 0 for x, bit 1 for y, bit 2 for z; i = 5
            // (binary 101) gives corner (0.5, -0.5, 0.5).
            const QVector3D p = m.map(QVector3D(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        // The centre is optional and is the midpoint of the axis-aligned box, not the node's
        // Position.
        if (Centre)
            *Centre = (lo + hi) / 2;
        // A turned node's box grows, so a 0.4 by 0.05 disc standing on a wall measures 0.05 across
        // the wall and 0.4 along it.
        return hi - lo;
    }
    static std::set<int> DeviceIds(const Cls_Room& Room, int Kind)
    {
        std::set<int> ids;
        // The main and opposite walls come first, then each exhaust wall; a null wall is skipped.
        std::vector<Cls_Wall*> walls{Room.GetMainWall(), Room.GetOppositeWall()};
        for (const auto& w : Room.GetExhaustWalls())
            walls.push_back(w.get());
        for (Cls_Wall* w : walls)
            if (w)
                for (const auto& d : w->GetDevices(Kind))
                    ids.insert(d->GetID());
        // Kept as a set, so tests compare which ids are present, not their count or order; counts
        // are checked separately.
        return ids;
    }
    static std::set<int> Tags(const std::vector<TSceneNode*>& Nodes)
    {
        // Device shapes and ducts carry their device's id in Tag, which is what lets these sets be
        // compared with DeviceIds.
        std::set<int> tags;
        for (const TSceneNode* n : Nodes)
            tags.insert(n->Tag);
        return tags;
    }

    TScene3D v_Scene;
};

TEST_F(Projection3DTest, TheTurnedRoomStaysInThePictureAndItsTextsReadUpright)
{
    // Rooms of several shapes, turned every way: each corner of the room box and of every
    // dimension text lies inside the picture and between the near and far planes, and each text
    // reads left to right (bottom to top up a steep line) without being mirrored.
    struct Case {
        // Passed to NewRoom in the order width, depth, height.
        double W, H, D;
    };
    // Degrees, covering negative and positive turns, right angles and the half turn.
    const double turns[] = {-135, -90, -30, 0, 30, 90, 150, 180};
    // A plain room, a long flat one, and two taller than they are wide.
    for (const Case& c : {Case{5, 3, 4}, Case{30, 4, 10}, Case{4, 5, 6}, Case{2, 8, 2}}) {
        T3DProjection p(v_Scene);
        p.DrawRoom(*NewRoom(c.W, c.D, c.H), true);
        for (double x : turns)
            for (double y : turns) {
                // Equal x and y turns also get a 20 degree turn about z, so these cases are not
                // turned about two axes only.
                p.SetAllRotations(x, y, x == y ? 20 : 0);
                // View and projection for a 400 by 300 picture.
                const QMatrix4x4 vp = SceneViewProjection(v_Scene, 400, 300);
                // A corner is inside when each of its clip coordinates lies within ±w, i.e. within
                // the picture and between the near and far planes.
                auto inside = [&](const TSceneNode& Node, double W, double H, double D) {
                    QMatrix4x4 m = Node.SceneMatrix();
                    m.scale(float(W), float(H), float(D));
                    for (int i = 0; i < 8; ++i) {
                        const QVector3D corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
                        const QVector4D v = vp * QVector4D(m.map(corner), 1);
                        EXPECT_TRUE(std::abs(v.x()) <= v.w() && std::abs(v.y()) <= v.w() && std::abs(v.z()) <= v.w())
                            << c.W << " x " << c.H << " x " << c.D << " turned " << x << ", " << y;
                    }
                };
                inside(*p.GetRoomBox(), c.W, c.H, c.D);
                for (const TRepDimension* dim : {&p.GetDimWidth(), &p.GetDimHeight(), &p.GetDimDepth()}) {
                    const TSceneText& text = *dim->DimText;
                    // A text is checked as a flat box of its own width and height.
                    inside(text, text.Width, text.Height, 0);
                    const QMatrix4x4 m = text.SceneMatrix();
                    // Clip space to pixels measured from the picture's centre; offsets cancel,
                    // since only differences are used.
                    auto pixel = [&](QVector3D Local) {
                        const QVector4D v = vp * QVector4D(m.map(Local), 1);
                        return QVector2D(200 * v.x() / v.w(), -150 * v.y() / v.w()); // pixels, y down
                    };
                    // Screen directions of the text's local +x (its reading direction) and local
                    // +y.
                    const QVector2D along = pixel({0.1f, 0, 0}) - pixel({0, 0, 0});
                    const QVector2D down = pixel({0, 0.1f, 0}) - pixel({0, 0, 0});
                    // A text seen edge on projects to almost nothing and has no reading direction
                    // to check.
                    if (along.length() < 1e-4f || down.length() < 1e-4f)
                        continue; // seen edge on
                    // Near the diagonal either way reads well; clearly along or up the picture, one does.
                    EXPECT_TRUE(along.x() > 0 || along.y() < 0) << text.Text.toStdString() << " turned " << x << ", " << y;
                    // With a 1.2 ratio, a direction like (1, -1) counts as neither clearly across
                    // nor clearly up and only needs the check above.
                    if (std::abs(along.x()) > 1.2f * std::abs(along.y()))
                        EXPECT_GT(along.x(), 0) << text.Text.toStdString() << " turned " << x << ", " << y;
                    else if (std::abs(along.y()) > 1.2f * std::abs(along.x()))
                        EXPECT_LT(along.y(), 0) << text.Text.toStdString() << " turned " << x << ", " << y;
                    // In y-down pixels the cross product of along and down is positive when local
                    // +y comes out below the reading line, as for along (1, 0) and down (0, 1),
                    // giving 1; a mirrored text gives a negative value.
                    EXPECT_GT(along.x() * down.y() - along.y() * down.x(), 0)
                        << text.Text.toStdString() << " mirrored, turned " << x << ", " << y;
                }
            }
    }
    // Each projection is destroyed at the end of its loop pass.
    EXPECT_EQ(v_Scene.Root().GetChildCount(), 0) << "each builder takes its room box away";
}

TEST_F(Projection3DTest, TheWheelZoomsByAShareOfTheDistanceWithinLimits)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    T3DProjection p(v_Scene);
    p.DrawRoom(*room, true);
    // The fitted camera sits on the negative z side of the room's centre, so this value is
    // negative.
    const double fitted = p.GetCameraZ();
    // A zoom step only takes effect at the next drawing.
    p.Zoom(1);
    p.DrawRoom(*room, true);
    // For example, a fitted distance of -10 becomes -9.
    EXPECT_NEAR(p.GetCameraZ(), fitted * 0.9, 1e-5) << "a step up: a tenth closer";
    // A hundred tenths would shrink the distance to almost nothing; the camera must still stay
    // short of the centre.
    for (int i = 0; i < 100; ++i) {
        p.Zoom(1);
        p.DrawRoom(*room, true);
    }
    EXPECT_LT(p.GetCameraZ(), 0) << "the camera never passes the room's centre";
    EXPECT_GT(v_Scene.Camera.NearPlane, 0);
    // Zooming out is capped: -10 stops at -40.
    for (int i = 0; i < 100; ++i) {
        p.Zoom(-1);
        p.DrawRoom(*room, true);
    }
    EXPECT_NEAR(p.GetCameraZ(), 4 * fitted, 1e-4) << "nor goes farther than four times the first distance";
    // The far plane has to lie beyond the camera's distance, or the room would be cut away.
    EXPECT_GT(double(v_Scene.Camera.FarPlane), -p.GetCameraZ()) << "the far plane follows";
    // Resetting returns to the fitted distance, again only once the room is drawn.
    p.ResetCamera();
    p.DrawRoom(*room, true);
    EXPECT_DOUBLE_EQ(p.GetCameraZ(), fitted);
}

TEST_F(Projection3DTest, ZoomStepsMoveTheCameraAtTheNextDrawing)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    T3DProjection p(v_Scene);
    // Before the first drawing there is no fitted distance to move from, so the step is dropped.
    p.MoveCamera(0.5); // before the first drawing: nothing
    p.DrawRoom(*room, true);
    const double fitted = p.GetCameraZ();
    // CameraDistance takes width, height, depth.
    EXPECT_NEAR(fitted, -T3DProjection::CameraDistance(5, 3, 4), 1e-5);
    p.MoveCamera(0.5);
    EXPECT_DOUBLE_EQ(p.GetCameraZ(), fitted) << "not before the next drawing";
    p.DrawRoom(*room, true);
    // A positive step moves the camera towards the centre: -10 becomes -9.5.
    EXPECT_NEAR(p.GetCameraZ(), fitted + 0.5, 1e-5);
    p.MoveCamera(-0.5);
    p.MoveCamera(-0.5); // both from the camera as it stands: one step
    p.DrawRoom(*room, true);
    EXPECT_NEAR(p.GetCameraZ(), fitted, 1e-5);
    // Resizing the room alone does not refit the camera.
    room->SetWidth(10);
    p.DrawRoom(*room, true);
    EXPECT_NEAR(p.GetCameraZ(), fitted, 1e-5) << "the distance stays until the room is cleared";
    // Clearing the room makes the next drawing fit the camera again for the new size.
    p.ClearRoom();
    p.DrawRoom(*room, true);
    EXPECT_NEAR(p.GetCameraZ(), -T3DProjection::CameraDistance(10, 3, 4), 1e-5);
    EXPECT_LT(p.GetCameraZ(), fitted) << "a wider room is seen from farther";
}

TEST_F(Projection3DTest, TheComfortZoneIsTheRoomBoxsFirstChildAfterEveryTurn)
{
    Cls_Room* room = OfficeWithCeilingDiscs();
    // With left 0.2 and right 0.8 on a 5 m wide room the zone is 5 - 1 = 4 wide and shifted (0.2 -
    // 0.8) / 2 = -0.3 in x; front 0.5 and back 1.0 on a 4 m depth give 2.5 deep and (0.5 - 1.0) /
    // 2 = -0.25 in z.
    room->SetComfortDistanceLeft(0.2);
    room->SetComfortDistanceRight(0.8);
    room->SetComfortDistanceFront(0.5);
    room->SetComfortDistanceBack(1.0);
    T3DProjection p(v_Scene);
    p.RotateX(10); // no room box yet: nothing
    p.DrawRoom(*room, true);
    TSceneNode& box = *p.GetRoomBox();
    TSceneNode* comfort = p.GetComfortZone();
    ASSERT_NE(comfort, nullptr);
    EXPECT_EQ(comfort->Name, T3DProjection::ComfortName());
    EXPECT_EQ(box.GetChild(0), comfort);
    // The zone is drawn partly transparent.
    EXPECT_FLOAT_EQ(comfort->Opacity, 0.75f);
    EXPECT_FLOAT_EQ(comfort->Width, 4.0f);
    EXPECT_FLOAT_EQ(comfort->Depth, 2.5f);
    EXPECT_FLOAT_EQ(comfort->Height, 1.8f);
    EXPECT_FLOAT_EQ(comfort->Position.x(), -0.3f);
    EXPECT_FLOAT_EQ(comfort->Position.z(), -0.25f);
    // The room box's y grows downwards (the ceiling is at -h/2 in the picture test), so with
    // height 3 the floor is at 1.5 and the 1.8 high zone's centre is at 1.5 - 0.9 = 0.6.
    EXPECT_FLOAT_EQ(comfort->Position.y(), 0.6f) << "standing on the floor";

    // Each single turn, all three at once, and a redraw must put the zone back in front.
    const std::vector<std::function<void()>> turns = {
        [&] { p.RotateX(15); }, [&] { p.RotateY(-40); }, [&] { p.RotateZ(5); },
        [&] { p.SetAllRotations(1, 2, 3); }, [&] { p.DrawRoom(*room, true); }};
    for (std::size_t i = 0; i < turns.size(); ++i) {
        // The zone is swapped with the last child first, so each step has to restore the order
        // itself.
        box.ExchangeChildren(0, box.GetChildCount() - 1);
        ASSERT_NE(box.GetChild(0), comfort);
        turns[i]();
        EXPECT_EQ(box.GetChild(0), comfort) << i;
    }
    // The last turning call's angles survive the redraw that follows it.
    EXPECT_EQ(box.RotationAngle, QVector3D(1, 2, 3));
}

TEST_F(Projection3DTest, AnEditedRoomRedrawsWithoutGhostsAndWithANewComfortZone)
{
    Cls_Room* room = OfficeWithCeilingDiscs();
    T3DProjection p(v_Scene);
    p.DrawRoom(*room, true);
    // The office comes with four ceiling discs.
    ASSERT_EQ(p.GetDeviceShapes().size(), 4u);
    EXPECT_EQ(Tags(p.GetDeviceShapes()), DeviceIds(*room, 1));

    // The user makes the room larger and chooses two grilles on the left wall instead.
    room->SetWidth(8);
    room->SetDepth(6);
    room->SetHeight(3.5);
    // Kind 1 devices are removed and two plain devices chosen with mounting 6, the left wall.
    room->ClearRoom(1);
    Choose(*room, 1, kPlain, 6, 2);
    Build(*room, 1);
    p.DrawRoom(*room, true);

    EXPECT_EQ(p.GetDeviceShapes().size(), 2u);
    EXPECT_EQ(Tags(p.GetDeviceShapes()), DeviceIds(*room, 1));
    // Only nodes with a non-zero Tag are counted, so the comfort zone and other untagged nodes are
    // not.
    int shapes = 0;
    for (int i = 0; i < p.GetRoomBox()->GetChildCount(); ++i)
        shapes += p.GetRoomBox()->GetChild(i)->Tag != 0;
    EXPECT_EQ(shapes, 2) << "no ghost of the ceiling discs in the room box";
    EXPECT_EQ(p.GetRoomBox()->Width, 8.0f);
    EXPECT_EQ(p.GetRoomBox()->Depth, 6.0f);
    // The default distances take 1 m off each of width and depth: 8 - 1 = 7 and 6 - 1 = 5; with
    // height 3.5 the floor is at 1.75, so the 1.8 high zone's centre is at 1.75 - 0.9 = 0.85.
    EXPECT_FLOAT_EQ(p.GetComfortZone()->Width, 7.0f);
    EXPECT_FLOAT_EQ(p.GetComfortZone()->Depth, 5.0f);
    EXPECT_FLOAT_EQ(p.GetComfortZone()->Position.y(), 0.85f);
    EXPECT_EQ(p.GetDimWidth().DimText->Text, TLength::DimValueAsUnitString(8, false, QLatin1Char(' ')));

    // A comfort zone the distances leave no room for is not shown.
    room->SetComfortDistanceLeft(5);
    room->SetComfortDistanceRight(4);
    p.DrawRoom(*room, true);
    // The zone node stays but is hidden.
    EXPECT_FALSE(p.GetComfortZone()->Visible);
}

TEST_F(Projection3DTest, ShapesAreKeptWithTheirMaterialWhileTheirDevicesStay)
{
    Cls_Room* room = OfficeWithCeilingDiscs();
    room->SetSupplyAndExhaust(true);
    // Two exhaust grilles with mounting 9, the back wall, next to the four supply discs.
    Choose(*room, 2, kGrille, 9, 2);
    Build(*room, 2);
    T3DProjection p(v_Scene);
    p.DrawRoom(*room, true);
    const std::vector<TSceneNode*> first = p.GetDeviceShapes();
    ASSERT_EQ(first.size(), 6u);
    // Material references are kept to check later that the redraw did not replace them.
    std::vector<TMaterialRef> materials;
    for (TSceneNode* n : first)
        materials.push_back(n->Material);
    const std::set<int> exhaust = DeviceIds(*room, 2);
    for (TSceneNode* n : first) {
        // The colour comes from whether the shape's tag is among the exhaust device ids.
        const QRgb expected = exhaust.count(n->Tag) ? T3DProjection::ExhaustColor : T3DProjection::SupplyColor;
        EXPECT_EQ(n->Material->Diffuse, expected) << n->Tag;
    }
    p.DrawRoom(*room, true);
    // The same node pointers in the same order: shapes of devices that are still there are reused,
    // not rebuilt.
    EXPECT_EQ(p.GetDeviceShapes(), first);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i]->Material, materials[i]);
}

TEST_F(Projection3DTest, DevicesLieFlatOnTheirSurfaces)
{
    // Mounting, the axis across the surface (0 x, 1 y, 2 z) and the side of the room it is on.
    struct Case {
        int Mounting;
        bool Disc;
        int Across;
        float Side;
    };
    // Mounting 1 is the ceiling (-y, since y grows downwards), 2 the floor, 6 and 7 the left and
    // right walls, 8 and 9 the front and back.
    const Case cases[] = {
        {1, true, 1, -1},  {1, false, 1, -1}, {2, false, 1, 1},  {6, true, 0, -1},
        {7, false, 0, 1},  {8, true, 2, -1},  {9, false, 2, 1},
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(6, 5, 3);
        // Discs get no width and length; other devices are 600 by 300.
        Cls_SelSetting& s = Choose(*room, 1, kPlain, c.Mounting, 2, 1, 0, c.Disc ? 0 : 600, c.Disc ? 0 : 300);
        // A 400 mm diameter is 0.4 m in the scene.
        s.SetDiam(400);
        s.Update();
        Build(*room, 1);
        T3DProjection p(v_Scene);
        p.DrawRoom(*room, true);
        ASSERT_EQ(p.GetDeviceShapes().size(), 2u) << c.Mounting;
        // Half of the 6 by 3 by 5 room, so each surface lies at ±half on its axis.
        const QVector3D half(3, 1.5f, 2.5f);
        for (const TSceneNode* shape : p.GetDeviceShapes()) {
            QVector3D centre;
            const QVector3D extent = Extent(*shape, &centre);
            // Each device is 0.05 thick whatever its mounting.
            EXPECT_NEAR(extent[c.Across], 0.05, 1e-5) << c.Mounting << " thin across its surface";
            // The centre lies on the surface, e.g. x = 3 for the right wall.
            EXPECT_NEAR(centre[c.Across], c.Side * half[c.Across], 1e-5) << c.Mounting << " on its surface";
            for (int k = 0; k < 3; ++k) {
                if (k != c.Across) {
                    // 0.29 leaves a margin below the smallest side, the 300 mm one, because the
                    // disc is 0.4 across.
                    EXPECT_GT(extent[k], 0.29) << c.Mounting << " spread along the surface";
                }
            }
        }
    }
}

TEST_F(Projection3DTest, CornerUnitsFillTheirCorners)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    // Two corner units on the left wall.
    Choose(*room, 1, kCorner, 6, 2, 1, 0, 0, 0);
    Build(*room, 1);
    T3DProjection p(v_Scene);
    p.DrawRoom(*room, true);
    ASSERT_EQ(p.GetDeviceShapes().size(), 2u);
    std::set<std::pair<int, int>> corners;
    for (const TSceneNode* shape : p.GetDeviceShapes()) {
        ASSERT_EQ(shape->GetKind(), TSceneKind::Mesh);
        const auto& mesh = static_cast<const TSceneMesh&>(*shape);
        // The sector's axis, mapped as the renderers map the mesh, stands in a corner of the room.
        QVector3D lo, hi;
        mesh.GetBounds(lo, hi);
        QMatrix4x4 m = shape->SceneMatrix();
        // Scaling and centring the mesh's bounds onto the node's size, the way the renderers place
        // a mesh.
        m.scale(shape->Width / (hi.x() - lo.x()), shape->Height / (hi.y() - lo.y()), shape->Depth / (hi.z() - lo.z()));
        m.translate(-(lo + hi) / 2);
        // The sector is built around the origin, so the origin's image is the unit's axis.
        const QVector3D axis = m.map(QVector3D(0, 0, 0));
        // The left wall of the 6 m wide room is at x = -3, and the front and back walls of the 4 m
        // deep room are at z = ±2.
        EXPECT_NEAR(axis.x(), -3, 1e-5);
        EXPECT_NEAR(std::abs(axis.z()), 2, 1e-5);
        // Rounding to ints keeps two different corners apart, e.g. (-3, -2) and (-3, 2).
        corners.insert({int(axis.x()), int(axis.z())});
        // The curved side faces into the room: the unit stays inside it.
        QVector3D centre;
        const QVector3D extent = Extent(*shape, &centre);
        EXPECT_NEAR(extent.x(), 0.4, 1e-5);
        // Centre inside both walls means the curved side points into the room rather than out of
        // it.
        EXPECT_LT(std::abs(centre.z()), 2);
        EXPECT_GT(centre.x(), -3);
    }
    EXPECT_EQ(corners.size(), 2u) << "one unit in each front and back corner";
}

TEST_F(Projection3DTest, SemicircularUnitsStandWithTheirFlatSideOnTheWall)
{
    // This direction setting makes the kCorner units half units.
    Data(kCorner).SetDirections(52);
    for (int mounting : {6, 7, 8, 9}) {
        Cls_Room* room = NewRoom(6, 4, 3);
        Choose(*room, 1, kCorner, mounting, 2, 1, 0, 0, 0);
        Build(*room, 1);
        T3DProjection p(v_Scene);
        p.DrawRoom(*room, true);
        ASSERT_EQ(p.GetDeviceShapes().size(), 2u) << mounting;
        // Left, right, front, back: the axis across the wall and the wall's side.
        const int across = mounting <= 7 ? 0 : 2;
        // For example mounting 7 gives 3 and mounting 8 gives -2.
        const float wall = (mounting == 6 || mounting == 8 ? -1.0f : 1.0f) * (across == 0 ? 3.0f : 2.0f);
        for (const TSceneNode* shape : p.GetDeviceShapes()) {
            EXPECT_EQ(shape->Name, QStringLiteral("HalfUnit"));
            QVector3D centre;
            const QVector3D extent = Extent(*shape, &centre);
            // A 0.4 unit halved gives 0.2 deep and 0.4 wide.
            EXPECT_NEAR(extent[across], 0.2, 1e-5) << mounting << " half the diameter deep";
            EXPECT_NEAR(extent[2 - across], 0.4, 1e-5) << mounting << " the diameter wide";
            // The centre sits half the depth from the wall: 3 - 0.1 = 2.9 for mounting 7.
            EXPECT_NEAR(centre[across], wall - (wall > 0 ? 0.1f : -0.1f), 1e-5) << mounting << " against its wall";
            EXPECT_NEAR(extent.y(), 1.2, 1e-5) << mounting;
        }
    }
}

TEST_F(Projection3DTest, DuctsRunThroughTheRoomUnderTheirDevices)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    // Four plain devices with mounting 12, which come with ducts.
    Choose(*room, 1, kPlain, 12, 4, 0, 2);
    Build(*room, 1);
    T3DProjection p(v_Scene);
    p.DrawRoom(*room, true);
    // One duct for each device, as the tag comparison below confirms.
    ASSERT_EQ(p.GetDuctShapes().size(), 4u);
    for (const TSceneNode* duct : p.GetDuctShapes()) {
        EXPECT_EQ(duct->GetKind(), TSceneKind::Cylinder);
        const QVector3D extent = Extent(*duct);
        // A duct runs the whole width or the whole depth.
        EXPECT_TRUE(std::abs(extent.x() - 6) < 1e-4 || std::abs(extent.z() - 4) < 1e-4) << extent.x() << " " << extent.z();
        // The vertical size equals the node's Width, so the duct lies horizontally with Width as
        // its cross size.
        EXPECT_NEAR(extent.y(), duct->Width, 1e-5);
    }
    EXPECT_EQ(Tags(p.GetDuctShapes()), Tags(p.GetDeviceShapes()));
    // The same room refitted with ceiling devices, which have no ducts.
    room->ClearRoom(1);
    Choose(*room, 1, kPlain, 1, 2);
    Build(*room, 1);
    p.DrawRoom(*room, true);
    EXPECT_TRUE(p.GetDuctShapes().empty()) << "ducts of devices that are gone go too";
}

TEST_F(Projection3DTest, DimensionsShowTheRoomInTheUsersLengthUnit)
{
    Cls_Room* room = NewRoom(5, 4, 3);
    T3DProjection p(v_Scene);
    p.DrawRoom(*room, true);
    const TRepDimension* dims[3] = {&p.GetDimWidth(), &p.GetDimHeight(), &p.GetDimDepth()};
    const double lengths[3] = {5, 3, 4};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(dims[i]->DimText, nullptr);
        // In the default unit lengths are shown in metres with two decimals, e.g. "5.00 m".
        EXPECT_EQ(dims[i]->DimText->Text, QStringLiteral("%1 m").arg(lengths[i], 0, 'f', 2));
        EXPECT_FLOAT_EQ(dims[i]->TheLine->Width, float(lengths[i]));
        // The arrow sits 0.05 inside the line's end: 5 / 2 - 0.05 = 2.45 for the width.
        EXPECT_FLOAT_EQ(dims[i]->RightArrow->Position.x(), float(lengths[i] / 2 - 0.05));
    }
    // The arrows point outwards: the apex of the right one to +x, of the left one to -x, along
    // the line (the apex is the cone's -y end).
    const TRepDimension& w = p.GetDimWidth();
    // Only the local matrix is used, so position and turn are in the dimension's own frame.
    auto apex = [](const TSceneNode& Cone) { return Cone.LocalMatrix().map(QVector3D(0, -0.5f * Cone.Height, 0)); };
    EXPECT_GT(apex(*w.RightArrow).x(), w.RightArrow->Position.x() + 0.04f);
    EXPECT_LT(apex(*w.LeftArrow).x(), w.LeftArrow->Position.x() - 0.04f);

    // Another length unit; the redraw has to rewrite every text.
    TLength::SetCurrentIndex(1);
    p.DrawRoom(*room, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dims[i]->DimText->Text, TLength::DimValueAsUnitString(lengths[i], false, QLatin1Char(' ')));
    EXPECT_TRUE(p.GetDimDepth().DimText->Text.endsWith(TLength::CurrentDimAsString()));
    // The new unit's name differs from the first, so the suffix check above is a real check.
    EXPECT_NE(TLength::CurrentDimAsString(), TLength::DimAsString(0));
}

TEST_F(Projection3DTest, TheSimulationRoomHasNoComfortZoneNorDimensions)
{
    Cls_Room* room = OfficeWithCeilingDiscs();
    T3DProjection p(v_Scene);
    // False draws the simulation room.
    p.DrawRoom(*room, false);
    EXPECT_EQ(p.GetComfortZone(), nullptr);
    EXPECT_EQ(p.GetDimWidth().TheLine, nullptr);
    // The box then holds only device shapes.
    EXPECT_EQ(p.GetRoomBox()->GetChildCount(), 4) << "the four discs only";
}

TEST_F(Projection3DTest, ThePictureShowsTheDiscsInTheSupplyColourAndTheRoomsEdges)
{
    T3DProjection p(v_Scene);
    Cls_Room* room = DrawKnownScene(p);
    const QImage image = TSoftwareRenderer::Render(v_Scene, kPictureSize);
    ASSERT_EQ(image.size(), kPictureSize);
    const TSceneNode& box = *p.GetRoomBox();
    for (const TSceneNode* disc : p.GetDeviceShapes()) {
        // The disc's lower face, seen from below.
        const QPoint at = PixelOf(v_Scene, box, disc->Position + QVector3D(0, 0.025f, 0), kPictureSize);
        const QRgb c = image.pixel(at);
        // Blue must clearly dominate red and green.
        EXPECT_GT(qBlue(c), 200) << at.x() << "," << at.y();
        EXPECT_LT(qRed(c), 60) << at.x() << "," << at.y();
        EXPECT_LT(qGreen(c), qBlue(c) - 40) << at.x() << "," << at.y();
    }
    // The middles of the four edges of the ceiling and of the front vertical edges are drawn in
    // the room's line colour (on the pixel or its neighbour).
    const double w = room->GetWidth() / 2, h = room->GetHeight() / 2, d = room->GetDepth() / 2;
    // The first four are mid-points of the ceiling's edges at y = -h; the last two are the middles
    // of the front vertical edges, at height 0 and z = -d.
    const QVector3D edges[] = {{0, float(-h), float(-d)}, {0, float(-h), float(d)}, {float(-w), float(-h), 0},
                               {float(w), float(-h), 0},  {float(-w), 0, float(-d)}, {float(w), 0, float(-d)}};
    for (const QVector3D& e : edges) {
        const QPoint at = PixelOf(v_Scene, box, e, kPictureSize);
        int found = 0;
        // The 3 by 3 neighbourhood allows for rounding of the projected point.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found += (image.pixel(at + QPoint(dx, dy)) | 0xFF000000) == T3DProjection::RoomLineColor;
        EXPECT_GT(found, 0) << e.x() << " " << e.y() << " " << e.z();
    }
}

TEST(CylinderSectorTest, HalfAndQuarterUnitsOpenTowardsPlusZ)
{
    struct Case {
        int Degrees;
        QVector3D Min, Max;
        std::size_t Triangles;
    };
    // Caps of n segments each, a side of 2n triangles, two flat sides of two triangles.
    const Case cases[] = {{180, {-0.5f, -1, 0}, {0.5f, 1, 0.5f}, 18 * 4 + 4}, {90, {0, -1, 0}, {0.5f, 1, 0.5f}, 9 * 4 + 4}};
    for (const Case& c : cases) {
        TSceneMesh mesh;
        // Radius 0.5 and height 2, centred on y, hence the bounds -1 to 1.
        BuildCylinderSector(mesh, 0.5, 2, c.Degrees);
        QVector3D lo, hi;
        ASSERT_TRUE(mesh.GetBounds(lo, hi));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.Min[k], 1e-6) << c.Degrees;
            EXPECT_NEAR(hi[k], c.Max[k], 1e-6) << c.Degrees;
        }
        // Three indices per triangle: 228 for the half unit.
        EXPECT_EQ(mesh.Indices.size(), 3 * c.Triangles) << c.Degrees;
        EXPECT_TRUE(mesh.IsConsistent());
        // The mesh's Width and Depth are taken from its bounds.
        EXPECT_FLOAT_EQ(mesh.Width, hi.x() - lo.x());
        EXPECT_FLOAT_EQ(mesh.Depth, hi.z() - lo.z());
    }
}

} // namespace
