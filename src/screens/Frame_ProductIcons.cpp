#include "Frame_ProductIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace brisavent {

namespace {

constexpr QRgb kLineColor = 0xFF006FAD;
constexpr QRgb kSelectedLine = 0xFFFFFFFF;

// Draws on a 100 x 100 grid whatever the picture's size.
class TSketch {
public:
    TSketch(QPainter& P, QColor Line) : p(P), line(Line)
    {
        Pen(5);
        p.setBrush(Qt::NoBrush);
    }
    void Pen(double Width) { p.setPen(QPen(line, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); }
    void Line(double X1, double Y1, double X2, double Y2) { p.drawLine(QPointF(X1, Y1), QPointF(X2, Y2)); }
    void Rect(double X, double Y, double W, double H, double Radius = 3) { p.drawRoundedRect(QRectF(X, Y, W, H), Radius, Radius); }
    void Circle(double X, double Y, double R) { p.drawEllipse(QPointF(X, Y), R, R); }
    void Dot(double X, double Y, double R)
    {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawEllipse(QPointF(X, Y), R, R);
        p.restore();
    }
    void Fill(const QPainterPath& Path)
    {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawPath(Path);
        p.restore();
    }
    // An arrow from (X1, Y1) to (X2, Y2) with its head at the end.
    void Arrow(double X1, double Y1, double X2, double Y2)
    {
        Line(X1, Y1, X2, Y2);
        const double a = std::atan2(Y2 - Y1, X2 - X1);
        for (double side : {2.6, -2.6})
            Line(X2, Y2, X2 + 9 * std::cos(a + side), Y2 + 9 * std::sin(a + side));
    }
    void Path(const QPainterPath& Path) { p.drawPath(Path); }
    // A closed outline through the points.
    void Outline(std::initializer_list<QPointF> Points) { p.drawPolygon(QPolygonF(Points)); }

    QPainter& p;
    QColor line;
};

void DrawSegment(TSketch& s, int Tag)
{
    switch (Tag) {
    case 1: // tertiary: an office block
        s.Rect(28, 14, 44, 74, 2);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                s.Dot(39 + col * 11, 26 + row * 13, 2.8);
        s.Line(16, 88, 84, 88);
        break;
    case 2: // industry: a shed with a saw-tooth roof and a chimney
        s.Outline({{14, 86}, {14, 50}, {34, 38}, {34, 50}, {54, 38}, {54, 50}, {74, 38}, {74, 86}});
        s.Rect(78, 20, 8, 66, 1);
        s.Rect(24, 64, 12, 10, 1);
        s.Rect(46, 64, 12, 10, 1);
        break;
    case 3: // hospital: a cross in a circle
        s.Circle(50, 50, 36);
        s.Pen(12);
        s.Line(50, 30, 50, 70);
        s.Line(30, 50, 70, 50);
        break;
    default: // all products: four kinds together
        s.Rect(16, 16, 30, 30);
        s.Circle(69, 31, 15);
        s.Rect(16, 54, 30, 30);
        s.Rect(54, 60, 30, 18);
        break;
    }
}

void DrawApplication(TSketch& s, int Tag)
{
    switch (Tag) {
    case 1: // offices: a desk with a screen
        s.Rect(30, 18, 40, 28, 2);
        s.Line(50, 46, 50, 58);
        s.Line(16, 60, 84, 60);
        s.Line(22, 60, 22, 84);
        s.Line(78, 60, 78, 84);
        break;
    case 2: // shops and restaurants: a shop front under an awning
        s.Outline({{14, 40}, {22, 18}, {78, 18}, {86, 40}});
        for (int x : {30, 50, 70})
            s.Line(x - 4, 18, x - 8, 40);
        s.Line(20, 40, 20, 84);
        s.Line(80, 40, 80, 84);
        s.Line(14, 84, 86, 84);
        s.Rect(38, 56, 24, 28, 1);
        break;
    case 3: { // large volumes: a hall under a vault
        QPainterPath hall;
        hall.moveTo(10, 84);
        hall.lineTo(10, 50);
        hall.quadTo(50, 8, 90, 50);
        hall.lineTo(90, 84);
        s.Path(hall);
        s.Line(6, 84, 94, 84);
        for (int x : {30, 50, 70})
            s.Line(x, 60, x, 84);
        break;
    }
    case 4: // large delta T: a thermometer
        s.Rect(42, 12, 16, 56, 8);
        s.Circle(50, 76, 13);
        s.Dot(50, 76, 8);
        s.Pen(7);
        s.Line(50, 40, 50, 72);
        s.Pen(4);
        for (int y : {24, 34, 44})
            s.Line(62, y, 72, y);
        break;
    default: { // kitchen: a pot with steam
        s.Rect(22, 50, 56, 34, 6);
        s.Line(12, 56, 22, 56);
        s.Line(78, 56, 88, 56);
        s.Line(18, 50, 82, 50);
        for (int x : {36, 50, 64}) {
            QPainterPath steam;
            steam.moveTo(x, 42);
            steam.cubicTo(x - 6, 34, x + 6, 26, x, 16);
            s.Path(steam);
        }
        break;
    }
    }
}

void DrawMounting(TSketch& s, int Tag)
{
    // The room seen in section, the installation surface drawn bold with its device.
    s.Pen(3);
    s.Rect(12, 14, 76, 72, 1);
    s.Pen(9);
    switch (Tag) {
    case 1:
        s.Line(12, 14, 88, 14);
        s.Pen(5);
        s.Rect(40, 18, 20, 6, 1);
        s.Arrow(44, 30, 30, 44);
        s.Arrow(56, 30, 70, 44);
        break;
    case 2:
        s.Line(12, 14, 12, 86);
        s.Pen(5);
        s.Rect(16, 24, 6, 18, 1);
        s.Arrow(28, 33, 52, 33);
        break;
    case 3:
        s.Line(12, 86, 88, 86);
        s.Pen(5);
        s.Rect(40, 76, 20, 6, 1);
        s.Arrow(50, 70, 50, 44);
        break;
    default:
        s.Pen(5);
        s.Rect(18, 22, 64, 16, 8);
        s.Arrow(36, 42, 28, 58);
        s.Arrow(64, 42, 72, 58);
        break;
    }
}

void DrawCategory(TSketch& s, int Tag, int InstallType)
{
    switch (Tag) {
    case 1: // wall grille: horizontal blades
        s.Rect(12, 26, 76, 48);
        for (int y : {36, 44, 52, 60})
            s.Line(20, y, 80, y);
        break;
    case 2: // false ceiling grille: an egg-crate
        s.Rect(16, 16, 68, 68);
        s.Pen(3);
        for (int v : {33, 50, 67}) {
            s.Line(v, 16, v, 84);
            s.Line(16, v, 84, v);
        }
        break;
    case 3: // square diffuser: nested squares and the corner lines
        s.Rect(14, 14, 72, 72);
        s.Pen(3);
        s.Rect(26, 26, 48, 48, 2);
        s.Rect(38, 38, 24, 24, 1);
        s.Line(14, 14, 38, 38);
        s.Line(86, 14, 62, 38);
        s.Line(14, 86, 38, 62);
        s.Line(86, 86, 62, 62);
        break;
    case 4: // floor grille: bars along its length
        s.Rect(10, 34, 80, 32);
        s.Pen(3);
        for (int x = 20; x <= 80; x += 10)
            s.Line(x, 38, x, 62);
        break;
    case 5: // floor diffuser: a round face with curved blades
        s.Circle(50, 50, 34);
        s.Pen(3.5);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            QPainterPath blade;
            blade.moveTo(50 + 10 * std::cos(a), 50 + 10 * std::sin(a));
            blade.quadTo(50 + 26 * std::cos(a + 0.2), 50 + 26 * std::sin(a + 0.2), 50 + 30 * std::cos(a + 0.6),
                         50 + 30 * std::sin(a + 0.6));
            s.Path(blade);
        }
        s.Circle(50, 50, 6);
        break;
    case 6: // duct diffuser: a round duct with its nozzles
        s.Rect(8, 30, 84, 26, 13);
        for (int x : {28, 50, 72}) {
            s.Rect(x - 5, 56, 10, 8, 1);
            s.Arrow(x, 68, x, 88);
        }
        break;
    case 7: // swirl diffuser: a square face with blades around the centre
        s.Rect(14, 14, 72, 72);
        s.Pen(3.5);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            s.Line(50 + 12 * std::cos(a), 50 + 12 * std::sin(a), 50 + 28 * std::cos(a + 0.45), 50 + 28 * std::sin(a + 0.45));
        }
        break;
    case 8: // slot diffuser: long slots
        s.Rect(6, 30, 88, 40);
        s.Pen(4);
        for (int y : {40, 50, 60})
            s.Line(14, y, 86, y);
        break;
    case 9: // circular diffuser: concentric cones
        s.Circle(50, 50, 36);
        s.Pen(3.5);
        s.Circle(50, 50, 26);
        s.Circle(50, 50, 16);
        s.Dot(50, 50, 6);
        break;
    case 10:
        if (InstallType == 1) { // in the ceiling: a round air valve with its disc
            s.Circle(50, 50, 34);
            s.Pen(3.5);
            s.Circle(50, 50, 18);
            s.Line(50, 16, 50, 32);
            s.Line(50, 68, 50, 84);
        } else { // in the wall: a small inlet with slanted louvres
            s.Rect(22, 24, 56, 52);
            s.Pen(4);
            for (int y : {36, 48, 60})
                s.Line(30, y + 6, 70, y - 4);
        }
        break;
    case 11: // high height diffuser: a nozzle and its long jet
        s.Outline({{14, 36}, {46, 42}, {46, 58}, {14, 64}});
        s.Pen(4);
        s.Arrow(54, 50, 90, 50);
        s.Line(54, 42, 84, 34);
        s.Line(54, 58, 84, 66);
        break;
    case 12: // hospital diffuser: a perforated face with a cross
        s.Rect(14, 14, 72, 72);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 5; ++col)
                if (row != 2 && col != 2)
                    s.Dot(26 + col * 12, 26 + row * 12, 2.6);
        s.Pen(5);
        s.Line(50, 38, 50, 62);
        s.Line(38, 50, 62, 50);
        break;
    default: // displacement unit: a tall perforated cabinet on the floor, air spreading low
        s.Rect(36, 10, 28, 74, 2);
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 2; ++col)
                s.Dot(45 + col * 10, 20 + row * 11, 2.4);
        s.Pen(4);
        s.Arrow(32, 78, 10, 78);
        s.Arrow(68, 78, 90, 78);
        s.Line(6, 90, 94, 90);
        break;
    }
}

