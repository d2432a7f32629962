// The binary file store: layout, round trips, conversion of older tables and refusal of damaged
// files.

#include "RepositoryFixture.h"

#include "BasicIO.h"
#include "ClBuilding.h"
#include "ClExportClient.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSimProject.h"
#include "MessageNumbers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Gives an empty array when the file cannot be opened, which the fixture checks below use to catch
// a missing file.
QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

QString Fixture(const char* Name)
{
    return QStringLiteral(BRISAVENT_TEST_DATA "/bfs/") + QString::fromLatin1(Name);
}

class FileDBTest : public RepositoryTest {
protected:
    // One project and one building, and three floors with a room each. The room names carry "ΔT",
    // so the three-byte character form is saved too.
    void FillProject()
    {
        Cls_SimProject p;
        p.SetName(QStringLiteral("Project"));
        p.Insert();
        Cls_Building b;
        b.SetName(QStringLiteral("Hall ΔT"));
        b.SetSimProject(&p);
        b.Insert();
        for (int i = 0; i < 3; ++i) {
            Cls_Floor f;
            f.SetName(QStringLiteral("Floor %1").arg(i));
            f.SetBuilding(&b);
            f.Insert();
            Cls_Room r;
            r.SetName(QStringLiteral("Room ΔT %1").arg(i));
            r.SetWidth(3.5 + i);
            r.SetFloor(&f);
            r.Insert();
        }
    }
    void Save(const QString& Path)
    {
        ProjectDB().SetSaveDBName(Path);
        ProjectDB().SaveDB();
    }
    // Loads the file into the project database (or Db) through fresh engines.
    void Load(const QString& Path, TDatabase* Db = nullptr)
    {
        TDatabase& db = Db ? *Db : ProjectDB();
        TBinFileDBAccess::AccessRegister(db);
        TBinFileDBAccess::SaveRegister(db);
        db.SetOpenDBName(Path);
        db.AccessDB();
    }
    // Loads from a memory copy through the access engine only and returns the raised message
    // number, 0 if none. A test can thus feed altered bytes without touching the disk.
    int LoadBytes(const QByteArray& Bytes, TDatabase& Db)
    {
        TBinFileDBAccess::AccessRegister(Db);
        QByteArray copy = Bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return ErrorOf([&] { static_cast<TFileDBAccess*>(Db.GetAccessEngine())->LoadFromDevice(Db, buffer, QStringLiteral("mem")); });
    }
    // Counts objects over every table of Db's logical database, to prove that a refused load
    // leaves nothing behind.
    size_t ObjectsIn(TDatabase& Db)
    {
        size_t n = 0;
        for (TMetaTable* t : v_Meta->GetDBTables(Db.GetLogicalDBName()))
            n += t->GetObjects().size();
        return n;
    }
};

TEST_F(FileDBTest, EmptyDatabaseLayout)
{
    Save(Path(QStringLiteral("empty.bfs")));
    const QByteArray bytes = ReadAll(Path(QStringLiteral("empty.bfs")));
    // The fixed start of every file, the same for an empty database.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("5155494C4C000100000054626C5F")));
    // The data section: each of the nine tables' TID and a row count of 0, in TID order.
    QByteArray tail;
    // Each entry is the TID as a four-byte int followed by a four-byte row count of 0. For TID 19,
    // for example, the hex text "13" plus fourteen zeros gives eight bytes.
    for (int tid : {10, 11, 12, 13, 19, 20, 21, 22, 23})
        tail += QByteArray::fromHex(QByteArray::number(tid, 16).rightJustified(2, '0') + "00000000000000");
    EXPECT_TRUE(bytes.endsWith(tail));
    // Right before the data: the field list of the last table and the section's end mark.
    EXPECT_EQ(bytes.at(bytes.size() - tail.size() - 1), '\0');
    EXPECT_EQ(bytes.at(bytes.size() - tail.size() - 2), '\0');
}

