// The portal login against a fake portal on loopback that records what it receives.

#include "ConnectRUZ.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace brisavent;

namespace {

// An HTTP server bound to a free loopback port, running on its own thread, that answers POST
// /api/login with a chosen status and body. It records the last request's body and Content-Type
// under a mutex, because the handler runs on the server thread while the test reads from its own.
class FakePortal {
public:
    FakePortal()
    {
        v_Server.Post("/api/login", [this](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(v_Mutex);
                v_Body = req.body;
                // Counting the Content-Type headers shows whether the client sent exactly one.
                v_ContentTypes = req.get_header_value_count("Content-Type");
                v_ContentType = req.get_header_value("Content-Type");
            }
            // v_Status is atomic, but v_Answer is read here without the lock. The tests change it
            // only between requests, after each Login has returned.
            res.status = v_Status;
            res.set_content(v_Answer, "application/vnd.api+json");
        });
        v_Server.set_tcp_nodelay(true);
        v_Server.set_keep_alive_max_count(1); // lets stop() end at once
        v_Port = v_Server.bind_to_any_port("127.0.0.1");
        v_Thread = std::thread([this] { v_Server.listen_after_bind(); });
        // Waits until the server listens, so a request sent right after construction is not
        // refused.
        while (!v_Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakePortal()
    {
        // listen_after_bind returns only after stop, so stop has to come before join.
        v_Server.stop();
        v_Thread.join();
    }
    void Answer(int status, std::string body)
    {
        v_Status = status;
        v_Answer = std::move(body);
    }
    QUrl Base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(v_Port)); }
    std::string Body()
    {
        const std::lock_guard lock(v_Mutex);
        return v_Body;
    }
    size_t ContentTypes()
    {
        const std::lock_guard lock(v_Mutex);
        return v_ContentTypes;
    }
    std::string ContentType()
    {
        const std::lock_guard lock(v_Mutex);
        return v_ContentType;
    }

private:
    httplib::Server v_Server;
    std::thread v_Thread;
    int v_Port = 0;
    std::atomic<int> v_Status{200};
    std::string v_Answer;
    std::mutex v_Mutex;
    std::string v_Body;
    size_t v_ContentTypes = 0;
    std::string v_ContentType;
};

} // namespace

TEST(Login, BodyIsExactAndEscaped)
{
    // The body is compared byte for byte, its spacing included.
    EXPECT_EQ(TORO_Connection::LoginBody(u"a@b.c"_qs, u"pw"_qs), QByteArray(R"({ "meta": { "email": "a@b.c", "password" : "pw"}})"));
    // Quote, backslash and control characters are escaped, while '/' and non-ASCII letters pass
    // unchanged.
    EXPECT_EQ(TORO_Connection::JsonEscape(u"q\"b\\s/\t\n\r\b\f\u0001é"_qs), u"q\\\"b\\\\s/\\t\\n\\r\\b\\f\\u0001é");
    // Whatever the password holds, the body is JSON that gives it back unchanged.
    const QString hostile = u"\"}, \"x\": {\"\\\u0000\u001F€"_qs;
    const QJsonDocument doc = QJsonDocument::fromJson(TORO_Connection::LoginBody(u"ü@example.com"_qs, hostile));
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object()[u"meta"].toObject()[u"password"].toString(), hostile);
    EXPECT_EQ(doc.object()[u"meta"].toObject()[u"email"].toString(), u"ü@example.com");
}

TEST(Login, AnswersOfThePortal)
{
    FakePortal portal;
    struct Case { int status; const char* body; TLoginResult expected; };
    // Accepted needs a 2xx status and a non-empty meta.apiKey. A body that only mentions apiKey is
    // refused, and a 500 counts as Unreachable even when it carries a key.
    const Case cases[]{
        {200, R"({"meta":{"apiKey":"k-123"}})", TLoginResult::Accepted},
        {201, R"({"meta":{"apiKey":"k"},"data":null})", TLoginResult::Accepted},
        {200, R"({"meta":{"apiKey":""}})", TLoginResult::Refused},
        {200, R"(error: no apiKey for you)", TLoginResult::Refused},       // merely mentions apiKey
        {401, R"({"errors":[{"status":"401","detail":"apiKey refused"}]})", TLoginResult::Refused},
        {500, R"({"meta":{"apiKey":"k"}})", TLoginResult::Unreachable},
    };
    for (const Case& c : cases) {
        portal.Answer(c.status, c.body);
        // Each case uses a new connection against the same server.
        TORO_Connection connection(portal.Base());
        EXPECT_EQ(connection.Login(u"demo@example.com"_qs, u"pa\"ss\\"_qs), c.expected) << c.status << " " << c.body;
    }
    // Body keeps only the last request. Every case sends the same credentials, so the escaped
    // quote and backslash must appear exactly so.
    EXPECT_EQ(portal.Body(), R"({ "meta": { "email": "demo@example.com", "password" : "pa\"ss\\"}})");
    EXPECT_EQ(portal.ContentTypes(), 1u);
    EXPECT_EQ(portal.ContentType(), "application/vnd.api+json");
}

TEST(Login, UnreachablePortal)
{
    int port = 0;
    {
        // The server is gone once this block ends, so its port has nothing listening when Login
        // connects.
        FakePortal closed;
        port = closed.Base().port();
    }
    TORO_Connection connection(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), 3000);
    EXPECT_EQ(connection.Login(u"demo@example.com"_qs, u"x"_qs), TLoginResult::Unreachable);
    EXPECT_EQ(TORO_Connection::MessageFor(TLoginResult::Unreachable), 431);
    EXPECT_EQ(TORO_Connection::MessageFor(TLoginResult::Refused), 428);
}

TEST(Login, EmailChecks)
{
    struct Case { const char* email; int msg; };
    // Surrounding blanks are accepted. Empty or blank input gives 422, and each malformed form has
    // its own message number.
    const Case cases[]{
        {"demo@example.com", 0}, {"  demo@example.com  ", 0}, {"", 422}, {"   ", 422}, {"@example.com", 418},
        {"demo.example.com", 419}, {"a@b@c", 421}, {"demo@", 420},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEmailAddress(QString::fromLatin1(c.email)), c.msg) << c.email;
}
