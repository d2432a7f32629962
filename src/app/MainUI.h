#pragma once
// The main window: title band, the column of eleven work steps, the work area in which one step
// screen is shown at a time, the two notice bars and the question and error panel. It owns the
// step screens, decides which steps may be entered and applies the closing rules.

#include "Frame_Message.h"
#include "SettingsManager.h"
#include "Workflow.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace brisavent {

struct TManageCallbacks;
struct TProductCallbacks;
class TFrm_ClientOverview;
class TFrm_Config;
class TFrm_Reporting;
class Cls_Building;
class Cls_Floor;
class TFrm_Colors;
class TFrm_DimProduct;
class TFrm_EditProject;
class TFrm_Intro;
class TFrm_Msgs;
class TFrm_Positioning;
class TFrm_Simulation;
class TFrm_Preferences;
class TFrm_Product;
class TFrm_ProjectOverview;
class TFrm_RangeList;
class TFrm_ShortMessage;
class TFrm_Units;
class TFrm_WebPage;
class TLocalServer;
class TUndoHistory;
class TAppMetaData;
class Cls_Client;
class Cls_Product;
class Cls_Project;
class Cls_Room;
class Cls_SimProject;
class Cls_User;
class Cls_Version;

class TFrm_Brisavent : public QWidget {
public:
    // The work steps (Workflow.h), named through the window as well.
    using TStep = brisavent::TStep;
    using enum brisavent::TStep;

    // Small enough for a 1280 x 720 screen; every step is usable at that size.
    static constexpr int MinWidth = 1024;
    static constexpr int MinHeight = 600;
    // The size the window opens with when the screen has room for it.
    static constexpr int PreferredWidth = 1280;
    static constexpr int PreferredHeight = 800;
    static constexpr std::uint32_t ColorEnabled = 0xFF006FAD;
    static constexpr std::uint32_t ColorDisabled = 0xFF4A4A4A;
    static constexpr std::uint32_t ColorSelected = 0xFFFF0000;

    explicit TFrm_Brisavent(QWidget* Parent = nullptr);
    ~TFrm_Brisavent() override;

    // Runs the start-up sequence: catalogue screen as message source, settings, translation,
    // notice bars, the servers (a local one when none is configured), the Connect step. Called
    // once, before the window is first shown. Without ConnectServers no server is reached.
    void StartUp(bool ConnectServers = true);
    // Shows the window at its preferred size, or as large as the screen's free area when that is
    // smaller, centred on the screen.
    void ShowOnScreen();
    // Brings the window in front of the others (a second start of the program asks for it).
    void BringToFront();
    // The address of the customer portal in use.
    const QUrl& PortalUrl() const { return v_Portal; }

    // Step rules.
    void EnterStep(TStep Step);
    void EnableStep(TStep Step, bool Enabled);
    bool IsStepEnabled(TStep Step) const;
    TStep SelectedStep() const { return v_Work.Selected; }
    // Disables Reporting, Simulation, ..., Manage in that order, stopping at Step (unchanged).
    void DisableStepsAfter(TStep Step);
    // The whole step list, while a question is open.
    void EnableDisableCmds(bool Enable);
    bool CommandsEnabled() const;
    // After logout: clears the selection and leaves only the always-available steps enabled.
    void ReInitialize();
    // The user is logged in (the Connect step's screen says so); closing is refused meanwhile.
    void SetLoggedIn(bool LoggedIn) { v_LoggedIn = LoggedIn; }
    // The desktop session ends (or the program is told to end): the window may close even while
    // logged in, and the open project's changes are saved first, to the server or, when that
    // fails, to the local project file, so that none is lost.
    void EndSession();
    // A project file (*.bfs) or an exchange file (*.exp) given on the command line: opened once
    // the user has logged in, on its own client and project.
    void SetFileToOpen(const QString& File) { v_FileToOpen = File; }
    // Opens File now when the user is logged in, else after the login.
    void OpenFile(const QString& File);

    // Shows catalogue message MsgNr as a Yes/No question and returns the panel's holder; the step
    // list is disabled until the answer, which Answer receives.
    QWidget* SetupQuestion(int MsgNr, const QStringList& Params, CB_Answer Answer);
    // Shows a failure that ends the program after OK.
    void ShowFatalError(const QString& Text);
    // What ends the program after a fatal error; QApplication::exit by default.
    void SetExitHandler(std::function<void(int)> Exit) { v_Exit = std::move(Exit); }

    void SetConnectionText(const QString& Text);
    QString ConnectionText() const;
    void TranslateMain();

