// Users, clients and projects: unique names, top-down deletion, moving and merging, sorted views,
// search, pictures and the exchange files.

#include "RecordsFixture.h"

#include "ClContent.h"
#include "ClExportClient.h"
#include "ClExportProject.h"
#include "ClSimProject.h"
#include "DateTimeNumber.h"

#include <QFile>

#include <cmath>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Adds to RecordsTestBase, whose user, helpers, store counters and deletion log the tests below
// rely on, a reader for a project's stored content.
class ClientRecordsTest : public RecordsTestBase {
protected:
    // A project without content, or content without data, reads as an empty array, so the tests
    // can compare content without null checks.
    QByteArray ContentOf(const Cls_Project& Project)
    {
        std::unique_ptr<Cls_Content> content = Project.GetContent();
        return content && content->GetData() ? *content->GetData() : QByteArray();
    }
};

TEST_F(ClientRecordsTest, CopiesTakeTheFirstFreeNumberedName)
{
    Cls_Client* smith = NewClient(*v_User, QStringLiteral("Smith"));
    NewClient(*v_User, QStringLiteral("x_1"));
    Cls_Client* x = NewClient(*v_User, QStringLiteral("X"));

    // Each copy takes the lowest free suffix among the names already present, the earlier copies
    // included, so the second copy of "Smith" becomes "Smith_2".
    EXPECT_EQ(v_User->CopyClient(*smith)->GetName(), QStringLiteral("Smith_1"));
    EXPECT_EQ(v_User->CopyClient(*smith)->GetName(), QStringLiteral("Smith_2"));
    // "x_1" is taken whatever its letter case.
    EXPECT_EQ(v_User->CopyClient(*x)->GetName(), QStringLiteral("X_2"));

    // Projects copied inside one client are numbered the same way, apart from the client names.
    Cls_Project* plan = NewProject(*smith, QStringLiteral("Plan"));
    EXPECT_EQ(smith->CopyProject(*plan)->GetName(), QStringLiteral("Plan_1"));
    EXPECT_EQ(smith->CopyProject(*plan)->GetName(), QStringLiteral("Plan_2"));
    // The stored records carry the names too.
    v_User->LoadClients();
    // The list is sorted by name without letter case, which puts "x_1" between "X" and "X_2";
    // reloading first shows that the names came from the stored records and not from the objects
    // in memory.
    EXPECT_EQ(Names(v_User->GetAvailableClients(true)),
              QStringList({"Smith", "Smith_1", "Smith_2", "X", "x_1", "X_2"}));

    // A copied client has its own logo record and copies of every project, names kept.
    Cls_Client* jones = NewClient(*v_User, QStringLiteral("Jones"), Picture(0xFF0A0B0C));
    NewProject(*jones, QStringLiteral("B"));
    NewProject(*jones, QStringLiteral("A"));
    Cls_Client* copy = v_User->CopyClient(*jones);
    // Different IDs show that the logo was stored again as a new image record, while the equal
    // GetLogo results show that the pixels match.
    EXPECT_NE(copy->GetImage()->GetID(), jones->GetImage()->GetID());
    EXPECT_EQ(copy->GetLogo(), jones->GetLogo());
    // LoadProjects reads the copy's projects from the store; the alphabetical list gives "A"
    // before "B" whatever order they were made in, and the source keeps both of its own.
    copy->LoadProjects();
    QStringList projects;
    for (const auto& p : copy->GetAvailableProjects(true))
        projects << p->GetName();
    EXPECT_EQ(projects, QStringList({"A", "B"}));
    EXPECT_EQ(jones->GetProjectCount(), 2);
}

