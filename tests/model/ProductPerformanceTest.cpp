// The product formulas and the sizing tables: values worked out by hand from the formulas, the
// guarded cases (negative areas, arithmetic faults, the square walk, the size grid), and a sweep
// over every range of the sample catalogue.

#include "ProcessRun.h"
#include "../repository/RepositoryFixture.h"

#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClSelSetting.h"
#include "ProductSizing.h"
#include "RecordJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <map>

#include <sys/stat.h>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// A range: its performance record and its size records linked to it.
struct TTestRange {
    // The record lives on the heap, so the pointer each size keeps through SetCalcData stays valid
    // when the range is moved, as happens inside a std::map.
    std::unique_ptr<Cls_IndirectData> Data = std::make_unique<Cls_IndirectData>();
    std::vector<std::unique_ptr<Cls_Product>> Sizes;

    // Each new size is linked to the current Data; replacing Data afterwards would leave earlier
    // sizes pointing at the old record.
    Cls_Product& AddSize()
    {
        Sizes.push_back(std::make_unique<Cls_Product>());
        Sizes.back()->SetCalcData(Data.get());
        return *Sizes.back();
    }
    // Non-owning pointers in insertion order, the form the sizing functions take.
    std::vector<const Cls_Product*> List() const
    {
        std::vector<const Cls_Product*> list;
        for (const auto& p : Sizes)
            list.push_back(p.get());
        return list;
    }
};

// Reads one array from the sample catalogue in the source tree; a file that won't open fails the
// test and yields an empty array.
QJsonArray ReadArray(const QString& File, const char* Key)
{
    QFile f(QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/") + File);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << File.toStdString();
    return QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String(Key)).toArray();
}

// The sample catalogue's ranges that have performance data, keyed by performance record.
std::map<int, TTestRange> LoadCatalogue()
{
    // Performance records load first, so each size record can find its range; ranges[id] makes an
    // empty range whose default Data is replaced before any size is linked.
    std::map<int, TTestRange> ranges;
    QString error;
    for (const QJsonValue& v : ReadArray(QStringLiteral("indirect.json"), "indirectData")) {
        auto data = std::make_unique<Cls_IndirectData>();
        EXPECT_TRUE(FillRecordFromJson(*data, v.toObject(), error)) << error.toStdString();
        const int id = data->GetID();
        ranges[id].Data = std::move(data);
    }
    for (const QJsonValue& v : ReadArray(QStringLiteral("products.json"), "products")) {
        // A product whose reference matches no loaded performance record is skipped, so only
        // ranges with performance data get sizes.
        const int ref = v.toObject().value(QLatin1String("IndirectData_OBJ_REF")).toInt();
        const auto it = ranges.find(ref);
        if (it == ranges.end())
            continue;
        Cls_Product& p = it->second.AddSize();
        EXPECT_TRUE(FillRecordFromJson(p, v.toObject(), error)) << error.toStdString();
    }
    return ranges;
}

using ProductPerformanceTest = RepositoryTest;

// A linear range (area model 4) with the given sound coefficients.
void MakeLinear(TTestRange& R, double AkLength, int WidthMin, int WidthMax)
{
    // AkLength picks the area model by rounding, as the tests below use it: 0.4 gives model 0, 1
    // gives model 1, 2 gives model 2.
    R.Data->SetAkLength(AkLength);
    R.Data->SetLengthStep(100);
    R.Data->SetWidthStep(25);
    R.Data->SetK(4.5);
    R.Data->SetKp(2);
    R.Data->SetK1(40);
    R.Data->SetK2(20);
    R.Data->SetK3(10);
    Cls_Product& p = R.AddSize();
    p.SetLengthMin(500);
    p.SetLengthMax(2000);
    p.SetWidthMin(WidthMin);
    p.SetWidthMax(WidthMax);
}

// A square diffuser range 150…LengthMax mm by 50 mm, allowances −20 mm.
Cls_Product& MakeSquare(TTestRange& R, int LengthMax)
{
    // The −20 mm allowances shrink each side before the coefficient applies, so a 600 mm side
    // counts as 580 mm.
    R.Data->SetAkLengthWidth(2.6e-7);
    R.Data->SetLengthStep(50);
    R.Data->SetWidthStep(50);
    R.Data->SetLengthIntern(-20);
    R.Data->SetWidthIntern(-20);
    Cls_Product& p = R.AddSize();
    p.SetCategory(3);
    p.SetLengthMin(150);
    p.SetLengthMax(LengthMax);
    p.SetWidthMin(150);
    p.SetWidthMax(LengthMax);
    return p;
}

TEST_F(ProductPerformanceTest, SoundLimitAreaFollowsTheSoundPowerFormula)
{
    TTestRange r;
    MakeLinear(r, 2, 100, 200);
    const Cls_Product& p = *r.Sizes[0];
    // The linear coefficient gives the range area type 4.
    ASSERT_EQ(p.GetAkType(), 4);
    double ak = -1;
    // false marks the area as the sound-limit result rather than a full fixed area; an airflow of
    // 100 at a limit of 30 gives 0.1 for one unit and 0.05 each for two.
    EXPECT_FALSE(p.GetIsFullAk(100, 30, 1, 4, ak));
    EXPECT_NEAR(ak, 0.1, 1e-12);
    EXPECT_FALSE(p.GetIsFullAk(100, 30, 2, 4, ak));
    EXPECT_NEAR(ak, 0.05, 1e-12);

    // Faults on the sound-limit path give no candidate area.
    struct Fault {
        const char* What;
        double Airflow;
        double LwMax;
        int Quantity;
        double K3;
    };
    // Each fault must leave ak at 0 instead of a NaN, infinite or negative area, and sizing by
    // quantity must list nothing; K3 is set per case and keeps its last value.
    for (const Fault& f : {Fault{"zero quantity", 100, 30, 0, 10}, Fault{"negative quantity", 100, 30, -2, 10},
                           Fault{"zero K3", 100, 30, 1, 0}, Fault{"zero airflow", 0, 30, 1, 10},
                           Fault{"negative airflow", -50, 30, 1, 10}, Fault{"overflow", 100, -1e6, 1, 1e-3},
                           Fault{"NaN limit", 100, NAN, 1, 10}}) {
        r.Data->SetK3(f.K3);
        ak = -1;
        EXPECT_FALSE(p.GetIsFullAk(f.Airflow, f.LwMax, f.Quantity, 4, ak)) << f.What;
        EXPECT_EQ(ak, 0) << f.What;
        TSizingRequest request{f.Airflow, f.LwMax - 5, false, 0.25};
        EXPECT_TRUE(SizeByQuantity(r.List(), request, f.Quantity).empty()) << f.What;
    }
}

