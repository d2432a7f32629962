// The OpenGL renderer against the software renderer on the same scene, and the 3D view's mouse and
// keyboard. The pictures need an OpenGL context (run under xvfb-run); without one they skip.

#include "../views/RoomSceneFixture.h"

#include "GLSceneRenderer.h"
#include "GLSceneView.h"
#include "RoomViews.h"
#include "SoftwareRenderer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

using namespace brisavent;
using namespace brisavent::test;

namespace {

struct TDifference {
    double Mean = 0;        // mean of the largest channel difference per pixel
    double FarOff = 0;      // share of the pixels off by more than 48 in a channel
};

TDifference Compare(const QImage& A, const QImage& B)
{
    TDifference d;
    const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int diff = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            sum += diff;
            far += diff > 48;
        }
    const double n = double(a.width()) * a.height();
    d.Mean = sum / n;
    d.FarOff = far / n;
    return d;
}

class GLRendererTest : public RoomSceneFixture {
protected:
    TScene3D v_Scene;
};

// Edges of triangles and one-pixel lines may fall on the neighbouring pixel; the rest agrees.
void ExpectAlike(const QImage& GL, const QImage& Software)
{
    ASSERT_EQ(GL.size(), Software.size());
    const TDifference d = Compare(GL, Software);
    EXPECT_LT(d.Mean, 1.0);
    EXPECT_LT(d.FarOff, 0.002);
}

// The scene drawn by OpenGL off screen and by the software renderer; skipped without OpenGL.
void ExpectRenderersAgree(const TScene3D& Scene, QSize Size)
{
    QString error;
    const QImage gl = TGLSceneRenderer::RenderOffscreen(Scene, Size, error);
    if (gl.isNull())
        GTEST_SKIP() << "no OpenGL here: " << error.toStdString();
    ExpectAlike(gl, TSoftwareRenderer::Render(Scene, Size));
}

TEST_F(GLRendererTest, TheGLPictureMatchesTheSoftwarePicture)
{
    T3DProjection p(v_Scene);
    DrawKnownScene(p);
    ExpectRenderersAgree(v_Scene, kPictureSize);
}

TEST(GLRendererColoursTest, ColourMapsTranslucencyAndTextAgree)
{
    TScene3D scene;
    scene.Camera.Position = QVector3D(0, 0, -4);
    QImage map(1, 4, QImage::Format_RGB32);
    const QRgb rows[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (int r = 0; r < 4; ++r)
        map.setPixel(0, r, rows[r]);
    auto banded = TSceneMaterial::MakeLit(0xFF404040, 0xFF404040);
    banded->Texture = map;
    // A tilted band whose texture coordinate runs over all four rows, stations at the row starts.
    auto* band = scene.Root().AddNew<TSceneMesh>();
    for (int i = 0; i <= 4; ++i) {
        const float x = -1.5f + 0.75f * float(i), v = 0.25f * float(std::min(i, 3));
        band->Vertices.push_back({{x, -0.5f, 0}, {0, 0, -1}, {0, v}});
        band->Vertices.push_back({{x, 0.5f, 0}, {0, 0, -1}, {0, v}});
    }
    for (std::uint32_t i = 0; i < 4; ++i)
        band->Indices.insert(band->Indices.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 1});
    band->FitSizeToBounds();
    band->Material = banded;
    band->SetRotation(20, 25, 0);
    auto* veil = scene.Root().AddNew<TSceneShape>(TSceneKind::Sphere, 24);
    veil->Material = TSceneMaterial::MakeLit(0xFFADD8E6, 0xFFADD8E6);
    veil->Opacity = 0.6f;
    veil->Position = QVector3D(0.5f, 0.3f, -0.5f);
    auto* text = scene.Root().AddNew<TSceneText>();
    text->Text = QStringLiteral("4.25 m");
    text->SetSize(2, 0.4f, 0);
    text->Position = QVector3D(0, -1, -0.2f);
    text->Color = 0xFFC0C0C0;

    ExpectRenderersAgree(scene, QSize(320, 240));
}

