#include "Application.h"
#include "ClClient.h"
#include "ClProject.h"
#include "ClUser.h"
#include "Frame_ClientOverview.h"
#include "Frame_Colors.h"
#include "Frame_Message.h"
#include "Frame_Preferences.h"
#include "Frame_ProjectOverview.h"
#include "Frame_ShortMessage.h"
#include "LocalServerHome.h"
#include "MainUI.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "HttpClient.h"
#include "Translation.h"
#include "MessageNumbers.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace brisavent;
using Step = TFrm_Brisavent::TStep;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Config.isValid());
        v_SavedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(v_Config.path()));
        TPreferences::SetLanguage(u"en"_qs);
        v_Window = std::make_unique<TFrm_Brisavent>();
        v_Window->SetExitHandler([this](int code) { v_ExitCode = code; });
        v_Window->StartUp(false);
        v_Window->show();
    }
    void TearDown() override
    {
        v_Window.reset();
        TBaseMsg::SetLoadFunction(nullptr);
        TPreferences::SetLanguage(u"en"_qs);
        qputenv("XDG_CONFIG_HOME", v_SavedConfig);
    }
    QPushButton* Button(const char* name) { return v_Window->MessagePanel()->findChild<QPushButton*>(QLatin1String(name)); }

    QTemporaryDir v_Config;
    QByteArray v_SavedConfig;
    std::unique_ptr<TFrm_Brisavent> v_Window;
    int v_ExitCode = -1;
};

const Step kAlways[] = {TFrm_Brisavent::Item_Login, TFrm_Brisavent::Item_Units, TFrm_Brisavent::Item_Preferences,
                        TFrm_Brisavent::Item_Colors};

bool IsAlways(Step s)
{
    return std::find(std::begin(kAlways), std::end(kAlways), s) != std::end(kAlways);
}

} // namespace

TEST_F(MainWindowTest, StartsOnConnectWithOnlyTheFreeStepsEnabled)
{
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Login);
    for (int i = 0; i < TFrm_Brisavent::StepCount; ++i)
        EXPECT_EQ(v_Window->IsStepEnabled(Step(i)), IsAlways(Step(i))) << i;
    EXPECT_EQ(v_Window->windowTitle(),
              u"Diffuser Simulation Brisavent 4D, Version 6.6 - Product Database Version 1.1 - User Database Version 2.1");
    EXPECT_EQ(v_Window->ConnectionText(), u"Connection");
}

// The title band ends with the connection: the white line stands left of it, nothing right of it.
TEST_F(MainWindowTest, TheTitleBandEndsWithTheConnection)
{
    QCoreApplication::processEvents();
    QWidget* band = v_Window->findChild<QWidget*>(u"Rect_Background"_qs);
    QWidget* line = band->findChild<QWidget*>(u"Line_Sep"_qs);
    QWidget* connection = band->findChild<QLabel*>(u"Lbl_Connection"_qs);
    EXPECT_LT(line->geometry().right(), connection->x());
    EXPECT_EQ(band->width() - 1 - connection->geometry().right(), 25);
}

TEST_F(MainWindowTest, DisabledStepChangesNothing)
{
    QWidget* before = v_Window->CurrentScreen();
    ASSERT_NE(before, nullptr);
    v_Window->EnterStep(TFrm_Brisavent::Item_Simulation);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Login);
    EXPECT_EQ(v_Window->CurrentScreen(), before);
    EXPECT_TRUE(v_Window->StepList()->item(0)->isSelected());
    EXPECT_FALSE(v_Window->StepList()->item(TFrm_Brisavent::Item_Simulation)->isSelected());
}

