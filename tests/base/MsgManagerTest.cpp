#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"

#include <gtest/gtest.h>

using namespace brisavent;

namespace {
QString Msg(int nr, const QStringList& params = {}, int language = 1)
{
    return TMessageCatalogue::GetUnicodeString(nr, params.isEmpty() ? nullptr : &params, language);
}
}

// The 701 numbered texts of the catalogue come first; the program's own messages follow them.
TEST(MessageCatalogue, KeepsTheNumberedTextsAndEndsAfterTheLast)
{
    EXPECT_GE(TMessageCatalogue::Count(), 701);
    EXPECT_EQ(Msg(1), u"Administration room");
    EXPECT_EQ(Msg(701), u"m³");
    EXPECT_EQ(Msg(99), u"\"");
    EXPECT_TRUE(Msg(0).isEmpty());
    EXPECT_FALSE(Msg(TMessageCatalogue::Count()).isEmpty());
    EXPECT_TRUE(Msg(TMessageCatalogue::Count() + 1).isEmpty());
    EXPECT_TRUE(Msg(-5).isEmpty());
    // The maker's line: three parts joined by " | ".
    EXPECT_EQ(Msg(508).split(QStringLiteral(" | ")).size(), 3);
}

TEST(MessageCatalogue, FillsPlaceholders)
{
    EXPECT_EQ(Msg(437, {u"6.6"_qs, u"1.1"_qs, u"2.1"_qs}),
              u"Diffuser Simulation Brisavent 4D, Version 6.6 - Product Database Version 1.1 - User Database Version 2.1");
    EXPECT_EQ(Msg(482, {u"Office 12"_qs}), u"Product Selection for \"Office 12\"");
    EXPECT_EQ(Msg(5, {u"x"_qs}), u"Factory");
    // Missing parameters are left empty (no "$2" reaches the user); surplus ones are ignored.
    EXPECT_EQ(Msg(614, {u"P"_qs}), u"P - Simulation results ( - )");
    EXPECT_EQ(Msg(482, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}), u"Product Selection for \"a\"");
}

TEST(MessageCatalogue, ParameterTextIsNeverRewritten)
{
    EXPECT_EQ(Msg(614, {u"A $2"_qs, u"X"_qs, u"Y"_qs}), u"A $2 - Simulation results (X - Y)");
    EXPECT_EQ(Msg(614, {u"$1"_qs, u"$3"_qs, u"$2"_qs}), u"$1 - Simulation results ($3 - $2)");
    EXPECT_EQ(FillPlaceholders(u"$1$1$"_qs, {u"$"_qs}), u"$$$");
}

TEST(MessageCatalogue, TranslatesBeforeFilling)
{
    EXPECT_EQ(Msg(614, {u"A"_qs, u"B"_qs, u"C"_qs}, 2), u"A - Résultats de simulation (B - C)");
    EXPECT_EQ(Msg(453, {}, 2), u"Bâtiment");
}

TEST(BaseMsg, EmptyWithoutSourceThenAsksTheSource)
{
    TBaseMsg::SetLoadFunction(nullptr);
    EXPECT_TRUE(TBaseMsg::GetUnicodeString(437).isEmpty());
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    TPreferences::SetLanguage(u"fr"_qs);
    EXPECT_EQ(TBaseMsg::GetUnicodeString(453), u"Bâtiment");
    TPreferences::SetLanguage(u"en"_qs);
    EXPECT_EQ(TBaseMsg::GetUnicodeString(453), u"Building");
    TBaseMsg::SetLoadFunction(nullptr);
}
