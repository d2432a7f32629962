#pragma once
// Places the texts of a picture so that none covers another, nor the parts of the figure marked
// as taken (the occupant, its measuring points): a text goes where it was asked for when that
// place is free, else to the first free one of the usual places around it (above, below, to
// either side, the corners), else further away on a ring of places, tied to where it belonged by
// a leader line. Pixel coordinates of one picture.

#include <QRectF>

#include <vector>

namespace brisavent {

class TLabelPlacer {
public:
    struct TPlace {
        QRectF Rect;
        bool Leader = false; // far from where it was asked for: a line leads back
    };

    // Forgets every text and mark; texts are kept inside Bounds (an empty rectangle: anywhere).
    void Reset(const QRectF& Bounds = {});
    // A part of the figure no text may cover.
    void Occupy(const QRectF& Rect);
    // Where a text asked for at Wanted goes; that place is taken from then on. When no place is
    // free the text stays at Wanted.
    TPlace Place(const QRectF& Wanted);
    bool IsFree(const QRectF& Rect) const;
    // The texts placed so far, in order.
    const std::vector<QRectF>& Texts() const { return v_Texts; }

private:
    bool IsFree(const QRectF& Rect, bool KeepInside) const;

    QRectF v_Bounds;
    std::vector<QRectF> v_Texts;
    std::vector<QRectF> v_Taken;
};

} // namespace brisavent