TEST_F(MainWindowTest, EnabledStepsAreEnteredAndReInitializeDisablesThem)
{
    for (Step s : {TFrm_Brisavent::Item_Manage, TFrm_Brisavent::Item_Project, TFrm_Brisavent::Item_Config})
        v_Window->EnableStep(s, true);
    v_Window->EnterStep(TFrm_Brisavent::Item_Project);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Project);
    EXPECT_EQ(v_Window->StepList()->item(TFrm_Brisavent::Item_Project)->foreground().color().rgba(), TFrm_Brisavent::ColorSelected);
    // Enabling the marked step again keeps it marked.
    v_Window->EnableStep(TFrm_Brisavent::Item_Project, true);
    EXPECT_EQ(v_Window->StepList()->item(TFrm_Brisavent::Item_Project)->foreground().color().rgba(), TFrm_Brisavent::ColorSelected);
    // A marked step that is disabled loses its mark: no step is drawn marked and disabled.
    v_Window->DisableStepsAfter(TFrm_Brisavent::Item_Manage);
    EXPECT_TRUE(v_Window->IsStepEnabled(TFrm_Brisavent::Item_Manage));
    EXPECT_FALSE(v_Window->IsStepEnabled(TFrm_Brisavent::Item_Project));
    EXPECT_EQ(v_Window->StepList()->item(TFrm_Brisavent::Item_Project)->foreground().color().rgba(), TFrm_Brisavent::ColorDisabled);
    EXPECT_FALSE(v_Window->StepList()->item(TFrm_Brisavent::Item_Project)->isSelected());
    v_Window->ReInitialize();
    for (int i = 0; i < TFrm_Brisavent::StepCount; ++i)
        EXPECT_EQ(v_Window->IsStepEnabled(Step(i)), IsAlways(Step(i))) << i;
    // The free steps can never be disabled.
    v_Window->EnableStep(TFrm_Brisavent::Item_Units, false);
    EXPECT_TRUE(v_Window->IsStepEnabled(TFrm_Brisavent::Item_Units));
    v_Window->EnterStep(TFrm_Brisavent::Item_Units);
    EXPECT_EQ(v_Window->CurrentScreen()->objectName(), u"FUnits");
}

// The Preferences and Colors steps show their screens; leaving Preferences saves what it changed.
TEST_F(MainWindowTest, PreferencesAndColorsScreensAndSavingOnLeave)
{
    TPreferences::SetSpeedsDefs(kDefaultSpeeds);
    v_Window->EnterStep(TFrm_Brisavent::Item_Preferences);
    auto* preferences = dynamic_cast<TFrm_Preferences*>(v_Window->CurrentScreen());
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->objectName(), u"FPreferences");
    preferences->SpeedEdit(0)->setText(u"0.75"_qs);
    preferences->CommitSpeed(0);

    v_Window->EnterStep(TFrm_Brisavent::Item_Colors);
    auto* colors = dynamic_cast<TFrm_Colors*>(v_Window->CurrentScreen());
    ASSERT_NE(colors, nullptr);
    EXPECT_TRUE(preferences->isHidden());
    QFile settings(v_Config.filePath(u"Delmaro/Brisavent.conf"_qs));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("0.75"));
    TPreferences::SetSpeedsDefs(kDefaultSpeeds);
}

TEST_F(MainWindowTest, QuestionHoldsTheStepListUntilEitherAnswer)
{
    for (const char* button : {"Btn_Yes", "Btn_No"}) {
        int answered = -1;
        QWidget* holder = v_Window->SetupQuestion(505, {}, [&](bool yes) { answered = yes ? 1 : 0; });
        EXPECT_FALSE(v_Window->CommandsEnabled());
        EXPECT_FALSE(holder->isHidden());
        EXPECT_EQ(v_Window->MessagePanel()->Text(), TMessageCatalogue::EnglishText(505));
        // Centred in the window.
        EXPECT_NEAR(holder->x() + holder->width() / 2, v_Window->width() / 2, 1);
        Button(button)->click();
        EXPECT_EQ(answered, qstrcmp(button, "Btn_Yes") == 0 ? 1 : 0);
        EXPECT_TRUE(v_Window->CommandsEnabled());
        EXPECT_TRUE(holder->isHidden());
    }
}

