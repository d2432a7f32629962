#pragma once
// The server's storage: one SQLite table per server table, columns named as the fields, the key
// "Fld_ID" assigned by the database. Every statement is built from the schema's own names and
// bound values; nothing a request sends is ever spliced into SQL. Safe to use from several
// threads (one connection, one lock).

#include "FilterParser.h"
#include "ServerSchema.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brisavent::backend {

// A stored value: nothing (a binary field without data), an integer, a double, a text, bytes.
using TCellValue = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;

// One record, aligned with the table's fields.
using TRecord = std::vector<TCellValue>;

// Field index and value pairs of an insert or update.
using TFieldValues = std::vector<std::pair<int, TCellValue>>;

class TStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database file fails SQLite's integrity check (or is no database at all); what() says what
// the check found.
class TDamagedStoreError : public TStoreError {
public:
    using TStoreError::TStoreError;
};

// The value of a field from its text in a request (numbers with "." only and at most one sign,
// booleans 0/1, binary as padded Base64, which may be broken into lines). An empty text gives the
// field's initial value. False, with the reason in Error, when the text does not fit the field's
// kind.
bool TextToCell(TFieldKind Kind, const QString& Text, TCellValue& Value, QString& Error);
// The text of a stored value as answers carry it: integers in decimal, doubles in their
// shortest exact form with ".", binary as Base64, nothing as an empty text.
QString CellToText(TFieldKind Kind, const TCellValue& Value);

// A portal account.
struct TAccount {
    QString Email;
    QString Name;
    QString PasswordHash;
    bool Privileged = false;
};

class TTableStore {
public:
    explicit TTableStore(std::vector<TServerTable> Tables);
    ~TTableStore();
    TTableStore(const TTableStore&) = delete;
    TTableStore& operator=(const TTableStore&) = delete;

    // Opens (creating when needed) the database file and its tables. The file and its journals are
    // made readable by their owner only. A file that fails SQLite's quick check is not opened:
    // TDamagedStoreError. Other failures throw TStoreError. BusyTimeoutMs bounds the wait for a
    // lock another process holds.
    void Open(const QString& Path, int BusyTimeoutMs = 5000);

    const std::vector<TServerTable>& Tables() const { return v_Tables; }
    // The table of that name (exact spelling, then ignoring ASCII case), or nullptr.
    const TServerTable* FindTable(const QString& Name) const;

    // Reading, in identity order, each record handed to Row as it is read until Row returns
    // false, so that a caller can stop before it holds too much. Throws TStoreError.
    void Select(const TServerTable& Table, const TSqlFilter& Filter, const std::function<bool(const TRecord&)>& Row);
    std::vector<TRecord> Select(const TServerTable& Table, const TSqlFilter& Filter);
    std::int64_t Count(const TServerTable& Table);
    // Inserts one record; the identity is assigned by the database unless ExplicitId is given
    // (seeding keeps the catalogue's own identities, which its records refer to).
    std::int64_t Insert(const TServerTable& Table, const TFieldValues& Values,
                        std::optional<std::int64_t> ExplicitId = std::nullopt);
    // Update and delete the records the filter selects; the identities touched, in order.
    std::vector<std::int64_t> Update(const TServerTable& Table, const TSqlFilter& Filter, const TFieldValues& Values);
    std::vector<std::int64_t> Delete(const TServerTable& Table, const TSqlFilter& Filter);

    // Runs Work inside one transaction: all of it is stored or, when it throws, none of it.
    template <typename F>
    void InTransaction(F&& Work)
    {
        std::lock_guard lock(v_Mutex);
        Exec("BEGIN IMMEDIATE");
        try {
            Work();
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
        Exec("COMMIT");
    }

    // Portal accounts (e-mail compared ignoring ASCII case). AddAccount returns false when the
    // e-mail is registered already and throws TStoreError when the account cannot be stored.
    bool AddAccount(const TAccount& Account);
    std::optional<TAccount> FindAccount(const QString& Email);

private:
    void Exec(const char* Sql);
    void CheckIntegrity();
    sqlite3_stmt* Prepare(const QString& Sql);
    void Bind(sqlite3_stmt* Stmt, int Index, const TCellValue& Value);
    void BindFilter(sqlite3_stmt* Stmt, int First, const TSqlFilter& Filter);
    [[noreturn]] void Raise(const char* What);
    std::vector<std::int64_t> SelectIds(const TServerTable& Table, const TSqlFilter& Filter);

    std::vector<TServerTable> v_Tables;
    sqlite3* v_Db = nullptr;
    std::map<QString, sqlite3_stmt*> v_Statements;
    std::recursive_mutex v_Mutex;
};

} // namespace brisavent::backend
