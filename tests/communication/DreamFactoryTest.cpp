// The REST back end against a recording fake server, and its protocol pieces on their own.

#include "FakeServer.h"

#include "AppMetaData.h"
#include "ClClient.h"
#include "ClImage.h"
#include "ClUser.h"
#include "DreamFactory.h"
#include "MessageNumbers.h"
#include "MetaException.h"
#include "ReleaseSignature.h"
#include "repository/RepositoryFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Each test gets its own fixture. v_Server is declared first, so it is already listening when
// SetUp reads its port. The active-user database is then pointed at that server, with the key
// "test-key" and 5000 as the endpoint's third value. TearDown drops the metadata before the member
// destructors stop the server.
class DreamFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The metadata is built anew for each test, so no table or database set up by an earlier
        // test is reused.
        v_Meta = TAppMetaData::SetupMetaData();
        v_End = {QUrl(QStringLiteral("http://127.0.0.1:%1").arg(v_Server.Port())), QByteArrayLiteral("test-key"), 5000};
        // After this registration, the tests reach the fake server in two ways: through this
        // database's access engine, and through the record classes' own reads, Insert, Update and
        // Delete.
        TDreamFactory::AccessRegister(*v_Meta->GetDatabase(DB_ActiveUser), v_End);
    }
    // Resetting here takes the metadata down while v_Server is still alive.
    void TearDown() override { v_Meta.reset(); }
    // A client needs its user; the user's record is on the server already.
    void Own(Cls_Client& client)
    {
        Cls_User user;
        user.SetID(2);
        client.SetUser(&user);
    }
    // This is the Cls_Client table description. The read tests pass it to the access engine, and
    // the filter test passes it to TRestProtocol::Filter.
    TMetaTable& Clients() { return *v_Meta->GetTable(Cls_Client::TID); }

    FakeServer v_Server;
    std::unique_ptr<TAppMetaData> v_Meta;
    TRestEndpoint v_End;
};

// This is the answer shape the back end reads: a dfapi root with one resource element per record
// and one child per field. The first record has an escaped ampersand and a field the table does
// not have. The second has a fractional value for a double field. Together they check entity
// decoding, that an unknown element does not stop the read, and number conversion.
const char* kTwoClients =
    "<?xml version=\"1.0\"?><dfapi>"
    "<resource><Fld_ID>3</Fld_ID><Fld_Name>Smith &amp; Sons</Fld_Name><Fld_Unknown>x</Fld_Unknown></resource>"
    "<resource><Fld_ID>7</Fld_ID><Fld_Name>Dupont</Fld_Name><Fld_LastChange>45000.5</Fld_LastChange></resource>"
    "</dfapi>";

} // namespace

// One read sends one GET to _table/<table name>. It carries fields=* and accept=application/xml as
// query parameters and the key in its own header. Field index 1 holds the name and index 2 the
// last-change value.
TEST_F(DreamFactoryTest, ReadsATableWithTheKeyHeader)
{
    v_Server.Set({200, kTwoClients});
    TObjectList records;
    v_Meta->GetDatabase(DB_ActiveUser)->GetAccessEngine()->ReadTableData(Clients(), records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->GetID(), 3);
    EXPECT_EQ(records[0]->GetUnicodeStringVal(1), u"Smith & Sons");
    EXPECT_EQ(records[1]->GetDoubleVal(2), 45000.5);
    const auto requests = v_Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[0].Path, "/api/v2/products/_table/Tbl_Client");
    EXPECT_EQ(requests[0].Params.at("fields"), "*");
    EXPECT_EQ(requests[0].Params.at("accept"), "application/xml");
    // A read of the whole table sends no filter parameter at all, not even an empty one.
    EXPECT_EQ(requests[0].Params.count("filter"), 0u);
    EXPECT_EQ(requests[0].Headers.find("X-DreamFactory-API-Key")->second, "test-key");
}

