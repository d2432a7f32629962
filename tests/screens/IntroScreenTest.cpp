#include "Frame_Intro.h"
#include "Frame_ShortMessage.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace brisavent;

namespace {

class IntroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TFrm_Intro::SetEmail(u"anne@example.com"_qs);
        TFrm_Intro::SetPassword(u"secret"_qs);
        TFrm_Intro::TCallbacks c;
        c.Login = [this](const QString& email, const QString& password, QString& accountName) {
            v_LoginCalls << email + u'|' + password;
            accountName = v_AccountName;
            return v_LoginResult;
        };
        c.LoadingState = [this] { return v_Loading; };
        c.SwitchToManage = [this](const QString& email, const QString& name) {
            v_Managed = email;
            v_ManagedName = name;
        };
        c.ReInitialize = [this] { ++v_ReInitialized; };
        c.HasOpenProject = [this] { return v_OpenProject; };
        c.SaveOpenProject = [this](bool save) {
            v_Saved = save ? 1 : 0;
            return !(save && v_SaveRefused);
        };
        c.EnableDisableCmds = [this](bool enable) { v_CommandsEnabled = enable; };
        c.SetupQuestion = [this](int nr, const QStringList&, std::function<void(bool)> answer) {
            v_Question = nr;
            v_Answer = std::move(answer);
            return nullptr;
        };
        c.ShowWebPage = [this](const QString& url) { v_Page = url; };
        c.RetryUpdate = [this] { ++v_Retries; };
        v_Intro.SetupUnit(&v_Errors, std::move(c), QUrl(u"https://portal.example.com"_qs));
    }
    void TearDown() override
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        TBaseMsg::SetLoadFunction(nullptr);
    }
    QLineEdit* Edit(const char* name) { return v_Intro.findChild<QLineEdit*>(QLatin1String(name)); }
    void Type(const QString& email, const QString& password)
    {
        Edit("Edt_Email")->setText(email);
        Edit("Edt_Password")->setText(password);
    }

    TFrm_ShortMessage v_Errors;
    TFrm_Intro v_Intro;
    TLoginResult v_LoginResult = TLoginResult::Accepted;
    TLoadingState v_Loading;
    QStringList v_LoginCalls;
    QString v_Managed;
    QString v_ManagedName;
    QString v_AccountName = u"Demo User"_qs;
    QString v_Page;
    int v_Retries = 0;
    int v_ReInitialized = 0;
    bool v_OpenProject = false;
    int v_Saved = -1;
    bool v_SaveRefused = false; // the server refuses the save: the project stays open
    bool v_CommandsEnabled = true;
    int v_Question = 0;
    std::function<void(bool)> v_Answer;
};

} // namespace

TEST_F(IntroTest, PrefillsTheRememberedLogin)
{
    EXPECT_EQ(Edit("Edt_Email")->text(), u"anne@example.com");
    EXPECT_EQ(Edit("Edt_Password")->text(), u"secret");
    EXPECT_EQ(Edit("Edt_Password")->echoMode(), QLineEdit::Password);
    v_Intro.Img_HideShowClick();
    EXPECT_EQ(Edit("Edt_Password")->echoMode(), QLineEdit::Normal);
    v_Intro.Img_HideShowClick();
    EXPECT_EQ(Edit("Edt_Password")->echoMode(), QLineEdit::Password);
}

TEST_F(IntroTest, InputChecksNameTheProblem)
{
    struct Case { const char* email; const char* password; int msg; };
    const Case cases[]{{"   ", "x", 422}, {"@b.c", "x", 418}, {"ab.c", "x", 419}, {"a@b@c", "x", 421}, {"a@", "x", 420}, {"a@b.c", "  ", 423}};
    for (const Case& c : cases) {
        Type(QString::fromLatin1(c.email), QString::fromLatin1(c.password));
        v_Intro.Btn_ConnectClick();
        EXPECT_EQ(v_Errors.Text(), TMessageCatalogue::EnglishText(c.msg)) << c.email;
    }
    EXPECT_TRUE(v_LoginCalls.isEmpty());
}