TEST_F(ProductPerformanceTest, FixedAreasComeFromTheRecord)
{
    TTestRange fixed;
    fixed.Data->SetAk(0.028);
    fixed.Data->SetAkLengthWidth(2.6e-7); // a fixed Ak wins over every other coefficient
    Cls_Product& one = fixed.AddSize();
    one.SetLengthMin(150);
    one.SetWidthMin(150);
    double ak = 0;
    // Type 1 is the fixed-area type; true marks the fixed area, taken as it is whatever the
    // airflow, limit or quantity.
    EXPECT_EQ(one.GetAkType(), 1);
    EXPECT_TRUE(one.GetIsFullAk(100, 30, 3, 1, ak));
    EXPECT_EQ(ak, 0.028);

    TTestRange square;
    Cls_Product& p = MakeSquare(square, 600);
    p.SetLengthMin(600);
    p.SetWidthMin(600);
    EXPECT_TRUE(p.GetIsFullAk(100, 30, 1, 2, ak));
    // A one-size square record: 600 mm less the −20 mm allowance gives 580 · 580 · 2.6e-7 ≈
    // 0.0875.
    EXPECT_NEAR(ak, 580.0 * 580.0 * 2.6e-7, 1e-15);
    p.SetLengthMin(150);
    EXPECT_FALSE(p.GetIsFullAk(100, 30, 1, 2, ak)) << "a size range takes the sound-limit area";

    TTestRange none;
    // With no coefficient the type is 0; a product without a performance record also gives 0 and
    // no size rows.
    EXPECT_EQ(none.AddSize().GetAkType(), 0);
    Cls_Product withoutData;
    EXPECT_EQ(withoutData.GetAkType(), 0);
    EXPECT_TRUE(withoutData.GetCalcLWAk(0.1, true).empty());
}

TEST_F(ProductPerformanceTest, JetSoundAndPressureValues)
{
    TTestRange r;
    r.Data->SetK(1.2);
    r.Data->SetKp(2.5);
    r.Data->SetK1(40);
    r.Data->SetK2(20);
    r.Data->SetK3(10);
    // Stored in the order 500, 250, 2000, 8000, 4000, 63, 125, 1000 Hz.
    r.Data->SetK63(1);
    r.Data->SetK125(2);
    r.Data->SetK250(3);
    r.Data->SetK500(4);
    r.Data->SetK1000(5);
    r.Data->SetK2000(6);
    r.Data->SetK4000(7);
    r.Data->SetK8000(8);
    const Cls_Product& p = r.AddSize();

    // The face velocity is the airflow divided by 1000, over the area: 0.05 / 0.1 = 0.5.
    EXPECT_DOUBLE_EQ(p.GetVk(50, 0.1), 0.5);
    // The pressure drop is Kp times the velocity squared: 2.5 · 2² = 10.
    EXPECT_DOUBLE_EQ(p.GetDeltaP(2), 10);
    // X and Vt use K, the airflow divided by 1000 and the square root of the area: 1.2 · 0.1 /
    // (0.3 · 0.2).
    EXPECT_NEAR(p.GetX(100, 0.04, 0.3), 1.2 * 0.1 / (0.3 * 0.2), 1e-12);
    EXPECT_NEAR(p.GetVt(100, 0.04, 2), 1.2 * 0.1 / (2 * 0.2), 1e-12);
    // At these inputs the sound power comes to 40 − 20 + 10 = 30.
    EXPECT_NEAR(p.GetLwA(100, 0.1), 40 - 20 + 10, 1e-9);
    // GetK1 returns the record's K, 1.2, and not K1.
    EXPECT_EQ(p.GetK1(), 1.2);
    // A zero or negative distance, velocity or area gives 0 instead of a division by it.
    for (double bad : {0.0, -1.0}) {
        EXPECT_EQ(p.GetX(100, 0.04, bad), 0);
        EXPECT_EQ(p.GetVt(100, 0.04, bad), 0);
        EXPECT_EQ(p.GetX(100, bad, 0.3), 0);
        EXPECT_EQ(p.GetVk(100, bad), 0);
    }
    // The bands come back in rising frequency, 63 Hz first, each the level 30 plus that band's
    // coefficient: 31 to 38.
    const TSoundTable bands = p.GetSoundData(30);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bands[size_t(i)], 31 + i) << "band " << i;

    // 10·log10 of the quantity, so 3.0103 dB for two units, capped at 4 dB from three units on;
    // one unit or none adds nothing.
    const std::pair<int, double> increments[] = {{1, 0}, {2, 3.0103}, {3, 4}, {4, 4}, {10, 4}, {0, 0}};
    for (const auto& [quantity, dB] : increments)
        EXPECT_NEAR(Cls_Product::GetIncrLwA(quantity), dB, 5e-5) << quantity;
}

