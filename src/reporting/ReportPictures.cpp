#include "ReportPictures.h"
#include "StraightRows.h"

#include "ClRoom.h"
#include "ClSimSetting.h"
#include "Projection2D.h"
#include "Projection3D.h"
#include "RoomSimulation.h"
#include "Scene3D.h"
#include "SimProjection2D.h"
#include "Projection3DSim.h"
#include "SoftwareRenderer.h"
#include "ZoneOutline.h"

#include <QPainter>

#include <algorithm>

namespace brisavent {

namespace {

// A white picture for a view: the size the view computes for a drawing of the projection, or at
// least MinWidth wide with the drawing Left pixels in, so that the labels and the legend that reach
// beyond a narrow drawing stay on the picture.
struct TCanvas {
    QImage Image;
    int DrawWidth = 0;
    int Left = 0;
};

TCanvas WhiteCanvas(const TSimpleView& View, int MaxWidth, int MaxHeight, bool AddLegend, const TProjectionData& Data,
                    int MinWidth)
{
    int width = 0;
    int height = 0;
    View.CalcBitmapSize(MaxWidth, MaxHeight, AddLegend, Data.ProjWidth, Data.ProjHeight, width, height);
    TCanvas canvas;
    canvas.DrawWidth = std::max(width, 1);
    const int total = width > 0 && height > 0 ? std::max(width, std::min(MinWidth, MaxWidth)) : canvas.DrawWidth;
    // Labels reach out on both sides; the legend runs on to the right.
    canvas.Left = (total - canvas.DrawWidth) / 3;
    canvas.Image = QImage(std::max(total, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    canvas.Image.fill(Qt::white);
    return canvas;
}

// The light lines and labels that a dark screen needs, dark enough for paper.
void DarkenForPaper(TSceneNode& Node)
{
    constexpr QRgb kPaperLine = 0xFF5A5A5A;
    const auto light = [](QRgb C) { return qGray(C) > 150; };
    if (auto* box = dynamic_cast<TSceneWireBox*>(&Node); box && light(box->LineColor))
        box->LineColor = kPaperLine;
    if (auto* text = dynamic_cast<TSceneText*>(&Node); text && light(text->Color))
        text->Color = kPaperLine;
    if (Node.Material && Node.Material->Kind == TSceneMaterial::TKind::Flat && light(Node.Material->Color))
        Node.Material->Color = kPaperLine;
    for (int i = 0; i < Node.GetChildCount(); ++i)
        DarkenForPaper(*Node.GetChild(i));
}

// A 3D scene as paper takes it: on white, with dark lines and labels, cut to what it shows.
QImage PaperScene(TScene3D& Scene, QSize Size)
{
    Scene.Background = 0xFFFFFFFF;
    DarkenForPaper(Scene.Root());
    return CropToContent(TSoftwareRenderer::Render(Scene, Size));
}

} // namespace

QRect ContentRect(const QImage& Picture)
{
    if (Picture.isNull())
        return {};
    const int width = Picture.width();
    QRgb background = 0;
    int left = width, right = -1, top = Picture.height(), bottom = -1;
    ForEachStraightRow(Picture, [&](int y, const QRgb* Line) {
        if (y == 0)
            background = Line[0];
        const auto differs = [background](QRgb C) {
            return std::abs(qRed(C) - qRed(background)) + std::abs(qGreen(C) - qGreen(background)) +
                       std::abs(qBlue(C) - qBlue(background)) > 24;
        };
        for (int x = 0; x < width; ++x)
            if (differs(Line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    });
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage CropToContent(const QImage& Picture, int Margin)
{
    const QRect content = ContentRect(Picture);
    if (content.isNull())
        return Picture;
    return Picture.copy(content.adjusted(-Margin, -Margin, Margin, Margin) & Picture.rect());
}

QImage SurfacePicture(Cls_Room& Room, int View, int MaxWidth, int MaxHeight, int MinWidth)
{
    const TProjectionData data = Room.GetProjectionData(View);
    TCanvas canvas;
    {
        TProjectionView measure(nullptr);
        canvas = WhiteCanvas(measure, MaxWidth, MaxHeight, false, data, MinWidth);
    }
    QPainter painter(&canvas.Image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(canvas.Left, 0);
    TProjectionView view(&painter);
    view.SetDimensions(canvas.DrawWidth, canvas.Image.height());
    const bool drawn = view.DrawView(Room, View, data, Cls_Room::GetProjectionStrings(View), nullptr);
    painter.end();
    if (!drawn)
        return {};
    return MinWidth > 0 ? CropToContent(canvas.Image) : canvas.Image;
}

QImage SectionPicture(Cls_Room& Room, const std::shared_ptr<const TRoomSimulation>& Simulation, int MaxWidth,
                      int MaxHeight, bool AddLegend, bool AddJetEndOnly, int MinWidth)
{
    if (!Simulation || !Simulation->Shown().Setting)
        return {};
    const TSectionSimulation& shown = Simulation->Shown();
    const Cls_SimSetting& setting = *shown.Setting;
    TSimData data;
    TakeSectionResults(shown, Simulation, data);
    TCanvas canvas;
    {
        TSimProjectionView measure(nullptr);
        canvas = WhiteCanvas(measure, MaxWidth, MaxHeight, AddLegend, shown.Projection, MinWidth);
    }
    QPainter painter(&canvas.Image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(canvas.Left, 0);
    TSimProjectionView view(&painter);
    view.SetDimensions(canvas.DrawWidth, canvas.Image.height());
    view.SetupHumanFigure(setting, shown.Projection, data.Human);
    if (data.Human)
        data.Human->TakeResults(Simulation->Human());
    const bool drawn = view.DrawView(Room, shown.SimView, setting, shown.Projection, shown.Names, data,
                                     setting.LoadColorTable(setting.GetForSpeed()), AddLegend, AddJetEndOnly);
    painter.end();
    TSimProjectionView::ClearSimData(data);
    if (!drawn)
        return {};
    return MinWidth > 0 ? CropToContent(canvas.Image) : canvas.Image;
}

QImage PositioningScene(Cls_Room& Room, QSize Size, double AngleX, double AngleY, double AngleZ)
{
    TScene3D canvas;
    T3DProjection projection(canvas);
    projection.DrawRoom(Room, true);
    projection.SetAllRotations(AngleX, AngleY, AngleZ);
    // The page keeps the closer framing it was laid out for: the screen's camera stands back far
    // enough for every turn, the page's picture is cut to what it shows anyway.
    const double w = Room.GetWidth(), h = Room.GetHeight(), d = Room.GetDepth();
    canvas.Camera.Position.setZ(float(-std::max(d / 2 + 1.5 * h, d / 2 + 0.75 * w)));
    canvas.Camera.NearPlane = std::min(canvas.Camera.NearPlane, 0.05f);
    return PaperScene(canvas, Size);
}

QImage SimulationScene(Cls_Room& Room, const TRoomSimulation* Simulation, QSize Size)
{
    // With a finished run: the room with the occupant and the jet bodies of both sections;
    // without one, the room as the simulation screen shows it.
    TScene3D canvas;
    if (Simulation) {
        T3DSimProjection projection(canvas);
        projection.DrawSimulation(Room, *Simulation);
        return PaperScene(canvas, Size);
    }
    T3DProjection projection(canvas);
    projection.DrawRoom(Room, false);
    projection.SetAllRotations(Room.GetRotateSimX(), Room.GetRotateSimY(), Room.GetRotateSimZ());
    return PaperScene(canvas, Size);
}

} // namespace brisavent
