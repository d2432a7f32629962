// The checks of a room's data, in the order the room panel asks them, and the room defaults made
// safe before a room is made from them.

#include "Conversions.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "RoomDataCheck.h"
#include "Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace brisavent;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
using F = TRoomField;

class RoomDataCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TPreferences::SetLanguage(QStringLiteral("en"));
    }
    void TearDown() override
    {
        TTemperature::SetCurrentIndex(0);
        TBaseMsg::SetLoadFunction(nullptr);
    }
};

struct ValueCase {
    const char* What;
    std::function<void(TRoomDefs&)> Change;
    bool WithExhaust;
    int MsgNr;
    std::vector<TRoomField> Fields;
};

} // namespace

TEST_F(RoomDataCheckTest, ValuesAreCheckedInTheirOrderUpToTheFirstFailure)
{
    const ValueCase cases[] = {
        {"the defaults", [](TRoomDefs&) {}, true, 0, {}},
        {"no supply airflow", [](TRoomDefs& d) { d.SupplyAirflow = 0; }, false, 662, {F::SupplyAirflow}},
        {"an airflow that is no number", [](TRoomDefs& d) { d.SupplyAirflow = NaN; }, false, msg::NotANumber, {F::SupplyAirflow}},
        // 6 x 4 x 2.4 m take 100 air changes an hour at most: 1600 l/s.
        {"the largest supply", [](TRoomDefs& d) { d.SupplyAirflow = 1600; }, false, 0, {}},
        {"more than the room takes", [](TRoomDefs& d) { d.SupplyAirflow = 1600.5; }, false, msg::AirflowTooLarge, {F::SupplyAirflow}},
        {"an exhaust the room cannot take", [](TRoomDefs& d) { d.ExhaustAirflow = 2000; }, true, msg::AirflowTooLarge, {F::ExhaustAirflow}},
        {"a huge airflow in a room of no size", [](TRoomDefs& d) { d.SupplyAirflow = 1e9; d.Width = 0; }, false, 663, {F::Width}},
        {"a temperature that is no number", [](TRoomDefs& d) { d.JetSummerTemp = NaN; }, false, msg::NotANumber, {F::JetSummerTemp}},
        {"no exhaust airflow, with exhaust", [](TRoomDefs& d) { d.ExhaustAirflow = -1; }, true, 662, {F::ExhaustAirflow}},
        {"no exhaust airflow, supply only", [](TRoomDefs& d) { d.ExhaustAirflow = -1; }, false, 0, {}},
        {"a cold room", [](TRoomDefs& d) { d.RoomSummerTemp = 9.9; }, false, 670, {F::RoomSummerTemp}},
        {"the warmest jet", [](TRoomDefs& d) { d.JetWinterTemp = 45; }, false, 0, {}},
        {"too hot a winter jet", [](TRoomDefs& d) { d.JetWinterTemp = 45.1; }, false, 665, {F::JetWinterTemp}},
        {"the summer room before the winter jet", [](TRoomDefs& d) { d.JetWinterTemp = 50; d.RoomSummerTemp = 50; }, false, 670,
         {F::RoomSummerTemp}},
        {"no width", [](TRoomDefs& d) { d.Width = 0; }, false, 663, {F::Width}},
        {"a negative height", [](TRoomDefs& d) { d.Height = -2.4; }, false, 663, {F::Height}},
        {"a width that is no number", [](TRoomDefs& d) { d.Width = NaN; }, false, msg::NotANumber, {F::Width}},
        {"the highest room", [](TRoomDefs& d) { d.Height = 30; }, false, 0, {}},
        {"higher than a room is", [](TRoomDefs& d) { d.Height = 30.01; }, false, msg::RoomTooLarge, {F::Height}},
        {"the widest room", [](TRoomDefs& d) { d.Width = 200; }, false, 0, {}},
        {"deeper than a room is", [](TRoomDefs& d) { d.Depth = 200.5; }, false, msg::RoomTooLarge, {F::Depth}},
        {"an endless room", [](TRoomDefs& d) { d.Depth = std::numeric_limits<double>::infinity(); }, false, msg::NotANumber, {F::Depth}},
        {"a distance that is no number", [](TRoomDefs& d) { d.DistFront = NaN; }, false, msg::NotANumber, {F::DistFront}},
        {"a zone height that is no number", [](TRoomDefs& d) { d.ZoneHeight = NaN; }, false, msg::NotANumber, {F::ZoneHeight}},
        {"a negative distance", [](TRoomDefs& d) { d.DistBack = -0.01; }, false, msg::NegativeComfortDistance, {F::DistBack}},
        {"no distance at all", [](TRoomDefs& d) { d.DistLeft = d.DistRight = d.DistFront = d.DistBack = 0; }, false, 0, {}},
        {"distances as wide as the room", [](TRoomDefs& d) { d.DistLeft = 2.5; d.DistRight = 3.5; }, false, 0, {}},
        {"one centimetre more", [](TRoomDefs& d) { d.DistLeft = 2.5; d.DistRight = 3.51; }, false, 677,
         {F::Width, F::DistLeft, F::DistRight}},
        // 3.3 - 1.1 - 2.2 is a little below 0 in binary; the zone still fits.
        {"a sum with a rounding residue", [](TRoomDefs& d) { d.Width = 3.3; d.DistLeft = 1.1; d.DistRight = 2.2; }, false, 0, {}},
        {"too deep a zone", [](TRoomDefs& d) { d.DistFront = 3; d.DistBack = 1.5; }, false, 675,
         {F::Depth, F::DistFront, F::DistBack}},
        {"no zone height", [](TRoomDefs& d) { d.ZoneHeight = 0; }, false, 664, {F::ZoneHeight}},
        {"the zone as high as the room", [](TRoomDefs& d) { d.ZoneHeight = 2.4; }, false, 0, {}},
        {"the zone above the ceiling", [](TRoomDefs& d) { d.ZoneHeight = 2.41; }, false, 676, {F::Height, F::ZoneHeight}},
    };
    for (const ValueCase& c : cases) {
        TRoomDefs data;
        c.Change(data);
        const TRoomCheck check = TRoomDataCheck::CheckValues(data, c.WithExhaust);
        EXPECT_EQ(check.MsgNr, c.MsgNr) << c.What;
        EXPECT_EQ(check.Fields, c.Fields) << c.What;
    }
}

