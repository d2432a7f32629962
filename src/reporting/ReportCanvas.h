#pragma once
// The drawing target of the report's screen renderers (tables, the document preview): the part of
// the 2D drawing base they use, under the same operation names, drawing on a QPainter of any paint
// device with world coordinates equal to pixels (origin 0, scale 1).
//
// The renderers derive from this class and use nothing else of the painter, so they can move onto
// the view's drawing base by changing their base class.

#include "TextAttrsManager.h"

#include <QImage>
#include <QString>

class QPainter;

namespace brisavent {

enum TBrushKind : int { BrushNone = 0, BrushSolid = 1 };

class TReportCanvas {
public:
    explicit TReportCanvas(QPainter* TheCanvas);
    virtual ~TReportCanvas() = default;
    TReportCanvas(const TReportCanvas&) = delete;
    TReportCanvas& operator=(const TReportCanvas&) = delete;

    // Draws on another painter from now on; the properties are applied to it.
    void Reassign(QPainter* TheCanvas);
    QPainter* GetCanvas() const { return v_Canvas; }

    void SetPenColor(TColor TheColor);
    TColor GetPenColor() const { return v_PenColor; }
    void SetPenWidth(double TheWidth);
    double GetPenWidth() const { return v_PenWidth; }
    void SetBrushColor(TColor TheColor);
    TColor GetBrushColor() const { return v_BrushColor; }
    void SetBrushStyle(TBrushKind TheKind);
    TBrushKind GetBrushStyle() const { return v_BrushStyle; }
    void SetFontName(const QString& TheName);
    QString GetFontName() const { return v_FontName; }
    void SetFontSize(double TheSize);
    double GetFontSize() const { return v_FontSize; }
    void SetFontStyles(TFontStyles TheStyles);
    TFontStyles GetFontStyles() const { return v_FontStyles; }
    void SetFontColor(TColor TheColor) { v_FontColor = TheColor; }
    TColor GetFontColor() const { return v_FontColor; }

    // A line; a rectangle filled with the brush (unless its kind is none) and outlined with the pen.
    void DrawLine(double X1, double Y1, double X2, double Y2);
    void DrawRectangle(double X1, double Y1, double X2, double Y2);
    // The fill only, whatever the brush's kind.
    void FillRectangle(double X1, double Y1, double X2, double Y2);
    // A picture at its pixel size, or stretched, with its top-left corner at (X, Y).
    void DrawBitmap(const QImage& TheBitmap, double X, double Y);
    void DrawResizeBitmap(const QImage& TheBitmap, double X, double Y, double NewWidth, double NewHeight);
    // Text in the font colour with its top at Y: centred on X, starting at X or ending at X.
    void AlignTextOut(double X, double Y, const QString& TheText, TTextAlign Alignment);

private:
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();

    QPainter* v_Canvas = nullptr;
    TColor v_PenColor = 0xFF000000;
    double v_PenWidth = 0.75;
    TColor v_BrushColor = 0xFF000000;
    TBrushKind v_BrushStyle = BrushNone;
    TColor v_FontColor = 0xFF000000;
    QString v_FontName;
    double v_FontSize = 14;
    TFontStyles v_FontStyles = 0;
};

} // namespace brisavent