TEST_F(IntroTest, SuccessfulLoginWaitsForTheAccountsThenSwitches)
{
    Type(u"  demo@example.com "_qs, u"demo1234"_qs);
    v_Intro.Btn_ConnectClick();
    EXPECT_EQ(v_LoginCalls, QStringList{u"demo@example.com|demo1234"_qs});
    EXPECT_TRUE(v_Intro.IsWaiting());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    v_Intro.Timer_SynchroTimer();   // still loading
    EXPECT_TRUE(v_Managed.isEmpty());
    v_Loading.State = TLoadingState::Loaded;
    v_Intro.Timer_SynchroTimer();
    EXPECT_EQ(v_Managed, u"demo@example.com");
    // The account's name travels with the e-mail to the shell.
    EXPECT_EQ(v_ManagedName, u"Demo User");
    EXPECT_FALSE(v_Intro.IsWaiting());
    EXPECT_FALSE(v_Intro.IsDisconnected());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(TFrm_Intro::GetEmail(), u"demo@example.com");
    EXPECT_EQ(TFrm_Intro::GetPassword(), u"demo1234");
}

TEST_F(IntroTest, ReturnInTheEmailBoxGoesOnToThePasswordOrLogsIn)
{
    v_Intro.show();
    Type(u"demo@example.com"_qs, QString());
    emit Edit("Edt_Email")->returnPressed();
    EXPECT_TRUE(v_LoginCalls.isEmpty());
    Edit("Edt_Password")->setText(u"demo1234"_qs);
    emit Edit("Edt_Email")->returnPressed();
    EXPECT_EQ(v_LoginCalls, QStringList{u"demo@example.com|demo1234"_qs});
}

TEST_F(IntroTest, FailuresRestoreTheCursorAndSayWhy)
{
    struct Case { TLoginResult result; int msg; };
    for (const Case& c : {Case{TLoginResult::Refused, 428}, Case{TLoginResult::Unreachable, 431},
                          Case{TLoginResult::Throttled, kMsgLoginThrottled}}) {
        v_LoginResult = c.result;
        Type(u"demo@example.com"_qs, u"wrong"_qs);
        v_Intro.Btn_ConnectClick();
        EXPECT_EQ(v_Errors.Text(), TMessageCatalogue::EnglishText(c.msg));
        EXPECT_FALSE(v_Intro.IsWaiting());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(v_Intro.IsDisconnected());
    }
    // Loading the accounts fails after a good login: the screen leaves its waiting state.
    v_LoginResult = TLoginResult::Accepted;
    v_Intro.Btn_ConnectClick();
    v_Loading = {TLoadingState::Failed, 95, {u"ActiveUser"_qs}};
    v_Intro.Timer_SynchroTimer();
    EXPECT_FALSE(v_Intro.IsWaiting());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(v_Intro.IsDisconnected());
    EXPECT_TRUE(v_Errors.Text().contains(u"ActiveUser"));
    EXPECT_TRUE(v_Managed.isEmpty());
}

TEST_F(IntroTest, DisconnectAsksAboutAnOpenProject)
{
    Type(u"demo@example.com"_qs, u"demo1234"_qs);
    v_Intro.Btn_ConnectClick();
    v_Loading.State = TLoadingState::Loaded;
    v_Intro.Timer_SynchroTimer();
    v_OpenProject = true;
    // A save the server refuses keeps the user logged in with the project (the window offers to
    // reload it).
    v_SaveRefused = true;
    v_Intro.Btn_DisconnectClick();
    ASSERT_TRUE(v_Answer);
    std::exchange(v_Answer, nullptr)(true);
    EXPECT_EQ(v_Saved, 1);
    EXPECT_FALSE(v_Intro.IsDisconnected());
    EXPECT_EQ(v_ReInitialized, 0);

    v_SaveRefused = false;
    v_Saved = -1;
    v_CommandsEnabled = true;
    v_Intro.Btn_DisconnectClick();
    EXPECT_EQ(v_Question, 505);
    EXPECT_FALSE(v_CommandsEnabled);
    EXPECT_FALSE(v_Intro.IsDisconnected());
    ASSERT_TRUE(v_Answer);
    v_Answer(true);
    EXPECT_EQ(v_Saved, 1);
    EXPECT_TRUE(v_CommandsEnabled);
    EXPECT_TRUE(v_Intro.IsDisconnected());
    EXPECT_EQ(v_ReInitialized, 1);
}

