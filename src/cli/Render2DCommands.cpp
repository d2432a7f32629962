// Pictures of a room as PNG files: render --surface (the positioning picture of one of the six
// surfaces) and render --section (the simulation picture of a section).

#include "Commands.h"
#include "Render2DRoom.h"

#include "ClRoom.h"
#include "ClSimSetting.h"
#include "Projection2D.h"
#include "SimProjection2D.h"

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

int RenderSurface(TRender2DRoom& Input, const TRenderArgs& R)
{
    Cls_Room& room = Input.Room();
    const TProjectionData data = room.GetProjectionData(R.Surface);
    QImage image;
    {
        TProjectionView measure(nullptr);
        image = Canvas(measure, R, false, data);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TProjectionView view(&painter);
    view.SetDimensions(image.width(), image.height());
    if (!view.DrawView(room, R.Surface, data, Cls_Room::GetProjectionStrings(R.Surface), nullptr))
        return Fail(QStringLiteral("the surface does not fit into %1 x %2 pixels").arg(R.Width).arg(R.Height));
    painter.end();
    return SavePng(image, R.Png);
}

int RenderSection(TRender2DRoom& Input, const TRenderArgs& R)
{
    Cls_Room& room = Input.Room();
    Cls_SimSetting* setting = Input.SimSetting(R.Section, R.Summer, R.Speed);
    if (!setting)
        return Fail(QStringLiteral("the room's supply layout cannot be simulated in section %1").arg(R.Section));
    const TProjectionData data = room.GetProjectionData(R.Section);
    QImage image;
    {
        TSimProjectionView measure(nullptr);
        image = Canvas(measure, R, R.Legend, data);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TSimProjectionView view(&painter);
    view.SetDimensions(image.width(), image.height());
    TSimData sim;
    TSimProjectionView::GetInitialSimData(sim);
    TSimProjectionView::GetSectionDevices(room, R.Section, sim);
    view.SetupHumanFigure(*setting, data, sim.Human);
    const bool drawn = view.DrawView(room, R.Section, *setting, data, Cls_Room::GetProjectionStrings(R.Section), sim,
                                     setting->LoadColorTable(setting->GetForSpeed()), R.Legend, false);
    TSimProjectionView::ClearSimData(sim);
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
    TRender2DRoom input;
    QString error;
    int code = 0;
    if (!input.Load(r.Input, error, code))
        return Fail(error, code);
    return r.Surface >= 0 ? RenderSurface(input, r) : RenderSection(input, r);
}

} // namespace

std::vector<TCommand> Render2DCommands()
{
    return {{QStringLiteral("render"), kRenderUsage, &Render}};
}

} // namespace brisavent::cli