TEST_F(GLRendererTest, TheViewOnScreenDrawsTheSamePicture)
{
    if (!TGLSceneView::CanShowOnThisPlatform())
        GTEST_SKIP() << "no OpenGL widgets on the " << QGuiApplication::platformName().toStdString() << " platform";
    T3DProjection p(v_Scene);
    DrawKnownScene(p);
    TGLSceneView view;
    view.SetScene(&v_Scene);
    view.resize(kPictureSize);
    view.show();
    QElapsedTimer timer;
    timer.start();
    // Waiting for the window system to map the window and the widget to make its context.
    while ((!view.isVisible() || !view.context()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QImage shot = view.grabFramebuffer();
    if (!view.GetGLError().isEmpty() || shot.isNull())
        GTEST_SKIP() << "no OpenGL in the view: " << view.GetGLError().toStdString();
    const QSize pixels = shot.size();
    ExpectAlike(shot, TSoftwareRenderer::Render(v_Scene, pixels));
}

TEST_F(GLRendererTest, TheRoomScreensPictureUsesOpenGLWhereThePlatformHasIt)
{
    T3DProjection p(v_Scene);
    DrawKnownScene(p);
    T3DPicture picture(nullptr, "Pic_3D");
    picture.SetScene(&v_Scene);
    picture.resize(kPictureSize);
    ASSERT_EQ(picture.UsesOpenGL(), TGLSceneView::CanShowOnThisPlatform());
    picture.show();
    if (!picture.UsesOpenGL()) {
        // The software renderer draws the same picture.
        picture.grab();
        ASSERT_EQ(picture.Picture().size(), kPictureSize);
        ExpectAlike(picture.Picture(), TSoftwareRenderer::Render(v_Scene, kPictureSize));
        return;
    }
    auto* view = picture.findChild<TGLSceneView*>();
    ASSERT_TRUE(view);
    QElapsedTimer timer;
    timer.start();
    while ((!view->isVisible() || !view->context()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QImage shot = view->grabFramebuffer();
    if (!view->GetGLError().isEmpty() || shot.isNull())
        GTEST_SKIP() << "no OpenGL in the view: " << view->GetGLError().toStdString();
    ExpectAlike(shot, TSoftwareRenderer::Render(v_Scene, shot.size()));
}

TEST_F(GLRendererTest, DragsWheelAndKeysTurnAndZoom)
{
    // Events only: the view is never shown here.
    TGLSceneView view;
    double x = 0, y = 0, zoom = 0;
    view.SetRotateHandler([&](double X, double Y) {
        x += X;
        y += Y;
    });
    view.SetZoomHandler([&](double Incr) { zoom += Incr; });
    auto mouse = [&](QEvent::Type Type, QPointF At, Qt::MouseButtons Buttons) {
        QMouseEvent e(Type, At, At, Qt::LeftButton, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    };
    // A drag turns by 180 degrees over the view's width, both axes at once.
    const double perPixel = 180.0 / std::max(view.width(), 40);
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {12, 20}, Qt::LeftButton);  // down and a little right
    EXPECT_DOUBLE_EQ(x, 10 * perPixel);
    EXPECT_DOUBLE_EQ(y, -2 * perPixel);
    mouse(QEvent::MouseMove, {10, 10}, Qt::LeftButton);  // back where it was
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    mouse(QEvent::MouseMove, {20, 40}, Qt::NoButton);    // not dragging
    EXPECT_NEAR(x, 0, 1e-12);
    mouse(QEvent::MouseMove, {10.0 + view.width(), 10}, Qt::LeftButton); // the whole width to the right
    EXPECT_NEAR(y, -180, 1e-9);
    x = y = 0;

    auto wheel = [&](int Delta) {
        QWheelEvent e({5, 5}, {5, 5}, {}, {0, Delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &e);
    };
    wheel(120);
    EXPECT_EQ(zoom, 1) << "turned away from the user: one step closer";
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(zoom, -1);

    auto key = [&](int Key) {
        QKeyEvent e(QEvent::KeyPress, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    };
    key(Qt::Key_Right);
    EXPECT_EQ(y, -5);
    key(Qt::Key_Up);
    EXPECT_EQ(x, -5);
    key(Qt::Key_Plus);
    EXPECT_EQ(zoom, 0);

    // Without handlers the view turns the scene's first node itself, within -180 .. 180.
    TGLSceneView plain;
    TScene3D scene;
    TSceneNode* top = scene.Root().AddNew<TSceneNode>();
    top->RotationAngle = QVector3D(0, 178, 0);
    plain.SetScene(&scene);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&plain, &left);
    EXPECT_FLOAT_EQ(top->RotationAngle.y(), -177);
    const float before = scene.Camera.Position.z();
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier);
    QCoreApplication::sendEvent(&plain, &minus);
    EXPECT_FLOAT_EQ(scene.Camera.Position.z(), before - 0.5f);
}

} // namespace
