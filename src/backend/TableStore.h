#pragma once
// The server's storage: one SQL table per server table, columns named as the fields, the key
// "Fld_ID" assigned by the database, and the portal's accounts. Two implementations:
// TSqliteStore, a file in the data folder (the default), and TPostgresStore, one PostgreSQL
// database that several server processes share. What the server does with its tables is written
// once here, on two primitives each store gives (run one statement; run work in a transaction);
// SqlDialect.h spells the statements for each database. Every statement is built from the
// schema's own names and bound values; nothing a request sends is ever spliced into SQL. Safe to
// use from several threads.

#include "CellValues.h"
#include "FilterParser.h"
#include "ServerSchema.h"
#include "SqlDialect.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace brisavent::backend {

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

// The database did not answer within the store's time, or the store was told to stop waiting for
// it (Cancel): the request may be tried again later.
class TStoreUnavailableError : public TStoreError {
public:
    using TStoreError::TStoreError;
};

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
    virtual ~TTableStore();
    TTableStore(const TTableStore&) = delete;
    TTableStore& operator=(const TTableStore&) = delete;

    virtual TSqlDialect Dialect() const = 0;
    // What the store keeps its tables in, for messages: the file, or the PostgreSQL database
    // (never its password).
    virtual QString Description() const = 0;

    const std::vector<TServerTable>& Tables() const { return v_Tables; }
    // The table of that name (exact spelling, then ignoring ASCII case), or nullptr.
    const TServerTable* FindTable(const QString& Name) const;

    // Reading, in identity order, each record handed to Row as it is read until Row returns
    // false, so that a caller can stop before it holds too much. Throws TStoreError.
    void Select(const TServerTable& Table, const TFilter& Filter, const std::function<bool(const TRecord&)>& Row);
    std::vector<TRecord> Select(const TServerTable& Table, const TFilter& Filter);
    std::int64_t Count(const TServerTable& Table);
    // Inserts one record; the identity is assigned by the database unless ExplicitId is given
    // (seeding keeps the catalogue's own identities, which its records refer to); identities
    // assigned later follow the largest one given.
    std::int64_t Insert(const TServerTable& Table, const TFieldValues& Values,
                        std::optional<std::int64_t> ExplicitId = std::nullopt);
    // Update and delete the records the filter selects; the identities touched, in order. Each is
    // one statement whose condition the database checks again on a record that another writer
    // holds: of two updates that each require the value the other changes, one finds no record.
    std::vector<std::int64_t> Update(const TServerTable& Table, const TFilter& Filter, const TFieldValues& Values);
    std::vector<std::int64_t> Delete(const TServerTable& Table, const TFilter& Filter);

    // Runs Work inside one transaction: all of it is stored or, when it throws, none of it. A
    // transaction begun inside Work on the same thread is part of this one.
    template <typename F>
    void InTransaction(F&& Work)
    {
        RunTransaction(std::function<void()>(std::forward<F>(Work)), false);
    }
    // The same, and no other such transaction runs on the database meanwhile, from this process
    // or another: seeding and the layout's upgrade, which look before they write.
    template <typename F>
    void InExclusiveTransaction(F&& Work)
    {
        RunTransaction(std::function<void()>(std::forward<F>(Work)), true);
    }

    // Portal accounts (e-mail compared ignoring the case of A to Z). AddAccount returns false when
    // the e-mail is registered already and throws TStoreError when the account cannot be stored.
    bool AddAccount(const TAccount& Account);
    std::optional<TAccount> FindAccount(const QString& Email);

    // Portal sessions, by the SHA-256 (hex) of their key. AddSession drops the sessions that ended;
    // FindSession gives the account's e-mail of a session that lives at NowMs.
    void AddSession(const QString& KeyHash, const QString& Email, std::int64_t ExpiresMs, std::int64_t NowMs);
    std::optional<QString> FindSession(const QString& KeyHash, std::int64_t NowMs);

    // The layout version the database has (0 before the first upgrade).
    int SchemaVersion();

    // Ends every wait on the database now and from now on (the server is stopping): what waits or
    // would wait fails with TStoreUnavailableError. Any thread may call it.
    virtual void Cancel() {}

protected:
    using TRowHandler = std::function<bool(const TRecord&)>;
    // Runs one statement; each row it gives is handed to Row (when given), its columns read as
    // the kinds in Kinds, until Row returns false. Throws TStoreError.
    virtual void Run(const TSqlText& Statement, const std::vector<TFieldKind>& Kinds, const TRowHandler& Row) = 0;
    virtual void RunTransaction(const std::function<void()>& Work, bool Exclusive) = 0;

    // Brings the database to this program's layout in one exclusive transaction: the steps of the
    // versions it lacks, the tables and columns of the schema list it lacks. A layout newer than
    // this program's, or a column of another type, is refused with TStoreError. The stores call
    // it once they are open.
    void UpgradeSchema();

private:
    void Execute(const TSqlText& Statement) { Run(Statement, {}, {}); }
    std::vector<std::int64_t> Identities(const TSqlText& Statement);

    std::vector<TServerTable> v_Tables;
};

// Where the server keeps its tables and how long it waits for them.
struct TStoreOptions {
    QString Database;     // empty: the SQLite file; else a postgresql:// (or postgres://) address
    QString SqliteFile;
    int BusyTimeoutMs = 5000;  // the wait for a lock another writer holds, or for a free connection
    int MaxConnections = 8;    // PostgreSQL: connections this process opens at most
    // PostgreSQL: the longest the database may stay silent (making a connection, or within a
    // statement) before the statement fails with TStoreUnavailableError; also the database's own
    // statement_timeout.
    int AnswerTimeoutMs = 10000;
};

// True for an address of a PostgreSQL database (postgresql:// or postgres://).
bool IsPostgresAddress(const QString& Database);

// Opens the store the options name and brings its layout up to date. Throws TStoreError
// (TDamagedStoreError for a damaged SQLite file).
std::unique_ptr<TTableStore> OpenTableStore(std::vector<TServerTable> Tables, const TStoreOptions& Options);

} // namespace brisavent::backend
