// The client's certificate checks against brisavent-server over HTTPS: refused without the
// server's CA, accepted with it.

#include "ConnectRUZ.h"
#include "DreamFactory.h"
#include "HttpClient.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brisavent;

TEST(Tls, CertificatesAreCheckedAndAnExtraCaIsTrusted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(BRISAVENT_SERVER),
                 {QStringLiteral("--data"), dir.path(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--seed")});
    ASSERT_TRUE(server.waitForStarted(10000));
    while (!server.canReadLine() && server.waitForReadyRead(60000)) {
    }
    const QUrl base(QString::fromUtf8(server.readLine()).trimmed());
    ASSERT_EQ(base.scheme(), u"https") << base.toString().toStdString();

    // Not trusted: no answer, and a login cannot reach the portal.
    platform::THttpClient::SetExtraCaFile(QString());
    platform::THttpRequest request;
    request.Url = base.resolved(QUrl(u"/customer/account/forgotpassword/"_qs));
    const platform::THttpResponse refused = platform::THttpClient::Execute(request);
    EXPECT_FALSE(refused.Answered());
    EXPECT_EQ(refused.Failure, platform::THttpFailure::Tls) << refused.Error.toStdString();
    EXPECT_EQ(TRestProtocol::TransportMessage(refused.Failure), 91); // "No HTTPS connection possible"
    EXPECT_EQ(TORO_Connection(base).Login(u"demo@example.com"_qs, u"demo1234"_qs), TLoginResult::Unreachable);

    // With the server's CA trusted the same requests go through.
    ASSERT_TRUE(platform::THttpClient::SetExtraCaFile(dir.filePath(u"ca.pem"_qs)));
    const platform::THttpResponse page = platform::THttpClient::Execute(request);
    EXPECT_TRUE(page.Ok()) << page.Error.toStdString();
    EXPECT_EQ(TORO_Connection(base).Login(u"demo@example.com"_qs, u"demo1234"_qs), TLoginResult::Accepted);

    EXPECT_FALSE(platform::THttpClient::SetExtraCaFile(dir.filePath(u"missing.pem"_qs)));
    platform::THttpClient::SetExtraCaFile(QString());
    platform::THttpClient::CloseConnections();
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(15000));
}