void DrawUsage(TSketch& s, int Tag)
{
    // A grille in the ceiling; supply air leaves it, exhaust air enters it.
    s.Rect(16, 10, 68, 14, 2);
    s.Pen(3);
    for (int x : {28, 40, 52, 64, 76})
        s.Line(x - 4, 13, x - 4, 21);
    s.Pen(5);
    for (int x : {30, 50, 70}) {
        if (Tag == 2)
            s.Arrow(x, 86, x, 32);
        else
            s.Arrow(x, 32, x, 86);
    }
}

} // namespace

QPixmap TFrm_ProductIcons::Picture(TKind Kind, int Tag, bool Selected, int Side, int InstallType)
{
    static QHash<QString, QPixmap> drawn;
    const int variant = Kind == Category && Tag == 10 && InstallType == 1 ? 1 : 0;
    const QString key = QStringLiteral("%1/%2/%3/%4/%5").arg(int(Kind)).arg(Tag).arg(Selected).arg(Side).arg(variant);
    if (const auto found = drawn.constFind(key); found != drawn.constEnd())
        return *found;
    QPixmap picture(Side, Side);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(Side / 100.0, Side / 100.0);
        TSketch sketch(p, QColor::fromRgba(Selected ? kSelectedLine : kLineColor));
        switch (Kind) {
        case Segment:
            DrawSegment(sketch, Tag);
            break;
        case Application:
            DrawApplication(sketch, Tag);
            break;
        case Mounting:
            DrawMounting(sketch, Tag);
            break;
        case Category:
            DrawCategory(sketch, Tag, variant == 1 ? 1 : 0);
            break;
        case Usage:
            DrawUsage(sketch, Tag);
            break;
        }
    }
    drawn.insert(key, picture);
    return picture;
}

QIcon TFrm_ProductIcons::Icon(TKind Kind, int Tag, int Side, int InstallType)
{
    QIcon icon;
    icon.addPixmap(Picture(Kind, Tag, false, Side, InstallType), QIcon::Normal, QIcon::Off);
    icon.addPixmap(Picture(Kind, Tag, true, Side, InstallType), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace brisavent
