#pragma once
// The 3D scene of a simulation: the room without comfort zone and dimensions, the occupant standing
// where the simulation put the figure, and one solid jet body per simulated jet, shaped from the
// outermost contour of its zone and banded with the four contour colours.
//
// ENTRY POINTS for the simulation screen and the report:
//
//   T3DSimProjection::DrawSimulation(Room, Simulation)
//       The screen keeps one T3DSimProjection on the scene of its GLSceneView and calls this after
//       every finished TRoomSimulation::Run (and again after zoom steps); the user's turns go to
//       SetAllRotations / RotateX / RotateY / RotateZ as on the positioning screen, zoom steps to
//       MoveCamera followed by DrawSimulation. When it shows another room it calls ClearRoom first
//       (the camera distance is then computed anew for that room).
//
//   QImage RenderSimulationScene(Room, Simulation, Size = {700, 350}, Angles = nullptr)
//       The report's (and the command line's) off-screen picture: a scene of its own, drawn with
//       the software renderer, the room turned by its stored simulation angles unless Angles
//       (x, y, z in degrees) are given.
//
// Both read the run as it stands: Room must be the room the run simulated, with the walls it
// simulated (its devices are the zones' devices), and both must outlive the call.
//
// How a body is made. Every body is a triangle mesh, child of the room box, with the jet material
// whose texture is the 1 x 4 colour map: the texture coordinate v = k * 0.25 selects contour
// colour k + 1, sampled by row. A body's vertices are in its own frame: x along the section, y the
// height above the floor, z across the section; the body is turned 180 degrees about x (y down in
// the scene) and by its turn about y into the room. Tubes (the rectangular, flat and cylindrical
// tubes of single jets and the widening strips of the jets that run along a surface) keep the
// section's own abscissa, so they stand exactly where the section shows them; revolved shells
// (swirl, circular and hospital diffusers, high-throw nozzles, inlets, displacement units) are
// made around the device's vertical axis and placed at the device. Every body is copied to the
// other devices of its row or column and clamped, in room coordinates, to the device's share of
// the row where the products ask for it, and always a few millimetres inside the room.
//
// What is never trusted: a zone's point lists may be of any length. The stations of a body are the
// least of both contour sides and the centre line; a zone whose outermost used contour has fewer
// than two points on a side gets no body; every buffer is sized before it is filled and checked
// afterwards, and a body whose data comes out inconsistent is left out, never read past its end.

#include "Projection3D.h"
#include "RoomTypes.h"
#include "ZoneGeometry.h"

#include <QImage>
#include <QSize>

#include <array>
#include <memory>
#include <vector>

namespace brisavent {

class Cls_SimSetting;
class TRoomSimulation;
class TZone;

// What a jet body reads of one zone: its four contours, centre line, origin, rectangle and flow.
// The point lists are the zone's (or a test's) and must outlive the record.
struct TJetZoneShape {
    std::array<double, 4> Velocity{};  // 0: contour not used
    std::array<std::array<const std::vector<TZonePoint>*, 2>, 4> Sides{};
    const std::vector<TZonePoint>* CenterLine = nullptr;
    TZonePoint Origin;
    TZoneRect Rect;
    TJetFlow Flow = TJetFlow::RightOnly;
    int VReattached = 0;  // TZone::GetIsVReattached

    static TJetZoneShape Of(const TZone& Zone);
};

// The outline of a drawable zone: its outermost used contour (searched from 4 down to 1, the
// first with a positive velocity), which needs at least two points on each side.
//
// Stations: a trace has a point every 0.02 m, so a long jet has hundreds; a body takes at most
// MaxStations of them (MaxShellStations for the shells revolved about a vertical axis, which have
// 72 vertices a station), evenly spread from the first to the last, which keeps a hall's bodies
// quick to build and to draw and shows no corner at that spacing.
struct TJetOutline {
    static constexpr int MaxStations = 32;
    static constexpr int MaxShellStations = 14;
    int Contour = 0;  // 1..4
    const std::vector<TZonePoint>* S1 = nullptr;
    const std::vector<TZonePoint>* S2 = nullptr;
    const std::vector<TZonePoint>* CenterLine = nullptr;
    int Stations = 0;           // the stations the body has
    int TracePoints = 0;        // the points of the trace they are taken from (the longest jet
                                // of several has the most)
    std::vector<int> Points;    // per station: the index of its points in S1, S2 and CenterLine
    std::vector<float> Bands;   // per station: the texture coordinate v of its colour band
    // The points of station I (0 .. Stations - 1).
    const TZonePoint& Side1(int I) const { return (*S1)[std::size_t(Points[std::size_t(I)])]; }
    const TZonePoint& Side2(int I) const { return (*S2)[std::size_t(Points[std::size_t(I)])]; }
    const TZonePoint& Centre(int I) const { return (*CenterLine)[std::size_t(Points[std::size_t(I)])]; }
};
// False (and Out empty) when the zone is not drawable. At most MaxStations stations (at least 2).
bool GetJetOutline(const TJetZoneShape& Zone, TJetOutline& Out, int MaxStations = TJetOutline::MaxStations);

// The builders of the bodies that tests look at directly. Each fills Mesh (vertices, indices,
// size fitted to the bounds) and returns false, leaving Mesh empty, when the zone is not drawable
// or the body would be inconsistent. Frame: x the section's abscissa, y the height, z across.
//
// A four-sided tube along the outline, as thick as the jet in the section and ExtraWidth wider
// across it, closed by a pyramid at its end: 4e + 1 vertices, 8e - 4 triangles for e stations;
// the ring at the device stays open. S2First: which side's points come first in each ring.
bool BuildRectangularTube(TSceneMesh& Mesh, const TJetOutline& Outline, bool S2First, double ExtraWidth);
// The strip of a jet running along a surface: as the tube, with a half width of
// g * sin 6 degrees + StartWidth / 2 at path length g from the strip's start, and the start closed.
bool BuildWallJetStrip(TSceneMesh& Mesh, const TJetOutline& Outline, bool S2First, double StartWidth);

class T3DSimProjection : public T3DProjection {
public:
    explicit T3DSimProjection(TScene3D& Canvas3D);
    ~T3DSimProjection() override;

