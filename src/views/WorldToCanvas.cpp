/*
 * Maps world coordinates to pixels with a scale and an origin per axis, and draws lines, shapes,
 * arcs, images and text on the painter it is given. A current set of drawing properties (pen,
 * brush, font, opacities) is pushed to the painter by each setter, and whole sets can be stored in
 * numbered slots and brought back. Text is measured on the painter's device, or on a nominal 96
 * dpi image when there is none. Unrotated text can be moved by a label placer, drawn with a leader
 * line back to where it belonged and given a white halo. A rotation replaces the painter's
 * transform and zeroes the origin until ResetMatrix restores both.
 */
#include "WorldToCanvas.h"

#include "LabelPlacer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace brisavent {

namespace {

// The resolution at which a font size counts as pixels; also used when a device reports no
// vertical dpi.
constexpr double kNominalDpi = 96;
constexpr double kDegree = std::numbers::pi / 180;

// Multiplies the colour's own alpha by Opacity and clamps the result to 0..1. For example, alpha
// 0.5 with opacity 0.6 gives 0.3, and alpha 1 with opacity 2 stays 1.
QColor WithOpacity(TColor Color, double Opacity)
{
    QColor c = QColor::fromRgba(Color);
    c.setAlphaF(float(std::clamp(c.alphaF() * Opacity, 0.0, 1.0)));
    return c;
}

// A slot number is stored at index Location - 1 of v_UserSets; numbers outside the range are
// ignored by both callers.
bool ValidSlot(int Location)
{
    return Location >= WCDrawPropFirst && Location <= WCDrawPropLast;
}

// Angle (degrees, clockwise on the screen from +X) of the ellipse parameter that points at
// (dx, dy) from the centre of an ellipse with radii rx, ry. A flat ellipse has only its two ends.
double ArcAngle(double dx, double dy, double rx, double ry)
{
    // Scaling dy/dx by rx/ry turns the point's direction into the ellipse's parameter angle. For
    // example, dx 1, dy 1, rx 2, ry 1 gives atan(2), about 63.4°, and dx 0 with dy > 0 gives 90.
    double angle;
    if (dx != 0 && ry > 0)
        angle = std::atan(dy / dx * (rx / ry)) / kDegree;
    else if (dx != 0)
        angle = 0;
    else
        angle = dy > 0 ? 90 : -90;
    // atan only covers -90..90, so the left half gets 180 added and the lower right quadrant 360,
    // giving 0..360. For example, dx 0 and dy < 0 gives -90 + 360 = 270.
    if (dx < 0)
        angle += 180;
    else if (dy < 0)
        angle += 360;
    return angle;
}

} // namespace

// Used by MakeFont whenever the name it is given is empty.
const QString TWorldToCanvas::DefaultFontName = QStringLiteral("Liberation Sans");

// The defaults are applied before the slots are filled, so every slot holds the defaults until
// SetProperties overwrites it. The painter's transform is kept for the rotation calls.
TWorldToCanvas::TWorldToCanvas(QPainter* TheCanvas) : v_Canvas(TheCanvas)
{
    SetDefaultProperties();
    v_UserSets.fill(v_Props);
    if (v_Canvas)
        v_SaveMatrix = v_Canvas->transform();
}

TWorldToCanvas::~TWorldToCanvas() = default;

// Clears the rotation flag without touching the old painter, so a later ResetMatrix does nothing.
// The new painter's current transform becomes the saved one, and all properties are pushed to it.
void TWorldToCanvas::Reassign(QPainter* TheCanvas)
{
    v_Canvas = TheCanvas;
    v_Rotated = false;
    if (v_Canvas)
        v_SaveMatrix = v_Canvas->transform();
    ApplyAll();
}

// ---- Mapping.

void TWorldToCanvas::EqualizeScales()
{
    // Both axes take the smaller scale so the picture fits both ways and shapes keep their
    // proportions. For example, 40 and 25 both become 25.
    const double s = std::min(v_ScaleX, v_ScaleY);
    v_ScaleX = s;
    v_ScaleY = s;
}

bool TWorldToCanvas::HasValidScale() const
{
    // NaN fails the > 0 tests; infinite scales are rejected too, so PixelToWorld never divides by
    // zero or infinity.
    return v_ScaleX > 0 && v_ScaleY > 0 && std::isfinite(v_ScaleX) && std::isfinite(v_ScaleY);
}

