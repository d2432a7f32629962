#include "SelfUpdate.h"

#include "ClVersion.h"
#include "SettingsManager.h"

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
    QFile source(Source);
    if (!source.open(QIODevice::ReadOnly)) {
        Error = source.errorString();
        return false;
    }
    const QString target = QDir(Folder).filePath(QLatin1String(HelperFile));
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.readAll()) != source.size() || !file.commit()) {
        Error = file.errorString();
        return false;
    }
    if (!QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther)) {
        Error = QStringLiteral("cannot make %1 executable").arg(target);
        return false;
    }
    return true;
}

bool TSelfUpdate::RunUpdateHelper(const QString& Folder, QString& Error)
{
    const QString helper = QDir(Folder).filePath(QLatin1String(HelperFile));
    const QStringList args{QStringLiteral("--wait-pid"), QString::number(QCoreApplication::applicationPid())};
    if (!QProcess::startDetached(helper, args, Folder)) {
        Error = QStringLiteral("cannot start %1").arg(helper);
        return false;
    }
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
