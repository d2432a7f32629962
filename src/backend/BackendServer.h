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

struct TServerOptions {
    QString DataDir;                       // database, certificates, downloads/, requests.log (owner-only)
    QString Host = QStringLiteral("127.0.0.1");
    int Port = 0;                          // 0: a free port
    bool PlainHttp = false;                // only on a loopback address
    QString ApiKey = DefaultApiKey();
    std::vector<TServerTable> Tables = DefaultServerTables();
    THttpLimits Http;                      // connections, time-outs, request sizes
    TLoginLimits Login;                    // the portal's login throttle
    qsizetype MaxAnswerBytes = qsizetype(256) * 1024 * 1024;  // a read's answer
    std::int64_t MaxLogBytes = 16 * 1024 * 1024;             // requests.log before it is rotated
    int BusyTimeoutMs = 5000;              // the wait for a database lock another process holds
    // Where the tables are: empty for the SQLite file in DataDir, else a postgresql:// address of
    // a database that several servers may share (each with a DataDir of its own).
    QString Database;
    int DatabaseConnections = 8;           // PostgreSQL: the connections of this process at most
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
    // Stops answering: idle connections end at once, requests in flight get a short grace.
    // Safe to call twice.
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
