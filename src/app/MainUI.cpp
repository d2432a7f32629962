#include "MainUI.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "BrisaventDB.h"
#include "ProductCatalogue.h"
#include "ClClient.h"
#include "ClFloor.h"
#include "ClBuilding.h"
#include "ClProduct.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSimProject.h"
#include "ClUser.h"
#include "ClVersion.h"
#include "FileDBAccess.h"
#include "FormTranslation.h"
#include "MetaException.h"
#include "Frame_ClientOverview.h"
#include "Frame_Config.h"
#include "Frame_DimProduct.h"
#include "Frame_Reporting.h"
#include "Frame_EditProject.h"
#include "Frame_Intro.h"
#include "Frame_Product.h"
#include "Frame_ProjectOverview.h"
#include "Frame_RangeList.h"
#include "Frame_Msgs.h"
#include "Frame_Positioning.h"
#include "Frame_Simulation.h"
#include "Frame_ShortMessage.h"
#include "Frame_Colors.h"
#include "Frame_Preferences.h"
#include "Frame_Units.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"
#include "SelfUpdate.h"
#include "ServerConfig.h"
#include "Translation.h"
#include "MessageNumbers.h"
#include "FileChoosers.h"
#include "RecordLists.h"
#include "RegularFile.h"
#include "UndoHistory.h"
#include <QPushButton>
#include <QUndoStack>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <utility>
#include <cmath>

namespace brisavent {

namespace {


// The maker's logo, drawn: the program carries no picture files of its own for it.
QPixmap Logo()
{
    QPixmap pm(176, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(12 + i * 9, 10 + i * 3, 6, 20 - i * 6), 2, 2);
    p.setPen(Qt::white);
    QFont f = DesignFont(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(48, 0, 128, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("DELMARO"));
    return pm;
}

// The database of the open project's content, while a repository is set up.
TDatabase* ProjectDatabase()
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    return meta ? meta->GetDatabase(DB_SimulationProject) : nullptr;
}

} // namespace

TFrm_Brisavent::TFrm_Brisavent(QWidget* Parent)
    : QWidget(Parent),
      Rect_Background(new QWidget(this)),
      Img_Logo(new QLabel(Rect_Background)),
      Lbl_Title(new QLabel(QStringLiteral("Brisavent"), Rect_Background)),
      Lbl_Connection(new QLabel(QStringLiteral("Connection"), Rect_Background)),
      Rect_Commands(new QWidget(this)),
      LB_Commands(new QListWidget(Rect_Commands)),
      Frm_ShortError(new TFrm_ShortMessage(this)),
      Rect_Brisavent(new QWidget(this)),
      Frm_ShortExplain(new TFrm_ShortMessage(this)),
      Rect_Message(new QWidget(this))
{
    setObjectName(QStringLiteral("Frm_Brisavent"));
    setStyleSheet(FocusRingStyle());
    Rect_Background->setObjectName(QStringLiteral("Rect_Background"));
    Lbl_Title->setObjectName(QStringLiteral("Lbl_Title"));
    Lbl_Connection->setObjectName(QStringLiteral("Lbl_Connection"));
    Rect_Commands->setObjectName(QStringLiteral("Rect_Commands"));
    LB_Commands->setObjectName(QStringLiteral("LB_Commands"));
    Frm_ShortError->setObjectName(QStringLiteral("Frm_ShortError"));
    Rect_Brisavent->setObjectName(QStringLiteral("Rect_Brisavent"));
    Frm_ShortExplain->setObjectName(QStringLiteral("Frm_ShortExplain"));
    Rect_Message->setObjectName(QStringLiteral("Rect_Message"));
    setMinimumSize(MinWidth, MinHeight);
    resize(PreferredWidth, PreferredHeight);

    // Title band.
    Rect_Background->setFixedHeight(40);
    Rect_Background->setAttribute(Qt::WA_StyledBackground);
    Rect_Background->setStyleSheet(QStringLiteral("QWidget#Rect_Background { background: #006FAD; } QLabel { color: white; }"));
    Img_Logo->setPixmap(Logo());
    Img_Logo->setFixedSize(176, 40);
    Lbl_Title->setFont(DesignFont(22));
    Lbl_Connection->setFont(DesignFont(14));
    // The user's name, as the account gives it: neither markup nor a caption to translate.
    Lbl_Connection->setTextFormat(Qt::PlainText);
    SetUserData(Lbl_Connection);
    auto* separator = new QWidget(Rect_Background);
    separator->setObjectName(QStringLiteral("Line_Sep"));
    separator->setFixedSize(3, 28);
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setStyleSheet(QStringLiteral("background: white;"));
    auto* band = new QHBoxLayout(Rect_Background);
    band->setContentsMargins(0, 0, 25, 0);
    band->setSpacing(0);
    band->addWidget(Img_Logo);
    band->addStretch();
    band->addWidget(Lbl_Title);
    band->addStretch();
    // The line sets the connection apart from the title; nothing stands to the right of the name.
    band->addWidget(separator);
    band->addSpacing(25);
    band->addWidget(Lbl_Connection);

    // Step list.
    Rect_Commands->setFixedWidth(140);
    Rect_Commands->setAttribute(Qt::WA_StyledBackground);
    Rect_Commands->setStyleSheet(QStringLiteral("QWidget#Rect_Commands { background: white; }"));
    auto* commands = new QVBoxLayout(Rect_Commands);
    commands->setContentsMargins(0, 0, 0, 0);
    commands->addWidget(LB_Commands);
    // Undo and redo of the open project's edits, below the steps.
    Btn_Undo = new QPushButton(QStringLiteral("Undo"), Rect_Commands);
    Btn_Undo->setObjectName(QStringLiteral("Btn_Undo"));
    Btn_Redo = new QPushButton(QStringLiteral("Redo"), Rect_Commands);
    Btn_Redo->setObjectName(QStringLiteral("Btn_Redo"));
    for (QPushButton* button : {Btn_Undo, Btn_Redo}) {
        button->setFont(DesignFont(13));
        button->setEnabled(false);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(8, 0, 8, 6);
        line->addWidget(button);
        commands->addLayout(line);
    }
    LB_Commands->setFrameShape(QFrame::NoFrame);
    LB_Commands->setFont(DesignFont(14));
    // A long translation ("Unidades / Dimensiones") takes a second line rather than being cut.
    LB_Commands->setWordWrap(true);
    LB_Commands->setTextElideMode(Qt::ElideNone);
    LB_Commands->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB_Commands->setStyleSheet(QStringLiteral("QListWidget { selection-background-color: #E6EEF6; selection-color: #FF0000; }"
                                              "QListWidget::item { height: 40px; padding-left: 6px; }"));
    for (int step = 0; step < StepCount; ++step) {
        const TStepInfo& s = StepInfo(TStep(step));
        auto* item = new QListWidgetItem(QString::fromLatin1(s.Caption), LB_Commands);
        item->setData(Qt::UserRole, QString::fromLatin1(s.Name));
        item->setSizeHint(QSize(136, 40));
        item->setForeground(Argb(ColorEnabled));
    }
    connect(LB_Commands, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        EnterStep(TStep(LB_Commands->row(item)));
    });
    // The keyboard reaches the steps too: Return or Space on the current item enters it.
    connect(LB_Commands, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        EnterStep(TStep(LB_Commands->row(item)));
    });

    // Work area with the error bar above it, and the explanation bar below everything.
    Rect_Brisavent->setAttribute(Qt::WA_StyledBackground);
    Rect_Brisavent->setStyleSheet(QStringLiteral("QWidget#Rect_Brisavent { background: #F0F4F9; }"));
    auto* work = new QVBoxLayout(Rect_Brisavent);
    work->setContentsMargins(0, 0, 0, 0);
    auto* layBrisavent = new QWidget(this);
    layBrisavent->setObjectName(QStringLiteral("Lay_Brisavent"));
    layBrisavent->setAttribute(Qt::WA_StyledBackground);
    layBrisavent->setStyleSheet(QStringLiteral("QWidget#Lay_Brisavent { background: #F0F4F9; }"));
    // The error bar keeps its place while hidden, so that a message coming or going never moves
    // the screen's buttons.
    QSizePolicy errorPolicy = Frm_ShortError->sizePolicy();
    errorPolicy.setRetainSizeWhenHidden(true);
    Frm_ShortError->setSizePolicy(errorPolicy);
    auto* lay = new QVBoxLayout(layBrisavent);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(Frm_ShortError);
    lay->addWidget(Rect_Brisavent, 1);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(Rect_Commands);
    middle->addWidget(layBrisavent, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(Rect_Background);
    root->addLayout(middle, 1);
    root->addWidget(Frm_ShortExplain);

    // The question panel floats over everything; it is placed by CentreMessage.
    Rect_Message->setAttribute(Qt::WA_StyledBackground);
    Rect_Message->setStyleSheet(QStringLiteral("QWidget#Rect_Message { background: #006FAD; }"));
    Rect_Message->resize(340, 150);
    Rect_Message->hide();

    auto* router = new THoverRouter(this);
    router->SetHandler([this](QObject* sender) { HoverControls(sender); });
    router->Watch(this);
    router->Watch(LB_Commands->viewport());
    v_Exit = [](int code) { QApplication::exit(code); };

    // Ctrl+Q asks to close, as the window's close button does (and is refused the same way).
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("Act_Quit"));
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, [this] { close(); });

    v_Undo = new TUndoHistory([] { return ProjectDatabase(); }, [this](int id) { return FindOpenRoom(id); },
                              [this](int id) { RoomUndone(id); }, this);
    TUndoHistory::SetCurrent(v_Undo);
    connect(v_Undo->Stack(), &QUndoStack::canUndoChanged, Btn_Undo, &QPushButton::setEnabled);
    connect(v_Undo->Stack(), &QUndoStack::canRedoChanged, Btn_Redo, &QPushButton::setEnabled);
    connect(Btn_Undo, &QPushButton::clicked, this, [this] { UndoEdit(false); });
    connect(Btn_Redo, &QPushButton::clicked, this, [this] { UndoEdit(true); });
    // A text field takes these keys for its own text first; everywhere else they undo and redo.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    undo->setObjectName(QStringLiteral("Act_Undo"));
    connect(undo, &QShortcut::activated, this, [this] { UndoEdit(false); });
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto* redo = new QShortcut(keys, this);
        redo->setObjectName(QStringLiteral("Act_Redo"));
        connect(redo, &QShortcut::activated, this, [this] { UndoEdit(true); });
    }
}

