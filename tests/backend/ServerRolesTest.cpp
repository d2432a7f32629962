// Who may read and write what on the table API: every cell of the role table (each key, each
// table, each method) checked by its effect on the records; one account's records out of the
// reach of another's key; the owners of records stored before the server kept owners; integers
// kept to 32 bits; the administrator key from the data folder.

#include "RoleProbe.h"
#include "ServerFixture.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QXmlStreamReader>

#include <map>
#include <random>


using namespace brisavent::backend;
using namespace brisavent::backend::test;

namespace {

using TFields = std::map<QString, QString>;

// The records of an answer, each as its fields.
std::vector<TFields> Records(const std::string& Body)
{
    std::vector<TFields> records;
    QXmlStreamReader r(QByteArray::fromStdString(Body));
    int depth = 0;
    QString element;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            element = r.name().toString();
            if (depth == 2 && element == u"resource")
                records.emplace_back();
            else if (depth == 3 && !records.empty())
                records.back()[element];
        } else if (r.isEndElement()) {
            --depth;
        } else if (r.isCharacters() && depth == 3 && !records.empty()) {
            records.back()[element] += r.text().toString();
        }
    }
    return records;
}

std::string Body(const std::vector<std::pair<QString, QString>>& Fields)
{
    QString body = QStringLiteral("<RecordsRequest><resource>");
    for (const auto& [name, value] : Fields)
        body += u'<' + name + u'>' + value.toHtmlEscaped() + QStringLiteral("</") + name + u'>';
    return (body + QStringLiteral("</resource></RecordsRequest>")).toStdString();
}

// The field a test writes in a table (the first that is neither a reference nor the owner) and a
// value of its kind: First for new records, else a changed one.
std::pair<QString, QString> Sample(const TServerTable& Table, bool First)
{
    for (const TServerField& f : Table.Fields) {
        if (f.Name == kKeyField || f.Name == kOwnerField || f.Name.endsWith(u"_REF"))
            continue;
        switch (f.Kind) {
        case TFieldKind::Text: return {f.Name, First ? QStringLiteral("first") : QStringLiteral("changed")};
        case TFieldKind::Integer:
        case TFieldKind::Boolean: return {f.Name, First ? QStringLiteral("0") : QStringLiteral("1")};
        case TFieldKind::Double: return {f.Name, First ? QStringLiteral("1.5") : QStringLiteral("2.5")};
        case TFieldKind::Binary: return {f.Name, First ? QStringLiteral("Zm9v") : QStringLiteral("YmFy")};
        }
    }
    return {};
}

class ServerRolesTest : public StorageServerFixture {
protected:
    const std::string kAnn = "demo@example.com";
    const std::string kBob = "expert@example.com";

    void StartWithAccounts()
    {
        StartServer();
        v_Ann = LoginKey(QString::fromStdString(kAnn), QStringLiteral("demo1234"));
        v_Bob = LoginKey(QString::fromStdString(kBob), QStringLiteral("expert1234"));
        ASSERT_EQ(v_Ann.size(), 64u);
        ASSERT_EQ(v_Bob.size(), 64u);
        ASSERT_NE(v_Ann, v_Bob);
    }

    static std::string Path(const QString& Table, const QString& Query = {})
    {
        return TablePath(Table, Query.isEmpty() ? QStringLiteral("accept=application/xml") : Query + QStringLiteral("&accept=application/xml"));
    }
    static QString ById(const QString& Id) { return QStringLiteral("filter=") + Enc(QStringLiteral("Fld_ID=") + Id); }

    static void ExpectNoAccess(const httplib::Result& Res)
    {
        ASSERT_TRUE(Res);
        EXPECT_EQ(Res->status, 401);
        EXPECT_TRUE(Records(Res->body).empty());
    }

    // A new record; its identity, or an empty text when the insert was refused (Status says how).
    QString Insert(const QString& Table, const httplib::Headers& Key, const std::vector<std::pair<QString, QString>>& Fields,
                   int* Status = nullptr)
    {
        const auto res = v_Client->Post(Path(Table).c_str(), Key, Body(Fields), "application/xml");
        if (Status)
            *Status = res ? res->status : 0;
        if (!res || res->status != 200)
            return {};
        const auto records = Records(res->body);
        return records.size() == 1 ? records[0].at(kKeyField) : QString();
    }