TEST_F(ProductPerformanceTest, DisplacementUnitsTakeTheirFaceAreaForSound)
{
    TTestRange r;
    r.Data->SetStitchDiam(200);
    Cls_Product& p = r.AddSize();
    p.SetCategory(13);
    // Category 13 takes the face area: a 200 mm diameter gives π · 0.1² ≈ 0.0314 m², and with no
    // diameter 0.5 · 0.4 = 0.2 m²; other categories return the area passed in.
    EXPECT_NEAR(p.GetArea(0.01), M_PI * 0.01, 1e-12);
    r.Data->SetStitchDiam(0);
    r.Data->SetStitchLength(500);
    r.Data->SetStitchWidth(400);
    EXPECT_NEAR(p.GetArea(0.01), 0.2, 1e-12);
    p.SetCategory(3);
    EXPECT_EQ(p.GetArea(0.01), 0.01);
}

TEST_F(ProductPerformanceTest, SizeGridNeverPassesTheMaximum)
{
    TTestRange r;
    Cls_Product& p = r.AddSize();
    p.SetLengthMin(200);
    p.SetLengthMax(1150); // off the 100 mm grid
    p.SetWidthMin(100);
    p.SetWidthMax(400);
    r.Data->SetLengthStep(100);
    r.Data->SetWidthStep(50);
    struct Case {
        int Step;
        int Request;
        int Length;
    };
    // Lengths round up onto the 100 mm grid from the minimum 200 (100 → 200, 450 → 500); 1120 →
    // 1200 would pass the maximum, so 1150 is given instead; a step of 0 or less gives the
    // minimum.
    for (const Case& c : {Case{100, 100, 200}, Case{100, 450, 500}, Case{100, 1100, 1100}, Case{100, 1120, 1150},
                          Case{100, 5000, 1150}, Case{0, 700, 200}, Case{-100, 700, 200}}) {
        r.Data->SetLengthStep(c.Step);
        EXPECT_EQ(p.CheckUserLength(c.Request), c.Length) << c.Step << " " << c.Request;
    }
    p.SetLengthMax(1200);
    r.Data->SetLengthStep(100);
    // With the maximum on the grid the cap is that grid point; widths step by 50 from 100, so 120
    // → 150.
    EXPECT_EQ(p.CheckUserLength(5000), 1200);
    EXPECT_EQ(p.CheckUserWidth(5000), 400);
    EXPECT_EQ(p.CheckUserWidth(120), 150);
    // RoundUpLength applies the allowance to the capped size, 1200 − 30 = 1170; with no step it
    // applies it to the minimum, 200 − 30 = 170.
    EXPECT_EQ(p.RoundUpLength(99999, -30, 100), 1170);
    EXPECT_EQ(p.RoundUpLength(99999, -30, 0), 170);
    // A one-millimetre grid over a very wide range answers at once.
    p.SetLengthMax(2000000000);
    r.Data->SetLengthStep(1);
    // The answer comes without walking the grid millimetre by millimetre, and the largest int
    // request is capped at 2000000000 without overflow.
    EXPECT_EQ(p.CheckUserLength(1500000000), 1500000000);
    EXPECT_EQ(p.CheckUserLength(std::numeric_limits<int>::max()), 2000000000);
}

TEST_F(ProductPerformanceTest, SquareWalkListsTenStepsAndTheMaximum)
{
    TTestRange r;
    const Cls_Product& p = MakeSquare(r, 750);
    // The smallest side already meets a target of 0.001, so the walk lists ten 50 mm steps from
    // 150 to 600 and then the maximum, 750, as the last row.
    const TSelTable rows = p.GetCalcLWAk(0.001, true);
    ASSERT_EQ(rows.size(), 11u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(rows[i].Length, 150 + 50 * int(i));
        EXPECT_EQ(rows[i].Width, rows[i].Length);
    }
    EXPECT_EQ(rows.back().Length, 750);
    // The last row's area uses the side less the allowance, 730 mm.
    EXPECT_NEAR(rows.back().Ak, 730.0 * 730.0 * 2.6e-7, 1e-15);

    // A maximum off the step grid: the walk ends on it, never beyond.
    TTestRange off;
    const Cls_Product& q = MakeSquare(off, 740);
    for (double target : {0.001, 0.1, 0.13, 10.0}) {
        const TSelTable t = q.GetCalcLWAk(target, true);
        ASSERT_FALSE(t.empty()) << target;
        EXPECT_EQ(t.back().Length, 740) << target;
        for (const TSelProductDims& row : t)
            EXPECT_LE(row.Length, 740) << target;
    }
    // At 0.12 the first side that reaches the target is 700 (680² · 2.6e-7 ≈ 0.1202, while 650
    // gives 630² · 2.6e-7 ≈ 0.1032), followed only by the maximum 740.
    EXPECT_EQ(q.GetCalcLWAk(0.12, true).size(), 2u) << "sides 700 and 740";
    // Zero, negative, NaN and infinite targets give no rows.
    for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)})
        EXPECT_TRUE(q.GetCalcLWAk(bad, true).empty()) << bad;
}

TEST_F(ProductPerformanceTest, RectangularCandidatesAreSquarestLongestWidest)
{
    TTestRange r;
    r.Data->SetAkLengthWidth(1e-6);
    r.Data->SetLengthStep(100);
    r.Data->SetWidthStep(50);
    Cls_Product& p = r.AddSize();
    p.SetLengthMin(200);
    p.SetLengthMax(1000);
    p.SetWidthMin(100);
    p.SetWidthMax(400);
    // A = 90000 mm²: √A = 300 → 300 × 300; at 1000 mm the width 90 rounds up to 100; at the
    // width 400 the length 225 rounds up to 300.
    const TSelTable rows = p.GetCalcLWAk(0.09, false);
    ASSERT_EQ(rows.size(), 3u);
    const std::pair<int, int> sizes[] = {{300, 300}, {1000, 100}, {300, 400}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].Length, sizes[i].first) << i;
        EXPECT_EQ(rows[i].Width, sizes[i].second) << i;
        EXPECT_NEAR(rows[i].Ak, sizes[i].first * sizes[i].second * 1e-6, 1e-15) << i;
    }
}

