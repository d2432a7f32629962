#include "SqliteStore.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisavent::backend {

namespace {

// Resets a cached statement when the use ends, however it ends.
struct TStmtUse {
    sqlite3_stmt* Stmt;
    ~TStmtUse()
    {
        sqlite3_reset(Stmt);
        sqlite3_clear_bindings(Stmt);
    }
};

QString ColumnText(sqlite3_stmt* Stmt, int Col)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(Stmt, Col)) : QString();
}

} // namespace

TSqliteStore::TSqliteStore(std::vector<TServerTable> Tables) : TTableStore(std::move(Tables)) {}

TSqliteStore::~TSqliteStore()
{
    for (auto& [sql, stmt] : v_Statements)
        sqlite3_finalize(stmt);
    if (v_Db)
        sqlite3_close(v_Db);
}

void TSqliteStore::Raise(const char* What)
{
    throw TStoreError(std::string(What) + ": " + (v_Db ? sqlite3_errmsg(v_Db) : "no database"));
}

void TSqliteStore::Exec(const char* Sql)
{
    char* message = nullptr;
    if (sqlite3_exec(v_Db, Sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw TStoreError("database error: " + text);
    }
}

sqlite3_stmt* TSqliteStore::Prepare(const QString& Sql)
{
    if (auto it = v_Statements.find(Sql); it != v_Statements.end())
        return it->second;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = Sql.toUtf8();
    if (sqlite3_prepare_v3(v_Db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        Raise("cannot prepare a statement");
    // Filters make many distinct texts; keep the cache from growing without bound.
    if (v_Statements.size() > 512) {
        for (auto& [sql, old] : v_Statements)
            sqlite3_finalize(old);
        v_Statements.clear();
    }
    v_Statements.emplace(Sql, stmt);
    return stmt;
}

void TSqliteStore::Bind(sqlite3_stmt* Stmt, int Index, const TCellValue& Value)
{
    int rc = SQLITE_OK;
    if (const auto* n = std::get_if<std::int64_t>(&Value)) {
        rc = sqlite3_bind_int64(Stmt, Index, *n);
    } else if (const auto* d = std::get_if<double>(&Value)) {
        rc = sqlite3_bind_double(Stmt, Index, *d);
    } else if (const auto* s = std::get_if<QString>(&Value)) {
        const QByteArray utf8 = s->toUtf8();
        rc = sqlite3_bind_text64(Stmt, Index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* b = std::get_if<QByteArray>(&Value)) {
        rc = sqlite3_bind_blob64(Stmt, Index, b->constData(), sqlite3_uint64(b->size()), SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(Stmt, Index);
    }
    if (rc != SQLITE_OK)
        Raise("cannot bind a value");
}

void TSqliteStore::Open(const QString& Path, int BusyTimeoutMs)
{
    std::lock_guard lock(v_Mutex);
    v_Path = Path;
    const QByteArray path = QFile::encodeName(Path);
    // The file holds e-mail addresses and password hashes: owner-only, and SQLite gives its
    // journals the file's permissions. A file made by an older version is tightened.
    if (const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    for (const char* journal : {"-wal", "-shm", "-journal"})
        ::chmod((path + journal).constData(), 0600);
    if (sqlite3_open_v2(path.constData(), &v_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        Raise("cannot open the database");
    sqlite3_busy_timeout(v_Db, BusyTimeoutMs);
    CheckIntegrity();
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    UpgradeSchema();
}

void TSqliteStore::CheckIntegrity()
{
    // The quick check reads every page and its structure (not the indexes' contents): enough to
    // refuse a damaged file before anything is served from it, in time linear in its size.
    sqlite3_stmt* stmt = nullptr;
    QStringList problems;
    int rc = sqlite3_prepare_v2(v_Db, "PRAGMA quick_check(5)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            problems << ColumnText(stmt, 0);
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(v_Db));
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE && problems == QStringList{QStringLiteral("ok")})
        return;
    const int code = sqlite3_extended_errcode(v_Db) & 0xff;
    if (rc != SQLITE_DONE && code != SQLITE_CORRUPT && code != SQLITE_NOTADB)
        Raise("cannot check the database");
    if (!error.isEmpty())
        problems << error;
    throw TDamagedStoreError(problems.join(QStringLiteral("; ")).left(1000).toStdString());
}

void TSqliteStore::Run(const TSqlText& Statement, const std::vector<TFieldKind>& Kinds, const TRowHandler& Row)
{
    std::lock_guard lock(v_Mutex);
    sqlite3_stmt* stmt = Prepare(Statement.Sql);
    TStmtUse use{stmt};
    int at = 1;
    for (const TCellValue& value : Statement.Params)
        Bind(stmt, at++, value);
    int rc;
    TRecord r(Kinds.size());
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!Row)
            continue;
        for (int i = 0; i < int(Kinds.size()); ++i) {
            TCellValue& cell = r[size_t(i)];
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                cell = std::monostate{};
                continue;
            }
            switch (Kinds[size_t(i)]) {
            case TFieldKind::Integer:
            case TFieldKind::Boolean: cell = std::int64_t(sqlite3_column_int64(stmt, i)); break;
            case TFieldKind::Double: cell = sqlite3_column_double(stmt, i); break;
            case TFieldKind::Text: cell = ColumnText(stmt, i); break;
            case TFieldKind::Binary: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                cell = QByteArray(data, sqlite3_column_bytes(stmt, i));
                break;
            }
            }
        }
        // A statement's changes are all made by its first step: stopping reading loses none.
        if (!Row(r))
            return;
    }
    if (rc != SQLITE_DONE)
        Raise("database error");
}

void TSqliteStore::RunTransaction(const std::function<void()>& Work, bool)
{
    // The write lock is taken at the start, so every transaction is exclusive among writers.
    std::lock_guard lock(v_Mutex);
    if (v_TransactionDepth > 0) {
        ++v_TransactionDepth;
        struct TLeave {
            int& Depth;
            ~TLeave() { --Depth; }
        } leave{v_TransactionDepth};
        Work();
        return;
    }
    Exec("BEGIN IMMEDIATE");
    v_TransactionDepth = 1;
    try {
        Work();
        v_TransactionDepth = 0;
        Exec("COMMIT");
    } catch (...) {
        v_TransactionDepth = 0;
        if (!sqlite3_get_autocommit(v_Db))
            sqlite3_exec(v_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace brisavent::backend