    // The record Id as the administrator reads it (empty when there is none).
    TFields Stored(const QString& Table, const QString& Id)
    {
        const auto records = Records(Get(Table, QStringLiteral("Fld_ID=") + Id, AdminHeader())->body);
        return records.empty() ? TFields() : records.front();
    }

    size_t Count(const QString& Table) { return Records(Get(Table, {}, AdminHeader())->body).size(); }

    int PutStatus(const QString& Table, const QString& Id, const httplib::Headers& Key, const std::vector<std::pair<QString, QString>>& Fields)
    {
        const auto res = v_Client->Put(Path(Table, ById(Id)).c_str(), Key, Body(Fields), "application/xml");
        return res ? res->status : 0;
    }
    int DeleteStatus(const QString& Table, const QString& Id, const httplib::Headers& Key)
    {
        const auto res = v_Client->Delete(Path(Table, ById(Id)).c_str(), Key);
        return res ? res->status : 0;
    }

    std::string v_Ann, v_Bob;
};

INSTANTIATE_TEST_SUITE_P(Storages, ServerRolesTest, ::testing::Values(TStorage::SQLite, TStorage::PostgreSQL), StorageName);

class ServerAdminKeyTest : public ServerFixture {};

} // namespace

// Each key on each table with each method, judged by what happens to the records: a refused
// read shows nothing, a refused write changes nothing.
TEST_P(ServerRolesTest, EveryCellOfTheRoleTable)
{
    StartWithAccounts();
    enum class TWho { Nobody, Program, User, Admin };
    struct TKey {
        const char* Name;
        TWho Who;
        httplib::Headers Header;
    };
    const std::vector<TKey> keys = {{"no key", TWho::Nobody, {}},
                                    {"an unknown key", TWho::Nobody, KeyHeader(std::string(64, 'f'))},
                                    {"the program's key", TWho::Program, KeyHeader()},
                                    {"a login's key", TWho::User, KeyHeader(v_Ann)},
                                    {"the administrator key", TWho::Admin, AdminHeader()}};
    for (const TServerTable& table : DefaultServerTables()) {
        const bool owned = table.Access == TTableAccess::Owned;
        for (const TKey& key : keys) {
            SCOPED_TRACE(table.Name.toStdString() + " with " + key.Name);
            const bool read = key.Who == TWho::Admin || key.Who == TWho::User || (key.Who == TWho::Program && !owned);
            const bool write = key.Who == TWho::Admin || (key.Who == TWho::User && owned);
            const int refusal = key.Who == TWho::Nobody ? 401 : 403;
            // A record the key's account would reach: Ann's in an owned table, else the catalogue's.
            const std::pair<QString, QString> first = Sample(table, true), changed = Sample(table, false);
            const QString id = Insert(table.Name, owned ? KeyHeader(v_Ann) : AdminHeader(), {first});
            ASSERT_FALSE(id.isEmpty());

            const auto got = v_Client->Get(Path(table.Name, ById(id)).c_str(), key.Header);
            ASSERT_TRUE(got);
            EXPECT_EQ(got->status, read ? 200 : refusal) << got->body;
            EXPECT_EQ(Records(got->body).size(), read ? 1u : 0u);

            const size_t before = Count(table.Name);
            int status = 0;
            Insert(table.Name, key.Header, {first}, &status);
            EXPECT_EQ(status, write ? 200 : refusal);
            EXPECT_EQ(Count(table.Name), before + (write ? 1 : 0));

            EXPECT_EQ(PutStatus(table.Name, id, key.Header, {changed}), write ? 200 : refusal);
            EXPECT_EQ(Stored(table.Name, id)[changed.first], write ? changed.second : first.second);

            EXPECT_EQ(DeleteStatus(table.Name, id, key.Header), write ? 200 : refusal);
            EXPECT_EQ(Stored(table.Name, id).empty(), write);
        }
    }
    // The program's file: every key the server knows.
    ASSERT_TRUE(QFile(v_Options.DataDir + QStringLiteral("/downloads/setup.bin")).open(QIODevice::WriteOnly));
    const std::string download = (kDownloadPath + QStringLiteral("setup.bin")).toStdString();
    for (const TKey& key : keys)
        EXPECT_EQ(v_Client->Get(download.c_str(), key.Header)->status, key.Who == TWho::Nobody ? 401 : 200) << key.Name;
}

