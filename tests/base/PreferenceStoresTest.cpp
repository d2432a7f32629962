#include "PreferenceStores.h"

#include <gtest/gtest.h>

using namespace brisavent;

TEST(PreferenceStores, SortsContourValuesLargestFirst)
{
    TSimVals speeds{0.12, 0.5, 0, 0.25};
    TPreferences::SortSpeeds(speeds);
    EXPECT_EQ(speeds, (TSimVals{0.5, 0.25, 0.12, 0}));
    TSimVals deltas{2, 6, 6, 3};
    TPreferences::SortDeltaTs(deltas);
    EXPECT_EQ(deltas, (TSimVals{6, 6, 3, 2}));
}

TEST(PreferenceStores, ColorsOutsideTheTable)
{
    TColors::ResetColors();
    EXPECT_EQ(TColors::GetColor(37), 0xFFFF0000u);
    EXPECT_EQ(TColors::GetColor(-1), 0xFFFF0000u);
    TColors::SetColor(37, 0xFF123456);
    TColors::SetColor(-1, 0xFF123456);
    for (int i = 0; i < TColors::Count; ++i)
        EXPECT_EQ(TColors::GetColor(i), TColors::DefaultColor(i));
    TColors::SetColor(5, 0xFF010203);
    EXPECT_EQ(TColors::GetColor(5), 0xFF010203u);
    EXPECT_EQ(TColors::GetColor(27), 0xFF800080u);
    TColors::ResetColors();
}

TEST(PreferenceStores, LanguageKeepsCodeAndIndex)
{
    TPreferences::SetLanguage(u"ES"_qs);
    EXPECT_EQ(TPreferences::GetLanguage(), u"ES");
    EXPECT_EQ(TPreferences::GetLanguageIndex(), 4);
    TPreferences::SetLanguage(u"xx"_qs);
    EXPECT_EQ(TPreferences::GetLanguageIndex(), 1);
    TPreferences::SetLanguage(u"en"_qs);
}
