#pragma once
// brisavent-server: the table API (/api/v2/products/_table/<table>), the program download path,
// and the customer portal (POST /api/login and the account pages), over HTTPS with a certificate
// it makes for itself, or plain HTTP on a loopback address when asked.

#include "DreamFactory.h"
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
    QString DataDir;                       // database, certificates, downloads/, requests.log
    QString Host = QStringLiteral("127.0.0.1");
    int Port = 0;                          // 0: a free port
    bool PlainHttp = false;                // only on a loopback address
    QString ApiKey = DefaultApiKey();
    std::vector<TServerTable> Tables = DefaultServerTables();
    size_t MaxBodyBytes = 64u * 1024 * 1024;
};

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

    // Opens the database (creating it and, for HTTPS, the certificates). Throws TServerError.
    void Open();
    TTableStore& Store();
    // Binds and answers on a thread of its own. Throws TServerError when it cannot listen.
    void Start();
    // Stops answering and waits for the thread; safe to call twice.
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
