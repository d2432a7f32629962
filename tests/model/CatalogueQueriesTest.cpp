// The catalogue queries of the guided selection, the search by range name and the texts and
// records a product refers to, over the sample catalogue held in memory.

#include "AppMetaData.h"
#include "ProductCatalogue.h"
#include "ClIndirectData.h"
#include "ClPhoto100.h"
#include "ClProduct.h"
#include "ClTranslation.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "RecordJson.h"
#include "SampleCatalogue.h"

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

const QString kToday = QStringLiteral("2026-06-15");

std::vector<QString> Names(const std::vector<Cls_Product*>& Products)
{
    std::vector<QString> names;
    for (const Cls_Product* p : Products)
        names.push_back(p->GetRange());
    return names;
}

std::vector<int> Ids(const std::vector<Cls_Product*>& Products)
{
    std::vector<int> ids;
    for (const Cls_Product* p : Products)
        ids.push_back(p->GetID());
    return ids;
}

// Bit n set for each value n.
unsigned Bits(std::initializer_list<int> Values)
{
    unsigned bits = 0;
    for (int v : Values)
        bits |= 1u << v;
    return bits;
}

class CatalogueQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        v_Meta = TAppMetaData::SetupMetaData();
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TPreferences::SetLanguage(u"en"_qs);
        test::LoadSampleCatalogue(kToday);
    }
    void TearDown() override
    {
        TProductCatalogue::Clear();
        TPreferences::SetLanguage(u"en"_qs);
        v_Meta.reset();
    }

    std::unique_ptr<TAppMetaData> v_Meta;
};

} // namespace

