// The background worker and the loading chain against a recording fake server.

#include "FakeServer.h"

#include "AppMetaData.h"
#include "BrisaventDB.h"
#include "DreamFactory.h"
#include "ProductCatalogue.h"
#include "ClProduct.h"
#include "ClUser.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Replies are keyed by this prefix plus a table name; Paths() keeps only the part after the last
// slash.
const std::string kTable = "/api/v2/products/_table/";

class BrisaventDBTest : public ::testing::Test {
protected:
    // The metadata is created before the worker is set up; TearDown undoes these steps in reverse
    // order.
    void SetUp() override
    {
        v_Meta = TAppMetaData::SetupMetaData();
        // The default reply is an empty document, so every table without its own reply, such as
        // Tbl_IndirectData or Tbl_Photo100, loads with no records.
        v_Server.Set({200, "<dfapi></dfapi>"});
        v_Server.SetFor(kTable + "Tbl_Product", {200, "<dfapi><resource><Fld_ID>1</Fld_ID><Fld_Range>DQA</Fld_Range></resource></dfapi>"});
        // Two translations of item 5, one in EN and one in fr, so the English and the
        // current-language term lists should each receive exactly one.
        v_Server.SetFor(kTable + "Tbl_Translation",
                        {200, "<dfapi><resource><Fld_ID>1</Fld_ID><Fld_ItemID>5</Fld_ItemID><Fld_LangID>EN</Fld_LangID><Fld_Text>Square</Fld_Text></resource>"
                              "<resource><Fld_ID>2</Fld_ID><Fld_ItemID>5</Fld_ItemID><Fld_LangID>fr</Fld_LangID><Fld_Text>Carré</Fld_Text></resource></dfapi>"});
        // The stored e-mail has mixed case, so FindUser must match it ignoring case.
        v_Server.SetFor(kTable + "Tbl_User",
                        {200, "<dfapi><resource><Fld_ID>4</Fld_ID><Fld_Email>Demo@Example.com</Fld_Email></resource></dfapi>"});
        // "k" is the key every request carries while no login key is set, as
        // TheLoginsKeyGoesWithTheRequestsUntilTheLogout checks.
        TBrisaventDB::Setup({QUrl(QStringLiteral("http://127.0.0.1:%1").arg(v_Server.Port())), "k", 5000});
    }
    void TearDown() override
    {
        TBrisaventDB::Shutdown();
        // The language goes back to en because some tests switch it to fr.
        TPreferences::SetLanguage(u"en"_qs);
        v_Meta.reset();
    }
    // The user database on the fake server, as the program sets it up.
    void UseServerForUsers()
    {
        // With the user database registered with the fake server,
        // TRepObject::GetRecords(Cls_User::TID) fetches Tbl_User from it.
        TDreamFactory::AccessRegister(*v_Meta->GetDatabase(DB_ActiveUser),
                                      {QUrl(QStringLiteral("http://127.0.0.1:%1").arg(v_Server.Port())), "k", 5000});
    }
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        // For example, a GET of kTable + "Tbl_Product" is recorded as "GET Tbl_Product".
        for (const auto& r : v_Server.Requests())
            paths.push_back(r.Method + " " + r.Path.substr(r.Path.rfind('/') + 1));
        return paths;
    }

    FakeServer v_Server;
    std::unique_ptr<TAppMetaData> v_Meta;
};

} // namespace

TEST_F(BrisaventDBTest, LoadsTheChainInOrder)
{
    // fr is set before loading so the language terms are the fr record, whose text is checked
    // below.
    TPreferences::SetLanguage(u"fr"_qs);
    EXPECT_EQ(TProductCatalogue::GetUsers(), nullptr);
    TBrisaventDB::LoadProductDB();
    // WaitIdle must succeed within 10 s; ASSERT keeps the later checks from reading a half-loaded
    // catalogue.
    ASSERT_TRUE(TBrisaventDB::WaitIdle(10000));
    // The users' records are not the catalogue's: each comes with its login.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET Tbl_Product", "GET Tbl_Translation", "GET Tbl_IndirectData", "GET Tbl_Photo100"}));
    EXPECT_EQ(TProductCatalogue::GetUsers(), nullptr);
    EXPECT_EQ(TBrisaventDB::GetLoadingState().State, TLoadingState::Loaded);
    EXPECT_EQ(TProductCatalogue::GetProducts().size(), 1u);
    EXPECT_EQ(TProductCatalogue::GetEnglishTerms().size(), 1u);
    ASSERT_EQ(TProductCatalogue::GetLanguageTerms().size(), 1u);
    EXPECT_EQ(TProductCatalogue::GetLanguageTerms()[0]->GetUnicodeStringVal(3), u"Carré");
    // A login's user records, once stored, are found by e-mail ignoring case and blanks.
    UseServerForUsers();
    // The users fetched through the registered database are stored in the catalogue; the lookup
    // below passes blanks and different case and still finds ID 4.
    TProductCatalogue::StoreUsers(TRepObject::GetRecords(Cls_User::TID));
    ASSERT_NE(TProductCatalogue::FindUser(u" demo@example.COM "_qs), nullptr);
    EXPECT_EQ(TProductCatalogue::FindUser(u" demo@example.COM "_qs)->GetID(), 4);
    EXPECT_EQ(TProductCatalogue::FindUser(u"other@example.com"_qs), nullptr);
}

