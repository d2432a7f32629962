#pragma once
// The REST back end of the repository: the tables of a database live on the product server and
// every repository operation is one request to "/api/v2/products/_table/<table>" with XML bodies
// and XML answers. The protocol helpers are separate so that the background worker can run the
// requests (HTTP and XML only) and hand plain records to the user-interface thread.

#include "HttpClient.h"
#include "MetaData.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace brisavent {

// One record of an answer: element names and their texts, in document order. Empty elements are
// listed with a null text.
struct TPlainRecord {
    QList<QPair<QString, QString>> Fields;
};

struct TTableAnswer {
    int ErrorCode = 0;            // from the error element; 0 without one
    QString ErrorMessage;
    std::vector<TPlainRecord> Records;
};

// Where the tables are and how to reach them.
struct TRestEndpoint {
    QUrl Server;
    QByteArray ApiKey;
    int TimeoutMs = 30000;                          // idle time-out of a request
    int DeadlineMs = 10 * 60 * 1000;                // the longest one request may take (the catalogue is large)
    qint64 MaxAnswerBytes = 256LL * 1024 * 1024;
};

class TRestProtocol {
public:
    TRestProtocol() = delete;

    static constexpr const char* TablePath = "/api/v2/products/_table/";
    static constexpr const char* DownloadPath = "/api/v2/doduviruvozir/versions/brisavent/PROD/";
    // The request header that carries the API key.
    static constexpr const char* KeyHeader = "X-DreamFactory-API-Key";
    // The revision the server keeps with each record clients update (not a field of the program's
    // tables): sent back with an update, it makes the update the change of the record as read, and
    // the server refuses it (409) once someone else changed the record.
    static constexpr const char* RevisionField = "Fld_Revision";

    // The key of the portal login ("apiKey" of its answer), sent in place of the endpoint's
    // program key from the login until the logout: the program's shared key reads only the
    // catalogue, the login's key reaches the account's own records as well. Empty: none. Any
    // thread may call these.
    static void SetUserKey(const QByteArray& Key);
    static QByteArray UserKey();

    // GET of a table, with a filter (sent in parentheses) when one is given.
    static QUrl ReadUrl(const TRestEndpoint& End, const QString& Table, const QString& Filter = {});
    // POST of a new record.
    static QUrl InsertUrl(const TRestEndpoint& End, const QString& Table);
    // PUT and DELETE of one record by its identity.
    static QUrl RecordUrl(const TRestEndpoint& End, const QString& Table, const QString& KeyField, int ObjID);
    static QUrl DownloadUrl(const TRestEndpoint& End, const QString& FileName);

    // The value of a field as the server reads it.
    static QString ValueText(int Kind, const TRepVal& Value, const QByteArray* Stream);
    // The condition list of a query: texts quoted, Upper(...) for comparisons that ignore case,
    // LIKE with the stars of our patterns as %.
    static QString Filter(const TMetaTable& Table, const TQueryList& Query);
    // The body of an insert or update: every field but the identity, and the revision the update
    // is based on when one is given.
    static QByteArray RecordBody(const TRepObject& Obj, const TMetaTable& Table, std::optional<qint64> Revision = std::nullopt);
    // Reads an answer; a document that is not well-formed XML, has a document type or nests too
    // deeply raises kMsgAnswerUnreadable with the database's logical name.
    static TTableAnswer ParseAnswer(const QByteArray& Xml, const QString& Database);
    // The same without raising, for threads that must not fetch message texts: false when the
    // document is not acceptable.
    static bool TryParseAnswer(const QByteArray& Xml, TTableAnswer& Answer);
    // The identity the server gave a new record: the key field of the answer's first record;
    // 0 when the answer is an error or holds no positive identity.
    static int AnswerID(const TTableAnswer& Answer, const QString& KeyField);
    // The objects of an answer's records, as objects of the table's class.
    static TObjectList MakeObjects(const TMetaTable& Table, const TTableAnswer& Answer);
    // Fills an object from a record; elements that are not fields of the table are skipped. A value
    // that does not read raises kMsgAnswerUnreadable.
    static void FillObject(TRepObject& Obj, const TMetaTable& Table, const TPlainRecord& Record);

