// Reading requests off the wire: framing, bounds and the refusals that keep a peer from holding
// memory or confusing where one request ends; the same outcome however the bytes are split.

#include "HttpParser.h"
#include "RequestLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brisavent::backend;

namespace {

using TState = THttpRequestParser::TState;

struct TOutcome {
    TState State;
    int Status = 0;
    std::string Body;
    size_t Used = 0;
};

// Feeds Bytes in pieces of Step bytes, as far as the parser takes them (stopping after the head
// only to go on, as the server does once it has admitted the request).
TOutcome Parse(const std::string& Bytes, size_t Step, const THttpParseLimits& Limits)
{
    THttpRequestParser parser(Limits);
    size_t at = 0;
    while (at < Bytes.size() && (parser.State() == TState::Head || parser.State() == TState::Body)) {
        const size_t used = parser.Feed(Bytes.data() + at, std::min(Step, Bytes.size() - at));
        at += used;
        if (used == 0 && parser.State() != TState::Head && parser.State() != TState::Body)
            break;
    }
    return {parser.State(), parser.FailStatus(), parser.Request().body, at};
}

} // namespace

TEST(HttpParser, FramesRequestsAndRefusesWhatCouldConfuseThem)
{
    THttpParseLimits limits;
    limits.MaxRequestLine = 64;
    limits.MaxHeaderBytes = 128;
    limits.MaxHeaders = 4;
    limits.MaxBodyBytes = 16;
    struct Case {
        std::string Bytes;
        TState State;
        int Status;
        std::string Body;  // of a complete request
    };
    const std::vector<Case> cases = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", TState::Done, 0, ""},
        {"\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n", TState::Done, 0, ""},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhelloGET", TState::Done, 0, "hello"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n", TState::Done, 0, "hello"},
        {"POST / HTTP/1.1\r\nContent-Length: 16\r\n\r\n0123456789abcdef", TState::Done, 0, "0123456789abcdef"},
        // Bodies over the bound, however they are framed, before they are read.
        {"POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\n", TState::Failed, 413, ""},
        {"POST / HTTP/1.1\r\nContent-Length: 123456789012345678901\r\n\r\n", TState::Failed, 413, ""},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n", TState::Failed, 413, ""},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n01234567\r\n9\r\n", TState::Failed, 413, ""},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(22, 'F') + "\r\n", TState::Failed, 413, ""},
        // Framing that two readers could take differently.
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", TState::Failed, 400, ""},
        {"POST / HTTP/1.1\r\nContent-Length: +1\r\n\r\n", TState::Failed, 400, ""},
        {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\n", TState::Failed, 400, ""},
        {"POST / HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", TState::Failed, 400, ""},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", TState::Failed, 501, ""},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", TState::Failed, 400, ""},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", TState::Failed, 400, ""},
        {"GET / HTTP/1.1\r\nX-A: 1\r\n folded\r\n\r\n", TState::Failed, 400, ""},
        {"GET / HTTP/1.1\r\nX A: 1\r\n\r\n", TState::Failed, 400, ""},
        {"GET / HTTP/1.1\r\nX-A: a\x01z\r\n\r\n", TState::Failed, 400, ""},
        // The request line.
        {"GET /a%zz HTTP/1.1\r\n\r\n", TState::Failed, 400, ""},
        {"GET http://host/ HTTP/1.1\r\n\r\n", TState::Failed, 400, ""},
        {"GET /\x80 HTTP/1.1\r\n\r\n", TState::Failed, 400, ""},
        {"get / HTTP/1.1\r\n\r\n", TState::Failed, 400, ""},
        {"GET / HTTP/2.0\r\n\r\n", TState::Failed, 505, ""},
        {"\r\n\r\n\r\nGET / HTTP/1.1\r\n\r\n", TState::Failed, 400, ""},
        // Bounds of the head.
        {"GET /" + std::string(70, 'a') + " HTTP/1.1\r\n\r\n", TState::Failed, 414, ""},
        {"GET / HTTP/1.1\r\nA: 1\r\nB: 1\r\nC: 1\r\nD: 1\r\nE: 1\r\n\r\n", TState::Failed, 431, ""},
        {"GET / HTTP/1.1\r\nA: " + std::string(200, 'a') + "\r\n\r\n", TState::Failed, 431, ""},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nT: " + std::string(200, 'a'), TState::Failed, 431, ""},
    };
    for (const Case& c : cases) {
        const TOutcome whole = Parse(c.Bytes, c.Bytes.size(), limits);
        EXPECT_EQ(whole.State, c.State) << c.Bytes;
        EXPECT_EQ(whole.Status, c.Status) << c.Bytes;
        if (c.State == TState::Done) {
            EXPECT_EQ(whole.Body, c.Body) << c.Bytes;
        }
        const TOutcome drip = Parse(c.Bytes, 1, limits);
        EXPECT_EQ(drip.State, whole.State) << c.Bytes;
        EXPECT_EQ(drip.Status, whole.Status) << c.Bytes;
        EXPECT_EQ(drip.Body, whole.Body) << c.Bytes;
        EXPECT_EQ(drip.Used, whole.Used) << c.Bytes;
    }
    // What follows a request stays for the next one.
    EXPECT_EQ(Parse(cases[2].Bytes, 1000, limits).Used, cases[2].Bytes.size() - 3);
}

