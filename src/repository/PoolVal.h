#pragma once
// The process-wide value pool: every field value of every repository object lives in one cell of
// this pool, and binary contents live in its stream list. Queries and sort keys work on cells.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

namespace brisavent {

// Field kinds, shared by field descriptions, cells and the file format.
enum TFieldKind : std::uint8_t {
    FK_None = 0,
    FK_Boolean = 1,
    FK_Integer = 2,
    FK_Double = 3,
    FK_Text = 4,
    FK_Binary = 5,
};

// One value cell. Booleans, integers, doubles and stream indexes are held in DblVal.
struct TRepVal {
    bool Unused = true;
    bool Touched = false;
    std::uint8_t TypeVal = FK_None;
    QString StrVal;
    double DblVal = 0.0;
};

// Rounds half to even and clamps into the int range (NaN reads as 0): the integer view of a cell.
int RoundToInt(double Value);
// True for the kinds that hold a plain number and may be written into each other's fields.
inline bool IsNumberKind(int Kind) { return Kind == FK_Boolean || Kind == FK_Integer || Kind == FK_Double; }

class TPoolVal {
public:
    static constexpr int GrowStep = 64;

    TPoolVal();

    static void InitVal(TRepVal& TheVal);

    // Stores TheVal in a free cell, marked in use and changed; returns the cell index.
    int AddVal(const TRepVal& TheVal);
    // A copy of the cell; message 80 for an index outside the pool.
    TRepVal GetVal(int PoolIndex) const;
    // A copy of the cell, then the cell's changed mark is cleared; message 80 outside the pool.
    TRepVal CheckResetVal(int PoolIndex);
    // Overwrites kind, number and text and marks the cell changed. Cell 0 and indexes outside the
    // pool are left alone.
    void SetVal(int PoolIndex, const TRepVal& TheVal);
    // A new cell holding the value of cell PoolIndex (an empty value for a negative index).
    int CopyVal(int PoolIndex);
    // Frees the cell. Cell 0, free cells and indexes outside the pool are left alone.
    void SetUnused(int PoolIndex);

    // Binary contents. A stream slot is never rewritten: a new content always gets a slot of its
    // own, and cells share a slot by holding its index. A slot is released when the last cell
    // holding its index is freed or overwritten. AddStream returns a slot not yet held by a cell.
    int AddStream(const QByteArray& Content);
    // The content of slot MVPoolIndex (owned by the pool), or null for none.
    const QByteArray* GetStream(int MVPoolIndex) const;

    int Size() const { return int(v_Pool.size()); }
    int UnusedCount() const { return v_UnusedCount; }
    int StreamSlotsInUse() const;

private:
    int NextFreeIndex();
    void Retain(const TRepVal& TheVal);
    void Release(const TRepVal& TheVal);
    [[noreturn]] void RaiseRange(int PoolIndex) const;

    std::vector<TRepVal> v_Pool;
    int v_FirstAvailable = 1;
    int v_UnusedCount = 0;
    // Cells freed after they were handed out; the highest is handed out first.
    std::priority_queue<int> v_Freed;

    struct TStreamSlot {
        std::unique_ptr<QByteArray> Content;
        int Holders = 0;
        bool InUse = false;
    };
    std::vector<TStreamSlot> v_MultiValuedPool;
    std::vector<int> v_FreeStreamSlots;
};

// Text comparisons of queries and sort keys: ordinal over UTF-16 code units, optionally after
// mapping a-z to A-Z only (locale independent). Negative, 0 or positive.
int CompareText(const QString& A, const QString& B, bool CaseSensitive);
// The query pattern rule: "*" matches any run; the character after a star is literal.
bool QueryPatternMatch(const QString& Pattern, const QString& Text);

class TQuery {
public:
    static std::unique_ptr<TQuery> CreateBooleanQuery(int FieldIndex, int QueryOp, bool QueryVal);
    static std::unique_ptr<TQuery> CreateIntegerQuery(int FieldIndex, int QueryOp, int QueryVal);
    static std::unique_ptr<TQuery> CreateDoubleQuery(int FieldIndex, int QueryOp, double QueryVal);
    static std::unique_ptr<TQuery> CreateStringQuery(int FieldIndex, int QueryOp, const QString& QueryVal);

    int GetFieldIndex() const { return v_FieldIndex; }
    void GetQueryData(int& FieldIndex, int& QueryOp, TRepVal& QueryVal) const;
    bool Compare(const TRepVal& TheVal) const;

private:
    TQuery(int FieldIndex, int QueryOp, TRepVal QueryVal);
    int v_FieldIndex;
    int v_QueryOp;
    TRepVal v_QueryVal;
};
using TQueryList = std::vector<std::unique_ptr<TQuery>>;

class TSortKey {
public:
    TSortKey(int FieldIndex, bool Ascending, bool CaseSensitive);
    int GetFieldIndex() const { return v_FieldIndex; }
    // A total order: cells without a value first, then by kind, then by value (NaN below numbers).
    int Compare(const TRepVal& Val1, const TRepVal& Val2) const;

private:
    bool v_Ascending;
    bool v_CaseSensitive;
    int v_FieldIndex;
};
using TSortKeyList = std::vector<TSortKey>;

} // namespace brisavent