    // ---- For the screens and the report (see the top of this file).
    // Clears the earlier bodies, draws the room for the shown section's setting, turns the room by
    // its stored simulation angles and adds the bodies of both sections. False when the run has
    // no setting (not run, or refused): the scene then shows the room only.
    bool DrawSimulation(Cls_Room& Room, const TRoomSimulation& Simulation);

    // ---- The steps DrawSimulation takes.
    // Hides and frees every jet body.
    void ClearJetMeshes();
    void ClearRoom() override;
    // Materials and colour map for the setting, the room (no comfort zone, no dimensions) and
    // the occupant figure placed as the setting's section shows it.
    void DrawRoom(Cls_Room& TheRoom, const Cls_SimSetting& TheSimSetting);
    // The bodies of the primary zones of section SimView and, when SecSimView differs, of those
    // of SecSimView. Call after DrawRoom; the bodies add up until ClearJetMeshes.
    void AddSimulation(int SimView, const std::vector<std::unique_ptr<TZone>>& Zones, int SecSimView,
                       const std::vector<std::unique_ptr<TZone>>& SecZones);

    // The comfort map as a coloured slice across the room at Height (m): Map's column i and row j
    // cover the cell i, j of the plan rectangle X0..X1, Z0..Z1 (row 0 at Z0). A null Map removes
    // it; so does every DrawSimulation and ClearJetMeshes.
    void ShowComfortSlice(const QImage& Map, double X0, double X1, double Z0, double Z1, double Height);
    TSceneMesh* GetComfortSlice() const { return v_Slice; }
    static QString SliceName() { return QStringLiteral("ComfortSlice"); }

    // ---- What tests and the screens look at.
    TSceneNode* GetHuman() const { return v_Human; }
    // Every jet body, in the order it was made. Names: "Jet" (a primary zone's body; Tag the
    // zone's index in its list + 1, negative for the second section) and "WallJet" (a strip).
    const std::vector<TSceneMesh*>& GetJetMeshes() const { return v_JetMeshes; }
    const QImage& GetJetColorMap() const { return v_JetColorMap; }

    static constexpr QRgb SkinColor = 0xFFFFDAB9;
    static constexpr QRgb ShirtColor = 0xFF1E90FF;
    static constexpr QRgb TrouserColor = 0xFFA52A2A;
    static constexpr QRgb ShoeColor = 0xFF000000;
    // The height the figure is modelled for (m).
    static constexpr double FigureHeight = 1.7;
    static QString JetName() { return QStringLiteral("Jet"); }
    static QString WallJetName() { return QStringLiteral("WallJet"); }

private:
    struct TCall;
    void MakeHuman();
    void PlaceHuman(const Cls_SimSetting& TheSimSetting);
    // One section's bodies; Primary: the first section (it records the associated meshes).
    void AddSection(TCall& Call, bool Primary);
    TSceneMesh* AddBody(std::unique_ptr<TSceneMesh> Mesh);
    // The strips of the zone's secondary zones at every device of Devices, the first StartWidth
    // wide at its start and each further one as wide as the one before it ends.
    void AddStrips(TCall& Call, const TZone& Zone, double StartWidth, const std::vector<Cls_Device*>& Devices);

    TSceneNode* v_Human = nullptr;
    TMaterialRef v_SkinMaterial;
    TMaterialRef v_ShirtMaterial;
    TMaterialRef v_TrouserMaterial;
    TMaterialRef v_ShoeMaterial;
    QImage v_JetColorMap;
    TMaterialRef v_JetMaterial;
    std::vector<TSceneMesh*> v_JetMeshes;
    TSceneMesh* v_Slice = nullptr;
    TMaterialRef v_SliceMaterial;
};

// The simulation scene of the finished run, drawn off screen with the software renderer (see the
// top of this file). Angles: x, y, z in degrees, or null for the room's stored simulation turn.
QImage RenderSimulationScene(Cls_Room& Room, const TRoomSimulation& Simulation, QSize Size = QSize(700, 350),
                             const double* Angles = nullptr);

} // namespace brisavent
