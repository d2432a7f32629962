// The value pool, queries and sort keys.

#include "MetaException.h"
#include "PoolVal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

// Builds a used cell of the given kind with its number in DblVal. Integers and stream slot numbers
// for binary cells are carried there too.
TRepVal Num(int Kind, double V)
{
    TRepVal v;
    v.Unused = false;
    v.TypeVal = std::uint8_t(Kind);
    v.DblVal = V;
    return v;
}

// A text cell keeps its value in StrVal.
TRepVal Text(const QString& S)
{
    TRepVal v = Num(FK_Text, 0);
    v.StrVal = S;
    return v;
}

// A new pool has 64 cells, of which 63 are free, because cell 0 is never handed out. Cells go out
// as 1 to 63, and the 64th request grows the pool to 128.
TEST(PoolVal, HandsOutCellsInOrderAndGrowsBy64)
{
    TPoolVal pool;
    EXPECT_EQ(pool.Size(), 64);
    EXPECT_EQ(pool.UnusedCount(), 63);
    EXPECT_EQ(pool.AddVal(Num(FK_Integer, 1)), 1);
    for (int i = 2; i < 63; ++i)
        pool.AddVal(Num(FK_Integer, i));
    EXPECT_EQ(pool.AddVal(Num(FK_Integer, 63)), 63);
    EXPECT_EQ(pool.Size(), 64);
    EXPECT_EQ(pool.AddVal(Num(FK_Integer, 64)), 64);
    EXPECT_EQ(pool.Size(), 128);
}

// Freed cells are reused from the highest index downward before the pool grows.
TEST(PoolVal, ReusesTheHighestFreedCellBeforeGrowing)
{
    TPoolVal pool;
    for (int i = 1; i < 64; ++i)
        pool.AddVal(Num(FK_Integer, i));
    pool.SetUnused(5);
    pool.SetUnused(9);
    pool.SetUnused(9); // freeing twice counts once
    EXPECT_EQ(pool.UnusedCount(), 2);
    // Of the freed cells 5 and 9, the higher one, 9, comes back first.
    EXPECT_EQ(pool.AddVal(Num(FK_Integer, 0)), 9);
    EXPECT_EQ(pool.AddVal(Num(FK_Integer, 0)), 5);
    EXPECT_EQ(pool.Size(), 64);
    // With no freed cells left, the pool grows again and hands out 64.
    EXPECT_EQ(pool.AddVal(Num(FK_Integer, 0)), 64);
}

// Writing to cell 0 and freeing it are both ignored. It reads back as kind FK_None with value 0,
// and AddVal never returns it.
TEST(PoolVal, CellZeroStaysEmpty)
{
    TPoolVal pool;
    pool.SetVal(0, Num(FK_Integer, 42));
    pool.SetUnused(0);
    const TRepVal v = pool.GetVal(0);
    EXPECT_EQ(v.TypeVal, FK_None);
    EXPECT_EQ(v.DblVal, 0);
    EXPECT_NE(pool.AddVal(Num(FK_Integer, 1)), 0);
}

// CheckResetVal reports whether a cell was written since the last check and clears that mark.
TEST(PoolVal, CheckResetValClearsTheChangedMarkOnce)
{
    TPoolVal pool;
    const int c = pool.AddVal(Num(FK_Integer, 1));
    // This first call clears the mark left by AddVal, so only the SetVal below is seen.
    pool.CheckResetVal(c);
    pool.SetVal(c, Num(FK_Integer, 2));
    EXPECT_TRUE(pool.CheckResetVal(c).Touched);
    EXPECT_FALSE(pool.CheckResetVal(c).Touched);
}

// With 64 cells, the valid indices are 0 to 63, so -1 and 64 both raise 80 with the index in the
// message.
TEST(PoolVal, IndexOutsideThePoolRaises80)
{
    TPoolVal pool;
    for (int bad : {-1, 64}) {
        try {
            pool.GetVal(bad);
            FAIL() << bad;
        } catch (const TMetaDBException& e) {
            EXPECT_EQ(e.HelpContext(), 80);
            EXPECT_EQ(e.Message(), QStringLiteral("Object pool index %1 out of range.").arg(bad));
        }
    }
}

// A stream slot lives as long as any cell refers to it.
TEST(PoolVal, StreamSlotIsReleasedWithItsLastCell)
{
    TPoolVal pool;
    const int slot = pool.AddStream(QByteArray("abc"));
    const int a = pool.AddVal(Num(FK_Binary, slot));
    const int b = pool.CopyVal(a);
    // a and its copy b point to the same slot, which counts once.
    EXPECT_EQ(pool.StreamSlotsInUse(), 1);
    pool.SetUnused(a);
    // b still refers to the slot, so freeing a keeps the stream.
    ASSERT_NE(pool.GetStream(slot), nullptr);
    EXPECT_EQ(*pool.GetStream(slot), QByteArray("abc"));
    // Overwriting b drops the last reference, which releases the slot.
    pool.SetVal(b, Num(FK_Binary, -1));
    EXPECT_EQ(pool.StreamSlotsInUse(), 0);
    EXPECT_EQ(pool.GetStream(slot), nullptr);
}

