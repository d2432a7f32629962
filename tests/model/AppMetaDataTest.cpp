// The program's schema, the version record and the local project file.

#include "repository/ProjectFileFixture.h"

#include "ClBuilding.h"
#include "ClDevice.h"
#include "ClFloor.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClVersion.h"
#include "ClWall.h"
#include "RoomDataCheck.h"
#include "MessageNumbers.h"

#include <QFile>
#include <QLockFile>

#include <algorithm>
#include <functional>
#include <limits>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// One row per table gives its TID, name, database index and field count.
TEST_F(RepositoryTest, SchemaTablesAndDatabases)
{
    struct Row {
        int TID;
        const char* Name;
        int Database;
        int Fields;
    };
    const Row rows[] = {{0, "Tbl_Client", 0, 9},        {1, "Tbl_Content", 0, 2},      {2, "Tbl_User", 0, 8},
                        {4, "Tbl_Project", 0, 18},      {5, "Tbl_Image", 0, 4},        {6, "Tbl_ExportClient", 1, 7},
                        {7, "Tbl_ExportProject", 1, 17}, {10, "Tbl_SimProject", 2, 2}, {11, "Tbl_Building", 2, 4},
                        {12, "Tbl_Floor", 2, 4},        {13, "Tbl_Room", 2, 31},       {14, "Tbl_Translation", 3, 4},
                        {15, "Tbl_IndirectData", 3, 42}, {16, "Tbl_Product", 3, 33},   {17, "Tbl_Photo100", 3, 2},
                        {19, "Tbl_Wall", 2, 11},        {20, "Tbl_Section", 2, 11},    {21, "Tbl_Device", 2, 8},
                        {22, "Tbl_SimSetting", 2, 26},  {23, "Tbl_SelSetting", 2, 21}, {27, "Tbl_Version", 0, 8}};
    // The 21 tables listed plus the 7 empty TIDs checked below make 28, so the TIDs run from 0 to
    // 27.
    EXPECT_EQ(v_Meta->GetTableCount(), 28);
    int present = 0;
    for (const Row& r : rows) {
        const TMetaTable* t = v_Meta->GetTable(r.TID);
        ASSERT_NE(t, nullptr) << r.Name;
        EXPECT_EQ(t->GetName(), QString::fromLatin1(r.Name));
        EXPECT_EQ(t->GetDatabase(), v_Meta->GetDatabase(r.Database)) << r.Name;
        EXPECT_EQ(t->GetFieldCount(), r.Fields) << r.Name;
        EXPECT_EQ(t->GetField(0).v_Name, QStringLiteral("Fld_ID"));
        EXPECT_TRUE(t->GetField(0).v_IsPrimaryKey);
        EXPECT_EQ(t->GetTID(), r.TID);
        // CreateObject must build an object that reports the same TID as its table.
        auto obj = v_Meta->CreateObject(r.TID, 0);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->GetTID(), r.TID);
        ++present;
    }
    // For these TIDs there is no table and no object.
    for (int empty : {3, 8, 9, 18, 24, 25, 26}) {
        EXPECT_EQ(v_Meta->GetTable(empty), nullptr);
        EXPECT_EQ(v_Meta->CreateObject(empty, 0), nullptr);
    }
    EXPECT_EQ(present, 21);
    const char* names[] = {"ActiveUser", "ExportImport", "SimulationProject", "Products"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v_Meta->GetDatabase(i)->GetLogicalDBName(), QString::fromLatin1(names[i]));
    // There are four databases, indices 0 to 3. Index 4 has none.
    EXPECT_EQ(v_Meta->GetDatabase(4), nullptr);
}

TEST_F(RepositoryTest, SchemaLinks)
{
    // Room links come from TIDs 19, 22 and 23, that is Tbl_Wall, Tbl_SimSetting and Tbl_SelSetting
    // in that order.
    const auto& roomLinks = Table(Cls_Room::TID).GetLinks();
    ASSERT_EQ(roomLinks.size(), 3u);
    EXPECT_EQ(roomLinks[0].v_FromTID, 19);
    EXPECT_EQ(roomLinks[1].v_FromTID, 22);
    EXPECT_EQ(roomLinks[2].v_FromTID, 23);
    // Both links from the product table are required, and only the one to TID 17 is multiple. The
    // reference field is named "Fld_" followed by the target name without its "Tbl_" prefix
    // (dropped by mid(4)) and then "_CLS_REF".
    const auto productLinks = TMetaTable::GetSourceLinks(Cls_Product::TID);
    ASSERT_EQ(productLinks.size(), 2u);
    for (const TMetaLink& l : productLinks) {
        EXPECT_TRUE(l.GetIsRequiredLink());
        EXPECT_EQ(l.GetIsMultipleLink(), l.v_TargetTID == 17);
        EXPECT_EQ(Table(Cls_Product::TID).GetField(l.v_FieldRefID).v_Name,
                  QStringLiteral("Fld_%1_CLS_REF").arg(Table(l.v_TargetTID).GetName().mid(4)));
    }
    // All three links of the image table, TID 5, are optional.
    const auto imageLinks = Table(5).GetLinks();
    ASSERT_EQ(imageLinks.size(), 3u);
    for (const TMetaLink& l : imageLinks)
        EXPECT_FALSE(l.GetIsRequiredLink());
}