void TFrm_Brisavent::UndoEdit(bool Redo)
{
    // Not while a question waits for its answer.
    if (!CommandsEnabled())
        return;
    if (Redo)
        v_Undo->Redo();
    else
        v_Undo->Undo();
}

Cls_Room* TFrm_Brisavent::FindOpenRoom(int RoomID) const
{
    if (!v_Work.Content || RoomID <= 0)
        return nullptr;
    for (const auto& building : v_Work.Content->GetAvailableBuildings(false))
        for (const auto& floor : building->GetAvailableFloors(false))
            for (const auto& room : floor->GetAvailableRooms(false))
                if (room->GetID() == RoomID)
                    return room.get();
    return nullptr;
}

void TFrm_Brisavent::RoomUndone(int RoomID)
{
    Cls_Room* room = FindOpenRoom(RoomID);
    if (!room)
        return;
    // The room's steps follow its values as they now are, and the room's screen shows them.
    if (room != v_Work.Room)
        return;
    const TStep furthest = PrepareRoom(room);
    const TStep shown = IsStepEnabled(v_Work.Selected) || TWorkflow::AlwaysEnabled(v_Work.Selected) ? v_Work.Selected : furthest;
    if (shown == Item_Config || shown == Item_Positioning || shown == Item_Simulation || shown != v_Work.Selected)
        EnterStep(shown);
}

