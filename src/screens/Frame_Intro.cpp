/*
 * Holds three screens. The first is the start screen, with a login card, a card shown after login
 * and a card listing what the program offers. If the program is outdated, a download notice takes
 * the place of these cards. The second is the download notice itself. The third is a page view
 * that uses an embedded browser when one can be made, and otherwise the desktop's browser. Connect
 * checks the fields, then calls the Login callback (by default a connection to the portal). After
 * an accepted login, a 250 ms timer polls LoadingState until the data has arrived; it then swaps
 * the cards and calls SwitchToManage. The last accepted e-mail and password are kept in one static
 * record shared by every instance.
 */
#include "Frame_Intro.h"
#include "MessageIds.h"

#include "Frame_ShortMessage.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "FormTranslation.h"
#include "ScreenKit.h"
#include "Translation.h"
#include "Conversions.h"
#include "DreamFactory.h"
#include "MessageNumbers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

namespace brisavent {

namespace {

// Holds the e-mail and password of the last accepted login for the life of the process; SetupUnit
// copies them back into the fields.
struct Remembered {
    QString Email;
    QString Password;
};

// The record is a function-local static, created on first use and the same for every TFrm_Intro.
Remembered& Login()
{
    static Remembered r;
    return r;
}

// The colour is set through the palette's WindowText role, so the style sheets of the cards do not
// override it.
QLabel* Title(const QString& text, QWidget* parent, int size = 22)
{
    auto* l = new QLabel(text, parent);
    l->setFont(DesignFont(size));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Argb(0xFF006FAD));
    l->setPalette(p);
    return l;
}

QPushButton* LinkButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setFont(DesignFont(13));
    b->setCursor(Qt::PointingHandCursor);
    // Makes a flat push button look like an underlined link; the dotted outline keeps keyboard
    // focus visible even though the border is removed.
    b->setStyleSheet(QStringLiteral("QPushButton { color: #006FAD; text-decoration: underline; border: none; text-align: left; }"
                                    "QPushButton:focus { outline: 1px dotted #006FAD; }"));
    return b;
}

// Draws a 20×20 eye: an outlined ellipse with a filled pupil. When open is false, a diagonal
// stroke is added across it. Img_HideShowClick passes true once the password is shown in clear.
QIcon EyeIcon(bool open)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Argb(0xFF4A4A4A), 1.5));
    p.drawEllipse(QRectF(2, 6, 16, 8));
    p.setBrush(Argb(0xFF4A4A4A));
    p.drawEllipse(QRectF(7.5, 7.5, 5, 5));
    if (!open)
        p.drawLine(QPointF(3, 17), QPointF(17, 3));
    return QIcon(pm);
}

} // namespace

TFrm_Download::TFrm_Download(QWidget* Parent)
    : QWidget(Parent),
      PB_Download(new QProgressBar(this)),
      Lbl_Progress(new QLabel(this)),
      Btn_TryAgain(new QPushButton(QStringLiteral("Try again"), this))
{
    setObjectName(QStringLiteral("FDownload"));
    PB_Download->setObjectName(QStringLiteral("PB_Download"));
    Lbl_Progress->setObjectName(QStringLiteral("Lbl_Progress"));
    Btn_TryAgain->setObjectName(QStringLiteral("Btn_TryAgain"));
    // Until the server announces the length the bar only shows that something happens.
    PB_Download->setRange(0, 0);
    PB_Download->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Your current version is outdated and an automatic download of a new version starts now. "
                                           "This will take a minute, after which this version will stop and the new version will start."),
                            this);
    text->setWordWrap(true);
    text->setFont(DesignFont(14));
    layout->addWidget(text);
    layout->addWidget(PB_Download);
    Lbl_Progress->setFont(DesignFont(12));
    layout->addWidget(Lbl_Progress);
    Btn_TryAgain->setFont(DesignFont(14));
    Btn_TryAgain->setMinimumHeight(30);
    Btn_TryAgain->hide();
    layout->addWidget(Btn_TryAgain, 0, Qt::AlignLeft);
    layout->addWidget(Title(QStringLiteral("Automatic Process Steps"), this, 16));
    for (const char* step : {"1. Downloading the new version from the server", "2. Renaming the old version to \"brisavent_Old\"",
                             "3. Renaming the new version to \"brisavent\"", "4. Starting the new version and remove the old version"}) {
        auto* l = new QLabel(QString::fromLatin1(step), this);
        l->setFont(DesignFont(14));
        layout->addWidget(l);
    }
    layout->addStretch();
    // The bar goes back to busy and the progress text is cleared before OnTryAgain runs, so a new
    // attempt starts from the same state as the first one.
    connect(Btn_TryAgain, &QPushButton::clicked, this, [this] {
        Btn_TryAgain->hide();
        PB_Download->setRange(0, 0);
        Lbl_Progress->clear();
        if (OnTryAgain)
            OnTryAgain();
    });
}

