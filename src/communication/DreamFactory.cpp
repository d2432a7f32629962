/*
 * Serves a database's tables over a REST server and fetches signed program updates from it.
 * TRestProtocol builds the request addresses, with filters percent-encoded by hand, and the XML
 * record bodies. It sends requests through THttpClient under one process-wide user key and turns
 * answers into plain records and then into objects. TDreamFactory uses these for reading,
 * querying, inserting, updating and deleting. While reading, it records each record's revision in
 * a map shared under a mutex, and later updates send that revision back. DownloadVersion fetches a
 * checksum, a signature and then the program file into a QSaveFile, and commits the file only
 * after every check has passed.
 */
#include "DreamFactory.h"
#include "MessageIds.h"

#include "Conversions.h"
#include "FileDBAccess.h"
#include "MessageNumbers.h"
#include "MetaException.h"
#include "ReleaseSignature.h"
#include "StringMatching.h"
#include "MessageNumbers.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <mutex>

#include <charconv>
#include <cmath>

namespace brisavent {

namespace {

// Message numbers for transport failures. FailureParams gives them only the database as a
// parameter, and TransportMessage maps client failures onto them.
constexpr int kNoServer = 79;
constexpr int kNoHttps = 91;
constexpr int kSocketError = 94;
constexpr int kTimedOut = 95;

// A real answer nests three levels (document, record, field); a field's text may hold a little
// markup of its own. Deeper documents are refused before they cost anything.
constexpr int kMaxAnswerDepth = 16;

// Thirty minutes: the lower bound for the whole-download deadline in DownloadVersion.
constexpr int kDownloadDeadlineMs = 30 * 60 * 1000;

// Query parameters are encoded by hand: QUrlQuery would leave "(", ")", "'" and "=" as they are,
// and the server reads the filter from the decoded query.
QString Encode(const QString& text)
{
    // With no exceptions given, only letters, digits and "-._~" stay as they are, so "(A='x')"
    // goes out as "%28A%3D%27x%27%29".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QUrl WithQuery(const TRestEndpoint& end, const QString& path, const QString& query)
{
    QUrl url = end.Server;
    // Exactly one trailing slash is dropped from the server's path before the table or download
    // path is appended; a path without one is left as it is.
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + path);
    // The query is already percent-encoded and is set in strict mode, so Qt does not correct its
    // encoding.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QString Quoted(const QString& text)
{
    // Each single quote is doubled inside the quotes, so O'Brien becomes 'O''Brien'.
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString ShortestDouble(double v)
{
    // NaN and infinities give an empty text, so such a field is sent as an empty element.
    if (!std::isfinite(v))
        return QString();
    char buf[64];
    // to_chars without a format writes the shortest text that reads back to the same double, for
    // example 0.1 gives "0.1"; 64 bytes hold any double.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString XmlEscaped(const QString& text)
{
    // Only &, < and > are replaced: the text is only ever placed as element content, where quotes
    // need no escape.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

QString KeyField(const TMetaTable& table)
{
    // The table's first field is taken as the key, with "Fld_ID" when the table has no fields;
    // RecordBody leaves that same field out.
    return table.GetFieldCount() > 0 ? table.GetField(0).v_Name : QStringLiteral("Fld_ID");
}

} // namespace

// An empty filter leaves out the filter parameter and reads the whole table. Filter "A=1" gives
// "fields=*&filter=%28A%3D1%29&accept=application/xml".
QUrl TRestProtocol::ReadUrl(const TRestEndpoint& End, const QString& Table, const QString& Filter)
{
    QString query = QStringLiteral("fields=*");
    if (!Filter.isEmpty())
        query += QStringLiteral("&filter=") + Encode(QLatin1Char('(') + Filter + QLatin1Char(')'));
    query += QStringLiteral("&accept=application/xml");
    return WithQuery(End, QLatin1String(TablePath) + Table, query);
}

QUrl TRestProtocol::InsertUrl(const TRestEndpoint& End, const QString& Table)
{
    return WithQuery(End, QLatin1String(TablePath) + Table, QStringLiteral("accept=application/xml"));
}

// Addresses one record by key, for example key Fld_ID and ObjID 42 give "filter=Fld_ID%3D42".
QUrl TRestProtocol::RecordUrl(const TRestEndpoint& End, const QString& Table, const QString& KeyFieldName, int ObjID)
{
    return WithQuery(End, QLatin1String(TablePath) + Table,
                     QStringLiteral("filter=") + Encode(KeyFieldName + QLatin1Char('=') + QString::number(ObjID)) +
                         QStringLiteral("&accept=application/xml"));
}

QUrl TRestProtocol::DownloadUrl(const TRestEndpoint& End, const QString& FileName)
{
    // Only the file-name part of FileName is sent, percent-encoded, so directory parts never reach
    // the server.
    return WithQuery(End, QLatin1String(DownloadPath) + Encode(QFileInfo(FileName).fileName()), QStringLiteral("accept=application/xml"));
}

QString TRestProtocol::ValueText(int Kind, const TRepVal& Value, const QByteArray* Stream)
{
    switch (Kind) {
    case FK_Boolean: return RoundToInt(Value.DblVal) > 0 ? QStringLiteral("1") : QStringLiteral("0");
    case FK_Integer: return QString::number(RoundToInt(Value.DblVal));
    case FK_Double: return ShortestDouble(Value.DblVal);
    case FK_Text: return Value.StrVal;
    // A binary goes out as Base64 of its stream; with no stream the text is empty.
    case FK_Binary: return Stream ? QString::fromLatin1(Stream->toBase64()) : QString();
    default: return QString();
    }
}

// Operators 1 to 5 and 8 to 12 share their comparisons, 6 is LIKE, and 0 or any other value is
// "=". On a text field, operators 0 to 5 compare Upper(field) with the value passed through
// UpperAtoZ. Op 0 on Name with "abc" gives "(Upper(Name)='ABC')", op 6 with "a*" gives "(Name LIKE
// 'a%')", and op 4 on an integer 3 gives "(Count>3)". The conditions are joined with AND, and an
// empty list gives an empty filter.
QString TRestProtocol::Filter(const TMetaTable& Table, const TQueryList& Query)
{
    QStringList conditions;
    for (const auto& q : Query) {
        int fieldIndex = 0;
        int op = 0;
        TRepVal value;
        q->GetQueryData(fieldIndex, op, value);
        const TMetaField field = Table.GetField(fieldIndex);
        const bool text = field.v_Type == FK_Text;
        const bool ignoreCase = text && op >= 0 && op <= 5;
        QString condition = ignoreCase ? QStringLiteral("(Upper(") + field.v_Name + QLatin1Char(')') : QLatin1Char('(') + field.v_Name;
        switch (op) {
        case 1: case 8: condition += QStringLiteral("<>"); break;
        case 2: case 9: condition += QStringLiteral("<"); break;
        case 3: case 10: condition += QStringLiteral("<="); break;
        case 4: case 11: condition += QStringLiteral(">"); break;
        case 5: case 12: condition += QStringLiteral(">="); break;
        case 6: condition += QStringLiteral(" LIKE "); break;
        default: condition += QStringLiteral("="); break;
        }
        if (text) {
            QString v = ignoreCase ? UpperAtoZ(value.StrVal) : value.StrVal;
            if (op == 6)
                v.replace(QLatin1Char('*'), QLatin1Char('%'));
            condition += Quoted(v);
        } else {
            condition += ValueText(field.v_Type, value, nullptr);
        }
        conditions << condition + QLatin1Char(')');
    }
    return conditions.join(QStringLiteral(" AND "));
}

// Fields start at index 1, so the key field (field 0) never goes in the body. Only the slots
// present in both table and object are written, and a known revision is added as one more element.
QByteArray TRestProtocol::RecordBody(const TRepObject& Obj, const TMetaTable& Table, std::optional<qint64> Revision)
{
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RecordsRequest>  <resource>");
    const int fields = std::min(Table.GetFieldCount(), Obj.GetSlotCount());
    for (int i = 1; i < fields; ++i) {
        const TMetaField field = Table.GetField(i);
        const QString text = ValueText(field.v_Type, Obj.GetVal(i), field.v_Type == FK_Binary ? Obj.GetVarBinaryVal(i) : nullptr);
        body += QLatin1Char('<') + field.v_Name + QLatin1Char('>') + XmlEscaped(text) + QStringLiteral("</") + field.v_Name + QLatin1Char('>');
    }
    if (Revision)
        body += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(RevisionField)).arg(*Revision);
    body += QStringLiteral("  </resource></RecordsRequest>");
    return body.toUtf8();
}

TTableAnswer TRestProtocol::ParseAnswer(const QByteArray& Xml, const QString& Database)
{
    TTableAnswer answer;
    // TryParseAnswer fails only on malformed XML, a DTD or too deep nesting; any of these raises
    // kMsgAnswerUnreadable with the database name.
    if (!TryParseAnswer(Xml, answer))
        TMetaServerException::MetaRaise(kMsgAnswerUnreadable, Database);
    return answer;
}

// Depth 1 is the root, depth 2 a resource or error element, depth 3 a field. An error element
// counts only as the root's first child. Other depth-2 elements are skipped, and so are their
// fields.
bool TRestProtocol::TryParseAnswer(const QByteArray& Xml, TTableAnswer& answer)
{
    // The answer is reset so nothing from an earlier use survives a partial parse.
    answer = {};
    QXmlStreamReader xml(Xml);
    int depth = 0;
    bool firstChild = true;
    bool inError = false;
    TPlainRecord* record = nullptr;
    bool rootHasChildren = false;
    // The field being read (depth 3) and its text, child elements' texts included. Collected
    // token by token: the reader's own element-text call recurses once per nested element.
    QString field;
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("document type definitions are not accepted"));
            break;
        case QXmlStreamReader::StartElement:
            // raiseError ends the loop, because atEnd() is true once the reader has an error.
            if (++depth > kMaxAnswerDepth) {
                xml.raiseError(QStringLiteral("elements nested too deeply"));
                break;
            }
            if (depth == 2) {
                rootHasChildren = true;
                const QStringView name = xml.name();
                if (name == u"resource") {
                    answer.Records.emplace_back();
                    record = &answer.Records.back();
                } else if (name == u"error" && firstChild) {
                    inError = true;
                }
                firstChild = false;
            } else if (depth == 3) {
                field = xml.name().toString();
                text.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            // Text from deeper markup inside a field is appended to that field's text.
            if (depth >= 3)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 3) {
                if (record)
                    record->Fields.append({field, text.isEmpty() ? QString() : text});
                else if (inError && field == u"code")
                    answer.ErrorCode = text.trimmed().toInt();
                else if (inError && field == u"message")
                    answer.ErrorMessage = text.trimmed();
            } else if (depth == 2) {
                // Leaving a depth-2 element ends its record or error, so the fields of the next
                // element are never added to it.
                record = nullptr;
                inError = false;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return false;
    // A root with no child elements reads as code 404, which Read takes as an empty table.
    if (!rootHasChildren)
        answer.ErrorCode = 404;
    return true;
}

// Fields are matched by name. Unknown names, indexes outside the object's slots and fields of kind
// FK_None are skipped, so extra server fields do no harm.
void TRestProtocol::FillObject(TRepObject& Obj, const TMetaTable& Table, const TPlainRecord& Record)
{
    for (const auto& [name, text] : Record.Fields) {
        int fieldIndex = -1;
        const TMetaField field = Table.GetFieldAndID(name, fieldIndex);
        if (fieldIndex < 0 || fieldIndex >= Obj.GetSlotCount() || field.v_Type == FK_None)
            continue;
        if (text.isNull()) {
            // An empty element gives the initial value; an empty binary keeps what is there.
            if (field.v_Type != FK_Binary)
                Obj.SetFieldVal(fieldIndex, Table.GetFieldInitVal(fieldIndex));
            continue;
        }
        TRepVal value;
        value.Unused = false;
        value.TypeVal = std::uint8_t(field.v_Type);
        bool ok = true;
        switch (field.v_Type) {
        // Only a text reading as the integer 1 is true; any other text, even one that does not
        // read, is false and never raises.
        case FK_Boolean: value.DblVal = text.trimmed().toInt(&ok) == 1 ? 1 : 0; ok = true; break;
        case FK_Integer: value.DblVal = text.trimmed().toInt(&ok); break;
        case FK_Double: ok = TConversions::TryString2Number(text, value.DblVal); break;
        case FK_Text: value.StrVal = text; break;
        case FK_Binary: {
            // Strict decoding: any character outside Base64 makes the record unreadable instead of
            // being skipped.
            const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                ok = false;
                break;
            }
            Obj.SetFieldVal(fieldIndex, value, &*decoded);
            continue;
        }
        default: continue;
        }
        // A number that does not read is a fault of the answer: the record is refused.
        if (!ok)
            TMetaServerException::MetaRaise(kMsgAnswerUnreadable, Table.GetLogicalDBName());
        Obj.SetFieldVal(fieldIndex, value);
    }
}

// The identity is the first record's key field when it reads as a positive integer. An error code,
// no records, no such field or a bad number all give 0.
int TRestProtocol::AnswerID(const TTableAnswer& Answer, const QString& KeyField)
{
    if (Answer.ErrorCode != 0 || Answer.Records.empty())
        return 0;
    for (const auto& [name, text] : Answer.Records.front().Fields) {
        if (name == KeyField) {
            bool ok = false;
            const int id = text.trimmed().toInt(&ok);
            return ok && id > 0 ? id : 0;
        }
    }
    return 0;
}

// Objects come in answer order, so object i belongs to Records[i]; Read relies on this to match
// revisions.
TObjectList TRestProtocol::MakeObjects(const TMetaTable& Table, const TTableAnswer& Answer)
{
    const TMetaData& meta = *TMetaData::GetMetaStructure();
    const int tid = Table.GetTID();
    TObjectList objects;
    objects.reserve(Answer.Records.size());
    for (const TPlainRecord& record : Answer.Records) {
        std::unique_ptr<TRepObject> obj = meta.NewObject(tid, -Table.GetFieldCount());
        FillObject(*obj, Table, record);
        objects.push_back(std::move(obj));
    }
    return objects;
}

// TrySend does the request, and any non-zero result is raised with the parameters FailureParams
// chooses for it.
platform::THttpResponse TRestProtocol::Send(const TRestEndpoint& End, const QByteArray& Method, const QUrl& Url, const QByteArray& Body,
                                            int MsgNr, const QString& Table, const QString& Database)
{
    platform::THttpResponse response;
    const int failure = TrySend(End, Method, Url, Body, MsgNr, response);
    if (failure == 0)
        return response;
    const QStringList params = FailureParams(failure, Table, Database);
    TMetaServerException::MetaRaise(failure, params.value(0), params.value(1));
}

// Transport and answer-format failures name only the database; a refusal through the caller's
// message number names the table and the database.
QStringList TRestProtocol::FailureParams(int Failure, const QString& Table, const QString& Database)
{
    switch (Failure) {
    case kNoServer:
    case kNoHttps:
    case kSocketError:
    case kTimedOut:
    case kMsgConnectionClosed:
    case kMsgAnswerTooLarge:
    case kMsgAnswerTooSlow:
    case kMsgRedirectRefused:
    case kMsgAnswerUnreadable: return {Database};
    default: return {Table, Database};
    }
}

int TRestProtocol::TransportMessage(platform::THttpFailure Failure)
{
    using platform::THttpFailure;
    switch (Failure) {
    case THttpFailure::None: return 0;
    case THttpFailure::InvalidAddress: return kNoServer;
    case THttpFailure::Unreachable: return kSocketError;
    case THttpFailure::TimedOut: return kTimedOut;
    case THttpFailure::DeadlineExceeded: return kMsgAnswerTooSlow;
    case THttpFailure::Closed: return kMsgConnectionClosed;
    case THttpFailure::TooLarge: return kMsgAnswerTooLarge;
    case THttpFailure::Tls: return kNoHttps;
    case THttpFailure::Redirect: return kMsgRedirectRefused;
    case THttpFailure::Protocol: return kMsgAnswerUnreadable;
    case THttpFailure::Cancelled: return kMsgDownloadCancelled;
    }
    // Reached only for a value outside the enumerators.
    return kSocketError;
}

namespace {

// One key for the whole process, guarded by its mutex; UserKey returns a copy taken under the
// lock.
std::mutex g_UserKeyMutex;
QByteArray g_UserKey;

} // namespace

void TRestProtocol::SetUserKey(const QByteArray& Key)
{
    const std::lock_guard lock(g_UserKeyMutex);
    g_UserKey = Key;
}

QByteArray TRestProtocol::UserKey()
{
    const std::lock_guard lock(g_UserKeyMutex);
    return g_UserKey;
}

// Returns 0 on success, a transport message when nothing was answered, and MsgNr for any answered
// non-success status. The caller can still check Response.Status, as ChangeRecord does for 409. An
// empty server gives kNoServer without any request.
int TRestProtocol::TrySend(const TRestEndpoint& End, const QByteArray& Method, const QUrl& Url, const QByteArray& Body, int MsgNr,
                           platform::THttpResponse& Response)
{
    if (End.Server.isEmpty())
        return kNoServer;
    platform::THttpRequest request;
    request.Method = Method;
    request.Url = Url;
    request.Body = Body;
    request.TimeoutMs = End.TimeoutMs;
    request.DeadlineMs = End.DeadlineMs;
    request.MaxResponseBytes = End.MaxAnswerBytes;
    // The user key, when one is set, takes the place of the endpoint's own key.
    request.Headers = {
        {"Accept", "application/xml, text/plain; q=0.9, text/html;q=0.8,"},
        {"Accept-Charset", "utf-8, *;q=0.8"},
        {KeyHeader, UserKey().isEmpty() ? End.ApiKey : UserKey()},
    };
    // A Content-Type header is added only when there is a body, so GET and DELETE go out without
    // one.
    if (!Body.isEmpty())
        request.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/xml")));
    Response = platform::THttpClient::Execute(request);
    if (!Response.Answered())
        return TransportMessage(Response.Failure);
    return Response.Ok() ? 0 : MsgNr;
}

TDreamFactory::TDreamFactory(TRestEndpoint End)
    : v_End(std::move(End))
{
}

// Gives the database a new engine holding its own copy of the endpoint.
void TDreamFactory::AccessRegister(TDatabase& Database, const TRestEndpoint& End)
{
    Database.SetAccessEngine(std::make_unique<TDreamFactory>(End));
}

// Sends no request: it only checks that a server address is set.
void TDreamFactory::AccessDB(TDatabase& Database)
{
    if (v_End.Server.isEmpty())
        TMetaServerException::MetaRaise(kNoServer, Database.GetLogicalDBName());
}

TObjectList TDreamFactory::Read(TMetaTable& Table, const QString& Filter)
{
    const QString database = Table.GetLogicalDBName();
    const platform::THttpResponse response = TRestProtocol::Send(v_End, "GET", TRestProtocol::ReadUrl(v_End, Table.GetName(), Filter), {},
                                                                 kMsgReadRefused, Table.GetName(), database);
    const TTableAnswer answer = TRestProtocol::ParseAnswer(response.Body, database);
    // An error element is a failure, never an empty table: an account shown empty would invite
    // its owner to create everything again.
    if (answer.ErrorCode != 0 && answer.ErrorCode != 404)
        TMetaServerException::MetaRaise(kMsgReadRefused, Table.GetName(), database);
    TObjectList objects = TRestProtocol::MakeObjects(Table, answer);
    // The revision of each record read is the one its next update is based on.
    const std::lock_guard lock(v_RevisionMutex);
    // Only a RevisionField value that reads as a non-negative integer is kept. The table is marked
    // as carrying revisions, so later inserts into it start at 0.
    for (size_t i = 0; i < objects.size() && i < answer.Records.size(); ++i) {
        for (const auto& [name, text] : answer.Records[i].Fields) {
            bool ok = false;
            const qint64 revision = text.trimmed().toLongLong(&ok);
            if (name != QLatin1String(TRestProtocol::RevisionField) || !ok || revision < 0)
                continue;
            v_RevisionTables.insert(Table.GetName());
            v_Revisions[{Table.GetName(), objects[i]->GetID()}] = revision;
        }
    }
    return objects;
}

// Appends to TheRecords without clearing it.
void TDreamFactory::ReadTableData(TMetaTable& TheMetaTable, TObjectList& TheRecords)
{
    for (auto& obj : Read(TheMetaTable, QString()))
        TheRecords.push_back(std::move(obj));
}

TObjectList TDreamFactory::QueryTable(TMetaTable& TheMetaTable, const TQueryList& Query)
{
    return Read(TheMetaTable, TRestProtocol::Filter(TheMetaTable, Query));
}

void TDreamFactory::ReadObject(TRepObject& TheObj, TMetaTable& TheMetaTable)
{
    const int id = TheObj.GetID();
    // The filter is KeyField=id, for example "Fld_ID=42". When more than one record comes back,
    // only the first is used.
    TObjectList found = Read(TheMetaTable, KeyField(TheMetaTable) + QLatin1Char('=') + QString::number(id));
    if (found.empty())
        TMetaDBException::MetaRaise(msg::ObjectWithIdDoesNot, QString::number(id), TheMetaTable.GetLogicalDBName());
    // Slots are copied up to the smaller of the two counts.
    for (int i = 0; i < std::min(found.front()->GetSlotCount(), TheObj.GetSlotCount()); ++i)
        TheObj.SetFieldShare(i, *found.front(), i);
}

// The body has no key field, so the server sets the identity. The unnamed flag is not used.
void TDreamFactory::InsertObject(TRepObject& TheObj, TMetaTable& TheMetaTable, bool)
{
    const QString database = TheMetaTable.GetLogicalDBName();
    const platform::THttpResponse response = TRestProtocol::Send(v_End, "POST", TRestProtocol::InsertUrl(v_End, TheMetaTable.GetName()),
                                                                 TRestProtocol::RecordBody(TheObj, TheMetaTable), 70,
                                                                 TheMetaTable.GetName(), database);
    // The server assigns the identity.
    const int id = TRestProtocol::AnswerID(TRestProtocol::ParseAnswer(response.Body, database), KeyField(TheMetaTable));
    if (id <= 0)
        TMetaServerException::MetaRaise(msg::ErrorWhileInsertingAnObject, TheMetaTable.GetName(), database);
    TheObj.SetID(id);
    const std::lock_guard lock(v_RevisionMutex);
    // A new record gets revision 0 only in a table that a Read has already seen carrying
    // revisions.
    if (v_RevisionTables.count(TheMetaTable.GetName()))
        v_Revisions[{TheMetaTable.GetName(), id}] = 0;
}

void TDreamFactory::UpdateObject(TRepObject& TheObj, TMetaTable& TheMetaTable)
{
    const std::pair<QString, int> key{TheMetaTable.GetName(), TheObj.GetID()};
    std::optional<qint64> revision;
    {
        const std::lock_guard lock(v_RevisionMutex);
        if (const auto it = v_Revisions.find(key); it != v_Revisions.end())
            revision = it->second;
    }
    ChangeRecord("PUT", TheObj, TheMetaTable, TRestProtocol::RecordBody(TheObj, TheMetaTable, revision), 86);
    // Stored: the server counted the revision up by one.
    if (revision) {
        const std::lock_guard lock(v_RevisionMutex);
        v_Revisions[key] = *revision + 1;
    }
}

void TDreamFactory::DeleteObject(TRepObject& TheObj, TMetaTable& TheMetaTable)
{
    ChangeRecord("DELETE", TheObj, TheMetaTable, {}, 66);
    const std::lock_guard lock(v_RevisionMutex);
    // The revision is removed only after a successful delete, because ChangeRecord raises
    // otherwise.
    v_Revisions.erase({TheMetaTable.GetName(), TheObj.GetID()});
}

void TDreamFactory::ChangeRecord(const QByteArray& Method, const TRepObject& TheObj, const TMetaTable& TheMetaTable,
                                 const QByteArray& Body, int MsgNr)
{
    const QString database = TheMetaTable.GetLogicalDBName();
    const QString id = QString::number(TheObj.GetID());
    // The record's message names the identity, the table and the database; a transport failure
    // names the database; a record someone else changed meanwhile is a message of its own.
    platform::THttpResponse response;
    const int failure = TRestProtocol::TrySend(
        v_End, Method, TRestProtocol::RecordUrl(v_End, TheMetaTable.GetName(), KeyField(TheMetaTable), TheObj.GetID()), Body, MsgNr, response);
    // The 409 check must come before the general MsgNr case, which would otherwise swallow it.
    if (failure == MsgNr && response.Status == 409)
        TMetaServerException::MetaRaise(kMsgChangedByOthers);
    if (failure == MsgNr)
        TMetaServerException::MetaRaise(MsgNr, id, TheMetaTable.GetName(), database);
    if (failure != 0) {
        const QStringList params = TRestProtocol::FailureParams(failure, TheMetaTable.GetName(), database);
        TMetaServerException::MetaRaise(failure, params.value(0), params.value(1));
    }
    // An answered request whose body holds an error element, or whose root has no children (read
    // as 404), still fails with MsgNr.
    if (TRestProtocol::ParseAnswer(response.Body, database).ErrorCode != 0)
        TMetaServerException::MetaRaise(MsgNr, id, TheMetaTable.GetName(), database);
}

namespace {

// A download that got no answer: a redirect elsewhere is named as such, every other transport
// failure as a server that does not answer; what the transport saw goes to the log.
TDreamFactory::TDownloadResult NoAnswer(const platform::THttpResponse& Response, const QString& Server)
{
    const int msg = Response.Failure == platform::THttpFailure::Redirect ? kMsgDownloadRedirected : kMsgDownloadNoAnswer;
    return {msg, {Server}, Response.Error};
}

} // namespace

TDreamFactory::TDownloadResult TDreamFactory::DownloadVersion(const TRestEndpoint& End, const QString& FileName,
                                                               const QByteArray& ReleaseKey,
                                                               const std::function<bool(qint64, qint64)>& Progress)
{
    const QString name = QFileInfo(FileName).fileName();
    const QString server = End.Server.host();
    // Without the key there is nothing to check a signature with: nothing is fetched.
    if (ReleaseKey.size() != TReleaseSignature::PublicKeySize)
        return {kMsgUpdateNoReleaseKey, {name}, QStringLiteral("this program has no release key")};
    // A small published file: the checksum or the signature.
    const auto fetchSmall = [&](const QString& File) {
        // The small files have their size capped at MaxSignatureFile and are sent with the
        // endpoint's own key, not the user key.
        platform::THttpRequest request;
        request.Url = TRestProtocol::DownloadUrl(End, File);
        request.TimeoutMs = End.TimeoutMs;
        request.MaxResponseBytes = TReleaseSignature::MaxSignatureFile;
        request.Headers = {{TRestProtocol::KeyHeader, End.ApiKey}};
        return platform::THttpClient::Execute(request);
    };
    // The published checksum: "<64 hex digits>" and optionally the file name, as sha256sum writes.
    const platform::THttpResponse sumResponse = fetchSmall(name + QStringLiteral(".sha256"));
    if (!sumResponse.Answered())
        return NoAnswer(sumResponse, server);
    // Only the first 64 characters of the trimmed body count, lowercased, so an uppercase hex
    // digest followed by a file name is still accepted.
    const QByteArray expected = sumResponse.Body.trimmed().left(64).toLower();
    const bool hex = expected.size() == 64 && std::all_of(expected.begin(), expected.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                     });
    // A refusal status is reported before a malformed checksum.
    if (sumResponse.Status != 200)
        return {kMsgDownloadRefused, {QString::number(sumResponse.Status), name + QStringLiteral(".sha256")}};
    if (!hex)
        return {kMsgDownloadNoChecksum, {name}};
    // The publisher's signature, which the server cannot make.
    const platform::THttpResponse sigResponse = fetchSmall(name + QStringLiteral(".sig"));
    if (!sigResponse.Answered())
        return NoAnswer(sigResponse, server);
    if (sigResponse.Status == 404)
        return {kMsgDownloadUnsigned, {name}};
    if (sigResponse.Status != 200)
        return {kMsgDownloadRefused, {QString::number(sigResponse.Status), name + QStringLiteral(".sig")}};

    QSaveFile file(FileName);
    // With the fallback off, the target is never written directly: it changes only through commit.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return {kMsgDownloadCannotWrite, {FileName, file.errorString()}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QCryptographicHash digest(QCryptographicHash::Sha512);
    QByteArray head;
    bool writeFailed = false;
    bool cancelled = false;
    platform::THttpRequest request;
    request.Url = TRestProtocol::DownloadUrl(End, name);
    // At least 60 seconds of silence and 30 minutes in all are allowed, and at most 1 GiB is
    // accepted.
    request.TimeoutMs = std::max(End.TimeoutMs, 60000);
    // A program file is large and may come over a slow line, but not for ever.
    request.DeadlineMs = std::max(End.DeadlineMs, kDownloadDeadlineMs);
    request.MaxResponseBytes = 1024LL * 1024 * 1024;
    request.Headers = {{TRestProtocol::KeyHeader, End.ApiKey}};
    request.OnProgress = [&](qint64 Received, qint64 Total) {
        if (Progress && !Progress(Received, Total))
            cancelled = true;
    };
    // A cancel from the progress report takes effect at the next piece of data.
    request.OnData = [&](const QByteArray& Piece) {
        if (cancelled)
            return false;
        // The first four bytes are gathered across pieces, for example a 1-byte piece followed by
        // a 10-byte piece gives 1 + 3 bytes.
        if (head.size() < 4)
            head += Piece.left(4 - head.size());
        // Both hashes take exactly the bytes written. SHA-256 is compared with the published
        // checksum, and SHA-512 goes to the signature check.
        hash.addData(Piece);
        digest.addData(Piece);
        // A short write stops the transfer, because the data callback then returns false.
        writeFailed = file.write(Piece) != Piece.size();
        return !writeFailed;
    };
    const platform::THttpResponse response = platform::THttpClient::Execute(request);
    // From here on every failure discards the temporary file (QSaveFile without commit).
    if (writeFailed)
        return {kMsgDownloadCannotWrite, {FileName, file.errorString()}};
    if (cancelled)
        return {kMsgDownloadCancelled, {}};
    if (!response.Answered()) {
        // Cut off part-way: say how much came.
        if (response.ContentLength > 0 && response.Received < response.ContentLength)
            return {kMsgDownloadIncomplete, {name, QString::number(response.Received), QString::number(response.ContentLength)}};
        return NoAnswer(response, server);
    }
    if (response.Status != 200)
        return {kMsgDownloadRefused, {QString::number(response.Status), name}};
    // An unknown length also counts as incomplete. For example, 900 bytes received of 1000 gives
    // the parameters "900" and "1000"; with no length, the last parameter is "?".
    if (response.ContentLength < 0 || response.Received != response.ContentLength)
        return {kMsgDownloadIncomplete,
                {name, QString::number(response.Received), response.ContentLength < 0 ? QStringLiteral("?") : QString::number(response.ContentLength)}};
    if (hash.result().toHex() != expected)
        return {kMsgDownloadChecksum, {name}};
    switch (TReleaseSignature::Check(ReleaseKey, name, digest.result(), sigResponse.Body)) {
    case TReleaseSignature::TCheck::Valid: break;
    case TReleaseSignature::TCheck::Unreadable:
        return {kMsgDownloadBadSignature, {name}, QStringLiteral("the signature file cannot be read")};
    case TReleaseSignature::TCheck::OtherKey:
        return {kMsgDownloadBadSignature, {name}, QStringLiteral("signed with another key than this program's (key %1)")
                                                      .arg(QString::fromLatin1(TReleaseSignature::KeyId(ReleaseKey)))};
    case TReleaseSignature::TCheck::Mismatch:
        return {kMsgDownloadBadSignature, {name}, QStringLiteral("the signature is not one of this file under this name")};
    }
    // The literal is split so that the hex escape ends at \x7f and does not take in the E.
    if (head != QByteArrayLiteral("\x7f" "ELF"))
        return {kMsgDownloadNotProgram, {name}};
    // Only here does the downloaded file take the place of FileName.
    if (!file.commit())
        return {kMsgDownloadCannotWrite, {FileName, file.errorString()}};
    // The permissions given are read, write and execute for the owner, and read and execute for
    // the group and others.
    QFile::setPermissions(FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
    return {};
}

} // namespace brisavent
