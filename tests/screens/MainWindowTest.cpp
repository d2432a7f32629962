#include "Application.h"
#include "Frame_Colors.h"
#include "Frame_Message.h"
#include "Frame_Preferences.h"
#include "Frame_ShortMessage.h"
#include "MainUI.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "Translation.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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
    v_Window->DisableStepsAfter(TFrm_Brisavent::Item_Manage);
    EXPECT_TRUE(v_Window->IsStepEnabled(TFrm_Brisavent::Item_Manage));
    EXPECT_FALSE(v_Window->IsStepEnabled(TFrm_Brisavent::Item_Project));
    EXPECT_EQ(v_Window->StepList()->item(TFrm_Brisavent::Item_Project)->foreground().color().rgba(), TFrm_Brisavent::ColorDisabled);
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

TEST_F(MainWindowTest, ClosingWhileLoggedInIsRefused)
{
    v_Window->SetLoggedIn(true);
    QCloseEvent refused;
    QCoreApplication::sendEvent(v_Window.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(v_Window->ShortError()->isHidden());
    EXPECT_EQ(v_Window->ShortError()->Text(), TMessageCatalogue::EnglishText(56));
    v_Window->ReInitialize();
    QCloseEvent accepted;
    QCoreApplication::sendEvent(v_Window.get(), &accepted);
    EXPECT_TRUE(accepted.isAccepted());
}

TEST_F(MainWindowTest, NeverSmallerThanTheMinimum)
{
    v_Window->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_GE(v_Window->width(), 1024);
    EXPECT_GE(v_Window->height(), 800);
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

// The whole road of a first start: a local server is started and seeded, the demo account logs
// in through the login screen, the accounts arrive in the background, and Manage is entered.
TEST(MainWindowLocalServer, LoginWithTheDemoAccountReachesManage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_qs)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_qs)));
    qputenv("BRISAVENT_SERVER_PROGRAM", BRISAVENT_SERVER);
    qunsetenv("BRISAVENT_PRODUCT_SERVER");
    TPreferences::SetLanguage(u"en"_qs);
    {
        TFrm_Brisavent window;
        window.StartUp(true);
        ASSERT_FALSE(window.PortalUrl().isEmpty());
        auto* email = window.findChild<QLineEdit*>(u"Edt_Email"_qs);
        auto* password = window.findChild<QLineEdit*>(u"Edt_Password"_qs);
        ASSERT_NE(email, nullptr);
        email->setText(u"demo@example.com"_qs);
        password->setText(u"demo1234"_qs);
        window.findChild<QPushButton*>(u"Btn_Connect"_qs)->click();
        QDeadlineTimer deadline(30000);
        while (window.SelectedStep() != TFrm_Brisavent::Item_Manage && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(window.SelectedStep(), TFrm_Brisavent::Item_Manage);
        ASSERT_NE(window.CurrentUser(), nullptr);
        EXPECT_EQ(window.ConnectionText(), u"Demo User");
        // Closing while logged in is refused.
        EXPECT_FALSE(window.close());
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    TBaseMsg::SetLoadFunction(nullptr);
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qunsetenv("BRISAVENT_SERVER_PROGRAM");
}

// The end of the desktop session reaches the program as SIGTERM: it ends like a normal close,
// writing its settings and stopping its local server, instead of dying on the spot.
TEST(MainWindowLocalServer, TheEndOfTheSessionEndsTheProgramNormally)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, home.filePath(u"data"_qs));
    env.insert(u"XDG_CONFIG_HOME"_qs, home.filePath(u"config"_qs));
    env.insert(u"BRISAVENT_SERVER_PROGRAM"_qs, QStringLiteral(BRISAVENT_SERVER));
    env.remove(u"BRISAVENT_PRODUCT_SERVER"_qs);
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(BRISAVENT_APP), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    // The local server's folder appears once the program is past its signal set-up.
    const QString serverDir = home.filePath(u"data/Brisavent/server"_qs);
    QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(serverDir) && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(serverDir));
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.filePath(u"config/Delmaro/Brisavent.conf"_qs)));
}
