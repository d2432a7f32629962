// brisavent-helper: puts a downloaded program version in place of the running one.
//
// The program writes this helper into its own folder, notes the downloaded file and its own file
// name in the settings (section "Renew": "NewVersion", "OldVersion"), starts the helper with its
// process id and closes. The helper works in its own folder, whatever folder it was started from:
//   1. waits until the program's process has ended (at most a time-out);
//   2. renames the old program to "brisavent_Old";
//   3. renames the downloaded file to "brisavent";
//   4. starts "brisavent".
// When a step after the first rename fails, the old program is put back under its own name and
// started again, so the user is never left without a program. Every step and failure is written
// to "update.log" in the data folder; a failure is also noted in the settings ("FailedVersion",
// "FailedReason") for the program to report at its next start, a success as "InstalledVersion".
//
// Usage: brisavent-helper --wait-pid PID [--timeout SECONDS]

#include "Paths.h"
#include "SettingsStore.h"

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

#include <sys/types.h>
#include <unistd.h>

using namespace brisavent::platform;

namespace {

const QString kSection = QStringLiteral("Renew");
const QString kProgram = QStringLiteral("brisavent");
const QString kOldProgram = QStringLiteral("brisavent_Old");

// The failure reasons are texts of the program's term table, so the program shows them translated.
const QString kReasonNotEnded = QStringLiteral("The program did not end in time.");
const QString kReasonOldRename = QStringLiteral("Cannot rename Brisavent (old version)");
const QString kReasonNewRename = QStringLiteral("Cannot rename Brisavent (new version)");
const QString kReasonNotStarted = QStringLiteral("The new version could not be started.");

class THelper {
public:
    THelper() : v_Store(QStringLiteral("Delmaro"), QStringLiteral("Brisavent")) {}

    int Run(qint64 Pid, int TimeoutSeconds)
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
        if (!Start(kProgram)) {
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

    static void Log(const QString& Line)
    {
        const QString dir = DataDir();
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/update.log"));
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.write((QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + Line + QLatin1Char('\n'))
                           .toUtf8());
        }
    }

    TSettingsStore v_Store;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    qint64 pid = 0;
    int timeout = 60;
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == u"--wait-pid" && i + 1 < args.size())
            pid = args[++i].toLongLong(&ok);
        else if (args[i] == u"--timeout" && i + 1 < args.size())
            timeout = args[++i].toInt(&ok);
        else
            ok = false;
        if (!ok || pid < 0 || timeout < 0) {
            std::fputs("usage: brisavent-helper --wait-pid PID [--timeout SECONDS]\n", stderr);
            return 2;
        }
    }
    return THelper().Run(pid, timeout);
}
