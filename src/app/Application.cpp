/*
 * Catches any exception that escapes an event handler in notify and counts that event as
 * unhandled. It hands the exception's text, with message number 0, to the handler SetFatalHandler
 * installed. With no handler, or while the handler is already running, the text goes to stderr
 * instead.
 */
#include "Application.h"

#include <cstdio>
#include <exception>

namespace brisavent {

TBrisaventApplication::TBrisaventApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TBrisaventApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& e) {
        Report(QString::fromUtf8(e.what()), 0);
    } catch (...) {
        Report(QStringLiteral("Unknown failure"), 0);
    }
    return false;
}

void TBrisaventApplication::Report(const QString& Text, int MsgNr)
{
    // A failure while the handler itself runs must not recurse into it.
    if (v_Fatal && !v_Reporting) {
        v_Reporting = true;
        v_Fatal(Text, MsgNr);
        v_Reporting = false;
        return;
    }
    std::fprintf(stderr, "brisavent: %s\n", qPrintable(Text));
}

} // namespace brisavent
