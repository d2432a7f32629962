// The page layout, read back from the content streams: line breaking, page breaks before tables,
// pictures and kept-together headings, table splits, picture sizes, headers and footers.

#include "PdfTestKit.h"

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Page geometry in PDF points with 2 cm margins all round. Eps allows for coordinates written to a
// few decimals.
constexpr double Cm = TPDFReporting::PointsPerCm;
constexpr double Left = 2 * Cm;
constexpr double Right = TPDFReporting::PageWidth - 2 * Cm;
constexpr double Top = TPDFReporting::PageHeight - 2 * Cm;
constexpr double Bottom = 2 * Cm;
constexpr double Eps = 0.002;

struct TRect {
    double X, Y, W, H;
};

// The filled rectangles of a content stream ("x y w h re f").
std::vector<TRect> Rects(const QByteArray& Content)
{
    // Lines are trimmed, which also drops a trailing '\r'. Only lines of exactly six tokens ending
    // in "re f" count; every other operator is ignored.
    std::vector<TRect> rects;
    for (const QByteArray& line : Content.split('\n')) {
        const QList<QByteArray> p = line.trimmed().split(' ');
        if (p.size() == 6 && p[4] == "re" && p[5] == "f")
            rects.push_back({p[0].toDouble(), p[1].toDouble(), p[2].toDouble(), p[3].toDouble()});
    }
    return rects;
}

// The text of a literal string as drawn.
QString Unescaped(const QByteArray& Literal)
{
    // The first and last bytes, the parentheses, are skipped. A backslash makes the next byte
    // literal, and each byte becomes the Latin-1 character of the same value.
    QString s;
    for (qsizetype i = 1; i + 1 < Literal.size(); ++i) {
        if (Literal[i] == '\\')
            ++i;
        s += QChar(uchar(Literal[i]));
    }
    return s;
}

TTextDrawAttrs Body(double Nominal = 12)
{
    // The nominal size is scaled by 0.75 as the renderer does, so the default of 12 gives 9 points
    // in black with no style.
    return {false, Nominal * 0.75, 0, 0xFF000000};
}

} // namespace

TEST(PdfLayout, ParagraphsBreakAtTheLastSpaceInside)
{
    TTestDoc doc;
    QString text;
    // i * 37 % 1000 varies the word lengths: i = 27 gives word999 and i = 28 gives word36, so
    // breaks fall in different places.
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("word%1 ").arg(i * 37 % 1000);
    doc.Text(text);
    const TPdfFile pdf(doc.Write());
    const std::vector<TShownText> shown = ShownTexts(pdf.PageContent(0));
    ASSERT_GE(shown.size(), 5u);
    TTextAttrsManager measure;
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // Each shown line is checked in turn: it starts at the left margin, it fits, and, unless it is
    // the last line, adding the next unused word would reach the right margin.
    for (size_t i = 0; i < shown.size(); ++i) {
        const QString line = Unescaped(shown[i].String);
        EXPECT_NEAR(shown[i].X, Left, Eps);
        EXPECT_LT(Left + measure.TextWidth(line, Body()), Right) << line.toStdString();
        // n counts the words on this line; they are then dropped from words, so words[n] is the
        // first word of the next line.
        const int n = int(line.split(u' ').size());
        if (i + 1 < shown.size()) {
            EXPECT_GE(Left + measure.TextWidth(line + u' ' + words[n], Body()), Right) << line.toStdString();
        }
        words = words.mid(n);
        if (i > 0) {
            // Consecutive baselines are exactly one line height apart.
            EXPECT_NEAR(shown[i - 1].Y - shown[i].Y, measure.LineHeight(Body()), Eps);
        }
    }
    // All words have been shown, so none were lost or repeated.
    EXPECT_TRUE(words.isEmpty());
}

