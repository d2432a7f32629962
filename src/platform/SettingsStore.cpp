#include "SettingsStore.h"

#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

namespace brisavent::platform {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An empty section is the application's own level: QSettings keeps such values in [General].
void EnterSection(QSettings& s, const QString& section)
{
    if (!section.isEmpty())
        s.beginGroup(section);
}

// Creates the file with owner-only permissions before QSettings writes it: QSettings saves
// through a temporary file that takes over the permissions of the file it replaces.
bool EnsureFile(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

TSettingsStore::TSettingsStore(const QString& Vendor, const QString& Application)
    : v_FilePath(ConfigHome() + QLatin1Char('/') + Vendor + QLatin1Char('/') + Application + QStringLiteral(".conf"))
{
}

std::optional<QString> TSettingsStore::Read(const QString& Section, const QString& Item) const
{
    if (!QFileInfo::exists(v_FilePath))
        return std::nullopt;
    QSettings s(v_FilePath, QSettings::IniFormat);
    EnterSection(s, Section);
    const QVariant v = s.value(Item);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

bool TSettingsStore::Write(const QString& Section, const QString& Item, const QString& Value) const
{
    return WriteAll({{Section, Item, Value}});
}

bool TSettingsStore::WriteAll(const std::vector<TValue>& Values) const
{
    if (!EnsureFile(v_FilePath))
        return false;
    {
        QSettings s(v_FilePath, QSettings::IniFormat);
        for (const TValue& v : Values) {
            EnterSection(s, v.Section);
            s.setValue(v.Item, v.Value);
            if (!v.Section.isEmpty())
                s.endGroup();
        }
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    QFile::setPermissions(v_FilePath, kOwnerOnly);
    return true;
}

} // namespace brisavent::platform
