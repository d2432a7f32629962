#include "Paths.h"

#include <QDir>
#include <QFileInfo>

namespace brisavent::platform {

namespace {
QString EnvPath(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    // Relative values are invalid for XDG variables and are ignored, as the XDG rules say.
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}
}

QString ConfigHome()
{
    const QString xdg = EnvPath("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
}

QString DataDir()
{
    const QString own = EnvPath("BRISAVENT_DATA_DIR");
    if (!own.isEmpty())
        return own;
    const QString xdg = EnvPath("XDG_DATA_HOME");
    const QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg;
    return base + QStringLiteral("/Brisavent");
}

QString SampleCatalogueDir()
{
    const QString exeDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString& candidate : {exeDir + QStringLiteral("/../share/brisavent/catalogue"),
                                     QStringLiteral(BRISAVENT_SOURCE_DATA "/catalogue")})
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    return {};
}

} // namespace brisavent::platform
