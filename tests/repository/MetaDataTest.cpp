// Repository objects: identities, persistence rules, links and cascades, copies and sorting.

#include "RepositoryFixture.h"

#include "ClBuilding.h"
#include "ClClient.h"
#include "ClDevice.h"
#include "ClExportClient.h"
#include "ClFloor.h"
#include "ClImage.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClUser.h"
#include "ClWall.h"

using namespace brisavent;
using namespace brisavent::test;

namespace {

// An engine that counts the fields each update writes.
class CountingEngine : public TBinFileDBAccess {
public:
    std::vector<int> Written;
    void UpdateObject(TRepObject& TheObj, TMetaTable& TheMetaTable) override
    {
        TRepObject* stored = TheMetaTable.FindObject(TheObj.GetID());
        std::vector<int> before;
        for (int i = 0; stored && i < stored->GetSlotCount(); ++i)
            before.push_back(stored->GetCellIndex(i));
        TDBAccess::UpdateObject(TheObj, TheMetaTable);
        int n = 0;
        TRepVal v;
        for (int i = 0; stored && i < stored->GetSlotCount(); ++i)
            if (stored->IsFieldToUpdate(i, v))
                ++n;
        Written.push_back(n);
    }
};

class MetaDataTest : public RepositoryTest {
protected:
    // SimProject > Building > Floor > Room > Wall > (Section, Device); returns the objects.
    struct Tree {
        std::unique_ptr<Cls_SimProject> Project;
        std::unique_ptr<Cls_Building> Building;
        std::unique_ptr<Cls_Floor> Floor;
        std::unique_ptr<Cls_Room> Room;
        std::unique_ptr<Cls_Wall> Wall;
    };
    Tree MakeTree()
    {
        Tree t;
        t.Project = std::make_unique<Cls_SimProject>();
        t.Project->Insert();
        t.Building = std::make_unique<Cls_Building>();
        t.Building->SetSimProject(t.Project.get());
        t.Building->Insert();
        t.Floor = std::make_unique<Cls_Floor>();
        t.Floor->SetBuilding(t.Building.get());
        t.Floor->Insert();
        t.Room = std::make_unique<Cls_Room>();
        t.Room->SetFloor(t.Floor.get());
        t.Room->Insert();
        t.Wall = std::make_unique<Cls_Wall>();
        t.Wall->SetRoom(t.Room.get());
        t.Wall->Insert();
        for (int i = 0; i < 2; ++i) {
            Cls_Section s;
            s.SetWall(t.Wall.get());
            s.Insert();
            Cls_Device d;
            d.SetWall(t.Wall.get());
            d.Insert();
        }
        Cls_SelSetting sel;
        sel.SetRoom(t.Room.get());
        sel.Insert();
        Cls_SimSetting sim;
        sim.SetRoom(t.Room.get());
        sim.Insert();
        return t;
    }
    size_t Count(int TID) { return Table(TID).GetObjects().size(); }
};

// A newly inserted object gets the next identity above the highest one the table holds. Gaps are
// not filled, and a deleted identity is not handed out again.
TEST_F(MetaDataTest, IdentitiesGrowAndAreNeverReused)
{
    Cls_SimProject first;
    first.Insert();
    // The table starts empty here, so the first insert gets identity 1.
    EXPECT_EQ(first.GetID(), 1);

    // Objects loaded with identities 3 and 7: the next one gets 8; after deleting 8, 9.
    for (int id : {3, 7}) {
        auto loaded = std::make_unique<Cls_SimProject>(-Cls_SimProject::FieldCount);
        loaded->SetID(id);
        // These objects enter the table directly, without Insert, so only their identities steer
        // what the next insert gets.
        Table(Cls_SimProject::TID).AddObject(std::move(loaded));
    }
    Cls_SimProject eighth;
    eighth.Insert();
    // The highest identity held is 7, so the next insert gets 8; the gaps at 2 and 4 to 6 stay
    // unused.
    EXPECT_EQ(eighth.GetID(), 8);
    eighth.Delete();
    Cls_SimProject ninth;
    ninth.Insert();
    // 8 was deleted, yet the next identity is 9, so deleting does not lower the counter.
    EXPECT_EQ(ninth.GetID(), 9);
}

// Each case runs a body that must fail, and the test checks the error number and the exact message
// text that ErrorOf reports.
TEST_F(MetaDataTest, PersistenceRulesRaiseTheirMessages)
{
    Cls_SimProject stored;
    stored.Insert();
    Cls_SimProject fresh;
    // Unlike fresh, missing carries identity 42 without being stored, so Update fails with 84 (no
    // such object) rather than 85 (never inserted).
    Cls_SimProject missing;
    missing.SetID(42);
    // A building whose required link to a SimProject is never set, so its Insert must be refused.
    Cls_Building orphan;
    // Name tags each failing expectation, and Expected and Text are the error number and message
    // the body must raise.
    struct Case {
        const char* Name;
        std::function<void()> Body;
        int Expected;
        QString Text;
    };
    const Case cases[] = {
        {"insert twice", [&] { stored.Insert(); }, 82,
         QStringLiteral("Cannot insert an existing object (ID = 1) in database SimulationProject.")},
        {"delete new", [&] { fresh.Delete(); }, 83,
         QStringLiteral("Cannot delete an object that was not inserted in database SimulationProject.")},
        {"update new", [&] { fresh.Update(); }, 85,
         QStringLiteral("Updating an object in database SimulationProject is only possible after it has been inserted before.")},
        {"update missing", [&] { missing.Update(); }, 84, QStringLiteral("Object with ID 42 does not exist in database SimulationProject.")},
        {"read missing", [&] { Cls_SimProject(42); }, 84, QStringLiteral("Object with ID 42 does not exist in database SimulationProject.")},
        {"link to wrong class", [&] { Cls_Room room; orphan.SetRelatedObject(2, 3, &room); }, 59,
         QStringLiteral("Meta structure and database structure does not correspond. Link definition missing.")},
        {"required link unset", [&] { orphan.Insert(); }, 72,
         QStringLiteral("Object from table Tbl_Building must have a relation to an object from table Tbl_SimProject.")},
        {"field out of range", [&] { stored.GetVal(2); }, 67, QStringLiteral("Field index 2 is out of range for table Tbl_SimProject.")},
        {"wrong kind", [&] { stored.SetIntegerVal(1, 3); }, 68,
         QStringLiteral("Value for field index 1 in table Tbl_SimProject has an incompatible type.")},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(ErrorOf(c.Body, &message), c.Expected) << c.Name;
        EXPECT_EQ(message, c.Text) << c.Name;
    }
    // The refused insert of orphan must leave the building table empty.
    EXPECT_EQ(Count(Cls_Building::TID), 0u);
}

// Every update goes through the counting engine. The first update after Insert writes every field,
// an unchanged object writes none, and one changed name writes exactly one.
TEST_F(MetaDataTest, FirstUpdateAfterInsertWritesEveryFieldASecondNone)
{
    auto engine = std::make_unique<CountingEngine>();
    CountingEngine* counting = engine.get();
    // The engine is swapped in before anything is inserted, so every update in this test is
    // counted.
    ProjectDB().SetAccessEngine(std::move(engine));
    Cls_SimProject project;
    project.Insert();
    Cls_Building b;
    b.SetSimProject(&project);
    b.Insert();
    b.Update();
    b.Update();
    b.SetName(QStringLiteral("B"));
    b.Update();
    // Three updates give three counts, so the two Inserts do not reach this engine's UpdateObject.
    ASSERT_EQ(counting->Written.size(), 3u);
    EXPECT_EQ(counting->Written[0], Cls_Building::FieldCount);
    EXPECT_EQ(counting->Written[1], 0);
    EXPECT_EQ(counting->Written[2], 1);
}

// Deleting an object also removes the objects that depend on it down the tree, but leaves its
// siblings and its parent in place.
TEST_F(MetaDataTest, DeleteCascadesDownTheProjectTree)
{
    // The tree has one room, one wall, two sections, two devices and one of each setting.
    Tree t = MakeTree();
    // A second room that must survive.
    Cls_Room other;
    other.SetFloor(t.Floor.get());
    other.Insert();
    t.Room->Delete();
    // Only the second room is left.
    EXPECT_EQ(Count(Cls_Room::TID), 1u);
    // Every object under the deleted room is gone: the wall, both sections, both devices and both
    // settings.
    for (int tid : {Cls_Wall::TID, Cls_Section::TID, Cls_Device::TID, Cls_SelSetting::TID, Cls_SimSetting::TID})
        EXPECT_EQ(Count(tid), 0u) << tid;
    // The building's floor and the surviving room go with it, while its SimProject stays.
    t.Building->Delete();
    EXPECT_EQ(Count(Cls_Floor::TID), 0u);
    EXPECT_EQ(Count(Cls_Room::TID), 0u);
    EXPECT_EQ(Count(Cls_SimProject::TID), 1u);
    EXPECT_TRUE(ProjectDB().GetHasChanged());
}

// Deleting the target of an optional link clears the reference in the referring client instead of
// deleting the client.
TEST_F(MetaDataTest, DeleteClearsOptionalLinksAndKeepsTheReferrer)
{
    TDatabase& db = *v_Meta->GetDatabase(DB_ActiveUser);
    // The user database gets a storage engine so that these objects can be inserted and read back.
    TBinFileDBAccess::AccessRegister(db);
    Cls_User user;
    user.Insert();
    Cls_Image logo;
    logo.Insert();
    Cls_Client client;
    client.SetUser(&user);
    client.SetImage(&logo);
    client.Insert();
    logo.Delete();
    // The client is read back by identity, so the checks see the stored state and not the local
    // object.
    Cls_Client stored(client.GetID());
    // Starting at -1 shows that GetImageRef really wrote both values.
    int tid = -1, id = -1;
    stored.GetImageRef(tid, id);
    EXPECT_EQ(tid, 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(stored.GetImage(), nullptr);
}

// A reference to table 0 with a nonzero identity resolves, while a reference with both fields 0
// counts as no reference at all.
TEST_F(MetaDataTest, ReferencesToTableZeroResolve)
{
    // Cls_Client has TID 0: a project's client is found through the identity, not the TID.
    TDatabase& db = *v_Meta->GetDatabase(DB_ActiveUser);
    // The user database gets a storage engine so that these objects can be inserted and read back.
    TBinFileDBAccess::AccessRegister(db);
    Cls_User user;
    user.Insert();
    Cls_Client client;
    client.SetName(QStringLiteral("Acme"));
    client.SetUser(&user);
    client.Insert();
    Cls_Project project;
    project.SetClient(&client);
    EXPECT_NO_THROW(project.Insert());
    std::unique_ptr<Cls_Client> found = project.GetClient();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), QStringLiteral("Acme"));
    // The link is also followed in reverse, from the client to its one project.
    EXPECT_EQ(client.GetAllProject().size(), 1u);