void TWorldToCanvas::WorldToPixel(double WX, double WY, double& X, double& Y) const
{
    X = WX * v_ScaleX + v_OriginX;
    Y = WY * v_ScaleY + v_OriginY;
}

bool TWorldToCanvas::PixelToWorld(double X, double Y, double& WX, double& WY) const
{
    // On failure WX and WY are left as they were.
    if (!HasValidScale())
        return false;
    WX = (X - v_OriginX) / v_ScaleX;
    WY = (Y - v_OriginY) / v_ScaleY;
    return true;
}

QPointF TWorldToCanvas::PointToPixelPoint(double X, double Y) const
{
    double px = 0;
    double py = 0;
    WorldToPixel(X, Y, px, py);
    // The canvas takes single-precision coordinates.
    return {float(px), float(py)};
}

QRectF TWorldToCanvas::PixelRect(double X1, double Y1, double X2, double Y2) const
{
    // Normalized so the corners may come in any order, for example when a scale is negative.
    return QRectF(PointToPixelPoint(X1, Y1), PointToPixelPoint(X2, Y2)).normalized();
}

bool TWorldToCanvas::CanDraw() const
{
    // Every drawing method checks this. With no painter or no usable scale it draws nothing,
    // though DrawLine still moves the current point.
    return v_Canvas && HasValidScale();
}

// ---- Properties.

void TWorldToCanvas::SetPenColor(TColor TheVal)
{
    // Each setter stores the value and pushes it to the painter at once, so later painter calls in
    // this class see it.
    v_Props.PenColor = TheVal;
    ApplyPen();
}

void TWorldToCanvas::SetPenWidth(double TheVal)
{
    v_Props.PenWidth = TheVal;
    ApplyPen();
}

void TWorldToCanvas::SetPenStyle(Qt::PenStyle TheVal)
{
    v_Props.PenStyle = TheVal;
    ApplyPen();
}

void TWorldToCanvas::SetBrushColor(TColor TheVal)
{
    v_Props.BrushColor = TheVal;
    ApplyBrush();
}

void TWorldToCanvas::SetBrushStyle(TBrushKind TheVal)
{
    v_Props.BrushStyle = TheVal;
    ApplyBrush();
}

// The gradient colours and direction live outside v_Props, so the property slots neither save nor
// restore them.
void TWorldToCanvas::SetBrushGradient(TColor BrushColor1, TColor BrushColor2)
{
    v_Gradient1 = BrushColor1;
    v_Gradient2 = BrushColor2;
    ApplyBrush();
}

void TWorldToCanvas::SetBrushGradientPosition(bool Vertical)
{
    v_GradientVertical = Vertical;
    ApplyBrush();
}

void TWorldToCanvas::SetFontName(const QString& TheVal)
{
    v_Props.FontName = TheVal;
    ApplyFont();
}

void TWorldToCanvas::SetFontSize(double TheVal)
{
    v_Props.FontSize = TheVal;
    ApplyFont();
}

void TWorldToCanvas::SetFontStyles(TFontStyles TheVal)
{
    v_Props.FontStyles = TheVal;
    ApplyFont();
}

void TWorldToCanvas::SetDefaultProperties()
{
    // Starts from the struct's defaults, then overrides the font name and size.
    v_Props = WCDrawProperties{};
    v_Props.FontName = DefaultFontName;
    v_Props.FontSize = DefaultFontSize;
    ApplyAll();
}

void TWorldToCanvas::SetProperties(int Location)
{
    // Copies the current properties into the slot; an invalid number is ignored.
    if (ValidSlot(Location))
        v_UserSets[size_t(Location - 1)] = v_Props;
}

void TWorldToCanvas::GetProperties(int Location)
{
    if (!ValidSlot(Location))
        return;
    // Restores the slot and pushes every property to the painter again.
    v_Props = v_UserSets[size_t(Location - 1)];
    ApplyAll();
}

TColor TWorldToCanvas::ComposeColor(int R, int G, int B)
{
    // Each channel is clamped to 0..255 and alpha is set opaque. For example, (300, -5, 16) gives
    // 0xFFFF0010.
    auto byte = [](int v) { return TColor(std::clamp(v, 0, 255)); };
    return 0xFF000000u | (byte(R) << 16) | (byte(G) << 8) | byte(B);
}

