// The geometry of a jet's contour lines: their start at the device, their points along the
// trace, their bend where the jet meets a wall, and the smooth curve of a jet that attaches to a
// surface at its start.
#include "SimZone.h"

#include "ZoneTrace.h"

namespace brisavent {

using namespace zone_detail;

// The point (X, 0) of the axis on the centre line and, W to either side across the axis, on both
// sides of every used contour.
void TZone::AddStartPoints(double X, double W)
{
    TTrace at;
    at.X = X;
    if (!AddCenterPoint(at))
        return;
    v_CenterData.back() = {v_S, v_u0, v_Setup->JetTemp, v_JetType};
    const TZonePoint p = v_CenterLine.back();
    const bool acrossX = IsVerticalDirection(v_ZoneType);
    for (TContour& contour : v_Contours) {
        if (!contour.Used())
            continue;
        TZonePoint a = p, b = p;
        (acrossX ? a.X : a.Y) -= W;
        (acrossX ? b.X : b.Y) += W;
        contour.Points[0].push_back(ClampToZone(a));
        contour.Points[1].push_back(ClampToZone(b));
    }
}

void TZone::AddContourPoints(const TTrace& T)
{
    if (T.X == T.XPrev)
        return;
    const double k = (T.Y - T.YPrev) / (T.X - T.XPrev);
    const double root = std::sqrt(k * k + 1);
    const bool acrossX = IsVerticalDirection(v_ZoneType);
    for (TContour& contour : v_Contours) {
        if (!contour.Used() || contour.ContourEnded)
            continue;
        const double g = contour.Velocity / T.Uc;
        if (!(g < 1) || !(g > 0)) {
            contour.ContourEnded = true;
            continue;
        }
        const double r = (v_S - v_x0) * v_CC * std::sqrt(-std::log(g) / 0.7);
        const double t = r / root;
        const double q = t * k;
        TZonePoint a = ToSection(T.X + q, T.Y - t);
        TZonePoint b = ToSection(T.X - q, T.Y + t);
        if (!Finite(a) || !Finite(b)) {
            contour.ContourEnded = true;
            continue;
        }
        if (T.W != 0) {
            (acrossX ? a.X : a.Y) -= T.W;
            (acrossX ? b.X : b.Y) += T.W;
        }
        contour.Points[0].push_back(ClampToZone(a));
        contour.Points[1].push_back(ClampToZone(b));
    }
}

// The contours of a jet meeting a wall: the side that does not touch it is closed by a curve to
// the centre line's end, the touching side runs on along the wall as long.
void TZone::BendContours(int Hit)
{
    if (v_CenterLine.empty())
        return;
    enum { Right, Left, Ceiling, Floor } wall;
    switch (Hit) {
    case 1: wall = v_ZoneType == TMoveDirection::YDecreases ? Floor : Right; break;
    case 2: wall = v_ZoneType == TMoveDirection::YDecreases ? Floor : Left; break;
    case 0: case 4: wall = Right; break;
    case 3: case 6: wall = Left; break;
    case 7: wall = Ceiling; break;
    default: wall = Floor; break;
    }
    const double c = wall == Right ? v_ZoneRect.P2.X : wall == Left ? v_ZoneRect.P1.X
                   : wall == Ceiling ? v_ZoneRect.P2.Y : v_ZoneRect.P1.Y;
    const bool sideWall = wall == Right || wall == Left;
    auto coordinate = [sideWall](const TZonePoint& P) { return sideWall ? P.X : P.Y; };
    const TZonePoint m = v_CenterLine.back();
    for (TContour& contour : v_Contours) {
        if (!contour.Used() || contour.Points[0].size() <= 2 || contour.Points[1].size() <= 2)
            continue;
        const bool touches0 = Near(coordinate(contour.Points[0].back()), c, kTouchTolerance);
        const bool touches1 = Near(coordinate(contour.Points[1].back()), c, kTouchTolerance);
        if (touches0 == touches1)
            continue;
        std::vector<TZonePoint>& touching = contour.Points[touches0 ? 0 : 1];
        std::vector<TZonePoint>& closed = contour.Points[touches0 ? 1 : 0];
        closed.pop_back();
        const TZonePoint from = closed.back();
        const TZonePoint before = closed[closed.size() - 2];
        // The end point: the centre line's end moved along the wall, away from the touching side.
        const TZonePoint l = touching.back();
        TZonePoint to = m;
        if (sideWall)
            to.Y += m.Y >= l.Y ? kStep : -kStep;
        else
            to.X += m.X >= l.X ? kStep : -kStep;
        const std::vector<TZonePoint> curve = SmoothCurve(from, to, Unit(from.X - before.X, from.Y - before.Y),
                                                          Unit(m.X - to.X, m.Y - to.Y), 0, v_ViewRect);
        closed.insert(closed.end(), curve.begin(), curve.end());
        closed.push_back(m);
        const size_t added = curve.size() + 1;
        TZonePoint p = touching.back();
        for (size_t k = 0; k < added; ++k) {
            if (p.X < m.X)
                p.X = std::min(p.X + kStep, m.X);
            else if (p.X > m.X)
                p.X = std::max(p.X - kStep, m.X);
            touching.push_back(p);
        }
        const TCenterData last = v_CenterData.back();
        while (v_CenterLine.size() < closed.size()) {
            v_CenterLine.push_back(m);
            v_CenterData.push_back(last);
        }
    }
}

std::vector<TZonePoint> TZone::SmoothCurve(const TZonePoint& P, const TZonePoint& Q, const TZonePoint& T1,
                                           const TZonePoint& T2, int N, const TZoneRect& Bounds)
{
    const double dx = Q.X - P.X, dy = Q.Y - P.Y;
    const double length = std::hypot(dx, dy);
    std::vector<TZonePoint> points;
    if (!std::isfinite(length))
        return points;
    int n = N;
    if (n <= 0)
        n = int(std::clamp(std::nearbyint(length / kStep), 5.0, double(kMaxCurvePoints)));
    const double b1x = 3 * dx - length * (2 * T1.X + T2.X), b1y = 3 * dy - length * (2 * T1.Y + T2.Y);
    const double c1x = -2 * dx + length * (T1.X + T2.X), c1y = -2 * dy + length * (T1.Y + T2.Y);
    points.reserve(size_t(n));
    for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n;
        const TZonePoint p{P.X + length * T1.X * t + b1x * t * t + c1x * t * t * t,
                           P.Y + length * T1.Y * t + b1y * t * t + c1y * t * t * t};
        points.push_back(Clamp(p, Bounds));
    }
    return points;
}

