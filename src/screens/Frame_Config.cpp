/*
 * Runs the project configuration screen: a tree of the simulation project's buildings, floors and
 * rooms, with edit panels beside it. Each redraw rebuilds the rows from the project, recycling row
 * widgets kept in one pool per kind. It also recounts the numbers used for default names and drops
 * selections whose objects are gone. The selection, the current building, floor and room, and the
 * pending name counter are shared by the selection, menu and panel code. Opening a panel or a
 * delete question disables the tree and commands until the panel closes or the question is
 * answered. The shell hears of room choices through the TConfigCallbacks given to SetupUnit, which
 * must run before any panel or menu is created.
 */
#include "Frame_Config.h"
#include "MetaException.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "ClBuilding.h"
#include "ClClient.h"
#include "ClFloor.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSimProject.h"
#include "FormTranslation.h"
#include "Frame_EditBuilding.h"
#include "Frame_EditFloor.h"
#include "Frame_EditRoom.h"
#include "Frame_ShortMessage.h"
#include "Frame_TileGrid.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "RecordLists.h"
#include "RoomDataCheck.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <unordered_set>

namespace brisavent {

namespace {

// The hint beside the tree once the project has rooms.
constexpr int kMsgHintRooms = msg::ChooseARoomAndGo;

// The language index used to translate reused rows and panels each time they are shown.
int Language()
{
    return TPreferences::GetLanguageIndex();
}

// Feeds row object names in TakeRow, indexed by the row's kind.
const char* KindWord(TFrm_TreeInst::TKind Kind)
{
    static const char* const words[] = {"Building", "Floor", "Room"};
    return words[Kind];
}

} // namespace

TFrm_Config::TFrm_Config(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FConfig"));
    // The title's Ignored width keeps long client and project names from widening the screen.
    Lbl_Title = MakeLabel(QString(), "Lbl_Title", this, 20);
    SetTextColor(Lbl_Title, kSelectColor);
    SetUserData(Lbl_Title); // the client's and the project's names
    Lbl_Title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // The tree column: new building, the order, the tree and "Continue".
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("Lay_Tree"));
    column->setFixedWidth(TreeWidth);
    Btn_NewBuilding = MakeButton(QStringLiteral("New Building"), "Btn_NewBuilding", column);
    RB_CreationOrder = new QRadioButton(QStringLiteral("Sorted on creation order"), column);
    RB_CreationOrder->setObjectName(QStringLiteral("RB_CreationOrder"));
    RB_Alphabetical = new QRadioButton(QStringLiteral("Sorted on name"), column);
    RB_Alphabetical->setObjectName(QStringLiteral("RB_Alphabetical"));
    for (QRadioButton* r : {RB_CreationOrder, RB_Alphabetical}) {
        r->setFont(DesignFont(13));
        SetTextColor(r, kTextColor);
    }
    RB_CreationOrder->setChecked(true);
    SB_Tree = new QScrollArea(column);
    SB_Tree->setObjectName(QStringLiteral("SB_Tree"));
    SB_Tree->setFrameShape(QFrame::NoFrame);
    SB_Tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SB_Tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not resizable: LayoutRows sizes the row content itself, to the viewport's width and the
    // rows' total height.
    SB_Tree->setWidgetResizable(false);
    v_TreeContent = new QWidget;
    v_TreeContent->setObjectName(QStringLiteral("Lay_TreeRows"));
    SB_Tree->setWidget(v_TreeContent);
    // The rows lie on the work area's own background.
    SB_Tree->viewport()->setAutoFillBackground(false);
    v_TreeContent->setAutoFillBackground(false);
    Btn_Continue = MakeButton(QStringLiteral("Continue"), "Btn_Continue", column);
    // One above the other: side by side the longer translations do not fit the column.
    auto* sort = new QVBoxLayout;
    sort->setSpacing(2);
    sort->addWidget(RB_CreationOrder);
    sort->addWidget(RB_Alphabetical);
    auto* commands = new QHBoxLayout;
    commands->addWidget(Btn_NewBuilding);
    commands->addStretch();
    commands->addWidget(Btn_Continue);
    auto* tree = new QVBoxLayout(column);
    tree->setContentsMargins(0, 0, 0, 0);
    tree->setSpacing(6);
    tree->addLayout(commands);
    tree->addLayout(sort);
    tree->addWidget(SB_Tree, 1);

