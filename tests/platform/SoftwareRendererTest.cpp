// The software renderer's pixels: depth, translucency, textures by row, lines, text, clipping.

#include "SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

constexpr int kSize = 120;
constexpr QRgb kBackground = 0xFF000000;

class SoftwareRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        v_Scene.Background = kBackground;
        v_Scene.Camera.Position = QVector3D(0, 0, -5);
    }

    TSceneShape* Flat(TSceneKind Kind, QRgb Color, const QVector3D& Position, float Size = 1)
    {
        auto* node = v_Scene.Root().AddNew<TSceneShape>(Kind);
        node->Material = TSceneMaterial::MakeFlat(Color);
        node->Position = Position;
        node->SetSize(Size, Size, Size);
        return node;
    }
    // A square facing the camera, Size wide, at depth Z.
    TSceneMesh* Quad(const TMaterialRef& Material, float Z, float Size, float V0 = 0, float V1 = 0)
    {
        auto* mesh = v_Scene.Root().AddNew<TSceneMesh>();
        const QVector3D n(0, 0, -1);
        const float h = Size / 2;
        mesh->Vertices = {{{-h, -h, 0}, n, {0, V0}}, {{h, -h, 0}, n, {0, V1}}, {{h, h, 0}, n, {0, V1}}, {{-h, h, 0}, n, {0, V0}}};
        mesh->Indices = {0, 1, 2, 0, 2, 3};
        mesh->FitSizeToBounds();
        mesh->Position.setZ(Z);
        mesh->Material = Material;
        return mesh;
    }
    QImage Render() const { return TSoftwareRenderer::Render(v_Scene, QSize(kSize, kSize)); }
    // The pixel a scene point falls on.
    QPoint Pixel(const QVector3D& P) const
    {
        const QVector3D ndc = SceneViewProjection(v_Scene, kSize, kSize).map(P);
        return QPoint(int(std::floor((ndc.x() + 1) / 2 * kSize)), int(std::floor((1 - ndc.y()) / 2 * kSize)));
    }
    static QRgb At(const QImage& Image, QPoint P) { return Image.pixel(P) | 0xFF000000; }

    TScene3D v_Scene;
};

void ExpectColor(QRgb Actual, QRgb Expected, int Tolerance, const char* What)
{
    EXPECT_NEAR(qRed(Actual), qRed(Expected), Tolerance) << What;
    EXPECT_NEAR(qGreen(Actual), qGreen(Expected), Tolerance) << What;
    EXPECT_NEAR(qBlue(Actual), qBlue(Expected), Tolerance) << What;
}

TEST_F(SoftwareRendererTest, TheNearestSurfaceWinsWhateverTheOrder)
{
    Flat(TSceneKind::Box, 0xFF00FF00, {0, 0, 1});   // far, drawn first
    Flat(TSceneKind::Box, 0xFFFF0000, {0.3f, 0, -1}); // near
    Flat(TSceneKind::Box, 0xFF0000FF, {0, 0, 2});   // farther still, drawn last
    const QImage image = Render();
    ExpectColor(At(image, Pixel({0.25f, 0, -1.5f})), 0xFFFF0000, 0, "near box");
    ExpectColor(At(image, Pixel({-0.45f, 0, 0.5f})), 0xFF00FF00, 0, "far box beside it");
    ExpectColor(At(image, {1, 1}), kBackground, 0, "background");
    EXPECT_EQ(image, Render()) << "the same scene gives the same pixels";
}

TEST_F(SoftwareRendererTest, TranslucentSurfacesBlendOverWhatIsBehindThem)
{
    Quad(TSceneMaterial::MakeFlat(0xFFFFFFFF), -1, 2)->Opacity = 0.5f;
    Flat(TSceneKind::Box, 0xFFFF0000, {0, 0, 1}); // opaque, behind the veil, listed after it
    // A translucent box behind the red one stays hidden.
    Flat(TSceneKind::Box, 0xFF0000FF, {0, 0, 2}, 0.5f)->Opacity = 0.5f;
    const QImage image = Render();
    ExpectColor(At(image, Pixel({0, 0, -1})), qRgb(255, 128, 128), 1, "half white over red");
    ExpectColor(At(image, Pixel({0.9f, 0.9f, -1})), qRgb(128, 128, 128), 1, "half white over black");
}

