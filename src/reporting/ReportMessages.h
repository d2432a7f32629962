#pragma once
// Numbers of the catalogue messages that the reporting engine shows (data/messages.txt).

#include "MessageIds.h"

namespace brisavent {

// "Cannot create a pdf report as a file with the same name is open. ..." (a lock of another program)
inline constexpr int MsgPdfFileLocked = msg::CannotCreateAPdfReport;
// "The pdf report has been successfully saved."
inline constexpr int MsgPdfSaved = msg::ThePdfReportHasBeen;
// "The pdf report cannot be saved as "$1": the folder does not exist or may not be written ($2)."
inline constexpr int MsgPdfFolderNotWritable = msg::ThePdfReportCannotBe;
// "The pdf report "$1" could not be written completely ($2). An earlier file of that name is unchanged."
inline constexpr int MsgPdfNotWritten = msg::ThePdfReportCouldNot;

} // namespace brisavent