TEST(PdfLayout, ALongWordInANarrowCellIsCutAndEnds)
{
    TTestDoc doc;
    TTableFormatting& t = doc.NewTable(1, 1);
    const QString word = QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis");
    // A column width of 40 leaves 40 x 0.75 - 6 = 24 points inside. Every piece must fit in that,
    // and the pieces joined must give back the word.
    t.SetColWidth(0, 40);
    t.SetText(0, 0, word);
    doc.PlaceTable(0);
    const TPdfFile pdf(doc.Write());
    const std::vector<TShownText> shown = ShownTexts(pdf.PageContent(0));
    ASSERT_GT(shown.size(), 3u);
    QString joined;
    TTextAttrsManager measure;
    for (const TShownText& s : shown) {
        joined += Unescaped(s.String);
        EXPECT_LT(measure.TextWidth(Unescaped(s.String), Body()), 40 * 0.75 - 6 + Eps);
    }
    EXPECT_EQ(joined, word);
}

TEST(PdfLayout, ATableThatDoesNotFitStartsOnTheNextPage)
{
    TTestDoc doc;
    // 70 lines nearly fill the first page, so the 5-row table cannot fit there.
    for (int i = 0; i < 70; ++i)
        doc.Text(QStringLiteral("Filling line %1").arg(i));
    TTableFormatting& t = doc.NewTable(5, 2);
    for (int r = 0; r < 5; ++r)
        t.SetText(r, 0, QStringLiteral("row %1").arg(r));
    doc.PlaceTable(0);
    const TPdfFile pdf(doc.Write());
    ASSERT_EQ(pdf.Pages().size(), 2u);
    EXPECT_TRUE(Rects(pdf.PageContent(0)).empty());
    const std::vector<TRect> rects = Rects(pdf.PageContent(1));
    // 5 rows x 2 columns give 10 cell backgrounds, all on page 1. The first starts 8 points below
    // the top margin.
    ASSERT_EQ(rects.size(), 10u);
    EXPECT_NEAR(rects[0].Y + rects[0].H, Top - 8, Eps);
}

TEST(PdfLayout, ATallTableSplitsBetweenRowsAndKeepsMergedRowsTogether)
{
    // write builds a 120 x 2 table. When MergeFrom is not negative, it joins rows MergeFrom to
    // MergeFrom + 4 of column 1.
    const auto write = [](int MergeFrom) {
        TTestDoc doc;
        TTableFormatting& t = doc.NewTable(120, 2);
        for (int r = 0; r < 120; ++r) {
            t.SetText(r, 0, QStringLiteral("row %1").arg(r));
            t.SetText(r, 1, QStringLiteral("value"));
        }
        if (MergeFrom >= 0)
            t.MergeCells(MergeFrom, MergeFrom + 4, 1, 1);
        doc.PlaceTable(0);
        return TPdfFile(doc.Write());
    };
    const TPdfFile plain = write(-1);
    ASSERT_GE(plain.Pages().size(), 2u);
    size_t total = 0;
    for (size_t p = 0; p < plain.Pages().size(); ++p) {
        const std::vector<TRect> rects = Rects(plain.PageContent(int(p)));
        for (const TRect& r : rects)
            EXPECT_GE(r.Y, Bottom - Eps);
        total += rects.size();
    }
    // 240 = 120 x 2, so each cell is drawn exactly once across the pages, and never below the
    // bottom margin.
    EXPECT_EQ(total, 240u);
    // There are two rectangles per row, so this is the number of rows that fit on the first page.
    const int onFirst = int(Rects(plain.PageContent(0)).size() / 2);

    // Five rows joined by a block across the place where the page broke move on together.
    const TPdfFile merged = write(onFirst - 2);
    // The merged block spans rows onFirst - 2 to onFirst + 2, across the old break. The page now
    // breaks before it, leaving only onFirst - 2 rows on page 0.
    EXPECT_EQ(int(Rects(merged.PageContent(0)).size()), 2 * (onFirst - 2));
    for (size_t p = 0; p < merged.Pages().size(); ++p)
        for (const TRect& r : Rects(merged.PageContent(int(p))))
            EXPECT_GE(r.Y, Bottom - Eps);
}

