/*
 * Turns a simulated room into a 3D scene: the room box from T3DProjection, a human figure, one
 * solid body per jet zone and device, and wall-jet strips for each zone's secondary zones.
 * DrawSimulation clears the old bodies, redraws the room through DrawRoom, applies the room's
 * simulation rotations and hands both sections to AddSimulation. AddSimulation packs what they
 * share into a TCall and runs AddSection for the shown section first, then for the section across
 * it. AddSection reduces each zone to a TJetOutline, builds a tube or revolved shell from it,
 * copies it to every similar device, clamps it into the room and adds it through AddBody, which
 * records it in v_JetMeshes for ClearJetMeshes. The first section stores each device's body with
 * SetAssocMesh, and the second section reads it back to size its strips, so the order of the two
 * AddSection calls matters.
 */
#include "Projection3DSim.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "HumanMeasuringPoints.h"
#include "RoomSimulation.h"
#include "SimZone.h"
#include "SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace brisavent {

namespace {

// The half angle at which a jet running along a surface widens (6 degrees).
constexpr double kStripHalfAngle = 0.10471975511965978;
// Points of a full revolution (every 10 degrees).
constexpr int kRevolution = 36;
// The band of contour k (1..4) in the colour map.
float BandOf(int Contour) { return float(Contour - 1) * 0.25f; }

double Radians(double Degrees) { return Degrees * std::numbers::pi / 180.0; }

// Planar distance in the section plane, where X runs along the section and Y up from the floor.
double Distance(const TZonePoint& A, const TZonePoint& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

// The room offset (x, z) of a body-frame offset (dx, dz) for a body turned 180 degrees about x
// and Turn degrees about y; the map is its own inverse.
void TurnOffset(double Turn, double Dx, double Dz, double& X, double& Z)
{
    // The matrix [[c, s], [s, -c]] squared is the identity, which is why one function maps both
    // ways. Turn 0 gives (Dx, -Dz); turn 90 gives (Dz, Dx); turn 180 gives (-Dx, Dz).
    const double c = std::cos(Radians(Turn)), s = std::sin(Radians(Turn));
    X = Dx * c + Dz * s;
    Z = Dx * s - Dz * c;
}

// A range of room coordinates a body is clamped into.
struct TSpan {
    // An unset span stands for "no range asked": WithinRoom then uses the whole room less the
    // inset.
    bool Set = false;
    double Lo = 0;
    double Hi = 0;
    static TSpan Of(double A, double B)
    {
        // A non-finite end, such as a device that reports no range, leaves the span unset rather
        // than clamping to NaN.
        if (!std::isfinite(A) || !std::isfinite(B))
            return {};
        // The ends are sorted, so Of(3, 1) gives Lo 1 and Hi 3.
        return {true, std::min(A, B), std::max(A, B)};
    }
};

// The room ranges a placed body is clamped into (X and Z).
struct TClip {
    TSpan X;
    TSpan Z;
};

// Where the first vertex of every ring of a tube comes from.
bool FlatTubeS2First(const TJetOutline& O)
{
    // The side whose second point lies lower comes first (side 1 on a tie).
    return O.Side2(1).Y < O.Side1(1).Y;
}

// Fills Mesh's indices of a tube of e rings of Per vertices each (closed round the ring), with a
// tip vertex at Per * e.
void TubeIndices(std::vector<std::uint32_t>& Indices, int Rings, int Per, bool FlipSegments)
{
    // Rings are laid out one after another, Per vertices each. Each pair of neighbouring rings
    // gets two triangles per segment, and the last segment wraps to vertex 0 of the ring. The last
    // ring is then fanned to the tip, which adds (Rings - 1) * Per * 6 + Per * 3 indices. For Per
    // 4 that is 24e - 12, and for Per 36 it is 216e - 108, the counts the callers pass to Finish.
    // FlipSegments reverses the winding of every triangle.
    const auto per = std::uint32_t(Per);
    for (std::uint32_t u = 0; u + 1 < std::uint32_t(Rings); ++u)
        for (std::uint32_t k = 0; k < per; ++k) {
            const std::uint32_t k1 = (k + 1) % per;
            if (FlipSegments) {
                Indices.insert(Indices.end(), {per * u + k1, per * u + per + k, per * u + per + k1});
                Indices.insert(Indices.end(), {per * u + k1, per * u + k, per * u + per + k});
            } else {
                Indices.insert(Indices.end(), {per * u + k1, per * u + per + k, per * u + k});
                Indices.insert(Indices.end(), {per * u + k1, per * u + per + k1, per * u + per + k});
            }
        }
    // The tip vertex sits right after the last ring, so callers must push it after all rings.
    const std::uint32_t last = per * std::uint32_t(Rings - 1), tip = per * std::uint32_t(Rings);
    for (std::uint32_t k = 0; k < per; ++k) {
        const std::uint32_t k1 = (k + 1) % per;
        if (FlipSegments)
            Indices.insert(Indices.end(), {tip, last + k1, last + k});
        else
            Indices.insert(Indices.end(), {last + k, last + k1, tip});
    }
}

// The mesh kept only when every buffer came out at the size it was given and nothing is out of
// range or not a number.
bool Finish(TSceneMesh& Mesh, std::size_t Vertices, std::size_t Indices)
{
    // The callers pass counts they worked out beforehand, so a branch that pushed too few or too
    // many indices shows up here. The mesh is then emptied rather than drawn half-built, and the
    // caller drops it on the false result.
    if (Mesh.Vertices.size() != Vertices || Mesh.Indices.size() != Indices || !Mesh.IsConsistent()) {
        Mesh.Vertices.clear();
        Mesh.Indices.clear();
        return false;
    }
    // Only a complete mesh gets its width, height and depth from its bounds.
    Mesh.FitSizeToBounds();
    return true;
}

// A four-sided tube along the outline; HalfWidth(i, a, b) is the half width across the section
// at station i.
template <class F>
bool BuildTube(TSceneMesh& Mesh, const TJetOutline& O, bool S2First, bool ClosedStart, F HalfWidth)
{
    // The body frame has x along the section, y the height and z across the section. Each station
    // gives four corners: a at -w and +w, then b at +w and -w. With e stations that is 4e + 1
    // vertices and 24e - 12 indices, plus 6 when the start is capped. For e = 3 that is 13
    // vertices and 60 or 66 indices.
    Mesh.Vertices.clear();
    Mesh.Indices.clear();
    const int e = O.Stations;
    // The tip needs the centre line, and Bands and Points must cover every station, which
    // GetJetOutline ensures.
    if (e < 2 || !O.S1 || !O.S2 || !O.CenterLine || int(O.Bands.size()) < e || int(O.Points.size()) < e)
        return false;
    const std::size_t vertices = std::size_t(4 * e + 1);
    const std::size_t indices = std::size_t(24 * e - 12) + (ClosedStart ? 6 : 0);
    Mesh.Vertices.reserve(vertices);
    Mesh.Indices.reserve(indices);
    for (int i = 0; i < e; ++i) {
        const TZonePoint& a = S2First ? O.Side2(i) : O.Side1(i);
        const TZonePoint& b = S2First ? O.Side1(i) : O.Side2(i);
        // A negative half width, such as a small extra width taking more than the sides' gap,
        // collapses the section to zero width instead of turning it inside out.
        const auto w = float(std::max(0.0, HalfWidth(i, a, b)));
        // Only the v coordinate carries information: the contour band that picks the colour from
        // the jet colour map.
        const QVector2D tex(0, O.Bands[std::size_t(i)]);
        for (const QVector3D& p : {QVector3D(float(a.X), float(a.Y), -w), QVector3D(float(a.X), float(a.Y), w),
                                   QVector3D(float(b.X), float(b.Y), w), QVector3D(float(b.X), float(b.Y), -w)})
            Mesh.Vertices.push_back({p, {}, tex});
    }
    // The tube ends in a point on the centre line at z 0, with the colour of the last station.
    const TZonePoint& tip = O.Centre(e - 1);
    Mesh.Vertices.push_back({QVector3D(float(tip.X), float(tip.Y), 0), {}, QVector2D(0, O.Bands[std::size_t(e - 1)])});
    TubeIndices(Mesh.Indices, e, 4, false);
    // Two triangles over the first ring's four corners close the start; only wall strips ask for
    // this.
    if (ClosedStart)
        Mesh.Indices.insert(Mesh.Indices.end(), {1, 3, 2, 1, 0, 3});
    return Finish(Mesh, vertices, indices);
}

// How a shell is revolved: Points around the vertical axis, StepDegrees apart, closed round when
// Wrap; the two sides' shells joined at the last station, also at the first (JoinStart) and
// along the first and last angle (JoinEdges). The radius is reduced by RadiusCut and z kept at
// least MinZ.
struct TRevolve {
    int Points = kRevolution;
    double StepDegrees = 10;
    bool Wrap = true;
    bool JoinStart = false;
    bool JoinEdges = false;
    double RadiusCut = 0;
    double MinZ = -std::numeric_limits<double>::infinity();
};

// Each side's points revolved about the vertical axis at abscissa AxisX: 2 * e * Points vertices.
bool BuildRevolved(TSceneMesh& Mesh, const TJetOutline& O, bool S2First, double AxisX, const TRevolve& How)
{
    // Each side of the jet becomes one shell, shell 0 and then shell 1, with n points per station
    // at angles j * StepDegrees from 0. The radius of a station's ring is the side point's
    // distance from the axis abscissa, less RadiusCut, but never below 0. With the default 36
    // points and e = 5 this gives 360 vertices. It also gives 2 * 4 * 36 * 6 + 36 * 6 = 1944
    // indices, with JoinStart and JoinEdges off.
    Mesh.Vertices.clear();
    Mesh.Indices.clear();
    const int e = O.Stations;
    const int n = How.Points;
    if (e < 2 || n < 2 || !O.S1 || !O.S2 || int(O.Bands.size()) < e || int(O.Points.size()) < e)
        return false;
    const auto per = std::uint32_t(n);
    // Without Wrap the last point is not joined back to the first. A quarter with 10 points at 10
    // degrees covers 0 to 90 degrees in 9 segments.
    const std::uint32_t segments = How.Wrap ? per : per - 1;
    const std::size_t vertices = std::size_t(2 * e * n);
    // The index count covers three groups. There are two shells of (e - 1) * segments quads, plus
    // the joint at the last station. A joint at the first station adds segments more quads. Open
    // edges add one quad per station gap on each of the two edge angles.
    std::size_t indices = std::size_t(2 * (e - 1)) * segments * 6 + segments * 6;
    if (How.JoinStart)
        indices += segments * 6;
    if (How.JoinEdges)
        indices += std::size_t(2 * (e - 1)) * 6;
    Mesh.Vertices.reserve(vertices);
    Mesh.Indices.reserve(indices);
    for (int shell = 0; shell < 2; ++shell) {
        // Shell 0 is side 1 unless S2First, which swaps which side is outermost in the vertex
        // order.
        const bool side1 = (shell == 0) != S2First;
        for (int i = 0; i < e; ++i) {
            const TZonePoint& p = side1 ? O.Side1(i) : O.Side2(i);
            const double r = std::max(0.0, std::fabs(p.X - AxisX) - How.RadiusCut);
            const QVector2D tex(0, O.Bands[std::size_t(i)]);
            for (int j = 0; j < n; ++j) {
                const double a = Radians(j * How.StepDegrees);
                // MinZ flattens the back of the shell. A round displacement unit uses minus half
                // its diameter, so its shell never reaches behind the unit.
                const double z = std::max(How.MinZ, r * std::sin(a));
                Mesh.Vertices.push_back({QVector3D(float(r * std::cos(a)), float(p.Y), float(z)), {}, tex});
            }
        }
    }
    // The vertex index of angle J at a station of a shell, in the order the loop above pushed
    // them.
    auto at = [&](int Shell, int Station, std::uint32_t J) {
        return std::uint32_t((Shell * e + Station) * n) + J;
    };
    auto quad = [&](std::uint32_t A, std::uint32_t B, std::uint32_t C, std::uint32_t D) {
        Mesh.Indices.insert(Mesh.Indices.end(), {A, B, C, A, C, D});
    };
    for (int shell = 0; shell < 2; ++shell)
        for (int u = 0; u + 1 < e; ++u)
            for (std::uint32_t k = 0; k < segments; ++k) {
                // The modulo only wraps when Wrap is set; otherwise k stops at per - 2 and k1 at
                // per - 1.
                const std::uint32_t k1 = (k + 1) % per;
                quad(at(shell, u, k), at(shell, u, k1), at(shell, u + 1, k1), at(shell, u + 1, k));
            }
    auto join = [&](int Station) {
        for (std::uint32_t k = 0; k < segments; ++k) {
            const std::uint32_t k1 = (k + 1) % per;
            quad(at(0, Station, k), at(0, Station, k1), at(1, Station, k1), at(1, Station, k));
        }
    };
    // The two shells always meet at the last station, so the jet's far end is closed.
    join(e - 1);
    if (How.JoinStart)
        join(0);
    // Angles 0 and the last one are joined along every station, closing the flat sides of a half
    // or quarter shell.
    if (How.JoinEdges)
        for (std::uint32_t j : {0u, per - 1})
            for (int u = 0; u + 1 < e; ++u)
                quad(at(0, u, j), at(0, u + 1, j), at(1, u + 1, j), at(1, u, j));
    return Finish(Mesh, vertices, indices);
}

// A tube of rings of 36 points round the centre line, as thick as the jet, closed by a cone.
bool BuildCylindricalTube(TSceneMesh& Mesh, const TJetOutline& O, int InstallView, const TJetZoneShape& Zone,
                          double SectionWidth, double RoomHeight)
{
    // Each station becomes a ring of 36 points. The ring lies in the plane spanned by the section
    // direction from the centre point to one side point and the z axis across the section. Its
    // radius is that side point's distance from the centre.
    Mesh.Vertices.clear();
    Mesh.Indices.clear();
    const int e = O.Stations;
    if (e < 2 || !O.S1 || !O.S2 || !O.CenterLine || int(O.Bands.size()) < e || int(O.Points.size()) < e)
        return false;
    // Install views 1 to 4 count as on a wall here, and view 5 only matters together with a
    // reattached jet.
    const bool onWall = InstallView >= 1 && InstallView <= 4;
    const bool reattached = Zone.VReattached != 0;
    const bool s1First = onWall || (InstallView == 5 && Zone.VReattached == 1);
    const std::size_t vertices = std::size_t(kRevolution * e + 1);
    const std::size_t indices = std::size_t(216 * e - 108);
    Mesh.Vertices.reserve(vertices);
    Mesh.Indices.reserve(indices);
    for (int i = 0; i < e; ++i) {
        const TZonePoint& c = O.Centre(i);
        TZonePoint a = s1First ? O.Side1(i) : O.Side2(i);
        const double r = Distance(c, a);
        // The side point is mirrored through the centre, which turns phi half round, so the ring
        // starts on the opposite side of the centre line.
        if (onWall || reattached)
            a = {2 * c.X - a.X, 2 * c.Y - a.Y};
        const double phi = std::atan2(a.Y - c.Y, a.X - c.X);
        const QVector2D tex(0, O.Bands[std::size_t(i)]);
        for (int j = 0; j < kRevolution; ++j) {
            const double theta = Radians(10.0 * j);
            // At theta 0 the vertex lies r along phi from the centre, at 90 degrees it lies on the
            // centre at z = r, and at 180 degrees on the opposite side.
            const double s = r * std::cos(theta);
            // Kept within the section: a ring never passes the walls, the floor or the ceiling.
            const double x = std::clamp(c.X + s * std::cos(phi), 0.0, std::max(0.0, SectionWidth));
            const double y = std::clamp(c.Y + s * std::sin(phi), 0.0, std::max(0.0, RoomHeight));
            Mesh.Vertices.push_back({QVector3D(float(x), float(y), float(r * std::sin(theta))), {}, tex});
        }
    }
    const TZonePoint& tip = O.Centre(e - 1);
    Mesh.Vertices.push_back({QVector3D(float(tip.X), float(tip.Y), 0), {}, QVector2D(0, O.Bands[std::size_t(e - 1)])});
    TubeIndices(Mesh.Indices, e, kRevolution, true);
    return Finish(Mesh, vertices, indices);
}

} // namespace

// ---------------------------------------------------------------- zones and outlines

TJetZoneShape TJetZoneShape::Of(const TZone& Zone)
{
    // Keeps pointers into Zone's contours and centre line, so the zone must outlive the shape and
    // every outline made from it. Velocity k is that of contour k + 1, and Sides k holds its two
    // point lists.
    TJetZoneShape s;
    const TContourTable& contours = Zone.GetContours();
    for (int k = 0; k < 4; ++k) {
        s.Velocity[std::size_t(k)] = contours[std::size_t(k)].Velocity;
        s.Sides[std::size_t(k)] = {&contours[std::size_t(k)].Points[0], &contours[std::size_t(k)].Points[1]};
    }
    s.CenterLine = &Zone.GetCenterLine();
    s.Origin = Zone.GetOrigin();
    s.Rect = Zone.GetZoneRect();
    s.Flow = Zone.GetFlow();
    s.VReattached = Zone.GetIsVReattached();
    return s;
}

// Finds the outermost contour with flow, searching 4 down to 1, and resamples its two sides and
// the centre line into Stations evenly spread trace indices. Each station also gets the band of
// the innermost contour whose longer side still reaches that trace index, so the colour steps
// outwards along the jet. It returns false, with a cleared outline, when no contour has positive
// velocity, there is no centre line, or the chosen contour or the centre line has fewer than two
// points.
bool GetJetOutline(const TJetZoneShape& Zone, TJetOutline& Out, int MaxStations)
{
    Out = TJetOutline();
    auto size = [&](int K, int Side) {
        const std::vector<TZonePoint>* p = Zone.Sides[std::size_t(K)][std::size_t(Side)];
        return p ? int(p->size()) : 0;
    };
    int n = 0;
    for (int k = 4; k >= 1; --k)
        if (Zone.Velocity[std::size_t(k - 1)] > 0) {
            n = k;
            break;
        }
    if (n == 0 || !Zone.CenterLine || size(n - 1, 0) < 2 || size(n - 1, 1) < 2)
        return false;
    // Every point list is read only as far as the shortest of them reaches.
    const int points = std::min({size(n - 1, 0), size(n - 1, 1), int(Zone.CenterLine->size())});
    if (points < 2)
        return false;
    // MaxStations below 2 still gives two stations, and there are never more stations than shared
    // trace points.
    const int e = std::min(points, std::max(2, MaxStations));
    Out.Contour = n;
    Out.S1 = Zone.Sides[std::size_t(n - 1)][0];
    Out.S2 = Zone.Sides[std::size_t(n - 1)][1];
    Out.CenterLine = Zone.CenterLine;
    Out.Stations = e;
    Out.TracePoints = points;
    Out.Points.resize(std::size_t(e));
    Out.Bands.assign(std::size_t(e), 0.0f);
    for (int j = 0; j < e; ++j) {
        // The station j maps to trace index round(j * (points - 1) / (e - 1)). With 11 points and
        // 6 stations this gives trace indices 0, 2, 4, 6, 8 and 10.
        const int i = e == points ? j : int(std::lround(double(j) * (points - 1) / (e - 1)));
        Out.Points[std::size_t(j)] = i;
        for (int k = 1; k <= n; ++k)
            if (std::max(size(k - 1, 0), size(k - 1, 1)) - 1 >= i) {
                Out.Bands[std::size_t(j)] = BandOf(k);
                break;
            }
    }
    return true;
}

// The width across is the gap between the two sides plus ExtraWidth. With sides 0.3 apart and
// ExtraWidth 0.2 the tube is 0.5 wide. The start stays open.
bool BuildRectangularTube(TSceneMesh& Mesh, const TJetOutline& Outline, bool S2First, double ExtraWidth)
{
    return BuildTube(Mesh, Outline, S2First, false, [&](int, const TZonePoint& A, const TZonePoint& B) {
        return (Distance(A, B) + ExtraWidth) / 2;
    });
}

// The strip widens from StartWidth by the 6 degree half angle on each side, measured from the
// centre line's first point. 2 m from the start with StartWidth 0.4 the half width is 2 * 0.1045 +
// 0.2 = 0.409. The start is capped.
bool BuildWallJetStrip(TSceneMesh& Mesh, const TJetOutline& Outline, bool S2First, double StartWidth)
{
    if (!Outline.CenterLine || Outline.CenterLine->empty())
        return false;
    const TZonePoint start = Outline.CenterLine->front();
    return BuildTube(Mesh, Outline, S2First, true, [&](int I, const TZonePoint&, const TZonePoint&) {
        return Distance(Outline.Centre(I), start) * std::sin(kStripHalfAngle) + StartWidth / 2;
    });
}

// ---------------------------------------------------------------- the builder

// What one AddSimulation call shares between its zones.
struct T3DSimProjection::TCall {
    // Filled once by AddSimulation. Only SimView, OtherView and Zones change between the two
    // sections, so the templates made during the first section are reused in the second.
    Cls_Room* Room = nullptr;
    double W = 0, H = 0, D = 0;
    TDeviceInfo Info;
    int Mounting = 0;
    int SimView = 3;      // the section being drawn
    int OtherView = 1;    // the section across it
    const std::vector<std::unique_ptr<TZone>>* Zones = nullptr;
    // The shells made once per call, from the zone with the most stations.
    std::unique_ptr<TSceneMesh> Revolved;
    std::unique_ptr<TSceneMesh> Inlet;
    bool TemplatesMade = false;
    // The first entry is the shown section's zones; the second is null when there is only one
    // section. The template search looks through both.
    const std::vector<std::unique_ptr<TZone>>* AllZones[2] = {nullptr, nullptr};

