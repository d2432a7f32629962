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
// Connections: a pool of at most MaxConnections, one per request in flight; a transaction keeps
// its connection for the thread that runs it. A read that finds its connection broken (the
// database restarted) is tried again on a new one; a write is not, since it may have been done.
// Statements are prepared once per connection; rows are read one at a time (single-row mode), so
// that a large answer is not held twice. The address is a libpq URI; its password, if any, never
// appears in a message.

#include "TableStore.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace brisavent::backend {

class TPostgresStore final : public TTableStore {
public:
    TPostgresStore(std::vector<TServerTable> Tables, int BusyTimeoutMs = 5000, int MaxConnections = 8);
    ~TPostgresStore() override;

    // Connects to the database Address names (postgresql://...: libpq's URI, with its environment
    // variables, password file and service file) and brings its layout up to date. Throws
    // TStoreError.
    void Open(const QString& Address);

    TSqlDialect Dialect() const override { return TSqlDialect::PostgreSQL; }
    QString Description() const override { return v_Description; }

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

    int v_BusyTimeoutMs;
    int v_MaxConnections;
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
