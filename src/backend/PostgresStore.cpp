#include "PostgresStore.h"

#include "ServerMessages.h"

#include <QtEndian>

#include <libpq-fe.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <optional>

namespace brisavent::backend {

namespace {

// Type identities of the built-in types the store binds and reads (pg_type.oid, fixed since
// PostgreSQL's first releases).
constexpr Oid kBoolOid = 16, kByteaOid = 17, kNameOid = 19, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kTextOid = 25,
              kFloat4Oid = 700, kFloat8Oid = 701, kBpcharOid = 1042, kVarcharOid = 1043;

// A failure the database reported: its SQLSTATE, and whether the connection is gone with it.
class TPgError : public TStoreError {
public:
    TPgError(const std::string& Message, QByteArray State, bool Broken)
        : TStoreError(Message), v_State(std::move(State)), v_Broken(Broken)
    {
    }
    const QByteArray& State() const { return v_State; }
    bool Broken() const { return v_Broken; }

private:
    QByteArray v_State;
    bool v_Broken;
};

TPgError ErrorOf(PGconn* Conn, const PGresult* Result)
{
    const char* message = Result ? PQresultErrorMessage(Result) : nullptr;
    if (!message || !*message)
        message = PQerrorMessage(Conn);
    const char* state = Result ? PQresultErrorField(Result, PG_DIAG_SQLSTATE) : nullptr;
    return TPgError("database error: " + QByteArray(message).trimmed().toStdString(), QByteArray(state ? state : ""),
                    PQstatus(Conn) == CONNECTION_BAD);
}

// A value in PostgreSQL's binary format, with its type; nothing is NULL (type left to the
// statement).
struct TParam {
    Oid Type = 0;
    QByteArray Data;
    bool Null = false;
};

TParam Encode(const TCellValue& Value)
{
    TParam p;
    if (const auto* n = std::get_if<std::int64_t>(&Value)) {
        p.Type = kInt8Oid;
        p.Data.resize(8);
        qToBigEndian(*n, p.Data.data());
    } else if (const auto* d = std::get_if<double>(&Value)) {
        p.Type = kFloat8Oid;
        p.Data.resize(8);
        qToBigEndian(std::bit_cast<std::uint64_t>(*d), p.Data.data());
    } else if (const auto* s = std::get_if<QString>(&Value)) {
        p.Type = kTextOid;
        p.Data = s->toUtf8();
    } else if (const auto* b = std::get_if<QByteArray>(&Value)) {
        p.Type = kByteaOid;
        p.Data = *b;
    } else {
        p.Null = true;
    }
    return p;
}

[[noreturn]] void Unreadable(Oid Type, TFieldKind Kind)
{
    throw TStoreError(QStringLiteral("the database gave a value of type %1 where the server reads a field of kind %2")
                          .arg(Type)
                          .arg(int(Kind))
                          .toStdString());
}

// A value of the binary format read as a field of Kind.
TCellValue Decode(const PGresult* Result, int Row, int Col, TFieldKind Kind)
{
    if (PQgetisnull(Result, Row, Col))
        return std::monostate{};
    const char* data = PQgetvalue(Result, Row, Col);
    const int length = PQgetlength(Result, Row, Col);
    const Oid type = PQftype(Result, Col);
    std::optional<std::int64_t> integer;
    std::optional<double> real;
    if ((type == kInt8Oid && length == 8))
        integer = qFromBigEndian<std::int64_t>(data);
    else if (type == kInt4Oid && length == 4)
        integer = qFromBigEndian<std::int32_t>(data);
    else if (type == kInt2Oid && length == 2)
        integer = qFromBigEndian<std::int16_t>(data);
    else if (type == kBoolOid && length == 1)
        integer = data[0] ? 1 : 0;
    else if (type == kFloat8Oid && length == 8)
        real = std::bit_cast<double>(qFromBigEndian<std::uint64_t>(data));
    else if (type == kFloat4Oid && length == 4)
        real = double(std::bit_cast<float>(qFromBigEndian<std::uint32_t>(data)));
    switch (Kind) {
    case TFieldKind::Integer:
    case TFieldKind::Boolean:
        if (integer)
            return *integer;
        break;
    case TFieldKind::Double:
        if (real)
            return *real;
        if (integer)
            return double(*integer);
        break;
    case TFieldKind::Text:
        if (type == kTextOid || type == kVarcharOid || type == kBpcharOid || type == kNameOid)
            return QString::fromUtf8(data, length);
        break;
    case TFieldKind::Binary:
        if (type == kByteaOid)
            return QByteArray(data, length);
        break;
    }
    Unreadable(type, Kind);
}

// The transactions open on this thread: store and the connection its transaction holds.
thread_local std::vector<std::pair<const void*, void*>> t_Held;

using TClock = std::chrono::steady_clock;

} // namespace

void TPostgresStore::TResultFree::operator()(PGresult* Result) const
{
    PQclear(Result);
}

namespace {

TStoreUnavailableError Silent(int TimeoutMs)
{
    return TStoreUnavailableError(
        ServerText(kMsgDatabaseSilent, {QString::number((TimeoutMs + 999) / 1000)}).toStdString());
}

} // namespace

struct TPostgresStore::TConnection {
    PGconn* Conn = nullptr;
    bool Broken = false;  // a wait on it ended early: what it would still deliver is unknown
    std::map<QByteArray, QByteArray> Prepared;  // statement text and parameter types -> name
    int NextName = 0;

