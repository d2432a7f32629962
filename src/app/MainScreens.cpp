// The main window's screens: made when a step is first entered, placed in the work area, shown
// one at a time, with the callbacks each screen gets from the shell.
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
#include "ManageCallbacks.h"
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

// The screen of a step whose own screen comes with a later part of the program: the step's name
// and, for the steps that work on a room, where that room is.
class TStepScreen : public QWidget {
public:
    // Builds a title from the step's caption above a form of three rows, Building, Storey and
    // Room, whose value labels show record names as plain text. The last call hides the three rows
    // until a room is given.
    TStepScreen(const char* Caption, QWidget* Parent) : QWidget(Parent)
    {
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(QString::fromLatin1(Caption), this);
        title->setObjectName(QStringLiteral("Lbl_Title"));
        title->setFont(DesignFont(22));
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, Argb(0xFF006FAD));
        title->setPalette(pal);
        layout->addWidget(title);
        v_Place = new QFormLayout;
        // Caption and object name for each row, in the same order as v_Names and as the names
        // SetRoomFloorBuilding fills.
        const std::pair<const char*, const char*> rows[] = {
            {"Building", "Lbl_Building"}, {"Storey", "Lbl_Floor"}, {"Room", "Lbl_Room"}};
        for (size_t i = 0; i < v_Names.size(); ++i) {
            v_Names[i] = new QLabel(this);
            v_Names[i]->setObjectName(QString::fromLatin1(rows[i].second));
            v_Names[i]->setTextFormat(Qt::PlainText);
            SetUserData(v_Names[i]); // record names stay as the user typed them
            v_Place->addRow(new QLabel(QString::fromLatin1(rows[i].first), this), v_Names[i]);
        }
        layout->addLayout(v_Place);
        layout->addStretch();
        SetRoomFloorBuilding(nullptr, {}, {});
    }
    // Fills building, storey and room in that order. With no room every row is hidden, even when
    // building or storey names are given.
    void SetRoomFloorBuilding(const Cls_Room* Room, const QString& Floor, const QString& Building)
    {
        const QString names[] = {Building, Floor, Room ? Room->GetName() : QString()};
        for (size_t i = 0; i < v_Names.size(); ++i) {
            v_Names[i]->setText(names[i]);
            // Rows without a room to tell about stay out of sight.
            v_Place->setRowVisible(v_Names[i], Room != nullptr);
        }
    }

private:
    // The form holding the three rows, kept so they can be shown or hidden.
    QFormLayout* v_Place;
    // Value labels for building, storey and room.
    std::array<QLabel*, 3> v_Names{};
};

} // namespace

// Builds a new callback set on each call, so the category, range list and sizing screens each hold
// their own copy; every lambda calls back into this window.
TProductCallbacks TFrm_Brisavent::ProductCallbacks()
{
    TProductCallbacks c;
    c.HoverControls = [this](QObject* sender) { HoverControls(sender); };
    c.OpenRange = [this](Cls_Product* range) { OpenRange(range); };
    c.OpenSubCat = [this](Cls_Product* subCat) { OpenSubCat(subCat); };
    c.OpenConfig = [this] { OpenConfig(); };
    c.ContinueRoom = [this](Cls_Room* room) { OpenRoom(room); };
    // The devices are gone: nothing to simulate or report until they are placed again.
    c.LayoutCleared = [this] { DisableStepsAfter(Item_Positioning); };
    return c;
}