TEST_F(RepositoryTest, VersionTexts)
{
    // A two-digit version becomes tens.units: 66 gives "6.6" and 7 gives "0.7".
    EXPECT_EQ(Cls_Version::Version2String(66), QStringLiteral("6.6"));
    EXPECT_EQ(Cls_Version::Version2String(7), QStringLiteral("0.7"));
    EXPECT_EQ(Cls_Version::GetVersionParams(66, 11, 21), (QStringList{"6.6", "1.1", "2.1"}));
    Cls_Version v;
    v.SetProgramVersion(6);
    v.SetProgramSubVersion(7);
    v.SetProductDBVersion(1);
    v.SetProductDBSubVersion(1);
    v.SetUserDBVersion(2);
    v.SetUserDBSubVersion(1);
    // The file-name part joins the program, product database and user database versions, each as
    // major.minor.
    EXPECT_EQ(v.GetFileNameVersion(), QStringLiteral("_PV6.7_PDBV1.1_UDBV2.1"));
}

TEST_F(RepositoryTest, CheckVersionDiff)
{
    // Record holds the six parts stored in the version record. Own holds the program's own
    // versions in the packed two-digit form.
    struct Case {
        int Record[6];
        int Own[3];
        int Msg;
        QStringList Params;
    };
    const QString name = TAppMetaData::ProgramName();
    // A message arises only when the record is newer than the program's own versions. When several
    // parts are newer, the program version is reported before the product database, and the
    // product database before the user database. The parameters give the name, the own version and
    // the record's version.
    const Case cases[] = {
        {{6, 6, 1, 1, 2, 1}, {66, 11, 21}, 0, {}},
        {{6, 7, 1, 1, 2, 1}, {66, 11, 21}, 425, {name, "6.6", "6.7"}},
        {{6, 6, 1, 2, 2, 2}, {66, 11, 21}, 424, {name, "1.1", "1.2"}},
        {{6, 6, 1, 1, 2, 2}, {66, 11, 21}, 426, {name, "2.1", "2.2"}},
        {{6, 5, 1, 0, 2, 0}, {66, 11, 21}, 0, {}}, // a newer program passes
        {{7, 0, 1, 2, 2, 2}, {66, 11, 21}, 425, {name, "6.6", "7.0"}},
    };
    for (const Case& c : cases) {
        Cls_Version v;
        v.SetProgramVersion(c.Record[0]);
        v.SetProgramSubVersion(c.Record[1]);
        v.SetProductDBVersion(c.Record[2]);
        v.SetProductDBSubVersion(c.Record[3]);
        v.SetUserDBVersion(c.Record[4]);
        v.SetUserDBSubVersion(c.Record[5]);
        // Starting from -1 shows that the call writes the message number even when there is no
        // difference.
        int msg = -1;
        EXPECT_EQ(v.CheckVersionDiff(name, c.Own[0], c.Own[1], c.Own[2], msg), c.Params) << c.Msg;
        EXPECT_EQ(msg, c.Msg);
        // HasOldVersion agrees with CheckVersionDiff: it is true exactly when a message results.
        EXPECT_EQ(v.HasOldVersion(c.Own[0], c.Own[1], c.Own[2]), c.Msg != 0);
    }
}

TEST_F(ProjectFileTest, OpeningWithoutContentCreatesAnEmptyProjectFile)
{
    // Opening without content writes an empty project to data/SimProject.bfs and leaves the
    // database marked as unchanged.
    THandleProjects::OpenSimProject(nullptr);
    const QString path = THandleProjects::ProjectFilePath();
    EXPECT_EQ(path, Path(QStringLiteral("data/SimProject.bfs")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("5155494C4C000100000054626C5F")));
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("1700000000000000")));
    EXPECT_FALSE(ProjectDB().GetHasChanged());
}

TEST_F(ProjectFileTest, SaveReturnsTheBytesItWroteAndContentReopens)
{
    THandleProjects::OpenSimProject(nullptr);
    Cls_SimProject p;
    p.SetName(QStringLiteral("ΔT study"));
    p.Insert();
    // Saving with true returns the exact bytes it wrote, and the file on disk must match them.
    // Right after that save, calling with false returns no value.
    const std::optional<QByteArray> saved = THandleProjects::SaveSimProject(true);
    ASSERT_TRUE(saved.has_value());
    QFile f(THandleProjects::ProjectFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), *saved);
    EXPECT_FALSE(THandleProjects::SaveSimProject(false).has_value());

    // Opening without content drops the inserted project. Opening with the saved bytes brings back
    // the project record with ID 1.
    THandleProjects::OpenSimProject(nullptr);
    EXPECT_TRUE(Table(Cls_SimProject::TID).GetObjects().empty());
    THandleProjects::OpenSimProject(&*saved);
    EXPECT_EQ(Cls_SimProject(1).GetName(), QStringLiteral("ΔT study"));

    // A damaged content is refused; the project file keeps the last good project.
    const QByteArray damaged = saved->left(saved->size() - 1);
    // Removing a single trailing byte is enough for the content to be refused with
    // kMsgDamagedFile.
    EXPECT_EQ(ErrorOf([&] { THandleProjects::OpenSimProject(&damaged); }), kMsgDamagedFile);
    QFile again(THandleProjects::ProjectFilePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), *saved);
}

