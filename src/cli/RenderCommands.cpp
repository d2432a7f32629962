// Pictures of a room as PNG files, drawn without a display: render --surface (the positioning
// picture of one of the six surfaces), render --section (the simulation picture of a section, with
// the jets simulated as the simulation screen simulates them) and render --3d (the 3D scene of the
// positioning screen, or of the simulation screen with the jet bodies of the simulated section and
// the one across it) and render --comfort-map (the comfort map of the occupied zone at one height).
// The room is read exactly as `simulate` reads it.

#include "Commands.h"
#include "MessageIds.h"

#include "ClRoom.h"
#include "ClSimSetting.h"
#include "ComfortField.h"
#include "ComfortMapView.h"
#include "Projection3D.h"
#include "Projection3DSim.h"
#include "SettingsManager.h"
#include "SoftwareRenderer.h"
#include "MsgManager.h"
#include "Projection2D.h"
#include "ReportPictures.h"

#include "AppMetaData.h"
#include "FileDBAccess.h"
#include "RoomInput.h"
#include "RoomSimulation.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QBuffer>
#include <QSaveFile>

namespace brisavent::cli {

namespace {

const QString kRenderUsage = QStringLiteral(
    "render (--surface 0..5 | --section 1|3 | --3d positioning|simulation [--section 1|3] [--comfort-slice H] | "
    "--comfort-map [--height H] "
    "[--quantity velocity|temperature|dr|edt|pmv]) [FILE.json | --project FILE "
    "--room NAME] --png FILE [--size WxH] [--season summer|winter] [--profile velocity|temperature] [--no-legend] "
    "[--rotate X,Y,Z]");

// The report's picture sizes: 2D pictures and 3D scenes.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 640;
constexpr int kDefault3DWidth = 700;
constexpr int kDefault3DHeight = 350;
constexpr int kMaxSide = 8000;

struct TRenderArgs {
    int Surface = -1;
    int Section = -1;
    QString Scene3D;          // "positioning" or "simulation"
    QString Input;            // a JSON document, or
    QString Project;          // a project file and
    QString RoomName;         // the room's name in it
    QString Png;
    int Width = 0;            // 0: the default of the kind of picture
    int Height = 0;
    bool Summer = true;
    bool Speed = true;
    bool Legend = true;
    bool HasAngles = false;
    double Angles[3] = {0, 0, 0};
    bool ComfortMap = false;
    double MapHeight = TComfortSettings::HeadHeight; // m above the floor
    TComfortQuantity Quantity = TComfortQuantity::DraughtRate;
    double SliceHeight = 0;   // m; 0: no comfort slice in the simulation scene
};

bool ParseSize(const QString& Text, int& Width, int& Height)
{
    const QStringList parts = Text.split(QLatin1Char('x'));
    return parts.size() == 2 && ParseInt(parts[0], Width) && ParseInt(parts[1], Height) && Width > 0 &&
           Height > 0 && Width <= kMaxSide && Height <= kMaxSide;
}

// "X,Y,Z" in degrees.
bool ParseAngles(const QString& Text, double Angles[3])
{
    const QStringList parts = Text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!ParseNumber(parts[i], Angles[i]) || !std::isfinite(Angles[i]) || std::abs(Angles[i]) > 3600)
            return false;
    return true;
}

bool ParseArgs(const QStringList& Args, TRenderArgs& R)
{
    for (int i = 0; i < Args.size(); ++i) {
        const QString& a = Args[i];
        const bool hasValue = i + 1 < Args.size();
        if (a == u"--surface" && hasValue) {
            if (!ParseInt(Args[++i], R.Surface) || R.Surface < 0 || R.Surface > 5)
                return false;
        } else if (a == u"--section" && hasValue) {
            if (!ParseInt(Args[++i], R.Section) || (R.Section != 1 && R.Section != 3))
                return false;
        } else if (a == u"--3d" && hasValue) {
            R.Scene3D = Args[++i];
            if (R.Scene3D != u"positioning" && R.Scene3D != u"simulation")
                return false;
        } else if (a == u"--project" && hasValue) {
            R.Project = Args[++i];
        } else if (a == u"--room" && hasValue) {
            R.RoomName = Args[++i];
        } else if (a == u"--rotate" && hasValue) {
            if (!ParseAngles(Args[++i], R.Angles))
                return false;
            R.HasAngles = true;
        } else if (a == u"--png" && hasValue) {
            R.Png = Args[++i];
        } else if (a == u"--size" && hasValue) {
            if (!ParseSize(Args[++i], R.Width, R.Height))
                return false;
        } else if (a == u"--season" && hasValue) {
            const QString v = Args[++i];
            if (v != u"summer" && v != u"winter")
                return false;
            R.Summer = v == u"summer";
        } else if (a == u"--profile" && hasValue) {
            const QString v = Args[++i];
            if (v != u"velocity" && v != u"temperature")
                return false;
            R.Speed = v == u"velocity";
        } else if (a == u"--comfort-map") {
            R.ComfortMap = true;
        } else if (a == u"--height" && hasValue) {
            if (!ParseNumber(Args[++i], R.MapHeight) || !std::isfinite(R.MapHeight) || R.MapHeight <= 0 || R.MapHeight > 100)
                return false;
        } else if (a == u"--comfort-slice" && hasValue) {
            if (!ParseNumber(Args[++i], R.SliceHeight) || !std::isfinite(R.SliceHeight) || R.SliceHeight <= 0
                || R.SliceHeight > 100)
                return false;
        } else if (a == u"--quantity" && hasValue) {
            if (!ComfortQuantityFromKey(Args[++i], R.Quantity))
                return false;
        } else if (a == u"--no-legend") {
            R.Legend = false;
        } else if (!a.startsWith(u"--") && R.Input.isEmpty()) {
            R.Input = a;
        } else {
            return false;
        }
    }
    // One kind of picture, one source of the room, and somewhere to write it.
    // The simulation scene takes the section to simulate; the positioning scene takes none.
    const bool simScene = R.Scene3D == u"simulation";
    const int kinds = (R.Surface >= 0) + (R.Section >= 0 && !simScene && !R.ComfortMap) + !R.Scene3D.isEmpty()
                      + R.ComfortMap;
    if (R.SliceHeight > 0 && !simScene)
        return false;
    if (kinds != 1 || (R.Section >= 0 && !R.Scene3D.isEmpty() && !simScene) || R.Png.isEmpty() || R.Input.isEmpty() == R.Project.isEmpty() || R.Project.isEmpty() != R.RoomName.isEmpty())
        return false;
    if (R.Width == 0) {
        R.Width = R.Scene3D.isEmpty() ? kDefaultWidth : kDefault3DWidth;
        R.Height = R.Scene3D.isEmpty() ? kDefaultHeight : kDefault3DHeight;
    }
    return true;
}

int SavePng(const QImage& Image, const QString& Path)
{
    // Encoded first and written unbuffered, so that a short write (a full disk, a file-size
    // limit) shows at once: the PNG writer does not look at what its writes return.
    QByteArray png;
    QBuffer buffer(&png);
    QSaveFile file(Path);
    if (!buffer.open(QIODevice::WriteOnly) || !Image.save(&buffer, "PNG") || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(png) != png.size() || !file.commit())
        return Fail(QStringLiteral("cannot write %1%2").arg(Path, file.error() != QFileDevice::NoError ? QStringLiteral(": ") + file.errorString() : QString()));
    return 0;
}

int RenderSurface(Cls_Room& Room, const TRenderArgs& R)
{
    const QImage image = SurfacePicture(Room, R.Surface, R.Width, R.Height);
    if (image.isNull())
        return Fail(QStringLiteral("the surface does not fit into %1 x %2 pixels").arg(R.Width).arg(R.Height));
    return SavePng(image, R.Png);
}

// Runs the simulation the screen runs for section Section (0: the one the screen shows first).
// 0, or the exit code after a message.
int RunAsScreen(Cls_Room& Room, const QJsonObject& SimInput, const TRenderArgs& R, int Section,
                std::shared_ptr<TRoomSimulation>& Out)
{
    if (const int notReady = TRoomSimulation::CheckReady(Room))
        return Fail(TBaseMsg::GetUnicodeString(notReady), 1);
    const std::vector<int> views = TRoomSimulation::SimViews(Room);
    if (Section <= 0)
        Section = TRoomSimulation::FirstSimView(Room);
    if (std::find(views.begin(), views.end(), Section) == views.end())
        return Fail(QStringLiteral("this layout is simulated in section %1 only").arg(views.front()), 2);
    Cls_SimSetting* setting = Room.FindSimSetting(Section, R.Summer, R.Speed);
    if (!setting)
        return Fail(TBaseMsg::GetUnicodeString(msg::CannotFindASelectedSupply), 1);
    QString message;
    if (!ApplySimSetting(Room, *setting, SimInput, message))
        return Fail(message, 2);
    TRoomSimulation::PrepareSetting(Room, *setting);
    Out = std::make_shared<TRoomSimulation>();
    if (const int notRun = Out->Run(TSimulationInput::FromRoom(Room, Section, R.Summer, R.Speed)))
        return Fail(TBaseMsg::GetUnicodeString(notRun), 1);
    return 0;
}

// Runs the simulation the screen runs and draws its section. 0, or the exit code after a message.
int RenderSection(Cls_Room& Room, const QJsonObject& SimInput, const TRenderArgs& R)
{
    std::shared_ptr<TRoomSimulation> simulation;
    if (const int failed = RunAsScreen(Room, SimInput, R, R.Section, simulation))
        return failed;
    const QImage image = SectionPicture(Room, simulation, R.Width, R.Height, R.Legend, false);
    if (image.isNull())
        return Fail(QStringLiteral("the section does not fit into %1 x %2 pixels").arg(R.Width).arg(R.Height));
    return SavePng(image, R.Png);
}

// The comfort map of the occupied zone after the simulation the screen runs, and the room's
// figures with the worst point of the height drawn.
int RenderComfortMap(Cls_Room& Room, const QJsonObject& SimInput, const TRenderArgs& R)
{
    std::shared_ptr<TRoomSimulation> simulation;
    if (const int failed = RunAsScreen(Room, SimInput, R, R.Section, simulation))
        return failed;
    const TComfortField field =
        TComfortField::Compute(ComfortInputFrom(Room, *simulation), ComfortSettingsFor(R.Summer));
    if (field.Empty())
        return Fail(QStringLiteral("the room has no occupied zone"), 1);
    const TComfortMapView view(field, R.Quantity, R.MapHeight);
    const QImage image = TComfortMapView::Picture(field, R.Quantity, R.MapHeight, QSize(R.Width, R.Height), R.Legend);
    if (const int failed = SavePng(image, R.Png))
        return failed;
    const TComfortWorst worst = view.WorstOfHeight();
    QJsonObject out = ComfortFieldToJson(field, false);
    out.insert(QStringLiteral("png"), R.Png);
    out.insert(QStringLiteral("quantity"), QLatin1String(ComfortQuantityKey(R.Quantity)));
    out.insert(QStringLiteral("height"), field.Heights()[size_t(view.HeightIndex())]);
    out.insert(QStringLiteral("worst_of_height"),
               QJsonObject{{QStringLiteral("value"), worst.Value}, {QStringLiteral("x"), worst.X}, {QStringLiteral("z"), worst.Z}});
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    return 0;
}

// The positioning screen's 3D scene, with the room's own turn unless one is asked, and a summary.
int RenderScene(Cls_Room& Room, const TRenderArgs& R)
{
    TScene3D canvas;
    T3DProjection projection(canvas);
    projection.DrawRoom(Room, true);
    if (R.HasAngles)
        projection.SetAllRotations(R.Angles[0], R.Angles[1], R.Angles[2]);
    else
        projection.SetAllRotations(Room.GetRotatePosX(), Room.GetRotatePosY(), Room.GetRotatePosZ());
    const QImage image = TSoftwareRenderer::Render(canvas, QSize(R.Width, R.Height));
    if (const int failed = SavePng(image, R.Png))
        return failed;
    int supply = 0, exhaust = 0;
    Room.GetDeviceCount(supply, exhaust);
    const QJsonObject out{{QStringLiteral("scene"), R.Scene3D},
                          {QStringLiteral("png"), R.Png},
                          {QStringLiteral("width"), R.Width},
                          {QStringLiteral("height"), R.Height},
                          {QStringLiteral("supplyDevices"), supply},
                          {QStringLiteral("exhaustDevices"), exhaust},
                          {QStringLiteral("deviceShapes"), int(projection.GetDeviceShapes().size())},
                          {QStringLiteral("ductShapes"), int(projection.GetDuctShapes().size())},
                          {QStringLiteral("cameraZ"), projection.GetCameraZ()},
                          {QStringLiteral("devicePositions"), Room.CheckDevicePositions()}};
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    return 0;
}

// The simulation screen's 3D scene after the simulation the screen runs, and a summary.
int RenderSimScene(Cls_Room& Room, const QJsonObject& SimInput, const TRenderArgs& R)
{
    std::shared_ptr<TRoomSimulation> simulation;
    if (const int failed = RunAsScreen(Room, SimInput, R, R.Section, simulation))
        return failed;
    TScene3D canvas;
    T3DSimProjection projection(canvas);
    projection.DrawSimulation(Room, *simulation);
    if (R.SliceHeight > 0) {
        // The comfort map of the quantity as a slice at its height.
        const TComfortField field =
            TComfortField::Compute(ComfortInputFrom(Room, *simulation), ComfortSettingsFor(R.Summer));
        const int h = field.NearestHeight(R.SliceHeight);
        const TComfortInput& in = field.Input();
        if (h >= 0)
            projection.ShowComfortSlice(TComfortMapView::CellImage(field, R.Quantity, h, false), in.X0, in.X1, in.Z0,
                                        in.Z1, field.Heights()[size_t(h)]);
    }
    if (R.HasAngles)
        projection.SetAllRotations(R.Angles[0], R.Angles[1], R.Angles[2]);
    const QImage image = TSoftwareRenderer::Render(canvas, QSize(R.Width, R.Height));
    if (const int failed = SavePng(image, R.Png))
        return failed;
    int bodies = 0, strips = 0;
    for (const TSceneMesh* mesh : projection.GetJetMeshes())
        ++(mesh->Name == T3DSimProjection::WallJetName() ? strips : bodies);
    const QJsonObject out{{QStringLiteral("scene"), R.Scene3D},
                          {QStringLiteral("png"), R.Png},
                          {QStringLiteral("width"), R.Width},
                          {QStringLiteral("height"), R.Height},
                          {QStringLiteral("section"), simulation->Shown().SimView},
                          {QStringLiteral("otherSection"), simulation->Other() ? simulation->Other()->SimView : 0},
                          {QStringLiteral("jetBodies"), bodies},
                          {QStringLiteral("wallJetStrips"), strips},
                          {QStringLiteral("comfortSlice"), projection.GetComfortSlice() != nullptr},
                          {QStringLiteral("cameraZ"), projection.GetCameraZ()}};
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    return 0;
}

int Render(const QStringList& Args)
{
    TRenderArgs r;
    if (!ParseArgs(Args, r))
        return UsageError(kRenderUsage);
    if (const int refused = CheckOutput(r.Png, {r.Input == u"-" ? QString() : r.Input, r.Project}))
        return refused;
    QJsonObject document;
    QString message;
    if (!r.Input.isEmpty() && ReadJsonFile(r.Input, document, message) != TInputResult::Ok)
        return Fail(message, 2);
    return WithRepository([&] {
        // The user's length unit and language for the texts of the pictures, read without creating
        // anything.
        TSettingsManager::LoadSettings();
        // The records live in memory; nothing is written.
        TDatabase& project = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
        TBinFileDBAccess::AccessRegister(project);
        TBinFileDBAccess::SaveRegister(project);
        TRoomInput input;
        const TInputResult read = r.Input.isEmpty() ? RoomFromProject(r.Project, r.RoomName, input, message)
                                                    : RoomFromJson(document, input, message);
        if (read != TInputResult::Ok)
            return Fail(message, read == TInputResult::BadInput ? 2 : 1);
        if (r.Surface >= 0)
            return RenderSurface(*input.Room, r);
        if (r.ComfortMap)
            return RenderComfortMap(*input.Room, input.SimSetting, r);
        if (r.Scene3D == u"simulation")
            return RenderSimScene(*input.Room, input.SimSetting, r);
        if (!r.Scene3D.isEmpty())
            return RenderScene(*input.Room, r);
        return RenderSection(*input.Room, input.SimSetting, r);
    });
}

} // namespace

std::vector<TCommand> RenderCommands()
{
    // Drawing text needs a GUI application (on the offscreen platform: no display).
    return {{QStringLiteral("render"), kRenderUsage, &Render, true}};
}

} // namespace brisavent::cli