void TFrm_Brisavent::ShowProductScreen()
{
    QString floor, building;
    // Building and storey names stay empty when no content is open.
    if (v_Work.Content)
        v_Work.Content->FindRoomParentNames(v_Work.Room, floor, building);
    // Going back to the sizing without a range sizes the room's own supply range; without a range
    // or a sub-category to show, the categories are shown.
    if (v_ShowProduct == 3 && !v_Work.Range && v_Work.Room)
        v_Work.Range = v_Work.Room->FindProduct(GK_Supply);
    if ((v_ShowProduct == 3 && !v_Work.Range) || (v_ShowProduct == 2 && !v_Work.SubCat))
        v_ShowProduct = 1;
    // 2 shows the range list and 3 the sizing. Any other value shows the categories: 0 sets them
    // up afresh, and any other value only re-translates them.
    if (v_ShowProduct == 2) {
        // The range list is made at first use and kept outside v_Screens, so HideAllScreens,
        // TranslateMain and CurrentScreen name it separately.
        if (!v_FrmRangeList) {
            v_FrmRangeList = new TFrm_RangeList(Rect_Brisavent);
            v_FrmRangeList->SetupUnit(ProductCallbacks());
            PlaceScreen(v_FrmRangeList);
        }
        ShowScreen(v_FrmRangeList);
        v_FrmRangeList->DefineShortHelp();
        v_FrmRangeList->SetRoomFloorBuilding(v_Work.Room, floor, building);
        v_FrmRangeList->ShowRanges(v_Work.SubCat);
        return;
    }
    if (v_ShowProduct == 3) {
        // Marks that the sizing has been shown; OpenRange reads this when Back is pressed.
        v_ShowRange = true;
        if (!v_FrmDimProduct) {
            // The sizing screen also gets the error bar and, like the range list, lives outside
            // v_Screens.
            v_FrmDimProduct = new TFrm_DimProduct(Rect_Brisavent);
            v_FrmDimProduct->SetupUnit(Frm_ShortError, ProductCallbacks());
            PlaceScreen(v_FrmDimProduct);
        }
        ShowScreen(v_FrmDimProduct);
        v_FrmDimProduct->DefineShortHelp();
        v_FrmDimProduct->SetRoomFloorBuilding(v_Work.Room, floor, building);
        v_FrmDimProduct->SetRange(v_Work.Range);
        return;
    }
    // The category screen continues where it was left only when it exists.
    if (!v_FrmProduct)
        v_ShowProduct = 0;
    // Screen creates the category screen when it is missing; with v_ShowProduct reset to 0 above,
    // a newly made one is always set up from scratch.
    Screen(Item_Product);
    ShowScreen(v_FrmProduct);
    v_FrmProduct->DefineShortHelp();
    v_FrmProduct->SetRoomFloorBuilding(v_Work.Room, floor, building);
    if (v_ShowProduct != 0)
        v_FrmProduct->CheckTranslation();
    else
        v_FrmProduct->SetupProductSelection();
}

// Shows the screen, then gives it the open room's place. Positioning and simulation also get their
// hover texts; the plain step screens get only the place.
void TFrm_Brisavent::ShowRoomScreen(QWidget* Screen)
{
    ShowScreen(Screen);
    QString floor, building;
    if (v_Work.Content)
        v_Work.Content->FindRoomParentNames(v_Work.Room, floor, building);
    if (Screen == v_FrmPositioning) {
        v_FrmPositioning->DefineShortHelp();
        v_FrmPositioning->SetRoomFloorBuilding(v_Work.Room, floor, building);
    } else if (Screen == v_FrmSimulation) {
        v_FrmSimulation->DefineShortHelp();
        v_FrmSimulation->SetRoomFloorBuilding(v_Work.Room, floor, building);
    } else if (auto* step = dynamic_cast<TStepScreen*>(Screen)) {
        step->SetRoomFloorBuilding(v_Work.Room, floor, building);
    }
}

