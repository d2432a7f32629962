#include "RegularFile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brisavent::platform {

#ifdef Q_OS_UNIX

namespace {

// The kind of what Path names, following symbolic links: Opened for a regular file.
TOpenResult KindOf(const QString& Path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TOpenResult::Missing : TOpenResult::Failed;
    return S_ISREG(st.st_mode) ? TOpenResult::Opened : TOpenResult::NotRegular;
}

} // namespace

TOpenResult OpenRegularFile(QFile& File, const QString& Path)
{
    if (Path.isEmpty())
        return TOpenResult::Missing;
    if (const TOpenResult kind = KindOf(Path); kind != TOpenResult::Opened)
        return kind;
    // Without blocking: should a pipe have taken the file's place meanwhile, the open returns at
    // once and the check below refuses it.
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TOpenResult::Missing : TOpenResult::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TOpenResult::NotRegular;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !File.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return TOpenResult::Failed;
    }
    return TOpenResult::Opened;
}

bool IsRegularOrAbsent(const QString& Path)
{
    const TOpenResult kind = KindOf(Path);
    return kind == TOpenResult::Opened || kind == TOpenResult::Missing;
}

bool IsSameFile(const QString& A, const QString& B)
{
    struct stat a {}, b {};
    return !A.isEmpty() && !B.isEmpty() && ::stat(QFile::encodeName(A).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(B).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

#else

bool IsSameFile(const QString& A, const QString& B)
{
    const QString a = QFileInfo(A).canonicalFilePath(), b = QFileInfo(B).canonicalFilePath();
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

TOpenResult OpenRegularFile(QFile& File, const QString& Path)
{
    const QFileInfo info(Path);
    if (Path.isEmpty() || !info.exists())
        return TOpenResult::Missing;
    if (!info.isFile())
        return TOpenResult::NotRegular;
    File.setFileName(Path);
    return File.open(QIODevice::ReadOnly) ? TOpenResult::Opened : TOpenResult::Failed;
}

bool IsRegularOrAbsent(const QString& Path)
{
    const QFileInfo info(Path);
    return !info.exists() || info.isFile();
}

#endif

bool IsLockedByOther(const QString& Path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(Path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Would a write lock over the whole file be granted? A lock of another process says no.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
#else
    // Elsewhere a locked file shows as a file that cannot be opened for writing.
    QFile file(Path);
    return file.exists() && !file.open(QIODevice::ReadWrite) && file.error() == QFileDevice::OpenError;
#endif
}

} // namespace brisavent::platform