// The login's key replaces the program's in every table request until it is cleared.
TEST_F(BrisaventDBTest, TheLoginsKeyGoesWithTheRequestsUntilTheLogout)
{
    UseServerForUsers();
    // A login key comes first, then an empty one, which must bring the program's key "k" back on
    // the next request.
    for (const QByteArray& key : {QByteArray("login-key"), QByteArray()}) {
        TRestProtocol::SetUserKey(key);
        TRepObject::GetRecords(Cls_User::TID);
        ASSERT_FALSE(v_Server.Requests().empty());
        EXPECT_EQ(v_Server.Requests().back().Headers.find("X-DreamFactory-API-Key")->second, key.isEmpty() ? "k" : key.toStdString());
    }
}

TEST_F(BrisaventDBTest, AFailingStepStopsTheChainAndSaysWhy)
{
    // The HTTP status is 200, but the error element in the body still fails the step;
    // Tbl_IndirectData and Tbl_Photo100 are therefore never requested.
    v_Server.SetFor(kTable + "Tbl_Translation", {200, "<dfapi><error><code>500</code><message>broken</message></error></dfapi>"});
    TBrisaventDB::LoadProductDB();
    ASSERT_TRUE(TBrisaventDB::WaitIdle(10000));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET Tbl_Product", "GET Tbl_Translation"}));
    EXPECT_EQ(TProductCatalogue::GetUsers(), nullptr);
    const TLoadingState state = TBrisaventDB::GetLoadingState();
    EXPECT_EQ(state.State, TLoadingState::Failed);
    EXPECT_EQ(state.MsgNr, kMsgReadRefused);
    // The parameters name the failing table and the products database.
    EXPECT_EQ(state.Params, (QStringList{u"Tbl_Translation"_qs, u"Products"_qs}));
}

TEST_F(BrisaventDBTest, UnreachableServerFailsWithTheConnectionMessage)
{
    // Setting up again points the worker at port 1 on the loopback address, where the connection
    // is expected to be refused.
    TBrisaventDB::Setup({QUrl(u"http://127.0.0.1:1"_qs), "k", 2000});
    TBrisaventDB::LoadProductDB();
    ASSERT_TRUE(TBrisaventDB::WaitIdle(10000));
    EXPECT_EQ(TBrisaventDB::GetLoadingState().MsgNr, 94); // refused: a socket error, not a time-out
    EXPECT_EQ(TProductCatalogue::GetUsers(), nullptr);
}

