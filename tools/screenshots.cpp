// brisavent-screenshots OUTDIR: pictures of every step of the program at 1280 x 720, and of the
// login and Manage steps in all five languages, for the documentation and for looking at the
// screens. Run it on a display of at least 1280 x 720, for example
//   xvfb-run -a -s "-screen 0 1280x720x24" build/tools/brisavent-screenshots docs/screenshots
// It starts a local server in a temporary home of its own, logs in with the demo account and makes
// a few clients and projects there; nothing of the user's own data is touched.
// brisavent-screenshots --walk WIDTHxHEIGHT OUTDIR walks Connect, Manage, Configuration and the
// Product step's category and sizing screens in the five languages at that window size instead
// (walk-LANG-STEP.png), for checking that every text fits its control.

#include "AppMetaData.h"
#include "Application.h"
#include "ClClient.h"
#include "ClProduct.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSimProject.h"
#include "ProductCatalogue.h"
#include "ClUser.h"
#include "Frame_ClientOverview.h"
#include "Frame_Intro.h"
#include "Frame_ProjectOverview.h"
#include "Frame_ShortMessage.h"
#include "MainUI.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"
#include "Translation.h"
#include "MessageNumbers.h"
#ifdef BRISAVENT_WEBENGINE
#include "WebBrowser.h"
#endif

#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>

using namespace brisavent;