// Closing while logged in with nothing to save logs out and closes at once: no question, no
// "disconnect first".
TEST_F(MainWindowTest, ClosingWhileLoggedInLogsOutAndCloses)
{
    v_Window->SetLoggedIn(true);
    v_Window->EnableStep(TFrm_Brisavent::Item_Manage, true);
    QCloseEvent close;
    QCoreApplication::sendEvent(v_Window.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_TRUE(v_Window->ShortError()->isHidden());
    EXPECT_FALSE(v_Window->IsStepEnabled(TFrm_Brisavent::Item_Manage)); // logged out
}

// Ctrl+Q closes as the close button does, logged in or not.
TEST_F(MainWindowTest, CtrlQClosesLikeTheCloseButton)
{
    QKeyEvent quit(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    v_Window->SetLoggedIn(true);
    QCoreApplication::sendEvent(v_Window.get(), &quit);
    EXPECT_FALSE(v_Window->isVisible());
    v_Window->show();
    QCoreApplication::sendEvent(v_Window.get(), &quit);
    EXPECT_FALSE(v_Window->isVisible());
}

TEST_F(MainWindowTest, NeverSmallerThanTheMinimum)
{
    v_Window->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_GE(v_Window->width(), 1024);
    EXPECT_GE(v_Window->height(), 600);
    // The minimum leaves room on a 1280 x 720 screen.
    EXPECT_LE(v_Window->minimumWidth(), 1280);
    EXPECT_LE(v_Window->minimumHeight(), 720);
}

TEST_F(MainWindowTest, ExceptionFromASlotShowsTheFatalPanel)
{
    auto* app = static_cast<TBrisaventApplication*>(QCoreApplication::instance());
    app->SetFatalHandler([this](const QString& text, int) { v_Window->ShowFatalError(text); });
    QTimer::singleShot(0, v_Window.get(), [] { throw std::runtime_error("disk on fire"); });
    QCoreApplication::processEvents();
    app->SetFatalHandler(nullptr);
    ASSERT_NE(v_Window->MessagePanel(), nullptr);
    EXPECT_EQ(v_Window->MessagePanel()->Text(), u"disk on fire");
    EXPECT_FALSE(v_Window->MessageHolder()->isHidden());
    Button("Btn_OK")->click();
    EXPECT_EQ(v_ExitCode, 1);
}

TEST_F(MainWindowTest, LoginEntersManage)
{
    auto* intro = v_Window->CurrentScreen();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->objectName(), u"FLogin");
    v_Window->SetLoggedIn(true);
    v_Window->EnableStep(TFrm_Brisavent::Item_Manage, true);
    v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Manage);
    EXPECT_NE(v_Window->CurrentScreen(), intro);
}

TEST_F(MainWindowTest, TranslatesIntoTheStoredLanguage)
{
    TPreferences::SetLanguage(u"fr"_qs);
    v_Window->TranslateMain();
    EXPECT_EQ(v_Window->StepList()->item(TFrm_Brisavent::Item_Login)->text(), u"Se connecter");
    EXPECT_EQ(v_Window->StepList()->item(TFrm_Brisavent::Item_Manage)->text(), TTranslation::TermFor(u"Manage"_qs, 1, 2));
    EXPECT_EQ(TBaseMsg::GetUnicodeString(453), u"Bâtiment");
}