    Cls_Project unlinked; // both reference fields 0: no client, which a required link refuses
    EXPECT_EQ(unlinked.GetClient(), nullptr);
    EXPECT_EQ(ErrorOf([&] { unlinked.Insert(); }), 72);
    EXPECT_EQ(v_Meta->GetTableTID(QStringLiteral("Tbl_Client")), 0);
    // GetTableTID returns NoTable for an unknown name, which keeps it apart from the valid TID 0.
    EXPECT_EQ(v_Meta->GetTableTID(QStringLiteral("Tbl_Nothing")), NoTable);
}

// Following a link whose target has gone from its table raises 84 rather than returning null.
TEST_F(MetaDataTest, GetRelatedObjectOfAVanishedTargetRaises84)
{
    Tree t = MakeTree();
    // The wall is read back by identity and keeps the stored room identity in its link fields.
    Cls_Wall wall(t.Wall->GetID());
    auto room = wall.GetRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetID(), t.Room->GetID());
    // ClearObjects empties the room table with no cascade, so the wall's link still names the room
    // that is gone.
    Table(Cls_Room::TID).ClearObjects();
    EXPECT_EQ(ErrorOf([&] { wall.GetRoom(); }), 84);
}

// A copy made with CopyObject(true) does not share its binary field with the original, and edits
// reach the stored object only through Update.
TEST_F(MetaDataTest, CopiesNeverShareWritableBinaryContent)
{
    Cls_ExportClient original;
    const QByteArray logo("logo-1");
    original.SetClientLogo(&logo);
    original.Insert();

    std::unique_ptr<TRepObject> copy = original.CopyObject(true);
    auto* copied = dynamic_cast<Cls_ExportClient*>(copy.get());
    ASSERT_NE(copied, nullptr);
    const QByteArray other("logo-2");
    copied->SetClientLogo(&other);
    ASSERT_NE(original.GetClientLogo(), nullptr);
    // Giving the copy a new logo leaves the original's logo unchanged.
    EXPECT_EQ(*original.GetClientLogo(), logo);

    // Editing the caller's object does not reach the stored one before Update.
    original.SetClientLogo(&other);
    Cls_ExportClient stored(original.GetID());
    // The stored object keeps the old logo until Update runs.
    EXPECT_EQ(*stored.GetClientLogo(), logo);
    original.Update();
    Cls_ExportClient updated(original.GetID());
    EXPECT_EQ(*updated.GetClientLogo(), other);
    // Setting null clears the binary field, so the getter returns null.
    original.SetClientLogo(nullptr);
    EXPECT_EQ(original.GetClientLogo(), nullptr);
}