namespace {

// Keeps the event loop running for Ms milliseconds so that layouts, timers and repaints take
// effect. Each processEvents call is limited to 20 ms, so the deadline is checked often.
void Wait(int Ms)
{
    const QDeadlineTimer deadline(Ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Writes pictures of one window into one folder. Each Shoot prints the written path to standard
// output, or an error to standard error, and carries on either way.
class TShooter {
public:
    TShooter(TFrm_Brisavent& Window, QString Folder) : v_Window(Window), v_Folder(std::move(Folder)) {}

    // SettleMs is how long events are processed before the grab; main passes 4000 and 3000 for the
    // portal pages.
    void Shoot(const QString& Name, int SettleMs = 300)
    {
        Wait(SettleMs);
        QScreen* screen = v_Window.screen();
        const QRect at = v_Window.geometry();
        // The screen's picture of the window, so that the embedded browser is in it too.
        QPixmap picture = screen->grabWindow(0, at.x(), at.y(), at.width(), at.height());
        // If the screen grab fails or has a size other than the window's, the widget renders
        // itself instead.
        if (picture.isNull() || picture.size() != at.size())
            picture = v_Window.grab();
        const QString file = QDir(v_Folder).filePath(Name + QStringLiteral(".png"));
        if (!picture.save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        else
            std::printf("%s\n", qPrintable(file));
    }

private:
    TFrm_Brisavent& v_Window;
    QString v_Folder;
};

// Stores the language by the name of its 1-based index, then has the window translate itself.
void SetLanguage(TFrm_Brisavent& Window, int Language)
{
    TPreferences::SetLanguage(TTranslation::IndexToName(Language));
    Window.TranslateMain();
}

// The lower-case language name, used in file names such as connect-<code>.
QString Code(int Language)
{
    return TTranslation::IndexToName(Language).toLower();
}

// Fills the fields found by their object names and clicks Connect. It then polls every 50 ms for
// up to 60 s until the Manage step is selected, and reports whether it got there.
bool LogIn(TFrm_Brisavent& Window)
{
    Window.EnterStep(TFrm_Brisavent::Item_Login);
    Window.findChild<QLineEdit*>(QStringLiteral("Edt_Email"))->setText(QStringLiteral("demo@example.com"));
    Window.findChild<QLineEdit*>(QStringLiteral("Edt_Password"))->setText(QStringLiteral("demo1234"));
    Window.findChild<QPushButton*>(QStringLiteral("Btn_Connect"))->click();
    const QDeadlineTimer deadline(60000);
    while (Window.SelectedStep() != TFrm_Brisavent::Item_Manage && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Window.SelectedStep() == TFrm_Brisavent::Item_Manage;
}

// A few clients and projects, one with a long name and one with characters that look like markup.
void MakeRecords(Cls_User& User)
{
    // No picture for any record. In each row, the first text is the client and the next two are
    // its projects; nullptr means there is no project in that place.
    const TImageControl none{QImage(), 100, 100};
    const char* const clients[][3] = {
        {"Harbour & Co", "Lighthouse", "Quay offices"},
        {"Café & Co <script>alert(1)</script>", "Tom & Jerry's <b>canteen</b>", nullptr},
        {"Very Long Client Name of a Consulting Engineering Office in Lisbon", "Conference centre", "Museum"},
        {"Aardvark Client", "Depot", nullptr},
        {"Bolt Engineering", nullptr, nullptr},
    };
    for (const auto& row : clients) {
        Cls_Client* client = Cls_Client::SaveClient(User, nullptr, QString::fromUtf8(row[0]), QStringLiteral("+351 21 000 00 00"),
                                                    QStringLiteral("Rua Augusta 1, Lisboa"), none);
        for (int i = 1; i < 3; ++i)
            if (row[i])
                Cls_Project::SaveProject(*client, nullptr, 46000, QString::fromUtf8(row[i]), QStringLiteral("R-1"), QStringLiteral("V1.0"),
                                         QStringLiteral("Lisboa"), QStringLiteral("A project to show the screens."), none);
    }
}

// Says which texts of the window are cut off in that language.
void ReportCutTexts(QWidget& Window, const QString& Shot)
{
    // Each cut text is printed to standard output as "cut:", the shot's name and the text.
    for (const QString& cut : CutTexts(Window))
        std::printf("cut: %s %s\n", qPrintable(Shot), qPrintable(cut));
}

// The road of a user through the first steps, in every language, at the window's size.
int Walk(TFrm_Brisavent& Window, TShooter& Shooter)
{
    // Returns 1 if the login fails or the first project has no room. Otherwise it opens the first
    // available client and the first of its projects matched by "*".
    if (!LogIn(Window)) {
        std::fputs("the demo account could not log in\n", stderr);
        return 1;
    }
    MakeRecords(*Window.CurrentUser());
    Cls_Client* client = Window.CurrentUser()->GetAvailableClients(true).front().get();
    Window.OpenClient(client);
    Window.OpenProject(client->Match(QStringLiteral("*")).front());
    std::vector<Cls_Room*> rooms;
    Window.CurrentSimProject()->CollectRooms(rooms);
    if (rooms.empty()) {
        std::fputs("the project has no room\n", stderr);
        return 1;
    }
    // range may be null; then only the sizing shot and its report are skipped.
    Cls_Product* range = TProductCatalogue::GetRange(GK_Supply, 15); // TWQ, square swirl diffusers
    // Language indices run from 1 to LanguageCount; each step is shot as walk-<code>-<step>.png
    // and then checked for cut texts under the same name.
    for (int language = 1; language <= TTranslation::LanguageCount; ++language) {
        SetLanguage(Window, language);
        const QString code = QStringLiteral("walk-") + Code(language);
        Window.EnterStep(TFrm_Brisavent::Item_Login);
        Shooter.Shoot(code + QStringLiteral("-connect"));
        ReportCutTexts(Window, code + QStringLiteral("-connect"));
        Window.EnterStep(TFrm_Brisavent::Item_Manage);
        Shooter.Shoot(code + QStringLiteral("-manage"));
        ReportCutTexts(Window, code + QStringLiteral("-manage"));
        Window.EditProject(Window.CurrentProject());
        Shooter.Shoot(code + QStringLiteral("-project"));
        ReportCutTexts(Window, code + QStringLiteral("-project"));
        Window.OpenConfig();
        Shooter.Shoot(code + QStringLiteral("-configuration"));
        ReportCutTexts(Window, code + QStringLiteral("-configuration"));
        // The first room is opened before the Product step is entered.
        Window.OpenRoom(rooms.front());
        Window.EnterStep(TFrm_Brisavent::Item_Product);
        Shooter.Shoot(code + QStringLiteral("-product"));
        ReportCutTexts(Window, code + QStringLiteral("-product"));
        if (range) {
            Window.OpenRange(range);
            Shooter.Shoot(code + QStringLiteral("-sizing"));
        ReportCutTexts(Window, code + QStringLiteral("-sizing"));
        }
    }
    // The open project is saved and the simulation project closed before the walk returns 0.
    Window.SaveOpenProject(false);
    THandleProjects::CloseSimProject();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QSize walkSize;
    if (argc == 4 && QByteArray(argv[1]) == "--walk") {
        // For example, "1024x600" gives 1024 x 600. Text without an x leaves the size invalid, and
        // non-numbers give 0, so both fail the 640 x 480 minimum and exit with 2.
        const QList<QByteArray> size = QByteArray(argv[2]).split('x');
        if (size.size() == 2)
            walkSize = QSize(size[0].toInt(), size[1].toInt());
        if (walkSize.width() < 640 || walkSize.height() < 480) {
            std::fputs("usage: brisavent-screenshots --walk WIDTHxHEIGHT OUTDIR\n", stderr);
            return 2;
        }
        // OUTDIR moves into argv[1] and argc becomes 2, so the rest of main and the application
        // see only the folder.
        argv[1] = argv[3];
        argc = 2;
    }
    if (argc != 2) {
        std::fputs("usage: brisavent-screenshots [--walk WIDTHxHEIGHT] OUTDIR\n", stderr);
        return 2;
    }
    // Data and settings go under a temporary directory, which is removed when home goes out of
    // scope at the end of main. The variables are set before the application object is made.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qunsetenv("BRISAVENT_PRODUCT_SERVER");
#ifdef BRISAVENT_WEBENGINE
    // One call comes before the application object exists and the other after it.
    PrepareEmbeddedBrowser();
#endif
    TBrisaventApplication app(argc, argv);
#ifdef BRISAVENT_WEBENGINE
    InstallEmbeddedBrowser();
#endif
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Creates the folder with its parents. The result is not checked here; Shoot reports each file
    // it cannot write.
    QDir().mkpath(folder);
    // Only when the variable is unset or empty, the server program defaults to
    // ../src/brisavent-server relative to this executable's folder.
    if (qEnvironmentVariableIsEmpty("BRISAVENT_SERVER_PROGRAM"))
        qputenv("BRISAVENT_SERVER_PROGRAM", QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/brisavent-server")));

    TFrm_Brisavent window;
    window.StartUp(true);
    // The window is sized and placed at the screen's top-left, and the grab uses its geometry.
    // Waiting a second gives it time to start up.
    window.resize(walkSize.isValid() ? walkSize : QSize(1280, 720));
    window.move(0, 0);
    window.show();
    TShooter shooter(window, folder);
    Wait(1000);
    if (walkSize.isValid())
        return Walk(window, shooter);

    for (int language = 1; language <= TTranslation::LanguageCount; ++language) {
        SetLanguage(window, language);
        window.EnterStep(TFrm_Brisavent::Item_Login);
        shooter.Shoot(QStringLiteral("connect-") + Code(language));
    }
    // Create-account pages are shot for languages 1 and 2, with 4 seconds to settle.
    for (int language : {1, 2}) {
        SetLanguage(window, language);
        window.findChild<QPushButton*>(QStringLiteral("Btn_CreateAccount"))->click();
        shooter.Shoot(QStringLiteral("portal-create-account-") + Code(language), 4000);
    }
    SetLanguage(window, 1);
    window.findChild<QPushButton*>(QStringLiteral("Btn_ForgotPassword"))->click();
    shooter.Shoot(QStringLiteral("portal-forgot-password-en"), 3000);

    if (!LogIn(window)) {
        std::fputs("the demo account could not log in\n", stderr);
        return 1;
    }
    // This shot is taken before MakeRecords, so Manage has no records yet.
    shooter.Shoot(QStringLiteral("manage-empty"));
    MakeRecords(*window.CurrentUser());
    // For each language, Login and then Manage are entered before the shot.
    for (int language = 1; language <= TTranslation::LanguageCount; ++language) {
        SetLanguage(window, language);
        window.EnterStep(TFrm_Brisavent::Item_Login);
        window.EnterStep(TFrm_Brisavent::Item_Manage);
        shooter.Shoot(QStringLiteral("manage-") + Code(language));
    }
    SetLanguage(window, 1);
    window.EnterStep(TFrm_Brisavent::Item_Login);
    shooter.Shoot(QStringLiteral("connect-logged-in"));

    // Manage with its lookup, a tile's details and a notice.
    window.EnterStep(TFrm_Brisavent::Item_Manage);
    // Entering Manage is expected to leave the client overview as the current screen, which the
    // cast relies on. "Very" matches the long client name from MakeRecords.
    auto* clients = static_cast<TFrm_ClientOverview*>(window.CurrentScreen());
    clients->NameEdit()->setText(QStringLiteral("Very"));
    clients->Lookup();
    clients->ClientList()->Tiles().front()->MoreButton()->click();
    window.ShortError()->ShowErrorMessage(msg::FileNotExchange);
    shooter.Shoot(QStringLiteral("manage-lookup-and-notice"));
    window.ShortError()->ShowErrorMessage(0);
    // The first tile's menu is opened and Edit chosen, to shoot the client editor.
    clients->ClientList()->OpenMenu(clients->ClientList()->Tiles().front());
    clients->ClientList()->Menu()->Choose(TFrm_CommandMenu::Cmd_Edit);
    shooter.Shoot(QStringLiteral("client-editor"));

    // The client is found by the exact name MakeRecords gave it.
    Cls_Client* harbour = nullptr;
    for (const auto& c : window.CurrentUser()->GetAvailableClients(true))
        if (c->GetName() == QStringLiteral("Harbour & Co"))
            harbour = c.get();
    window.OpenClient(harbour);
    shooter.Shoot(QStringLiteral("project-overview"));
    Cls_Project* lighthouse = harbour->Match(QStringLiteral("Lighthouse")).front();
    window.EditProject(lighthouse);
    shooter.Shoot(QStringLiteral("project-editor"));
    window.SwitchToNewProject();
    shooter.Shoot(QStringLiteral("project-editor-new"));
    window.OpenProject(lighthouse);
    shooter.Shoot(QStringLiteral("configuration"));
    // Positioning and Simulation need a room with a sized product: their pictures come from their
    // screen tests (test_room_screens).
    const std::pair<TFrm_Brisavent::TStep, const char*> later[] = {
        {TFrm_Brisavent::Item_Product, "product"},     {TFrm_Brisavent::Item_Reporting, "reporting"},
        {TFrm_Brisavent::Item_Units, "units"},         {TFrm_Brisavent::Item_Preferences, "preferences"},
        {TFrm_Brisavent::Item_Colors, "colors"},
    };
    // Each later step is enabled before it is entered.
    for (const auto& [step, name] : later) {
        window.EnableStep(step, true);
        window.EnterStep(step);
        shooter.Shoot(QString::fromLatin1(name));
    }
    // The question is shot last, before the project is saved and the simulation project closed.
    window.SetupQuestion(505, {}, nullptr);
    shooter.Shoot(QStringLiteral("question"));
    window.SaveOpenProject(false);
    THandleProjects::CloseSimProject();
    return 0;
}