void TFrm_Download::SetProgress(qint64 Received, qint64 Total)
{
    // Byte counts are shown in megabytes with one decimal; for example, 1572864 bytes gives 1.5.
    const auto megabytes = [](qint64 bytes) { return TConversions::Number2String(double(bytes) / (1024.0 * 1024.0), 1); };
    // When Total is 0 or less, the length is unknown: the bar stays busy and the label shows "?"
    // in place of the total.
    if (Total > 0) {
        PB_Download->setRange(0, 1000);
        // The value is shown in tenths of a percent. Multiplying before dividing keeps integer
        // precision: 3 MB received of 12 MB gives 250. The clamp keeps the value at 1000 if more
        // than Total arrives.
        PB_Download->setValue(int(std::clamp<qint64>(Received * 1000 / Total, 0, 1000)));
    }
    Lbl_Progress->setText(TBaseMsg::GetUnicodeString(kMsgDownloadProgress,
                                                     QStringList{megabytes(Received), Total > 0 ? megabytes(Total) : QStringLiteral("?")}));
}

void TFrm_Download::SetFailed()
{
    // Setting a real range stops the busy animation, so the failed download shows as an empty bar
    // next to Try again.
    PB_Download->setRange(0, 1000);
    PB_Download->setValue(0);
    Btn_TryAgain->show();
}

void TFrm_Download::SetFinished()
{
    v_Finished = true;
    PB_Download->setRange(0, 1000);
    PB_Download->setValue(1000);
    Btn_TryAgain->hide();
}