TEST_F(FileDBTest, LoadingAndSavingUnchangedWritesIdenticalBytes)
{
    FillProject();
    Save(Path(QStringLiteral("a.bfs")));
    // A save clears the changed flag.
    EXPECT_FALSE(ProjectDB().GetHasChanged());
    Load(Path(QStringLiteral("a.bfs")));
    Save(Path(QStringLiteral("b.bfs")));
    // Load followed by save reproduces the first file byte for byte.
    EXPECT_EQ(ReadAll(Path(QStringLiteral("a.bfs"))), ReadAll(Path(QStringLiteral("b.bfs"))));
    Cls_Room room(2);
    EXPECT_EQ(room.GetName(), QStringLiteral("Room ΔT 1"));
    EXPECT_EQ(room.GetWidth(), 4.5);
    // A field FillProject never sets keeps the value 500 / 3.6 through save and load.
    EXPECT_EQ(room.GetRoomSupplyAirflow(), 500.0 / 3.6);
    // The name "ΔT" costs three bytes for the delta.
    EXPECT_TRUE(ReadAll(Path(QStringLiteral("a.bfs"))).contains(QByteArray::fromHex("526F6F6D20FF039454")));
}

TEST_F(FileDBTest, StoredFixturesStillOpenAndCopyByteForByte)
{
    // Loading and saving a stored sample must reproduce it exactly, so any change to the written
    // layout shows up here.
    for (const char* name : {"sample.bfs"}) {
        const QByteArray original = ReadAll(Fixture(name));
        ASSERT_FALSE(original.isEmpty()) << name;
        Load(Fixture(name));
        EXPECT_EQ(Table(Cls_Room::TID).GetObjects().size(), 1u);
        EXPECT_TRUE(Cls_Room(1).GetName().contains(QStringLiteral("ΔT")));
        Save(Path(QStringLiteral("copy.bfs")));
        EXPECT_EQ(ReadAll(Path(QStringLiteral("copy.bfs"))), original) << name;
    }
}

TEST_F(FileDBTest, BinaryValueTakesTwiceItsSizePlusOne)
{
    TDatabase& db = *v_Meta->GetDatabase(DB_ExportImport);
    Cls_ExportClient c;
    c.Insert();
    db.SetSaveDBName(Path(QStringLiteral("without.bfs")));
    db.SaveDB();
    const QByteArray logo = QByteArray::fromHex("000102FEFF") + QByteArray(1000, 'q');
    c.SetClientLogo(&logo);
    c.Update();
    db.SetSaveDBName(Path(QStringLiteral("with.bfs")));
    db.SaveDB();
    const QByteArray with = ReadAll(Path(QStringLiteral("with.bfs")));
    // Without a logo the field is one zero byte; with one it is 2n hex digits plus the zero. For
    // these 1005 bytes that is 2011 against 1, a difference of 2010.
    EXPECT_EQ(with.size() - ReadAll(Path(QStringLiteral("without.bfs"))).size(), 2 * logo.size());
    // Each byte appears as two hex digits in upper case; the 'q' bytes give 71.
    EXPECT_TRUE(with.contains("000102FEFF7171"));

    ASSERT_EQ(LoadBytes(with, db), 0);
    Cls_ExportClient back(c.GetID());
    ASSERT_NE(back.GetClientLogo(), nullptr);
    EXPECT_EQ(*back.GetClientLogo(), logo);
}

TEST_F(FileDBTest, EveryTruncationIsRefusedAndLeavesTheDatabaseEmpty)
{
    for (const char* name : {"sample.bfs", "sample-exchange.bfs"}) {
        const QByteArray bytes = ReadAll(Fixture(name));
        ASSERT_FALSE(bytes.isEmpty()) << name;
        TDatabase& db = *v_Meta->GetDatabase(QByteArray(name).contains("exchange") ? DB_ExportImport : DB_SimulationProject);
        ASSERT_EQ(LoadBytes(bytes, db), 0) << name;
        ASSERT_GT(ObjectsIn(db), 0u);
        // Every prefix, from 0 bytes up to one byte short, must be refused with kMsgDamagedFile or
        // 60. It must also leave the database empty, although a complete load has just filled it.
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            const int error = LoadBytes(bytes.left(n), db);
            ASSERT_TRUE(error == kMsgDamagedFile || error == 60) << name << " cut at " << n << " gave " << error;
            ASSERT_EQ(ObjectsIn(db), 0u) << name << " cut at " << n;
        }
    }
}

