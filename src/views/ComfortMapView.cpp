/*
 * Draws a room's plan from above, with a colour map of one comfort quantity at one height and an
 * optional legend panel, using QPainter on any paint device. Draw lays out the title, then passes
 * the rest to DrawPlan and, when the legend is on, to DrawSidePanel. DrawPlan stores the fitted
 * scale and origin, which PixelOf and PlanPoint use until the next drawing. Colours flow from
 * ScaleOf, which fixes each quantity's range, marks and bands, through ColorOf to Ramp. CellImage
 * paints one pixel per field point, and Picture renders a temporary view into a new image.
 */
#include "ComfortMapView.h"

#include "ComfortMessages.h"
#include "Conversions.h"
#include "MsgManager.h"
#include "ThermalComfort.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

QString Msg(int Number) { return TBaseMsg::GetUnicodeString(Number); }
QString Num(double Value, int Digits) { return TConversions::Number2String(Value, Digits); }

// Sequential: green, yellow, orange, red. Diverging: blue, white, red.
QRgb Ramp(double T, bool Diverging)
{
    // A non-finite T becomes 0 and every T is clamped to 0..1, so values beyond a scale take its
    // end colours.
    T = std::clamp(std::isfinite(T) ? T : 0.0, 0.0, 1.0);
    struct TStop {
        double At;
        int R, G, B;
    };
    static const TStop sequential[] = {{0, 46, 139, 87}, {0.35, 173, 216, 80}, {0.6, 250, 215, 60},
                                       {0.8, 245, 140, 40}, {1, 200, 30, 30}};
    static const TStop diverging[] = {{0, 40, 70, 180}, {0.3, 120, 170, 230}, {0.5, 245, 245, 240},
                                      {0.7, 245, 160, 110}, {1, 190, 30, 30}};
    const TStop* stops = Diverging ? diverging : sequential;
    for (int k = 0; k < 4; ++k) {
        const TStop& a = stops[k];
        const TStop& b = stops[k + 1];
        if (T <= b.At) {
            // Linear blend between the two stops around T. With the sequential stops, T = 0.5 lies
            // between 0.35 and 0.6 at u = 0.6, so G = 216 + 0.6 × (215 − 216), truncated to 215.
            const double u = (T - a.At) / (b.At - a.At);
            return qRgb(int(a.R + u * (b.R - a.R)), int(a.G + u * (b.G - a.G)), int(a.B + u * (b.B - a.B)));
        }
    }
    return qRgb(stops[4].R, stops[4].G, stops[4].B);
}

// How bad a point is for a quantity (larger is worse).
double Badness(const TComfortPoint& P, TComfortQuantity Q, double RoomTemp)
{
    switch (Q) {
    case TComfortQuantity::Velocity: return P.Velocity;
    case TComfortQuantity::Temperature: return std::fabs(P.Temp - RoomTemp);
    case TComfortQuantity::DraughtRate: return P.Draught;
    // The distance outside the ADPI range on whichever side applies; inside the range the result
    // is negative, rising towards zero near either limit.
    case TComfortQuantity::Edt: return std::max(comfort::AdpiLowDraft - P.Edt, P.Edt - comfort::AdpiHighDraft);
    case TComfortQuantity::Pmv: return std::fabs(P.Pmv);
    }
    return 0;
}

int Digits(TComfortQuantity Q)
{
    switch (Q) {
    case TComfortQuantity::Velocity: return 2;
    case TComfortQuantity::Pmv: return 2;
    default: return 1;
    }
}

} // namespace

TComfortMapView::TComfortMapView(const TComfortField& Field, TComfortQuantity Quantity, double Height)
    : v_Field(Field), v_Quantity(Quantity), v_HeightIndex(Field.NearestHeight(Height))
{
}

