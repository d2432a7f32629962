#include "BackendServer.h"

#include "Certificates.h"
#include "ConnectRUZ.h"
#include "FilterParser.h"
#include "Passwords.h"
#include "PortalPages.h"
#include "RequestLog.h"
#include "ServerConfig.h"
#include "ServerMessages.h"
#include "TableStore.h"
#include "XmlBodies.h"

#include <httplib.h>

#include <QDateTime>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>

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

// A JSON:API error; MsgNr, when given, goes in the error's "code" member.
QJsonObject JsonApiError(int Status, const QString& Title, const QString& Detail, int MsgNr = 0)
{
    QJsonObject error{{QStringLiteral("status"), QString::number(Status)}, {QStringLiteral("title"), Title},
                      {QStringLiteral("detail"), Detail}};
    if (MsgNr > 0)
        error.insert(QStringLiteral("code"), QString::number(MsgNr));
    return {{QStringLiteral("errors"), QJsonArray{error}}};
}

void Html(httplib::Response& Res, int Status, const QString& Page)
{
    Res.status = Status;
    Res.set_content(Std(Page), kHtmlType);
}


bool SameSecret(const std::string& A, const QString& B)
{
    const std::string b = Std(B);
    return A.size() == b.size() && CRYPTO_memcmp(A.data(), b.data(), A.size()) == 0;
}