TEST_F(ProductPerformanceTest, LinearRowsOfNoPositiveAreaAreLeftOut)
{
    TTestRange none;
    MakeLinear(none, 0.4, 100, 200); // rounds to model 0
    EXPECT_TRUE(none.Sizes[0]->GetCalcLWL(0.01).empty());

    TTestRange model1;
    MakeLinear(model1, 1, 50, 200);
    EXPECT_EQ(model1.Sizes[0]->GetCalcLWL(0.01).size(), 4u);

    // Model 2 goes negative below an effective width of about 65 mm: the 50 mm row is left out.
    TTestRange narrow;
    MakeLinear(narrow, 2, 50, 200);
    const TSelTable rows = narrow.Sizes[0]->GetCalcLWL(0.01);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Length, 500);
    EXPECT_EQ(rows[0].Width, 200);
    // Each row holds a length, a width and an area; rows of no positive area are left out rather
    // than clamped to zero.
    EXPECT_NEAR(rows[0].Ak, 0.0425, 1e-12);
    EXPECT_EQ(rows[1].Width, 100);
    EXPECT_NEAR(rows[1].Ak, 0.011, 1e-12);
    EXPECT_EQ(rows[2].Length, 2000);
    EXPECT_EQ(rows[2].Width, 75);
    EXPECT_NEAR(rows[2].Ak, 0.0125, 1e-12);

    TTestRange tooNarrow;
    MakeLinear(tooNarrow, 2, 40, 60);
    EXPECT_TRUE(tooNarrow.Sizes[0]->GetCalcLWL(0.01).empty());
    EXPECT_LT(tooNarrow.Sizes[0]->GetUserAkL(1000, 50), 0) << "the formula itself, which the sizing refuses";
    TSizingRequest request{100, 35, false, 0.25};
    // Sizing at that size refuses the negative area as well and lists nothing.
    EXPECT_TRUE(SizeBySize(tooNarrow.List(), request, 1000, 50, 0).empty());
}

TEST_F(ProductPerformanceTest, SlotCandidates)
{
    TTestRange r;
    r.Data->SetAkSlotLength(0.00001);
    r.Data->SetLengthStep(100);
    r.Data->SetWidthStep(20);
    Cls_Product& p = r.AddSize();
    p.SetLengthMin(500);
    p.SetLengthMax(2000);
    p.SetWidthMin(20);
    p.SetSlotMin(1);
    p.SetSlotMax(40);
    // The area is 1e-5 times the length times the slots, so 0.02 needs length · slots ≥ 2000 mm;
    // the width grows by the 20 mm step for each extra slot.
    const TSelTable rows = p.GetCalcSlotLAk(0.02);
    ASSERT_EQ(rows.size(), size_t(Cls_Product::MaxSlots));
    // One slot needs 2000 mm, two 1000 mm, three 667 → 700 mm, from four on the shortest 500 mm.
    const int lengths[] = {2000, 1000, 700, 500};
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(rows[size_t(s - 1)].Slots, s);
        EXPECT_EQ(rows[size_t(s - 1)].Length, lengths[s - 1]);
        EXPECT_EQ(rows[size_t(s - 1)].Width, 20 + 20 * (s - 1));
    }

    // Listed lengths: a length too short for the area at a slot count gives no row.
    r.Data->SetLengthAuto(QStringLiteral("600/x/1200/1800/"));
    // Entries are split at '/': a non-number becomes 0, and the trailing '/' adds no entry.
    EXPECT_EQ(Cls_Product::ParseAutoLengths(r.Data->GetLengthAuto()), (std::vector<int>{600, 0, 1200, 1800}));
    p.SetSlotMax(2);
    p.SetLengthMax(1500);
    // With at most two slots and 1500 mm: 600 mm needs both slots (1e-5 · 600 · 2 = 0.012), 1200
    // mm meets 0.012 exactly with one slot, 1800 mm passes the maximum, and the 0 entry gives
    // nothing.
    const TSelTable listed = p.GetCalcSlotLAk(0.012);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].Length, 600);
    EXPECT_EQ(listed[0].Slots, 2);
    EXPECT_EQ(listed[1].Length, 1200);
    EXPECT_EQ(listed[1].Slots, 1);
    EXPECT_NEAR(listed[1].Ak, 0.012, 1e-12);
    EXPECT_EQ(listed[2].Slots, 2);
}

