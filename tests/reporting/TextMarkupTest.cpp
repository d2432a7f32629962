// The document tree: where paragraphs hang, their numbering, the font sizes, and the measuring and
// line breaking every layout shares.

#include "TextMarkup.h"

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

struct TTree {
    TTextMarkup Markup;
    TMarkupParagraph* Add(TParagraphType Type, const char* Text = "")
    {
        return Markup.AddParagraph(std::make_unique<TMarkupParagraph>(Type, QString::fromUtf8(Text)));
    }
};

} // namespace

TEST(TextMarkup, ParagraphsHangUnderTheirHeadings)
{
    TTree t;
    t.Markup.AddTitle(std::make_unique<TMarkupParagraph>(PTitle, QStringLiteral("Report")));
    TMarkupParagraph* a = t.Add(PHeading1, "A");
    TMarkupParagraph* t1 = t.Add(PText, "t1");
    TMarkupParagraph* b = t.Add(PHeading1, "B");
    TMarkupParagraph* t2 = t.Add(PText, "t2");
    TMarkupParagraph* title = t.Markup.GetTopParagraph();
    EXPECT_EQ(a->GetParent(), title);
    EXPECT_EQ(b->GetParent(), title);
    EXPECT_EQ(t1->GetParent(), a);
    EXPECT_EQ(t2->GetParent(), b);

    // Headings nest by level and a second heading of a level is a sibling of the first.
    TMarkupParagraph* b1 = t.Add(PHeading2, "B.1");
    TMarkupParagraph* b11 = t.Add(PHeading3, "B.1.1");
    TMarkupParagraph* b2 = t.Add(PHeading2, "B.2");
    EXPECT_EQ(b1->GetParent(), b);
    EXPECT_EQ(b11->GetParent(), b1);
    EXPECT_EQ(b2->GetParent(), b);
}

TEST(TextMarkup, AListAfterATextHangsUnderTheText)
{
    TTree t;
    TMarkupParagraph* h = t.Add(PHeading1, "H");
    TMarkupParagraph* text = t.Add(PText, "text");
    TMarkupParagraph* item1 = t.Add(PBulleted1, "one");
    TMarkupParagraph* sub = t.Add(PBulleted2, "sub");
    TMarkupParagraph* item2 = t.Add(PBulleted1, "two");
    EXPECT_EQ(text->GetParent(), h);
    EXPECT_EQ(item1->GetParent(), text);
    EXPECT_EQ(sub->GetParent(), item1);
    EXPECT_EQ(item2->GetParent(), text);
    // The tree made a title root for the first paragraph.
    EXPECT_EQ(h->GetParent(), t.Markup.GetTopParagraph());
    EXPECT_EQ(t.Markup.GetTopParagraph()->GetType(), PTitle);
}

TEST(TextMarkup, AParagraphThatMayNotHangHereBecomesText)
{
    // After the title got a heading child, a second-level heading under the title is plain text,
    // and still the parent of what follows.
    TTree t;
    t.Add(PHeading1, "A");
    t.Markup.ParentLevelUp(1);
    TMarkupParagraph* h2 = t.Add(PHeading2, "misplaced");
    TMarkupParagraph* next = t.Add(PBulleted1, "item");
    EXPECT_EQ(h2->GetParent(), t.Markup.GetTopParagraph());
    EXPECT_EQ(h2->GetType(), PText);
    EXPECT_EQ(next->GetParent(), h2);

    // A title that holds only text so far: a heading that may not hang there is still shown as
    // text, never turned into a placeholder without an object.
    TTree u;
    u.Add(PText, "intro");
    TMarkupParagraph* h3 = u.Add(PHeading3, "deep");
    EXPECT_EQ(h3->GetType(), PText);
    EXPECT_EQ(h3->GetParaText(), QStringLiteral("deep"));
}

TEST(TextMarkup, ParentLevelUpStopsAtTheTitle)
{
    TTree t;
    t.Add(PHeading1, "1");
    t.Add(PHeading2, "1.1");
    t.Add(PHeading3, "1.1.1");
    t.Markup.ParentLevelUp(5);
    TMarkupParagraph* h1 = t.Add(PHeading1, "2");
    EXPECT_EQ(h1->GetParent(), t.Markup.GetTopParagraph());
    EXPECT_EQ(h1->GetType(), PHeading1);
}

TEST(TextMarkup, NumberPrefixes)
{
    TTree t;
    t.Markup.SetHeadingNumbering(HNumbering);
    t.Add(PHeading1, "one");
    TMarkupParagraph* two = t.Add(PHeading1, "two");
    TMarkupParagraph* twoOne = t.Add(PHeading2, "two.one");
    TMarkupParagraph* deep = t.Add(PHeading3, "deep");
    EXPECT_EQ(t.Markup.NumberPrefix(*deep), QStringLiteral("2.1.1 "));
    EXPECT_EQ(t.Markup.NumberPrefix(*twoOne), QStringLiteral("2.1 "));
    EXPECT_EQ(t.Markup.NumberPrefix(*two), QStringLiteral("2 "));

    t.Markup.SetHeadingNumbering(HSpacing);
    EXPECT_EQ(t.Markup.NumberPrefix(*two), QString());

    TTree lists;
    lists.Markup.SetNumbered(1, MIsLowercaseAlpha);
    lists.Add(PText, "list:");
    TMarkupParagraph* last = nullptr;
    for (int i = 0; i < 28; ++i)
        last = lists.Add(PNumbered1, "item");
    EXPECT_EQ(lists.Markup.NumberPrefix(*last), QStringLiteral("ab. "));
    lists.Markup.SetNumbered(1, MIsDigit);
    EXPECT_EQ(lists.Markup.NumberPrefix(*last), QStringLiteral("28. "));
    TMarkupParagraph* bullet = lists.Add(PBulleted2, "b");
    EXPECT_EQ(lists.Markup.NumberPrefix(*bullet), QString(QChar(0x2022)) + u' ');
}