TFrm_Brisavent::~TFrm_Brisavent()
{
    // The screens go after the open project: they record no more edits.
    if (TUndoHistory::Current() == v_Undo)
        TUndoHistory::SetCurrent(nullptr);
    // Messages asked for while the window goes must not reach its catalogue screen.
    TBaseMsg::SetLoadFunction(nullptr);
    // The embedded browser goes first: it holds connections to the local server, which would
    // otherwise keep that server busy until they time out.
    delete v_FrmWeb;
    v_FrmWeb = nullptr;
    // The worker ends before the structure its results would be made in.
    TBrisaventDB::Shutdown();
    if (v_Started) {
        if (v_FrmIntro)
            v_Login = {TFrm_Intro::GetEmail(), TFrm_Intro::GetPassword()};
        TSettingsManager::SaveSettings(v_Login);
    }
}

void TFrm_Brisavent::StartUp(bool ConnectServers)
{
    if (v_Started)
        return;
    v_Started = true;
    // The catalogue screen answers every numbered message in the current language.
    v_FrmMsgs = new TFrm_Msgs(this);
    TBaseMsg::SetLoadFunction([this](int nr, const QStringList* params) { return v_FrmMsgs->GetUnicodeString(nr, params); });
    v_Login = TSettingsManager::LoadSettings();
    // Tells the update helper that this new version runs, or removes what an update left behind.
    TSelfUpdate::AtStart(TSelfUpdate::ProgramFolder(), TSelfUpdate::RunningFile());
    TranslateMain();
    Frm_ShortError->ClearMessage();
    Frm_ShortExplain->ClearMessage();
    Frm_ShortError->SetColor(0xFFFF0000, 0xFFFFFFFF);
    Frm_ShortError->hide();
    Rect_Message->resize(340, 150);
    Rect_Message->hide();
    SetConnectionText(QString());
    if (ConnectServers && !ConnectDatabases())
        return;
    DisableStepsAfter(Item_Login);
    EnterStep(Item_Login);
}

bool TFrm_Brisavent::ConnectDatabases()
{
    // No login yet: the program's own key, whatever an earlier window of the process used.
    TRestProtocol::SetUserKey({});
    TServerConfig config;
    v_LocalServer = std::make_unique<TLocalServer>();
    QString error;
    if (!ConnectServers(config, *v_LocalServer, false, error)) {
        ShowFatalError(TBaseMsg::GetUnicodeString(msg::CannotConnectToDatabaseConnection, QStringList{QStringLiteral("ActiveUser")}) + QStringLiteral("\n\n") + error);
        return false;
    }
    v_Portal = config.Portal;
    const TRestEndpoint end{config.ProductServer, config.ApiKey, 30000};

    // The four databases: accounts and products on the server, exchange files and the project
    // file in binary files.
    v_Meta = TAppMetaData::SetupMetaData();
    TDreamFactory::AccessRegister(*v_Meta->GetDatabase(DB_ActiveUser), end);
    try {
        v_CurrentVersion = TBrisaventDB::FindVersion(TAppMetaData::ProgramName());
    } catch (const TMetaDBException&) {
        // A failed look-up and a missing version record both mean the server cannot serve us.
    }
    if (!v_CurrentVersion) {
        ShowFatalError(TBaseMsg::GetUnicodeString(msg::CannotConnectToDatabaseConnection, QStringList{v_Meta->GetDatabase(DB_ActiveUser)->GetLogicalDBName()}));
        return false;
    }
    TDreamFactory::AccessRegister(*v_Meta->GetDatabase(DB_Products), end);
    for (int db : {DB_ExportImport, DB_SimulationProject}) {
        TBinFileDBAccess::AccessRegister(*v_Meta->GetDatabase(db));
        TBinFileDBAccess::SaveRegister(*v_Meta->GetDatabase(db));
    }
    TBrisaventDB::Setup(end);
    if (v_CurrentVersion->HasOldVersion(TAppMetaData::ProgramVersion, TAppMetaData::ProductDBVersion, TAppMetaData::UserDBVersion)) {
        StartSelfUpdate();
    } else {
        TSelfUpdate::ClearFailure();
        TBrisaventDB::LoadProductDB();
    }
    return true;
}

void TFrm_Brisavent::SwitchToManage(const QString& Email, const QString& AccountName)
{
    if (v_FrmClients)
        v_FrmClients->ClearUserData();
    const QString name = AccountName.trimmed();
    // The account's records come with the login's key: the server gives this account's alone.
    try {
        TProductCatalogue::StoreUsers(TRepObject::GetRecords(Cls_User::TID));
    } catch (const TMetaDBException& e) {
        ReInitialize();
        Frm_ShortError->ShowMessageText(e.Message());
        return;
    }
    if (Cls_User* user = Cls_User::GetUser(Email)) {
        // A record made before the account had a name takes it; a name the user gave in the
        // program is kept.
        if (user->GetName().trimmed().isEmpty() && !name.isEmpty()) {
            user->SetName(name);
            user->Update();
        }
        SetCurrentUser(user);
        return;
    }
    // A first login: the account gets its record on the server, with the account's name.
    auto user = std::make_unique<Cls_User>();
    user->SetUserType(1);
    user->SetEmail(Email.trimmed());
    user->SetName(name);
    TBrisaventDB::AddUser(
        std::move(user), [this](TRepObject* obj) { SetCurrentUser(static_cast<Cls_User*>(obj)); },
        [this](int msg, const QStringList& params) {
            ReInitialize();
            Frm_ShortError->ShowErrorMessage(msg, params);
        });
}

void TFrm_Brisavent::SetCurrentUser(Cls_User* User)
{
    v_Work.User = User;
    v_LoggedIn = true;
    TProductCatalogue::SetupUserProducts(User->GetUserType());
    QString text = User->GetName().trimmed();
    if (text.isEmpty())
        text = User->GetEmail().trimmed();
    if (User->GetUserType() == 2)
        text += QStringLiteral(" (") + TBaseMsg::GetUnicodeString(msg::PrivilegedUser) + QLatin1Char(')');
    SetConnectionText(text);
    User->LoadClients();
    EnableStep(Item_Manage, true);
    EnterStep(Item_Manage);
    OpenFileToOpen();
}

