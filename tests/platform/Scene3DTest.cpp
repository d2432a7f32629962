// The scene graph's conventions (rotation order and sense, primitive axes, mesh fitting), its tree
// operations, and the frame both renderers draw.

#include "Scene3D.h"
#include "SceneFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brisavent;

namespace {

void ExpectNear(const QVector3D& Actual, const QVector3D& Expected, const char* What)
{
    EXPECT_NEAR(Actual.x(), Expected.x(), 1e-4) << What;
    EXPECT_NEAR(Actual.y(), Expected.y(), 1e-4) << What;
    EXPECT_NEAR(Actual.z(), Expected.z(), 1e-4) << What;
}

TEST(Scene3DTest, RotationsTurnByTheRightHandRuleZFirstThenYThenX)
{
    struct Case {
        QVector3D Angles;
        QVector3D From;
        QVector3D To;
        const char* What;
    };
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}, "about z: +x towards +y (clockwise on screen)"},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}, "about y: +z towards +x"},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}, "about x: +y towards +z"},
        // y first, then x: +x goes to -z, then to +y. The other order would leave it at -z.
        {{90, 90, 0}, {1, 0, 0}, {0, 1, 0}, "y before x"},
        // z first, then y: +x goes to +y, which a turn about y keeps.
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, "z before y"},
    };
    for (const Case& c : cases) {
        TSceneNode node;
        node.RotationAngle = c.Angles;
        ExpectNear(node.LocalMatrix().mapVector(c.From), c.To, c.What);
    }
}

TEST(Scene3DTest, PlacementAppliesToChildrenButSizesDoNot)
{
    TSceneNode root;
    auto* parent = root.AddNew<TSceneShape>(TSceneKind::Box);
    parent->Position = QVector3D(1, 2, 3);
    parent->SetSize(10, 10, 10);
    parent->Scale = QVector3D(2, 2, 2);
    auto* child = parent->AddNew<TSceneNode>();
    child->Position = QVector3D(1, 0, 0);
    ExpectNear(child->SceneMatrix().map(QVector3D()), {3, 2, 3}, "scaled by the parent's scale, not its width");
}

TEST(Scene3DTest, ChildrenCanBeFoundExchangedTakenAndFreed)
{
    TSceneNode root;
    TSceneNode* a = root.AddNew<TSceneNode>();
    TSceneNode* b = root.AddNew<TSceneNode>();
    TSceneNode* c = root.AddNew<TSceneNode>();
    b->Name = QStringLiteral("B");
    EXPECT_EQ(root.FindChild(QStringLiteral("B")), b);
    EXPECT_EQ(root.FindChild(QStringLiteral("none")), nullptr);
    root.ExchangeChildren(0, 2);
    EXPECT_EQ(root.GetChild(0), c);
    EXPECT_EQ(root.GetChild(2), a);
    root.ExchangeChildren(0, 3); // out of range: nothing
    EXPECT_EQ(root.GetChild(0), c);
    EXPECT_EQ(root.GetChild(-1), nullptr);

    // A node added elsewhere leaves its old parent.
    TSceneNode other;
    other.AddChild(root.TakeChild(b));
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(b->GetParent(), &other);
    EXPECT_EQ(root.IndexOfChild(b), -1);
    EXPECT_FALSE(root.DeleteChild(b));
    EXPECT_TRUE(other.DeleteChild(b));
    EXPECT_EQ(other.GetChildCount(), 0);
}

