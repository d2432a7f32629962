#pragma once
// Reading one HTTP/1.1 request from the bytes a connection delivers, in whatever pieces they
// arrive. Strict where leniency would let a peer hold memory or confuse framing: bounded request
// line, head and body (chunked bodies counted as they come, so an over-long one is refused at the
// chunk that crosses the bound), one framing only (a Content-Length or "chunked", never both, and
// "chunked" only from HTTP/1.1 on), no folded header lines, every line ended by CR LF and chunk
// sizes without blanks around them (RFC 9112: a server behind a proxy must not read a request
// otherwise than the proxy did). The parser stops at the end of the head so that a request can be refused
// before its body is read.

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace brisavent::backend {

struct THttpParseLimits {
    size_t MaxRequestLine = 16 * 1024;
    size_t MaxHeaderBytes = 32 * 1024;  // the header lines after the request line
    size_t MaxHeaders = 100;
    std::uint64_t MaxBodyBytes = 64u * 1024 * 1024;
};

class THttpRequestParser {
public:
    enum class TState {
        Head,     // reading the request line and headers
        Body,     // the head is complete; the body (if any) follows
        Done,     // the request is complete
        Failed,   // refused: FailStatus() says why
    };

    explicit THttpRequestParser(const THttpParseLimits& Limits);

    // Takes bytes from Data and returns how many it used. It stops after the head (State() becomes
    // Body) and after the end of the request (Done), so that what follows stays with the caller.
    size_t Feed(const char* Data, size_t Size);

    TState State() const { return v_State; }
    // True once a byte of the request has arrived.
    bool Started() const { return v_Started; }
    // 400, 413, 414, 431, 501 or 505 once Failed.
    int FailStatus() const { return v_FailStatus; }

    // The request: method, target, path (percent-decoded), version, headers; body once Done.
    httplib::Request& Request() { return v_Request; }
    const httplib::Request& Request() const { return v_Request; }

    bool KeepAlive() const { return v_KeepAlive; }
    bool ExpectsContinue() const { return v_ExpectContinue; }
    bool Chunked() const { return v_Chunked; }
    // The length a Content-Length announced (0 for chunked bodies and requests without one).
    std::uint64_t DeclaredLength() const { return v_Declared; }

private:
    enum class TBody { Length, ChunkSize, ChunkData, ChunkEnd, Trailers };

    size_t FeedHead(const char* Data, size_t Size);
    size_t FeedBody(const char* Data, size_t Size);
    void ParseHead();
    bool ParseRequestLine(const std::string& Line);
    bool ParseChunkSize();
    void Fail(int Status);

    THttpParseLimits v_Limits;
    TState v_State = TState::Head;
    TBody v_Body = TBody::Length;
    int v_FailStatus = 0;
    bool v_Started = false;
    std::string v_Head;       // the head as received, up to its blank line
    size_t v_LineBytes = 0;   // the request line's length with its end, once it has one
    size_t v_Blank = 0;       // blank-line bytes skipped before the request
    bool v_BlankCr = false;   // the last of them is a CR, whose LF is due
    std::string v_Line;       // a chunk-size or trailer line being read
    size_t v_TrailerBytes = 0;
    std::uint64_t v_Remaining = 0;  // bytes of the body or of the current chunk still to come
    std::uint64_t v_Declared = 0;
    bool v_Chunked = false;
    bool v_KeepAlive = true;
    bool v_ExpectContinue = false;
    httplib::Request v_Request;
};

} // namespace brisavent::backend
