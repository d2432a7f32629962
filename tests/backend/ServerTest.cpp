// The server as the application and a browser meet it: table traffic, the key, error elements,
// hostile filters and bodies, the download path, the portal login and account pages, TLS.

#include "Passwords.h"
#include "RawClient.h"
#include "ServerFixture.h"
#include "ServerMessages.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <map>
#include <thread>

using namespace brisavent;
using namespace brisavent::backend;
using namespace brisavent::backend::test;

namespace {

struct TAnswer {
    std::vector<std::map<QString, QString>> Records;
    int ErrorCode = 0;
    QString ErrorMessage;
    bool WellFormed = false;
    QString Root;
};

TAnswer ParseAnswer(const std::string& Body)
{
    TAnswer a;
    QXmlStreamReader r(QByteArray::fromStdString(Body));
    int depth = 0;
    QString element, inside;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1)
                a.Root = r.name().toString();
            else if (depth == 2)
                inside = r.name().toString();
            if (depth == 2 && inside == u"resource")
                a.Records.emplace_back();
            element = r.name().toString();
            if (depth == 3 && inside == u"resource")
                a.Records.back()[element];
        } else if (r.isEndElement()) {
            --depth;
        } else if (r.isCharacters() && depth == 3) {
            if (inside == u"resource")
                a.Records.back()[element] += r.text().toString();
            else if (inside == u"error" && element == u"code")
                a.ErrorCode = r.text().toInt();
            else if (inside == u"error" && element == u"message")
                a.ErrorMessage += r.text().toString();
        }
    }
    a.WellFormed = !r.hasError() && a.Root == u"dfapi";
    return a;
}

// Every answer with a failure status carries the matching error element.
void ExpectError(const httplib::Result& Res, int Status)
{
    ASSERT_TRUE(Res) << "no answer";
    EXPECT_EQ(Res->status, Status);
    const TAnswer a = ParseAnswer(Res->body);
    EXPECT_TRUE(a.WellFormed) << Res->body;
    EXPECT_EQ(a.ErrorCode, Status) << Res->body;
    EXPECT_FALSE(a.ErrorMessage.isEmpty());
    EXPECT_TRUE(a.Records.empty());
}

std::string RecordBody(const std::vector<std::pair<QString, QString>>& Fields)
{
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RecordsRequest>  <resource>");
    for (const auto& [name, value] : Fields)
        body += u'<' + name + u'>' + value.toHtmlEscaped() + QStringLiteral("</") + name + u'>';
    body += QStringLiteral("  </resource></RecordsRequest>");
    return body.toStdString();
}

} // namespace

class ServerTest : public StorageServerFixture {};
INSTANTIATE_TEST_SUITE_P(Storages, ServerTest, ::testing::Values(TStorage::SQLite, TStorage::PostgreSQL), StorageName);

// What only the SQLite file has: its permissions and its integrity check.
class ServerFileTest : public ServerFixture {};