// A project whose room holds a value no room can have is refused as a whole, with the room and
// the value named; the project file keeps the last good project.
TEST_F(ProjectFileTest, ImpossibleStoredValuesRefuseTheProject)
{
    // The spoiled values cover NaN, negative values, zero, and values past the largest allowed,
    // including the largest int.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int most = std::numeric_limits<int>::max();
    struct TCase {
        const char* Value;  // as the message names it
        std::function<void(Cls_Room&)> Spoil;
    };
    const std::vector<TCase> cases = {
        {"Width = nan", [&](Cls_Room& r) { r.SetWidth(nan); }},
        {"Width = -6", [](Cls_Room& r) { r.SetWidth(-6); }},
        {"Width = 0", [](Cls_Room& r) { r.SetWidth(0); }},
        {"Height = nan", [&](Cls_Room& r) { r.SetHeight(nan); }},
        {"Height = 31", [](Cls_Room& r) { r.SetHeight(31); }},
        {"RoomSupplyAirflow = nan", [&](Cls_Room& r) { r.SetRoomSupplyAirflow(nan); }},
        {"RoomSupplyAirflow = 1e+06", [](Cls_Room& r) { r.SetRoomSupplyAirflow(1e6); }},
        {"ComfortHeight = nan", [&](Cls_Room& r) { r.SetComfortHeight(nan); }},
        {"MaxNoiseRate = 200", [](Cls_Room& r) { r.SetMaxNoiseRate(200); }},
        {"MaxNoiseRate = -1", [](Cls_Room& r) { r.SetMaxNoiseRate(-1); }},
        {"Slots = 2147483647", [&](Cls_Room& r) { r.FindSelSetting(GK_Supply)->SetSlots(most); }},
        {"Length = 2147483647", [&](Cls_Room& r) { r.FindSelSetting(GK_Supply)->SetLength(most); }},
        {"Diam = -400", [](Cls_Room& r) { r.FindSelSetting(GK_Supply)->SetDiam(-400); }},
        {"Ak = 1e-300", [](Cls_Room& r) { r.FindSelSetting(GK_Supply)->SetAk(1e-300); }},
        {"Quantity = 1001", [](Cls_Room& r) { r.FindSelSetting(GK_Supply)->SetQuantity(1001); }},
        // More device rows on a wall than the room's settings can place.
        {"Devices = ", [](Cls_Room& r) {
             Cls_Wall wall;
             wall.SetRoom(&r);
             wall.Insert();
             // One row more than MaxDevices times the number of selection settings. The max with 1
             // keeps the limit above zero when the room has no settings.
             const size_t rows = size_t(TRoomDataCheck::MaxDevices) * std::max<size_t>(1, r.GetAllSelSetting().size()) + 1;
             for (size_t i = 0; i < rows; ++i) {
                 Cls_Device device;
                 device.SetWall(&wall);
                 device.Insert();
             }
         }},
    };
    // The good project first.
    THandleProjects::OpenSimProject(nullptr);
    const std::optional<QByteArray> good = THandleProjects::SaveSimProject(true);
    ASSERT_TRUE(good.has_value());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        // The message for each crafted project must name the room "Hall 7" and the spoiled value.
        const std::optional<QByteArray> crafted = CraftedProject(c.Spoil);
        ASSERT_TRUE(crafted.has_value());
        // The good project is opened first, so the file holds it before each refused attempt, and
        // the file must still hold it afterwards.
        THandleProjects::OpenSimProject(&*good);
        QString message;
        EXPECT_EQ(ErrorOf([&] { THandleProjects::OpenSimProject(&*crafted); }, &message), msg::StoredRoomRefused);
        EXPECT_TRUE(message.contains(u"\"Hall 7\"") && message.contains(QLatin1String(c.Value))) << message.toStdString();
        QFile file(THandleProjects::ProjectFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), *good);
    }
}

TEST_F(ProjectFileTest, AnotherInstanceCannotTakeTheOpenProjectFile)
{
    THandleProjects::OpenSimProject(nullptr);
    // While a project is open, a lock file sits next to the project file, so a second lock on it
    // cannot be taken. After CloseSimProject it can, and opening then fails with error 65 while
    // the other lock is held.
    QLockFile other(THandleProjects::ProjectFilePath() + QStringLiteral(".lock"));
    EXPECT_FALSE(other.tryLock(0));
    THandleProjects::CloseSimProject();
    EXPECT_TRUE(other.tryLock(0));
    EXPECT_EQ(ErrorOf([] { THandleProjects::OpenSimProject(nullptr); }), 65);
    other.unlock();
}

} // namespace