TEST_F(FileDBTest, RefusedLoadRestoresIdentities)
{
    FillProject();
    Save(Path(QStringLiteral("a.bfs")));
    const QByteArray bytes = ReadAll(Path(QStringLiteral("a.bfs")));
    // Cutting the last three bytes is refused as damaged.
    EXPECT_EQ(LoadBytes(bytes.left(bytes.size() - 3), ProjectDB()), kMsgDamagedFile);
    Cls_SimProject p;
    p.Insert();
    // The next identity is 2, one past the project FillProject inserted, so the refused load did
    // not leave its own identity counter behind.
    EXPECT_EQ(p.GetID(), 2);
}

TEST_F(FileDBTest, HeaderChecks)
{
    Save(Path(QStringLiteral("a.bfs")));
    QByteArray other = ReadAll(Path(QStringLiteral("a.bfs")));
    // Changes the last character of the signature; the message names both the found and the
    // expected signature.
    other[4] = 'X';
    QString message;
    ASSERT_TRUE(WriteAll(Path(QStringLiteral("quilx.bfs")), other));
    EXPECT_EQ(ErrorOf([&] { Load(Path(QStringLiteral("quilx.bfs"))); }, &message), 87);
    EXPECT_EQ(message, QStringLiteral("Database SimulationProject does contains signature QUILX instead of QUILL."));
    QByteArray newer = ReadAll(Path(QStringLiteral("a.bfs")));
    // The version int starts at offset 6, after the five signature bytes and their ending zero.
    newer[6] = 2;
    ASSERT_TRUE(WriteAll(Path(QStringLiteral("v2.bfs")), newer));
    EXPECT_EQ(ErrorOf([&] { Load(Path(QStringLiteral("v2.bfs"))); }, &message), 88);
    EXPECT_EQ(message, QStringLiteral("Database SimulationProject does contains a more recent version 2 than meta structure version 1."));
    // Versions no program has written are refused as well, however far below.
    const QByteArray good = ReadAll(Path(QStringLiteral("a.bfs")));
    // Each of these versions is refused with kMsgUnknownFileVersion, not with the newer-version
    // message 88.
    for (const char* version : {"00000080", "FFFFFFFF", "00000000"}) { // INT_MIN, -1, 0
        QByteArray older = good;
        older.replace(6, 4, QByteArray::fromHex(version));
        EXPECT_EQ(LoadBytes(older, ProjectDB()), kMsgUnknownFileVersion) << version;
    }
    // A file that does not exist is refused with 63, and an empty name with 77.
    EXPECT_EQ(ErrorOf([&] { Load(Path(QStringLiteral("none.bfs"))); }), 63);
    EXPECT_EQ(ErrorOf([&] { Load(QString()); }), 77);
}

