// brisavent-server run as a program: its command line, the line with its base URL, seeding an
// empty folder, and a clean and prompt end on SIGTERM, SIGINT and the end of its parent; on each
// storage, no acknowledged write lost when it is killed; two servers sharing one PostgreSQL
// database.

#include "ClientRequests.h"
#include "RawClient.h"
#include "ServerMessages.h"
#include "TestDatabase.h"

#include <httplib.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace brisavent::backend;
using namespace brisavent::backend::test;

namespace {

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(v_Dir.isValid()); }

    void Start(QProcess& Process, const QStringList& Args, const QString& KeyFromEnvironment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), v_Dir.path());
        env.remove(QStringLiteral("BRISAVENT_API_KEY"));
        env.remove(QStringLiteral("BRISAVENT_DATABASE"));
        if (!KeyFromEnvironment.isEmpty())
            env.insert(QStringLiteral("BRISAVENT_API_KEY"), KeyFromEnvironment);
        Process.setProcessEnvironment(env);
        // The administrator key, where the data folder can be made (some tests give one that
        // cannot).
        if (const qsizetype data = Args.indexOf(QStringLiteral("--data")); data >= 0 && data + 1 < Args.size() &&
                                                                           QDir().mkpath(Args[data + 1])) {
            QFile key(Args[data + 1] + QStringLiteral("/admin.key"));
            if (key.open(QIODevice::WriteOnly))
                key.write(QByteArray(kAdminKey) + '\n');
        }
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

// The same on the storage of the test's parameter.
class ServerProcessStorageTest : public ServerProcessTest, public ::testing::WithParamInterface<TStorage> {
protected:
    void SetUp() override
    {
        ServerProcessTest::SetUp();
        v_Database.emplace(GetParam(), v_Dir.filePath(QStringLiteral("data/brisavent-server.sqlite")));
        BRISAVENT_USE_DATABASE(*v_Database);
    }

    // The arguments of a server on the test's storage, with its data in Folder.
    QStringList Args(const QString& Folder, const QStringList& More = {}) const
    {
        QStringList args{QStringLiteral("--data"), v_Dir.filePath(Folder), QStringLiteral("--plain-http")};
        if (!v_Database->Database().isEmpty())
            args << QStringLiteral("--database") << v_Database->Database();
        return args + More;
    }

    std::optional<TTestDatabase> v_Database;
};

INSTANTIATE_TEST_SUITE_P(Storages, ServerProcessStorageTest, ::testing::Values(TStorage::SQLite, TStorage::PostgreSQL), StorageName);

// Field of the client record Id, read through a server ("" when there is no such record).
std::string ClientField(httplib::Client& Client, const std::string& Id, const std::string& Field)
{
    const auto res = Client.Get(ClientPath("fields=*&filter=%28Fld_ID%3D" + Id + "%29").c_str(), kKeyHeader);
    const std::vector<std::string> values = res && res->status == 200 ? Values(res->body, Field) : std::vector<std::string>{};
    return values.empty() ? std::string() : values.front();
}

// A figure of /proc/<pid>/status in kB ("VmHWM", "VmRSS"); -1 when there is none.
long long ProcessStatusKb(qint64 Pid, const char* Name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(Name) + ':'))
            return line.mid(qsizetype(std::strlen(Name)) + 1).trimmed().split(' ').front().toLongLong();
    return -1;
}

// Downloads Path from the server on Port and counts the bytes of the body without keeping them:
// the status, the announced length and the bytes that came.
struct TDownloaded {
    int Status = 0;
    long long Announced = -1;
    long long Received = 0;
};
TDownloaded DownloadCounting(int Port, const std::string& Path)
{
    TRawClient client(Port);
    TDownloaded result;
    if (!client.Send("GET " + Path + " HTTP/1.1\r\nHost: t\r\nX-DreamFactory-API-Key: " + kKey + "\r\n\r\n"))
        return result;
    std::string head;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::recv(client.Fd(), buffer.data(), buffer.size(), 0);
        if (n <= 0)
            return result;
        if (result.Status == 0) {
            head.append(buffer.data(), size_t(n));
            const size_t end = head.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            result.Status = TRawClient::StatusOf(head);
            const size_t at = head.find("Content-Length: ");
            result.Announced = at < end ? std::stoll(head.substr(at + 16)) : -1;
            result.Received = (long long)(head.size() - end - 4);
        } else {
            result.Received += n;
        }
        if (result.Announced >= 0 && result.Received >= result.Announced)
            return result;
    }
}

} // namespace

