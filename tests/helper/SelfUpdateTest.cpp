// The program's update, end to end: a real brisavent-server whose version record is ahead of the
// program offers a new file; the desktop program (a copy in a temporary install folder, started
// from another folder) downloads it, writes its helper and closes; the helper swaps the files and
// starts the new version. The new version is a small probe that notes where it runs. The program
// under test trusts the test release key of tests/data/update; the published files are signed with
// it by brisavent-cli sign, as a publisher signs them.

#include "BackendServer.h"
#include "ClVersion.h"
#include "ProcessRun.h"
#include "ReleaseSignature.h"
#include "SelfUpdate.h"
#include "SettingsManager.h"
#include "TableStore.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

using namespace brisavent;
using namespace brisavent::backend;

namespace {

const QString kNewName = QStringLiteral("brisavent_PV6.7_PDBV1.1_UDBV2.1");
const QString kTestKey = QStringLiteral(BRISAVENT_TEST_DATA "/update/test-release-key.pem");

// How the offered file is published.
enum class TSigned { Yes, No, OtherBytes };

bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs)
{
    QDeadlineTimer deadline(TimeoutMs);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QByteArray ReadFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SelfUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Root.isValid());
        v_Install = v_Root.filePath(u"install"_qs);
        v_Elsewhere = v_Root.filePath(u"elsewhere"_qs);
        v_Home = v_Root.filePath(u"home"_qs);
        for (const QString& dir : {v_Install, v_Elsewhere, v_Home})
            ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRISAVENT_APP), Program()));
        v_AppBytes = QFileInfo(Program()).size();
        QFile::setPermissions(Program(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        if (v_Server)
            v_Server->Stop();
    }

    // A new server whose version record says ProgramSubVersion (6.x), with Offer in its downloads
    // under the new version's name when given, signed with the test key as Signed says.
    void StartServer(int ProgramSubVersion, const QByteArray& Offer, TSigned Signed = TSigned::Yes)
    {
        if (v_Server)
            v_Server->Stop();
        v_Server.reset();
        TServerOptions options;
        options.DataDir = v_Root.filePath(u"server"_qs);
        QDir(options.DataDir).removeRecursively();
        options.PlainHttp = true;
        options.ApiKey = QStringLiteral("update-test-key");
        v_Server = std::make_unique<TBackendServer>(options);
        v_Server->Open();
        TTableStore& store = v_Server->Store();
        const TServerTable* version = store.FindTable(u"Tbl_Version"_qs);
        ASSERT_NE(version, nullptr);
        const auto field = [&](const char* name) { return int(version->FindField(QLatin1String(name)) - version->Fields.data()); };
        store.Insert(*version, {{field("Fld_ProgramName"), u"Brisavent 4D"_qs},
                                {field("Fld_ProgramVersion"), std::int64_t(6)},
                                {field("Fld_ProgramSubVersion"), std::int64_t(ProgramSubVersion)},
                                {field("Fld_ProductDBVersion"), std::int64_t(1)},
                                {field("Fld_ProductDBSubVersion"), std::int64_t(1)},
                                {field("Fld_UserDBVersion"), std::int64_t(2)},
                                {field("Fld_UserDBSubVersion"), std::int64_t(1)}});
        if (!Offer.isNull()) {
            const QString path = options.DataDir + u"/downloads/"_qs + kNewName;
            const auto write = [&](const QByteArray& Bytes) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(Bytes);
            };
            // A signature of other bytes: the file is replaced after it was signed.
            write(Signed == TSigned::OtherBytes ? Offer + "tampered" : Offer);
            if (Signed != TSigned::No) {
                const auto run = test::RunProgram(QStringLiteral(BRISAVENT_CLI), {u"sign"_qs, u"--key"_qs, kTestKey, path});
                ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
            }
            write(Offer);
        }
        v_Server->Start();
        v_ServerLog = options.DataDir + u"/requests.log"_qs;
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        env.insert(u"XDG_CONFIG_HOME"_qs, v_Home + u"/config"_qs);
        env.insert(u"XDG_DATA_HOME"_qs, v_Home + u"/data"_qs);
        env.remove(u"BRISAVENT_DATA_DIR"_qs);
        env.insert(u"BRISAVENT_PRODUCT_SERVER"_qs, v_Server->BaseUrl());
        env.insert(u"BRISAVENT_PORTAL"_qs, v_Server->BaseUrl());
        env.insert(u"BRISAVENT_API_KEY"_qs, u"update-test-key"_qs);
        env.insert(u"BRISAVENT_PROBE_LOG"_qs, ProbeLog());
        for (auto it = v_MoreEnvironment.begin(); it != v_MoreEnvironment.end(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // Starts a program of the install folder from another working folder.
    void Start(QProcess& Process, const QString& Name)
    {
        Process.setProcessEnvironment(Environment());
        Process.setWorkingDirectory(v_Elsewhere);
        Process.start(v_Install + u'/' + Name, {});
        ASSERT_TRUE(Process.waitForStarted(10000));
    }

    // Waits until the server has been asked for the new file itself (not only its checksum).
    bool WaitForDownloadRequest()
    {
        const QByteArray path = "/PROD/" + kNewName.toLatin1() + ' ';
        return WaitFor([&] { return ReadFile(v_ServerLog).contains(path); }, 60000);
    }

    QStringList InstallFiles() const
    {
        return QDir(v_Install).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString Program() const { return v_Install + u"/brisavent"_qs; }
    QString ProbeLog() const { return v_Root.filePath(u"probe.log"_qs); }
    QString Settings() const { return v_Home + u"/config/Delmaro/Brisavent.conf"_qs; }
    QString UpdateLog() const { return v_Home + u"/data/Brisavent/update.log"_qs; }

    // The process the update log says was started from Path after the line After ("started PATH
    // (process N)"); 0 when there is none.
    qint64 StartedProcess(const QString& Path, const QByteArray& After) const
    {
        const QByteArray key = "started " + Path.toUtf8() + " (process ";
        const QByteArray log = ReadFile(UpdateLog());
        const qsizetype after = log.indexOf(After);
        const qsizetype at = after < 0 ? -1 : log.indexOf(key, after);
        return at < 0 ? 0 : log.mid(at + key.size()).split(')').value(0).toLongLong();
    }

    QTemporaryDir v_Root;
    QString v_Install;
    QString v_Elsewhere;
    QString v_Home;
    QString v_ServerLog;
    qint64 v_AppBytes = 0;
    std::unique_ptr<TBackendServer> v_Server;
    QMap<QString, QString> v_MoreEnvironment;
};

// A dpkg database in Folder whose package "brisavent" holds the files Paths.
void WriteDpkgList(const QString& Folder, const QStringList& Paths)
{
    ASSERT_TRUE(QDir().mkpath(Folder + u"/info"_qs));
    // Another package's list, which names none of them.
    QFile other(Folder + u"/info/other.list"_qs);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("/.\n/usr\n/usr/bin/other\n");
    QFile list(Folder + u"/info/brisavent.list"_qs);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("/.\n/usr\n/usr/bin\n");
    for (const QString& path : Paths)
        list.write(QFile::encodeName(path) + '\n');
}

// Whether process Pid runs (an ended one that nobody reaped yet does not).
bool Alive(qint64 Pid)
{
    if (Pid <= 0 || ::kill(pid_t(Pid), 0) != 0)
        return false;
    const QByteArray stat = ReadFile(QStringLiteral("/proc/%1/stat").arg(Pid));
    const qsizetype end = stat.lastIndexOf(')');
    return end < 0 || stat.mid(end + 2, 1) != "Z";
}

QByteArray Probe()
{
    return ReadFile(QStringLiteral(BRISAVENT_PROBE));
}

} // namespace

TEST_F(SelfUpdateTest, AnOutdatedProgramDownloadsSwapsAndStartsTheNewVersion)
{
    StartServer(7, Probe());
    QProcess app;
    Start(app, u"brisavent"_qs);
    // The program closes by itself once the download is complete and the helper runs.
    ASSERT_TRUE(app.waitForFinished(90000)) << "the program did not close for the update";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(UpdateLog()).contains("update to " + kNewName.toLatin1() + " done"); }, 30000))
        << ReadFile(UpdateLog()).toStdString();

    // The new version started under the standard name, in the install folder.
    const QByteArray started = ReadFile(ProbeLog());
    EXPECT_TRUE(started.startsWith((Program() + u'\t' + v_Install).toUtf8())) << started.toStdString();
    EXPECT_EQ(ReadFile(Program()), Probe());
    EXPECT_TRUE(QFileInfo(Program()).isExecutable());
    EXPECT_EQ(QFileInfo(v_Install + u"/brisavent_Old"_qs).size(), v_AppBytes);
    EXPECT_EQ(InstallFiles(), (QStringList{u"brisavent"_qs, u"brisavent-helper"_qs, u"brisavent_Old"_qs}));
    QSettings settings(Settings(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(u"Renew/NewVersion"_qs).toString(), kNewName);
    EXPECT_EQ(settings.value(u"Renew/OldVersion"_qs).toString(), u"brisavent"_qs);
    EXPECT_EQ(settings.value(u"Renew/InstalledVersion"_qs).toString(), kNewName);
    // Every step in the update log, in order: the program's download and checks, the helper's
    // swap, the new version saying that it runs.
    const QByteArray log = ReadFile(UpdateLog());
    qsizetype at = 0;
    for (const QByteArray& step : {"downloading " + kNewName.toLatin1(), "downloaded " + kNewName.toLatin1() + ": checksum and signature good",
                                   QByteArray("started the update helper"), QByteArray("renamed brisavent to brisavent_Old"),
                                   "renamed " + kNewName.toLatin1() + " to brisavent", (Program() + u" runs (process"_qs).toUtf8(),
                                   "update to " + kNewName.toLatin1() + " done"}) {
        const qsizetype next = log.indexOf(step, at);
        EXPECT_GE(next, at) << step.toStdString() << " missing or out of order in\n" << log.toStdString();
        at = std::max(at, next);
    }

    // The next start of a program in that folder removes the helper, and never the running file:
    // here the previous version is started by hand against a server it is current for.
    StartServer(6, QByteArray());
    QProcess old;
    Start(old, u"brisavent_Old"_qs);
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(v_Install + u"/brisavent-helper"_qs); }, 30000));
    old.terminate();
    ASSERT_TRUE(old.waitForFinished(30000));
    EXPECT_EQ(old.exitCode(), 0);
    EXPECT_EQ(InstallFiles(), (QStringList{u"brisavent"_qs, u"brisavent_Old"_qs}));
}

