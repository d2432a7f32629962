/*
 * A QOpenGLWidget that shows a TScene3D through a TGLSceneRenderer and turns mouse drags, wheel
 * turns, arrow keys and plus/minus into rotation and zoom steps. Rotate and Zoom hand the steps to
 * the callbacks when they are set. Otherwise they change the angles of the scene root's first
 * child or the camera's Z themselves. The renderer's GL objects follow the widget's context:
 * initializeGL ties their release to the context's destruction, and the destructor cuts that link
 * and releases them itself.
 */
#include "GLSceneView.h"

#include "GLSceneRenderer.h"
#include "Scene3D.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {
// Degrees added per arrow-key press.
constexpr double kKeyStep = 5;
// Metres the camera moves along Z per zoom step.
constexpr double kZoomMetres = 0.5;

// An angle brought back into -180 .. 180.
float Wrap(double Angle)
{
    // E.g. 190 becomes -170; the loops also bring back angles several turns out.
    while (Angle > 180)
        Angle -= 360;
    while (Angle < -180)
        Angle += 360;
    return float(Angle);
}
} // namespace

TGLSceneView::TGLSceneView(QWidget* Parent)
    : QOpenGLWidget(Parent)
    , v_Renderer(std::make_unique<TGLSceneRenderer>())
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(80, 40);
}

TGLSceneView::~TGLSceneView()
{
    // The base class frees the context after this part of the object is gone: no call back here.
    QObject::disconnect(v_ContextGone);
    // Frees the GL objects with the context made current, while the context still exists.
    ReleaseGL();
}

bool TGLSceneView::DragSteps(QPoint Delta, int Width, double& StepX, double& StepY)
{
    StepX = StepY = 0;
    if (Delta.isNull())
        return false;
    // Half a turn across the widget's width, e.g. 400 pixels give 0.45 degrees per pixel. Widths
    // below 40 count as 40, which caps the rate.
    const double perPixel = 180.0 / std::max(Width, 40);
    // Vertical movement turns about X, and horizontal movement turns about Y with its sign
    // reversed.
    StepX = Delta.y() * perPixel;
    StepY = -Delta.x() * perPixel;
    return true;
}

bool TGLSceneView::CanShowOnThisPlatform()
{
    const QString platform = QGuiApplication::platformName();
    // False on Qt's offscreen and minimal platforms.
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void TGLSceneView::ReleaseGL()
{
    // Nothing to free before the renderer is initialised, and makeCurrent needs a context.
    if (!v_Renderer || !v_Renderer->IsInitialized() || !context())
        return;
    makeCurrent();
    v_Renderer->Release();
    doneCurrent();
}

void TGLSceneView::SetScene(TScene3D* Scene)
{
    v_Scene = Scene;
    update();
}

void TGLSceneView::initializeGL()
{
    v_GLError.clear();
    // The GL objects go with the context (a widget moved to another window gets a new one).
    QObject::disconnect(v_ContextGone);
    v_ContextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ReleaseGL(); });
    // Initialize normally gives the reason; a generic message covers a failure without one.
    if (!v_Renderer->Initialize(v_GLError) && v_GLError.isEmpty())
        v_GLError = QStringLiteral("OpenGL could not be started");
}

void TGLSceneView::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    // The framebuffer is in device pixels, e.g. 300 widget pixels at ratio 1.5 give 450.
    const int w = int(std::lround(width() * ratio)), h = int(std::lround(height() * ratio));
    auto* f = context() ? context()->functions() : nullptr;
    if (!v_Scene || !v_Renderer->IsInitialized()) {
        if (f) {
            // Only the background is cleared here; without a scene a fixed dark colour is used.
            const QRgb bg = v_Scene ? v_Scene->Background : 0xFF2E3440;
            f->glClearColor(float(qRed(bg)) / 255.0f, float(qGreen(bg)) / 255.0f, float(qBlue(bg)) / 255.0f, 1);
            f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        return;
    }
    v_Renderer->Render(*v_Scene, w, h);
}

void TGLSceneView::Rotate(double StepX, double StepY)
{
    // A set callback takes over rotation entirely, and the scene is left untouched.
    if (v_OnRotate) {
        v_OnRotate(StepX, StepY);
        return;
    }
    if (!v_Scene)
        return;
    // Only the root's first child is turned; a root without children ignores the step.
    TSceneNode* top = v_Scene->Root().GetChild(0);
    if (!top)
        return;
    top->RotationAngle.setX(Wrap(top->RotationAngle.x() + StepX));
    top->RotationAngle.setY(Wrap(top->RotationAngle.y() + StepY));
    update();
}

void TGLSceneView::Zoom(double Incr)
{
    if (v_OnZoom) {
        v_OnZoom(Incr);
        return;
    }
    if (!v_Scene)
        return;
    v_Scene->Camera.Position.setZ(float(v_Scene->Camera.Position.z() + Incr * kZoomMetres));
    update();
}

void TGLSceneView::mousePressEvent(QMouseEvent* Event)
{
    // Start of a drag; each move measures from here.
    v_LastMouse = Event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    QOpenGLWidget::mousePressEvent(Event);
}

void TGLSceneView::mouseMoveEvent(QMouseEvent* Event)
{
    if (!(Event->buttons() & Qt::LeftButton)) {
        QOpenGLWidget::mouseMoveEvent(Event);
        return;
    }
    const QPoint now = Event->position().toPoint();
    double stepX = 0, stepY = 0;
    if (DragSteps(now - v_LastMouse, width(), stepX, stepY))
        Rotate(stepX, stepY);
    // Moved on after each step, so every step is relative to the previous event.
    v_LastMouse = now;
}

void TGLSceneView::wheelEvent(QWheelEvent* Event)
{
    const int delta = Event->angleDelta().y();
    // Wheel events without vertical movement are ignored so the parent widget can take them.
    if (delta == 0) {
        Event->ignore();
        return;
    }
    Zoom(WheelSteps(delta));
    Event->accept();
}

void TGLSceneView::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Up: Rotate(-kKeyStep, 0); break;
    case Qt::Key_Down: Rotate(kKeyStep, 0); break;
    case Qt::Key_Left: Rotate(0, kKeyStep); break;
    case Qt::Key_Right: Rotate(0, -kKeyStep); break;
    case Qt::Key_Plus: Zoom(1); break;
    case Qt::Key_Minus: Zoom(-1); break;
    // Other keys go to the base class and are not accepted here.
    default: QOpenGLWidget::keyPressEvent(Event); return;
    }
    Event->accept();
}

} // namespace brisavent
