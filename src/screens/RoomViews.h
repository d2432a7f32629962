#pragma once
// What the positioning and simulation screens share: the 2D picture control (painted by the
// screen, its mouse handed back to it), the 3D picture control (OpenGL where the platform has it,
// the software renderer elsewhere), the track bars that turn the 3D scene, the pair of places
// (large and thumbnail) the two pictures swap between, and the timer that lets a screen rerun its
// simulation at most once per frame however fast its controls change.

#include "ScreenKit.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLayout;
class QPushButton;
class QToolButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace brisavent {

class TFrm_ShortMessage;

class Cls_Room;
class T3DProjection;
class TGLSceneView;
class TScene3D;

// A picture the screen paints over the whole control, with its mouse events in control pixels.
class T2DPicture : public QWidget {
public:
    using CB_Paint = std::function<void(QPainter& Painter, QSize Size)>;
    using CB_Mouse = std::function<void(QPointF Pixel)>;

    T2DPicture(QWidget* Parent, const char* Name);
    void SetPainter(CB_Paint Paint) { v_Paint = std::move(Paint); }
    void SetMouse(CB_Mouse Press, CB_Mouse Move, CB_Mouse Release);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    CB_Paint v_Paint;
    CB_Mouse v_Press, v_Move, v_Release;
};

// The 3D picture of a scene (not owned). Dragging with the left button asks for rotation steps,
// the wheel for camera moves (see TGLSceneView for the steps); both go to the handlers.
class T3DPicture : public QWidget {
public:
    using CB_Rotate = std::function<void(double StepX, double StepY)>;
    using CB_Zoom = std::function<void(double Incr)>;

    T3DPicture(QWidget* Parent, const char* Name);
    void SetScene(TScene3D* Scene);
    void SetHandlers(CB_Rotate Rotate, CB_Zoom Zoom);
    // The scene changed: drawn again at the next paint.
    void Refresh();
    bool UsesOpenGL() const { return v_GL != nullptr; }
    // The software renderer's last picture (empty with OpenGL).
    const QImage& Picture() const { return v_Picture; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    TScene3D* v_Scene = nullptr;
    TGLSceneView* v_GL = nullptr;
    QImage v_Picture;
    bool v_Dirty = true;
    QPoint v_LastMouse;
    CB_Rotate v_Rotate;
    CB_Zoom v_Zoom;
};

// Turning a room's 3D scene: three track bars (-180 .. 180) showing the negated stored angles,
// each with a number box showing the bar's value in degrees (a typed value moves the bar), a reset
// button per axis and a reset-all button (which also undoes the zoom), the mouse drag and wheel of
// the picture (the wheel in zoom steps, see T3DProjection::Zoom). The
// angles are read from and written to the room through the accessors the screen gives (the
// positioning and simulation screens keep their own three angles).
class TSceneTurn : public QWidget {
public:
    using CB_GetAngle = std::function<double(int Axis)>;
    using CB_SetAngle = std::function<void(int Axis, double Angle)>; // stores it
    // The default turn about Y that reset-all gives (degrees).
    static constexpr int DefaultY = 30;

    TSceneTurn(QWidget* Parent, T3DPicture* Picture);
    // The three angles of a room (X, Y, Z), read and written through its accessors.
    struct TRoomAngles {
        std::array<double (Cls_Room::*)() const, 3> Get;
        std::array<void (Cls_Room::*)(double), 3> Set;
    };
    // Projection null: nothing turns. Redraw draws the scene again (after a camera move).
    void SetupUnit(CB_GetAngle Get, CB_SetAngle Set, std::function<void()> Redraw);
    // The same for the angles of the room Room returns (none: 0, nothing stored); a changed
    // angle is stored in the room at once.
    void SetupUnit(std::function<Cls_Room*()> Room, const TRoomAngles& Angles, std::function<void()> Redraw);
    void SetProjection(T3DProjection* Projection) { v_Projection = Projection; }
    void DefineShortHelp();
    // The track bars show the stored angles (negated), without turning anything.
    void ShowAngles();
    // The scene turned to the stored angles.
    void ApplyAngles();
    QSlider* Bar(int Axis) const { return v_Bars[size_t(Axis)]; }
    QSpinBox* AngleBox(int Axis) const { return v_Boxes[size_t(Axis)]; }
    QToolButton* ResetButton(int Axis) const { return v_Resets[size_t(Axis)]; }
    QPushButton* ResetAllButton() const { return Btn_ResetAll; }
    // What the controls do.
    void BarMoved(int Axis, int Value);
    void ResetAxis(int Axis);
    void ResetAll();
    void MouseTurn(double StepX, double StepY);
    void Wheel(double Incr);

private:
    void Turn(int Axis, double Angle);

