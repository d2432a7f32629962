#include "BackendServer.h"

#include "Certificates.h"
#include "FilterParser.h"
#include "Passwords.h"
#include "PortalPages.h"
#include "ServerConfig.h"
#include "TableStore.h"
#include "XmlBodies.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace brisavent::backend {

namespace {

constexpr const char* kXmlType = "application/xml";
constexpr const char* kJsonApiType = "application/vnd.api+json";
constexpr const char* kHtmlType = "text/html; charset=utf-8";
const std::string kTablePrefix = TRestProtocol::TablePath;

std::string Std(const QString& Text) { return Text.toStdString(); }
QString FromStd(const std::string& Text) { return QString::fromUtf8(Text.data(), qsizetype(Text.size())); }

void Xml(httplib::Response& Res, int Status, const QByteArray& Body)
{
    Res.status = Status;
    Res.set_content(Body.constData(), size_t(Body.size()), kXmlType);
}

void XmlError(httplib::Response& Res, int Status, const QString& Message)
{
    Xml(Res, Status, ErrorXml(Status, Message));
}

void JsonApi(httplib::Response& Res, int Status, const QJsonObject& Body)
{
    Res.status = Status;
    Res.set_content(QJsonDocument(Body).toJson(QJsonDocument::Compact).toStdString(), kJsonApiType);
}

QJsonObject JsonApiError(int Status, const QString& Title, const QString& Detail)
{
    return {{QStringLiteral("errors"), QJsonArray{QJsonObject{{QStringLiteral("status"), QString::number(Status)},
                                                              {QStringLiteral("title"), Title},
                                                              {QStringLiteral("detail"), Detail}}}}};
}


void Html(httplib::Response& Res, int Status, const QString& Page)
{
    Res.status = Status;
    Res.set_content(Std(Page), kHtmlType);
}

// The language of a portal page: what the program asks for ("lang" in the address or the form),
// else what the browser prefers.
int PageLanguage(const httplib::Request& Req, const QString& FormLang = {})
{
    const QString asked = Req.has_param("lang") ? FromStd(Req.get_param_value("lang")) : FormLang;
    return PortalLanguage(asked, FromStd(Req.get_header_value("Accept-Language")));
}

bool SameSecret(const std::string& A, const QString& B)
{
    const std::string b = Std(B);
    return A.size() == b.size() && CRYPTO_memcmp(A.data(), b.data(), A.size()) == 0;
}

// A plausible e-mail address: one "@" with text on both sides, no blanks or controls.
bool IsEmailAddress(const QString& Email)
{
    if (Email.size() > 254 || Email.count(u'@') != 1 || Email.startsWith(u'@') || Email.endsWith(u'@'))
        return false;
    for (QChar c : Email)
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u'"')
            return false;
    return true;
}

QString StatusReason(int Status)
{
    switch (Status) {
    case 400: return QStringLiteral("Bad request");
    case 401: return QStringLiteral("Unauthorized");
    case 404: return QStringLiteral("Not found");
    case 405: return QStringLiteral("Method not allowed");
    case 413: return QStringLiteral("Request too large");
    case 414: return QStringLiteral("Request address too long");
    case 431: return QStringLiteral("Request headers too large");
    case 500: return QStringLiteral("Internal server error");
    default: return QStringLiteral("Error %1").arg(Status);
    }
}

