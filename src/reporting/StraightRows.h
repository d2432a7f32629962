#pragma once
// The rows of a picture as straight (not premultiplied) ARGB32 pixels, converted only where they
// must be: 32-bit pictures are read in place, but for the rows of a premultiplied picture that hold
// a pixel that is not opaque. What a whole conversion gives, without its copy of the picture.

#include <QImage>

#include <algorithm>

namespace brisavent {

template <class TRow>
void ForEachStraightRow(const QImage& Picture, TRow&& Row)
{
    const QImage::Format format = Picture.format();
    const int w = Picture.width();
    const int h = Picture.height();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        const QImage straight = Picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            Row(y, reinterpret_cast<const QRgb*>(straight.constScanLine(y)));
        return;
    }
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(Picture.constScanLine(y));
        if (format == QImage::Format_ARGB32_Premultiplied &&
            !std::all_of(line, line + w, [](QRgb C) { return qAlpha(C) == 255; })) {
            const QImage row = Picture.copy(0, y, w, 1).convertToFormat(QImage::Format_ARGB32);
            Row(y, reinterpret_cast<const QRgb*>(row.constScanLine(0)));
        } else {
            Row(y, line);
        }
    }
}

} // namespace brisavent
