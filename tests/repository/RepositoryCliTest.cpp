// brisavent-cli's project-file and version commands, run as a user would.

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MessageNumbers.h"
#include "ProcessRun.h"

#include <sys/stat.h>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// Each test gets its own temporary folder. It is the tool's working directory, its XDG config home
// and, under "data", its data folder, so no run sees the files or settings of another test or of
// the user.
class RepositoryCli : public ::testing::Test {
protected:
    // Every path the tests build lies inside this folder, so the test stops here when it could not
    // be made.
    void SetUp() override { ASSERT_TRUE(v_Dir.isValid()); }
    TProcessRun Run(const QStringList& Args)
    {
        // Starts the built command-line tool as a separate process, with its config home and data
        // folder pointed into the test's folder and that folder as the working directory. Relative
        // file names in Args therefore resolve inside it. The result carries the exit code and
        // what the tool printed to stdout and stderr.
        return RunProgram(QStringLiteral(BRISAVENT_CLI), Args,
                          {{QStringLiteral("XDG_CONFIG_HOME"), v_Dir.filePath(QStringLiteral("config"))},
                           {QStringLiteral("BRISAVENT_DATA_DIR"), v_Dir.filePath(QStringLiteral("data"))}},
                          {}, v_Dir.path());
    }
    QByteArray Bytes(const QString& Name)
    {
        QFile f(v_Dir.filePath(Name));
        // A file that cannot be opened reads as empty, so two missing files compare equal and a
        // missing file fails a non-empty check.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // How the tool tags a message in what it prints.
    static QByteArray Tagged(int MsgNr) { return "(message " + QByteArray::number(MsgNr) + ")"; }
    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir v_Dir;
};

TEST_F(RepositoryCli, SampleDumpAndCopy)
{
    ASSERT_EQ(Run({"bfs", "sample", "a.bfs"}).Code, 0);
    const TProcessRun dump = Run({"bfs", "dump", "a.bfs"});
    ASSERT_EQ(dump.Code, 0) << dump.Err.toStdString();
    // The dump is JSON: a signature, and tables that each carry a tid, a name and rows, where
    // every row is an array of values.
    const QJsonObject doc = QJsonDocument::fromJson(dump.Out).object();
    EXPECT_EQ(doc.value("signature").toString(), QStringLiteral("QUILL"));
    const QJsonArray tables = doc.value("tables").toArray();
    QList<int> tids;
    for (const auto& t : tables)
        tids << t.toObject().value("tid").toInt();
    // The tables come in this order, and the indexes below rely on it: 3 is tid 13, 5 is tid 20
    // and 6 is tid 21.
    EXPECT_EQ(tids, (QList<int>{10, 11, 12, 13, 19, 20, 21, 22, 23}));
    const QJsonObject room = tables.at(3).toObject();
    EXPECT_EQ(room.value("name").toString(), QStringLiteral("Tbl_Room"));
    // The second value of the room table's first row holds a non-Latin character, so this checks
    // that the dump keeps Unicode text intact.
    EXPECT_TRUE(room.value("rows").toArray().at(0).toArray().at(1).toString().contains(QStringLiteral("ΔT")));
    EXPECT_EQ(tables.at(6).toObject().value("rows").toArray().size(), 2); // two devices
    EXPECT_EQ(tables.at(5).toObject().value("rows").toArray().size(), 3); // a row and two columns

    ASSERT_EQ(Run({"bfs", "copy", "a.bfs", "b.bfs"}).Code, 0);
    // A copy is byte for byte the same as its source.
    EXPECT_EQ(Bytes("a.bfs"), Bytes("b.bfs"));
}

TEST_F(RepositoryCli, ExchangeSampleShowsBinaryValuesAsLengthAndHash)
{
    // With --exchange the sample is the other kind of file, and its dump holds two tables.
    ASSERT_EQ(Run({"bfs", "sample", "x.bfs", "--exchange"}).Code, 0);
    const TProcessRun dump = Run({"bfs", "dump", "x.bfs"});
    ASSERT_EQ(dump.Code, 0);
    const QJsonArray tables = QJsonDocument::fromJson(dump.Out).object().value("tables").toArray();
    ASSERT_EQ(tables.size(), 2);
    // The fifth value of the first table's first row is binary. The dump shows it as an object
    // with a length and a sha256 instead of its bytes.
    const QJsonObject logo = tables.at(0).toObject().value("rows").toArray().at(0).toArray().at(4).toObject();
    // These are the bytes the sample stores in that value. Their size and their hex SHA-256,
    // computed here with Qt, must match what the dump shows.
    const QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
    EXPECT_EQ(logo.value("length").toInt(), png.size());
    EXPECT_EQ(logo.value("sha256").toString(),
              QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex()));
}

