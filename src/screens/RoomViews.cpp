/*
 * Provides the shared pieces of the room screens. T2DPicture paints a background and hands
 * painting and mouse input to callbacks. T3DPicture draws the scene either in an OpenGL child view
 * or with a cached software render. TSceneTurn keeps three axis sliders and spin boxes, mouse
 * drags and the wheel in step with stored room angles and an optional projection. Stored angles
 * are read and written through Get and Set callbacks, which the Room overload builds from pointers
 * to members. TViewPlaces swaps the 2D and 3D pictures between the large area and the thumbnail.
 * The file also holds a DXF export button, a timer that merges repeated rerun requests, and
 * combo-box code helpers.
 */
#include "RoomViews.h"

#include "ClRoom.h"
#include "DxfExport.h"
#include "Frame_ShortMessage.h"
#include "IfcExport.h"
#include "Frame_ProductTiles.h"
#include "GLSceneView.h"
#include "Projection3D.h"
#include "RecordLists.h"
#include "Scene3D.h"
#include "SoftwareRenderer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QSlider>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

// Opaque white in ARGB, used for the background of both pictures.
constexpr std::uint32_t kBackground = 0xFFFFFFFF;

// An angle brought back into -180 .. 180, so that a drag turns on round and round.
double WrapAngle(double Angle)
{
    // std::remainder maps the angle into -180 .. 180: 190 becomes -170, -200 becomes 160. NaN or
    // infinity gives 0.
    return std::isfinite(Angle) ? std::remainder(Angle, 360.0) : 0.0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// 2D picture

T2DPicture::T2DPicture(QWidget* Parent, const char* Name) : QWidget(Parent)
{
    setObjectName(QLatin1String(Name));
    // Tracking delivers move events with no button held, so the move callback also sees hovering.
    setMouseTracking(true);
    setMinimumSize(120, 90);
    // paintEvent fills the whole rectangle itself, so Qt may skip erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void T2DPicture::SetMouse(CB_Mouse Press, CB_Mouse Move, CB_Mouse Release)
{
    v_Press = std::move(Press);
    v_Move = std::move(Move);
    v_Release = std::move(Release);
}

void T2DPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Argb(kBackground));
    // The callback draws over the filled background with antialiasing already on, and receives the
    // widget size to scale to.
    painter.setRenderHint(QPainter::Antialiasing);
    if (v_Paint)
        v_Paint(painter, size());
}

void T2DPicture::mousePressEvent(QMouseEvent* Event)
{
    // Only left-button presses and releases are passed on; moves are passed on for any buttons.
    if (Event->button() == Qt::LeftButton && v_Press)
        v_Press(Event->position());
}

void T2DPicture::mouseMoveEvent(QMouseEvent* Event)
{
    if (v_Move)
        v_Move(Event->position());
}

void T2DPicture::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && v_Release)
        v_Release(Event->position());
}

// ---------------------------------------------------------------------------------------------
// 3D picture

