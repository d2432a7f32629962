#include "MetaException.h"

#include "MsgManager.h"

namespace brisavent {

TMetaDBException::TMetaDBException(const QString& Message, int HelpContext)
    : v_Message(Message), v_Utf8(Message.toUtf8()), v_HelpContext(HelpContext)
{
}

QString TMetaDBException::MessageText(int MsgNr, const QString& Param1, const QString& Param2, const QString& Param3)
{
    // Every placeholder is filled, an empty parameter with an empty text: a message never shows
    // "$1" to the user, whichever of its parameters happen to be empty.
    const QStringList params{Param1, Param2, Param3};
    QString text = TBaseMsg::GetUnicodeString(MsgNr, &params);
    // Before the program installs its message source the English catalogue text still explains
    // the error.
    if (text.isEmpty())
        text = FillPlaceholders(TMessageCatalogue::EnglishText(MsgNr), params);
    return text;
}

void TMetaDBException::MetaRaise(int MsgNr, const QString& Param1, const QString& Param2, const QString& Param3)
{
    throw TMetaDBException(MessageText(MsgNr, Param1, Param2, Param3), MsgNr);
}

void TMetaServerException::MetaRaise(int MsgNr, const QString& Param1, const QString& Param2, const QString& Param3)
{
    throw TMetaServerException(MessageText(MsgNr, Param1, Param2, Param3), MsgNr);
}

} // namespace brisavent