TEST(PdfLayout, PictureSizes)
{
    struct Case {
        int W, H;
        const char* Matrix;
    };
    // 200 x 100 at 0.75 gives 150 x 75. A 1000-pixel-wide picture would be 750 points, so it is
    // scaled down to the body width less the inner space. The tall case is limited by the page
    // height, so only the bounds below are checked.
    const Case cases[] = {
        {200, 100, "150.000 0 0 75.000 "},   // 0.75 point a pixel, as the fonts
        {1000, 100, "476.000 0 0 48.000 "},  // the body width less the inner space
        {100, 2000, " 0 0 "},                // the page height (checked below)
    };
    for (const Case& c : cases) {
        TTestDoc doc;
        QImage picture(c.W, c.H, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        doc.PlacePicture(picture);
        const TPdfFile pdf(doc.Write());
        const QByteArray content = pdf.PageContent(0);
        EXPECT_TRUE(content.contains(c.Matrix)) << c.W << "x" << c.H << "\n" << content.toStdString();
        // The operands after the first "q\r\n" are read as the matrix "w 0 0 h x y". The picture
        // must then lie within all four margins.
        const QList<QByteArray> cm = content.mid(content.indexOf("q\r\n") + 3).split(' ');
        const double w = cm.value(0).toDouble();
        const double h = cm.value(3).toDouble();
        const double x = cm.value(4).toDouble();
        const double y = cm.value(5).toDouble();
        EXPECT_GE(y, Bottom - Eps);
        EXPECT_LE(y + h, Top);
        EXPECT_LE(x + w, Right + Eps);
        EXPECT_GE(x, Left - Eps);
    }
}

TEST(PdfLayout, FooterPageNumbersAndAHeaderAtTheRight)
{
    TTestDoc doc;
    doc.NewFooter().AddAutoPageElement(RightElement, QStringLiteral("Page"), 9, 0, 0xFF000000);
    doc.NewHeader().AddTextElement(RightElement, QStringLiteral("Brisavent 4D Report"), 9, 0, 0xFF000000);
    for (int i = 0; i < 10; ++i)
        doc.Text(QStringLiteral("Body %1").arg(i))->SetNewPage(true);
    const TPdfFile pdf(doc.Write());
    ASSERT_EQ(pdf.Pages().size(), 10u);
    TTextAttrsManager measure;
    for (int p = 0; p < 10; ++p) {
        const std::vector<TShownText> shown = ShownTexts(pdf.PageContent(p));
        const QString number = QStringLiteral("Page %1").arg(p + 1);
        const auto footer = std::find_if(shown.begin(), shown.end(), [&](const TShownText& s) { return Unescaped(s.String) == number; });
        ASSERT_NE(footer, shown.end()) << p;
        // The page number is right-aligned: its start plus its width at 9 points lands on the
        // right margin, and it sits below the bottom margin.
        EXPECT_NEAR(footer->X + measure.TextWidth(number, Body(9)), Right, Eps);
        EXPECT_LT(footer->Y, Bottom);
        const auto header = std::find_if(shown.begin(), shown.end(), [](const TShownText& s) { return s.String == "(Brisavent 4D Report)"; });
        ASSERT_NE(header, shown.end());
        EXPECT_NEAR(header->X + measure.TextWidth(QStringLiteral("Brisavent 4D Report"), Body(9)), Right, Eps);
        // The header is likewise right-aligned, and it sits above the top margin.
        EXPECT_GT(header->Y, Top);
    }
}

TEST(PdfLayout, ATallFooterPushesTheBodyUp)
{
    TTestDoc doc;
    TPageStructure& footer = doc.NewFooter();
    footer.AddGlobalElement(true, QStringLiteral("First footer line"), 12, 0, 0xFF000000);
    footer.AddGlobalElement(false, QStringLiteral("Second footer line"), 12, 0, 0xFF000000);
    footer.AddBitmapElement(MiddleElement, QImage(100, 90, QImage::Format_RGB32));
    for (int i = 0; i < 200; ++i)
        doc.Text(QStringLiteral("Body line %1").arg(i));
    const TPdfFile pdf(doc.Write());
    const double total = footer.GetTotalHeight();
    // The footer (two lines and a 90-pixel picture) must be taller than the bottom margin allows,
    // or the test would show nothing.
    ASSERT_GT(total, Bottom - 0.5 * Cm);
    // This is the lowest body position the layout allows: the footer height, a gap of 6 points and
    // 0.5 cm.
    const double limit = total + 6 + 0.5 * Cm;   // the footer, a gap of 8 x 0.75, and 0.5 cm below
    for (int p = 0; p < int(pdf.Pages().size()); ++p)
        for (const TShownText& s : ShownTexts(pdf.PageContent(p)))
            if (s.String.startsWith("(Body")) {
                // The descent at 9 points, the size of the 12-point body, moves from the baseline
                // to the lowest point of the glyphs, which must stay above the limit.
                EXPECT_GE(s.Y - TEmbeddedFont::DescentEm() * 9, limit - Eps) << p;
            }
}

TEST(PdfLayout, AHeadingKeptWithItsTableMovesOnlyWhenTheyDoNotFit)
{
    // After 55 lines, a heading with 3 rows still fits on page 0. With 30 rows the pair does not
    // fit, so the heading moves with its table to a second page.
    for (int rows : {3, 30}) {
        TTestDoc doc;
        for (int i = 0; i < 55; ++i)
            doc.Text(QStringLiteral("Filling line %1").arg(i));
        TMarkupParagraph* heading = doc.Para(PHeading1, QStringLiteral("Kept heading"));
        TTableFormatting& t = doc.NewTable(rows, 1);
        for (int r = 0; r < rows; ++r)
            t.SetText(r, 0, QStringLiteral("row %1").arg(r));
        // SetNewPage with the placed table ties the heading to that table, so the heading moves
        // only when the table would.
        heading->SetNewPage(true, doc.PlaceTable(0));
        const TPdfFile pdf(doc.Write());
        const bool onFirst = pdf.PageContent(0).contains("(Kept heading)");
        EXPECT_EQ(onFirst, rows == 3) << rows;
        EXPECT_EQ(pdf.Pages().size(), rows == 3 ? 1u : 2u);
    }
}

TEST(PdfLayout, NoPageIsLeftBlank)
{
    TTestDoc doc;
    doc.Text(QStringLiteral("First"))->SetNewPage(true);
    // The blank paragraph between two forced breaks must not produce a page of its own: three
    // texts give three pages.
    doc.Text(QStringLiteral(" "));
    doc.Text(QStringLiteral("Second"))->SetNewPage(true);
    doc.Text(QStringLiteral("Third"))->SetNewPage(true);
    const TPdfFile pdf(doc.Write());
    ASSERT_EQ(pdf.Pages().size(), 3u);
    EXPECT_TRUE(pdf.PageContent(0).contains("(First)"));
    EXPECT_TRUE(pdf.PageContent(1).contains("(Second)"));
}

TEST(PdfLayout, IndentsOfNumberedHeadingsAndLists)
{
    TTestDoc doc;
    // Numbered headings at 16, that is 12 points bold after the 0.75 scale, so heading below
    // measures as the renderer draws them.
    doc.Markup.SetHeadingNumbering(HNumbering);
    doc.Markup.SetParagraphTextAttrs(PHeading1, 16, StyleBold, 0xFF000000);
    doc.Markup.SetParagraphTextAttrs(PBulleted1, 12, 0, 0xFF000000);
    // Thirty repetitions of "Heading " make the heading wrap onto a second line.
    doc.Para(PHeading1, QString(30, u'x').replace(u'x', QStringLiteral("Heading ")).trimmed());
    doc.Text(QStringLiteral("intro"));
    doc.Para(PBulleted1, QStringLiteral("item"));
    doc.Text(QStringLiteral("under the item"));
    const TPdfFile pdf(doc.Write());
    const std::vector<TShownText> shown = ShownTexts(pdf.PageContent(0));
    TTextAttrsManager measure;
    const TTextDrawAttrs heading{false, 12, StyleBold, 0};
    ASSERT_GE(shown.size(), 5u);
    EXPECT_TRUE(Unescaped(shown[0].String).startsWith(QStringLiteral("1 Heading")));
    // The heading's second line lines up with its text, not its number.
    EXPECT_NEAR(shown[1].X, Left + measure.TextWidth(QStringLiteral("1 "), heading), Eps);
    const auto under = std::find_if(shown.begin(), shown.end(), [](const TShownText& s) { return s.String == "(under the item)"; });
    const auto item = std::find_if(shown.begin(), shown.end(), [](const TShownText& s) { return s.String == "(- item)"; });
    ASSERT_NE(under, shown.end());
    ASSERT_NE(item, shown.end());
    // Text under a bulleted item starts where the item's text starts, after the "- " marker.
    EXPECT_NEAR(under->X, item->X + measure.TextWidth(QStringLiteral("- "), Body()), Eps);
}

TEST(PdfLayout, ThickBordersAndTheLineWidthAfterThem)
{
    TTestDoc doc;
    TTableFormatting& t = doc.NewTable(2, 2);
    t.SetText(0, 0, QStringLiteral("thick bottom"));
    t.SetCellBottomBorder(0, 0, 2);
    doc.PlaceTable(0);
    const QByteArray content = TPdfFile(doc.Write()).PageContent(0);
    // "2.00 w" sets the thick border width. A later "1.00 w" must restore the normal width for the
    // lines after it.
    const qsizetype thick = content.indexOf("2.00 w");
    ASSERT_GE(thick, 0);
    EXPECT_GT(content.indexOf("1.00 w", thick), thick);
    // Backgrounds come before every border line.
    EXPECT_LT(content.lastIndexOf("re f"), content.indexOf(" m\r\n"));
}

TEST(PdfLayout, AHeadingIsNotLeftAtTheFootOfAPage)
{
    struct Case {
        int Lines;          // text lines before the headings
        bool Kept;          // the second heading is kept with its table
        bool OnFirstPage;   // where the first heading is drawn
    };
    // With 68 lines, the chapter would be last on page 0, so it moves on. With 66 lines and no
    // keeping, it fits. When the section is kept with its table and the pair does not fit, the
    // chapter moves with them (66 and 55 lines). With 30 lines everything fits.
    const Case cases[] = {{68, false, false}, {66, false, true}, {66, true, false}, {55, true, false}, {30, true, true}};
    for (const Case& c : cases) {
        TTestDoc doc;
        for (int i = 0; i < c.Lines; ++i)
            doc.Text(QStringLiteral("Filling line %1").arg(i));
        doc.Para(PHeading1, QStringLiteral("Chapter"));
        TMarkupParagraph* section = doc.Para(PHeading2, QStringLiteral("Section"));
        doc.Text(QStringLiteral("Introduction of the table"));
        TTableFormatting& t = doc.NewTable(12, 1);
        for (int r = 0; r < 12; ++r)
            t.SetText(r, 0, QStringLiteral("row %1").arg(r));
        TMarkupParagraph* table = doc.PlaceTable(0);
        if (c.Kept)
            section->SetNewPage(true, table);
        const TPdfFile pdf(doc.Write());
        EXPECT_EQ(pdf.PageContent(0).contains("(Chapter)"), c.OnFirstPage) << c.Lines << " " << c.Kept;
        // The chapter heading is always followed on its page by its section.
        for (int p = 0; p < int(pdf.Pages().size()); ++p) {
            if (pdf.PageContent(p).contains("(Chapter)")) {
                EXPECT_TRUE(pdf.PageContent(p).contains("(Section)")) << c.Lines << " " << c.Kept;
            }
        }
    }
}