TEST(Scene3DTest, PrimitivesFollowTheirAxes)
{
    // The cone's apex is its only vertex at y = -0.5; its base at +0.5.
    const TUnitGeometry cone = MakeUnitGeometry(TSceneKind::Cone, 12);
    float lowest = 1, highest = -1;
    for (const TSceneVertex& v : cone.Vertices) {
        lowest = std::min(lowest, v.Position.y());
        highest = std::max(highest, v.Position.y());
        if (v.Position.y() < 0)
            ExpectNear(v.Position, {0, -0.5f, 0}, "apex on the axis at -y");
    }
    EXPECT_FLOAT_EQ(lowest, -0.5f);
    EXPECT_FLOAT_EQ(highest, 0.5f);

    // Cylinder: round about y, flat ends at y = +-0.5; every normal points outwards.
    for (TSceneKind kind : {TSceneKind::Cylinder, TSceneKind::Sphere, TSceneKind::Box, TSceneKind::Cone}) {
        const TUnitGeometry g = MakeUnitGeometry(kind, 16);
        ASSERT_FALSE(g.Indices.empty());
        ASSERT_EQ(g.Indices.size() % 3, 0u);
        for (const TSceneVertex& v : g.Vertices) {
            EXPECT_NEAR(v.Normal.length(), 1, 1e-5);
            EXPECT_GE(QVector3D::dotProduct(v.Normal, v.Position), -1e-6) << int(kind);
            EXPECT_LE(std::abs(v.Position.x()), 0.5f + 1e-6f);
            EXPECT_LE(std::abs(v.Position.y()), 0.5f + 1e-6f);
            EXPECT_LE(std::abs(v.Position.z()), 0.5f + 1e-6f);
        }
    }
}

