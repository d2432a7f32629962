#include "HttpClient.h"

#include "RegularFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <memory>

namespace brisavent::platform {

namespace {

QMutex& CaMutex()
{
    static QMutex m;
    return m;
}

QList<QSslCertificate>& ExtraCas()
{
    static QList<QSslCertificate> cas;
    return cas;
}

// A manager belongs to the thread that made it.
thread_local std::unique_ptr<QNetworkAccessManager> t_Manager;
// Connections keep the TLS settings they were opened with: a manager drops its connections when
// the trusted certificates changed since it last ran a request.
std::atomic<int> g_CaGeneration{0};
thread_local int t_SeenCaGeneration = 0;

QNetworkAccessManager& Manager()
{
    std::unique_ptr<QNetworkAccessManager>& manager = t_Manager;
    if (!manager) {
        // The main thread's manager must go while the application object still exists: what it
        // leaves for deletion would otherwise never be freed.
        static std::once_flag registered;
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            std::call_once(registered, [] { qAddPostRoutine(&THttpClient::ReleaseThread); });
        manager = std::make_unique<QNetworkAccessManager>();
        // Redirects are followed only to the same scheme, host and port: one elsewhere would carry
        // the API key or a posted password along, or fall back from https to plain http.
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *manager;
}

// A server that sends a request round more often than this is not answering it.
constexpr int kMaxRedirects = 5;

THttpFailure FailureOf(QNetworkReply::NetworkError Error)
{
    switch (Error) {
    case QNetworkReply::TimeoutError: return THttpFailure::TimedOut;
    case QNetworkReply::RemoteHostClosedError: return THttpFailure::Closed;
    case QNetworkReply::SslHandshakeFailedError: return THttpFailure::Tls;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError: return THttpFailure::Redirect;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::UnknownContentError: return THttpFailure::Protocol;
    default: return THttpFailure::Unreachable;
    }
}

} // namespace

void THttpClient::CloseConnections()
{
    if (t_Manager)
        t_Manager->clearConnectionCache();
}

void THttpClient::ReleaseThread()
{
    t_Manager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool THttpClient::SetExtraCaFile(const QString& Path)
{
    QList<QSslCertificate> certs;
    if (!Path.isEmpty()) {
        QFile f;
        if (OpenRegularFile(f, Path) != TOpenResult::Opened)
            return false;
        certs = QSslCertificate::fromData(f.read(4 * 1024 * 1024), QSsl::Pem);
        if (certs.isEmpty())
            return false;
    }
    const QMutexLocker lock(&CaMutex());
    ExtraCas() = certs;
    ++g_CaGeneration;
    return true;
}

THttpResponse THttpClient::Execute(const THttpRequest& Request)
{
    THttpResponse response;
    const auto fail = [&response](THttpFailure Failure, const QString& Error) {
        response.Status = 0;
        response.Body.clear();
        response.Failure = Failure;
        response.Error = Error.isEmpty() ? QStringLiteral("no answer") : Error;
        return response;
    };
    if (!Request.Url.isValid() || (Request.Url.scheme() != u"http" && Request.Url.scheme() != u"https"))
        return fail(THttpFailure::InvalidAddress, QStringLiteral("invalid address %1").arg(Request.Url.toString()));
    QNetworkRequest req(Request.Url);
    req.setMaximumRedirectsAllowed(kMaxRedirects);
    // Answers come as they are: compressed streaming from the server ran at a fraction of the
    // plain rate on loopback, and an inflated answer could grow past the size limit unseen.
    bool encodingGiven = false;
    for (const auto& header : Request.Headers)
        encodingGiven = encodingGiven || header.first.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
    if (!encodingGiven)
        req.setRawHeader("Accept-Encoding", "identity");
    for (const auto& [name, value] : Request.Headers)
        req.setRawHeader(name, value);
    if (Request.Url.scheme() == u"https") {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        const QMutexLocker lock(&CaMutex());
        if (!ExtraCas().isEmpty())
            ssl.addCaCertificates(ExtraCas());
        req.setSslConfiguration(ssl);
    }

    QNetworkAccessManager& manager = Manager();
    if (const int generation = g_CaGeneration.load(); generation != t_SeenCaGeneration) {
        manager.clearConnectionCache();
        t_SeenCaGeneration = generation;
    }
    std::unique_ptr<QNetworkReply> reply(
        Request.Body.isEmpty() && Request.Method == "GET" ? manager.get(req)
                                                           : manager.sendCustomRequest(req, Request.Method, Request.Body));
    QEventLoop loop;
    // Why this side ended the exchange; None while it runs or when the network ended it.
    THttpFailure stopped = THttpFailure::None;
    QString stopReason;
    const auto stop = [&](THttpFailure Failure, const QString& Reason) {
        if (stopped != THttpFailure::None)
            return;
        stopped = Failure;
        stopReason = Reason;
        reply->abort();
    };
    const QString host = Request.Url.host();
    const QString tooLargeText = QStringLiteral("the answer of %1 is larger than %2 bytes").arg(host).arg(Request.MaxResponseBytes);
    const auto tooLarge = [&] { stop(THttpFailure::TooLarge, tooLargeText); };
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        stop(THttpFailure::TimedOut, QStringLiteral("%1 sent nothing for %2 ms").arg(host).arg(Request.TimeoutMs));
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        stop(THttpFailure::DeadlineExceeded, QStringLiteral("%1 did not complete its answer within %2 ms").arg(host).arg(Request.DeadlineMs));
    });
    // Hands what has arrived to the caller's sink (large downloads); a refusal cancels the transfer.
    const auto deliver = [&] {
        const QByteArray piece = reply->readAll();
        response.Received += piece.size();
        if (stopped == THttpFailure::None && !piece.isEmpty() && !Request.OnData(piece))
            stop(THttpFailure::Cancelled, QStringLiteral("the transfer was cancelled"));
    };
    const auto progressed = [&idle] { idle.start(); };
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, progressed);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        progressed();
        // A declared length over the limit is refused before any of the body arrives.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        response.ContentLength = length.isValid() ? length.toLongLong() : -1;
        if (length.isValid() && length.toLongLong() > Request.MaxResponseBytes)
            tooLarge();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        progressed();
        if (received > Request.MaxResponseBytes)
            tooLarge();
        else if (Request.OnProgress)
            Request.OnProgress(received, total);
    });
    if (Request.OnData)
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, deliver);
    if (!reply->isFinished()) {
        idle.start(std::max(1, Request.TimeoutMs));
        deadline.start(std::max(1, Request.DeadlineMs));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    idle.stop();
    deadline.stop();

    if (Request.OnData && stopped == THttpFailure::None)
        deliver();
    if (stopped != THttpFailure::None)
        return fail(stopped, stopReason);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.Status = status.isValid() ? status.toInt() : 0;
    response.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    response.ContentLength = length.isValid() ? length.toLongLong() : -1;
    if (!Request.OnData) {
        response.Body = reply->readAll();
        response.Received = response.Body.size();
    }
    if (response.Body.size() > Request.MaxResponseBytes)
        return fail(THttpFailure::TooLarge, tooLargeText);
    // An HTTP error status is an answer; a failure without one, a success whose body did not
    // arrive whole, or a redirect the client stopped following, is a transport error.
    const bool successStatus = response.Status >= 200 && response.Status < 300;
    const bool redirectRefused = FailureOf(reply->error()) == THttpFailure::Redirect;
    if (response.Status == 0 || redirectRefused || (successStatus && reply->error() != QNetworkReply::NoError))
        return fail(FailureOf(reply->error()), reply->errorString());
    return response;
}

} // namespace brisavent::platform
