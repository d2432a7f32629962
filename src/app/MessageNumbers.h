#pragma once
// Catalogue messages (data/messages.txt, line n = message n) that code refers to by name. The
// parameters each one takes are given with it.

namespace brisavent {

// The servers' transport and answers; $1 the database's logical name.
inline constexpr int kMsgConnectionClosed = 702;  // closed before the answer was complete
inline constexpr int kMsgAnswerTooLarge = 703;
inline constexpr int kMsgAnswerTooSlow = 704;     // the request's deadline passed
inline constexpr int kMsgRedirectRefused = 705;   // sent on to another origin
inline constexpr int kMsgAnswerUnreadable = 706;  // not well-formed, nested too deeply, values that do not read
// A read the server answered with a refusal; $1 the table, $2 the database.
inline constexpr int kMsgReadRefused = 707;

// Store files; $1 the database's logical name, $2 the file name.
inline constexpr int kMsgNotRegularFile = 708;       // a folder, pipe or device, for reading or as a save target
inline constexpr int kMsgFileOfOtherDatabase = 709;  // $3 the database whose tables the file holds
inline constexpr int kMsgFileWithoutTables = 710;
inline constexpr int kMsgUnknownFileVersion = 711;   // $3 the file's version
inline constexpr int kMsgDamagedFile = 712;

} // namespace brisavent
