// What the HTTP client does when a server misbehaves: each way of failing is told apart and
// becomes its own message, no request waits for ever, and redirects never leave the origin.

#include "FakeServer.h"

#include "ConnectRUZ.h"
#include "DreamFactory.h"
#include "HttpClient.h"
#include "MessageNumbers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

using namespace brisavent;
using brisavent::test::FakeServer;
using platform::THttpFailure;

namespace {

// A loopback server that runs a script on every connection it accepts, for the faults an HTTP
// library does not commit: closing at once, never answering, dripping an answer.
class RawServer {
public:
    using Script = std::function<void(RawServer& Server, int Socket)>;

    explicit RawServer(Script Run) : v_Run(std::move(Run))
    {
        v_Listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(v_Listen, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(v_Listen, 8) != 0 ||
            ::getsockname(v_Listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            ADD_FAILURE() << "no listening socket";
        v_Port = ntohs(addr.sin_port);
        v_Thread = std::thread([this] {
            while (!v_Stop) {
                pollfd p{v_Listen, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                const int client = ::accept4(v_Listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                v_Run(*this, client);
                ::close(client);
            }
        });
    }
    ~RawServer()
    {
        v_Stop = true;
        v_Thread.join();
        ::close(v_Listen);
    }
    int Port() const { return v_Port; }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(v_Port)); }
    bool Stopping() const { return v_Stop; }

    // Reads the request's head (up to its blank line).
    static void ReadHead(int Socket)
    {
        std::string head;
        char c = 0;
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(Socket, &c, 1, 0) == 1)
            head += c;
    }
    static bool Send(int Socket, const std::string& Bytes)
    {
        return ::send(Socket, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == ssize_t(Bytes.size());
    }
    // Waits until the client closes the connection (or the server stops).
    void WaitForClose(int Socket) const
    {
        char c = 0;
        for (;;) {
            pollfd p{Socket, POLLIN, 0};
            if (Stopping() || (::poll(&p, 1, 20) > 0 && ::recv(Socket, &c, 1, 0) <= 0))
                return;
        }
    }

private:
    Script v_Run;
    int v_Listen = -1;
    int v_Port = 0;
    std::atomic<bool> v_Stop{false};
    std::thread v_Thread;
};

} // namespace

TEST(HttpClient, EachTransportFailureHasItsOwnMessage)
{
    const std::string dripHead = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: 900\r\n\r\n";
    struct Case {
        const char* name;
        RawServer::Script script;
        THttpFailure failure;
        int msg;
    };
    const Case cases[]{
        {"closes at once", [](RawServer&, int) {}, THttpFailure::Closed, kMsgConnectionClosed},
        {"closes after the head", [](RawServer&, int s) {
             RawServer::ReadHead(s);
             RawServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<dfapi>");
         }, THttpFailure::Closed, kMsgConnectionClosed},
        {"never answers", [](RawServer& server, int s) {
             RawServer::ReadHead(s);
             server.WaitForClose(s);
         }, THttpFailure::TimedOut, 95},
        {"drips its answer", [dripHead](RawServer& server, int s) {
             RawServer::ReadHead(s);
             if (!RawServer::Send(s, dripHead))
                 return;
             // One byte every 20 ms: never idle, done only long after the deadline.
             while (!server.Stopping() && RawServer::Send(s, "<"))
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
         }, THttpFailure::DeadlineExceeded, kMsgAnswerTooSlow},
        {"declares too much", [](RawServer&, int s) {
             RawServer::ReadHead(s);
             RawServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'x'));
         }, THttpFailure::TooLarge, kMsgAnswerTooLarge},
        {"sends too much unannounced", [](RawServer&, int s) {
             RawServer::ReadHead(s);
             RawServer::Send(s, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(5000, 'x'));
         }, THttpFailure::TooLarge, kMsgAnswerTooLarge},
    };
    for (const Case& c : cases) {
        RawServer server(c.script);
        // Small limits, wide enough apart for a busy machine: a second without a byte, two for all.
        TRestEndpoint end{server.Url(), "key", 1000};
        end.DeadlineMs = 2000;
        end.MaxAnswerBytes = 1000;
        platform::THttpResponse response;
        const int msg = TRestProtocol::TrySend(end, "GET", TRestProtocol::ReadUrl(end, u"Tbl_Client"_qs), {}, kMsgReadRefused, response);
        EXPECT_EQ(response.Failure, c.failure) << c.name << ": " << response.Error.toStdString();
        EXPECT_EQ(msg, c.msg) << c.name;
        EXPECT_FALSE(response.Answered()) << c.name;
        EXPECT_TRUE(response.Body.isEmpty()) << c.name;
        EXPECT_EQ(TRestProtocol::FailureParams(msg, u"Tbl_Client"_qs, u"ActiveUser"_qs), QStringList{u"ActiveUser"_qs}) << c.name;
    }
    // Nobody listening: a socket error, not a time-out.
    int closedPort = 0;
    {
        RawServer gone([](RawServer&, int) {});
        closedPort = gone.Port();
    }
    TRestEndpoint end{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)), "key", 2000};
    platform::THttpResponse response;
    EXPECT_EQ(TRestProtocol::TrySend(end, "GET", TRestProtocol::ReadUrl(end, u"Tbl_Client"_qs), {}, kMsgReadRefused, response), 94);
    EXPECT_EQ(response.Failure, THttpFailure::Unreachable);
}

TEST(HttpClient, RedirectsToAnotherOriginAreNotFollowed)
{
    FakeServer elsewhere;
    FakeServer server;
    const std::string other = "http://127.0.0.1:" + std::to_string(elsewhere.Port());
    const TRestEndpoint end{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.Port())), "secret-key", 5000};

    // Within the origin a redirect is followed, key and all.
    server.Set({307, "", "text/plain", "/moved"});
    server.SetFor("/moved", {200, "<dfapi></dfapi>"});
    platform::THttpResponse response;
    EXPECT_EQ(TRestProtocol::TrySend(end, "GET", TRestProtocol::ReadUrl(end, u"Tbl_Client"_qs), {}, kMsgReadRefused, response), 0);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests().back().Headers.find("X-DreamFactory-API-Key")->second, "secret-key");

    // To another origin: neither a table read with its key nor a login with its password goes.
    for (int status : {301, 302, 307, 308}) {
        server.Set({status, "", "text/plain", other + "/api/v2/products/_table/Tbl_Client"});
        EXPECT_EQ(TRestProtocol::TrySend(end, "GET", TRestProtocol::ReadUrl(end, u"Tbl_Client"_qs), {}, kMsgReadRefused, response),
                  kMsgRedirectRefused) << status;
        EXPECT_EQ(response.Failure, THttpFailure::Redirect);
        server.Set({status, "", "text/plain", other + "/api/login"});
        EXPECT_EQ(TORO_Connection(end.Server, 5000).Login(u"demo@example.com"_qs, u"demo1234"_qs), TLoginResult::Unreachable) << status;
    }
    EXPECT_TRUE(elsewhere.Requests().empty());

    // Nor round and round within it.
    server.Set({307, "", "text/plain", "/a"});
    server.SetFor("/a", {307, "", "text/plain", "/b"});
    server.SetFor("/b", {307, "", "text/plain", "/a"});
    EXPECT_EQ(TRestProtocol::TrySend(end, "GET", TRestProtocol::ReadUrl(end, u"Tbl_Client"_qs), {}, kMsgReadRefused, response),
              kMsgRedirectRefused);
}
