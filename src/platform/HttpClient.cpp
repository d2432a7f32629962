#include "HttpClient.h"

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
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *manager;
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
        QFile f(Path);
        if (!f.open(QIODevice::ReadOnly))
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
    if (!Request.Url.isValid() || (Request.Url.scheme() != u"http" && Request.Url.scheme() != u"https")) {
        response.Error = QStringLiteral("invalid address %1").arg(Request.Url.toString());
        return response;
    }
    QNetworkRequest req(Request.Url);
    req.setTransferTimeout(Request.TimeoutMs);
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
    bool tooLarge = false;
    bool cancelled = false;
    // Hands what has arrived to the caller's sink; a refusal cancels the transfer.
    auto deliver = [&] {
        const QByteArray piece = reply->readAll();
        response.Received += piece.size();
        if (!cancelled && !piece.isEmpty() && !Request.OnData(piece)) {
            cancelled = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (received > Request.MaxResponseBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (Request.OnProgress)
            Request.OnProgress(received, total);
    });
    if (Request.OnData)
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, deliver);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.Status = status.isValid() ? status.toInt() : 0;
    response.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    response.ContentLength = length.isValid() ? length.toLongLong() : -1;
    if (tooLarge) {
        response.Error = QStringLiteral("the answer of %1 is larger than %2 bytes").arg(Request.Url.host()).arg(Request.MaxResponseBytes);
        response.Status = 0;
        return response;
    }
    if (Request.OnData) {
        if (!cancelled)
            deliver();
        if (cancelled) {
            response.Error = QStringLiteral("the transfer was cancelled");
            response.Status = 0;
            return response;
        }
    } else {
        response.Body = reply->readAll();
        response.Received = response.Body.size();
    }
    if (response.Body.size() > Request.MaxResponseBytes) {
        response.Error = QStringLiteral("the answer of %1 is larger than %2 bytes").arg(Request.Url.host()).arg(Request.MaxResponseBytes);
        response.Status = 0;
        response.Body.clear();
        return response;
    }
    // An HTTP error status is an answer; a failure without one, or a success whose body did not
    // arrive whole, is a transport error.
    const bool successStatus = response.Status >= 200 && response.Status < 300;
    if (response.Status == 0 || (successStatus && reply->error() != QNetworkReply::NoError)) {
        response.Error = reply->errorString().isEmpty() ? QStringLiteral("no answer") : reply->errorString();
        response.Status = 0;
        response.Body.clear();
    }
    return response;
}

} // namespace brisavent::platform
