#pragma once
// brisavent-server: the table API (/api/v2/products/_table/<table>), the program download path,
// and the customer portal (POST /api/login and the account pages), over HTTPS with a certificate
// it makes for itself, or plain HTTP on a loopback address when asked.

#include "DreamFactory.h"
#include "HttpServer.h"
#include "LoginThrottle.h"
#include "ServerSchema.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace brisavent::backend {

class TTableStore;

// The API key the application sends, from the application's own server configuration:
// $BRISAVENT_API_KEY, else "ApiKey" of section "Servers" in the settings store, else the
// program's own key.
QString ConfiguredApiKey();
// The program's own key.
QString DefaultApiKey();

// The path of the program download service; the file name follows.
inline const QString kDownloadPath = QString::fromLatin1(TRestProtocol::DownloadPath);

// Who a table request speaks for, by the key in its "X-DreamFactory-API-Key" header. The role
// table (catalogue tables: products, performance records, photos, translations, the version
// record; owned tables: users, clients, projects, images, contents):
//   role        key                                 catalogue tables   owned tables
//   Program     the program's shared key            read               -
//   User        the "apiKey" of a portal login      read               read and write its own records
//   Admin       the administrator key               read and write     read and write every record
// A user's records are those whose "Fld_Owner" is its account: reads see only them, updates and
// deletes reach only them, new records become its own, and a record may refer (Fld_..._OBJ_REF)
// only to records of its own. Anything else is answered 403; an unknown key 401. The
// administrator key lives only in the server's configuration: TServerOptions::AdminKey, else the
// first line of the file "admin.key" in the data folder; without one no request may change the
// catalogue.
enum class TRole { None, Program, User, Admin };

struct TServerOptions {
    QString DataDir;                       // database, certificates, downloads/, requests.log (owner-only)
    QString Host = QStringLiteral("127.0.0.1");
    int Port = 0;                          // 0: a free port
    bool PlainHttp = false;                // only on a loopback address
    QString ApiKey = DefaultApiKey();
    QString AdminKey;                      // empty: the data folder's "admin.key", if there is one
    std::int64_t SessionLifetimeMs = std::int64_t(12) * 3600 * 1000;  // a portal login's key
    std::vector<TServerTable> Tables = DefaultServerTables();
    THttpLimits Http;                      // connections, time-outs, request sizes
    TLoginLimits Login;                    // the portal's login throttle
    // Account creation: every new account counts against its client's address (Address limits)
    // and against all (Account limits), so that nobody makes accounts by the hundred.
    TLoginLimits AccountCreation{5, 100, 1000, 10 * 60 * 1000, 60 * 1000};
    qsizetype MaxAnswerBytes = qsizetype(256) * 1024 * 1024;  // a read's answer
    std::int64_t MaxLogBytes = 16 * 1024 * 1024;             // requests.log before it is rotated
    int BusyTimeoutMs = 5000;              // the wait for a database lock another process holds
    // Where the tables are: empty for the SQLite file in DataDir, else a postgresql:// address of
    // a database that several servers may share (each with a DataDir of its own).
    QString Database;
    int DatabaseConnections = 8;           // PostgreSQL: the connections of this process at most
    // PostgreSQL: the longest the database may stay silent within a request; the request is then
    // answered 503. On Stop, what still waits on the database when the grace ends is cancelled.
    int DatabaseTimeoutMs = 10000;
};

// Sets the bound Name (as the hidden option --limit NAME=VALUE of brisavent-server names it, such
// as "head-timeout-ms" or "max-connections-per-address") to Value; false for an unknown name or
// a value out of range. Tests use it to make the bounds small.
bool SetLimit(TServerOptions& Options, const QString& Name, std::int64_t Value);

class TServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBackendServer {
public:
    explicit TBackendServer(TServerOptions Options);
    ~TBackendServer();
    TBackendServer(const TBackendServer&) = delete;
    TBackendServer& operator=(const TBackendServer&) = delete;

    // Opens the database (creating it and, for HTTPS, the certificates) and brings its layout up
    // to date; a damaged SQLite file, a PostgreSQL database out of reach and a layout newer than
    // this program's are refused. Throws TServerError.
    void Open();
    TTableStore& Store();
    // Binds and answers on threads of its own. Throws TServerError when it cannot listen, and
    // when another program listens on the port already.
    void Start();
    // Stops answering: idle connections end at once, requests in flight get a short grace, and
    // what still waits on the database after it is cancelled (answered 503). Safe to call twice.
    void Stop();

    int Port() const { return v_Port; }
    // "https://127.0.0.1:PORT" (or http://...).
    QString BaseUrl() const;
    // The CA certificate clients must trust (empty for plain HTTP).
    QString CaFile() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> v_Impl;
    int v_Port = 0;
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const QString& Host);

} // namespace brisavent::backend
