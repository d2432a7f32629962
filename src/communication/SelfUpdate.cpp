#include "SelfUpdate.h"

#include "ClVersion.h"
#include "SettingsManager.h"
#include "UpdateLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSet>

#include <unistd.h>

namespace brisavent {

namespace {

const QString kRenew = QStringLiteral("Renew");

// Set and read on the user-interface thread (a download takes a copy to its worker).
QByteArray g_ReleaseKey;

QString Canonical(const QString& Path)
{
    const QString canonical = QFileInfo(Path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(Path).absoluteFilePath() : canonical;
}

} // namespace

QString TSelfUpdate::ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString TSelfUpdate::RunningFile()
{
    return QCoreApplication::applicationFilePath();
}

QString TSelfUpdate::NewProgramName(const Cls_Version& Version)
{
    return QLatin1String(ProgramFile) + Version.GetFileNameVersion();
}

void TSelfUpdate::SetReleaseKey(const QByteArray& PublicKey)
{
    g_ReleaseKey = PublicKey;
}

QByteArray TSelfUpdate::ReleaseKey()
{
    return g_ReleaseKey;
}

void TSelfUpdate::AtStart(const QString& Folder, const QString& Running)
{
    const QString marker = qEnvironmentVariable(StartedMarkerVariable);
    if (marker.isEmpty()) {
        RemoveUpdateLeftovers(Folder, Running);
        return;
    }
    // Programs this one starts (the local server, a later helper) are not the new version.
    qunsetenv(StartedMarkerVariable);
    QFile file(marker);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                         file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n') > 0;
    file.close();
    platform::AppendUpdateLog(written ? QStringLiteral("%1 (process %2) started and says so")
                                            .arg(Running)
                                            .arg(QCoreApplication::applicationPid())
                                      : QStringLiteral("%1 started but cannot write %2: %3").arg(Running, marker, file.errorString()));
}

QStringList TSelfUpdate::RemoveUpdateLeftovers(const QString& Folder, const QString& Running)
{
    QStringList removed;
    const QString running = Canonical(Running);
    for (const char* name : {HelperFile, OldProgramFile}) {
        const QString path = QDir(Folder).filePath(QLatin1String(name));
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (Canonical(path) == running)
            continue;
        if (QFile::remove(path))
            removed << QLatin1String(name);
    }
    return removed;
}

void TSelfUpdate::SaveRenewInfo(const QString& NewName, const QString& OldName)
{
    TSettingsManager::SetKey(kRenew, QStringLiteral("NewVersion"), NewName);
    TSettingsManager::SetKey(kRenew, QStringLiteral("OldVersion"), OldName);
}

bool TSelfUpdate::WriteHelper(const QString& Folder, const QString& Source, QString& Error)
{
    const QString target = QDir(Folder).filePath(QLatin1String(HelperFile));
    const auto failed = [&](const QString& Why) {
        Error = Why;
        platform::AppendUpdateLog(QStringLiteral("update failed: cannot write the helper %1: %2").arg(target, Why));
        return false;
    };
    QFile source(Source);
    if (!source.open(QIODevice::ReadOnly))
        return failed(source.errorString());
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.readAll()) != source.size() || !file.commit())
        return failed(file.errorString());
    if (!QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther))
        return failed(QStringLiteral("cannot make %1 executable").arg(target));
    return true;
}

bool TSelfUpdate::RunUpdateHelper(const QString& Folder, QString& Error)
{
    const QString helper = QDir(Folder).filePath(QLatin1String(HelperFile));
    QProcess process;
    process.setProgram(helper);
    process.setArguments({QStringLiteral("--wait-pid"), QString::number(QCoreApplication::applicationPid())});
    process.setWorkingDirectory(Folder);
    // The helper and the programs it starts outlive this one, and whatever read its output (a
    // terminal, a pipe) may be gone by then: their steps go to the update log instead.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        Error = QStringLiteral("cannot start %1").arg(helper);
        platform::AppendUpdateLog(QStringLiteral("update failed: %1").arg(Error));
        return false;
    }
    platform::AppendUpdateLog(QStringLiteral("started the update helper %1; the program closes").arg(helper));
    return true;
}

std::optional<TUpdateFailure> TSelfUpdate::FailureOf(const QString& NewName)
{
    const QString version = TSettingsManager::GetKey(kRenew, QStringLiteral("FailedVersion"), QString());
    if (version.isEmpty() || version != NewName)
        return std::nullopt;
    return TUpdateFailure{version, TSettingsManager::GetKey(kRenew, QStringLiteral("FailedReason"), QString())};
}

void TSelfUpdate::ClearFailure()
{
    if (TSettingsManager::GetKey(kRenew, QStringLiteral("FailedVersion"), QString()).isEmpty())
        return;
    TSettingsManager::SetKey(kRenew, QStringLiteral("FailedVersion"), QString());
    TSettingsManager::SetKey(kRenew, QStringLiteral("FailedReason"), QString());
}

bool TSelfUpdate::WasInstalled(const QString& NewName)
{
    return !NewName.isEmpty() && TSettingsManager::GetKey(kRenew, QStringLiteral("InstalledVersion"), QString()) == NewName;
}

bool TSelfUpdate::IsInstalledByPackage(const QString& File)
{
    const QFileInfo info(File);
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
        return true;
    // dpkg names each file of a package by its absolute path, one a line; the program may have
    // been started through a link, so its real path is looked for too.
    const QSet<QByteArray> paths{QFile::encodeName(info.absoluteFilePath()), QFile::encodeName(Canonical(File))};
    const QString admin = qEnvironmentVariable("DPKG_ADMINDIR", QStringLiteral("/var/lib/dpkg"));
    const QDir lists(admin + QStringLiteral("/info"));
    for (const QFileInfo& list : lists.entryInfoList({QStringLiteral("*.list")}, QDir::Files)) {
        QFile file(list.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd())
            if (paths.contains(file.readLine().trimmed()))
                return true;
    }
    return false;
}

} // namespace brisavent
