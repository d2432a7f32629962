#pragma once
// Numbers of the catalogue messages that the reporting engine shows (data/messages.txt).

namespace brisavent {

// "The pdf report cannot be saved as "$1": the folder does not exist or may not be written ($2)."
inline constexpr int MsgPdfFolderNotWritable = 759;
// "The pdf report "$1" could not be written completely ($2). An earlier file of that name is unchanged."
inline constexpr int MsgPdfNotWritten = 760;

} // namespace brisavent