// A file that does not match its published checksum is not installed; the program stays, shows
// why, and closes normally when asked.
TEST_F(SelfUpdateTest, ARefusedDownloadChangesNothingAndTheProgramStillCloses)
{
    StartServer(7, Probe());
    // The published checksum belongs to other bytes.
    QFile sum(v_Root.filePath(u"server/downloads/"_qs) + kNewName + u".sha256"_qs);
    ASSERT_TRUE(sum.open(QIODevice::WriteOnly));
    sum.write(QCryptographicHash::hash("other bytes", QCryptographicHash::Sha256).toHex() + "  " + kNewName.toLatin1() + "\n");
    sum.close();
    QProcess app;
    Start(app, u"brisavent"_qs);
    ASSERT_TRUE(WaitForDownloadRequest());
    QThread::msleep(1000);
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_EQ(InstallFiles(), (QStringList{u"brisavent"_qs, u"brisavent-helper"_qs}));
    EXPECT_EQ(QFileInfo(Program()).size(), v_AppBytes);
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(ProbeLog()));
}

// A download without the publisher's good signature is not installed: the program stays, and the
// update log says why.
TEST_F(SelfUpdateTest, AnUnsignedOrBadlySignedDownloadIsRefused)
{
    const struct {
        TSigned Signed;
        const char* Logged;
    } cases[] = {
        {TSigned::No, "The server publishes no signature for the new version"},
        {TSigned::OtherBytes, "does not match the file or was not made with the publisher's key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Logged);
        StartServer(7, Probe(), c.Signed);
        QProcess app;
        Start(app, u"brisavent"_qs);
        const QByteArray failed = "download of " + kNewName.toLatin1() + " failed: ";
        ASSERT_TRUE(WaitFor([&] { return ReadFile(UpdateLog()).contains(failed); }, 60000)) << ReadFile(UpdateLog()).toStdString();
        EXPECT_TRUE(ReadFile(UpdateLog()).contains(QByteArray(c.Logged))) << ReadFile(UpdateLog()).toStdString();
        EXPECT_EQ(app.state(), QProcess::Running);
        EXPECT_EQ(InstallFiles(), (QStringList{u"brisavent"_qs, u"brisavent-helper"_qs}));
        EXPECT_EQ(QFileInfo(Program()).size(), v_AppBytes);
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(ProbeLog()));
        QFile::remove(UpdateLog());
    }
}

