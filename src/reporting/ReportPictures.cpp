#include "ReportPictures.h"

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

// A white picture of the size the view computes for a drawing of ProjWidth x ProjHeight.
QImage WhiteCanvas(const TSimpleView& View, int MaxWidth, int MaxHeight, bool AddLegend, const TProjectionData& Data)
{
    int width = 0;
    int height = 0;
    View.CalcBitmapSize(MaxWidth, MaxHeight, AddLegend, Data.ProjWidth, Data.ProjHeight, width, height);
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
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

QImage CropToContent(const QImage& Picture, int Margin)
{
    if (Picture.isNull())
        return Picture;
    const QImage image = Picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, 0);
    const auto differs = [background](QRgb C) {
        return std::abs(qRed(C) - qRed(background)) + std::abs(qGreen(C) - qGreen(background)) +
                   std::abs(qBlue(C) - qBlue(background)) > 24;
    };
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (differs(line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return Picture;
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-Margin, -Margin, Margin, Margin) &
                      image.rect();
    return Picture.copy(box);
}

QImage SurfacePicture(Cls_Room& Room, int View, int MaxWidth, int MaxHeight)
{
    const TProjectionData data = Room.GetProjectionData(View);
    QImage image;
    {
        TProjectionView measure(nullptr);
        image = WhiteCanvas(measure, MaxWidth, MaxHeight, false, data);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TProjectionView view(&painter);
    view.SetDimensions(image.width(), image.height());
    const bool drawn = view.DrawView(Room, View, data, Cls_Room::GetProjectionStrings(View), nullptr);
    painter.end();
    return drawn ? image : QImage();
}

QImage SectionPicture(Cls_Room& Room, const std::shared_ptr<const TRoomSimulation>& Simulation, int MaxWidth,
                      int MaxHeight, bool AddLegend, bool AddJetEndOnly)
{
    if (!Simulation || !Simulation->Shown().Setting)
        return {};
    const TSectionSimulation& shown = Simulation->Shown();
    const Cls_SimSetting& setting = *shown.Setting;
    TSimData data;
    TakeSectionResults(shown, Simulation, data);
    QImage image;
    {
        TSimProjectionView measure(nullptr);
        image = WhiteCanvas(measure, MaxWidth, MaxHeight, AddLegend, shown.Projection);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TSimProjectionView view(&painter);
    view.SetDimensions(image.width(), image.height());
    view.SetupHumanFigure(setting, shown.Projection, data.Human);
    if (data.Human)
        data.Human->TakeResults(Simulation->Human());
    const bool drawn = view.DrawView(Room, shown.SimView, setting, shown.Projection, shown.Names, data,
                                     setting.LoadColorTable(setting.GetForSpeed()), AddLegend, AddJetEndOnly);
    painter.end();
    TSimProjectionView::ClearSimData(data);
    return drawn ? image : QImage();
}

QImage PositioningScene(Cls_Room& Room, QSize Size, double AngleX, double AngleY, double AngleZ)
{
    TScene3D canvas;
    T3DProjection projection(canvas);
    projection.DrawRoom(Room, true);
    projection.SetAllRotations(AngleX, AngleY, AngleZ);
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
