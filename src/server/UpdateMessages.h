#pragma once
// The messages of a program update: the download, its checks, and an update that failed.

namespace brisavent {

constexpr int kMsgDownloadNoAnswer = 702;     // $1 server
constexpr int kMsgDownloadRefused = 703;      // $1 status, $2 file
constexpr int kMsgDownloadNoChecksum = 704;   // $1 file
constexpr int kMsgDownloadIncomplete = 705;   // $1 file, $2 bytes received, $3 bytes announced
constexpr int kMsgDownloadChecksum = 706;     // $1 file
constexpr int kMsgDownloadNotProgram = 707;   // $1 file
constexpr int kMsgDownloadCannotWrite = 708;  // $1 path, $2 reason
constexpr int kMsgDownloadCancelled = 709;
constexpr int kMsgUpdateFailed = 710;         // $1 new file, $2 what the helper reported
constexpr int kMsgDownloadProgress = 711;     // $1 MB received, $2 MB in all
constexpr int kMsgHelperNotStarted = 712;     // $1 reason
constexpr int kMsgUpdateNotNewer = 713;       // $1 file

} // namespace brisavent