// An e-mail address an account may have: one the login's own check accepts, and plain ASCII in
// the usual form (a dot-atom local part, a domain of letters, digits and hyphens), so that no
// invisible or look-alike character makes two addresses that read alike.
bool IsEmailAddress(const QString& Email)
{
    if (Email.size() > 254 || CheckEmailAddress(Email) != 0 || Email != Email.trimmed())
        return false;
    const qsizetype at = Email.indexOf(u'@');
    const QString local = Email.left(at), domain = Email.mid(at + 1);
    const auto isAlnum = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); };
    const auto dotted = [](const QString& Text, auto PartOk) {
        const QStringList parts = Text.split(u'.');
        return std::all_of(parts.begin(), parts.end(), PartOk);
    };
    const bool localOk = local.size() <= 64 && dotted(local, [&](const QString& Part) {
        return !Part.isEmpty() && std::all_of(Part.begin(), Part.end(), [&](QChar c) {
            return isAlnum(c) || QStringView(u"!#$%&'*+/=?^_`{|}~-").contains(c);
        });
    });
    const bool domainOk = dotted(domain, [&](const QString& Label) {
        return !Label.isEmpty() && Label.size() <= 63 && !Label.startsWith(u'-') && !Label.endsWith(u'-') &&
               std::all_of(Label.begin(), Label.end(), [&](QChar c) { return isAlnum(c) || c == u'-'; });
    });
    // A domain mail reaches has a top-level part of letters after a dot: "a@b" names no one.
    const QString top = domain.section(u'.', -1);
    const bool topOk = domain.contains(u'.') && top.size() >= 2 &&
                       std::all_of(top.begin(), top.end(), [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
    return localOk && domainOk && topOk;
}

QString StatusReason(int Status)
{
    switch (Status) {
    case 400: return QStringLiteral("Bad request");
    case 401: return QStringLiteral("Unauthorized");
    case 404: return QStringLiteral("Not found");
    case 405: return QStringLiteral("Method not allowed");
    case 408: return ServerText(kMsgRequestTooSlow);
    case 413: return QStringLiteral("Request too large");
    case 414: return QStringLiteral("Request address too long");
    case 431: return QStringLiteral("Request headers too large");
    case 500: return QStringLiteral("Internal server error");
    case 501: return ServerText(kMsgEncodingUnsupported);
    case 503: return ServerText(kMsgServerBusy);
    case 505: return ServerText(kMsgVersionUnsupported);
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

// The query as the log shows it: each pair percent-decoded to its bytes, rejoined with "&".
std::string LoggedQuery(const httplib::Request& Req)
{
    const size_t mark = Req.target.find('?');
    if (mark == std::string::npos)
        return {};
    QByteArrayList pairs;
    for (const QByteArray& pair : QByteArray::fromStdString(Req.target.substr(mark + 1)).split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        pairs << (eq < 0 ? QByteArray::fromPercentEncoding(pair)
                         : QByteArray::fromPercentEncoding(pair.left(eq)) + '=' + QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return pairs.join('&').toStdString();
}

// The fields of a form body (application/x-www-form-urlencoded), each value percent-decoded and
// read as UTF-8; false when a value is not valid UTF-8, so that nothing is stored with
// replacement characters in it.
bool FormFields(const std::string& Body, std::map<QString, QString>& Fields)
{
    for (QByteArray pair : QByteArray::fromStdString(Body).split('&')) {
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = QByteArray::fromPercentEncoding(eq < 0 ? pair : pair.left(eq));
        const QByteArray value = eq < 0 ? QByteArray() : QByteArray::fromPercentEncoding(pair.mid(eq + 1));
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString keyText = decode(key);
        const QString valueText = decode(value);
        if (decode.hasError())
            return false;
        Fields.emplace(keyText, valueText);
    }
    return true;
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

// The language of a portal page: what the program asks for ("lang" in the address or the form),
// else what the browser prefers.
int PageLanguage(const httplib::Request& Req, const QString& FormLang = {})
{
    const QStringList asked = QueryValues(Req, QStringLiteral("lang"));
    return PortalLanguage(asked.isEmpty() ? FormLang : asked.first(), FromStd(Req.get_header_value("Accept-Language")));
}

// The SHA-256 of a session key, as the store keeps it.
QString KeyHash(const std::string& Key)
{
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(Key), QCryptographicHash::Sha256).toHex());
}

bool IsSessionKeyForm(const std::string& Key)
{
    return Key.size() == 64 && std::all_of(Key.begin(), Key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The role table of BackendServer.h.
bool RoleMay(TRole Role, TTableAccess Access, bool Write)
{
    switch (Role) {
    case TRole::Admin: return true;
    case TRole::User: return Access == TTableAccess::Owned || !Write;
    case TRole::Program: return Access == TTableAccess::Catalogue && !Write;
    case TRole::None: return false;
    }
    return false;
}

// The table a reference field ("Fld_" + word + "_OBJ_REF") points to: "Tbl_" + word.
QString ReferredTable(const QString& FieldName)
{
    static const QString prefix = QStringLiteral("Fld_"), suffix = QStringLiteral("_OBJ_REF");
    if (!FieldName.startsWith(prefix) || !FieldName.endsWith(suffix) || FieldName.size() <= prefix.size() + suffix.size())
        return {};
    return QStringLiteral("Tbl_") + FieldName.mid(prefix.size(), FieldName.size() - prefix.size() - suffix.size());
}

// The condition "field = Value" on the field of that name.
TFilterCondition Equals(const TServerTable& Table, const QString& Field, TSqlValue Value)
{
    const TServerField* field = Table.FindField(Field);
    if (!field)
        throw std::logic_error("no field " + Field.toStdString() + " in " + Table.Name.toStdString());
    return {int(field - Table.Fields.data()), false, TFilterOp::Equal, std::move(Value)};
}

// Filter, and the field is Value.
TFilter AndEquals(const TServerTable& Table, const TFilter& Filter, const QString& Field, TSqlValue Value)
{
    TFilter out;
    if (!Filter.IsEmpty()) {
        out.Parts.push_back('(');
        out.Parts.insert(out.Parts.end(), Filter.Parts.begin(), Filter.Parts.end());
        out.Parts.push_back(')');
        out.Parts.push_back('&');
    }
    out.Parts.push_back(Equals(Table, Field, std::move(Value)));
    return out;
}

// Filter, and the record belongs to Owner.
TFilter OwnedBy(const TServerTable& Table, const TFilter& Filter, const QString& Owner)
{
    return AndEquals(Table, Filter, kOwnerField, Owner);
}

// Takes the revision out of a record of a request: the one the client read (an update's
// condition), never a value to store. Nothing when the record carries none.
std::optional<std::int64_t> TakeRevision(const TServerTable& Table, TFieldValues& Record)
{
    const TServerField* field = Table.FindField(kRevisionField);
    if (!field)
        return std::nullopt;
    const int index = int(field - Table.Fields.data());
    std::optional<std::int64_t> revision;
    for (auto it = Record.begin(); it != Record.end();) {
        if (it->first != index) {
            ++it;
            continue;
        }
        if (const auto* n = std::get_if<std::int64_t>(&it->second))
            revision = *n;
        it = Record.erase(it);
    }
    return revision;
}

// What the log adds to the line of the request being answered (the cause of a failure): a
// request is answered and logged on one thread.
thread_local std::string t_LogNote;

// Bounds of the logged fields: enough to read a request, too little to fill the disk with one.
constexpr size_t kLogPathBytes = 512, kLogQueryBytes = 2048, kLogNoteBytes = 1024;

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
    std::unique_ptr<THttpServer> Http;
    std::unique_ptr<TRequestLog> Log;
    std::unique_ptr<TLoginThrottle> Throttle;
    std::unique_ptr<TLoginThrottle> CreationThrottle;  // its one "account" is every account made
    QString DummyHash;  // compared against when an account is unknown, so timing tells nothing

    QString DownloadDir() const { return Options.DataDir + QStringLiteral("/downloads"); }

    void WriteLog(const httplib::Request& Req, const httplib::Response& Res, double Ms, std::uint64_t BodyBytes)
    {
        std::string note;
        note.swap(t_LogNote);
        if (!Log)
            return;
        // Each field as the log shows it; "-" for one the request did not get to.
        const auto field = [](const std::string& Text, size_t MaxBytes) {
            return Text.empty() ? std::string("-") : TRequestLog::EscapedField(Text, MaxBytes);
        };
        std::string line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() + ' ' +
                           field(Req.remote_addr, 64) + ' ' + field(Req.method, 16) + ' ' + field(Req.path, kLogPathBytes) + ' ' +
                           field(LoggedQuery(Req), kLogQueryBytes) + ' ' +
                           std::to_string(BodyBytes) + ' ' + std::to_string(Res.status) + ' ' +
                           QString::number(Ms, 'f', 3).toStdString() + "ms";
        if (!note.empty())
            line += ' ' + TRequestLog::Escaped(note, kLogNoteBytes);
        Log->Write(line);
    }

    // A failure of the server itself: the cause goes to the log, the client gets a message of
    // ours in the format of the path it asked.
    void InternalError(const httplib::Request& Req, httplib::Response& Res, std::exception_ptr Error)
    {
        int msg = 0;
        try {
            std::rethrow_exception(Error);
        } catch (const TStoreUnavailableError& e) {
            // The database is silent or the server is stopping: worth another try in a moment.
            t_LogNote = std::string("storage: ") + e.what();
            Res.set_header("Retry-After", "5");
            const QString text = QString::fromUtf8(e.what());
            if (Req.path.rfind("/api/login", 0) == 0)
                JsonApi(Res, 503, JsonApiError(503, StatusReason(503), text));
            else if (Req.path.rfind("/customer/", 0) == 0)
                Html(Res, 503, PortalPage(PageLanguage(Req), StatusReason(503),
                                          QStringLiteral("<p class=\"error\">") + text.toHtmlEscaped() + QStringLiteral("</p>\n")));
            else
                XmlError(Res, 503, text);
            return;
        } catch (const TStoreError& e) {
            t_LogNote = std::string("storage: ") + e.what();
            msg = kMsgStorageFailed;
        } catch (const std::exception& e) {
            t_LogNote = std::string("failure: ") + e.what();
        } catch (...) {
            t_LogNote = "failure of an unknown kind";
        }
        const QString text = msg ? ServerText(msg) : StatusReason(500) + u'.';
        if (Req.path.rfind("/api/login", 0) == 0)
            JsonApi(Res, 500, JsonApiError(500, QStringLiteral("Server error"), text, msg));
        else if (Req.path.rfind("/customer/", 0) == 0)
            Html(Res, 500, PortalPage(PageLanguage(Req), StatusReason(500),
                                      QStringLiteral("<p class=\"error\">") + text.toHtmlEscaped() + QStringLiteral("</p>\n")));
        else
            XmlError(Res, 500, msg ? text + QStringLiteral(" [%1]").arg(msg) : text);
    }

    struct TCaller {
        TRole Role = TRole::None;
        QString Owner;  // the account of a user
    };

    // The role of the request's key (the role table in BackendServer.h). Throws TStoreError when
    // a session cannot be looked up.
    TCaller CallerOf(const httplib::Request& Req) const
    {
        const std::string key = Req.get_header_value(TRestProtocol::KeyHeader);
        if (key.empty())
            return {};
        if (!Options.AdminKey.isEmpty() && SameSecret(key, Options.AdminKey))
            return {TRole::Admin, {}};
        if (SameSecret(key, Options.ApiKey))
            return {TRole::Program, {}};
        if (IsSessionKeyForm(key))
            if (const std::optional<QString> email = Store->FindSession(KeyHash(key), NowMs()))
                return {TRole::User, *email};
        return {};
    }

    // False, with the answer set, when the caller may not read (or write) the table.
    static bool Permitted(const TCaller& Caller, const TServerTable& Table, bool Write, httplib::Response& Res)
    {
        if (RoleMay(Caller.Role, Table.Access, Write))
            return true;
        XmlError(Res, 403, (Write ? QStringLiteral("This key may not change records of %1.") : QStringLiteral("This key may not read %1."))
                               .arg(Table.Name));
        return false;
    }

    // The filter a caller's request reaches: a user's, on an owned table, only its own records.
    static TFilter Reach(const TCaller& Caller, const TServerTable& Table, const TFilter& Filter)
    {
        return Caller.Role == TRole::User && Table.Access == TTableAccess::Owned ? OwnedBy(Table, Filter, Caller.Owner) : Filter;
    }

    // A user's record for an owned table: it becomes the user's own (an owner it names must be
    // the user), and every reference to an owned table names a record of the user's. False, with
    // the answer set, when it is refused.
    bool MakeOwn(const TCaller& Caller, const TServerTable& Table, TFieldValues& Record, httplib::Response& Res)
    {
        if (Caller.Role != TRole::User || Table.Access != TTableAccess::Owned)
            return true;
        const TServerField* ownerField = Table.FindField(kOwnerField);
        if (!ownerField)
            throw std::logic_error("the owned table " + Table.Name.toStdString() + " has no owner field");
        const int ownerIndex = int(ownerField - Table.Fields.data());
        for (auto it = Record.begin(); it != Record.end();) {
            if (it->first != ownerIndex) {
                ++it;
                continue;
            }
            const QString* named = std::get_if<QString>(&it->second);
            if (!named || *named != Caller.Owner) {
                XmlError(Res, 403, QStringLiteral("%1 may only name the account of the key.").arg(kOwnerField));
                return false;
            }
            it = Record.erase(it);
        }
        for (const auto& [index, value] : Record) {
            const TServerTable* target = Store->FindTable(ReferredTable(Table.Fields[size_t(index)].Name));
            const std::int64_t* id = std::get_if<std::int64_t>(&value);
            if (!target || target->Access != TTableAccess::Owned || !id || *id == 0)
                continue;
            TFilter filter;
            filter.Parts.push_back(Equals(*target, kKeyField, *id));
            bool found = false;
            Store->Select(*target, OwnedBy(*target, filter, Caller.Owner), [&](const TRecord&) {
                found = true;
                return false;
            });
            if (!found) {
                XmlError(Res, 403, QStringLiteral("%1 refers to no record of this account.").arg(Table.Fields[size_t(index)].Name));
                return false;
            }
        }
        Record.emplace_back(ownerIndex, Caller.Owner);
        return true;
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
    bool FilterOf(const httplib::Request& Req, httplib::Response& Res, const TServerTable& Table, bool Required, TFilter& Filter)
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
        const TCaller caller = CallerOf(Req);
        const TServerTable* table = TableOf(Req, Res);
        if (!table || !Permitted(caller, *table, false, Res))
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
                const int index = int(f - table->Fields.data());
                // A name given twice would only make the answer longer.
                if (std::find(fields.begin(), fields.end(), index) != fields.end()) {
                    XmlError(Res, 400, ServerText(kMsgFieldTwice, {f->Name}));
                    return;
                }
                fields.push_back(index);
            }
        }
        TFilter filter;
        if (!FilterOf(Req, Res, *table, false, filter))
            return;
        TRecordsXml answer(*table, fields, Options.MaxAnswerBytes);
        Store->Select(*table, Reach(caller, *table, filter), [&](const TRecord& Record) { return answer.Add(Record); });
        if (answer.Overflowed())
            XmlError(Res, 400, ServerText(kMsgServerAnswerTooLarge, {QString::number(Options.MaxAnswerBytes)}));
        else
            Xml(Res, 200, answer.Finish());
    }

    void PostTable(const httplib::Request& Req, httplib::Response& Res)
    {
        const TCaller caller = CallerOf(Req);
        const TServerTable* table = TableOf(Req, Res);
        if (!table || !Permitted(caller, *table, true, Res))
            return;
        TBodyResult body = ParseRecordsBody(QByteArray::fromRawData(Req.body.data(), qsizetype(Req.body.size())), *table);
        if (!body.Ok) {
            XmlError(Res, 400, body.Error);
            return;
        }
        for (TFieldValues& record : body.Records) {
            TakeRevision(*table, record);  // a new record starts at revision 0
            if (!MakeOwn(caller, *table, record, Res))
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
        const TCaller caller = CallerOf(Req);
        const TServerTable* table = TableOf(Req, Res);
        TFilter filter;
        if (!table || !Permitted(caller, *table, true, Res) || !FilterOf(Req, Res, *table, true, filter))
            return;
        std::optional<std::vector<std::int64_t>> ids = Change(caller, *table, Reach(caller, *table, filter));
        if (!ids)
            return;
        if (ids->empty())
            XmlError(Res, 404, QStringLiteral("No record of %1 matches the filter.").arg(table->Name));
        else
            Xml(Res, 200, IdsXml(*ids));
    }

    void PutTable(const httplib::Request& Req, httplib::Response& Res)
    {
        ChangeRecords(Req, Res, [&](const TCaller& Caller, const TServerTable& Table, const TFilter& Filter) -> std::optional<std::vector<std::int64_t>> {
            TBodyResult body = ParseRecordsBody(QByteArray::fromRawData(Req.body.data(), qsizetype(Req.body.size())), Table);
            if (!body.Ok || body.Records.size() != 1) {
                XmlError(Res, 400, body.Ok ? QStringLiteral("An update carries exactly one resource.") : body.Error);
                return std::nullopt;
            }
            TFieldValues& record = body.Records.front();
            const std::optional<std::int64_t> read = TakeRevision(Table, record);
            if (!MakeOwn(Caller, Table, record, Res))
                return std::nullopt;
            if (!read)
                return Store->Update(Table, Filter, record);
            std::vector<std::int64_t> ids = Store->Update(Table, AndEquals(Table, Filter, kRevisionField, *read), record);
            if (!ids.empty())
                return ids;
            // Nothing at that revision: a record the filter selects has moved on (409), or there
            // is none (404).
            const int revisionIndex = int(Table.FindField(kRevisionField) - Table.Fields.data());
            std::optional<std::int64_t> stored;
            Store->Select(Table, Filter, [&](const TRecord& Row) {
                if (const auto* n = std::get_if<std::int64_t>(&Row.at(size_t(revisionIndex))))
                    stored = *n;
                return false;
            });
            if (!stored)
                return ids;
            XmlError(Res, 409, ServerText(kMsgRecordChanged, {QString::number(*stored)}));
            return std::nullopt;
        });
    }

    void DeleteTable(const httplib::Request& Req, httplib::Response& Res)
    {
        ChangeRecords(Req, Res, [&](const TCaller&, const TServerTable& Table, const TFilter& Filter) -> std::optional<std::vector<std::int64_t>> {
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
        // Every file has its SHA-256 beside it, as sha256sum writes it: "<name>.sha256" is served
        // as it stands when the folder holds one, else computed from the file.
        const QString sumSuffix = QStringLiteral(".sha256");
        const bool sumAsked = name.endsWith(sumSuffix);
        QFileInfo file(QDir(root).filePath(name));
        if (sumAsked && !file.exists())
            file = QFileInfo(QDir(root).filePath(name.chopped(sumSuffix.size())));
        if (!plain || root.isEmpty() || !file.isFile() || file.canonicalPath() != root) {
            XmlError(Res, 404, QStringLiteral("File not found."));
            return;
        }
        const auto f = std::make_shared<QFile>(file.canonicalFilePath());
        if (!f->open(QIODevice::ReadOnly)) {
            XmlError(Res, 404, QStringLiteral("File not found."));
            return;
        }
        if (sumAsked && file.fileName() != name) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(f.get());
            const QByteArray line = hash.result().toHex() + "  " + file.fileName().toUtf8() + "\n";
            Res.status = 200;
            Res.set_content(line.constData(), size_t(line.size()), "text/plain");
            return;
        }
        // The file goes out from disk a piece at a time: however large it is and however many
        // download it at once, only the pieces in flight are in memory.
        const qint64 size = f->size();
        Res.status = 200;
        const char* type = sumAsked ? "text/plain" : "application/octet-stream";
        if (size <= 0) {
            Res.set_content(std::string(), type);
            return;
        }
        Res.set_content_provider(size_t(size), type, [f](size_t Offset, size_t Length, httplib::DataSink& Sink) {
            if (f->pos() != qint64(Offset) && !f->seek(qint64(Offset)))
                return false;
            std::string piece(Length, '\0');
            const qint64 got = f->read(piece.data(), qint64(Length));
            // A file that shrank meanwhile ends the answer short, never with made-up bytes.
            return got > 0 && Sink.write(piece.data(), size_t(got));
        });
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
        const QString address = email.toString().trimmed();
        const QString secret = password.toString();
        // What no account can have is refused without a look at the accounts.
        // (A NUL is in no address, and no database compares it alike.)
        const bool possible = address.size() <= 254 && !address.contains(QChar(0)) && !secret.isEmpty() && secret.size() <= 1024 &&
                              PasswordCharactersOk(secret);
        const std::string client = AddressKey(Req.remote_addr);
        if (possible) {
            if (const long long waitMs = Throttle->Begin(address.toStdString(), client); waitMs > 0) {
                const QString seconds = QString::number((waitMs + 999) / 1000);
                Res.set_header("Retry-After", seconds.toStdString());
                JsonApi(Res, 429, JsonApiError(429, QStringLiteral("Too many attempts"), ServerText(kMsgTooManyLogins, {seconds}),
                                               kMsgTooManyLogins));
                return;
            }
        }
        const std::optional<TAccount> account = possible ? Store->FindAccount(address) : std::nullopt;
        const bool ok = possible && VerifyPassword(secret, account ? account->PasswordHash : DummyHash) && account;
        if (!ok) {
            JsonApi(Res, 401, JsonApiError(401, QStringLiteral("Invalid credentials"),
                                           QStringLiteral("The e-mail address or the password is not correct.")));
            return;
        }
        Throttle->Succeeded(address.toStdString(), client);
        unsigned char token[32];
        if (RAND_bytes(token, sizeof token) != 1)
            throw std::runtime_error("no random bytes for a session key");
        const QString key = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(token), sizeof token).toHex());
        // The key is the account's key to its records on the table API until the session ends.
        const std::int64_t now = NowMs();
        Store->AddSession(KeyHash(key.toStdString()), account->Email, now + Options.SessionLifetimeMs, now);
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
        std::map<QString, QString> form;
        const bool utf8 = FormFields(Req.body, form);
        const auto field = [&](const char* key) {
            const auto it = form.find(QLatin1String(key));
            return it == form.end() ? QString() : it->second;
        };
        const int language = PageLanguage(Req, field("lang"));
        const QString email = field("email").trimmed();
        // The name is shown as a line of text: no control characters.
        QString name = field("name").simplified().left(200);
        name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        const QString password = field("password");
        QString problem;
        if (!utf8)
            problem = ServerText(kMsgFormNotUtf8);
        else if (!IsEmailAddress(email))
            problem = QStringLiteral("Please enter a valid e-mail address.");
        else if (password.size() < 8 || password.size() > 1024)
            problem = QStringLiteral("The password must have 8 to 1024 characters.");
        else if (!PasswordCharactersOk(password))
            problem = ServerText(kMsgPasswordControls);
        else if (password != field("confirm"))
            problem = QStringLiteral("The two passwords differ.");
        else if (Store->FindAccount(email))
            problem = QStringLiteral("An account with this e-mail address exists already.");
        else if (!MayCreateAccount(Req, Res, language))
            return;
        else if (!Store->AddAccount({email, name, HashPassword(password), false}))
            problem = QStringLiteral("An account with this e-mail address exists already.");
        if (!problem.isEmpty()) {
            Html(Res, 400, AccountFormPage(language, utf8 ? email : QString(), utf8 ? name : QString(), problem));
            return;
        }
        Html(Res, 201, AccountCreatedPage(language, email));
    }

    // A new account may be made now from this client: false, with the answer (429) set, when
    // too many were made from its address or in all.
    bool MayCreateAccount(const httplib::Request& Req, httplib::Response& Res, int Language)
    {
        const long long waitMs = CreationThrottle->Begin("*", AddressKey(Req.remote_addr));
        if (waitMs <= 0)
            return true;
        const QString seconds = QString::number((waitMs + 999) / 1000);
        Res.set_header("Retry-After", seconds.toStdString());
        Html(Res, 429, AccountFormPage(Language, {}, {}, ServerText(kMsgTooManyLogins, {seconds})));
        return false;
    }

    void ForgotPassword(const httplib::Request& Req, httplib::Response& Res)
    {
        Html(Res, 200, ForgotPasswordPage(PageLanguage(Req)));
    }

    struct TRoute {
        const char* Method;
        std::regex Pattern;
        std::function<void(const httplib::Request&, httplib::Response&)> Run;
    };
    std::vector<TRoute> Routes;

    void Route()
    {
        const std::string table = kTablePrefix + "([A-Za-z0-9_]{1,64})";
        const auto add = [this](const char* Method, const std::string& Pattern, auto Run) {
            Routes.push_back({Method, std::regex(Pattern), Run});
        };
        add("GET", table, [this](const auto& Req, auto& Res) { GetTable(Req, Res); });
        add("POST", table, [this](const auto& Req, auto& Res) { PostTable(Req, Res); });
        add("PUT", table, [this](const auto& Req, auto& Res) { PutTable(Req, Res); });
        add("DELETE", table, [this](const auto& Req, auto& Res) { DeleteTable(Req, Res); });
        add("GET", Std(kDownloadPath) + "([^/]*)", [this](const auto& Req, auto& Res) { Download(Req, Res); });
        add("POST", "/api/login", [this](const auto& Req, auto& Res) { Login(Req, Res); });
        add("GET", "/customer/account/create/?", [this](const auto& Req, auto& Res) { CreateAccount(Req, Res); });
        add("POST", "/customer/account/create/?", [this](const auto& Req, auto& Res) { CreateAccount(Req, Res); });
        add("GET", "/customer/account/forgotpassword/?", [this](const auto& Req, auto& Res) { ForgotPassword(Req, Res); });
    }

    // The route of a request, with the path's parts in Matches; nullptr with Status 404 (no
    // such path) or 405 (a path of other methods).
    const TRoute* FindRoute(const httplib::Request& Req, httplib::Match& Matches, int& Status) const
    {
        Status = 404;
        for (const TRoute& route : Routes) {
            if (!std::regex_match(Req.path, Matches, route.Pattern))
                continue;
            if (Req.method == route.Method)
                return &route;
            Status = 405;
        }
        return nullptr;
    }

    // Answers the server gives by itself (unknown path, body too large, ...) get a body in the
    // format of the path they were sent to; a request too malformed to have a path is answered
    // as the table API answers.
    static void ErrorBody(const httplib::Request& Req, httplib::Response& Res)
    {
        const QString reason = StatusReason(Res.status);
        if (Req.path.rfind("/api/login", 0) == 0)
            JsonApi(Res, Res.status, JsonApiError(Res.status, reason, reason));
        else if (Req.path.rfind("/customer/", 0) == 0)
            Html(Res, Res.status, PortalPage(PageLanguage(Req), reason, {}));
        else
            XmlError(Res, Res.status, reason.endsWith(u'.') ? reason : reason + u'.');
    }

    // Once a head is read: a request without the key, or to no route, is answered before its
    // body is read.
    bool Admit(const httplib::Request& Req, httplib::Response& Res) const
    {
        if (Req.path.rfind("/api/v2/", 0) == 0) {
            TCaller caller;
            try {
                caller = CallerOf(Req);
            } catch (const TStoreUnavailableError& e) {
                t_LogNote = std::string("storage: ") + e.what();
                Res.set_header("Retry-After", "5");
                XmlError(Res, 503, QString::fromUtf8(e.what()));
                return true;
            } catch (const std::exception& e) {
                t_LogNote = std::string("storage: ") + e.what();
                XmlError(Res, 503, ServerText(kMsgStorageFailed) + QStringLiteral(" [%1]").arg(kMsgStorageFailed));
                return true;
            }
            if (caller.Role == TRole::None) {
                XmlError(Res, 401, QStringLiteral("Invalid or missing API key."));
                return true;
            }
        }
        httplib::Match matches;
        int status = 0;
        if (FindRoute(Req, matches, status))
            return false;
        Res.status = status;
        ErrorBody(Req, Res);
        return true;
    }

    void Handle(httplib::Request& Req, httplib::Response& Res)
    {
        int status = 0;
        const TRoute* route = FindRoute(Req, Req.matches, status);
        try {
            if (!route)
                throw std::logic_error("a request without a route was admitted");
            route->Run(Req, Res);
        } catch (...) {
            Res = httplib::Response();
            InternalError(Req, Res, std::current_exception());
        }
    }
};

bool SetLimit(TServerOptions& Options, const QString& Name, std::int64_t Value)
{
    struct TBound {
        const char* Name;
        std::int64_t Min, Max;
        std::function<void(TServerOptions&, std::int64_t)> Set;
    };
    constexpr std::int64_t kInt = std::numeric_limits<int>::max();
    const std::vector<TBound> bounds = {
        {"head-timeout-ms", 1, kInt, [](auto& o, auto v) { o.Http.HeadTimeoutMs = int(v); }},
        {"idle-timeout-ms", 1, kInt, [](auto& o, auto v) { o.Http.IdleTimeoutMs = int(v); }},
        {"transfer-timeout-ms", 1, kInt, [](auto& o, auto v) { o.Http.TransferTimeoutMs = int(v); }},
        {"min-bytes-per-second", 1, kInt, [](auto& o, auto v) { o.Http.MinBytesPerSecond = int(v); }},
        {"stop-grace-ms", 0, kInt, [](auto& o, auto v) { o.Http.StopGraceMs = int(v); }},
        {"max-connections", 1, kInt, [](auto& o, auto v) { o.Http.MaxConnections = int(v); }},
        {"max-connections-per-address", 1, kInt, [](auto& o, auto v) { o.Http.MaxConnectionsPerAddress = int(v); }},
        {"reserved-connections", 0, kInt, [](auto& o, auto v) { o.Http.ReservedConnections = int(v); }},
        {"few-connections", 1, kInt, [](auto& o, auto v) { o.Http.FewConnections = int(v); }},
        {"max-buffered-bytes", 1, std::numeric_limits<std::int64_t>::max(), [](auto& o, auto v) { o.Http.MaxBufferedBytes = std::uint64_t(v); }},
        {"max-body-bytes", 0, std::int64_t(1) << 40, [](auto& o, auto v) { o.Http.Parse.MaxBodyBytes = std::uint64_t(v); }},
        {"max-answer-bytes", 1, std::numeric_limits<qsizetype>::max(), [](auto& o, auto v) { o.MaxAnswerBytes = qsizetype(v); }},
        {"max-log-bytes", 1, std::numeric_limits<std::int64_t>::max(), [](auto& o, auto v) { o.MaxLogBytes = v; }},
        {"busy-timeout-ms", 0, kInt, [](auto& o, auto v) { o.BusyTimeoutMs = int(v); }},
        {"session-lifetime-ms", 1, std::int64_t(366) * 24 * 3600 * 1000, [](auto& o, auto v) { o.SessionLifetimeMs = v; }},
        {"database-connections", 1, 1000, [](auto& o, auto v) { o.DatabaseConnections = int(v); }},
        {"database-timeout-ms", 1, kInt, [](auto& o, auto v) { o.DatabaseTimeoutMs = int(v); }},
        {"login-free-failures-per-address", 0, kInt, [](auto& o, auto v) { o.Login.FreeFailuresPerAddress = int(v); }},
        {"login-free-failures-per-account", 0, kInt, [](auto& o, auto v) { o.Login.FreeFailuresPerAccount = int(v); }},
        {"login-first-delay-ms", 1, kInt, [](auto& o, auto v) { o.Login.FirstDelayMs = int(v); }},
        {"login-max-address-delay-ms", 1, kInt, [](auto& o, auto v) { o.Login.MaxAddressDelayMs = int(v); }},
        {"login-max-account-delay-ms", 1, kInt, [](auto& o, auto v) { o.Login.MaxAccountDelayMs = int(v); }},
        {"accounts-free-per-address", 0, kInt, [](auto& o, auto v) { o.AccountCreation.FreeFailuresPerAddress = int(v); }},
        {"accounts-free-in-all", 0, kInt, [](auto& o, auto v) { o.AccountCreation.FreeFailuresPerAccount = int(v); }},
    };
    for (const TBound& b : bounds) {
        if (Name != QLatin1String(b.Name))
            continue;
        if (Value < b.Min || Value > b.Max)
            return false;
        b.Set(Options, Value);
        return true;
    }
    return false;
}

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
    // The folder holds accounts, keys and the log: its owner's only, whatever made it before.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& dir : {d.Options.DataDir, d.DownloadDir()})
        if (!QFile::setPermissions(dir, ownerOnly))
            throw TServerError("cannot make the data folder private: " + Std(dir));
    // The administrator key: given, or the first line of "admin.key" in the private data folder.
    if (d.Options.AdminKey.isEmpty()) {
        QFile keyFile(d.Options.DataDir + QStringLiteral("/admin.key"));
        if (keyFile.exists()) {
            if (!keyFile.open(QIODevice::ReadOnly))
                throw TServerError("cannot read " + Std(keyFile.fileName()));
            d.Options.AdminKey = QString::fromUtf8(keyFile.readLine(4096)).trimmed();
            if (d.Options.AdminKey.isEmpty())
                throw TServerError(Std(keyFile.fileName()) + " holds no key");
        }
    }
    if (!d.Options.AdminKey.isEmpty() && (d.Options.AdminKey.size() < 32 || d.Options.AdminKey == d.Options.ApiKey))
        throw TServerError("the administrator key must have 32 characters at least and differ from the program's key");
    TStoreOptions store;
    store.Database = d.Options.Database;
    store.SqliteFile = d.Options.DataDir + QStringLiteral("/brisavent-server.sqlite");
    store.BusyTimeoutMs = d.Options.BusyTimeoutMs;
    store.MaxConnections = d.Options.DatabaseConnections;
    store.AnswerTimeoutMs = d.Options.DatabaseTimeoutMs;
    try {
        d.Store = OpenTableStore(d.Options.Tables, store);
        if (!d.Options.PlainHttp) {
            d.Certificates = EnsureCertificates(d.Options.DataDir, {d.Options.Host});
            for (const QString& file : {d.Certificates.CaCertificate, d.Certificates.ServerCertificate, d.Certificates.ServerKey})
                QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        d.DummyHash = HashPassword(QStringLiteral("not a password"));
    } catch (const TDamagedStoreError& e) {
        d.Store.reset();
        throw TServerError(Std(ServerText(kMsgDatabaseDamaged, {store.SqliteFile, QString::fromUtf8(e.what())})));
    } catch (const std::exception& e) {
        d.Store.reset();
        throw TServerError(e.what());
    }
    d.Log = std::make_unique<TRequestLog>(d.Options.DataDir + QStringLiteral("/requests.log"), d.Options.MaxLogBytes);
    if (!d.Log->Open())
        throw TServerError("cannot open the request log in " + Std(d.Options.DataDir));
    d.Throttle = std::make_unique<TLoginThrottle>(d.Options.Login);
    d.CreationThrottle = std::make_unique<TLoginThrottle>(d.Options.AccountCreation);
}

void TBackendServer::Start()
{
    TImpl& d = *v_Impl;
    if (!d.Store)
        Open();
    THttpHandlers handlers;
    handlers.Admit = [&d](const httplib::Request& Req, httplib::Response& Res) { return d.Admit(Req, Res); };
    handlers.Handle = [&d](httplib::Request& Req, httplib::Response& Res) { d.Handle(Req, Res); };
    handlers.Error = [](const httplib::Request& Req, httplib::Response& Res) { TImpl::ErrorBody(Req, Res); };
    handlers.Log = [&d](const httplib::Request& Req, const httplib::Response& Res, double Ms, std::uint64_t BodyBytes) {
        d.WriteLog(Req, Res, Ms, BodyBytes);
    };
    handlers.GraceOver = [&d] { d.Store->Cancel(); };
    if (d.Routes.empty())
        d.Route();
    d.Http = std::make_unique<THttpServer>(d.Options.Http, std::move(handlers));
    const std::string host = Std(d.Options.Host.compare(u"localhost", Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1") : d.Options.Host);
    try {
        if (!d.Options.PlainHttp)
            d.Http->UseTls(Std(d.Certificates.ServerCertificate), Std(d.Certificates.ServerKey));
        v_Port = d.Http->Listen(host, d.Options.Port);
        d.Http->Start();
    } catch (const THttpListenError& e) {
        d.Http.reset();
        if (e.Errno() == EADDRINUSE)
            throw TServerError(Std(ServerText(kMsgAddressInUse, {QString::fromStdString(host) + u':' + QString::number(d.Options.Port)})));
        throw TServerError(e.what());
    } catch (const std::exception& e) {
        d.Http.reset();
        throw TServerError(e.what());
    }
}

void TBackendServer::Stop()
{
    if (v_Impl->Http)
        v_Impl->Http->Stop();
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
