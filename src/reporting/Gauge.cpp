/*
 * Draws the report's semicircular rating dial through the drawing calls it inherits from the
 * world-to-canvas class. DrawFigure sets the dial centre and baseline from the area, then paints a
 * shadow ring, the coloured zone sectors, the limit labels outside the ring, the needle and the
 * value text inside it. Polar turns dial angles into canvas points around the stored centre, and
 * FillRingSector builds each sector as a polygon from those points. Picture runs the whole drawing
 * on an antialiased white image.
 */
#include "Gauge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisavent {

namespace {

constexpr TColor kDialBackground = 0xFFC0C0C0;
constexpr TColor kLightGreen = 0xFF80FF00;
constexpr TColor kGreen = 0xFF007F00;
constexpr TColor kLightYellow = 0xFFFFFF5C;
constexpr TColor kOrange = 0xFFFFA500;
constexpr TColor kCrimson = 0xFFDC143C;

// Three and five zones use fixed palettes from green to crimson; a zone index out of range is
// clamped to the end colour.
TColor ZoneColor(int NrofZones, int Zone)
{
    static constexpr TColor three[] = {kLightGreen, kLightYellow, kCrimson};
    static constexpr TColor five[] = {kLightGreen, kGreen, kLightYellow, kOrange, kCrimson};
    if (NrofZones == 3)
        return three[std::clamp(Zone, 0, 2)];
    if (NrofZones == 5)
        return five[std::clamp(Zone, 0, 4)];
    // Other counts run from green to crimson.
    return Zone * 2 < NrofZones ? kLightGreen : Zone * 2 == NrofZones - 1 ? kLightYellow : kCrimson;
}

} // namespace

TGauge::TGauge(QPainter* TheCanvas) : TWorldToCanvas(TheCanvas) {}

int TGauge::NeedleAngle(int NrofZones, double MinValue, double MarkerValue)
{
    if (NrofZones < 1 || !std::isfinite(MarkerValue) || !std::isfinite(MinValue))
        return 0;
    // Integer division: 5 zones give 36 degrees per zone and 7 give 25. Each zone spans ten value
    // units, so MinValue 0 and marker 23 on five zones give 23 * 36 / 10 = 82.8, rounded to 83.
    const double zoneAngle = 180 / NrofZones;
    const double angle = std::nearbyint((MarkerValue - MinValue) * zoneAngle / 10);
    // Values below MinValue or past the dial's end are pinned to 0 or 180; non-finite input and
    // fewer than one zone give 0 above.
    return int(std::clamp(angle, 0.0, 180.0));
}

QPointF TGauge::Polar(double Angle, double Radius) const
{
    const double a = Angle * std::numbers::pi / 180;
    // Angle 0 lies left of the centre, 90 straight up and 180 to the right, because y grows
    // downwards on the canvas.
    return {v_CentreX - Radius * std::cos(a), v_BaseY - Radius * std::sin(a)};
}

void TGauge::FillRingSector(double FromAngle, double ToAngle, double InnerRadius, double OuterRadius,
                            double CentreX, TColor Color)
{
    // Polar reads v_CentreX, so the centre is moved for this sector and then restored, which lets
    // the shadow be drawn off-centre.
    const double keep = v_CentreX;
    v_CentreX = CentreX;
    std::vector<QPointF> points;
    // About one polygon step per degree, and at least two, so even narrow zones get a curved edge.
    const int steps = std::max(2, int(std::ceil(ToAngle - FromAngle)));
    for (int i = 0; i <= steps; ++i)
        points.push_back(Polar(FromAngle + (ToAngle - FromAngle) * i / steps, OuterRadius));
    for (int i = steps; i >= 0; --i)
        points.push_back(Polar(FromAngle + (ToAngle - FromAngle) * i / steps, InnerRadius));
    v_CentreX = keep;
    SetBrushColor(Color);
    FillPolygon(points);
}

void TGauge::DrawFigure(int NrofZones, double Width, double Height, double MinValue, double MarkerValue,
                        const QString& Titles)
{
    if (NrofZones < 1 || !(Width > 0) || !(Height > 0))
        return;
    // For a 300-wide area: outer radius 100, inner 60, offset 10; the shadow's centre is at 160
    // against the dial's 150.
    const double ro = Width / 3;
    const double ri = Width / 5;
    const double e = Width / 30;
    v_CentreX = Width / 2;
    v_BaseY = Height;
    SetFontSize(FontSize);
    SetFontStyles(0);
    SetFontColor(0xFF000000);
    const double textHeight = GetCharHeight();

    // A grey half ring a little to the right gives the dial its shadow.
    FillRingSector(0, 180, ri, ro, Width / 3 + Width / 6 + e, kDialBackground);
    const int zoneAngle = 180 / NrofZones;
    for (int k = 0; k < NrofZones; ++k) {
        // The last zone runs to 180 and takes up the degrees lost to the integer zone angle, e.g.
        // 180 - 7 * 25 = 5 extra.
        const double to = k == NrofZones - 1 ? 180 : (k + 1) * zoneAngle;
        FillRingSector(k * zoneAngle, to, ri, ro, v_CentreX, ZoneColor(NrofZones, k));
    }

    const QStringList titles = Titles.split(QLatin1Char(';'));
    for (int k = 1; k < NrofZones && k - 1 < titles.size(); ++k) {
        const double angle = k * zoneAngle;
        const QPointF p = Polar(angle, ro + textHeight / 2);
        // Labels left of the top end at their point and labels right of it start there, so each
        // sits outside the ring.
        const TTextAlign align = angle < 90 ? AlignTrailing : angle > 90 ? AlignLeading : AlignCentre;
        AlignTextOut(p.x(), std::max(0.0, p.y() - textHeight / 2), titles[k - 1], align);
    }

    const int a = NeedleAngle(NrofZones, MinValue, MarkerValue);
    SetPenColor(0xFF000000);
    SetPenWidth(2);
    const QPointF inner = Polar(a, ri);
    const QPointF outer = Polar(a, ro);
    DrawLine(inner.x(), inner.y(), outer.x(), outer.y());
    SetPenWidth(0.75);
    if (NrofZones - 1 < titles.size()) {
        // Everything after the zone limits is rejoined, so the value text may itself contain
        // semicolons.
        const QString value = titles.mid(NrofZones - 1).join(QLatin1Char(';'));
        const QPointF p = Polar(a, ri - e);
        const TTextAlign align = a < 90 ? AlignLeading : a > 90 ? AlignTrailing : AlignCentre;
        // Kept at least one text height above the bottom, so the value stays inside the area when
        // the needle is near either end of the dial.
        const double top = std::min(p.y() - textHeight / 2, Height - textHeight);
        AlignTextOut(p.x(), top, value, align);
    }
}

QImage TGauge::Picture(int NrofZones, int Width, int Height, double MinValue, double MarkerValue,
                       const QString& Titles)
{
    // The image is at least 1 x 1, but DrawFigure gets the raw sizes and draws nothing for zero or
    // negative ones, leaving the image white.
    QImage image(std::max(Width, 1), std::max(Height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TGauge gauge(&painter);
    gauge.DrawFigure(NrofZones, Width, Height, MinValue, MarkerValue, Titles);
    // Ends painting before the image is returned, so all drawing has reached it.
    painter.end();
    return image;
}

} // namespace brisavent