// A signed version that does not start (here a copy of false, which ends at once with exit code 1)
// is taken out again: the helper puts the previous program back and starts it, the failure is
// noted for it, and the update log tells each step.
TEST_F(SelfUpdateTest, AVersionThatDoesNotStartIsRolledBack)
{
    StartServer(7, ReadFile(QStringLiteral("/bin/false")));
    QProcess app;
    Start(app, u"brisavent"_qs);
    ASSERT_TRUE(app.waitForFinished(90000)) << "the program did not close for the update";
    const QByteArray back = "the previous version is back as brisavent";
    ASSERT_TRUE(WaitFor([&] { return StartedProcess(Program(), back) > 0; }, 30000)) << ReadFile(UpdateLog()).toStdString();
    // The previous program runs again from its own file.
    const qint64 restarted = StartedProcess(Program(), back);
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(v_Install + u"/brisavent-helper"_qs); }, 30000))
        << ReadFile(UpdateLog()).toStdString() << InstallFiles().join(u' ').toStdString();
    EXPECT_TRUE(Alive(restarted)) << restarted;
    EXPECT_EQ(QFileInfo(Program()).size(), v_AppBytes);
    EXPECT_FALSE(QFileInfo::exists(v_Install + u"/brisavent_Old"_qs));
    QSettings settings(Settings(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(u"Renew/FailedVersion"_qs).toString(), kNewName);
    EXPECT_EQ(settings.value(u"Renew/FailedReason"_qs).toString(), u"The new version could not be started."_qs);
    EXPECT_TRUE(settings.value(u"Renew/InstalledVersion"_qs).toString().isEmpty());
    const QByteArray log = ReadFile(UpdateLog());
    for (const QByteArray& step : {"downloaded " + kNewName.toLatin1() + ": checksum and signature good",
                                   (Program() + u" ended with exit code 1 without saying that it runs"_qs).toUtf8(),
                                   "renamed brisavent to " + kNewName.toLatin1(), back,
                                   QByteArray("update failed: The new version could not be started.")})
        EXPECT_TRUE(log.contains(step)) << step.toStdString() << " missing in\n" << log.toStdString();
    ::kill(pid_t(restarted), SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return !Alive(restarted); }, 30000));
}

