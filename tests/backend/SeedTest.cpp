// Seeding a new server: the sample catalogue as given, the version record, the demo accounts;
// a damaged catalogue is refused as a whole.

#include "Passwords.h"
#include "Seed.h"
#include "TableStore.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace brisavent::backend;
using namespace brisavent::backend::test;

namespace {

const QString kCatalogue = QStringLiteral(BRISAVENT_TEST_DATA "/backend/catalogue");

class SeedTest : public ::testing::TestWithParam<TStorage> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Dir.isValid());
        v_Database.emplace(GetParam(), v_Dir.filePath(QStringLiteral("db.sqlite")));
        BRISAVENT_USE_DATABASE(*v_Database);
        v_Store = v_Database->Open();
    }
    void TearDown() override { v_Store.reset(); }
    std::int64_t Count(const char* Table) { return v_Store->Count(*v_Store->FindTable(QLatin1String(Table))); }

    // A copy of the test catalogue with one file replaced.
    QString DamagedCatalogue(const QString& File, const QByteArray& Content)
    {
        const QString dir = v_Dir.filePath(QStringLiteral("catalogue"));
        QDir(dir).removeRecursively();
        QDir().mkpath(dir + QStringLiteral("/photos"));
        for (const QString& name : QDir(kCatalogue).entryList(QDir::Files))
            QFile::copy(kCatalogue + u'/' + name, dir + u'/' + name);
        QFile::copy(kCatalogue + QStringLiteral("/photos/grille.png"), dir + QStringLiteral("/photos/grille.png"));
        QFile::remove(dir + u'/' + File);
        QFile f(dir + u'/' + File);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Content);
        return dir;
    }

    QTemporaryDir v_Dir;
    std::optional<TTestDatabase> v_Database;
    std::unique_ptr<TTableStore> v_Store;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, SeedTest, ::testing::Values(TStorage::SQLite, TStorage::PostgreSQL), StorageName);

TEST_P(SeedTest, SeedsCatalogueVersionAndAccountsOnce)
{
    auto added = SeedStore(*v_Store, kCatalogue);
    EXPECT_EQ(added[QStringLiteral("Tbl_Product")], 2);
    EXPECT_EQ(Count("Tbl_Product"), 2);
    EXPECT_EQ(Count("Tbl_IndirectData"), 2);
    EXPECT_EQ(Count("Tbl_Translation"), 3);
    EXPECT_EQ(Count("Tbl_Photo100"), 1);
    EXPECT_EQ(Count("Tbl_Version"), 1);
    EXPECT_EQ(Count("Tbl_User"), 2);

    // Identities are kept, since products refer to their photos and performance records by them.
    const TServerTable& products = *v_Store->FindTable(QStringLiteral("Tbl_Product"));
    const auto rows = v_Store->Select(products, {});
    EXPECT_EQ(std::get<std::int64_t>(rows[1][0]), 11);
    EXPECT_EQ(std::get<QString>(rows[1][4]), u"R&D <special>");
    EXPECT_EQ(std::get<std::int64_t>(rows[1][32]), 502);

    const TServerTable& version = *v_Store->FindTable(QStringLiteral("Tbl_Version"));
    const auto v = v_Store->Select(version, {}).front();
    EXPECT_EQ(std::get<QString>(v[1]), u"Brisavent 4D");
    EXPECT_EQ((std::vector<std::int64_t>{std::get<std::int64_t>(v[3]), std::get<std::int64_t>(v[2]), std::get<std::int64_t>(v[4]),
                                         std::get<std::int64_t>(v[5]), std::get<std::int64_t>(v[6]), std::get<std::int64_t>(v[7])}),
              (std::vector<std::int64_t>{6, 6, 1, 1, 2, 1}));

    for (const TDemoAccount& demo : kDemoAccounts) {
        const auto account = v_Store->FindAccount(QString::fromLatin1(demo.Email));
        ASSERT_TRUE(account);
        EXPECT_EQ(account->Privileged, demo.Privileged);
        EXPECT_FALSE(account->PasswordHash.contains(QString::fromLatin1(demo.Password)));
        EXPECT_TRUE(VerifyPassword(QString::fromLatin1(demo.Password), account->PasswordHash));
    }

    // Seeding again adds nothing.
    added = SeedStore(*v_Store, kCatalogue);
    for (const auto& [table, count] : added)
        EXPECT_EQ(count, 0) << table.toStdString();
    EXPECT_EQ(Count("Tbl_User"), 2);
}

