#pragma once
// The text of brisavent-server's own messages (their numbers are in MessageNumbers.h). The
// server answers in English: it serves clients of every language, and its log and its complaints
// at start are read by whoever runs it.

#include "MessageNumbers.h"
#include "MsgManager.h"

#include <QString>
#include <QStringList>

namespace brisavent::backend {

// The English text of message MsgNr with its placeholders filled.
inline QString ServerText(int MsgNr, const QStringList& Params = {})
{
    return FillPlaceholders(TMessageCatalogue::EnglishText(MsgNr), Params);
}

} // namespace brisavent::backend
