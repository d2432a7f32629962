// brisavent-helper: puts a downloaded program version in place of the running one.
//
// The program writes this helper into its own folder, notes the downloaded file and its own file
// name in the settings (section "Renew": "NewVersion", "OldVersion"), starts the helper with its
// process id and closes. The helper works in its own folder, whatever folder it was started from:
//   1. waits until the program's process has ended (at most a time-out);
//   2. renames the old program to "brisavent_Old";
//   3. renames the downloaded file to "brisavent";
//   4. starts "brisavent" with BRISAVENT_UPDATE_MARKER naming a file that the new version writes
//      once it runs, and waits for that file (at most a time-out).
// When a step after the first rename fails, or the new version ends or stays silent without
// writing the marker (it is then stopped), the old program is put back under its own name and
// started again, so the user is never left without a program. Every step and failure is written
// to "update.log" in the data folder; a failure is also noted in the settings ("FailedVersion",
// "FailedReason") for the program to report at its next start, a success as "InstalledVersion".
//
// Usage: brisavent-helper --wait-pid PID [--timeout SECONDS] [--start-timeout SECONDS]

#include "SettingsStore.h"
#include "UpdateLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace brisavent::platform;

namespace {

const QString kSection = QStringLiteral("Renew");
const QString kProgram = QStringLiteral("brisavent");
const QString kOldProgram = QStringLiteral("brisavent_Old");
// The variable that asks the new version to write the marker file it names.
const char* const kMarkerVariable = "BRISAVENT_UPDATE_MARKER";

// The failure reasons are texts of the program's term table, so the program shows them translated.
const QString kReasonNotEnded = QStringLiteral("The program did not end in time.");
const QString kReasonOldRename = QStringLiteral("Cannot rename Brisavent (old version)");
const QString kReasonNewRename = QStringLiteral("Cannot rename Brisavent (new version)");
const QString kReasonNotStarted = QStringLiteral("The new version could not be started.");

class THelper {
public:
    THelper() : v_Store(QStringLiteral("Delmaro"), QStringLiteral("Brisavent")) {}

