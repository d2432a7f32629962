// The server's bounds as a hostile or unlucky client meets them: bodies too large however they are
// framed, answered before they are read; slow and dripping clients that must not lock others out;
// connections per address; one server per port.

#include "RawClient.h"
#include "ServerFixture.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <memory>
#include <vector>

using namespace brisavent::backend;
using namespace brisavent::backend::test;

namespace {

using TClock = std::chrono::steady_clock;

long long MsSince(TClock::time_point Start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Start).count();
}

const std::string kRecord = "<RecordsRequest><resource><Fld_Name>chunked</Fld_Name></resource></RecordsRequest>";

} // namespace

class ServerLimitsTest : public ServerFixture {
protected:
    std::string PostHead(const std::string& Framing) const
    {
        return "POST /api/v2/products/_table/Tbl_Client HTTP/1.1\r\nHost: test\r\nX-DreamFactory-API-Key: " +
               v_Options.AdminKey.toStdString() + "\r\nContent-Type: application/xml\r\n" + Framing + "\r\n";
    }
    size_t Clients() { return ParseCount(Get(QStringLiteral("Tbl_Client"), {}, AdminHeader())->body); }
    static size_t ParseCount(const std::string& Body)
    {
        size_t n = 0;
        for (size_t at = Body.find("<resource>"); at != std::string::npos; at = Body.find("<resource>", at + 1))
            ++n;
        return n;
    }
};

TEST_F(ServerLimitsTest, BodiesOverTheLimitAreRefusedAtOnceHoweverFramed)
{
    v_Options.Http.Parse.MaxBodyBytes = 64 * 1024;
    StartServer();
    const std::string chunk(16 * 1024, 'x');
    std::string fiveChunks;  // 80 KB in all, each chunk within the limit
    for (int i = 0; i < 5; ++i)
        fiveChunks += "4000\r\n" + chunk + "\r\n";
    struct Case {
        std::string Framing, Body;
        int Status;
    };
    const std::vector<Case> cases = {
        // The body never comes: the answer must not wait for it.
        {"Content-Length: 65537\r\n", "", 413},
        {"Content-Length: 99999999999999999999999\r\n", "", 413},
        {"Content-Length: -5\r\n", "", 400},
        {"Content-Length: 1e3\r\n", "", 400},
        {"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "", 400},
        {"Transfer-Encoding: gzip\r\n", "", 501},
        {"Transfer-Encoding: chunked\r\n", "100000\r\n", 413},
        {"Transfer-Encoding: chunked\r\n", "FFFFFFFFFFFFFFFFFFFF\r\n", 413},
        // Chunks that add up to more than the limit are refused at the one that crosses it.
        {"Transfer-Encoding: chunked\r\n", fiveChunks, 413},
    };
    for (const Case& c : cases) {
        TRawClient client(v_Server->Port());
        ASSERT_TRUE(client.Connected());
        const auto start = TClock::now();
        client.Send(PostHead(c.Framing) + c.Body);
        const std::string answer = client.ReadAnswer(3000);
        EXPECT_EQ(TRawClient::StatusOf(answer), c.Status) << c.Framing << answer;
        EXPECT_LT(MsSince(start), 1000) << c.Framing;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos);
        EXPECT_NE(answer.find("<error>"), std::string::npos) << answer;
    }
    EXPECT_EQ(Clients(), 0u);

    // A chunked body within the limit is stored like any other.
    TRawClient client(v_Server->Port());
    char size[16];
    std::snprintf(size, sizeof size, "%zx", kRecord.size());
    client.Send(PostHead("Transfer-Encoding: chunked\r\n") + size + "\r\n" + kRecord + "\r\n0\r\n\r\n");
    EXPECT_EQ(TRawClient::StatusOf(client.ReadAnswer(3000)), 200);
    EXPECT_EQ(Clients(), 1u);
}

TEST_F(ServerLimitsTest, DrippingClientsDoNotLockOthersOut)
{
    // 70 clients, each from an address of its own, send a request head (or, over TLS, a
    // handshake) a few bytes at a time; a normal request meanwhile is answered at once, and the
    // drippers are shown the door when their head is due.
    v_Options.Http.HeadTimeoutMs = 1500;
    for (const bool plain : {true, false}) {
        v_Options.PlainHttp = plain;
        StartServer(false);
        std::vector<std::unique_ptr<TRawClient>> drippers;
        for (int i = 0; i < 70; ++i) {
            drippers.push_back(std::make_unique<TRawClient>(v_Server->Port(), "127.0.0." + std::to_string(2 + i)));
            ASSERT_TRUE(drippers.back()->Connected());
            // Plain: a request line; TLS: the header of a handshake record whose content drips.
            drippers.back()->Send(plain ? std::string("GET /api/v2/products/_table/Tbl_Version HTTP/1.1\r\n")
                                        : std::string("\x16\x03\x01\x02\x00\x01", 6));
        }
        for (auto& d : drippers)
            d->Send(plain ? std::string_view("X-Drip: 1\r\n") : std::string_view("\x00", 1));

        const auto start = TClock::now();
        httplib::Client client(v_Server->BaseUrl().toStdString());
        if (!plain) {
            client.set_ca_cert_path(v_Server->CaFile().toStdString());
            client.enable_server_certificate_verification(true);
        }
        client.set_read_timeout(5);
        const auto res = client.Get(TablePath(QStringLiteral("Tbl_Version")).c_str(), KeyHeader());
        ASSERT_TRUE(res) << plain;
        EXPECT_EQ(res->status, 200);
        EXPECT_LT(MsSince(start), 1000) << plain;
        // The drippers were still held meanwhile.
        EXPECT_FALSE(drippers.back()->ClosedWithin(50)) << plain;

        for (auto& d : drippers) {
            const std::string rest = d->ReadAll(4000);
            EXPECT_EQ(TRawClient::StatusOf(rest), plain ? 408 : 0) << rest;
        }
        EXPECT_LT(MsSince(start), 4000);
        v_Client.reset();
        v_Server->Stop();
    }
}