// Every size the sizing lists for every range of the sample catalogue, by quantity and by size.
TEST_F(ProductPerformanceTest, CatalogueSizingGivesOnlyFinitePositiveValues)
{
    // At least 25 ranges with performance data must load, or the sweep would check little.
    const std::map<int, TTestRange> ranges = LoadCatalogue();
    ASSERT_GE(ranges.size(), 25u);
    // Every row must have a positive area, finite values and no negative pressure drop; the row
    // count is returned so the totals can be checked.
    auto check = [](const std::vector<TSizingRow>& Rows, const char* Mode, int Range) {
        for (const TSizingRow& row : Rows) {
            const TSelProductDims& d = row.Dims;
            EXPECT_GT(d.Ak, 0) << Mode << " " << Range;
            for (double v : {d.Ak, d.UnitV0, d.UnitDBA, d.UnitPD, d.RoomNR, row.UnitNR, row.XOrVt, row.UnitAirflow})
                EXPECT_TRUE(std::isfinite(v)) << Mode << " " << Range;
            EXPECT_GE(d.UnitPD, 0);
        }
        return Rows.size();
    };
    size_t byQuantity = 0, bySize = 0;
    for (const auto& [id, range] : ranges) {
        const std::vector<const Cls_Product*> sizes = range.List();
        // Airflows, noise limits and quantities from 1 to 10 are swept; with the vt flag off the
        // value 0.25 is passed, with it on 2.0.
        for (double airflow : {10.0, 100.0, 400.0, 2000.0})
            for (double nr : {15.0, 35.0, 60.0})
                for (int quantity = 1; quantity <= 10; ++quantity)
                    for (bool vt : {false, true})
                        byQuantity += check(SizeByQuantity(sizes, {airflow, nr, vt, vt ? 2.0 : 0.25}, quantity),
                                            "quantity", id);
        // Every catalogue length and width of every size record, and every slot count.
        for (const Cls_Product* p : sizes) {
            // CheckUserLength(length + 1) gives the next accepted length, and the loop stops once
            // it no longer advances at the maximum; widths are walked the same way.
            for (int length = p->GetLengthMin();; length = p->CheckUserLength(length + 1)) {
                for (int width = p->GetWidthMin();; width = p->CheckUserWidth(width + 1)) {
                    // Slot counts run from the record's minimum (never below 0) to its maximum,
                    // capped at 15.
                    for (int s = std::max(p->GetSlotMin(), 0); s <= std::min(p->GetSlotMax(), 15); ++s)
                        bySize += check(SizeBySize(sizes, {150, 35, false, 0.25}, length, width, s), "size", id);
                    if (p->CheckUserWidth(width + 1) == width)
                        break;
                }
                if (p->CheckUserLength(length + 1) == length)
                    break;
            }
        }
    }
    // Lower bounds on the totals guard against a sweep that quietly checks almost nothing.
    EXPECT_GT(byQuantity, 1000u);
    EXPECT_GT(bySize, 100u);
}

TEST_F(ProductPerformanceTest, DirectionCodesAndAngleRanges)
{
    struct Case {
        int Category;
        int Directions;
        int Blow;
        int SimDirections;
        int Displacement;
    };
    const Case cases[] = {
        {3, 1, 0, 1, 0},  {3, 6, 0, 1, 0},  {1, 2, 0, 2, 0},  {1, 20, 0, 2, 0}, {13, 52, 0, 2, 2},
        {3, 22, 0, 3, 0}, {13, 54, 0, 3, 3}, {9, 3, 0, 4, 0},  {9, 3, 1, 4, 0},  {7, 4, 0, 5, 0},
        {7, 7, 0, 5, 0},  {13, 5, 0, 6, 1}, {3, 9, 0, 0, 0},  {3, 22, 1, 0, 0}, {8, 9, 1, 1, 0},
        {13, 1, 0, 1, 0},
    };
    // Each case checks the simulation and displacement directions derived from category,
    // directions code and blow; the position view gives width 0.4 and height 1.2 when there are
    // displacement directions, otherwise 1.2 and 0.6.
    for (const Case& c : cases) {
        TTestRange r;
        r.Data->SetDirections(c.Directions);
        r.Data->SetBlow(c.Blow);
        Cls_Product& p = r.AddSize();
        p.SetCategory(c.Category);
        EXPECT_EQ(p.GetSimDirections(), c.SimDirections) << c.Category << "/" << c.Directions << "/" << c.Blow;
        EXPECT_EQ(p.GetAirDisplacementDirections(), c.Displacement) << c.Category << "/" << c.Directions;
        EXPECT_EQ(p.BlowsPerpendicular(), c.Blow == 1);
        double width = 0;
        double height = 0;
        EXPECT_EQ(p.GetAirDisplacementPosView(0.4, 1.2, 0.6, width, height), c.Displacement);
        EXPECT_EQ(width, c.Displacement > 0 ? 0.4 : 1.2);
        EXPECT_EQ(height, c.Displacement > 0 ? 1.2 : 0.6);
    }

    // Butterfly blow: perpendicular, both angles from 0 to the same maximum.
    TTestRange r;
    Cls_IndirectData& d = *r.Data;
    d.SetBlow(1);
    d.SetHasHAngle(1);
    d.SetHasVAngle(1);
    d.SetHAngleMax(45);
    d.SetHAngleStep(15);
    d.SetVAngleMin(0);
    d.SetVAngleMax(45);
    d.SetVangleStep(5);
    Cls_Product& p = r.AddSize();
    p.SetCategory(9);
    // A butterfly blow needs the perpendicular blow and both angle ranges with the same maximum,
    // 45; two angles then count.
    EXPECT_TRUE(p.HasButterflyBlow());
    EXPECT_EQ(p.GetAngleCount(), 2);
    int lo = -1, hi = -1, step = -1;
    // For category 9 the turned flag picks the horizontal range (step 15) and the other flag the
    // vertical range (step 5).
    ASSERT_TRUE(p.HasAngleRange(true, lo, hi, step));
    EXPECT_EQ(step, 15); // turned: the horizontal range
    ASSERT_TRUE(p.HasAngleRange(false, lo, hi, step));
    EXPECT_EQ(step, 5);
    p.SetCategory(8); // slots always use the vertical range
    ASSERT_TRUE(p.HasAngleRange(true, lo, hi, step));
    EXPECT_EQ(step, 5);
    // A vertical maximum of 30 breaks the equal maxima; dropping the vertical angle leaves one
    // angle and no vertical range, with the outputs set back so that they sum to 0.
    d.SetVAngleMax(30);
    EXPECT_FALSE(p.HasButterflyBlow());
    d.SetHasVAngle(0);
    EXPECT_EQ(p.GetAngleCount(), 1);
    EXPECT_FALSE(p.HasAngleRange(false, lo, hi, step));
    EXPECT_EQ(lo + hi + step, 0);
    // Once unlinked from its record, a slot product still reports one direction and no butterfly
    // blow.
    p.SetCalcData(nullptr);
    EXPECT_EQ(p.GetSimDirections(), 1); // a slot product needs no record for it
    EXPECT_FALSE(p.HasButterflyBlow());
}

