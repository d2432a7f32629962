#pragma once
// The 2D drawing base: draws in world coordinates (metres, or any unit the caller chooses) on a
// QPainter through a linear mapping to pixels,
//
//     pixel X = world X · ScaleX + OriginX,   pixel Y = world Y · ScaleY + OriginY,
//
// with a current pen, brush and font, five slots in which a set of these can be saved and
// restored, aligned text and a temporary rotation. The human figure, the surface and section
// views and the report's drawers derive from it. It paints any QPaintDevice (a widget, a QImage,
// a PDF page) and needs no display; it never owns the painter.
//
// Conventions every descendant relies on:
// - Scales are positive: world Y grows downward like pixel Y. A view that draws heights upward
//   subtracts them from a base line. While a scale is zero, negative or not finite nothing is
//   drawn and PixelToWorld refuses (a paint box too small, a surface of zero size).
// - A shape is filled first with the brush at the brush opacity (unless the fill kind is None)
//   and then outlined with the pen at the pen opacity. The Fill* operations fill only, whatever
//   the fill kind.
// - Font sizes are nominal pixels at 96 dpi: a size of 12 gives a 12-pixel em on every device,
//   whatever its resolution. Text is measured and drawn with the same font object (Liberation
//   Sans unless another family is set, kerning off, no hinting), so a measured width is the
//   width drawn.
// - A line of text is LineHeight() pixels high: the font's ascent plus its descent. That is the
//   "height of a text" everywhere (GetCharHeight, the text box of AlignTextOut, the views' line
//   spacing, the report's rows). Text is placed by the top of that box.
// - Colours are ARGB (TColor). The font colour is used when text is drawn, at the brush opacity.

#include "PreferenceStores.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <cstdint>
#include <vector>

class QImage;
class QPainter;
class QPaintDevice;

namespace brisavent {

// How the inside of a shape is painted.
enum TBrushKind : int { BrushNone = 0, BrushSolid = 1, BrushGradient = 2 };

// Font styles, combined as bits.
enum TFontStyle : std::uint8_t { StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8 };
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles AllFontStyles = StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut;

// Where the given X lies on a line of text (or of a picture or table): its centre, its start or
// its end.
enum TTextAlign : int { AlignCentre = 0, AlignLeading = 1, AlignTrailing = 2 };

// One saved set of drawing properties.
struct WCDrawProperties {
    TColor PenColor = 0xFF000000;
    Qt::PenStyle PenStyle = Qt::SolidLine;
    double PenWidth = 0.75;
    double PenOpacity = 1;
    TColor BrushColor = 0xFF000000;
    TBrushKind BrushStyle = BrushNone;
    double BrushOpacity = 1;
    TColor FontColor = 0xFF000000;
    double FontSize = 14;
    TFontStyles FontStyles = 0;
    QString FontName;
    bool operator==(const WCDrawProperties&) const = default;
};

// The save slots, numbered 1..5 (WCDrawPropRange).
constexpr int WCDrawPropFirst = 1;
constexpr int WCDrawPropLast = 5;
using WCDrawSaveSet = std::array<WCDrawProperties, WCDrawPropLast>;

class TLabelPlacer;

class TWorldToCanvas {
public:
    // The family that stands for the design's "Arial" on every platform we build for.
    static const QString DefaultFontName;
    static constexpr double DefaultFontSize = 14;

    // Origin (0, 0), both scales 1, current point (0, 0), default properties; every slot holds
    // the defaults. TheCanvas may be null: text is then measured as on a 96-dpi image, and
    // nothing is drawn until a painter is assigned.
    explicit TWorldToCanvas(QPainter* TheCanvas);
    virtual ~TWorldToCanvas();
    TWorldToCanvas(const TWorldToCanvas&) = delete;
    TWorldToCanvas& operator=(const TWorldToCanvas&) = delete;

    // Draws on another painter from now on; the properties are applied to it.
    void Reassign(QPainter* TheCanvas);
    QPainter* GetCanvas() const { return v_Canvas; }

    // ---- The mapping.
    void SetOriginX(double TheVal) { v_OriginX = TheVal; }
    double GetOriginX() const { return v_OriginX; }
    void SetOriginY(double TheVal) { v_OriginY = TheVal; }
    double GetOriginY() const { return v_OriginY; }
    void SetScaleX(double TheVal) { v_ScaleX = TheVal; }
    double GetScaleX() const { return v_ScaleX; }
    void SetScaleY(double TheVal) { v_ScaleY = TheVal; }
    double GetScaleY() const { return v_ScaleY; }
    // Both scales become the smaller of the two, so that circles stay round.
    void EqualizeScales();
    // Both scales are positive and finite: the mapping can be drawn and inverted.
    bool HasValidScale() const;

