// The portal login against a fake portal on loopback that records what it receives.

#include "ConnectRUZ.h"
#include "MessageNumbers.h"

#include "communication/FakeServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace brisavent;

namespace {

using brisavent::test::FakeServer;

// This is the portal root on the fake server's port. Login posts to /api/login under it.
QUrl BaseOf(const FakeServer& Server)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(Server.Port()));
}

} // namespace

TEST(Login, BodyIsExactAndEscaped)
{
    EXPECT_EQ(TORO_Connection::LoginBody(u"a@b.c"_qs, u"pw"_qs), QByteArray(R"({ "meta": { "email": "a@b.c", "password" : "pw"}})"));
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
    FakeServer portal;
    struct Case { int status; const char* body; TLoginResult expected; };
    // Only 200 or 201 with a non-empty apiKey is accepted. A body that merely contains the word
    // apiKey is refused, as is a 401. A 500 counts as unreachable even with a key, and a 429 as
    // throttled.
    const Case cases[]{
        {200, R"({"meta":{"apiKey":"k-123"}})", TLoginResult::Accepted},
        {201, R"({"meta":{"apiKey":"k"},"data":null})", TLoginResult::Accepted},
        {200, R"({"meta":{"apiKey":""}})", TLoginResult::Refused},
        {200, R"(error: no apiKey for you)", TLoginResult::Refused},       // merely mentions apiKey
        {401, R"({"errors":[{"status":"401","detail":"apiKey refused"}]})", TLoginResult::Refused},
        {500, R"({"meta":{"apiKey":"k"}})", TLoginResult::Unreachable},
        {429, R"({"errors":[{"status":"429","code":"728"}]})", TLoginResult::Throttled},
    };
    for (const Case& c : cases) {
        portal.Set({c.status, c.body, "application/vnd.api+json"});
        TORO_Connection connection(BaseOf(portal));
        // The password holds a quote and a backslash. The body of the last request shows them
        // escaped.
        EXPECT_EQ(connection.Login(u"demo@example.com"_qs, u"pa\"ss\\"_qs), c.expected) << c.status << " " << c.body;
    }
    const FakeServer::Received last = portal.Requests().back();
    EXPECT_EQ(last.Path, "/api/login");
    EXPECT_EQ(last.Body, R"({ "meta": { "email": "demo@example.com", "password" : "pa\"ss\\"}})");
    // Exactly one Content-Type header must be sent, with the JSON:API media type.
    EXPECT_EQ(last.Headers.count("Content-Type"), 1u);
    EXPECT_EQ(last.Headers.find("Content-Type")->second, "application/vnd.api+json");
}

// The account's name of an accepted login, kept to one line; none when the portal gives none.
TEST(Login, AccountNameOfTheAnswer)
{
    FakeServer portal;
    struct Case { const char* body; const char16_t* name; };
    // Line breaks, tabs and control characters leave one space between words and none at the ends.
    // A name that is not a string, and missing data or attributes, give an empty name.
    const Case cases[]{
        {R"({"meta":{"apiKey":"k"},"data":{"attributes":{"name":"Nina New"}}})", u"Nina New"},
        {R"({"meta":{"apiKey":"k"},"data":{"attributes":{"name":" Ann\n\tB\u0007 "}}})", u"Ann B"},
        {R"({"meta":{"apiKey":"k"},"data":{"attributes":{"name":42}}})", u""},
        {R"({"meta":{"apiKey":"k"},"data":null})", u""},
        {R"({"meta":{"apiKey":"k"}})", u""},
    };
    for (const Case& c : cases) {
        portal.Set({200, c.body, "application/vnd.api+json"});
        TORO_Connection connection(BaseOf(portal));
        ASSERT_EQ(connection.Login(u"demo@example.com"_qs, u"x"_qs), TLoginResult::Accepted) << c.body;
        EXPECT_EQ(connection.AccountName(), QString::fromUtf16(c.name)) << c.body;
    }
    portal.Set({200, std::string(R"({"meta":{"apiKey":"k"},"data":{"attributes":{"name":")") + std::string(500, 'x') + R"("}}})",
                "application/vnd.api+json"});
    TORO_Connection connection(BaseOf(portal));
    ASSERT_EQ(connection.Login(u"demo@example.com"_qs, u"x"_qs), TLoginResult::Accepted);
    // A 500-character name is cut to 200.
    EXPECT_EQ(connection.AccountName().size(), 200);
}

TEST(Login, UnreachablePortal)
{
    int port = 0;
    {
        // The server is destroyed at the end of the block, so nothing listens on the port when
        // Login tries it.
        FakeServer closed;
        port = closed.Port();
    }
    TORO_Connection connection(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), 3000);
    EXPECT_EQ(connection.Login(u"demo@example.com"_qs, u"x"_qs), TLoginResult::Unreachable);
    // MessageFor maps each login result to a message number shown to the user.
    EXPECT_EQ(TORO_Connection::MessageFor(TLoginResult::Unreachable), 431);
    EXPECT_EQ(TORO_Connection::MessageFor(TLoginResult::Refused), 428);
    EXPECT_EQ(TORO_Connection::MessageFor(TLoginResult::Throttled), kMsgLoginThrottled);
}

TEST(Login, EmailChecks)
{
    struct Case { const char* email; int msg; };
    // An address is trimmed before it is checked. Empty or blank input, a missing part before the
    // @, no @, a second @ and a missing domain each give their own message number.
    const Case cases[]{
        {"demo@example.com", 0}, {"  demo@example.com  ", 0}, {"", 422}, {"   ", 422}, {"@example.com", 418},
        {"demo.example.com", 419}, {"a@b@c", 421}, {"demo@", 420},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEmailAddress(QString::fromLatin1(c.email)), c.msg) << c.email;
}
