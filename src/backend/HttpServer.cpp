#include "HttpServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <strings.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace brisavent::backend {

namespace {

using TClock = std::chrono::steady_clock;
using TTime = TClock::time_point;

constexpr size_t kReadChunk = 64 * 1024;
// After an answer that leaves unread request bytes behind, the connection reads and drops them
// for a moment before it closes, so that the peer gets the answer rather than a reset.
constexpr auto kLingerTime = std::chrono::milliseconds(500);
constexpr size_t kLingerBytes = 1024 * 1024;
// Bodies are counted against the memory budget in steps of this size as they arrive.
constexpr std::uint64_t kBudgetStep = 1024 * 1024;

std::chrono::milliseconds Ms(int Value)
{
    return std::chrono::milliseconds(Value);
}

const char* Reason(int Status)
{
    switch (Status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

std::string PeerAddress(const sockaddr_storage& Address, int& Port)
{
    char text[INET6_ADDRSTRLEN] = {};
    Port = 0;
    if (Address.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(Address);
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        Port = ntohs(a.sin_port);
    } else if (Address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(Address);
        if (IN6_IS_ADDR_V4MAPPED(&a.sin6_addr))
            inet_ntop(AF_INET, &a.sin6_addr.s6_addr[12], text, sizeof text);
        else
            inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        Port = ntohs(a.sin6_port);
    }
    return text;
}

bool SameName(const std::string& A, const char* B)
{
    return ::strcasecmp(A.c_str(), B) == 0;
}

// The size of the pieces a streamed answer is sent in: what it holds in memory at once.
constexpr size_t kStreamPiece = 256 * 1024;

// The length of an answer's body: a streamed one's as its provider announced.
std::uint64_t BodyLength(const httplib::Response& Res)
{
    return Res.content_provider_ ? Res.content_length_ : Res.body.size();
}

// The serialised head of an answer. The length and the connection's fate are the server's to say.
std::string AnswerHead(const httplib::Response& Res, bool Close)
{
    std::string head = "HTTP/1.1 " + std::to_string(Res.status) + ' ' + Reason(Res.status) + "\r\n";
    for (const auto& [name, value] : Res.headers) {
        if (SameName(name, "Content-Length") || SameName(name, "Connection") || SameName(name, "Transfer-Encoding"))
            continue;
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            continue;
        head += name + ": " + value + "\r\n";
    }
    head += "Content-Length: " + std::to_string(BodyLength(Res)) + "\r\n";
    head += Close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    return head;
}

// A peer that goes away must not end the process: writes to it fail with EPIPE instead.
void BlockSigPipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

} // namespace

std::string AddressKey(const std::string& Address)
{
    in6_addr v6{};
    if (Address.find(':') == std::string::npos || inet_pton(AF_INET6, Address.c_str(), &v6) != 1)
        return Address;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
        return text;
    }
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

struct THttpServer::TImpl {
    THttpLimits Limits;
    THttpHandlers Handlers;
    SSL_CTX* Tls = nullptr;
    int ListenFd = -1;
    int StopFd = -1;
    std::thread Acceptor;
    std::atomic<bool> Stopping{false};
    std::atomic<TTime::rep> StopDeadline{0};
    std::atomic<std::uint64_t> Buffered{0};

    std::mutex Mutex;
    std::condition_variable Ended;
    int Count = 0;
    std::map<std::string, int> PerAddress;
    std::map<std::uint64_t, std::thread> Threads;
    std::vector<std::uint64_t> Finished;
    std::uint64_t NextId = 0;

    ~TImpl()
    {
        if (ListenFd >= 0)
            ::close(ListenFd);
        if (StopFd >= 0)
            ::close(StopFd);
        if (Tls)
            SSL_CTX_free(Tls);
    }

    TTime StopTime() const { return TTime(TTime::duration(StopDeadline.load())); }

    bool Reserve(std::uint64_t Bytes)
    {
        const std::uint64_t before = Buffered.fetch_add(Bytes);
        if (before + Bytes <= Limits.MaxBufferedBytes)
            return true;
        Buffered.fetch_sub(Bytes);
        return false;
    }
    void Release(std::uint64_t Bytes) { Buffered.fetch_sub(Bytes); }

    void FillError(const httplib::Request& Req, httplib::Response& Res, int Status)
    {
        Res = httplib::Response();
        Res.status = Status;
        if (Status == 503)
            Res.set_header("Retry-After", "5");
        if (Handlers.Error)
            Handlers.Error(Req, Res);
    }

    void AcceptLoop();
    void Admit(int Fd, const sockaddr_storage& Address);
    void RunConnection(int Fd, std::string Address, int Port, std::string Key, std::uint64_t Id, TTime Accepted);
    void ReapFinished();
};

namespace {

enum class TIo { Ok, Closed, Timeout, Stopped, Failed };

// One connection: reads requests, hands them over, writes the answers, within the bounds.
class TConnection {
public:
    TConnection(THttpServer::TImpl& Server, int Fd, std::string Address, int Port, TTime Accepted)
        : S(Server), v_Fd(Fd), v_Address(std::move(Address)), v_Port(Port), v_Accepted(Accepted)
    {
    }
    ~TConnection()
    {
        if (v_Ssl) {
            CloseTls();
            SSL_free(v_Ssl);
        }
        ::close(v_Fd);
    }

    void Run()
    {
        if (S.Tls && !Handshake())
            return;
        bool first = true;
        while (ServeOne(first))
            first = false;
    }

private:
    // Waits until the socket is ready for Events, the deadline passes or the server stops. An
    // interruptible wait (idle, head) ends at once on stop; any other gets the stop grace.
    TIo Wait(short Events, TTime Deadline, bool Interruptible)
    {
        for (;;) {
            const bool stopping = S.Stopping.load();
            TTime limit = Deadline;
            if (stopping) {
                if (Interruptible)
                    return TIo::Stopped;
                limit = std::min(limit, S.StopTime());
            }
            const TTime now = TClock::now();
            if (now >= limit)
                return stopping && now >= S.StopTime() ? TIo::Stopped : TIo::Timeout;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - now).count();
            pollfd fds[2] = {{v_Fd, Events, 0}, {S.StopFd, POLLIN, 0}};
            const int r = ::poll(fds, stopping ? 1 : 2, int(std::min<long long>(left, INT_MAX)));
            if (r < 0 && errno != EINTR)
                return TIo::Failed;
            if (r > 0 && fds[0].revents != 0)
                return TIo::Ok;
        }
    }

    // Retries an OpenSSL call that wants the socket ready first.
    TIo SslWait(int Result, TTime Deadline, bool Interruptible)
    {
        switch (SSL_get_error(v_Ssl, Result)) {
        case SSL_ERROR_WANT_READ: return Wait(POLLIN, Deadline, Interruptible);
        case SSL_ERROR_WANT_WRITE: return Wait(POLLOUT, Deadline, Interruptible);
        case SSL_ERROR_ZERO_RETURN: ERR_clear_error(); return TIo::Closed;
        default: ERR_clear_error(); return TIo::Failed;
        }
    }

    bool Handshake()
    {
        v_Ssl = SSL_new(S.Tls);
        if (!v_Ssl || SSL_set_fd(v_Ssl, v_Fd) != 1) {
            ERR_clear_error();
            return false;
        }
        SSL_set_accept_state(v_Ssl);
        const TTime deadline = v_Accepted + Ms(S.Limits.HeadTimeoutMs);
        for (;;) {
            const int r = SSL_do_handshake(v_Ssl);
            if (r == 1)
                return true;
            if (SslWait(r, deadline, true) != TIo::Ok)
                return false;
        }
    }

    // Reads what is there (waiting for it up to the deadline) onto the end of v_In.
    TIo Fill(TTime Deadline, bool Interruptible)
    {
        if (v_Pos > 0) {
            v_In.erase(0, v_Pos);
            v_Pos = 0;
        }
        char buffer[kReadChunk];
        for (;;) {
            if (v_Ssl) {
                size_t got = 0;
                const int r = SSL_read_ex(v_Ssl, buffer, sizeof buffer, &got);
                if (r == 1) {
                    v_In.append(buffer, got);
                    return TIo::Ok;
                }
                if (const TIo io = SslWait(r, Deadline, Interruptible); io != TIo::Ok)
                    return io;
                continue;
            }
            const ssize_t n = ::recv(v_Fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                v_In.append(buffer, size_t(n));
                return TIo::Ok;
            }
            if (n == 0)
                return TIo::Closed;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return TIo::Failed;
            if (const TIo io = Wait(POLLIN, Deadline, Interruptible); io != TIo::Ok)
                return io;
        }
    }

    // Writes all of Bytes within the transfer time of their size: counted from Start, with
    // DoneBefore bytes of the same answer written since then.
    TIo WriteAll(std::string_view Bytes, TTime Start = TClock::now(), std::uint64_t DoneBefore = 0)
    {
        size_t done = 0;
        while (done < Bytes.size()) {
            const TTime deadline = TransferDeadline(Start, DoneBefore + done);
            if (v_Ssl) {
                size_t wrote = 0;
                const int r = SSL_write_ex(v_Ssl, Bytes.data() + done, Bytes.size() - done, &wrote);
                if (r == 1) {
                    done += wrote;
                    continue;
                }
                if (const TIo io = SslWait(r, deadline, false); io != TIo::Ok)
                    return io;
                continue;
            }
            const ssize_t n = ::send(v_Fd, Bytes.data() + done, Bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return TIo::Failed;
            if (const TIo io = Wait(POLLOUT, deadline, false); io != TIo::Ok)
                return io;
        }
        return TIo::Ok;
    }

    // A body or answer of which Done bytes have moved: the base time plus a second per
    // MinBytesPerSecond, so that a steady slow peer finishes and a dripping one does not.
    TTime TransferDeadline(TTime Start, std::uint64_t Done) const
    {
        const auto perByte = std::chrono::duration<double>(1.0 / std::max(1, S.Limits.MinBytesPerSecond));
        return Start + Ms(S.Limits.TransferTimeoutMs) + std::chrono::duration_cast<TClock::duration>(perByte * double(Done));
    }

    // Ends the connection after an answer that may leave request bytes unread: says so to the
    // peer and drops what still arrives for a moment, so that the answer is not lost to a reset.
    // Tells a TLS peer that nothing more comes (once, without waiting for its answer).
    void CloseTls()
    {
        if (v_Ssl && !v_TlsClosed && SSL_is_init_finished(v_Ssl)) {
            SSL_shutdown(v_Ssl);
            ERR_clear_error();
        }
        v_TlsClosed = true;
    }

    void Linger()
    {
        CloseTls();
        ::shutdown(v_Fd, SHUT_WR);
        const TTime until = TClock::now() + kLingerTime;
        size_t dropped = 0;
        char buffer[16 * 1024];
        while (dropped < kLingerBytes) {
            const TTime now = TClock::now();
            if (now >= until)
                break;
            pollfd fd{v_Fd, POLLIN, 0};
            if (::poll(&fd, 1, int(std::chrono::ceil<std::chrono::milliseconds>(until - now).count())) <= 0)
                break;
            const ssize_t n = ::recv(v_Fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0)
                break;
            dropped += size_t(n);
        }
    }

    // Writes an answer and logs the request; false when the connection must end.
    bool Answer(const httplib::Request& Req, httplib::Response& Res, bool Close, TTime Started)
    {
        std::string head = AnswerHead(Res, Close);
        bool written = false;
        if (Res.content_provider_) {
            written = WriteAll(head) == TIo::Ok && Stream(Res);
        } else if (Res.body.size() <= kReadChunk) {
            head += Res.body;  // one write for a small answer
            written = WriteAll(head) == TIo::Ok;
        } else {
            written = WriteAll(head) == TIo::Ok && WriteAll(Res.body) == TIo::Ok;
        }
        if (S.Handlers.Log)
            S.Handlers.Log(Req, Res, std::chrono::duration<double, std::milli>(TClock::now() - Started).count(), v_BodyBytes);
        return written && !Close;
    }

    // Sends a streamed body: its provider is asked for the next piece until the announced length
    // has gone out. A provider that fails or gives nothing leaves the answer short: the caller
    // ends the connection, and the peer sees fewer bytes than announced.
    bool Stream(httplib::Response& Res)
    {
        const TTime start = TClock::now();
        const std::uint64_t length = Res.content_length_;
        std::uint64_t sent = 0;
        bool ok = true;
        httplib::DataSink sink;
        sink.write = [&](const char* Data, size_t Size) {
            const size_t take = size_t(std::min<std::uint64_t>(Size, length - sent));
            ok = ok && WriteAll(std::string_view(Data, take), start, sent) == TIo::Ok;
            if (ok)
                sent += take;
            return ok;
        };
        sink.is_writable = [&] { return ok; };
        sink.done = [] {};
        while (ok && sent < length) {
            const std::uint64_t before = sent;
            bool provided = false;
            try {
                provided = Res.content_provider_(size_t(sent), size_t(std::min<std::uint64_t>(length - sent, kStreamPiece)), sink);
            } catch (...) {
                provided = false;
            }
            if (!provided || sent == before)
                return false;
        }
        Res.content_provider_success_ = ok;
        return ok;
    }

    // An answer of the server's own (the request is refused or broken): the connection ends.
    bool Refuse(const httplib::Request& Req, int Status, TTime Started)
    {
        httplib::Response res;
        S.FillError(Req, res, Status);
        Answer(Req, res, true, Started);
        Linger();
        return false;
    }

    bool ServeOne(bool First)
    {
        THttpRequestParser parser(S.Limits.Parse);
        httplib::Request& req = parser.Request();
        v_BodyBytes = 0;
        req.remote_addr = v_Address;
        req.remote_port = v_Port;
        // The first request's head is due from the connection's start (its handshake included),
        // a later one's from its first byte, after an idle wait.
        TTime started = v_Accepted;
        TTime headDeadline = v_Accepted + Ms(S.Limits.HeadTimeoutMs);
        const TTime idleDeadline = TClock::now() + Ms(S.Limits.IdleTimeoutMs);
        while (parser.State() == THttpRequestParser::TState::Head) {
            if (v_Pos < v_In.size()) {
                const bool wasStarted = parser.Started();
                v_Pos += parser.Feed(v_In.data() + v_Pos, v_In.size() - v_Pos);
                if (!First && !wasStarted && parser.Started()) {
                    started = TClock::now();
                    headDeadline = started + Ms(S.Limits.HeadTimeoutMs);
                }
                continue;
            }
            const bool waiting = !First && !parser.Started();
            const TIo io = Fill(waiting ? idleDeadline : headDeadline, true);
            if (io == TIo::Timeout && !waiting)
                return Refuse(req, 408, started);
            if (io != TIo::Ok)
                return false;
        }
        if (parser.State() == THttpRequestParser::TState::Failed)
            return Refuse(req, parser.FailStatus(), started);

        httplib::Response res;
        const bool bodyToCome = parser.State() == THttpRequestParser::TState::Body;
        if (S.Handlers.Admit && S.Handlers.Admit(req, res)) {
            if (!bodyToCome)
                return Answer(req, res, !parser.KeepAlive() || S.Stopping, started);
            Answer(req, res, true, started);
            Linger();
            return false;
        }

        // The body is counted against the memory budget as it arrives (not as announced, so that
        // announcing a large body and sending none holds nothing back from others), and given
        // back as soon as it is not needed: before an answer is written.
        std::uint64_t reserved = 0;
        struct TRelease {
            THttpServer::TImpl& S;
            std::uint64_t& Bytes;
            ~TRelease() { S.Release(Bytes); }
        } release{S, reserved};
        const auto dropBody = [&] {
            v_BodyBytes = req.body.size();
            std::string().swap(req.body);
            S.Release(reserved);
            reserved = 0;
        };
        const auto refuse = [&](int Status) {
            dropBody();
            return Refuse(req, Status, started);
        };

        if (bodyToCome && parser.ExpectsContinue() && v_Pos == v_In.size() &&
            WriteAll(std::string("HTTP/1.1 100 Continue\r\n\r\n")) != TIo::Ok)
            return false;
        const TTime bodyStart = TClock::now();
        while (parser.State() == THttpRequestParser::TState::Body) {
            if (v_Pos < v_In.size()) {
                v_Pos += parser.Feed(v_In.data() + v_Pos, v_In.size() - v_Pos);
                const std::uint64_t held = req.body.size();
                if (held > reserved) {
                    const std::uint64_t more = std::max(kBudgetStep, held - reserved);
                    if (!S.Reserve(more))
                        return refuse(503);
                    reserved += more;
                }
                continue;
            }
            const TIo io = Fill(TransferDeadline(bodyStart, req.body.size()), false);
            if (io == TIo::Timeout)
                return refuse(408);
            if (io != TIo::Ok)
                return false;
        }
        if (parser.State() == THttpRequestParser::TState::Failed)
            return refuse(parser.FailStatus());

        try {
            S.Handlers.Handle(req, res);
        } catch (...) {
            S.FillError(req, res, 500);
        }
        if (res.status < 100)
            S.FillError(req, res, 404);
        // The answer takes the body's place in the budget: a streamed one the piece in flight.
        dropBody();
        const std::uint64_t held = res.content_provider_ ? kStreamPiece : res.body.size();
        if (S.Reserve(held))
            reserved = held;
        else
            S.FillError(req, res, 503);
        return Answer(req, res, !parser.KeepAlive() || S.Stopping, started);
    }

    THttpServer::TImpl& S;
    int v_Fd;
    SSL* v_Ssl = nullptr;
    bool v_TlsClosed = false;
    std::string v_Address;
    int v_Port;
    TTime v_Accepted;
    std::string v_In;  // bytes received and not yet parsed start at v_Pos
    size_t v_Pos = 0;
    std::uint64_t v_BodyBytes = 0;  // of the request being answered
};

} // namespace

void THttpServer::TImpl::AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{ListenFd, POLLIN, 0}, {StopFd, POLLIN, 0}};
        const int r = ::poll(fds, 2, 1000);
        ReapFinished();
        if (Stopping || (r > 0 && fds[1].revents != 0))
            return;
        if (r <= 0 || fds[0].revents == 0)
            continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(ListenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors or memory: give the connections a moment to end.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        Admit(fd, address);
    }
}

