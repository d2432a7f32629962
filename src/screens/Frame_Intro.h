#pragma once
// The Connect step: login with the e-mail address and password of a portal account, the wait for
// the catalogue and the accounts to arrive, logout, the portal's pages, and the notice shown while
// a new program version is downloaded.

#include "BrisaventDB.h"
#include "ConnectRUZ.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace brisavent {

class TFrm_ShortMessage;


// The notice shown while a new program version is downloaded: the measured progress, the steps
// of the update, and after a failure a button to try again.
class TFrm_Download : public QWidget {
public:
    explicit TFrm_Download(QWidget* Parent = nullptr);
    void SetProgress(qint64 Received, qint64 Total);
    // The download failed (the message is shown elsewhere): the bar stops, "Try again" shows.
    void SetFailed();
    // The download is complete and the helper takes over.
    void SetFinished();
    bool IsFinished() const { return v_Finished; }
    // Pressed "Try again".
    std::function<void()> OnTryAgain;

private:
    QProgressBar* PB_Download;
    QLabel* Lbl_Progress;
    QPushButton* Btn_TryAgain;
    bool v_Finished = false;
};

class TFrm_Intro : public QWidget {
public:
    struct TCallbacks {
        std::function<void(QObject*)> HoverControls;
        std::function<void(const QString& Url)> ShowWebPage;
        std::function<bool()> HasOpenProject;
        // False when the project could not be saved and stays open.
        std::function<bool(bool Save)> SaveOpenProject;
        // After the login: the e-mail and the account's name as the portal gives it.
        std::function<void(const QString& Email, const QString& AccountName)> SwitchToManage;
        std::function<QWidget*(int MsgNr, const QStringList& Params, std::function<void(bool)> Answer)> SetupQuestion;
        std::function<void()> ReInitialize;
        std::function<void(bool Enable)> EnableDisableCmds;
        // Polled every 250 ms after a successful login until the accounts are there.
        std::function<TLoadingState()> LoadingState;
        // Checks the account against the portal (the portal login by default); an accepted login
        // gives the account's name in AccountName.
        std::function<TLoginResult(const QString& Email, const QString& Password, QString& AccountName)> Login;
        // Starts the download of the new program version again after a failure.
        std::function<void()> RetryUpdate;
    };

    explicit TFrm_Intro(QWidget* Parent = nullptr);

    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TCallbacks Callbacks, QUrl Portal);
    void DefineShortHelp();
    // The result of the version comparison; a message means the program must be renewed: the
    // login is not offered, the download notice is shown instead.
    void SetupLogin(int MsgNr, const QStringList& Params);
    // The download of the new version: its progress, its failure (shown with its message and
    // "Try again") and its end.
    void SetDownloadProgress(qint64 Received, qint64 Total);
    void DownloadFailed(int MsgNr, const QStringList& Params);
    // The program is renewed by the package manager: the message instead of the download card.
    void UpdateByPackageManager(int MsgNr, const QStringList& Params);
    void DownloadFinished();

    bool IsDisconnected() const;
    bool IsWaiting() const;
    bool IsDownloading() const { return v_Download != nullptr; }
    bool DownloadCompleted() const { return v_Download && v_Download->IsFinished(); }

    // The remembered login, filled from the settings at start.
    static void SetEmail(const QString& Email);
    static QString GetEmail();
    static void SetPassword(const QString& Password);
    static QString GetPassword();

    void Btn_ConnectClick();
    void Timer_SynchroTimer();
    void Btn_DisconnectClick();
    void Img_HideShowClick();

    // The address of one of the portal's pages, in the current language.
    QString PortalPage(const QString& Path) const;

    // Back to the login form; the shell forgets the user and what was open.
    void LogOut();

private:
    void ShowError(int MsgNr, const QStringList& Params = {});
    void RestoreCursor();

    TFrm_ShortMessage* v_Errors = nullptr;
    TCallbacks v_Callbacks;
    QUrl v_Portal;
    QWidget* Lay_Login;
    QWidget* Lay_Logout;
    QWidget* Lay_Welcome;
    QLineEdit* Edt_Email;
    QLineEdit* Edt_Password;
    QToolButton* Btn_HideShow;
    QPushButton* Btn_Connect;
    QPushButton* Btn_ForgotPassword;
    QPushButton* Btn_CreateAccount;
    QPushButton* Btn_Disconnect;
    QTimer* Timer_Synchro;
    TFrm_Download* v_Download = nullptr;
    bool v_CursorChanged = false;
    QString v_Email;
    QString v_AccountName;
};

// The portal's pages. Without an embedded browser the page opens in the desktop's browser and the
// screen says so.
// A web view the page screen can embed. The desktop program provides one; where there is none,
// or it stops working, the page opens in the desktop's browser instead.
class TEmbeddedBrowser {
public:
    virtual ~TEmbeddedBrowser() = default;
    virtual QWidget* Widget() = 0;
    virtual void Load(const QUrl& Url) = 0;
    // Set by the page screen: the view cannot show pages any more (its engine ended).
    std::function<void()> OnFailure;
};
using TBrowserFactory = std::function<std::unique_ptr<TEmbeddedBrowser>(QWidget* Parent)>;

class TFrm_WebPage : public QWidget {
public:
    explicit TFrm_WebPage(QWidget* Parent = nullptr);
    ~TFrm_WebPage() override;
    // How page screens made from now on embed a browser; none by default.
    static void SetBrowserFactory(TBrowserFactory Factory);
    void SetupUnit(std::function<void(QObject*)> HoverControls);
    void DefineShortHelp();
    // Shows Url, embedded when a browser can be, else in the desktop's browser; Back calls
    // BackToCaller. False when the page could not be shown anywhere.
    bool DisplayPage(const QUrl& Url, std::function<void()> BackToCaller);
    QString Notice() const;
    bool IsEmbedded() const;

private:
    bool OpenOutside(const QUrl& Url);

    QLabel* Lbl_Notice;
    QPushButton* Btn_Back;
    std::unique_ptr<TEmbeddedBrowser> v_Browser;
    bool v_BrowserFailed = false;
    QUrl v_Url;
    std::function<void()> v_Back;
};

} // namespace brisavent
