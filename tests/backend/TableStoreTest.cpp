// The storage on SQLite and on PostgreSQL: the same records, compared alike, identities that go
// on after explicit ones, the layout created, upgraded and refused when newer, opened from many
// places at once, and concurrent conditional updates of which none is lost.

#include "PostgresStore.h"
#include "ServerMessages.h"
#include "TableStore.h"
#include "TestDatabase.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

using namespace brisavent;
using namespace brisavent::backend;
using namespace brisavent::backend::test;

namespace {

using K = TFieldKind;

// A table of every kind; WithNote adds a field, as a newer program's schema would.
std::vector<TServerTable> ItemTables(bool WithNote = false, K CountKind = K::Integer)
{
    TServerTable item{QStringLiteral("Tbl_Item"),
                      {{kKeyField, K::Integer}, {QStringLiteral("Fld_Name"), K::Text}, {QStringLiteral("Fld_Count"), CountKind},
                       {QStringLiteral("Fld_Ratio"), K::Double}, {QStringLiteral("Fld_Data"), K::Binary}}};
    std::vector<TServerTable> tables{item};
    if (WithNote) {
        tables[0].Fields.push_back({QStringLiteral("Fld_Note"), K::Text});
        tables.push_back({QStringLiteral("Tbl_Extra"), {{kKeyField, K::Integer}, {QStringLiteral("Fld_Flag"), K::Boolean}}});
    }
    return tables;
}

enum { kName = 1, kCount = 2, kRatio = 3, kData = 4, kNote = 5 };

TFilter Filter(const TServerTable& Table, const QString& Text)
{
    const TFilterResult r = ParseFilter(Text, Table);
    EXPECT_TRUE(r.Ok) << Text.toStdString() << ": " << r.Error.toStdString();
    return r.Filter;
}

// The names of the records a filter selects, in identity order.
QStringList Names(TTableStore& Store, const QString& Text)
{
    const TServerTable& table = Store.Tables().front();
    QStringList names;
    for (const TRecord& r : Store.Select(table, Filter(table, Text)))
        names << std::get<QString>(r[kName]);
    return names;
}

std::int64_t CountOf(TTableStore& Store, std::int64_t Id)
{
    const TServerTable& table = Store.Tables().front();
    const auto rows = Store.Select(table, Filter(table, QStringLiteral("Fld_ID=%1").arg(Id)));
    return rows.empty() ? -1 : std::get<std::int64_t>(rows.front()[kCount]);
}

class TableStoreTest : public ::testing::TestWithParam<TStorage> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Dir.isValid());
        v_Database.emplace(GetParam(), v_Dir.filePath(QStringLiteral("store.sqlite")));
        BRISAVENT_USE_DATABASE(*v_Database);
    }

    QTemporaryDir v_Dir;
    std::optional<TTestDatabase> v_Database;
};

INSTANTIATE_TEST_SUITE_P(Storages, TableStoreTest, ::testing::Values(TStorage::SQLite, TStorage::PostgreSQL), StorageName);

} // namespace