// What RFC 9112 asks a server to refuse, so that it never reads a request otherwise than a proxy in
// front of it did: line ends other than CR LF, blanks around a chunk size, and a transfer coding
// on HTTP/1.0 (where only the length frames a body). Each next to the accepted form it imitates.
TEST(HttpParser, RefusesFramingThatAProxyCouldReadOtherwise)
{
    const std::string chunked = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case {
        std::string Bytes;
        int Status;  // 0: accepted, the body "hello"
    };
    const std::vector<Case> cases = {
        // Line ends of the head.
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", 0},
        {"GET / HTTP/1.1\nHost: x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: x\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: x\r\n\n", 400},
        {"GET / HTTP/1.1\n\n", 400},
        {"GET / HTTP/1.1\r\nX: a\rb\r\n\r\n", 400},
        {"\r\nGET / HTTP/1.1\r\n\r\n", 0},
        {"\nGET / HTTP/1.1\r\n\r\n", 400},
        {"\rGET / HTTP/1.1\r\n\r\n", 400},
        // Chunk sizes and the lines around the chunks.
        {chunked + "5\r\nhello\r\n0\r\n\r\n", 0},
        {chunked + "5;n=v\r\nhello\r\n0\r\n\r\n", 0},
        {chunked + " 5\r\nhello\r\n0\r\n\r\n", 400},
        {chunked + "5 \r\nhello\r\n0\r\n\r\n", 400},
        {chunked + "5\t\r\nhello\r\n0\r\n\r\n", 400},
        {chunked + "5 ;n=v\r\nhello\r\n0\r\n\r\n", 400},
        {chunked + "+5\r\nhello\r\n0\r\n\r\n", 400},
        {chunked + "0x5\r\nhello\r\n0\r\n\r\n", 400},
        {chunked + "5;\x01\r\nhello\r\n0\r\n\r\n", 400},
        {chunked + "5\nhello\r\n0\r\n\r\n", 400},
        {chunked + "5\r\nhello\n0\r\n\r\n", 400},
        {chunked + "5\r\nhello\r\n0\n\r\n", 400},
        {chunked + "5\r\nhello\r\n0\r\nT: 1\n\r\n", 400},
        {chunked + "5\r\nhello\r\n0\r\n\n", 400},
        // Transfer codings belong to HTTP/1.1.
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 0},
        {"POST / HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", 0},
        {"POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        for (const size_t step : {c.Bytes.size(), size_t(1)}) {
            const TOutcome outcome = Parse(c.Bytes, step, THttpParseLimits{});
            EXPECT_EQ(outcome.State, c.Status == 0 ? TState::Done : TState::Failed) << c.Bytes << " in pieces of " << step;
            EXPECT_EQ(outcome.Status, c.Status) << c.Bytes << " in pieces of " << step;
            if (c.Status == 0 && c.Bytes.rfind("POST", 0) == 0) {
                EXPECT_EQ(outcome.Body, "hello") << c.Bytes;
            }
        }
    }
}

