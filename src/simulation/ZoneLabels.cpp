// The labels a jet trace leaves in its section and the checks that place them: the comfort zone
// entered, an exhaust reached or passed, the end of the jet; duplicates removed.
#include "SimZone.h"

#include "ZoneTrace.h"

namespace brisavent {

using namespace zone_detail;

// The label records this zone as its owner. A non-finite speed is stored as 0 and a non-finite
// temperature as the room temperature, while a point with a non-finite coordinate drops the label
// entirely.
void TZone::AddLabel(TSimContext& Context, TLabelType Type, TLabelPos TextPos, const TZonePoint& P, double Speed, double Temp)
{
    TSpeedData label;
    label.SpeedType = Type;
    label.Zone = this;
    label.TextPos = TextPos;
    label.SpeedAtPoint = std::isfinite(Speed) ? Speed : 0;
    label.TempAtPoint = std::isfinite(Temp) ? Temp : v_Setup->RoomTemp;
    label.P = P;
    if (Finite(P))
        Context.Labels().push_back(label);
}

void TZone::ExhaustCheck(TZone& Primary, TSimContext& Context, const TTrace& T)
{
    const std::vector<TSimDevice>& exhausts = Context.GetExhausts();
    // Only the latest centre-line point is tested, and only once the line has three points; after
    // the primary zone is marked as having reached an exhaust, no exhaust label is added for it
    // again.
    if (exhausts.empty() || v_CenterLine.size() < 3 || Primary.v_ExhaustReached)
        return;
    const TZonePoint c = v_CenterLine.back();
    const double w = v_Setup->Projection.ProjWidth, h = v_Setup->Projection.ProjHeight;
    for (size_t k = 0; k < exhausts.size(); ++k) {
        const double ex = exhausts[k].SimX, ey = exhausts[k].SimY;
        double x1, x2, y1, y2, ox = 0, oy = 0;
        TLabelPos pos = LP_Leading;
        bool onSide;
        // The grille's edge is chosen in this order, each within kEdge: x = 0, x = projection
        // width, y = 0, y = projection height, so a corner grille counts as on a side wall. The
        // capture box reaches kAttachDistance into the room and 0.15 m either way along the edge,
        // and the label sits 0.1 m into the room from the grille.
        if (Near(ex, 0, kEdge)) {
            x1 = ex; x2 = ex + kAttachDistance; y1 = ey - 0.15; y2 = ey + 0.15; ox = 0.1; onSide = true;
        } else if (Near(ex, w, kEdge)) {
            x1 = ex - kAttachDistance; x2 = ex; y1 = ey - 0.15; y2 = ey + 0.15; ox = -0.1; pos = LP_Trailing; onSide = true;
        } else if (Near(ey, 0, kEdge)) {
            x1 = ex - 0.15; x2 = ex + 0.15; y1 = ey; y2 = ey + kAttachDistance; oy = 0.1; onSide = false;
        } else if (Near(ey, h, kEdge)) {
            x1 = ex - 0.15; x2 = ex + 0.15; y1 = ey - kAttachDistance; y2 = ey; oy = -0.1; onSide = false;
        } else {
            // A grille on no edge is met by a jet going down at its height.
            if (v_ZoneType == TMoveDirection::YDecreases && std::fabs(c.Y - ey) < 0.03 && !Context.ExhaustUsed(k)) {
                Context.SetExhaustUsed(k);
                Primary.v_ExhaustReached = true;
                const bool rightHalf = c.X > w / 2;
                AddLabel(Context, LT_ExhaustOnFloor, rightHalf ? LP_Leading : LP_Trailing, {c.X + (rightHalf ? -kAttachDistance : kAttachDistance), c.Y}, ex,
                         ey);
            }
            continue;
        }
        const TZonePoint at{ex + ox, ey + oy};
        // Reaching the capture box marks the primary zone, which ends all later exhaust checks for
        // it; unlike the near case, this label is not limited to one per grille.
        if (c.X >= x1 && c.X <= x2 && c.Y >= y1 && c.Y <= y2) {
            Primary.v_ExhaustReached = true;
            AddLabel(Context, LT_Exhaust, pos, at, T.Uc, CenterTemp(1, v_S));
            continue;
        }
        // Near means within 0.6 m of the grille away from its edge but farther than
        // kAttachDistance, and also within 0.03 m in height for side grilles or within kEdge
        // horizontally for floor and ceiling grilles. ExhaustUsed limits this to one label per
        // grille.
        const bool near = onSide ? std::fabs(c.Y - ey) <= 0.03 && std::fabs(c.X - ex) > kAttachDistance
                                       && std::fabs(c.X - ex) <= 0.6
                                 : std::fabs(c.X - ex) <= kEdge && std::fabs(c.Y - ey) > kAttachDistance
                                       && std::fabs(c.Y - ey) <= 0.6;
        if (near && !Context.ExhaustUsed(k)) {
            Context.SetExhaustUsed(k);
            AddLabel(Context, LT_ExhaustNear, pos, at, T.Uc, 0);
        }
    }
}

// A jet entering the comfort zone is labelled. Returns true when the trace is to stop there (a
// secondary floor jet reaching the comfort zone's side).
bool TZone::ComfortCheck(TSimContext& Context, const TTrace& T)
{
    // A secondary zone stops testing once it has met the comfort zone; a primary zone keeps
    // testing on later steps.
    if (!v_IsPrimary && v_HasComfortIntersection)
        return false;
    const size_t n = v_CenterLine.size();
    // Three points are needed for the direction test below, and only zones whose rectangle starts
    // within kEdge of y = 0 are tested.
    if (n <= 2 || v_ZoneRect.P1.Y > kEdge)
        return false;
    const TZonePoint& c = v_CenterLine[n - 1];
    const TZonePoint& b = v_CenterLine[n - 2];
    const TZonePoint& a = v_CenterLine[n - 3];
    const double cx1 = v_ComfortRect.P1.X, cy1 = v_ComfortRect.P1.Y;
    const double cx2 = v_ComfortRect.P2.X, cy2 = v_ComfortRect.P2.Y;
    if (jet::IsWallType(v_JetType)) {
        if (v_ZoneType == TMoveDirection::YDecreases) {
            // The step crossed the comfort zone's top from above within its width; the crossing is
            // recorded even when the speed is too low for a label.
            if (cx1 <= c.X && c.X <= cx2 && b.Y > cy2 && cy2 >= c.Y) {
                if (T.Uc > kStillAir)
                    AddLabel(Context, LT_WallJetComfort, LP_Centre, c, T.Uc, CenterTemp(T.E, v_S));
                v_HasComfortIntersection = true;
            }
            return false;
        }
        // A horizontal wall jet arrives when it runs at or below the comfort zone's lower edge and
        // its last point lies within kEdge inside the right side while moving in decreasing X with
        // right-only flow, or inside the left side while moving in increasing X with left-only
        // flow.
        const bool rightSide = v_ZoneType == TMoveDirection::XDecreases && v_Flow == TJetFlow::RightOnly && c.Y <= cy1
                               && cx2 - c.X >= 0 && cx2 - c.X < kEdge;
        const bool leftSide = v_ZoneType == TMoveDirection::XIncreases && v_Flow == TJetFlow::LeftOnly && c.Y <= cy1
                              && c.X - cx1 >= 0 && c.X - cx1 < kEdge;
        if (rightSide || leftSide) {
            AddLabel(Context, LT_WallJetComfort, rightSide ? LP_Trailing : LP_Leading, c, T.Uc, CenterTemp(1, v_S));
            EndLabel(Context);
            FloorFill(Context, T);
            v_HasComfortIntersection = true;
            return !v_IsPrimary;
        }
        return false;
    }
    double e = 1;
    if (jet::IsVerticalType(v_JetType))
        e = AngleFade(BuoyancyFactor(T, v_S - v_PathFromDiffuser));
    else if (!jet::IsWallType(v_JetType))
        e = T.E;
    const bool steep = std::fabs(v_BlowAngle) >= kSlowAngle;
    // The label's side flips with whether the jet is moving leftward (c.X not beyond a.X) and
    // whether the blow angle is at least 65°.
    const TLabelPos topPos = c.X <= a.X ? (steep ? LP_Leading : LP_Trailing) : (steep ? LP_Trailing : LP_Leading);
    // The centre line is tested first; when it crosses, no contour is tested in this step.
    if (CrossingTest(Context, b, c, T.Uc, LT_CenterComfort, topPos, e, T)) {
        v_HasComfortIntersection = true;
        return false;
    }
    // Contours are tried in index order; the first used contour with too few points or an earlier
    // crossing ends the loop, as does the first crossing.
    for (size_t i = 0; i < v_Contours.size(); ++i) {
        TContour& contour = v_Contours[i];
        if (!contour.Used())
            continue;
        if (contour.Points[0].size() < 2 || contour.Points[1].size() < 2 || contour.HasIntersection)
            break;
        // Of the contour's two edges, the one whose last point is lower is tested, and the label
        // type is LT_Contour1Comfort offset by the contour index.
        const int side = contour.Points[0].back().Y <= contour.Points[1].back().Y ? 0 : 1;
        const std::vector<TZonePoint>& points = contour.Points[size_t(side)];
        if (CrossingTest(Context, points[points.size() - 2], points.back(), contour.Velocity, TLabelType(LT_Contour1Comfort + int(i)), topPos, e,
                         T)) {
            contour.HasIntersection = true;
            v_HasComfortIntersection = true;
            break;
        }
    }
    return false;
}

bool TZone::CrossingTest(TSimContext& Context, const TZonePoint& B, const TZonePoint& C, double Speed,
                         TLabelType Type, TLabelPos TopPos, double E, const TTrace& T)
{
    const double cx1 = v_ComfortRect.P1.X, cx2 = v_ComfortRect.P2.X, cy2 = v_ComfortRect.P2.Y;
    TLabelPos pos;
    // Three crossings count, each below the comfort zone's top: entering through the left side
    // while moving right, through the right side while moving left, or through the top from above
    // within the width; anything else adds no label.
    if (C.Y < cy2 && B.X < cx1 && cx1 <= C.X && v_ZoneType == TMoveDirection::XIncreases)
        pos = LP_Trailing;
    else if (C.Y < cy2 && B.X > cx2 && cx2 >= C.X && v_ZoneType == TMoveDirection::XDecreases)
        pos = LP_Leading;
    else if (cx1 <= C.X && C.X <= cx2 && B.Y > cy2 && cy2 >= C.Y)
        pos = TopPos;
    else
        return false;
    AddLabel(Context, Type, pos, C, Speed, TempAtVelocity(Speed, T.Uc, CenterTemp(E, v_S)));
    // Of this zone's comfort labels only the fastest stay.
    std::vector<TSpeedData>& labels = Context.Labels();
    // This relies on comfort label types ordering up to LT_Contour4Comfort. With labels of 0.4 and
    // 0.25 m/s the slower one goes, even when it is the one just added; equal speeds all stay.
    double fastest = -1;
    for (const TSpeedData& l : labels)
        if (l.Zone == this && l.SpeedType <= LT_Contour4Comfort)
            fastest = std::max(fastest, l.SpeedAtPoint);
    labels.erase(std::remove_if(labels.begin(), labels.end(),
                                [&](const TSpeedData& l) {
                                    return l.Zone == this && l.SpeedType <= LT_Contour4Comfort && l.SpeedAtPoint < fastest;
                                }),
                 labels.end());
    return true;
}

// The end of the jet at the comfort zone's side or on the floor: from the outermost contour that
// went all the way.
void TZone::EndLabel(TSimContext& Context)
{
    // Only when the last centre-line point lies within kEdge of either comfort side or of y = 0.
    // Contours are walked from the last index down; a used one with an empty first edge ends the
    // search, and the first whose first edge has as many points as the centre line gives the
    // label, carrying its other edge's end X and Y in the speed and temperature fields.
    if (v_CenterLine.empty())
        return;
    const TZonePoint c = v_CenterLine.back();
    const bool atEnd = std::fabs(c.X - v_ComfortRect.P1.X) <= kEdge || std::fabs(c.X - v_ComfortRect.P2.X) <= kEdge
                       || c.Y <= kEdge;
    if (!atEnd)
        return;
    for (int i = int(v_Contours.size()) - 1; i >= 0; --i) {
        const TContour& contour = v_Contours[size_t(i)];
        if (!contour.Used())
            continue;
        if (contour.Points[0].empty())
            return;
        if (contour.Points[0].size() == v_CenterLine.size() && !contour.Points[1].empty()) {
            const TZonePoint other = contour.Points[1].back();
            AddLabel(Context, LT_JetEnd, LP_Leading, contour.Points[0].back(), other.X, other.Y);
            return;
        }
    }
}

// Each pass scans pairs from the newest label back, erases at most one and restarts, until a pass
// erases nothing. In order: an exhaust-near or exhaust-on-floor label at an exhaust label's point
// goes; a comfort label within 0.03 m vertically and 0.3 m horizontally of a wall-jet comfort
// label goes; among equal type and text position, a same-point later one goes, else within 0.1 m
// on both axes the slower goes, the earlier on a tie.
void TZone::RemoveMultipleSpeedData(std::vector<TSpeedData>& SpeedData)
{
    auto exhaustNear = [](int Type) { return Type == LT_ExhaustOnFloor || Type == LT_ExhaustNear; };
    auto comfort = [](int Type) { return Type >= LT_CenterComfort && Type <= LT_Contour4Comfort; };
    bool removed = true;
    while (removed) {
        removed = false;
        for (size_t i = SpeedData.size(); i-- > 0 && !removed;) {
            for (size_t j = 0; j < i; ++j) {
                const TSpeedData& later = SpeedData[i];
                const TSpeedData& earlier = SpeedData[j];
                const double dx = std::fabs(later.P.X - earlier.P.X), dy = std::fabs(later.P.Y - earlier.P.Y);
                const bool same = SamePoint(later.P, earlier.P);
                const bool sameKind = later.SpeedType == earlier.SpeedType && later.TextPos == earlier.TextPos;
                size_t drop;
                if (exhaustNear(later.SpeedType) && earlier.SpeedType == LT_Exhaust && same)
                    drop = i;
                else if (exhaustNear(earlier.SpeedType) && later.SpeedType == LT_Exhaust && same)
                    drop = j;
                else if (comfort(later.SpeedType) && earlier.SpeedType == LT_WallJetComfort && dy < 0.03 && dx < 0.3)
                    drop = i;
                else if (comfort(earlier.SpeedType) && later.SpeedType == LT_WallJetComfort && dy < 0.03 && dx < 0.3)
                    drop = j;
                else if (sameKind && same)
                    drop = i;
                else if (sameKind && dx < 0.1 && dy < 0.1)
                    drop = later.SpeedAtPoint < earlier.SpeedAtPoint ? i : j;
                else
                    continue;
                SpeedData.erase(SpeedData.begin() + std::ptrdiff_t(drop));
                removed = true;
                break;
            }
        }
    }
}

} // namespace brisavent