void THttpServer::TImpl::Admit(int Fd, const sockaddr_storage& Address)
{
    int port = 0;
    const std::string address = PeerAddress(Address, port);
    const std::string key = AddressKey(address);
    const int one = 1;
    ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const TTime accepted = TClock::now();
    {
        std::lock_guard lock(Mutex);
        int& mine = PerAddress[key];
        // An address that holds many connections already may not take the share kept for others.
        const int cap = mine < Limits.FewConnections ? Limits.MaxConnections
                                                     : Limits.MaxConnections - std::clamp(Limits.ReservedConnections, 0, Limits.MaxConnections);
        if (Count < cap && mine < Limits.MaxConnectionsPerAddress) {
            try {
                const std::uint64_t id = NextId++;
                Threads.emplace(id, std::thread([this, Fd, address, port, key, id, accepted] {
                    RunConnection(Fd, address, port, key, id, accepted);
                }));
                ++Count;
                ++mine;
                return;
            } catch (const std::system_error&) {
                // No thread to be had: refused like any connection over the limits.
            }
        }
        if (mine == 0)
            PerAddress.erase(key);
    }
    // Over the limits: a plain connection is told so in one write, a TLS one is closed.
    httplib::Request req;
    req.remote_addr = address;
    req.remote_port = port;
    httplib::Response res;
    FillError(req, res, 503);
    if (!Tls) {
        const std::string answer = AnswerHead(res, true) + res.body;
        [[maybe_unused]] const ssize_t n = ::send(Fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        ::shutdown(Fd, SHUT_WR);
    }
    ::close(Fd);
    if (Handlers.Log)
        Handlers.Log(req, res, 0.0, 0);
}

void THttpServer::TImpl::RunConnection(int Fd, std::string Address, int Port, std::string Key, std::uint64_t Id, TTime Accepted)
{
    BlockSigPipe();
    {
        TConnection connection(*this, Fd, std::move(Address), Port, Accepted);
        connection.Run();
    }
    std::lock_guard lock(Mutex);
    --Count;
    if (--PerAddress[Key] <= 0)
        PerAddress.erase(Key);
    Finished.push_back(Id);
    Ended.notify_all();
}

void THttpServer::TImpl::ReapFinished()
{
    std::vector<std::thread> done;
    {
        std::lock_guard lock(Mutex);
        for (std::uint64_t id : Finished) {
            auto it = Threads.find(id);
            if (it != Threads.end()) {
                done.push_back(std::move(it->second));
                Threads.erase(it);
            }
        }
        Finished.clear();
    }
    for (std::thread& t : done)
        t.join();
}

THttpServer::THttpServer(THttpLimits Limits, THttpHandlers Handlers) : v_Impl(std::make_unique<TImpl>())
{
    v_Impl->Limits = std::move(Limits);
    v_Impl->Handlers = std::move(Handlers);
}

THttpServer::~THttpServer()
{
    Stop();
}

void THttpServer::UseTls(const std::string& CertificateFile, const std::string& KeyFile)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    const bool ok = ctx && SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1 &&
                    SSL_CTX_use_certificate_chain_file(ctx, CertificateFile.c_str()) == 1 &&
                    SSL_CTX_use_PrivateKey_file(ctx, KeyFile.c_str(), SSL_FILETYPE_PEM) == 1 && SSL_CTX_check_private_key(ctx) == 1;
    ERR_clear_error();
    if (!ok) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("cannot load the server certificate");
    }
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (v_Impl->Tls)
        SSL_CTX_free(v_Impl->Tls);
    v_Impl->Tls = ctx;
}