// Servers started together on one database (here: stores of their own, on threads of their own)
// seed it once between them.
TEST_P(SeedTest, ServersSeedingAtOnceSeedOnce)
{
    std::vector<std::unique_ptr<TTableStore>> stores;
    for (int i = 0; i < 3; ++i)
        stores.push_back(v_Database->Open());
    std::vector<std::map<QString, int>> added(stores.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < stores.size(); ++i)
        threads.emplace_back([&, i] { EXPECT_NO_THROW(added[i] = SeedStore(*stores[i], kCatalogue)); });
    for (std::thread& t : threads)
        t.join();
    int products = 0;
    for (auto& a : added)
        products += a[QStringLiteral("Tbl_Product")];
    EXPECT_EQ(products, 2);
    EXPECT_EQ(Count("Tbl_Product"), 2);
    EXPECT_EQ(Count("Tbl_User"), 2);
    EXPECT_EQ(Count("Tbl_Version"), 1);
}

TEST_P(SeedTest, DamagedCatalogueStoresNothing)
{
    struct Case {
        const char* File;
        const char* Content;
    };
    const Case cases[] = {
        {"photos.json", R"({"photos": [{"ID": 901, "Picture100x100": "../products.json"}]})"},
        {"photos.json", R"({"photos": [{"ID": 901, "Picture100x100": "/etc/passwd"}]})"},
        {"photos.json", R"({"photos": [{"ID": 901, "Picture100x100": "photos/missing.png"}]})"},
        {"translations.json", R"({"translations": [{"ID": 1, "ItemID": "101", "LangID": "en", "Text": "x"}]})"},
        {"translations.json", R"({"translations": [{"ID": 1, "ItemID": 1.5, "LangID": "en", "Text": "x"}]})"},
        {"translations.json", R"({"translations": [{"ID": 0, "ItemID": 1, "LangID": "en", "Text": "x"}]})"},
        {"translations.json", R"({"translations": [{"ID": 1, "Unknown": 1}]})"},
        {"translations.json", R"({"translations": [{"ID": 1}, {"ID": 1}]})"},
        {"translations.json", R"({"translations": {}})"},
        {"translations.json", R"({"translations": [)"},
    };
    for (const Case& c : cases) {
        const QString dir = DamagedCatalogue(QString::fromLatin1(c.File), QByteArray(c.Content));
        EXPECT_THROW(SeedStore(*v_Store, dir), std::exception) << c.File << " " << c.Content;
        for (const char* table : {"Tbl_Product", "Tbl_Translation", "Tbl_Photo100", "Tbl_Version", "Tbl_User"})
            EXPECT_EQ(Count(table), 0) << table << " after " << c.Content;
        EXPECT_FALSE(v_Store->FindAccount(QStringLiteral("demo@example.com")));
    }
}

TEST_P(SeedTest, SeedsTheSampleCatalogueCompletely)
{
    const QString sample = QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue");
    ASSERT_TRUE(QFile::exists(sample + QStringLiteral("/products.json"))) << "the sample catalogue moved";
    SeedStore(*v_Store, sample);
    for (const TCatalogueFile& file : kCatalogueFiles) {
        QFile f(sample + u'/' + QLatin1String(file.FileName));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.FileName;
        const auto expected = QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String(file.ArrayKey)).toArray().size();
        EXPECT_EQ(Count(file.Table), expected) << file.Table;
        EXPECT_GT(expected, 0) << file.Table;
    }
}

TEST(Passwords, HashAndVerify)
{
    const QString hash = HashPassword(QStringLiteral("pässword\"\\"), 1000);
    EXPECT_TRUE(hash.startsWith(u"pbkdf2-sha256$1000$"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("pässword\"\\"), hash));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("password\"\\"), hash));
    EXPECT_FALSE(VerifyPassword(QString(), hash));
    EXPECT_NE(HashPassword(QStringLiteral("same"), 1000), HashPassword(QStringLiteral("same"), 1000));
    const QStringList parts = hash.split(u'$');
    for (const QString& stored : {QString(), QStringLiteral("plain"), parts.mid(0, 3).join(u'$'),
                                  QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(parts[2], parts[3]),
                                  QStringLiteral("pbkdf2-sha256$999999999$%1$%2").arg(parts[2], parts[3]),
                                  QStringLiteral("md5$1000$%1$%2").arg(parts[2], parts[3]),
                                  QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(parts[2], parts[3].left(10))})
        EXPECT_FALSE(VerifyPassword(QStringLiteral("pässword\"\\"), stored)) << stored.toStdString();
}
