// Page headers and footers: element heights, page-number texts, picture ids.

#include "PageSettings.h"

#include <gtest/gtest.h>

using namespace brisavent;

namespace {
// Measure stands for the report's text measurer at a scale of 0.75. Line(Nominal) is the expected
// height of one plain line at a nominal size, measured at that size times 0.75; for example,
// Line(12) measures a 9-point font.
struct TPageFixture : ::testing::Test {
    TTextAttrsManager Measure;
    TPageFixture() { Measure.SetScale(0.75); }
    double Line(double Nominal) const { return Measure.LineHeight({false, Nominal * 0.75, 0, 0}); }
};
}

TEST_F(TPageFixture, PicturesAreCappedAndFittedToTheirSlot)
{
    // The expected heights below follow from the capped size of 240 x 72 named at the wide case,
    // which keeps the logo's 400 x 120 aspect ratio.
    const QImage logo(400, 120, QImage::Format_RGB32);
    TPageStructure wide(Measure);
    wide.AddBitmapElement(LeftElement, logo);
    wide.CalcTotalHeight(1000);   // slots 327 wide: the capped logo (240 x 72) fits
    EXPECT_DOUBLE_EQ(wide.GetElement(LeftElement)->GetHeight(), 72);
    EXPECT_DOUBLE_EQ(wide.GetTotalHeight(), 72);

    TPageStructure narrow(Measure);
    narrow.AddBitmapElement(RightElement, logo);
    narrow.CalcTotalHeight(300);  // slots 94 wide
    // There are three slots across 300, less 6 each, so 94. The capped 240 x 72 logo shrinks to
    // that width, and its height becomes 72 x 94 / 240, about 28.2.
    const double slot = 300.0 / 3 - 6;
    EXPECT_DOUBLE_EQ(narrow.GetElement(RightElement)->GetHeight(), 72 * slot / 240);
    EXPECT_DOUBLE_EQ(static_cast<TPageBitmap*>(narrow.GetElement(RightElement))->GetWidth(), slot);

    // A picture below the cap keeps its size at the font scale.
    TPageStructure small(Measure);
    small.AddBitmapElement(MiddleElement, QImage(40, 20, QImage::Format_RGB32));
    small.CalcTotalHeight(1000);
    // 40 x 20 at the 0.75 scale gives 30 x 15, so the band is 15 high.
    EXPECT_DOUBLE_EQ(small.GetSmallHeight(), 15);
}

TEST_F(TPageFixture, PageNumberTexts)
{
    // The label and the number are joined by a space, so an empty label still leaves a leading
    // space before the number.
    TAutoPaging page(QStringLiteral("Page"), 0, 9, 0, 0);
    page.SetPageNr(3);
    EXPECT_EQ(page.GetText(), QStringLiteral("Page 3"));
    TAutoPaging bare(QString(), 0, 9, 0, 0);
    bare.SetPageNr(12);
    EXPECT_EQ(bare.GetText(), QStringLiteral(" 12"));
}

TEST_F(TPageFixture, HeightsOfLinesAndBand)
{
    TPageStructure right(Measure);
    // A single short text in one slot makes the whole band exactly one line of its size.
    right.AddTextElement(RightElement, QStringLiteral("Brisavent 4D Report"), 9, 0, 0xFF000000);
    right.CalcTotalHeight(480);
    EXPECT_DOUBLE_EQ(right.GetTotalHeight(), Line(9));

    TPageStructure lines(Measure);
    lines.AddGlobalElement(true, QStringLiteral("short"), 12, 0, 0xFF000000);
    // Replacing each of the 60 'w' characters with "word " gives 60 words, about 300 characters,
    // which cannot fit in 480 and so wraps onto at least two lines.
    lines.AddGlobalElement(false, QString(60, u'w').replace(u'w', QStringLiteral("word ")), 12, 0, 0xFF000000);
    lines.AddAutoPageElement(MiddleElement, QStringLiteral("Page"), 9, 0, 0xFF000000);
    lines.CalcTotalHeight(480);
    EXPECT_DOUBLE_EQ(lines.GetGlobalElement(1)->GetHeight(), Line(12));
    EXPECT_GE(lines.GetGlobalElement(2)->GetHeight(), 2 * Line(12));
    EXPECT_DOUBLE_EQ(lines.GetSmallHeight(), Line(9));
    // The total is the global lines stacked, plus one row for the slot band, which is as tall as
    // its tallest slot element: here the 9-point page number.
    EXPECT_DOUBLE_EQ(lines.GetTotalHeight(),
                     lines.GetGlobalElement(1)->GetHeight() + lines.GetGlobalElement(2)->GetHeight() + Line(9));
}

TEST_F(TPageFixture, PicturesAreNumberedAcrossStructures)
{
    TPageStructure s(Measure);
    s.AddBitmapElement(LeftElement, QImage(10, 10, QImage::Format_RGB32));
    s.AddTextElement(MiddleElement, QStringLiteral("text"), 9, 0, 0xFF000000);
    s.AddBitmapElement(RightElement, QImage(10, 10, QImage::Format_RGB32));
    // Ids go only to pictures, in slot order from left to right, skipping the text. They start at
    // 5 and 6, and the next free id, 7, is returned.
    EXPECT_EQ(s.AssignPictIds(5), 7);
    EXPECT_EQ(static_cast<TPageBitmap*>(s.GetElement(LeftElement))->GetObjId(), 5);
    EXPECT_EQ(static_cast<TPageBitmap*>(s.GetElement(RightElement))->GetObjId(), 6);
    // Adding to a slot replaces what it held.
    s.AddTextElement(LeftElement, QStringLiteral("now a text"), 9, 0, 0xFF000000);
    // With the left picture replaced by text, only one picture remains, so numbering from 1
    // returns 2.
    EXPECT_EQ(s.AssignPictIds(1), 2);
}