// The angle lists: every step from the minimum to the maximum; a step of 0 or less, or a maximum
// below the minimum, gives the minimum alone (never an endless list).
TEST_F(ProductPerformanceTest, AngleLists)
{
    struct Case {
        int Min, Max, Step;
        std::vector<int> Angles;
    };
    const Case cases[] = {
        {-30, 30, 15, {-30, -15, 0, 15, 30}}, {0, 45, 20, {0, 20, 40}}, {10, 10, 5, {10}},
        {0, 45, 0, {0}},                     {0, 45, -5, {0}},        {30, 0, 5, {30}},
    };
    for (const Case& c : cases) {
        TTestRange r;
        r.Data->SetHasVAngle(1);
        r.Data->SetVAngleMin(c.Min);
        r.Data->SetVAngleMax(c.Max);
        r.Data->SetVangleStep(c.Step);
        // Only the vertical range is set, and false asks for it.
        EXPECT_EQ(r.AddSize().GetAngleList(false), c.Angles) << c.Min << ".." << c.Max << " by " << c.Step;
    }
    TTestRange wide;
    wide.Data->SetHasVAngle(1);
    wide.Data->SetVAngleMin(-2000000000);
    wide.Data->SetVAngleMax(2000000000);
    wide.Data->SetVangleStep(1);
    // A range of four billion steps is cut off at MaxAngleEntries.
    EXPECT_EQ(int(wide.AddSize().GetAngleList(false).size()), Cls_Product::MaxAngleEntries);
    TTestRange none;
    // Without an angle flag the list is empty.
    EXPECT_TRUE(none.AddSize().GetAngleList(false).empty());
}

TEST_F(ProductPerformanceTest, DiffuserDimensionsAndShape)
{
    struct Case {
        const char* What;
        int Sizes[6]; // LengthMin, LengthMax, WidthMin, WidthMax, SizeMin, SizeMax
        int SlotMin, SlotMax;
        int Shape;
        int Shown[6];
    };
    // Stitch sizes 0 x 0 x 250 mm, width step 20 mm.
    const Case cases[] = {
        {"no size range: the stitch diameter", {0, 0, 0, 0, 0, 0}, 0, 0, 0, {0, 0, 0, 0, 250, 250}},
        {"round range", {0, 0, 0, 0, 160, 400}, 0, 0, 0, {0, 0, 0, 0, 160, 400}},
        {"rectangular", {300, 1200, 100, 400, 0, 0}, 0, 0, 2, {300, 1200, 100, 400, 0, 0}},
        {"slots: widest from the slot count", {600, 2000, 40, 0, 0, 0}, 1, 4, 1, {600, 2000, 40, 100, 0, 0}},
        {"linear", {600, 2000, 0, 0, 0, 0}, 0, 0, 1, {600, 2000, 0, 0, 0, 0}},
    };
    // Each record returns a shape code and fills six shown sizes; for slots the widest is 40 + 20
    // · (4 − 1) = 100 from the 20 mm width step.
    for (const Case& c : cases) {
        TTestRange r;
        r.Data->SetStitchDiam(250);
        r.Data->SetWidthStep(20);
        Cls_Product& p = r.AddSize();
        p.SetLengthMin(c.Sizes[0]);
        p.SetLengthMax(c.Sizes[1]);
        p.SetWidthMin(c.Sizes[2]);
        p.SetWidthMax(c.Sizes[3]);
        p.SetSizeMin(c.Sizes[4]);
        p.SetSizeMax(c.Sizes[5]);
        p.SetSlotMin(c.SlotMin);
        p.SetSlotMax(c.SlotMax);
        // Filled with -1, so any output left unset fails the check.
        int shown[6] = {-1, -1, -1, -1, -1, -1};
        EXPECT_EQ(p.GetDiffuserDimensions(shown[0], shown[1], shown[2], shown[3], shown[4], shown[5]), c.Shape)
            << c.What;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(shown[i], c.Shown[i]) << c.What << " " << i;
    }
}

