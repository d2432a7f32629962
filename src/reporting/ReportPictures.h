#pragma once
// The pictures of a room that the report holds and that brisavent-cli render writes, drawn without
// a display: a surface of the room with its devices, a simulated section, and the 3D scenes.

#include <QImage>
#include <QSize>

#include <memory>

namespace brisavent {

class Cls_Room;
class Cls_SimSetting;
class TRoomSimulation;

// The report's sizes: 2D pictures fit into 800 x 640, 3D scenes are 700 x 350.
inline constexpr int ReportPictureWidth = 800;
inline constexpr int ReportPictureHeight = 640;
inline constexpr QSize Report3DSize{700, 350};

// The positioning picture of surface View (0..5) on a white picture sized for MaxWidth x
// MaxHeight; null when the surface cannot be drawn at that size. With MinWidth the picture is at
// least that wide, so that the labels beside a narrow drawing fit, and then cut to its content.
QImage SurfacePicture(Cls_Room& Room, int View, int MaxWidth, int MaxHeight, int MinWidth = 0);

// The picture of the shown section of a simulation that has run, with the occupant and its
// results. AddLegend gives the legend its values; AddJetEndOnly keeps only the jet ends (no
// intersections with the comfort zone). Null when it cannot be drawn at that size. MinWidth as
// for surfaces.
QImage SectionPicture(Cls_Room& Room, const std::shared_ptr<const TRoomSimulation>& Simulation, int MaxWidth,
                      int MaxHeight, bool AddLegend, bool AddJetEndOnly, int MinWidth = 0);

// The picture cut to what differs from the colour of its top-left pixel, with Margin pixels
// around it; the picture itself when it shows nothing else.
QImage CropToContent(const QImage& Picture, int Margin = 6);
// The rectangle of what differs from the picture's first pixel (its background); null for none.
QRect ContentRect(const QImage& Picture);

// The 3D pictures are made for paper: on white, with dark lines and labels, cut to their content.
// The positioning screen's 3D scene of the room, turned by the given angles (degrees).
QImage PositioningScene(Cls_Room& Room, QSize Size, double AngleX, double AngleY, double AngleZ);

// The 3D picture of a simulation in the report, turned by the room's stored simulation angles:
// the room, the occupant and the jet bodies of the finished run Simulation (of Room), or the room
// alone when there is no run.
QImage SimulationScene(Cls_Room& Room, const TRoomSimulation* Simulation, QSize Size = Report3DSize);

} // namespace brisavent