// Destroying objects returns every pool cell and stream slot they took.
TEST_F(MetaDataTest, ObjectsReleaseTheirCellsAndStreams)
{
    TPoolVal& pool = TMetaData::Pool();
    // Cells in use are the pool size minus the unused cells.
    const int usedBefore = pool.Size() - pool.UnusedCount();
    const int streamsBefore = pool.StreamSlotsInUse();
    {
        Cls_ExportClient c;
        const QByteArray logo(1000, 'x');
        c.SetClientLogo(&logo);
        // Setting the same logo twice and then copying still holds one stream slot in total, as
        // the check below shows.
        c.SetClientLogo(&logo);
        auto copy = c.CopyObject(false);
        EXPECT_EQ(pool.StreamSlotsInUse(), streamsBefore + 1);
    }
    // Once c and its copy go out of scope, the stream slot and all their cells are given back.
    EXPECT_EQ(pool.StreamSlotsInUse(), streamsBefore);
    EXPECT_EQ(pool.Size() - pool.UnusedCount(), usedBefore);
}

// Floors are sorted by field 1, including the unnamed floor from MakeTree, an empty list, and
// values of mixed kinds.
TEST_F(MetaDataTest, SortRecords)
{
    Tree t = MakeTree();
    const char* names[] = {"b", "C", "a", "B", "c", "A"};
    for (const char* n : names) {
        Cls_Floor f;
        f.SetName(QString::fromLatin1(n));
        f.SetBuilding(t.Building.get());
        f.Insert();
    }
    // Seven floors: the six named here and the unnamed one from MakeTree.
    TObjectList floors = t.Building->GetAllFloor();
    TRepObject::SortRecords(floors, 1, true);
    QString order;
    for (const auto& f : floors)
        order += f->GetUnicodeStringVal(1).toUpper();
    EXPECT_EQ(order, QStringLiteral("AABBCC")); // the unnamed first floor sorts first, as empty

    // The key sorts descending and keeps case, so lowercase "c" comes first, above "C".
    TSortKeyList keys{TSortKey(1, false, true)};
    TRepObject::SortRecords(floors, keys);
    EXPECT_EQ(floors.front()->GetUnicodeStringVal(1), QStringLiteral("c"));
    TObjectList none;
    TRepObject::SortRecords(none, 1, true);
    EXPECT_TRUE(none.empty());

    // Mixed kinds in one field never make the sort leave the list.
    std::vector<TRepObject*> raw;
    for (auto& f : floors)
        raw.push_back(f.get());
    // One cell is given an empty value and another a NaN double, so field 1 holds text, nothing
    // and a number at once.
    raw[2]->SetFieldVal(1, TRepVal{});
    raw[4]->SetFieldVal(1, TRepVal{false, true, FK_Double, {}, std::nan("")});
    for (bool asc : {true, false})
        EXPECT_NO_THROW(TRepObject::SortRecords(raw, 1, asc));
}

