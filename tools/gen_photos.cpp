// Draws the 100 x 100 face views of the sample catalogue's devices as PNG files.
//
//   brisavent-gen-photos OUTDIR
//       writes one PNG per kind of device (the names that data/catalogue/photos.json refers to)
//       into OUTDIR, through a temporary file each, and fails with a message when one cannot
//       be written.
//
// The pictures are plain vector drawings on a white ground: an aluminium face with the
// openings in dark grey, as the product would be seen from the room.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Face, Rim, Opening and Blade are the only base colours of every picture; shades come from
// Face.lighter() and Face.darker(), where a factor above 100 shifts the colour, so 108 gives a
// slight change and 135 or 140 a strong one.
const QColor Face(0xd9, 0xdc, 0xdf);
const QColor Rim(0x8a, 0x90, 0x96);
const QColor Opening(0x3c, 0x41, 0x46);
const QColor Blade(0xb8, 0xbd, 0xc2);

// Draws a rounded plate whose diagonal gradient runs from lighter at the top-left to darker at the
// bottom-right, outlined by a 1.5-pixel rim. It leaves that pen and brush on the painter, so every
// caller sets its own before drawing more.
void Panel(QPainter& p, const QRectF& r, qreal radius = 2.0)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, Face.lighter(108));
    g.setColorAt(1.0, Face.darker(108));
    p.setPen(QPen(Rim, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// Holes on a square grid, the first centred half a pitch in from the top-left corner. A row or
// column goes on while the centre is inside r. For example, a width of 72 with pitch 6 puts
// centres at 17, 23 and so on up to 83, which makes 12 columns, each hole with a radius of dot /
// 2.
void Perforations(QPainter& p, const QRectF& r, qreal pitch, qreal dot)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Opening);
    for (qreal y = r.top() + pitch / 2; y < r.bottom(); y += pitch)
        for (qreal x = r.left() + pitch / 2; x < r.right(); x += pitch)
            p.drawEllipse(QPointF(x, y), dot / 2, dot / 2);
}

// Parallel blades across a rectangle: dark gaps between light blades.
void Blades(QPainter& p, const QRectF& r, int count, bool horizontal)
{
    // The whole rectangle is filled dark first and the blades are painted over it, so the gaps
    // between blades are what stays of that fill.
    p.setPen(Qt::NoPen);
    p.setBrush(Opening);
    p.drawRect(r);
    const qreal span = horizontal ? r.height() : r.width();
    // The count blades share the span equally; horizontal stacks them down the height, otherwise
    // they stand side by side across the width.
    const qreal pitch = span / count;
    p.setBrush(Blade);
    for (int i = 0; i < count; ++i) {
        // Each blade starts 20% into its pitch and is 55% of it thick. With WallGrille's span of
        // 40 and 6 blades, the pitch is 6.67, so each blade is 3.67 thick and starts 1.33 in.
        const qreal a = i * pitch + pitch * 0.2;
        const qreal b = pitch * 0.55;
        p.drawRect(horizontal ? QRectF(r.left(), r.top() + a, r.width(), b)
                              : QRectF(r.left() + a, r.top(), b, r.height()));
    }
}