QString TComfortMapView::QuantityName(TComfortQuantity Quantity)
{
    switch (Quantity) {
    case TComfortQuantity::Velocity: return Msg(MSG_ComfortVelocity) + QStringLiteral(" (m/s)");
    case TComfortQuantity::Temperature: return Msg(MSG_ComfortTemperature) + QStringLiteral(" (°C)");
    case TComfortQuantity::DraughtRate: return Msg(MSG_ComfortDraughtRate) + QStringLiteral(" (%)");
    case TComfortQuantity::Edt: return Msg(MSG_ComfortEdt) + QStringLiteral(" (K)");
    case TComfortQuantity::Pmv: return Msg(MSG_ComfortPmv);
    }
    return {};
}

TComfortMapView::TScale TComfortMapView::ScaleOf(const TComfortField& Field, TComfortQuantity Quantity)
{
    TScale s;
    switch (Quantity) {
    case TComfortQuantity::Velocity:
        // θ is zero at 0.15 m/s; the ADPI counts no point at 0.35 m/s or more.
        s.Lo = 0;
        s.Hi = 0.5;
        s.Marks = {0.15, comfort::AdpiMaxVelocity};
        s.Unit = QStringLiteral("m/s");
        break;
    case TComfortQuantity::Temperature: {
        const double room = Field.Input().RoomTemp;
        const TComfortFigures& f = Field.Figures();
        // The range is symmetric about the room temperature, at least 1 K each way and rounded up
        // to half a degree, so the room sits at the ramp's middle. With a room at 22 and extremes
        // of 19.3 and 23.1, d = 2.7, ceil(5.4)/2 = 3, and the scale runs from 19 to 25.
        double d = std::max({1.0, std::fabs(f.MinTemp - room), std::fabs(f.MaxTemp - room)});
        d = std::ceil(d * 2) / 2;
        s.Lo = room - d;
        s.Hi = room + d;
        s.Diverging = true;
        s.Marks = {room};
        s.Unit = QStringLiteral("°C");
        break;
    }
    case TComfortQuantity::DraughtRate:
        s.Lo = 0;
        s.Hi = 40;
        s.Marks = {10, 20, 30};
        // Four bands for three marks: DrawSidePanel labels bands only when there is one more band
        // than there are marks.
        s.Bands = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("–")};
        s.Unit = QStringLiteral("%");
        break;
    case TComfortQuantity::Edt:
        s.Lo = -3;
        s.Hi = 3;
        s.Diverging = true;
        s.Marks = {comfort::AdpiLowDraft, comfort::AdpiHighDraft};
        // The outer bands are empty, so only the band between the two ADPI limits is labelled.
        s.Bands = {QString(), Msg(MSG_ComfortAdpi), QString()};
        s.Unit = QStringLiteral("K");
        break;
    case TComfortQuantity::Pmv:
        s.Lo = -1.5;
        s.Hi = 1.5;
        s.Diverging = true;
        s.Marks = {-0.7, -0.5, -0.2, 0.2, 0.5, 0.7};
        s.Bands = {QStringLiteral("–"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"),
                   QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("–")};
        break;
    }
    return s;
}

QRgb TComfortMapView::ColorOf(const TScale& Scale, double Value)
{
    // Takes the value's fraction of the range: a draught rate of 20 on the 0 to 40 scale gives
    // 0.5.
    return Ramp((Value - Scale.Lo) / (Scale.Hi - Scale.Lo), Scale.Diverging);
}

QImage TComfortMapView::CellImage(const TComfortField& Field, TComfortQuantity Quantity, int H, bool TopRowFirst)
{
    // A null image for an empty field or a height index outside the field's heights.
    if (Field.Empty() || H < 0 || H >= int(Field.Heights().size()))
        return {};
    const TScale scale = ScaleOf(Field, Quantity);
    QImage cells(Field.Columns(), Field.Rows(), QImage::Format_RGB32);
    for (int j = 0; j < Field.Rows(); ++j) {
        // Image row 0 is the top. With TopRowFirst, the largest Z is written there, matching the
        // plan where Z grows upwards.
        auto* line = reinterpret_cast<QRgb*>(cells.scanLine(TopRowFirst ? Field.Rows() - 1 - j : j));
        for (int i = 0; i < Field.Columns(); ++i)
            line[i] = ColorOf(scale, ComfortValue(Field.At(H, i, j), Quantity));
    }
    return cells;
}