void TWorldToCanvas::DecomposeColor(TColor TheColor, int& R, int& G, int& B)
{
    // The alpha byte is dropped.
    R = int((TheColor >> 16) & 0xFF);
    G = int((TheColor >> 8) & 0xFF);
    B = int(TheColor & 0xFF);
}

QPen TWorldToCanvas::ShapePen() const
{
    QPen pen(WithOpacity(v_Props.PenColor, v_Props.PenOpacity));
    pen.setWidthF(v_Props.PenWidth);
    pen.setStyle(v_Props.PenStyle);
    // Flat caps and mitre joins end lines exactly at their end points instead of extending them by
    // half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush TWorldToCanvas::ShapeBrush(bool Force) const
{
    switch (v_Props.BrushStyle) {
    case BrushGradient: {
        // In object-bounding mode the gradient spans each filled shape's box, given as 0..1. With
        // the flag set it runs from colour 1 at the right to colour 2 at the left; otherwise from
        // colour 1 at the top to colour 2 at the bottom.
        QLinearGradient g = v_GradientVertical ? QLinearGradient(1, 1, 0, 1) : QLinearGradient(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, WithOpacity(v_Gradient1, v_Props.BrushOpacity));
        g.setColorAt(1, WithOpacity(v_Gradient2, v_Props.BrushOpacity));
        return QBrush(g);
    }
    // With Force, a brush style of none still fills solidly in the brush colour; the Fill methods
    // rely on this.
    case BrushNone:
        if (!Force)
            return Qt::NoBrush;
        [[fallthrough]];
    case BrushSolid:
        break;
    }
    return QBrush(WithOpacity(v_Props.BrushColor, v_Props.BrushOpacity));
}

void TWorldToCanvas::ApplyPen()
{
    if (v_Canvas)
        v_Canvas->setPen(ShapePen());
}

void TWorldToCanvas::ApplyBrush()
{
    if (v_Canvas)
        v_Canvas->setBrush(ShapeBrush(false));
}

void TWorldToCanvas::ApplyFont()
{
    // The font is rebuilt against the measuring device so widths and heights match what is drawn.
    v_Font = MakeFont(v_Props.FontName, v_Props.FontSize, v_Props.FontStyles, MeasureDevice());
    if (v_Canvas)
        v_Canvas->setFont(v_Font);
}

void TWorldToCanvas::ApplyAll()
{
    ApplyPen();
    ApplyBrush();
    ApplyFont();
}

// ---- Text metrics.

const QPaintDevice* TWorldToCanvas::MeasureDevice() const
{
    if (v_Canvas && v_Canvas->device())
        return v_Canvas->device();
    // Without a painter, text is measured as on an image at the nominal resolution.
    static const QImage nominal = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 96 / 0.0254 is about 3779.5, rounded to 3780 dots per metre.
        const int dotsPerMeter = int(std::nearbyint(kNominalDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &nominal;
}

QFont TWorldToCanvas::MakeFont(const QString& Name, double Size, TFontStyles Styles, const QPaintDevice* Device)
{
    // Size is in nominal pixels and is turned into points at the device's dpi. For example, 12 at
    // 96 dpi gives 9 pt, and at 192 dpi 4.5 pt, which is still 12 device pixels. A size that is
    // not positive or not finite becomes 1.
    QFont font(Name.isEmpty() ? DefaultFontName : Name);
    font.setStyleHint(QFont::SansSerif);
    // A nominal pixel at 96 dpi is a point of 72/96 on the device's own scale.
    const double dpi = Device && Device->logicalDpiY() > 0 ? Device->logicalDpiY() : kNominalDpi;
    const double size = Size > 0 && std::isfinite(Size) ? Size : 1;
    font.setPointSizeF(size * 72 / dpi);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold((Styles & StyleBold) != 0);
    font.setItalic((Styles & StyleItalic) != 0);
    font.setUnderline((Styles & StyleUnderline) != 0);
    font.setStrikeOut((Styles & StyleStrikeOut) != 0);
    return font;
}

double TWorldToCanvas::LineHeight(const QFont& Font, const QPaintDevice* Device)
{
    const QFontMetricsF m(Font, const_cast<QPaintDevice*>(Device));
    // The line height leaves out leading.
    return m.ascent() + m.descent();
}

double TWorldToCanvas::TextWidth(const QFont& Font, const QPaintDevice* Device, const QString& Text)
{
    return QFontMetricsF(Font, const_cast<QPaintDevice*>(Device)).horizontalAdvance(Text);
}

double TWorldToCanvas::GetCharHeight() const { return LineHeight(v_Font, MeasureDevice()); }
double TWorldToCanvas::GetCharWidth() const { return GetTextWidth(QStringLiteral("W")); }
double TWorldToCanvas::GetTextWidth(const QString& TheStr) const { return TextWidth(v_Font, MeasureDevice(), TheStr); }

double TWorldToCanvas::GetTextSize(const QString& TheStr) const
{
    // The width in world units, or 0 without a usable scale. For example, 60 px at scale 40 gives
    // 1.5.
    return HasValidScale() ? GetTextWidth(TheStr) / v_ScaleX : 0;
}

double TWorldToCanvas::GetTextHeight() const
{
    return HasValidScale() ? GetCharHeight() / v_ScaleY : 0;
}

// ---- Drawing.

void TWorldToCanvas::PaintPath(const QPainterPath& Path, bool Fill, bool Force, bool Outline)
{
    // Fills before stroking so the outline lies on top. Callers must have checked CanDraw, since
    // the painter is used directly.
    if (Fill) {
        const QBrush brush = ShapeBrush(Force);
        if (brush.style() != Qt::NoBrush)
            v_Canvas->fillPath(Path, brush);
    }
    if (Outline)
        v_Canvas->strokePath(Path, ShapePen());
}

void TWorldToCanvas::MoveTo(double X, double Y)
{
    // Only moves the current point that LineTo starts from.
    v_CurrX = X;
    v_CurrY = Y;
}

void TWorldToCanvas::LineTo(double X, double Y)
{
    DrawLine(v_CurrX, v_CurrY, X, Y);
}

void TWorldToCanvas::DrawLine(double X1, double Y1, double X2, double Y2)
{
    // The current point moves even when nothing is drawn, so a chain of LineTo calls stays
    // consistent.
    v_CurrX = X2;
    v_CurrY = Y2;
    if (!CanDraw())
        return;
    // The pen is set again from the properties because text drawing replaces the painter's pen.
    v_Canvas->setPen(ShapePen());
    v_Canvas->drawLine(PointToPixelPoint(X1, Y1), PointToPixelPoint(X2, Y2));
}

QPainterPath TWorldToCanvas::RectPath(double X1, double Y1, double X2, double Y2) const
{
    QPainterPath path;
    path.addRect(PixelRect(X1, Y1, X2, Y2));
    return path;
}

QPainterPath TWorldToCanvas::RoundRectPath(double X1, double Y1, double X2, double Y2, double RadiusX,
                                           double RadiusY) const
{
    QPainterPath path;
    // The corner radii are world lengths, scaled separately on each axis.
    path.addRoundedRect(PixelRect(X1, Y1, X2, Y2), RadiusX * v_ScaleX, RadiusY * v_ScaleY);
    return path;
}

QPainterPath TWorldToCanvas::EllipsePath(double X1, double Y1, double X2, double Y2) const
{
    QPainterPath path;
    path.addEllipse(PixelRect(X1, Y1, X2, Y2));
    return path;
}

QPainterPath TWorldToCanvas::CirclePath(double X, double Y, double Radius) const
{
    // The radius uses only the X scale, so the circle is round in pixels even when the scales
    // differ.
    const double r = Radius * v_ScaleX;
    QPainterPath path;
    path.addEllipse(PointToPixelPoint(X, Y), r, r);
    return path;
}

QPainterPath TWorldToCanvas::PolygonPath(const std::vector<QPointF>& PixelPoints)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(PixelPoints.begin(), PixelPoints.end())));
    path.closeSubpath();
    return path;
}