// Started by the helper, the program writes the marker the helper waits for and leaves the
// helper's files alone, since the helper is still at work.
TEST_F(SelfUpdateTest, TheProgramSaysThatItRunsWhenTheHelperAsks)
{
    StartServer(6, QByteArray());
    for (const char* name : {"brisavent-helper", "brisavent_Old"}) {
        QFile f(v_Install + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString marker = v_Root.filePath(u"started-marker"_qs);
    v_MoreEnvironment.insert(QLatin1String(TSelfUpdate::StartedMarkerVariable), marker);
    QProcess app;
    Start(app, u"brisavent"_qs);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(marker); }, 60000));
    EXPECT_EQ(ReadFile(marker).trimmed().toLongLong(), app.processId());
    EXPECT_TRUE(ReadFile(UpdateLog()).contains((Program() + u" (process "_qs).toUtf8() + QByteArray::number(app.processId()) +
                                               ") started and says so"))
        << ReadFile(UpdateLog()).toStdString();
    ASSERT_TRUE(WaitFor([&] { return ReadFile(v_ServerLog).contains("Tbl_Photo100"); }, 60000));
    EXPECT_EQ(InstallFiles(), (QStringList{u"brisavent"_qs, u"brisavent-helper"_qs, u"brisavent_Old"_qs}));
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitCode(), 0);
}