// What a filter selects does not depend on the database or its locale: Upper() and LIKE fold A to
// Z only, LIKE's "_" and "\" are themselves, texts are ordered by their UTF-8 bytes, and values
// are compared in their field's kind.
TEST_P(TableStoreTest, ComparesAlikeOnEveryDatabase)
{
    const auto store = v_Database->Open(ItemTables());
    const TServerTable& item = store->Tables().front();
    const QStringList names = {QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("é"),  QStringLiteral("É"),
                               QStringLiteral("a_c"), QStringLiteral("a\\c"), QStringLiteral("B"), QStringLiteral("15"),
                               QStringLiteral("Zoé")};
    store->InTransaction([&] {
        for (int i = 0; i < int(names.size()); ++i)
            store->Insert(item, {{kName, names[i]}, {kCount, std::int64_t(i + 1)}, {kRatio, (i + 1) / 2.0}});
    });
    struct Case {
        QString Filter;
        QStringList Names;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Upper(Fld_Name)='ABC'"), {QStringLiteral("abc"), QStringLiteral("ABC")}},
        {QStringLiteral("Upper(Fld_Name)='É'"), {QStringLiteral("É")}},
        {QStringLiteral("Upper(Fld_Name)='ZOé'"), {QStringLiteral("Zoé")}},
        {QStringLiteral("Fld_Name LIKE 'a%'"), {QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("a_c"), QStringLiteral("a\\c")}},
        {QStringLiteral("Fld_Name LIKE 'é'"), {QStringLiteral("é")}},
        {QStringLiteral("Fld_Name LIKE 'a_c'"), {QStringLiteral("a_c")}},
        {QStringLiteral("Fld_Name LIKE 'a\\c'"), {QStringLiteral("a\\c")}},
        {QStringLiteral("Fld_Name LIKE '%'"), names},
        {QStringLiteral("Fld_Name<'a'"), {QStringLiteral("ABC"), QStringLiteral("B"), QStringLiteral("15"), QStringLiteral("Zoé")}},
        {QStringLiteral("Fld_Name>'z'"), {QStringLiteral("é"), QStringLiteral("É")}},
        {QStringLiteral("Fld_Name=15"), {QStringLiteral("15")}},
        {QStringLiteral("Fld_Count='3'"), {QStringLiteral("é")}},
        {QStringLiteral("Fld_Count<2.5"), {QStringLiteral("abc"), QStringLiteral("ABC")}},
        {QStringLiteral("Fld_Ratio=1"), {QStringLiteral("ABC")}},
        {QStringLiteral("(Fld_Ratio>=4) AND (Fld_Count<>9)"), {QStringLiteral("15")}},
        {QStringLiteral("((Fld_Count>1) AND (Fld_Count<=3))"), {QStringLiteral("ABC"), QStringLiteral("é")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(*store, c.Filter), c.Names) << c.Filter.toStdString();
}

TEST_P(TableStoreTest, KeepsValuesExactly)
{
    const auto store = v_Database->Open(ItemTables());
    const TServerTable& item = store->Tables().front();
    const QString text = QStringLiteral("Ünïcödé \U0001F600 ' \" \\ %_ \t\n");
    static const char raw[] = "\0\1\xff\xfe binary";
    const QByteArray bytes(raw, sizeof raw - 1);
    const std::vector<std::pair<std::int64_t, double>> numbers = {
        {std::numeric_limits<std::int64_t>::min(), 0.1},
        {std::numeric_limits<std::int64_t>::max(), 1e300},
        {0, 5e-324},
        {-7, -2.5},
    };
    std::vector<std::int64_t> ids;
    for (const auto& [count, ratio] : numbers)
        ids.push_back(store->Insert(item, {{kName, text}, {kCount, count}, {kRatio, ratio}, {kData, bytes}}));
    // Nothing given: the initial values, and no data.
    const std::int64_t blank = store->Insert(item, {});
    const auto rows = store->Select(item, {});
    ASSERT_EQ(rows.size(), numbers.size() + 1);
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(std::get<std::int64_t>(rows[i][0]), ids[i]);
        EXPECT_EQ(std::get<QString>(rows[i][kName]), text);
        EXPECT_EQ(std::get<std::int64_t>(rows[i][kCount]), numbers[i].first);
        EXPECT_EQ(std::get<double>(rows[i][kRatio]), numbers[i].second);
        EXPECT_EQ(std::get<QByteArray>(rows[i][kData]), bytes);
    }
    const TRecord& last = rows.back();
    EXPECT_EQ(std::get<std::int64_t>(last[0]), blank);
    EXPECT_EQ(std::get<QString>(last[kName]), QString());
    EXPECT_EQ(std::get<std::int64_t>(last[kCount]), 0);
    EXPECT_EQ(std::get<double>(last[kRatio]), 0.0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(last[kData]));

    // An update sets what it names and leaves the rest; its identities come in order.
    EXPECT_EQ(store->Update(item, Filter(item, QStringLiteral("Fld_Count<=0")), {{kName, QStringLiteral("changed")}, {kData, std::monostate{}}}),
              (std::vector<std::int64_t>{ids[0], ids[2], ids[3], blank}));
    const auto changed = store->Select(item, Filter(item, QStringLiteral("Fld_ID=%1").arg(ids[2])));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(std::get<QString>(changed[0][kName]), u"changed");
    EXPECT_EQ(std::get<double>(changed[0][kRatio]), 5e-324);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(changed[0][kData]));
    EXPECT_EQ(store->Delete(item, Filter(item, QStringLiteral("Fld_Name='changed'"))), (std::vector<std::int64_t>{ids[0], ids[2], ids[3], blank}));
    EXPECT_EQ(store->Count(item), 1);
}