namespace {

using LocalServerHome = test::TLocalServerHome;

template <class T>
T* Child(QWidget* Parent, const char* Name)
{
    T* child = Parent->findChild<T*>(QLatin1String(Name));
    EXPECT_NE(child, nullptr) << Name;
    return child;
}

bool WaitForStep(TFrm_Brisavent& Window, Step Wanted)
{
    QDeadlineTimer deadline(30000);
    while (Window.SelectedStep() != Wanted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Window.SelectedStep() == Wanted;
}

// Logs in through the login screen and waits for the Manage step.
bool LogIn(TFrm_Brisavent& Window, const QString& Email, const QString& Password)
{
    Window.EnterStep(TFrm_Brisavent::Item_Login);
    Child<QLineEdit>(&Window, "Edt_Email")->setText(Email);
    Child<QLineEdit>(&Window, "Edt_Password")->setText(Password);
    Child<QPushButton>(&Window, "Btn_Connect")->click();
    return WaitForStep(Window, TFrm_Brisavent::Item_Manage);
}

// Makes an account on the portal's page, as a visitor of "Create an account" would.
int CreateAccount(const QUrl& Portal, const QString& Name, const QString& Email, const QString& Password)
{
    QUrlQuery form;
    for (const auto& [key, value] : {std::pair{u"name"_qs, Name}, {u"email"_qs, Email}, {u"password"_qs, Password},
                                     {u"confirm"_qs, Password}, {u"lang"_qs, u"en"_qs}})
        form.addQueryItem(key, QString(value).replace(u'+', u"%2B"_qs));
    platform::THttpRequest request;
    request.Method = "POST";
    request.Url = Portal.resolved(QUrl(u"/customer/account/create/"_qs));
    request.Headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.Body = form.toString(QUrl::FullyEncoded).toUtf8();
    return platform::THttpClient::Execute(request).Status;
}

// Opens Project of the Manage step's lookup (typed: the start of its client's name).
void OpenFromLookup(TFrm_Brisavent& Window, const QString& Typed, const QString& Project)
{
    Window.EnterStep(TFrm_Brisavent::Item_Manage);
    auto* clients = static_cast<TFrm_ClientOverview*>(Window.CurrentScreen());
    clients->NameEdit()->setText(Typed);
    clients->Lookup();
    const QList<QListWidgetItem*> found = clients->ClientProjects()->findItems(Project, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    clients->ClientProjects()->setCurrentItem(found.front());
    Child<QPushButton>(clients, "Btn_OpenProject")->click();
}

void ExpectOpen(const TFrm_Brisavent& Window, const QString& Client, const QString& Project)
{
    EXPECT_EQ(Window.SelectedStep(), TFrm_Brisavent::Item_Config);
    ASSERT_NE(Window.CurrentClient(), nullptr);
    ASSERT_NE(Window.OpenLocalProject(), nullptr);
    EXPECT_EQ(Window.CurrentClient()->GetName(), Client);
    EXPECT_EQ(Window.OpenLocalProject()->GetName(), Project);
    EXPECT_EQ(Window.CurrentProject(), Window.OpenLocalProject());
    EXPECT_TRUE(Window.CurrentClient()->OwnsProject(Window.OpenLocalProject()));
    EXPECT_TRUE(Window.IsStepEnabled(TFrm_Brisavent::Item_Project));
}

// The environment of the program run as a process of its own in a temporary home.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& Home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, Home.filePath(u"data"_qs));
    env.insert(u"XDG_CONFIG_HOME"_qs, Home.filePath(u"config"_qs));
    env.insert(u"BRISAVENT_SERVER_PROGRAM"_qs, QStringLiteral(BRISAVENT_SERVER));
    env.remove(u"BRISAVENT_PRODUCT_SERVER"_qs);
    return env;
}

// Starts the program in Home and waits until it is past its start-up: the local server's folder
// appears once the program is past its signal set-up.
::testing::AssertionResult StartProgram(QProcess& App, const QTemporaryDir& Home)
{
    App.setProcessEnvironment(ProgramEnvironment(Home));
    App.start(QStringLiteral(BRISAVENT_APP), {});
    if (!App.waitForStarted(10000))
        return ::testing::AssertionFailure() << "the program did not start";
    const QString serverDir = Home.filePath(u"data/Brisavent/server"_qs);
    QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(serverDir) && !deadline.hasExpired())
        QThread::msleep(50);
    if (!QFileInfo::exists(serverDir))
        return ::testing::AssertionFailure() << "the program did not start its local server";
    return ::testing::AssertionSuccess();
}

} // namespace

// The whole road of a first start: a local server is started and seeded, the demo account logs
// in through the login screen, the accounts arrive in the background, and Manage is entered.
TEST(MainWindowLocalServer, LoginWithTheDemoAccountReachesManage)
{
    LocalServerHome home;
    TFrm_Brisavent window;
    window.StartUp(true);
    ASSERT_FALSE(window.PortalUrl().isEmpty());
    ASSERT_TRUE(LogIn(window, u"demo@example.com"_qs, u"demo1234"_qs));
    ASSERT_NE(window.CurrentUser(), nullptr);
    EXPECT_EQ(window.ConnectionText(), u"Demo User");
    // Closing while logged in logs out and closes.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(window.CurrentUser(), nullptr);
}

// The end of the desktop session reaches the program as SIGTERM: it ends like a normal close,
// writing its settings and stopping its local server, instead of dying on the spot.
TEST(MainWindowLocalServer, TheEndOfTheSessionEndsTheProgramNormally)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess app;
    ASSERT_TRUE(StartProgram(app, home));
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.filePath(u"config/Delmaro/Brisavent.conf"_qs)));
}