    // In the front-wall section, along means the room's X and width and across its Z and depth;
    // every other section swaps them.
    double AlongSize() const { return SimView == SS_FrontWall ? W : D; }
    double AcrossSize() const { return SimView == SS_FrontWall ? D : W; }
    // A device's coordinates along and across the section being drawn.
    double Along(const TPoint3D& P) const { return SimView == SS_FrontWall ? P.X : P.Z; }
    double Across(const TPoint3D& P) const { return SimView == SS_FrontWall ? P.Z : P.X; }
    // The room X and Z of a point along and across the section.
    void RoomXZ(double AlongV, double AcrossV, double& X, double& Z) const
    {
        X = SimView == SS_FrontWall ? AlongV : AcrossV;
        Z = SimView == SS_FrontWall ? AcrossV : AlongV;
    }
    // The turn that lays a body's x along the section.
    double TubeTurn() const { return SimView == SS_FrontWall ? 0 : 90; }
    // A tube at Device: along the section where the section has it, across at the device, kept
    // within the room's side walls.
    void TubeAt(const Cls_Device& Device, const TSceneMesh& Mesh, double& CX, double& CZ, double& Turn,
                TClip& Clip) const
    {
        // A tube's x already runs along the room, so its bounding box centre gives the position
        // along the section. The position across comes from the device, and only the across range
        // is clamped.
        QVector3D lo, hi;
        Mesh.GetBounds(lo, hi);
        RoomXZ(double(lo.x() + hi.x()) / 2, Across(Device.Get3D()), CX, CZ);
        Turn = TubeTurn();
        (SimView == SS_FrontWall ? Clip.Z : Clip.X) = TSpan::Of(0, AcrossSize());
    }
};

namespace {

// Clamps a placed body into the room ranges, then sizes and places it: (CX, CZ) the room X and Z
// of its bounding box's centre before the clamp.
// Every body also stays a few millimetres inside the room: a face lying on a wall, the floor or
// the ceiling would flicker against the room's edges. Strips keep closer to the surfaces than the
// bodies, so that a body clamped onto a wall and the strip running down it never share a plane;
// and so do the strips of the first section against those of the second, which meet in corners.
constexpr double kBodyInset = 0.004;
// Index 0 is used in the front-wall section and index 1 in the other. The bodies' 4 mm inset keeps
// both apart from them.
constexpr double kStripInset[2] = {0.002, 0.003};

// Clamps a span into [Inset, Size - Inset], which collapses to the middle when the room is
// narrower than twice the inset. With Size 3 and inset 0.004, an unset span gives [0.004, 2.996],
// and (-1, 1) gives (0.004, 1).
TSpan WithinRoom(const TSpan& Span, double Size, double Inset)
{
    const double lo = std::min(Inset, Size / 2), hi = std::max(Size - Inset, Size / 2);
    if (!Span.Set)
        return TSpan::Of(lo, hi);
    return TSpan::Of(std::clamp(Span.Lo, lo, hi), std::clamp(Span.Hi, lo, hi));
}

// Heights are clamped first in the body's own y, which is the height above the floor. Each vertex
// is then taken to room X and Z around the bounding box centre, clamped into the room ranges, and
// taken back with the same self-inverse map. CX and CZ then follow the box centre's own shift, so
// the clamped box is not placed off centre. The position uses the room-to-scene rule, and the
// rotation is 180 degrees about x and Turn about y, the same frame TurnOffset assumes.
void ClipAndPlace(TSceneMesh& Mesh, double CX, double CZ, double Turn, const TClip& Asked, double W, double H,
                  double D, double Inset = kBodyInset)
{
    QVector3D lo, hi;
    // An empty mesh keeps its default size and position.
    if (!Mesh.GetBounds(lo, hi))
        return;
    const TClip Clip{WithinRoom(Asked.X, W, Inset), WithinRoom(Asked.Z, D, Inset)};
    const auto yLo = float(std::min(Inset, H / 2)), yHi = float(std::max(H - Inset, H / 2));
    for (TSceneVertex& v : Mesh.Vertices)
        v.Position.setY(std::clamp(v.Position.y(), yLo, yHi));
    Mesh.GetBounds(lo, hi);
    {
        const QVector3D lc = (lo + hi) / 2;
        for (TSceneVertex& v : Mesh.Vertices) {
            double dx = 0, dz = 0;
            TurnOffset(Turn, double(v.Position.x() - lc.x()), double(v.Position.z() - lc.z()), dx, dz);
            double x = CX + dx, z = CZ + dz;
            const double x0 = x, z0 = z;
            if (Clip.X.Set)
                x = std::clamp(x, Clip.X.Lo, Clip.X.Hi);
            if (Clip.Z.Set)
                z = std::clamp(z, Clip.Z.Lo, Clip.Z.Hi);
            // Untouched vertices skip the round trip, so their float coordinates do not drift.
            if (x == x0 && z == z0)
                continue;
            double bx = 0, bz = 0;
            TurnOffset(Turn, x - CX, z - CZ, bx, bz);
            v.Position.setX(lc.x() + float(bx));
            v.Position.setZ(lc.z() + float(bz));
        }
        QVector3D lo2, hi2;
        Mesh.GetBounds(lo2, hi2);
        // The box centre moved by this much in body coordinates; turned into room offsets, it
        // moves the placement centre with it.
        const QVector3D shift = (lo2 + hi2) / 2 - lc;
        double sx = 0, sz = 0;
        TurnOffset(Turn, double(shift.x()), double(shift.z()), sx, sz);
        CX += sx;
        CZ += sz;
        lo = lo2;
        hi = hi2;
    }
    Mesh.SetSize(hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z());
    // The body's y is its height above the floor, so its box centre height becomes H/2 - y in the
    // scene.
    Mesh.Position = QVector3D(float(CX - W / 2), float(H / 2 - (lo.y() + hi.y()) / 2), float(CZ - D / 2));
    Mesh.SetRotation(180, float(Turn), 0);
}

// The room X and Z of the bounding box centre of a shell whose axis (body x = z = 0) stands at
// room (AX, AZ) when the body is turned by Turn.
void AxisToCentre(const TSceneMesh& Mesh, double Turn, double AX, double AZ, double& CX, double& CZ)
{
    // The shell's axis lies at body x = z = 0, so the box centre's turned offset from the axis is
    // added to the axis position. At turn 0 a box centre at body (0.3, y, 0.1) puts CX at AX + 0.3
    // and CZ at AZ - 0.1.
    QVector3D lo, hi;
    Mesh.GetBounds(lo, hi);
    const QVector3D c = (lo + hi) / 2;
    double dx = 0, dz = 0;
    TurnOffset(Turn, double(c.x()), double(c.z()), dx, dz);
    CX = AX + dx;
    CZ = AZ + dz;
}

// The extent across the section of a placed shell at its wall side: the vertices at the smallest
// (Low) or largest coordinate along the section SimView; 0.5 when they have no extent.
double WidthAtWall(const TSceneMesh& Mesh, int SimView, bool Low)
{
    // The vertices are taken relative to the box centre and turned with the mesh's own rotation
    // about y, so placement does not change the result. Those within 1 mm of the extreme
    // along-coordinate form the wall-side edge, and their spread across is the width. An empty
    // mesh, or an edge of a single point, gives 0.5.
    const double turn = double(Mesh.RotationAngle.y());
    QVector3D lo, hi;
    if (!Mesh.GetBounds(lo, hi))
        return 0.5;
    const QVector3D lc = (lo + hi) / 2;
    std::vector<std::pair<double, double>> points;
    points.reserve(Mesh.Vertices.size());
    for (const TSceneVertex& v : Mesh.Vertices) {
        double x = 0, z = 0;
        TurnOffset(turn, double(v.Position.x() - lc.x()), double(v.Position.z() - lc.z()), x, z);
        points.emplace_back(SimView == SS_FrontWall ? x : z, SimView == SS_FrontWall ? z : x);
    }
    double extreme = Low ? 1e300 : -1e300;
    for (const auto& [along, across] : points)
        extreme = Low ? std::min(extreme, along) : std::max(extreme, along);
    double a0 = 1e300, a1 = -1e300;
    for (const auto& [along, across] : points)
        if (std::fabs(along - extreme) <= 0.001) {
            a0 = std::min(a0, across);
            a1 = std::max(a1, across);
        }
    return a1 > a0 ? a1 - a0 : 0.5;
}

// The turn of a displacement body on the wall of view V (its body z points into the room), and of
// a corner unit's two bodies.
double DisplacementTurn(int InstallView)
{
    // Views other than 1 to 3 keep the body unturned.
    switch (InstallView) {
    case 1: return 90;
    case 2: return 270;
    case 3: return 180;
    default: return 0;
    }
}
// Any view outside 1 to 4 leaves both bodies unturned.
void CornerTurns(int InstallView, double& First, double& Second)
{
    switch (InstallView) {
    case 1: First = 90; Second = 0; break;
    case 2: First = 180; Second = 270; break;
    case 3: First = 90; Second = 180; break;
    case 4: First = 0; Second = 270; break;
    default: First = 0; Second = 0; break;
    }
}

// A lasting empty list, so the one-section path can pass a reference that outlives AddSimulation.
const std::vector<std::unique_ptr<TZone>>& NoZones()
{
    static const std::vector<std::unique_ptr<TZone>> none;
    return none;
}

} // namespace

T3DSimProjection::T3DSimProjection(TScene3D& Canvas3D)
    : T3DProjection(Canvas3D)
{
}

T3DSimProjection::~T3DSimProjection() = default;

// The room box owns the bodies and the slice, so they are deleted through it. Without a room box
// the pointers are only forgotten. ClearRoom relies on this running before the base class frees
// the box.
void T3DSimProjection::ClearJetMeshes()
{
    if (v_Room3D) {
        for (TSceneMesh* mesh : v_JetMeshes)
            v_Room3D->DeleteChild(mesh);
        if (v_Slice)
            v_Room3D->DeleteChild(v_Slice);
    }
    v_JetMeshes.clear();
    v_Slice = nullptr;
}

// Any earlier slice is removed first. No slice is drawn without a room box or room, with a null
// map, with X or Z ranges that are empty, reversed or not numbers, or with a height that is not
// finite.
void T3DSimProjection::ShowComfortSlice(const QImage& Map, double X0, double X1, double Z0, double Z1, double Height)
{
    if (v_Room3D && v_Slice)
        v_Room3D->DeleteChild(v_Slice);
    v_Slice = nullptr;
    if (!v_Room3D || !v_Room || Map.isNull() || !(X1 > X0) || !(Z1 > Z0) || !std::isfinite(Height))
        return;
    const double W = v_Room->GetWidth(), H = v_Room->GetHeight(), D = v_Room->GetDepth();
    // Two triangles in the body frame (x the room's X, y the height, z the room's Z); the body is
    // turned half round x into the room as every body is, which mirrors z: the texture runs the
    // other way. It is sampled at the nearest texel, so every point of the field is a cell.
    auto mesh = std::make_unique<TSceneMesh>();
    // The slice is kept between the floor and the ceiling.
    const auto h = float(std::clamp(Height, 0.0, H));
    const float corners[4][2] = {{float(X0), float(Z0)}, {float(X1), float(Z0)}, {float(X1), float(Z1)}, {float(X0), float(Z1)}};
    for (const auto& c : corners) {
        TSceneVertex v;
        v.Position = QVector3D(c[0], h, c[1]);
        v.Normal = QVector3D(0, 1, 0);
        // u runs 0 to 1 from X0 to X1, and v runs 1 to 0 from Z0 to Z1 to undo the mirror that the
        // turn about x brings.
        v.TexCoord = QVector2D(float((c[0] - X0) / (X1 - X0)), float((Z1 - c[1]) / (Z1 - Z0)));
        mesh->Vertices.push_back(v);
    }
    mesh->Indices = {0, 1, 2, 0, 2, 3};
    // One white lit material is made once and reused; only its texture is replaced on each call.
    if (!v_SliceMaterial)
        v_SliceMaterial = TSceneMaterial::MakeLit(0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000);
    v_SliceMaterial->Texture = Map.convertToFormat(QImage::Format_ARGB32);
    mesh->Material = v_SliceMaterial;
    mesh->Name = SliceName();
    mesh->Opacity = 0.85f;
    // Turn 0 with no clip leaves the slice over the given range, kept within the room less the
    // body inset.
    ClipAndPlace(*mesh, (X0 + X1) / 2, (Z0 + Z1) / 2, 0, TClip(), W, H, D);
    v_Slice = static_cast<TSceneMesh*>(v_Room3D->AddChild(std::move(mesh)));
}

// Jet bodies go first, while the room box that owns them still exists. The human is freed with the
// room box, so its pointer is only forgotten.
void T3DSimProjection::ClearRoom()
{
    ClearJetMeshes();
    T3DProjection::ClearRoom();
    v_Human = nullptr;
}

// The jet material doubles as the mark that the materials are made, so they are made once per
// builder and survive ClearRoom. The colour map is refilled on every call from the table for the
// setting's speed flag, one opaque pixel per contour band. The jet material's own colours are
// those of contour 4. The room is drawn as in the simulation view, without the comfort zone and
// dimensions. The human is made only when the room box is new, and placed every time.
void T3DSimProjection::DrawRoom(Cls_Room& TheRoom, const Cls_SimSetting& TheSimSetting)
{
    if (!v_JetMaterial) {
        v_SkinMaterial = TSceneMaterial::MakeLit(SkinColor, SkinColor);
        v_ShirtMaterial = TSceneMaterial::MakeLit(ShirtColor, ShirtColor);
        v_TrouserMaterial = TSceneMaterial::MakeLit(TrouserColor, TrouserColor);
        v_ShoeMaterial = TSceneMaterial::MakeLit(ShoeColor, ShoeColor);
        v_JetColorMap = QImage(1, 4, QImage::Format_ARGB32);
        v_JetMaterial = TSceneMaterial::MakeLit(0xFF000000, 0xFF000000);
    }
    const TSimColors colors = TheSimSetting.LoadColorTable(TheSimSetting.GetForSpeed());
    for (int k = 0; k < 4; ++k)
        v_JetColorMap.setPixel(0, k, colors[std::size_t(k)] | 0xFF000000u);
    v_JetMaterial->Texture = v_JetColorMap;
    v_JetMaterial->Ambient = colors[3] | 0xFF000000u;
    v_JetMaterial->Diffuse = colors[3] | 0xFF000000u;
    T3DProjection::DrawRoom(TheRoom, false);
    if (!v_Human)
        MakeHuman();
    PlaceHuman(TheSimSetting);
}

void T3DSimProjection::MakeHuman()
{
    // Every part is a child of one node, so PlaceHuman moves, turns and scales the figure as a
    // whole. The part positions are relative to that node's centre, and y grows downwards, so
    // smaller y lies higher up.
    v_Human = v_Room3D->AddNew<TSceneNode>();
    v_Human->Name = QStringLiteral("Human");
    v_Human->SetSize(0.6738461f, float(FigureHeight), 0.2864469f);
    auto part = [&](TSceneKind Kind, int Subdivisions, float W, float H, float D, const TMaterialRef& Material, float X,
                    float Y) {
        auto* node = v_Human->AddNew<TSceneShape>(Kind, Subdivisions);
        node->SetSize(W, H, D);
        node->Material = Material;
        node->Position = QVector3D(X, Y, 0);
        return node;
    };
    const float yLeg = float((FigureHeight - 0.6625276) / 2);
    const float yTorso = yLeg - 0.7048902f;
    const float yArm = yTorso - 0.0168132f;
    // Each side gets a leg, a shoe with a toe cap, a shoulder cylinder turned to lie sideways, a
    // shoulder joint, an arm and a hand. The side factor mirrors each x offset.
    for (float side : {-1.0f, 1.0f}) {
        const float legX = side * 0.0874176f;
        part(TSceneKind::Cylinder, 16, 0.1648352f, 0.6625276f, 0.1648352f, v_TrouserMaterial, legX, yLeg);
        const float heelY = yLeg + 0.2950550f;
        part(TSceneKind::Cylinder, 16, 0.1748351f, 0.0824176f, 0.1748351f, v_ShoeMaterial, legX, heelY);
        // The toe cap: a half disc lying flat in front of the heel.
        auto* toe = v_Human->AddNew<TSceneMesh>();
        BuildCylinderSector(*toe, 0.1748351 / 2, 0.0824176, 180);
        toe->Material = v_ShoeMaterial;
        // BuildCylinderSector bulges a half disc towards +z; the half turn about y points it
        // towards -z, where the toe is placed.
        toe->SetRotation(0, 180, 0);
        toe->Position = QVector3D(legX, heelY, -0.0874176f);
        const float shoulderX = side * 0.2148352f;
        const float jointX = shoulderX + side * 0.0610440f;
        const float shoulderY = yTorso - 0.3175824f;
        part(TSceneKind::Cylinder, 16, 0.1120879f, 0.1220879f, 0.1120879f, v_ShirtMaterial, shoulderX, shoulderY)
            ->SetRotation(0, 0, 90);
        part(TSceneKind::Sphere, 16, 0.1120879f, 0.1120879f, 0.1120879f, v_ShirtMaterial, jointX, shoulderY);
        part(TSceneKind::Cylinder, 20, 0.1120879f, 0.6015384f, 0.1120879f, v_ShirtMaterial, jointX, yArm);
        part(TSceneKind::Sphere, 16, 0.0896703f, 0.1096703f, 0.0896703f, v_SkinMaterial, jointX, yArm + 0.3456044f);
    }
    // The hips, torso and head are drawn once, centred on the figure.
    part(TSceneKind::Cone, 30, 0.4296703f, 0.1120881f, 0.2864469f, v_TrouserMaterial, 0, yLeg - 0.2752198f)
        ->SetRotation(180, 0, 0);
    part(TSceneKind::Cylinder, 30, 0.4296703f, 0.7472527f, 0.2864469f, v_ShirtMaterial, 0, yTorso);
    part(TSceneKind::Sphere, 30, 0.2802197f, 0.2802197f, 0.2802197f, v_SkinMaterial, 0, yTorso - 0.5137362f);
}

void T3DSimProjection::PlaceHuman(const Cls_SimSetting& TheSimSetting)
{
    // Requires DrawRoom to have set v_Room and made v_Human.
    Cls_Room& room = *v_Room;
    const double w = room.GetWidth(), h = room.GetHeight(), d = room.GetDepth();
    const int view = TheSimSetting.GetView();
    // The front-wall view keeps the figure unturned; every other view turns it a quarter round y.
    v_Human->SetRotation(0, view == SS_FrontWall ? 0 : 90, 0);
    const double size = TheSimSetting.GetHumanSize();
    // A missing, zero or non-finite size keeps the figure at its built height.
    const auto scale = float(std::isfinite(size) && size > 0 ? size / FigureHeight : 1.0);
    v_Human->Scale = QVector3D(scale, scale, scale);
    // The setting of the section across this one, with the same summer and speed flags; it may be
    // null.
    const Cls_SimSetting* other =
        room.FindSimSetting(view == SS_FrontWall ? SS_LeftWall : SS_FrontWall, TheSimSetting.GetForSummer(), TheSimSetting.GetForSpeed());
    const TPoint3D p = THumanMeasuringPoints::GetHuman3DPos(w, h, d, TheSimSetting, other);
    // x and z follow the room-to-scene rule, so in a room 4 wide, p.X 2 gives x 0.
    v_Human->Position = QVector3D(float(p.X - w / 2), float((h - p.Y) / 2), float(p.Z - d / 2));
}

// Every body gets the jet material, full opacity and face normals. It is added to the room box and
// listed in v_JetMeshes, so ClearJetMeshes can remove it before the next simulation.
TSceneMesh* T3DSimProjection::AddBody(std::unique_ptr<TSceneMesh> Mesh)
{
    Mesh->Material = v_JetMaterial;
    Mesh->Opacity = 1;
    Mesh->CalcFaceNormals();
    auto* added = static_cast<TSceneMesh*>(v_Room3D->AddChild(std::move(Mesh)));
    v_JetMeshes.push_back(added);
    return added;
}

bool T3DSimProjection::DrawSimulation(Cls_Room& Room, const TRoomSimulation& Simulation)
{
    // The old bodies go even when the call returns false, so a failed call leaves a room without
    // jets.
    ClearJetMeshes();
    const TSectionSimulation* shown = Simulation.ShownSection();
    if (!shown || !shown->Setting)
        return false;
    DrawRoom(Room, *shown->Setting);
    SetAllRotations(Room.GetRotateSimX(), Room.GetRotateSimY(), Room.GetRotateSimZ());
    const TSectionSimulation* other = Simulation.Other();
    // The section across is drawn only when it has a setting and a different view; otherwise only
    // the shown section is drawn, with an empty second list.
    if (other && other->Setting && other->SimView != shown->SimView)
        AddSimulation(shown->SimView, shown->Zones, other->SimView, other->Zones);
    else
        AddSimulation(shown->SimView, shown->Zones, shown->SimView, NoZones());
    return true;
}

void T3DSimProjection::AddSimulation(int SimView, const std::vector<std::unique_ptr<TZone>>& Zones, int SecSimView,
                                     const std::vector<std::unique_ptr<TZone>>& SecZones)
{
    // Needs DrawRoom to have run, since the room box, the room and the jet material all come from
    // it.
    if (!v_Room3D || !v_Room || !v_JetMaterial)
        return;
    TCall call;
    call.Room = v_Room;
    call.W = v_Room->GetWidth();
    call.H = v_Room->GetHeight();
    call.D = v_Room->GetDepth();
    call.Info = v_Room->GetDeviceInfo(GK_Supply);
    const Cls_SelSetting* supply = v_Room->GetSelSetting(GK_Supply);
    call.Mounting = supply ? supply->GetMounting() : 0;
    call.AllZones[0] = &Zones;
    call.AllZones[1] = SecSimView != SimView ? &SecZones : nullptr;
    // The associated meshes are this call's: an earlier call's bodies may be gone.
    for (Cls_Wall* wall : {v_Room->GetMainWall(), v_Room->GetOppositeWall()})
        if (wall)
            for (const auto& device : wall->GetDevices(GK_Supply))
                device->SetAssocMesh(nullptr);
    // The shown section is always the primary one, drawn first, so its associated bodies exist
    // when the second section reads them.
    call.SimView = SimView == SS_LeftWall ? 1 : 3;
    call.OtherView = call.SimView == SS_FrontWall ? 1 : 3;
    call.Zones = &Zones;
    AddSection(call, true);
    // The second section swaps the views, so its across-section is the shown one.
    if (SecSimView != SimView && (SecSimView == SS_LeftWall || SecSimView == SS_FrontWall)) {
        call.SimView = SecSimView;
        call.OtherView = SimView;
        call.Zones = &SecZones;
        AddSection(call, false);
    }
}

void T3DSimProjection::AddSection(TCall& Call, bool Primary)
{
    Cls_Room& room = *Call.Room;
    const std::vector<std::unique_ptr<TZone>>& zones = *Call.Zones;
    const TDeviceInfo& info = Call.Info;
    const double W = Call.W, H = Call.H, D = Call.D;

    // The shell templates, from the drawable zone with the most stations of the first list, then
    // of the second when one there has strictly more.
    auto makeTemplates = [&] {
        if (Call.TemplatesMade)
            return;
        Call.TemplatesMade = true;
        const TZone* best = nullptr;
        int most = 1;
        for (const auto* list : Call.AllZones) {
            if (!list)
                continue;
            for (const auto& zone : *list) {
                TJetOutline o;
                if (GetJetOutline(TJetZoneShape::Of(*zone), o) && o.TracePoints > most) {
                    most = o.TracePoints;
                    best = zone.get();
                }
            }
        }
        if (!best)
            return;
        const TJetZoneShape shape = TJetZoneShape::Of(*best);
        TJetOutline o;
        GetJetOutline(shape, o, TJetOutline::MaxShellStations);
        auto revolved = std::make_unique<TSceneMesh>();
        if (BuildRevolved(*revolved, o, false, shape.Origin.X, TRevolve()))
            Call.Revolved = std::move(revolved);
        TRevolve quarter;
        quarter.Points = 10;
        quarter.Wrap = false;
        quarter.JoinStart = true;
        quarter.JoinEdges = true;
        auto inlet = std::make_unique<TSceneMesh>();
        if (BuildRevolved(*inlet, o, FlatTubeS2First(o), shape.Origin.X, quarter))
            Call.Inlet = std::move(inlet);
    };

    // Places Body at every device of List: copies for the devices after the first, the body
    // itself for the first (last). Place(Mesh, Device, CX, CZ, Turn, Clip) fills in where.
    using TPlaceFn = std::function<void(const Cls_Device&, const TSceneMesh&, double&, double&, double&, TClip&)>;
    // Devices are walked from last to first, so every clone is taken from Body before Body itself
    // goes to the first device. Walking the other way would clone an already moved body. At most
    // MaxDevices devices get one. An empty list drops the body and returns null; otherwise the
    // result is the first device's body.
    auto placeAll = [&](std::unique_ptr<TSceneMesh> Body, const std::vector<Cls_Device*>& List, bool Associate,
                        int Tag, const TPlaceFn& Place, std::size_t MaxDevices) -> TSceneMesh* {
        TSceneMesh* first = nullptr;
        const std::size_t count = std::min(List.size(), MaxDevices);
        for (std::size_t n = count; n-- > 0;) {
            std::unique_ptr<TSceneMesh> mesh = n == 0 ? std::move(Body) : Body->Clone();
            Cls_Device& device = *List[n];
            double cx = 0, cz = 0, turn = 0;
            TClip clip;
            Place(device, *mesh, cx, cz, turn, clip);
            ClipAndPlace(*mesh, cx, cz, turn, clip, W, H, D);
            mesh->Name = JetName();
            mesh->Tag = Tag;
            TSceneMesh* added = AddBody(std::move(mesh));
            if (Associate)
                device.SetAssocMesh(added);
            if (n == 0)
                first = added;
        }
        return first;
    };
    auto tubePlace = [&](const Cls_Device& Device, const TSceneMesh& Mesh, double& CX, double& CZ, double& Turn,
                         TClip& Clip) { Call.TubeAt(Device, Mesh, CX, CZ, Turn, Clip); };
    // A device whose range has a non-finite end gives an unset span, so that axis is clamped only
    // to the room.
    auto depthRange = [&](const Cls_Device& Device) {
        double a = 0, b = 0;
        Device.GetDepthRange(a, b);
        return TSpan::Of(a, b);
    };
    auto widthRange = [&](const Cls_Device& Device) {
        double a = 0, b = 0;
        Device.GetWidthRange(a, b);
        return TSpan::Of(a, b);
    };
    auto setAlongAcross = [&](TClip& Clip, const TSpan& Along, const TSpan& Across) {
        Clip.X = Call.SimView == SS_FrontWall ? Along : Across;
        Clip.Z = Call.SimView == SS_FrontWall ? Across : Along;
    };
    // The devices across the row in the other section share the row's width, and every device of
    // List takes the first one's share.
    auto shareWidthRanges = [&](const std::vector<Cls_Device*>& List) {
        if (List.empty())
            return;
        int view = 0;
        const std::vector<Cls_Device*> across = room.GetSimilarJetDevices(Call.OtherView, *List.front(), false, view);
        if (Call.SimView == SS_FrontWall)
            Cls_Device::CalcWidthIsCols(across, W);
        else
            Cls_Device::CalcWidthIsRows(across, D);
        double a = 0, b = 0;
        List.front()->GetWidthRange(a, b);
        for (std::size_t n = 1; n < List.size(); ++n)
            List[n]->SetWidthRange(a, b);
    };
    // Revolved shells stand at the device, within its share of the row.
    auto revolvedPlace = [&](const Cls_Device& Device, const TSceneMesh& Mesh, double& CX, double& CZ, double& Turn,
                             TClip& Clip) {
        Turn = 0;
        const TPoint3D p = Device.Get3D();
        AxisToCentre(Mesh, Turn, p.X, p.Z, CX, CZ);
        setAlongAcross(Clip, widthRange(Device), depthRange(Device));
    };

    // Carries an even zone's shell to the odd zone after it, which measures its strip width from
    // it.
    const TSceneMesh* lastRevolved = nullptr;
    // A zone is skipped when it has no drawable contour or no device. It is also skipped when
    // neither the device nor the room has a supply product, or when the section finds no similar
    // devices.
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const TZone& zone = *zones[i];
        const TJetZoneShape shape = TJetZoneShape::Of(zone);
        TJetOutline outline;
        if (!GetJetOutline(shape, outline))
            continue;
        const TSimDevice* simDevice = zone.GetDevice();
        if (!simDevice || !simDevice->Device)
            continue;
        const Cls_Device& zoneDevice = *simDevice->Device;
        const Cls_Product* product = zoneDevice.GetProduct() ? zoneDevice.GetProduct() : room.FindProduct(GK_Supply);
        if (!product)
            continue;
        int installView = 0;
        const std::vector<Cls_Device*> list = room.GetSimilarJetDevices(Call.SimView, zoneDevice, true, installView);
        if (list.empty())
            continue;
        const int category = product->GetCategory();
        const int dirs = product->GetSimDirections();
        const bool revolvedKind =
            category == PC_Swirl || category == PC_Circular || (category == PC_Hospital && dirs == 6);
        // Tags count zones from 1 and are negated in the second section. Zone 2 becomes 3 in the
        // first section and -3 in the second, so 0 never occurs.
        const int tag = Primary ? int(i) + 1 : -(int(i) + 1);
        // The flat extra width is the device's width when its rotation flag differs from whether
        // this is the front-wall section, and its length otherwise. An unrotated device in the
        // front-wall section uses its length.
        const double flatE = (zoneDevice.GetIsRotated() != (Call.SimView == SS_FrontWall)) ? info.Width : info.Length;
        double startWidth = 0;
        bool haveStart = false;

        auto tube = [&](double E) -> std::unique_ptr<TSceneMesh> {
            auto mesh = std::make_unique<TSceneMesh>();
            const bool s2 = shape.Flow == TJetFlow::RightOnly && installView != 0 && installView != 5;
            if (!BuildRectangularTube(*mesh, outline, s2, E))
                return nullptr;
            return mesh;
        };
        // A placed tube's depth is its full width across, which the wall strips then start from.
        // With no device placed, no strips follow.
        auto placeTube = [&](std::unique_ptr<TSceneMesh> Mesh) {
            if (!Mesh)
                return;
            const TSceneMesh* body = placeAll(std::move(Mesh), list, Primary, tag, tubePlace, list.size());
            startWidth = body ? double(body->Depth) : 0;
            haveStart = body != nullptr;
        };

        if (!Primary) {
            // The second section: the swirl shells are the first section's; inlets and flat tubes
            // of their own.
            if (revolvedKind) {
                shareWidthRanges(list);
                const TSceneMesh* assoc = list.front()->GetAssocMesh();
                // A device whose shell the first section did not make gets none here either.
                startWidth = assoc ? WidthAtWall(*assoc, Call.SimView, i % 2 == 0) : 0.5;
                haveStart = true;
            } else if (!(Call.Mounting == MT_Ceiling && category == PC_Inlet)) {
                auto mesh = std::make_unique<TSceneMesh>();
                if (BuildRectangularTube(*mesh, outline, FlatTubeS2First(outline), flatE))
                    placeTube(std::move(mesh));
            }
        }

        const int mounting = Call.Mounting;
        const bool ceiling = mounting == MT_Ceiling;
        const bool perpendicular = shape.Flow == TJetFlow::Perpendicular;
        // Displacement units with one to three directions get a revolved shell from the finer
        // outline. One direction gives a full revolution with the radius cut by half the diameter
        // and the back flattened. Two give 19 points, 0 to 180 degrees, and three give 10 points,
        // 0 to 90 degrees, both with closed edges.
        if (Primary && category == PC_Displacement && product->GetAirDisplacementDirections() >= 1
            && product->GetAirDisplacementDirections() <= 3) {
            const int ddirs = product->GetAirDisplacementDirections();
            TRevolve how;
            if (ddirs == 1) {
                how.RadiusCut = info.Diam / 2;
                how.MinZ = -info.Diam / 2;
            } else if (ddirs == 2) {
                how.Points = 19;
            } else {
                how.Points = 10;
            }
            how.Wrap = ddirs == 1;
            how.JoinStart = true;
            how.JoinEdges = ddirs != 1;
            auto mesh = std::make_unique<TSceneMesh>();
            const bool s2 = shape.Flow == TJetFlow::RightOnly && installView != 0 && installView != 5;
            TJetOutline shellOutline;
            GetJetOutline(shape, shellOutline, TJetOutline::MaxShellStations);
            if (BuildRevolved(*mesh, shellOutline, s2, shape.Origin.X, how)) {
                double firstTurn = DisplacementTurn(installView), secondTurn = 0;
                if (ddirs == 3)
                    CornerTurns(installView, firstTurn, secondTurn);
                // The axis of a round unit stands half a diameter out along its body z.
                // TurnOffset(Turn, 0, cut) gives (0, -cut) at turn 0 and (cut, 0) at turn 90.
                const double cut = ddirs == 1 ? info.Diam / 2 : 0;
                const TPlaceFn place = [&](const Cls_Device& Device, const TSceneMesh& Mesh, double& CX, double& CZ,
                                           double& Turn, TClip& Clip) {
                    const bool second = ddirs == 3 && &Device != list.front();
                    Turn = second ? secondTurn : firstTurn;
                    // The axis stands at the device, a round unit's a radius into the room.
                    double ax = 0, az = 0;
                    TurnOffset(Turn, 0, cut, ax, az);
                    const TPoint3D p = Device.Get3D();
                    AxisToCentre(Mesh, Turn, p.X + ax, p.Z + az, CX, CZ);
                    // Along the section the body is clamped only to the room; across it, to the
                    // device's depth range.
                    setAlongAcross(Clip, TSpan(), depthRange(Device));
                };
                // Corner units place only two bodies, the second turned by secondTurn, and are not
                // associated with their devices.
                const TSceneMesh* body = placeAll(std::move(mesh), list, ddirs != 3, tag, place,
                                                  ddirs == 3 ? std::size_t(2) : list.size());
                startWidth = body ? double(body->Depth) : 0;
                haveStart = body != nullptr;
            }
        } else if (Primary && (category == PC_Displacement || category == PC_Duct)) {
            placeTube(tube(info.Length - info.Width));
        } else if (Primary && !ceiling && info.Diam > 0) {
            auto mesh = std::make_unique<TSceneMesh>();
            if (BuildCylindricalTube(*mesh, outline, installView, shape, Call.AlongSize(), H))
                placeTube(std::move(mesh));
        } else if (Primary && !ceiling) {
            const bool widthFirst = zoneDevice.GetIsRotated() || installView == 5;
            // Either difference may be negative, which narrows the tube; BuildTube stops the width
            // at zero.
            placeTube(tube(widthFirst ? info.Width - info.Length : info.Length - info.Width));
        } else if (Primary && perpendicular && category == PC_HighThrow) {
            // Every pair of zones (left and right of one nozzle) shares one shell.
            const TZone* best = nullptr;
            // One shell is built from the zone with the most trace points in the whole list, and
            // every pair of zones reuses it.
            int most = 1;
            for (const auto& z : zones) {
                TJetOutline o;
                if (GetJetOutline(TJetZoneShape::Of(*z), o) && o.TracePoints > most) {
                    most = o.TracePoints;
                    best = z.get();
                }
            }
            if (!best)
                break;
            const TJetZoneShape bestShape = TJetZoneShape::Of(*best);
            TJetOutline bestOutline;
            GetJetOutline(bestShape, bestOutline, TJetOutline::MaxShellStations);
            // The sides swap when the origin lies beyond side 1's second point.
            const bool s2 = bestShape.Origin.X > bestOutline.Side1(1).X;
            TSceneMesh shell;
            if (!BuildRevolved(shell, bestOutline, s2, bestShape.Origin.X, TRevolve()))
                break;
            const TPlaceFn place = [&](const Cls_Device& Device, const TSceneMesh& Mesh, double& CX, double& CZ,
                                       double& Turn, TClip& Clip) {
                Turn = 0;
                const TPoint3D p = Device.Get3D();
                AxisToCentre(Mesh, Turn, p.X, p.Z, CX, CZ);
                setAlongAcross(Clip, TSpan::Of(0, Call.AlongSize()), depthRange(Device));
            };
            // Zones are taken two at a time, so an odd last zone gets no shell. Pair j is tagged j
            // + 1 and not associated with its devices.
            for (std::size_t j = 0; j + 1 < zones.size(); j += 2) {
                const TSimDevice* pairDevice = zones[j]->GetDevice();
                if (!pairDevice || !pairDevice->Device)
                    continue;
                int view = 0;
                const std::vector<Cls_Device*> pairList =
                    room.GetSimilarJetDevices(Call.SimView, *pairDevice->Device, true, view);
                const TSceneMesh* body = placeAll(shell.Clone(), pairList, false, int(j) + 1, place, pairList.size());
                if (!body)
                    continue;
                for (std::size_t k = j; k <= j + 1; ++k) {
                    // The shell's width where the zone's jet reaches the floor, else at the walls.
                    const TZone& z = *zones[k];
                    const TPoint3D p = pairDevice->Device->Get3D();
                    // The left zone of a pair measures at the start of the section and the right
                    // one at its end. If the zone's first secondary zone starts on the floor
                    // (height under 1 mm), the shell is measured there instead.
                    double at = k == j ? 0 : Call.AlongSize();
                    if (!z.GetSecZone1().empty() && !z.GetSecZone1().front()->GetCenterLine().empty()) {
                        const TZonePoint s = z.GetSecZone1().front()->GetCenterLine().front();
                        if (std::fabs(s.Y) < 1e-3)
                            at = s.X;
                    }
                    double lo = 1e300, hi = -1e300;
                    // The unplaced shell's x is the offset from its axis, so adding the device's
                    // along coordinate gives the room position. Vertices within 1 cm of that point
                    // give the width across.
                    for (const TSceneVertex& v : shell.Vertices) {
                        double dx = 0, dz = 0;
                        TurnOffset(0, double(v.Position.x()), double(v.Position.z()), dx, dz);
                        const double along = Call.Along(p) + (Call.SimView == SS_FrontWall ? dx : dz);
                        const double across = Call.SimView == SS_FrontWall ? dz : dx;
                        if (std::fabs(along - at) <= 0.01) {
                            lo = std::min(lo, across);
                            hi = std::max(hi, across);
                        }
                    }
                    AddStrips(Call, z, hi > lo ? hi - lo : 0, pairList);
                }
            }
            // The pairs loop above has handled every zone of the list, so the zone loop ends here;
            // the earlier breaks end it in the same way when no shell can be made.
            break;
        } else if (Primary && ceiling && perpendicular) {
            // Hospital units with no simulated directions use width minus length; every other
            // perpendicular ceiling unit uses length minus width.
            placeTube(tube(category == PC_Hospital && dirs == 0 ? info.Width - info.Length
                                                                      : info.Length - info.Width));
        } else if (Primary && ceiling && revolvedKind) {
            makeTemplates();
            // Even zones place the shared shell. An even zone without a template clears
            // lastRevolved, so the odd zone after it falls back to a strip width of 0.5.
            if (i % 2 == 0 && Call.Revolved) {
                shareWidthRanges(list);
                lastRevolved = placeAll(Call.Revolved->Clone(), list, true, tag, revolvedPlace, list.size());
            } else if (i % 2 == 0) {
                lastRevolved = nullptr;
            }
            // An odd zone measures the shell of the zone before it.
            startWidth = lastRevolved ? WidthAtWall(*lastRevolved, Call.SimView, i % 2 == 0) : 0.5;
            haveStart = true;
        } else if (ceiling && category == PC_Inlet) {
            makeTemplates();
            if (Call.Inlet) {
                const bool left = shape.Flow == TJetFlow::LeftOnly;
                // The base turn depends on whether the flow runs only left and on the section; 45
                // degrees is added on top of it.
                double base = left ? (Call.SimView == SS_LeftWall ? 270 : 180) : (Call.SimView == SS_LeftWall ? 90 : 0);
                const TPlaceFn place = [&](const Cls_Device& Device, const TSceneMesh& Mesh, double& CX, double& CZ,
                                           double& Turn, TClip& Clip) {
                    Turn = base + 45;
                    const TPoint3D p = Device.Get3D();
                    AxisToCentre(Mesh, Turn, p.X, p.Z, CX, CZ);
                    // Along the section the inlet shell is clamped to the zone rectangle's X
                    // range.
                    setAlongAcross(Clip, TSpan::Of(shape.Rect.P1.X, shape.Rect.P2.X), depthRange(Device));
                };
                const TSceneMesh* body = placeAll(Call.Inlet->Clone(), list, Primary, tag, place, list.size());
                startWidth = body ? double(body->Depth) : 0;
                haveStart = body != nullptr;
            }
        } else if (Primary) {
            auto mesh = std::make_unique<TSceneMesh>();
            if (BuildRectangularTube(*mesh, outline, FlatTubeS2First(outline), flatE))
                placeTube(std::move(mesh));
        }
        // Revolved kinds set a start width even without a body of their own, so their strips are
        // always drawn.
        if (haveStart)
            AddStrips(Call, zone, startWidth, list);
    }
}