// Writes a file by hand: a room table of an older program without "Fld_MaxNoiseRate" and with
// two fields swapped (or, with ExtraField, of a newer one with a field added at the end), and a
// table this program no longer has.
QByteArray OlderFile(int FirstID, int SecondID, bool ExtraField = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TByteIO io(buffer, false);
    io.WriteString(QStringLiteral("QUILL"));
    io.WriteInt(1);
    std::vector<std::pair<QString, int>> fields;
    {
        TAppMetaData* meta = static_cast<TAppMetaData*>(TMetaData::GetMetaStructure());
        const TMetaTable* room = meta->GetTable(Cls_Room::TID);
        for (int i = 0; i < room->GetFieldCount(); ++i)
            if (ExtraField || room->GetField(i).v_Name != QStringLiteral("Fld_MaxNoiseRate"))
                fields.emplace_back(room->GetField(i).v_Name, room->GetField(i).v_Type);
        // With ExtraField, nothing is removed or swapped, so only the added field at the end
        // differs from the current table.
        if (ExtraField) // the current fields in their order, and one more at the end
            fields.emplace_back(QStringLiteral("Fld_Extra"), FK_Integer);
        else
            std::swap(fields[2], fields[3]); // depth before width
    }
    io.WriteString(QStringLiteral("Tbl_Room"));
    io.WriteInt(Cls_Room::TID);
    for (const auto& f : fields) {
        io.WriteString(f.first);
        io.WriteInt(f.second);
    }
    io.WriteString({});
    // A table with TID 25 that the current meta structure lacks; its one row holding 77 is written
    // after the rooms.
    io.WriteString(QStringLiteral("Tbl_Gone"));
    io.WriteInt(25);
    io.WriteString(QStringLiteral("Fld_ID"));
    io.WriteInt(FK_Integer);
    io.WriteString({});
    io.WriteString({});
    io.WriteInt(Cls_Room::TID);
    io.WriteInt(2);
    for (int id : {FirstID, SecondID}) {
        for (const auto& f : fields) {
            // Values follow the file's own field order, so width and depth appear swapped. The
            // load must still match them by name.
            if (f.first == QStringLiteral("Fld_ID"))
                io.WriteInt(id);
            else if (f.first == QStringLiteral("Fld_Name"))
                io.WriteString(QStringLiteral("Old room %1").arg(id));
            else if (f.first == QStringLiteral("Fld_Width"))
                io.WriteDouble(5.0);
            else if (f.first == QStringLiteral("Fld_Depth"))
                io.WriteDouble(7.0);
            else if (f.second == FK_Double)
                io.WriteDouble(1.25);
            else if (f.second == FK_Boolean)
                io.WriteBoolean(true);
            else
                io.WriteInt(3);
        }
    }
    io.WriteInt(25);
    io.WriteInt(1);
    io.WriteInt(77);
    io.SetEof();
    return bytes;
}

TEST_F(FileDBTest, AFileOfAnotherKindIsRefusedWithItsKindNamed)
{
    // A signature and an empty symbol section, and a file of tables no database has.
    const QByteArray bare = QByteArray::fromHex("5155494C4C00" "01000000" "00");
    QByteArray unknown = OlderFile(4, 9);
    // The replacement name has the same length, so no offset in the file moves.
    // QByteArray::replace changes every occurrence of the TID bytes, in the symbol section and in
    // the data.
    unknown.replace("Tbl_Room", "Tbl_Xoom");
    unknown.replace(QByteArray::fromHex("0D000000"), QByteArray::fromHex("18000000")); // TID 13 -> 24
    struct Case { const char* file; QByteArray bytes; int db; int msg; const char* named; };
    const Case cases[]{
        {"exchange file as project", ReadAll(Fixture("sample-exchange.bfs")), DB_SimulationProject, kMsgFileOfOtherDatabase, "ExportImport"},
        {"project file as exchange", ReadAll(Fixture("sample.bfs")), DB_ExportImport, kMsgFileOfOtherDatabase, "SimulationProject"},
        {"signature only", bare, DB_SimulationProject, kMsgFileWithoutTables, "SimulationProject"},
        {"unknown tables only", unknown, DB_SimulationProject, kMsgFileWithoutTables, "SimulationProject"},
    };
    for (const Case& c : cases) {
        TDatabase& db = *v_Meta->GetDatabase(c.db);
        const QString path = Path(QString::fromLatin1(c.file));
        ASSERT_TRUE(WriteAll(path, c.bytes));
        QString message;
        // Each case must raise the expected message, name the database kind in it, and load no
        // objects into the target database.
        EXPECT_EQ(ErrorOf([&] { Load(path, &db); }, &message), c.msg) << c.file;
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.named))) << message.toStdString();
        EXPECT_EQ(ObjectsIn(db), 0u) << c.file;
        // A refused load leaves the file on disk unchanged.
        EXPECT_EQ(ReadAll(path), c.bytes) << c.file;
    }
}

