#pragma once
// Opening files whose names come from users, settings or the command line. Only regular files
// are read or replaced: opening a named pipe waits for a writer for ever, a device can deliver
// endless bytes or be replaced by a save, and a folder holds no data.

#include <QFile>
#include <QString>

namespace brisavent::platform {

enum class TOpenResult {
    Opened,
    Missing,      // nothing of that name
    NotRegular,   // a folder, pipe, socket or device (after following symbolic links)
    Failed,       // a regular file that could not be opened (rights, for one)
};

// Opens Path read-only into File when it is a regular file. The kind is checked on the opened
// file as well, so a file swapped for a pipe between the check and the open is still refused.
TOpenResult OpenRegularFile(QFile& File, const QString& Path);

// Whether a save may replace Path: nothing exists there yet, or a regular file does.
bool IsRegularOrAbsent(const QString& Path);

// Whether A and B name one file: the same device and inode, whatever symbolic or hard links lead
// there. False when either is missing.
bool IsSameFile(const QString& A, const QString& B);

// Whether another program holds a lock on the existing file Path (a lock that keeps others from
// writing it, as document viewers and office programs take). False when there is no such file.
bool IsLockedByOther(const QString& Path);

} // namespace brisavent::platform