TEST_F(DreamFactoryTest, FailedReadsRaiseInsteadOfReturningNothing)
{
    // The same engine is reused for every case below, so a failed read must leave it usable for
    // the next one.
    TDBAccess& engine = *v_Meta->GetDatabase(DB_ActiveUser)->GetAccessEngine();
    // An answer nested far deeper than any record: refused, not read element by element down
    // the stack.
    std::string deep = "<dfapi><resource><Fld_Name>";
    // This makes 100000 opening <a> tags inside Fld_Name, none of them closed.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // Each case pairs a status and body with the message number expected from the read. An HTTP
    // 200 that carries an error element is refused just as an HTTP 401 or 500 is.
    struct Case { int status; std::string body; int msg; };
    const Case cases[]{
        {200, "<dfapi><error><message>denied</message><code>401</code></error></dfapi>", kMsgReadRefused},
        {401, "<dfapi><error><code>401</code></error></dfapi>", kMsgReadRefused},
        {500, "", kMsgReadRefused},
        {200, "<dfapi><resource><Fld_ID>1</Fld_ID>", kMsgAnswerUnreadable},               // cut off
        {200, "<!DOCTYPE x [<!ENTITY a 'b'>]><dfapi/>", kMsgAnswerUnreadable},             // no document types
        {200, "<dfapi><resource><Fld_ID>abc</Fld_ID></resource></dfapi>", kMsgAnswerUnreadable}, // not a number
        {200, "{\"resource\": []}", kMsgAnswerUnreadable},                                // not XML at all
        {200, deep, kMsgAnswerUnreadable},
    };
    // The server's common answer is replaced per case, so each read sees only that case's body.
    for (const Case& c : cases) {
        v_Server.Set({c.status, c.body});
        TObjectList records;
        QString message;
        // Only the first 80 characters of the body go into a failure report, which keeps the
        // 100000-tag case readable. The message text is captured for the checks below.
        EXPECT_EQ(ErrorOf([&] { engine.ReadTableData(Clients(), records); }, &message), c.msg) << c.body.substr(0, 80);
        // A failing read must also leave the list empty, so rows parsed before the failure point
        // are never handed back.
        EXPECT_TRUE(records.empty());
        // The message names what failed; none of them claims a failed HTTPS connection.
        EXPECT_TRUE(message.contains(u"ActiveUser")) << message.toStdString();
        EXPECT_FALSE(message.contains(u"HTTPS")) << message.toStdString();
    }
    // Text inside a field's own markup still reads, as the element's whole text.
    v_Server.Set({200, "<dfapi><resource><Fld_ID>3</Fld_ID><Fld_Name>a<b>c</b>d</Fld_Name></resource></dfapi>"});
    TObjectList marked;
    // This shows ErrorOf gives 0 for a read that raised nothing.
    EXPECT_EQ(ErrorOf([&] { engine.ReadTableData(Clients(), marked); }), 0);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0]->GetUnicodeStringVal(1), u"acd");
    // An empty table is not a failure.
    v_Server.Set({200, "<dfapi></dfapi>"});
    TObjectList none;
    EXPECT_EQ(ErrorOf([&] { engine.ReadTableData(Clients(), none); }), 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(DreamFactoryTest, UnreachableServer)
{
    // This is a copy of the fixture's endpoint with the port changed to 1, where the test expects
    // nothing to listen. The engine is built directly from it, so the registered database keeps
    // pointing at the fake server.
    TRestEndpoint gone = v_End;
    gone.Server.setPort(1);
    TDreamFactory engine(gone);
    TObjectList records;
    EXPECT_EQ(ErrorOf([&] { engine.ReadTableData(Clients(), records); }), 94); // refused: a socket error
}

TEST_F(DreamFactoryTest, InsertSendsEscapedXmlAndTakesTheServersIdentity)
{
    // The server's answer carries the new identity 15, and Insert copies it into the object.
    v_Server.Set({200, "<dfapi><resource><Fld_ID>15</Fld_ID></resource></dfapi>"});
    Cls_Client client;
    Own(client);
    // The name holds &, < and > to check escaping. The address holds letters outside ASCII to
    // check the UTF-8 encoding of the body.
    client.SetName(u"A & B <Ltd>"_qs);
    client.SetAddress(u"Rue d'Été 5"_qs);
    client.Insert();
    EXPECT_EQ(client.GetID(), 15);
    const auto requests = v_Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    const std::string& body = requests[0].Body;
    // rfind with position 0 is a starts-with check. The body must begin with the declaration, the
    // RecordsRequest root, two spaces of indentation and the first field.
    EXPECT_EQ(body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RecordsRequest>  <resource><Fld_Name>A &amp; B &lt;Ltd&gt;</Fld_Name>", 0), 0u) << body;
    // É and é must appear as their UTF-8 bytes, while the apostrophe is left unescaped.
    EXPECT_NE(body.find("<Fld_Address>Rue d'\xC3\x89t\xC3\xA9 5</Fld_Address>"), std::string::npos);
    // The insert body carries no Fld_ID, because the identity comes from the server's answer.
    EXPECT_EQ(body.find("<Fld_ID>"), std::string::npos);
    EXPECT_EQ(requests[0].Headers.find("Content-Type")->second, "application/xml");

    // Updates and deletes address the record by identity, without parentheses.
    v_Server.Set({200, "<dfapi><resource><Fld_ID>15</Fld_ID></resource></dfapi>"});
    client.SetTelephone(u"+33 1"_qs);
    client.Update();
    client.Delete();
    const auto after = v_Server.Requests();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].Method, "PUT");
    EXPECT_EQ(after[1].Params.at("filter"), "Fld_ID=15");
    EXPECT_EQ(after[2].Method, "DELETE");
    EXPECT_EQ(after[2].Params.at("filter"), "Fld_ID=15");
}