    int Run(qint64 Pid, int TimeoutSeconds, int StartTimeoutSeconds)
    {
        const QString folder = QCoreApplication::applicationDirPath();
        if (!QDir::setCurrent(folder)) {
            Log(QStringLiteral("cannot work in the folder %1").arg(folder));
            return 1;
        }
        Log(QStringLiteral("update helper started in %1, waiting for process %2").arg(folder).arg(Pid));
        if (!WaitForEnd(Pid, TimeoutSeconds)) {
            Log(QStringLiteral("process %1 still runs after %2 s; nothing changed").arg(Pid).arg(TimeoutSeconds));
            return Fail(QString(), kReasonNotEnded);
        }
        const QString newName = v_Store.Read(kSection, QStringLiteral("NewVersion")).value_or(QString());
        const QString oldName = v_Store.Read(kSection, QStringLiteral("OldVersion")).value_or(QString());
        Log(QStringLiteral("new version \"%1\", old version \"%2\"").arg(newName, oldName));
        if (newName.isEmpty()) {
            Log(QStringLiteral("no new version noted; nothing to do"));
            return 0;
        }
        // Names are plain file names of this folder.
        for (const QString& name : {newName, oldName}) {
            if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") {
                Log(QStringLiteral("refused file name \"%1\"").arg(name));
                return Fail(newName, kReasonOldRename);
            }
        }
        if (!Rename(oldName, kOldProgram))
            return Fail(newName, kReasonOldRename, oldName);
        if (!Rename(newName, kProgram)) {
            PutBack(oldName);
            return Fail(newName, kReasonNewRename, oldName);
        }
        // The program compares this with what it would download next, so that a file that does not
        // bring the announced version is not installed over and over. It is noted before the new
        // program starts and reads it.
        v_Store.Write(kSection, QStringLiteral("InstalledVersion"), newName);
        if (!StartNewVersion(kProgram, StartTimeoutSeconds)) {
            // Undo both renames so that the next update finds the files as they were.
            v_Store.Write(kSection, QStringLiteral("InstalledVersion"), QString());
            Rename(kProgram, newName);
            PutBack(oldName);
            return Fail(newName, kReasonNotStarted, oldName);
        }
        Log(QStringLiteral("update to %1 done").arg(newName));
        return 0;
    }

private:
    static bool WaitForEnd(qint64 Pid, int TimeoutSeconds)
    {
        if (Pid <= 0)
            return true;
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + qint64(TimeoutSeconds) * 1000;
        while (::kill(pid_t(Pid), 0) == 0 || errno == EPERM) {
            if (QDateTime::currentMSecsSinceEpoch() >= deadline)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    // Renames without replacing an existing file.
    bool Rename(const QString& From, const QString& To)
    {
        QFile file(From);
        if (file.rename(To)) {
            Log(QStringLiteral("renamed %1 to %2").arg(From, To));
            return true;
        }
        Log(QStringLiteral("cannot rename %1 to %2: %3").arg(From, To, file.errorString()));
        return false;
    }

    void PutBack(const QString& OldName)
    {
        if (Rename(kOldProgram, OldName))
            Log(QStringLiteral("the previous version is back as %1").arg(OldName));
    }

    bool Start(const QString& Name)
    {
        const QString path = QDir::current().absoluteFilePath(Name);
        if (!QFileInfo(path).isExecutable()) {
            Log(QStringLiteral("%1 is not executable").arg(path));
            return false;
        }
        qint64 pid = 0;
        if (!QProcess::startDetached(path, {}, QDir::currentPath(), &pid)) {
            Log(QStringLiteral("cannot start %1").arg(path));
            return false;
        }
        Log(QStringLiteral("started %1 (process %2)").arg(path).arg(pid));
        return true;
    }

    // Starts the new version Name as a process of its own session and waits until it writes the
    // marker it is asked for. A version that ends first, or is silent for TimeoutSeconds (it is
    // then killed), did not start.
    bool StartNewVersion(const QString& Name, int TimeoutSeconds)
    {
        const QString path = QDir::current().absoluteFilePath(Name);
        if (!QFileInfo(path).isExecutable()) {
            Log(QStringLiteral("%1 is not executable").arg(path));
            return false;
        }
        const QString marker = QDir::current().absoluteFilePath(QStringLiteral(".brisavent-started-%1").arg(QCoreApplication::applicationPid()));
        QFile::remove(marker);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, kMarkerVariable, std::strlen(kMarkerVariable)) != 0 || (*e)[std::strlen(kMarkerVariable)] != '=')
                environment.emplace_back(*e);
        environment.push_back(std::string(kMarkerVariable) + '=' + QFile::encodeName(marker).toStdString());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const QByteArray file = QFile::encodeName(path);
        char* argv[] = {const_cast<char*>(file.constData()), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Its own session: the program outlives the helper and whatever started it.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        const int error = ::posix_spawn(&pid, file.constData(), nullptr, &attributes, argv, envp.data());
        posix_spawnattr_destroy(&attributes);
        if (error != 0) {
            Log(QStringLiteral("cannot start %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
            return false;
        }
        Log(QStringLiteral("started %1 (process %2); waiting up to %3 s for it to say that it runs").arg(path).arg(pid).arg(TimeoutSeconds));
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + qint64(TimeoutSeconds) * 1000;
        for (;;) {
            if (QFileInfo::exists(marker)) {
                QFile::remove(marker);
                Log(QStringLiteral("%1 runs (process %2)").arg(path).arg(pid));
                return true;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                Log(WIFEXITED(status) ? QStringLiteral("%1 ended with exit code %2 without saying that it runs").arg(path).arg(WEXITSTATUS(status))
                                      : QStringLiteral("%1 ended by signal %2 without saying that it runs").arg(path).arg(WTERMSIG(status)));
                return false;
            }
            if (QDateTime::currentMSecsSinceEpoch() >= deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                QFile::remove(marker);
                Log(QStringLiteral("%1 did not say that it runs within %2 s; stopped it").arg(path).arg(TimeoutSeconds));
                return false;
            }
            QThread::msleep(50);
        }
    }

    // Notes the failure for the program and starts the old program again when it has a name.
    int Fail(const QString& NewName, const QString& Reason, const QString& Restart = QString())
    {
        Log(QStringLiteral("update failed: %1").arg(Reason));
        v_Store.WriteAll({{kSection, QStringLiteral("FailedVersion"), NewName.isEmpty() ? QStringLiteral("?") : NewName},
                          {kSection, QStringLiteral("FailedReason"), Reason}});
        if (!Restart.isEmpty())
            Start(Restart);
        std::fprintf(stdout, "Exception: %s\n", qPrintable(Reason));
        return 1;
    }

    static void Log(const QString& Line) { AppendUpdateLog(Line); }

    TSettingsStore v_Store;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    qint64 pid = 0;
    int timeout = 60;
    int startTimeout = 60;
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == u"--wait-pid" && i + 1 < args.size())
            pid = args[++i].toLongLong(&ok);
        else if (args[i] == u"--timeout" && i + 1 < args.size())
            timeout = args[++i].toInt(&ok);
        else if (args[i] == u"--start-timeout" && i + 1 < args.size())
            startTimeout = args[++i].toInt(&ok);
        else
            ok = false;
        if (!ok || pid < 0 || timeout < 0 || startTimeout < 0) {
            std::fputs("usage: brisavent-helper --wait-pid PID [--timeout SECONDS] [--start-timeout SECONDS]\n", stderr);
            return 2;
        }
    }
    return THelper().Run(pid, timeout, startTimeout);
}