TFrm_Intro::TFrm_Intro(QWidget* Parent)
    : QWidget(Parent),
      Lay_Login(new QWidget(this)),
      Lay_Logout(new QWidget(this)),
      Lay_Welcome(new QWidget(this)),
      Edt_Email(new QLineEdit(Lay_Login)),
      Edt_Password(new QLineEdit(Lay_Login)),
      Btn_HideShow(new QToolButton(Lay_Login)),
      Btn_Connect(new QPushButton(QStringLiteral("Connect"), Lay_Login)),
      Btn_ForgotPassword(LinkButton(QStringLiteral("Forgot your password?"), "Btn_ForgotPassword", Lay_Login)),
      Btn_CreateAccount(LinkButton(QStringLiteral("Create an account"), "Btn_CreateAccount", Lay_Login)),
      Btn_Disconnect(MakeButton(QStringLiteral("Disconnect"), "Btn_Disconnect", Lay_Logout)),
      Timer_Synchro(new QTimer(this))
{
    setObjectName(QStringLiteral("FLogin"));
    Lay_Login->setObjectName(QStringLiteral("Lay_Login"));
    Lay_Logout->setObjectName(QStringLiteral("Lay_Logout"));
    Lay_Welcome->setObjectName(QStringLiteral("Lay_Welcome"));
    Edt_Email->setObjectName(QStringLiteral("Edt_Email"));
    Edt_Password->setObjectName(QStringLiteral("Edt_Password"));
    Btn_HideShow->setObjectName(QStringLiteral("Btn_HideShow"));
    Btn_Connect->setObjectName(QStringLiteral("Btn_Connect"));
    Btn_Disconnect->setObjectName(QStringLiteral("Btn_Disconnect"));
    // The e-mail and password are the user's own texts.
    SetUserData(Edt_Email);
    SetUserData(Edt_Password);

    // Login part: a white card with the two fields, Connect and the portal's pages.
    for (QWidget* card : {Lay_Login, Lay_Logout, Lay_Welcome}) {
        card->setAttribute(Qt::WA_StyledBackground);
        // The selector uses each card's object name, so the names set above must already be in
        // place. The background and border apply only to the card, not to the widgets inside it.
        card->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border: 1px solid #d0d8e4; }").arg(card->objectName()));
    }
    auto* login = new QGridLayout(Lay_Login);
    login->setContentsMargins(24, 20, 24, 20);
    login->setVerticalSpacing(10);
    login->addWidget(Title(QStringLiteral("Please login"), Lay_Login), 0, 0, 1, 3);
    auto* mail = new QLabel(QStringLiteral("Email"), Lay_Login);
    // The buddy lets the label's mnemonic move the focus to its field.
    mail->setBuddy(Edt_Email);
    auto* password = new QLabel(QStringLiteral("Password"), Lay_Login);
    password->setBuddy(Edt_Password);
    for (QWidget* w : {static_cast<QWidget*>(mail), static_cast<QWidget*>(password), static_cast<QWidget*>(Edt_Email),
                       static_cast<QWidget*>(Edt_Password), static_cast<QWidget*>(Btn_Connect)})
        w->setFont(DesignFont(14));
    Edt_Email->setMinimumWidth(280);
    Edt_Email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    Edt_Password->setEchoMode(QLineEdit::Password);
    Btn_HideShow->setIcon(EyeIcon(false));
    Btn_HideShow->setAutoRaise(true);
    Btn_Connect->setDefault(true);
    Btn_Connect->setMinimumHeight(30);
    login->addWidget(mail, 1, 0);
    // The e-mail field spans columns 1 and 2, while the password field only takes column 1, so the
    // eye button sits in column 2 beside it.
    login->addWidget(Edt_Email, 1, 1, 1, 2);
    login->addWidget(password, 2, 0);
    login->addWidget(Edt_Password, 2, 1);
    login->addWidget(Btn_HideShow, 2, 2);
    login->addWidget(Btn_Connect, 3, 1, 1, 2);
    login->addWidget(Btn_ForgotPassword, 4, 1, 1, 2);
    login->addWidget(Btn_CreateAccount, 5, 1, 1, 2);

    // Logout part.
    auto* logout = new QVBoxLayout(Lay_Logout);
    logout->setContentsMargins(24, 20, 24, 20);
    logout->addWidget(Title(QStringLiteral("Welcome"), Lay_Logout));
    auto* connected = new QLabel(QStringLiteral("You are successfully connected to Brisavent. Please be welcome to experience its functions."),
                                 Lay_Logout);
    connected->setWordWrap(true);
    connected->setFont(DesignFont(14));
    logout->addWidget(connected);
    logout->addWidget(Btn_Disconnect, 0, Qt::AlignLeft);

    // What the program offers.
    auto* welcome = new QVBoxLayout(Lay_Welcome);
    welcome->setContentsMargins(24, 20, 24, 20);
    welcome->addWidget(Title(QStringLiteral("Brisavent"), Lay_Welcome));
    welcome->addWidget(Title(QStringLiteral("Offers you to"), Lay_Welcome, 16));
    for (const char* line : {"Easily create and manage your projects", "Configure your rooms and products", "Make a simulation", "Make an order"}) {
        // The bullet is drawn apart from the text, so that the text is found in the term table.
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* bullet = new QLabel(QStringLiteral("•"), Lay_Welcome);
        auto* l = new QLabel(QString::fromLatin1(line), Lay_Welcome);
        for (QLabel* part : {bullet, l})
            part->setFont(DesignFont(14));
        l->setWordWrap(true);
        row->addWidget(bullet, 0, Qt::AlignTop);
        row->addWidget(l, 1);
        welcome->addLayout(row);
    }

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);
    root->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->addWidget(Lay_Login);
    left->addWidget(Lay_Logout);
    left->addStretch();
    root->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Lay_Welcome);
    right->addStretch();
    root->addLayout(right, 1);
    // The screen starts logged out: the login card is shown and the logout card hidden.
    Lay_Logout->hide();

    // The 250 ms interval is how often LoadingState is polled between an accepted login and the
    // end of loading.
    Timer_Synchro->setInterval(250);
    connect(Timer_Synchro, &QTimer::timeout, this, [this] { Timer_SynchroTimer(); });
    connect(Btn_Connect, &QPushButton::clicked, this, [this] { Btn_ConnectClick(); });
    connect(Edt_Password, &QLineEdit::returnPressed, this, [this] { Btn_ConnectClick(); });
    // Return in the e-mail box goes on to the password, or logs in when one is already there.
    connect(Edt_Email, &QLineEdit::returnPressed, this, [this] {
        if (Edt_Password->text().isEmpty())
            Edt_Password->setFocus();
        else
            Btn_ConnectClick();
    });
    connect(Btn_Disconnect, &QPushButton::clicked, this, [this] { Btn_DisconnectClick(); });
    connect(Btn_HideShow, &QToolButton::clicked, this, [this] { Img_HideShowClick(); });
    // Portal pages are only shown through the ShowWebPage callback; without one, the link does
    // nothing.
    connect(Btn_ForgotPassword, &QPushButton::clicked, this, [this] {
        if (v_Callbacks.ShowWebPage)
            v_Callbacks.ShowWebPage(PortalPage(QStringLiteral("/customer/account/forgotpassword/")));
    });
    connect(Btn_CreateAccount, &QPushButton::clicked, this, [this] {
        if (v_Callbacks.ShowWebPage)
            v_Callbacks.ShowWebPage(PortalPage(QStringLiteral("/customer/account/create/")));
    });
    // The eye button comes after Connect, so Tab from the password goes straight to Connect.
    setTabOrder(Edt_Email, Edt_Password);
    setTabOrder(Edt_Password, Btn_Connect);
    setTabOrder(Btn_Connect, Btn_HideShow);
}