// The window system can end the program with exit() while the worker waits for work; the
// program must still end rather than wait for ever on the worker it is tearing down.
TEST(BrisaventDBExit, ExitWithARunningWorkerEnds)
{
    // The threadsafe style re-runs the test program for the child instead of forking a process
    // that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child starts a worker and calls exit; the test passes only if the child really ends with
    // code 3.
    EXPECT_EXIT(
        {
            TBrisaventDB::Setup({QUrl(u"http://127.0.0.1:1"_qs), "k", 2000});
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(BrisaventDBTest, StoppedWorkerStartsNoChainButStillAddsUsers)
{
    TBrisaventDB::GracefullStopThread(true);
    EXPECT_FALSE(TBrisaventDB::IsAccepting());
    // After the stop, loading requests nothing: Paths() below shows only the POST of the new user.
    TBrisaventDB::LoadProductDB();
    // The server's reply gives the new record its ID, 9, which the callback's object must carry.
    v_Server.SetFor(kTable + "Tbl_User", {200, "<dfapi><resource><Fld_ID>9</Fld_ID></resource></dfapi>"});
    auto user = std::make_unique<Cls_User>();
    user->SetEmail(u"new@example.com"_qs);
    user->SetUserType(1);
    TRepObject* added = nullptr;
    TBrisaventDB::AddUser(std::move(user), [&](TRepObject* obj) { added = obj; });
    ASSERT_TRUE(TBrisaventDB::WaitIdle(10000));
    EXPECT_EQ(Paths(), std::vector<std::string>{"POST Tbl_User"});
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetID(), 9);
    EXPECT_NE(v_Server.Requests()[0].Body.find("<Fld_Email>new@example.com</Fld_Email>"), std::string::npos);
}

TEST_F(BrisaventDBTest, ARefusedNewAccountNamesTheTableAndTheDatabase)
{
    v_Server.SetFor(kTable + "Tbl_User", {500, "refused"});
    auto user = std::make_unique<Cls_User>();
    user->SetEmail(u"new@example.com"_qs);
    int failed = 0;
    QStringList params;
    // No success callback is given; the failure callback receives the message number and its
    // parameters.
    TBrisaventDB::AddUser(std::move(user), nullptr, [&](int msg, const QStringList& p) {
        failed = msg;
        params = p;
    });
    ASSERT_TRUE(TBrisaventDB::WaitIdle(10000));
    EXPECT_EQ(failed, 70);
    // "Error while inserting an object in table $1 of database $2."
    EXPECT_EQ(params, (QStringList{u"Tbl_User"_qs, u"ActiveUser"_qs}));
}

TEST_F(BrisaventDBTest, ProductStatesAndTheUsersRanges)
{
    // Message texts come from the message catalogue for this test and are cleared again at its
    // end.
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    const auto product = [](int id, const char* range, int kind, const char* from, const char* until) {
        return QStringLiteral("<resource><Fld_ID>%1</Fld_ID><Fld_Range>%2</Fld_Range><Fld_SubCategory>S</Fld_SubCategory>"
                              "<Fld_GrillKind>%3</Fld_GrillKind><Fld_ValidFrom>%4</Fld_ValidFrom><Fld_ValidUntil>%5</Fld_ValidUntil></resource>")
            .arg(id).arg(QLatin1String(range)).arg(kind).arg(QLatin1String(from)).arg(QLatin1String(until));
    };
    // Product 1 and product 4 are current; product 2 starts far in the future; product 3 has
    // already ended; product 5 has an empty end date.
    const QString body = u"<dfapi>"_qs + product(1, "b", 1, "2015-01-01", "2999-12-31") + product(2, "A", 1, "2999-01-01", "2999-12-31") +
                         product(3, "c", 2, "2015-01-01", "2000-01-01") + product(4, "a", 1, "2015-01-01", "2999-12-31") +
                         product(5, "d", 2, "2015-01-01", "") + u"</dfapi>"_qs;
    v_Server.SetFor(kTable + "Tbl_Product", {200, body.toStdString()});
    TBrisaventDB::LoadProductDB();
    ASSERT_TRUE(TBrisaventDB::WaitIdle(10000));
    // names lists a grill kind as "range/ID" strings in the catalogue's order.
    const auto names = [](int kind) {
        QStringList n;
        for (const Cls_Product* p : TProductCatalogue::GetGrillList(kind))
            n << p->GetRange() + u'/' + QString::number(p->GetID());
        return n;
    };
    TProductCatalogue::SetupUserProducts(1);
    // With 1, the future product 2 is left out, and the order a, b shows the products sorted by
    // range.
    EXPECT_EQ(names(1), (QStringList{u"a/4"_qs, u"b/1"_qs}));
    // Product 3, already ended, and product 5, with no end date, are both shown with an _Old
    // suffix on their range.
    EXPECT_EQ(names(2), (QStringList{u"c_Old/3"_qs, u"d_Old/5"_qs}));
    TProductCatalogue::SetupUserProducts(2);
    // With 2, the future product appears as A_New, placed between a and b.
    EXPECT_EQ(names(1), (QStringList{u"a/4"_qs, u"A_New/2"_qs, u"b/1"_qs}));
    // Index 1 is the second record loaded, product 2; besides its range, its state and its
    // sub-category are marked as new.
    EXPECT_EQ(static_cast<Cls_Product*>(TProductCatalogue::GetProducts()[1].get())->GetProductState(), TProductState::InTest);
    EXPECT_EQ(static_cast<Cls_Product*>(TProductCatalogue::GetProducts()[1].get())->GetSubCategory(), u"S_New");
    TBaseMsg::SetLoadFunction(nullptr);
}