TEST_F(RoomDataCheckTest, TemperatureLimitsAreToldInTheUsersUnit)
{
    TTemperature::SetCurrentIndex(1);
    TRoomDefs data;
    data.JetSummerTemp = 4;
    const TRoomCheck check = TRoomDataCheck::CheckValues(data, false);
    EXPECT_EQ(check.MsgNr, 665);
    EXPECT_EQ(check.Params, QStringList({TTemperature::DimValueAsUnitString(5, false, QLatin1Char(' ')),
                                         TTemperature::DimValueAsUnitString(45, false, QLatin1Char(' '))}));
    EXPECT_TRUE(check.Params.front().contains(TBaseMsg::GetUnicodeString(687))) << "°F";
}

TEST_F(RoomDataCheckTest, AcousticDataMustGiveAnAbsorptionBelowOne)
{
    TRoomDefs room; // 6 x 4 x 2.4 m: the absorption factor is 1 at 0.161 * 57.6 / 96 = 0.0966 s
    struct Case {
        int Kind;
        double Data;
        int MsgNr;
    };
    const Case cases[] = {
        {AK_Absorption, 1, 651},       {AK_Absorption, 0.99, 0},   {AK_Absorption, 0, 651},
        {AK_Absorption, NaN, 651},     {AK_Reverberation, 0, msg::ReverberationTooShort},
        {AK_Reverberation, -1, msg::ReverberationTooShort},        {AK_Reverberation, NaN, msg::ReverberationTooShort},
        {AK_Reverberation, 0.09, msg::ReverberationTooShort},      {AK_Reverberation, 0.1, 0},
        {AK_Reverberation, 0.5, 0},    {AK_RoomType, -1, 669},     {AK_RoomType, 0, 0},
        {AK_RoomType, 27, 0},          {AK_RoomType, 28, 669},     {AK_RoomType, NaN, 669},
    };
    for (const Case& c : cases) {
        const TRoomCheck check = TRoomDataCheck::CheckAcoustic(room, c.Kind, c.Data);
        EXPECT_EQ(check.MsgNr, c.MsgNr) << c.Kind << " " << c.Data;
        if (check.Failed()) {
            EXPECT_EQ(check.Fields, std::vector<TRoomField>{F::Acoustic});
        }
    }
    EXPECT_NEAR(TRoomDataCheck::MinReverberation(6, 4, 2.4), 0.0966, 1e-9);
    // The shortest time is told rounded up, so that any time above the text passes.
    EXPECT_EQ(TRoomDataCheck::CheckAcoustic(room, AK_Reverberation, 0).Params,
              QStringList{TConversions::Number2String(0.10, 2) + QStringLiteral("s")});
}

