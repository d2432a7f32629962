#pragma once
// The person shown in a simulation section and on the Preferences screen: the measuring points
// and their results (THumanMeasuringPoints) drawn as a figure standing on the floor, with each
// point's label and draught data, the averages and the sound levels at the head and the chest.

#include "HumanMeasuringPoints.h"
#include "WorldToCanvas.h"

namespace brisavent {
class Cls_SimSetting;

class THumanFigure : public TWorldToCanvas, public THumanMeasuringPoints {
public:
    // Proportions of the figure at height scale 1 (m), besides those of the measuring points.
    static constexpr double HeadDiameter = 0.2802197;
    static constexpr double BodyBottom = 0.6725276; // the top of the legs
    static constexpr double BodyHeight = 0.7472527;
    static constexpr double BodyCorner = 0.1120879;
    static constexpr double LegWidth = 0.4296703;
    static constexpr double LegSplit = 0.5604395;   // the height of the line between the legs
    static constexpr double FontSize = 12;

    // Font size 12; every point unset, offset 0, height scale 1, both sound levels 1. TheCanvas
    // may be null until the figure is drawn (see Reassign).
    explicit THumanFigure(QPainter* TheCanvas);

    // The drawing origin and both scales (pixels per metre). A scale that is not positive leaves
    // the figure undrawable until a valid one is given.
    void SetParentSettings(double OriginX, double OriginY, double Scale);

    // Takes the points, their results and the sound levels a simulation found (the figure's
    // drawing state stays).
    void TakeResults(const THumanMeasuringPoints& Results) { static_cast<THumanMeasuringPoints&>(*this) = Results; }

    // Draws the figure with its lower-left corner at the world point (OriginX, OriginY); world Y
    // grows downward, so heights are subtracted from OriginY. SimSetting may be null (the
    // Preferences screen): then no draught data is computed or shown. Without ShowTexts (a
    // thumbnail) the dots are half as large and nothing is written.
    void DrawFigure(double OriginX, double OriginY, const Cls_SimSetting* SimSetting, bool ShowTexts);

    double GetWorldPointRadius() const { return v_WorldPointRadius; }
    double GetWorldTextHeight() const { return v_WorldTextHeight; }
    double GetCharWidthAt12() const { return v_CharWidth; }
    double GetTextHeightAt12() const { return v_TextHeight; }

private:
    void DrawBody(double OriginX, double OriginY, double a);
    void DrawPoints(double OriginX, double OriginY, double a, bool WithDraught, bool ShowTexts);
    void DrawAverages(double OriginX, double OriginY, double a, bool ShowTexts);

    double v_CharWidth = 0;
    double v_TextHeight = 0;
    double v_WorldPointRadius = 0;
    double v_WorldTextHeight = 0;
};

} // namespace brisavent