// A program that is still behind after its file was installed (the server's file does not bring the
// announced version) does not download and install it again.
TEST_F(SelfUpdateTest, AFileThatWasInstalledIsNotInstalledAgain)
{
    StartServer(7, Probe());
    QSettings settings(Settings(), QSettings::IniFormat);
    settings.setValue(u"Renew/InstalledVersion"_qs, kNewName);
    settings.sync();
    QProcess app;
    Start(app, u"brisavent"_qs);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(v_ServerLog).contains("Tbl_Version"); }, 60000));
    QThread::msleep(1500);
    EXPECT_EQ(app.state(), QProcess::Running);
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(ReadFile(v_ServerLog).contains("/PROD/"));
    EXPECT_EQ(InstallFiles(), QStringList{u"brisavent"_qs});
}

// A program that the package manager installed leaves the update to it: it keeps running without
// downloading anything or writing the helper beside itself.
TEST_F(SelfUpdateTest, AProgramOfThePackageManagerDoesNotReplaceItself)
{
    StartServer(7, Probe());
    const QString admin = v_Root.filePath(u"dpkg"_qs);
    WriteDpkgList(admin, {v_Install, Program()});
    v_MoreEnvironment.insert(u"DPKG_ADMINDIR"_qs, admin);
    QProcess app;
    Start(app, u"brisavent"_qs);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(v_ServerLog).contains("Tbl_Version"); }, 60000));
    // An update would ask for the new file's checksum at once.
    QThread::msleep(3000);
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_FALSE(ReadFile(v_ServerLog).contains("/PROD/"));
    EXPECT_EQ(InstallFiles(), QStringList{u"brisavent"_qs});
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitCode(), 0);
}

