#pragma once
// The update log: "update.log" in the data folder, one line per step of a program update (the
// download and its checks in the program, the swap of the files in the helper), failures included,
// each line with its UTC time. Readable by its owner alone.

#include <QString>

namespace brisavent::platform {

// The log's path: DataDir()/update.log.
QString UpdateLogPath();
// Appends Line to the log; a log that cannot be written is left alone (the update goes on).
void AppendUpdateLog(const QString& Line);

} // namespace brisavent::platform