TEST_F(DreamFactoryTest, FailedWritesRaiseTheirMessages)
{
    Cls_Client client;
    Own(client);
    // An HTTP 200 carrying an error element and an HTTP 400 with an empty body both make Insert
    // raise 70. After the failure the object keeps identity 0.
    v_Server.Set({200, "<dfapi><error><message>no</message><code>500</code></error></dfapi>"});
    EXPECT_EQ(ErrorOf([&] { client.Insert(); }), 70);
    EXPECT_EQ(client.GetID(), 0);
    v_Server.Set({400, ""});
    EXPECT_EQ(ErrorOf([&] { client.Insert(); }), 70);
}

// An update carries the revision of the record as the program last saw it (read, or counted on by
// its own writes); when the server refuses it because someone else changed the record, the program
// says so, and later updates stay based on what it read, so none of them overwrites the other
// change before the record is read again.
TEST_F(DreamFactoryTest, UpdatesCarryTheRevisionReadAndSayWhenOthersChangedTheRecord)
{
    // This returns the body of the last request received, which after each Update is that update's
    // PUT.
    const auto putBody = [&] { return v_Server.Requests().back().Body; };
    // This answer serves the read that the Cls_Client(15) constructor makes. Revision 4 is what
    // the program has seen.
    v_Server.Set({200, "<dfapi><resource><Fld_ID>15</Fld_ID><Fld_Name>Read</Fld_Name><Fld_Revision>4</Fld_Revision></resource></dfapi>"});
    Cls_Client client(15);
    Own(client);
    v_Server.Set({200, "<dfapi><resource><Fld_ID>15</Fld_ID></resource></dfapi>"});
    // The first PUT carries revision 4. Because it succeeds, the client counts its own write, and
    // the second PUT carries 5.
    client.Update();
    EXPECT_NE(putBody().find("<Fld_Revision>4</Fld_Revision>  </resource>"), std::string::npos) << putBody();
    client.Update();
    EXPECT_NE(putBody().find("<Fld_Revision>5</Fld_Revision>"), std::string::npos) << putBody();

    // Against a 409, both updates raise kMsgChangedByOthers, and the last one still sends 6. A
    // refused update does not advance the revision, so repeated tries never get past the other
    // change: 4, 5, then 6 and 6 again.
    v_Server.Set({409, "<dfapi><error><message>changed</message><code>409</code></error></dfapi>"});
    EXPECT_EQ(ErrorOf([&] { client.Update(); }), kMsgChangedByOthers);
    EXPECT_EQ(ErrorOf([&] { client.Update(); }), kMsgChangedByOthers);
    EXPECT_NE(putBody().find("<Fld_Revision>6</Fld_Revision>"), std::string::npos) << putBody();

    // Read again: the next update is based on what the server has now.
    v_Server.Set({200, "<dfapi><resource><Fld_ID>15</Fld_ID><Fld_Name>Theirs</Fld_Name><Fld_Revision>9</Fld_Revision></resource></dfapi>"});
    Cls_Client again(15);
    Own(again);
    v_Server.Set({200, "<dfapi><resource><Fld_ID>15</Fld_ID></resource></dfapi>"});
    again.Update();
    EXPECT_NE(putBody().find("<Fld_Revision>9</Fld_Revision>"), std::string::npos) << putBody();

    // A record made here starts at revision 0 on a server that keeps revisions; other failures
    // keep their own messages.
    v_Server.Set({200, "<dfapi><resource><Fld_ID>16</Fld_ID></resource></dfapi>"});
    Cls_Client made;
    Own(made);
    made.Insert();
    made.Update();
    EXPECT_NE(putBody().find("<Fld_Revision>0</Fld_Revision>"), std::string::npos) << putBody();
    v_Server.Set({404, "<dfapi><error><message>gone</message><code>404</code></error></dfapi>"});
    // A 404 raises 86, not the changed-by-others message.
    EXPECT_EQ(ErrorOf([&] { made.Update(); }), 86);
}