TEST(SlotOrientationTest, EncodesRightAndLeftSlotsInBase16)
{
    struct Case {
        int Slots, Left, Code, DecodedLeft, DecodedRight;
    };
    const Case cases[] = {
        {4, 1, 49, 1, 3},     {4, 5, 64, 0, 4},    {4, -1, 64, 0, 4}, {4, 0, 64, 0, 4},
        {15, 15, 15, 15, 0},  {15, 7, 135, 7, 8},  {20, 3, 195, 3, 12}, {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The code is the right-hand slots times 16 plus the left-hand ones, with the count capped
        // at 15: 4 slots with 1 left give 3 · 16 + 1 = 49, and 20 slots with 3 left give 12 · 16 +
        // 3 = 195; a left count below 0 or above the slots puts all slots on the right.
        const int code = Cls_SelSetting::EncodeSlotOrientation(c.Slots, c.Left);
        EXPECT_EQ(code, c.Code) << c.Slots << "/" << c.Left;
        int left = -1, right = -1;
        Cls_SelSetting::DecodeSlotOrientation(code, left, right);
        EXPECT_EQ(left, c.DecodedLeft) << code;
        EXPECT_EQ(right, c.DecodedRight) << code;
    }
    int left = -1, right = -1;
    // A negative code decodes to no slots on either side.
    Cls_SelSetting::DecodeSlotOrientation(-17, left, right);
    EXPECT_EQ(left + right, 0);
}

// The exit code (-1 until a run sets it) and the JSON object of each output line.
struct TCliRun {
    int Code = -1;
    std::vector<QJsonObject> Rows;
};

// Runs the program's "size" command with its config directory pointed at a temporary folder, so no
// stored settings affect the run; the folder is removed when the function returns.
TCliRun RunSize(const QStringList& Args)
{
    QTemporaryDir config;
    const brisavent::test::TProcessRun run = brisavent::test::RunProgram(
        QStringLiteral(BRISAVENT_CLI), QStringList{QStringLiteral("size")} + Args, {{QStringLiteral("XDG_CONFIG_HOME"), config.path()}});
    return {run.Code, run.JsonLines()};
}

// Path of a product file among the test data.
QString Fixture(const char* Name) { return QStringLiteral(BRISAVENT_TEST_DATA "/perf/") + QLatin1String(Name); }

TEST(SizeCliTest, FixedAreaRowByQuantity)
{
    // An airflow of 100 over two units with a throw of 2.
    const TCliRun run = RunSize({QStringLiteral("--product"), Fixture("fixed-ak.json"), QStringLiteral("--room-airflow"),
                                 QStringLiteral("100"), QStringLiteral("--max-nr"), QStringLiteral("30"),
                                 QStringLiteral("--quantity"), QStringLiteral("2"), QStringLiteral("--throw"),
                                 QStringLiteral("2")});
    ASSERT_EQ(run.Code, 0);
    ASSERT_EQ(run.Rows.size(), 1u);
    const QJsonObject row = run.Rows[0];
    // Each unit carries 50, at 0.05 / 0.1 = 0.5; UnitNR is UnitDBA less 5, and RoomNR adds
    // 10·log10 2 for the two units: 18.9794 + 3.0103 = 21.9897.
    const std::pair<const char*, double> expected[] = {
        {"Quantity", 2},     {"Ak", 0.1},         {"UnitAirflow", 50},      {"UnitV0", 0.5},
        {"Vt", 0.0948683},   {"UnitDBA", 23.9794}, {"UnitNR", 18.9794},      {"RoomNR", 21.9897},
        {"UnitPD", 0.5}};
    for (const auto& [key, value] : expected)
        EXPECT_NEAR(row.value(QLatin1String(key)).toDouble(NAN), value, 1e-4) << key;
    // This run reports Vt and leaves out X.
    EXPECT_FALSE(row.contains(QLatin1String("X")));
}

TEST(SizeCliTest, BadInputGivesAnErrorNotAResult)
{
    const QStringList tail = {QStringLiteral("--room-airflow"), QStringLiteral("100"), QStringLiteral("--max-nr"),
                              QStringLiteral("30"), QStringLiteral("--quantity"), QStringLiteral("1"),
                              QStringLiteral("--vt"), QStringLiteral("0.25")};
    // A pipe would keep the read waiting for a writer for ever.
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& file : {Fixture("too-many-slots.json"), Fixture("bad-field.json"), Fixture("missing.json"), pipe}) {
        const TCliRun run = RunSize(QStringList{QStringLiteral("--product"), file} + tail);
        // A product file that is invalid, missing or a pipe makes the program exit with 1 and
        // print no rows.
        EXPECT_EQ(run.Code, 1) << file.toStdString();
        EXPECT_TRUE(run.Rows.empty()) << file.toStdString();
    }
    const QString good = Fixture("fixed-ak.json");
    const QStringList badArgs[] = {
        {QStringLiteral("--product"), good, QStringLiteral("--room-airflow"), QStringLiteral("-5"),
         QStringLiteral("--max-nr"), QStringLiteral("30"), QStringLiteral("--quantity"), QStringLiteral("1"),
         QStringLiteral("--vt"), QStringLiteral("0.25")},
        {QStringLiteral("--product"), good, QStringLiteral("--room-airflow"), QStringLiteral("100"),
         QStringLiteral("--max-nr"), QStringLiteral("30"), QStringLiteral("--quantity"), QStringLiteral("0"),
         QStringLiteral("--vt"), QStringLiteral("0.25")},
        {QStringLiteral("--product"), good, QStringLiteral("--room-airflow"), QStringLiteral("100"),
         QStringLiteral("--max-nr"), QStringLiteral("30"), QStringLiteral("--quantity"), QStringLiteral("1")},
    };
    // Invalid arguments exit with 2: a negative airflow, a zero quantity, or (in the last list) no
    // --vt value.
    for (const QStringList& args : badArgs)
        EXPECT_EQ(RunSize(args).Code, 2) << args.join(QLatin1Char(' ')).toStdString();
}

} // namespace

namespace {

// The size record Id of the sample catalogue's range with performance record Data.
const Cls_Product& Record(const std::map<int, TTestRange>& Ranges, int Data, int Id)
{
    // Looks up the size record by its own ID within the given range; at() throws if the range is
    // absent, and a missing record raises logic_error.
    for (const auto& p : Ranges.at(Data).Sizes)
        if (p->GetID() == Id)
            return *p;
    throw std::logic_error("no such record");
}

} // namespace

TEST_F(ProductPerformanceTest, FixedSizesTakeTheirDimensionsAndTextFromTheRecord)
{
    const std::map<int, TTestRange> ranges = LoadCatalogue();
    struct Case {
        const char* What;
        int Data, Id;
        int Length, Width, Diameter, Slots;
        const char* Text;
    };
    const Case cases[] = {
        {"a whole-number designation is the diameter", 508, 12, 0, 0, 400, 0, "400"},
        {"another designation takes the outlet sizes", 502, 2, 595, 595, 0, 0, "595 x 595"},
        {"a round outlet", 512, 22, 0, 0, 315, 0, "HH-315"},
        {"a displacement unit takes its installed sizes", 518, 29, 1000, 0, 800, 0, "400 x 1000"},
        {"without outlet sizes the record's own", 507, 10, 1200, 80, 0, 2, "SLP-1200/2"},
        {"no designation: a rectangle", 509, 15, 595, 595, 0, 0, "595 x 595"},
        {"no designation: slots of several counts", 505, 5, 500, 60, 0, 0, "500 x 60"},
    };
    for (const Case& c : cases) {
        TSelProductDims dims;
        dims.Length = dims.Width = dims.Diameter = dims.Slots = 7; // overwritten
        // FixedAkSize fills the length, width, diameter, slots and size text from the record
        // alone.
        FixedAkSize(Record(ranges, c.Data, c.Id), dims);
        EXPECT_EQ(dims.Length, c.Length) << c.What;
        EXPECT_EQ(dims.Width, c.Width) << c.What;
        EXPECT_EQ(dims.Diameter, c.Diameter) << c.What;
        EXPECT_EQ(dims.Slots, c.Slots) << c.What;
        EXPECT_EQ(dims.DeviceSize, QString::fromUtf8(c.Text)) << c.What;
    }
    // A round record without designation: its diameter.
    TTestRange round;
    Cls_Product& r = round.AddSize();
    r.SetSizeMin(250);
    r.SetSizeMax(315);
    TSelProductDims dims;
    FixedAkSize(r, dims);
    // Without a designation, a round record takes its minimum size as both the diameter and the
    // text.
    EXPECT_EQ(dims.Diameter, 250);
    EXPECT_EQ(dims.DeviceSize, u"250");
}