TEST_F(ClientRecordsTest, ImportNamesTheClientAfterTheFreeName)
{
    // The exporting client belongs to a separate user, so the exported "Smith" never collides with
    // the importing users' names.
    Cls_User* other = NewUser(QStringLiteral("bob@example.com"));
    Cls_Client* source = NewClient(*other, QStringLiteral("Smith"));
    NewProject(*source, QStringLiteral("Plan"));
    const QString file = Path(QStringLiteral("smith.exp"));
    source->ExportSingleClient(file);

    struct Case {
        QStringList Existing;
        QStringList Expected; // after two imports of the same file
    };
    // Each case imports the same file twice into a fresh user, so the second import collides with
    // the first and two numbered names follow; a name that differs only in case ("SMITH",
    // "smith_1") still counts as taken, and the new names keep the file's spelling.
    const Case cases[] = {
        {{}, {"Smith", "Smith_1"}},
        {{"Smith"}, {"Smith", "Smith_1", "Smith_2"}},
        {{"SMITH"}, {"SMITH", "Smith_1", "Smith_2"}},
        {{"Smith", "smith_1"}, {"Smith", "smith_1", "Smith_2", "Smith_3"}},
    };
    int nr = 0;
    for (const Case& c : cases) {
        // A fresh address per case (u1, u2, ...) keeps each case's users and clients apart.
        Cls_User* user = NewUser(QStringLiteral("u%1@example.com").arg(++nr));
        for (const QString& name : c.Existing)
            NewClient(*user, name);
        user->ImportClient(file);
        user->ImportClient(file);
        EXPECT_EQ(Names(user->GetAvailableClients(true)), c.Expected) << c.Existing.join(',').toStdString();
        // Reloading checks that the imported names were written to the store and not only to the
        // list in memory.
        user->LoadClients();
        EXPECT_EQ(Names(user->GetAvailableClients(true)), c.Expected) << "stored";
    }
}

TEST_F(ClientRecordsTest, DeletingAClientGoesTopDown)
{
    Cls_Client* client = NewClient(*v_User, QStringLiteral("Smith"), Picture(0xFF0000FF));
    Cls_Client* other = NewClient(*v_User, QStringLiteral("Jones"));
    Cls_Project* kept = NewProject(*other, QStringLiteral("Kept"), Picture(0xFF00FF00));
    GiveContent(*kept);
    for (const char* name : {"A", "B"}) {
        Cls_Project* p = NewProject(*client, QString::fromLatin1(name), Picture(0xFFFF0000));
        GiveContent(*p);
    }
    const int clientID = client->GetID();
    // Clearing the log here leaves in it only the deletions that DeleteClient makes.
    v_Deleted.clear();

    v_User->DeleteClient(client);

    // v_Deleted holds (table ID, record ID) pairs in the order of deletion; the table IDs are
    // compared in order, and the last record ID must be the client's.
    std::vector<int> tids;
    for (const auto& d : v_Deleted)
        tids.push_back(d.first);
    const int pic = Cls_Image::TID, content = Cls_Content::TID, project = Cls_Project::TID;
    // Each project after its picture and content, the projects before the logo and the client.
    EXPECT_EQ(tids, (std::vector<int>{pic, content, project, pic, content, project, pic, Cls_Client::TID}));
    EXPECT_EQ(v_Deleted.back().second, clientID);
    // Only the other client's records are left.
    EXPECT_EQ(StoredCount(Cls_Client::TID), 1);
    EXPECT_EQ(StoredCount(Cls_Project::TID), 1);
    EXPECT_EQ(StoredCount(Cls_Image::TID), 1);
    EXPECT_EQ(StoredCount(Cls_Content::TID), 1);
    EXPECT_EQ(Names(v_User->GetAvailableClients(true)), QStringList({"Jones"}));
}

