// Pictures of a room as PNG files: render --surface (the positioning picture of one of the six
// surfaces) and render --section (the simulation picture of a section, with the jets simulated as
// the simulation screen simulates them). The room is read exactly as `simulate` reads it.

#include "Commands.h"

#include "ClRoom.h"
#include "ClSimSetting.h"
#include "MsgManager.h"
#include "Projection2D.h"
#include "SimProjection2D.h"

#include "AppMetaData.h"
#include "FileDBAccess.h"
#include "RoomInput.h"
#include "RoomSimulation.h"
#include "ZoneOutline.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QSaveFile>

namespace brisavent::cli {

namespace {

const QString kRenderUsage = QStringLiteral(
    "render (--surface 0..5 | --section 1|3) ROOM.json --png FILE [--size WxH] [--season summer|winter] "
    "[--profile velocity|temperature] [--no-legend]");

// The report's picture size.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 640;
constexpr int kMaxSide = 8000;

struct TRenderArgs {
    int Surface = -1;
    int Section = -1;
    QString Input;
    QString Png;
    int Width = kDefaultWidth;
    int Height = kDefaultHeight;
    bool Summer = true;
    bool Speed = true;
    bool Legend = true;
};

bool ParseSize(const QString& Text, int& Width, int& Height)
{
    const QStringList parts = Text.split(QLatin1Char('x'));
    return parts.size() == 2 && ParseInt(parts[0], Width) && ParseInt(parts[1], Height) && Width > 0 &&
           Height > 0 && Width <= kMaxSide && Height <= kMaxSide;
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
        } else if (a == u"--no-legend") {
            R.Legend = false;
        } else if (!a.startsWith(u"--") && R.Input.isEmpty()) {
            R.Input = a;
        } else {
            return false;
        }
    }
    return (R.Surface >= 0) != (R.Section >= 0) && !R.Input.isEmpty() && !R.Png.isEmpty();
}

int SavePng(const QImage& Image, const QString& Path)
{
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || !Image.save(&file, "PNG") || !file.commit())
        return Fail(QStringLiteral("cannot write %1").arg(Path));
    return 0;
}

// A white picture of the size the view computes for the surface within Width × Height.
QImage Canvas(const TSimpleView& View, const TRenderArgs& R, bool AddLegend, const TProjectionData& Data)
{
    int width = 0;
    int height = 0;
    View.CalcBitmapSize(R.Width, R.Height, AddLegend, Data.ProjWidth, Data.ProjHeight, width, height);
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

int RenderSurface(Cls_Room& Room, const TRenderArgs& R)
{
    const TProjectionData data = Room.GetProjectionData(R.Surface);
    QImage image;
    {
        TProjectionView measure(nullptr);
        image = Canvas(measure, R, false, data);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TProjectionView view(&painter);
    view.SetDimensions(image.width(), image.height());
    if (!view.DrawView(Room, R.Surface, data, Cls_Room::GetProjectionStrings(R.Surface), nullptr))
        return Fail(QStringLiteral("the surface does not fit into %1 x %2 pixels").arg(R.Width).arg(R.Height));
    painter.end();
    return SavePng(image, R.Png);
}

// What a section picture draws besides the room.
struct TSection {
    Cls_SimSetting* Setting = nullptr;
    TProjectionData Projection;
    TProjectionStrings Names;
    TSimData Data;
    // The occupant's simulated results, for the figure.
    const THumanMeasuringPoints* Human = nullptr;
    ~TSection() { TSimProjectionView::ClearSimData(Data); }
};

// Runs the simulation the screen runs and takes its results. 0, or the exit code after a message.
int PrepareSection(Cls_Room& Room, const QJsonObject& SimInput, const TRenderArgs& R, TSection& Out)
{
    if (const int notReady = TRoomSimulation::CheckReady(Room))
        return Fail(TBaseMsg::GetUnicodeString(notReady), 1);
    const std::vector<int> views = TRoomSimulation::SimViews(Room);
    if (std::find(views.begin(), views.end(), R.Section) == views.end())
        return Fail(QStringLiteral("this layout is simulated in section %1 only").arg(views.front()), 2);
    Out.Setting = Room.FindSimSetting(R.Section, R.Summer, R.Speed);
    if (!Out.Setting)
        return Fail(TBaseMsg::GetUnicodeString(108), 1);
    QString message;
    if (!ApplySimSetting(Room, *Out.Setting, SimInput, message))
        return Fail(message, 2);
    TRoomSimulation::PrepareSetting(Room, *Out.Setting);
    auto simulation = std::make_shared<TRoomSimulation>();
    if (const int notRun = simulation->Run(Room, R.Section, R.Summer, R.Speed))
        return Fail(TBaseMsg::GetUnicodeString(notRun), 1);
    Out.Projection = simulation->Shown().Projection;
    Out.Names = simulation->Shown().Names;
    Out.Human = &simulation->Human();
    TakeSectionResults(simulation->Shown(), simulation, Out.Data);
    return 0;
}

int DrawSection(Cls_Room& Room, TSection& Section, const TRenderArgs& R)
{
    QImage image;
    {
        TSimProjectionView measure(nullptr);
        image = Canvas(measure, R, R.Legend, Section.Projection);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TSimProjectionView view(&painter);
    view.SetDimensions(image.width(), image.height());
    view.SetupHumanFigure(*Section.Setting, Section.Projection, Section.Data.Human);
    if (Section.Human)
        Section.Data.Human->TakeResults(*Section.Human);
    const bool drawn =
        view.DrawView(Room, R.Section, *Section.Setting, Section.Projection, Section.Names, Section.Data,
                      Section.Setting->LoadColorTable(Section.Setting->GetForSpeed()), R.Legend, false);
    painter.end();
    if (!drawn)
        return Fail(QStringLiteral("the section does not fit into %1 x %2 pixels").arg(R.Width).arg(R.Height));
    return SavePng(image, R.Png);
}

int Render(const QStringList& Args)
{
    TRenderArgs r;
    if (!ParseArgs(Args, r))
        return UsageError(kRenderUsage);
    QJsonObject document;
    QString message;
    if (ReadJsonFile(r.Input, document, message) != TInputResult::Ok)
        return Fail(message, 2);
    return WithRepository([&] {
        // The records live in memory; nothing is written.
        TDatabase& project = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
        TBinFileDBAccess::AccessRegister(project);
        TBinFileDBAccess::SaveRegister(project);
        TRoomInput input;
        const TInputResult read = RoomFromJson(document, input, message);
        if (read != TInputResult::Ok)
            return Fail(message, read == TInputResult::BadInput ? 2 : 1);
        if (r.Surface >= 0)
            return RenderSurface(*input.Room, r);
        TSection section;
        const int code = PrepareSection(*input.Room, input.SimSetting, r, section);
        return code ? code : DrawSection(*input.Room, section, r);
    });
}

} // namespace

std::vector<TCommand> Render2DCommands()
{
    return {{QStringLiteral("render"), kRenderUsage, &Render}};
}

} // namespace brisavent::cli
