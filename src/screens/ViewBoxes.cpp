/*
 * Shows the human figure scaled to fit the box, centred, with its feet on the bottom edge, and
 * turns left-button releases into adding or removing a measuring point. One scale and one left
 * offset, both recomputed from the current size, serve drawing, clicks and PointToPixel alike, so
 * a click maps back to the coordinates the drawing used.
 */
#include "ViewBoxes.h"

#include "HumanFigure.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace brisavent {

TFigureBox::TFigureBox(QWidget* Parent) : QWidget(Parent), v_Figure(std::make_unique<THumanFigure>(nullptr))
{
    setObjectName(QStringLiteral("PB_Human"));
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TFigureBox::~TFigureBox() = default;

double TFigureBox::FigureScale() const
{
    // The smaller of the two fits wins, so the whole figure shows; a box with no size, or a NaN,
    // gives 0 because it fails s > 0.
    const double s = std::min(height() / THumanMeasuringPoints::FigureHeight, width() / THumanMeasuringPoints::FigureWidth);
    return s > 0 ? s : 0;
}

double TFigureBox::FigureLeft() const
{
    const double s = FigureScale();
    return s > 0 ? (width() / s - THumanMeasuringPoints::FigureWidth) / 2 : 0;
}

QPointF TFigureBox::PointToPixel(double X, double Y) const
{
    const double s = FigureScale();
    return {(FigureLeft() + X) * s, height() - Y * s};
}

void TFigureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = FigureScale();
    if (!(s > 0))
        return;
    v_Figure->Reassign(&painter);
    v_Figure->SetParentSettings(0, 0, s);
    v_Figure->SetSimOffset(FigureLeft());
    v_Figure->DrawFigure(FigureLeft(), height() / s, nullptr, true);
    v_Figure->Reassign(nullptr);
}

void TFigureBox::ClickAt(const QPointF& Pixel)
{
    const double s = FigureScale();
    if (!(s > 0))
        return;
    // The same offset as the drawing, so the figure reads the click in the coordinates it was
    // drawn in; y is flipped to count up from the floor.
    v_Figure->SetSimOffset(FigureLeft());
    v_Figure->AddRemovePoint(Pixel.x() / s, (height() - Pixel.y()) / s);
    if (v_Changed)
        v_Changed();
    update();
}

void TFigureBox::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        ClickAt(Event->position());
    QWidget::mouseReleaseEvent(Event);
}

} // namespace brisavent