TEST_F(ServerLimitsTest, ConnectionsPerAddressAreBounded)
{
    v_Options.Http.MaxConnectionsPerAddress = 3;
    StartServer(false);
    std::vector<std::unique_ptr<TRawClient>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<TRawClient>(v_Server->Port(), "127.0.0.9"));
    // The fourth from that address is refused at once; another address is served.
    TRawClient fourth(v_Server->Port(), "127.0.0.9");
    EXPECT_EQ(TRawClient::StatusOf(fourth.ReadAll(2000)), 503);
    TRawClient other(v_Server->Port(), "127.0.0.10");
    other.Send("GET /customer/account/forgotpassword/ HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(TRawClient::StatusOf(other.ReadAnswer(2000)), 200);
    // Once one of the three ends, the address may connect again.
    held.pop_back();
    for (int attempt = 0; attempt < 50; ++attempt) {
        TRawClient again(v_Server->Port(), "127.0.0.9");
        again.Send("GET /customer/account/forgotpassword/ HTTP/1.1\r\nHost: t\r\n\r\n");
        if (TRawClient::StatusOf(again.ReadAnswer(2000)) == 200)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the address stayed refused";
}

TEST_F(ServerLimitsTest, AShareOfTheConnectionsIsKeptForAddressesThatHoldFew)
{
    // Scaled down from 17 addresses holding 32 slow connections each against a cap of 512.
    v_Options.Http.MaxConnections = 24;
    v_Options.Http.MaxConnectionsPerAddress = 8;
    v_Options.Http.ReservedConnections = 6;
    v_Options.Http.FewConnections = 2;
    StartServer(false);
    const auto served = [&](const std::string& From) {
        TRawClient client(v_Server->Port(), From);
        client.Send("GET /customer/account/forgotpassword/ HTTP/1.1\r\nHost: t\r\n\r\n");
        return TRawClient::StatusOf(client.ReadAnswer(2000));
    };
    // Four addresses open all they may: together they reach the cap less the kept share, and the
    // few connections each address may hold before it counts as holding many (two addresses had
    // room for them before the cap less the share was reached).
    std::vector<std::unique_ptr<TRawClient>> held;
    int refused = 0;
    for (int a = 0; a < 4; ++a) {
        for (int i = 0; i < 8; ++i) {
            auto client = std::make_unique<TRawClient>(v_Server->Port(), "127.0.1." + std::to_string(a + 1));
            client->Send("GET / HTTP/1.1\r\n");  // a head that never ends
            if (client->ClosedWithin(100))
                ++refused;
            else
                held.push_back(std::move(client));
        }
    }
    EXPECT_EQ(held.size(), 18u + 2);
    EXPECT_EQ(refused, 32 - 20);
    // Fresh clients are served from the share, each address up to the few it may hold.
    EXPECT_EQ(served("127.0.2.1"), 200);
    std::vector<std::unique_ptr<TRawClient>> fresh;
    for (int i = 0; i < 2; ++i) {
        fresh.push_back(std::make_unique<TRawClient>(v_Server->Port(), "127.0.2.2"));
        fresh.back()->Send("GET / HTTP/1.1\r\n");
    }
    EXPECT_FALSE(fresh.back()->ClosedWithin(100));
    TRawClient third(v_Server->Port(), "127.0.2.2");
    EXPECT_EQ(TRawClient::StatusOf(third.ReadAll(2000)), 503);
    EXPECT_EQ(served("127.0.2.3"), 200);
}

TEST_F(ServerLimitsTest, APortInUseIsRefused)
{
    StartServer(false);
    TServerOptions second = v_Options;
    second.DataDir = v_Dir.path() + QStringLiteral("/second");
    second.Port = v_Server->Port();
    TBackendServer other(second);
    try {
        other.Start();
        ADD_FAILURE() << "a second server listens on port " << second.Port;
    } catch (const TServerError& e) {
        EXPECT_NE(std::string(e.what()).find("already in use"), std::string::npos) << e.what();
    }
    // The first server still has its traffic to itself.
    EXPECT_EQ(Get(QStringLiteral("Tbl_Version"))->status, 200);
}

TEST_F(ServerLimitsTest, BodiesShareOneMemoryBudget)
{
    v_Options.Http.Parse.MaxBodyBytes = 8 * 1024 * 1024;
    v_Options.Http.MaxBufferedBytes = 3 * 1024 * 1024;
    StartServer(false);
    const auto post = [&](size_t Bytes) {
        TRawClient client(v_Server->Port());
        const std::string name(Bytes, 'n');
        const std::string body = "<RecordsRequest><resource><Fld_Name>" + name + "</Fld_Name></resource></RecordsRequest>";
        client.Send(PostHead("Content-Length: " + std::to_string(body.size()) + "\r\n") + body);
        return TRawClient::StatusOf(client.ReadAnswer(5000));
    };
    // What one request held is given back for the next.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(post(1500 * 1024), 200) << i;
    EXPECT_EQ(post(3500 * 1024), 503);
    EXPECT_EQ(post(1500 * 1024), 200);
}
