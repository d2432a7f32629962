#pragma once
// The on-screen 3D view: an OpenGL widget that draws a scene (not owned) with TGLSceneRenderer and
// turns mouse drags, the wheel and the keyboard into rotation and zoom steps.
//
// Dragging with the left button turns by 180 degrees over the widget's width: a move down turns x
// forwards, up backwards; a move right turns y backwards, left forwards, both at once. The wheel
// asks for a zoom step per notch: +1 (turned up, away from the user: closer) or -1. The arrow keys
// turn by 5 degrees, "+" and "-" zoom.
// The handlers decide what a step does; without them the view turns the scene's first top node
// (angles kept within -180 .. 180) and moves the camera itself.
//
// A QOpenGLWidget needs a platform with OpenGL: never show one on the "offscreen" or "minimal"
// platform (CanShowOnThisPlatform).

#include <QOpenGLWidget>
#include <QPoint>

#include <functional>
#include <memory>

namespace brisavent {

class TGLSceneRenderer;
class TScene3D;

class TGLSceneView : public QOpenGLWidget {
public:
    using CB_Rotate = std::function<void(double StepX, double StepY)>;
    using CB_Zoom = std::function<void(double Incr)>;

    explicit TGLSceneView(QWidget* Parent = nullptr);
    ~TGLSceneView() override;

    void SetScene(TScene3D* Scene);
    TScene3D* GetScene() const { return v_Scene; }
    void SetRotateHandler(CB_Rotate Handler) { v_OnRotate = std::move(Handler); }
    void SetZoomHandler(CB_Zoom Handler) { v_OnZoom = std::move(Handler); }
    // Empty while OpenGL works; otherwise why it does not (the view then shows its background).
    QString GetGLError() const { return v_GLError; }

    // The rotation steps (degrees) of a left-button drag by Delta pixels over a picture Width
    // pixels wide (see above); false for no move.
    static bool DragSteps(QPoint Delta, int Width, double& StepX, double& StepY);
    // The zoom steps of a wheel turn (eighths of a degree, up positive).
    static double WheelSteps(int AngleDelta) { return AngleDelta / 120.0; }

    // False on the platforms that cannot give a widget an OpenGL context.
    static bool CanShowOnThisPlatform();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Rotate(double StepX, double StepY);
    void Zoom(double Incr);
    void ReleaseGL();

    TScene3D* v_Scene = nullptr;
    std::unique_ptr<TGLSceneRenderer> v_Renderer;
    QString v_GLError;
    QPoint v_LastMouse;
    QMetaObject::Connection v_ContextGone;
    CB_Rotate v_OnRotate;
    CB_Zoom v_OnZoom;
};

} // namespace brisavent
