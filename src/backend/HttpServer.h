#pragma once
// The connections of brisavent-server: its own accept loop, one thread per connection, and every
// bound a public server needs. A request's head must arrive within a deadline counted from its
// first byte; a body and an answer within a time that grows with their size at a minimum rate;
// connections are counted per client address and in all, with a share of them kept for addresses
// that hold few; bodies and answers held in memory share one budget (a file is sent from disk in
// pieces, and only the piece in flight counts). A request whose head already says it will be refused (too large, no key) is answered
// at once, before its body is read. Stopping ends idle and half-read requests at once and gives
// the requests in flight a short grace to finish.
//
// Requests and answers are carried in cpp-httplib's plain Request and Response structures, so
// that handlers read like any cpp-httplib handler; the library's own server loop is not used (it
// bounds only the time between two reads, keeps a pool thread per open connection, does not bound
// chunked bodies and shares its port with a second server).

#include "HttpParser.h"

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace brisavent::backend {

struct THttpLimits {
    THttpParseLimits Parse;
    int HeadTimeoutMs = 10000;          // a request's head (a new connection's TLS handshake included)
    int IdleTimeoutMs = 15000;          // a kept-alive connection waiting for its next request
    int TransferTimeoutMs = 30000;      // a body or an answer: this much time...
    int MinBytesPerSecond = 32 * 1024;  // ...plus one second for every this many bytes
    int StopGraceMs = 3000;             // the time requests in flight get to finish after Stop()
    int MaxConnections = 512;
    int MaxConnectionsPerAddress = 32;  // per IPv4 address or IPv6 /64 network
    // The last ReservedConnections of MaxConnections are kept for addresses that hold fewer than
    // FewConnections: however many addresses fill the rest, a new client still gets in.
    int ReservedConnections = 128;
    int FewConnections = 4;
    std::uint64_t MaxBufferedBytes = std::uint64_t(1) << 30;  // request bodies and answers held at once
};

struct THttpHandlers {
    // Called once the head is read, before the body: true when Response is the answer already
    // (the body is then never read). May be empty.
    std::function<bool(const httplib::Request&, httplib::Response&)> Admit;
    // Answers a complete request. An exception that escapes is answered with status 500.
    std::function<void(httplib::Request&, httplib::Response&)> Handle;
    // Fills the body of an answer the server gives by itself (Response.status is set: 400, 408,
    // 413, 414, 431, 500, 501, 503, 505). The request holds what was read of it (path, headers),
    // possibly nothing.
    std::function<void(const httplib::Request&, httplib::Response&)> Error;
    // Called after every answer, with the time from the request's first byte to the answer and
    // the size of the body that was read.
    std::function<void(const httplib::Request&, const httplib::Response&, double Ms, std::uint64_t BodyBytes)> Log;
    // Called by Stop() when the grace has passed and requests are still being handled, so that
    // what they wait on can be cut short. May be empty.
    std::function<void()> GraceOver;
};

class THttpListenError : public std::runtime_error {
public:
    THttpListenError(const std::string& What, int Errno) : std::runtime_error(What), v_Errno(Errno) {}
    int Errno() const { return v_Errno; }

private:
    int v_Errno;
};

class THttpServer {
public:
    THttpServer(THttpLimits Limits, THttpHandlers Handlers);
    ~THttpServer();
    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    // Serves TLS 1.2 or later with this certificate chain and key. Throws std::runtime_error.
    void UseTls(const std::string& CertificateFile, const std::string& KeyFile);
    // Binds and listens; Port 0 takes a free port. An address that another socket listens on is
    // refused (Errno EADDRINUSE), never shared. Returns the port. Throws THttpListenError.
    int Listen(const std::string& Host, int Port);
    // Accepts connections on a thread of its own.
    void Start();
    // Stops accepting, ends idle connections and requests whose head is still arriving, lets the
    // requests in flight finish within the grace and waits for every connection. Safe to call twice.
    void Stop();

    struct TImpl;  // the state, known to the source only

private:
    std::unique_ptr<TImpl> v_Impl;
};

// The key connections and logins are counted under: an IPv4 address as it is, an IPv6 address by
// its /64 network (one subscriber's share), an IPv4-mapped IPv6 address as the IPv4 address.
std::string AddressKey(const std::string& Address);

} // namespace brisavent::backend