// Curved vanes around a centre, as on a swirl diffuser.
void SwirlVanes(QPainter& p, QPointF c, qreal inner, qreal outer, int count)
{
    // The vanes are open curves, so there is no brush; round caps soften their ends.
    p.setPen(QPen(Opening, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        // Vane i starts on the inner circle at angle 2πi / count. It bends through the middle
        // radius 0.35 rad further on and ends on the outer circle 0.6 rad past its start, so all
        // vanes sweep the same way. Because y grows downward, growing angles turn clockwise on the
        // image.
        const double a = 2.0 * std::numbers::pi * i / count;
        QPainterPath path(c + QPointF(inner * std::cos(a), inner * std::sin(a)));
        const double mid = a + 0.35, end = a + 0.6;
        const qreal rm = (inner + outer) / 2;
        path.quadTo(c + QPointF(rm * std::cos(mid), rm * std::sin(mid)),
                    c + QPointF(outer * std::cos(end), outer * std::sin(end)));
        p.drawPath(path);
    }
}

// Rings are drawn from the largest to the smallest, each over the last, and alternate between Face
// and a darker shade; round chooses circles, otherwise squares. Ring i has a half-size of outer *
// (rings - i) / rings, so outer 36 with 4 rings gives 36, 27, 18 and 9.
void Cones(QPainter& p, QPointF c, qreal outer, int rings, bool round)
{
    for (int i = 0; i < rings; ++i) {
        const qreal r = outer * (rings - i) / rings;
        p.setPen(QPen(Rim, 1.0));
        p.setBrush(i % 2 == 0 ? Face : Face.darker(112));
        if (round)
            p.drawEllipse(c, r, r);
        else
            p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    }
    // The dark centre has radius outer / (rings + 1): 7.2 for outer 36 and 4 rings, which is
    // smaller than the last ring of 9, so a band of that ring stays visible around it.
    p.setPen(Qt::NoPen);
    p.setBrush(Opening);
    p.drawEllipse(c, outer / (rings + 1), outer / (rings + 1));
}

void SquareDiffuser(QPainter& p)
{
    Panel(p, QRectF(6, 6, 88, 88));
    Cones(p, QPointF(50, 50), 36, 4, false);
    // The diagonals are drawn after the cones, so they cross over them.
    p.setPen(QPen(Rim, 1.0));
    p.drawLine(QPointF(14, 14), QPointF(86, 86));
    p.drawLine(QPointF(86, 14), QPointF(14, 86));
}

void CeilingGrille(QPainter& p)
{
    Panel(p, QRectF(6, 22, 88, 56));
    Blades(p, QRectF(12, 28, 76, 44), 7, false);
    // Thin lines across the blades at y = 33, 41, 49, 57 and 65; the next value, 73, fails the
    // test y < 72.
    p.setPen(QPen(Rim, 0.8));
    for (qreal y = 33; y < 72; y += 8)
        p.drawLine(QPointF(12, y), QPointF(88, y));
}

void LinearDiffuser(QPainter& p)
{
    Panel(p, QRectF(2, 36, 96, 28), 1.0);
    Blades(p, QRectF(6, 40, 88, 20), 4, true);
}

void SlotDiffuser(QPainter& p)
{
    Panel(p, QRectF(2, 32, 96, 36), 1.0);
    p.setPen(Qt::NoPen);
    // Pen and brush are switched on every pass because each slot is a dark 5-pixel band with a
    // 1.5-pixel light strip starting 1.5 below its top; the slots are 9.5 pixels apart.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(Opening);
        p.drawRect(QRectF(6, 38 + i * 9.5, 88, 5));
        p.setBrush(Blade);
        p.drawRect(QRectF(6, 39.5 + i * 9.5, 88, 1.5));
    }
}

void SwirlRound(QPainter& p)
{
    p.setPen(QPen(Rim, 1.5));
    p.setBrush(Face);
    p.drawEllipse(QPointF(50, 50), 45, 45);
    SwirlVanes(p, QPointF(50, 50), 14, 38, 16);
    // The hub is drawn last, so it lies on top of the disc. Its radius of 11 stays inside the
    // vanes' start radius of 14.
    p.setPen(QPen(Rim, 1.0));
    p.setBrush(Face.darker(110));
    p.drawEllipse(QPointF(50, 50), 11, 11);
}

void SwirlSquare(QPainter& p)
{
    Panel(p, QRectF(5, 5, 90, 90));
    SwirlVanes(p, QPointF(50, 50), 12, 36, 20);
    p.setPen(QPen(Rim, 1.0));
    p.setBrush(Face.darker(110));
    p.drawEllipse(QPointF(50, 50), 9, 9);
}

void CircularDiffuser(QPainter& p)
{
    p.setPen(QPen(Rim, 1.5));
    p.setBrush(Face);
    p.drawEllipse(QPointF(50, 50), 46, 46);
    Cones(p, QPointF(50, 50), 38, 4, true);
    // The bar is drawn last so it lies across all the cones.
    p.setPen(QPen(Opening, 2.5));
    p.drawLine(QPointF(20, 50), QPointF(80, 50));
}