    ~TConnection()
    {
        if (Conn)
            PQfinish(Conn);
    }
};

// A connection for one statement or transaction, back to the pool at the end.
class TPostgresStore::TLease {
public:
    explicit TLease(TPostgresStore& Store) : v_Store(Store), v_Connection(Store.Acquire()) {}
    ~TLease() { v_Store.Release(v_Connection); }
    TLease(const TLease&) = delete;
    TLease& operator=(const TLease&) = delete;
    TConnection& operator*() const { return *v_Connection; }

private:
    TPostgresStore& v_Store;
    TConnection* v_Connection;
};

TPostgresStore::TPostgresStore(std::vector<TServerTable> Tables, int BusyTimeoutMs, int MaxConnections, int AnswerTimeoutMs)
    : TTableStore(std::move(Tables)), v_BusyTimeoutMs(std::max(0, BusyTimeoutMs)), v_MaxConnections(std::max(1, MaxConnections)),
      v_AnswerTimeoutMs(std::max(1, AnswerTimeoutMs)), v_CancelFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (v_CancelFd < 0)
        throw TStoreError("cannot make an event descriptor");
}

TPostgresStore::~TPostgresStore()
{
    v_Idle.clear();
    ::close(v_CancelFd);
}

void TPostgresStore::Cancel()
{
    v_Cancelled = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(v_CancelFd, &one, sizeof one);
    std::lock_guard lock(v_PoolMutex);
    v_PoolChanged.notify_all();
}

void TPostgresStore::Await(TConnection& C, short Events, int TimeoutMs)
{
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        const TClock::time_point now = TClock::now();
        if (v_Cancelled || now >= deadline) {
            C.Broken = true;
            if (v_Cancelled)
                throw TStoreUnavailableError(ServerText(kMsgServerStopping).toStdString());
            throw Silent(TimeoutMs);
        }
        pollfd fds[2] = {{PQsocket(C.Conn), Events, 0}, {v_CancelFd, POLLIN, 0}};
        if (fds[0].fd < 0) {
            C.Broken = true;
            throw ErrorOf(C.Conn, nullptr);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        const int r = ::poll(fds, 2, int(std::min<long long>(left, 60000)));
        if (r < 0 && errno != EINTR) {
            C.Broken = true;
            throw TStoreError(std::string("database error: ") + std::strerror(errno));
        }
        if (r > 0 && fds[0].revents != 0)
            return;
    }
}

void TPostgresStore::Flush(TConnection& C, int TimeoutMs)
{
    for (;;) {
        const int left = PQflush(C.Conn);
        if (left == 0)
            return;
        if (left < 0)
            throw ErrorOf(C.Conn, nullptr);
        Await(C, POLLIN | POLLOUT, TimeoutMs);
        // What the database says meanwhile is taken in, so that it never waits on us to read.
        if (!PQconsumeInput(C.Conn))
            throw ErrorOf(C.Conn, nullptr);
    }
}

TPostgresStore::TResult TPostgresStore::NextResult(TConnection& C, int TimeoutMs)
{
    // The time counts from the last sign of the database: a long answer that keeps coming is fine.
    while (PQisBusy(C.Conn)) {
        Await(C, POLLIN, TimeoutMs);
        if (!PQconsumeInput(C.Conn))
            throw ErrorOf(C.Conn, nullptr);
    }
    return TResult(PQgetResult(C.Conn));
}

TPostgresStore::TResult TPostgresStore::Simple(TConnection& C, const QByteArray& Sql, int TimeoutMs)
{
    if (!PQsendQuery(C.Conn, Sql.constData()))
        throw ErrorOf(C.Conn, nullptr);
    Flush(C, TimeoutMs);
    TResult last;
    std::optional<TPgError> failed;
    while (TResult result = NextResult(C, TimeoutMs)) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && !failed)
            failed = ErrorOf(C.Conn, result.get());
        last = std::move(result);
    }
    if (failed)
        throw *failed;
    if (!last)
        throw ErrorOf(C.Conn, nullptr);
    return last;
}