TEST_F(FileDBTest, OnlyRegularFilesAreReadOrReplaced)
{
    FillProject();
    const QString pipe = Path(QStringLiteral("pipe.bfs"));
    // A named pipe, a folder and /dev/zero each stand for a path that is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("folder.bfs"))));
    // A pipe would keep the open waiting for a writer; a device never ends; a folder holds nothing.
    for (const QString& name : {pipe, Path(QStringLiteral("folder.bfs")), QStringLiteral("/dev/zero")}) {
        QString message;
        EXPECT_EQ(ErrorOf([&] { Load(name); }, &message), kMsgNotRegularFile) << name.toStdString();
        EXPECT_TRUE(message.contains(name)) << message.toStdString();
    }
    // Nor does a save replace them with a regular file.
    FillProject();
    for (const QString& name : {pipe, QStringLiteral("/dev/null")}) {
        EXPECT_EQ(ErrorOf([&] { Save(name); }), kMsgNotRegularFile) << name.toStdString();
        // After the refused save, the path is still there and still not a regular file.
        EXPECT_FALSE(QFileInfo(name).isFile()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(name).exists()) << name.toStdString();
    }
    // The refused saves keep the changed flag set, since nothing was stored.
    EXPECT_TRUE(ProjectDB().GetHasChanged());
    // WriteFileAtomically also refuses the pipe rather than replacing it.
    EXPECT_FALSE(WriteFileAtomically(pipe, "bytes"));
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    // A regular file behind a symbolic link is a regular file.
    Save(Path(QStringLiteral("real.bfs")));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("real.bfs")), Path(QStringLiteral("link.bfs"))));
    EXPECT_EQ(ErrorOf([&] { Load(Path(QStringLiteral("link.bfs"))); }), 0);
}

TEST_F(FileDBTest, OlderTablesAreConvertedByFieldName)
{
    ASSERT_EQ(LoadBytes(OlderFile(4, 9), ProjectDB()), 0);
    ASSERT_EQ(Table(Cls_Room::TID).GetObjects().size(), 2u);
    Cls_Room room(9);
    EXPECT_EQ(room.GetName(), QStringLiteral("Old room 9"));
    EXPECT_EQ(room.GetWidth(), 5.0);
    EXPECT_EQ(room.GetDepth(), 7.0);
    // A field missing from the file keeps the object's initial value.
    EXPECT_EQ(room.GetMaxNoiseRate(), 0.0); // not in the file: its initial value
    EXPECT_EQ(room.GetRoomSupplyAirflow(), 1.25);
    // Every loaded room has exactly as many slots as the current table has fields.
    EXPECT_EQ(room.GetSlotCount(), Cls_Room::FieldCount);
    // The next identity is one past the highest loaded, 9 + 1 = 10.
    EXPECT_EQ(Table(Cls_Room::TID).GetUniqueObjID(), 10);

    // A table with more fields than the current one is converted too: no object keeps extra slots.
    ASSERT_EQ(LoadBytes(OlderFile(4, 9, true), ProjectDB()), 0);
    for (const auto& r : Table(Cls_Room::TID).GetObjects())
        EXPECT_EQ(r->GetSlotCount(), Cls_Room::FieldCount);
    // Re-encoding the converted rooms writes only the current fields, so the extra field is
    // dropped and the result loads again.
    const QByteArray saved = static_cast<TFileDBAccess*>(ProjectDB().GetSaveEngine())->EncodeDatabase(ProjectDB());
    EXPECT_FALSE(saved.contains("Fld_Extra"));
    EXPECT_EQ(LoadBytes(saved, ProjectDB()), 0);
    EXPECT_EQ(Cls_Room(9).GetDepth(), 7.0);
}

