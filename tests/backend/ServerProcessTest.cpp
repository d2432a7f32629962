// brisavent-server run as a program: its command line, the line with its base URL, seeding an
// empty folder, and a clean and prompt end on SIGTERM, SIGINT and the end of its parent.

#include "RawClient.h"

#include <httplib.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const char* const kKey = "5e0a9c2b71d4f8e36a0b5c9d2e7f14a8b3c6d9e0f2a5b8c1d4e7f0a3b6c9d2e5";

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(v_Dir.isValid()); }

    void Start(QProcess& Process, const QStringList& Args, const QString& KeyFromEnvironment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), v_Dir.path());
        env.remove(QStringLiteral("BRISAVENT_API_KEY"));
        if (!KeyFromEnvironment.isEmpty())
            env.insert(QStringLiteral("BRISAVENT_API_KEY"), KeyFromEnvironment);
        Process.setProcessEnvironment(env);
        Process.start(QStringLiteral(BRISAVENT_SERVER), Args);
        ASSERT_TRUE(Process.waitForStarted(10000));
    }

    // The first line the server prints: its base URL.
    static QString BaseUrl(QProcess& Process)
    {
        for (int i = 0; i < 300 && !Process.canReadLine(); ++i)
            Process.waitForReadyRead(100);
        return QString::fromUtf8(Process.readLine()).trimmed();
    }

    QTemporaryDir v_Dir;
};

} // namespace