// Creates a step's screen at first use and keeps it in v_Screens, so later calls return the same
// widget. Each screen gets the callbacks it needs, built on this window. Steps without their own
// form get a TStepScreen showing the step's caption.
QWidget* TFrm_Brisavent::Screen(TStep Step)
{
    if (!v_Screens[Step]) {
        QWidget* screen = nullptr;
        if (Step == Item_Login) {
            v_FrmIntro = new TFrm_Intro(Rect_Brisavent);
            TFrm_Intro::TCallbacks c;
            c.HoverControls = [this](QObject* sender) { HoverControls(sender); };
            c.ShowWebPage = [this](const QString& url) { ShowWebPage(url); };
            c.SwitchToManage = [this](const QString& email, const QString& name) { SwitchToManage(email, name); };
            c.SetupQuestion = [this](int nr, const QStringList& params, std::function<void(bool)> answer) {
                return SetupQuestion(nr, params, std::move(answer));
            };
            c.ReInitialize = [this] { ReInitialize(); };
            c.EnableDisableCmds = [this](bool enable) { EnableDisableCmds(enable); };
            c.HasOpenProject = [this] { return HasOpenProject(); };
            c.SaveOpenProject = [this](bool save) { return SaveOpenProject(save); };
            // A plain function rather than a lambda: the loading state comes from TBrisaventDB,
            // not from this window.
            c.LoadingState = &TBrisaventDB::GetLoadingState;
            c.RetryUpdate = [this] { BeginDownload(); };
            // The saved login is handed to the intro form's static store before its setup runs.
            TFrm_Intro::SetEmail(v_Login.Mail);
            TFrm_Intro::SetPassword(v_Login.Password);
            v_FrmIntro->SetupUnit(Frm_ShortError, std::move(c), v_Portal);
            screen = v_FrmIntro;
        } else if (Step == Item_Manage) {
            v_FrmClients = new TFrm_ClientOverview(Rect_Brisavent);
            // The client and project overviews each get their own ManageCallbacks set, built fresh
            // for each screen.
            v_FrmClients->SetupUnit(Frm_ShortError, ManageCallbacks());
            screen = v_FrmClients;
        } else if (Step == Item_Project) {
            v_FrmProjects = new TFrm_ProjectOverview(Rect_Brisavent);
            v_FrmProjects->SetupUnit(Frm_ShortError, ManageCallbacks());
            screen = v_FrmProjects;
        } else if (Step == Item_Config) {
            v_FrmConfig = new TFrm_Config(Rect_Brisavent);
            TConfigCallbacks c;
            c.HoverControls = [this](QObject* sender) { HoverControls(sender); };
            c.OpenRoom = [this](Cls_Room* room) { OpenRoom(room); };
            c.SelectRoom = [this](Cls_Room* room) { SelectRoom(room); };
            c.ResetPositioning = [this] { ResetPositioning(); };
            c.SetupQuestion = [this](int nr, const QStringList& params, std::function<void(bool)> answer) {
                return SetupQuestion(nr, params, std::move(answer));
            };
            v_FrmConfig->SetupUnit(Frm_ShortError, std::move(c));
            screen = v_FrmConfig;
        } else if (Step == Item_Product) {
            v_FrmProduct = new TFrm_Product(Rect_Brisavent);
            v_FrmProduct->SetupUnit(Frm_ShortError, ProductCallbacks());
            screen = v_FrmProduct;
        } else if (Step == Item_Units) {
            v_FrmUnits = new TFrm_Units(Rect_Brisavent);
            v_FrmUnits->SetupUnit([this](QObject* sender) { HoverControls(sender); }, [this] { UnitChange(); });
            screen = v_FrmUnits;
        } else if (Step == Item_Preferences) {
            v_FrmPreferences = new TFrm_Preferences(Rect_Brisavent);
            v_FrmPreferences->SetupUnit(Frm_ShortError, [this] { TranslateMain(); },
                                        [this](QObject* sender) { HoverControls(sender); });
            screen = v_FrmPreferences;
        } else if (Step == Item_Reporting) {
            v_FrmReporting = new TFrm_Reporting(Rect_Brisavent);
            v_FrmReporting->SetupUnit([this](QObject* sender) { HoverControls(sender); }, Frm_ShortError,
                                      [this](bool locally) { SaveProject(locally); });
            screen = v_FrmReporting;
        } else if (Step == Item_Colors) {
            v_FrmColors = new TFrm_Colors(Rect_Brisavent);
            v_FrmColors->SetupUnit([this](QObject* sender) { HoverControls(sender); });
            screen = v_FrmColors;
        } else if (Step == Item_Positioning) {
            v_FrmPositioning = new TFrm_Positioning(Rect_Brisavent);
            TPositioningCallbacks c;
            c.HoverControls = [this](QObject* sender) { HoverControls(sender); };
            c.ContinueRoom = [this](Cls_Room* room) { OpenRoom(room); };
            c.OpenProduct = [this] { OpenProduct(); };
            // Devices that stick out or overlap are nothing to simulate or report.
            c.PositionsChecked = [this](bool valid) {
                if (!valid)
                    DisableStepsAfter(Item_Positioning);
            };
            v_FrmPositioning->SetupUnit(Frm_ShortError, std::move(c));
            screen = v_FrmPositioning;
        } else if (Step == Item_Simulation) {
            v_FrmSimulation = new TFrm_Simulation(Rect_Brisavent);
            TSimulationCallbacks c;
            c.HoverControls = [this](QObject* sender) { HoverControls(sender); };
            c.OpenReporting = [this] { OpenReporting(); };
            c.OpenPositioning = [this] { OpenPositioning(); };
            v_FrmSimulation->SetupUnit(Frm_ShortError, std::move(c));
            screen = v_FrmSimulation;
        } else {
            screen = new TStepScreen(StepInfo(Step).Caption, Rect_Brisavent);
        }
        // A screen that named itself keeps its name. Otherwise it takes the step name with Item_
        // replaced by F, so Item_Config gives FConfig.
        screen->setObjectName(screen->objectName().isEmpty() ? QString::fromLatin1(StepInfo(Step).Name).replace(u"Item_"_qs, u"F"_qs)
                                                             : screen->objectName());
        // The new screen is added hidden; only ShowScreen shows it.
        PlaceScreen(screen);
        v_Screens[Step] = screen;
    }
    return v_Screens[Step];
}

// Reparents the screen into the work area, gives it 8-pixel side margins, appends it to the work
// layout and hides it, so it takes its place only once shown.
void TFrm_Brisavent::PlaceScreen(QWidget* Screen)
{
    Screen->setParent(Rect_Brisavent);
    Screen->setContentsMargins(8, 0, 8, 0);
    Rect_Brisavent->layout()->addWidget(Screen);
    Screen->hide();
}

