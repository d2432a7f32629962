// The table model and its layout: column widths, row heights, wrapping, merged blocks, borders.

#include "TableFormatting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

// Measures with a TTextAttrsManager at scale 1, so widths and heights come out in the same units
// the tables use.
struct TTableFixture : ::testing::Test {
    TTextAttrsManager Measure;
    TTextDrawAttrs Attrs{false, 10, 0, 0xFF000000};
    // The only picture the placeholder callback hands out. Tests that assign a new QImage to
    // Picture change the size that the next layout sees.
    QImage Picture{60, 40, QImage::Format_RGB32};
    // Only class 2 yields a bitmap, which points at Picture; any other class gets a default
    // TPlaceHolderObject.
    CB_GetPlaceHolder Objects = [this](int ClsId, int) {
        TPlaceHolderObject o;
        if (ClsId == 2)
            o.Bitmap = &Picture;
        return o;
    };

    TTableFixture() { Measure.SetScale(1); }
    double Width(const QString& S) const { return Measure.TextWidth(S, Attrs); }
    double Line() const { return Measure.LineHeight(Attrs); }
    // A text about Target units wide at size 10 in words of "mmmm".
    QString TextOf(double Target) const
    {
        QString s = QStringLiteral("mmmm");
        while (Width(s + QStringLiteral(" mmmm")) <= Target)
            s += QStringLiteral(" mmmm");
        return s;
    }
};

// Rounds to the nearest integer under the current rounding mode, which is how the expectations
// turn derived heights into the table's integer sizes.
int Round(double V)
{
    return int(std::nearbyint(V));
}

} // namespace

TEST_F(TTableFixture, RequestedWidthWrapsALongerText)
{
    TTableFormatting t(2, 2, Measure, 10, 0, 0xFF000000);
    const QString wide = TextOf(150);
    const QString narrow = TextOf(80);
    ASSERT_GT(Width(wide), 100);
    // The narrow text fits within the column minus more than the padding, so it stays on one line.
    ASSERT_LT(Width(narrow), 100 - 9);
    t.SetColWidth(0, 100);
    t.SetText(0, 0, wide);
    t.SetText(1, 0, narrow);
    // After the layout, a set column width is kept rather than widened. Texts wrap inside it, 8
    // units less than the column.
    t.CalcTblDimensions(Objects);
    EXPECT_EQ(t.GetColumnWidth(0), 100);
    const int lines = int(Measure.WrapLines(wide, Attrs, 100 - 8).size());
    EXPECT_GE(lines, 2);
    // Row height as the tests derive it: lines times line height, plus 0.5, plus 6 of vertical
    // padding, rounded. Two lines of height 11.5 would give 29.5 rounded to 30.
    EXPECT_EQ(t.GetRowHeight(0), Round(lines * Line() + 0.5 + 6));
    EXPECT_EQ(t.GetRowHeight(1), Round(Line() + 0.5 + 6));

    // In the PDF (font scale 0.75) the column keeps its proportion to the text.
    Measure.SetScale(0.75);
    t.CalcTblDimensions(Objects);
    // The set width 100 scales with the font, giving 100 * 0.75 = 75.
    EXPECT_EQ(t.GetColumnWidth(0), 75);
}

TEST_F(TTableFixture, MergedBlockWrapsInItsColumnsAndItsRowGrows)
{
    TTableFormatting t(2, 3, Measure, 10, 0, 0xFF000000);
    for (int c = 0; c < 3; ++c)
        t.SetText(1, c, QStringLiteral("mm"));
    const QString title = TextOf(200);
    t.SetText(0, 0, title);
    // Merges row 0 across columns 0 to 2. The title then wraps within the sum of the three widths,
    // not within column 0 alone.
    t.MergeCells(0, 0, 0, 2);
    t.CalcTblDimensions(Objects);
    const double block = t.GetColumnWidth(0) + t.GetColumnWidth(1) + t.GetColumnWidth(2);
    // Each column takes its width from the short "mm" cells of row 1 (text width + 0.5 + 8,
    // rounded), not from the wide merged title.
    EXPECT_EQ(t.GetColumnWidth(0), Round(Width(QStringLiteral("mm")) + 0.5 + 8));
    const int lines = int(Measure.WrapLines(title, Attrs, block - 8).size());
    EXPECT_GE(lines, 3);
    EXPECT_EQ(t.GetRowHeight(0), Round(lines * Line() + 0.5 + 6));
    // The block's top-left cell reports CellIsMerged, the cells it covers report IgnoreCell, and
    // cells outside any block report CellIsNormal.
    EXPECT_EQ(t.IsMergedCell(0, 0), CellIsMerged);
    EXPECT_EQ(t.IsMergedCell(0, 2), IgnoreCell);
    EXPECT_EQ(t.IsMergedCell(1, 0), CellIsNormal);
}