void TFrm_Brisavent::OpenFile(const QString& File)
{
    v_FileToOpen = File;
    if (v_LoggedIn && v_Work.User)
        OpenFileToOpen();
}

void TFrm_Brisavent::OpenFileToOpen()
{
    const QString file = std::exchange(v_FileToOpen, QString());
    if (file.isEmpty() || !v_Work.User)
        return;
    if (QFileInfo(file).suffix().compare(u"bfs", Qt::CaseInsensitive) == 0)
        OpenProjectFile(file);
    else
        OpenExchangeFile(file);
}

void TFrm_Brisavent::OpenExchangeFile(const QString& File)
{
    // As the import on the Manage step: the file's client arrives with its projects, under a name
    // of its own; then its first project opens.
    const TClientList& clients = v_Work.User->GetAvailableClients(true);
    std::set<const Cls_Client*> before;
    for (const auto& client : clients)
        before.insert(client.get());
    try {
        v_Work.User->ImportClient(File);
    } catch (const TMetaDBException& e) {
        ShowFileError(Frm_ShortError, e, File, false);
        return;
    }
    for (const auto& client : v_Work.User->GetAvailableClients(true)) {
        if (before.count(client.get()))
            continue;
        const TProjectList& projects = client->GetAvailableProjects(true);
        if (projects.empty()) {
            v_Work.Client = client.get();
            ResetCmdsFor(client.get());
            EnterStep(Item_Project);
        } else {
            OpenProject(projects.front().get());
        }
        return;
    }
}

void TFrm_Brisavent::OpenProjectFile(const QString& File)
{
    // The file is read into the project store: the open project is saved or left first, as when
    // another project opens.
    v_ProjectFileToOpen = File;
    AskAboutOpenProject(&TFrm_Brisavent::ProceedProjectFile);
}