// Seeding keeps the catalogue's identities; those the database assigns afterwards go on after the
// largest, and one drawn once is never drawn again.
TEST_P(TableStoreTest, IdentitiesGoOnAfterExplicitOnes)
{
    const auto store = v_Database->Open(ItemTables());
    const TServerTable& item = store->Tables().front();
    EXPECT_EQ(store->Insert(item, {{kName, QStringLiteral("given")}}, 100), 100);
    EXPECT_EQ(store->Insert(item, {}), 101);
    store->Delete(item, Filter(item, QStringLiteral("Fld_ID=101")));
    EXPECT_EQ(store->Insert(item, {}), 102);
    EXPECT_EQ(store->Insert(item, {}, 50), 50);
    EXPECT_EQ(store->Insert(item, {}), 103);
    // An identity given twice is refused, and the table is as it was.
    EXPECT_THROW(store->Insert(item, {{kName, QStringLiteral("again")}}, 100), TStoreError);
    EXPECT_EQ(Names(*store, QStringLiteral("Fld_ID=100")), QStringList{QStringLiteral("given")});
    EXPECT_EQ(store->Insert(item, {}), 104);
}

// The layout is made once, grows with the schema list (a table, a field), and a layout the
// program does not know, or a column of another type, is refused rather than served.
TEST_P(TableStoreTest, CreatesUpgradesAndRefusesLayouts)
{
    {
        const auto store = v_Database->Open(ItemTables());
        EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
        store->Insert(store->Tables().front(), {{kName, QStringLiteral("kept")}, {kCount, std::int64_t(7)}});
    }
    for (int round = 0; round < 2; ++round) {
        const auto store = v_Database->Open(ItemTables(true));
        EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
        const auto rows = store->Select(store->Tables().front(), {});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(std::get<QString>(rows[0][kName]), u"kept");
        EXPECT_EQ(std::get<std::int64_t>(rows[0][kCount]), 7);
        EXPECT_EQ(std::get<QString>(rows[0][kNote]), QString());
        EXPECT_EQ(store->Count(*store->FindTable(QStringLiteral("Tbl_Extra"))), 0);
    }
    try {
        v_Database->Open(ItemTables(false, K::Text));
        ADD_FAILURE() << "a column of another type was served";
    } catch (const TStoreError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(u"Fld_Count") && message.contains(u"Tbl_Item")) << e.what();
        EXPECT_TRUE(message.startsWith(ServerText(kMsgColumnType).section(u'$', 0, 0))) << e.what();
    }
    ASSERT_EQ(v_Database->Exec(QStringLiteral("INSERT INTO brisavent_schema(version, applied) VALUES(99, 'later')")), QString());
    try {
        v_Database->Open(ItemTables(true));
        ADD_FAILURE() << "a newer layout was served";
    } catch (const TStoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"version 99")) << e.what();
    }
}

// Servers started together on an empty database make its layout once between them.
TEST_P(TableStoreTest, OpensFromManyPlacesAtOnce)
{
    constexpr int kOpeners = 4;
    std::vector<std::unique_ptr<TTableStore>> stores(kOpeners);
    std::vector<std::thread> threads;
    for (int i = 0; i < kOpeners; ++i)
        threads.emplace_back([&, i] { EXPECT_NO_THROW(stores[size_t(i)] = v_Database->Open(ItemTables(true))); });
    for (std::thread& t : threads)
        t.join();
    for (const auto& store : stores) {
        ASSERT_TRUE(store);
        EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
    }
    stores[0]->Insert(stores[0]->Tables().front(), {{kName, QStringLiteral("seen by all")}});
    for (const auto& store : stores)
        EXPECT_EQ(Names(*store, QStringLiteral("Fld_ID>0")), QStringList{QStringLiteral("seen by all")});
}

