#pragma once
// The comfort map: the plan of a room seen from above with a colour map of one quantity of its
// comfort field at one height, the supply devices, the comfort box, the worst point of that
// height marked, and beside it the colour legend with the class limits, the ADPI (or its note in
// heating), the shares of the draught classes, the PMV/PPD range and the head-to-ankle difference.
//
// Drawn with QPainter on any paint device, without widgets: the simulation screen paints it in
// its view, the command line and the report draw it into a QImage. X runs to the right, Z (the
// room's depth) upwards from the front wall at the bottom.

#include "ComfortField.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace brisavent {

class TComfortMapView {
public:
    // Field must outlive the view.
    TComfortMapView(const TComfortField& Field, TComfortQuantity Quantity, double Height);

    void SetLegend(bool Legend) { v_Legend = Legend; }
    void SetTitle(const QString& Title) { v_Title = Title; }
    TComfortQuantity Quantity() const { return v_Quantity; }
    // The index of the field's height the map shows (−1 for an empty field).
    int HeightIndex() const { return v_HeightIndex; }

    // Draws into Area of Painter; the layout is kept for PlanPoint.
    void Draw(QPainter& Painter, const QRectF& Area);
    // The plan point under a pixel of the last drawing; false outside the room.
    bool PlanPoint(const QPointF& Pixel, double& X, double& Z) const;
    // The pixel of a plan point in the last drawing.
    QPointF PixelOf(double X, double Z) const;
    // "x 1.20 m, z 2.40 m: 0.21 m/s, 24.1 °C, DR 12.3 %, θ −0.6 K, PMV −0.31, PPD 6.9 %" for the
    // point of the shown height nearest (X, Z); empty outside the comfort box.
    QString PointText(double X, double Z) const;
    // The point of the shown height that is worst for the quantity: the highest velocity or
    // draught rate, the temperature farthest from the room's, θ farthest outside the ADPI's range,
    // the largest |PMV|.
    TComfortWorst WorstOfHeight() const;

    // The picture of Size pixels, white background.
    static QImage Picture(const TComfortField& Field, TComfortQuantity Quantity, double Height, QSize Size,
                          bool Legend = true, const QString& Title = QString());

    // The name of a quantity in the user's language, with its unit.
    static QString QuantityName(TComfortQuantity Quantity);
    // The colour scale of a quantity: its range and the limits it marks.
    struct TScale {
        double Lo = 0, Hi = 1;
        bool Diverging = false;
        std::vector<double> Marks;
        std::vector<QString> Bands; // the class names between the marks (may be empty)
        QString Unit;
    };
    static TScale ScaleOf(const TComfortField& Field, TComfortQuantity Quantity);
    static QRgb ColorOf(const TScale& Scale, double Value);
    // The colours of the points of height index H, one pixel a point: column I, row J (row 0 at
    // the smallest Z unless TopRowFirst: then at the largest, as a picture shows the plan).
    static QImage CellImage(const TComfortField& Field, TComfortQuantity Quantity, int H, bool TopRowFirst);

private:
    void DrawPlan(QPainter& P, const QRectF& Area);
    void DrawSidePanel(QPainter& P, const QRectF& Area);

    const TComfortField& v_Field;
    TComfortQuantity v_Quantity;
    int v_HeightIndex = -1;
    bool v_Legend = true;
    QString v_Title;
    // The last drawing's plan: pixel = Origin + (X, −Z)·Scale.
    QPointF v_Origin;
    double v_Scale = 0;
};

} // namespace brisavent
