#pragma once
// Numbered messages: the catalogue compiled into the program and the process-wide message source.

#include <QString>
#include <QStringList>

#include <functional>

namespace brisavent {

// The source of numbered messages: (number, parameters) -> text. Parameters may be null.
using CB_LoadStringFunc = std::function<QString(int MsgNr, const QStringList* TheParams)>;

// The process-wide message source. Until a source is installed every message is empty.
class TBaseMsg {
public:
    TBaseMsg() = delete;
    static void SetLoadFunction(CB_LoadStringFunc LoadFunc);
    static QString GetUnicodeString(int MsgNr, const QStringList* TheParams = nullptr);
    static QString GetUnicodeString(int MsgNr, const QStringList& TheParams) { return GetUnicodeString(MsgNr, &TheParams); }
};

// The message catalogue: the English design texts, numbered from 1.
class TMessageCatalogue {
public:
    TMessageCatalogue() = delete;
    static int Count();
    // The English text of message MsgNr; empty outside 1..Count().
    static QString EnglishText(int MsgNr);
    // Message MsgNr translated into the language with index LanguageIndex (1..5),
    // with its placeholders filled. An unknown number gives an empty text.
    static QString GetUnicodeString(int MsgNr, const QStringList* TheParams, int LanguageIndex);
    // The source the program installs until the catalogue screen exists: the current language of
    // the preference store.
    static QString CurrentLanguageString(int MsgNr, const QStringList* TheParams);
};

// Fills "$1", "$2", "$3" ... in one left-to-right pass: each placeholder that has a parameter is
// replaced once, and the text a parameter brings in is never searched again, so "$2" inside the
// first parameter stays as the user typed it. With parameters, one without its own is left
// empty; surplus parameters are ignored.
QString FillPlaceholders(const QString& Template, const QStringList& Params);

} // namespace brisavent
