/*
 * Turns a finished jet simulation into a grid of comfort values over the room's comfort zone:
 * velocity, temperature, draught rate, effective draft temperature, PMV and PPD. ComfortInputFrom
 * reads the shown section, and the other one when the jets are not vertical, into families of
 * centre-line stations, each with one placement per real device standing on the simulated device's
 * line. TComfortField::Compute lays a grid at each accepted height and lets every placement add
 * its jet's velocity and temperature excess into the points it reaches. It then merges those sums
 * with the room's residual velocity into per-point values, and CalcFigures summarises them. The
 * JSON writer only reads the figures and points that these steps filled.
 */
#include "ComfortField.h"

#include "JetFormulas.h"

#include "ThermalComfort.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClWall.h"
#include "ComfortPreferences.h"
#include "HumanMeasuringPoints.h"
#include "RoomSimulation.h"

#include <QJsonArray>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace brisavent {

namespace {

// At r = b the velocity has fallen to exp(−0.7) ≈ 0.50 of the centre velocity.
constexpr double kProfile = 0.7;          // v/Uc = exp(−0.7·(r/b)²), as the trace's contours
constexpr double kLeastWidth = 0.02;      // m: the profile width near the outlet
constexpr int kStationStride = 3;         // every third point of a trace (0.06 m)
constexpr double kSameLine = 0.15;        // m: a device stands on a section's line within this
// Compute enlarges the pitch until columns × rows × heights is no more than this.
constexpr size_t kMaxPoints = 2000000;    // a larger grid is coarsened

// Radial families are clipped to the device's share of the room, split diagonally between the two
// sections, instead of a band across the section.
bool IsRadial(TJetType Type)
{
    return Type == TJetType::RadialFree || Type == TJetType::RadialVertFree || Type == TJetType::RadialWall;
}
bool IsLinear(TJetType Type)
{
    return Type == TJetType::LinearFree || Type == TJetType::LinearVertFree || Type == TJetType::LinearWall;
}

// The stations of one traced zone.
TComfortPath PathOf(const TZone& Zone)
{
    TComfortPath path;
    const auto& line = Zone.GetCenterLine();
    const auto& data = Zone.GetCenterData();
    // Only indices present in both the centre line and its data are read.
    const size_t n = std::min(line.size(), data.size());
    const double x0 = Zone.GetX0();
    for (size_t k = 0; k < n; ++k) {
        // Keeps every third point and always the last one: 10 points give stations at k = 0, 3, 6,
        // 9, and 11 points give 0, 3, 6, 9, 10.
        if (k % kStationStride != 0 && k + 1 != n)
            continue;
        const TCenterData& d = data[k];
        // The negated comparison also rejects a NaN velocity; a stopped or broken point leaves a
        // gap rather than ending the path.
        if (!(d.Velocity > 0) || !std::isfinite(d.Velocity) || !std::isfinite(d.Temp))
            continue;
        TComfortStation s;
        s.A = line[k].X;
        s.H = line[k].Y;
        s.Uc = d.Velocity;
        s.Tc = d.Temp;
        // The width grows linearly with the distance S − x0 by the jet type's spread coefficient,
        // and is never below 2 cm.
        s.B = std::max(kLeastWidth, jet::SpreadCoefficient(d.JetType) * (d.S - x0));
        // Reach solves Uc·exp(−0.7·r²/b²) = NegligibleVelocity for r. When Uc is ten times that
        // velocity and b = 0.1 m: ln 10 / 0.7 ≈ 3.29, whose root is 1.81, so the reach is 0.181 m.
        // A station at or below it is kept with reach 0.
        s.Reach = d.Velocity > TComfortInput::NegligibleVelocity
                      ? s.B * std::sqrt(std::log(d.Velocity / TComfortInput::NegligibleVelocity) / kProfile)
                      : 0;
        // The position and width are tested here because the width can inherit a non-finite S or
        // x0.
        if (std::isfinite(s.A) && std::isfinite(s.H) && std::isfinite(s.B))
            path.push_back(s);
    }
    return path;
}

// Section 3 runs along X with Z across it; every other section number runs along Z with X across.
double Along(int Section, const TPoint3D& P) { return Section == 3 ? P.X : P.Z; }
double Across(int Section, const TPoint3D& P) { return Section == 3 ? P.Z : P.X; }

// The abscissa range of the primary zones of the section's device at abscissa At.
bool ShareOf(const TSectionSimulation& Section, double At, double& Lo, double& Hi)
{
    // Lo and Hi are written only when a zone matches, so on false they keep what the caller put
    // in. On true they become the union of the X extents of all zones whose device stands within
    // kSameLine of At.
    bool found = false;
    for (const auto& zone : Section.Zones) {
        const TSimDevice* device = zone->GetDevice();
        if (!device || std::fabs(device->SimX - At) > kSameLine)
            continue;
        const TZoneRect& r = zone->GetZoneRect();
        Lo = found ? std::min(Lo, r.P1.X) : r.P1.X;
        Hi = found ? std::max(Hi, r.P2.X) : r.P2.X;
        found = true;
    }
    return found;
}

// What one point gathers from the jets.
struct TGather {
    // Velocities from different jets combine as a root sum of squares; WeightedExcess over
    // SumVelocity gives the velocity-weighted temperature excess in Compute.
    double SumSquares = 0;
    double WeightedExcess = 0; // Σ v·ΔT
    double SumVelocity = 0;
};

// One piece of a centre line between two stations, with the larger reach of its ends.
struct TSegment {
    const TComfortStation* P;
    const TComfortStation* Q;
    // The larger reach of the two ends, so a single test covers the whole piece.
    double Reach;
};

// The segments of a family's paths that reach height H.
void SegmentsAt(const TComfortFamily& F, double H, std::vector<TSegment>& Out)
{
    // The vector is cleared and refilled, so Compute reuses one buffer per height.
    Out.clear();
    for (const TComfortPath& path : F.Paths) {
        const size_t n = path.size();
        for (size_t k = 0; k < n; ++k) {
            const TComfortStation& p = path[k];
            // The last station pairs with itself, giving a zero-length piece, so a path of one
            // station still counts.
            const TComfortStation& q = k + 1 < n ? path[k + 1] : p;
            const double reach = std::max(p.Reach, q.Reach);
            // Keeps the piece when H lies within the vertical span of its ends, widened by the
            // reach.
            if (H >= std::min(p.H, q.H) - reach && H <= std::max(p.H, q.H) + reach)
                Out.push_back({&p, &q, reach});
        }
    }
}

// The largest velocity of a family's segments at section point (A, H) with Across2 the square of
// the distance across the section; Excess its temperature excess over the room.
double FamilyVelocity(const std::vector<TSegment>& Segments, double A, double H, double Across2, double RoomTemp,
                      double& Excess)
{
    double best = 0;
    Excess = 0;
    for (const TSegment& s : Segments) {
        const TComfortStation& p = *s.P;
        const TComfortStation& q = *s.Q;
        // A cheap bounding test along the section before the projection.
        if (A < std::min(p.A, q.A) - s.Reach || A > std::max(p.A, q.A) + s.Reach)
            continue;
        const double dx = q.A - p.A, dy = q.H - p.H;
        const double len2 = dx * dx + dy * dy;
        // t is the projection of (A, H) onto the piece, clamped to 0..1; a zero-length piece uses
        // station P.
        double t = len2 > 0 ? ((A - p.A) * dx + (H - p.H) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = A - (p.A + t * dx), ey = H - (p.H + t * dy);
        // Width, centre velocity and centre temperature are interpolated linearly by the same t.
        const double b = p.B + t * (q.B - p.B);
        // Adding the across distance turns the in-plane distance into a 3-D radial distance from
        // the centre line.
        const double r2 = ex * ex + ey * ey + Across2;
        if (r2 > s.Reach * s.Reach)
            continue;
        const double uc = p.Uc + t * (q.Uc - p.Uc);
        const double v = uc * std::exp(-kProfile * r2 / (b * b));
        if (v > best) {
            best = v;
            const double tc = p.Tc + t * (q.Tc - p.Tc);
            // The excess scales with the root of the velocity ratio: at v = 0.25·Uc it is half of
            // Tc − RoomTemp. Only the fastest piece's excess is kept, not a sum.
            Excess = std::sqrt(std::min(v / uc, 1.0)) * (tc - RoomTemp);
        }
    }
    return best;
}

} // namespace

// ---------------------------------------------------------------- reading the run

TComfortInput ComfortInputFrom(Cls_Room& Room, const TRoomSimulation& Simulation)
{
    // A default input with no families is returned when no section is shown or the shown one has
    // no setting.
    TComfortInput in;
    const TSectionSimulation* shown = Simulation.ShownSection();
    if (!shown || !shown->Setting)
        return in;
    in.RoomWidth = Room.GetWidth();
    in.RoomDepth = Room.GetDepth();
    in.RoomHeight = Room.GetHeight();
    // Projection 3 gives the X range and the top of the comfort zone, projection 1 the Z range;
    // both start at their rectangle's P1.X.
    const TProjectionData p3 = Room.GetProjectionData(3), p1 = Room.GetProjectionData(1);
    in.X0 = p3.Comfort.P1.X;
    in.X1 = p3.Comfort.P1.X + p3.ComfortWidth;
    in.Z0 = p1.Comfort.P1.X;
    in.Z1 = p1.Comfort.P1.X + p1.ComfortWidth;
    in.Top = p3.Comfort.P1.Y + p3.ComfortHeight;
    const TJetSetup& setup = shown->Setup;
    in.RoomTemp = setup.RoomTemp;
    in.Cooling = Simulation.ForSummer();
    const Cls_SelSetting* supply = Room.GetSelSetting(GK_Supply);
    // The residual velocity uses the airflow of all units: UnitAirflow times the supply quantity
    // (at least one), divided by 1000. It also takes the outlet velocity, 0 when SelAk is not
    // positive, and the room volume.
    const int units = supply ? std::max(1, supply->GetQuantity()) : 1;
    const double u0 = setup.SelAk > 0 ? setup.OutletVelocity() : 0;
    in.ResidualVelocity = TResidualData::RoomResidualVelocity(setup.UnitAirflow * units / 1000, u0,
                                                              in.RoomWidth * in.RoomDepth * in.RoomHeight);

    // The devices where they stand in the room.
    Room.CalcDevice3DPositions();
    std::vector<const Cls_Device*> devices;
    for (Cls_Wall* wall : {Room.GetMainWall(), Room.GetOppositeWall()})
        if (wall)
            for (const auto& device : wall->GetDevices(GK_Supply))
                devices.push_back(device.get());
    // Every device takes its size from the one DeviceInfo of the setup; a rotated device swaps
    // length and width.
    const TDeviceInfo info = setup.DeviceInfo;
    for (const Cls_Device* device : devices) {
        const TPoint3D p = device->Get3D();
        TComfortDevice d;
        d.X = p.X;
        d.Z = p.Z;
        d.Round = info.Diam > 0;
        const bool turned = device->GetIsRotated();
        d.SizeX = d.Round ? info.Diam : (turned ? info.Width : info.Length);
        d.SizeZ = d.Round ? info.Diam : (turned ? info.Length : info.Width);
        in.Devices.push_back(d);
    }

    const bool radial = IsRadial(setup.JetType);
    const bool linear = IsLinear(setup.JetType);
    const TSectionSimulation* other = Simulation.Other();
    // Vertical jets look the same in both sections: the shown one holds them.
    const bool bothSections = other && other->Setting && other->SimView != shown->SimView
                              && !jet::IsVerticalType(setup.JetType);
    // The shown section is always visited; the other one is visited only when bothSections holds.
    for (const TSectionSimulation* section : {shown, bothSections ? other : nullptr}) {
        if (!section)
            continue;
        const int view = section->SimView == 1 ? 1 : 3;
        // The opposite section is used by radial placements to bound the device's share across.
        // For the shown section it is the other section, only when both are used; for the other
        // section it is the shown one.
        const TSectionSimulation* across = section == shown ? (bothSections ? other : nullptr) : shown;
        for (const auto& zone : section->Zones) {
            const TSimDevice* simDevice = zone->GetDevice();
            if (!simDevice)
                continue;
            TComfortFamily family;
            family.Section = view;
            family.Kind = radial ? TComfortJetKind::Radial : linear ? TComfortJetKind::Linear : TComfortJetKind::Compact;
            const TZoneRect& rect = zone->GetZoneRect();
            // Side is +1 when the zone's centre lies at or to the right of the device, otherwise
            // −1; a one-sided flow overrides this.
            family.Side = rect.P1.X + rect.P2.X >= 2 * simDevice->SimX ? 1 : -1;
            if (zone->GetFlow() == TJetFlow::LeftOnly)
                family.Side = -1;
            else if (zone->GetFlow() == TJetFlow::RightOnly)
                family.Side = 1;
            if (linear) {
                const bool turned = simDevice->IsRotated;
                // Width is used when exactly one of "rotated" and "section 3" holds, Length
                // otherwise; halved, it is how far the slot reaches across the section.
                family.HalfLength = ((turned != (view == 3)) ? info.Width : info.Length) / 2;
            }
            // The primary zone and its secondary zones share one family, so all of them are placed
            // together.
            family.Paths.push_back(PathOf(*zone));
            for (const auto& secondary : zone->GetSecondaryZones())
                family.Paths.push_back(PathOf(*secondary));
            bool any = false;
            for (const TComfortPath& path : family.Paths)
                for (const TComfortStation& s : path) {
                    // The family's bounding box is the stations' positions widened by each
                    // station's reach; the first station seeds it.
                    family.ALo = any ? std::min(family.ALo, s.A - s.Reach) : s.A - s.Reach;
                    family.AHi = any ? std::max(family.AHi, s.A + s.Reach) : s.A + s.Reach;
                    family.HLo = any ? std::min(family.HLo, s.H - s.Reach) : s.H - s.Reach;
                    family.HHi = any ? std::max(family.HHi, s.H + s.Reach) : s.H + s.Reach;
                    family.MaxReach = std::max(family.MaxReach, s.Reach);
                    any = true;
                }
            // A family without any usable station is dropped.
            if (!any)
                continue;
            for (const Cls_Device* device : devices) {
                const TPoint3D p = device->Get3D();
                // Every room device whose along coordinate lies within kSameLine of the simulated
                // device's SimX gets a placement, so one simulated jet stands for each device in
                // that row.
                if (std::fabs(Along(view, p) - simDevice->SimX) > kSameLine)
                    continue;
                TComfortPlacement place;
                place.Across = Across(view, p);
                place.AxisAlong = Along(view, p);
                if (radial) {
                    // A radial placement's along range runs from the device to the zone's far edge
                    // on its side. Its across range is the whole room, narrowed by the device's
                    // zones in the opposite section; a device with no zone there is skipped.
                    place.AlongLo = family.Side > 0 ? simDevice->SimX : rect.P1.X;
                    place.AlongHi = family.Side > 0 ? rect.P2.X : simDevice->SimX;
                    place.AcrossLo = 0;
                    place.AcrossHi = view == 3 ? in.RoomDepth : in.RoomWidth;
                    if (across && !ShareOf(*across, place.Across, place.AcrossLo, place.AcrossHi))
                        continue;
                }
                family.Placements.push_back(place);
            }
            // A family is kept only with at least one placement.
            if (!family.Placements.empty())
                in.Families.push_back(std::move(family));
        }
    }
    return in;
}

// ---------------------------------------------------------------- the field

TComfortField TComfortField::Compute(const TComfortInput& Input, const TComfortSettings& Settings)
{
    // Input and settings are stored first, so even an early return carries them.
    TComfortField f;
    f.v_Input = Input;
    f.v_Settings = Settings;
    const double w = Input.X1 - Input.X0, d = Input.Z1 - Input.Z0;
    // Returns an empty field when the comfort zone's width or depth is not a positive finite
    // number.
    if (!(w > 0) || !(d > 0) || !std::isfinite(w) || !std::isfinite(d))
        return f;
    // Accepts finite heights above 0 and below the larger of room height and zone top; duplicates
    // are removed only when exactly equal.
    for (double h : Settings.Heights)
        if (std::isfinite(h) && h > 0 && h < std::max(Input.RoomHeight, Input.Top))
            f.v_Heights.push_back(h);
    std::sort(f.v_Heights.begin(), f.v_Heights.end());
    f.v_Heights.erase(std::unique(f.v_Heights.begin(), f.v_Heights.end()), f.v_Heights.end());
    if (f.v_Heights.empty())
        return f;
    double pitch = std::isfinite(Settings.Pitch) ? Settings.Pitch : TComfortSettings::DefaultPitch;
    pitch = std::clamp(pitch, TComfortSettings::FinestPitch, TComfortSettings::CoarsestPitch);
    // The 1e-9 tolerance stops rounding from adding a column: 3.0 / 0.5 gives 6, not 7. Every axis
    // gets at least one point.
    auto count = [](double Length, double Pitch) { return std::max(1, int(std::ceil(Length / Pitch - 1e-9))); };
    // Each pass enlarges the pitch by 25 %, cutting the points per height by about 36 %. This loop
    // is not limited by CoarsestPitch.
    while (size_t(count(w, pitch)) * size_t(count(d, pitch)) * f.v_Heights.size() > kMaxPoints)
        pitch *= 1.25;
    f.v_Columns = count(w, pitch);
    f.v_Rows = count(d, pitch);
    f.v_X0 = Input.X0;
    f.v_Z0 = Input.Z0;
    // The steps divide the lengths exactly, so the grid spans the zone; the pitch only decides the
    // counts.
    f.v_StepX = w / f.v_Columns;
    f.v_StepZ = d / f.v_Rows;
    const size_t perHeight = size_t(f.v_Columns) * size_t(f.v_Rows);
    const size_t total = perHeight * f.v_Heights.size();
    std::vector<TGather> gather(total);

    // Each placed family visits the points within its reach.
    const int nh = int(f.v_Heights.size());
    std::vector<double> xs(size_t(f.v_Columns)), zs(size_t(f.v_Rows));
    for (int i = 0; i < f.v_Columns; ++i)
        xs[size_t(i)] = f.X(i);
    for (int j = 0; j < f.v_Rows; ++j)
        zs[size_t(j)] = f.Z(j);
    // firstAtLeast returns the size when no coordinate reaches Lo, and lastAtMost returns −1 when
    // none is at or below Hi, so a0 > a1 means nothing in range.
    auto firstAtLeast = [](const std::vector<double>& V, double Lo) {
        return int(std::lower_bound(V.begin(), V.end(), Lo) - V.begin());
    };
    auto lastAtMost = [](const std::vector<double>& V, double Hi) {
        return int(std::upper_bound(V.begin(), V.end(), Hi) - V.begin()) - 1;
    };
    // For each family the pieces per height are found once and shared by all its placements; a
    // height outside HLo..HHi gets an empty list.
    std::vector<std::vector<TSegment>> byHeight;
    byHeight.resize(size_t(nh));
    for (const TComfortFamily& family : Input.Families) {
        for (int k = 0; k < nh; ++k) {
            const double h = f.v_Heights[size_t(k)];
            if (h < family.HLo || h > family.HHi)
                byHeight[size_t(k)].clear();
            else
                SegmentsAt(family, h, byHeight[size_t(k)]);
        }
        const bool alongX = family.Section == 3;
        const std::vector<double>& alongs = alongX ? xs : zs;
        const std::vector<double>& acrosses = alongX ? zs : xs;
        for (const TComfortPlacement& place : family.Placements) {
            // For non-radial jets the along range is the family's box, and the across range is the
            // device position ± (MaxReach + HalfLength).
            double aLo = family.ALo, aHi = family.AHi, cLo = 0, cHi = 0;
            if (family.Kind == TComfortJetKind::Radial) {
                aLo = std::max(aLo, place.AlongLo);
                aHi = std::min(aHi, place.AlongHi);
                cLo = place.AcrossLo;
                cHi = place.AcrossHi;
            } else {
                const double reach = family.MaxReach + family.HalfLength;
                cLo = place.Across - reach;
                cHi = place.Across + reach;
            }
            const int a0 = firstAtLeast(alongs, aLo), a1 = lastAtMost(alongs, aHi);
            const int c0 = firstAtLeast(acrosses, cLo), c1 = lastAtMost(acrosses, cHi);
            if (a0 > a1 || c0 > c1)
                continue;
            for (int k = 0; k < nh; ++k) {
                const std::vector<TSegment>& segments = byHeight[size_t(k)];
                if (segments.empty())
                    continue;
                const double h = f.v_Heights[size_t(k)];
                for (int ia = a0; ia <= a1; ++ia) {
                    const double a = alongs[size_t(ia)];
                    for (int ic = c0; ic <= c1; ++ic) {
                        const double c = acrosses[size_t(ic)];
                        double across2 = 0;
                        if (family.Kind == TComfortJetKind::Radial) {
                            // The diagonal split of the device's share: this section's jet takes
                            // the points whose direction leaves through the sides it looks along.
                            const double da = std::fabs(a - place.AxisAlong);
                            // halfA is the share's extent from the device on the jet's side, halfC
                            // its extent on the point's side across. A point is skipped when
                            // |dc|/halfC exceeds da/halfA. Example: halfA = 2, halfC = 1, da = 1,
                            // dc = 0.6 gives 1 < 1.2, so the point is left to the other section.
                            const double halfA = family.Side > 0 ? place.AlongHi - place.AxisAlong
                                                                 : place.AxisAlong - place.AlongLo;
                            const double dc = c - place.Across;
                            const double halfC = dc >= 0 ? place.AcrossHi - place.Across : place.Across - place.AcrossLo;
                            if (halfA > 0 && halfC > 0 && da * halfC < std::fabs(dc) * halfA)
                                continue;
                            // A radial family also covers only the points on its own side of the
                            // device.
                            if ((a - place.AxisAlong) * family.Side < 0)
                                continue;
                        } else {
                            // Along the slot's length the across distance is zero; only the part
                            // beyond HalfLength counts.
                            const double off = std::max(0.0, std::fabs(c - place.Across) - family.HalfLength);
                            across2 = off * off;
                            if (across2 > family.MaxReach * family.MaxReach)
                                continue;
                        }
                        double excess = 0;
                        const double v = FamilyVelocity(segments, a, h, across2, Input.RoomTemp, excess);
                        if (!(v > 0))
                            continue;
                        // Maps the along and across indices back to a column (X) and a row (Z).
                        const int i = alongX ? ia : ic, j = alongX ? ic : ia;
                        TGather& g = gather[f.Index(k, i, j)];
                        // Sums add up over every placement and family that reaches the point.
                        g.SumSquares += v * v;
                        g.WeightedExcess += v * excess;
                        g.SumVelocity += v;
                    }
                }
            }
        }
    }

    // The values of every point.
    f.v_Points.resize(total);
    // The residual velocity never falls below the still-air velocity.
    const double residual = std::max(Input.ResidualVelocity, TResidualData::StillAirVelocity);
    comfort::TPmvInput pmv;
    pmv.Met = Settings.Met;
    pmv.Clo = Settings.Clo;
    pmv.Humidity = Settings.Humidity;
    // Most points lie in the room's still air with the same velocity and temperature: their PMV
    // is worked out once.
    std::unordered_map<uint64_t, std::pair<float, float>> votes;
    for (size_t n = 0; n < total; ++n) {
        const TGather& g = gather[n];
        TComfortPoint& p = f.v_Points[n];
        // The velocity is the root sum of squares of the jets, never below the residual.
        const double v = std::max(residual, std::sqrt(g.SumSquares));
        // The residual in the denominator pulls weak jets toward room temperature. One jet with v
        // = 0.3 and excess −2 against a residual of 0.1 gives RoomTemp + (−0.6 / 0.4) = RoomTemp −
        // 1.5.
        const double t = Input.RoomTemp + g.WeightedExcess / (residual + g.SumVelocity);
        p.Velocity = float(v);
        p.Temp = float(t);
        p.Draught = float(THumanMeasuringPoints::DraughtRate(v, t));
        p.Edt = float(comfort::EffectiveDraftTemperature(t, v, Input.RoomTemp));
        // The key is the exact bit pattern of the stored floats, so only points with identical
        // float velocity and temperature share a cached vote.
        const uint64_t key = uint64_t(std::bit_cast<uint32_t>(p.Velocity)) << 32 | std::bit_cast<uint32_t>(p.Temp);
        auto [at, added] = votes.try_emplace(key);
        if (added) {
            pmv.AirTemp = p.Temp;
            // Without a finite radiant temperature in the settings, the air temperature stands in
            // for it.
            pmv.RadiantTemp = std::isfinite(Settings.RadiantTemp) ? Settings.RadiantTemp : double(p.Temp);
            pmv.RelativeVelocity = comfort::RelativeAirVelocity(p.Velocity, Settings.Met);
            const double vote = comfort::PredictedMeanVote(pmv);
            // A non-finite vote is stored as PMV 0 with PPD 100.
            at->second = {float(std::isfinite(vote) ? vote : 0),
                          float(std::isfinite(vote) ? comfort::PredictedPercentDissatisfied(vote) : 100)};
        }
        p.Pmv = at->second.first;
        p.Ppd = at->second.second;
    }
    f.CalcFigures();
    return f;
}

void TComfortField::CalcFigures()
{
    TComfortFigures& r = v_Figures;
    // Figures are reset first, so a field with no points reports defaults.
    r = TComfortFigures{};
    r.Cooling = v_Input.Cooling;
    const int nh = int(v_Heights.size());
    r.Points = int(v_Points.size());
    if (r.Points == 0)
        return;
    // A worst keeps its first value and is later replaced only by a strictly larger one. Ties keep
    // the earliest point in height, column, row order, and a NaN never replaces a set value.
    auto worse = [&](TComfortWorst& W, double Value, int H, int I, int J) {
        if (W.Set && !(Value > W.Value))
            return;
        // Records the point's position and the height of that level.
        W = {true, Value, X(I), Z(J), v_Heights[size_t(H)]};
    };
    int adpi = 0;
    std::array<int, 4> classes{};
    bool first = true;
    for (int h = 0; h < nh; ++h)
        for (int i = 0; i < v_Columns; ++i)
            for (int j = 0; j < v_Rows; ++j) {
                const TComfortPoint& p = At(h, i, j);
                if (comfort::MeetsAdpi(p.Edt, p.Velocity))
                    ++adpi;
                // Counts the point in one of the four draught classes; the counts become
                // DraughtShares below.
                ++classes[size_t(comfort::DraughtClass(p.Draught))];
                r.MinPmv = first ? p.Pmv : std::min(r.MinPmv, double(p.Pmv));
                r.MaxPmv = first ? p.Pmv : std::max(r.MaxPmv, double(p.Pmv));
                r.MinPpd = first ? p.Ppd : std::min(r.MinPpd, double(p.Ppd));
                r.MaxPpd = first ? p.Ppd : std::max(r.MaxPpd, double(p.Ppd));
                r.MinTemp = first ? p.Temp : std::min(r.MinTemp, double(p.Temp));
                r.MaxTemp = first ? p.Temp : std::max(r.MaxTemp, double(p.Temp));
                r.MaxVelocity = std::max(r.MaxVelocity, double(p.Velocity));
                first = false;
                worse(r.WorstDraught, p.Draught, h, i, j);
                worse(r.WorstVelocity, p.Velocity, h, i, j);
                // PMV is ranked by magnitude, so a cold −1.5 outranks a warm +1.2.
                worse(r.WorstPmv, std::fabs(p.Pmv), h, i, j);
                // How far θ lies outside the ADPI's range; inside, how near its edges (negative).
                const double e = p.Edt;
                // Positive outside the range; inside it is negative, and the value nearest zero
                // marks the point closest to an edge.
                const double outside = std::max(comfort::AdpiLowDraft - e, e - comfort::AdpiHighDraft);
                worse(r.WorstEdt, outside, h, i, j);
            }
    // The worst θ and PMV are told by their own values.
    if (r.WorstEdt.Set)
        r.WorstEdt.Value = Near(NearestHeight(r.WorstEdt.Height), r.WorstEdt.X, r.WorstEdt.Z).Edt;
    if (r.WorstPmv.Set)
        r.WorstPmv.Value = Near(NearestHeight(r.WorstPmv.Height), r.WorstPmv.X, r.WorstPmv.Z).Pmv;
    // The early return above keeps Points from being zero here.
    r.Adpi = double(adpi) / r.Points;
    for (size_t c = 0; c < 4; ++c)
        r.DraughtShares[c] = double(classes[c]) / r.Points;

    // Head minus ankle, where both heights are in the field.
    auto exact = [&](double Height) {
        for (int h = 0; h < nh; ++h)
            if (std::fabs(v_Heights[size_t(h)] - Height) < 1e-6)
                return h;
        return -1;
    };
    const int ankle = exact(TComfortSettings::AnkleHeight), head = exact(TComfortSettings::HeadHeight);
    if (ankle >= 0 && head >= 0) {
        r.HasHeadAnkle = true;
        for (int i = 0; i < v_Columns; ++i)
            for (int j = 0; j < v_Rows; ++j)
                worse(r.WorstHeadAnkle, double(At(head, i, j).Temp) - double(At(ankle, i, j).Temp), ankle, i, j);
        r.HeadAnkle = r.WorstHeadAnkle.Value;
        r.HeadAnkleClass = comfort::VerticalDifferenceClass(r.HeadAnkle);
    }
}

int TComfortField::NearestHeight(double Height) const
{
    // Returns −1 when there are no heights; a tie goes to the lower index.
    int best = -1;
    for (int h = 0; h < int(v_Heights.size()); ++h)
        if (best < 0 || std::fabs(v_Heights[size_t(h)] - Height) < std::fabs(v_Heights[size_t(best)] - Height))
            best = h;
    return best;
}

const TComfortPoint& TComfortField::Near(int H, double X, double Z) const
{
    // Flooring the offset by the step and clamping means positions outside the grid map to its
    // edge cells; the height index is clamped too.
    const int i = std::clamp(int(std::floor((X - v_X0) / v_StepX)), 0, v_Columns - 1);
    const int j = std::clamp(int(std::floor((Z - v_Z0) / v_StepZ)), 0, v_Rows - 1);
    return At(std::clamp(H, 0, int(v_Heights.size()) - 1), i, j);
}

// ---------------------------------------------------------------- quantities

const char* ComfortQuantityKey(TComfortQuantity Quantity)
{
    // Keys are in enum order; an out-of-range quantity is clamped to the nearest key.
    static const char* const keys[] = {"velocity", "temperature", "dr", "edt", "pmv"};
    return keys[std::clamp(int(Quantity), 0, ComfortQuantityCount - 1)];
}

bool ComfortQuantityFromKey(const QString& Key, TComfortQuantity& Quantity)
{
    // Matches exactly; on false, Quantity is left untouched.
    for (int q = 0; q < ComfortQuantityCount; ++q)
        if (Key == QLatin1String(ComfortQuantityKey(TComfortQuantity(q)))) {
            Quantity = TComfortQuantity(q);
            return true;
        }
    return false;
}

double ComfortValue(const TComfortPoint& Point, TComfortQuantity Quantity)
{
    switch (Quantity) {
    case TComfortQuantity::Velocity: return Point.Velocity;
    case TComfortQuantity::Temperature: return Point.Temp;
    case TComfortQuantity::DraughtRate: return Point.Draught;
    case TComfortQuantity::Edt: return Point.Edt;
    case TComfortQuantity::Pmv: return Point.Pmv;
    }
    // Reached only for a value outside the enum.
    return 0;
}

// ---------------------------------------------------------------- JSON

namespace {
// Rounds to a multiple of 1/Scale; a non-finite value is written as 0.
double Round(double V, double Scale) { return std::isfinite(V) ? std::round(V * Scale) / Scale : 0; }

QJsonObject WorstJson(const TComfortWorst& W, double Scale)
{
    // An unset worst is written as an empty object.
    if (!W.Set)
        return {};
    return {{QStringLiteral("value"), Round(W.Value, Scale)},
            {QStringLiteral("x"), Round(W.X, 1000)},
            {QStringLiteral("z"), Round(W.Z, 1000)},
            {QStringLiteral("height"), Round(W.Height, 1000)}};
}
} // namespace

QJsonObject ComfortFieldToJson(const TComfortField& Field, bool WithPoints)
{
    const TComfortFigures& r = Field.Figures();
    const TComfortSettings& s = Field.Settings();
    QJsonArray heights;
    for (double h : Field.Heights())
        heights.append(Round(h, 1000));
    // With zero columns or rows, the origin is written as 0.
    QJsonObject grid{{QStringLiteral("x0"), Round(Field.Columns() ? Field.X(0) : 0, 1000)},
                     {QStringLiteral("z0"), Round(Field.Rows() ? Field.Z(0) : 0, 1000)},
                     {QStringLiteral("step_x"), Round(Field.StepX(), 10000)},
                     {QStringLiteral("step_z"), Round(Field.StepZ(), 10000)},
                     {QStringLiteral("columns"), Field.Columns()},
                     {QStringLiteral("rows"), Field.Rows()},
                     {QStringLiteral("heights"), heights}};
    QJsonObject settings{{QStringLiteral("met"), s.Met}, {QStringLiteral("clo"), s.Clo},
                         {QStringLiteral("humidity"), s.Humidity}};
    if (std::isfinite(s.RadiantTemp))
        settings.insert(QStringLiteral("radiant_temperature"), s.RadiantTemp);
    QJsonObject classes{{QStringLiteral("A"), Round(r.DraughtShares[0], 10000)},
                        {QStringLiteral("B"), Round(r.DraughtShares[1], 10000)},
                        {QStringLiteral("C"), Round(r.DraughtShares[2], 10000)},
                        {QStringLiteral("beyond_C"), Round(r.DraughtShares[3], 10000)}};
    QJsonObject figures{{QStringLiteral("points"), r.Points},
                        {QStringLiteral("season"), r.Cooling ? QStringLiteral("cooling") : QStringLiteral("heating")},
                        {QStringLiteral("adpi"), Round(r.Adpi, 10000)},
                        {QStringLiteral("adpi_defined"), r.Cooling},
                        {QStringLiteral("draught_classes"), classes},
                        {QStringLiteral("pmv_min"), Round(r.MinPmv, 100)},
                        {QStringLiteral("pmv_max"), Round(r.MaxPmv, 100)},
                        {QStringLiteral("ppd_min"), Round(r.MinPpd, 10)},
                        {QStringLiteral("ppd_max"), Round(r.MaxPpd, 10)},
                        {QStringLiteral("temperature_min"), Round(r.MinTemp, 100)},
                        {QStringLiteral("temperature_max"), Round(r.MaxTemp, 100)},
                        {QStringLiteral("velocity_max"), Round(r.MaxVelocity, 1000)},
                        {QStringLiteral("worst_draught_rate"), WorstJson(r.WorstDraught, 10)},
                        {QStringLiteral("worst_velocity"), WorstJson(r.WorstVelocity, 1000)},
                        {QStringLiteral("worst_edt"), WorstJson(r.WorstEdt, 100)},
                        {QStringLiteral("worst_pmv"), WorstJson(r.WorstPmv, 100)}};
    if (r.HasHeadAnkle) {
        figures.insert(QStringLiteral("head_ankle_difference"), Round(r.HeadAnkle, 100));
        figures.insert(QStringLiteral("head_ankle_class"), QString::fromUtf8(comfort::ClassName(r.HeadAnkleClass)));
        figures.insert(QStringLiteral("worst_head_ankle"), WorstJson(r.WorstHeadAnkle, 100));
    }
    QJsonObject out{{QStringLiteral("grid"), grid}, {QStringLiteral("settings"), settings},
                    {QStringLiteral("figures"), figures}};
    if (WithPoints) {
        // Per height, one array per quantity, the points in rows of constant Z, X fastest.
        QJsonArray levels;
        for (int h = 0; h < int(Field.Heights().size()); ++h) {
            QJsonArray v, t, dr, edt, pmv, ppd;
            // Rows outer, columns inner: point (i, j) sits at index j·columns + i of each array.
            for (int j = 0; j < Field.Rows(); ++j)
                for (int i = 0; i < Field.Columns(); ++i) {
                    const TComfortPoint& p = Field.At(h, i, j);
                    v.append(Round(p.Velocity, 1000));
                    t.append(Round(p.Temp, 100));
                    dr.append(Round(p.Draught, 10));
                    edt.append(Round(p.Edt, 100));
                    pmv.append(Round(p.Pmv, 100));
                    ppd.append(Round(p.Ppd, 10));
                }
            levels.append(QJsonObject{{QStringLiteral("height"), Round(Field.Heights()[size_t(h)], 1000)},
                                      {QStringLiteral("velocity"), v}, {QStringLiteral("temperature"), t},
                                      {QStringLiteral("draught_rate"), dr}, {QStringLiteral("edt"), edt},
                                      {QStringLiteral("pmv"), pmv}, {QStringLiteral("ppd"), ppd}});
        }
        out.insert(QStringLiteral("points"), levels);
    }
    return out;
}

TComfortSettings ComfortSettingsFor(bool Summer)
{
    // The settings come from the comfort preferences; the season picks the summer or winter
    // clothing value.
    const TComfortDefs defs = TComfortPreferences::GetComfortDefs();
    TComfortSettings s;
    s.Heights.assign(defs.Heights.begin(), defs.Heights.end());
    s.Pitch = defs.Pitch;
    s.Met = defs.Met;
    s.Clo = Summer ? defs.SummerClo : defs.WinterClo;
    s.RadiantTemp = defs.RadiantTemp;
    return s;
}

} // namespace brisavent
