#pragma once
// The semicircular rating dial of the report: a ring split into coloured zones from left (good) to
// right (bad), the zone limits written outside the ring and a needle with its value text inside.
// Used for the noise rating of a diffuser (five zones) and for the draught rate of an occupant
// (three zones).
//
// Angles are measured from the left end of the dial: 0 at the left, 180 at the right. Each zone
// spans ten units of the marker value from MinValue on; a value beyond the dial puts the needle at
// its end, never under the dial.

#include "WorldToCanvas.h"

#include <QImage>
#include <QString>

namespace brisavent {

class TGauge : public TWorldToCanvas {
public:
    explicit TGauge(QPainter* TheCanvas);

    // Draws the dial on a Width x Height area. Titles: the zone limits (NrofZones - 1 of them) and
    // the value text, separated by ";".
    void DrawFigure(int NrofZones, double Width, double Height, double MinValue, double MarkerValue,
                    const QString& Titles);

    // The needle's angle from the left end for a marker value: whole degrees within 0..180.
    static int NeedleAngle(int NrofZones, double MinValue, double MarkerValue);
    // The dial on a white picture of Width x Height pixels.
    static QImage Picture(int NrofZones, int Width, int Height, double MinValue, double MarkerValue,
                          const QString& Titles);

    static constexpr double FontSize = 12;

private:
    // The point at Radius on the direction Angle (degrees from the left end) around the centre.
    QPointF Polar(double Angle, double Radius) const;
    void FillRingSector(double FromAngle, double ToAngle, double InnerRadius, double OuterRadius, double CentreX,
                        TColor Color);

    double v_CentreX = 0;
    double v_BaseY = 0;
};

} // namespace brisavent