void HospitalDiffuser(QPainter& p)
{
    Panel(p, QRectF(5, 5, 90, 90));
    p.setPen(QPen(Rim, 1.0));
    p.setBrush(Face.lighter(104));
    p.drawRect(QRectF(14, 14, 72, 72));
    Perforations(p, QRectF(14, 14, 72, 72), 6.0, 2.6);
}

void HighHeightNozzle(QPainter& p)
{
    // The radial gradient is centred up and left of the disc's centre, so the highlight sits
    // off-centre.
    QRadialGradient g(QPointF(44, 44), 50);
    g.setColorAt(0.0, Face.lighter(112));
    g.setColorAt(1.0, Face.darker(125));
    p.setPen(QPen(Rim, 1.5));
    p.setBrush(g);
    p.drawEllipse(QPointF(50, 50), 46, 46);
    // No brush here, so the inner ring is only an outline and the gradient under it stays.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 34, 34);
    p.setPen(QPen(Opening, 2.0));
    // Eight spokes at 45° steps, each from radius 20 to 33. They lie between the dark throat of
    // radius 18, drawn after them, and the ring of radius 34.
    for (int i = 0; i < 8; ++i) {
        const double a = std::numbers::pi * i / 4;
        p.drawLine(QPointF(50 + 20 * std::cos(a), 50 + 20 * std::sin(a)),
                   QPointF(50 + 33 * std::cos(a), 50 + 33 * std::sin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Opening);
    p.drawEllipse(QPointF(50, 50), 18, 18);
}

void WallGrille(QPainter& p)
{
    Panel(p, QRectF(4, 24, 92, 52));
    Blades(p, QRectF(10, 30, 80, 40), 6, true);
}

void Inlet(QPainter& p)
{
    Panel(p, QRectF(4, 40, 92, 20), 3.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Opening);
    p.drawRoundedRect(QRectF(10, 47, 80, 6), 2, 2);
    // A small darker tab at the top middle of the plate, drawn after the slot.
    p.setBrush(Face.darker(115));
    p.drawRect(QRectF(44, 42, 12, 3));
}

void DisplacementFlat(QPainter& p)
{
    Panel(p, QRectF(22, 4, 56, 92), 1.0);
    Perforations(p, QRectF(26, 8, 48, 84), 4.0, 1.8);
}

// A curved face: the light falls from the left and fades around the curve.
void CurvedFace(QPainter& p, const QRectF& r)
{
    // The gradient runs left to right only: dark at both edges and brightest 35% of the way
    // across, so the face reads as bent about a vertical axis. The holes are inset 4 at the sides
    // and 6 at the top and bottom.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0.0, Face.darker(135));
    g.setColorAt(0.35, Face.lighter(110));
    g.setColorAt(1.0, Face.darker(140));
    p.setPen(QPen(Rim, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    Perforations(p, r.adjusted(4, 6, -4, -6), 4.0, 1.6);
}

void DisplacementSemicircular(QPainter& p)
{
    CurvedFace(p, QRectF(16, 4, 68, 92));
    p.setPen(QPen(Rim, 1.0));
    p.setBrush(Face);
    // Chord angles are in sixteenths of a degree, counted counter-clockwise from 3 o'clock.
    // Starting at 180° and sweeping 180° gives the lower half of a 68 x 10 ellipse, which caps the
    // face's top.
    p.drawChord(QRectF(16, 0, 68, 10), 180 * 16, 180 * 16);
}

void DisplacementCorner(QPainter& p)
{
    p.setPen(QPen(Rim, 1.0));
    // The corner line runs the full height and is drawn first; the face covers it from y 4 to 96,
    // so it shows only at the top and bottom edges.
    p.drawLine(QPointF(50, 0), QPointF(50, 100));
    CurvedFace(p, QRectF(26, 4, 48, 92));
}

void FloorGrille(QPainter& p)
{
    Panel(p, QRectF(2, 30, 96, 40), 1.0);
    // 14 upright blades across 88 pixels give a pitch of about 6.29.
    Blades(p, QRectF(6, 34, 88, 32), 14, false);
}

void FloorSwirl(QPainter& p)
{
    p.setPen(QPen(Rim, 1.5));
    p.setBrush(Face.darker(104));
    p.drawEllipse(QPointF(50, 50), 44, 44);
    SwirlVanes(p, QPointF(50, 50), 10, 34, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Opening);
    p.drawEllipse(QPointF(50, 50), 6, 6);
}

void DuctGrille(QPainter& p)
{
    // The vertical gradient is dark at the top and bottom of the duct band and light in its
    // middle. A smaller plate with its own blades is drawn on top of it.
    QLinearGradient g(QPointF(0, 20), QPointF(0, 80));
    g.setColorAt(0.0, Face.darker(130));
    g.setColorAt(0.5, Face.lighter(112));
    g.setColorAt(1.0, Face.darker(130));
    p.setPen(QPen(Rim, 1.2));
    p.setBrush(g);
    p.drawRect(QRectF(0, 20, 100, 60));
    Panel(p, QRectF(24, 30, 52, 40));
    Blades(p, QRectF(28, 34, 44, 32), 5, true);
}

void ExhaustGrille(QPainter& p)
{
    Panel(p, QRectF(6, 6, 88, 88));
    p.setPen(Qt::NoPen);
    p.setBrush(Opening);
    p.drawRect(QRectF(13, 13, 74, 74));
    p.setPen(QPen(Blade, 1.6));
    // Light lines every 74 / 12 pixels in both directions, 13 each way. The bound 87.1 rather than
    // 87 keeps the last line at 87 even if the repeated sum of 74 / 12 comes out a hair above it.
    for (qreal v = 13; v <= 87.1; v += 74.0 / 12) {
        p.drawLine(QPointF(v, 13), QPointF(v, 87));
        p.drawLine(QPointF(13, v), QPointF(87, v));
    }
}

// One output picture: the file's base name and the function that draws it on a 100 x 100 painter.
struct TPhotoKind {
    const char* FileName;
    std::function<void(QPainter&)> Draw;
};

// The list is built on the first call and reused after that. Its order is the order main writes
// the files in, so on a failure the files before it stay written.
const std::vector<TPhotoKind>& PhotoKinds()
{
    static const std::vector<TPhotoKind> kinds = {
        {"square-diffuser", SquareDiffuser},
        {"ceiling-grille", CeilingGrille},
        {"linear-diffuser", LinearDiffuser},
        {"slot-diffuser", SlotDiffuser},
        {"swirl-round", SwirlRound},
        {"swirl-square", SwirlSquare},
        {"circular-diffuser", CircularDiffuser},
        {"hospital-diffuser", HospitalDiffuser},
        {"high-height-nozzle", HighHeightNozzle},
        {"wall-grille", WallGrille},
        {"inlet", Inlet},
        {"displacement-flat", DisplacementFlat},
        {"displacement-semicircular", DisplacementSemicircular},
        {"displacement-corner", DisplacementCorner},
        {"floor-grille", FloorGrille},
        {"floor-swirl", FloorSwirl},
        {"duct-grille", DuctGrille},
        {"exhaust-grille", ExhaustGrille},
    };
    return kinds;
}

bool WritePhoto(const QString& path, const TPhotoKind& kind)
{
    // The image is filled white before drawing. The inner braces destroy the painter, which ends
    // the painting before the image is saved.
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        kind.Draw(painter);
    }
    // QSaveFile writes to a temporary file and only commit() moves it onto path, so a failed open,
    // save or commit leaves no partial PNG under that name. The message gives the file's error
    // text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "brisavent-gen-photos: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

// Exits with 2 on wrong usage, with 1 at the first file that cannot be written, and with 0 when
// all are written. OUTDIR is not created here.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: brisavent-gen-photos OUTDIR\n");
        return 2;
    }
    // Command-line bytes are decoded in the local 8-bit encoding.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const TPhotoKind& kind : PhotoKinds())
        if (!WritePhoto(folder + QLatin1Char('/') + QLatin1String(kind.FileName) + QLatin1String(".png"), kind))
            return 1;
    return 0;
}
