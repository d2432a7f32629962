#include "HumanFigure.h"

#include "LabelPlacer.h"

#include "Acoustic.h"
#include "ClSimSetting.h"

#include <cmath>

namespace brisavent {

namespace {
constexpr int kColorPoint = 24;        // a user's measuring point, the averages, the chest
constexpr int kColorIntersection = 25; // a measuring point reached by a jet
constexpr TColor kBlack = 0xFF000000;
constexpr TColor kWhite = 0xFFFFFFFF;
constexpr double kBodyOpacity = 0.1;
}

THumanFigure::THumanFigure(QPainter* TheCanvas) : TWorldToCanvas(TheCanvas)
{
    SetFontSize(FontSize);
    v_CharWidth = GetCharWidth();
    v_TextHeight = GetCharHeight();
    ClearIntersections();
    SetHeightScale(FigureHeight);
    SetSoundLevels(1, 1);
}

void THumanFigure::SetParentSettings(double OriginX, double OriginY, double Scale)
{
    SetOriginX(OriginX);
    SetOriginY(OriginY);
    SetScaleX(Scale);
    SetScaleY(Scale);
    const bool valid = HasValidScale();
    v_WorldPointRadius = valid ? v_CharWidth / 2 / Scale : 0;
    v_WorldTextHeight = valid ? v_TextHeight / Scale : 0;
}

void THumanFigure::DrawFigure(double OriginX, double OriginY, const Cls_SimSetting* SimSetting, bool ShowTexts)
{
    if (!CanDraw())
        return;
    const double a = GetHeightScale();
    DrawBody(OriginX, OriginY, a);
    // No text covers the occupant or its measuring points.
    if (TLabelPlacer* placer = GetLabelPlacer(); placer && ShowTexts) {
        placer->Occupy(QRectF(PointToPixelPoint(OriginX, OriginY - FigureHeight * a),
                              PointToPixelPoint(OriginX + FigureWidth * a, OriginY))
                           .normalized());
        const double r = v_CharWidth / 2;
        for (const TIntersection& p : GetSimResults())
            if (p.IsSet()) {
                const QPointF c = PointToPixelPoint(OriginX + p.Humanpoint.X * a, OriginY - p.Humanpoint.Y * a);
                placer->Occupy(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
            }
    }

    SetBrushOpacity(1);
    // The occupant's results are shown in either profile once a run has placed its points.
    const bool withResults = SimSetting && AnyPointSet();
    if (withResults)
        CalcDraughtRate(SimSetting->GetRoomTemp());
    DrawPoints(OriginX, OriginY, a, withResults, ShowTexts);
    if (withResults)
        DrawAverages(OriginX, OriginY, a, ShowTexts);
    SetFontColor(kBlack);
}

void THumanFigure::DrawBody(double OriginX, double OriginY, double a)
{
    const double width = FigureWidth * a;
    const double centre = OriginX + CenterX * a;
    SetPenColor(kBlack);
    SetPenStyle(Qt::SolidLine);
    SetBrushColor(kBlack);
    SetBrushStyle(BrushSolid);
    SetPenOpacity(kBodyOpacity);
    SetBrushOpacity(kBodyOpacity);

    const double head = HeadDiameter * a;
    const double headTop = OriginY - FigureHeight * a;
    FillEllipse(centre - head / 2, headTop, centre + head / 2, headTop + head);
    const double bodyBottom = OriginY - BodyBottom * a;
    FillRoundRectangle(OriginX, bodyBottom - BodyHeight * a, OriginX + width, bodyBottom, BodyCorner * a,
                       BodyCorner * a);
    const double legs = LegWidth * a;
    const double legsLeft = centre - legs / 2;
    FillRectangle(legsLeft, bodyBottom, legsLeft + legs, OriginY);

    // White strokes: between the legs, along the arms, and the feet on the floor line.
    SetPenColor(kWhite);
    SetPenOpacity(1);
    DrawLine(centre, OriginY, centre, OriginY - LegSplit * a);
    DrawLine(legsLeft, bodyBottom, legsLeft, bodyBottom - LegSplit * a);
    DrawLine(legsLeft + legs, bodyBottom, legsLeft + legs, bodyBottom - LegSplit * a);
    const double foot = legs / 4;
    DrawArc(legsLeft + legs / 4, OriginY, foot, foot, 270, 180);
    DrawArc(legsLeft + legs * 3 / 4, OriginY, foot, foot, 270, 180);
}

void THumanFigure::DrawPoints(double OriginX, double OriginY, double a, bool WithDraught, bool ShowTexts)
{
    const double diameter = ShowTexts ? v_WorldPointRadius : v_WorldPointRadius / 2;
    const double T = v_WorldTextHeight;
    const TIntersections& points = GetSimResults();
    for (int i = 0; i < PointCount; ++i) {
        const TIntersection& p = points[size_t(i)];
        if (!p.IsSet())
            continue;
        const bool reached = p.SpeedAtPoint > 0;
        const TColor color = TColors::GetColor(reached ? kColorIntersection : kColorPoint);
        const double x = OriginX + p.Humanpoint.X * a;
        const double y = OriginY - p.Humanpoint.Y * a;
        SetPenColor(color);
        SetBrushColor(color);
        SetFontColor(color);
        DrawCircle(x, y, diameter, false);
        if (!ShowTexts)
            continue;
        QString label = QStringLiteral("P") + QString::number(i + 1);
        if (WithDraught && reached)
            label += QStringLiteral(" (") + GetDraughtData(p.SpeedAtPoint, p.TempAtPoint, p.DRAtPoint)
                     + QStringLiteral(")");
        // Left of the centre line the label ends at the point, otherwise it starts there.
        const bool leftHalf = p.Humanpoint.X * a + v_WorldPointRadius < CenterX * a;
        AlignTextOut(x, y - 1.5 * T, label, leftHalf ? AlignTrailing : AlignLeading);
    }
}

void THumanFigure::DrawAverages(double OriginX, double OriginY, double a, bool ShowTexts)
{
    const double T = v_WorldTextHeight;
    const double centre = OriginX + CenterX * a;
    const TColor color = TColors::GetColor(kColorPoint);
    SetPenColor(color);
    SetBrushColor(color);
    SetFontColor(color);
    if (ShowTexts) {
        double velocity = 0;
        double temperature = 0;
        double draughtRate = 0;
        GetAverageHuman(velocity, temperature, draughtRate);
        const QString text = GetDraughtData(velocity, temperature, draughtRate);
        const double half = FigureHeight * a / 2;
        bool crowded = false;
        for (const TIntersection& p : GetSimResults())
            crowded = crowded || (p.IsSet() && std::fabs(p.Humanpoint.Y * a - half) < T);
        if (crowded)
            AlignTextOut(centre - HeadDiameter * a / 2, OriginY - FigureHeight * a - T, text, AlignTrailing);
        else
            AlignTextOut(centre, OriginY - half, text, AlignCentre);
    }
    const double diameter = ShowTexts ? v_WorldPointRadius : v_WorldPointRadius / 2;
    const double chestY = OriginY - ChestHeight * a;
    DrawCircle(centre, chestY, diameter, false);
    if (ShowTexts) {
        // Each level a quarter line from its point, on the side away from the points' labels
        // (which stand above their points).
        AlignTextOut(centre, chestY + T / 4, TAcoustic::DBAToString(GetSoundAtChest()), AlignCentre);
        AlignTextOut(centre, OriginY - HeadHeight * a + T / 4, TAcoustic::DBAToString(GetSoundAtHead()),
                     AlignCentre);
    }
}

} // namespace brisavent