TComfortWorst TComfortMapView::WorstOfHeight() const
{
    TComfortWorst w;
    if (v_HeightIndex < 0)
        return w;
    const double room = v_Field.Input().RoomTemp;
    double worst = 0;
    for (int i = 0; i < v_Field.Columns(); ++i)
        for (int j = 0; j < v_Field.Rows(); ++j) {
            const TComfortPoint& p = v_Field.At(v_HeightIndex, i, j);
            const double b = Badness(p, v_Quantity, room);
            // The first point is always taken, because θ's badness can be negative and would never
            // beat the initial 0. Ties keep the earlier point, scanning each column's rows in
            // turn.
            if (!w.Set || b > worst) {
                worst = b;
                w = {true, ComfortValue(p, v_Quantity), v_Field.X(i), v_Field.Z(j),
                     v_Field.Heights()[size_t(v_HeightIndex)]};
            }
        }
    return w;
}

void TComfortMapView::Draw(QPainter& P, const QRectF& Area)
{
    // Saving here and restoring at the end leaves the caller's pen, brush, font and hints as they
    // were.
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    QFont font = P.font();
    // The text size follows the drawing's height, kept between 9 and 14 px: a height of 420 px
    // gives 10 px.
    font.setPixelSize(std::clamp(int(Area.height() / 42), 9, 14));
    P.setFont(font);
    const QFontMetricsF fm(font);
    double top = Area.top();
    if (!v_Title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        P.setFont(bold);
        P.setPen(Qt::black);
        P.drawText(QRectF(Area.left() + 6, top + 4, Area.width() - 12, fm.height() * 1.4), Qt::AlignLeft | Qt::AlignVCenter,
                   v_Title);
        P.setFont(font);
        top += fm.height() * 1.6;
    }
    // With the legend, the side panel takes 34 % of the width, held between 150 and 320 px;
    // without it, the plan gets the whole width.
    const double side = v_Legend ? std::clamp(Area.width() * 0.34, 150.0, 320.0) : 0;
    const QRectF plan(Area.left(), top, Area.width() - side, Area.bottom() - top);
    DrawPlan(P, plan);
    if (v_Legend)
        DrawSidePanel(P, QRectF(plan.right(), top, side, Area.bottom() - top));
    P.restore();
}

