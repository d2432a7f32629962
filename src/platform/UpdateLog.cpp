#include "UpdateLog.h"

#include "Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace brisavent::platform {

QString UpdateLogPath()
{
    return DataDir() + QStringLiteral("/update.log");
}

void AppendUpdateLog(const QString& Line)
{
    QDir().mkpath(DataDir());
    QFile file(UpdateLogPath());
    // One write per line, appended: the program and the helper may both write to it.
    if (!file.open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString line = Line;
    line.replace(u'\n', u' ');
    file.write((QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

} // namespace brisavent::platform