TEST_F(TTableFixture, VerticalBlockSpreadsItsHeightOverItsRows)
{
    TTableFormatting t(3, 2, Measure, 10, 0, 0xFF000000);
    Picture = QImage(60, 100, QImage::Format_RGB32);
    for (int r = 0; r < 3; ++r)
        t.SetText(r, 0, QStringLiteral("label"));
    t.SetPlaceHolder(0, 1, 2, 0);
    // Merges rows 0 to 2 in column 1, so the 100-unit picture in (0, 1) must fit the three rows
    // together.
    t.MergeCells(0, 2, 1, 1);
    t.CalcTblDimensions(Objects);
    const int needed = 100 + 8;
    // The block needs 100 + 8 = 108, which is shared out over its rows: 36 each, or sizes
    // differing by 1 when the total does not divide evenly.
    EXPECT_EQ(t.GetRowHeight(0) + t.GetRowHeight(1) + t.GetRowHeight(2), needed);
    EXPECT_LE(std::abs(t.GetRowHeight(0) - t.GetRowHeight(2)), 1);
    // The picture's column is as wide as the picture.
    EXPECT_EQ(t.GetColumnWidth(1), 60 + 8);
    // Each row of the vertical block must stay together with the block's last row, row 2.
    EXPECT_EQ(t.KeepTogetherUntil(0), 2);
    EXPECT_EQ(t.KeepTogetherUntil(1), 2);
}

TEST_F(TTableFixture, ColumnsOnlyAMergedCellCoversTakeItsWidth)
{
    TTableFormatting t(2, 3, Measure, 10, 0, 0xFF000000);
    t.SetText(0, 0, QStringLiteral("A heading over three columns"));
    t.MergeCells(0, 0, 0, 2);
    t.SetText(1, 0, QStringLiteral("x"));
    // With the cells of row 1 under columns 1 and 2 hidden, only the merged heading covers those
    // columns.
    t.SetCellHidden(1, 1, true);
    t.SetCellHidden(1, 2, true);
    t.CalcTblDimensions(Objects);
    // The three columns together must carry the heading's width plus padding, and column 1 still
    // gets a share greater than 0.
    EXPECT_GE(t.GetTableWidth(), Width(QStringLiteral("A heading over three columns")) + 8);
    EXPECT_GT(t.GetColumnWidth(1), 0);
    EXPECT_EQ(int(Measure.WrapLines(t.GetText(0, 0), Attrs, t.GetTableWidth() - 8).size()), 1);
}

TEST_F(TTableFixture, WriteBeyondTheGridGrowsItByOne)
{
    TTableFormatting t(3, 2, Measure, 10, 0, 0xFF000000);
    // Row 5 of a three-row grid appends exactly one row, at index 3, rather than filling rows 3 to
    // 5.
    t.SetText(5, 0, QStringLiteral("appended"));
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.GetText(3, 0), QStringLiteral("appended"));
    // Likewise column 9 becomes column 2. The check below confirms that every existing row is
    // widened to three cells.
    t.SetText(0, 9, QStringLiteral("right"));
    EXPECT_EQ(t.ColumnCount(), 3);
    EXPECT_EQ(t.GetText(0, 2), QStringLiteral("right"));
    for (int r = 0; r < t.RowCount(); ++r)
        EXPECT_EQ(int(t.GetTable()[size_t(r)].size()), 3);
    // A negative index changes nothing.
    t.SetText(-1, 0, QStringLiteral("ignored"));
    EXPECT_EQ(t.RowCount(), 4);

    TTableFormatting empty(0, 0, Measure, 10, 0, 0xFF000000);
    // Writing to (0, 0) of a 0 by 0 table grows it to one cell.
    empty.SetText(0, 0, QStringLiteral("first"));
    EXPECT_EQ(empty.RowCount(), 1);
    EXPECT_EQ(empty.ColumnCount(), 1);
    EXPECT_EQ(empty.GetText(0, 0), QStringLiteral("first"));
}

TEST_F(TTableFixture, LayoutIsRedoneOnlyWhenSomethingChanged)
{
    int asked = 0;
    // Counts the placeholder look-ups, which happen only when the layout is actually computed.
    const CB_GetPlaceHolder counting = [&](int ClsId, int ObjId) {
        ++asked;
        return Objects(ClsId, ObjId);
    };
    TTableFormatting t(1, 2, Measure, 10, 0, 0xFF000000);
    t.SetPlaceHolder(0, 0, 2, 0);
    t.CalcTblDimensions(counting);
    const int first = asked;
    EXPECT_GT(first, 0);
    // A second layout with nothing changed asks for no placeholder, so the results are kept from
    // the first.
    t.CalcTblDimensions(counting);
    EXPECT_EQ(asked, first);
    t.SetText(0, 1, QStringLiteral("changed"));
    t.CalcTblDimensions(counting);
    EXPECT_GT(asked, first);
    const int second = asked;
    // A change of the shared manager's scale also makes the next layout run again, though the
    // table itself was not touched.
    Measure.SetScale(0.75);
    t.CalcTblDimensions(counting);
    EXPECT_GT(asked, second);
}