TEST_P(ServerProcessStorageTest, SeedsAnswersAndEndsOnSignals)
{
    for (int signal : {SIGTERM, SIGINT}) {
        QProcess server;
        Start(server, Args(QStringLiteral("data"), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--seed")}));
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
        const char* path = "/api/v2/products/_table/Tbl_Version";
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

TEST_P(ServerProcessStorageTest, EndsSoonOnSigtermFinishingRequestsInFlight)
{
    QProcess server;
    Start(server, Args(QStringLiteral("data"), {QStringLiteral("--seed")}));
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
    inFlight.Send("POST /api/v2/products/_table/Tbl_Client HTTP/1.1\r\nHost: t\r\nX-DreamFactory-API-Key: " + std::string(kAdminKey) +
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

// Program files go out from disk a piece at a time: eight clients downloading at once a file far
// larger than the memory budget get all of it, and the server's peak memory grows by a small part
// of one file (it grew by twice the file for each client when a file was read whole).
TEST_F(ServerProcessTest, DownloadsAreStreamedFromDisk)
{
    const QString downloads = v_Dir.filePath(QStringLiteral("data/downloads"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    constexpr qint64 kFileBytes = 160LL * 1024 * 1024;
    {
        QFile big(downloads + QStringLiteral("/brisavent-big"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(kFileBytes));  // sparse: no disk, and read as zeros
        ASSERT_TRUE(big.seek(kFileBytes - 4));
        big.write("tail");
    }
    QProcess server;
    // Under AddressSanitizer freed memory waits in a quarantine of up to 256 MB before it is
    // reused, which would count as growth here: the server of this test frees at once.
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
    Start(server, {QStringLiteral("--data"), v_Dir.filePath(QStringLiteral("data")), QStringLiteral("--plain-http"), QStringLiteral("--limit"),
                   QStringLiteral("max-buffered-bytes=%1").arg(32 * 1024 * 1024)});
    if (asan.isEmpty())
        qunsetenv("ASAN_OPTIONS");
    else
        qputenv("ASAN_OPTIONS", asan);
    const QString url = BaseUrl(server);
    const int port = url.section(u':', -1).toInt();
    ASSERT_GT(port, 0) << url.toStdString() << server.readAllStandardError().toStdString();
    const std::string path = "/api/v2/doduviruvozir/versions/brisavent/PROD/brisavent-big";
    ASSERT_EQ(DownloadCounting(port, path).Received, kFileBytes);  // once, so that the peak below is the download's
    const long long before = ProcessStatusKb(server.processId(), "VmHWM");
    ASSERT_GT(before, 0);

    std::vector<TDownloaded> results(8);
    std::vector<std::thread> clients;
    for (TDownloaded& result : results)
        clients.emplace_back([&result, port, path] { result = DownloadCounting(port, path); });
    for (std::thread& t : clients)
        t.join();
    for (const TDownloaded& result : results) {
        EXPECT_EQ(result.Status, 200);
        EXPECT_EQ(result.Announced, kFileBytes);
        EXPECT_EQ(result.Received, kFileBytes);
    }
    const long long grown = ProcessStatusKb(server.processId(), "VmHWM") - before;
    RecordProperty("peak_memory_growth_kb", std::to_string(grown));
    EXPECT_LT(grown, 32 * 1024) << "the server's peak memory grew by " << grown << " kB";
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
}

// Writers hammer a server with inserts and it is killed among them: every insert it acknowledged
// is there, as it was sent, when it starts again.
TEST_P(ServerProcessStorageTest, KilledDuringABurstLosesNoAcknowledgedWrite)
{
    QProcess server;
    Start(server, Args(QStringLiteral("data")));
    const QString url = BaseUrl(server);
    ASSERT_FALSE(url.isEmpty()) << server.readAllStandardError().toStdString();

    std::mutex mutex;
    std::map<std::string, std::string> acknowledged;  // identity -> name
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            httplib::Client client(url.toStdString());
            client.set_read_timeout(5);
            for (int n = 0; !stop; ++n) {
                const std::string name = "writer " + std::to_string(w) + " record " + std::to_string(n);
                const std::optional<std::string> id = PostClient(client, name);
                if (!id)
                    break;
                std::lock_guard lock(mutex);
                acknowledged.emplace(*id, name);
            }
        });
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return acknowledged.size();
    };
    for (int i = 0; i < 500 && count() < 100; ++i)
        QThread::msleep(10);
    ::kill(pid_t(server.processId()), SIGKILL);
    ASSERT_TRUE(server.waitForFinished(5000));
    stop = true;
    for (std::thread& t : writers)
        t.join();
    ASSERT_GE(acknowledged.size(), 100u);

    QProcess again;
    Start(again, Args(QStringLiteral("data")));
    const QString url2 = BaseUrl(again);
    ASSERT_FALSE(url2.isEmpty()) << again.readAllStandardError().toStdString();
    httplib::Client client(url2.toStdString());
    const std::optional<size_t> lost = LostWrites(client, acknowledged);
    ASSERT_TRUE(lost);
    EXPECT_EQ(*lost, 0u) << "of " << acknowledged.size() << " acknowledged writes";
    again.terminate();
    EXPECT_TRUE(again.waitForFinished(10000));
}

// Two servers on one PostgreSQL database, as behind a load balancer: started together on an empty
// database they make and seed it once; a record written through one is read through the other at
// once; accounts made on one log in on the other; compare-and-set updates through both lose
// nothing.
TEST_F(ServerProcessTest, TwoServersShareOnePostgresDatabase)
{
    TTestDatabase database(TStorage::PostgreSQL, {});
    BRISAVENT_USE_DATABASE(database);
    QProcess first, second;
    for (QProcess* server : {&first, &second})
        Start(*server, {QStringLiteral("--data"), v_Dir.filePath(server == &first ? QStringLiteral("a") : QStringLiteral("b")),
                        QStringLiteral("--plain-http"), QStringLiteral("--seed"), QStringLiteral("--database"), database.Database()});
    const QString urlA = BaseUrl(first), urlB = BaseUrl(second);
    ASSERT_FALSE(urlA.isEmpty()) << first.readAllStandardError().toStdString();
    ASSERT_FALSE(urlB.isEmpty()) << second.readAllStandardError().toStdString();
    httplib::Client a(urlA.toStdString()), b(urlB.toStdString());

    // Seeded once: the same catalogue through both, and two demo users, not four.
    const auto productsA = a.Get("/api/v2/products/_table/Tbl_Product?fields=Fld_ID", kKeyHeader);
    const auto productsB = b.Get("/api/v2/products/_table/Tbl_Product?fields=Fld_ID", kKeyHeader);
    ASSERT_TRUE(productsA && productsB);
    EXPECT_FALSE(Values(productsA->body, "Fld_ID").empty());
    EXPECT_EQ(Values(productsA->body, "Fld_ID"), Values(productsB->body, "Fld_ID"));
    const auto users = b.Get("/api/v2/products/_table/Tbl_User?fields=Fld_Email", kKeyHeader);
    ASSERT_TRUE(users);
    EXPECT_EQ(Values(users->body, "Fld_Email").size(), 2u) << users->body;

    // Interleaved: each write through one server, read through the other at once.
    for (int round = 0; round < 20; ++round) {
        httplib::Client& writer = round % 2 ? a : b;
        httplib::Client& reader = round % 2 ? b : a;
        const std::string name = "round " + std::to_string(round);
        const std::optional<std::string> id = PostClient(writer, name);
        ASSERT_TRUE(id) << name;
        EXPECT_EQ(ClientField(reader, *id, "Fld_Name"), name);
        const auto put = reader.Put(ClientPath("filter=Fld_ID%3D" + *id).c_str(), kKeyHeader, ClientBody(name + " changed"), "application/xml");
        ASSERT_TRUE(put);
        EXPECT_EQ(put->status, 200);
        EXPECT_EQ(ClientField(writer, *id, "Fld_Name"), name + " changed");
        if (round % 5 == 4) {
            const auto del = writer.Delete(ClientPath("filter=Fld_ID%3D" + *id).c_str(), kKeyHeader);
            ASSERT_TRUE(del);
            EXPECT_EQ(del->status, 200);
            EXPECT_EQ(ClientField(reader, *id, "Fld_Name"), "");
            const auto gone = reader.Put(ClientPath("filter=Fld_ID%3D" + *id).c_str(), kKeyHeader, ClientBody("late"), "application/xml");
            ASSERT_TRUE(gone);
            EXPECT_EQ(gone->status, 404);
        }
    }

    // An account made through one server logs in through the other.
    const auto made = a.Post("/customer/account/create/", "name=Team&email=team%40example.com&password=longenough&confirm=longenough",
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 201);
    const auto login = b.Post("/api/login", R"({"meta":{"email":"TEAM@example.com","password":"longenough"}})", "application/vnd.api+json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200) << login->body;

    // A counter in Fld_User_OBJ_REF, incremented through both servers at once: each writer
    // reads it and sets it one higher only where it still holds what was read.
    const std::optional<std::string> counter = PostClient(a, "counter", 0);
    ASSERT_TRUE(counter);
    constexpr int kIncrements = 30;
    std::atomic<int> retried{0};
    std::vector<std::thread> writers;
    for (const QString& url : {urlA, urlB})
        writers.emplace_back([&, url] {
            httplib::Client client(url.toStdString());
            for (int done = 0; done < kIncrements;) {
                const std::string seen = ClientField(client, *counter, "Fld_User_OBJ_REF");
                const std::string filter = "filter=%28Fld_ID%3D" + *counter + "%29%20AND%20%28Fld_User_OBJ_REF%3D" + seen + "%29";
                const auto res = client.Put(ClientPath(filter).c_str(), kKeyHeader, ClientBody("counter", std::stoi(seen) + 1), "application/xml");
                if (res && res->status == 200)
                    ++done;
                else if (res && res->status == 404)
                    ++retried;
                else {
                    ADD_FAILURE() << "an update failed: " << (res ? res->body : "no answer");
                    return;
                }
            }
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(ClientField(a, *counter, "Fld_User_OBJ_REF"), std::to_string(2 * kIncrements)) << retried.load() << " updates found it changed";

    // 200 increments as a program makes them, through both servers at once: read the record,
    // write it back one higher with the revision that was read. Each is acknowledged or refused
    // with 409, and every acknowledged one is in the count: none is lost in silence.
    const std::optional<std::string> shared = PostClient(b, "shared counter", 0);
    ASSERT_TRUE(shared);
    std::atomic<int> acknowledged{0}, conflicts{0};
    std::vector<std::thread> programs;
    for (int w = 0; w < 8; ++w)
        programs.emplace_back([&, w] {
            httplib::Client client((w % 2 ? urlA : urlB).toStdString());
            for (int attempt = 0; attempt < 25; ++attempt) {
                const auto read = client.Get(ClientPath("fields=*&filter=%28Fld_ID%3D" + *shared + "%29").c_str(), kKeyHeader);
                ASSERT_TRUE(read && read->status == 200);
                const std::vector<std::string> values = Values(read->body, "Fld_User_OBJ_REF"), revisions = Values(read->body, "Fld_Revision");
                ASSERT_TRUE(values.size() == 1 && revisions.size() == 1) << read->body;
                const std::string& value = values.front();
                const std::string& revision = revisions.front();
                const std::string body = "<RecordsRequest><resource><Fld_User_OBJ_REF>" + std::to_string(std::stoi(value) + 1) +
                                         "</Fld_User_OBJ_REF><Fld_Revision>" + revision + "</Fld_Revision></resource></RecordsRequest>";
                const auto res = client.Put(ClientPath("filter=Fld_ID%3D" + *shared).c_str(), kKeyHeader, body, "application/xml");
                if (res && res->status == 200)
                    ++acknowledged;
                else if (res && res->status == 409)
                    ++conflicts;
                else
                    ADD_FAILURE() << "an update failed: " << (res ? res->body : "no answer");
            }
        });
    for (std::thread& t : programs)
        t.join();
    EXPECT_EQ(acknowledged + conflicts, 200);
    EXPECT_GT(acknowledged.load(), 0);
    EXPECT_EQ(ClientField(a, *shared, "Fld_User_OBJ_REF"), std::to_string(acknowledged.load())) << conflicts.load() << " refused with 409";
    EXPECT_EQ(ClientField(b, *shared, "Fld_Revision"), std::to_string(acknowledged.load()));

    for (QProcess* server : {&first, &second}) {
        server->terminate();
        EXPECT_TRUE(server->waitForFinished(10000));
        EXPECT_EQ(server->exitCode(), 0);
    }
}

// A database the server cannot use is refused at start, saying why; a password on the command
// line is never echoed, and the server says that others can read it there.
TEST_F(ServerProcessTest, RefusesDatabasesItCannotUse)
{
    const QString data = v_Dir.filePath(QStringLiteral("data"));
    QProcess other;
    Start(other, {QStringLiteral("--data"), data, QStringLiteral("--plain-http"), QStringLiteral("--database"), QStringLiteral("mysql://db/x")});
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(other.readAllStandardError()).contains(ServerText(brisavent::kMsgDatabaseAddress)));

    QProcess unreachable;
    Start(unreachable, {QStringLiteral("--data"), data, QStringLiteral("--plain-http"), QStringLiteral("--database"),
                        QStringLiteral("postgresql://ann:secret@127.0.0.1:1/x")});
    ASSERT_TRUE(unreachable.waitForFinished(20000));
    EXPECT_EQ(unreachable.exitCode(), 1);
    EXPECT_TRUE(unreachable.readAllStandardOutput().isEmpty());
    const QString error = QString::fromUtf8(unreachable.readAllStandardError());
    EXPECT_TRUE(error.contains(ServerText(brisavent::kMsgPasswordOnCommandLine))) << error.toStdString();
    EXPECT_TRUE(error.contains(u"postgresql://ann:***@127.0.0.1:1/x")) << error.toStdString();
    EXPECT_FALSE(error.contains(u"secret")) << error.toStdString();
}

// A database that takes connections and then says nothing (its processes stopped, as by SIGSTOP):
// requests are answered 503 once it has been silent for the server's database time, the server
// serves again once it can, and SIGTERM ends it within its grace however long the database would
// keep it waiting. Only the database processes that serve this test's connections are stopped
// (they carry the test's schema as their name), so that tests beside it keep their database.
TEST_F(ServerProcessTest, AFrozenDatabaseIsAnswered503AndDoesNotHoldTheStop)
{
    TTestDatabase database(TStorage::PostgreSQL, {});
    BRISAVENT_USE_DATABASE(database);
    std::vector<pid_t> stopped;
    const auto freeze = [&] {
        const QString pids = database.Value(QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_stat_activity WHERE application_name = '%1'")
                                                .arg(database.Schema()));
        for (const QString& pid : pids.split(u',', Qt::SkipEmptyParts))
            if (::kill(pid_t(pid.toInt()), SIGSTOP) == 0)
                stopped.push_back(pid_t(pid.toInt()));
        return !pids.isEmpty();
    };
    struct TThaw {
        std::vector<pid_t>& Pids;
        ~TThaw()
        {
            for (pid_t pid : Pids)
                ::kill(pid, SIGCONT);
        }
    } thaw{stopped};
    const std::string versions = "/api/v2/products/_table/Tbl_Version?fields=*";
    const auto serve = [&](QProcess& Server, const QString& Folder, int DatabaseTimeoutMs) {
        Start(Server, {QStringLiteral("--data"), v_Dir.filePath(Folder), QStringLiteral("--plain-http"), QStringLiteral("--database"),
                       database.Database(), QStringLiteral("--limit"), QStringLiteral("database-timeout-ms=%1").arg(DatabaseTimeoutMs)});
        return BaseUrl(Server).section(u':', -1).toInt();
    };

    // Requests while the database is silent: 503 in bounded time; then served again.
    {
        QProcess server;
        const int port = serve(server, QStringLiteral("a"), 1500);
        ASSERT_GT(port, 0) << server.readAllStandardError().toStdString();
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30);
        ASSERT_EQ(client.Get(versions.c_str(), {{"X-DreamFactory-API-Key", kKey}})->status, 200);
        ASSERT_TRUE(freeze());
        QElapsedTimer clock;
        clock.start();
        const auto res = client.Get(versions.c_str(), {{"X-DreamFactory-API-Key", kKey}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 503) << res->body;
        EXPECT_EQ(res->get_header_value("Retry-After"), "5");
        EXPECT_NE(res->body.find(ServerText(brisavent::kMsgDatabaseSilent, {QStringLiteral("2")}).toStdString()), std::string::npos) << res->body;
        EXPECT_GE(clock.elapsed(), 1400);
        EXPECT_LT(clock.elapsed(), 5000);
        // The connection given up on is not used again: the next request gets a new one.
        const auto again = client.Get(versions.c_str(), {{"X-DreamFactory-API-Key", kKey}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 200);
        ::kill(pid_t(server.processId()), SIGTERM);
        EXPECT_TRUE(server.waitForFinished(10000));
    }

    // A request waits on a silent database for far longer than the grace when SIGTERM comes: the
    // wait is cancelled, the request answered 503, and the server ends within a few seconds.
    {
        QProcess server;
        const int port = serve(server, QStringLiteral("b"), 60000);
        ASSERT_GT(port, 0) << server.readAllStandardError().toStdString();
        httplib::Client client("127.0.0.1", port);
        ASSERT_EQ(client.Get(versions.c_str(), {{"X-DreamFactory-API-Key", kKey}})->status, 200);
        ASSERT_TRUE(freeze());
        TRawClient waiting(port);
        waiting.Send("GET " + versions + " HTTP/1.1\r\nHost: t\r\nX-DreamFactory-API-Key: " + kKey + "\r\n\r\n");
        QThread::msleep(300);
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(server.processId()), SIGTERM);
        const std::string answer = waiting.ReadAnswer(8000);
        EXPECT_EQ(TRawClient::StatusOf(answer), 503) << answer;
        ASSERT_TRUE(server.waitForFinished(8000));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(server.exitCode(), 0);
    }
}

// A database address where something takes the connection and never answers: the server gives
// up within its database time and says why, rather than wait for ever at its start.
TEST_F(ServerProcessTest, GivesUpOnADatabaseThatNeverAnswers)
{
    const int mute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(mute, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(mute, 16), 0);  // the kernel completes connections; nobody accepts them
    ASSERT_EQ(::getsockname(mute, reinterpret_cast<sockaddr*>(&address), &length), 0);
    QProcess server;
    QElapsedTimer clock;
    clock.start();
    Start(server, {QStringLiteral("--data"), v_Dir.filePath(QStringLiteral("data")), QStringLiteral("--plain-http"), QStringLiteral("--database"),
                   QStringLiteral("postgresql://ann@127.0.0.1:%1/x?sslmode=disable").arg(ntohs(address.sin_port)), QStringLiteral("--limit"),
                   QStringLiteral("database-timeout-ms=1500")});
    ASSERT_TRUE(server.waitForFinished(15000));
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(server.exitCode(), 1);
    const QString error = QString::fromUtf8(server.readAllStandardError());
    EXPECT_TRUE(error.contains(ServerText(brisavent::kMsgDatabaseSilent, {QStringLiteral("2")}))) << error.toStdString();
    ::close(mute);
}