TEST_F(DreamFactoryTest, ReadObjectFiltersByIdentity)
{
    v_Server.Set({200, "<dfapi><resource><Fld_ID>15</Fld_ID><Fld_Name>Found</Fld_Name></resource></dfapi>"});
    // The constructor reads the record itself. The filter is the identity condition in
    // parentheses, unlike the bare form that writes use.
    Cls_Client client(15);
    EXPECT_EQ(client.GetName(), u"Found");
    EXPECT_EQ(v_Server.Requests().back().Params.at("filter"), "(Fld_ID=15)");
    v_Server.Set({200, "<dfapi></dfapi>"});
    // An empty answer for the identity read makes the constructor raise 84.
    EXPECT_EQ(ErrorOf([&] { Cls_Client missing(16); }), 84);
}

TEST_F(DreamFactoryTest, FiltersQuoteTextsAndIgnoreCaseWhereAsked)
{
    TQueryList query;
    // The expected string below shows the form each query takes. The text query on field 1
    // compares with Upper and an uppercased value, and its quote is doubled: o'brien becomes
    // 'O''BRIEN'.
    query.push_back(TQuery::CreateStringQuery(1, 0, u"o'brien"_qs));
    query.push_back(TQuery::CreateIntegerQuery(5, 7, 2));
    // In this query the * in "Rue*" comes out as the % of a LIKE pattern.
    query.push_back(TQuery::CreateStringQuery(3, 6, u"Rue*"_qs));
    // The conditions keep their order, each in its own parentheses, and are joined by AND.
    EXPECT_EQ(TRestProtocol::Filter(Clients(), query),
              u"(Upper(Fld_Name)='O''BRIEN') AND (Fld_User_CLS_REF=2) AND (Fld_Address LIKE 'Rue%')");
    v_Server.Set({200, "<dfapi></dfapi>"});
    // The filter parameter that QueryTable sends wraps the same text in one more pair of
    // parentheses.
    v_Meta->GetDatabase(DB_ActiveUser)->GetAccessEngine()->QueryTable(Clients(), query);
    EXPECT_EQ(v_Server.Requests().back().Params.at("filter"),
              "((Upper(Fld_Name)='O''BRIEN') AND (Fld_User_CLS_REF=2) AND (Fld_Address LIKE 'Rue%'))");
}