TEST_P(ServerTest, ReadsTablesWithAndWithoutFilter)
{
    StartServer();
    const auto all = Get(QStringLiteral("Tbl_Product"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->status, 200);
    EXPECT_EQ(all->get_header_value("Content-Type"), "application/xml");
    TAnswer a = ParseAnswer(all->body);
    ASSERT_TRUE(a.WellFormed);
    ASSERT_EQ(a.Records.size(), 2u);
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_ID")], u"10");
    EXPECT_EQ(a.Records[1][QStringLiteral("Fld_Range")], u"R&D <special>");
    EXPECT_EQ(a.Records[0].size(), 33u);

    a = ParseAnswer(Get(QStringLiteral("Tbl_Product"), QStringLiteral("(Fld_ID=11)"))->body);
    ASSERT_EQ(a.Records.size(), 1u);
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_Range")], u"R&D <special>");

    a = ParseAnswer(Get(QStringLiteral("Tbl_Translation"), QStringLiteral("(Upper(Fld_LangID)='FR')"))->body);
    ASSERT_EQ(a.Records.size(), 1u);
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_Text")], u"Diffuseurs carrés");

    a = ParseAnswer(Get(QStringLiteral("Tbl_IndirectData"), QStringLiteral("(Fld_ID=501)"))->body);
    ASSERT_EQ(a.Records.size(), 1u);
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_K")], u"0.1");

    // The photo comes back as the Base64 of the very file.
    a = ParseAnswer(Get(QStringLiteral("Tbl_Photo100"))->body);
    ASSERT_EQ(a.Records.size(), 1u);
    QFile png(kCatalogue + QStringLiteral("/photos/grille.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromBase64(a.Records[0][QStringLiteral("Fld_Picture100x100")].toLatin1()), png.readAll());

    // A filter that matches nothing is an empty answer, not an error.
    const auto none = Get(QStringLiteral("Tbl_Product"), QStringLiteral("(Fld_ID=999)"));
    EXPECT_EQ(none->status, 200);
    a = ParseAnswer(none->body);
    EXPECT_TRUE(a.WellFormed);
    EXPECT_TRUE(a.Records.empty());
    EXPECT_EQ(a.ErrorCode, 0);
}

TEST_P(ServerTest, InsertUpdateDeleteTraffic)
{
    StartServer();
    const std::string body = RecordBody({{QStringLiteral("Fld_Name"), QStringLiteral("Smith & <Sons>")},
                                         {QStringLiteral("Fld_LastChange"), QStringLiteral("46000.25")},
                                         {QStringLiteral("Fld_Address"), QString()},
                                         {QStringLiteral("Fld_User_CLS_REF"), QStringLiteral("2")},
                                         {QStringLiteral("Fld_User_OBJ_REF"), QStringLiteral("1")}});
    auto res = v_Client->Post(TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("accept=application/xml")).c_str(),
                              AdminHeader(), body, "application/xml");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    TAnswer a = ParseAnswer(res->body);
    ASSERT_EQ(a.Records.size(), 1u);
    const QString id = a.Records[0][QStringLiteral("Fld_ID")];
    EXPECT_GT(id.toInt(), 0);

    a = ParseAnswer(Get(QStringLiteral("Tbl_Client"), QStringLiteral("(Fld_ID=") + id + u')', AdminHeader())->body);
    ASSERT_EQ(a.Records.size(), 1u);
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_Name")], u"Smith & <Sons>");
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_LastChange")], u"46000.25");
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_Image_OBJ_REF")], u"0");

    // The update filter is sent as the client sends it: Fld_ID=N without parentheses, "=" raw.
    const std::string update = RecordBody({{QStringLiteral("Fld_Name"), QStringLiteral("Smith Ltd")}});
    res = v_Client->Put(TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID=") + id + QStringLiteral("&accept=application/xml")).c_str(),
                        AdminHeader(), update, "application/xml");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    a = ParseAnswer(Get(QStringLiteral("Tbl_Client"), QStringLiteral("(Fld_ID=") + id + u')', AdminHeader())->body);
    ASSERT_EQ(a.Records.size(), 1u);
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_Name")], u"Smith Ltd");
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_LastChange")], u"46000.25");

    const std::string del = TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID%3D") + id + QStringLiteral("&accept=application/xml"));
    res = v_Client->Delete(del.c_str(), AdminHeader());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(ParseAnswer(Get(QStringLiteral("Tbl_Client"), {}, AdminHeader())->body).Records.empty());
    // Updating or deleting what is not there is an error element.
    ExpectError(v_Client->Delete(del.c_str(), AdminHeader()), 404);
    ExpectError(v_Client->Put(TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID%3D") + id).c_str(), AdminHeader(), update, "application/xml"), 404);
    // Without a filter nothing is changed wholesale.
    ExpectError(v_Client->Delete(TablePath(QStringLiteral("Tbl_Product")).c_str(), AdminHeader()), 400);
    EXPECT_EQ(ParseAnswer(Get(QStringLiteral("Tbl_Product"))->body).Records.size(), 2u);
}

// Records clients update carry a revision: 0 when made, one more with each update. An update that
// names the revision it read is refused with 409 once the record has moved on, and the record keeps
// the other writer's change; one that names none is applied (and counted), as before.
TEST_P(ServerTest, AnUpdateBasedOnAnOlderRevisionIsRefused)
{
    StartServer();
    const auto post = v_Client->Post(TablePath(QStringLiteral("Tbl_Client")).c_str(), AdminHeader(),
                                      RecordBody({{QStringLiteral("Fld_Name"), QStringLiteral("first")}, {QStringLiteral("Fld_Revision"), QStringLiteral("7")}}),
                                      "application/xml");
    ASSERT_TRUE(post);
    ASSERT_EQ(post->status, 200) << post->body;
    const QString id = ParseAnswer(post->body).Records.at(0)[QStringLiteral("Fld_ID")];
    const auto read = [&] {
        TAnswer a = ParseAnswer(Get(QStringLiteral("Tbl_Client"), QStringLiteral("(Fld_ID=") + id + u')', AdminHeader())->body);
        return a.Records.empty() ? std::pair<QString, QString>() : std::pair(a.Records[0][QStringLiteral("Fld_Name")], a.Records[0][QStringLiteral("Fld_Revision")]);
    };
    const auto put = [&](const QString& Name, const QString& Revision) {
        std::vector<std::pair<QString, QString>> fields{{QStringLiteral("Fld_Name"), Name}};
        if (!Revision.isNull())
            fields.emplace_back(QStringLiteral("Fld_Revision"), Revision);
        const auto res = v_Client->Put(TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID%3D") + id).c_str(), AdminHeader(),
                                       RecordBody(fields), "application/xml");
        return res ? res->status : 0;
    };
    // A new record starts at 0, whatever its body says.
    EXPECT_EQ(read(), std::pair(QStringLiteral("first"), QStringLiteral("0")));

    struct Step {
        const char* Name;
        QString Revision;  // null: none sent
        int Status;
        const char* StoredName;
        const char* StoredRevision;
    };
    const std::vector<Step> steps = {
        {"A", QStringLiteral("0"), 200, "A", "1"},    // based on what was read
        {"B", QStringLiteral("0"), 409, "A", "1"},    // based on the same read: A's change stays
        {"C", QStringLiteral("1"), 200, "C", "2"},    // read again, then written
        {"D", QStringLiteral("5"), 409, "C", "2"},    // a revision the record never had
        {"E", QString(), 200, "E", "3"},              // no revision: applied, and counted
        {"F", QStringLiteral("2"), 409, "E", "3"},    // so the last read is out of date
    };
    for (const Step& step : steps) {
        EXPECT_EQ(put(QString::fromLatin1(step.Name), step.Revision), step.Status) << step.Name;
        EXPECT_EQ(read(), std::pair(QString::fromLatin1(step.StoredName), QString::fromLatin1(step.StoredRevision))) << step.Name;
    }
    // The refusal says what the revision is now, as an error element.
    const auto refused = v_Client->Put(TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID%3D") + id).c_str(), AdminHeader(),
                                       RecordBody({{QStringLiteral("Fld_Name"), QStringLiteral("G")}, {QStringLiteral("Fld_Revision"), QStringLiteral("0")}}),
                                       "application/xml");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_NE(refused->body.find(ServerText(kMsgRecordChanged, {QStringLiteral("3")}).toStdString()), std::string::npos) << refused->body;
    // A record that is not there is still 404, with or without a revision.
    const std::string missing = TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID%3D999999"));
    for (const char* revision : {"", "<Fld_Revision>0</Fld_Revision>"})
        ExpectError(v_Client->Put(missing.c_str(), AdminHeader(),
                                  std::string("<RecordsRequest><resource><Fld_Name>x</Fld_Name>") + revision + "</resource></RecordsRequest>",
                                  "application/xml"),
                    404);
}

TEST_P(ServerTest, RequiresTheApiKey)
{
    StartServer();
    ASSERT_TRUE(QFile(v_Options.DataDir + QStringLiteral("/downloads/setup.bin")).open(QIODevice::WriteOnly));
    const std::string table = TablePath(QStringLiteral("Tbl_Product"), QStringLiteral("fields=*&accept=application/xml"));
    const std::string download = (kDownloadPath + QStringLiteral("setup.bin")).toStdString();
    const httplib::Headers wrong = {{"X-DreamFactory-API-Key", std::string(64, '0')}};
    for (const httplib::Headers& headers : {httplib::Headers{}, wrong, httplib::Headers{{"X-DreamFactory-API-Key", ""}}}) {
        ExpectError(v_Client->Get(table.c_str(), headers), 401);
        ExpectError(v_Client->Post(table.c_str(), headers, RecordBody({}), "application/xml"), 401);
        ExpectError(v_Client->Put(table.c_str(), headers, RecordBody({}), "application/xml"), 401);
        ExpectError(v_Client->Delete(table.c_str(), headers), 401);
        ExpectError(v_Client->Get(download.c_str(), headers), 401);
    }
    EXPECT_EQ(ParseAnswer(Get(QStringLiteral("Tbl_Product"))->body).Records.size(), 2u);
}

TEST_P(ServerTest, HostileFiltersAreAnsweredWithAnErrorAndNeverExecuted)
{
    StartServer();
    const QStringList hostile = {
        QStringLiteral("(Fld_ID=10) OR (1=1)"),
        QStringLiteral("Fld_ID=10) OR (1=1"),
        QStringLiteral("Fld_ID=10; DELETE FROM Tbl_Product"),
        QStringLiteral("Fld_ID=10 --"),
        QStringLiteral("Fld_Range='x' OR '1'='1'"),
        QStringLiteral("Fld_Range='unterminated"),
        QStringLiteral("Fld_Secret=1"),
        QStringLiteral("rowid=10"),
        QString(5000, u'A'),
        // Values that do not fit their field: a text with a NUL, a number field with a text,
        // Upper() and LIKE on a number field.
        QStringLiteral("Fld_Range='a") + QChar(0) + QStringLiteral("b'"),
        QStringLiteral("Fld_ID='10 OR 1=1'"),
        QStringLiteral("Upper(Fld_ID)=10"),
        QStringLiteral("Fld_ID LIKE '1%'"),
    };
    for (const QString& f : hostile) {
        ExpectError(Get(QStringLiteral("Tbl_Product"), f), 400);
        const std::string target = TablePath(QStringLiteral("Tbl_Product"), QStringLiteral("filter=") + Enc(f));
        ExpectError(v_Client->Delete(target.c_str(), AdminHeader()), 400);
        ExpectError(v_Client->Put(target.c_str(), AdminHeader(), RecordBody({{QStringLiteral("Fld_Range"), QStringLiteral("X")}}), "application/xml"), 400);
    }
    // Two filters, an unknown field list and an unknown table are refused too.
    ExpectError(v_Client->Get(TablePath(QStringLiteral("Tbl_Product"), QStringLiteral("filter=Fld_ID%3D10&filter=Fld_ID%3D11")).c_str(), KeyHeader()), 400);
    ExpectError(v_Client->Get(TablePath(QStringLiteral("Tbl_Product"), QStringLiteral("fields=Fld_ID,Fld_Nope")).c_str(), KeyHeader()), 400);
    ExpectError(Get(QStringLiteral("sqlite_master")), 404);
    // A filter longer than any request line is refused before it is read.
    ExpectError(Get(QStringLiteral("Tbl_Product"), QString(100000, u'(')), 414);
    // The table is as it was.
    const TAnswer a = ParseAnswer(Get(QStringLiteral("Tbl_Product"))->body);
    ASSERT_EQ(a.Records.size(), 2u);
    EXPECT_EQ(a.Records[0].at(QStringLiteral("Fld_Range")), u"DQA");
}

// Filters that are odd but valid get the same records from every storage: LIKE folds A to Z only
// and takes "_" and "\" as themselves, texts are ordered by their bytes whatever the database's
// locale, a quoted number is a number.
TEST_P(ServerTest, FiltersSelectAlikeOnEveryStorage)
{
    StartServer();
    struct Case {
        QString Filter;
        QStringList Ids;
    };
    const QStringList both = {QStringLiteral("10"), QStringLiteral("11")};
    const std::vector<Case> cases = {
        {QStringLiteral("(Fld_Range LIKE 'dq%')"), {QStringLiteral("10")}},
        {QStringLiteral("(Fld_Range LIKE 'DQ\\')"), {}},
        {QStringLiteral("(Fld_Range LIKE '%\\%')"), {}},
        {QStringLiteral("(Fld_Range LIKE 'R&D _special>')"), {}},
        {QStringLiteral("(Fld_Range LIKE 'r&d %')"), {QStringLiteral("11")}},
        {QStringLiteral("(Upper(Fld_Range)='R&D <SPECIAL>')"), {QStringLiteral("11")}},
        {QStringLiteral("(Fld_Range<'a')"), both},
        {QStringLiteral("(Fld_Range>'Z')"), {}},
        {QStringLiteral("(Fld_Range='x'';--')"), {}},
        {QStringLiteral("(Fld_ID='10')"), {QStringLiteral("10")}},
        {QStringLiteral("(Fld_ID<10.5) AND (Fld_ID>=-1e3)"), {QStringLiteral("10")}},
        {QStringLiteral("((Fld_ID>9) AND ((Fld_Range<>'')))"), both},
    };
    for (const Case& c : cases) {
        const auto res = Get(QStringLiteral("Tbl_Product"), c.Filter);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << c.Filter.toStdString() << res->body;
        QStringList ids;
        for (auto& record : ParseAnswer(res->body).Records)
            ids << record[QStringLiteral("Fld_ID")];
        EXPECT_EQ(ids, c.Ids) << c.Filter.toStdString();
    }
}

TEST_P(ServerTest, MalformedBodiesGetAnErrorElement)
{
    v_Options.Http.Parse.MaxBodyBytes = 64 * 1024;
    StartServer();
    const std::string target = TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("accept=application/xml"));
    const std::vector<std::string> bodies = {
        "",
        "not xml",
        "<RecordsRequest><resource><Fld_Name>x</Fld_Name>",
        "<RecordsRequest></RecordsRequest>",
        "<Other><resource/></Other>",
        "<RecordsRequest><resource><Fld_Nope>1</Fld_Nope></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_User_OBJ_REF>abc</Fld_User_OBJ_REF></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_LastChange>1,5</Fld_LastChange></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_User_OBJ_REF>+-5</Fld_User_OBJ_REF></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_LastChange>+-5</Fld_LastChange></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_LastChange>+</Fld_LastChange></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_Name>a</Fld_Name><Fld_Name>b</Fld_Name></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_Name><b>x</b></Fld_Name></resource></RecordsRequest>",
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<RecordsRequest><resource><Fld_Name>&b;</Fld_Name></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_Name>&undefined;</Fld_Name></resource></RecordsRequest>",
    };
    for (const std::string& body : bodies)
        ExpectError(v_Client->Post(target.c_str(), AdminHeader(), body, "application/xml"), 400);
    // Base64 is taken in whole groups of four only.
    const std::string content = TablePath(QStringLiteral("Tbl_Content"));
    for (const char* data : {"a", "Zm9vYg", "Zm9v=", "Zm9v!A=="})
        ExpectError(v_Client->Post(content.c_str(), AdminHeader(), RecordBody({{QStringLiteral("Fld_Data"), QLatin1String(data)}}),
                                   "application/xml"),
                    400);
    EXPECT_TRUE(ParseAnswer(Get(QStringLiteral("Tbl_Content"), {}, AdminHeader())->body).Records.empty());
    // A body above the limit is refused before it is read, with an error element as well.
    ExpectError(v_Client->Post(target.c_str(), AdminHeader(), std::string(128 * 1024, 'x'), "application/xml"), 413);
    // A failed multi-record insert stores none of its records.
    const std::string two = "<RecordsRequest><resource><Fld_Name>ok</Fld_Name></resource>"
                            "<resource><Fld_User_OBJ_REF>bad</Fld_User_OBJ_REF></resource></RecordsRequest>";
    ExpectError(v_Client->Post(target.c_str(), AdminHeader(), two, "application/xml"), 400);
    EXPECT_TRUE(ParseAnswer(Get(QStringLiteral("Tbl_Client"), {}, AdminHeader())->body).Records.empty());
}

TEST_P(ServerTest, DownloadServesFilesOfItsFolderOnly)
{
    StartServer();
    QFile file(v_Options.DataDir + QStringLiteral("/downloads/Brisavent_PV6.7.exe"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("MZ\0\1program", 11));
    file.close();
    QFile secret(v_Dir.path() + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();

    const std::string prefix = kDownloadPath.toStdString();
    auto res = v_Client->Get((prefix + "Brisavent_PV6.7.exe?accept=application/xml").c_str(), KeyHeader());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(res->body, std::string("MZ\0\1program", 11));

    for (const char* name : {"missing.exe", "..%2F..%2Fsecret.txt", "..%2Fbrisavent-server.sqlite", "%2E%2E%2Fbrisavent-server.sqlite",
                             "..", ".", "%2Fetc%2Fpasswd", "..%5C..%5Csecret.txt", "Brisavent_PV6.7.exe%00.txt"}) {
        res = v_Client->Get((prefix + name).c_str(), KeyHeader());
        ASSERT_TRUE(res) << name;
        EXPECT_EQ(res->status, 404) << name;
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << name;
        EXPECT_EQ(res->body.find("SQLite"), std::string::npos) << name;
    }
    // A path with more folders does not reach the service at all.
    res = v_Client->Get((prefix + "../../secret.txt").c_str(), KeyHeader());
    ASSERT_TRUE(res);
    EXPECT_NE(res->status, 200);
    EXPECT_EQ(res->body.find("secret"), std::string::npos);
}

TEST_P(ServerTest, PortalLogin)
{
    StartServer();
    // An account whose password was stored as eight NULs (as an older server would take it).
    ASSERT_TRUE(v_Server->Store().AddAccount({QStringLiteral("nul@example.com"), {}, HashPassword(QString(8, QChar(0))), false}));
    struct Case {
        std::string Body;
        int Status;
    };
    const std::vector<Case> cases = {
        {R"({ "meta": { "email": "demo@example.com", "password" : "demo1234"}})", 200},
        {R"({ "meta": { "email": "EXPERT@example.com", "password" : "expert1234"}})", 200},
        {R"({ "meta": { "email": "demo@example.com", "password" : "demo12345"}})", 401},
        {R"({ "meta": { "email": "demo@example.com", "password" : ""}})", 401},
        {R"({ "meta": { "email": "nobody@example.com", "password" : "demo1234"}})", 401},
        // The whole password counts: trailing NULs, controls and lone surrogates are not ignored.
        {R"({ "meta": { "email": "demo@example.com", "password" : "demo1234\u0000\u0000"}})", 401},
        {R"({ "meta": { "email": "demo@example.com", "password" : "demo1234\u001b"}})", 401},
        {R"({ "meta": { "email": "demo@example.com", "password" : "demo1234\ud800"}})", 401},
        {R"({ "meta": { "email": "nul@example.com", "password" : ""}})", 401},
        {R"({ "meta": { "email": "nul@example.com", "password" : "\u0000"}})", 401},
        // An address with a NUL is no account's, on every storage.
        {R"({ "meta": { "email": "demo@example.com\u0000", "password" : "demo1234"}})", 401},
        {R"({ "meta": { "email": "de\u0000mo@example.com", "password" : "demo1234"}})", 401},
        {R"({ "meta": { "email": "demo@example.com"}})", 400},
        {R"({ "meta": { "email": "demo@example.com", "password" : "demo1234")", 400},
        {"", 400},
        {"apiKey", 400},
    };
    for (const Case& c : cases) {
        const auto res = v_Client->Post("/api/login", c.Body, "application/vnd.api+json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.Status) << c.Body;
        const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
        if (c.Status == 200) {
            EXPECT_EQ(answer[QStringLiteral("meta")][QStringLiteral("apiKey")].toString().size(), 64) << res->body;
        } else {
            EXPECT_EQ(res->body.find("apiKey"), std::string::npos) << c.Body;
            const QJsonArray errors = answer[QStringLiteral("errors")].toArray();
            ASSERT_EQ(errors.size(), 1) << res->body;
            EXPECT_EQ(errors[0][QStringLiteral("status")].toString(), QString::number(c.Status));
        }
    }
    // Two logins get two different keys.
    const std::string ok = cases[0].Body;
    EXPECT_NE(v_Client->Post("/api/login", ok, "application/vnd.api+json")->body,
              v_Client->Post("/api/login", ok, "application/vnd.api+json")->body);
}

TEST_P(ServerTest, AccountPagesCreateAccounts)
{
    StartServer();
    auto res = v_Client->Get("/customer/account/create/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("<form"), std::string::npos);
    res = v_Client->Get("/customer/account/forgotpassword/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    const std::string form = "name=Ann+O%27Neil&email=ann%40example.com&password=p%26ss+word&confirm=p%26ss+word";
    const std::string notUtf8 = ServerText(kMsgFormNotUtf8).toStdString();
    const std::string badEmail = "Please enter a valid e-mail address.";
    struct Case {
        std::string Body;
        int Status;
        std::string Says;
    };
    const std::vector<Case> cases = {
        {"name=X&email=bad&password=longenough&confirm=longenough", 400, badEmail},
        {"name=X&email=x%40example.com&password=short&confirm=short", 400, {}},
        {"name=X&email=x%40example.com&password=longenough&confirm=different", 400, {}},
        {"name=%3Cscript%3E&email=demo%40example.com&password=longenough&confirm=longenough", 400, {}},
        // Text that is not UTF-8 (a stray byte, an overlong form, a surrogate) is refused, not mended.
        {"name=%FF&email=y%40example.com&password=longenough&confirm=longenough", 400, notUtf8},
        {"name=X&email=y%40example.com&password=longenough%C0%AF&confirm=longenough%C0%AF", 400, notUtf8},
        {"name=X&email=y%ED%A0%80%40example.com&password=longenough&confirm=longenough", 400, notUtf8},
        // Addresses the login's check would take but that hide a character or look like another.
        {"name=X&email=y%E2%80%8B%40example.com&password=longenough&confirm=longenough", 400, badEmail},
        {"name=X&email=%D0%B0nn%40example.com&password=longenough&confirm=longenough", 400, badEmail},
        {"name=X&email=y%40exa+mple.com&password=longenough&confirm=longenough", 400, badEmail},
        {"name=X&email=y..z%40example.com&password=longenough&confirm=longenough", 400, badEmail},
        {"name=X&email=y%40-example.com&password=longenough&confirm=longenough", 400, badEmail},
        // A domain without a top-level part of letters.
        {"name=X&email=a%40b&password=longenough&confirm=longenough", 400, badEmail},
        {"name=X&email=a%40example.c&password=longenough&confirm=longenough", 400, badEmail},
        {"name=X&email=a%40example.123&password=longenough&confirm=longenough", 400, badEmail},
        {"name=X&email=y%40example.com&password=long%00enough&confirm=long%00enough", 400, ServerText(kMsgPasswordControls).toStdString()},
        {form, 201, {}},
        {form, 400, "exists already"},
        {"name=X&email=ANN%40example.com&password=longenough&confirm=longenough", 400, "exists already"},
    };
    for (const Case& c : cases) {
        res = v_Client->Post("/customer/account/create/", c.Body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.Status) << c.Body;
        EXPECT_NE(res->body.find(c.Says), std::string::npos) << c.Body << res->body;
        EXPECT_EQ(res->body.find("<script>"), std::string::npos);
        EXPECT_EQ(res->body.find("\xEF\xBF\xBD"), std::string::npos) << c.Body;
    }
    for (const char* stored : {"y@example.com", "ann@example.com"})
        EXPECT_EQ(v_Server->Store().FindAccount(QLatin1String(stored)).has_value(), std::string(stored) == "ann@example.com") << stored;
    // Control characters in a name (a NUL among them, which no database keeps alike) are left out.
    res = v_Client->Post("/customer/account/create/", "name=Bo%00b%07by&email=bob%40example.com&password=longenough&confirm=longenough",
                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201) << res->body;
    EXPECT_EQ(v_Server->Store().FindAccount(QStringLiteral("bob@example.com")).value_or(TAccount{}).Name, u"Bobby");
    res = v_Client->Post("/api/login", R"({ "meta": { "email": "ann@example.com", "password" : "p&ss word"}})", "application/vnd.api+json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The login answer carries the account's name: the program makes it the user's name.
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
    EXPECT_EQ(answer[QStringLiteral("data")][QStringLiteral("attributes")][QStringLiteral("name")].toString(), u"Ann O'Neil");
}

// New accounts are counted per client address and in all: beyond the free ones, the form is
// answered 429 with the wait, as the login is, and no account is made.
TEST_P(ServerTest, AccountCreationIsThrottled)
{
    struct TCase {
        int PerAddress, InAll;
    };
    int n = 0;
    for (const TCase c : {TCase{2, 100}, TCase{100, 2}}) {
        v_Options.AccountCreation.FreeFailuresPerAddress = c.PerAddress;
        v_Options.AccountCreation.FreeFailuresPerAccount = c.InAll;
        StartServer(n == 0);
        for (int i = 0; i < 3; ++i, ++n) {
            const std::string email = "new" + std::to_string(n) + "@example.com";
            const auto res = v_Client->Post("/customer/account/create/",
                                            "name=N&email=" + email + "&password=longenough&confirm=longenough",
                                            "application/x-www-form-urlencoded");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, i < 2 ? 201 : 429) << email;
            EXPECT_EQ(v_Server->Store().FindAccount(QString::fromStdString(email)).has_value(), i < 2) << email;
            if (i == 2) {
                EXPECT_EQ(res->get_header_value("Retry-After"), "1");
                EXPECT_NE(res->body.find(ServerText(kMsgTooManyLogins, {QStringLiteral("1")}).toHtmlEscaped().toStdString()), std::string::npos)
                    << res->body;
            }
        }
        v_Client.reset();
        v_Server->Stop();
    }
}

// The portal's pages look like the program and speak the language the program asks for ("lang"),
// else the browser's; a refused form comes back in that language with what was typed, escaped.
TEST_P(ServerTest, AccountPagesSpeakTheProgramsLanguage)
{
    StartServer();
    struct Case {
        std::string Path;
        httplib::Headers Headers;
        const char* Lang;
        const char* Text;
    };
    const std::vector<Case> cases = {
        {"/customer/account/create/", {}, "en", "Repeat password"},
        {"/customer/account/create/?lang=fr", {}, "fr", "Répétez le mot de passe"},
        {"/customer/account/create/?lang=PT", {}, "pt", "Repita a palavra-passe"},
        {"/customer/account/create/", {{"Accept-Language", "de-DE,ro;q=0.8,en;q=0.5"}}, "ro", "Repetați parola"},
        {"/customer/account/create/?lang=xx", {{"Accept-Language", "es-ES,es;q=0.9"}}, "es", "Repita la contraseña"},
        {"/customer/account/forgotpassword/?lang=es", {}, "es", "¿Ha olvidado su contraseña?"},
    };
    for (const Case& c : cases) {
        const auto res = v_Client->Get(c.Path, c.Headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << c.Path;
        EXPECT_NE(res->body.find(std::string("<html lang=\"") + c.Lang + "\""), std::string::npos) << c.Path;
        EXPECT_NE(res->body.find(c.Text), std::string::npos) << c.Path;
        // The program's font and colours.
        EXPECT_NE(res->body.find("Liberation Sans"), std::string::npos);
        EXPECT_NE(res->body.find("#006FAD"), std::string::npos);
    }
    const auto res = v_Client->Post("/customer/account/create/?lang=fr",
                                    "name=%3Cb%3EAnn%3C%2Fb%3E&email=bad&password=longenough&confirm=longenough&lang=fr",
                                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find("Veuillez saisir une adresse e-mail valide."), std::string::npos);
    EXPECT_NE(res->body.find("value=\"&lt;b&gt;Ann&lt;/b&gt;\""), std::string::npos) << res->body;
    // The form keeps the language for its next answer.
    EXPECT_NE(res->body.find("action=\"/customer/account/create/?lang=fr\""), std::string::npos);
}

TEST_P(ServerTest, LogsEveryRequest)
{
    StartServer();
    Get(QStringLiteral("Tbl_Product"), QStringLiteral("(Upper(Fld_Range)='R&D')"));
    v_Client->Post("/api/login", "{}", "application/vnd.api+json");
    v_Server->Stop();
    QFile log(v_Options.DataDir + QStringLiteral("/requests.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Each request is logged when answered, on its own connection: in either order.
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a.section(u' ', 2) < b.section(u' ', 2); });
    EXPECT_TRUE(lines[0].contains(
        u" 127.0.0.1 GET /api/v2/products/_table/Tbl_Product fields=*&filter=(Upper(Fld_Range)='R&D')&accept=application/xml 0 200 "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u"ms"));
    EXPECT_TRUE(lines[1].contains(u" POST /api/login - 2 400 ")) << lines[1].toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(v_Options.ApiKey));
}

TEST_P(ServerTest, TlsWithItsOwnCertificate)
{
    v_Options.PlainHttp = false;
    StartServer(false);
    ASSERT_TRUE(QFile::exists(v_Server->CaFile()));
    EXPECT_EQ(QFile(v_Options.DataDir + QStringLiteral("/server-key.pem")).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    httplib::Client trusting(v_Server->BaseUrl().toStdString());
    trusting.set_ca_cert_path(v_Server->CaFile().toStdString());
    trusting.enable_server_certificate_verification(true);
    auto res = trusting.Get(TablePath(QStringLiteral("Tbl_Version")).c_str(), KeyHeader());
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);

    // Without the CA the certificate is not trusted.
    httplib::Client doubting(v_Server->BaseUrl().toStdString());
    doubting.set_ca_cert_path(QString(v_Dir.path() + QStringLiteral("/none.pem")).toStdString());
    doubting.enable_server_certificate_verification(true);
    EXPECT_FALSE(doubting.Get(TablePath(QStringLiteral("Tbl_Version")).c_str(), KeyHeader()));

    // Plain HTTP is refused on a non-loopback address.
    TServerOptions open = v_Options;
    open.PlainHttp = true;
    open.Host = QStringLiteral("0.0.0.0");
    TBackendServer refused(open);
    EXPECT_THROW(refused.Open(), TServerError);
}

TEST_P(ServerTest, ReadsAreBounded)
{
    v_Options.MaxAnswerBytes = 1024;
    StartServer();
    // A field named twice (in any spelling) would only repeat it.
    for (const char* fields : {"Fld_ID,Fld_ID", "Fld_Picture100x100,fld_picture100x100"}) {
        const std::string path = TablePath(QStringLiteral("Tbl_Photo100"), QStringLiteral("fields=") + QLatin1String(fields));
        const auto res = v_Client->Get(path.c_str(), KeyHeader());
        ExpectError(res, 400);
        EXPECT_NE(res->body.find("more than once"), std::string::npos) << res->body;
    }
    // An answer over the bound is refused, saying so; a smaller one of the same records is served.
    const auto large = Get(QStringLiteral("Tbl_Photo100"));
    ExpectError(large, 400);
    EXPECT_NE(large->body.find("1024 bytes"), std::string::npos) << large->body;
    const auto small = v_Client->Get(TablePath(QStringLiteral("Tbl_Photo100"), QStringLiteral("fields=Fld_ID")).c_str(), KeyHeader());
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
    EXPECT_EQ(ParseAnswer(small->body).Records.size(), 1u);
}

TEST_P(ServerTest, StorageFailuresAreLoggedNotShown)
{
    v_Options.BusyTimeoutMs = 100;
    StartServer();
    // Another process holds the tables meanwhile: SQLite's write lock, or PostgreSQL's locks on
    // the tables the requests need.
    const bool sqlite = GetParam() == TStorage::SQLite;
    std::unique_ptr<TTableStore> other;
    std::promise<void> locked, release;
    std::thread holder;
    if (sqlite) {
        other = v_Database->Open();
        holder = std::thread([&] { other->InTransaction([&] { locked.set_value(); release.get_future().wait(); }); });
        locked.get_future().wait();
    } else {
        ASSERT_EQ(v_Database->Exec(QStringLiteral("BEGIN; LOCK TABLE \"Tbl_Client\", portal_accounts IN ACCESS EXCLUSIVE MODE")), QString());
    }
    const std::string cause = sqlite ? "database is locked" : "lock timeout";

    const std::string generic = ServerText(kMsgStorageFailed).toStdString();
    const auto insert = v_Client->Post(TablePath(QStringLiteral("Tbl_Client")).c_str(), AdminHeader(),
                                       RecordBody({{QStringLiteral("Fld_Name"), QStringLiteral("x")}}), "application/xml");
    ExpectError(insert, 500);
    EXPECT_NE(insert->body.find(generic + " [" + std::to_string(kMsgStorageFailed) + "]"), std::string::npos) << insert->body;
    // An account that cannot be stored is not said to exist already.
    const auto account = v_Client->Post("/customer/account/create/", "name=X&email=new%40example.com&password=longenough&confirm=longenough",
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->status, 500);
    EXPECT_NE(account->body.find(generic), std::string::npos) << account->body;
    EXPECT_EQ(account->body.find("exists already"), std::string::npos);
    for (const httplib::Response* res : {&*insert, &*account})
        EXPECT_EQ(res->body.find(cause), std::string::npos) << res->body;
    if (sqlite) {
        release.set_value();
        holder.join();
    } else {
        EXPECT_EQ(v_Database->Exec(QStringLiteral("ROLLBACK")), QString());
    }
    // Once the lock is gone, the same requests succeed.
    const auto again = v_Client->Post(TablePath(QStringLiteral("Tbl_Client")).c_str(), AdminHeader(),
                                      RecordBody({{QStringLiteral("Fld_Name"), QStringLiteral("x")}}), "application/xml");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200) << again->body;

    // The log has the cause.
    v_Server->Stop();
    QFile log(v_Options.DataDir + QStringLiteral("/requests.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_EQ(lines.count(cause.c_str()), 2) << lines.constData();
}

TEST_F(ServerFileTest, KeepsItsDataPrivate)
{
    // The folder of an older server: open to all, its database and log readable by all.
    ASSERT_TRUE(QDir().mkpath(v_Options.DataDir));
    ::chmod(QFile::encodeName(v_Options.DataDir).constData(), 0755);
    for (const char* name : {"/brisavent-server.sqlite", "/requests.log"}) {
        QFile f(v_Options.DataDir + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), 0644);
    }
    v_Options.PlainHttp = false;
    StartServer();
    Get(QStringLiteral("Tbl_Version"));
    const auto mode = [](const QString& Path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(Path).constData(), &st), 0) << Path.toStdString();
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(v_Options.DataDir), 0700u);
    EXPECT_EQ(mode(v_Options.DataDir + QStringLiteral("/downloads")), 0700u);
    const QStringList files = QDir(v_Options.DataDir).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(files.contains(QStringLiteral("brisavent-server.sqlite-wal"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("server-key.pem")));
    for (const QString& file : files)
        EXPECT_EQ(mode(v_Options.DataDir + u'/' + file), 0600u) << file.toStdString();
}

TEST_F(ServerFileTest, RefusesADamagedDatabase)
{
    StartServer();
    v_Client.reset();
    v_Server.reset();
    const QString path = v_Options.DataDir + QStringLiteral("/brisavent-server.sqlite");
    QFile db(path);
    ASSERT_TRUE(db.open(QIODevice::ReadWrite));
    ASSERT_GT(db.size(), 3 * 4096);
    // Page 2 (a table's first page) overwritten.
    db.seek(4096);
    db.write(QByteArray(4096, '\x5a'));
    db.close();
    TBackendServer damaged(v_Options);
    try {
        damaged.Open();
        ADD_FAILURE() << "a damaged database was opened";
    } catch (const TServerError& e) {
        EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
    }
}

TEST_P(ServerTest, ThrottlesPasswordGuessing)
{
    v_Options.Login.FreeFailuresPerAddress = 3;
    v_Options.Login.FreeFailuresPerAccount = 3;
    v_Options.Login.FirstDelayMs = 1500;
    StartServer();
    const auto login = [&](const std::string& From, const std::string& Password, std::string* Answer = nullptr) {
        TRawClient client(v_Server->Port(), From);
        const std::string body = R"({"meta":{"email":"demo@example.com","password":")" + Password + R"("}})";
        client.Send("POST /api/login HTTP/1.1\r\nHost: t\r\nContent-Type: application/vnd.api+json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
        const std::string answer = client.ReadAnswer(3000);
        if (Answer)
            *Answer = answer;
        return TRawClient::StatusOf(answer);
    };
    // The owner logs in from the usual address.
    EXPECT_EQ(login("127.0.0.1", "demo1234"), 200);
    // A guesser elsewhere has three tries; then even the right password waits, unchecked.
    for (const char* guess : {"guess1", "guess2", "guess3"})
        EXPECT_EQ(login("127.0.0.2", guess), 401);
    std::string refused;
    EXPECT_EQ(login("127.0.0.2", "demo1234", &refused), 429);
    EXPECT_NE(refused.find("Retry-After: "), std::string::npos) << refused;
    EXPECT_NE(refused.find("\"code\":\"" + std::to_string(kMsgTooManyLogins) + "\""), std::string::npos) << refused;
    // The account waits for any new address too, but not for the one its owner used.
    EXPECT_EQ(login("127.0.0.3", "demo1234"), 429);
    EXPECT_EQ(login("127.0.0.1", "demo1234"), 200);
    // After the wait the right password is taken again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_EQ(login("127.0.0.2", "demo1234"), 200);
}

TEST_P(ServerTest, LogLinesAreEscapedBoundedAndRotated)
{
    v_Options.MaxLogBytes = 8192;
    StartServer();
    // Control characters, a backslash and bytes that are not UTF-8 in the path and the query.
    const std::string hostile = "/customer/x%00%1B%5B31m%5C%FF?q=%1B%5D0%3Btitle%07&long=" + std::string(8000, 'y');
    v_Client->Get(hostile.c_str());
    // A path that reads as the fields after it, with spaces and a no-break space.
    v_Client->Get("/customer/a%20-%20999%20200%201.000ms%C2%A0x");
    v_Server->Stop();
    QFile log(v_Options.DataDir + QStringLiteral("/requests.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and the end of the file
    const QList<QByteArray> fields = lines[1].split(' ');
    ASSERT_EQ(fields.size(), 8) << lines[1].constData();  // time, address, method, path, query, body, status, duration
    EXPECT_EQ(fields[3], R"(/customer/a\x20-\x20999\x20200\x201.000ms\u00A0x)");
    EXPECT_EQ(fields[4], "-");
    EXPECT_EQ(fields[6], "404");
    const QByteArray& line = lines[0];
    EXPECT_TRUE(line.contains(R"( /customer/x\x00\x1B[31m\\\xFF q=\x1B]0;title\x07&long=yyy)")) << line.constData();
    EXPECT_TRUE(line.contains(" 404 ")) << line.constData();
    EXPECT_TRUE(line.contains(" bytes) ")) << line.constData();
    EXPECT_LT(line.size(), 3000);
    for (char c : lines[0] + lines[1])
        EXPECT_TRUE(c >= 0x20 && c != 0x7f) << int(c);

    // The log is moved aside when full; the two together stay near twice its bound.
    StartServer(false);
    for (int i = 0; i < 100; ++i)
        v_Client->Get(("/customer/" + std::string(100, 'z')).c_str());
    v_Server->Stop();
    const QFileInfo current(log.fileName()), previous(log.fileName() + QStringLiteral(".1"));
    ASSERT_TRUE(previous.exists());
    EXPECT_LT(current.size(), 8192 + 1024);
    EXPECT_LT(previous.size(), 8192 + 1024);
    EXPECT_EQ(previous.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}