int THttpServer::Listen(const std::string& Host, int Port)
{
    TImpl& d = *v_Impl;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(Host.c_str(), std::to_string(Port).c_str(), &hints, &found) != 0 || !found)
        throw THttpListenError("cannot resolve " + Host, 0);
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    // SO_REUSEADDR lets a restarted server bind while its old connections linger; without
    // SO_REUSEPORT the address of a socket that listens is never shared.
    const int one = 1;
    int error = 0;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 512) != 0)
        error = errno;
    ::freeaddrinfo(found);
    if (error != 0) {
        if (fd >= 0)
            ::close(fd);
        throw THttpListenError(std::string("cannot listen on ") + Host + ':' + std::to_string(Port) + ": " + std::strerror(error), error);
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    int port = 0;
    PeerAddress(bound, port);
    if (d.ListenFd >= 0)
        ::close(d.ListenFd);
    d.ListenFd = fd;
    return port;
}

void THttpServer::Start()
{
    TImpl& d = *v_Impl;
    if (d.ListenFd < 0)
        throw THttpListenError("the server does not listen", 0);
    d.StopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.StopFd < 0)
        throw THttpListenError("cannot make an event descriptor", errno);
    d.Acceptor = std::thread([&d] {
        BlockSigPipe();
        d.AcceptLoop();
    });
}

void THttpServer::Stop()
{
    TImpl& d = *v_Impl;
    if (!d.Acceptor.joinable())
        return;
    d.StopDeadline = (TClock::now() + Ms(d.Limits.StopGraceMs)).time_since_epoch().count();
    d.Stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(d.StopFd, &one, sizeof one);
    d.Acceptor.join();
    ::close(d.ListenFd);
    d.ListenFd = -1;
    {
        std::unique_lock lock(d.Mutex);
        if (!d.Ended.wait_until(lock, d.StopTime(), [&d] { return d.Count == 0; }) && d.Handlers.GraceOver) {
            lock.unlock();
            d.Handlers.GraceOver();
            lock.lock();
        }
        d.Ended.wait(lock, [&d] { return d.Count == 0; });
    }
    d.ReapFinished();
}

} // namespace brisavent::backend