    TFrm_ShortMessage* ShortError() const { return Frm_ShortError; }
    TFrm_ShortMessage* ShortExplain() const { return Frm_ShortExplain; }
    TFrm_Message* MessagePanel() const { return v_FrmMessage; }
    QWidget* MessageHolder() const { return Rect_Message; }
    QWidget* CurrentScreen() const;
    QListWidget* StepList() const { return LB_Commands; }
    Cls_User* CurrentUser() const { return v_Work.User; }
    Cls_Client* CurrentClient() const { return v_Work.Client; }
    Cls_Project* CurrentProject() const { return v_Work.Project; }
    Cls_Project* OpenLocalProject() const { return v_Work.OpenLocalProject; }
    Cls_SimProject* CurrentSimProject() const { return v_Work.Content.get(); }
    Cls_Room* CurrentSimRoom() const { return v_Work.Room; }
    Cls_Product* CurrentSubCat() const { return v_Work.SubCat; }
    Cls_Product* CurrentRange() const { return v_Work.Range; }
    bool ShowProjectEdit() const { return v_ShowProjectEdit; }
    // Which product screen the Product step shows: 0 or 1 the categories, 2 the ranges of the
    // sub-category, 3 the sizing of the range.
    int ShowProduct() const { return v_ShowProduct; }
    bool ShowRange() const { return v_ShowRange; }