TEST_F(SoftwareRendererTest, ColourMapsAreSampledByRowNeverBetweenRows)
{
    QImage map(1, 4, QImage::Format_RGB32);
    const QRgb rows[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int r = 0; r < 4; ++r)
        map.setPixel(0, r, rows[r]);
    auto material = TSceneMaterial::MakeLit(0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000);
    material->Texture = map;
    // A band from v = 0.25 on the left to v = 0.5 on the right: all of it shows row 1.
    Quad(material, 0, 2, 0.25f, 0.5f);
    const QImage image = Render();
    for (float x : {-0.95f, -0.5f, 0.0f, 0.5f, 0.9f}) {
        const QRgb c = At(image, Pixel({x, 0, 0}));
        EXPECT_EQ(qRed(c), 0) << x;
        EXPECT_EQ(qBlue(c), 0) << x;
        EXPECT_GT(qGreen(c), 150) << x; // the texel's green by the diffuse level 0.65
    }
}

TEST_F(SoftwareRendererTest, LinesAreOnePixelWideInTheirColour)
{
    auto* box = v_Scene.Root().AddNew<TSceneWireBox>();
    box->LineColor = 0xFFC0C0C0;
    box->SetSize(2, 2, 2);
    const QImage image = Render();
    // The front top edge: its middle pixel and the pixels two rows away.
    const QPoint mid = Pixel({0, -1, -1});
    int hits = 0;
    for (int dy = -1; dy <= 1; ++dy)
        hits += At(image, mid + QPoint(0, dy)) == 0xFFC0C0C0;
    EXPECT_EQ(hits, 1);
    ExpectColor(At(image, mid + QPoint(0, 3)), kBackground, 0, "below the line");
    ExpectColor(At(image, Pixel({0, 0, 0})), kBackground, 0, "inside the box");
}

TEST_F(SoftwareRendererTest, TextReadsLeftToRightWithItsTopUp)
{
    auto* text = v_Scene.Root().AddNew<TSceneText>();
    text->Text = QStringLiteral("L");
    text->Color = 0xFFFFFFFF;
    text->SetSize(3, 3, 0);
    text->Resolution = 60;
    const QImage image = Render();
    // An "L": ink in its lower left, none in its upper right.
    auto ink = [&](float X0, float Y0, float X1, float Y1) {
        int n = 0;
        const QPoint a = Pixel({X0, Y0, 0}), b = Pixel({X1, Y1, 0});
        for (int y = std::min(a.y(), b.y()); y <= std::max(a.y(), b.y()); ++y)
            for (int x = std::min(a.x(), b.x()); x <= std::max(a.x(), b.x()); ++x)
                n += qGray(image.pixel(x, y)) > 128;
        return n;
    };
    EXPECT_GT(ink(-1.5f, 0.3f, 0.0f, 1.5f), 20) << "lower left (y grows downwards)";
    EXPECT_EQ(ink(0.3f, -1.5f, 1.5f, -0.3f), 0) << "upper right";
}

TEST_F(SoftwareRendererTest, ACameraInsideABoxSeesItsWallsAllRound)
{
    Flat(TSceneKind::Box, 0xFF336699, {0, 0, -5}, 4);
    const QImage image = Render();
    for (QPoint p : {QPoint(0, 0), QPoint(kSize - 1, kSize - 1), QPoint(kSize / 2, kSize / 3)})
        ExpectColor(At(image, p), 0xFF336699, 0, "wall");
}