void T3DSimProjection::AddStrips(TCall& Call, const TZone& Zone, double StartWidth,
                                 const std::vector<Cls_Device*>& Devices)
{
    // Each of the two secondary lists starts again from the given width.
    for (const std::vector<TZone*>* list : {&Zone.GetSecZone1(), &Zone.GetSecZone2()}) {
        // The first strip starts 4 cm narrower than the body it leaves, so its edges lie inside
        // that body. With StartWidth 0.5 the first strip starts 0.46 wide.
        double width = StartWidth - 0.04;
        const std::size_t n = list->size();
        for (std::size_t k = 0; k < n; ++k) {
            const TZone* secondary = (*list)[k];
            if (!secondary)
                continue;
            const TJetZoneShape shape = TJetZoneShape::Of(*secondary);
            TJetOutline outline;
            if (!GetJetOutline(shape, outline))
                continue;
            // The last of several strips is all in the colour of the outermost contour.
            if (k + 1 == n && n > 1)
                std::fill(outline.Bands.begin(), outline.Bands.end(), BandOf(outline.Contour));
            auto strip = std::make_unique<TSceneMesh>();
            if (!BuildWallJetStrip(*strip, outline, false, std::max(0.0, width)))
                continue;
            // Each next strip starts 2 cm narrower than this strip's widest extent. A strip ending
            // 0.9 deep starts the next at 0.88.
            width = double(strip->Depth) - 0.02;
            // Walked from last to first for the same reason as placeAll: clones are taken before
            // the strip itself goes to the first device. Strips are neither tagged nor associated
            // with a device.
            for (std::size_t d = Devices.size(); d-- > 0;) {
                std::unique_ptr<TSceneMesh> mesh = d == 0 ? std::move(strip) : strip->Clone();
                double cx = 0, cz = 0, turn = 0;
                TClip clip;
                Call.TubeAt(*Devices[d], *mesh, cx, cz, turn, clip);
                ClipAndPlace(*mesh, cx, cz, turn, clip, Call.W, Call.H, Call.D, kStripInset[Call.SimView == SS_FrontWall ? 0 : 1]);
                mesh->Name = WallJetName();
                AddBody(std::move(mesh));
            }
        }
    }
}

QImage RenderSimulationScene(Cls_Room& Room, const TRoomSimulation& Simulation, QSize Size, const double* Angles)
{
    // The scene is declared first, so it is destroyed last: the projection's destructor still
    // takes its room box out of a living scene.
    TScene3D scene;
    T3DSimProjection projection(scene);
    projection.DrawSimulation(Room, Simulation);
    // Angles, when given, are three degrees (x, y, z) that replace the room's simulation rotations
    // set by DrawSimulation.
    if (Angles)
        projection.SetAllRotations(Angles[0], Angles[1], Angles[2]);
    return TSoftwareRenderer::Render(scene, Size);
}

} // namespace brisavent