// A query matches only a cell of its own kind: an integer query does not match a double 3 or an
// empty cell.
TEST(Query, KindMustMatch)
{
    EXPECT_FALSE(TQuery::CreateIntegerQuery(1, 0, 3)->Compare(Num(FK_Double, 3)));
    EXPECT_TRUE(TQuery::CreateIntegerQuery(1, 0, 3)->Compare(Num(FK_Integer, 3)));
    EXPECT_FALSE(TQuery::CreateIntegerQuery(1, 1, 3)->Compare(TRepVal{}));
}

// Each row compares a double field against the query value 3 under one operator number. Operator
// 40 is outside the table and matches nothing.
TEST(Query, OperatorTable)
{
    struct Case {
        int Op;
        double Field;
        bool Expected;
    };
    const Case cases[] = {{0, 2, false}, {1, 2, true}, {2, 2, true}, {3, 3, true}, {4, 3, false},
                          {5, 3, true}, {6, 3, true}, {7, 3, true}, {8, 3, false}, {9, 4, false},
                          {10, 3, true}, {11, 4, true}, {12, 3, true}, {40, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TQuery::CreateDoubleQuery(1, c.Op, 3)->Compare(Num(FK_Double, c.Field)), c.Expected) << c.Op;

    struct TextCase {
        int Op;
        const char* Field;
        const char* Query;
        bool Expected;
    };
    // The query value is given in a different case from the field, to show where case is ignored
    // and where it is not.
    const TextCase texts[] = {{0, "abc", "ABC", true}, {7, "abc", "ABC", false}, {2, "abc", "ABD", true},
                              {9, "abc", "ABD", false}, {1, "x", "X", false}, {8, "x", "X", true},
                              {0, "é", "É", false}}; // only a-z fold
    for (const TextCase& t : texts)
        EXPECT_EQ(TQuery::CreateStringQuery(1, t.Op, QString::fromUtf8(t.Query))->Compare(Text(QString::fromUtf8(t.Field))), t.Expected)
            << t.Op << t.Field;
}

// A star matches any run of characters, including none. Without a star the whole text must match,
// and case counts. "a**" matches "a*" but not "ab", so a doubled star is not read as a single one.
TEST(Query, PatternMatch)
{
    struct Case {
        const char* Pattern;
        const char* Text;
        bool Expected;
    };
    const Case cases[] = {{"ab*", "ab", true},  {"ab*", "abc", true},  {"ab*", "a", false}, {"*c", "abc", true},
                          {"*c", "abd", false}, {"*c", "cb", false},   {"a*c", "acb", false}, {"a*c", "abcbc", true},
                          {"", "", true},       {"", "a", false},      {"*", "", true},     {"*", "xyz", true},
                          {"a**", "a*", true},  {"a**", "ab", false},  {"Ab", "ab", false}};
    for (const Case& c : cases)
        EXPECT_EQ(QueryPatternMatch(QString::fromLatin1(c.Pattern), QString::fromLatin1(c.Text)), c.Expected)
            << c.Pattern << " / " << c.Text;
}

// A false second argument reverses the order, so 2 compares above 3. A true third argument makes
// case count, so "abc" compares above "ABC".
TEST(SortKey, OrdersAndReverses)
{
    TSortKey down(1, false, false);
    EXPECT_GT(down.Compare(Num(FK_Integer, 2), Num(FK_Integer, 3)), 0);
    TSortKey text(1, true, false);
    EXPECT_EQ(text.Compare(Text(QStringLiteral("abc")), Text(QStringLiteral("ABC"))), 0);
    TSortKey exact(1, true, true);
    EXPECT_GT(exact.Compare(Text(QStringLiteral("abc")), Text(QStringLiteral("ABC"))), 0);
}

// For every pair, including an empty cell and NaN, swapping the arguments flips the sign of the
// result, so the sort always gets a consistent order.
TEST(SortKey, IsATotalOrderAcrossKinds)
{
    TSortKey key(1, true, false);
    const TRepVal vals[] = {TRepVal{}, Num(FK_Integer, 5), Num(FK_Double, std::nan("")), Num(FK_Double, -1), Text(QStringLiteral("a"))};
    for (const TRepVal& a : vals)
        for (const TRepVal& b : vals) {
            const int ab = key.Compare(a, b);
            const int ba = key.Compare(b, a);
            EXPECT_EQ(ab > 0, ba < 0);
            EXPECT_EQ(ab == 0, ba == 0);
        }
    EXPECT_LT(key.Compare(TRepVal{}, Num(FK_Integer, -100)), 0); // cells without a value first
}

} // namespace
