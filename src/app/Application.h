#pragma once
// The application object: routes every exception that reaches the event loop to a handler
// (the main window's fatal error panel) instead of letting it end the process unseen.

#include <QApplication>

#include <functional>

namespace brisavent {

class TBrisaventApplication : public QApplication {
public:
    // Called with the failure's text and its message number (0 when it has none).
    using FatalHandler = std::function<void(const QString& Text, int MsgNr)>;

    TBrisaventApplication(int& argc, char** argv);
    void SetFatalHandler(FatalHandler Handler) { v_Fatal = std::move(Handler); }
    bool notify(QObject* Receiver, QEvent* Event) override;

private:
    void Report(const QString& Text, int MsgNr);
    FatalHandler v_Fatal;
    bool v_Reporting = false;
};

} // namespace brisavent