// A query list keeps only the stored objects that match every query, and an empty list returns all
// of them.
TEST_F(MetaDataTest, QueriesSelectStoredObjects)
{
    // MakeTree already stored two sections and two devices, so the counts below include them.
    Tree t = MakeTree();
    for (int rank : {1, 2, 3}) {
        Cls_Section s;
        s.SetRank(rank);
        s.SetIsRow(rank != 2);
        s.SetWall(t.Wall.get());
        s.Insert();
    }
    TQueryList q;
    q.push_back(TQuery::CreateIntegerQuery(6, 5, 2));
    q.push_back(TQuery::CreateBooleanQuery(1, 0, true));
    // Of the three new sections, only one meets both queries.
    EXPECT_EQ(TRepObject::QueryRelated(Cls_Section::TID, q).size(), 1u);
    q.push_back(TQuery::CreateIntegerQuery(99, 0, 1)); // a field the table does not have
    // A query on a field the table lacks makes the whole list match nothing rather than raise an
    // error.
    EXPECT_TRUE(TRepObject::QueryRelated(Cls_Section::TID, q).empty());
    // The empty query list returns all five sections: two from MakeTree and the three added here.
    EXPECT_EQ(TRepObject::QueryRelated(Cls_Section::TID, TQueryList{}).size(), 5u);
    EXPECT_EQ(TRepObject::GetRecords(Cls_Device::TID).size(), 2u);
}

