#pragma once
// Numbers of the catalogue messages that the reporting engine shows (data/messages.txt).

namespace brisavent {

// "Cannot create a pdf report as a file with the same name is open. ..." (a lock of another program)
inline constexpr int MsgPdfFileLocked = 578;
// "The pdf report has been successfully saved."
inline constexpr int MsgPdfSaved = 618;
// "The pdf report cannot be saved as "$1": the folder does not exist or may not be written ($2)."
inline constexpr int MsgPdfFolderNotWritable = 759;
// "The pdf report "$1" could not be written completely ($2). An earlier file of that name is unchanged."
inline constexpr int MsgPdfNotWritten = 760;

} // namespace brisavent