    void WorldToPixel(double WX, double WY, double& X, double& Y) const;
    // False (and WX, WY untouched) while a scale is not valid.
    bool PixelToWorld(double X, double Y, double& WX, double& WY) const;
    QPointF PointToPixelPoint(double X, double Y) const;

    // ---- Properties. Each setter applies at once to the painter, except the opacities and the
    // font colour, which are used when a shape or a text is drawn.
    void SetPenColor(TColor TheVal); // also makes the stroke solid
    TColor GetPenColor() const { return v_Props.PenColor; }
    void SetPenWidth(double TheVal);
    double GetPenWidth() const { return v_Props.PenWidth; }
    void SetPenStyle(Qt::PenStyle TheVal);
    Qt::PenStyle GetPenStyle() const { return v_Props.PenStyle; }
    void SetPenOpacity(double TheVal) { v_Props.PenOpacity = TheVal; }
    double GetPenOpacity() const { return v_Props.PenOpacity; }
    void SetBrushColor(TColor TheVal);
    TColor GetBrushColor() const { return v_Props.BrushColor; }
    void SetBrushStyle(TBrushKind TheVal);
    TBrushKind GetBrushStyle() const { return v_Props.BrushStyle; }
    void SetBrushOpacity(double TheVal) { v_Props.BrushOpacity = TheVal; }
    double GetBrushOpacity() const { return v_Props.BrushOpacity; }
    // The two colours of the gradient fill (from the start position to the end).
    void SetBrushGradient(TColor BrushColor1, TColor BrushColor2);
    // Vertical: the gradient runs across X, from the right edge of the shape to its left;
    // otherwise across Y, from its top to its bottom.
    void SetBrushGradientPosition(bool Vertical);
    void SetFontName(const QString& TheVal);
    QString GetFontName() const { return v_Props.FontName; }
    void SetFontColor(TColor TheVal) { v_Props.FontColor = TheVal; }
    TColor GetFontColor() const { return v_Props.FontColor; }
    void SetFontSize(double TheVal);
    double GetFontSize() const { return v_Props.FontSize; }
    void SetFontStyles(TFontStyles TheVal);
    TFontStyles GetFontStyles() const { return v_Props.FontStyles; }
    // Pen black, solid, 0.75 px, opaque; brush black, no fill, opaque; font black, 14, plain,
    // the default family.
    void SetDefaultProperties();
    const WCDrawProperties& GetCurrentProperties() const { return v_Props; }
    // Saves the current properties into slot Location (1..5); GetProperties restores them from
    // it and applies them. A location outside 1..5 is ignored.
    void SetProperties(int Location);
    void GetProperties(int Location);

    static TColor ComposeColor(int R, int G, int B);
    static void DecomposeColor(TColor TheColor, int& R, int& G, int& B);

    // ---- Text metrics, with the current font.
    // The font for a family, nominal size and styles, as every text of the program is drawn.
    static QFont MakeFont(const QString& Name, double Size, TFontStyles Styles, const QPaintDevice* Device);
    // The height of a line of text in the font (ascent + descent), pixels.
    static double LineHeight(const QFont& Font, const QPaintDevice* Device);
    static double TextWidth(const QFont& Font, const QPaintDevice* Device, const QString& Text);
    double GetCharHeight() const; // a line's height, pixels
    double GetCharWidth() const;  // the width of "W", pixels
    double GetTextWidth(const QString& TheStr) const;
    // The same in world units.
    double GetTextSize(const QString& TheStr) const;
    double GetTextHeight() const;
    const QFont& GetFont() const { return v_Font; }

    // ---- Drawing, in world coordinates.
    void MoveTo(double X, double Y);
    void LineTo(double X, double Y);
    void DrawLine(double X1, double Y1, double X2, double Y2);
    void DrawRectangle(double X1, double Y1, double X2, double Y2);
    // Radii in world units, each scaled by its own axis.
    void DrawRoundRectangle(double X1, double Y1, double X2, double Y2, double RadiusX, double RadiusY);
    // A square of side Size centred on (X, Y), each half side scaled by its own axis; WithCross
    // adds both diagonals.
    void DrawSquare(double X, double Y, double Size, bool WithCross);
    void DrawEllipse(double X1, double Y1, double X2, double Y2);
    // Pixel radius Radius · ScaleX.
    void DrawCircle(double X, double Y, double Radius);
    // Pixel radius Diameter · ScaleX / 2; WithCross adds two lines crossing at 45° through the
    // centre, each reaching radius · cos 45° from it.
    void DrawCircle(double X, double Y, double Diameter, bool WithCross);
    // The arc of the ellipse inscribed in the rectangle that runs clockwise (on the screen) from
    // the direction of (EndX, EndY) to the direction of (StartX, StartY), both seen from the
    // centre. The arc of a flat ellipse (a radius of 0) is drawn as the line it lies on.
    void DrawArc(double X1, double Y1, double X2, double Y2, double StartX, double StartY, double EndX, double EndY);
    // An elliptic arc (outline only); angles in degrees, clockwise on the screen from the
    // positive X axis.
    void DrawArc(double CenterX, double CenterY, double RadiusX, double RadiusY, double StartAngle, double SweepAngle);
    void DrawPolygon(const std::vector<QPointF>& Points);
    void DrawPixelPolygon(const std::vector<QPointF>& PixelPoints);
    void FillRectangle(double X1, double Y1, double X2, double Y2);
    void FillRoundRectangle(double X1, double Y1, double X2, double Y2, double RadiusX, double RadiusY);
    void FillEllipse(double X1, double Y1, double X2, double Y2);
    void FillCircle(double X, double Y, double Radius);
    void FillPolygon(const std::vector<QPointF>& Points);
    // The image at its own pixel size (or stretched) with its top-left corner at (X, Y), at the
    // brush opacity.
    void DrawBitmap(const QImage& TheBitmap, double X, double Y);
    void DrawResizeBitmap(const QImage& TheBitmap, double X, double Y, double NewWidth, double NewHeight);