void TFrm_Intro::SetupUnit(TFrm_ShortMessage* Frm_Errors, TCallbacks Callbacks, QUrl Portal)
{
    v_Errors = Frm_Errors;
    v_Callbacks = std::move(Callbacks);
    v_Portal = std::move(Portal);
    // When the caller supplies no Login, this default is used, so Btn_ConnectClick always has one
    // once SetupUnit has run.
    if (!v_Callbacks.Login) {
        v_Callbacks.Login = [this](const QString& email, const QString& password, QString& accountName) {
            TORO_Connection connection(v_Portal);
            const TLoginResult result = connection.Login(email, password);
            // The account name is only filled after an accepted login; every other result empties
            // it.
            accountName = result == TLoginResult::Accepted ? connection.AccountName() : QString();
            // The account's records are reached with the login's key until the logout.
            if (result == TLoginResult::Accepted)
                TRestProtocol::SetUserKey(connection.AccountKey());
            return result;
        };
    }
    // Each SetupUnit resets the screen to its logged-out state: login card shown, password masked,
    // remembered texts refilled and any polling stopped.
    Lay_Login->show();
    Lay_Logout->hide();
    Edt_Password->setEchoMode(QLineEdit::Password);
    Edt_Email->setText(Login().Email);
    Edt_Password->setText(Login().Password);
    Timer_Synchro->stop();
    THoverRouter::RouteScreen(this, v_Callbacks.HoverControls);
}

QString TFrm_Intro::PortalPage(const QString& Path) const
{
    // The portal serves its pages in the language the program speaks.
    QUrl url = v_Portal.resolved(QUrl(Path));
    // Because Path starts with "/", resolving replaces the portal's own path while keeping its
    // scheme and host. The new query replaces any earlier one, and the language name is put in
    // lower case.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), TTranslation::IndexToName(TPreferences::GetLanguageIndex()).toLower());
    url.setQuery(query);
    return url.toString();
}