void TWorldToCanvas::PaintShape(const QPainterPath& Path, bool FillOnly)
{
    // With FillOnly, the brush is forced (solid when its style is none) and there is no outline.
    // Otherwise a fill is drawn only if the brush style gives one, and the outline always is.
    if (CanDraw())
        PaintPath(Path, true, FillOnly, !FillOnly);
}

void TWorldToCanvas::DrawRectangle(double X1, double Y1, double X2, double Y2)
{
    PaintShape(RectPath(X1, Y1, X2, Y2), false);
}

void TWorldToCanvas::DrawRoundRectangle(double X1, double Y1, double X2, double Y2, double RadiusX, double RadiusY)
{
    PaintShape(RoundRectPath(X1, Y1, X2, Y2, RadiusX, RadiusY), false);
}

void TWorldToCanvas::DrawSquare(double X, double Y, double Size, bool WithCross)
{
    if (!CanDraw())
        return;
    // The size is in world units on both axes, so unequal scales give a rectangle in pixels. The
    // cross runs corner to corner.
    const double hx = Size / 2;
    const double hy = Size / 2;
    DrawRectangle(X - hx, Y - hy, X + hx, Y + hy);
    if (WithCross) {
        DrawLine(X - hx, Y - hy, X + hx, Y + hy);
        DrawLine(X - hx, Y + hy, X + hx, Y - hy);
    }
}

