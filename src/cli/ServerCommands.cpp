// brisavent-cli server ...: the loading chain, the portal login and raw table reads against the
// configured product server, or against a local one started for the command.

#include "Commands.h"

#include "AppMetaData.h"
#include "BrisaventDB.h"
#include "ProductCatalogue.h"
#include "ConnectRUZ.h"
#include "HttpClient.h"
#include "MessageNumbers.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "ServerConfig.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brisavent::cli {

namespace {

const QString kServerUsage = QStringLiteral("server load | server login EMAIL PASSWORD | server table NAME [--filter FILTER]");

// The servers to talk to; a local one is started (and stopped with Local) when none is configured.
bool Connect(TServerConfig& Config, TLocalServer& Local)
{
    QString error;
    if (ConnectServers(Config, Local, true, error))
        return true;
    Fail(error);
    return false;
}

int Load()
{
    TServerConfig config;
    TLocalServer local;
    if (!Connect(config, local))
        return 1;
    auto meta = TAppMetaData::SetupMetaData();
    const TRestEndpoint end{config.ProductServer, config.ApiKey, 60000};
    TDreamFactory::AccessRegister(*meta->GetDatabase(DB_ActiveUser), end);
    TDreamFactory::AccessRegister(*meta->GetDatabase(DB_Products), end);
    QElapsedTimer timer;
    timer.start();
    TBrisaventDB::Setup(end);
    TBrisaventDB::LoadProductDB();
    const bool finished = TBrisaventDB::WaitLoaded(600000);
    const TLoadingState state = TBrisaventDB::GetLoadingState();
    int code = 0;
    if (!finished) {
        code = Fail(QStringLiteral("the loading did not finish in time"));
    } else if (state.State != TLoadingState::Loaded) {
        code = Fail(TBaseMsg::GetUnicodeString(state.MsgNr, state.Params));
    } else {
        QJsonObject counts;
        counts.insert(QStringLiteral("Tbl_Product"), qint64(TProductCatalogue::GetProducts().size()));
        counts.insert(QStringLiteral("Tbl_Translation"), qint64(TProductCatalogue::GetTranslations().size()));
        counts.insert(QStringLiteral("Tbl_IndirectData"), qint64(TProductCatalogue::GetIndirectData().size()));
        counts.insert(QStringLiteral("Tbl_Photo100"), qint64(TProductCatalogue::GetPhotos().size()));
        QJsonObject result;
        result.insert(QStringLiteral("server"), config.ProductServer.toString());
        result.insert(QStringLiteral("tables"), counts);
        result.insert(QStringLiteral("seconds"), double(timer.elapsed()) / 1000.0);
        Print(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented)).trimmed());
    }
    TBrisaventDB::Shutdown();
    return code;
}

int Login(const QString& email, const QString& password)
{
    if (const int msg = CheckEmailAddress(email))
        return Fail(TBaseMsg::GetUnicodeString(msg), 2);
    TServerConfig config;
    TLocalServer local;
    if (!Connect(config, local))
        return 1;
    TORO_Connection connection(config.Portal);
    const TLoginResult result = connection.Login(email, password);
    if (result == TLoginResult::Accepted) {
        Print(QStringLiteral("accepted"));
        return 0;
    }
    return Fail(TBaseMsg::GetUnicodeString(TORO_Connection::MessageFor(result)));
}

int Table(const QString& name, const QString& filter)
{
    TServerConfig config;
    TLocalServer local;
    if (!Connect(config, local))
        return 1;
    const TRestEndpoint end{config.ProductServer, config.ApiKey, 60000};
    platform::THttpResponse response;
    const int failure = TRestProtocol::TrySend(end, "GET", TRestProtocol::ReadUrl(end, name, filter), {}, kMsgReadRefused, response);
    // The same messages as the program's own reads; the server's URL stands for the database.
    const QString database = config.ProductServer.toString();
    TTableAnswer answer;
    if (failure != 0)
        return Fail(TBaseMsg::GetUnicodeString(failure, TRestProtocol::FailureParams(failure, name, database)) +
                    (response.Answered() ? QStringLiteral(" (HTTP %1)").arg(response.Status) : QStringLiteral(" (%1)").arg(response.Error)));
    if (!TRestProtocol::TryParseAnswer(response.Body, answer))
        return Fail(TBaseMsg::GetUnicodeString(kMsgAnswerUnreadable, QStringList{database}));
    QJsonArray records;
    for (const TPlainRecord& record : answer.Records) {
        QJsonObject o;
        for (const auto& [field, text] : record.Fields)
            o.insert(field, text.isNull() ? QJsonValue() : QJsonValue(text));
        records.append(o);
    }
    Print(QString::fromUtf8(QJsonDocument(records).toJson(QJsonDocument::Indented)).trimmed());
    return 0;
}

int Server(const QStringList& args)
{
    if (args.size() == 1 && args[0] == u"load")
        return Load();
    if (args.size() == 3 && args[0] == u"login")
        return Login(args[1], args[2]);
    if ((args.size() == 2 || args.size() == 4) && args[0] == u"table") {
        if (args.size() == 4 && args[2] != u"--filter")
            return UsageError(kServerUsage);
        return Table(args[1], args.size() == 4 ? args[3] : QString());
    }
    return UsageError(kServerUsage);
}

} // namespace

std::vector<TCommand> ServerCommands()
{
    return {{QStringLiteral("server"), kServerUsage, Server}};
}

} // namespace brisavent::cli