void TFrm_Intro::DefineShortHelp()
{
    SetHoverMessage(Edt_Email, 255);
    SetHoverMessage(Edt_Password, 312);
    SetHoverMessage(Btn_HideShow, 359);
    SetHoverMessage(Btn_ForgotPassword, 277);
    SetHoverMessage(Btn_CreateAccount, 181);
    SetHoverMessage(Btn_Connect, 171);
}

void TFrm_Intro::SetupLogin(int MsgNr, const QStringList& Params)
{
    // A message number of 0 means no update is needed, and the screen is left as it is.
    if (MsgNr == 0)
        return;
    ShowError(MsgNr, Params);
    // An outdated program cannot be used: no login, the download instead.
    Lay_Welcome->hide();
    Lay_Login->hide();
    Lay_Logout->hide();
    // The notice is created only once; later calls only show the error again.
    if (!v_Download) {
        v_Download = new TFrm_Download(this);
        v_Download->OnTryAgain = [this] {
            if (v_Callbacks.RetryUpdate)
                v_Callbacks.RetryUpdate();
        };
        // The notice takes the place of the login card.
        static_cast<QBoxLayout*>(layout())->insertWidget(0, v_Download, 2);
        // The notice is translated into the current language as soon as it is created.
        FormToTranslate(v_Download, TPreferences::GetLanguageIndex());
    }
}

void TFrm_Intro::SetDownloadProgress(qint64 Received, qint64 Total)
{
    // Progress that arrives before SetupLogin has created the notice is ignored.
    if (v_Download)
        v_Download->SetProgress(Received, Total);
}

void TFrm_Intro::DownloadFailed(int MsgNr, const QStringList& Params)
{
    ShowError(MsgNr, Params);
    if (v_Download)
        v_Download->SetFailed();
}

void TFrm_Intro::UpdateByPackageManager(int MsgNr, const QStringList& Params)
{
    ShowError(MsgNr, Params);
    // Only the download notice is hidden; the cards are not shown again here.
    if (v_Download)
        v_Download->hide();
}

void TFrm_Intro::DownloadFinished()
{
    if (v_Download)
        v_Download->SetFinished();
}

bool TFrm_Intro::IsDisconnected() const
{
    // isHidden is used rather than isVisible, so the answer does not depend on whether the screen
    // itself is currently shown.
    return !Lay_Login->isHidden();
}

bool TFrm_Intro::IsWaiting() const
{
    // The timer only runs between an accepted login and the end of loading.
    return Timer_Synchro->isActive();
}

// These accessors use the shared static record, so every instance reads and writes the same e-mail
// and password.
void TFrm_Intro::SetEmail(const QString& Email) { Login().Email = Email; }
QString TFrm_Intro::GetEmail() { return Login().Email; }
void TFrm_Intro::SetPassword(const QString& Password) { Login().Password = Password; }
QString TFrm_Intro::GetPassword() { return Login().Password; }

void TFrm_Intro::ShowError(int MsgNr, const QStringList& Params)
{
    // Without an error frame, messages are dropped.
    if (v_Errors)
        v_Errors->ShowErrorMessage(MsgNr, Params);
}

void TFrm_Intro::RestoreCursor()
{
    // Only the override cursor this screen set is restored, so the override stack stays balanced;
    // a second call does nothing.
    if (v_CursorChanged) {
        QApplication::restoreOverrideCursor();
        v_CursorChanged = false;
    }
}

