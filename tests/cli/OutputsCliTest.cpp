// What the commands that write files (render, pdf, report) do with their outputs: never write over
// one of their inputs, whatever name or link leads to it; replace and read only regular files, so
// that a pipe neither becomes a file nor keeps a command waiting; under a file-size limit, say
// that the write failed. And a document on standard input is read to its end, however many
// pieces the pipe delivers it in.

#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using brisavent::test::RunProgram;
using brisavent::test::TProcessRun;

namespace {

const QString kData = QStringLiteral(BRISAVENT_TEST_DATA);

QByteArray Contents(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool IsFifo(const QString& Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class OutputsCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("pictures"))));
        const std::vector<std::pair<QString, QString>> copies = {
            {kData + QStringLiteral("/pdf/sample.json"), QStringLiteral("doc.json")},
            {kData + QStringLiteral("/rooms/swirl-office.json"), QStringLiteral("room.json")},
            {kData + QStringLiteral("/report/isothermal-office.json"), QStringLiteral("project.json")},
        };
        for (const auto& [from, to] : copies)
            ASSERT_TRUE(QFile::copy(from, Path(to))) << from.toStdString();
        for (const QString& picture : QDir(kData + QStringLiteral("/pdf/pictures")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kData + QStringLiteral("/pdf/pictures/") + picture, Path(QStringLiteral("pictures/") + picture)));
    }

    QString Path(const QString& Name) const { return v_Dir.filePath(Name); }

    QMap<QString, QString> Env() const
    {
        return {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
                {QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config"))},
                {QStringLiteral("QT_QPA_PLATFORM"), QString()}};
    }

    // The arguments of Command writing Out.
    QStringList Args(const QString& Command, const QString& Out) const
    {
        if (Command == u"render")
            return {Command, QStringLiteral("--3d"), QStringLiteral("positioning"), Path(QStringLiteral("room.json")), QStringLiteral("--png"), Out};
        if (Command == u"pdf")
            return {Command, Path(QStringLiteral("doc.json")), Out};
        return {Command, Path(QStringLiteral("project.json")), Out};
    }

    TProcessRun Run(const QStringList& Args) const { return RunProgram(QStringLiteral(BRISAVENT_CLI), Args, Env(), {}, {}, 60000); }

    QTemporaryDir v_Dir;
};

} // namespace

// The output is an input by its own name, through a symbolic link or a hard link: exit 2, the
// input as it was.
TEST_F(OutputsCliTest, NoCommandWritesOverItsInput)
{
    struct TCase {
        QString Command;
        QString Input;  // in the test folder
    };
    const std::vector<TCase> cases = {{QStringLiteral("render"), QStringLiteral("room.json")},
                                      {QStringLiteral("pdf"), QStringLiteral("doc.json")},
                                      {QStringLiteral("pdf"), QStringLiteral("pictures/plot.png")},
                                      {QStringLiteral("report"), QStringLiteral("project.json")}};
    for (const TCase& c : cases) {
        const QString input = Path(c.Input);
        const QByteArray before = Contents(input);
        ASSERT_FALSE(before.isEmpty());
        const QString symlink = Path(QStringLiteral("symlink.out")), hardlink = Path(QStringLiteral("hardlink.out"));
        QFile::remove(symlink);
        QFile::remove(hardlink);
        ASSERT_TRUE(QFile::link(input, symlink));
        ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(hardlink).constData()), 0);
        const QString otherName = QFileInfo(input).absolutePath() + QStringLiteral("/./") + QFileInfo(input).fileName();
        for (const QString& out : {input, otherName, symlink, hardlink}) {
            SCOPED_TRACE((c.Command + u' ' + c.Input + QStringLiteral(" as ") + out).toStdString());
            const TProcessRun run = Run(Args(c.Command, out));
            EXPECT_EQ(run.Code, 2) << run.Err.toStdString();
            EXPECT_TRUE(run.Err.contains(QStringLiteral("is the input"))) << run.Err.toStdString();
            EXPECT_EQ(Contents(input), before);
            EXPECT_TRUE(QFileInfo(symlink).isSymLink());
        }
    }
    // A different file is written as always.
    for (const QString& command : {QStringLiteral("render"), QStringLiteral("pdf"), QStringLiteral("report")}) {
        const TProcessRun run = Run(Args(command, Path(command + QStringLiteral(".out"))));
        EXPECT_EQ(run.Code, 0) << command.toStdString() << ": " << run.Err.toStdString();
        EXPECT_FALSE(Contents(Path(command + QStringLiteral(".out"))).isEmpty());
    }
}