// A structure with a table hierarchy: Derived (1) derives from Base (0); Holder (2) must refer
// to a Base; Kind (3) is abstract and Concrete (4) derives from it.
class HierarchyTest : public ::testing::Test {
protected:
    // The SetUp builds a five-table structure in which each table has three integer fields: the
    // identity in slot 0 and a reference pair in slots 1 and 2.
    void SetUp() override
    {
        // The structure is made current first, so that the calls below and the objects built in
        // the tests use it.
        TMetaData::SetMetaStructure(&v_Meta);
        v_Meta.AddDatabase(QStringLiteral("H"));
        const char* names[] = {"Base", "Derived", "Holder", "Kind", "Concrete"};
        const int parents[] = {NoTable, 0, NoTable, NoTable, 3};
        for (int tid = 0; tid < 5; ++tid) {
            // The parents array gives Derived the parent Base and gives Concrete the parent Kind,
            // and only TID 3 is made abstract.
            TMetaTable* t = v_Meta.AddTable(QString::fromLatin1(names[tid]), 0, tid, parents[tid], tid == 3);
            t->SetMaxFields(3);
            t->AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
            t->AddIntegerField(QStringLiteral("Fld_Ref_CLS_REF"), 1, 0);
            t->AddIntegerField(QStringLiteral("Fld_Ref_OBJ_REF"), 2, 0);
        }
        // Base declares a link with Holder (TID 2), and Holder declares one with Kind (TID 3).
        v_Meta.GetTable(0)->AddLink(2, 1, 2, 1, -1);
        v_Meta.GetTable(2)->AddLink(3, 1, 2, 1, -1);
        // The resolution check runs after every table and link is declared, because it checks the
        // links against the tables.
        v_Meta.CheckTableResolution();
        TBinFileDBAccess::AccessRegister(*v_Meta.GetDatabase(0));
    }
    // The global structure is cleared so that no later test sees this fixture's data.
    void TearDown() override { TMetaData::SetMetaStructure(nullptr); }
    TMetaData v_Meta{QStringLiteral("H"), 1, 5};
};

