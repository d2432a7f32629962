/*
 * Draws the report's built-in pictures with QPainter onto white ARGB images of fixed pixel sizes.
 * The pictures are a round mark with three curved streams, the maker's name with an optional tag
 * line, and a room in perspective with a ceiling diffuser, its jets and an occupant. Logo puts the
 * mark and the name on one image and serves both public logo functions, which differ only in their
 * size and placement numbers. IntroPicture draws its scene directly. Each call paints a new image;
 * nothing is kept between calls.
 */
#include "ReportArtwork.h"

#include "WorldToCanvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace brisavent {

namespace {

const QColor kDeepBlue(0x00, 0x4E, 0x7C);
const QColor kBlue(0x00, 0x6F, 0xAD);
const QColor kLightBlue(0x8C, 0xBE, 0xE6);
const QColor kGrey(0x4A, 0x4A, 0x4A);

// Every picture starts as opaque white, so any area the drawing leaves untouched prints as paper
// rather than as transparent pixels.
QImage Blank(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The maker's mark: three air streams curling out of a circle, Size pixels high at (X, Y).
void DrawMark(QPainter& P, double X, double Y, double Size)
{
    // Every measure of the mark scales with Size. The disc fills the Size square and the stream
    // pen is 7 % of Size wide, so the front logo's 68-pixel mark gets streams about 4.8 pixels
    // thick.
    const QRectF disc(X, Y, Size, Size);
    // The gradient runs diagonally across the disc, from kBlue at the top-left to kDeepBlue at the
    // bottom-right.
    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0, kBlue);
    fill.setColorAt(1, kDeepBlue);
    P.setPen(Qt::NoPen);
    P.setBrush(fill);
    P.drawEllipse(disc);
    QPen stream(Qt::white, Size * 0.07, Qt::SolidLine, Qt::RoundCap);
    P.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // The middle stream is pure white, which sets it apart from the two outer ones.
        stream.setColor(i == 1 ? QColor(Qt::white) : QColor(0xDD, 0xEE, 0xFA));
        P.setPen(stream);
        // The streams start at 32 %, 50 % and 68 % of the height. For the front logo (Y 8, Size
        // 68) that is y ≈ 29.8, 42 and 54.2.
        const double y = Y + Size * (0.32 + 0.18 * i);
        QPainterPath path(QPointF(X + Size * 0.18, y));
        // Each stream runs from 18 % to 84 % across. It rises towards the first control point,
        // dips towards the second and ends slightly above where it began.
        path.cubicTo(QPointF(X + Size * 0.40, y - Size * 0.16), QPointF(X + Size * 0.60, y + Size * 0.14),
                     QPointF(X + Size * 0.84, y - Size * 0.04));
        P.drawPath(path);
    }
}

void DrawWordMark(QPainter& P, double X, double Baseline, double NameSize, double TagSize, bool WithTag)
{
    // The font is made for the painter's device, so NameSize is taken for the image being drawn.
    QFont name = TWorldToCanvas::MakeFont(TWorldToCanvas::DefaultFontName, NameSize, StyleBold, P.device());
    name.setLetterSpacing(QFont::PercentageSpacing, 106);
    P.setFont(name);
    P.setPen(kDeepBlue);
    // drawText at a point puts the text's baseline there, so Baseline is where the letters sit,
    // not their top.
    P.drawText(QPointF(X, Baseline), QStringLiteral("DELMARO"));
    if (!WithTag)
        return;
    QFont tag = TWorldToCanvas::MakeFont(TWorldToCanvas::DefaultFontName, TagSize, 0, P.device());
    tag.setLetterSpacing(QFont::PercentageSpacing, 115);
    P.setFont(tag);
    P.setPen(kGrey);
    // The tag sits 1.45 × TagSize below the name's baseline and 2 pixels further in. For the front
    // logo that is 46 + 15 × 1.45 = 67.75.
    P.drawText(QPointF(X + 2, Baseline + TagSize * 1.45), QStringLiteral("AIR DIFFUSION"));
}

} // namespace

