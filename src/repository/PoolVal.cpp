/*
 * Keeps every field value in one growing vector of cells, and binary contents in a separate list
 * of stream slots. It also compares cell values for queries and sort keys. NextFreeIndex hands out
 * cells from the never-used tail first, then freed cells, and only then grows the vector by 64
 * cells. A binary cell holds a stream slot index in DblVal. AddVal, SetVal and SetUnused count
 * each slot's holders through Retain and Release, and the slot's content is dropped when that
 * count returns to zero.
 */
#include "PoolVal.h"
#include "MessageIds.h"

#include "MetaException.h"

#include <cmath>
#include <limits>

namespace brisavent {

// nearbyint rounds half to even in the default mode: 2.5 gives 2 and 3.5 gives 4. The clamp tests
// the rounded double because converting an out-of-range double to int is undefined, so 3e9 gives
// INT_MAX.
int RoundToInt(double Value)
{
    if (std::isnan(Value))
        return 0;
    const double r = std::nearbyint(Value);
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

// With cell 0 reserved, 63 of the first 64 cells are unused and cell 1 is handed out first.
TPoolVal::TPoolVal() : v_Pool(GrowStep), v_FirstAvailable(1), v_UnusedCount(GrowStep - 1)
{
    // Cell 0 is the permanent empty cell: in use, so that it is never handed out or freed.
    v_Pool[0].Unused = false;
}

void TPoolVal::InitVal(TRepVal& TheVal)
{
    TheVal.Unused = true;
    TheVal.TypeVal = FK_None;
    TheVal.StrVal.clear();
    TheVal.DblVal = 0.0;
}

// Example: all 64 cells are handed out and none freed, so the vector grows to 128 and cell 64 is
// returned with 63 unused. Resetting the count to GrowStep is exact because growth only happens
// when no fresh or freed cell is left.
int TPoolVal::NextFreeIndex()
{
    if (v_FirstAvailable >= Size()) {
        if (!v_Freed.empty()) {
            const int index = v_Freed.top();
            v_Freed.pop();
            --v_UnusedCount;
            return index;
        }
        const int oldSize = Size();
        v_Pool.resize(size_t(oldSize) + GrowStep);
        v_FirstAvailable = oldSize;
        v_UnusedCount = GrowStep;
    }
    --v_UnusedCount;
    return v_FirstAvailable++;
}

void TPoolVal::Retain(const TRepVal& TheVal)
{
    // Only binary cells with a non-negative index count as holders; a NaN index fails the test.
    if (TheVal.TypeVal != FK_Binary || !(TheVal.DblVal >= 0))
        return;
    const int slot = RoundToInt(TheVal.DblVal);
    if (slot < int(v_MultiValuedPool.size()) && v_MultiValuedPool[size_t(slot)].InUse)
        ++v_MultiValuedPool[size_t(slot)].Holders;
}

void TPoolVal::Release(const TRepVal& TheVal)
{
    if (TheVal.TypeVal != FK_Binary || !(TheVal.DblVal >= 0))
        return;
    const int slot = RoundToInt(TheVal.DblVal);
    if (slot >= int(v_MultiValuedPool.size()))
        return;
    TStreamSlot& s = v_MultiValuedPool[size_t(slot)];
    // The guard keeps the count from going negative, and it leaves alone a slot that AddStream
    // filled but no cell holds yet.
    if (!s.InUse || s.Holders <= 0)
        return;
    if (--s.Holders == 0) {
        s.Content.reset();
        s.InUse = false;
        v_FreeStreamSlots.push_back(slot);
    }
}

// Retain runs on the stored copy, so a binary value adds one holder to its slot.
int TPoolVal::AddVal(const TRepVal& TheVal)
{
    const int index = NextFreeIndex();
    TRepVal& cell = v_Pool[size_t(index)];
    cell.TypeVal = TheVal.TypeVal;
    cell.DblVal = TheVal.DblVal;
    cell.StrVal = TheVal.StrVal;
    cell.Unused = false;
    cell.Touched = true;
    Retain(cell);
    return index;
}

void TPoolVal::RaiseRange(int PoolIndex) const
{
    TMetaDBException::MetaRaise(msg::ObjectPoolIndexOutOf, QString::number(PoolIndex));
}

TRepVal TPoolVal::GetVal(int PoolIndex) const
{
    if (PoolIndex < 0 || PoolIndex >= Size())
        RaiseRange(PoolIndex);
    return v_Pool[size_t(PoolIndex)];
}

TRepVal TPoolVal::CheckResetVal(int PoolIndex)
{
    if (PoolIndex < 0 || PoolIndex >= Size())
        RaiseRange(PoolIndex);
    TRepVal result = v_Pool[size_t(PoolIndex)];
    // Cell 0's mark is left as it is, so the permanent empty cell is never written.
    if (PoolIndex > 0)
        v_Pool[size_t(PoolIndex)].Touched = false;
    return result;
}

void TPoolVal::SetVal(int PoolIndex, const TRepVal& TheVal)
{
    // Unlike GetVal, index 0 is refused here.
    if (PoolIndex <= 0 || PoolIndex >= Size())
        return;
    TRepVal& cell = v_Pool[size_t(PoolIndex)];
    // Retain first: the new value may hold the very slot the old one held.
    Retain(TheVal);
    // Example: a cell is the only holder of slot 3 and gets the same value again. Retain lifts
    // Holders to 2 and this drops it back to 1, so the content survives.
    Release(cell);
    cell.TypeVal = TheVal.TypeVal;
    cell.DblVal = TheVal.DblVal;
    cell.StrVal = TheVal.StrVal;
    cell.Touched = true;
}

// An index outside the pool copies an empty FK_None value. A binary copy shares its stream slot,
// which gains a holder in AddVal.
int TPoolVal::CopyVal(int PoolIndex)
{
    TRepVal value;
    if (PoolIndex >= 0 && PoolIndex < Size())
        value = v_Pool[size_t(PoolIndex)];
    return AddVal(value);
}

void TPoolVal::SetUnused(int PoolIndex)
{
    if (PoolIndex <= 0 || PoolIndex >= Size())
        return;
    TRepVal& cell = v_Pool[size_t(PoolIndex)];
    // A free cell is skipped, so freeing it twice neither pushes it twice onto v_Freed nor counts
    // it twice.
    if (cell.Unused)
        return;
    Release(cell);
    InitVal(cell);
    cell.Touched = false;
    ++v_UnusedCount;
    v_Freed.push(PoolIndex);
}

int TPoolVal::AddStream(const QByteArray& Content)
{
    int slot;
    if (!v_FreeStreamSlots.empty()) {
        slot = v_FreeStreamSlots.back();
        v_FreeStreamSlots.pop_back();
    } else {
        slot = int(v_MultiValuedPool.size());
        v_MultiValuedPool.emplace_back();
    }
    TStreamSlot& s = v_MultiValuedPool[size_t(slot)];
    // The content sits behind a unique_ptr, so a pointer from GetStream stays valid while the slot
    // vector grows, until the slot is released.
    s.Content = std::make_unique<QByteArray>(Content);
    s.Holders = 0;
    s.InUse = true;
    return slot;
}

const QByteArray* TPoolVal::GetStream(int MVPoolIndex) const
{
    if (MVPoolIndex < 0 || MVPoolIndex >= int(v_MultiValuedPool.size()))
        return nullptr;
    // A released slot has its content reset, so it also yields null.
    return v_MultiValuedPool[size_t(MVPoolIndex)].Content.get();
}

int TPoolVal::StreamSlotsInUse() const
{
    int n = 0;
    for (const TStreamSlot& s : v_MultiValuedPool)
        n += s.InUse ? 1 : 0;
    return n;
}

// ---- texts ----

namespace {
// Only ASCII a-z are mapped; accented letters stay unchanged.
inline char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
}

// Example: without case, "abc" against "ABD" meets 'C' below 'D' and gives -1. When one text is a
// prefix of the other, the shorter one is smaller.
int CompareText(const QString& A, const QString& B, bool CaseSensitive)
{
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = A.at(i).unicode();
        char16_t b = B.at(i).unicode();
        if (!CaseSensitive) {
            a = UpperAscii(a);
            b = UpperAscii(b);
        }
        if (a != b)
            return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

namespace {
// A star followed by character c tries each occurrence of c in the rest of the text and matches
// the remaining pattern after it, so "**" needs a literal star. Example: "a*c" against "abcbc"
// fails after the first c with text left over, then succeeds after the last c.
bool MatchFrom(const QString& p, qsizetype pi, const QString& t, qsizetype ti)
{
    while (pi < p.size()) {
        if (p.at(pi) == u'*') {
            if (pi + 1 >= p.size())
                return true; // a final star accepts the rest
            const QChar c = p.at(pi + 1);
            for (qsizetype k = ti; k < t.size(); ++k)
                if (t.at(k) == c && MatchFrom(p, pi + 2, t, k + 1))
                    return true;
            return false;
        }
        if (ti >= t.size() || t.at(ti) != p.at(pi))
            return false;
        ++pi;
        ++ti;
    }
    return ti == t.size();
}
}

bool QueryPatternMatch(const QString& Pattern, const QString& Text)
{
    return MatchFrom(Pattern, 0, Text, 0);
}

// ---- queries ----

TQuery::TQuery(int FieldIndex, int QueryOp, TRepVal QueryVal)
    : v_FieldIndex(FieldIndex), v_QueryOp(QueryOp), v_QueryVal(std::move(QueryVal))
{
}

namespace {
TRepVal NumberVal(std::uint8_t kind, double value)
{
    TRepVal v;
    v.Unused = false;
    v.TypeVal = kind;
    v.DblVal = value;
    return v;
}
}

std::unique_ptr<TQuery> TQuery::CreateBooleanQuery(int FieldIndex, int QueryOp, bool QueryVal)
{
    return std::unique_ptr<TQuery>(new TQuery(FieldIndex, QueryOp, NumberVal(FK_Boolean, QueryVal ? 1 : 0)));
}

std::unique_ptr<TQuery> TQuery::CreateIntegerQuery(int FieldIndex, int QueryOp, int QueryVal)
{
    return std::unique_ptr<TQuery>(new TQuery(FieldIndex, QueryOp, NumberVal(FK_Integer, QueryVal)));
}

std::unique_ptr<TQuery> TQuery::CreateDoubleQuery(int FieldIndex, int QueryOp, double QueryVal)
{
    return std::unique_ptr<TQuery>(new TQuery(FieldIndex, QueryOp, NumberVal(FK_Double, QueryVal)));
}

std::unique_ptr<TQuery> TQuery::CreateStringQuery(int FieldIndex, int QueryOp, const QString& QueryVal)
{
    TRepVal v = NumberVal(FK_Text, 0);
    v.StrVal = QueryVal;
    return std::unique_ptr<TQuery>(new TQuery(FieldIndex, QueryOp, v));
}

void TQuery::GetQueryData(int& FieldIndex, int& QueryOp, TRepVal& QueryVal) const
{
    FieldIndex = v_FieldIndex;
    QueryOp = v_QueryOp;
    QueryVal = v_QueryVal;
}

namespace {
// Applies a relation code (0 equal, 1 not equal, 2 less, 3 less or equal, 4 greater, 5 greater or
// equal) to a three-way comparison result.
bool Relation(int code, int cmp)
{
    switch (code) {
    case 0: return cmp == 0;
    case 1: return cmp != 0;
    case 2: return cmp < 0;
    case 3: return cmp <= 0;
    case 4: return cmp > 0;
    default: return cmp >= 0;
    }
}
}

bool TQuery::Compare(const TRepVal& TheVal) const
{
    // A cell of another kind never matches, so an integer query does not find a double cell of
    // equal value.
    if (TheVal.TypeVal != v_QueryVal.TypeVal)
        return false;
    const int op = v_QueryOp < 0 ? 0 : v_QueryOp;
    // For texts, operators 0 to 5 compare without case and 6 matches the query text as a pattern
    // against the cell text. From 7 up, relation op - 7 applies with case: 9 means less, and 12 or
    // more means greater or equal.
    if (v_QueryVal.TypeVal == FK_Text) {
        if (op == 6)
            return QueryPatternMatch(v_QueryVal.StrVal, TheVal.StrVal);
        if (op < 6)
            return Relation(op, CompareText(TheVal.StrVal, v_QueryVal.StrVal, false));
        return Relation(std::min(op - 7, 5), CompareText(TheVal.StrVal, v_QueryVal.StrVal, true));
    }
    const double a = TheVal.DblVal;
    const double b = v_QueryVal.DblVal;
    // Numbers use the same codes, with 6 as equality. A NaN on either side satisfies only relation
    // 1.
    const int relation = op <= 5 ? op : (op == 6 ? 0 : std::min(op - 7, 5));
    switch (relation) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a < b;
    case 3: return a <= b;
    case 4: return a > b;
    default: return a >= b;
    }
}

// ---- sort keys ----

TSortKey::TSortKey(int FieldIndex, bool Ascending, bool CaseSensitive)
    : v_Ascending(Ascending), v_CaseSensitive(CaseSensitive), v_FieldIndex(FieldIndex)
{
}

// Descending order swaps the operands. Different kinds order by kind number, so FK_None cells come
// first.
int TSortKey::Compare(const TRepVal& Val1, const TRepVal& Val2) const
{
    const TRepVal& a = v_Ascending ? Val1 : Val2;
    const TRepVal& b = v_Ascending ? Val2 : Val1;
    if (a.TypeVal != b.TypeVal)
        return a.TypeVal < b.TypeVal ? -1 : 1;
    switch (a.TypeVal) {
    case FK_Boolean:
    case FK_Integer: {
        // Rounded first, so 2.4 and 2.0 are equal.
        const int x = RoundToInt(a.DblVal);
        const int y = RoundToInt(b.DblVal);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FK_Double: {
        const bool nx = std::isnan(a.DblVal);
        const bool ny = std::isnan(b.DblVal);
        if (nx || ny)
            return nx == ny ? 0 : (nx ? -1 : 1);
        return a.DblVal < b.DblVal ? -1 : (a.DblVal > b.DblVal ? 1 : 0);
    }
    case FK_Text:
        return CompareText(a.StrVal, b.StrVal, v_CaseSensitive);
    // Empty and binary cells compare equal to each other.
    default:
        return 0;
    }
}

} // namespace brisavent
