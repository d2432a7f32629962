#include "StringMatching.h"

#include <gtest/gtest.h>

using namespace brisavent;

TEST(StringMatching, WildCardMatch)
{
    struct Case { const char16_t* pattern; const char16_t* text; bool expected; };
    const Case cases[]{
        {u"", u"", true},
        {u"", u"a", false},
        {u"*", u"", true},
        {u"*", u"anything", true},
        {u"abc", u"abc", true},
        {u"abc", u"ab", false},
        {u"ab", u"abc", false},
        {u"a*b", u"acb", true},
        {u"a*b", u"acbd", false},
        {u"a*b", u"ab", true},
        {u"*ab*", u"xAByy", false},         // case-sensitive
        {u"*ab*", u"xabyy", true},
        {u"a*b*", u"axbybz", true},
        {u"*b", u"abab", true},              // tries later positions of b
        {u"*bc", u"abcbd", false},
        {u"a**", u"a*", true},               // two stars look for a star
        {u"a**", u"ab", false},
        {u"Fra*", u"France", true},
        {u"Fra*", u"Afra", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStringMatching::WildCardMatch(QString::fromUtf16(c.pattern), QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.pattern).toStdString() << " ~ " << QString::fromUtf16(c.text).toStdString();
}

TEST(StringMatching, WildCardMatchTextUpperCasesOnlyAtoZ)
{
    EXPECT_TRUE(TStringMatching::WildCardMatchText(u"*ab*"_qs, u"xAByy"_qs));
    EXPECT_FALSE(TStringMatching::WildCardMatchText(u"a*b"_qs, u"acbd"_qs));
    EXPECT_TRUE(TStringMatching::WildCardMatchText(u"a*b"_qs, u"ACB"_qs));
    EXPECT_FALSE(TStringMatching::WildCardMatchText(u"abc"_qs, u"ab"_qs));
    EXPECT_FALSE(TStringMatching::WildCardMatchText(u"é*"_qs, u"École"_qs));
    EXPECT_TRUE(TStringMatching::WildCardMatchText(u"é*"_qs, u"école"_qs));
}

TEST(StringMatching, AdversarialPatternsAnswer)
{
    // Without remembering visited states these take exponential time; the test's time-out in
    // ctest catches a regression.
    QString pattern;
    for (int i = 0; i < 20; ++i)
        pattern += u"*a";
    QString noMatch = pattern + u"b"_qs;
    const QString text(200, QLatin1Char('a'));
    EXPECT_TRUE(TStringMatching::WildCardMatch(pattern, text));
    EXPECT_FALSE(TStringMatching::WildCardMatch(noMatch, text));
    EXPECT_FALSE(TStringMatching::WildCardMatchText(noMatch, text + u"c"_qs));
}