TEST_F(IntroTest, PortalPagesAndDownloadNotice)
{
    v_Intro.findChild<QPushButton*>(u"Btn_ForgotPassword"_qs)->click();
    EXPECT_EQ(v_Page, u"https://portal.example.com/customer/account/forgotpassword/?lang=en");
    // The pages come in the language the program speaks.
    TPreferences::SetLanguage(u"ro"_qs);
    v_Intro.findChild<QPushButton*>(u"Btn_CreateAccount"_qs)->click();
    TPreferences::SetLanguage(u"en"_qs);
    EXPECT_EQ(v_Page, u"https://portal.example.com/customer/account/create/?lang=ro");
    EXPECT_FALSE(v_Intro.IsDownloading());
    v_Intro.SetupLogin(425, {u"Brisavent 4D"_qs, u"6.6"_qs, u"6.7"_qs});
    EXPECT_TRUE(v_Intro.IsDownloading());
    EXPECT_FALSE(v_Intro.DownloadCompleted());
    EXPECT_TRUE(v_Errors.Text().contains(u"6.7"));
    // An outdated program offers no login.
    EXPECT_TRUE(v_Intro.findChild<QWidget*>(u"Lay_Login"_qs)->isHidden());

    auto* bar = v_Intro.findChild<QProgressBar*>(u"PB_Download"_qs);
    auto* retry = v_Intro.findChild<QPushButton*>(u"Btn_TryAgain"_qs);
    ASSERT_TRUE(bar && retry);
    v_Intro.SetDownloadProgress(512 * 1024, 2 * 1024 * 1024);
    EXPECT_EQ(bar->value() * 4, bar->maximum());
    EXPECT_EQ(v_Intro.findChild<QLabel*>(u"Lbl_Progress"_qs)->text(), u"Downloading the new version: 0.5 of 2.0 MB");
    EXPECT_TRUE(retry->isHidden());

    v_Intro.DownloadFailed(706, {u"brisavent_PV6.7_PDBV1.1_UDBV2.1"_qs});
    EXPECT_TRUE(v_Errors.Text().contains(u"does not match the checksum"));
    EXPECT_FALSE(retry->isHidden());
    EXPECT_FALSE(v_Intro.DownloadCompleted());
    retry->click();
    EXPECT_EQ(v_Retries, 1);
    EXPECT_TRUE(retry->isHidden());

    v_Intro.DownloadFinished();
    EXPECT_TRUE(v_Intro.DownloadCompleted());
}

namespace {
// Records what the page screen asks of its embedded view.
class FakeBrowser : public TEmbeddedBrowser {
public:
    explicit FakeBrowser(QWidget* Parent, QList<QUrl>* Loaded) : v_Widget(new QWidget(Parent)), v_Loaded(Loaded) {}
    QWidget* Widget() override { return v_Widget; }
    void Load(const QUrl& Url) override { v_Loaded->append(Url); }
    QWidget* v_Widget;
    QList<QUrl>* v_Loaded;
};
} // namespace

TEST(WebPageTest, EmbedsThePageAndFallsBackToTheDesktopWhenTheEngineEnds)
{
    QList<QUrl> loaded;
    FakeBrowser* browser = nullptr;
    TFrm_WebPage::SetBrowserFactory([&](QWidget* parent) {
        auto b = std::make_unique<FakeBrowser>(parent, &loaded);
        browser = b.get();
        return b;
    });
    TFrm_WebPage page;
    TFrm_WebPage::SetBrowserFactory(nullptr);
    ASSERT_NE(browser, nullptr);
    int back = 0;
    const QUrl url(u"http://127.0.0.1:1/customer/account/create/"_qs);
    EXPECT_TRUE(page.DisplayPage(url, [&] { ++back; }));
    EXPECT_TRUE(page.IsEmbedded());
    EXPECT_EQ(loaded, QList<QUrl>{url});
    EXPECT_TRUE(page.Notice().isEmpty());

    // The engine ends: the page is offered outside with its address, and Back still works.
    browser->OnFailure();
    EXPECT_FALSE(page.IsEmbedded());
    EXPECT_TRUE(page.Notice().contains(url.toString()));
    page.findChild<QPushButton*>(u"Btn_Back"_qs)->click();
    EXPECT_EQ(back, 1);
    // Later pages go outside directly.
    page.DisplayPage(QUrl(u"http://127.0.0.1:1/other"_qs), [] {});
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_TRUE(page.Notice().contains(u"/other"_qs));
}

TEST(WebPageTest, WithoutAnEngineThePageGoesToTheDesktopBrowser)
{
    TFrm_WebPage page;
    const QUrl url(u"http://127.0.0.1:1/customer/account/forgotpassword/"_qs);
    page.DisplayPage(url, [] {});
    EXPECT_FALSE(page.IsEmbedded());
    EXPECT_TRUE(page.Notice().contains(url.toString()));
}