TEST_F(ClientRecordsTest, ACopiedProjectHasItsOwnPictureAndContent)
{
    Cls_Client* client = NewClient(*v_User, QStringLiteral("Smith"));
    Cls_Project* source = NewProject(*client, QStringLiteral("Plan"), Picture(0xFF123456));
    GiveContent(*source);
    const QByteArray bytes = ContentOf(*source);
    ASSERT_FALSE(bytes.isEmpty());

    Cls_Project* copy = client->CopyProject(*source);
    // Each call fills a table ID and a record ID; the table ID shares one variable because only
    // the record IDs are compared.
    int srcTID = 0, srcPic = 0, copyPic = 0, srcContent = 0, copyContent = 0;
    source->GetImageRef(srcTID, srcPic);
    copy->GetImageRef(srcTID, copyPic);
    source->GetContentRef(srcTID, srcContent);
    copy->GetContentRef(srcTID, copyContent);
    // The record IDs differ while the bytes and pixels match, so the copy duplicated the picture
    // and the content instead of pointing at the source's records.
    EXPECT_NE(copyPic, srcPic);
    EXPECT_NE(copyContent, srcContent);
    EXPECT_EQ(ContentOf(*copy), bytes);
    EXPECT_EQ(copy->GetPicture(), source->GetPicture());

    // Deleting the copy removes its own records; the source's content and picture read back
    // unchanged, which shows that none were shared.
    client->DeleteProject(copy);
    EXPECT_EQ(ContentOf(*source), bytes);
    EXPECT_EQ(source->GetPicture().pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(client->GetProjectCount(), 1);
}

TEST_F(ClientRecordsTest, MovingAProjectKeepsTheOpenMarkAndGivesAFreeName)
{
    Cls_Client* from = NewClient(*v_User, QStringLiteral("From"));
    Cls_Client* to = NewClient(*v_User, QStringLiteral("To"));
    Cls_Project* moving = NewProject(*from, QStringLiteral("Plan"));
    // "PLAN" differs only in letter case, yet it makes "Plan" taken in the target, so the moved
    // project becomes "Plan_1".
    NewProject(*to, QStringLiteral("PLAN"));
    moving->SetIsOpen(true);
    const int id = moving->GetID();

    // MoveProject returns the project now held by the target; the unchanged ID shows that the
    // record was relinked and not copied.
    Cls_Project* moved = to->MoveProject(*from, moving);

    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetID(), id);
    EXPECT_TRUE(moved->GetIsOpen());
    EXPECT_TRUE(to->HasOpenProject());
    EXPECT_FALSE(from->HasOpenProject());
    EXPECT_EQ(moved->GetName(), QStringLiteral("Plan_1"));
    EXPECT_EQ(from->GetProjectCount(), 0);
    EXPECT_EQ(to->GetProjectCount(), 2);
    // A fresh object built from the ID reads from the store, which shows that the new name and the
    // owner link were saved and not only set in memory.
    const Cls_Project stored(id);
    EXPECT_EQ(stored.GetName(), QStringLiteral("Plan_1"));
    int tid = 0, owner = 0;
    stored.GetClientRef(tid, owner);
    EXPECT_EQ(owner, to->GetID());
}

TEST_F(ClientRecordsTest, MergingMovesEveryProjectAndDeletesTheSource)
{
    Cls_Client* target = NewClient(*v_User, QStringLiteral("A"));
    Cls_Client* source = NewClient(*v_User, QStringLiteral("B"), Picture(0xFF0000FF));
    NewProject(*target, QStringLiteral("Plan"));
    Cls_Project* q = NewProject(*source, QStringLiteral("Q"));
    // "plan" clashes with the target's "Plan" whatever the case, so it arrives as "plan_1"; the
    // open mark on "Q" must carry over to the target.
    NewProject(*source, QStringLiteral("plan"));
    q->SetIsOpen(true);
    const int sourceID = source->GetID();

    // MergeClients returns the client it kept.
    EXPECT_EQ(v_User->MergeClients(target, source), target);

    QStringList names;
    for (const auto& p : target->GetAvailableProjects(true))
        names << p->GetName();
    EXPECT_EQ(names, QStringList({"Plan", "plan_1", "Q"}));
    // The project objects survive the merge.
    EXPECT_TRUE(q->GetIsOpen());
    EXPECT_TRUE(target->HasOpenProject());
    EXPECT_EQ(Names(v_User->GetAvailableClients(true)), QStringList({"A"}));
    // The source is gone from the in-memory table as well as from the list.
    EXPECT_EQ(Table(Cls_Client::TID).FindObject(sourceID), nullptr);
    // The target's project and the source's two make three; none was lost with the source.
    EXPECT_EQ(StoredCount(Cls_Project::TID), 3);
    EXPECT_EQ(StoredCount(Cls_Image::TID), 0); // the source's logo went with it
    // Reloading from the store gives the same three projects, so the new owner links were saved.
    target->LoadProjects();
    EXPECT_EQ(target->GetProjectCount(), 3);
}

