// Two brisavent-server processes on one PostgreSQL database behind nginx, with the nginx
// configuration of data/deploy: nginx (an ordinary process on loopback ports, in a temporary
// folder) ends TLS and balances the requests; one server is killed among a burst of writes, the
// requests go on through the other, and every write acknowledged through nginx is stored.

#include "Certificates.h"
#include "ClientRequests.h"
#include "TestDatabase.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace brisavent::backend;
using namespace brisavent::backend::test;

namespace {

QString FindNginx()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("nginx")) : found;
}

// A loopback port free at this moment.
int FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? int(probe.serverPort()) : 0;
}

QByteArray ReadFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(v_Dir.isValid()); }

    void TearDown() override
    {
        for (QProcess* p : {&v_Nginx, &v_ServerA, &v_ServerB}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
            p->waitForFinished(5000);
        }
    }

    // A server on the test's database with its data in Folder; its port.
    int StartServer(QProcess& Server, const QString& Folder, const QString& Database)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), v_Dir.path());
        env.remove(QStringLiteral("BRISAVENT_API_KEY"));
        env.remove(QStringLiteral("BRISAVENT_DATABASE"));
        Server.setProcessEnvironment(env);
        // The administrator key writes the client records the test counts.
        QDir().mkpath(v_Dir.filePath(Folder));
        QFile key(v_Dir.filePath(Folder + QStringLiteral("/admin.key")));
        if (!key.open(QIODevice::WriteOnly) || key.write(QByteArray(kAdminKey) + '\n') < 0)
            return 0;
        key.close();
        Server.start(QStringLiteral(BRISAVENT_SERVER), {QStringLiteral("--data"), v_Dir.filePath(Folder), QStringLiteral("--plain-http"),
                                                        QStringLiteral("--database"), Database});
        if (!Server.waitForStarted(10000))
            return 0;
        for (int i = 0; i < 300 && !Server.canReadLine(); ++i)
            Server.waitForReadyRead(100);
        return QUrl(QString::fromUtf8(Server.readLine()).trimmed()).port(0);
    }

    // The deployed site configuration with this test's ports and certificate, in a main
    // configuration that keeps every file of nginx in the temporary folder.
    QString WriteNginxConfig(int Port, int PortA, int PortB, const TCertificateFiles& Tls)
    {
        QString site = QString::fromUtf8(ReadFile(QStringLiteral(BRISAVENT_SOURCE_DIR "/data/deploy/nginx-brisavent.conf")));
        const std::vector<std::pair<QString, QString>> changes = {
            {QStringLiteral("127.0.0.1:8441"), QStringLiteral("127.0.0.1:%1").arg(PortA)},
            {QStringLiteral("127.0.0.1:8442"), QStringLiteral("127.0.0.1:%1").arg(PortB)},
            {QStringLiteral("listen 443 ssl http2;"), QStringLiteral("listen 127.0.0.1:%1 ssl http2;").arg(Port)},
            {QStringLiteral("listen [::]:443 ssl http2;"), QString()},
            {QStringLiteral("/etc/ssl/certs/brisavent.pem"), Tls.ServerCertificate},
            {QStringLiteral("/etc/ssl/private/brisavent.key"), Tls.ServerKey},
        };
        for (const auto& [from, to] : changes) {
            EXPECT_TRUE(site.contains(from)) << from.toStdString();
            site.replace(from, to);
        }
        const QString dir = v_Dir.filePath(QStringLiteral("nginx"));
        QDir().mkpath(dir);
        QFile siteFile(dir + QStringLiteral("/site.conf"));
        EXPECT_TRUE(siteFile.open(QIODevice::WriteOnly));
        siteFile.write(site.toUtf8());
        siteFile.close();
        QString main = QStringLiteral("worker_processes 1;\n"
                                      "pid DIR/nginx.pid;\n"
                                      "error_log DIR/error.log info;\n"
                                      "events { worker_connections 256; }\n"
                                      "http {\n"
                                      "    access_log DIR/access.log;\n"
                                      "    client_body_temp_path DIR/body;\n"
                                      "    proxy_temp_path DIR/proxy;\n"
                                      "    fastcgi_temp_path DIR/fastcgi;\n"
                                      "    uwsgi_temp_path DIR/uwsgi;\n"
                                      "    scgi_temp_path DIR/scgi;\n"
                                      "    include DIR/site.conf;\n"
                                      "}\n");
        // Run by root, nginx's workers would take another user, who cannot enter the folder.
        if (::geteuid() == 0)
            main.prepend(QStringLiteral("user root;\n"));
        main.replace(QStringLiteral("DIR"), dir);
        QFile mainFile(dir + QStringLiteral("/nginx.conf"));
        EXPECT_TRUE(mainFile.open(QIODevice::WriteOnly));
        mainFile.write(main.toUtf8());
        return dir;
    }

    QTemporaryDir v_Dir;
    QProcess v_Nginx, v_ServerA, v_ServerB;
};

} // namespace