TEST_F(RepositoryCli, BadFilesExitWithTheirMessage)
{
    ASSERT_EQ(Run({"bfs", "sample", "a.bfs"}).Code, 0);
    QByteArray bytes = Bytes("a.bfs");
    struct Case {
        const char* Name;
        QByteArray Content;
        const char* Expected;
    };
    // Each variant changes one thing in a good sample: one byte near the start, one byte at offset
    // 6 set to 2, and the four bytes from offset 6 replaced.
    QByteArray quilx = bytes;
    quilx[4] = 'X';
    QByteArray v2 = bytes;
    v2[6] = 2;
    QByteArray intMin = bytes;
    intMin.replace(6, 4, QByteArray::fromHex("00000080"));
    // The expected tags for the damaged and unknown-version cases are built from the message
    // constants, in the same form the tool prints them.
    const QByteArray damaged = Tagged(kMsgDamagedFile);
    const QByteArray unknownVersion = Tagged(kMsgUnknownFileVersion);
    const Case cases[] = {{"quilx.bfs", quilx, "(message 87)"}, {"v2.bfs", v2, "(message 88)"},
                          {"cut.bfs", bytes.left(bytes.size() / 2), damaged.constData()},
                          {"intmin.bfs", intMin, unknownVersion.constData()}};
    // The cut case is the first half of the file, so the read runs out of bytes part way.
    for (const Case& c : cases) {
        QFile f(v_Dir.filePath(c.Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.Content);
        f.close();
        // Dump and copy must both refuse each bad file the same way, with exit code 1 and the
        // message tag on stderr.
        for (const QStringList& args : {QStringList{"bfs", "dump", c.Name}, QStringList{"bfs", "copy", c.Name, "out.bfs"}}) {
            const TProcessRun r = Run(args);
            EXPECT_EQ(r.Code, 1) << c.Name;
            EXPECT_TRUE(r.Err.contains(QString::fromLatin1(c.Expected))) << r.Err.toStdString();
        }
    }
    // A file that does not exist is reported with its own message.
    EXPECT_TRUE(Run({"bfs", "dump", "missing.bfs"}).Err.contains("(message 63)"));
    // An unknown subcommand is a usage error, exit code 2, which is kept apart from code 1 for a
    // file that fails.
    EXPECT_EQ(Run({"bfs", "frobnicate"}).Code, 2);
    // An empty file name is a usage error, and no message shows an unfilled placeholder.
    for (const QStringList& args : {QStringList{"bfs", "dump", ""}, QStringList{"bfs", "copy", "", "out.bfs"}}) {
        const TProcessRun r = Run(args);
        EXPECT_EQ(r.Code, 2);
        // A '$' in the output would mean a message placeholder was left unfilled.
        EXPECT_FALSE(r.Err.contains(u'$')) << r.Err.toStdString();
    }
}

TEST_F(RepositoryCli, CopyRefusesAnotherKindOfFileAndWhatIsNotARegularFile)
{
    // An exchange file is not a project: copying it onto itself must not wipe it.
    ASSERT_EQ(Run({"bfs", "sample", "ex.exp", "--exchange"}).Code, 0);
    const QByteArray exchange = Bytes("ex.exp");
    // Source and target are the same file. The kind must be checked before the target is opened
    // for writing, and the comparison at the end of this block proves the file was left unchanged.
    const TProcessRun copied = Run({"bfs", "copy", "ex.exp", "ex.exp"});
    EXPECT_EQ(copied.Code, 1);
    EXPECT_TRUE(copied.Err.contains(Tagged(kMsgFileOfOtherDatabase))) << copied.Err.toStdString();
    // The message also names the database the file belongs to.
    EXPECT_TRUE(copied.Err.contains("ExportImport")) << copied.Err.toStdString();
    EXPECT_EQ(Bytes("ex.exp"), exchange);

    // A pipe is neither read (the open would wait for a writer for ever) nor replaced.
    ASSERT_EQ(Run({"bfs", "sample", "a.bfs"}).Code, 0);
    // mkfifo makes a named pipe that only its owner may read and write, and returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(v_Dir.filePath("pipe")).constData(), 0600), 0);
    // The pipe is tried as the source of a dump, as the source of a copy and as the target of a
    // copy.
    for (const QStringList& args : {QStringList{"bfs", "dump", "pipe"}, QStringList{"bfs", "copy", "pipe", "b.bfs"},
                                    QStringList{"bfs", "copy", "a.bfs", "pipe"}}) {
        const TProcessRun r = Run(args);
        EXPECT_EQ(r.Code, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.Err.contains(Tagged(kMsgNotRegularFile))) << r.Err.toStdString();
    }
    // The pipe is still there and was not replaced by a regular file. Since the refused source
    // wrote nothing, no b.bfs exists either.
    EXPECT_FALSE(QFileInfo(v_Dir.filePath("pipe")).isFile());
    EXPECT_FALSE(QFileInfo::exists(v_Dir.filePath("b.bfs")));
}

TEST_F(RepositoryCli, ProjectNewAndVersions)
{
    // With no arguments, "project new" makes SimProject.bfs in the data folder and prints its full
    // path as JSON.
    const TProcessRun created = Run({"project", "new"});
    ASSERT_EQ(created.Code, 0) << created.Err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(created.Out).object().value("file").toString(),
              v_Dir.filePath(QStringLiteral("data/SimProject.bfs")));
    EXPECT_FALSE(Bytes("data/SimProject.bfs").isEmpty());

    // The three numbers are the running version, and --record gives the six numbers stored in a
    // file. The check exits 0 even when it reports a message.
    const TProcessRun check = Run({"version", "check", "66", "11", "21", "--record", "6", "7", "1", "1", "2", "1"});
    ASSERT_EQ(check.Code, 0);
    const QJsonObject o = QJsonDocument::fromJson(check.Out).object();
    // Worked example: the running "66" shows as 6.6 and the record's first pair 6, 7 as 6.7, so
    // the mismatch gives message 425 with the product name and both versions. The record with 6, 6
    // in the next check matches and gives 0.
    EXPECT_EQ(o.value("msg").toInt(), 425);
    EXPECT_EQ(o.value("params").toArray(), (QJsonArray{"Brisavent 4D", "6.6", "6.7"}));
    const TProcessRun same = Run({"version", "check", "66", "11", "21", "--record", "6", "6", "1", "1", "2", "1"});
    EXPECT_EQ(QJsonDocument::fromJson(same.Out).object().value("msg").toInt(), 0);
    const TProcessRun name = Run({"version", "filename", "6", "7", "1", "1", "2", "1"});
    // The six numbers are joined in pairs under the prefixes _PV, _PDBV and _UDBV.
    EXPECT_EQ(name.Out.trimmed(), QByteArray("_PV6.7_PDBV1.1_UDBV2.1"));
    // A number that does not parse is a usage error.
    EXPECT_EQ(Run({"version", "filename", "6", "x", "1", "1", "2", "1"}).Code, 2);
}

} // namespace
