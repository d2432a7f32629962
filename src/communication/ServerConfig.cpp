#include "ServerConfig.h"

#include "HttpClient.h"
#include "Paths.h"
#include "SettingsManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

namespace brisavent {

namespace {

QString Configured(const char* environment, const QString& item)
{
    const QString fromEnvironment = qEnvironmentVariable(environment).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return TSettingsManager::GetKey(QStringLiteral("Servers"), item, QString()).trimmed();
}

} // namespace

QByteArray TServerConfig::DefaultApiKey()
{
    return QByteArrayLiteral("5e0a9c2b71d4f8e36a0b5c9d2e7f14a8b3c6d9e0f2a5b8c1d4e7f0a3b6c9d2e5");
}

TServerConfig TServerConfig::Load()
{
    TServerConfig c;
    c.ProductServer = QUrl(Configured("BRISAVENT_PRODUCT_SERVER", QStringLiteral("ProductServer")));
    c.Portal = QUrl(Configured("BRISAVENT_PORTAL", QStringLiteral("Portal")));
    if (c.Portal.isEmpty())
        c.Portal = c.ProductServer;
    c.ApiKey = Configured("BRISAVENT_API_KEY", QStringLiteral("ApiKey")).toLatin1();
    if (c.ApiKey.isEmpty())
        c.ApiKey = DefaultApiKey();
    c.CaFile = Configured("BRISAVENT_CA_FILE", QStringLiteral("CAFile"));
    return c;
}

bool ConnectServers(TServerConfig& Config, TLocalServer& Local, bool StrictCa, QString& Error)
{
    Config = TServerConfig::Load();
    if (!Config.CaFile.isEmpty() && !platform::THttpClient::SetExtraCaFile(Config.CaFile) && StrictCa) {
        Error = QStringLiteral("cannot read the CA file %1").arg(Config.CaFile);
        return false;
    }
    if (!Config.NeedsLocalServer())
        return true;
    QString error;
    if (!Local.Start(platform::DataDir() + QStringLiteral("/server"), error)) {
        Error = QStringLiteral("cannot start the local server: %1").arg(error);
        return false;
    }
    Config.ProductServer = Local.BaseUrl();
    Config.Portal = Local.BaseUrl();
    return true;
}

TLocalServer::~TLocalServer()
{
    Stop();
}

QString TLocalServer::ServerProgram()
{
    const QString configured = qEnvironmentVariable("BRISAVENT_SERVER_PROGRAM");
    if (!configured.isEmpty())
        return configured;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/brisavent-server");
}

bool TLocalServer::Start(const QString& DataDir, QString& Error, int TimeoutMs)
{
    Stop();
    const QString program = ServerProgram();
    if (!QFileInfo(program).isExecutable()) {
        Error = QStringLiteral("the server program %1 is missing").arg(program);
        return false;
    }
    // The first start makes the folder and seeds the database.
    const bool firstStart = !QFileInfo::exists(DataDir);
    if (!QDir().mkpath(DataDir)) {
        Error = QStringLiteral("cannot create the folder %1").arg(DataDir);
        return false;
    }
    QStringList args{QStringLiteral("--data"), DataDir, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                     QStringLiteral("--plain-http"), QStringLiteral("--parent-pid"), QString::number(QCoreApplication::applicationPid())};
    if (firstStart)
        args << QStringLiteral("--seed");

    v_Process = std::make_unique<QProcess>();
    // Its complaints reach the user's terminal; its standard output is read below.
    v_Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    v_Process->setReadChannel(QProcess::StandardOutput);
    // The program's own server keeps its tables in its folder, whatever database a team server
    // on this machine is told to use.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BRISAVENT_DATABASE"));
    v_Process->setProcessEnvironment(environment);
    v_Process->start(program, args, QIODevice::ReadOnly);
    if (!v_Process->waitForStarted(TimeoutMs)) {
        Error = QStringLiteral("the server program %1 did not start: %2").arg(program, v_Process->errorString());
        v_Process.reset();
        return false;
    }
    // The server prints its base address once it answers.
    const QDeadlineTimer deadline(TimeoutMs);
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (!v_Process->canReadLine() && !v_Process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            Error = deadline.hasExpired() ? QStringLiteral("the local server did not answer in time")
                                          : QStringLiteral("the local server stopped (exit code %1)").arg(v_Process->exitCode());
            Stop();
            return false;
        }
        if (v_Process->canReadLine())
            line = v_Process->readLine(4096);
    }
    v_BaseUrl = QUrl(QString::fromUtf8(line).trimmed());
    if (!v_BaseUrl.isValid() || v_BaseUrl.host().isEmpty()) {
        Error = QStringLiteral("the local server gave no address");
        Stop();
        return false;
    }
    // Whatever it prints later is read and dropped, so that a full pipe never blocks it.
    QProcess* process = v_Process.get();
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process] { process->readAllStandardOutput(); });
    return true;
}

void TLocalServer::Stop()
{
    if (!v_Process)
        return;
    if (v_Process->state() != QProcess::NotRunning) {
        // Kept-alive connections would hold the server's threads until they time out.
        platform::THttpClient::CloseConnections();
        v_Process->terminate();
        if (!v_Process->waitForFinished(10000)) {
            v_Process->kill();
            v_Process->waitForFinished(5000);
        }
    }
    v_Process.reset();
    v_BaseUrl.clear();
}

} // namespace brisavent