    // The panels beside the tree, with a hint while none is open.
    SB_Panels = new QScrollArea(this);
    SB_Panels->setObjectName(QStringLiteral("SB_Panels"));
    SB_Panels->setFrameShape(QFrame::NoFrame);
    SB_Panels->setWidgetResizable(true);
    auto* panels = new QWidget;
    panels->setObjectName(QStringLiteral("Lay_Panels"));
    SB_Panels->setWidget(panels);
    SB_Panels->viewport()->setAutoFillBackground(false);
    panels->setAutoFillBackground(false);
    v_PanelLayout = new QVBoxLayout(panels);
    v_PanelLayout->setContentsMargins(0, 0, 4, 0);
    Lbl_Hint = MakeLabel(QString(), "Lbl_Hint", panels, 15);
    Lbl_Hint->setWordWrap(true);
    Lbl_Hint->setMaximumWidth(520);
    Lbl_Hint->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #d0d8e4; padding: 14px; color: #006FAD; }"));
    SetUserData(Lbl_Hint);
    v_PanelLayout->addWidget(Lbl_Hint);
    v_PanelLayout->addStretch();

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(column);
    body->addWidget(SB_Panels, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(Lbl_Title);
    layout->addLayout(body, 1);

    // Tree viewport resizes lay the rows out again. A mouse release on the screen, the tree
    // viewport or the tree content closes an open menu.
    SB_Tree->viewport()->installEventFilter(this);
    v_TreeContent->installEventFilter(this);
    installEventFilter(this);
    connect(Btn_NewBuilding, &QPushButton::clicked, this, [this] { Btn_NewBuildingClick(); });
    connect(Btn_Continue, &QPushButton::clicked, this, [this] { Btn_ContinueClick(); });
    // Another order shows the same tree with the same selection.
    connect(RB_Alphabetical, &QRadioButton::toggled, this, [this] { RedrawTree(); });
    // Continue starts disabled, since nothing is selected yet.
    UpdateContinue();
}

// The menus' parent is window(), not this screen, so they are deleted here. A QPointer already
// cleared yields null, and deleting null does nothing.
TFrm_Config::~TFrm_Config()
{
    // The menus live in the window; they go with the screen they serve.
    for (const QPointer<TFrm_CommandMenu>& menu : v_Menus)
        delete menu.data();
}

// The router is made once, on the first call that brings a hover handler. Later calls replace the
// callbacks but not the router's handler. Rows made later are watched in TakeRow.
void TFrm_Config::SetupUnit(TFrm_ShortMessage* Frm_Errors, TConfigCallbacks Callbacks)
{
    v_Errors = Frm_Errors;
    v_Callbacks = std::move(Callbacks);
    if (v_Callbacks.HoverControls && !v_Router) {
        v_Router = new THoverRouter(this);
        v_Router->SetHandler(v_Callbacks.HoverControls);
        v_Router->Watch(this);
        for (QWidget* w : {static_cast<QWidget*>(Btn_NewBuilding), static_cast<QWidget*>(RB_CreationOrder),
                           static_cast<QWidget*>(RB_Alphabetical), static_cast<QWidget*>(Btn_Continue)})
            v_Router->Watch(w);
    }
}

// Pooled rows get the texts too, so a row reused after a language change shows them right.
void TFrm_Config::DefineShortHelp()
{
    SetHoverMessage(Btn_NewBuilding, 301);
    SetHoverMessage(RB_CreationOrder, 402);
    SetHoverMessage(RB_Alphabetical, 404);
    SetHoverMessage(Btn_Continue, 172);
    for (TFrm_TreeInst* row : v_Rows)
        row->DefineShortHelp();
    for (const auto& pool : v_Pools)
        for (TFrm_TreeInst* row : pool)
            row->DefineShortHelp();
    UpdateHint();
}

void TFrm_Config::UpdateHint()
{
    // How to begin while the project has no room; what to do with the rooms once it has some.
    Lbl_Hint->setText(TBaseMsg::GetUnicodeString(v_HasRooms ? kMsgHintRooms : 438));
}

// With no client the title's names start with " > "; Continue is re-evaluated because the title
// change may come with a new project.
void TFrm_Config::SetClientAndProject(Cls_Client* TheClient, Cls_Project* TheProject)
{
    v_Client = TheClient;
    v_Project = TheProject;
    QString names = TheClient ? TheClient->GetName() : QString();
    if (TheProject)
        names += QStringLiteral(" > ") + TheProject->GetName();
    Lbl_Title->setText(TBaseMsg::GetUnicodeString(msg::ProjectConfigurationFor, {names}));
    UpdateContinue();
}

QWidget* TFrm_Config::Tree() const
{
    return SB_Tree;
}

// ---------------------------------------------------------------------------------------------
// The tree

void TFrm_Config::DisplayTree(Cls_SimProject* TheSimProject)
{
    // A different project drops the previous rows, panels and selection before its own tree is
    // drawn.
    if (TheSimProject != v_SimProject) {
        DropContent();
        v_SimProject = TheSimProject;
    }
    // Only a project with no building at all gets the default building, floor and room. The same
    // flag later opens that room's edit panel.
    const bool empty = v_SimProject && v_SimProject->GetAvailableBuildings(false).empty();
    if (empty)
        MakeDefaultObjects();
    RedrawTree();
    if (v_SimProject) {
        // The counts on the project's record summarise its content. When the server refuses the
        // record (someone else saved the project meanwhile, or the server is away), they stay
        // set on it and go with the project's next save, which tells the user and offers to
        // reload: showing the tree must not end the work.
        try {
            v_SimProject->UpdateCounts(v_Project);
        } catch (const TMetaDBException&) {
        }
    }
    // A panel left open speaks the language chosen meanwhile.
    if (QWidget* panel = OpenPanel())
        PreparePanel(panel);
    // A new project starts with its room's data.
    if (empty && v_Room)
        RunCommand(RowOf(v_Room), TFrm_CommandMenu::Cmd_Edit);
}

// The counters start at 0, so the three defaults take number 1. The parents are set explicitly
// because SelectObject reads the room's floor and the floor's building. The change flag is reset
// only when it was clear before: an already changed project stays changed.
void TFrm_Config::MakeDefaultObjects()
{
    // The tree an empty project opens with is part of opening it, not a change of the user's:
    // leaving the project untouched asks nothing.
    TMetaData* meta = TMetaData::GetMetaStructure();
    TDatabase* content = meta ? meta->GetDatabase(DB_SimulationProject) : nullptr;
    const bool changed = content && content->GetHasChanged();
    v_UniqueBuilding = v_UniqueFloor = v_UniqueRoom = 0;
    Cls_Building* building = Cls_Building::SaveBuilding(*v_SimProject, nullptr, Cls_Building::GetDefName(v_UniqueBuilding + 1));
    Cls_Floor* floor = Cls_Floor::SaveFloor(*building, nullptr, Cls_Floor::GetDefName(v_UniqueFloor + 1));
    // The preferences are not checked where they are typed: a value that would make a room
    // without size, or a comfort zone outside it, gives way to the program's own.
    Cls_Room* room = Cls_Room::SaveRoom(*floor, nullptr, Cls_Room::GetDefName(v_UniqueRoom + 1),
                                        TRoomDataCheck::SafeRoomDefs(TPreferences::GetRoomDefs()), AK_RoomType, -1);
    building->SetParentProject(v_SimProject);
    floor->SetParentBuilding(building);
    room->SetParentFloor(floor);
    SelectObject(TFrm_TreeInst::K_Room, room);
    if (content && !changed)
        content->SetHasChanged(false);
}

// Menus close first because their rows go back to the pools. ForgetGone runs before the rows are
// filled, so no row is marked selected for a deleted object. A room row appears only when both its
// floor and its building are expanded, while v_HasRooms counts every room for the hint.
void TFrm_Config::RedrawTree()
{
    HideMenus();
    ReleaseRows();
    v_UniqueBuilding = v_UniqueFloor = v_UniqueRoom = 0;
    v_HasRooms = false;
    if (v_SimProject) {
        ForgetGone();
        const bool byName = RB_Alphabetical->isChecked();
        // Every object counts for the default names, shown or not: a collapsed building's storeys
        // keep their numbers too.
        for (const auto& building : v_SimProject->GetAvailableBuildings(byName)) {
            building->SetParentProject(v_SimProject);
            // Each object's GetUniqueNr is passed the running counter and returns the new one.
            // Btn_NewBuildingClick and NewChild offer the number after it.
            v_UniqueBuilding = building->GetUniqueNr(v_UniqueBuilding);
            AddRow(TFrm_TreeInst::K_Building, building.get());
            for (const auto& floor : building->GetAvailableFloors(byName)) {
                floor->SetParentBuilding(building.get());
                v_UniqueFloor = floor->GetUniqueNr(v_UniqueFloor);
                const bool showFloor = building->GetIsExpanded();
                if (showFloor)
                    AddRow(TFrm_TreeInst::K_Floor, floor.get());
                for (const auto& room : floor->GetAvailableRooms(byName)) {
                    room->SetParentFloor(floor.get());
                    v_HasRooms = true;
                    v_UniqueRoom = room->GetUniqueNr(v_UniqueRoom);
                    if (showFloor && floor->GetIsExpanded())
                        AddRow(TFrm_TreeInst::K_Room, room.get());
                }
            }
        }
    }
    LayoutRows();
    UpdateContinue();
    UpdateHint();
}

// Builds the set of live objects, in creation order since the order does not matter here. Any held
// pointer not in it is cleared, and a null pointer stays null. The shell is told only when a room
// it may hold has gone.
void TFrm_Config::ForgetGone()
{
    std::unordered_set<const TRepObject*> alive;
    for (const auto& building : v_SimProject->GetAvailableBuildings(false)) {
        alive.insert(building.get());
        for (const auto& floor : building->GetAvailableFloors(false)) {
            alive.insert(floor.get());
            for (const auto& room : floor->GetAvailableRooms(false))
                alive.insert(room.get());
        }
    }
    // Addresses are compared only: what was deleted is never followed.
    if (!alive.contains(v_Selection))
        v_Selection = nullptr;
    if (!alive.contains(v_CurrBuilding))
        v_CurrBuilding = nullptr;
    if (!alive.contains(v_CurrFloor))
        v_CurrFloor = nullptr;
    if (v_Room && !alive.contains(v_Room)) {
        v_Room = nullptr;
        // The shell must not keep a deleted room.
        if (v_Callbacks.OpenRoom)
            v_Callbacks.OpenRoom(nullptr);
    }
}

// Rows are never deleted here: each is hidden, emptied and returned to its kind's pool, and v_Rows
// ends empty.
void TFrm_Config::ReleaseRows()
{
    for (TFrm_TreeInst* row : v_Rows) {
        row->hide();
        row->FillData(nullptr);
        v_Pools[size_t(row->Kind())].push_back(row);
    }
    v_Rows.clear();
}

// Reuses the last pooled row of the kind; pooled rows keep the actions, help and hover watch they
// got when first made.
TFrm_TreeInst* TFrm_Config::TakeRow(TKind Kind)
{
    auto& pool = v_Pools[size_t(Kind)];
    if (!pool.empty()) {
        TFrm_TreeInst* row = pool.back();
        pool.pop_back();
        return row;
    }
    TFrm_TreeInst* row = nullptr;
    switch (Kind) {
    case TFrm_TreeInst::K_Building:
        row = new TFrm_BuildingInst(v_TreeContent);
        break;
    case TFrm_TreeInst::K_Floor:
        row = new TFrm_FloorInst(v_TreeContent);
        break;
    default:
        row = new TFrm_RoomInst(v_TreeContent);
        break;
    }
    // v_UniqueIndex counts rows made over all kinds. For example, the third row ever made, if it
    // is a room, is named Room3.
    row->setObjectName(QLatin1String(KindWord(Kind)) + QString::number(++v_UniqueIndex));
    TFrm_TreeInst::TActions actions;
    actions.Select = [this](TFrm_TreeInst* r) { SelectRow(r); };
    actions.Open = [this](TFrm_TreeInst* r) { RowOpened(r); };
    actions.NewChild = [this](TFrm_TreeInst* r) { NewChild(r); };
    actions.Menu = [this](TFrm_TreeInst* r) { OpenMenu(r); };
    // The expand flag is ignored: the row has stored it, and RowExpanded redraws from the stored
    // state.
    actions.Expand = [this](TFrm_TreeInst* r, bool) { RowExpanded(r); };
    actions.MoreInfo = [this](TFrm_TreeInst* r, bool more) { RoomMoreInfo(r, more); };
    row->SetupUnit(std::move(actions));
    row->DefineShortHelp();
    if (v_Router)
        v_Router->Watch(row, true);
    return row;
}

// Rows are appended in display order. Translation runs on every fill because a pooled row may last
// have been shown in another language.
void TFrm_Config::AddRow(TKind Kind, TRepObject* Object)
{
    TFrm_TreeInst* row = TakeRow(Kind);
    v_Rows.push_back(row);
    row->FillData(Object);
    row->SelectDeselect(Object == v_Selection);
    FormToTranslate(row, Language());
    row->show();
}

// Rows are stacked at the viewport's width, each indented by its kind. For example, two rows 30
// high with a margin of 4 are placed at y 0 and 34, and the content becomes 68 high, so the scroll
// area scrolls over exactly the rows. The tab chain is rebuilt because the set of rows has
// changed.
void TFrm_Config::LayoutRows()
{
    const int width = SB_Tree->viewport()->width();
    int y = 0;
    for (TFrm_TreeInst* row : v_Rows) {
        const int indent = TFrm_TreeInst::Indent(row->Kind());
        row->setGeometry(indent, y, std::max(0, width - indent), row->height());
        y += row->height() + TFrm_TreeInst::BottomMargin;
    }
    v_TreeContent->resize(width, y);
    // Tab goes from the commands and the order choice down the tree.
    std::vector<QWidget*> order{Btn_NewBuilding, Btn_Continue, RB_CreationOrder, RB_Alphabetical};
    for (TFrm_TreeInst* row : v_Rows)
        for (QWidget* control : row->FocusControls())
            order.push_back(control);
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Returns nullptr when the object has no row, for example a floor under a collapsed building.
TFrm_TreeInst* TFrm_Config::RowOf(const TRepObject* Object) const
{
    for (TFrm_TreeInst* row : v_Rows)
        if (row->Object() == Object)
            return row;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Selection

void TFrm_Config::SelectObject(TKind Kind, TRepObject* Object)
{
    v_Selection = Object;
    switch (Kind) {
    case TFrm_TreeInst::K_Room:
        v_Room = static_cast<Cls_Room*>(Object);
        v_CurrFloor = v_Room->GetParentFloor();
        v_CurrBuilding = v_CurrFloor ? v_CurrFloor->GetParentBuilding() : nullptr;
        return;
    case TFrm_TreeInst::K_Floor:
        v_CurrFloor = static_cast<Cls_Floor*>(Object);
        v_CurrBuilding = v_CurrFloor->GetParentBuilding();
        break;
    default:
        v_CurrBuilding = static_cast<Cls_Building*>(Object);
        if (!v_CurrFloor || v_CurrFloor->GetParentBuilding() != v_CurrBuilding)
            v_CurrFloor = v_CurrBuilding->GetFloor();
        break;
    }
    // A building or a storey keeps a room of its own current, when it has one.
    if (!v_Room || !v_CurrFloor || v_Room->GetParentFloor() != v_CurrFloor)
        v_Room = v_CurrFloor ? v_CurrFloor->GetRoom() : nullptr;
}

// A row without an object, such as one just released, changes nothing but still closes menus.
void TFrm_Config::SelectRow(TFrm_TreeInst* Row)
{
    HideMenus();
    if (!Row->Object())
        return;
    SelectObject(Row->Kind(), Row->Object());
    for (TFrm_TreeInst* row : v_Rows)
        row->SelectDeselect(row == Row);
    UpdateContinue();
    TellSelection(Row->Kind());
}

// A room is passed to SelectRoom. Any other kind tells the shell through OpenRoom(nullptr) that no
// room is open.
void TFrm_Config::TellSelection(TKind Kind)
{
    // The step buttons follow the room selected; without a room selected there is no room to
    // continue with.
    if (Kind == TFrm_TreeInst::K_Room) {
        if (v_Callbacks.SelectRoom)
            v_Callbacks.SelectRoom(v_Room);
    } else if (v_Callbacks.OpenRoom) {
        v_Callbacks.OpenRoom(nullptr);
    }
}

// Opening a room row goes on to the room only when Continue is enabled, which excludes the time a
// panel or a question holds the screen.
void TFrm_Config::RowOpened(TFrm_TreeInst* Row)
{
    SelectRow(Row);
    if (Row->Kind() == TFrm_TreeInst::K_Room && Btn_Continue->isEnabled())
        Btn_ContinueClick();
}

// RedrawTree rebuilds the rows, so the object's row may now be another widget. The cast fails for
// room rows, and RowOf gives nullptr for a hidden object; in both cases focus is left alone.
void TFrm_Config::RowExpanded(TFrm_TreeInst* Row)
{
    // The row has stored the state; the tree shows it. The keyboard stays on the object's icon,
    // whichever row shows it now.
    const TRepObject* object = Row->Object();
    const bool hadFocus = Row->isAncestorOf(QApplication::focusWidget());
    RedrawTree();
    if (auto* row = dynamic_cast<TFrm_GroupInst*>(RowOf(object)); row && hadFocus)
        (row->IsExpanded() ? row->CollapseButton() : row->ExpandButton())->setFocus();
}

// Every room in the project is collapsed, not only the rooms shown, before this one is set. The
// room rows are refilled and laid out again because their height changes. Focus goes to the button
// that now reverses the step, and the row is scrolled into view.
void TFrm_Config::RoomMoreInfo(TFrm_TreeInst* Row, bool More)
{
    // One room of the tree shows more information at a time.
    if (v_SimProject)
        for (const auto& building : v_SimProject->GetAvailableBuildings(RB_Alphabetical->isChecked()))
            for (const auto& floor : building->GetAvailableFloors(RB_Alphabetical->isChecked()))
                for (const auto& room : floor->GetAvailableRooms(RB_Alphabetical->isChecked()))
                    room->SetIsExpanded(false);
    static_cast<Cls_Room*>(Row->Object())->SetIsExpanded(More);
    for (TFrm_TreeInst* row : v_Rows)
        if (row->Kind() == TFrm_TreeInst::K_Room)
            row->FillData(row->Object());
    LayoutRows();
    auto* room = static_cast<TFrm_RoomInst*>(Row);
    (More ? room->LessButton() : room->MoreButton())->setFocus();
    SB_Tree->ensureWidgetVisible(Row, 0, 0);
}

// Enabled only when the selection is the current room and the tree is enabled. It is therefore off
// while a panel or a delete question holds the screen.
void TFrm_Config::UpdateContinue()
{
    const bool room = v_Selection && v_Selection == v_Room;
    Btn_Continue->setEnabled(room && SB_Tree->isEnabled());
}

// The conditions are checked again because RowOpened calls this directly, without going through
// the button.
void TFrm_Config::Btn_ContinueClick()
{
    HideMenus();
    if (v_Room && v_Selection == v_Room && v_Callbacks.OpenRoom)
        v_Callbacks.OpenRoom(v_Room);
}

// ---------------------------------------------------------------------------------------------
// Menus and commands

void TFrm_Config::OpenMenu(TFrm_TreeInst* Row)
{
    HideMenus();
    const TKind kind = Row->Kind();
    QPointer<TFrm_CommandMenu>& menu = v_Menus[size_t(kind)];
    if (!menu) {
        switch (kind) {
        case TFrm_TreeInst::K_Building:
            menu = new TFrm_BuildingMenu(window());
            break;
        case TFrm_TreeInst::K_Floor:
            menu = new TFrm_FloorMenu(window());
            break;
        default:
            menu = new TFrm_RoomMenu(window());
            break;
        }
        menu->SetupUnit(v_Callbacks.HoverControls, [this, kind](int command) { MenuCommand(kind, command); });
    }
    v_MenuItem = Row;
    menu->ShowFor(Row);
}

// Clearing v_MenuItem keeps a command from reaching a row that has since been released or reused.
void TFrm_Config::HideMenus()
{
    for (const QPointer<TFrm_CommandMenu>& menu : v_Menus)
        if (menu && menu->isVisible())
            menu->CloseMenu();
    v_MenuItem = nullptr;
}

// The row is read before HideMenus clears it. It is used only if it still shows an object of the
// menu's kind, since a redraw may have reused it.
void TFrm_Config::MenuCommand(TKind Kind, int Command)
{
    TFrm_TreeInst* row = v_MenuItem;
    HideMenus();
    if (row && row->Kind() == Kind && row->Object())
        RunCommand(row, Command);
}

// Clearing v_PendingCounter means that closing an edit with Back does not give a name number back.
// Any command other than Edit and Copy asks to delete.
void TFrm_Config::RunCommand(TFrm_TreeInst* Row, int Command)
{
    if (!Row || !Row->Object() || !v_SimProject)
        return;
    HideMenus();
    const TKind kind = Row->Kind();
    TRepObject* object = Row->Object();
    v_PendingCounter = nullptr;
    switch (Command) {
    case TFrm_CommandMenu::Cmd_Edit:
        // The object edited is the one selected.
        SelectRow(Row);
        if (kind == TFrm_TreeInst::K_Building) {
            ShowPanel(BuildingPanel());
            BuildingPanel()->DisplayBuildingData(v_SimProject, static_cast<Cls_Building*>(object), QString());
        } else if (kind == TFrm_TreeInst::K_Floor) {
            auto* floor = static_cast<Cls_Floor*>(object);
            ShowPanel(FloorPanel());
            FloorPanel()->DisplayFloorData(floor->GetParentBuilding(), floor, QString());
        } else {
            auto* room = static_cast<Cls_Room*>(object);
            ShowPanel(RoomPanel());
            RoomPanel()->DisplayRoomData(room->GetParentFloor(), room, QString());
        }
        break;
    case TFrm_CommandMenu::Cmd_Copy:
        if (kind == TFrm_TreeInst::K_Building) {
            // The copy returned becomes the selection; SelectAfterChange redraws so it gets a row.
            SelectAfterChange(kind, v_SimProject->CopyBuilding(*static_cast<Cls_Building*>(object)));
        } else if (kind == TFrm_TreeInst::K_Floor) {
            auto* floor = static_cast<Cls_Floor*>(object);
            SelectAfterChange(kind, floor->GetParentBuilding()->CopyFloor(*floor));
        } else {
            auto* room = static_cast<Cls_Room*>(object);
            SelectAfterChange(kind, room->GetParentFloor()->CopyRoom(*room));
        }
        break;
    default:
        AskDelete(kind, object);
        break;
    }
}

// Without a SetupQuestion handler nothing happens and the screen stays enabled. kQuestions is
// indexed by the kind. The screen is enabled again before the redraw. DisplayTree then runs
// ForgetGone, so held pointers to the deleted object are cleared.
void TFrm_Config::AskDelete(TKind Kind, TRepObject* Object)
{
    if (!v_Callbacks.SetupQuestion)
        return;
    QString name;
    if (Kind == TFrm_TreeInst::K_Building)
        name = static_cast<Cls_Building*>(Object)->GetName();
    else if (Kind == TFrm_TreeInst::K_Floor)
        name = static_cast<Cls_Floor*>(Object)->GetName();
    else
        name = static_cast<Cls_Room*>(Object)->GetName();
    static constexpr int kQuestions[] = {500, 502, 504};
    EnableScreen(false);
    // The question holds the step list, the tree and the commands until it is answered.
    v_MsgRectangle = v_Callbacks.SetupQuestion(kQuestions[Kind], {name}, [this, Kind, Object](bool yes) {
        v_MsgRectangle = nullptr;
        if (yes)
            DeleteObject(Kind, Object);
        EnableScreen(true);
        if (yes)
            DisplayTree(v_SimProject);
    });
}

// Deletion goes through the parent: the project for a building, the building for a floor, the
// floor for a room.
void TFrm_Config::DeleteObject(TKind Kind, TRepObject* Object)
{
    if (Kind == TFrm_TreeInst::K_Building) {
        v_SimProject->DeleteBuilding(static_cast<Cls_Building*>(Object));
    } else if (Kind == TFrm_TreeInst::K_Floor) {
        auto* floor = static_cast<Cls_Floor*>(Object);
        floor->GetParentBuilding()->DeleteFloor(floor);
    } else {
        auto* room = static_cast<Cls_Room*>(Object);
        room->GetParentFloor()->DeleteRoom(room);
    }
}

// v_Selection is set before the redraw, so ForgetGone keeps it and AddRow draws the new row as
// selected. A null Object only redraws the tree.
void TFrm_Config::SelectAfterChange(TKind Kind, TRepObject* Object)
{
    v_Selection = Object;
    // The tree sets the parents of new objects; the selection follows from them.
    DisplayTree(v_SimProject);
    if (!Object)
        return;
    SelectObject(Kind, Object);
    UpdateContinue();
    if (TFrm_TreeInst* row = RowOf(Object)) {
        SB_Tree->ensureWidgetVisible(row, 0, 0);
        row->NameButton()->setFocus();
    }
    TellSelection(Kind);
}

// ---------------------------------------------------------------------------------------------
// Panels

void TFrm_Config::Btn_NewBuildingClick()
{
    if (!v_SimProject)
        return;
    HideMenus();
    v_PendingCounter = &v_UniqueBuilding;
    ShowPanel(BuildingPanel());
    BuildingPanel()->DisplayBuildingData(v_SimProject, nullptr, Cls_Building::GetDefName(++v_UniqueBuilding));
}

// Only buildings and floors have children; for a room row nothing happens.
void TFrm_Config::NewChild(TFrm_TreeInst* Row)
{
    HideMenus();
    if (!Row->Object())
        return;
    if (Row->Kind() == TFrm_TreeInst::K_Building) {
        v_PendingCounter = &v_UniqueFloor;
        ShowPanel(FloorPanel());
        FloorPanel()->DisplayFloorData(static_cast<Cls_Building*>(Row->Object()), nullptr, Cls_Floor::GetDefName(++v_UniqueFloor));
    } else if (Row->Kind() == TFrm_TreeInst::K_Floor) {
        v_PendingCounter = &v_UniqueRoom;
        ShowPanel(RoomPanel());
        RoomPanel()->DisplayRoomData(static_cast<Cls_Floor*>(Row->Object()), nullptr, Cls_Room::GetDefName(++v_UniqueRoom));
    }
}

// Made on first use; it takes v_Errors and the hover handler, so SetupUnit must have run. Closing
// it, saved or not, goes to PanelClosed.
TFrm_EditBuilding* TFrm_Config::BuildingPanel()
{
    if (!v_EditBuilding) {
        v_EditBuilding = new TFrm_EditBuilding(this);
        v_EditBuilding->SetupUnit(
            v_Errors, [this](Cls_Building* saved) { PanelClosed(TFrm_TreeInst::K_Building, saved); }, v_Callbacks.HoverControls);
        PlacePanel(v_EditBuilding);
    }
    return v_EditBuilding;
}

TFrm_EditFloor* TFrm_Config::FloorPanel()
{
    if (!v_EditFloor) {
        v_EditFloor = new TFrm_EditFloor(this);
        v_EditFloor->SetupUnit(
            v_Errors, [this](Cls_Floor* saved) { PanelClosed(TFrm_TreeInst::K_Floor, saved); }, v_Callbacks.HoverControls);
        PlacePanel(v_EditFloor);
    }
    return v_EditFloor;
}

TFrm_EditRoom* TFrm_Config::RoomPanel()
{
    if (!v_EditRoom) {
        v_EditRoom = new TFrm_EditRoom(this);
        v_EditRoom->SetupUnit(
            v_Errors, [this](Cls_Room* saved) { PanelClosed(TFrm_TreeInst::K_Room, saved); }, v_Callbacks.HoverControls);
        PlacePanel(v_EditRoom);
    }
    return v_EditRoom;
}

// Inserted before the last layout item, the stretch, so panels sit under the hint and above the
// stretch. Each panel stays hidden until ShowPanel.
void TFrm_Config::PlacePanel(QWidget* Panel)
{
    Panel->hide();
    v_PanelLayout->insertWidget(v_PanelLayout->count() - 1, Panel);
}

// Returns the first panel not hidden; ShowPanel closes the others, so there is at most one.
QWidget* TFrm_Config::OpenPanel() const
{
    for (QWidget* panel : {static_cast<QWidget*>(v_EditBuilding), static_cast<QWidget*>(v_EditFloor), static_cast<QWidget*>(v_EditRoom)})
        if (panel && !panel->isHidden())
            return panel;
    return nullptr;
}

// The tree and commands are disabled until PanelClosed. The panel is translated and given help
// before it is shown, and the panel area scrolls back to the top.
void TFrm_Config::ShowPanel(QWidget* Panel)
{
    HideMenus();
    ClosePanels();
    EnableScreen(false);
    Lbl_Hint->hide();
    PreparePanel(Panel);
    Panel->show();
    SB_Panels->verticalScrollBar()->setValue(0);
}

// The room panel also refreshes its titles, which the other panels do not have.
void TFrm_Config::PreparePanel(QWidget* Panel)
{
    FormToTranslate(Panel, Language());
    if (Panel == v_EditBuilding) {
        v_EditBuilding->DefineShortHelp();
    } else if (Panel == v_EditFloor) {
        v_EditFloor->DefineShortHelp();
    } else if (Panel == v_EditRoom) {
        v_EditRoom->DefineShortHelp();
        v_EditRoom->UpdateTitles();
    }
}

// The hint comes back whenever no panel is shown.
void TFrm_Config::ClosePanels()
{
    for (QWidget* panel : {static_cast<QWidget*>(v_EditBuilding), static_cast<QWidget*>(v_EditFloor), static_cast<QWidget*>(v_EditRoom)})
        if (panel)
            panel->hide();
    Lbl_Hint->show();
}

// The pending counter is taken and cleared first. Back (null Saved) returns the offered number and
// puts focus on the selection's row. For a saved floor or room its parents are expanded, so the
// new row is visible. A room also resets positioning before it is selected and is then opened in
// the shell.
void TFrm_Config::PanelClosed(TKind Kind, TRepObject* Saved)
{
    ClosePanels();
    EnableScreen(true);
    int* counter = v_PendingCounter;
    v_PendingCounter = nullptr;
    if (!Saved) {
        // "Back": the number offered stays free.
        if (counter)
            --*counter;
        if (TFrm_TreeInst* row = RowOf(v_Selection))
            row->NameButton()->setFocus();
        return;
    }
    // A new child is shown: its parents open.
    if (Kind == TFrm_TreeInst::K_Floor) {
        if (Cls_Building* building = static_cast<Cls_Floor*>(Saved)->GetParentBuilding())
            building->SetIsExpanded(true);
    } else if (Kind == TFrm_TreeInst::K_Room) {
        if (Cls_Floor* floor = static_cast<Cls_Room*>(Saved)->GetParentFloor()) {
            floor->SetIsExpanded(true);
            if (Cls_Building* building = floor->GetParentBuilding())
                building->SetIsExpanded(true);
        }
    }
    if (Kind != TFrm_TreeInst::K_Room) {
        SelectAfterChange(Kind, Saved);
        return;
    }
    if (v_Callbacks.ResetPositioning)
        v_Callbacks.ResetPositioning();
    SelectAfterChange(Kind, Saved);
    if (v_Callbacks.OpenRoom)
        v_Callbacks.OpenRoom(static_cast<Cls_Room*>(Saved));
}

// UpdateContinue runs last because Continue depends on the tree being enabled.
void TFrm_Config::EnableScreen(bool Enable)
{
    Btn_NewBuilding->setEnabled(Enable);
    RB_CreationOrder->setEnabled(Enable);
    RB_Alphabetical->setEnabled(Enable);
    SB_Tree->setEnabled(Enable);
    UpdateContinue();
}

// The redraw shows the rows' values in the new units.
void TFrm_Config::UnitChanged()
{
    HideMenus();
    // An open room panel keeps what the user typed and shows it in the new units.
    if (v_EditRoom && !v_EditRoom->isHidden())
        v_EditRoom->UnitChanged();
    RedrawTree();
}

void TFrm_Config::CloseProject()
{
    DropContent();
    v_Client = nullptr;
    v_Project = nullptr;
}

// Laying out with no rows shrinks the content to zero height and cuts the tab chain back to the
// four commands.
void TFrm_Config::DropContent()
{
    HideMenus();
    ClosePanels();
    ReleaseRows();
    v_SimProject = nullptr;
    v_CurrBuilding = nullptr;
    v_CurrFloor = nullptr;
    v_Room = nullptr;
    v_Selection = nullptr;
    v_PendingCounter = nullptr;
    EnableScreen(true);
    LayoutRows();
}

// The events are only watched, never consumed: they always go on to QWidget::eventFilter.
bool TFrm_Config::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease)
        HideMenus();
    if (Watched == SB_Tree->viewport() && Event->type() == QEvent::Resize)
        LayoutRows();
    return QWidget::eventFilter(Watched, Event);
}

} // namespace brisavent