TEST_F(ClientRecordsTest, ListsSortByNameOrMostRecentChange)
{
    Cls_Client* client = NewClient(*v_User, QStringLiteral("Smith"));
    const struct {
        const char* Name;
        double LastChange;
    } projects[] = {{"beta", 45002}, {"Alpha", 45001}, {"gamma", 45003.5}, {"Delta", 45003.25}};
    for (const auto& p : projects) {
        Cls_Project* project = NewProject(*client, QString::fromLatin1(p.Name));
        project->SetLastChange(p.LastChange);
        // Update stores the changed date; LoadProjects then rebuilds the list from the store.
        project->Update();
    }
    client->LoadProjects();
    auto names = [&](bool Alphabetic) {
        QStringList result;
        for (const auto& p : client->GetAvailableProjects(Alphabetic))
            result << p->GetName();
        return result;
    };
    // false sorts by the most recent change first; true sorts by name without letter case, so
    // "beta" sits between "Alpha" and "Delta".
    EXPECT_EQ(names(false), QStringList({"gamma", "Delta", "beta", "Alpha"}));
    EXPECT_EQ(names(true), QStringList({"Alpha", "beta", "Delta", "gamma"}));
}

TEST_F(ClientRecordsTest, SearchMatchesTheStarPatternWithoutLetterCase)
{
    for (const char* name : {"fraser", "Alfred", "Frank", "Fra"})
        NewClient(*v_User, QString::fromLatin1(name));
    auto names = [](const std::vector<Cls_Client*>& Found) {
        QStringList result;
        for (const Cls_Client* c : Found)
            result << c->GetName();
        return result;
    };
    // A trailing star matches any rest of the name, letter case is ignored, and results come
    // sorted by name; "Alfred" doesn't match because the pattern starts at the beginning of the
    // name.
    EXPECT_EQ(names(v_User->Match(QStringLiteral("Fra*"))), QStringList({"Fra", "Frank", "fraser"}));
    // Without a star the whole name must match, so "Frank" and "fraser" drop out.
    EXPECT_EQ(names(v_User->Match(QStringLiteral("Fra"))), QStringList({"Fra"}));
    EXPECT_TRUE(v_User->Match(QStringLiteral("Z*")).empty());

    // The first client in alphabetical order is "Alfred"; its projects are searched the same way.
    Cls_Client* client = v_User->GetAvailableClients(true).front().get();
    NewProject(*client, QStringLiteral("Office"));
    NewProject(*client, QStringLiteral("Hall"));
    ASSERT_EQ(client->Match(QStringLiteral("off*")).size(), 1u);
    EXPECT_EQ(client->Match(QStringLiteral("off*")).front()->GetName(), QStringLiteral("Office"));
}