TEST_P(ServerRolesTest, OneAccountsRecordsAreOutOfAnothersReach)
{
    StartWithAccounts();
    const httplib::Headers ann = KeyHeader(v_Ann), bob = KeyHeader(v_Bob);
    const QString annEmail = QString::fromStdString(kAnn), bobEmail = QString::fromStdString(kBob);
    std::map<QString, QString> id;
    id[QStringLiteral("Tbl_Image")] = Insert(QStringLiteral("Tbl_Image"), ann, {{QStringLiteral("Fld_Width"), QStringLiteral("4")}});
    id[QStringLiteral("Tbl_Content")] = Insert(QStringLiteral("Tbl_Content"), ann, {{QStringLiteral("Fld_Data"), QStringLiteral("Zm9v")}});
    id[QStringLiteral("Tbl_User")] = Insert(QStringLiteral("Tbl_User"), ann,
                                           {{QStringLiteral("Fld_Email"), annEmail}, {QStringLiteral("Fld_Image_OBJ_REF"), id[QStringLiteral("Tbl_Image")]}});
    id[QStringLiteral("Tbl_Client")] = Insert(QStringLiteral("Tbl_Client"), ann,
                                             {{QStringLiteral("Fld_Name"), QStringLiteral("Ann's client")},
                                              {QStringLiteral("Fld_User_OBJ_REF"), id[QStringLiteral("Tbl_User")]},
                                              {QStringLiteral("Fld_Image_OBJ_REF"), id[QStringLiteral("Tbl_Image")]}});
    id[QStringLiteral("Tbl_Project")] = Insert(QStringLiteral("Tbl_Project"), ann,
                                              {{QStringLiteral("Fld_Name"), QStringLiteral("Ann's project")},
                                               {QStringLiteral("Fld_Client_OBJ_REF"), id[QStringLiteral("Tbl_Client")]},
                                               {QStringLiteral("Fld_Content_OBJ_REF"), id[QStringLiteral("Tbl_Content")]}});
    for (const auto& [table, record] : id) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_FALSE(record.isEmpty());
        // A new record is its maker's.
        EXPECT_EQ(Stored(table, record)[kOwnerField], annEmail);
        // To Bob it is not there: not in a read, whatever his filter, nor for an update or a delete.
        for (const TFields& seen : Records(Get(table, {}, bob)->body))
            EXPECT_EQ(seen.at(kOwnerField), bobEmail);
        EXPECT_TRUE(Records(Get(table, QStringLiteral("Fld_ID=") + record, bob)->body).empty());
        EXPECT_TRUE(Records(Get(table, QStringLiteral("(Fld_ID>0) AND (Fld_Owner='%1')").arg(annEmail), bob)->body).empty());
        EXPECT_EQ(PutStatus(table, record, bob, {Sample(*FindByName(DefaultServerTables(), table), false)}), 404);
        EXPECT_EQ(DeleteStatus(table, record, bob), 404);
        EXPECT_EQ(Records(Get(table, QStringLiteral("Fld_ID=") + record, ann)->body).size(), 1u);
    }
    // The seeded user record of each demo account is that account's.
    for (const TFields& seen : Records(Get(QStringLiteral("Tbl_User"), QStringLiteral("Fld_Email='%1'").arg(bobEmail), bob)->body))
        EXPECT_EQ(seen.at(kOwnerField), bobEmail);
    EXPECT_EQ(Records(Get(QStringLiteral("Tbl_User"), QStringLiteral("Fld_Email='%1'").arg(bobEmail), bob)->body).size(), 1u);
    EXPECT_EQ(Stored(QStringLiteral("Tbl_Client"), id[QStringLiteral("Tbl_Client")])[QStringLiteral("Fld_Name")], u"Ann's client");

    // Bob's records refer to his own records only, on insert and on update.
    const QString bobUser = Insert(QStringLiteral("Tbl_User"), bob, {{QStringLiteral("Fld_Email"), bobEmail}});
    ASSERT_FALSE(bobUser.isEmpty());
    struct TRef {
        const char* Table;
        const char* Field;
        QString Id;
    };
    const std::vector<TRef> foreign = {{"Tbl_Client", "Fld_User_OBJ_REF", id[QStringLiteral("Tbl_User")]},
                                       {"Tbl_Client", "Fld_Image_OBJ_REF", id[QStringLiteral("Tbl_Image")]},
                                       {"Tbl_Project", "Fld_Client_OBJ_REF", id[QStringLiteral("Tbl_Client")]},
                                       {"Tbl_Project", "Fld_Content_OBJ_REF", id[QStringLiteral("Tbl_Content")]},
                                       {"Tbl_User", "Fld_Image_OBJ_REF", id[QStringLiteral("Tbl_Image")]},
                                       {"Tbl_Client", "Fld_User_OBJ_REF", QStringLiteral("999999")}};
    for (const TRef& r : foreign) {
        int status = 0;
        EXPECT_TRUE(Insert(QLatin1String(r.Table), bob, {{QLatin1String(r.Field), r.Id}}, &status).isEmpty()) << r.Table << " " << r.Field;
        EXPECT_EQ(status, 403) << r.Table << " " << r.Field;
    }
    EXPECT_EQ(PutStatus(QStringLiteral("Tbl_User"), bobUser, bob, {{QStringLiteral("Fld_Image_OBJ_REF"), id[QStringLiteral("Tbl_Image")]}}), 403);
    EXPECT_EQ(Stored(QStringLiteral("Tbl_User"), bobUser)[QStringLiteral("Fld_Image_OBJ_REF")], u"0");
    EXPECT_FALSE(Insert(QStringLiteral("Tbl_Client"), bob, {{QStringLiteral("Fld_User_OBJ_REF"), bobUser}}).isEmpty());

    // The owner is the account of the key: naming another is refused, naming itself is taken.
    int status = 0;
    EXPECT_TRUE(Insert(QStringLiteral("Tbl_Client"), bob, {{kOwnerField, annEmail}}, &status).isEmpty());
    EXPECT_EQ(status, 403);
    EXPECT_EQ(PutStatus(QStringLiteral("Tbl_User"), bobUser, bob, {{kOwnerField, annEmail}}), 403);
    EXPECT_EQ(Stored(QStringLiteral("Tbl_User"), bobUser)[kOwnerField], bobEmail);
    EXPECT_FALSE(Insert(QStringLiteral("Tbl_Client"), bob, {{kOwnerField, bobEmail}}).isEmpty());
    // The administrator reaches every account's records.
    EXPECT_EQ(Count(QStringLiteral("Tbl_Client")), 3u);
}

