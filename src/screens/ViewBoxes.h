#pragma once
// Widgets that host a picture of the core's 2D views on a screen.

#include <QWidget>

#include <functional>
#include <memory>

namespace brisavent {

class THumanFigure;

// The human figure of the Preferences screen: drawn as large as the box allows, centred, feet on
// the box's bottom, with its measuring points. A click on a point removes it; a click on the
// figure adds one, up to five. PointsChanged runs after every change a click makes.
class TFigureBox : public QWidget {
public:
    explicit TFigureBox(QWidget* Parent = nullptr);
    ~TFigureBox() override;

    THumanFigure& Figure() { return *v_Figure; }
    void SetPointsChanged(std::function<void()> Changed) { v_Changed = std::move(Changed); }
    // Pixels per metre of the figure in the current size (0 while the box has no size).
    double FigureScale() const;
    // The figure's left edge (m) in the current size.
    double FigureLeft() const;
    // The pixel of a figure point (m, from the figure's left edge and the floor, height scale 1).
    QPointF PointToPixel(double X, double Y) const;
    // What a click at the pixel does (as a mouse release there).
    void ClickAt(const QPointF& Pixel);

    QSize sizeHint() const override { return {220, 300}; }
    QSize minimumSizeHint() const override { return {160, 220}; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    std::unique_ptr<THumanFigure> v_Figure;
    std::function<void()> v_Changed;
};

} // namespace brisavent