// The query of a request, read from its target as sent: split at "&", each pair at its first
// "=", percent-decoded. A "+" stays a plus sign (filters carry numbers such as 1e+5).
std::vector<std::pair<QString, QString>> QueryOf(const httplib::Request& Req)
{
    std::vector<std::pair<QString, QString>> items;
    const size_t mark = Req.target.find('?');
    if (mark == std::string::npos)
        return items;
    const QByteArray query = QByteArray::fromStdString(Req.target.substr(mark + 1));
    for (const QByteArray& pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        items.emplace_back(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return items;
}

// The values of one query key, in order.
QStringList QueryValues(const httplib::Request& Req, const QString& Key)
{
    QStringList values;
    for (const auto& [key, value] : QueryOf(Req))
        if (key == Key)
            values << value;
    return values;
}

// Request timing for the log: set when routing starts, on the thread that also logs.
thread_local std::chrono::steady_clock::time_point t_RequestStart;
thread_local bool t_Timed = false;

} // namespace

QString DefaultApiKey()
{
    return QString::fromLatin1(TServerConfig::DefaultApiKey());
}

QString ConfiguredApiKey()
{
    return QString::fromLatin1(TServerConfig::Load().ApiKey);
}

bool IsLoopbackHost(const QString& Host)
{
    if (Host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(Host);
    return !address.isNull() && address.isLoopback();
}

struct TBackendServer::TImpl {
    TServerOptions Options;
    std::unique_ptr<TTableStore> Store;
    TCertificateFiles Certificates;
    std::unique_ptr<httplib::Server> Http;
    std::thread Listener;
    std::FILE* Log = nullptr;
    std::mutex LogMutex;
    QString DummyHash;  // compared against when an account is unknown, so timing tells nothing

    ~TImpl()
    {
        if (Log)
            std::fclose(Log);
    }

    QString DownloadDir() const { return Options.DataDir + QStringLiteral("/downloads"); }

    void WriteLog(const httplib::Request& Req, const httplib::Response& Res)
    {
        const double ms = t_Timed ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_RequestStart).count() : 0.0;
        t_Timed = false;
        if (!Log)
            return;
        QStringList query;
        for (const auto& [key, value] : QueryOf(Req))
            query << key + u'=' + value;
        QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + u' ' + FromStd(Req.method) + u' ' +
                       FromStd(Req.path) + u' ' + (query.isEmpty() ? QStringLiteral("-") : query.join(u'&')) + u' ' +
                       QString::number(Req.body.size()) + u' ' + QString::number(Res.status) + u' ' +
                       QString::number(ms, 'f', 3) + QStringLiteral("ms");
        // One record per line, whatever the request carried.
        line.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
        const QByteArray bytes = line.toUtf8() + '\n';
        std::lock_guard lock(LogMutex);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), Log);
        std::fflush(Log);
    }

    const TServerTable* TableOf(const httplib::Request& Req, httplib::Response& Res)
    {
        const QString name = FromStd(Req.matches[1].str());
        const TServerTable* table = Store->FindTable(name);
        if (!table)
            XmlError(Res, 404, QStringLiteral("Table \"%1\" does not exist.").arg(name.left(64)));
        return table;
    }

    // The filter of the request; false (with the answer set) when it is refused. Required
    // filters guard updates and deletes against touching a whole table.
    bool FilterOf(const httplib::Request& Req, httplib::Response& Res, const TServerTable& Table, bool Required, TSqlFilter& Filter)
    {
        const QStringList given = QueryValues(Req, QStringLiteral("filter"));
        if (given.size() > 1) {
            XmlError(Res, 400, QStringLiteral("Only one filter is accepted."));
            return false;
        }
        if (given.isEmpty() || given.front().trimmed().isEmpty()) {
            if (Required) {
                XmlError(Res, 400, QStringLiteral("A filter is required."));
                return false;
            }
            return true;
        }
        const TFilterResult parsed = ParseFilter(given.front(), Table);
        if (!parsed.Ok) {
            XmlError(Res, 400, parsed.Error);
            return false;
        }
        Filter = parsed.Filter;
        return true;
    }

    void GetTable(const httplib::Request& Req, httplib::Response& Res)
    {
        const TServerTable* table = TableOf(Req, Res);
        if (!table)
            return;
        std::vector<int> fields;
        const QStringList given = QueryValues(Req, QStringLiteral("fields"));
        const QString wanted = given.isEmpty() ? QStringLiteral("*") : given.front().trimmed();
        if (wanted.isEmpty() || wanted == u"*") {
            for (int i = 0; i < int(table->Fields.size()); ++i)
                fields.push_back(i);
        } else {
            for (const QString& name : wanted.split(u',')) {
                const TServerField* f = table->FindField(name.trimmed());
                if (!f) {
                    XmlError(Res, 400, QStringLiteral("\"%1\" is not a field of %2.").arg(name.trimmed().left(64), table->Name));
                    return;
                }
                fields.push_back(int(f - table->Fields.data()));
            }
        }
        TSqlFilter filter;
        if (!FilterOf(Req, Res, *table, false, filter))
            return;
        Xml(Res, 200, RecordsXml(*table, Store->Select(*table, filter), fields));
    }

    void PostTable(const httplib::Request& Req, httplib::Response& Res)
    {
        const TServerTable* table = TableOf(Req, Res);
        if (!table)
            return;
        const TBodyResult body = ParseRecordsBody(QByteArray::fromRawData(Req.body.data(), qsizetype(Req.body.size())), *table);
        if (!body.Ok) {
            XmlError(Res, 400, body.Error);
            return;
        }
        std::vector<std::int64_t> ids;
        Store->InTransaction([&] {
            for (const TFieldValues& record : body.Records)
                ids.push_back(Store->Insert(*table, record));
        });
        Xml(Res, 200, IdsXml(ids));
    }

    // Update and delete: the records the required filter selects; 404 when there are none.
    template <typename F>
    void ChangeRecords(const httplib::Request& Req, httplib::Response& Res, F&& Change)
    {
        const TServerTable* table = TableOf(Req, Res);
        TSqlFilter filter;
        if (!table || !FilterOf(Req, Res, *table, true, filter))
            return;
        std::optional<std::vector<std::int64_t>> ids = Change(*table, filter);
        if (!ids)
            return;
        if (ids->empty())
            XmlError(Res, 404, QStringLiteral("No record of %1 matches the filter.").arg(table->Name));
        else
            Xml(Res, 200, IdsXml(*ids));
    }

    void PutTable(const httplib::Request& Req, httplib::Response& Res)
    {
        ChangeRecords(Req, Res, [&](const TServerTable& Table, const TSqlFilter& Filter) -> std::optional<std::vector<std::int64_t>> {
            const TBodyResult body = ParseRecordsBody(QByteArray::fromRawData(Req.body.data(), qsizetype(Req.body.size())), Table);
            if (!body.Ok || body.Records.size() != 1) {
                XmlError(Res, 400, body.Ok ? QStringLiteral("An update carries exactly one resource.") : body.Error);
                return std::nullopt;
            }
            return Store->Update(Table, Filter, body.Records.front());
        });
    }

    void DeleteTable(const httplib::Request& Req, httplib::Response& Res)
    {
        ChangeRecords(Req, Res, [&](const TServerTable& Table, const TSqlFilter& Filter) -> std::optional<std::vector<std::int64_t>> {
            return Store->Delete(Table, Filter);
        });
    }

    void Download(const httplib::Request& Req, httplib::Response& Res)
    {
        const QString name = FromStd(Req.matches[1].str());
        // Plain file names only: no folders, no parent references, no hidden files.
        const bool plain = !name.isEmpty() && name.size() <= 255 && !name.startsWith(u'.') &&
                           std::all_of(name.begin(), name.end(), [](QChar c) {
                               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                                      c == u'.' || c == u'_' || c == u'-' || c == u' ' || c == u'+';
                           });
        const QString root = QFileInfo(DownloadDir()).canonicalFilePath();
        const QFileInfo file(QDir(root).filePath(name));
        if (!plain || root.isEmpty() || !file.isFile() || file.canonicalPath() != root) {
            XmlError(Res, 404, QStringLiteral("File not found."));
            return;
        }
        QFile f(file.canonicalFilePath());
        if (!f.open(QIODevice::ReadOnly)) {
            XmlError(Res, 404, QStringLiteral("File not found."));
            return;
        }
        const QByteArray bytes = f.readAll();
        Res.status = 200;
        Res.set_content(bytes.constData(), size_t(bytes.size()), "application/octet-stream");
    }

    void Login(const httplib::Request& Req, httplib::Response& Res)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(Req.body.data(), qsizetype(Req.body.size())), &error);
        const QJsonObject meta = doc.object().value(QStringLiteral("meta")).toObject();
        const QJsonValue email = meta.value(QStringLiteral("email"));
        const QJsonValue password = meta.value(QStringLiteral("password"));
        if (error.error != QJsonParseError::NoError || !email.isString() || !password.isString()) {
            JsonApi(Res, 400, JsonApiError(400, QStringLiteral("Bad request"),
                                           QStringLiteral("The body must be {\"meta\":{\"email\":...,\"password\":...}}.")));
            return;
        }
        const std::optional<TAccount> account = Store->FindAccount(email.toString().trimmed());
        const bool ok = VerifyPassword(password.toString(), account ? account->PasswordHash : DummyHash) && account;
        if (!ok) {
            JsonApi(Res, 401, JsonApiError(401, QStringLiteral("Invalid credentials"),
                                           QStringLiteral("The e-mail address or the password is not correct.")));
            return;
        }
        unsigned char token[32];
        if (RAND_bytes(token, sizeof token) != 1)
            throw std::runtime_error("no random bytes for a session key");
        const QString key = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(token), sizeof token).toHex());
        // The account's name goes with the key: the program makes it the user's name.
        const QJsonObject customer{{QStringLiteral("type"), QStringLiteral("customers")},
                                   {QStringLiteral("id"), account->Email},
                                   {QStringLiteral("attributes"), QJsonObject{{QStringLiteral("name"), account->Name},
                                                                              {QStringLiteral("email"), account->Email}}}};
        JsonApi(Res, 200, {{QStringLiteral("meta"), QJsonObject{{QStringLiteral("apiKey"), key}}}, {QStringLiteral("data"), customer}});
    }

    void CreateAccount(const httplib::Request& Req, httplib::Response& Res)
    {
        if (Req.method == "GET") {
            Html(Res, 200, AccountFormPage(PageLanguage(Req), {}, {}, {}));
            return;
        }
        const QUrlQuery form(FromStd(Req.body).replace(u'+', u' '));
        const auto field = [&](const char* key) { return form.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
        const int language = PageLanguage(Req, field("lang"));
        const QString email = field("email").trimmed();
        const QString name = field("name").simplified().left(200);
        const QString password = field("password");
        QString problem;
        if (!IsEmailAddress(email))
            problem = QStringLiteral("Please enter a valid e-mail address.");
        else if (password.size() < 8 || password.size() > 1024)
            problem = QStringLiteral("The password must have 8 to 1024 characters.");
        else if (password != field("confirm"))
            problem = QStringLiteral("The two passwords differ.");
        else if (Store->FindAccount(email))
            problem = QStringLiteral("An account with this e-mail address exists already.");
        if (problem.isEmpty()) {
            try {
                Store->AddAccount({email, name, HashPassword(password), false});
            } catch (const TStoreError&) {
                problem = QStringLiteral("An account with this e-mail address exists already.");
            }
        }
        if (!problem.isEmpty()) {
            Html(Res, 400, AccountFormPage(language, email, name, problem));
            return;
        }
        Html(Res, 201, AccountCreatedPage(language, email));
    }

    void ForgotPassword(const httplib::Request& Req, httplib::Response& Res)
    {
        Html(Res, 200, ForgotPasswordPage(PageLanguage(Req)));
    }

    void Route()
    {
        httplib::Server& s = *Http;
        // Keep-alive matters: a new connection per request over loopback costs far more than
        // the request. Each open connection holds a worker, hence the pool and the time-outs.
        s.set_tcp_nodelay(true);
        s.set_keep_alive_max_count(100000);
        s.set_keep_alive_timeout(30);
        s.set_read_timeout(30);
        s.set_write_timeout(30);
        s.set_payload_max_length(Options.MaxBodyBytes);
        s.new_task_queue = [] { return new httplib::ThreadPool(64); };

        s.set_pre_routing_handler([this](const httplib::Request& Req, httplib::Response& Res) {
            t_RequestStart = std::chrono::steady_clock::now();
            t_Timed = true;
            if (Req.path.rfind("/api/v2/", 0) == 0 && !SameSecret(Req.get_header_value(TRestProtocol::KeyHeader), Options.ApiKey)) {
                XmlError(Res, 401, QStringLiteral("Invalid or missing API key."));
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        s.set_logger([this](const httplib::Request& Req, const httplib::Response& Res) { WriteLog(Req, Res); });
        s.set_exception_handler([](const httplib::Request& Req, httplib::Response& Res, std::exception_ptr Error) {
            QString what = QStringLiteral("Internal server error.");
            try {
                std::rethrow_exception(Error);
            } catch (const TStoreError& e) {
                what = QStringLiteral("Storage error: ") + QString::fromUtf8(e.what());
            } catch (...) {
            }
            if (Req.path.rfind("/api/login", 0) == 0)
                JsonApi(Res, 500, JsonApiError(500, QStringLiteral("Server error"), what));
            else
                XmlError(Res, 500, what);
        });
        // Answers the server gives by itself (unknown path, body too large, ...) get a body in
        // the format of the path they were sent to.
        s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& Req, httplib::Response& Res) {
            if (!Res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            const QString reason = StatusReason(Res.status);
            // A request too malformed to have a path is answered as the table API answers.
            if (Req.path.rfind("/api/login", 0) == 0)
                JsonApi(Res, Res.status, JsonApiError(Res.status, reason, reason));
            else if (Req.path.rfind("/customer/", 0) == 0)
                Html(Res, Res.status, PortalPage(PageLanguage(Req), reason, {}));
            else
                XmlError(Res, Res.status, reason + u'.');
            return httplib::Server::HandlerResponse::Handled;
        }));

        const std::string table = kTablePrefix + "([A-Za-z0-9_]{1,64})";
        s.Get(table, [this](const auto& Req, auto& Res) { GetTable(Req, Res); });
        s.Post(table, [this](const httplib::Request& Req, httplib::Response& Res) { PostTable(Req, Res); });
        s.Put(table, [this](const httplib::Request& Req, httplib::Response& Res) { PutTable(Req, Res); });
        s.Delete(table, [this](const httplib::Request& Req, httplib::Response& Res) { DeleteTable(Req, Res); });
        s.Get(Std(kDownloadPath) + "([^/]*)", [this](const auto& Req, auto& Res) { Download(Req, Res); });
        s.Post("/api/login", [this](const httplib::Request& Req, httplib::Response& Res) { Login(Req, Res); });
        s.Get("/customer/account/create/?", [this](const auto& Req, auto& Res) { CreateAccount(Req, Res); });
        s.Post("/customer/account/create/?", [this](const httplib::Request& Req, httplib::Response& Res) { CreateAccount(Req, Res); });
        s.Get("/customer/account/forgotpassword/?", [this](const auto& Req, auto& Res) { ForgotPassword(Req, Res); });
    }
};

TBackendServer::TBackendServer(TServerOptions Options) : v_Impl(std::make_unique<TImpl>())
{
    v_Impl->Options = std::move(Options);
}

TBackendServer::~TBackendServer()
{
    Stop();
}

TTableStore& TBackendServer::Store()
{
    return *v_Impl->Store;
}

void TBackendServer::Open()
{
    TImpl& d = *v_Impl;
    if (d.Options.PlainHttp && !IsLoopbackHost(d.Options.Host))
        throw TServerError("plain HTTP is only served on a loopback address");
    if (d.Options.DataDir.isEmpty() || !QDir().mkpath(d.Options.DataDir) || !QDir().mkpath(d.DownloadDir()))
        throw TServerError("cannot create the data folder " + Std(d.Options.DataDir));
    try {
        d.Store = std::make_unique<TTableStore>(d.Options.Tables);
        d.Store->Open(d.Options.DataDir + QStringLiteral("/brisavent-server.sqlite"));
        if (!d.Options.PlainHttp)
            d.Certificates = EnsureCertificates(d.Options.DataDir, {d.Options.Host});
        d.DummyHash = HashPassword(QStringLiteral("not a password"));
    } catch (const std::exception& e) {
        throw TServerError(e.what());
    }
    const QByteArray logPath = QFile::encodeName(d.Options.DataDir + QStringLiteral("/requests.log"));
    d.Log = std::fopen(logPath.constData(), "ae");
}

void TBackendServer::Start()
{
    TImpl& d = *v_Impl;
    if (!d.Store)
        Open();
    if (d.Options.PlainHttp) {
        d.Http = std::make_unique<httplib::Server>();
    } else {
        d.Http = std::make_unique<httplib::SSLServer>(QFile::encodeName(d.Certificates.ServerCertificate).constData(),
                                                      QFile::encodeName(d.Certificates.ServerKey).constData());
        if (!d.Http->is_valid())
            throw TServerError("cannot load the server certificate");
    }
    d.Route();
    const std::string host = Std(d.Options.Host.compare(u"localhost", Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1") : d.Options.Host);
    if (d.Options.Port == 0) {
        v_Port = d.Http->bind_to_any_port(host);
    } else {
        v_Port = d.Http->bind_to_port(host, d.Options.Port) ? d.Options.Port : -1;
    }
    if (v_Port <= 0)
        throw TServerError("cannot listen on " + host + ":" + std::to_string(d.Options.Port));
    d.Listener = std::thread([&d] { d.Http->listen_after_bind(); });
    // The socket is bound and listening already; wait until the accept loop runs.
    for (int i = 0; i < 5000 && !d.Http->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!d.Http->is_running()) {
        Stop();
        throw TServerError("the server did not start");
    }
}

void TBackendServer::Stop()
{
    TImpl& d = *v_Impl;
    if (d.Http)
        d.Http->stop();
    if (d.Listener.joinable())
        d.Listener.join();
}

QString TBackendServer::BaseUrl() const
{
    QString host = v_Impl->Options.Host;
    if (host.contains(u':'))
        host = u'[' + host + u']';
    return (v_Impl->Options.PlainHttp ? QStringLiteral("http://") : QStringLiteral("https://")) + host + u':' + QString::number(v_Port);
}

QString TBackendServer::CaFile() const
{
    return v_Impl->Options.PlainHttp ? QString() : v_Impl->Certificates.CaCertificate;
}

} // namespace brisavent::backend