// Which files belong to the package manager: those dpkg lists (also when reached through a link)
// and those in a folder the user cannot write; a program in the user's own folder does not.
TEST(PackageInstallTest, KnowsTheFilesOfThePackageManager)
{
    QTemporaryDir root;
    const QString own = root.filePath(u"own"_qs), packaged = root.filePath(u"usr/bin"_qs);
    for (const QString& dir : {own, packaged})
        ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString& file : {own + u"/brisavent"_qs, packaged + u"/brisavent"_qs}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(packaged + u"/brisavent"_qs, own + u"/link-to-packaged"_qs));
    const QString admin = root.filePath(u"dpkg"_qs);
    WriteDpkgList(admin, {packaged, packaged + u"/brisavent"_qs});
    const QByteArray saved = qgetenv("DPKG_ADMINDIR");
    qputenv("DPKG_ADMINDIR", QFile::encodeName(admin));
    const struct {
        QString File;
        bool Packaged;
    } cases[] = {
        {packaged + u"/brisavent"_qs, true},
        {own + u"/link-to-packaged"_qs, true},
        {own + u"/brisavent"_qs, false},
        // A listed folder is not a listed program.
        {packaged + u"/brisavent-other"_qs, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSelfUpdate::IsInstalledByPackage(c.File), c.Packaged) << c.File.toStdString();
    if (::geteuid() != 0) {
        QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(TSelfUpdate::IsInstalledByPackage(own + u"/brisavent"_qs));
        QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (saved.isNull())
        qunsetenv("DPKG_ADMINDIR");
    else
        qputenv("DPKG_ADMINDIR", saved);
}

// A server record equal to or behind the program starts no update.
TEST_F(SelfUpdateTest, ACurrentOrNewerProgramDoesNotUpdate)
{
    for (int subVersion : {6, 5}) {
        SCOPED_TRACE(subVersion);
        StartServer(subVersion, Probe());
        QProcess app;
        Start(app, u"brisavent"_qs);
        // The catalogue chain reads the photos last: once they were asked for, start-up is over.
        ASSERT_TRUE(WaitFor([&] { return ReadFile(v_ServerLog).contains("Tbl_Photo100"); }, 60000));
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(ReadFile(v_ServerLog).contains("/PROD/"));
        EXPECT_EQ(InstallFiles(), QStringList{u"brisavent"_qs});
    }
}

// The helper on its own: when the new file cannot be put in place after the old one was moved
// aside, or the new version stays silent (it is stopped after the start time-out), the old program
// is put back and started again, and the failure is noted.
TEST(UpdateHelperTest, PutsTheOldProgramBackWhenTheNewOneCannotBeInstalledOrStayUp)
{
    const struct {
        const char* Name;
        QByteArray NewVersion;  // null: none there
        const char* Reason;
        const char* Logged;
    } cases[] = {
        {"new version missing", QByteArray(), "Cannot rename Brisavent (new version)", "cannot rename " },
        {"new version silent", QByteArray("#!/bin/sh\nexec sleep 60\n"), "The new version could not be started.",
         "did not say that it runs within 2 s; stopped it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir root;
        const QString folder = root.filePath(u"install"_qs);
        const QString home = root.filePath(u"home"_qs);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRISAVENT_PROBE), folder + u"/brisavent"_qs));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRISAVENT_HELPER), folder + u"/brisavent-helper"_qs));
        QStringList files{u"/brisavent"_qs, u"/brisavent-helper"_qs};
        if (!c.NewVersion.isNull()) {
            QFile f(folder + u'/' + kNewName);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.NewVersion);
            files << u'/' + kNewName;
        }
        for (const QString& f : files)
            QFile::setPermissions(folder + f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSettings settings(home + u"/config/Delmaro/Brisavent.conf"_qs, QSettings::IniFormat);
        settings.setValue(u"Renew/NewVersion"_qs, kNewName);
        settings.setValue(u"Renew/OldVersion"_qs, u"brisavent"_qs);
        settings.sync();
        const QString probeLog = root.filePath(u"probe.log"_qs);
        const auto run = test::RunProgram(folder + u"/brisavent-helper"_qs, {u"--wait-pid"_qs, u"0"_qs, u"--start-timeout"_qs, u"2"_qs},
                                          {{u"XDG_CONFIG_HOME"_qs, home + u"/config"_qs},
                                           {u"XDG_DATA_HOME"_qs, home + u"/data"_qs},
                                           {u"BRISAVENT_DATA_DIR"_qs, QString()},
                                           {u"BRISAVENT_PROBE_LOG"_qs, probeLog}},
                                          {}, root.path());
        EXPECT_EQ(run.Code, 1);
        EXPECT_TRUE(run.OutText().contains(QLatin1String(c.Reason))) << run.OutText().toStdString();
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(probeLog); }, 30000));
        EXPECT_TRUE(ReadFile(probeLog).startsWith((folder + u"/brisavent\t"_qs + folder).toUtf8()));
        EXPECT_FALSE(QFileInfo::exists(folder + u"/brisavent_Old"_qs));
        // The new version, when there was one, is back under its own name, for a later try.
        EXPECT_EQ(ReadFile(folder + u'/' + kNewName), c.NewVersion.isNull() ? QByteArray() : c.NewVersion);
        settings.sync();
        EXPECT_EQ(settings.value(u"Renew/FailedVersion"_qs).toString(), kNewName);
        EXPECT_EQ(settings.value(u"Renew/FailedReason"_qs).toString(), QLatin1String(c.Reason));
        const QByteArray log = ReadFile(home + u"/data/Brisavent/update.log"_qs);
        for (const char* step : {c.Logged, "update failed", "the previous version is back as brisavent"})
            EXPECT_TRUE(log.contains(step)) << step << " missing in\n" << log.toStdString();
    }
}