    // Text in the font colour at the brush opacity; its top at pixel Y of the world point; its
    // centre, start or end at X.
    void TextOut(double X, double Y, const QString& TheText);
    void AlignTextOut(double X, double Y, const QString& TheText, TTextAlign Alignment);
    // The same on a rectangle of the text's size filled with Background.
    void AlignBGTextOut(double X, double Y, const QString& TheText, TTextAlign Alignment, TColor Background);
    // The pixel rectangle a text would take (its top at Y).
    QRectF TextRect(double X, double Y, const QString& TheText, TTextAlign Alignment) const;
    // Texts drawn from now on are placed by Placer, clear of each other and of what it holds,
    // each on a light halo so that it reads over the jets; null: every text where it is asked for.
    void SetLabelPlacer(TLabelPlacer* Placer) { v_Placer = Placer; }
    TLabelPlacer* GetLabelPlacer() const { return v_Placer; }

    // ---- Rotation. Following drawing is rotated by Angle degrees (clockwise on the screen)
    // about the pixel position of (CenterX + sin(Angle)·Radius, CenterY − cos(Angle)·Radius),
    // with world (0, 0) at that point: the origin becomes (0, 0) until ResetMatrix restores the
    // painter's matrix and the origin. A second SetRotationMatrix without ResetMatrix replaces
    // the first (the saved state is kept).
    void SetRotationMatrix(double Angle, double CenterX, double CenterY, double Radius);
    void ResetMatrix();
    bool IsRotated() const { return v_Rotated; }

protected:
    // Whether drawing can happen: a painter and a valid mapping.
    bool CanDraw() const;
    double PixelsToWorldX(double Pixels) const { return Pixels / v_ScaleX; }
    double PixelsToWorldY(double Pixels) const { return Pixels / v_ScaleY; }

private:
    const QPaintDevice* MeasureDevice() const;
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    void ApplyAll();
    QPen ShapePen() const;
    QBrush ShapeBrush(bool Force) const;
    // Paints a path given in pixels: filled with the brush when Fill (Force: whatever the fill
    // kind), then outlined with the pen when Outline.
    void PaintPath(const QPainterPath& Path, bool Fill, bool Force, bool Outline);
    QRectF PixelRect(double X1, double Y1, double X2, double Y2) const;
    // The outlines of the shapes, in pixels.
    QPainterPath RectPath(double X1, double Y1, double X2, double Y2) const;
    QPainterPath RoundRectPath(double X1, double Y1, double X2, double Y2, double RadiusX, double RadiusY) const;
    QPainterPath EllipsePath(double X1, double Y1, double X2, double Y2) const;
    QPainterPath CirclePath(double X, double Y, double Radius) const;
    static QPainterPath PolygonPath(const std::vector<QPointF>& PixelPoints);
    std::vector<QPointF> ToPixels(const std::vector<QPointF>& Points) const;
    // A shape drawn (filled as the fill kind says, then outlined) or only filled.
    void PaintShape(const QPainterPath& Path, bool FillOnly);

    QPainter* v_Canvas = nullptr;
    WCDrawProperties v_Props;
    TColor v_Gradient1 = 0xFF000000;
    TColor v_Gradient2 = 0xFFFFFFFF;
    bool v_GradientVertical = false;
    QFont v_Font;
    double v_OriginX = 0;
    double v_OriginY = 0;
    double v_ScaleX = 1;
    double v_ScaleY = 1;
    double v_CurrX = 0;
    double v_CurrY = 0;
    WCDrawSaveSet v_UserSets;
    bool v_Rotated = false;
    TLabelPlacer* v_Placer = nullptr;
    double v_SaveOriginX = 0;
    double v_SaveOriginY = 0;
    QTransform v_SaveMatrix;
};

} // namespace brisavent