TEST_F(DreamFactoryTest, BinaryAndEmptyElements)
{
    TMetaTable& images = *v_Meta->GetTable(Cls_Image::TID);
    Cls_Image image;
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    image.SetImageData(&png);
    image.SetWidth(40);
    // An empty binary element keeps the content; an empty integer goes back to its initial value.
    TPlainRecord record{{{u"Fld_ImageData"_qs, QString()}, {u"Fld_Width"_qs, QString()}}};
    TRestProtocol::FillObject(image, images, record);
    ASSERT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(*image.GetImageData(), png);
    // The width goes back to the table's initial value for field 2, not to 40 and not to 0.
    EXPECT_EQ(image.GetWidth(), images.GetFieldInitVal(2).DblVal);
    // Binary fields travel as base64 text. Filling decodes "other" into the image, and RecordBody
    // encodes it back inside the same element name.
    record.Fields = {{u"Fld_ImageData"_qs, QString::fromLatin1(QByteArray("other").toBase64())}};
    TRestProtocol::FillObject(image, images, record);
    EXPECT_EQ(*image.GetImageData(), "other");
    EXPECT_NE(TRestProtocol::RecordBody(image, images).indexOf("<Fld_ImageData>" + QByteArray("other").toBase64() + "</Fld_ImageData>"), -1);
}

// A release key of the test's own and the signature file of Bytes published as Name with it.
struct TTestRelease {
    // Pem is the private key that NewPrivateKey produces. Each instance makes its own, so two
    // instances sign with different keys.
    QByteArray Pem;
    // PublicKey is derived from Pem. It is what DownloadVersion is given to check signatures.
    QByteArray PublicKey;
    TTestRelease()
    {
        QString error;
        EXPECT_TRUE(TReleaseSignature::NewPrivateKey(Pem, error)) << error.toStdString();
        PublicKey = TReleaseSignature::PublicKeyOf(Pem, error);
    }
    std::string Sign(const QByteArray& Bytes, const QString& Name) const
    {
        QString error;
        // Name and the SHA-512 digest of Bytes are signed together. The cases below show that the
        // signature is bound to both the content and the release name.
        return TReleaseSignature::Sign(Pem, Name, QCryptographicHash::hash(Bytes, QCryptographicHash::Sha512), error).toStdString();
    }
};

