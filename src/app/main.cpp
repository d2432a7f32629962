// brisavent: the desktop application.

#include "AppMetaData.h"
#include "Application.h"
#include "ClVersion.h"
#include "FormTranslation.h"
#include "Frame_ShortMessage.h"
#include "MainUI.h"
#include "MsgManager.h"
#include "Paths.h"
#include "PreferenceStores.h"
#include "SelfUpdate.h"
#include "SettingsManager.h"
#include "SingleInstance.h"
#include "MessageNumbers.h"
#ifdef BRISAVENT_WEBENGINE
#include "WebBrowser.h"
#endif

#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <string_view>

#include <sys/socket.h>
#include <unistd.h>

using namespace brisavent;

namespace {
// The end of the desktop session (SIGTERM, SIGHUP) or Ctrl+C ends the event loop normally, so
// that the settings are saved and the local server is stopped as on a normal close. The handler
// only writes a byte; the event loop reads it.
int g_SignalPipe[2] = {-1, -1};
bool g_EndRequested = false;

void OnEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_SignalPipe[1], &byte, 1);
}

void EndOnSignals(QObject* Parent, TFrm_Brisavent& Window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_SignalPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = &OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
    auto* notifier = new QSocketNotifier(g_SignalPipe[0], QSocketNotifier::Read, Parent);
    QObject::connect(notifier, &QSocketNotifier::activated, Parent, [&Window] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_SignalPipe[0], &byte, 1);
        // Quitting ends only loops that run now: a request during start-up is remembered too.
        g_EndRequested = true;
        // Quitting closes the window, which a logged-in user's window refuses; the end of the
        // session is not to be refused.
        Window.EndSession();
        TBrisaventApplication::quit();
    });
}

// A second start on the same data folder: the running program comes forward and says so in its
// window; this one says it on its standard error and ends. When the running program does not
// answer (it is busy, or still starting), a box says it here.
int SayAlreadyRunning(const TSingleInstance& Instance, const QString& File)
{
    const bool answered = Instance.ActivateRunning(3000, File);
    TSettingsManager::LoadSettings();
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    const QString text = TBaseMsg::GetUnicodeString(msg::AlreadyRunning);
    std::fprintf(stderr, "brisavent: %s\n", qPrintable(text));
    if (!answered) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Brisavent"), text, QMessageBox::Ok);
        FormToTranslate(&box, TPreferences::GetLanguageIndex());
        box.exec();
    }
    return 0;
}

// --help and --version are answered before anything needs a display.
constexpr const char* kHelp =
    "Usage: brisavent [OPTION] [FILE]\n"
    "The desktop program of Brisavent: choice, sizing and placement of a manufacturer's air diffusers,\n"
    "jet simulation in the rooms' sections, plan, elevation and 3D views, and the project report.\n"
    "\n"
    "FILE is opened once the user has logged in: an exchange file (*.exp) is imported with its client\n"
    "and its first project opens; a project file (*.bfs) opens as the content of the user's project\n"
    "of the same name.\n"
    "\n"
    "Options:\n"
    "  -h, --help       print this help and end\n"
    "  -v, --version    print the program's version and end\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are accepted as well.\n"
    "\n"
    "Environment:\n"
    "  BRISAVENT_DATA_DIR        the data folder, instead of $XDG_DATA_HOME/Brisavent\n"
    "  BRISAVENT_PRODUCT_SERVER  the product server's address, instead of the settings'\n"
    "  BRISAVENT_PORTAL          the customer portal's address, instead of the settings'\n"
    "\n"
    "Preferences are kept in $XDG_CONFIG_HOME/Delmaro/Brisavent.conf. One program runs per data folder.\n";

// The file named on the command line, after Qt took its own options; empty when there is none.
QString FileArgument(const QStringList& Arguments)
{
    for (const QString& arg : Arguments.mid(1))
        if (!arg.startsWith(u'-'))
            return QFileInfo(arg).absoluteFilePath();
    return {};
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version" || arg == "-v") {
            std::printf("brisavent %s\n", qPrintable(Cls_Version::Version2String(TAppMetaData::ProgramVersion)));
            return 0;
        }
    }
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
    InstallEmbeddedBrowser();
#endif
    TBrisaventApplication::setApplicationName(QStringLiteral("Brisavent"));
    TBrisaventApplication::setOrganizationName(QStringLiteral("Delmaro"));
    // The desktop matches the window to its menu entry (and icon) by that entry's name.
    TBrisaventApplication::setDesktopFileName(QStringLiteral("com.delmaro.brisavent"));
    // The key this build trusts for its updates (the build's BRISAVENT_RELEASE_KEY).
    TSelfUpdate::SetReleaseKey(QByteArray::fromBase64(QByteArrayLiteral(BRISAVENT_RELEASE_KEY)));
    // One program per data folder: two would each start a server on the same database.
    const QString file = FileArgument(TBrisaventApplication::arguments());
    TSingleInstance instance(platform::DataDir());
    if (!instance.Acquire())
        return SayAlreadyRunning(instance, file);
    TFrm_Brisavent window;
    window.SetFileToOpen(file);
    // A later start that names a file hands it over, and the file opens here.
    instance.SetActivation([&window](const QString& File) {
        window.BringToFront();
        if (File.isEmpty())
            window.ShortError()->ShowNotice(TNoticeKind::Info, msg::StartedAgain);
        else
            window.OpenFile(File);
    });
    app.SetFatalHandler([&window](const QString& text, int) { window.ShowFatalError(text); });
    EndOnSignals(&app, window);
    window.StartUp();
    window.ShowOnScreen();
    if (g_EndRequested)
        return 0;
    return TBrisaventApplication::exec();
}