namespace {

// The mark with the maker's name beside it (and the tag line under the name when TagSize > 0).
QImage Logo(int Width, int Height, double MarkX, double MarkSize, double NameX, double Baseline, double NameSize,
            double TagSize)
{
    QImage image = Blank(Width, Height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The mark is centred vertically: (84 − 68) / 2 = 8 for the front logo and (32 − 26) / 2 = 3
    // for the print logo.
    DrawMark(p, MarkX, (Height - MarkSize) / 2, MarkSize);
    // The tag line is drawn only for a positive TagSize, which is why the print logo passes 0.
    DrawWordMark(p, NameX, Baseline, NameSize, TagSize, TagSize > 0);
    return image;
}

} // namespace

// 380 × 84 pixels: a 68-pixel mark at x 8, the name at x 92 on baseline 46 in size 40, and a tag
// line in size 15.
QImage TReportArtwork::FrontLogo() { return Logo(380, 84, 8, 68, 92, 46, 40, 15); }

// 126 × 32 pixels for the running header: a 26-pixel mark and a size-17 name, with no tag line.
QImage TReportArtwork::PrintLogo() { return Logo(126, 32, 2, 26, 34, 23, 17, 0); }

QImage TReportArtwork::IntroPicture()
{
    QImage image = Blank(150, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A soft round backdrop.
    QRadialGradient halo(QPointF(75, 75), 74);
    // The halo has its centre at the picture's middle (75, 75) and radius 74, matching the
    // 148-pixel disc drawn 1 pixel in from each edge.
    halo.setColorAt(0, QColor(0xEE, 0xF5, 0xFC));
    halo.setColorAt(1, QColor(0xD6, 0xE8, 0xF7));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QRectF(1, 1, 148, 148));
    // The room in perspective: floor, back wall, ceiling line.
    p.setPen(QPen(kGrey, 1.6));
    p.setBrush(Qt::white);
    // The back wall spans x 45 to 105 and y 42 to 100. The floor widens from its foot to x 22 to
    // 128 at y 122, which gives the perspective.
    const QPointF back[4] = {{45, 42}, {105, 42}, {105, 100}, {45, 100}};
    p.drawPolygon(back, 4);
    p.setBrush(QColor(0xF3, 0xF3, 0xF3));
    const QPointF floor[4] = {{45, 100}, {105, 100}, {128, 122}, {22, 122}};
    p.drawPolygon(floor, 4);
    // These two lines run from the back wall's top corners up and outwards, forming the ceiling's
    // edges.
    p.drawLine(QPointF(45, 42), QPointF(22, 28));
    p.drawLine(QPointF(105, 42), QPointF(128, 28));
    // The diffuser on the ceiling and its jets along the ceiling, falling into the room.
    p.setPen(Qt::NoPen);
    p.setBrush(kDeepBlue);
    p.drawRoundedRect(QRectF(64, 33, 22, 5), 1.5, 1.5);
    // side mirrors each jet about the centre line x = 75, so the two sides are drawn by the same
    // code.
    for (int side : {-1, 1}) {
        for (int i = 0; i < 3; ++i) {
            // Each side gets three jets. The first is thickest (2.6) in kBlue; the next two are
            // 2.0 and 1.4 thick in kLightBlue.
            QPen jet(i == 0 ? kBlue : kLightBlue, 2.6 - 0.6 * i, Qt::SolidLine, Qt::RoundCap);
            p.setPen(jet);
            p.setBrush(Qt::NoBrush);
            // Each jet starts 2 pixels lower than the previous one. It lands lower (y 78, 84, 90)
            // and closer to the centre (44, 40, 36 pixels out), so the jets fan out and fall.
            QPainterPath path(QPointF(75 + side * 12, 38 + 2 * i));
            path.cubicTo(QPointF(75 + side * 32, 40 + 3 * i), QPointF(75 + side * 46, 52 + 6 * i),
                         QPointF(75 + side * (44 - 4 * i), 78 + 6 * i));
            p.drawPath(path);
        }
    }
    // An occupant at ease in the comfort zone.
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    // A 10-pixel head above a 14 × 24 rounded body, both centred on x 75 beneath the diffuser.
    p.drawEllipse(QRectF(70, 76, 10, 10));
    p.drawRoundedRect(QRectF(68, 87, 14, 24), 4, 4);
    return image;
}

} // namespace brisavent