TEST_F(ServerProcessTest, SeedsAnswersAndEndsOnSignals)
{
    for (int signal : {SIGTERM, SIGINT}) {
        QProcess server;
        Start(server, {QStringLiteral("--data"), v_Dir.filePath(QStringLiteral("data")), QStringLiteral("--listen"),
                       QStringLiteral("127.0.0.1:0"), QStringLiteral("--plain-http"), QStringLiteral("--seed")});
        const QString url = BaseUrl(server);
        ASSERT_TRUE(url.startsWith(u"http://127.0.0.1:")) << url.toStdString() << server.readAllStandardError().toStdString();

        httplib::Client client(url.toStdString());
        auto res = client.Get("/api/v2/products/_table/Tbl_Version?fields=*&accept=application/xml", {{"X-DreamFactory-API-Key", kKey}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_NE(res->body.find("<Fld_ProgramName>Brisavent 4D</Fld_ProgramName>"), std::string::npos);
        res = client.Get("/api/v2/products/_table/Tbl_Product?fields=Fld_ID", {{"X-DreamFactory-API-Key", kKey}});
        ASSERT_TRUE(res);
        EXPECT_NE(res->body.find("<resource><Fld_ID>"), std::string::npos);

        ::kill(pid_t(server.processId()), signal);
        ASSERT_TRUE(server.waitForFinished(10000));
        EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server.exitCode(), 0);
    }
}

TEST_F(ServerProcessTest, MakesItsOwnCertificateForHttps)
{
    QProcess server;
    Start(server, {QStringLiteral("--data"), v_Dir.filePath(QStringLiteral("data"))});
    const QString url = BaseUrl(server);
    ASSERT_TRUE(url.startsWith(u"https://127.0.0.1:")) << url.toStdString();
    httplib::Client client(url.toStdString());
    client.set_ca_cert_path(v_Dir.filePath(QStringLiteral("data/ca.pem")).toStdString());
    client.enable_server_certificate_verification(true);
    const auto res = client.Get("/customer/account/forgotpassword/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 0);
}

TEST_F(ServerProcessTest, EndsWithItsParent)
{
    // A shell starts the server in the background as its child and ends: the server notices.
    QProcess shell;
    const QString command = QStringLiteral("\"%1\" --data \"%2\" --plain-http --parent-pid $$ & echo $!; sleep 1")
                                .arg(QStringLiteral(BRISAVENT_SERVER), v_Dir.filePath(QStringLiteral("data")));
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(shell.waitForFinished(10000));
    const qint64 pid = QString::fromLatin1(shell.readAllStandardOutput()).section(u'\n', 0, 0).trimmed().toLongLong();
    ASSERT_GT(pid, 1);
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        QThread::msleep(100);
        gone = ::kill(pid_t(pid), 0) != 0;
    }
    EXPECT_TRUE(gone);
}

TEST_F(ServerProcessTest, AcceptsTheConfiguredApiKey)
{
    // The key of the application's configuration: the environment first, then the settings file.
    const std::string fromSettings(64, 'a'), fromEnvironment(64, 'b');
    QDir().mkpath(v_Dir.filePath(QStringLiteral("Delmaro")));
    QFile settings(v_Dir.filePath(QStringLiteral("Delmaro/Brisavent.conf")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Servers]\nApiKey=" + QByteArray::fromStdString(fromSettings) + "\n");
    settings.close();
    for (const std::string& key : {fromSettings, fromEnvironment}) {
        QProcess server;
        Start(server, {QStringLiteral("--data"), v_Dir.filePath(QStringLiteral("data")), QStringLiteral("--plain-http")},
              key == fromEnvironment ? QString::fromStdString(key) : QString());
        httplib::Client client(BaseUrl(server).toStdString());
        const char* path = "/api/v2/products/_table/Tbl_User";
        for (const std::string& other : {std::string(kKey), key == fromSettings ? fromEnvironment : fromSettings}) {
            const auto refused = client.Get(path, {{"X-DreamFactory-API-Key", other}});
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->status, 401);
        }
        const auto accepted = client.Get(path, {{"X-DreamFactory-API-Key", key}});
        ASSERT_TRUE(accepted);
        EXPECT_EQ(accepted->status, 200);
        server.terminate();
        ASSERT_TRUE(server.waitForFinished(10000));
    }
}

TEST_F(ServerProcessTest, RefusesBadCommandLines)
{
    struct Case {
        QStringList Args;
        int Code;
    };
    const QString data = v_Dir.filePath(QStringLiteral("data"));
    const std::vector<Case> cases = {
        {{}, 2},
        {{QStringLiteral("--data")}, 2},
        {{QStringLiteral("--data"), data, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:70000")}, 2},
        {{QStringLiteral("--data"), data, QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("--data"), data, QStringLiteral("--limit"), QStringLiteral("no-such-bound=1")}, 2},
        {{QStringLiteral("--data"), data, QStringLiteral("--limit"), QStringLiteral("head-timeout-ms=0")}, 2},
        {{QStringLiteral("--data"), data, QStringLiteral("--limit"), QStringLiteral("head-timeout-ms=ten")}, 2},
        {{QStringLiteral("--data"), data, QStringLiteral("--plain-http"), QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")}, 1},
        {{QStringLiteral("--data"), QStringLiteral("/proc/no/such/folder"), QStringLiteral("--plain-http")}, 1},
    };
    for (const Case& c : cases) {
        QProcess server;
        Start(server, c.Args);
        ASSERT_TRUE(server.waitForFinished(10000)) << c.Args.join(u' ').toStdString();
        EXPECT_EQ(server.exitCode(), c.Code) << c.Args.join(u' ').toStdString();
        EXPECT_TRUE(server.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(server.readAllStandardError().isEmpty());
    }
}

TEST_F(ServerProcessTest, EndsSoonOnSigtermFinishingRequestsInFlight)
{
    QProcess server;
    Start(server, {QStringLiteral("--data"), v_Dir.filePath(QStringLiteral("data")), QStringLiteral("--plain-http"), QStringLiteral("--seed")});
    const QString url = BaseUrl(server);
    const int port = url.section(u':', -1).toInt();
    ASSERT_GT(port, 0) << url.toStdString();
    using brisavent::backend::test::TRawClient;

    // An idle kept-alive connection, a client dripping a head, and an insert whose body is half sent.
    TRawClient idle(port), dripping(port), inFlight(port);
    idle.Send("GET /customer/account/forgotpassword/ HTTP/1.1\r\nHost: t\r\n\r\n");
    ASSERT_EQ(TRawClient::StatusOf(idle.ReadAnswer(3000)), 200);
    dripping.Send("GET /customer/account/forgotpassword/ HTTP/1.1\r\n");
    const std::string body = "<RecordsRequest><resource><Fld_Name>in flight</Fld_Name></resource></RecordsRequest>";
    inFlight.Send("POST /api/v2/products/_table/Tbl_Client HTTP/1.1\r\nHost: t\r\nX-DreamFactory-API-Key: " + std::string(kKey) +
                  "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 20));
    QThread::msleep(200);

    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(server.processId()), SIGTERM);
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(100);
        dripping.Send("X-Drip: 1\r\n");
    }
    inFlight.Send(body.substr(20));
    const std::string answer = inFlight.ReadAnswer(5000);
    EXPECT_EQ(TRawClient::StatusOf(answer), 200) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(idle.ClosedWithin(1000));
    EXPECT_TRUE(dripping.ClosedWithin(1000));
    ASSERT_TRUE(server.waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(server.exitCode(), 0);
}
