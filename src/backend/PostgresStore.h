#pragma once
// The server's tables in a PostgreSQL database (libpq), for a team: several brisavent-server
// processes, on one machine or behind a load balancer, share one database.
//
// Consistency. Every request is one transaction at READ COMMITTED, committed before it is
// answered, so a record written through one process is read through any other at once. The server
// never reads a value to write it back: an update or delete is one statement whose condition
// PostgreSQL evaluates again on the newest version of a record another transaction has locked,
// so of two concurrent updates of one record both are applied in turn (each on top of the other),
// and one that requires a value the other changed finds no record and is answered 404 - never
// lost in silence. Stronger isolation would add nothing to single statements but failures to
// retry. Work that reads before it writes (seeding, the layout's upgrade) is serialised between
// processes by an advisory lock, taken before the transaction reads anything.
//
// Time: nothing waits on the database for ever. Every wait (making a connection, sending, each
// piece of an answer) ends when the database stays silent for AnswerTimeoutMs, and at once when
// the store is cancelled; the statement then fails with TStoreUnavailableError and its connection
// is closed (a database that is frozen, not gone, keeps its sockets open, so keepalives alone would
// not tell). The database bounds its own work with the same statement_timeout, and TCP keepalives
// find a peer that is gone while a connection idles.
//
// Connections: a pool of at most MaxConnections, one per request in flight; a transaction keeps
// its connection for the thread that runs it. A read that finds its connection broken (the
// database restarted) is tried again on a new one; a write is not, since it may have been done.
// Statements are prepared once per connection; rows are read one at a time (single-row mode), so
// that a large answer is not held twice. The address is a libpq URI; its password, if any, never
// appears in a message.

#include "TableStore.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

struct pg_result;

namespace brisavent::backend {

class TPostgresStore final : public TTableStore {
public:
    TPostgresStore(std::vector<TServerTable> Tables, int BusyTimeoutMs = 5000, int MaxConnections = 8, int AnswerTimeoutMs = 10000);
    ~TPostgresStore() override;

    // Connects to the database Address names (postgresql://...: libpq's URI, with its environment
    // variables, password file and service file) and brings its layout up to date. Throws
    // TStoreError.
    void Open(const QString& Address);

    TSqlDialect Dialect() const override { return TSqlDialect::PostgreSQL; }
    QString Description() const override { return v_Description; }
    void Cancel() override;

protected:
    void Run(const TSqlText& Statement, const std::vector<TFieldKind>& Kinds, const TRowHandler& Row) override;
    void RunTransaction(const std::function<void()>& Work, bool Exclusive) override;

private:
    struct TConnection;
    class TLease;
    friend class TLease;

    std::unique_ptr<TConnection> Connect();
    TConnection* Acquire();
    void Release(TConnection* Connection);
    TConnection* HeldByThisThread() const;
    void Execute(TConnection& Connection, const TSqlText& Statement, const std::vector<TFieldKind>& Kinds,
                 const TRowHandler& Row, bool& Delivered);
    // Waits until the connection's socket is ready for Events, within the answer time.
    void Await(TConnection& Connection, short Events, int TimeoutMs);
    // Sends what libpq holds for the database.
    void Flush(TConnection& Connection, int TimeoutMs);
    struct TResultFree {
        void operator()(pg_result* Result) const;
    };
    using TResult = std::unique_ptr<pg_result, TResultFree>;
    // The next result of the statement sent on the connection; empty at its end.
    TResult NextResult(TConnection& Connection, int TimeoutMs);
    // Runs statements without parameters (several may be separated by ";"): the last result, or
    // TPgError with the first failure.
    TResult Simple(TConnection& Connection, const QByteArray& Sql, int TimeoutMs);

    int v_BusyTimeoutMs;
    int v_MaxConnections;
    int v_AnswerTimeoutMs;
    int v_CancelFd = -1;  // readable once the store is cancelled
    std::atomic<bool> v_Cancelled{false};
    QByteArray v_Address;
    QString v_Description;
    std::mutex v_PoolMutex;
    std::condition_variable v_PoolChanged;
    std::vector<std::unique_ptr<TConnection>> v_Idle;
    int v_Open = 0;  // connections made and not yet closed, idle or in use
};

// The spans (offset, length) of passwords in a postgresql:// address: the user information's
// password and any "password" parameter.
std::vector<std::pair<qsizetype, qsizetype>> PasswordSpans(const QByteArray& Address);
// The address with its passwords replaced by "***", for messages.
QString WithoutPassword(const QString& Address);

} // namespace brisavent::backend