// A required link declared for Base accepts an object from Derived, refuses one from an unrelated
// table with 59, and cascades deletes from a derived target.
TEST_F(HierarchyTest, RequiredLinkAcceptsATargetOfADerivedTable)
{
    TRepObject derived(1, 0);
    derived.Insert();
    TRepObject holder(2, 0);
    holder.SetRelatedObject(1, 2, &derived);
    EXPECT_NO_THROW(holder.Insert());
    TRepObject stranger(2, 0); // Holder is not a Base
    EXPECT_EQ(ErrorOf([&] { holder.SetRelatedObject(1, 2, &stranger); }), 59);

    // Deleting the derived target deletes the holder through the link its parent declares.
    derived.Delete();
    EXPECT_TRUE(v_Meta.GetTable(2)->GetObjects().empty());
}

// Asking Holder for its related Kind objects collects them from Concrete, because Kind is abstract
// and has no objects of its own.
TEST_F(HierarchyTest, RelatedObjectsOfAnAbstractTableComeFromItsConcreteTables)
{
    TRepObject holder(2, 0);
    TRepObject base(0, 0);
    base.Insert();
    holder.SetRelatedObject(1, 2, &base);
    holder.Insert();
    for (int i = 0; i < 2; ++i) {
        TRepObject c(4, 0);
        c.SetRelatedObject(1, 2, &holder);
        c.Insert();
    }
    EXPECT_EQ(holder.GetAllRelated(3, 1, 2).size(), 2u);
    // Concrete's table gives 3 for its parent's TID and NoTable for its own TID 4.
    EXPECT_EQ(v_Meta.GetTable(4)->ValidTID(3), 3);
    EXPECT_EQ(v_Meta.GetTable(4)->ValidTID(4), NoTable);
}

// The resolution check raises 71 when a field slot between the declared ones is missing, and 59
// when a link names a table that does not exist.
TEST(MetaStructure, UndeclaredSlotsAndUnknownLinkSourcesAreRefused)
{
    {
        TMetaData meta(QStringLiteral("QUILL"), 1, 3);
        TMetaData::SetMetaStructure(&meta);
        meta.AddDatabase(QStringLiteral("D"));
        TMetaTable* t = meta.AddTable(QStringLiteral("A"), 0, 0, NoTable, false);
        t->SetMaxFields(3);
        t->AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
        // Slots 0 and 2 are declared out of three, which leaves slot 1 empty.
        t->AddIntegerField(QStringLiteral("Fld_X"), 2, 0);
        try {
            meta.CheckTableResolution();
            ADD_FAILURE();
        } catch (const TMetaDBException& e) {
            EXPECT_EQ(e.HelpContext(), 71);
            EXPECT_EQ(e.Message(), QStringLiteral("The field 1 is missing in table Tbl_A of database D."));
        }
        t->AddIntegerField(QStringLiteral("Fld_Y"), 1, 0);
        // With slot 1 filled, all three slots are declared and the check passes.
        EXPECT_NO_THROW(meta.CheckTableResolution());
        t->AddLink(2, 1, 2, 1, -1); // TID 2 has no table
        try {
            meta.CheckTableResolution();
            ADD_FAILURE();
        } catch (const TMetaDBException& e) {
            EXPECT_EQ(e.HelpContext(), 59);
        }
    }
    // meta has been destroyed at the end of its scope and SetMetaStructure(nullptr) is never
    // called, so destroying the structure clears the global pointer.
    EXPECT_EQ(TMetaData::GetMetaStructure(), nullptr);
}

} // namespace

// MessageText fills each placeholder with its parameter, even an empty one, and message 76 takes
// no parameters.
TEST(MetaException, NoPlaceholderIsLeftUnfilled)
{
    struct Case { int nr; const char* p1; const char* p2; const char* expected; };
    const Case cases[]{
        {63, "SimulationProject", "a.bfs", "Database SimulationProject (filename: a.bfs) does not exist. Cannot open it."},
        {63, "", "a.bfs", "Database  (filename: a.bfs) does not exist. Cannot open it."},
        {63, "", "", "Database  (filename: ) does not exist. Cannot open it."},
        {76, "", "", "Meta structure has a missing database definition."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMetaDBException::MessageText(c.nr, QString::fromLatin1(c.p1), QString::fromLatin1(c.p2), QString()),
                  QString::fromLatin1(c.expected));
}