    // Runs a request with the key header; raises TMetaServerException for a transport failure
    // (TransportMessage) or with MsgNr for an answer that is not a 2xx (parameters as FailureParams).
    static platform::THttpResponse Send(const TRestEndpoint& End, const QByteArray& Method, const QUrl& Url,
                                        const QByteArray& Body, int MsgNr, const QString& Table, const QString& Database);
    // The parameters of a request's failure message: the database alone for the messages of the
    // transport and of unreadable answers, otherwise the table and the database.
    static QStringList FailureParams(int Failure, const QString& Table, const QString& Database);
    // The message that says why no answer arrived: 79 no usable address, 94 no connection,
    // 95 idle time-out, 91 no secure connection, and the messages of a connection closed early, an
    // answer too large, too slow, redirected elsewhere or not HTTP; 0 for an answer.
    static int TransportMessage(platform::THttpFailure Failure);
    // The same as Send without raising: the message number of the failure (79 no server, a
    // transport message, MsgNr an answer that is not a 2xx), or 0.
    static int TrySend(const TRestEndpoint& End, const QByteArray& Method, const QUrl& Url, const QByteArray& Body, int MsgNr,
                       platform::THttpResponse& Response);
};

class TDreamFactory : public TDBAccess {
public:
    explicit TDreamFactory(TRestEndpoint End);

    // Installs a new REST back end as the database's access engine.
    static void AccessRegister(TDatabase& Database, const TRestEndpoint& End);

    void AccessDB(TDatabase& Database) override;
    void SaveDB(TDatabase&) override {}
    void ReadObject(TRepObject& TheObj, TMetaTable& TheMetaTable) override;
    void ReadTableData(TMetaTable& TheMetaTable, TObjectList& TheRecords) override;
    TObjectList QueryTable(TMetaTable& TheMetaTable, const TQueryList& Query) override;
    void InsertObject(TRepObject& TheObj, TMetaTable& TheMetaTable, bool ReadbackID) override;
    void UpdateObject(TRepObject& TheObj, TMetaTable& TheMetaTable) override;
    void DeleteObject(TRepObject& TheObj, TMetaTable& TheMetaTable) override;

    // Downloads a program file into FileName (full path; the server is asked for its name part):
    // first its published SHA-256 ("<name>.sha256") and the publisher's signature ("<name>.sig"),
    // then the file itself, streamed into a temporary file beside the target. The file is renamed
    // into place (mode 0755) only when the server answered 200 with the announced length, the
    // SHA-256 matches, the signature is good under ReleaseKey (see ReleaseSignature.h) and the file
    // is a program of this platform (ELF); otherwise nothing is left behind and the failure is
    // returned as a message number with its parameters (0 on success). Without a ReleaseKey
    // nothing is fetched. Progress receives the bytes received and the total (-1 when unknown)
    // and may return false to cancel. Safe on any thread: it fetches no message text.
    struct TDownloadResult {
        int MsgNr = 0;
        QStringList Params;
        QString Detail;  // more on a failure, in English, for the update log; may be empty
        TDownloadResult() = default;
        TDownloadResult(int Msg, QStringList TheParams, QString TheDetail = {})
            : MsgNr(Msg), Params(std::move(TheParams)), Detail(std::move(TheDetail)) {}
    };
    static TDownloadResult DownloadVersion(const TRestEndpoint& End, const QString& FileName, const QByteArray& ReleaseKey,
                                           const std::function<bool(qint64 Received, qint64 Total)>& Progress = {});

private:
    TObjectList Read(TMetaTable& Table, const QString& Filter);
    // PUT or DELETE of one record; a refusal raises MsgNr with the identity, table and database,
    // a refusal because someone else changed the record kMsgChangedByOthers.
    void ChangeRecord(const QByteArray& Method, const TRepObject& TheObj, const TMetaTable& TheMetaTable, const QByteArray& Body,
                      int MsgNr);

    TRestEndpoint v_End;
    // The revisions of the records read or written, by table and identity: an update is based on
    // the revision last seen. A record whose update was refused keeps its old revision, so that
    // no later update overwrites the other change before the record is read again. Tables whose
    // answers carry revisions start a new record at revision 0.
    std::mutex v_RevisionMutex;
    std::map<std::pair<QString, int>, qint64> v_Revisions;
    std::set<QString> v_RevisionTables;
};

} // namespace brisavent