TEST_F(CatalogueQueriesTest, MountingsAndCountByMarket)
{
    struct Case {
        int UserType, GrillKind, Segment, SubSegments;
        int Count;
        unsigned Mountings;
    };
    const Case cases[] = {
        // Every market: all supply ranges but the two withdrawn ones; the test range TWN (two
        // size records) only for privileged users.
        {2, 1, 4, 0, 40, Bits({1, 2, 3, 4})},
        {1, 1, 4, 0, 38, Bits({1, 2, 3, 4})},
        // Industry: GCR, CRB (4 sizes), HHJ, GWA, the three displacement units, DDG.
        {2, 1, 2, 0, 11, Bits({1, 2, 4})},
        // Hospital: HLF on the ceiling; the exhaust XLG is wall-and-ceiling.
        {2, 1, 3, 0, 2, Bits({1})},
        {2, 2, 3, 0, 1, Bits({1, 2})},
        // Tertiary application 5 (kitchens): KLD alone, and the exhaust XCG.
        {2, 1, 1, 0b10000, 1, Bits({1})},
        {2, 2, 1, 0b10000, 1, Bits({1})},
        // Tertiary with no application chosen offers nothing.
        {2, 1, 1, 0, 0, 0},
        // Tertiary application 4: GCR, LDA, SLP (2), TWR (4), CRB (4), LWB (2), DDG.
        {2, 1, 1, 0b01000, 15, Bits({1, 2, 4})},
        // Every market, exhaust: one range per mounting 1..5.
        {2, 2, 4, 0, 5, Bits({1, 2, 3, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.UserType << " kind " << c.GrillKind << " segment " << c.Segment
                                        << " apps " << c.SubSegments);
        TProductCatalogue::SetupUserProducts(c.UserType);
        int count = -1;
        EXPECT_EQ(TProductCatalogue::GetEnabledMounting(c.GrillKind, c.Segment, c.SubSegments, count), c.Mountings);
        EXPECT_EQ(count, c.Count);
    }
}

TEST_F(CatalogueQueriesTest, CategoriesByMounting)
{
    struct Case {
        int GrillKind, Segment, SubSegments, Mounting;
        unsigned Categories;
    };
    const Case cases[] = {
        {1, 4, 0, 1, Bits({2, 3, 7, 8, 9, 11, 12})},
        // The wall-and-ceiling linear diffuser LDA brings category 2 to the wall.
        {1, 4, 0, 2, Bits({1, 2, 10, 13})},
        {1, 4, 0, 3, Bits({4, 5})},
        {1, 4, 0, 4, Bits({6})},
        // Asked for as such, wall-and-ceiling is a mounting of its own.
        {1, 4, 0, 5, Bits({2})},
        {1, 3, 0, 1, Bits({12})},
        {1, 2, 0, 1, Bits({2, 9, 11})},
        {1, 1, 0b10000, 1, Bits({2})},
        {2, 4, 0, 2, Bits({1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.GrillKind << " segment " << c.Segment << " mounting " << c.Mounting);
        EXPECT_EQ(TProductCatalogue::GetEnabledCategories(c.GrillKind, c.Segment, c.SubSegments, c.Mounting), c.Categories);
    }
}

TEST_F(CatalogueQueriesTest, SubcategoriesOnePerNameInRangeOrder)
{
    // Grilles (GCR before GCZ) and linear diffusers (KLD before LDA): the first range met stands
    // for its sub-category.
    EXPECT_EQ(Names(TProductCatalogue::GetSubcategories(1, 4, 0, 1, 2)), (std::vector<QString>{u"GCR"_qs, u"KLD"_qs}));
    // On the wall, the linear diffusers of category 2 come from the wall-and-ceiling LDA.
    EXPECT_EQ(Names(TProductCatalogue::GetSubcategories(1, 4, 0, 2, 2)), std::vector<QString>{u"LDA"_qs});
    // The withdrawn DQX is left out; DQA and DQF-600 share one sub-category.
    const auto square = TProductCatalogue::GetSubcategories(1, 4, 0, 1, 3);
    ASSERT_EQ(Names(square), std::vector<QString>{u"DQA"_qs});
    EXPECT_EQ(square[0]->GetSubCategory(), u"Square diffusers");
    // The range in test carries its own "_New" sub-category, for privileged users only.
    const auto swirl = TProductCatalogue::GetSubcategories(1, 4, 0, 1, 7);
    ASSERT_EQ(Names(swirl), (std::vector<QString>{u"TWN_New"_qs, u"TWQ"_qs}));
    EXPECT_EQ(swirl[0]->GetSubCategory(), u"Swirl diffusers_New");
    TProductCatalogue::SetupUserProducts(1);
    EXPECT_EQ(Names(TProductCatalogue::GetSubcategories(1, 4, 0, 1, 7)), std::vector<QString>{u"TWQ"_qs});
    EXPECT_TRUE(TProductCatalogue::GetSubcategories(1, 3, 0, 1, 7).empty());
}

TEST_F(CatalogueQueriesTest, RangesOfASubcategory)
{
    const QString slotSub = u"SLOT diffusers"_qs; // letter case does not matter
    EXPECT_EQ(Ids(TProductCatalogue::GetRanges(1, 4, 0, 1, 8, slotSub, nullptr)), (std::vector<int>{6, 5, 9}));
    // Application 4 leaves SLP alone; application 3 SLA and SLP.
    EXPECT_EQ(Names(TProductCatalogue::GetRanges(1, 1, 0b01000, 1, 8, slotSub, nullptr)), std::vector<QString>{u"SLP"_qs});
    EXPECT_EQ(Names(TProductCatalogue::GetRanges(1, 1, 0b00100, 1, 8, slotSub, nullptr)), (std::vector<QString>{u"SLA"_qs, u"SLP"_qs}));
    // The current range comes first and stands for its name, whichever size record it is.
    Cls_Product* current = TProductCatalogue::GetRange(1, 10);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(Ids(TProductCatalogue::GetRanges(1, 4, 0, 1, 8, slotSub, current)), (std::vector<int>{10, 6, 5}));
    // A current range of another sub-category is not listed.
    EXPECT_EQ(Ids(TProductCatalogue::GetRanges(1, 4, 0, 1, 8, slotSub, TProductCatalogue::GetRange(1, 1))), (std::vector<int>{6, 5, 9}));
    // The withdrawn DQX keeps out of its former sub-category and of its "_Old" one.
    EXPECT_EQ(Names(TProductCatalogue::GetRanges(1, 4, 0, 1, 3, u"Square diffusers"_qs, nullptr)),
              (std::vector<QString>{u"DQA"_qs, u"DQF-600"_qs}));
    EXPECT_TRUE(TProductCatalogue::GetRanges(1, 4, 0, 1, 3, u"Square diffusers_Old"_qs, nullptr).empty());
    // Unless a room still uses it: then it comes first under the sub-category it was made for.
    Cls_Product* withdrawn = TProductCatalogue::GetRange(1, 36);
    ASSERT_NE(withdrawn, nullptr);
    EXPECT_EQ(withdrawn->GetSubCategory(), u"Square diffusers_Old");
    EXPECT_EQ(withdrawn->GetCatalogueSubCategory(), u"Square diffusers");
    EXPECT_EQ(Ids(TProductCatalogue::GetRanges(1, 4, 0, 1, 3, u"square DIFFUSERS"_qs, withdrawn)), (std::vector<int>{36, 1, 2}));
    // A wall-and-ceiling range is listed for the ceiling and for the wall, not for the floor.
    const QString linear = u"Linear diffusers"_qs;
    EXPECT_EQ(Names(TProductCatalogue::GetRanges(1, 4, 0, 1, 2, linear, nullptr)), (std::vector<QString>{u"KLD"_qs, u"LDA"_qs}));
    EXPECT_EQ(Names(TProductCatalogue::GetRanges(1, 4, 0, 2, 2, linear, nullptr)), std::vector<QString>{u"LDA"_qs});
    EXPECT_TRUE(TProductCatalogue::GetRanges(1, 4, 0, 3, 2, linear, nullptr).empty());
}

TEST_F(CatalogueQueriesTest, RangeByIdentityAndItsSizes)
{
    ASSERT_NE(TProductCatalogue::GetRange(1, 12), nullptr);
    EXPECT_EQ(TProductCatalogue::GetRange(1, 12)->GetRange(), u"TWR");
    EXPECT_EQ(TProductCatalogue::GetRange(2, 12), nullptr);
    EXPECT_EQ(TProductCatalogue::GetRange(1, 43), nullptr);
    EXPECT_EQ(TProductCatalogue::GetRange(1, 999), nullptr);
    ASSERT_NE(TProductCatalogue::GetRange(2, 43), nullptr);

    EXPECT_EQ(Ids(TProductCatalogue::GetProducts(*TProductCatalogue::GetRange(1, 7))), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(Ids(TProductCatalogue::GetProducts(*TProductCatalogue::GetRange(1, 14))), (std::vector<int>{11, 12, 13, 14}));
    // Same sub-category, other range or mounting: not a size of the range.
    EXPECT_EQ(Ids(TProductCatalogue::GetProducts(*TProductCatalogue::GetRange(1, 4))), std::vector<int>{4});
    // A withdrawn range still has its sizes.
    EXPECT_EQ(Ids(TProductCatalogue::GetProducts(*TProductCatalogue::GetRange(1, 36))), std::vector<int>{36});
}

TEST_F(CatalogueQueriesTest, MatchByNameWithStars)
{
    struct Case {
        int UserType, GrillKind;
        QString Pattern;
        std::vector<int> Ids;
    };
    const Case cases[] = {
        // One entry per range: SLA's first size record, SLD, SLP's first.
        {2, 1, u"sl*"_qs, {6, 5, 9}},
        // Withdrawn ranges are found too, under their "_Old" names.
        {2, 1, u"DQ*"_qs, {1, 2, 36}},
        {2, 1, u"dqx_old"_qs, {36}},
        {2, 1, u"DQX"_qs, {}},
        // The range in test only for privileged users.
        {2, 1, u"tw*"_qs, {38, 15, 11}},
        {1, 1, u"tw*"_qs, {15, 11}},
        // Exhaust ranges are searched apart.
        {2, 2, u"x*"_qs, {43, 46, 45, 47, 44}},
        {2, 2, u"sl*"_qs, {}},
        {2, 1, u"*-600"_qs, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.UserType << " pattern " << c.Pattern.toStdString());
        TProductCatalogue::SetupUserProducts(c.UserType);
        EXPECT_EQ(Ids(TProductCatalogue::Match(c.Pattern, c.GrillKind)), c.Ids);
    }
}

TEST_F(CatalogueQueriesTest, StatesMarkTheNames)
{
    struct Case {
        int Id;
        TProductState State;
        const char16_t* Range;
        const char16_t* SubCategory;
    };
    const Case cases[] = {
        {36, TProductState::Abolished, u"DQX_Old", u"Square diffusers_Old"},
        {37, TProductState::Abolished, u"GWO_Old", u"Grilles_Old"}, // no end date
        {38, TProductState::InTest, u"TWN_New", u"Swirl diffusers_New"},
        {1, TProductState::Active, u"DQA", u"Square diffusers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        const Cls_Product* p = TProductCatalogue::GetRange(1, c.Id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetProductState(), c.State);
        EXPECT_EQ(p->GetRange(), QString::fromUtf16(c.Range));
        EXPECT_EQ(p->GetSubCategory(), QString::fromUtf16(c.SubCategory));
    }
    TProductCatalogue::SetupUserProducts(1);
    EXPECT_EQ(TProductCatalogue::GetRange(1, 38), nullptr);
    EXPECT_NE(TProductCatalogue::GetRange(1, 36), nullptr);
}

TEST_F(CatalogueQueriesTest, TextsInTheLanguageWithEnglishFallBack)
{
    const Cls_Product* dqa = TProductCatalogue::GetRange(1, 1);
    const Cls_Product* via = TProductCatalogue::GetRange(1, 26);
    ASSERT_TRUE(dqa && via);
    EXPECT_EQ(dqa->GetRangeDescription(), u"DQA square multi-cone diffuser, four-way radial blow");

    TPreferences::SetLanguage(u"fr"_qs);
    TProductCatalogue::LoadLanguageTerms();
    EXPECT_EQ(dqa->GetRangeDescription(), u"DQA diffuseur carré multicône, soufflage radial quatre directions");
    EXPECT_EQ(TProductCatalogue::GetDBText(105), u"Diffuseurs à jet hélicoïdal");
    EXPECT_EQ(TProductCatalogue::GetRange(1, 11)->GetSubCatDescription(), u"Diffuseurs à jet hélicoïdal");
    // VIA's description exists in English only.
    EXPECT_EQ(via->GetRangeDescription(), u"VIA self-regulating air inlet for window frames");
    EXPECT_TRUE(TProductCatalogue::GetDBText(0).isEmpty());
    EXPECT_TRUE(TProductCatalogue::GetDBText(999).isEmpty());
}

TEST_F(CatalogueQueriesTest, LinkedPerformanceRecordAndPhoto)
{
    const Cls_Product* dqa = TProductCatalogue::GetRange(1, 1);
    const Cls_Product* crn = TProductCatalogue::GetRange(1, 40);
    ASSERT_TRUE(dqa && crn);
    ASSERT_NE(TProductCatalogue::GetIndirectData(*dqa), nullptr);
    EXPECT_EQ(TProductCatalogue::GetIndirectData(*dqa)->GetID(), 501);
    EXPECT_EQ(TProductCatalogue::GetIndirectData(*crn), nullptr);
    // Every size record is pointed at its range's record for the performance formulas.
    EXPECT_EQ(dqa->GetCalcData(), TProductCatalogue::GetIndirectData(*dqa));
    EXPECT_EQ(TProductCatalogue::GetRange(1, 8)->GetCalcData()->GetID(), 506);
    EXPECT_EQ(crn->GetCalcData(), nullptr);
    const Cls_Photo100* photo = TProductCatalogue::GetPhoto100(*dqa);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetID(), 901);
    ASSERT_NE(photo->GetPicture100x100(), nullptr);
    EXPECT_TRUE(photo->GetPicture100x100()->startsWith("\x89PNG"));
    EXPECT_EQ(TProductCatalogue::GetPhoto100(*crn)->GetID(), 907);
}

TEST_F(CatalogueQueriesTest, ClassificationOfARange)
{
    struct Case {
        int Category;
        const char* Name;
    };
    for (const Case& c : {Case{1, "Wall grill"}, Case{3, "Square diffuser"}, Case{8, "Slot diffuser"}, Case{12, "Hospital diffuser"},
                          Case{13, "Displacement of air diffuser"}, Case{0, "Displacement of air diffuser"},
                          Case{-1, "Displacement of air diffuser"}, Case{99, "Displacement of air diffuser"}})
        EXPECT_EQ(Cls_Product::Category2String(c.Category), QLatin1String(c.Name)) << c.Category;
    // GCR is tertiary and industry, HHJ industry, HLF hospital.
    EXPECT_EQ(TProductCatalogue::GetRange(1, 3)->GetSegment(), 1);
    EXPECT_EQ(TProductCatalogue::GetRange(1, 22)->GetSegment(), 2);
    EXPECT_EQ(TProductCatalogue::GetRange(1, 20)->GetSegment(), 3);
}

TEST_F(CatalogueQueriesTest, EmptyCatalogueAnswersEmpty)
{
    TProductCatalogue::LoadCatalogue({}, {}, {}, {}, kToday);
    TProductCatalogue::SetupUserProducts(2);
    int count = -1;
    EXPECT_EQ(TProductCatalogue::GetEnabledMounting(1, 4, 0, count), 0u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TProductCatalogue::GetEnabledCategories(1, 4, 0, 1), 0u);
    EXPECT_TRUE(TProductCatalogue::GetSubcategories(1, 4, 0, 1, 3).empty());
    EXPECT_TRUE(TProductCatalogue::Match(u"*"_qs, 1).empty());
    EXPECT_EQ(TProductCatalogue::GetRange(1, 1), nullptr);
    EXPECT_TRUE(TProductCatalogue::GetDBText(201).isEmpty());
}

TEST_F(CatalogueQueriesTest, CodesOutsideTheSetsAreSkipped)
{
    TObjectList products;
    for (const int code : {40, -3}) {
        auto odd = std::make_unique<Cls_Product>();
        odd->SetID(int(products.size()) + 1);
        odd->SetGrillKind(1);
        odd->SetRange(u"ODD"_qs);
        odd->SetMounting(code);
        odd->SetCategory(code);
        odd->SetValidFrom(u"2015-01-01"_qs);
        odd->SetValidUntil(u"2099-12-31"_qs);
        products.push_back(std::move(odd));
    }
    TProductCatalogue::LoadCatalogue(std::move(products), {}, {}, {}, kToday);
    TProductCatalogue::SetupUserProducts(1);
    int count = -1;
    EXPECT_EQ(TProductCatalogue::GetEnabledMounting(1, 4, 0, count), 0u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(TProductCatalogue::GetEnabledCategories(1, 4, 0, 40), 0u);
    EXPECT_EQ(TProductCatalogue::GetEnabledCategories(1, 4, 0, -3), 0u);
    EXPECT_EQ(Ids(TProductCatalogue::GetSubcategories(1, 4, 0, 40, 40)), std::vector<int>{1});
    EXPECT_EQ(Ids(TProductCatalogue::Match(u"odd"_qs, 1)), std::vector<int>{1});
}
