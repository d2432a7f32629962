#pragma once
// Where the program's servers are: the product server (catalogue, accounts, projects) and the
// customer portal (login), with the API key and an extra trusted CA. Read from the settings
// store (section "Servers") and overridden by BRISAVENT_PRODUCT_SERVER, BRISAVENT_PORTAL,
// BRISAVENT_API_KEY and BRISAVENT_CA_FILE. No product server means: start a local one.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <memory>

namespace brisavent {

struct TServerConfig {
    QUrl ProductServer;
    QUrl Portal;
    QByteArray ApiKey;
    QString CaFile;

    // The program's own key, used when none is configured.
    static QByteArray DefaultApiKey();
    static TServerConfig Load();
    bool NeedsLocalServer() const { return ProductServer.isEmpty(); }
};

class TLocalServer;

// Loads the configuration into Config and trusts its extra CA file; without a product server it
// starts Local, which then serves as product server and portal. False, with Error set, when the
// local server does not start, or (with StrictCa) when the CA file cannot be read; with StrictCa
// false an unreadable CA file adds nothing and its server fails its certificate check visibly.
bool ConnectServers(TServerConfig& Config, TLocalServer& Local, bool StrictCa, QString& Error);

// A brisavent-server of the program's own on a free loopback port, its database in the user's
// data folder, seeded with the sample catalogue and the demo accounts on its first start. It
// ends with this object, and by itself when the program that started it dies.
class TLocalServer {
public:
    TLocalServer() = default;
    ~TLocalServer();
    TLocalServer(const TLocalServer&) = delete;
    TLocalServer& operator=(const TLocalServer&) = delete;

    // The server program: BRISAVENT_SERVER_PROGRAM, else brisavent-server next to this program.
    static QString ServerProgram();
    // Starts the server and waits until it answers; false with Error set when it cannot.
    bool Start(const QString& DataDir, QString& Error, int TimeoutMs = 60000);
    void Stop();
    const QUrl& BaseUrl() const { return v_BaseUrl; }

private:
    std::unique_ptr<QProcess> v_Process;
    QUrl v_BaseUrl;
};

} // namespace brisavent