// A square cut into a fine grid (triangles smaller than a pixel) and into long slivers (wide boxes
// less than a pixel high), turned so that no edge runs along the pixels, drawn translucent on a
// picture large enough to be drawn on every core: each pixel within it is blended exactly once (a
// hole leaves the background, a pixel drawn twice is brighter), none outside it is touched.
TEST_F(SoftwareRendererTest, FineAndSliverTrianglesCoverEachPixelOnce)
{
    auto* mesh = v_Scene.Root().AddNew<TSceneMesh>();
    const QVector3D n(0, 0, -1);
    auto quad = [&](QVector2D P0, QVector2D P1) { // the rectangle from P0 to P1 as two triangles
        const auto base = std::uint32_t(mesh->Vertices.size());
        for (const QVector2D& p : {P0, QVector2D(P1.x(), P0.y()), P1, QVector2D(P0.x(), P1.y())})
            mesh->Vertices.push_back({QVector3D(p, 0), n, {}});
        mesh->Indices.insert(mesh->Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    constexpr int kColumns = 60, kRows = 120, kSlivers = 700;
    for (int c = 0; c < kColumns; ++c) // the left half: a grid
        for (int r = 0; r < kRows; ++r)
            quad({-1 + float(c) / kColumns, -1 + 2 * float(r) / kRows}, {-1 + float(c + 1) / kColumns, -1 + 2 * float(r + 1) / kRows});
    for (int r = 0; r < kSlivers; ++r) // the right half: slivers
        quad({0, -1 + 2 * float(r) / kSlivers}, {1, -1 + 2 * float(r + 1) / kSlivers});
    mesh->FitSizeToBounds();
    mesh->SetRotation(0, 0, 17);
    mesh->Material = TSceneMaterial::MakeFlat(0xFFFFFFFF);
    mesh->Opacity = 0.4f;

    const QSize size(400, 300);
    const QImage image = TSoftwareRenderer::Render(v_Scene, size);
    // The square's corners on the screen, counter-clockwise there, and the signed distance in
    // pixels of a point to its sides (positive inside).
    const QMatrix4x4 toScreen = SceneViewProjection(v_Scene, size.width(), size.height()) * mesh->LocalMatrix();
    QPointF corner[4];
    int k = 0;
    for (const QVector2D& p : {QVector2D(-1, -1), QVector2D(-1, 1), QVector2D(1, 1), QVector2D(1, -1)}) {
        const QVector3D ndc = toScreen.map(QVector3D(p, 0));
        corner[k++] = QPointF((ndc.x() + 1) / 2 * size.width(), (1 - ndc.y()) / 2 * size.height());
    }
    const double turn = (corner[1].x() - corner[0].x()) * (corner[2].y() - corner[0].y())
                        - (corner[1].y() - corner[0].y()) * (corner[2].x() - corner[0].x());
    auto inside = [&](QPointF P) {
        double d = 1e9;
        for (int i = 0; i < 4; ++i) {
            const QPointF a = corner[i], b = corner[(i + 1) % 4];
            const double cross = (b.x() - a.x()) * (P.y() - a.y()) - (b.y() - a.y()) * (P.x() - a.x());
            d = std::min(d, (turn > 0 ? cross : -cross) / std::hypot(b.x() - a.x(), b.y() - a.y()));
        }
        return d;
    };
    int within = 0, wrong = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double d = inside(QPointF(x + 0.5, y + 0.5));
            const int grey = qRed(image.pixel(x, y));
            if (d > 1.5) {
                ++within;
                wrong += std::abs(grey - 102) > 1; // 0.4 of white over black, once
            } else if (d < -1.5) {
                wrong += grey != 0;
            }
        }
    EXPECT_GT(within, 5000);
    EXPECT_EQ(wrong, 0);
}

// The renderer keeps its working memory from one picture to the next: nothing of a larger
// picture or of another scene, drawn in between, shows in a picture.
TEST_F(SoftwareRendererTest, APictureIsTheSameWhateverWasDrawnBefore)
{
    Quad(TSceneMaterial::MakeFlat(0xFFFFFFFF), -1, 2)->Opacity = 0.5f;
    Flat(TSceneKind::Box, 0xFFFF0000, {0.2f, 0.1f, 1});
    v_Scene.Root().AddNew<TSceneWireBox>()->SetSize(2.5f, 2.5f, 2.5f);
    const QImage first = Render();
    EXPECT_EQ(TSoftwareRenderer::Render(v_Scene, QSize(3 * kSize, 3 * kSize)).size(), QSize(3 * kSize, 3 * kSize));
    v_Scene.Root().GetChild(0)->Visible = false; // fewer triangles, then the same again
    EXPECT_NE(Render(), first);
    v_Scene.Root().GetChild(0)->Visible = true;
    EXPECT_EQ(Render(), first);
}

TEST_F(SoftwareRendererTest, BrokenGeometryIsLeftOut)
{
    auto* mesh = v_Scene.Root().AddNew<TSceneMesh>();
    mesh->Vertices = {{{0, 0, 0}, {}, {}}, {{1e30f, 0, 0}, {}, {}}, {{0, 1e30f, 1e30f}, {}, {}}};
    mesh->Indices = {0, 1, 2, 0, 2, 5};
    mesh->FitSizeToBounds();
    Flat(TSceneKind::Box, 0xFF00FF00, {0, 0, 0})->Width = std::numeric_limits<float>::infinity();
    Flat(TSceneKind::Box, 0xFFFF0000, {0, 0, 0})->Position.setY(std::numeric_limits<float>::quiet_NaN());
    const QImage image = Render();
    ExpectColor(At(image, {kSize / 2, kSize / 2}), kBackground, 0, "nothing drawn");
    EXPECT_EQ(TSoftwareRenderer::Render(v_Scene, QSize(0, -3)).size(), QSize(1, 1));

    // Coordinates too large for any picture are drawn as well as they can be, never overflowed
    // (the sanitizer build watches the conversions).
    for (float size : {1e30f, 3e38f}) {
        auto* huge = v_Scene.Root().AddNew<TSceneMesh>();
        huge->Vertices = {{{-size, -size, 0}, {}, {}}, {{size, -size, 0}, {}, {}}, {{0, size, size}, {}, {}}};
        huge->Indices = {0, 1, 2};
        huge->FitSizeToBounds();
        EXPECT_EQ(Render().size(), QSize(kSize, kSize));
    }
}

} // namespace
