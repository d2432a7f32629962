#include "TableStore.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>

namespace brisavent::backend {

namespace {

QString Quoted(const QString& Name)
{
    return u'"' + Name + u'"';
}

bool IsNumericKind(TFieldKind Kind)
{
    return Kind != TFieldKind::Text && Kind != TFieldKind::Binary;
}

bool IsIntegerKind(TFieldKind Kind)
{
    return Kind == TFieldKind::Integer || Kind == TFieldKind::Boolean;
}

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

bool TextToCell(TFieldKind Kind, const QString& Text, TCellValue& Value, QString& Error)
{
    const QString text = Text.trimmed();
    switch (Kind) {
    case TFieldKind::Text:
        Value = Text;
        return true;
    case TFieldKind::Binary: {
        if (text.isEmpty()) {
            Value = std::monostate{};
            return true;
        }
        QByteArray compact = text.toLatin1();
        compact.removeIf([](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; });
        // Whole groups of four only: a lone "a" would otherwise decode to nothing.
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || compact.size() % 4 != 0) {
            Error = QStringLiteral("not Base64");
            return false;
        }
        Value = *decoded;
        return true;
    }
    default:
        break;
    }
    if (text.isEmpty()) {
        Value = IsIntegerKind(Kind) ? TCellValue(std::int64_t(0)) : TCellValue(0.0);
        return true;
    }
    const QByteArray latin = text.toLatin1();
    // std::from_chars takes a "-" but no "+": a "+" is skipped, and then the number itself must
    // start, so that "+-5" is no -5.
    const bool plus = latin.startsWith('+');
    const char* first = latin.constData() + (plus ? 1 : 0);
    const char* last = latin.constData() + latin.size();
    const bool signOk = !plus || (first != last && *first != '-');
    if (IsIntegerKind(Kind)) {
        std::int64_t n = 0;
        const auto res = std::from_chars(first, last, n);
        if (!signOk || res.ec != std::errc() || res.ptr != last) {
            Error = QStringLiteral("not an integer");
            return false;
        }
        Value = Kind == TFieldKind::Boolean ? std::int64_t(n > 0 ? 1 : 0) : n;
        return true;
    }
    double d = 0;
    const auto res = std::from_chars(first, last, d);
    if (!signOk || res.ec != std::errc() || res.ptr != last || !std::isfinite(d)) {
        Error = QStringLiteral("not a number");
        return false;
    }
    Value = d;
    return true;
}

QString CellToText(TFieldKind Kind, const TCellValue& Value)
{
    if (const auto* n = std::get_if<std::int64_t>(&Value)) {
        if (IsNumericKind(Kind) && !IsIntegerKind(Kind))
            return CellToText(Kind, TCellValue(double(*n)));
        return QString::number(*n);
    }
    if (const auto* d = std::get_if<double>(&Value)) {
        if (IsIntegerKind(Kind))
            return QString::number(std::int64_t(std::nearbyint(*d)));
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, *d);
        return QString::fromLatin1(buf, res.ptr - buf);
    }
    if (const auto* s = std::get_if<QString>(&Value))
        return *s;
    if (const auto* b = std::get_if<QByteArray>(&Value))
        return QString::fromLatin1(b->toBase64());
    return {};
}

TTableStore::TTableStore(std::vector<TServerTable> Tables) : v_Tables(std::move(Tables)) {}

TTableStore::~TTableStore()
{
    for (auto& [sql, stmt] : v_Statements)
        sqlite3_finalize(stmt);
    if (v_Db)
        sqlite3_close(v_Db);
}

void TTableStore::Raise(const char* What)
{
    throw TStoreError(std::string(What) + ": " + (v_Db ? sqlite3_errmsg(v_Db) : "no database"));
}

