#pragma once
// The errors of the object repository and of the back ends: a catalogue message and its number.

#include <QString>
#include <QByteArray>

#include <exception>

namespace brisavent {

class TMetaDBException : public std::exception {
public:
    TMetaDBException(const QString& Message, int HelpContext);
    const char* what() const noexcept override { return v_Utf8.constData(); }
    const QString& Message() const { return v_Message; }
    // The catalogue number of the message.
    int HelpContext() const { return v_HelpContext; }

    // Raises catalogue message MsgNr with "$1".."$3" filled; an empty parameter fills its
    // placeholder with an empty text, so no placeholder is ever left in the message.
    [[noreturn]] static void MetaRaise(int MsgNr, const QString& Param1 = {}, const QString& Param2 = {},
                                       const QString& Param3 = {});
    // The message text MetaRaise would carry.
    static QString MessageText(int MsgNr, const QString& Param1, const QString& Param2, const QString& Param3);

private:
    QString v_Message;
    QByteArray v_Utf8;
    int v_HelpContext;
};

// Failures of server databases.
class TMetaServerException : public TMetaDBException {
public:
    using TMetaDBException::TMetaDBException;
    [[noreturn]] static void MetaRaise(int MsgNr, const QString& Param1 = {}, const QString& Param2 = {},
                                       const QString& Param3 = {});
};

} // namespace brisavent