    T3DPicture* v_Picture;
    T3DProjection* v_Projection = nullptr;
    std::array<QSlider*, 3> v_Bars{};
    std::array<QSpinBox*, 3> v_Boxes{};
    std::array<QToolButton*, 3> v_Resets{};
    QPushButton* Btn_ResetAll;
    CB_GetAngle v_Get;
    CB_SetAngle v_Set;
    std::function<void()> v_Redraw;
    bool v_Showing = false;
};

// The large place and the thumbnail of a screen with the 2D and the 3D picture: "Swap views"
// exchanges them; the thumbnail's picture gets a margin of 1, the large one none.
class TViewPlaces {
public:
    TViewPlaces(QWidget* Large, QWidget* Thumbnail, QWidget* View2D, QWidget* View3D);
    void Swap();
    // The 2D picture back in the large place.
    void PutBack();
    bool Swapped() const { return v_Swapped; }

private:
    void Place();

    QVBoxLayout* v_Large;
    QVBoxLayout* v_Thumb;
    QWidget* v_2D;
    QWidget* v_3D;
    bool v_Swapped = false;
};

// The pictures of a room screen: the 2D and the 3D picture, the large place and the thumbnail
// they swap between, "Swap views" (connected) and the turn of the 3D scene, all owned by Screen.
struct TRoomPictures {
    static constexpr int ThumbWidth = 180;
    static constexpr int ThumbHeight = 130;

    TRoomPictures(QWidget* Screen, const char* Name2D);
    T2DPicture* Picture2D;
    T3DPicture* Picture3D;
    QWidget* Large;
    QWidget* Thumbnail;
    QPushButton* SwapViews;
    TSceneTurn* Turn;
    std::unique_ptr<TViewPlaces> Places;
};

// Lays a room screen out: the title above, the card of choices left of the large place with
// Below under it, and Back and Continue (enabled) at the bottom, Lead (when given) at their left.
void LayRoomScreen(QWidget* Screen, QWidget* Title, QWidget* Card, QWidget* Large, QLayout* Below, QPushButton*& Back,
                   QPushButton*& Continue, QWidget* Lead = nullptr);

// "Export DXF" of a room screen: asks for a file name (the file-save dialog, suggesting Suggest's
// name, unless replaced) and writes the drawing Make gives through a temporary file, so that a
// failed save leaves an earlier file as it was; the message bar says what happened.
class TDxfButton : public QWidget {
public:
    TDxfButton(QWidget* Parent, std::function<QByteArray()> Make, std::function<QString()> Suggest);
    void SetErrors(TFrm_ShortMessage* Errors) { v_Errors = Errors; }
    void SetAskFileName(std::function<QString()> Ask) { v_Ask = std::move(Ask); }
    QPushButton* Button() const { return v_Button; }
    void Export();

private:
    QPushButton* v_Button;
    TFrm_ShortMessage* v_Errors = nullptr;
    std::function<QByteArray()> v_Make;
    std::function<QString()> v_Suggest;
    std::function<QString()> v_Ask;
};

// Coalesces requests for a rerun: the first request starts a timer of one frame, later ones until
// it fires change nothing, and the run then reads the controls as they are. A value that changed
// twice in between is run once, with its last value; a run is never queued behind another.
class TRunCoalescer : public QObject {
public:
    static constexpr int FrameMs = 16;
    TRunCoalescer(QObject* Parent, std::function<void()> Run);
    void Request();
    // Runs a pending request now (nothing when none is pending).
    void Flush();
    void Cancel() { v_Timer.stop(); }
    bool Pending() const { return v_Timer.isActive(); }

private:
    QTimer v_Timer;
    std::function<void()> v_Run;
};

// A list of the screens: its entries with their codes (the item data), at design font size.
QComboBox* MakeList(QWidget* Parent, const char* Name, int Width = 0);
// Selects the entry whose code is Code; false (and the first entry) when none has it.
bool SelectCode(QComboBox* List, int Code);
int CurrentCode(const QComboBox* List);

} // namespace brisavent