TEST_P(ServerRolesTest, ALoginsKeyEndsWithItsSession)
{
    v_Options.SessionLifetimeMs = 1000;
    StartWithAccounts();
    EXPECT_EQ(Get(QStringLiteral("Tbl_User"), {}, KeyHeader(v_Ann))->status, 200);
    QThread::msleep(1300);
    ExpectNoAccess(Get(QStringLiteral("Tbl_User"), {}, KeyHeader(v_Ann)));
    // A new login gives a new key that works.
    const std::string again = LoginKey(QString::fromStdString(kAnn), QStringLiteral("demo1234"));
    ASSERT_FALSE(again.empty());
    EXPECT_NE(again, v_Ann);
    EXPECT_EQ(Get(QStringLiteral("Tbl_User"), {}, KeyHeader(again))->status, 200);
}

// The probe's writes with the program's key, and integers beyond 32 bits.
TEST_P(ServerRolesTest, TheCatalogueKeepsItsVersionAndItsIntegersFit)
{
    StartWithAccounts();
    const auto versions = Records(Get(QStringLiteral("Tbl_Version"))->body);
    ASSERT_EQ(versions.size(), 1u);
    const QString version = versions[0].at(kKeyField);
    const std::vector<std::pair<QString, QString>> newer = {{QStringLiteral("Fld_ProgramVersion"), QStringLiteral("99")}};
    EXPECT_EQ(PutStatus(QStringLiteral("Tbl_Version"), version, KeyHeader(), newer), 403);
    EXPECT_EQ(PutStatus(QStringLiteral("Tbl_Version"), version, KeyHeader(v_Ann), newer), 403);
    EXPECT_EQ(Records(Get(QStringLiteral("Tbl_Version"))->body).at(0).at(QStringLiteral("Fld_ProgramVersion")),
              versions[0].at(QStringLiteral("Fld_ProgramVersion")));

    const size_t translations = Count(QStringLiteral("Tbl_Translation"));
    for (const char* outside : {"3000000000", "2147483648", "-2147483649", "9223372036854775807"}) {
        int status = 0;
        EXPECT_TRUE(Insert(QStringLiteral("Tbl_Translation"), AdminHeader(), {{QStringLiteral("Fld_ItemID"), QLatin1String(outside)}}, &status)
                        .isEmpty());
        EXPECT_EQ(status, 400) << outside;
        EXPECT_EQ(PutStatus(QStringLiteral("Tbl_Version"), version, AdminHeader(), {{QStringLiteral("Fld_ProgramVersion"), QLatin1String(outside)}}),
                  400)
            << outside;
    }
    EXPECT_EQ(Count(QStringLiteral("Tbl_Translation")), translations);
    for (const char* inside : {"2147483647", "-2147483648"}) {
        const QString id = Insert(QStringLiteral("Tbl_Translation"), AdminHeader(), {{QStringLiteral("Fld_ItemID"), QLatin1String(inside)}});
        ASSERT_FALSE(id.isEmpty()) << inside;
        EXPECT_EQ(Stored(QStringLiteral("Tbl_Translation"), id)[QStringLiteral("Fld_ItemID")], QLatin1String(inside));
    }
}