TEST_F(ClientRecordsTest, LogosFallBackToWhiteWhenMissingOrUndecodable)
{
    Cls_Client* plain = NewClient(*v_User, QStringLiteral("Plain"));
    Cls_Client* logo = NewClient(*v_User, QStringLiteral("Logo"), Picture(0xFF336699, 5, 2));
    Cls_Client* broken = NewClient(*v_User, QStringLiteral("Broken"));
    Cls_Image junk;
    // The bytes are stored as a real image record but can't be decoded as a picture, so the client
    // has a link and no usable logo.
    const QByteArray bytes("\x89PNG\r\n\x1a\nnot really", 18);
    junk.SetImageData(&bytes);
    junk.Insert();
    broken->SetImage(&junk);
    broken->Update();

    // A missing logo and an undecodable one must behave alike.
    for (Cls_Client* c : {plain, broken}) {
        const QImage white = c->GetLogo();
        EXPECT_EQ(white.size(), QSize(1, 1)) << c->GetName().toStdString();
        EXPECT_EQ(white.pixel(0, 0), 0xFFFFFFFFu);
        // The control is made with a picture, so the null bitmap afterwards shows that a failed
        // LoadLogo clears it.
        TImageControl control = Control(Picture(0xFF000000));
        EXPECT_FALSE(c->LoadLogo(control));
        EXPECT_TRUE(control.Bitmap.isNull());
    }

    // A fresh object reads the stored logo through its link.
    Cls_Client reread(logo->GetID());
    TImageControl control = Control();
    EXPECT_TRUE(reread.LoadLogo(control));
    EXPECT_EQ(control.Bitmap.size(), QSize(5, 2));
    EXPECT_EQ(control.Bitmap.pixel(4, 1), 0xFF336699u);
    // GetImage hands out an owned image object, or null when there is no link.
    std::unique_ptr<Cls_Image> stored = reread.GetImage();
    ASSERT_NE(stored, nullptr);
    // The record keeps the control's size, rounded half to even.
    EXPECT_EQ(stored->GetWidth(), 120);
    EXPECT_EQ(stored->GetHeight(), 81);

    // Saving without a picture deletes the logo record and clears the link.
    Cls_Client::SaveClient(*v_User, &reread, reread.GetName(), {}, {}, Control());
    EXPECT_EQ(Table(Cls_Image::TID).FindObject(stored->GetID()), nullptr);
    // A second fresh object confirms that the cleared link reached the store.
    EXPECT_EQ(Cls_Client(logo->GetID()).GetImage(), nullptr);
}

TEST_F(ClientRecordsTest, ExportAndImportKeepTheProjectsAsTheyWere)
{
    Cls_Client* client = NewClient(*v_User, QStringLiteral("Smith"));
    Cls_Project* full = NewProject(*client, QStringLiteral("Full"), Picture(0xFF445566));
    GiveContent(*full);
    // The counts set before the export must come back unchanged after the import.
    full->SetDiffusers(12);
    full->SetBuildings(2);
    full->SetFloors(4);
    full->SetRooms(5);
    full->Update();
    NewProject(*client, QStringLiteral("Bare"));
    const QString file = Path(QStringLiteral("smith.exp"));
    client->ExportSingleClient(file);
    EXPECT_EQ(StoredCount(Cls_ExportClient::TID), 0); // the exchange records were dropped again

    Cls_User* other = NewUser(QStringLiteral("bob@example.com"));
    // Taken before the import, so the imported project's last change can be checked to be stamped
    // at or after import time.
    const double before = NowDateTime();
    other->ImportClient(file);

    ASSERT_EQ(other->GetAvailableClients(true).size(), 1u);
    Cls_Client& imported = *other->GetAvailableClients(true).front();
    EXPECT_EQ(imported.GetName(), QStringLiteral("Smith"));
    // The telephone, creation date and reference aren't set in this test, so they are the values
    // the New* helpers stored, and they must survive the round trip.
    EXPECT_EQ(imported.GetTelephone(), QStringLiteral("555"));
    EXPECT_EQ(imported.GetImage(), nullptr); // no logo in, no logo out
    imported.LoadProjects();
    // Sorted by name, so "Bare" comes first and the copy of "Full" second.
    TProjectList& projects = imported.GetAvailableProjects(true);
    ASSERT_EQ(projects.size(), 2u);
    const Cls_Project& bare = *projects[0];
    const Cls_Project& copy = *projects[1];
    EXPECT_EQ(copy.GetName(), QStringLiteral("Full"));
    EXPECT_EQ(ContentOf(copy), ContentOf(*full));
    EXPECT_FALSE(ContentOf(copy).isEmpty());
    // The picture bytes and the stored width travel with the project.
    EXPECT_EQ(*copy.GetImage()->GetImageData(), *full->GetImage()->GetImageData());
    EXPECT_EQ(copy.GetImage()->GetWidth(), 120);
    EXPECT_EQ(copy.GetCreationDate(), 45000);
    EXPECT_EQ(copy.GetReference(), QStringLiteral("R-Full"));
    EXPECT_EQ((std::vector<int>{copy.GetDiffusers(), copy.GetBuildings(), copy.GetFloors(), copy.GetRooms()}),
              (std::vector<int>{12, 2, 4, 5}));
    // The import renews the last change instead of taking it from the file.
    EXPECT_GE(copy.GetLastChange(), before);
    EXPECT_EQ(bare.GetContent(), nullptr);
    EXPECT_EQ(bare.GetImage(), nullptr);

    // A single project travels with its client.
    const QString single = Path(QStringLiteral("single.exp"));
    // ExportSingleProject writes one project together with its owning client, so importing the
    // file creates a client that holds only that project.
    full->ExportSingleProject(single, *client);
    Cls_User* third = NewUser(QStringLiteral("cy@example.com"));
    third->ImportClient(single);
    Cls_Client& one = *third->GetAvailableClients(true).front();
    ASSERT_EQ(one.GetProjectCount(), 1);
    EXPECT_EQ(ContentOf(*one.GetAvailableProjects(true).front()), ContentOf(*full));
}