// A pipe as the output is neither replaced nor opened; a pipe as the document or as one of its
// pictures is refused at once instead of waiting for a writer.
TEST_F(OutputsCliTest, PipesAreNeitherReplacedNorRead)
{
    const QString fifo = Path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& command : {QStringLiteral("render"), QStringLiteral("pdf"), QStringLiteral("report")}) {
        const TProcessRun run = Run(Args(command, fifo));
        EXPECT_EQ(run.Code, 2) << command.toStdString() << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QStringLiteral("not a regular file"))) << run.Err.toStdString();
        EXPECT_TRUE(IsFifo(fifo)) << command.toStdString();
    }
    // The document itself a pipe.
    TProcessRun run = Run({QStringLiteral("pdf"), fifo, Path(QStringLiteral("out.pdf"))});
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("not a regular file"))) << run.Err.toStdString();
    // One of its pictures a pipe.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("pictures/plot.png"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pictures/plot.png"))).constData(), 0600), 0);
    run = Run({QStringLiteral("pdf"), Path(QStringLiteral("doc.json")), Path(QStringLiteral("out.pdf"))});
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("plot.png is not a regular file"))) << run.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out.pdf"))));
}

// Under a file-size limit (ulimit -f) the write fails like on a full disk: a message, exit 1, the
// previous file as it was.
TEST_F(OutputsCliTest, AFileSizeLimitIsAWriteError)
{
    for (const QString& command : {QStringLiteral("render"), QStringLiteral("pdf"), QStringLiteral("report")}) {
        const QString out = Path(command + QStringLiteral(".out"));
        {
            QFile previous(out);
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
            previous.write("previous");
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QMap<QString, QString> set = Env();
        for (auto it = set.begin(); it != set.end(); ++it)
            it.value().isEmpty() ? env.remove(it.key()) : env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([] {
            const rlimit limit{2048, 2048};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start(QStringLiteral(BRISAVENT_CLI), Args(command, out));
        ASSERT_TRUE(p.waitForFinished(60000)) << command.toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << command.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << command.toStdString() << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(out)) << err.toStdString();
        EXPECT_EQ(Contents(out), QByteArray("previous")) << command.toStdString();
    }
}

// A room document through a pipe that delivers it in two pieces.
TEST_F(OutputsCliTest, StandardInputIsReadToItsEnd)
{
    const QByteArray room = Contents(Path(QStringLiteral("room.json")));
    ASSERT_GT(room.size(), 100);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BRISAVENT_CLI), {QStringLiteral("simulate"), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.write(room.left(room.size() / 2));
    ASSERT_TRUE(p.waitForBytesWritten(10000));
    QThread::msleep(300);
    p.write(room.mid(room.size() / 2));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(p.readAllStandardOutput()).isObject());
}

// Room documents with values that make no sense: refused (exit 2) with the room and the value.
TEST_F(OutputsCliTest, RoomValuesWithoutSenseAreRefused)
{
    const QJsonObject room = QJsonDocument::fromJson(Contents(Path(QStringLiteral("room.json")))).object();
    struct TCase {
        const char* Block;
        const char* Member;
        double Value;
        const char* Named;
    };
    const TCase cases[] = {{"selSetting", "Ak", 1e-300, "Ak = 1e-300"},
                           {"selSetting", "Diam", -400, "Diam = -400"},
                           {"selSetting", "Length", 2147483647, "Length = 2147483647"},
                           {"selSetting", "Width", -1, "Width = -1"},
                           {"room", "Height", 45, "Height = 45"},
                           {"room", "MaxNoiseRate", 500, "MaxNoiseRate = 500"},
                           {"room", "RoomSupplyAirflow", 1e7, "RoomSupplyAirflow = 1e+07"}};
    for (const TCase& c : cases) {
        QJsonObject spoiled = room;
        QJsonObject block = spoiled.value(QLatin1String(c.Block)).toObject();
        block.insert(QLatin1String(c.Member), c.Value);
        spoiled.insert(QLatin1String(c.Block), block);
        const QString file = Path(QStringLiteral("spoiled.json"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(spoiled).toJson());
        out.close();
        const TProcessRun run = Run({QStringLiteral("simulate"), file});
        EXPECT_EQ(run.Code, 2) << c.Named << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.Named))) << run.Err.toStdString();
    }
}