void TFrm_Brisavent::ShowScreen(QWidget* Screen)
{
    // Translates first, so that the per-screen refresh below and the show happen in the current
    // language.
    FormToTranslate(Screen, TPreferences::GetLanguageIndex());
    // The hover texts come in the current language each time a screen is shown.
    if (Screen == v_FrmUnits)
        v_FrmUnits->DefineShortHelp();
    if (Screen == v_FrmClients)
        v_FrmClients->DefineShortHelp();
    if (Screen == v_FrmProjects)
        v_FrmProjects->DefineShortHelp();
    if (Screen == v_FrmConfig)
        v_FrmConfig->DefineShortHelp();
    if (Screen == v_FrmPreferences) {
        // Preferences also refreshes its dimensions before its hover texts, and Colors its
        // colours.
        v_FrmPreferences->UpdateDimensions();
        v_FrmPreferences->DefineShortHelp();
    }
    if (Screen == v_FrmColors) {
        v_FrmColors->ShowColors();
        v_FrmColors->DefineShortHelp();
    }
    if (Screen == v_FrmIntro) {
        v_FrmIntro->DefineShortHelp();
        // Without a version record the login form is left as it is. With one, the version check
        // returns a message number and its parameters for the login form. An update through the
        // package manager is then reported, or else a failed download when v_UpdateMsg is not 0.
        if (v_CurrentVersion) {
            int msg = 0;
            const QStringList params = v_CurrentVersion->CheckVersionDiff(TAppMetaData::ProgramName(), TAppMetaData::ProgramVersion,
                                                                          TAppMetaData::ProductDBVersion, TAppMetaData::UserDBVersion, msg);
            v_FrmIntro->SetupLogin(msg, params);
            if (v_UpdateByPackage)
                v_FrmIntro->UpdateByPackageManager(v_UpdateMsg, v_UpdateParams);
            else if (v_UpdateMsg != 0)
                v_FrmIntro->DownloadFailed(v_UpdateMsg, v_UpdateParams);
        }
    }
    // Shown last, after every refresh.
    Screen->show();
}

// Hides the error bar and closes any open menus of the overviews and the configuration. It then
// hides every screen: those in v_Screens, plus the web page, range list and sizing, which are kept
// apart.
void TFrm_Brisavent::HideAllScreens()
{
    Frm_ShortError->hide();
    if (v_FrmClients)
        v_FrmClients->HideMenu();
    if (v_FrmProjects)
        v_FrmProjects->HideMenu();
    if (v_FrmConfig)
        v_FrmConfig->HideMenus();
    if (v_FrmEditProj && !v_FrmEditProj->isHidden()) {
        // Leaving the editor without opening the project: it is no longer being edited, so it
        // may be deleted again.
        if (v_Work.Project && v_Work.Project != v_Work.OpenLocalProject)
            v_Work.Project->SetIsOpen(false);
        v_FrmEditProj->hide();
    }
    for (QWidget* screen : v_Screens)
        if (screen)
            screen->hide();
    // These three are not in v_Screens, so they are hidden here separately.
    for (QWidget* screen : {static_cast<QWidget*>(v_FrmWeb), static_cast<QWidget*>(v_FrmRangeList),
                            static_cast<QWidget*>(v_FrmDimProduct)})
        if (screen)
            screen->hide();
}

// Follows the same pattern as ProductCallbacks: a fresh set on each call, of the same shape for
// the client overview, the project overview and the project editor.
TManageCallbacks TFrm_Brisavent::ManageCallbacks()
{
    TManageCallbacks c;
    c.HoverControls = [this](QObject* sender) { HoverControls(sender); };
    c.OpenClient = [this](Cls_Client* client) { OpenClient(client); };
    c.OpenProject = [this](Cls_Project* project) { OpenProject(project); };
    c.EditProject = [this](Cls_Project* project) { EditProject(project); };
    c.ResetCmdsFor = [this](Cls_Client* client) { ResetCmdsFor(client); };
    // A question asked through this callback returns the floating panel, as SetupQuestion does.
    c.SetupQuestion = [this](int nr, const QStringList& params, std::function<void(bool)> answer) {
        return SetupQuestion(nr, params, std::move(answer));
    };
    c.SwitchToNewProject = [this] { SwitchToNewProject(); };
    c.UpdateClientProject = [this](Cls_Client* client, Cls_Project* project) { UpdateClientProject(client, project); };
    return c;
}

TFrm_EditProject* TFrm_Brisavent::EditScreen()
{
    // The project editor is made at first use with its own object name and, like the range list,
    // kept outside v_Screens; HideAllScreens and CurrentScreen check it on its own.
    if (!v_FrmEditProj) {
        v_FrmEditProj = new TFrm_EditProject(Rect_Brisavent);
        v_FrmEditProj->setObjectName(QStringLiteral("FEditProj"));
        v_FrmEditProj->SetupUnit(Frm_ShortError, ManageCallbacks());
        PlaceScreen(v_FrmEditProj);
    }
    return v_FrmEditProj;
}

} // namespace brisavent
