// The report font: the generated glyph table against the shipped font program, read by FreeType
// (QRawFont), and the subsets the PDF files embed.

#include "EmbeddedTTFont.h"
#include "TrueTypeFile.h"

#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

const TFontFace kFaces[] = {FaceRegular, FaceBold, FaceItalic, FaceBoldItalic};

// Latin-1, Romanian, typographic signs, Greek, Cyrillic: what reports may hold.
const QString kSample = QStringLiteral("Aa é\u00FF\u0103\u00EE\u0219\u021B\u0218\u021A\u20AC\u2022\u25AB\u03B1\u0416\u2122\u00B0\u00B2");

QRawFont RawFont(const QByteArray& Program)
{
    // At a pixel size of 1000, design advances are in thousandths of an em.
    return QRawFont(Program, 1000, QFont::PreferNoHinting);
}

} // namespace

TEST(EmbeddedFont, ShippedFilesAreTheOnesTheTablesCameFrom)
{
    EXPECT_TRUE(TEmbeddedFont::ResourcesMatchTables());
    for (TFontFace face : kFaces)
        EXPECT_EQ(TEmbeddedFont::GetPostcriptName(face).left(14), QStringLiteral("LiberationSans"));
}

TEST(EmbeddedFont, GlyphsAndWidthsAgreeWithTheFontProgram)
{
    for (TFontFace face : kFaces) {
        const QRawFont raw = RawFont(TEmbeddedFont::FontProgram(face));
        ASSERT_TRUE(raw.isValid()) << face;
        for (const QChar c : kSample) {
            std::uint16_t glyph = 0;
            std::uint16_t width = 0;
            ASSERT_TRUE(TEmbeddedFont::GlyphIndexAndWidth(face, c.unicode(), glyph, width)) << face << " " << int(c.unicode());
            quint32 rawGlyph = 0;
            int count = 1;
            ASSERT_TRUE(raw.glyphIndexesForChars(&c, 1, &rawGlyph, &count));
            EXPECT_EQ(glyph, rawGlyph) << face << " U+" << std::hex << int(c.unicode());
            QPointF advance;
            raw.advancesForGlyphIndexes(&rawGlyph, &advance, 1, QRawFont::UseDesignMetrics);
            EXPECT_NEAR(width, advance.x(), 0.5) << face << " U+" << std::hex << int(c.unicode());
            EXPECT_EQ(TEmbeddedFont::CharWidth(face, c.unicode()), width);
        }
    }
}

TEST(EmbeddedFont, LatinWidthsAreThoseOfTheStandardFaces)
{
    // The 8-bit text is shown with Helvetica, measured with these widths: they must agree.
    struct Case {
        TFontFace Face;
        char16_t Ch;
        int Width;
    };
    const Case cases[] = {
        {FaceRegular, u' ', 278}, {FaceRegular, u'a', 556}, {FaceRegular, u'i', 222}, {FaceRegular, u'm', 833},
        {FaceRegular, u'W', 944}, {FaceRegular, u'\u00E9', 556}, {FaceBold, u'i', 278}, {FaceBold, u'm', 889},
        {FaceBold, u'W', 944},    {FaceItalic, u'i', 222},   {FaceBoldItalic, u'T', 611},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEmbeddedFont::CharWidth(c.Face, c.Ch), c.Width) << c.Face << " " << int(c.Ch);
}

TEST(EmbeddedFont, CharactersTheFontLacksHaveGlyphZero)
{
    for (char32_t c : {U'\u4E00', U'\uFFFF', U'\U0001F600'}) {
        std::uint16_t glyph = 7;
        std::uint16_t width = 7;
        EXPECT_FALSE(TEmbeddedFont::GlyphIndexAndWidth(FaceRegular, c, glyph, width));
        EXPECT_EQ(glyph, 0);
        EXPECT_EQ(width, 0);
    }
}

TEST(EmbeddedFont, SubsetKeepsGlyphNumbersAndOnlyTheOutlinesUsed)
{
    TTrueTypeFile full;
    ASSERT_TRUE(full.Parse(TEmbeddedFont::FontProgram(FaceRegular)));
    // A composite glyph (an accented letter built from two outlines) and a plain one.
    int composite = -1;
    std::uint16_t plain = 0;
    std::uint16_t width = 0;
    TEmbeddedFont::GlyphIndexAndWidth(FaceRegular, U'\u20AC', plain, width);
    for (char32_t c = 0xC0; c < 0x250 && composite < 0; ++c) {
        std::uint16_t g = 0;
        if (TEmbeddedFont::GlyphIndexAndWidth(FaceRegular, c, g, width) && TTrueTypeFile::S16(full.GlyphData(g), 0) < 0)
            composite = g;
    }
    ASSERT_GE(composite, 0);
    const std::uint16_t component = TTrueTypeFile::U16(full.GlyphData(composite), 12);

    const QByteArray program = TEmbeddedFont::SubsetProgram(FaceRegular, {plain, std::uint16_t(composite)});
    TTrueTypeFile subset;
    ASSERT_TRUE(subset.Parse(program));
    EXPECT_EQ(subset.NumGlyphs(), full.NumGlyphs());
    EXPECT_LT(program.size(), full.Table("glyf").size() / 4);
    for (int g : {0, int(plain), composite, int(component)}) {
        EXPECT_FALSE(subset.GlyphData(g).isEmpty()) << g;
        EXPECT_EQ(subset.GlyphData(g), full.GlyphData(g)) << g;
    }
    std::uint16_t other = 0;
    TEmbeddedFont::GlyphIndexAndWidth(FaceRegular, U'Z', other, width);
    EXPECT_TRUE(subset.GlyphData(other).isEmpty());

    // FreeType takes the subset as a font and draws the kept glyphs only.
    const QRawFont raw = RawFont(program);
    ASSERT_TRUE(raw.isValid());
    EXPECT_FALSE(raw.pathForGlyph(plain).isEmpty());
    EXPECT_FALSE(raw.pathForGlyph(quint32(composite)).isEmpty());
    EXPECT_TRUE(raw.pathForGlyph(other).isEmpty());
}

TEST(EmbeddedFont, DamagedProgramsAreRefused)
{
    const QByteArray good = TEmbeddedFont::FontProgram(FaceRegular);
    TTrueTypeFile f;
    EXPECT_FALSE(f.Parse(QByteArray()));
    EXPECT_FALSE(f.Parse(good.left(100)));
    QByteArray wrongVersion = good;
    wrongVersion[0] = 'O';
    EXPECT_FALSE(f.Parse(wrongVersion));
    // A table said to reach past the end of the file.
    QByteArray cut = good.left(good.size() / 2);
    EXPECT_FALSE(f.Parse(cut));
}