// Records stored before the server kept owners get the owner their references give them: a user
// its account (by e-mail, ignoring case), a client its user's, a project its client's, a content
// and an image the owner of what refers to them. What nothing leads to stays the administrator's.
TEST_P(ServerRolesTest, RecordsOfEarlierServersKeepTheirOwners)
{
    std::vector<TServerTable> earlier = DefaultServerTables();
    for (TServerTable& t : earlier)
        if (t.Access == TTableAccess::Owned) {
            t.Fields.resize(t.Fields.size() - 2);  // neither owners nor revisions
            t.Access = TTableAccess::Catalogue;
        }
    const auto field = [](const TServerTable& Table, const char* Name) {
        return int(Table.FindField(QLatin1String(Name)) - Table.Fields.data());
    };
    std::map<std::string, std::int64_t> id;
    std::int64_t orphan = 0;
    ASSERT_TRUE(QDir().mkpath(v_Options.DataDir));
    {
        const auto store = v_Database->Open(earlier);
        ASSERT_TRUE(store->AddAccount({QStringLiteral("Ann@Example.com"), QStringLiteral("Ann"), QStringLiteral("x"), false}));
        const auto table = [&](const char* Name) -> const TServerTable& { return *store->FindTable(QLatin1String(Name)); };
        id["image"] = store->Insert(table("Tbl_Image"), {});
        id["content"] = store->Insert(table("Tbl_Content"), {});
        id["user"] = store->Insert(table("Tbl_User"), {{field(table("Tbl_User"), "Fld_Email"), QStringLiteral("ann@example.com")}});
        id["client"] = store->Insert(table("Tbl_Client"), {{field(table("Tbl_Client"), "Fld_User_OBJ_REF"), id["user"]},
                                                           {field(table("Tbl_Client"), "Fld_Image_OBJ_REF"), id["image"]}});
        id["project"] = store->Insert(table("Tbl_Project"), {{field(table("Tbl_Project"), "Fld_Client_OBJ_REF"), id["client"]},
                                                             {field(table("Tbl_Project"), "Fld_Content_OBJ_REF"), id["content"]}});
        orphan = store->Insert(table("Tbl_Client"), {{field(table("Tbl_Client"), "Fld_User_OBJ_REF"), std::int64_t(777)}});
    }
    const auto store = v_Database->Open();
    const auto owner = [&](const char* Table, std::int64_t Id) {
        const TServerTable& table = *store->FindTable(QLatin1String(Table));
        for (const TRecord& r : store->Select(table, {}))
            if (std::get<std::int64_t>(r[0]) == Id) {
                // The records of before start at revision 0.
                EXPECT_EQ(std::get<std::int64_t>(r.at(size_t(field(table, "Fld_Revision")))), 0) << Table;
                return std::get<QString>(r.at(size_t(field(table, "Fld_Owner"))));
            }
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(owner("Tbl_User", id["user"]), u"Ann@Example.com");
    EXPECT_EQ(owner("Tbl_Client", id["client"]), u"Ann@Example.com");
    EXPECT_EQ(owner("Tbl_Project", id["project"]), u"Ann@Example.com");
    EXPECT_EQ(owner("Tbl_Content", id["content"]), u"Ann@Example.com");
    EXPECT_EQ(owner("Tbl_Image", id["image"]), u"Ann@Example.com");
    EXPECT_EQ(owner("Tbl_Client", orphan), QString());
}

// The administrator key of the server's configuration: the data folder's "admin.key".
TEST_F(ServerAdminKeyTest, ComesFromTheDataFolder)
{
    const std::string key = "folder-administrator-key-0123456789abcdef";
    v_Options.AdminKey.clear();
    ASSERT_TRUE(QDir().mkpath(v_Options.DataDir));
    QFile file(v_Options.DataDir + QStringLiteral("/admin.key"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(key) + "\n");
    file.close();
    StartServer();
    const std::string path = TablePath(QStringLiteral("Tbl_Translation"), QStringLiteral("accept=application/xml"));
    const std::string body = Body({{QStringLiteral("Fld_Text"), QStringLiteral("new")}});
    EXPECT_EQ(v_Client->Post(path.c_str(), KeyHeader(key), body, "application/xml")->status, 200);
    EXPECT_EQ(v_Client->Post(path.c_str(), KeyHeader(kAdminKey.toStdString()), body, "application/xml")->status, 401);

    // A key too short to be safe, or the program's own, is refused at start.
    for (const QString& weak : {QStringLiteral("short"), v_Options.ApiKey}) {
        TServerOptions options = v_Options;
        options.DataDir = v_Dir.path() + QStringLiteral("/other");
        options.AdminKey = weak;
        TBackendServer server(options);
        EXPECT_THROW(server.Open(), TServerError) << weak.toStdString();
    }
}

// The role table's invariant (RoleProbe.h) over every cell of table x key x method x record aimed
// at, each with a body of random fields and values, and then over random requests: what the fuzz
// target over the role table checks, in a fixed series.
TEST(RoleProbe, EveryCellKeepsTheRoleTable)
{
    TRoleProbe probe;
    std::mt19937 random(20261213);
    const size_t tables = DefaultServerTables().size();
    for (std::uint8_t table = 0; table < tables; ++table)
        for (std::uint8_t role = 0; role < 5; ++role)
            for (std::uint8_t method = 0; method < 4; ++method)
                for (std::uint8_t aim = 0; aim < 6; ++aim) {
                    std::vector<std::uint8_t> input{table, role, method, aim};
                    for (int i = 0; i < 12; ++i)
                        input.push_back(std::uint8_t(random()));
                    const std::string violation = probe.Run(input.data(), input.size());
                    ASSERT_TRUE(violation.empty()) << violation;
                }
    for (int n = 0; n < 300; ++n) {
        std::vector<std::uint8_t> input(24);
        for (std::uint8_t& b : input)
            b = std::uint8_t(random());
        const std::string violation = probe.Run(input.data(), input.size());
        ASSERT_TRUE(violation.empty()) << violation;
    }
}