TEST_F(TTableFixture, MergesOutsideTheGridOrOfOneCellAreIgnored)
{
    TTableFormatting t(3, 3, Measure, 10, 0, 0xFF000000);
    t.MergeCells(0, 3, 0, 1);   // past the last row
    t.MergeCells(1, 0, 0, 1);   // rows reversed
    t.MergeCells(1, 1, 1, 1);   // one cell
    t.MergeCells(-1, 0, 0, 1);
    // None of the rejected merges left a mark on any cell.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.IsMergedCell(r, c), CellIsNormal);
    // A block that overlaps an earlier one replaces it.
    t.MergeCells(0, 1, 0, 1);
    t.MergeCells(1, 2, 1, 2);
    EXPECT_EQ(t.IsMergedCell(0, 0), CellIsNormal);
    EXPECT_EQ(t.IsMergedCell(1, 1), CellIsMerged);
    EXPECT_EQ(t.IsMergedCell(2, 2), IgnoreCell);
}

TEST_F(TTableFixture, InnerSidesOfABlockAreNotDrawn)
{
    TTableFormatting t(2, 2, Measure, 10, 0, 0xFF000000);
    // SetTblAllBorders sets the outer frame only; cell (0, 0)'s inner right side keeps 1, as the
    // last check shows.
    t.SetTblAllBorders(2);
    t.MergeCells(0, 1, 0, 1);
    // GetDrawnBorders leaves out the sides inside a block. The top-left cell of the 2 by 2 block
    // draws only its left and top, the bottom-right cell only its right and bottom.
    const TCellBorders topLeft = t.GetDrawnBorders(0, 0);
    EXPECT_EQ(topLeft.Left, 2);
    EXPECT_EQ(topLeft.Top, 2);
    EXPECT_EQ(topLeft.Right, 0);
    EXPECT_EQ(topLeft.Bottom, 0);
    const TCellBorders bottomRight = t.GetDrawnBorders(1, 1);
    EXPECT_EQ(bottomRight.Right, 2);
    EXPECT_EQ(bottomRight.Bottom, 2);
    EXPECT_EQ(bottomRight.Left, 0);
    EXPECT_EQ(bottomRight.Top, 0);
    // The cell's own borders stay as they were set.
    EXPECT_EQ(t.GetCellBorders(0, 0).Right, 1);
}

TEST_F(TTableFixture, BorderSettersOfRowsColumnsAndTable)
{
    TTableFormatting t(3, 3, Measure, 10, 0, 0xFF000000);
    t.SetTblAllBorders(0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.SetCellAllBorders(r, c, 0);
    // A row setter sets top and bottom of the row's cells, a column setter sets left and right of
    // the column's cells, and the table setter sets the outer frame. Where sides meet, the later
    // call wins.
    t.SetRowAllBorders(1, 3);
    t.SetColAllBorders(2, 4);
    t.SetTblAllBorders(5);
    struct Case {
        int Row, Col, Left, Right, Top, Bottom;
    };
    // Worked case (1, 2): Left 4 from the column, Top and Bottom 3 from the row, Right 5 because
    // the table's frame was set after the column's 4.
    const Case cases[] = {
        {0, 0, 5, 0, 5, 0}, {1, 0, 5, 0, 3, 3}, {1, 1, 0, 0, 3, 3}, {1, 2, 4, 5, 3, 3},
        {0, 2, 4, 5, 5, 0}, {2, 2, 4, 5, 0, 5}, {2, 1, 0, 0, 0, 5},
    };
    for (const Case& c : cases) {
        const TCellBorders b = t.GetCellBorders(c.Row, c.Col);
        EXPECT_EQ(b.Left, c.Left) << c.Row << "," << c.Col;
        EXPECT_EQ(b.Right, c.Right) << c.Row << "," << c.Col;
        EXPECT_EQ(b.Top, c.Top) << c.Row << "," << c.Col;
        EXPECT_EQ(b.Bottom, c.Bottom) << c.Row << "," << c.Col;
    }
}

TEST_F(TTableFixture, ATableWiderThanItsSpaceIsNarrowed)
{
    TTableFormatting t(2, 2, Measure, 10, 0, 0xFF000000);
    t.SetColWidth(0, 300);
    t.SetColWidth(1, 300);
    t.SetText(0, 0, TextOf(250));
    t.SetPlaceHolder(1, 1, 2, 0);
    Picture = QImage(280, 140, QImage::Format_RGB32);
    // The second argument limits the table width to 400, so two columns set to 300 each are
    // narrowed in proportion to 200 each.
    t.CalcTblDimensions(Objects, 400);
    EXPECT_LE(t.GetTableWidth(), 400);
    EXPECT_EQ(t.GetColumnWidth(0), 200);
    // The text wraps and the picture shrinks with its column.
    EXPECT_EQ(t.GetRowHeight(0), Round(Measure.WrapHeight(t.GetText(0, 0), Attrs, 200 - 8) + 0.5 + 6));
    double dw = 0;
    double dh = 0;
    // PictureSize fits the 280 by 140 picture to the column minus padding: width 192, and height
    // 140 * 192 / 280 = 96. The row becomes 96 + 8 = 104.
    t.PictureSize(280, 140, t.GetColumnWidth(1), dw, dh);
    EXPECT_DOUBLE_EQ(dw, 192);
    EXPECT_DOUBLE_EQ(dh, 96);
    EXPECT_EQ(t.GetRowHeight(1), Round(96 + 8));
}
