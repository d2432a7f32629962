#pragma once
// The program's own messages (data/messages.txt, line n = message n; they follow the catalogue's
// 701 numbered texts) that code refers to by name. The parameters each one takes are given with it.

namespace brisavent {

// The program's update: the download, its checks, and an update that failed.
inline constexpr int kMsgDownloadNoAnswer = 702;     // $1 server
inline constexpr int kMsgDownloadRefused = 703;      // $1 status, $2 file
inline constexpr int kMsgDownloadNoChecksum = 704;   // $1 file
inline constexpr int kMsgDownloadIncomplete = 705;   // $1 file, $2 bytes received, $3 bytes announced
inline constexpr int kMsgDownloadChecksum = 706;     // $1 file
inline constexpr int kMsgDownloadNotProgram = 707;   // $1 file
inline constexpr int kMsgDownloadCannotWrite = 708;  // $1 path, $2 reason
inline constexpr int kMsgDownloadCancelled = 709;
inline constexpr int kMsgUpdateFailed = 710;         // $1 new file, $2 what the helper reported
inline constexpr int kMsgDownloadProgress = 711;     // $1 MB received, $2 MB in all
inline constexpr int kMsgHelperNotStarted = 712;     // $1 reason
inline constexpr int kMsgUpdateNotNewer = 713;       // $1 file

// The servers' transport and answers; $1 the database's logical name.
inline constexpr int kMsgConnectionClosed = 714;  // closed before the answer was complete
inline constexpr int kMsgAnswerTooLarge = 715;
inline constexpr int kMsgAnswerTooSlow = 716;     // the request's deadline passed
inline constexpr int kMsgRedirectRefused = 717;   // sent on to another origin
inline constexpr int kMsgAnswerUnreadable = 718;  // not well-formed, nested too deeply, values that do not read
// A read the server answered with a refusal; $1 the table, $2 the database.
inline constexpr int kMsgReadRefused = 719;

// Store files; $1 the database's logical name, $2 the file name.
inline constexpr int kMsgNotRegularFile = 720;       // a folder, pipe or device, for reading or as a save target
inline constexpr int kMsgFileOfOtherDatabase = 721;  // $3 the database whose tables the file holds
inline constexpr int kMsgFileWithoutTables = 722;
inline constexpr int kMsgUnknownFileVersion = 723;   // $3 the file's version
inline constexpr int kMsgDamagedFile = 724;

// The sizing of a range: candidate rows left out because a value is not a finite number; $1 how many.
inline constexpr int kMsgSizesNotComputed = 725;

} // namespace brisavent