// A new user at 1280 x 720: makes an account on the portal, logs in (the account's name becomes
// the user's name), creates a client and a project, leaves, comes back (after a logout and after
// a restart), and opens that project from its tile and from the lookup, each time with its own
// client.
TEST(MainWindowLocalServer, ANewUserFindsTheirProjectAgainWithItsClient)
{
    LocalServerHome home;
    const QString email = u"nina@example.com"_qs;
    const QString password = u"harbour-lights"_qs;
    const QString client = u"Harbour & Co"_qs;
    const QString project = u"Lighthouse"_qs;
    {
        TFrm_Brisavent window;
        window.StartUp(true);
        window.resize(1280, 720);
        window.show();
        ASSERT_EQ(CreateAccount(window.PortalUrl(), u"Nina New"_qs, email, password), 201);
        ASSERT_TRUE(LogIn(window, email, password));
        EXPECT_EQ(window.ConnectionText(), u"Nina New");
        ASSERT_NE(window.CurrentUser(), nullptr);
        EXPECT_EQ(window.CurrentUser()->GetName(), u"Nina New");

        Child<QPushButton>(window.CurrentScreen(), "Btn_NewProject")->click();
        QWidget* editor = window.CurrentScreen();
        ASSERT_EQ(editor->objectName(), u"FEditProj");
        EXPECT_EQ(Child<QLineEdit>(editor, "Txt_ProjectOwnerName")->text(), u"Nina New");
        Child<QLineEdit>(editor, "Txt_ProjectName")->setText(project);
        Child<QLineEdit>(editor, "Txt_ClientName")->setText(client);
        Child<QPushButton>(editor, "Btn_Continue")->click();
        ASSERT_NO_FATAL_FAILURE(ExpectOpen(window, client, project));

        // Leaving: a logout, and a login again.
        window.EnterStep(TFrm_Brisavent::Item_Login);
        Child<QPushButton>(&window, "Btn_Disconnect")->click();
        EXPECT_EQ(window.CurrentUser(), nullptr);
        ASSERT_TRUE(LogIn(window, email, password));
        auto* clients = static_cast<TFrm_ClientOverview*>(window.CurrentScreen());
        ASSERT_EQ(clients->ClientList()->Tiles().size(), 1u);
        clients->ClientList()->Tiles()[0]->NameButton()->click();
        ASSERT_EQ(window.CurrentScreen()->objectName(), u"FProjects");
        auto* projects = static_cast<TFrm_ProjectOverview*>(window.CurrentScreen());
        ASSERT_EQ(projects->ProjectList()->Tiles().size(), 1u);
        projects->ProjectList()->Tiles()[0]->NameButton()->click();
        ASSERT_NO_FATAL_FAILURE(ExpectOpen(window, client, project));
        ASSERT_NO_FATAL_FAILURE(OpenFromLookup(window, u"harb"_qs, project));
        ASSERT_NO_FATAL_FAILURE(ExpectOpen(window, client, project));

        window.EnterStep(TFrm_Brisavent::Item_Login);
        Child<QPushButton>(&window, "Btn_Disconnect")->click();
    }
    {
        // Leaving: the program ends and starts again.
        TFrm_Brisavent window;
        window.StartUp(true);
        window.resize(1280, 720);
        window.show();
        ASSERT_TRUE(LogIn(window, email, password));
        EXPECT_EQ(window.ConnectionText(), u"Nina New");
        ASSERT_NO_FATAL_FAILURE(OpenFromLookup(window, u"Harbour"_qs, project));
        ASSERT_NO_FATAL_FAILURE(ExpectOpen(window, client, project));
        window.EnterStep(TFrm_Brisavent::Item_Login);
        Child<QPushButton>(&window, "Btn_Disconnect")->click();
    }
}

// A second start on the same data folder says that the program runs, and ends; the first one
// goes on.
TEST(MainWindowLocalServer, ASecondStartOnTheSameDataFolderEnds)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess first;
    ASSERT_TRUE(StartProgram(first, home));

    QProcess second;
    second.setProcessEnvironment(ProgramEnvironment(home));
    second.start(QStringLiteral(BRISAVENT_APP), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    const bool ended = second.waitForFinished(30000);
    if (!ended)
        second.kill();
    EXPECT_TRUE(ended) << "the second start kept running";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError()).contains(TMessageCatalogue::EnglishText(msg::AlreadyRunning)));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
}