T3DPicture::T3DPicture(QWidget* Parent, const char* Name) : QWidget(Parent)
{
    setObjectName(QLatin1String(Name));
    setMinimumSize(120, 90);
    // A QOpenGLWidget needs a platform with OpenGL; elsewhere the software renderer draws.
    if (TGLSceneView::CanShowOnThisPlatform()) {
        v_GL = new TGLSceneView(this);
        v_GL->setObjectName(QStringLiteral("GL_View"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(v_GL);
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

void T3DPicture::SetScene(TScene3D* Scene)
{
    v_Scene = Scene;
    if (v_GL)
        v_GL->SetScene(Scene);
    // A new scene is shown at once, in either branch.
    Refresh();
}

void T3DPicture::SetHandlers(CB_Rotate Rotate, CB_Zoom Zoom)
{
    v_Rotate = std::move(Rotate);
    v_Zoom = std::move(Zoom);
    if (v_GL) {
        // The wrappers read v_Rotate and v_Zoom when they are called, so the GL view always
        // reaches the handlers currently stored.
        v_GL->SetRotateHandler([this](double x, double y) {
            if (v_Rotate)
                v_Rotate(x, y);
        });
        v_GL->SetZoomHandler([this](double incr) {
            if (v_Zoom)
                v_Zoom(incr);
        });
    }
}

void T3DPicture::Refresh()
{
    // Marks the cached software picture for re-rendering; the GL view is only asked to repaint.
    v_Dirty = true;
    if (v_GL)
        v_GL->update();
    else
        update();
}

void T3DPicture::resizeEvent(QResizeEvent* Event)
{
    // A new size needs a new render of the software picture.
    v_Dirty = true;
    QWidget::resizeEvent(Event);
}

void T3DPicture::paintEvent(QPaintEvent*)
{
    // The GL child draws the scene, so this widget paints nothing itself.
    if (v_GL)
        return;
    QPainter painter(this);
    // With no scene, or a size below 2 pixels, only the background is drawn.
    if (!v_Scene || width() < 2 || height() < 2) {
        painter.fillRect(rect(), Argb(kBackground));
        return;
    }
    // The scene is re-rendered only when it changed or the size differs; other repaints reuse the
    // cached image.
    if (v_Dirty || v_Picture.size() != size()) {
        v_Picture = TSoftwareRenderer::Render(*v_Scene, size());
        v_Dirty = false;
    }
    painter.drawImage(0, 0, v_Picture);
}

void T3DPicture::mousePressEvent(QMouseEvent* Event)
{
    // The press point is the start of the drag deltas that mouseMoveEvent measures.
    v_LastMouse = Event->position().toPoint();
}

void T3DPicture::mouseMoveEvent(QMouseEvent* Event)
{
    if (!(Event->buttons() & Qt::LeftButton) || !v_Rotate)
        return;
    const QPoint now = Event->position().toPoint();
    double stepX = 0, stepY = 0;
    // The pixel delta is turned into rotation steps relative to the widget width, and v_Rotate
    // runs only when DragSteps returns true. The last point moves on in either case.
    if (TGLSceneView::DragSteps(now - v_LastMouse, width(), stepX, stepY))
        v_Rotate(stepX, stepY);
    v_LastMouse = now;
}

void T3DPicture::wheelEvent(QWheelEvent* Event)
{
    const int delta = Event->angleDelta().y();
    if (delta == 0 || !v_Zoom) {
        // Ignoring the event lets an unused wheel turn reach the parent widget, for example to
        // scroll.
        Event->ignore();
        return;
    }
    v_Zoom(TGLSceneView::WheelSteps(delta));
    Event->accept();
}

// ---------------------------------------------------------------------------------------------
// Turning the scene

TSceneTurn::TSceneTurn(QWidget* Parent, T3DPicture* Picture) : QWidget(Parent), v_Picture(Picture)
{
    setObjectName(QStringLiteral("Rect_Rotate"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    const char* axes[] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        auto* label = new QLabel(QLatin1String(axes[axis]), this);
        label->setFont(DesignFont(12));
        auto* bar = new QSlider(Qt::Horizontal, this);
        bar->setObjectName(QStringLiteral("TB_Rotate") + QLatin1String(axes[axis]));
        // The range matches WrapAngle's -180 .. 180, so any wrapped angle fits on the bar.
        bar->setRange(-180, 180);
        bar->setPageStep(15);
        // A small tool button: it reads "0" and must not take the width of a command button.
        auto* reset = new QToolButton(this);
        reset->setText(QStringLiteral("0"));
        reset->setObjectName(QStringLiteral("Btn_Reset") + QLatin1String(axes[axis]));
        reset->setMinimumWidth(28);
        // The angle as a number: it follows the bar, and a typed angle turns the scene.
        auto* box = new QSpinBox(this);
        box->setObjectName(QStringLiteral("Edt_Rotate") + QLatin1String(axes[axis]));
        box->setRange(-180, 180);
        // With wrapping on, stepping past 180 comes round to -180.
        box->setWrapping(true);
        // Without keyboard tracking, a typed angle takes effect only when committed, not at each
        // keystroke.
        box->setKeyboardTracking(false);
        box->setSuffix(QStringLiteral(" °"));
        box->setMaximumWidth(70);
        label->setBuddy(box);
        v_Bars[size_t(axis)] = bar;
        v_Boxes[size_t(axis)] = box;
        v_Resets[size_t(axis)] = reset;
        grid->addWidget(label, axis, 0);
        grid->addWidget(bar, axis, 1);
        grid->addWidget(box, axis, 2);
        grid->addWidget(reset, axis, 3);
        connect(bar, &QSlider::valueChanged, this, [this, axis, box](int value) {
            // The blocker stops the box's own valueChanged from echoing back into the bar while
            // the two are synced.
            const QSignalBlocker quiet(box);
            box->setValue(value);
            // ShowAngles sets v_Showing while writing the bars, so showing stored angles does not
            // turn the scene again.
            if (!v_Showing)
                BarMoved(axis, value);
        });
        // A typed angle travels through the bar, whose handler then turns the scene.
        connect(box, &QSpinBox::valueChanged, bar, &QSlider::setValue);
        connect(reset, &QPushButton::clicked, this, [this, axis] { ResetAxis(axis); });
    }
    Btn_ResetAll = new QPushButton(QStringLiteral("Reset"), this);
    Btn_ResetAll->setObjectName(QStringLiteral("Btn_ResetAll"));
    // The Reset button sits in a row under the three axes, spanning the bar, box and reset
    // columns.
    grid->addWidget(Btn_ResetAll, 3, 1, 1, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    connect(Btn_ResetAll, &QPushButton::clicked, this, [this] { ResetAll(); });
}

void TSceneTurn::SetupUnit(CB_GetAngle Get, CB_SetAngle Set, std::function<void()> Redraw)
{
    v_Get = std::move(Get);
    v_Set = std::move(Set);
    v_Redraw = std::move(Redraw);
    // Mouse drags and wheel turns on the 3D picture are routed to MouseTurn and Wheel.
    v_Picture->SetHandlers([this](double x, double y) { MouseTurn(x, y); }, [this](double incr) { Wheel(incr); });
}

void TSceneTurn::SetupUnit(std::function<Cls_Room*()> Room, const TRoomAngles& Angles, std::function<void()> Redraw)
{
    SetupUnit(
        [Room, Angles](int Axis) {
            const Cls_Room* room = Room();
            // Angles holds one getter and one setter per axis as pointers to members; with no room
            // every angle reads 0.
            return room ? (room->*Angles.Get[size_t(Axis)])() : 0.0;
        },
        [Room, Angles](int Axis, double Angle) {
            if (Cls_Room* room = Room()) {
                (room->*Angles.Set[size_t(Axis)])(Angle);
                // After a change the room is stored only if StoreIfStored decides so; with no room
                // the change is dropped.
                records::StoreIfStored(*room);
            }
        },
        std::move(Redraw));
}

void TSceneTurn::DefineShortHelp()
{
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis has its own message: bars use 354 to 356 and reset buttons 335 to 337.
        SetHoverMessage(v_Bars[size_t(axis)], 354 + axis);
        SetHoverMessage(v_Resets[size_t(axis)], 335 + axis);
    }
    SetHoverMessage(Btn_ResetAll, 185);
}

void TSceneTurn::ShowAngles()
{
    if (!v_Get)
        return;
    v_Showing = true;
    for (int axis = 0; axis < 3; ++axis)
        v_Bars[size_t(axis)]->setValue(int(std::lround(-v_Get(axis))));
    v_Showing = false;
}

void TSceneTurn::ApplyAngles()
{
    // Pushes all three stored angles into the projection in one call, then redraws.
    if (v_Projection && v_Get)
        v_Projection->SetAllRotations(v_Get(0), v_Get(1), v_Get(2));
    v_Picture->Refresh();
}

// Stores the angle, applies it to the matching projection axis (any axis other than 0 or 1 counts
// as Z), and then redraws.
void TSceneTurn::Turn(int Axis, double Angle)
{
    if (v_Set)
        v_Set(Axis, Angle);
    if (v_Projection) {
        if (Axis == 0)
            v_Projection->RotateX(Angle);
        else if (Axis == 1)
            v_Projection->RotateY(Angle);
        else
            v_Projection->RotateZ(Angle);
    }
    v_Picture->Refresh();
}

void TSceneTurn::BarMoved(int Axis, int Value)
{
    // Undoes the sign flip of ShowAngles: a bar at -30 turns the scene to 30.
    Turn(Axis, -double(Value));
}

void TSceneTurn::ResetAxis(int Axis)
{
    Turn(Axis, 0);
    // The bars are rewritten so that this axis shows 0.
    ShowAngles();
}

void TSceneTurn::ResetAll()
{
    for (int axis = 0; axis < 3; ++axis)
        Turn(axis, 0);
    ShowAngles();
    // The zoom too: the camera back where it first stood.
    if (v_Projection) {
        v_Projection->ResetCamera();
        if (v_Redraw)
            v_Redraw();
    }
    // The track bar's change turns the scene to the default angle.
    v_Bars[1]->setValue(-DefaultY);
}

void TSceneTurn::MouseTurn(double StepX, double StepY)
{
    if (!v_Get)
        return;
    // Only axes with a nonzero step turn. For example, X at 175 with a step of 10 gives 185, which
    // wraps to -175.
    if (StepX != 0)
        Turn(0, WrapAngle(v_Get(0) + StepX));
    if (StepY != 0)
        Turn(1, WrapAngle(v_Get(1) + StepY));
    // The bars follow the drag without turning the scene a second time.
    ShowAngles();
}

void TSceneTurn::Wheel(double Incr)
{
    // Zooming needs the projection; without one the wheel does nothing.
    if (!v_Projection)
        return;
    v_Projection->Zoom(Incr);
    if (v_Redraw)
        v_Redraw();
    v_Picture->Refresh();
}

// ---------------------------------------------------------------------------------------------
// Places

TViewPlaces::TViewPlaces(QWidget* Large, QWidget* Thumbnail, QWidget* View2D, QWidget* View3D)
    : v_Large(new QVBoxLayout(Large)), v_Thumb(new QVBoxLayout(Thumbnail)), v_2D(View2D), v_3D(View3D)
{
    v_Large->setContentsMargins(0, 0, 0, 0);
    v_Thumb->setContentsMargins(1, 1, 1, 1);
    Place();
}

void TViewPlaces::Place()
{
    // Both views are taken out of both layouts first, so whichever way the swap goes, no view is
    // left in two places.
    v_Large->removeWidget(v_2D);
    v_Large->removeWidget(v_3D);
    v_Thumb->removeWidget(v_2D);
    v_Thumb->removeWidget(v_3D);
    QWidget* large = v_Swapped ? v_3D : v_2D;
    QWidget* thumb = v_Swapped ? v_2D : v_3D;
    large->setParent(v_Large->parentWidget());
    thumb->setParent(v_Thumb->parentWidget());
    v_Large->addWidget(large);
    v_Thumb->addWidget(thumb);
    // setParent hides a widget, so both views must be shown again after the move.
    large->show();
    thumb->show();
}

void TViewPlaces::Swap()
{
    v_Swapped = !v_Swapped;
    Place();
}

void TViewPlaces::PutBack()
{
    // Returns to the first arrangement, with the 2D picture large.
    if (v_Swapped)
        Swap();
}

TRoomPictures::TRoomPictures(QWidget* Screen, const char* Name2D)
    : Picture2D(new T2DPicture(Screen, Name2D)), Picture3D(new T3DPicture(Screen, "Pic_3D")), Large(new QWidget(Screen)),
      Thumbnail(new TRectangle(Screen, Qt::white, QColor(0xd0, 0xd8, 0xe4))),
      SwapViews(MakeButton(QStringLiteral("Swap views"), "Btn_SwapViews", Screen)), Turn(new TSceneTurn(Screen, Picture3D))
{
    Large->setObjectName(QStringLiteral("Rect_Large"));
    Thumbnail->setObjectName(QStringLiteral("Rect_Thumbnail"));
    // Two extra pixels leave room for the 1px inner margin that TViewPlaces sets on the thumbnail.
    Thumbnail->setFixedSize(ThumbWidth + 2, ThumbHeight + 2);
    Places = std::make_unique<TViewPlaces>(Large, Thumbnail, Picture2D, Picture3D);
    TViewPlaces* places = Places.get();
    // The lambda holds a plain pointer into Places; Screen is the connection context.
    QObject::connect(SwapViews, &QPushButton::clicked, Screen, [places] { places->Swap(); });
}

void LayRoomScreen(QWidget* Screen, QWidget* Title, QWidget* Card, QWidget* Large, QLayout* Below, QPushButton*& Back,
                   QPushButton*& Continue, QWidget* Lead)
{
    auto* pictures = new QVBoxLayout;
    pictures->setSpacing(8);
    // The large picture area takes all spare height above Below, and the pictures column takes the
    // spare width beside the card.
    pictures->addWidget(Large, 1);
    pictures->addLayout(Below);
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(Card);
    body->addLayout(pictures, 1);
    auto* layout = new QVBoxLayout(Screen);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(Title);
    layout->addLayout(body, 1);
    layout->addLayout(MakeCommandBar(Screen, Back, Continue, Lead));
    // MakeCommandBar receives Back and Continue by reference, so Continue is used here after it
    // has set them.
    Continue->setEnabled(true);
}

TDxfButton::TDxfButton(QWidget* Parent, std::function<QByteArray()> Make, std::function<QString()> Suggest)
    : QWidget(Parent), v_Make(std::move(Make)), v_Suggest(std::move(Suggest))
{
    setObjectName(QStringLiteral("Lay_ExportDxf"));
    v_Button = MakeButton(QStringLiteral("Export DXF"), "Btn_ExportDxf", this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(v_Button);
    row->addStretch();
    v_Ask = [this] {
        QString name = QFileDialog::getSaveFileName(this, v_Button->text(), v_Suggest ? v_Suggest() : QString(),
                                                    CurrentTerm(QStringLiteral("DXF files (*.dxf)")));
        // Adds the extension when it is missing, ignoring case: "plan" becomes "plan.dxf", while
        // "PLAN.DXF" stays as it is. A cancelled dialog stays empty.
        if (!name.isEmpty() && !name.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive))
            name += QStringLiteral(".dxf");
        return name;
    };
    connect(v_Button, &QPushButton::clicked, this, [this] { Export(); });
}

void TDxfButton::Export()
{
    // Any earlier notice goes first, so a cancelled export leaves no stale message.
    if (v_Errors)
        v_Errors->ClearMessage();
    const QByteArray drawing = v_Make ? v_Make() : QByteArray();
    // An empty drawing is reported without opening the file dialog.
    if (drawing.isEmpty()) {
        if (v_Errors)
            v_Errors->ShowMessageText(CurrentTerm(QStringLiteral("There is no drawing to export.")));
        return;
    }
    const QString fileName = v_Ask ? v_Ask() : QString();
    if (fileName.isEmpty())
        return;
    QString error;
    const bool saved = SaveExportFile(fileName, drawing, error);
    // Success or the save error is reported in the same bar; without a bar, the outcome is not
    // shown.
    if (v_Errors)
        v_Errors->ShowNoticeText(saved ? TNoticeKind::Success : TNoticeKind::Error,
                                 saved ? CurrentTerm(QStringLiteral("The DXF file has been saved.")) : error);
}

// ---------------------------------------------------------------------------------------------
// Reruns

TRunCoalescer::TRunCoalescer(QObject* Parent, std::function<void()> Run) : QObject(Parent), v_Run(std::move(Run))
{
    v_Timer.setSingleShot(true);
    // The timer is single-shot with a FrameMs interval, so any number of requests within one
    // interval cause a single run.
    v_Timer.setInterval(FrameMs);
    connect(&v_Timer, &QTimer::timeout, this, [this] { v_Run(); });
}

void TRunCoalescer::Request()
{
    // A request while the timer is pending neither restarts nor delays it.
    if (!v_Timer.isActive())
        v_Timer.start();
}

void TRunCoalescer::Flush()
{
    // Flush runs the pending work at once and only if some is pending, so nothing runs twice.
    if (!v_Timer.isActive())
        return;
    v_Timer.stop();
    v_Run();
}

// ---------------------------------------------------------------------------------------------
// Lists

QComboBox* MakeList(QWidget* Parent, const char* Name, int Width)
{
    auto* list = new QComboBox(Parent);
    list->setObjectName(QLatin1String(Name));
    list->setFont(DesignFont(13));
    // A width of 0 or less leaves the list's width to the layout.
    if (Width > 0)
        list->setFixedWidth(Width);
    return list;
}

bool SelectCode(QComboBox* List, int Code)
{
    const int index = List->findData(Code);
    // Codes are the items' data. An unknown code selects the first item, or none in an empty list,
    // and the function returns false.
    List->setCurrentIndex(index >= 0 ? index : (List->count() > 0 ? 0 : -1));
    return index >= 0;
}

int CurrentCode(const QComboBox* List)
{
    // No selection reads as code 0.
    return List->currentIndex() >= 0 ? List->currentData().toInt() : 0;
}

} // namespace brisavent
