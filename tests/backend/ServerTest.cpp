// The server as the application and a browser meet it: table traffic, the key, error elements,
// hostile filters and bodies, the download path, the portal login and account pages, TLS.

#include "ServerFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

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

class ServerTest : public ServerFixture {};

TEST_F(ServerTest, ReadsTablesWithAndWithoutFilter)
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

TEST_F(ServerTest, InsertUpdateDeleteTraffic)
{
    StartServer();
    const std::string body = RecordBody({{QStringLiteral("Fld_Name"), QStringLiteral("Smith & <Sons>")},
                                         {QStringLiteral("Fld_LastChange"), QStringLiteral("46000.25")},
                                         {QStringLiteral("Fld_Address"), QString()},
                                         {QStringLiteral("Fld_User_CLS_REF"), QStringLiteral("2")},
                                         {QStringLiteral("Fld_User_OBJ_REF"), QStringLiteral("1")}});
    auto res = v_Client->Post(TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("accept=application/xml")).c_str(),
                              KeyHeader(), body, "application/xml");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    TAnswer a = ParseAnswer(res->body);
    ASSERT_EQ(a.Records.size(), 1u);
    const QString id = a.Records[0][QStringLiteral("Fld_ID")];
    EXPECT_GT(id.toInt(), 0);

    a = ParseAnswer(Get(QStringLiteral("Tbl_Client"), QStringLiteral("(Fld_ID=") + id + u')')->body);
    ASSERT_EQ(a.Records.size(), 1u);
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_Name")], u"Smith & <Sons>");
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_LastChange")], u"46000.25");
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_Image_OBJ_REF")], u"0");

    // The update filter is sent as the client sends it: Fld_ID=N without parentheses, "=" raw.
    const std::string update = RecordBody({{QStringLiteral("Fld_Name"), QStringLiteral("Smith Ltd")}});
    res = v_Client->Put(TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID=") + id + QStringLiteral("&accept=application/xml")).c_str(),
                        KeyHeader(), update, "application/xml");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    a = ParseAnswer(Get(QStringLiteral("Tbl_Client"), QStringLiteral("(Fld_ID=") + id + u')')->body);
    ASSERT_EQ(a.Records.size(), 1u);
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_Name")], u"Smith Ltd");
    EXPECT_EQ(a.Records[0][QStringLiteral("Fld_LastChange")], u"46000.25");

    const std::string del = TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID%3D") + id + QStringLiteral("&accept=application/xml"));
    res = v_Client->Delete(del.c_str(), KeyHeader());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(ParseAnswer(Get(QStringLiteral("Tbl_Client"))->body).Records.empty());
    // Updating or deleting what is not there is an error element.
    ExpectError(v_Client->Delete(del.c_str(), KeyHeader()), 404);
    ExpectError(v_Client->Put(TablePath(QStringLiteral("Tbl_Client"), QStringLiteral("filter=Fld_ID%3D") + id).c_str(), KeyHeader(), update, "application/xml"), 404);
    // Without a filter nothing is changed wholesale.
    ExpectError(v_Client->Delete(TablePath(QStringLiteral("Tbl_Product")).c_str(), KeyHeader()), 400);
    EXPECT_EQ(ParseAnswer(Get(QStringLiteral("Tbl_Product"))->body).Records.size(), 2u);
}

TEST_F(ServerTest, RequiresTheApiKey)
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

TEST_F(ServerTest, HostileFiltersAreAnsweredWithAnErrorAndNeverExecuted)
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
    };
    for (const QString& f : hostile) {
        ExpectError(Get(QStringLiteral("Tbl_Product"), f), 400);
        const std::string target = TablePath(QStringLiteral("Tbl_Product"), QStringLiteral("filter=") + Enc(f));
        ExpectError(v_Client->Delete(target.c_str(), KeyHeader()), 400);
        ExpectError(v_Client->Put(target.c_str(), KeyHeader(), RecordBody({{QStringLiteral("Fld_Range"), QStringLiteral("X")}}), "application/xml"), 400);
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

TEST_F(ServerTest, MalformedBodiesGetAnErrorElement)
{
    v_Options.MaxBodyBytes = 64 * 1024;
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
        "<RecordsRequest><resource><Fld_Name>a</Fld_Name><Fld_Name>b</Fld_Name></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_Name><b>x</b></Fld_Name></resource></RecordsRequest>",
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<RecordsRequest><resource><Fld_Name>&b;</Fld_Name></resource></RecordsRequest>",
        "<RecordsRequest><resource><Fld_Name>&undefined;</Fld_Name></resource></RecordsRequest>",
    };
    for (const std::string& body : bodies)
        ExpectError(v_Client->Post(target.c_str(), KeyHeader(), body, "application/xml"), 400);
    // A body above the limit is refused before it is read, with an error element as well.
    ExpectError(v_Client->Post(target.c_str(), KeyHeader(), std::string(128 * 1024, 'x'), "application/xml"), 413);
    // A failed multi-record insert stores none of its records.
    const std::string two = "<RecordsRequest><resource><Fld_Name>ok</Fld_Name></resource>"
                            "<resource><Fld_User_OBJ_REF>bad</Fld_User_OBJ_REF></resource></RecordsRequest>";
    ExpectError(v_Client->Post(target.c_str(), KeyHeader(), two, "application/xml"), 400);
    EXPECT_TRUE(ParseAnswer(Get(QStringLiteral("Tbl_Client"))->body).Records.empty());
}

TEST_F(ServerTest, DownloadServesFilesOfItsFolderOnly)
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

TEST_F(ServerTest, PortalLogin)
{
    StartServer();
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

TEST_F(ServerTest, AccountPagesCreateAccounts)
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
    struct Case {
        std::string Body;
        int Status;
    };
    const std::vector<Case> cases = {
        {"name=X&email=bad&password=longenough&confirm=longenough", 400},
        {"name=X&email=x%40example.com&password=short&confirm=short", 400},
        {"name=X&email=x%40example.com&password=longenough&confirm=different", 400},
        {"name=%3Cscript%3E&email=demo%40example.com&password=longenough&confirm=longenough", 400},
        {form, 201},
        {form, 400},
    };
    for (const Case& c : cases) {
        res = v_Client->Post("/customer/account/create/", c.Body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.Status) << c.Body;
        EXPECT_EQ(res->body.find("<script>"), std::string::npos);
    }
    res = v_Client->Post("/api/login", R"({ "meta": { "email": "ann@example.com", "password" : "p&ss word"}})", "application/vnd.api+json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The login answer carries the account's name: the program makes it the user's name.
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
    EXPECT_EQ(answer[QStringLiteral("data")][QStringLiteral("attributes")][QStringLiteral("name")].toString(), u"Ann O'Neil");
}

// The portal's pages look like the program and speak the language the program asks for ("lang"),
// else the browser's; a refused form comes back in that language with what was typed, escaped.
TEST_F(ServerTest, AccountPagesSpeakTheProgramsLanguage)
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

TEST_F(ServerTest, LogsEveryRequest)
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
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a.section(u' ', 1) < b.section(u' ', 1); });
    EXPECT_TRUE(lines[0].contains(u" GET /api/v2/products/_table/Tbl_Product fields=*&filter=(Upper(Fld_Range)='R&D')&accept=application/xml 0 200 ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u"ms"));
    EXPECT_TRUE(lines[1].contains(u" POST /api/login - 2 400 ")) << lines[1].toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(v_Options.ApiKey));
}

TEST_F(ServerTest, TlsWithItsOwnCertificate)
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
