/*
 * Holds pen, brush and font properties in fields and mirrors them onto a QPainter. Each setter
 * stores its value and at once pushes the whole pen, brush or font to the painter through
 * ApplyPen, ApplyBrush or ApplyFont. Reassign points the object at another painter and reapplies
 * all three, so a painter swapped in mid-drawing starts with the same look. Every drawing call
 * does nothing while no painter is set. Text gets its own font colour by swapping the painter's
 * pen around the draw.
 */
#include "ReportCanvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace brisavent {

namespace {
QColor ToQColor(TColor C)
{
    // The value is taken as a QRgb with its alpha in the top byte.
    return QColor::fromRgba(C);
}
}

TReportCanvas::TReportCanvas(QPainter* TheCanvas)
    : v_FontName(TEmbeddedFont::ScreenFontFamily())
{
    // Construction goes through Reassign, so a painter given here gets the defaults at once. A
    // null painter leaves them to be applied by a later Reassign.
    Reassign(TheCanvas);
}

void TReportCanvas::Reassign(QPainter* TheCanvas)
{
    v_Canvas = TheCanvas;
    ApplyPen();
    ApplyBrush();
    ApplyFont();
}

void TReportCanvas::SetPenColor(TColor TheColor)
{
    v_PenColor = TheColor;
    ApplyPen();
}

void TReportCanvas::SetPenWidth(double TheWidth)
{
    v_PenWidth = TheWidth;
    ApplyPen();
}

void TReportCanvas::SetBrushColor(TColor TheColor)
{
    v_BrushColor = TheColor;
    ApplyBrush();
}

void TReportCanvas::SetBrushStyle(TBrushKind TheKind)
{
    v_BrushStyle = TheKind;
    ApplyBrush();
}

void TReportCanvas::SetFontName(const QString& TheName)
{
    v_FontName = TheName;
    ApplyFont();
}

void TReportCanvas::SetFontSize(double TheSize)
{
    v_FontSize = TheSize;
    ApplyFont();
}

void TReportCanvas::SetFontStyles(TFontStyles TheStyles)
{
    v_FontStyles = TheStyles;
    ApplyFont();
}

void TReportCanvas::ApplyPen()
{
    if (!v_Canvas)
        return;
    QPen pen(ToQColor(v_PenColor));
    pen.setWidthF(v_PenWidth);
    // Flat caps and mitre joins make lines end exactly at their given end points, without half the
    // pen width added beyond them.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    v_Canvas->setPen(pen);
}

void TReportCanvas::ApplyBrush()
{
    // Only BrushSolid fills. Any other kind clears the brush, so DrawRectangle then draws the
    // outline alone.
    if (v_Canvas)
        v_Canvas->setBrush(v_BrushStyle == BrushSolid ? QBrush(ToQColor(v_BrushColor)) : QBrush(Qt::NoBrush));
}

void TReportCanvas::ApplyFont()
{
    if (!v_Canvas)
        return;
    QFont font(v_FontName);
    // Sizes are in pixels of the device, as the layout measured them; design widths without
    // hinting or kerning, so that the drawn text is as wide as measured.
    const int dpi = v_Canvas->device() ? v_Canvas->device()->logicalDpiY() : 96;
    // Pixels become points as pixels × 72 / dpi: the default 14 gives 10.5 points at 96 dpi and
    // 8.4 at 120 dpi. A size of zero or less becomes 1 point.
    font.setPointSizeF(v_FontSize > 0 ? v_FontSize * 72.0 / (dpi > 0 ? dpi : 96) : 1);
    font.setBold(v_FontStyles & StyleBold);
    font.setItalic(v_FontStyles & StyleItalic);
    font.setUnderline(v_FontStyles & StyleUnderline);
    font.setStrikeOut(v_FontStyles & StyleStrikeOut);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    v_Canvas->setFont(font);
}

void TReportCanvas::DrawLine(double X1, double Y1, double X2, double Y2)
{
    if (v_Canvas)
        v_Canvas->drawLine(QPointF(X1, Y1), QPointF(X2, Y2));
}

void TReportCanvas::DrawRectangle(double X1, double Y1, double X2, double Y2)
{
    // normalized() lets the two corners be given in any order.
    if (v_Canvas)
        v_Canvas->drawRect(QRectF(QPointF(X1, Y1), QPointF(X2, Y2)).normalized());
}

void TReportCanvas::FillRectangle(double X1, double Y1, double X2, double Y2)
{
    // The fill uses the brush colour whatever v_BrushStyle says, and no outline is drawn.
    if (v_Canvas)
        v_Canvas->fillRect(QRectF(QPointF(X1, Y1), QPointF(X2, Y2)).normalized(), ToQColor(v_BrushColor));
}

void TReportCanvas::DrawBitmap(const QImage& TheBitmap, double X, double Y)
{
    if (v_Canvas && !TheBitmap.isNull())
        v_Canvas->drawImage(QPointF(X, Y), TheBitmap);
}

void TReportCanvas::DrawResizeBitmap(const QImage& TheBitmap, double X, double Y, double NewWidth, double NewHeight)
{
    if (!v_Canvas || TheBitmap.isNull() || NewWidth <= 0 || NewHeight <= 0)
        return;
    // The caller's smoothing hint is saved and restored, so scaling is smooth only for this draw.
    const bool smooth = v_Canvas->testRenderHint(QPainter::SmoothPixmapTransform);
    v_Canvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
    v_Canvas->drawImage(QRectF(X, Y, NewWidth, NewHeight), TheBitmap);
    v_Canvas->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void TReportCanvas::AlignTextOut(double X, double Y, const QString& TheText, TTextAlign Alignment)
{
    if (!v_Canvas || TheText.isEmpty())
        return;
    const QFontMetricsF metrics(v_Canvas->font(), v_Canvas->device());
    const double width = metrics.horizontalAdvance(TheText);
    double x = X;
    // The start is shifted by the measured width. A text 80 wide at X = 100 starts at 60 when
    // centred and at 20 when trailing.
    if (Alignment == AlignCentre)
        x = X - width / 2;
    else if (Alignment == AlignTrailing)
        x = X - width;
    // The painter's pen is swapped for the font colour and then put back, so pen colour and text
    // colour stay independent.
    const QPen pen = v_Canvas->pen();
    v_Canvas->setPen(ToQColor(v_FontColor));
    // Adding the ascent moves from the requested top edge to the baseline that drawText expects.
    v_Canvas->drawText(QPointF(x, Y + metrics.ascent()), TheText);
    v_Canvas->setPen(pen);
}

} // namespace brisavent
