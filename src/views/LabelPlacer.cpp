#include "LabelPlacer.h"

#include <cmath>
#include <numbers>

namespace brisavent {

namespace {
// Texts keep this many pixels from each other.
constexpr double kClearance = 1;
// The rings of places tried for a text that has no free place next to where it belongs.
constexpr int kRings = 8;
constexpr int kPlacesPerRing = 16;
} // namespace

void TLabelPlacer::Reset(const QRectF& Bounds)
{
    v_Bounds = Bounds;
    v_Texts.clear();
    v_Taken.clear();
}

void TLabelPlacer::Occupy(const QRectF& Rect)
{
    if (Rect.isValid())
        v_Taken.push_back(Rect);
}

bool TLabelPlacer::IsFree(const QRectF& Rect) const
{
    return IsFree(Rect, v_Bounds.isValid());
}

bool TLabelPlacer::IsFree(const QRectF& Rect, bool KeepInside) const
{
    if (KeepInside && !v_Bounds.contains(Rect))
        return false;
    const QRectF wide = Rect.adjusted(-kClearance, -kClearance, kClearance, kClearance);
    for (const std::vector<QRectF>* list : {&v_Texts, &v_Taken})
        for (const QRectF& other : *list)
            if (wide.intersects(other))
                return false;
    return true;
}

TLabelPlacer::TPlace TLabelPlacer::Place(const QRectF& Wanted)
{
    const auto take = [this](const QRectF& Rect, bool Leader) {
        v_Texts.push_back(Rect);
        return TPlace{Rect, Leader};
    };
    // A text asked for outside the picture (a caption beside it) keeps to no bounds.
    const bool inside = v_Bounds.isValid() && v_Bounds.contains(Wanted);
    if (!Wanted.isValid() || IsFree(Wanted, inside))
        return take(Wanted, false);
    const double w = Wanted.width();
    const double h = Wanted.height();
    const double gap = h / 4;
    // Next to where it was asked for: above, below, beside, at the corners.
    const QPointF near[] = {{0, -(h + gap)}, {0, h + gap},           {w + gap, 0},           {-(w + gap), 0},
                            {w / 2 + gap, -(h + gap)}, {-(w / 2 + gap), -(h + gap)}, {w / 2 + gap, h + gap},
                            {-(w / 2 + gap), h + gap}};
    for (const QPointF& shift : near)
        if (const QRectF r = Wanted.translated(shift); IsFree(r, inside))
            return take(r, false);
    // Further away, on rings around it, with a line back.
    for (int ring = 2; ring <= kRings; ++ring) {
        const double rx = ring * (w / 2 + gap);
        const double ry = ring * (h + gap);
        for (int k = 0; k < kPlacesPerRing; ++k) {
            const double angle = 2 * std::numbers::pi * k / kPlacesPerRing - std::numbers::pi / 2;
            const QRectF r = Wanted.translated(rx * std::cos(angle), ry * std::sin(angle));
            if (IsFree(r, inside))
                return take(r, true);
        }
    }
    return take(Wanted, false);
}

} // namespace brisavent
