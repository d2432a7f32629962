#pragma once
// The numbers of brisavent-server's own messages in the message catalogue, and their text. The
// server answers in English: it serves clients of every language, and its log and its complaints
// at start are read by whoever runs it.

#include "MsgManager.h"

#include <QString>
#include <QStringList>

namespace brisavent::backend {

inline constexpr int kMsgStorageFailed = 702;          // a 500 answer; the cause goes to the log
inline constexpr int kMsgDatabaseDamaged = 703;        // $1 file, $2 what SQLite's check found
inline constexpr int kMsgAddressInUse = 704;           // $1 address:port
inline constexpr int kMsgTooManyLogins = 705;          // $1 seconds to wait
inline constexpr int kMsgPasswordControls = 706;
inline constexpr int kMsgFormNotUtf8 = 707;
inline constexpr int kMsgFieldTwice = 708;             // $1 field
inline constexpr int kMsgAnswerTooLarge = 709;         // $1 bytes
inline constexpr int kMsgServerBusy = 710;
inline constexpr int kMsgRequestTooSlow = 711;
inline constexpr int kMsgEncodingUnsupported = 712;
inline constexpr int kMsgVersionUnsupported = 713;

// The English text of message MsgNr with its placeholders filled.
inline QString ServerText(int MsgNr, const QStringList& Params = {})
{
    return FillPlaceholders(TMessageCatalogue::EnglishText(MsgNr), Params);
}

} // namespace brisavent::backend