// The jet that attached to a surface at its start runs along a curve from the device to the
// surface: 15 points between the second and the third point of the centre line and of every
// contour side.
void TZone::SmoothStart()
{
    auto smooth = [this](std::vector<TZonePoint>& List, std::vector<TCenterData>* Data) {
        const TZonePoint a = List[0], b = List[1], c = List[2], d = List[3];
        const std::vector<TZonePoint> curve =
            SmoothCurve(b, c, Unit(b.X - a.X, b.Y - a.Y), Unit(d.X - c.X, d.Y - c.Y), kSmoothPoints, v_ViewRect);
        List.insert(List.begin() + 2, curve.begin(), curve.end());
        if (Data) {
            const TCenterData from = (*Data)[1], to = (*Data)[2];
            std::vector<TCenterData> inserted;
            for (size_t k = 1; k <= curve.size(); ++k) {
                const double f = double(k) / double(curve.size());
                inserted.push_back({from.S + (to.S - from.S) * f, from.Velocity + (to.Velocity - from.Velocity) * f,
                                    from.Temp + (to.Temp - from.Temp) * f, to.JetType});
            }
            Data->insert(Data->begin() + 2, inserted.begin(), inserted.end());
        }
    };
    if (v_CenterLine.size() < 5)
        return;
    smooth(v_CenterLine, &v_CenterData);
    for (TContour& contour : v_Contours) {
        if (!contour.Used())
            continue;
        for (auto& side : contour.Points)
            if (side.size() > 4)
                smooth(side, nullptr);
    }
}

} // namespace brisavent
