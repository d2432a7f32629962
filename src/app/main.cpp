// brisavent: the desktop application.

#include "Application.h"
#include "MainUI.h"
#ifdef BRISAVENT_WEBENGINE
#include "WebBrowser.h"
#endif

#include <cstdio>

using namespace brisavent;

namespace {
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
}

int main(int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fputs("brisavent: there is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Run it on a desktop, or under a virtual display: xvfb-run -a brisavent\n",
                   stderr);
        return 1;
    }
#ifdef BRISAVENT_WEBENGINE
    PrepareEmbeddedBrowser();
#endif
    TBrisaventApplication app(argc, argv);
#ifdef BRISAVENT_WEBENGINE
    if (CanEmbedBrowser())
        TFrm_WebPage::SetBrowserFactory(&MakeEmbeddedBrowser);
#endif
    TBrisaventApplication::setApplicationName(QStringLiteral("Brisavent"));
    TBrisaventApplication::setOrganizationName(QStringLiteral("Delmaro"));
    TFrm_Brisavent window;
    app.SetFatalHandler([&window](const QString& text, int) { window.ShowFatalError(text); });
    window.StartUp();
    window.show();
    return TBrisaventApplication::exec();
}
