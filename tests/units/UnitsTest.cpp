/*
 * Tests the unit tables: the nine quantities found by ByWord, with their unit counts and names,
 * conversion between unit indexes, the handling of indexes outside a table, formatting with units,
 * and editing increments. The fixture links message loading to the catalogue for the names. After
 * each test it sets every unit's current index back to 0 and removes the load function, because
 * current indexes are static state shared by all tests.
 */
#include "Conversions.h"
#include "MsgManager.h"
#include "Units.h"

#include <gtest/gtest.h>

using namespace brisavent;

namespace {
class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override { TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString); }
    void TearDown() override
    {
        for (TBaseUnit* u : TBaseUnit::All())
            u->SetCurrentIndex(0);
        TBaseMsg::SetLoadFunction(nullptr);
    }
};
}

TEST_F(UnitsTest, TablesAreComplete)
{
    struct Case { const char* word; int units; const char16_t* name; const char16_t* unit0; };
    const Case cases[]{
        {"temperature", 2, u"Temperature", u"°C"}, {"deltatemp", 3, u"ΔT Temperature", u"K"},
        {"velocity", 2, u"Velocity", u"m/s"}, {"length", 2, u"Length", u"m"},
        {"dimlength", 2, u"Dimension Length", u"mm"}, {"effectivesurface", 2, u"Surface", u"m²"},
        {"airflow", 7, u"Airflow", u"l/s"}, {"volume", 2, u"Volume", u"m³"}, {"pressure", 4, u"Pressure", u"Pa"},
    };
    // Exactly nine quantities are registered, one for each row below.
    ASSERT_EQ(TBaseUnit::All().size(), 9u);
    for (const Case& c : cases) {
        const TBaseUnit* u = TBaseUnit::ByWord(QString::fromLatin1(c.word));
        ASSERT_NE(u, nullptr) << c.word;
        EXPECT_EQ(u->Count(), c.units) << c.word;
        EXPECT_EQ(u->AsString(), QString::fromUtf16(c.name));
        EXPECT_EQ(u->DefaultDimAsString(), QString::fromUtf16(c.unit0));
        for (int i = 0; i < u->Count(); ++i)
            EXPECT_FALSE(u->DimAsString(i).isEmpty()) << c.word << " " << i;
    }
    EXPECT_EQ(TDimLength::DimAsString(1), u"\"");
    EXPECT_EQ(TDeltaTemp::DimAsString(2), u"°FΔT");
}

TEST_F(UnitsTest, Convert)
{
    // Convert takes the source index, the target index and the value: 68 in index 1 is 20 in index
    // 0, and the reverse gives 68.
    EXPECT_NEAR(TTemperature::Convert(1, 0, 68), 20, 1e-9);
    EXPECT_NEAR(TTemperature::Convert(0, 1, 20), 68, 1e-9);
    // Differences only scale by 5/9 with no offset: 18 in index 2 gives 10 K.
    EXPECT_NEAR(TDeltaTemp::Convert(2, 0, 18), 10, 1e-9);   // no offset on differences
    EXPECT_NEAR(TDeltaTemp::Convert(0, 2, 10), 18, 1e-9);
    // 500 in index 1 times its factor 0.2777… gives 138.89 l/s; converting to index 5 then divides
    // by that unit's factor 0.4719….
    EXPECT_NEAR(TAirflow::Convert(1, 0, 500), 138.888888888889, 1e-9);
    EXPECT_NEAR(TAirflow::Convert(1, 5, 500), 500 * 0.277777777777778 / 0.471947443264441, 1e-9);
    EXPECT_NEAR(TPressure::Convert(3, 2, 1), 249.08890833 / 9.80665, 1e-12);
    // A conversion to the same index, to an index past the table (9 of 7 units), or from -1
    // returns the value unchanged.
    EXPECT_EQ(TAirflow::Convert(1, 1, 3.3), 3.3);
    EXPECT_EQ(TAirflow::Convert(1, 9, 3.3), 3.3);
    EXPECT_EQ(TAirflow::Convert(-1, 0, 3.3), 3.3);
}

TEST_F(UnitsTest, IndexesOutsideTheTable)
{
    TAirflow::SetCurrentIndex(5);
    TAirflow::SetCurrentIndex(7);
    // An index outside the table sets the current index to 0 rather than keeping the earlier 5.
    EXPECT_EQ(TAirflow::GetCurrentIndex(), 0);
    EXPECT_TRUE(TAirflow::DimAsString(7).isEmpty());
    // An index below 0 gives resolution 0.
    EXPECT_EQ(TAirflow::GetResolution(-1), 0);
    EXPECT_EQ(TAirflow::GetResolution(3), 3);
}

TEST_F(UnitsTest, Formatting)
{
    TConversions::SetDecimalSeparator(QLatin1Char('.'));
    TAirflow::SetCurrentIndex(5);
    // 100 l/s in index 5 is written with the unit's two decimals, or with 0 digits and its unit
    // name as "212 cfm".
    EXPECT_EQ(TAirflow::DimValueAsString(100), u"211.89");
    EXPECT_EQ(TAirflow::DimValueAsUnitResString(100, 0), u"212 cfm");
    TVelocity::SetCurrentIndex(0);
    // When the flag is true, zero and negative values give only the placeholder character; when it
    // is false, zero is written as "0.00 m/s".
    EXPECT_EQ(TVelocity::DimValueAsUnitString(0.25, true, QLatin1Char('-')), u"0.25 m/s");
    EXPECT_EQ(TVelocity::DimValueAsUnitString(0, true, QLatin1Char('-')), u"-");
    EXPECT_EQ(TVelocity::DimValueAsUnitString(-1, true, QLatin1Char(' ')), u" ");
    EXPECT_EQ(TVelocity::DimValueAsUnitString(0, false, QLatin1Char('-')), u"0.00 m/s");
    // The plane angle's marks follow the number directly; every other unit after a space.
    EXPECT_EQ(TBaseUnit::WithUnit(u"45"_qs, u"°"_qs), u"45°");
    EXPECT_EQ(TBaseUnit::WithUnit(u"12"_qs, u"′"_qs), u"12′");
    EXPECT_EQ(TBaseUnit::WithUnit(u"30"_qs, u"″"_qs), u"30″");
    EXPECT_EQ(TBaseUnit::WithUnit(u"19.69"_qs, u"\""_qs), u"19.69\"");
    EXPECT_EQ(TBaseUnit::WithUnit(u"25.0"_qs, u"°C"_qs), u"25.0 °C");
    EXPECT_EQ(TBaseUnit::WithUnit(u"1.0"_qs, u"°CΔT"_qs), u"1.0 °CΔT");
    EXPECT_EQ(TBaseUnit::WithUnit(u"3"_qs, QString()), u"3");
    TConversions::SetDecimalSeparator(QLatin1Char(','));
    // Formatting takes the separator set in TConversions.
    EXPECT_EQ(TAirflow::DimValueAsString(100), u"211,89");
    TConversions::SetDecimalSeparator(QLatin1Char('.'));
}

TEST_F(UnitsTest, IncrementsAreInTheInternalUnit)
{
    double small = 0;
    double large = 0;
    TLength::SetCurrentIndex(1);
    // Increments come back in metres: in index 1 they are 0.2 and 10 times 0.3048 m.
    TLength::GetIncrements(small, large);
    EXPECT_NEAR(small, 0.06096, 1e-12);
    EXPECT_NEAR(large, 3.048, 1e-12);
    TLength::SetCurrentIndex(0);
    TLength::GetIncrements(small, large);
    EXPECT_EQ(small, 0.1);
    EXPECT_EQ(large, 5);
}