TEST(Scene3DTest, MeshNormalsBoundsAndCopies)
{
    TSceneMesh mesh;
    mesh.Vertices = {{{0, 0, 0}, {}, {0, 0}}, {{2, 0, 0}, {}, {0, 0.25f}}, {{0, 2, 0}, {}, {0, 0.5f}},
                     {{0, 0, 4}, {}, {0, 0.75f}}};
    // Vertex 0 is in both triangles: the last one gives its normal.
    mesh.Indices = {0, 1, 2, 0, 3, 1};
    mesh.CalcFaceNormals();
    ExpectNear(mesh.Vertices[2].Normal, {0, 0, 1}, "first triangle");
    ExpectNear(mesh.Vertices[0].Normal, {0, 1, 0}, "last triangle wins");
    mesh.FitSizeToBounds();
    EXPECT_FLOAT_EQ(mesh.Width, 2);
    EXPECT_FLOAT_EQ(mesh.Height, 2);
    EXPECT_FLOAT_EQ(mesh.Depth, 4);
    EXPECT_TRUE(mesh.IsConsistent());

    mesh.Position = QVector3D(1, 2, 3);
    mesh.Tag = 7;
    const auto copy = mesh.Clone();
    EXPECT_EQ(copy->Vertices.size(), 4u);
    EXPECT_EQ(copy->Indices, mesh.Indices);
    EXPECT_EQ(copy->Position, mesh.Position);
    EXPECT_EQ(copy->Tag, 7);
    EXPECT_FLOAT_EQ(copy->Depth, 4);

    mesh.Indices.push_back(9);
    EXPECT_FALSE(mesh.IsConsistent()) << "an index past the vertices";
    mesh.Indices.resize(6);
    mesh.Vertices[1].Position.setX(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(mesh.IsConsistent()) << "a coordinate that is not a number";
}

// A scene with the camera 5 m in front of the origin.
struct TTestScene {
    TScene3D Scene;
    TTestScene() { Scene.Camera.Position = QVector3D(0, 0, -5); }
};

TEST(SceneFrameTest, MeshesAreStretchedOntoTheirSizeAroundTheirPosition)
{
    TTestScene t;
    auto* mesh = t.Scene.Root().AddNew<TSceneMesh>();
    mesh->Vertices = {{{10, 10, 0}, {0, 0, -1}, {}}, {{12, 10, 0}, {0, 0, -1}, {}}, {{10, 11, 0}, {0, 0, -1}, {}}};
    mesh->Indices = {0, 1, 2};
    mesh->SetSize(4, 1, 0);
    mesh->Position = QVector3D(1, 0, 0);
    const TSceneFrame frame = BuildSceneFrame(t.Scene, 100, 100);
    ASSERT_EQ(frame.Opaque.size(), 1u);
    // Back from clip space to the scene: the box 10..12 x 10..11 becomes -1..3 x -0.5..0.5.
    const QMatrix4x4 inverse = SceneViewProjection(t.Scene, 100, 100).inverted();
    const QVector4D a = inverse * frame.Opaque[0].V[0].Clip, b = inverse * frame.Opaque[0].V[1].Clip;
    ExpectNear(a.toVector3DAffine(), {-1, -0.5f, 0}, "first corner");
    ExpectNear(b.toVector3DAffine(), {3, -0.5f, 0}, "stretched to the width of 4");
}

TEST(SceneFrameTest, OnlyWhatCanBeSeenIsDrawnAndTranslucentGoesBackToFront)
{
    TTestScene t;
    auto* near = t.Scene.Root().AddNew<TSceneShape>(TSceneKind::Box);
    near->Opacity = 0.5f;
    near->Position = QVector3D(0, 0, -1);
    auto* far = t.Scene.Root().AddNew<TSceneShape>(TSceneKind::Box);
    far->Opacity = 0.5f;
    far->Position = QVector3D(0, 0, 3);
    auto* hidden = t.Scene.Root().AddNew<TSceneShape>(TSceneKind::Box);
    hidden->Visible = false;
    hidden->AddNew<TSceneShape>(TSceneKind::Box); // hidden with its parent
    t.Scene.Root().AddNew<TSceneShape>(TSceneKind::Sphere)->Opacity = 0;
    auto* broken = t.Scene.Root().AddNew<TSceneShape>(TSceneKind::Box);
    broken->Position.setX(std::numeric_limits<float>::quiet_NaN());
    t.Scene.Root().AddNew<TSceneWireBox>();

    const TSceneFrame frame = BuildSceneFrame(t.Scene, 64, 64);
    EXPECT_TRUE(frame.Opaque.empty());
    EXPECT_EQ(frame.Lines.size(), 12u);
    ASSERT_EQ(frame.Translucent.size(), 24u);
    // The far box's triangles come first.
    for (std::size_t i = 1; i < frame.Translucent.size(); ++i) {
        auto depth = [](const TFrameTriangle& T) { return T.V[0].Clip.w() + T.V[1].Clip.w() + T.V[2].Clip.w(); };
        EXPECT_GE(depth(frame.Translucent[i - 1]), depth(frame.Translucent[i]));
    }
    EXPECT_GT(frame.Translucent.front().V[0].Clip.w(), 6);
}

TEST(SceneFrameTest, BothSidesOfASurfaceAreLitAlike)
{
    TTestScene t;
    auto material = TSceneMaterial::MakeLit(0xFF202020, 0xFF808080);
    // The same triangle twice, its normal once towards the camera and once away from it.
    for (float nz : {-1.0f, 1.0f}) {
        auto* mesh = t.Scene.Root().AddNew<TSceneMesh>();
        mesh->Vertices = {{{-1, -1, 0}, {0, 0, nz}, {}}, {{1, -1, 0}, {0, 0, nz}, {}}, {{0, 1, 0}, {0, 0, nz}, {}}};
        mesh->Indices = {0, 1, 2};
        mesh->FitSizeToBounds();
        mesh->Material = material;
    }
    const TSceneFrame frame = BuildSceneFrame(t.Scene, 64, 64);
    ASSERT_EQ(frame.Opaque.size(), 2u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(frame.Opaque[0].V[k].Add.x(), frame.Opaque[1].V[k].Add.x());
        // Ambient 0.125 x 0.35 plus nearly the whole diffuse 0.5 x 0.65, and some highlight.
        EXPECT_GT(frame.Opaque[0].V[k].Add.x(), 0.35f);
    }
}

} // namespace