void TWorldToCanvas::DrawEllipse(double X1, double Y1, double X2, double Y2)
{
    PaintShape(EllipsePath(X1, Y1, X2, Y2), false);
}

void TWorldToCanvas::DrawCircle(double X, double Y, double Radius)
{
    PaintShape(CirclePath(X, Y, Radius), false);
}

void TWorldToCanvas::DrawCircle(double X, double Y, double Diameter, bool WithCross)
{
    DrawCircle(X, Y, Diameter / 2);
    if (WithCross && CanDraw()) {
        // d is the radius times cos 45°, about 0.707 r. dy rescales it so the cross ends lie on
        // the circle, which uses the X scale. For example, diameter 2, ScaleX 40 and ScaleY 20
        // give d 0.707 and dy 1.414, both 28.3 px.
        const double d = Diameter / 2 * std::cos(45 * kDegree);
        const double dy = d * v_ScaleX / v_ScaleY; // the same pixel length on both axes
        DrawLine(X - d, Y - dy, X + d, Y + dy);
        DrawLine(X - d, Y + dy, X + d, Y - dy);
    }
}

void TWorldToCanvas::DrawArc(double X1, double Y1, double X2, double Y2, double StartX, double StartY, double EndX,
                             double EndY)
{
    if (!CanDraw())
        return;
    const QRectF r = PixelRect(X1, Y1, X2, Y2);
    const QPointF c = r.center();
    const double rx = r.width() / 2;
    const double ry = r.height() / 2;
    const QPointF s = PointToPixelPoint(StartX, StartY);
    const QPointF e = PointToPixelPoint(EndX, EndY);
    const double startAngle = ArcAngle(s.x() - c.x(), s.y() - c.y(), rx, ry);
    const double endAngle = ArcAngle(e.x() - c.x(), e.y() - c.y(), rx, ry);
    // The arc runs counter-clockwise on the screen from the start point to the end point, drawn as
    // a clockwise sweep from endAngle. For example, start 0 and end 90 give sweep 270. Equal
    // angles give 360, the whole ellipse.
    double sweep = startAngle - endAngle;
    if (sweep <= 0)
        sweep += 360;
    // In world units again: the angle form scales its radii.
    DrawArc((c.x() - v_OriginX) / v_ScaleX, (c.y() - v_OriginY) / v_ScaleY, rx / v_ScaleX, ry / v_ScaleY, endAngle,
            sweep);
}