// A program download is kept only when it is whole, matches its published checksum, carries the
// publisher's signature of this file under this name and is an executable of this platform; every
// refusal leaves the folder as it was.
TEST_F(DreamFactoryTest, DownloadsOnlyAWholeCheckedSignedProgram)
{
    const QString name = u"brisavent_PV6.7_PDBV1.1_UDBV2.1"_qs;
    // The program file is served at this path, its checksum at path + ".sha256", and its signature
    // at path + ".sig".
    const std::string path = "/api/v2/doduviruvozir/versions/brisavent/PROD/" + name.toStdString();
    // The 0x7f "ELF" start is what the successful case passes as a program. The shell script,
    // which starts with #!, is refused.
    const QByteArray program = QByteArrayLiteral("\x7f" "ELF") + QByteArray(5000, 'p');
    const QByteArray script = QByteArrayLiteral("#!/bin/sh\necho hello\n");
    // This builds a checksum line: hex SHA-256, two spaces, then a file name. The successful case
    // shows that only the hex part is compared, not the name "file".
    const auto sum = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString() + "  file\n";
    };
    // release signs the good cases. other holds a second key, used for the wrong-key case.
    const TTestRelease release, other;
    const FakeServer::Answer goodSig{200, release.Sign(program, name), "text/plain"};
    const FakeServer::Answer file{200, program.toStdString(), "application/octet-stream"};
    std::string flipped = goodSig.Body;
    // Character 30 is swapped between 'A' and 'B', or set to 'A', so it always differs from the
    // valid signature.
    flipped[30] = flipped[30] == 'A' ? 'B' : 'A';
    struct Case {
        const char* Name;
        FakeServer::Answer Sum;
        FakeServer::Answer Sig;
        FakeServer::Answer File;
        int Msg;
    };
    // Each case breaks one check, and Msg is the expected message number, 0 for success. A .sig
    // answered with 404 counts as unsigned, while 403 counts as refused.
    const Case cases[] = {
        {"no checksum", {404, "<dfapi/>"}, goodSig, file, kMsgDownloadRefused},
        {"checksum not hexadecimal", {200, "not a checksum", "text/plain"}, goodSig, file, kMsgDownloadNoChecksum},
        {"file missing", {200, sum(program), "text/plain"}, goodSig, {404, "<dfapi/>"}, kMsgDownloadRefused},
        {"checksum differs", {200, sum(program), "text/plain"}, goodSig, {200, (program + "x").toStdString(), "application/octet-stream"}, kMsgDownloadChecksum},
        {"unsigned", {200, sum(program), "text/plain"}, {404, "<dfapi/>"}, file, kMsgDownloadUnsigned},
        {"signature refused", {200, sum(program), "text/plain"}, {403, "<dfapi/>"}, file, kMsgDownloadRefused},
        {"signature unreadable", {200, sum(program), "text/plain"}, {200, "ed25519 0011 nonsense", "text/plain"}, file, kMsgDownloadBadSignature},
        {"signature changed", {200, sum(program), "text/plain"}, {200, flipped, "text/plain"}, file, kMsgDownloadBadSignature},
        {"signed with another key", {200, sum(program), "text/plain"}, {200, other.Sign(program, name), "text/plain"}, file, kMsgDownloadBadSignature},
        {"signed as another version", {200, sum(program), "text/plain"}, {200, release.Sign(program, u"brisavent_PV6.6_PDBV1.1_UDBV2.1"_qs), "text/plain"}, file, kMsgDownloadBadSignature},
        {"other bytes signed", {200, sum(program), "text/plain"}, {200, release.Sign(program + "x", name), "text/plain"}, file, kMsgDownloadBadSignature},
        {"not a program", {200, sum(script), "text/plain"}, {200, release.Sign(script, name), "text/plain"}, {200, script.toStdString(), "application/octet-stream"}, kMsgDownloadNotProgram},
        {"a program", {200, sum(program), "text/plain"}, goodSig, file, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh folder, so a file left by one case cannot pass for another's
        // result.
        QTemporaryDir dir;
        const QString target = dir.filePath(name);
        // Each of the three requests is answered by path, so one part can fail while the others
        // stay good.
        v_Server.SetFor(path + ".sha256", c.Sum);
        v_Server.SetFor(path + ".sig", c.Sig);
        v_Server.SetFor(path, c.File);
        const auto result = TDreamFactory::DownloadVersion(v_End, target, release.PublicKey);
        EXPECT_EQ(result.MsgNr, c.Msg);
        // Hidden files are listed too, so a dot-named partial download would also count as left
        // over.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.Msg != 0) {
            EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
            continue;
        }
        EXPECT_EQ(left, QStringList{name});
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), program);
        // The kept file must carry execute permission.
        EXPECT_TRUE(QFileInfo(target).isExecutable());
        // The last request is for the program itself, so it is fetched after the checksum and the
        // signature.
        EXPECT_EQ(v_Server.Requests().back().Path, path);
    }

    // A program without a release key asks for nothing.
    const size_t asked = v_Server.Requests().size();
    QTemporaryDir dir;
    EXPECT_EQ(TDreamFactory::DownloadVersion(v_End, dir.filePath(name), QByteArray()).MsgNr, kMsgUpdateNoReleaseKey);
    EXPECT_EQ(v_Server.Requests().size(), asked);

    // A redirect to another server is refused and named as such, at each of the three requests.
    FakeServer elsewhere;
    const std::string away = "http://127.0.0.1:" + std::to_string(elsewhere.Port()) + "/x";
    for (const std::string& redirected : {path + ".sha256", path + ".sig", path}) {
        SCOPED_TRACE(redirected);
        v_Server.SetFor(path + ".sha256", {200, sum(program), "text/plain"});
        v_Server.SetFor(path + ".sig", goodSig);
        v_Server.SetFor(path, file);
        // Exactly one of the three paths is overridden with a 302 to the other server. The other
        // two keep good answers.
        v_Server.SetFor(redirected, {302, "", "text/plain", away});
        const auto result = TDreamFactory::DownloadVersion(v_End, dir.filePath(name), release.PublicKey);
        EXPECT_EQ(result.MsgNr, kMsgDownloadRedirected);
        EXPECT_EQ(result.Params, QStringList{u"127.0.0.1"_qs});
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    EXPECT_TRUE(elsewhere.Requests().empty());
}

