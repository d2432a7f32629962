#pragma once
// The server's tables in a SQLite file: the embedded default for one user or a small team on one
// machine. One connection and one lock, in WAL mode; write transactions take the write lock at
// once (BEGIN IMMEDIATE), so that work that reads before it writes is never overtaken.

#include "TableStore.h"

#include <QString>

#include <map>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace brisavent::backend {

class TSqliteStore final : public TTableStore {
public:
    explicit TSqliteStore(std::vector<TServerTable> Tables);
    ~TSqliteStore() override;

    // Opens (creating when needed) the database file and brings its layout up to date. The file
    // and its journals are made readable by their owner only. A file that fails SQLite's quick
    // check is not opened: TDamagedStoreError. Other failures throw TStoreError. BusyTimeoutMs
    // bounds the wait for a lock another process holds.
    void Open(const QString& Path, int BusyTimeoutMs = 5000);

    TSqlDialect Dialect() const override { return TSqlDialect::SQLite; }
    QString Description() const override { return v_Path; }

protected:
    void Run(const TSqlText& Statement, const std::vector<TFieldKind>& Kinds, const TRowHandler& Row) override;
    void RunTransaction(const std::function<void()>& Work, bool Exclusive) override;

private:
    void Exec(const char* Sql);
    void CheckIntegrity();
    sqlite3_stmt* Prepare(const QString& Sql);
    void Bind(sqlite3_stmt* Stmt, int Index, const TCellValue& Value);
    [[noreturn]] void Raise(const char* What);

    QString v_Path;
    sqlite3* v_Db = nullptr;
    std::map<QString, sqlite3_stmt*> v_Statements;
    std::recursive_mutex v_Mutex;
    int v_TransactionDepth = 0;
};

} // namespace brisavent::backend