// Leftovers go, except a file that is the running program itself.
TEST(UpdateLeftoversTest, RemovesTheHelperAndTheOldProgramButNeverTheRunningFile)
{
    QTemporaryDir dir;
    for (const char* name : {"brisavent", "brisavent-helper", "brisavent_Old", "other"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(TSelfUpdate::RemoveUpdateLeftovers(dir.path(), dir.filePath(u"brisavent_Old"_qs)), QStringList{u"brisavent-helper"_qs});
    EXPECT_EQ(TSelfUpdate::RemoveUpdateLeftovers(dir.path(), dir.filePath(u"brisavent"_qs)), QStringList{u"brisavent_Old"_qs});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{u"brisavent"_qs, u"other"_qs}));
}

// brisavent-cli sign: a new key readable by its owner alone, never over an existing file; a
// signature file that the program's check accepts for that file and name only.
TEST(SignCommandTest, MakesKeysAndSignaturesTheProgramAccepts)
{
    QTemporaryDir dir;
    const QString cli = QStringLiteral(BRISAVENT_CLI);
    const QString key = dir.filePath(u"release.pem"_qs);
    const auto made = test::RunProgram(cli, {u"sign"_qs, u"--new-key"_qs, key});
    ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
    EXPECT_EQ(QFileInfo(key).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QByteArray pem = ReadFile(key);
    EXPECT_TRUE(pem.startsWith("-----BEGIN PRIVATE KEY-----")) << pem.toStdString();
    QString error;
    const QByteArray publicKey = TReleaseSignature::PublicKeyOf(pem, error);
    ASSERT_EQ(publicKey.size(), TReleaseSignature::PublicKeySize) << error.toStdString();
    EXPECT_TRUE(made.OutText().contains(QString::fromLatin1(publicKey.toBase64())));
    // An existing key is never replaced.
    const auto again = test::RunProgram(cli, {u"sign"_qs, u"--new-key"_qs, key});
    EXPECT_EQ(again.Code, 2);
    EXPECT_EQ(ReadFile(key), pem);
    const auto shown = test::RunProgram(cli, {u"sign"_qs, u"--public-key"_qs, kTestKey});
    EXPECT_TRUE(shown.OutText().contains(QString::fromLatin1(ReadFile(QStringLiteral(BRISAVENT_TEST_DATA "/update/test-release-key.pub")).trimmed())))
        << shown.OutText().toStdString();

    const QString program = dir.filePath(u"build-output"_qs);
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(300000, 'x'));
    f.close();
    const auto signedRun = test::RunProgram(cli, {u"sign"_qs, u"--key"_qs, key, program, u"--name"_qs, kNewName});
    ASSERT_EQ(signedRun.Code, 0) << signedRun.Err.toStdString();
    const QByteArray signature = ReadFile(program + u".sig"_qs);
    const QByteArray digest = TReleaseSignature::FileDigest(program, error);
    using TCheck = TReleaseSignature::TCheck;
    EXPECT_EQ(TReleaseSignature::Check(publicKey, kNewName, digest, signature), TCheck::Valid);
    EXPECT_EQ(TReleaseSignature::Check(publicKey, u"build-output"_qs, digest, signature), TCheck::Mismatch);
    EXPECT_EQ(TReleaseSignature::Check(publicKey, kNewName, QCryptographicHash::hash("x", QCryptographicHash::Sha512), signature),
              TCheck::Mismatch);
    EXPECT_EQ(TReleaseSignature::Check(TReleaseSignature::PublicKeyOf(ReadFile(kTestKey), error), kNewName, digest, signature),
              TCheck::OtherKey);
    EXPECT_EQ(TReleaseSignature::Check(publicKey, kNewName, digest, signature.left(40)), TCheck::Unreadable);

    // What is not a private key signs nothing and writes no signature.
    const QString notKey = dir.filePath(u"not-a-key"_qs);
    QFile n(notKey);
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    n.write("-----BEGIN PRIVATE KEY-----\nnothing\n-----END PRIVATE KEY-----\n");
    n.close();
    const auto refused = test::RunProgram(cli, {u"sign"_qs, u"--key"_qs, notKey, notKey});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_TRUE(refused.Err.contains(u"not a PEM private key")) << refused.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(notKey + u".sig"_qs));
    EXPECT_EQ(test::RunProgram(cli, {u"sign"_qs, u"--key"_qs, key}).Code, 2);
}