    // Selection operations the screens call back.
    // After login: the user of the account, found by e-mail or made with the account's name
    // (AccountName: the name the portal gives, may be empty).
    void SwitchToManage(const QString& Email, const QString& AccountName);
    void SetCurrentUser(Cls_User* User);
    void OpenClient(Cls_Client* Client);
    void OpenProject(Cls_Project* Project);
    void EditProject(Cls_Project* Project);
    void SwitchToNewProject();
    void ResetCmdsFor(Cls_Client* Client);
    void UpdateClientProject(Cls_Client* Client, Cls_Project* Project);
    // Closes the open project, saving its content to the server first when Save is true. False
    // when the server refused the save because someone else changed the project meanwhile: the
    // project then stays open with its changes, Refused runs, and the user is offered to reload
    // the project.
    bool SaveOpenProject(bool Save, const std::function<void()>& Refused = nullptr);
    // A project is open and its content has changes that are not on the server.
    bool HasOpenProject() const;
    // Saves the open project: to the local project file only (it then still counts as unsaved),
    // or to the server.
    void SaveProject(bool LocalOnly);
    // The open project as the server has it now (its record and its content), dropping the
    // changes made here: after someone else saved it meanwhile.
    void ReloadOpenProject();
    // A room to configure, size, position and simulate (null: none); enables the steps the
    // room is ready for and enters the furthest of them.
    void OpenRoom(Cls_Room* Room);
    // The room chosen in the configuration tree: the step buttons follow it (the steps it is
    // ready for are enabled, the others not) while the tree stays on screen.
    void SelectRoom(Cls_Room* Room);
    void ResetPositioning();
    void OpenConfig();
    // The product screens move through the catalogue: a sub-category shows its ranges, a range
    // its sizing, null goes back one screen. Choosing another product clears the room's devices
    // of its grill kind.
    void OpenSubCat(Cls_Product* SubCat);
    void OpenRange(Cls_Product* Range);
    void OpenProduct();
    void OpenPositioning();
    void OpenReporting();
    // The display units changed: screens showing values in them redraw.
    void UnitChange();
    // Ctrl+Z and Ctrl+Shift+Z: the last edit of the open project undone, or the last undone made again.
    void UndoEdit(bool Redo);
    TUndoHistory* UndoHistory() const { return v_Undo; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QListWidgetItem* Item(TStep Step) const;
    void ResetStepLook();
    // Colours Step by whether it is enabled and marked.
    void ApplyStepLook(TStep Step);
    // The step list shows whether Step may be entered, as the workflow says.
    void ShowStepState(TStep Step);
    // Marks Step as the current one (and only it).
    void MarkStep(TStep Step);
    void HideAllScreens();
    QWidget* Screen(TStep Step);
    void PlaceScreen(QWidget* Screen);
    void ShowScreen(QWidget* Screen);
    void PrepareMessagePanel();
    void CentreMessage();
    void HoverControls(QObject* Sender);
    bool ConnectDatabases();
    // The self-update of an outdated program: the helper and the names noted, the download started
    // in the background; when it is complete the helper is started and the window closes.
    void StartSelfUpdate();
    // A program that the package manager installed is renewed by it: the user is told that a
    // newer version exists and nothing is downloaded. False for a program of the user's own.
    bool LeaveUpdateToPackageManager();
    void BeginDownload();
    void RunUpdateHelper();
    void UpdateFailed(int MsgNr, const QStringList& Params);
    void ShowWebPage(const QString& Url);
    void BackToLogin();
    // Logs the user out as "Disconnect" does, the open project closed (its question answered).
    void LogOutForClosing();
    // Asks question 505 when the open project has changes not on the server, and goes on with
    // Proceed, which receives the answer (false when there was nothing to ask).
    void AskAboutOpenProject(void (TFrm_Brisavent::*Proceed)(bool Save));
    void ProceedOpenProject(bool Save);
    // Saves the open project's content and record to the server. On a refusal because someone
    // else changed the project: Refused runs, the user is offered to reload the project, and the
    // answer is false; the changes stay in the open project.
    bool SaveToServer(const std::function<void()>& Refused);
    // After a refused save on the way to another project: the open project is worked on again.
    void StayInOpenProject();
    void OpenFileToOpen();
    void OpenExchangeFile(const QString& File);
    void OpenProjectFile(const QString& File);
    void ProceedProjectFile(bool Save);
    void ProceedEditProject(bool Save);
    void ProceedProjectEdit(bool Save);
    TFrm_EditProject* EditScreen();
    // Shows the product screen for the current v_ShowProduct (made on first use) with the room
    // and the catalogue position.
    void ShowProductScreen();
    TProductCallbacks ProductCallbacks();
    void ShowRoomScreen(QWidget* Screen);
    // Room becomes the current room with the steps it is ready for enabled; the furthest of them.
    TStep PrepareRoom(Cls_Room* Room);
    Cls_Room* FindOpenRoom(int RoomID) const;
    // An undo or redo changed the room: its steps and its screen follow.
    void RoomUndone(int RoomID);
    // The room's product of Product's grill kind, or null.
    Cls_Product* RoomProduct(const Cls_Product& Product) const;
    // The room leaves the steps that build on it: its devices of that kind are gone.
    void ClearRoomDevices(int GrillKind);
    TManageCallbacks ManageCallbacks();
    // Forgets the selected client and project when the screens have deleted or merged them away.
    void DropStaleSelection();
    // The client of the user that owns Project (null when none does).
    Cls_Client* ClientOf(Cls_Project* Project) const;
    // Makes Project's own client the current one, with the steps that follow from it.
    void AdoptClientOf(Cls_Project* Project);

    QWidget* Rect_Background;
    QLabel* Img_Logo;
    QLabel* Lbl_Title;
    QLabel* Lbl_Connection;
    QWidget* Rect_Commands;
    QListWidget* LB_Commands;
    QPushButton* Btn_Undo = nullptr;
    QPushButton* Btn_Redo = nullptr;
    TUndoHistory* v_Undo = nullptr;
    TFrm_ShortMessage* Frm_ShortError;
    QWidget* Rect_Brisavent;
    TFrm_ShortMessage* Frm_ShortExplain;
    QWidget* Rect_Message;
    TFrm_Message* v_FrmMessage = nullptr;
    TFrm_Msgs* v_FrmMsgs = nullptr;
    TFrm_Units* v_FrmUnits = nullptr;
    TFrm_Preferences* v_FrmPreferences = nullptr;
    TFrm_Colors* v_FrmColors = nullptr;
    TFrm_Intro* v_FrmIntro = nullptr;
    TFrm_WebPage* v_FrmWeb = nullptr;
    TFrm_ClientOverview* v_FrmClients = nullptr;
    TFrm_ProjectOverview* v_FrmProjects = nullptr;
    TFrm_EditProject* v_FrmEditProj = nullptr;
    TFrm_Config* v_FrmConfig = nullptr;
    TFrm_Reporting* v_FrmReporting = nullptr;
    TFrm_Product* v_FrmProduct = nullptr;
    TFrm_RangeList* v_FrmRangeList = nullptr;
    TFrm_DimProduct* v_FrmDimProduct = nullptr;
    TFrm_Positioning* v_FrmPositioning = nullptr;
    TFrm_Simulation* v_FrmSimulation = nullptr;
    std::unique_ptr<TLocalServer> v_LocalServer;
    std::unique_ptr<TAppMetaData> v_Meta;
    std::unique_ptr<Cls_Version> v_CurrentVersion;
    // The update of an outdated program: the file it downloads, and why it last failed.
    QString v_UpdateFile;
    int v_UpdateMsg = 0;
    QStringList v_UpdateParams;
    bool v_UpdateByPackage = false;
    // The file to open after the login, and the content of a project file on its way to the
    // project it belongs to.
    QString v_FileToOpen;
    QString v_ProjectFileToOpen;
    std::optional<QByteArray> v_GivenContent;
    // The steps that may be entered and the selection.
    TWorkflow v_Work;
    bool v_ShowProjectEdit = false;
    bool v_ShowRange = false;
    int v_ShowProduct = 0;
    QUrl v_Portal;
    std::array<QWidget*, StepCount> v_Screens{};
    bool v_LoggedIn = false;
    bool v_EndingSession = false;
    bool v_Started = false;
    std::function<void(int)> v_Exit;
    TLoginTexts v_Login; // the remembered login, written back with the settings
};

} // namespace brisavent