void TTableStore::Exec(const char* Sql)
{
    char* message = nullptr;
    if (sqlite3_exec(v_Db, Sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw TStoreError("database error: " + text);
    }
}

sqlite3_stmt* TTableStore::Prepare(const QString& Sql)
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

void TTableStore::Bind(sqlite3_stmt* Stmt, int Index, const TCellValue& Value)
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

void TTableStore::BindFilter(sqlite3_stmt* Stmt, int First, const TSqlFilter& Filter)
{
    for (const TSqlValue& v : Filter.Params)
        std::visit([&](const auto& x) { Bind(Stmt, First++, TCellValue(x)); }, v);
}

void TTableStore::Open(const QString& Path, int BusyTimeoutMs)
{
    std::lock_guard lock(v_Mutex);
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
    for (const TServerTable& t : v_Tables) {
        QStringList columns;
        for (const TServerField& f : t.Fields) {
            if (f.Name == kKeyField) {
                columns << Quoted(f.Name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
                continue;
            }
            switch (f.Kind) {
            case TFieldKind::Integer:
            case TFieldKind::Boolean: columns << Quoted(f.Name) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0"); break;
            case TFieldKind::Double: columns << Quoted(f.Name) + QStringLiteral(" REAL NOT NULL DEFAULT 0"); break;
            case TFieldKind::Text: columns << Quoted(f.Name) + QStringLiteral(" TEXT NOT NULL DEFAULT ''"); break;
            case TFieldKind::Binary: columns << Quoted(f.Name) + QStringLiteral(" BLOB"); break;
            }
        }
        Exec((QStringLiteral("CREATE TABLE IF NOT EXISTS ") + Quoted(t.Name) + u'(' + columns.join(u',') + u')').toUtf8().constData());
    }
    Exec("CREATE TABLE IF NOT EXISTS portal_accounts(email TEXT NOT NULL UNIQUE COLLATE NOCASE, "
         "name TEXT NOT NULL DEFAULT '', password_hash TEXT NOT NULL, privileged INTEGER NOT NULL DEFAULT 0)");
}

void TTableStore::CheckIntegrity()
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

const TServerTable* TTableStore::FindTable(const QString& Name) const
{
    return FindByName(v_Tables, Name);
}

void TTableStore::Select(const TServerTable& Table, const TSqlFilter& Filter, const std::function<bool(const TRecord&)>& Row)
{
    QStringList columns;
    for (const TServerField& f : Table.Fields)
        columns << Quoted(f.Name);
    QString sql = QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + Quoted(Table.Name);
    if (!Filter.Sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + Filter.Sql;
    sql += QStringLiteral(" ORDER BY ") + Quoted(kKeyField);

    std::lock_guard lock(v_Mutex);
    sqlite3_stmt* stmt = Prepare(sql);
    TStmtUse use{stmt};
    BindFilter(stmt, 1, Filter);
    int rc;
    TRecord r(Table.Fields.size());
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < int(Table.Fields.size()); ++i) {
            TCellValue& cell = r[size_t(i)];
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                cell = std::monostate{};
                continue;
            }
            switch (Table.Fields[size_t(i)].Kind) {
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
        if (!Row(r))
            return;
    }
    if (rc != SQLITE_DONE)
        Raise("cannot read the table");
}

std::vector<TRecord> TTableStore::Select(const TServerTable& Table, const TSqlFilter& Filter)
{
    std::vector<TRecord> records;
    Select(Table, Filter, [&](const TRecord& Row) {
        records.push_back(Row);
        return true;
    });
    return records;
}

std::int64_t TTableStore::Count(const TServerTable& Table)
{
    std::lock_guard lock(v_Mutex);
    sqlite3_stmt* stmt = Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + Quoted(Table.Name));
    TStmtUse use{stmt};
    if (sqlite3_step(stmt) != SQLITE_ROW)
        Raise("cannot count the table");
    return sqlite3_column_int64(stmt, 0);
}

std::int64_t TTableStore::Insert(const TServerTable& Table, const TFieldValues& Values, std::optional<std::int64_t> ExplicitId)
{
    QStringList columns, marks;
    if (ExplicitId) {
        columns << Quoted(kKeyField);
        marks << QStringLiteral("?");
    }
    for (const auto& [index, value] : Values) {
        columns << Quoted(Table.Fields.at(size_t(index)).Name);
        marks << QStringLiteral("?");
    }
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO ") + Quoted(Table.Name) + QStringLiteral(" DEFAULT VALUES")
        : QStringLiteral("INSERT INTO ") + Quoted(Table.Name) + u'(' + columns.join(u',') + QStringLiteral(") VALUES(") + marks.join(u',') + u')';

    std::lock_guard lock(v_Mutex);
    sqlite3_stmt* stmt = Prepare(sql);
    TStmtUse use{stmt};
    int at = 1;
    if (ExplicitId)
        Bind(stmt, at++, *ExplicitId);
    for (const auto& [index, value] : Values)
        Bind(stmt, at++, value);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        Raise("cannot insert the record");
    return sqlite3_last_insert_rowid(v_Db);
}

std::vector<std::int64_t> TTableStore::SelectIds(const TServerTable& Table, const TSqlFilter& Filter)
{
    QString sql = QStringLiteral("SELECT ") + Quoted(kKeyField) + QStringLiteral(" FROM ") + Quoted(Table.Name);
    if (!Filter.Sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + Filter.Sql;
    sql += QStringLiteral(" ORDER BY ") + Quoted(kKeyField);
    sqlite3_stmt* stmt = Prepare(sql);
    TStmtUse use{stmt};
    BindFilter(stmt, 1, Filter);
    std::vector<std::int64_t> ids;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(stmt, 0));
    if (rc != SQLITE_DONE)
        Raise("cannot read the table");
    return ids;
}

std::vector<std::int64_t> TTableStore::Update(const TServerTable& Table, const TSqlFilter& Filter, const TFieldValues& Values)
{
    std::vector<std::int64_t> ids;
    InTransaction([&] {
        ids = SelectIds(Table, Filter);
        if (Values.empty() || ids.empty())
            return;
        QStringList sets;
        for (const auto& [index, value] : Values)
            sets << Quoted(Table.Fields.at(size_t(index)).Name) + QStringLiteral("=?");
        sqlite3_stmt* stmt = Prepare(QStringLiteral("UPDATE ") + Quoted(Table.Name) + QStringLiteral(" SET ") +
                                     sets.join(u',') + QStringLiteral(" WHERE ") + Quoted(kKeyField) + QStringLiteral("=?"));
        for (std::int64_t id : ids) {
            TStmtUse use{stmt};
            int at = 1;
            for (const auto& [index, value] : Values)
                Bind(stmt, at++, value);
            Bind(stmt, at, id);
            if (sqlite3_step(stmt) != SQLITE_DONE)
                Raise("cannot update the record");
        }
    });
    return ids;
}

std::vector<std::int64_t> TTableStore::Delete(const TServerTable& Table, const TSqlFilter& Filter)
{
    std::vector<std::int64_t> ids;
    InTransaction([&] {
        ids = SelectIds(Table, Filter);
        sqlite3_stmt* stmt = Prepare(QStringLiteral("DELETE FROM ") + Quoted(Table.Name) + QStringLiteral(" WHERE ") +
                                     Quoted(kKeyField) + QStringLiteral("=?"));
        for (std::int64_t id : ids) {
            TStmtUse use{stmt};
            Bind(stmt, 1, id);
            if (sqlite3_step(stmt) != SQLITE_DONE)
                Raise("cannot delete the record");
        }
    });
    return ids;
}

bool TTableStore::AddAccount(const TAccount& Account)
{
    std::lock_guard lock(v_Mutex);
    sqlite3_stmt* stmt = Prepare(QStringLiteral("INSERT INTO portal_accounts(email,name,password_hash,privileged) VALUES(?,?,?,?)"));
    TStmtUse use{stmt};
    Bind(stmt, 1, Account.Email);
    Bind(stmt, 2, Account.Name);
    Bind(stmt, 3, Account.PasswordHash);
    Bind(stmt, 4, std::int64_t(Account.Privileged ? 1 : 0));
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return true;
    if (sqlite3_extended_errcode(v_Db) == SQLITE_CONSTRAINT_UNIQUE)
        return false;
    Raise("cannot add the account");
}

std::optional<TAccount> TTableStore::FindAccount(const QString& Email)
{
    std::lock_guard lock(v_Mutex);
    sqlite3_stmt* stmt = Prepare(QStringLiteral("SELECT email,name,password_hash,privileged FROM portal_accounts WHERE email=?"));
    TStmtUse use{stmt};
    Bind(stmt, 1, Email);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        Raise("cannot read the accounts");
    TAccount a;
    a.Email = ColumnText(stmt, 0);
    a.Name = ColumnText(stmt, 1);
    a.PasswordHash = ColumnText(stmt, 2);
    a.Privileged = sqlite3_column_int64(stmt, 3) != 0;
    return a;
}

} // namespace brisavent::backend
