// The screen renderers of the report preview, drawn on pictures and read back pixel by pixel.

#include "MsgManager.h"
#include "PdfJsonDocument.h"
#include "TableDrawing.h"
#include "TextDrawing.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

// Fully opaque ARGB values, so the pixels that the table draws compare equal to
// QColor(Qt::red).rgb() and QColor(Qt::blue).rgb() in the tests below.
constexpr TColor Red = 0xFFFF0000;
constexpr TColor Blue = 0xFF0000FF;

// Counts a pixel as text or border ink only when all three channels are near black, so the red and
// blue cell backgrounds never count, whatever their brightness.
bool Dark(QRgb C)
{
    return qRed(C) < 100 && qGreen(C) < 100 && qBlue(C) < 100;
}

// Dark pixels in a rectangle of the picture.
int DarkPixels(const QImage& Image, const QRect& Area)
{
    int n = 0;
    // QRect's bottom() and right() are inclusive, hence <=; Image.valid() lets an area reach past
    // the picture without reading outside it.
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            n += Image.valid(x, y) && Dark(Image.pixel(x, y)) ? 1 : 0;
    return n;
}

QImage White(int W, int H)
{
    QImage image(W, H, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Three rows by two columns: column 0 is red and holds a label, column 1 is blue and empty, and
// cell (0, 1) alone gets a three-pixel border on every side.
struct TScreenTable {
    TTextAttrsManager Measure;
    TTableFormatting Table{3, 2, Measure, 12, 0, 0xFF000000};
    TScreenTable()
    {
        // Scale 1 makes the table's units equal picture pixels, so the column edges below fall at
        // x = 10, 110 and 210.
        Measure.SetScale(1);
        Table.SetColWidth(0, 100);
        Table.SetColWidth(1, 100);
        for (int r = 0; r < 3; ++r) {
            Table.SetText(r, 0, QStringLiteral("Label"));
            Table.SetCellBackground(r, 0, Red);
            Table.SetCellBackground(r, 1, Blue);
        }
        Table.SetCellAllBorders(0, 1, 3);
    }
    // Draws the table at (10, 10) through a window that starts YOffset down the table and is
    // Height tall, on a fresh 300 by 200 white picture.
    QImage Draw(double YOffset, double Height)
    {
        QImage image = White(300, 200);
        QPainter painter(&image);
        TTableDrawing drawing(&painter, {});
        drawing.SetDimensions(YOffset, 300, Height);
        drawing.DrawTable(Table, 10, 10);
        return image;
    }
};

} // namespace

TEST(ScreenTable, BackgroundsTextsAndBorders)
{
    TScreenTable t;
    const QImage image = t.Draw(0, 200);
    const int h = t.Table.GetRowHeight(0);
    ASSERT_GT(h, 10);
    // x = 100 lies in column 0 (10 to 110) and y is the middle of the first row.
    EXPECT_EQ(image.pixel(10 + 90, 10 + h / 2), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(110 + 50, 10 + h / 2), QColor(Qt::blue).rgb());
    // The label's text is drawn in its cell.
    EXPECT_GT(DarkPixels(image, QRect(12, 12, 60, h - 4)), 20);
    // One-pixel borders, and the three-pixel frame of the second cell.
    EXPECT_GE(DarkPixels(image, QRect(9, 10 + h / 2, 3, 1)), 1);
    EXPECT_LE(DarkPixels(image, QRect(9, 10 + h / 2, 3, 1)), 2);
    // Nine pixels from x = 206 to 214 span the right edge of cell (0, 1) at x = 210, where its
    // three-pixel frame must leave at least three dark pixels.
    EXPECT_GE(DarkPixels(image, QRect(206, 10 + h / 2, 9, 1)), 3);
    // Nothing below the table.
    EXPECT_EQ(DarkPixels(image, QRect(0, 10 + 3 * h + 3, 300, 200 - 3 * h - 13)), 0);
}

TEST(ScreenTable, OnlyRowsInTheWindowAreDrawn)
{
    TScreenTable t;
    // A window starting 1000 units down lies wholly below the three rows, so nothing at all may be
    // painted.
    const QImage above = t.Draw(1000, 200);
    EXPECT_EQ(above, White(300, 200));
    const int h = t.Table.GetRowHeight(0);
    // A window that ends inside the second row: the third row stays empty.
    const QImage part = t.Draw(0, 10 + h + h / 2);
    // The second row, which the window reaches into, is drawn; the third row, wholly below the
    // window's end, is left white.
    EXPECT_EQ(part.pixel(100, 10 + h + h / 2), QColor(Qt::red).rgb());
    EXPECT_EQ(part.pixel(100, 10 + 2 * h + h / 2), QColor(Qt::white).rgb());
}

TEST(ScreenDocument, LaysOutTheTreeAsThePdfDoes)
{
    TPdfJsonDocument doc;
    QString error;
    ASSERT_TRUE(ReadPdfJsonDocument(R"({"styles": {"text": {"size": 12}},
        "content": [{"type": "text", "text": "First line"},
                    {"type": "table", "align": "left", "rows": [["a", "b"], ["c", "d"]]},
                    {"type": "text", "text": "Last line"}]})",
                                    {}, doc, error))
        << error.toStdString();
    QImage image = White(400, 300);
    QPainter painter(&image);
    TTextDrawing drawing(&painter, doc.PlaceHolders());
    drawing.SetDimensions(0, 380, 300);
    double width = 0;
    double height = 0;
    // DrawTextMarkup hands back the size it used through width and height; the table is laid out
    // in the same pass as the texts around it.
    drawing.DrawTextMarkup(*doc.Markup, 0, 0, width, height);
    // Ends painting before the pixels are read.
    painter.end();
    const TTextAttrsManager& m = doc.Markup->GetTextAttrsManager();
    EXPECT_EQ(m.GetScale(), 1);
    const double line = m.LineHeight({false, 12, 0, 0});
    const double placeholderLine = m.LineHeight({false, 14, 0, 0});   // placeholders keep the default size
    const double table = doc.Tables[0]->GetTableHeight();
    // The expected height is two text lines, plus the table, plus two thirds of a line at the
    // placeholder size 14.
    EXPECT_NEAR(height, 2 * line + table + 2 * placeholderLine / 3, 1e-9);
    // The width reported is the full width given to SetDimensions, not the width of the widest
    // line.
    EXPECT_EQ(width, 380);
    // Ink in the top line's band and in the bottom line's band shows that both texts were drawn,
    // one above the table and one below it.
    EXPECT_GT(DarkPixels(image, QRect(0, 0, 80, int(line))), 20);
    EXPECT_GT(DarkPixels(image, QRect(0, int(height - line), 80, int(line))), 20);
    EXPECT_EQ(DarkPixels(image, QRect(0, int(height) + 2, 400, 300 - int(height) - 2)), 0);

    TTextMarkup empty;
    // An empty tree reports a height of 0 rather than one empty line.
    drawing.DrawTextMarkup(empty, 0, 0, width, height);
    EXPECT_EQ(height, 0);
}

TEST(ScreenDocument, AMessageIsDrawnInRed)
{
    // Installs the lookup that message texts are loaded through, so that DrawMessage(618) has a
    // text to draw.
    TBaseMsg::SetLoadFunction([](int MsgNr, const QStringList* Params) {
        return TMessageCatalogue::GetUnicodeString(MsgNr, Params, 1);
    });
    QImage image = White(300, 60);
    QPainter painter(&image);
    TTextDrawing drawing(&painter, {});
    drawing.DrawMessage(618);
    painter.end();
    int red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(red, 20);
}