// A body cut off before its announced length, and a download the caller cancels.
TEST_F(DreamFactoryTest, DownloadRefusesATruncatedOrCancelledTransfer)
{
    // 200000 bytes is far more than the 1000 bytes the short server sends.
    const QByteArray program = QByteArrayLiteral("\x7f" "ELF") + QByteArray(200000, 'p');
    const std::string sum = QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex().toStdString();
    const TTestRelease release;
    const std::string signature = release.Sign(program, u"brisavent_new"_qs);
    // A server that announces the whole length, sends part of it and closes.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &program, &sum, &signature] {
            const QByteArray request = socket->readAll();
            // The checksum and signature announce their true lengths. Only the program answer
            // announces program.size() while sending its first 1000 bytes.
            const bool small = request.contains(".sha256") || request.contains(".sig");
            const QByteArray body = request.contains(".sha256") ? QByteArray::fromStdString(sum)
                                    : request.contains(".sig")  ? QByteArray::fromStdString(signature)
                                                                : program.left(1000);
            const QByteArray length = QByteArray::number(small ? body.size() : program.size());
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + length + "\r\n\r\n" + body);
            // Closing after the write ends the transfer early, before the announced length.
            socket->disconnectFromHost();
        });
    });
    QTemporaryDir dir;
    const QString target = dir.filePath(u"brisavent_new"_qs);
    const TRestEndpoint end{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())), "k", 5000};
    const auto cut = TDreamFactory::DownloadVersion(end, target, release.PublicKey);
    // The truncated transfer gives 705, and no file is left behind.
    EXPECT_EQ(cut.MsgNr, 705);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The fake server now serves the whole, correctly signed program, so cancellation is the only
    // reason for this download to fail.
    v_Server.SetFor("/api/v2/doduviruvozir/versions/brisavent/PROD/brisavent_new.sha256", {200, sum, "text/plain"});
    v_Server.SetFor("/api/v2/doduviruvozir/versions/brisavent/PROD/brisavent_new.sig", {200, signature, "text/plain"});
    v_Server.SetFor("/api/v2/doduviruvozir/versions/brisavent/PROD/brisavent_new", {200, program.toStdString(), "application/octet-stream"});
    // The progress callback always answers false, and the download gives 709.
    const auto cancelled = TDreamFactory::DownloadVersion(v_End, target, release.PublicKey, [](qint64, qint64) { return false; });
    EXPECT_EQ(cancelled.MsgNr, 709);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