TEST_F(ProductPerformanceTest, ComputedRowsAreNamedByTheirSizes)
{
    const std::map<int, TTestRange> ranges = LoadCatalogue();
    const TSizingRequest request{300, 35, false, 0.25};
    // Length x width, length - slots, or the record's designation.
    for (const TSizingRow& row : SizeByQuantity(ranges.at(503).List(), request, 2))
        EXPECT_EQ(row.Dims.DeviceSize, QStringLiteral("%1 x %2").arg(row.Dims.Length).arg(row.Dims.Width));
    const std::vector<TSizingRow> slotRows = SizeByQuantity(ranges.at(505).List(), request, 2);
    ASSERT_FALSE(slotRows.empty());
    for (const TSizingRow& row : slotRows)
        EXPECT_EQ(row.Dims.DeviceSize, QStringLiteral("%1 - %2").arg(row.Dims.Length).arg(row.Dims.Slots));
    // By size, a one-size record shows as by quantity, so that both find the same choice.
    const std::vector<TSizingRow> bySize = SizeBySize(ranges.at(508).List(), request, 500, 500, 0);
    // Range 508 sized at 500 × 500 gives ten rows, the first named by its diameter only.
    ASSERT_EQ(bySize.size(), 10u);
    EXPECT_EQ(bySize[0].Dims.Diameter, 500);
    EXPECT_EQ(bySize[0].Dims.Length, 0);
    EXPECT_EQ(bySize[0].Dims.DeviceSize, u"500");
    const std::vector<TSizingRow> byQuantity = SizeByQuantity(ranges.at(508).List(), request, 1);
    ASSERT_EQ(byQuantity.size(), 4u);
    // The third row by quantity is the same 500 mm choice, so both routes find it under one name.
    EXPECT_EQ(byQuantity[2].Dims.DeviceSize, bySize[0].Dims.DeviceSize);
    EXPECT_EQ(byQuantity[2].Dims.Diameter, bySize[0].Dims.Diameter);
}

TEST_F(ProductPerformanceTest, RowsOfNoFiniteValueAreCounted)
{
    TTestRange fixed;
    fixed.Data->SetAk(0.028);
    fixed.Data->SetK(1.1);
    fixed.Data->SetK1(28);
    fixed.Data->SetK2(56);
    fixed.Data->SetK3(46);
    fixed.Data->SetKp(2.8);
    fixed.AddSize().SetSize(u"A"_qs);
    fixed.AddSize().SetSize(u"B"_qs);
    const TSizingRequest request{150, 35, false, 0.25};
    int dropped = -1;
    // Both one-size records give a row; dropped counts the rows removed for non-finite values,
    // none here.
    EXPECT_EQ(SizeByQuantity(fixed.List(), request, 2, &dropped).size(), 2u);
    EXPECT_EQ(dropped, 0);
    // A pressure drop beyond any number.
    fixed.Data->SetKp(1e308);
    // The pressure drop overflows for both rows, so both are dropped and counted.
    EXPECT_TRUE(SizeByQuantity(fixed.List(), request, 2, &dropped).empty());
    EXPECT_EQ(dropped, 2);
    fixed.Sizes[0]->SetLengthMin(100);
    fixed.Sizes[0]->SetLengthMax(100);
    EXPECT_TRUE(SizeBySize(fixed.List(), request, 100, 0, 0, &dropped).empty());
    EXPECT_EQ(dropped, 0) << "a fixed area offers no size to type";
}

TEST_F(ProductPerformanceTest, ARangeOffersTheSizesOfAllItsRecords)
{
    const std::map<int, TTestRange> ranges = LoadCatalogue();
    struct Case {
        int Data;
        int Shape, LengthMin, LengthMax, WidthMin, WidthMax, DiamMin, DiamMax, SlotMin, SlotMax;
    };
    const Case cases[] = {
        {508, 0, 300, 600, 300, 600, 300, 600, 0, 0},   // four round one-size records
        {506, 1, 600, 1800, 55, 125, 0, 0, 1, 3},       // one record per slot count
        {507, 1, 600, 2400, 50, 260, 0, 0, 1, 8},       // the width follows from the slots
        {502, 2, 595, 595, 595, 595, 0, 0, 0, 0},       // no size range: the outlet sizes
    };
    for (const Case& c : cases) {
        const TTestRange& range = ranges.at(c.Data);
        // GetRangeSizes merges the sizes of every record in the range into one shape code and one
        // set of limits, starting from the first record.
        const TRangeSizes r = GetRangeSizes(*range.Sizes.front(), range.List());
        EXPECT_EQ(r.Shape, c.Shape) << c.Data;
        EXPECT_EQ(std::vector<int>({r.LengthMin, r.LengthMax, r.WidthMin, r.WidthMax, r.DiamMin, r.DiamMax, r.SlotMin, r.SlotMax}),
                  std::vector<int>({c.LengthMin, c.LengthMax, c.WidthMin, c.WidthMax, c.DiamMin, c.DiamMax, c.SlotMin, c.SlotMax}))
            << c.Data;
    }
}