void TFrm_Brisavent::ProceedProjectFile(bool Save)
{
    const QString path = std::exchange(v_ProjectFileToOpen, QString());
    SaveOpenProject(Save);
    TDatabase* db = ProjectDatabase();
    if (path.isEmpty() || !db || !v_Work.User)
        return;
    // What showed the previous content goes before the store is emptied.
    v_Work.Room = nullptr;
    if (v_FrmConfig)
        v_FrmConfig->CloseProject();
    v_Work.Content.reset();
    DisableStepsAfter(Item_Project);
    // The file is read with the store's own checks; its root record names the project. The store
    // goes back to its own file afterwards: nothing may ever be saved into the user's.
    QString name;
    QByteArray content;
    const QString previous = db->GetOpenDBName();
    const auto restore = [db, &previous] {
        db->ClearTables();
        db->SetOpenDBName(previous);
    };
    try {
        db->ClearTables();
        db->SetOpenDBName(path);
        db->AccessDB();
        const auto roots = records::TypedList<Cls_SimProject>(TRepObject::GetRecords(Cls_SimProject::TID));
        if (!roots.empty())
            name = roots.front()->GetName();
        restore();
        QFile source;
        if (platform::OpenRegularFile(source, path) == platform::TOpenResult::Opened)
            content = source.readAll();
    } catch (const TMetaDBException& e) {
        restore();
        EnterStep(Item_Manage);
        ShowFileError(Frm_ShortError, e, path, false);
        return;
    }
    // The project of that name, among the most recently changed clients and projects first.
    for (const auto& client : v_Work.User->GetAvailableClients(false)) {
        for (const auto& project : client->GetAvailableProjects(false)) {
            if (name.isEmpty() || project->GetName().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            v_GivenContent = std::move(content);
            OpenProject(project.get());
            return;
        }
    }
    EnterStep(Item_Manage);
    Frm_ShortError->ShowErrorMessage(kMsgProjectOfFileUnknown, {name, QFileInfo(path).fileName()});
}

void TFrm_Brisavent::ShowWebPage(const QString& Url)
{
    HideAllScreens();
    if (!v_FrmWeb) {
        v_FrmWeb = new TFrm_WebPage(Rect_Brisavent);
        v_FrmWeb->SetupUnit([this](QObject* sender) { HoverControls(sender); });
        PlaceScreen(v_FrmWeb);
    }
    FormToTranslate(v_FrmWeb, TPreferences::GetLanguageIndex());
    v_FrmWeb->DefineShortHelp();
    v_FrmWeb->show();
    v_FrmWeb->DisplayPage(QUrl(Url), [this] { BackToLogin(); });
}

void TFrm_Brisavent::BackToLogin()
{
    HideAllScreens();
    ShowScreen(Screen(Item_Login));
}

void TFrm_Brisavent::TranslateMain()
{
    const int language = TPreferences::GetLanguageIndex();
    if (v_FrmMsgs)
        FormToTranslate(v_FrmMsgs, language);
    if (v_FrmMessage)
        FormToTranslate(v_FrmMessage, language);
    FormToTranslate(this, language);
    setWindowTitle(TBaseMsg::GetUnicodeString(msg::DiffuserSimulationBrisavent4dVersion, Cls_Version::GetVersionParams(TAppMetaData::ProgramVersion, TAppMetaData::ProductDBVersion, TAppMetaData::UserDBVersion)));
    for (QWidget* screen : v_Screens)
        if (screen)
            FormToTranslate(screen, language);
    for (QWidget* screen : {static_cast<QWidget*>(v_FrmRangeList), static_cast<QWidget*>(v_FrmDimProduct)})
        if (screen)
            FormToTranslate(screen, language);
    // The catalogue's range and sub-category texts follow the language too (nothing before the
    // catalogue is loaded).
    TProductCatalogue::LoadLanguageTerms();
    // Logged out, the band says "Connection" in the new language.
    if (!v_Work.User)
        SetConnectionText(QString());
}

QListWidgetItem* TFrm_Brisavent::Item(TStep Step) const
{
    return LB_Commands->item(int(Step));
}

bool TFrm_Brisavent::IsStepEnabled(TStep Step) const
{
    return v_Work.IsEnabled(Step);
}

void TFrm_Brisavent::EnableStep(TStep Step, bool Enabled)
{
    v_Work.Enable(Step, Enabled);
    ShowStepState(Step);
}

void TFrm_Brisavent::ShowStepState(TStep Step)
{
    QListWidgetItem* item = Item(Step);
    const bool enabled = v_Work.IsEnabled(Step);
    item->setFlags(enabled ? (item->flags() | Qt::ItemIsEnabled) : (item->flags() & ~Qt::ItemIsEnabled));
    ApplyStepLook(Step);
}

void TFrm_Brisavent::ApplyStepLook(TStep Step)
{
    // One rule for every change: the marked step is red, the others blue when they may be entered
    // and grey when not; a step that is no longer enabled loses its mark.
    QListWidgetItem* item = Item(Step);
    const bool enabled = item->flags().testFlag(Qt::ItemIsEnabled);
    if (!enabled && item->isSelected())
        item->setSelected(false);
    item->setForeground(Argb(!enabled ? ColorDisabled : item->isSelected() ? ColorSelected : ColorEnabled));
}

void TFrm_Brisavent::DisableStepsAfter(TStep Step)
{
    for (TStep s : v_Work.DisableAfter(Step))
        ShowStepState(s);
}

void TFrm_Brisavent::EnableDisableCmds(bool Enable)
{
    LB_Commands->setEnabled(Enable);
}

bool TFrm_Brisavent::CommandsEnabled() const
{
    return LB_Commands->isEnabled();
}

void TFrm_Brisavent::ResetStepLook()
{
    for (int i = 0; i < StepCount; ++i) {
        LB_Commands->item(i)->setSelected(false);
        ApplyStepLook(TStep(i));
    }
}

void TFrm_Brisavent::MarkStep(TStep Step)
{
    ResetStepLook();
    QListWidgetItem* item = Item(Step);
    item->setSelected(true);
    LB_Commands->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    ApplyStepLook(Step);
}

void TFrm_Brisavent::EnterStep(TStep Step)
{
    if (Step < 0 || Step >= StepCount)
        return;
    // Records the screens deleted or moved are forgotten first, so that a step that needs them
    // is disabled before it could be marked.
    DropStaleSelection();
    if (!TWorkflow::AlwaysEnabled(Step) && !IsStepEnabled(Step))
        return;
    MarkStep(Step);
    v_Work.Selected = Step;

    const bool preferencesVisible = v_Screens[Item_Preferences] && v_Screens[Item_Preferences]->isVisible();
    if (Step == Item_Manage && v_FrmClients && v_FrmClients->isVisible()) {
        // Re-entering Manage leaves the overview as it is and only refreshes it.
        v_FrmClients->SetUser(v_Work.User, v_Work.Client);
        return;
    }
    HideAllScreens();
    if (preferencesVisible)
        TSettingsManager::SaveSettings(v_Login);
    if (Step == Item_Project && v_FrmEditProj && (v_ShowProjectEdit || !v_Work.Client)) {
        // The project editor is wanted: an open project with changes is first saved or dropped.
        AskAboutOpenProject(&TFrm_Brisavent::ProceedProjectEdit);
        return;
    }
    switch (Step) {
    case Item_Product:
        ShowProductScreen();
        break;
    case Item_Positioning:
    case Item_Simulation:
        ShowRoomScreen(Screen(Step));
        break;
    case Item_Reporting: {
        ShowScreen(Screen(Step));
        Cls_Floor* floor = nullptr;
        Cls_Building* building = nullptr;
        if (v_Work.Content)
            v_Work.Content->FindRoomParents(v_Work.Room, floor, building);
        v_FrmReporting->DefineShortHelp();
        v_FrmReporting->SetClientAndProject(v_Work.User, v_Work.Client, v_Work.Project, v_Work.Content.get(),
                                            building, floor, v_Work.Room);
        break;
    }
    default:
        ShowScreen(Screen(Step));
        if (Step == Item_Manage)
            v_FrmClients->SetUser(v_Work.User, v_Work.Client);
        else if (Step == Item_Project)
            v_FrmProjects->SetClient(v_Work.Client, v_Work.Project);
        else if (Step == Item_Config) {
            v_FrmConfig->SetClientAndProject(v_Work.Client, v_Work.Project);
            v_FrmConfig->DisplayTree(v_Work.Content.get());
        }
        break;
    }
}

QWidget* TFrm_Brisavent::CurrentScreen() const
{
    if (v_FrmEditProj && !v_FrmEditProj->isHidden())
        return v_FrmEditProj;
    for (QWidget* screen : v_Screens)
        if (screen && !screen->isHidden())
            return screen;
    for (QWidget* screen : {static_cast<QWidget*>(v_FrmRangeList), static_cast<QWidget*>(v_FrmDimProduct)})
        if (screen && !screen->isHidden())
            return screen;
    return nullptr;
}

void TFrm_Brisavent::DropStaleSelection()
{
    for (TStep s : v_Work.DropStale())
        ShowStepState(s);
}

void TFrm_Brisavent::OpenClient(Cls_Client* Client)
{
    if (Client != v_Work.Client)
        DisableStepsAfter(Item_Manage);
    v_Work.Client = Client;
    EnableStep(Item_Project, true);
    Screen(Item_Project);
    v_ShowProjectEdit = false;
    EnterStep(Item_Project);
}

Cls_Client* TFrm_Brisavent::ClientOf(Cls_Project* Project) const
{
    if (!Project || !v_Work.User)
        return nullptr;
    if (v_Work.Client && v_Work.User->OwnsClient(v_Work.Client) && v_Work.Client->OwnsProject(Project))
        return v_Work.Client;
    // The project names its client; the client's list must hold this very project.
    int tid = 0, id = 0;
    Project->GetClientRef(tid, id);
    TClientList& clients = v_Work.User->GetAvailableClients(true);
    for (const auto& client : clients)
        if (client->GetID() == id && client->OwnsProject(Project))
            return client.get();
    for (const auto& client : clients)
        if (client->OwnsProject(Project))
            return client.get();
    return nullptr;
}

void TFrm_Brisavent::AdoptClientOf(Cls_Project* Project)
{
    // Whichever way a project is chosen (its tile, the lookup of any client, after an import or
    // a new login), its own client becomes the current one and the Project step follows it.
    Cls_Client* owner = ClientOf(Project);
    if (!owner)
        return;
    if (owner != v_Work.Client) {
        DisableStepsAfter(Item_Manage);
        v_Work.Client = owner;
    }
    EnableStep(Item_Manage, true);
    EnableStep(Item_Project, true);
    v_ShowProjectEdit = false;
}

void TFrm_Brisavent::OpenProject(Cls_Project* Project)
{
    if (Project != v_Work.Project)
        DisableStepsAfter(Item_Project);
    AdoptClientOf(Project);
    v_Work.Project = Project;
    AskAboutOpenProject(&TFrm_Brisavent::ProceedOpenProject);
}

void TFrm_Brisavent::AskAboutOpenProject(void (TFrm_Brisavent::*Proceed)(bool Save))
{
    if (HasOpenProject()) {
        // The question panel closes and the step list comes back before the answer arrives.
        SetupQuestion(msg::AProjectIsStillOpen, {}, [this, Proceed](bool save) {
            // A save the server refused leaves the open project open, nothing lost.
            if (!SaveOpenProject(save, [this] { StayInOpenProject(); }))
                return;
            (this->*Proceed)(save);
        });
        return;
    }
    (this->*Proceed)(false);
}

void TFrm_Brisavent::ProceedOpenProject(bool Save)
{
    SaveOpenProject(Save);
    if (!v_Work.Project)
        return;
    // The rooms of the content in memory go with it.
    v_Work.Room = nullptr;
    if (v_FrmConfig)
        v_FrmConfig->CloseProject();
    // A project file given on the command line replaces the stored content, as a change to save.
    const std::optional<QByteArray> given = std::exchange(v_GivenContent, std::nullopt);
    try {
        if (given) {
            THandleProjects::OpenSimProject(&*given);
            v_Work.Content = Cls_SimProject::GetSimProject(v_Work.Project->GetName());
        } else {
            v_Work.Content = v_Work.Project->LoadProjectContent();
        }
    } catch (const TMetaDBException& e) {
        // A damaged content is refused as a whole: no project is open, the user stays with the
        // projects and is told why: the server's own message, or that the content is damaged.
        v_Work.Content.reset();
        DisableStepsAfter(Item_Project);
        EnterStep(Item_Project);
        // A room with a value no room can have is named with its value.
        if (dynamic_cast<const TMetaServerException*>(&e) || e.HelpContext() == msg::StoredRoomRefused)
            Frm_ShortError->ShowMessageText(e.Message());
        else
            Frm_ShortError->ShowErrorMessage(msg::ProjectContentDamaged, {v_Work.Project->GetName()});
        return;
    }
    // Opening writes the project's name into its content; that alone is no change to save.
    if (TDatabase* project = ProjectDatabase())
        project->SetHasChanged(given.has_value());
    v_Undo->Clear();
    v_Work.OpenLocalProject = v_Work.Project;
    v_Work.OpenLocalProject->SetIsOpen(true);
    EnableStep(Item_Config, true);
    EnterStep(Item_Config);
}

void TFrm_Brisavent::EditProject(Cls_Project* Project)
{
    AdoptClientOf(Project);
    v_Work.Project = Project;
    AskAboutOpenProject(&TFrm_Brisavent::ProceedEditProject);
}

void TFrm_Brisavent::ProceedEditProject(bool Save)
{
    SaveOpenProject(Save);
    if (v_Work.Project)
        v_Work.Project->SetIsOpen(true);
    EnableStep(Item_Project, true);
    EditScreen();
    v_ShowProjectEdit = true;
    EnterStep(Item_Project);
}

void TFrm_Brisavent::ProceedProjectEdit(bool Save)
{
    SaveOpenProject(Save);
    TFrm_EditProject* editor = EditScreen();
    FormToTranslate(editor, TPreferences::GetLanguageIndex());
    editor->DefineShortHelp();
    editor->show();
    editor->DisplayProjectData(v_Work.User, v_Work.Client, v_Work.Project);
    v_ShowProjectEdit = false;
}

void TFrm_Brisavent::SwitchToNewProject()
{
    v_Work.Project = nullptr;
    DisableStepsAfter(Item_Project);
    EnableStep(Item_Project, true);
    EditScreen();
    v_ShowProjectEdit = true;
    EnterStep(Item_Project);
}

void TFrm_Brisavent::ResetCmdsFor(Cls_Client* Client)
{
    DisableStepsAfter(Item_Manage);
    EnableStep(Item_Manage, true);
    ResetStepLook();
    TStep marked = Item_Manage;
    if (Client) {
        v_Work.Project = nullptr;
        EnableStep(Item_Project, true);
        marked = Item_Project;
    } else {
        v_Work.Client = nullptr;
        v_Work.Project = nullptr;
    }
    MarkStep(marked);
}

void TFrm_Brisavent::UpdateClientProject(Cls_Client* Client, Cls_Project* Project)
{
    if (Client) {
        v_Work.Client = Client;
        v_Work.Project = Project;
        EnableStep(Item_Project, true);
        OpenProject(Project);
    } else if (v_Work.Client) {
        if (v_Work.Project) {
            OpenProject(v_Work.Project);
        } else {
            v_ShowProjectEdit = false;
            EnterStep(Item_Project);
        }
    } else {
        EnterStep(Item_Manage);
    }
}

bool TFrm_Brisavent::HasOpenProject() const
{
    return v_Work.OpenLocalProject && ((ProjectDatabase() && ProjectDatabase()->GetHasChanged()) || v_Undo->HasChanges());
}

bool TFrm_Brisavent::SaveOpenProject(bool Save, const std::function<void()>& Refused)
{
    if (!v_Work.OpenLocalProject)
        return true;
    if (Save && !SaveToServer(Refused))
        return false;
    v_Work.OpenLocalProject->SetIsOpen(false);
    v_Work.OpenLocalProject = nullptr;
    if (TDatabase* project = ProjectDatabase())
        project->SetHasChanged(false);
    v_Undo->Clear();
    return true;
}

void TFrm_Brisavent::StayInOpenProject()
{
    // The project that was to replace the open one is not opened: the open project, with its
    // changes, stays the current one and its steps are offered again.
    Cls_Project* open = v_Work.OpenLocalProject;
    if (!open)
        return;
    AdoptClientOf(open);
    v_Work.Project = open;
    EnableStep(Item_Project, true);
    EnableStep(Item_Config, true);
}

bool TFrm_Brisavent::SaveToServer(const std::function<void()>& Refused)
{
    try {
        // The project's record first: the server refuses it when someone else saved the project
        // since it was read here, before the content (read again to be written) replaces theirs.
        v_Work.OpenLocalProject->Update();
        v_Work.OpenLocalProject->SaveProjectContent();
    } catch (const TMetaServerException& e) {
        if (e.HelpContext() != kMsgChangedByOthers)
            throw;
        if (Refused)
            Refused();
        // Someone else saved the project meanwhile and the server kept their version: the user
        // may load it (dropping the changes made here) or keep working and save them locally.
        SetupQuestion(kMsgChangedByOthers, {}, [this](bool reload) {
            if (reload)
                ReloadOpenProject();
        });
        return false;
    }
    return true;
}

void TFrm_Brisavent::SaveProject(bool LocalOnly)
{
    if (!v_Work.OpenLocalProject)
        return;
    TDatabase* project = ProjectDatabase();
    if (LocalOnly) {
        THandleProjects::SaveSimProject(false);
        // Only the local file has the changes: the server's copy is still behind, so leaving the
        // project must still offer to save it.
        project->SetHasChanged(true);
        Frm_ShortError->ShowNotice(TNoticeKind::Warning, msg::TheProjectHasBeenSaved);
        return;
    }
    if (!SaveToServer(nullptr))
        return;
    project->SetHasChanged(false);
    v_Undo->MarkSaved();
    Frm_ShortError->ShowNotice(TNoticeKind::Success, msg::TheProjectHasBeenSaved491);
}

void TFrm_Brisavent::ReloadOpenProject()
{
    Cls_Project* project = v_Work.OpenLocalProject;
    if (!project)
        return;
    try {
        TMetaTable* table = project->GetMetaTable();
        table->GetDatabase()->AccessEngineOrRaise().ReadObject(*project, *table);
    } catch (const TMetaDBException& e) {
        Frm_ShortError->ShowMessageText(e.Message());
        return;
    }
    v_Work.Project = project;
    ProceedOpenProject(false);
}

void TFrm_Brisavent::OpenRoom(Cls_Room* Room)
{
    const TStep furthest = PrepareRoom(Room);
    if (Room)
        EnterStep(furthest);
}

void TFrm_Brisavent::SelectRoom(Cls_Room* Room)
{
    if (Room == v_Work.Room)
        return;
    // Another room starts the product steps from its own choice, not from the last room's.
    v_Work.SubCat = nullptr;
    v_ShowRange = false;
    PrepareRoom(Room);
}

TFrm_Brisavent::TStep TFrm_Brisavent::PrepareRoom(Cls_Room* Room)
{
    v_Work.Room = Room;
    if (!Room) {
        DisableStepsAfter(Item_Config);
        return Item_Config;
    }
    const QString oldSize = v_Work.Range ? v_Work.Range->GetSize() : QString();
    v_Work.Range = Room->FindProduct(GK_Supply);
    if (!v_Work.SubCat)
        v_Work.SubCat = v_Work.Range;
    v_ShowProduct = 0;
    EnableStep(Item_Product, true);
    if (!Room->ReadyForPositioning()) {
        DisableStepsAfter(Item_Product);
        return Item_Product;
    }
    if (Room->MountingIsSet() && Room->RoomIsEmpty())
        Room->LoadWalls();
    EnableStep(Item_Positioning, true);
    // Another size of a displacement unit stands at another height.
    if (v_Work.Range && v_Work.Range->GetCategory() == PC_Displacement && v_Work.Range->GetSize() != oldSize)
        Room->CorrectAirdisplacement(*v_Work.Range);
    if (Room->CheckDevicePositions() == 0 && Room->ReadyForSimulation()) {
        EnableStep(Item_Simulation, true);
        EnableStep(Item_Reporting, true);
        return Item_Simulation;
    }
    // Devices that stick out or overlap, or are missing, are nothing to simulate or report.
    DisableStepsAfter(Item_Positioning);
    return Item_Positioning;
}

void TFrm_Brisavent::ResetPositioning()
{
    DisableStepsAfter(Item_Product);
}

void TFrm_Brisavent::OpenConfig()
{
    EnterStep(Item_Config);
}

void TFrm_Brisavent::ClearRoomDevices(int GrillKind)
{
    if (!v_Work.Room)
        return;
    {
        // Another range is an edit of the room: undoing it gives the devices back.
        const TRoomEdit edit(v_Work.Room);
        v_Work.Room->ClearRoom(GrillKind);
    }
    DisableStepsAfter(Item_Positioning);
}

Cls_Product* TFrm_Brisavent::RoomProduct(const Cls_Product& Product) const
{
    return v_Work.Room ? v_Work.Room->FindProduct(Product.GetGrillKind()) : nullptr;
}

void TFrm_Brisavent::OpenSubCat(Cls_Product* SubCat)
{
    v_ShowProduct = 2;
    if (SubCat && v_Work.SubCat && v_Work.SubCat->GetID() == SubCat->GetID()) {
        EnterStep(Item_Product);
        return;
    }
    v_Work.SubCat = SubCat;
    // Another sub-category than the one of the room's range means another range: the room's
    // devices of that kind go. Its own sub-category, whichever range stands for it, keeps them.
    if (const Cls_Product* chosen = SubCat ? RoomProduct(*SubCat) : nullptr;
        chosen && (chosen->GetCategory() != SubCat->GetCategory()
                   || chosen->GetCatalogueSubCategory().compare(SubCat->GetCatalogueSubCategory(), Qt::CaseInsensitive) != 0))
        ClearRoomDevices(SubCat->GetGrillKind());
    v_Work.Range = SubCat;
    EnterStep(Item_Product);
}

void TFrm_Brisavent::OpenRange(Cls_Product* Range)
{
    if (Range) {
        v_ShowRange = true;
        v_ShowProduct = 3;
        // Another range than the room's of that kind replaces the room's devices of that kind;
        // another size record of the same range does not.
        if (const Cls_Product* chosen = RoomProduct(*Range);
            chosen && chosen->GetRange().compare(Range->GetRange(), Qt::CaseInsensitive) != 0)
            ClearRoomDevices(Range->GetGrillKind());
    } else {
        // Back: to the ranges when the sizing was reached through them, else to the categories.
        v_ShowProduct = v_ShowRange ? 2 : 1;
        v_ShowRange = false;
    }
    v_Work.Range = Range;
    EnterStep(Item_Product);
}

void TFrm_Brisavent::OpenProduct()
{
    v_ShowProduct = 3;
    EnterStep(Item_Product);
}

void TFrm_Brisavent::OpenPositioning()
{
    EnterStep(Item_Positioning);
}

void TFrm_Brisavent::OpenReporting()
{
    EnterStep(Item_Reporting);
}

void TFrm_Brisavent::UnitChange()
{
    for (QWidget* screen : {v_Screens[Item_Config], v_Screens[Item_Preferences], static_cast<QWidget*>(v_FrmDimProduct)})
        if (auto* aware = dynamic_cast<TUnitAware*>(screen))
            aware->UnitChanged();
}

void TFrm_Brisavent::ReInitialize()
{
    Frm_ShortError->ClearMessage();
    Frm_ShortError->hide();
    v_LoggedIn = false;
    // Logging out closes the open project (the login screen has asked about its changes) and
    // drops the edit mark, so the records are free again at the next login.
    SaveOpenProject(false);
    if (v_Work.Project)
        v_Work.Project->SetIsOpen(false);
    v_ShowProjectEdit = false;
    v_ShowRange = false;
    v_ShowProduct = 0;
    v_Work.Room = nullptr;
    v_Work.SubCat = nullptr;
    v_Work.Range = nullptr;
    v_Work.User = nullptr;
    v_Work.Client = nullptr;
    v_Work.Project = nullptr;
    v_Work.OpenLocalProject = nullptr;
    if (v_FrmConfig)
        v_FrmConfig->CloseProject();
    v_Work.Content.reset();
    SetConnectionText(QString());
    DisableStepsAfter(Item_Login);
    TRestProtocol::SetUserKey({});
}

QString TFrm_Brisavent::ConnectionText() const
{
    return Lbl_Connection->text();
}

void TFrm_Brisavent::EndSession()
{
    if (v_EndingSession)
        return;
    v_EndingSession = true;
    if (!HasOpenProject())
        return;
    try {
        SaveProject(false);
    } catch (const std::exception&) {
        // The server cannot take it now: the project file keeps the changes on this computer.
        try {
            THandleProjects::SaveSimProject(false);
        } catch (const std::exception&) {
        }
    }
}

void TFrm_Brisavent::closeEvent(QCloseEvent* Event)
{
    if (v_EndingSession) {
        TBrisaventDB::GracefullStopThread(true);
        Event->accept();
        return;
    }
    if (!v_FrmIntro) {
        Event->accept();
        return;
    }
    // Whatever the state of an update, the program can be closed: a running download is cancelled
    // and leaves no file behind.
    if (v_FrmIntro && v_FrmIntro->IsDownloading()) {
        TBrisaventDB::GracefullStopThread(true);
        Event->accept();
        return;
    }
    if (v_LoggedIn) {
        // One question at most: the open project's changes are saved or not, the user is logged
        // out and the program closes. While a question is open, closing waits for its answer.
        if (!CommandsEnabled()) {
            Event->ignore();
            return;
        }
        if (HasOpenProject()) {
            Event->ignore();
            SetupQuestion(msg::AProjectIsStillOpen, {}, [this](bool save) {
                // A save the server refused keeps the program open with the project.
                if (!SaveOpenProject(save))
                    return;
                LogOutForClosing();
                close();
            });
            return;
        }
        LogOutForClosing();
    }
    TBrisaventDB::GracefullStopThread(true);
    Event->accept();
}

void TFrm_Brisavent::LogOutForClosing()
{
    if (v_FrmIntro)
        v_FrmIntro->LogOut();
    else
        ReInitialize();
}

void TFrm_Brisavent::keyPressEvent(QKeyEvent* Event)
{
    // The embedded browser hands back the keys its page did not use, after the shortcuts had
    // their turn: Ctrl+Q still closes from there.
    if (Event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
        Event->accept();
        close();
        return;
    }
    // The same for undo and redo.
    const bool redo = Event->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)
                      || Event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    if (redo || Event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Z)) {
        Event->accept();
        UndoEdit(redo);
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TFrm_Brisavent::ShowOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        show();
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize fitting = QSize(PreferredWidth, PreferredHeight).boundedTo(available.size()).expandedTo(minimumSize());
    resize(fitting);
    move(available.x() + std::max(0, (available.width() - fitting.width()) / 2),
         available.y() + std::max(0, (available.height() - fitting.height()) / 2));
    // A screen lower or narrower than the window would like: the window takes all of it, with
    // the window system's frame inside the screen.
    if (fitting.width() < PreferredWidth || fitting.height() < PreferredHeight)
        showMaximized();
    else
        show();
}

void TFrm_Brisavent::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TFrm_Brisavent::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    if (width() < MinWidth || height() < MinHeight)
        resize(std::max(width(), MinWidth), std::max(height(), MinHeight));
    Frm_ShortExplain->ResizeMessage();
    if (!Rect_Message->isHidden() && v_FrmMessage)
        CentreMessage();
}

} // namespace brisavent