std::unique_ptr<TPostgresStore::TConnection> TPostgresStore::Connect()
{
    if (v_Cancelled)
        throw TStoreUnavailableError(ServerText(kMsgServerStopping).toStdString());
    // Values before the address are defaults it may override; those after it are the server's.
    // The keepalives find a database host that went away while a connection idled.
    const QByteArray timeoutMs = QByteArray::number(v_AnswerTimeoutMs);
    const char* keys[] = {"keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                          "dbname", "fallback_application_name", "client_encoding", nullptr};
    const char* values[] = {"1", "30", "10", "3", timeoutMs.constData(), v_Address.constData(), "brisavent-server", "UTF8", nullptr};
    auto c = std::make_unique<TConnection>();
    const auto unreachable = [&](const QString& Why) {
        return ServerText(kMsgDatabaseUnreachable, {WithoutPassword(QString::fromUtf8(v_Address)), Why}).toStdString();
    };
    c->Conn = PQconnectStartParams(keys, values, 1);
    if (!c->Conn || PQstatus(c->Conn) == CONNECTION_BAD)
        throw TStoreError(unreachable(c->Conn ? QString::fromUtf8(PQerrorMessage(c->Conn)).trimmed() : QStringLiteral("out of memory")));
    // The connection is made step by step, so that a database that accepts and then says nothing
    // is given up on in time (libpq's own connect_timeout does not cover every step).
    try {
        for (PostgresPollingStatusType step = PGRES_POLLING_WRITING; step != PGRES_POLLING_OK; step = PQconnectPoll(c->Conn)) {
            if (step == PGRES_POLLING_FAILED)
                throw TStoreError(unreachable(QString::fromUtf8(PQerrorMessage(c->Conn)).trimmed()));
            Await(*c, step == PGRES_POLLING_READING ? POLLIN : POLLOUT, v_AnswerTimeoutMs);
        }
    } catch (const TStoreUnavailableError& e) {
        throw TStoreUnavailableError(unreachable(QString::fromUtf8(e.what())));
    }
    c->Broken = false;
    if (PQsetnonblocking(c->Conn, 1) != 0)
        throw ErrorOf(c->Conn, nullptr);
    // Notices ("already exists, skipping") are no concern of the log or the terminal.
    PQsetNoticeProcessor(c->Conn, [](void*, const char*) {}, nullptr);
    // Identity columns need 10, hashtextextended() 11.
    if (PQserverVersion(c->Conn) < 110000)
        throw TStoreError(unreachable(QStringLiteral("PostgreSQL 11 or newer is needed")));
    // A lock another writer holds is waited for as long as SQLite's busy time-out (0 would be
    // for ever); a statement runs no longer than the store waits for it; the isolation is the one
    // the consistency of the store rests on.
    Simple(*c,
           "SET lock_timeout = " + QByteArray::number(std::max(1, v_BusyTimeoutMs)) + "; SET statement_timeout = " + timeoutMs +
               "; SET default_transaction_isolation = 'read committed'; SET client_min_messages = warning",
           v_AnswerTimeoutMs);
    return c;
}

TPostgresStore::TConnection* TPostgresStore::Acquire()
{
    std::unique_lock lock(v_PoolMutex);
    if (!v_PoolChanged.wait_for(lock, std::chrono::milliseconds(v_BusyTimeoutMs),
                                [&] { return v_Cancelled || !v_Idle.empty() || v_Open < v_MaxConnections; }))
        throw TStoreUnavailableError(QStringLiteral("all %1 connections to the database are in use").arg(v_MaxConnections).toStdString());
    if (v_Cancelled)
        throw TStoreUnavailableError(ServerText(kMsgServerStopping).toStdString());
    while (!v_Idle.empty()) {
        std::unique_ptr<TConnection> c = std::move(v_Idle.back());
        v_Idle.pop_back();
        // An idle connection has nothing to read. One the database ended meanwhile (a restart,
        // an administrator) has its farewell and its end waiting on the socket: it is found here,
        // before a statement is sent on it that might or might not be done.
        pollfd idle{PQsocket(c->Conn), POLLIN, 0};
        if (PQstatus(c->Conn) == CONNECTION_OK && idle.fd >= 0 && ::poll(&idle, 1, 0) == 0)
            return c.release();
        --v_Open;
    }
    ++v_Open;
    lock.unlock();
    try {
        return Connect().release();
    } catch (...) {
        lock.lock();
        --v_Open;
        v_PoolChanged.notify_one();
        throw;
    }
}

void TPostgresStore::Release(TConnection* Connection)
{
    std::unique_ptr<TConnection> c(Connection);
    std::vector<std::unique_ptr<TConnection>> closing;
    {
        std::lock_guard lock(v_PoolMutex);
        if (c->Broken) {
            // Given up on while the database was silent: closed, and nothing else concluded.
            --v_Open;
        } else if (PQstatus(c->Conn) == CONNECTION_OK && PQtransactionStatus(c->Conn) == PQTRANS_IDLE) {
            v_Idle.push_back(std::move(c));
        } else {
            // A broken connection: the idle ones were most likely cut with it (a restart).
            if (PQstatus(c->Conn) != CONNECTION_OK)
                closing.swap(v_Idle);
            v_Open -= 1 + int(closing.size());
        }
        v_PoolChanged.notify_all();
    }
}

TPostgresStore::TConnection* TPostgresStore::HeldByThisThread() const
{
    for (const auto& [store, connection] : t_Held)
        if (store == this)
            return static_cast<TConnection*>(connection);
    return nullptr;
}

void TPostgresStore::Open(const QString& Address)
{
    v_Address = Address.toUtf8();
    v_Description = WithoutPassword(Address);
    {
        TLease first(*this);
        PGconn* c = (*first).Conn;
        v_Description = QStringLiteral("\"%1\" on %2:%3").arg(QString::fromUtf8(PQdb(c)), QString::fromUtf8(PQhost(c)), QString::fromUtf8(PQport(c)));
    }
    UpgradeSchema();
}

void TPostgresStore::Execute(TConnection& C, const TSqlText& Statement, const std::vector<TFieldKind>& Kinds, const TRowHandler& Row,
                             bool& Delivered)
{
    const int n = int(Statement.Params.size());
    std::vector<TParam> params;
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    const std::vector<int> formats(size_t(n), 1);
    QByteArray key = Statement.Sql.toUtf8();
    const QByteArray sql = key;
    for (const TCellValue& value : Statement.Params) {
        params.push_back(Encode(value));
        key += '\x1f' + QByteArray::number(params.back().Type);
    }
    for (const TParam& p : params) {
        types.push_back(p.Type);
        values.push_back(p.Null ? nullptr : p.Data.constData());
        lengths.push_back(int(p.Data.size()));
    }

    auto prepared = C.Prepared.find(key);
    if (prepared == C.Prepared.end()) {
        // Filters make many distinct texts; keep each connection's statements bounded.
        if (C.Prepared.size() >= 256) {
            Simple(C, "DEALLOCATE ALL", v_AnswerTimeoutMs);
            C.Prepared.clear();
        }
        const QByteArray name = "brisavent_" + QByteArray::number(++C.NextName);
        if (!PQsendPrepare(C.Conn, name.constData(), sql.constData(), n, types.data()))
            throw ErrorOf(C.Conn, nullptr);
        Flush(C, v_AnswerTimeoutMs);
        std::optional<TPgError> failed;
        while (const TResult result = NextResult(C, v_AnswerTimeoutMs))
            if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && !failed)
                failed = ErrorOf(C.Conn, result.get());
        if (failed)
            throw *failed;
        prepared = C.Prepared.emplace(key, name).first;
    }
    if (!PQsendQueryPrepared(C.Conn, prepared->second.constData(), n, values.data(), lengths.data(), formats.data(), 1))
        throw ErrorOf(C.Conn, nullptr);
    PQsetSingleRowMode(C.Conn);
    Flush(C, v_AnswerTimeoutMs);

    // Every result is read to the end, whatever happens on the way, so that the connection is
    // ready for the next statement; a reader that stopped gets no more rows.
    std::optional<TPgError> failed;
    std::exception_ptr thrown;
    bool reading = static_cast<bool>(Row);
    TRecord record(Kinds.size());
    while (const TResult result = NextResult(C, v_AnswerTimeoutMs)) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            for (int r = 0; reading && r < PQntuples(result.get()); ++r) {
                try {
                    for (size_t i = 0; i < Kinds.size(); ++i)
                        record[i] = Decode(result.get(), r, int(i), Kinds[i]);
                    Delivered = true;
                    reading = Row(record);
                } catch (...) {
                    thrown = std::current_exception();
                    reading = false;
                }
            }
        } else if (status != PGRES_COMMAND_OK && !failed) {
            failed = ErrorOf(C.Conn, result.get());
        }
    }
    if (thrown)
        std::rethrow_exception(thrown);
    if (failed)
        throw *failed;
    if (PQstatus(C.Conn) != CONNECTION_OK)
        throw ErrorOf(C.Conn, nullptr);
}