TEST(HttpParser, ReadsTheRequestsHead)
{
    THttpRequestParser parser{THttpParseLimits{}};
    const std::string head = "PUT /api/a%20b%2Fc?x=%41 HTTP/1.0\r\nConnection: Keep-Alive\r\nExpect: 100-Continue\r\n"
                             "Content-Length: 2\r\n\r\n";
    EXPECT_EQ(parser.Feed(head.data(), head.size()), head.size());
    EXPECT_EQ(parser.State(), TState::Body);
    EXPECT_EQ(parser.Request().method, "PUT");
    EXPECT_EQ(parser.Request().path, "/api/a b/c");
    EXPECT_EQ(parser.Request().target, "/api/a%20b%2Fc?x=%41");
    EXPECT_TRUE(parser.KeepAlive());
    EXPECT_TRUE(parser.ExpectsContinue());
    EXPECT_EQ(parser.DeclaredLength(), 2u);

    struct Case {
        const char* Head;
        bool KeepAlive;
    };
    for (const Case& c : {Case{"GET / HTTP/1.1\r\n\r\n", true}, Case{"GET / HTTP/1.1\r\nConnection: TE, close\r\n\r\n", false},
                          Case{"GET / HTTP/1.0\r\n\r\n", false}}) {
        THttpRequestParser p{THttpParseLimits{}};
        p.Feed(c.Head, std::char_traits<char>::length(c.Head));
        EXPECT_EQ(p.KeepAlive(), c.KeepAlive) << c.Head;
    }
}

TEST(RequestLog, EscapesWhatCouldHideOrBreakALine)
{
    struct Case {
        std::string In;
        size_t Max;
        std::string Out;
    };
    const std::vector<Case> cases = {
        {"plain /path?a=b", 100, "plain /path?a=b"},
        {std::string("a\0b\nc\rd\x1b[2Je\x7f", 13), 100, R"(a\x00b\x0Ac\x0Dd\x1B[2Je\x7F)"},
        {"back\\slash", 100, R"(back\\slash)"},
        {"caf\xc3\xa9 \xe2\x82\xac", 100, "caf\xc3\xa9 \xe2\x82\xac"},
        {"\xff\xc3(\xc0\xaf\xed\xa0\x80", 100, R"(\xFF\xC3(\xC0\xAF\xED\xA0\x80)"},
        {"a\xc2\x85" "b\xe2\x80\xa8" "c\xe2\x80\xae", 100, R"(a\u0085b\u2028c\u202E)"},
        {std::string(50, 'x'), 10, "xxxxxxxxxx...(+40 bytes)"},
        {std::string(20, '\x01'), 10, R"(\x01\x01...(+18 bytes))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRequestLog::Escaped(c.In, c.Max), c.Out);

    // A field before others: nothing in it reads as the gap to the next field or as an empty one.
    const std::vector<Case> fields = {
        {"/a b", 100, R"(/a\x20b)"},
        {"/a\tb", 100, R"(/a\x09b)"},
        {"/a\xc2\xa0" "b\xe3\x80\x80" "c\xe2\x80\x8b", 100, R"(/a\u00A0b\u3000c\u200B)"},
        {"-", 100, R"(\x2D)"},
        {"a-b", 100, "a-b"},
        {"caf\xc3\xa9", 100, "caf\xc3\xa9"},
    };
    for (const Case& c : fields)
        EXPECT_EQ(TRequestLog::EscapedField(c.In, c.Max), c.Out) << c.In;
}