TEST_F(RoomDataCheckTest, TheNoiseRatingIsAWholeNumberFrom15To70)
{
    const int range = msg::NoiseRateRange;
    const std::pair<double, int> cases[] = {{NaN, msg::NotANumber}, {0, range}, {-5, range}, {14.4, range}, {14.6, 0},
                                            {40, 0},                 {70.4, 0},   {70.6, range}, {200, range}};
    for (const auto& [rating, msgNr] : cases)
        EXPECT_EQ(TRoomDataCheck::CheckNoiseRate(rating).MsgNr, msgNr) << rating;
    EXPECT_EQ(TRoomDataCheck::CheckNoiseRate(0).Params, (QStringList{QStringLiteral("15"), QStringLiteral("70")}));
}

// A supply warmer than the room in summer or colder in winter is told, and isothermal air is not.
TEST_F(RoomDataCheckTest, ASupplyOnTheWrongSideOfItsSeasonIsWarnedOf)
{
    const ValueCase cases[] = {
        {"isothermal", [](TRoomDefs&) {}, false, 0, {}},
        {"cooling in summer, heating in winter", [](TRoomDefs& d) { d.JetSummerTemp = 16; d.JetWinterTemp = 28; }, false, 0, {}},
        {"heating in summer", [](TRoomDefs& d) { d.JetSummerTemp = 24; }, false, msg::SummerSupplyWarm, {F::JetSummerTemp}},
        {"cooling in winter", [](TRoomDefs& d) { d.JetWinterTemp = 18; }, false, msg::WinterSupplyCold, {F::JetWinterTemp}},
    };
    for (const ValueCase& c : cases) {
        // Every room and supply at 20 °C, then the case's change.
        TRoomDefs data;
        data.RoomSummerTemp = data.JetSummerTemp = data.RoomWinterTemp = data.JetWinterTemp = 20;
        c.Change(data);
        const TRoomCheck check = TRoomDataCheck::CheckSeasons(data);
        EXPECT_EQ(check.MsgNr, c.MsgNr) << c.What;
        EXPECT_EQ(check.Fields, c.Fields) << c.What;
        // A warning only: the values pass.
        EXPECT_FALSE(TRoomDataCheck::CheckValues(data, false).Failed()) << c.What;
    }
}