void TComfortMapView::DrawPlan(QPainter& P, const QRectF& Area)
{
    const TComfortInput& in = v_Field.Input();
    const double w = in.RoomWidth, d = in.RoomDepth;
    // This is reset first so that PlanPoint finds nothing when the room or the area is too small
    // to draw.
    v_Scale = 0;
    if (!(w > 0) || !(d > 0) || Area.width() < 20 || Area.height() < 20)
        return;
    const QFontMetricsF fm(P.font());
    const double margin = fm.height() * 2.2;
    // The room is fitted to the area, less a margin on each side for the dimension labels, at one
    // scale for both axes. A 600 × 400 area with a 30 px margin and a 6 × 4 m room gives
    // min(540/6, 340/4) = 85 px per metre.
    const double scale = std::min((Area.width() - 2 * margin) / w, (Area.height() - 2 * margin) / d);
    if (!(scale > 0))
        return;
    v_Scale = scale;
    const double left = Area.left() + (Area.width() - w * scale) / 2;
    // The room is centred, and bottom is the pixel row of Z = 0 because Z runs upwards.
    const double bottom = Area.top() + (Area.height() + d * scale) / 2;
    v_Origin = QPointF(left, bottom);
    const QRectF room(PixelOf(0, d), PixelOf(w, 0));

    // Each layer covers the one before: background, colour map and box outline, walls, devices,
    // worst point, then dimensions.
    P.fillRect(room, QColor(248, 248, 248));
    // The colour map: one pixel per point, scaled smoothly over the comfort box.
    if (v_HeightIndex >= 0 && !v_Field.Empty()) {
        const QImage cells = CellImage(v_Field, v_Quantity, v_HeightIndex, true);
        // The comfort box's top-left pixel is at (X0, Z1) and its bottom-right pixel at (X1, Z0).
        const QRectF box(PixelOf(in.X0, in.Z1), PixelOf(in.X1, in.Z0));
        P.save();
        P.setRenderHint(QPainter::SmoothPixmapTransform, true);
        P.drawImage(box, cells);
        P.restore();
        P.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
        P.setBrush(Qt::NoBrush);
        P.drawRect(box);
    }
    // The walls.
    P.setPen(QPen(Qt::black, 2));
    P.setBrush(Qt::NoBrush);
    P.drawRect(room);
    // The supply devices.
    P.setPen(QPen(QColor(20, 20, 20), 1.5));
    P.setBrush(QColor(255, 255, 255, 170));
    for (const TComfortDevice& dev : in.Devices) {
        const QPointF c = PixelOf(dev.X, dev.Z);
        // Devices are at least 4 px each way, so they stay visible at small scales; a round device
        // uses SizeX for both axes.
        const double sx = std::max(4.0, dev.SizeX * scale), sz = std::max(4.0, (dev.Round ? dev.SizeX : dev.SizeZ) * scale);
        const QRectF r(c.x() - sx / 2, c.y() - sz / 2, sx, sz);
        if (dev.Round)
            P.drawEllipse(r);
        else
            P.drawRect(r);
    }
    // The worst point of the height.
    const TComfortWorst worst = WorstOfHeight();
    if (worst.Set) {
        const QPointF c = PixelOf(worst.X, worst.Z);
        const double k = std::max(6.0, fm.height() * 0.6);
        // The cross is drawn thick in black and then thin in white on top, so it shows on any map
        // colour.
        P.setPen(QPen(Qt::black, 3));
        P.drawLine(c + QPointF(-k, -k), c + QPointF(k, k));
        P.drawLine(c + QPointF(-k, k), c + QPointF(k, -k));
        P.setPen(QPen(Qt::white, 1.5));
        P.drawLine(c + QPointF(-k, -k), c + QPointF(k, k));
        P.drawLine(c + QPointF(-k, k), c + QPointF(k, -k));
    }
    // Dimensions.
    P.setPen(Qt::black);
    P.drawText(QRectF(room.left(), room.bottom() + fm.height() * 0.6, room.width(), fm.height() * 1.3),
               Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("X  ") + Num(w, 2) + QStringLiteral(" m"));
    P.save();
    // The depth label is rotated a quarter turn about a point just left of the wall's middle, so
    // it reads upwards along the left wall.
    P.translate(room.left() - 4, room.center().y());
    P.rotate(-90);
    P.drawText(QRectF(-room.height() / 2, -fm.height() * 1.3, room.height(), fm.height() * 1.3),
               Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Z  ") + Num(d, 2) + QStringLiteral(" m"));
    P.restore();
}

void TComfortMapView::DrawSidePanel(QPainter& P, const QRectF& Area)
{
    const QFontMetricsF fm(P.font());
    const double line = fm.height() * 1.25;
    const double x = Area.left() + 8;
    const double width = Area.width() - 14;
    double y = Area.top() + 6;
    P.setPen(Qt::black);
    auto text = [&](const QString& T, bool Bold = false) {
        QFont f = P.font();
        f.setBold(Bold);
        P.setFont(f);
        // The wrapped text's height is measured in a tall box and then drawn at that height; y
        // advances by at least one line.
        const QRectF bound = P.boundingRect(QRectF(x, y, width, 1000), Qt::TextWordWrap, T);
        P.drawText(QRectF(x, y, width, bound.height()), Qt::TextWordWrap, T);
        y += std::max(line, bound.height() + line * 0.25);
        f.setBold(false);
        P.setFont(f);
    };
    text(QuantityName(v_Quantity), true);
    if (v_HeightIndex >= 0)
        text(Msg(MSG_ComfortHeight) + QStringLiteral(" ") + Num(v_Field.Heights()[size_t(v_HeightIndex)], 2)
             + QStringLiteral(" m"));

    // The colour bar with the class limits.
    const TScale s = ScaleOf(v_Field, v_Quantity);
    const double barW = std::min(26.0, width * 0.15);
    const double barH = std::clamp(Area.height() * 0.32, 60.0, 220.0);
    const QRectF bar(x, y + fm.height() * 0.5, barW, barH);
    // One stripe of 1 px per bar row, with the top row at Hi. Each stripe is coloured by the value
    // at its centre.
    for (int k = 0; k < int(barH); ++k) {
        const double v = s.Hi - (s.Hi - s.Lo) * (k + 0.5) / barH;
        P.fillRect(QRectF(bar.left(), bar.top() + k, barW, 1.0), QColor(ColorOf(s, v)));
    }
    P.setPen(Qt::black);
    P.setBrush(Qt::NoBrush);
    P.drawRect(bar);
    auto yOf = [&](double V) { return bar.bottom() - (V - s.Lo) / (s.Hi - s.Lo) * barH; };
    auto tick = [&](double V, bool Strong) {
        const double ty = yOf(V);
        P.setPen(QPen(Qt::black, Strong ? 2 : 1));
        P.drawLine(QPointF(bar.left(), ty), QPointF(bar.right() + 5, ty));
        // Labels have no decimals when the range exceeds 10, as on the 0 to 40 draught scale;
        // otherwise they have two.
        P.drawText(QRectF(bar.right() + 8, ty - fm.height() / 2, width - barW - 8, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, Num(V, s.Hi - s.Lo > 10 ? 0 : 2) + QStringLiteral(" ") + s.Unit);
    };
    tick(s.Lo, false);
    tick(s.Hi, false);
    for (double m : s.Marks)
        tick(m, true);
    // The class names between the marks.
    if (!s.Bands.empty() && s.Bands.size() == s.Marks.size() + 1) {
        // The edges are Lo, then the marks, then Hi, so band b lies between edge b and edge b + 1.
        std::vector<double> edges{s.Lo};
        edges.insert(edges.end(), s.Marks.begin(), s.Marks.end());
        edges.push_back(s.Hi);
        QFont f = P.font();
        f.setBold(true);
        P.setFont(f);
        for (size_t b = 0; b < s.Bands.size(); ++b) {
            const double y0 = yOf(edges[b]), y1 = yOf(edges[b + 1]);
            // A band shorter than 0.9 of a text line, or without a name, is left unlabelled.
            if (y0 - y1 < fm.height() * 0.9 || s.Bands[b].isEmpty())
                continue;
            P.drawText(QRectF(bar.right() + 8 + width * 0.45, y1, width * 0.5, y0 - y1), Qt::AlignLeft | Qt::AlignVCenter,
                       s.Bands[b]);
        }
        f.setBold(false);
        P.setFont(f);
    }
    y = bar.bottom() + line;

    // The room's figures.
    const TComfortFigures& r = v_Field.Figures();
    // Shares are fractions: 0.873 shows as "87 %".
    auto pct = [](double Share) { return TConversions::Number2String(Share * 100, 0) + QStringLiteral(" %"); };
    // The room's figures are written only when the field has counted points.
    if (r.Points > 0) {
        if (r.Cooling) {
            text(Msg(MSG_ComfortAdpi) + QStringLiteral(": ") + pct(r.Adpi), true);
        } else {
            text(Msg(MSG_ComfortAdpiHeating));
        }
        text(Msg(MSG_ComfortDraughtClass) + QLatin1Char(':'), true);
        // DraughtShares holds the shares of classes A, B and C, then the share beyond C.
        text(QStringLiteral("A %1   B %2   C %3").arg(pct(r.DraughtShares[0]), pct(r.DraughtShares[1]),
                                                     pct(r.DraughtShares[2])));
        text(Msg(MSG_ComfortBeyondC) + QStringLiteral(": ") + pct(r.DraughtShares[3]));
        text(Msg(MSG_ComfortPmvPpd) + QStringLiteral(": ") + Num(r.MinPmv, 2) + QStringLiteral(" … ") + Num(r.MaxPmv, 2)
             + QStringLiteral(" / ") + Num(r.MinPpd, 0) + QStringLiteral(" … ") + Num(r.MaxPpd, 0) + QStringLiteral(" %"));
        if (r.HasHeadAnkle)
            text(Msg(MSG_ComfortHeadAnkle) + QStringLiteral(": ") + Num(r.HeadAnkle, 1) + QStringLiteral(" K (")
                 + QString::fromUtf8(comfort::ClassName(r.HeadAnkleClass)) + QLatin1Char(')'));
        const TComfortWorst w = WorstOfHeight();
        if (w.Set)
            text(QStringLiteral("× ") + Msg(MSG_ComfortWorstPoint) + QStringLiteral(": ") + Num(w.Value, Digits(v_Quantity))
                 + QStringLiteral(" ") + s.Unit + QStringLiteral(" (x ") + Num(w.X, 2) + QStringLiteral(", z ")
                 + Num(w.Z, 2) + QStringLiteral(" m)"));
    }
}

QPointF TComfortMapView::PixelOf(double X, double Z) const
{
    // Z is subtracted because pixel rows grow downwards while Z grows upwards.
    return {v_Origin.x() + X * v_Scale, v_Origin.y() - Z * v_Scale};
}

bool TComfortMapView::PlanPoint(const QPointF& Pixel, double& X, double& Z) const
{
    // Before any drawing, or after a drawing too small to fit the room, the scale is 0 and no
    // point is found.
    if (!(v_Scale > 0))
        return false;
    // X and Z are written even when the pixel lies outside the room, and points on the walls count
    // as inside.
    X = (Pixel.x() - v_Origin.x()) / v_Scale;
    Z = (v_Origin.y() - Pixel.y()) / v_Scale;
    const TComfortInput& in = v_Field.Input();
    return X >= 0 && Z >= 0 && X <= in.RoomWidth && Z <= in.RoomDepth;
}

QString TComfortMapView::PointText(double X, double Z) const
{
    const TComfortInput& in = v_Field.Input();
    if (v_HeightIndex < 0 || X < in.X0 || X > in.X1 || Z < in.Z0 || Z > in.Z1)
        return {};
    // The field point of the shown height nearest to (X, Z).
    const TComfortPoint& p = v_Field.Near(v_HeightIndex, X, Z);
    return QStringLiteral("x %1 m, z %2 m: %3 m/s, %4 °C, DR %5 %, θ %6 K, PMV %7, PPD %8 %")
        .arg(Num(X, 2), Num(Z, 2), Num(p.Velocity, 2), Num(p.Temp, 1), Num(p.Draught, 1), Num(p.Edt, 1), Num(p.Pmv, 2),
             Num(p.Ppd, 1));
}

QImage TComfortMapView::Picture(const TComfortField& Field, TComfortQuantity Quantity, double Height, QSize Size,
                                bool Legend, const QString& Title)
{
    QImage image(Size, QImage::Format_RGB32);
    // An invalid size, such as 0 × 0, gives a null image that is returned unpainted.
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    // A temporary view with the requested legend and title draws across the whole image.
    TComfortMapView view(Field, Quantity, Height);
    view.SetLegend(Legend);
    view.SetTitle(Title);
    view.Draw(painter, QRectF(0, 0, Size.width(), Size.height()));
    return image;
}

} // namespace brisavent