TEST_F(ClientRecordsTest, ADamagedExchangeFileChangesNothing)
{
    Cls_Client* client = NewClient(*v_User, QStringLiteral("Smith"), Picture(0xFF010203));
    Cls_Project* plan = NewProject(*client, QStringLiteral("Plan"), Picture(0xFF040506));
    GiveContent(*plan);
    const QString good = Path(QStringLiteral("good.exp"));
    client->ExportSingleClient(good);
    // The good file is read whole as the base for the damaged variants; more than 64 bytes means
    // that cutting 7 bytes or half still leaves data.
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    ASSERT_GT(bytes.size(), 64);

    struct Case {
        const char* Name;
        QByteArray Content; // empty: the file does not exist
    };
    QByteArray flipped = bytes;
    // Replacing this one byte keeps the file's length but spoils the signature.
    const qsizetype sig = flipped.indexOf('Q'); // the store's signature
    ASSERT_GE(sig, 0);
    flipped[sig] = 'X';
    const Case cases[] = {
        {"missing", {}},
        {"truncated", bytes.left(bytes.size() - 7)},
        {"half", bytes.left(bytes.size() / 2)},
        {"signature", flipped},
        {"noise", QByteArray(300, '\x7f')},
        {"project file", ContentOf(*plan)}, // a sound store file, but no exchange file
    };
    Cls_User* other = NewUser(QStringLiteral("bob@example.com"));
    // The importing user already has "Smith", so a half-finished import would show up as an extra
    // numbered client.
    NewClient(*other, QStringLiteral("Smith"));
    // Counts taken before the attempts; every refused import must leave each table exactly as it
    // was.
    const int clients = StoredCount(Cls_Client::TID);
    const int projects = StoredCount(Cls_Project::TID);
    const int images = StoredCount(Cls_Image::TID);
    const int contents = StoredCount(Cls_Content::TID);
    for (const Case& c : cases) {
        const QString path = Path(QString::fromLatin1(c.Name) + QStringLiteral(".exp"));
        // The missing case writes nothing, so its path never exists.
        if (!c.Content.isEmpty()) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Content);
        }
        QString message;
        // ErrorOf runs the import and returns the raised error's code, which must be non-zero, and
        // fills its message; the client list and all four tables must stay unchanged in each case.
        EXPECT_NE(ErrorOf([&] { other->ImportClient(path); }, &message), 0) << c.Name;
        EXPECT_FALSE(message.isEmpty()) << c.Name;
        EXPECT_EQ(Names(other->GetAvailableClients(true)), QStringList({"Smith"})) << c.Name;
        EXPECT_EQ(StoredCount(Cls_Client::TID), clients) << c.Name;
        EXPECT_EQ(StoredCount(Cls_Project::TID), projects) << c.Name;
        EXPECT_EQ(StoredCount(Cls_Image::TID), images) << c.Name;
        EXPECT_EQ(StoredCount(Cls_Content::TID), contents) << c.Name;
    }
    // A store failure part-way (a project's content, or the project itself, cannot be stored)
    // takes the new client back whole, with the logo and pictures already stored for it.
    for (int failing : {Cls_Content::TID, Cls_Project::TID}) {
        // v_FailingTID makes storing into that table fail part-way through the import: first for
        // the contents, then for the projects.
        v_FailingTID = failing;
        // Both store failures report code 70, and neither may leave any exchange records behind.
        EXPECT_EQ(ErrorOf([&] { other->ImportClient(good); }), 70) << failing;
        EXPECT_EQ(Names(other->GetAvailableClients(true)), QStringList({"Smith"})) << failing;
        EXPECT_EQ(StoredCount(Cls_Client::TID), clients) << failing;
        EXPECT_EQ(StoredCount(Cls_Project::TID), projects) << failing;
        EXPECT_EQ(StoredCount(Cls_Image::TID), images) << failing;
        EXPECT_EQ(StoredCount(Cls_Content::TID), contents) << failing;
        EXPECT_EQ(StoredCount(Cls_ExportClient::TID), 0) << failing;
    }
    // Failure is switched off again before the last import, which would otherwise fail too.
    v_FailingTID = NoTable;

    // The good file still imports after the refusals.
    other->ImportClient(good);
    // The good import now takes "Smith_1" because "Smith" is still taken.
    EXPECT_EQ(Names(other->GetAvailableClients(true)), QStringList({"Smith", "Smith_1"}));
}