TEST(TextMarkup, FontSizesAreRegisteredOnceAndWithoutLimit)
{
    TTextAttrsManager m;
    m.SetScale(0.75);
    const int twelve = m.AddFontSize(12);
    EXPECT_EQ(m.AddFontSize(12), twelve);
    EXPECT_EQ(m.AddFontSize(12.005), twelve);
    EXPECT_NE(m.AddFontSize(12.02), twelve);
    int last = 0;
    for (int i = 0; i < 400; ++i)
        last = m.AddFontSize(20 + i * 0.5);
    EXPECT_GT(last, 255);
    EXPECT_DOUBLE_EQ(m.GetFontSize(last), (20 + 399 * 0.5) * 0.75);
    EXPECT_EQ(m.GetFontSize(-1), 0);
    EXPECT_EQ(m.GetFontSize(100000), 0);
}

TEST(TextMarkup, ParagraphAttributes)
{
    TTextMarkup markup;
    markup.SetFontScale(0.75);
    markup.SetParagraphTextAttrs(PText, 12, StyleItalic, 0xFF112233);
    const TMarkupParagraph euro(PText, QStringLiteral("5 \u20AC"));
    const TMarkupParagraph latin(PText, QStringLiteral("caf\u00E9"));
    EXPECT_TRUE(euro.GetIsUnicodeText());
    EXPECT_FALSE(latin.GetIsUnicodeText());
    const TTextDrawAttrs a = markup.GetParagraphTextAttr(euro);
    EXPECT_TRUE(a.FontIsUnicode);
    EXPECT_DOUBLE_EQ(a.FontSize, 9);
    EXPECT_EQ(a.FontStyles, StyleItalic);
    EXPECT_EQ(a.FontColor, 0xFF112233u);
    const TMarkupStyledTextParagraph styled(QStringLiteral("x"), StyleBold, 0xFF0000FF);
    const TTextDrawAttrs s = markup.GetParagraphTextAttr(styled);
    EXPECT_EQ(s.FontStyles, StyleBold);
    EXPECT_EQ(s.FontColor, 0xFF0000FFu);
    EXPECT_DOUBLE_EQ(s.FontSize, 9);
}

TEST(TextMeasuring, WidthsAndLineHeight)
{
    TTextAttrsManager m;
    const TTextDrawAttrs attrs{false, 10, 0, 0xFF000000};
    double w = -1;
    double h = -1;
    m.GetTextDims(QString(), attrs, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_NEAR(h, 10 * (1854.0 + 434.0) / 2048.0, 1e-9);
    m.GetTextDims(QStringLiteral("aW"), attrs, w, h);
    EXPECT_NEAR(w, (556 + 944) / 100.0, 1e-9);
    // Control characters are drawn, and measured, as spaces.
    EXPECT_DOUBLE_EQ(m.TextWidth(QStringLiteral("a\tb"), attrs), m.TextWidth(QStringLiteral("a b"), attrs));
    // A screen scale multiplies every measure.
    TTextAttrsManager doubled(2);
    EXPECT_DOUBLE_EQ(doubled.TextWidth(QStringLiteral("aW"), attrs), 2 * m.TextWidth(QStringLiteral("aW"), attrs));
}

TEST(TextMeasuring, LineBreaks)
{
    TTextAttrsManager m;
    const TTextDrawAttrs attrs{false, 10, 0, 0xFF000000};
    const auto width = [&](const char* s) { return m.TextWidth(QString::fromUtf8(s), attrs); };
    struct Case {
        const char* Text;
        double Available;
        qsizetype Expected;
    };
    const Case cases[] = {
        {"hello world foo", width("hello world") + 0.01, 11},   // the words that fit
        {"hello world foo", width("hello world"), 5},           // strictly narrower only
        {"hello world foo", width("hello world f") + 0.01, 11}, // not inside the next word
        {"abcdefghij", width("abc") + 0.01, 3},                 // a word wider than the line is cut
        {"abcdefghij", 1, 1},                                   // at least one character a line
        {"abcdefghij", -50, 1},
        {"short", 1000, 5},
        {"\xF0\x9F\x98\x80x", 0, 2},                            // a surrogate pair stays whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.BreakLine(QString::fromUtf8(c.Text), attrs, c.Available), c.Expected) << c.Text << " " << c.Available;

    // Breaking always ends, one character a line at worst.
    const QString word(1000, u'm');
    EXPECT_EQ(m.WrapLines(word, attrs, width("mmm") + 0.01).size(), 334u);
    EXPECT_EQ(m.WrapLines(word, attrs, 0).size(), 1000u);
    EXPECT_DOUBLE_EQ(m.WrapHeight(QString(), attrs, 10), m.LineHeight(attrs));
    const std::vector<QString> lines = m.WrapLines(QStringLiteral("  one two   three  "), attrs, width("one two") + 0.01);
    EXPECT_EQ(lines, (std::vector<QString>{QStringLiteral("one two"), QStringLiteral("three")}));
}