void TPostgresStore::Run(const TSqlText& Statement, const std::vector<TFieldKind>& Kinds, const TRowHandler& Row)
{
    bool delivered = false;
    if (TConnection* held = HeldByThisThread()) {
        Execute(*held, Statement, Kinds, Row, delivered);
        return;
    }
    // Alone, a statement is a transaction of its own. One the database rolled back (a deadlock,
    // a serialisation failure) is run again, and so is a read whose connection was found broken;
    // a write on a broken connection may have been done, so its failure is reported.
    for (int attempt = 1;; ++attempt) {
        TLease lease(*this);
        try {
            Execute(*lease, Statement, Kinds, Row, delivered);
            return;
        } catch (const TPgError& e) {
            const bool rolledBack = e.State() == "40001" || e.State() == "40P01";
            const bool unread = e.Broken() && Statement.Sql.startsWith(u"SELECT ");
            if (attempt >= 3 || delivered || !(rolledBack || unread))
                throw;
        }
    }
}

void TPostgresStore::RunTransaction(const std::function<void()>& Work, bool Exclusive)
{
    if (HeldByThisThread()) {
        Work();
        return;
    }
    TLease lease(*this);
    TConnection& c = *lease;
    QByteArray begin = "BEGIN ISOLATION LEVEL READ COMMITTED";
    int beginTimeoutMs = v_AnswerTimeoutMs;
    if (Exclusive) {
        // The advisory lock is the transaction's first statement, so each statement after it sees
        // what the previous holder committed. Work that waits for it may wait longer than for a
        // record.
        beginTimeoutMs = std::max({60000, v_BusyTimeoutMs, v_AnswerTimeoutMs});
        const QByteArray wait = QByteArray::number(beginTimeoutMs);
        begin += "; SET LOCAL lock_timeout = " + wait + "; SET LOCAL statement_timeout = " + wait +
                 "; SELECT pg_advisory_xact_lock(hashtextextended('brisavent-server ' || current_schema(), 0))";
    }
    Simple(c, begin, beginTimeoutMs);
    t_Held.emplace_back(this, &c);
    struct TUnhold {
        ~TUnhold() { t_Held.pop_back(); }
    } unhold;
    try {
        Work();
    } catch (...) {
        // A connection given up on is closed, which rolls back all the same.
        if (!c.Broken && PQstatus(c.Conn) == CONNECTION_OK) {
            try {
                Simple(c, "ROLLBACK", v_AnswerTimeoutMs);
            } catch (const TStoreError&) {
                c.Broken = true;
            }
        }
        throw;
    }
    const TResult result = Simple(c, "COMMIT", v_AnswerTimeoutMs);
    // A transaction that failed on the way ends with "ROLLBACK" however it is ended.
    if (std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0)
        throw TStoreError("database error: the transaction was rolled back");
}