TEST_F(ClientRecordsTest, AnExportThatCannotBeWrittenRaisesAndLeavesNoExchangeRecords)
{
    Cls_Client* client = NewClient(*v_User, QStringLiteral("Smith"));
    NewProject(*client, QStringLiteral("Plan"));
    // The folder doesn't exist, so the file can't be created.
    const QString file = Path(QStringLiteral("missing-folder/smith.exp"));
    // The export raises, creates no file, and the exchange records it writes on the way are
    // removed again.
    EXPECT_NE(ErrorOf([&] { client->ExportSingleClient(file); }), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(StoredCount(Cls_ExportClient::TID), 0);
    EXPECT_EQ(StoredCount(Cls_ExportProject::TID), 0);
}

TEST(DateTimeNumberTest, DaysSinceTheEpochWithTheTimeOfDayAsFraction)
{
    struct Case {
        QDateTime Value;
        double Number;
    };
    // Day numbers count from 1899-12-30 at midnight as 0, with the time of day as the fraction:
    // 1900-01-01 at 12:00 is 2 days plus half a day, so 2.5.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(2023, 3, 15), QTime(18, 0)), 45000.75},
    };
    // Before day 0 the fraction still counts forward in the day: -1.25 is day -1 (1899-12-29) at
    // 06:00, a quarter day, not -1 + 0.25.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ToDateTimeNumber(c.Value), c.Number) << c.Number;
        // Each case must convert both ways, so the mapping is checked as a round trip.
        EXPECT_EQ(FromDateTimeNumber(c.Number), c.Value) << c.Number;
    }
    // NaN, the infinities and numbers outside the supported range give an invalid QDateTime
    // instead of a wrapped or clamped date.
    for (double absurd : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 2958466.0, -657435.0})
        EXPECT_FALSE(FromDateTimeNumber(absurd).isValid()) << absurd;
    // NowDateTime must agree with the current time converted the same way, to within one second
    // (1/86400 of a day).
    EXPECT_NEAR(NowDateTime(), ToDateTimeNumber(QDateTime::currentDateTime()), 1.0 / 86400);
}

} // namespace