void TWorldToCanvas::DrawArc(double CenterX, double CenterY, double RadiusX, double RadiusY, double StartAngle,
                             double SweepAngle)
{
    if (!CanDraw())
        return;
    const QPointF c = PointToPixelPoint(CenterX, CenterY);
    // fabs keeps the radii positive when a scale is negative.
    const double rx = std::fabs(RadiusX * v_ScaleX);
    const double ry = std::fabs(RadiusY * v_ScaleY);
    QPainterPath path;
    if (rx > 0 && ry > 0) {
        const QRectF box(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
        // Qt turns counter-clockwise with Y up: the screen's clockwise angles change sign.
        path.arcMoveTo(box, -StartAngle);
        path.arcTo(box, -StartAngle, -SweepAngle);
    } else {
        // A flat ellipse: the arc lies on a segment; trace it point by point so that the part
        // of the segment it covers is drawn, without dividing by a zero radius.
        const int steps = std::max(2, int(std::ceil(std::fabs(SweepAngle) / 5)));
        for (int i = 0; i <= steps; ++i) {
            const double t = (StartAngle + SweepAngle * i / steps) * kDegree;
            const QPointF p(c.x() + rx * std::cos(t), c.y() + ry * std::sin(t));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
    }
    PaintPath(path, false, false, true);
}

std::vector<QPointF> TWorldToCanvas::ToPixels(const std::vector<QPointF>& Points) const
{
    std::vector<QPointF> pixels;
    pixels.reserve(Points.size());
    for (const QPointF& p : Points)
        pixels.push_back(PointToPixelPoint(p.x(), p.y()));
    return pixels;
}

void TWorldToCanvas::DrawPolygon(const std::vector<QPointF>& Points)
{
    DrawPixelPolygon(ToPixels(Points));
}

void TWorldToCanvas::DrawPixelPolygon(const std::vector<QPointF>& PixelPoints)
{
    // An empty point list draws nothing.
    if (!PixelPoints.empty())
        PaintShape(PolygonPath(PixelPoints), false);
}

void TWorldToCanvas::FillRectangle(double X1, double Y1, double X2, double Y2)
{
    PaintShape(RectPath(X1, Y1, X2, Y2), true);
}

void TWorldToCanvas::FillRoundRectangle(double X1, double Y1, double X2, double Y2, double RadiusX, double RadiusY)
{
    PaintShape(RoundRectPath(X1, Y1, X2, Y2, RadiusX, RadiusY), true);
}

void TWorldToCanvas::FillEllipse(double X1, double Y1, double X2, double Y2)
{
    PaintShape(EllipsePath(X1, Y1, X2, Y2), true);
}

void TWorldToCanvas::FillCircle(double X, double Y, double Radius)
{
    PaintShape(CirclePath(X, Y, Radius), true);
}

void TWorldToCanvas::FillPolygon(const std::vector<QPointF>& Points)
{
    if (!Points.empty())
        PaintShape(PolygonPath(ToPixels(Points)), true);
}

void TWorldToCanvas::DrawBitmap(const QImage& TheBitmap, double X, double Y)
{
    // The image keeps its own pixel size; the world scale does not resize it.
    DrawResizeBitmap(TheBitmap, X, Y, TheBitmap.width(), TheBitmap.height());
}

void TWorldToCanvas::DrawResizeBitmap(const QImage& TheBitmap, double X, double Y, double NewWidth, double NewHeight)
{
    if (!CanDraw() || TheBitmap.isNull() || !(NewWidth > 0) || !(NewHeight > 0))
        return;
    // The brush opacity applies to the image; the painter's previous opacity is put back
    // afterwards.
    const double opacity = v_Canvas->opacity();
    v_Canvas->setOpacity(std::clamp(v_Props.BrushOpacity, 0.0, 1.0));
    // The top-left corner is the world point; the size is in pixels.
    v_Canvas->drawImage(QRectF(PointToPixelPoint(X, Y), QSizeF(NewWidth, NewHeight)), TheBitmap);
    v_Canvas->setOpacity(opacity);
}

// ---- Text.

QRectF TWorldToCanvas::TextRect(double X, double Y, const QString& TheText, TTextAlign Alignment) const
{
    // Y is the top of the text box. The box is measured in pixels and shifted left by the whole
    // width or half of it for trailing or centred alignment.
    const QPointF p = PointToPixelPoint(X, Y);
    const double width = GetTextWidth(TheText);
    double left = p.x();
    if (Alignment == AlignCentre)
        left -= width / 2;
    else if (Alignment == AlignTrailing)
        left -= width;
    return {left, p.y(), width, GetCharHeight()};
}

void TWorldToCanvas::TextOut(double X, double Y, const QString& TheText)
{
    AlignTextOut(X, Y, TheText, AlignLeading);
}

void TWorldToCanvas::AlignTextOut(double X, double Y, const QString& TheText, TTextAlign Alignment)
{
    if (!CanDraw() || TheText.isEmpty())
        return;
    QRectF box = TextRect(X, Y, TheText, Alignment);
    const QFontMetricsF m(v_Font, v_Canvas->device());
    v_Canvas->setFont(v_Font);
    const QColor color = WithOpacity(v_Props.FontColor, v_Props.BrushOpacity);
    // While rotated, text goes exactly where asked, with no placing, leader or halo.
    if (v_Placer && !v_Rotated) {
        // Where the text belonged: its start, end or middle, halfway up.
        const double anchorX = Alignment == AlignLeading ? box.left() : Alignment == AlignTrailing ? box.right() : box.center().x();
        const QPointF anchor(anchorX, box.center().y());
        // The placer may move the box; the text is then drawn in the returned rectangle.
        const TLabelPlacer::TPlace place = v_Placer->Place(box);
        box = place.Rect;
        if (place.Leader) {
            // From the nearest point of the text's box back to where it belonged.
            const QPointF end(std::clamp(anchor.x(), box.left(), box.right()), std::clamp(anchor.y(), box.top(), box.bottom()));
            QColor line = color;
            // The leader is drawn at 60% of the text's alpha with a 0.75 px pen.
            line.setAlphaF(line.alphaF() * 0.6);
            v_Canvas->setPen(QPen(line, 0.75));
            v_Canvas->drawLine(anchor, end);
        }
        // A light halo under the letters, 1.5 px wide: the text in white, moved that far in eight
        // directions. Drawn letters come from the painter's glyph cache; stroking the letters'
        // outlines instead cost as much as the rest of a section picture.
        QColor halo(Qt::white);
        halo.setAlphaF(0.85 * color.alphaF());
        v_Canvas->setPen(halo);
        // 1.06 is about 1.5 / √2, so the diagonal copies also lie 1.5 px away.
        constexpr double kStraight = 1.5, kDiagonal = 1.06;
        static constexpr std::array<QPointF, 8> kAround{{{kStraight, 0},
                                                         {-kStraight, 0},
                                                         {0, kStraight},
                                                         {0, -kStraight},
                                                         {kDiagonal, kDiagonal},
                                                         {-kDiagonal, kDiagonal},
                                                         {kDiagonal, -kDiagonal},
                                                         {-kDiagonal, -kDiagonal}}};
        // The baseline is the box's top plus the ascent.
        const QPointF at(box.left(), box.top() + m.ascent());
        for (const QPointF& offset : kAround)
            v_Canvas->drawText(at + offset, TheText);
    }
    v_Canvas->setPen(color);
    v_Canvas->drawText(QPointF(box.left(), box.top() + m.ascent()), TheText);
    // The text colour replaced the pen, so the pen and brush are pushed from the properties again.
    ApplyPen();
    ApplyBrush();
}

void TWorldToCanvas::AlignBGTextOut(double X, double Y, const QString& TheText, TTextAlign Alignment,
                                    TColor Background)
{
    if (!CanDraw() || TheText.isEmpty())
        return;
    // The background fills the text's box at the requested position before the text is drawn over
    // it.
    v_Canvas->fillRect(TextRect(X, Y, TheText, Alignment), QColor::fromRgba(Background));
    AlignTextOut(X, Y, TheText, Alignment);
}

// ---- Rotation.

void TWorldToCanvas::SetRotationMatrix(double Angle, double CenterX, double CenterY, double Radius)
{
    if (!v_Canvas)
        return;
    // The first rotation saves the transform and origin. A further rotation before ResetMatrix
    // starts from the saved ones, so rotations replace each other instead of adding up.
    if (!v_Rotated) {
        v_SaveMatrix = v_Canvas->transform();
        v_SaveOriginX = v_OriginX;
        v_SaveOriginY = v_OriginY;
    } else {
        // The origin in force is the saved one: a new rotation replaces the last.
        v_OriginX = v_SaveOriginX;
        v_OriginY = v_SaveOriginY;
    }
    const double a = Angle * kDegree;
    // The pivot lies Radius from the centre in direction Angle: 0 gives CenterY - Radius, and 90
    // gives CenterX + Radius.
    const QPointF pivot = PointToPixelPoint(CenterX + std::sin(a) * Radius, CenterY - std::cos(a) * Radius);
    QTransform rotation;
    rotation.translate(pivot.x(), pivot.y());
    rotation.rotate(Angle);
    // The rotation about the pivot is applied before the saved transform, so the pivot is in the
    // saved frame's pixels. With the origin at zero, later world points are drawn relative to the
    // pivot, still scaled.
    v_Canvas->setTransform(rotation * v_SaveMatrix);
    v_OriginX = 0;
    v_OriginY = 0;
    v_Rotated = true;
}

void TWorldToCanvas::ResetMatrix()
{
    // Does nothing unless rotated; otherwise restores the saved transform and origin.
    if (!v_Rotated)
        return;
    if (v_Canvas)
        v_Canvas->setTransform(v_SaveMatrix);
    v_OriginX = v_SaveOriginX;
    v_OriginY = v_SaveOriginY;
    v_Rotated = false;
}

} // namespace brisavent