std::vector<std::pair<qsizetype, qsizetype>> PasswordSpans(const QByteArray& Address)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    const qsizetype scheme = Address.indexOf("://");
    if (scheme < 0)
        return spans;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < Address.size() && Address[end] != '/' && Address[end] != '?')
        ++end;
    // user:password@host...: the user information ends at the authority's last "@".
    const qsizetype at = Address.lastIndexOf('@', end - 1);
    if (at >= start) {
        const qsizetype colon = Address.indexOf(':', start);
        if (colon >= 0 && colon < at)
            spans.emplace_back(colon + 1, at - colon - 1);
    }
    const qsizetype query = Address.indexOf('?', end);
    if (query >= 0) {
        qsizetype from = query + 1;
        while (from <= Address.size()) {
            qsizetype next = Address.indexOf('&', from);
            if (next < 0)
                next = Address.size();
            const QByteArray pair = Address.mid(from, next - from);
            const qsizetype eq = pair.indexOf('=');
            if (eq >= 0 && QByteArray::fromPercentEncoding(pair.left(eq)).trimmed() == "password")
                spans.emplace_back(from + eq + 1, pair.size() - eq - 1);
            from = next + 1;
        }
    }
    return spans;
}

QString WithoutPassword(const QString& Address)
{
    QByteArray text = Address.toUtf8();
    auto spans = PasswordSpans(text);
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [offset, length] : spans)
        text.replace(offset, length, "***");
    return QString::fromUtf8(text);
}

} // namespace brisavent::backend
