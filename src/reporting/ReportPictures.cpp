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

} // namespace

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
    return TSoftwareRenderer::Render(canvas, Size);
}

QImage SimulationScene(Cls_Room& Room, const TRoomSimulation* Simulation, QSize Size)
{
    // With a finished run: the room with the occupant and the jet bodies of both sections;
    // without one, the room as the simulation screen shows it.
    if (Simulation)
        return RenderSimulationScene(Room, *Simulation, Size);
    TScene3D canvas;
    T3DProjection projection(canvas);
    projection.DrawRoom(Room, false);
    projection.SetAllRotations(Room.GetRotateSimX(), Room.GetRotateSimY(), Room.GetRotateSimZ());
    return TSoftwareRenderer::Render(canvas, Size);
}

} // namespace brisavent