TEST_F(FileDBTest, DamagedContentIsRefused)
{
    ASSERT_EQ(LoadBytes(OlderFile(4, 9), ProjectDB()), 0);
    // Two rows with identity 4 are refused as damaged, and the database is left empty.
    EXPECT_EQ(LoadBytes(OlderFile(4, 4), ProjectDB()), kMsgDamagedFile); // one identity twice
    EXPECT_EQ(ObjectsIn(ProjectDB()), 0u);

    FillProject();
    const QByteArray good = static_cast<TFileDBAccess*>(ProjectDB().GetSaveEngine())->EncodeDatabase(ProjectDB());
    // The row count of the first table raised beyond what the file can hold.
    const qsizetype at = good.indexOf(QByteArray::fromHex("0A00000001000000"));
    ASSERT_GT(at, 0);
    QByteArray huge = good;
    // INT_MAX rows cannot fit in the bytes that remain, and -1 is not a count. Both are damage.
    huge.replace(at + 4, 4, QByteArray::fromHex("FFFFFF7F"));
    EXPECT_EQ(LoadBytes(huge, ProjectDB()), kMsgDamagedFile);
    QByteArray negative = good;
    negative.replace(at + 4, 4, QByteArray::fromHex("FFFFFFFF"));
    EXPECT_EQ(LoadBytes(negative, ProjectDB()), kMsgDamagedFile);
    // A field kind the store does not know.
    QByteArray kind = good;
    const qsizetype field = kind.indexOf(QByteArray("Fld_Name\0", 9));
    // The byte right after the name "Fld_Name" and its ending zero is the low byte of the field's
    // kind. An unknown kind is refused with 60, not with kMsgDamagedFile.
    kind[field + 9] = 9;
    EXPECT_EQ(LoadBytes(kind, ProjectDB()), 60);
    // Trailing bytes after the last table.
    EXPECT_EQ(LoadBytes(good + QByteArray::fromHex("0A000000"), ProjectDB()), kMsgDamagedFile);
    EXPECT_EQ(ObjectsIn(ProjectDB()), 0u);
    // The good bytes still load after all the refusals.
    EXPECT_EQ(LoadBytes(good, ProjectDB()), 0);
}

TEST_F(FileDBTest, FailedSaveRaises65AndKeepsThePreviousFile)
{
    FillProject();
    const QString target = Path(QStringLiteral("ro/project.bfs"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("ro"))));
    Save(target);
    const QByteArray before = ReadAll(target);
    Cls_SimProject extra;
    extra.Insert();
    EXPECT_TRUE(ProjectDB().GetHasChanged());

    // A save name below a file cannot be written, whoever runs the test.
    EXPECT_EQ(ErrorOf([&] { Save(target + QStringLiteral("/x.bfs")); }), 65);
    EXPECT_TRUE(ProjectDB().GetHasChanged());

    // A write that fails half-way (a file size limit binds every user, root included).
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit = {}, saved = {};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = rlim_t(before.size() / 2);
    setrlimit(RLIMIT_FSIZE, &limit);
    QString message;
    const int error = ErrorOf([&] { Save(target); }, &message);
    // The limit and the signal handler are restored before any check, so a failing expectation
    // cannot leave later writes limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(error, 65);
    EXPECT_EQ(message, QStringLiteral("Database SimulationProject (filename: %1) cannot open for writing.").arg(target));
    // The failed write leaves the previous file as it was, and no other file remains in the
    // folder.
    EXPECT_EQ(ReadAll(target), before);
    EXPECT_TRUE(ProjectDB().GetHasChanged());
    EXPECT_EQ(QDir(Path(QStringLiteral("ro"))).entryList(QDir::Files), QStringList{QStringLiteral("project.bfs")});

    // A read-only folder, where permissions bind the user running the tests.
    QFile::setPermissions(Path(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(Path(QStringLiteral("ro/probe")));
    // Only if the probe cannot be created do permissions bind the current user; otherwise the
    // read-only case is skipped.
    if (!probe.open(QIODevice::WriteOnly)) {
        EXPECT_EQ(ErrorOf([&] { Save(target); }), 65);
        EXPECT_EQ(ReadAll(target), before);
    }
    probe.remove();
    // Restores write permission, so that the final save succeeds and clears the changed flag.
    QFile::setPermissions(Path(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Save(target);
    EXPECT_FALSE(ProjectDB().GetHasChanged());
}

} // namespace
