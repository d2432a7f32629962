// The drawing base: its mapping, its property slots, its text placement and its shapes, checked
// by the pixels they leave on an image.

#include "PictureTools.h"
#include "WorldToCanvas.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace brisavent::test {
namespace {

// An image with a painter and a drawing base on it, the pen black.
struct TSheet {
    TSheet(int Width, int Height, double PenWidth) : Image(WhiteImage(Width, Height)), Painter(&Image), Canvas(&Painter)
    {
        Canvas.SetPenColor(0xFF000000);
        Canvas.SetPenWidth(PenWidth);
    }
    // Ends the painting; the dark pixels of Area (all when empty).
    int Dark(QRect Area = {})
    {
        if (Painter.isActive())
            Painter.end();
        return CountPixels(Image, [](QRgb p) { return qGray(p) < 128; }, Area);
    }
    QImage Image;
    QPainter Painter;
    TWorldToCanvas Canvas;
};

TEST(WorldToCanvas, MapsWorldToPixelsAndBack)
{
    TWorldToCanvas c(nullptr);
    c.SetOriginX(100);
    c.SetOriginY(500);
    c.SetScaleX(50);
    c.SetScaleY(50);
    double x = 0;
    double y = 0;
    c.WorldToPixel(2, -3, x, y);
    EXPECT_DOUBLE_EQ(x, 200);
    EXPECT_DOUBLE_EQ(y, 350);
    double wx = 0;
    double wy = 0;
    ASSERT_TRUE(c.PixelToWorld(x, y, wx, wy));
    EXPECT_DOUBLE_EQ(wx, 2);
    EXPECT_DOUBLE_EQ(wy, -3);

    c.SetScaleX(40);
    c.SetScaleY(55);
    c.EqualizeScales();
    EXPECT_DOUBLE_EQ(c.GetScaleX(), 40);
    EXPECT_DOUBLE_EQ(c.GetScaleY(), 40);
}

// A paint box too small or a surface of zero size gives a scale that is not positive: nothing is
// drawn and no pixel maps back to the world.
TEST(WorldToCanvas, ScaleThatIsNotPositiveDrawsNothing)
{
    for (const double scale : {0.0, -2.0, std::numeric_limits<double>::infinity()}) {
        QImage image = WhiteImage(60, 60);
        QPainter painter(&image);
        TWorldToCanvas c(&painter);
        c.SetScaleX(scale);
        c.SetScaleY(scale);
        c.SetBrushStyle(BrushSolid);
        c.DrawRectangle(0, 0, 20, 20);
        c.DrawLine(0, 0, 30, 30);
        c.DrawCircle(10, 10, 5);
        c.AlignTextOut(0, 0, QStringLiteral("W"), AlignLeading);
        painter.end();
        EXPECT_EQ(CountPixels(image, [](QRgb p) { return p != 0xFFFFFFFF; }), 0) << scale;
        double wx = 7;
        double wy = 7;
        EXPECT_FALSE(c.PixelToWorld(10, 10, wx, wy));
        EXPECT_EQ(wx, 7);
    }
}

// The text box starts at the given X (leading), ends there (trailing) or is centred on it.
TEST(WorldToCanvas, AlignsTextOnTheGivenPixel)
{
    const QString text = QStringLiteral("Ventilation 2.40m");
    struct Case {
        TTextAlign Align;
        double Left;  // expected ink extent relative to X, in text widths
        double Right;
    } cases[] = {{AlignLeading, 0, 1}, {AlignTrailing, -1, 0}, {AlignCentre, -0.5, 0.5}};
    for (const Case& k : cases) {
        QImage image = WhiteImage(400, 60);
        QPainter painter(&image);
        TWorldToCanvas c(&painter);
        c.SetFontSize(16);
        const double width = c.GetTextWidth(text);
        c.AlignTextOut(200, 10, text, k.Align);
        painter.end();
        const QRect ink = InkBounds(image);
        ASSERT_TRUE(ink.isValid());
        // Glyphs keep a pixel or two of side bearing inside their advance.
        EXPECT_NEAR(ink.left(), 200 + k.Left * width, 3) << int(k.Align);
        EXPECT_NEAR(ink.right() + 1, 200 + k.Right * width, 3) << int(k.Align);
        EXPECT_GE(ink.top(), 10);
        EXPECT_LE(ink.bottom(), 10 + c.GetCharHeight());
    }
}

TEST(WorldToCanvas, FontSizesAreNominalPixels)
{
    // The same nominal size measures alike on a 96-dpi and a 300-dpi image.
    QImage low = WhiteImage(10, 10);
    QImage high = WhiteImage(10, 10);
    high.setDotsPerMeterX(11811);
    high.setDotsPerMeterY(11811);
    QPainter p1(&low);
    QPainter p2(&high);
    TWorldToCanvas a(&p1);
    TWorldToCanvas b(&p2);
    for (TWorldToCanvas* c : {&a, &b})
        c->SetFontSize(12);
    EXPECT_NEAR(a.GetTextWidth(QStringLiteral("Brisavent")), b.GetTextWidth(QStringLiteral("Brisavent")), 0.5);
    EXPECT_NEAR(a.GetCharHeight(), b.GetCharHeight(), 0.5);
    // Liberation Sans: ascent 0.905 em and descent 0.212 em.
    EXPECT_NEAR(a.GetCharHeight(), 12 * 1.117, 0.3);
}

TEST(WorldToCanvas, SaveSlotsRestoreEveryProperty)
{
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    TWorldToCanvas c(&painter);
    c.SetPenColor(0xFF123456);
    c.SetPenStyle(Qt::DashDotLine);
    c.SetPenWidth(3);
    c.SetPenOpacity(0.4);
    c.SetBrushColor(0xFF654321);
    c.SetBrushStyle(BrushSolid);
    c.SetBrushOpacity(0.6);
    c.SetFontColor(0xFF00FF00);
    c.SetFontName(QStringLiteral("Liberation Serif"));
    c.SetFontSize(20);
    c.SetFontStyles(StyleBold | StyleItalic);
    const WCDrawProperties saved = c.GetCurrentProperties();
    const QString family = painter.font().family();
    c.SetProperties(2);

    c.SetDefaultProperties();
    ASSERT_NE(c.GetCurrentProperties(), saved);
    c.GetProperties(3); // an untouched slot holds the defaults
    EXPECT_EQ(c.GetFontSize(), TWorldToCanvas::DefaultFontSize);
    c.GetProperties(2);
    EXPECT_EQ(c.GetCurrentProperties(), saved);
    EXPECT_EQ(c.GetFontName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(painter.font().family(), family);
    EXPECT_TRUE(painter.font().bold());

    // Slots outside 1..5 are ignored.
    c.SetProperties(6);
    c.SetDefaultProperties();
    c.GetProperties(0);
    EXPECT_EQ(c.GetFontSize(), TWorldToCanvas::DefaultFontSize);
}

TEST(WorldToCanvas, FillKindNoneOnlyOutlinesAndFillAlwaysFills)
{
    QImage image = WhiteImage(100, 50);
    QPainter painter(&image);
    TWorldToCanvas c(&painter);
    c.SetPenColor(0xFF0000FF);
    c.SetPenWidth(2);
    c.SetBrushColor(0xFFFF0000);
    c.SetBrushStyle(BrushNone);
    c.DrawRectangle(5, 5, 45, 45);
    c.FillRectangle(55, 5, 95, 45);
    painter.end();
    EXPECT_EQ(image.pixel(25, 25), 0xFFFFFFFFu);  // inside the outlined one: untouched
    EXPECT_EQ(image.pixel(25, 5), 0xFF0000FFu);   // its edge
    EXPECT_EQ(image.pixel(75, 25), 0xFFFF0000u);  // the filled one
}

TEST(WorldToCanvas, ArcOfAFlatEllipseIsALine)
{
    TSheet s(100, 100, 2);
    // A rectangle of no width: the ellipse is the vertical segment x = 50, y 10..90.
    s.Canvas.DrawArc(50, 10, 50, 90, 50, 90, 50, 10);
    s.Canvas.DrawArc(70, 50, 0, 30, 90, 180);
    EXPECT_GT(s.Dark(), 60);
    EXPECT_EQ(s.Dark(QRect(0, 0, 45, 100)), 0);
}

TEST(WorldToCanvas, ArcByPointsRunsClockwiseFromTheEndToTheStart)
{
    TSheet s(100, 100, 3);
    // From the top (end point) clockwise to the bottom (start point): the right half.
    s.Canvas.DrawArc(10, 10, 90, 90, 50, 100, 50, 0);
    EXPECT_GT(s.Dark(QRect(60, 0, 40, 100)), 40);
    EXPECT_EQ(s.Dark(QRect(0, 0, 40, 100)), 0);
}

TEST(WorldToCanvas, RotationIsUndoneByResetMatrix)
{
    TSheet s(100, 100, 3);
    s.Canvas.SetOriginX(10);
    // A line along +X, turned by 90° about (50, 50): it points down from there.
    s.Canvas.SetRotationMatrix(90, 40, 50, 0);
    EXPECT_EQ(s.Canvas.GetOriginX(), 0);
    s.Canvas.DrawLine(0, 0, 40, 0);
    s.Canvas.ResetMatrix();
    EXPECT_EQ(s.Canvas.GetOriginX(), 10);
    EXPECT_TRUE(s.Painter.transform().isIdentity());
    EXPECT_GT(s.Dark(QRect(48, 75, 5, 10)), 0);
    EXPECT_EQ(s.Dark(QRect(60, 40, 40, 20)), 0);
}

} // namespace
} // namespace brisavent::test