TEST_F(ProxyTest, RequestsGoOnThroughTheOtherServerWhenOneIsKilled)
{
    const QString nginx = FindNginx();
    if (nginx.isEmpty()) {
        if (qEnvironmentVariableIsSet("BRISAVENT_TEST_POSTGRES_REQUIRED"))
            FAIL() << "nginx is not installed (Debian package nginx)";
        GTEST_SKIP() << "nginx is not installed (Debian package nginx)";
    }
    TTestDatabase database(TStorage::PostgreSQL, {});
    BRISAVENT_USE_DATABASE(database);

    const int portA = StartServer(v_ServerA, QStringLiteral("a"), database.Database());
    const int portB = StartServer(v_ServerB, QStringLiteral("b"), database.Database());
    ASSERT_GT(portA, 0) << v_ServerA.readAllStandardError().toStdString();
    ASSERT_GT(portB, 0) << v_ServerB.readAllStandardError().toStdString();

    ASSERT_TRUE(QDir().mkpath(v_Dir.filePath(QStringLiteral("tls"))));
    const TCertificateFiles tls = EnsureCertificates(v_Dir.filePath(QStringLiteral("tls")));
    const int port = FreePort();
    ASSERT_GT(port, 0);
    const QString dir = WriteNginxConfig(port, portA, portB, tls);
    v_Nginx.setProcessChannelMode(QProcess::MergedChannels);
    v_Nginx.start(nginx, {QStringLiteral("-p"), dir, QStringLiteral("-c"), dir + QStringLiteral("/nginx.conf"), QStringLiteral("-e"),
                          dir + QStringLiteral("/error.log"), QStringLiteral("-g"), QStringLiteral("daemon off;")});
    ASSERT_TRUE(v_Nginx.waitForStarted(10000));

    const auto client = [&] {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        c->set_ca_cert_path(tls.CaCertificate.toStdString().c_str());
        c->enable_server_certificate_verification(true);
        c->set_connection_timeout(5);
        c->set_read_timeout(10);
        return c;
    };
    // nginx answers once it listens; a TLS handshake that fails verification fails here too.
    bool answering = false;
    for (int i = 0; i < 100 && !answering && v_Nginx.state() == QProcess::Running; ++i) {
        const auto res = client()->Get(ClientPath("fields=Fld_ID&filter=Fld_ID%3D0").c_str(), kKeyHeader);
        answering = res && res->status == 200;
        if (!answering)
            QThread::msleep(100);
    }
    ASSERT_TRUE(answering) << v_Nginx.readAll().toStdString() << ReadFile(dir + QStringLiteral("/error.log")).toStdString();

    // Writers send new records through nginx; server A is killed once both servers have stored
    // some, and the writers go on until as many more are acknowledged after the kill.
    constexpr size_t kBefore = 60, kAfter = 60;
    std::mutex mutex;
    std::map<std::string, std::string> acknowledged;  // identity -> name
    size_t afterKill = 0, refused = 0;
    std::atomic<bool> killed{false}, stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            auto c = client();
            for (int n = 0; !stop; ++n) {
                const std::string name = "proxied " + std::to_string(w) + " record " + std::to_string(n);
                const std::optional<std::string> id = PostClient(*c, name);
                std::lock_guard lock(mutex);
                if (!id) {
                    // Not acknowledged (a write in flight on the killed server): nothing to find.
                    ++refused;
                    continue;
                }
                acknowledged.emplace(*id, name);
                if (killed)
                    ++afterKill;
            }
        });
    const auto counts = [&] {
        std::lock_guard lock(mutex);
        return std::pair(acknowledged.size(), afterKill);
    };
    for (int i = 0; i < 1000 && counts().first < kBefore; ++i)
        QThread::msleep(10);
    const QByteArray logA = ReadFile(v_Dir.filePath(QStringLiteral("a/requests.log")));
    const QByteArray logB = ReadFile(v_Dir.filePath(QStringLiteral("b/requests.log")));
    ::kill(pid_t(v_ServerA.processId()), SIGKILL);
    ASSERT_TRUE(v_ServerA.waitForFinished(5000));
    killed = true;
    for (int i = 0; i < 3000 && counts().second < kAfter; ++i)
        QThread::msleep(10);
    stop = true;
    for (std::thread& t : writers)
        t.join();

    // Both servers took writes before the kill; after it, writes went on through server B.
    EXPECT_TRUE(logA.contains("POST /api/v2/products/_table/Tbl_Client")) << "server A got no write";
    EXPECT_TRUE(logB.contains("POST /api/v2/products/_table/Tbl_Client")) << "server B got no write";
    ASSERT_GE(counts().first, kBefore);
    EXPECT_GE(counts().second, kAfter) << refused << " writes were not acknowledged";
    EXPECT_LE(refused, 8u) << "writes failed after the kill instead of going to the other server";

    // Every acknowledged write is there, read through nginx (server B alone now).
    const auto reader = client();
    const std::optional<size_t> lost = LostWrites(*reader, acknowledged);
    ASSERT_TRUE(lost);
    EXPECT_EQ(*lost, 0u) << "of " << acknowledged.size() << " acknowledged writes";
}