// Writers of their own (stores with connections of their own, as server processes have) update
// one record at once. Updates of different fields both stay; an update that requires the value
// it read (compare and set) succeeds for one writer and finds no record for the other, which
// tries again: no increment is lost.
TEST_P(TableStoreTest, ConcurrentUpdatesLoseNone)
{
    const auto first = v_Database->Open(ItemTables());
    const TServerTable& item = first->Tables().front();
    const std::int64_t id = first->Insert(item, {{kCount, std::int64_t(0)}});
    constexpr int kWriters = 4, kIncrements = 25;
    std::vector<std::unique_ptr<TTableStore>> stores;
    for (int i = 0; i < kWriters; ++i)
        stores.push_back(v_Database->Open(ItemTables()));
    std::atomic<int> applied{0}, refused{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            TTableStore& store = *stores[size_t(w)];
            for (int done = 0; done < kIncrements;) {
                const std::int64_t seen = CountOf(store, id);
                const auto ids = store.Update(item, Filter(item, QStringLiteral("(Fld_ID=%1) AND (Fld_Count=%2)").arg(id).arg(seen)),
                                              {{kCount, seen + 1}});
                if (ids.empty()) {
                    ++refused;
                    continue;
                }
                ++done;
                ++applied;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(applied.load(), kWriters * kIncrements);
    EXPECT_EQ(CountOf(*first, id), kWriters * kIncrements) << refused.load() << " updates found the record changed";

    // Two writers, one field each.
    std::thread names([&] {
        for (int i = 1; i <= 50; ++i)
            stores[0]->Update(item, Filter(item, QStringLiteral("Fld_ID=%1").arg(id)), {{kName, QString::number(i)}});
    });
    std::thread ratios([&] {
        for (int i = 1; i <= 50; ++i)
            stores[1]->Update(item, Filter(item, QStringLiteral("Fld_ID=%1").arg(id)), {{kRatio, double(i)}});
    });
    names.join();
    ratios.join();
    const auto row = first->Select(item, Filter(item, QStringLiteral("Fld_ID=%1").arg(id))).at(0);
    EXPECT_EQ(std::get<QString>(row[kName]), u"50");
    EXPECT_EQ(std::get<double>(row[kRatio]), 50.0);
    EXPECT_EQ(std::get<std::int64_t>(row[kCount]), kWriters * kIncrements);
}

// A reader that stops early (an answer over its bound) leaves the store ready for what follows.
TEST_P(TableStoreTest, StopsReadingWhenAskedAndGoesOn)
{
    const auto store = v_Database->Open(ItemTables());
    const TServerTable& item = store->Tables().front();
    store->InTransaction([&] {
        for (int i = 0; i < 300; ++i)
            store->Insert(item, {{kName, QStringLiteral("r%1").arg(i)}, {kData, QByteArray(1000, char(i))}});
    });
    int seen = 0;
    store->Select(item, {}, [&](const TRecord&) { return ++seen < 3; });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(store->Count(item), 300);
    EXPECT_EQ(Names(*store, QStringLiteral("Fld_Name='r299'")), QStringList{QStringLiteral("r299")});
    // A transaction that fails stores none of its work, and the store goes on.
    EXPECT_THROW(store->InTransaction([&] {
        store->Insert(item, {{kName, QStringLiteral("lost")}});
        throw std::runtime_error("failed on the way");
    }),
                 std::runtime_error);
    EXPECT_TRUE(Names(*store, QStringLiteral("Fld_Name='lost'")).isEmpty());
    EXPECT_EQ(store->Count(item), 300);
}

TEST_P(TableStoreTest, AccountsIgnoreTheCaseOfAToZOnly)
{
    const auto store = v_Database->Open();
    EXPECT_TRUE(store->AddAccount({QStringLiteral("Ann@Example.com"), QStringLiteral("Ann"), QStringLiteral("hash"), true}));
    EXPECT_FALSE(store->AddAccount({QStringLiteral("ann@example.COM"), QStringLiteral("Other"), QStringLiteral("other"), false}));
    const auto found = store->FindAccount(QStringLiteral("ANN@EXAMPLE.COM"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Email, u"Ann@Example.com");
    EXPECT_EQ(found->Name, u"Ann");
    EXPECT_EQ(found->PasswordHash, u"hash");
    EXPECT_TRUE(found->Privileged);
    EXPECT_TRUE(store->AddAccount({QStringLiteral("é@example.com"), {}, QStringLiteral("h"), false}));
    EXPECT_TRUE(store->AddAccount({QStringLiteral("É@example.com"), {}, QStringLiteral("h"), false}));
    EXPECT_FALSE(store->FindAccount(QStringLiteral("nobody@example.com")));
}

// PostgreSQL only: connections the database ends (a restart, an administrator) are replaced
// before a statement is sent on them, so neither a read nor a write fails for it.
TEST(PostgresStore, ReplacesConnectionsTheDatabaseEnded)
{
    QTemporaryDir dir;
    TTestDatabase database(TStorage::PostgreSQL, dir.filePath(QStringLiteral("unused")));
    BRISAVENT_USE_DATABASE(database);
    const auto store = database.Open(ItemTables());
    const TServerTable& item = store->Tables().front();
    store->Insert(item, {{kName, QStringLiteral("before")}});
    const QString ours = QStringLiteral("FROM pg_stat_activity WHERE application_name = '%1' AND pid <> pg_backend_pid()").arg(database.Schema());
    ASSERT_NE(database.Value(QStringLiteral("SELECT count(*) ") + ours), u"0");
    ASSERT_EQ(database.Exec(QStringLiteral("SELECT pg_terminate_backend(pid) ") + ours), QString());
    for (int i = 0; i < 100 && database.Value(QStringLiteral("SELECT count(*) ") + ours) != u"0"; ++i)
        QThread::msleep(20);
    EXPECT_NO_THROW(store->Insert(item, {{kName, QStringLiteral("after")}}));
    EXPECT_EQ(Names(*store, QStringLiteral("Fld_ID>0")), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

// Passwords in a database's address never reach a message.
TEST(PostgresStore, AddressesShowNoPassword)
{
    struct Case {
        const char* Address;
        const char* Shown;
    };
    const Case cases[] = {
        {"postgresql://ann:secret@db.example.com:5432/brisavent", "postgresql://ann:***@db.example.com:5432/brisavent"},
        {"postgres://ann:s%40cret@db/x", "postgres://ann:***@db/x"},
        {"postgresql://ann@db/x?sslmode=require&password=secret", "postgresql://ann@db/x?sslmode=require&password=***"},
        {"postgresql://ann:one@[::1]:5432/x?password=two", "postgresql://ann:***@[::1]:5432/x?password=***"},
        {"postgresql://db.example.com:5432/x", "postgresql://db.example.com:5432/x"},
        {"postgresql:///brisavent?service=team", "postgresql:///brisavent?service=team"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutPassword(QString::fromLatin1(c.Address)), QString::fromLatin1(c.Shown)) << c.Address;

    // Nothing listens on port 1: the message names the database without its password.
    TStoreOptions options;
    options.Database = QStringLiteral("postgresql://ann:secret@127.0.0.1:1/x");
    try {
        OpenTableStore(DefaultServerTables(), options);
        ADD_FAILURE() << "connected to nothing";
    } catch (const TStoreError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith(ServerText(kMsgDatabaseUnreachable, {QStringLiteral("postgresql://ann:***@127.0.0.1:1/x"), {}})))
            << e.what();
        EXPECT_FALSE(message.contains(u"secret")) << e.what();
    }
    options.Database = QStringLiteral("mysql://ann@db/x");
    EXPECT_THROW(OpenTableStore(DefaultServerTables(), options), TStoreError);
}
