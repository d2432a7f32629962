#pragma once
// The HTTP client the program's server traffic goes through: synchronous requests with an idle
// time-out and an overall deadline over QtNetwork, certificates checked against the system's roots
// (and an extra CA file when one is configured), one network manager per thread. Redirects are
// followed only within the origin of the request (same scheme, host and port), so neither the API
// key nor a posted password ever reaches another server and https never falls back to http.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

namespace brisavent::platform {

struct THttpRequest {
    QByteArray Method = "GET";
    QUrl Url;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    // The longest wait for the next bytes (connecting, sending, receiving).
    int TimeoutMs = 30000;
    // The longest the whole exchange may take, however steadily bytes trickle in.
    int DeadlineMs = 120000;
    // Answers larger than this are cut off and reported as a transport failure.
    qint64 MaxResponseBytes = 256LL * 1024 * 1024;
    // When set, the answer's body is handed over in pieces as it arrives instead of being kept in
    // the response (large downloads); returning false ends the transfer as cancelled.
    std::function<bool(const QByteArray& Piece)> OnData;
    // Bytes received so far and the announced total (-1 when unknown), as they arrive.
    std::function<void(qint64 Received, qint64 Total)> OnProgress;
};

// Why no answer arrived.
enum class THttpFailure {
    None,
    InvalidAddress,    // not an http or https address
    Unreachable,       // no connection: refused, unknown host, no route
    TimedOut,          // nothing arrived within the idle time-out
    DeadlineExceeded,  // the exchange took longer than the deadline
    Closed,            // the server closed the connection before the answer was complete
    TooLarge,          // the answer is larger than MaxResponseBytes
    Tls,               // no secure connection (certificate or handshake refused)
    Redirect,          // sent on to another origin, or redirected too often
    Protocol,          // what came back is not a readable HTTP answer
    Cancelled,         // the caller's OnData refused more
};

struct THttpResponse {
    int Status = 0;           // HTTP status; 0 when no answer arrived
    QByteArray Body;
    QByteArray ContentType;
    qint64 ContentLength = -1; // the announced length of the body; -1 when none was announced
    qint64 Received = 0;       // bytes of the body received
    THttpFailure Failure = THttpFailure::None;
    QString Error;            // what went wrong, for logs and tools; empty when an answer arrived
    bool Answered() const { return Failure == THttpFailure::None; }
    bool Ok() const { return Answered() && Status >= 200 && Status < 300; }
};

class THttpClient {
public:
    THttpClient() = delete;
    // Runs the request and waits for its answer, the time-out, the deadline or a failure. User
    // input is not processed meanwhile, so nothing can re-enter the caller.
    static THttpResponse Execute(const THttpRequest& Request);
    // Trusts the CA certificates of a PEM file in addition to the system's (empty: none).
    // False when the file cannot be read or holds no certificate.
    static bool SetExtraCaFile(const QString& Path);
    // Closes the kept-alive connections of this thread (before a server it talked to stops).
    static void CloseConnections();
    // Frees this thread's network manager and what it left for deletion; a worker thread calls
    // it before it ends, since nothing runs its event loop afterwards.
    static void ReleaseThread();
};

} // namespace brisavent::platform