TEST_F(RoomDataCheckTest, BadDefaultsGiveWayToTheProgramsOwn)
{
    const TRoomDefs program;
    struct Case {
        const char* What;
        std::function<void(TRoomDefs&)> Change;
        std::function<void(const TRoomDefs&)> Expect;
    };
    const Case cases[] = {
        {"good values stay", [](TRoomDefs& d) { d.Width = 8; d.DistLeft = 1; d.Height = 3; d.ZoneHeight = 1.8; d.RoomNoiseRate = 35; },
         [](const TRoomDefs& d) {
             EXPECT_EQ(d.Width, 8);
             EXPECT_EQ(d.DistLeft, 1);
             EXPECT_EQ(d.Height, 3);
             EXPECT_EQ(d.ZoneHeight, 1.8);
             EXPECT_EQ(d.RoomNoiseRate, 35);
         }},
        {"a room without size", [](TRoomDefs& d) { d.Width = 0; d.Depth = -4; d.Height = NaN; },
         [&](const TRoomDefs& d) {
             EXPECT_EQ(d.Width, program.Width);
             EXPECT_EQ(d.Depth, program.Depth);
             EXPECT_EQ(d.Height, program.Height);
         }},
        {"negative distances", [](TRoomDefs& d) { d.DistLeft = -1; d.DistBack = NaN; },
         [&](const TRoomDefs& d) {
             EXPECT_EQ(d.DistLeft, program.DistLeft);
             EXPECT_EQ(d.DistBack, program.DistBack);
         }},
        {"a zone wider than the room", [](TRoomDefs& d) { d.Width = 0.8; },
         [&](const TRoomDefs& d) {
             EXPECT_EQ(d.Width, program.Width);
             EXPECT_EQ(d.DistLeft, program.DistLeft);
             EXPECT_EQ(d.DistRight, program.DistRight);
         }},
        {"a zone above the ceiling", [](TRoomDefs& d) { d.ZoneHeight = 3; },
         [&](const TRoomDefs& d) {
             EXPECT_EQ(d.Height, program.Height);
             EXPECT_EQ(d.ZoneHeight, program.ZoneHeight);
         }},
        {"no zone height", [](TRoomDefs& d) { d.ZoneHeight = 0; }, [&](const TRoomDefs& d) { EXPECT_EQ(d.ZoneHeight, program.ZoneHeight); }},
        {"a room beyond the bounds", [](TRoomDefs& d) { d.Height = 40; d.Width = 1e6; },
         [&](const TRoomDefs& d) {
             EXPECT_EQ(d.Height, program.Height);
             EXPECT_EQ(d.Width, program.Width);
         }},
        {"more air than a small room takes", [](TRoomDefs& d) { d.Width = d.Depth = 1.2; d.Height = 2.5; d.DistLeft = d.DistRight = d.DistFront = d.DistBack = 0.1; },
         [&](const TRoomDefs& d) {
             // 3.6 m3 take 100 l/s at most.
             EXPECT_DOUBLE_EQ(d.SupplyAirflow, 100);
             EXPECT_DOUBLE_EQ(d.ExhaustAirflow, 100);
         }},
        {"airflows, temperatures and rating", [](TRoomDefs& d) { d.SupplyAirflow = 0; d.ExhaustAirflow = NaN; d.JetWinterTemp = 60; d.RoomNoiseRate = 0; },
         [&](const TRoomDefs& d) {
             EXPECT_EQ(d.SupplyAirflow, program.SupplyAirflow);
             EXPECT_EQ(d.ExhaustAirflow, program.ExhaustAirflow);
             EXPECT_EQ(d.JetWinterTemp, program.JetWinterTemp);
             EXPECT_EQ(d.RoomNoiseRate, program.RoomNoiseRate);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TRoomDefs defaults;
        c.Change(defaults);
        const TRoomDefs safe = TRoomDataCheck::SafeRoomDefs(defaults);
        c.Expect(safe);
        EXPECT_FALSE(TRoomDataCheck::CheckValues(safe, true).Failed());
        EXPECT_FALSE(TRoomDataCheck::CheckNoiseRate(safe.RoomNoiseRate).Failed());
    }
}