void TFrm_Intro::Btn_ConnectClick()
{
    // While the accounts are still loading, another login attempt is ignored.
    if (IsWaiting())
        return;
    const QString email = Edt_Email->text().trimmed();
    // CheckEmailAddress returns a message number, which is non-zero when the address is rejected.
    if (const int msg = CheckEmailAddress(email)) {
        Edt_Email->setFocus();
        ShowError(msg);
        return;
    }
    // A password made only of spaces counts as empty, and leading or trailing spaces are not sent.
    const QString password = Edt_Password->text().trimmed();
    if (password.isEmpty()) {
        Edt_Password->setFocus();
        ShowError(msg::PleaseEnterAPasswordTo);
        return;
    }
    // The login call blocks, so the wait cursor is set and Connect is disabled before it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    v_CursorChanged = true;
    Btn_Connect->setEnabled(false);
    QString accountName;
    const TLoginResult result = v_Callbacks.Login(email, password, accountName);
    Btn_Connect->setEnabled(true);
    // On success, the password is masked again and the eye icon reset. The texts are remembered
    // for the next SetupUnit, and polling starts while the cursor keeps waiting.
    if (result == TLoginResult::Accepted) {
        ShowError(0);
        Btn_Connect->setFocus();
        Edt_Password->setEchoMode(QLineEdit::Password);
        Btn_HideShow->setIcon(EyeIcon(false));
        SetEmail(email);
        SetPassword(password);
        v_Email = email;
        v_AccountName = accountName;
        // The wait cursor stays until the accounts are there.
        Timer_Synchro->start();
        return;
    }
    ShowError(TORO_Connection::MessageFor(result));
    (result == TLoginResult::Refused ? static_cast<QWidget*>(Edt_Password) : static_cast<QWidget*>(Btn_ForgotPassword))->setFocus();
    RestoreCursor();
}

void TFrm_Intro::Timer_SynchroTimer()
{
    // Without a LoadingState callback, the data counts as loaded, so the first tick finishes the
    // login.
    const TLoadingState state = v_Callbacks.LoadingState ? v_Callbacks.LoadingState() : TLoadingState{TLoadingState::Loaded, 0, {}};
    if (state.State == TLoadingState::Loading)
        return;
    Timer_Synchro->stop();
    RestoreCursor();
    // After a failed load the login card stays on screen, so the user can connect again.
    if (state.State == TLoadingState::Failed) {
        // The login stays possible; the user is told why the data did not arrive.
        ShowError(state.MsgNr, state.Params);
        return;
    }
    // Only a finished load swaps the cards and hands the stored e-mail and account name to
    // SwitchToManage.
    Lay_Login->hide();
    Lay_Logout->show();
    if (v_Callbacks.SwitchToManage)
        v_Callbacks.SwitchToManage(v_Email, v_AccountName);
}

void TFrm_Intro::LogOut()
{
    Lay_Login->show();
    Lay_Logout->hide();
    if (v_Callbacks.ReInitialize)
        v_Callbacks.ReInitialize();
}

void TFrm_Intro::Btn_DisconnectClick()
{
    // The question is only asked when both HasOpenProject and SetupQuestion are set and a project
    // is open; otherwise the logout happens at once.
    if (v_Callbacks.HasOpenProject && v_Callbacks.HasOpenProject() && v_Callbacks.SetupQuestion) {
        if (v_Callbacks.EnableDisableCmds)
            v_Callbacks.EnableDisableCmds(false);
        v_Callbacks.SetupQuestion(msg::AProjectIsStillOpen, {}, [this](bool save) {
            // A save the server refused keeps the user logged in with the project open.
            if (v_Callbacks.SaveOpenProject && !v_Callbacks.SaveOpenProject(save))
                return;
            if (v_Callbacks.EnableDisableCmds)
                v_Callbacks.EnableDisableCmds(true);
            LogOut();
        });
        return;
    }
    LogOut();
}

void TFrm_Intro::Img_HideShowClick()
{
    // The echo mode is toggled, and the icon shows an open eye while the password is readable.
    const bool masked = Edt_Password->echoMode() == QLineEdit::Password;
    Edt_Password->setEchoMode(masked ? QLineEdit::Normal : QLineEdit::Password);
    Btn_HideShow->setIcon(EyeIcon(masked));
}

namespace {
// One factory is shared by every TFrm_WebPage and is empty until SetBrowserFactory is called. The
// constructor reads it once, so it must be set before a page is built.
TBrowserFactory& BrowserFactory()
{
    static TBrowserFactory factory;
    return factory;
}
} // namespace

TFrm_WebPage::TFrm_WebPage(QWidget* Parent)
    : QWidget(Parent), Lbl_Notice(new QLabel(this)), Btn_Back(MakeButton(QStringLiteral("Back"), "Btn_Back", this))
{
    setObjectName(QStringLiteral("FWeb"));
    Btn_Back->setObjectName(QStringLiteral("Btn_Back"));
    Lbl_Notice->setObjectName(QStringLiteral("Lbl_Notice"));
    Lbl_Notice->setWordWrap(true);
    Lbl_Notice->setFont(DesignFont(14));
    Lbl_Notice->setTextInteractionFlags(Qt::TextBrowserInteraction);
    Lbl_Notice->setOpenExternalLinks(true);
    SetUserData(Lbl_Notice);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(Btn_Back, 0, Qt::AlignLeft);
    layout->addWidget(Lbl_Notice);
    // An empty factory leaves the page without a browser, and every URL then goes to the desktop's
    // browser.
    if (const TBrowserFactory& factory = BrowserFactory())
        v_Browser = factory(this);
    if (v_Browser) {
        v_Browser->Widget()->setObjectName(QStringLiteral("WB_WebPage"));
        layout->addWidget(v_Browser->Widget(), 1);
        v_Browser->OnFailure = [this] {
            // The embedded engine ended: the page goes to the desktop's browser, Back stays.
            v_BrowserFailed = true;
            v_Browser->Widget()->hide();
            if (!v_Url.isEmpty())
                OpenOutside(v_Url);
        };
    } else {
        layout->addStretch();
    }
    // Back runs the callback most recently given to DisplayPage.
    connect(Btn_Back, &QPushButton::clicked, this, [this] {
        if (v_Back)
            v_Back();
    });
}

TFrm_WebPage::~TFrm_WebPage() = default;

void TFrm_WebPage::SetBrowserFactory(TBrowserFactory Factory)
{
    BrowserFactory() = std::move(Factory);
}

void TFrm_WebPage::SetupUnit(std::function<void(QObject*)> HoverControls)
{
    THoverRouter::RouteScreen(this, std::move(HoverControls));
}

void TFrm_WebPage::DefineShortHelp()
{
    SetHoverMessage(Btn_Back, 140);
}

bool TFrm_WebPage::IsEmbedded() const
{
    // Once the embedded engine has failed, the flag is never reset, so this page opens every later
    // URL outside.
    return v_Browser && !v_BrowserFailed;
}

bool TFrm_WebPage::DisplayPage(const QUrl& Url, std::function<void()> BackToCaller)
{
    // Each call replaces both the Back callback and the URL kept for a possible failure of the
    // engine.
    v_Back = std::move(BackToCaller);
    v_Url = Url;
    Btn_Back->setFocus();
    if (IsEmbedded()) {
        Lbl_Notice->clear();
        Lbl_Notice->hide();
        v_Browser->Widget()->show();
        // Returning true only means the load was started, not that the page arrived.
        v_Browser->Load(Url);
        return true;
    }
    return OpenOutside(Url);
}

bool TFrm_WebPage::OpenOutside(const QUrl& Url)
{
    // The result of openUrl decides which notice is shown. The link is shown in both cases, so the
    // user can always open it.
    const bool opened = QDesktopServices::openUrl(Url);
    // The escaped URL is used both as the href and as the visible text.
    const QString link = QStringLiteral("<a href=\"%1\">%1</a>").arg(Url.toString().toHtmlEscaped());
    const QString notice = opened ? QStringLiteral("The page opened in your web browser:")
                                  : QStringLiteral("No web browser could be started. Please open this page yourself:");
    // The label shows rich text, so the translated sentence is escaped before the line break and
    // the link are added.
    Lbl_Notice->setText(TTranslation::TermFor(notice, 1, TPreferences::GetLanguageIndex()).toHtmlEscaped() + QStringLiteral("<br>") + link);
    Lbl_Notice->show();
    return opened;
}

QString TFrm_WebPage::Notice() const
{
    // Returns the notice as the HTML given to the label.
    return Lbl_Notice->text();
}

} // namespace brisavent
