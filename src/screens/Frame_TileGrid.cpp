/*
 * Builds the overview screens that list records as tiles: a pop-up menu of commands, tiles that
 * show one record's name and expandable details, a scrolling grid that flows tiles into rows, and
 * a frame that holds the grid beside a name search column. TFrm_Overview::ShowContent makes the
 * grid on first need. TFrm_TileList::Display gets the objects in the chosen order, and ShowObjects
 * returns every tile and row to its pool before taking them again for the new layout. Tile buttons
 * call back into the grid through their TActions. The one menu per grid sends its command through
 * MenuCommand to RunCommand, using the tile remembered in v_MenuItem, which HideMenu clears.
 */
#include "Frame_TileGrid.h"
#include "MessageIds.h"

#include "ClClient.h"
#include "ClImage.h"
#include "ClProject.h"
#include "DateTimeNumber.h"
#include "FormTranslation.h"
#include "Frame_NoData.h"
#include "FileDBAccess.h"
#include "Frame_ShortMessage.h"
#include "MetaData.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"
#include "MessageNumbers.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <cmath>
#include <map>

namespace brisavent {

namespace {

constexpr const char* kNameRole = "brisaventItemName";

// The preferred language index, used to translate the menu each time it is shown.
int Language()
{
    return TPreferences::GetLanguageIndex();
}

// Adds "." and Suffix only when the name has no suffix at all: "plan" with "exp" becomes
// "plan.exp", while "plan.txt" is kept as it is.
QString AddSuffix(const QString& FileName, const QString& Suffix)
{
    return QFileInfo(FileName).suffix().isEmpty() ? FileName + QLatin1Char('.') + Suffix : FileName;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Command menu

TFrm_CommandMenu::TFrm_CommandMenu(QWidget* Parent, const char* Name, const std::array<int, 4>& HoverMsgs)
    : TFrm_CommandMenu(Parent, Name,
                       {{"Item_Edit", "Edit", Cmd_Edit, HoverMsgs[0]},
                        {"Item_Copy", "Copy", Cmd_Copy, HoverMsgs[1]},
                        {"Item_Export", "Export", Cmd_Export, HoverMsgs[2]},
                        {"Item_Delete", "Delete", Cmd_Delete, HoverMsgs[3]}})
{
}

// Each item becomes a 140×28 px row that keeps its internal name under Qt::UserRole. The height is
// rows × 28 + 6, so four items give 118 px and the list never needs its scroll bars, both of which
// are off. The menu starts hidden; ShowFor places and shows it.
TFrm_CommandMenu::TFrm_CommandMenu(QWidget* Parent, const char* Name, std::vector<TMenuItem> Items)
    : QWidget(Parent), v_Items(std::move(Items))
{
    setObjectName(QLatin1String(Name));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this widget only, so the white fill and the border are not passed on to
    // the list inside it.
    setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border: 1px solid #006FAD; }").arg(objectName()));
    Lst_Commands = new QListWidget(this);
    Lst_Commands->setObjectName(QStringLiteral("Lst_Commands"));
    Lst_Commands->setFont(DesignFont(14));
    // Without tracking, the viewport gets MouseMove only while a button is held; the hover
    // selection in eventFilter needs every move.
    Lst_Commands->setMouseTracking(true);
    Lst_Commands->setFrameShape(QFrame::NoFrame);
    Lst_Commands->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Lst_Commands->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const TMenuItem& i : v_Items) {
        auto* item = new QListWidgetItem(QLatin1String(i.Text), Lst_Commands);
        item->setData(Qt::UserRole, QLatin1String(i.Name));
        item->setSizeHint(QSize(140, 28));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(Lst_Commands);
    setFixedSize(150, int(v_Items.size()) * 28 + 6);
    // Keys arrive at the list and mouse moves at its viewport, so both are filtered.
    Lst_Commands->installEventFilter(this);
    Lst_Commands->viewport()->installEventFilter(this);
    // The clicked row's index is also its index in v_Items, because the rows were added in that
    // order.
    connect(Lst_Commands, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ChooseRow(Lst_Commands->row(item)); });
    hide();
}

// Either function may be empty: Choose checks the command, and eventFilter checks the hover
// handler before calling it.
void TFrm_CommandMenu::SetupUnit(std::function<void(QObject*)> HoverControls, std::function<void(int)> Command)
{
    v_Hover = std::move(HoverControls);
    v_Command = std::move(Command);
}

// The menu goes 8 px right of the tile's top-right corner, in the parent's coordinates. Y is
// clamped so the menu stays inside the parent: with a parent 600 px high, a 118 px menu and a tile
// at y 550, Y becomes 482. The tile is remembered so that focus can return to it on close.
void TFrm_CommandMenu::ShowFor(QWidget* Tile)
{
    v_Tile = Tile;
    QWidget* owner = parentWidget();
    QPoint at = owner ? Tile->mapTo(owner, QPoint(Tile->width() + 8, 0)) : QPoint(0, 0);
    if (owner)
        at.setY(std::max(0, std::min(at.y(), owner->height() - height())));
    move(at);
    FormToTranslate(this, Language());
    show();
    raise();
    // The first row is current and the list has the focus, so arrows and Enter work at once.
    Lst_Commands->setCurrentRow(0);
    Lst_Commands->setFocus();
}

void TFrm_CommandMenu::CloseMenu()
{
    // This is read before hide(), which moves the focus away. Focus goes back to the tile only
    // when the menu held it, so a click elsewhere that closed the menu keeps its focus there.
    const bool hadFocus = isVisible() && isAncestorOf(QApplication::focusWidget());
    hide();
    Lst_Commands->clearSelection();
    if (hadFocus && v_Tile)
        v_Tile->setFocus();
}

// Only a command that one of this menu's items carries is passed on; any other id is dropped. The
// menu is not closed here: MenuCommand in the grid hides it.
void TFrm_CommandMenu::Choose(int Command)
{
    const bool known = std::any_of(v_Items.begin(), v_Items.end(), [Command](const TMenuItem& i) { return i.Command == Command; });
    if (known && v_Command)
        v_Command(Command);
}

// A row outside 0..count−1, such as the −1 that currentRow gives when no row is current, is
// ignored.
void TFrm_CommandMenu::ChooseRow(int Row)
{
    if (Row >= 0 && Row < int(v_Items.size()))
        Choose(v_Items[size_t(Row)].Command);
}

bool TFrm_CommandMenu::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseMove && Watched == Lst_Commands->viewport()) {
        // Hovering an item selects it and explains it.
        const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
        // Moves over empty space below the last row find no item and change nothing.
        if (QListWidgetItem* item = Lst_Commands->itemAt(at)) {
            const int row = Lst_Commands->row(item);
            Lst_Commands->setCurrentRow(row);
            // Rows and items share one order, so the row indexes v_Items directly.
            const int hover = v_Items[size_t(row)].HoverMsg;
            // The list's hover message is replaced on every move, so the shared hover handler
            // reads the message of the item under the mouse; a zero message is not reported.
            SetHoverMessage(Lst_Commands, hover);
            if (v_Hover && hover != 0)
                v_Hover(Lst_Commands);
        }
    } else if (Event->type() == QEvent::Leave && Watched == Lst_Commands->viewport()) {
        // Leaving the rows removes their highlight.
        Lst_Commands->clearSelection();
    } else if (Event->type() == QEvent::KeyPress && Watched == Lst_Commands) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        // Escape and Return/Enter are consumed here; any other key goes on to the list, which
        // handles the arrows.
        if (key == Qt::Key_Escape) {
            CloseMenu();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseRow(Lst_Commands->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// The four numbers are hover messages for Edit, Copy, Export and Delete, in that order.
TFrm_ClientMenu::TFrm_ClientMenu(QWidget* Parent)
    : TFrm_CommandMenu(Parent, "ClientMenu", {162, 159, 163, 161})
{
}

// Hover messages for the project menu's Edit, Copy, Export and Delete, in that order.
TFrm_ProjectMenu::TFrm_ProjectMenu(QWidget* Parent)
    : TFrm_CommandMenu(Parent, "ProjectMenu", {325, 320, 326, 323})
{
}

// ---------------------------------------------------------------------------------------------
// Tiles

TFrm_TileInst::TFrm_TileInst(QWidget* Parent, const char* Kind)
    : QWidget(Parent)
{
    // Kind only names the children: "Client" gives "Rect_ClientSelect" and "Btn_ClientName".
    // Rect_Select fills the whole tile and carries the selection colour.
    const QString kind = QLatin1String(Kind);
    setFixedWidth(Width);
    Rect_Select = new TRectangle(this, Qt::white, Qt::white);
    Rect_Select->setObjectName(QStringLiteral("Rect_%1Select").arg(kind));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Rect_Select);

    Btn_Name = new QPushButton(Rect_Select);
    Btn_Name->setObjectName(QStringLiteral("Btn_%1Name").arg(kind));
    Btn_Name->setFont(DesignFont(15));
    Btn_Name->setFlat(true);
    Btn_Name->setCursor(Qt::PointingHandCursor);
    SetUserData(Btn_Name); // the record's name, never translated
    // Enter does on the name what Space does.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // With the widget context, Enter opens this tile only while its name button has the focus.
        auto* enter = new QShortcut(QKeySequence(key), Btn_Name);
        enter->setContext(Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, Btn_Name, &QPushButton::click);
    }
    Btn_Menu = new QPushButton(Rect_Select);
    Btn_Menu->setObjectName(QStringLiteral("Btn_Menu"));
    Btn_Menu->setIcon(DrawnIcon('m'));
    Btn_Menu->setFixedSize(26, 26);
    Btn_Menu->setFlat(true);
    // The 2 px transparent border is as wide as the focus ring, so the button keeps its size when
    // the ring appears.
    Btn_Menu->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 2px; padding: 0px; "
                                           "background: transparent; } QPushButton:focus { border-color: %1; }")
                                .arg(QColor::fromRgba(kFocusRingColor).name()));
    Btn_Menu->setCursor(Qt::PointingHandCursor);
    Btn_MoreInfo = new QPushButton(QStringLiteral("More information"), Rect_Select);
    Btn_MoreInfo->setObjectName(QStringLiteral("Btn_MoreInfo"));
    Btn_LessInfo = new QPushButton(QStringLiteral("Less information"), Rect_Select);
    Btn_LessInfo->setObjectName(QStringLiteral("Btn_LessInfo"));
    for (QPushButton* b : {Btn_MoreInfo, Btn_LessInfo}) {
        b->setFont(DesignFont(12));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
    }

    // Holds the caption and value pairs that AddDetail adds; it stays hidden until ExpandHeight.
    Lay_Details = new QWidget(Rect_Select);
    Lay_Details->setObjectName(QStringLiteral("Lay_Details"));
    v_DetailLayout = new QVBoxLayout(Lay_Details);
    v_DetailLayout->setContentsMargins(0, 0, 0, 0);
    v_DetailLayout->setSpacing(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(Btn_Name, 1);
    top->addWidget(Btn_Menu);
    auto* layout = new QVBoxLayout(Rect_Select);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(Lay_Details);
    layout->addStretch();
    layout->addWidget(Btn_MoreInfo, 0, Qt::AlignLeft);
    layout->addWidget(Btn_LessInfo, 0, Qt::AlignLeft);

    // Each button only forwards to the action given in SetupUnit; while an action is unset, clicks
    // on its button do nothing.
    connect(Btn_Name, &QPushButton::clicked, this, [this] {
        if (v_Actions.Open)
            v_Actions.Open(this);
    });
    connect(Btn_Menu, &QPushButton::clicked, this, [this] {
        if (v_Actions.Menu)
            v_Actions.Menu(this);
    });
    connect(Btn_MoreInfo, &QPushButton::clicked, this, [this] {
        if (v_Actions.Expand)
            v_Actions.Expand(this, true);
    });
    connect(Btn_LessInfo, &QPushButton::clicked, this, [this] {
        if (v_Actions.Expand)
            v_Actions.Expand(this, false);
    });
    // A new tile starts short and unselected, with only "More information" shown.
    ReduceHeight();
    SelectDeselect(false);
}

void TFrm_TileInst::SetupUnit(TActions Actions)
{
    v_Actions = std::move(Actions);
}

void TFrm_TileInst::DefineShortHelp(int NameMsg, int MenuMsg, int MoreMsg, int LessMsg)
{
    SetHoverMessage(Btn_Name, NameMsg);
    SetHoverMessage(Btn_Menu, MenuMsg);
    SetHoverMessage(Btn_MoreInfo, MoreMsg);
    SetHoverMessage(Btn_LessInfo, LessMsg);
}

// The value label gets the object name passed in and is at most 16 px narrower than the tile, so
// long text wraps (with WordWrap) or is cut instead of widening the tile. The label is returned so
// that the subclass can fill it in FillDetails.
QLabel* TFrm_TileInst::AddDetail(const QString& Caption, const char* Name, bool WordWrap)
{
    auto* caption = MakeLabel(Caption, nullptr, Lay_Details, 11);
    auto* value = MakeLabel(QString(), Name, Lay_Details, 12);
    value->setWordWrap(WordWrap);
    value->setMaximumWidth(Width - 16);
    SetUserData(value); // dates, counts and descriptions are data
    v_DetailLayout->addWidget(caption);
    v_DetailLayout->addWidget(value);
    return value;
}

// Turns a date-time number into dd/MM/yyyy; an invalid result gives an empty string, so the label
// shows nothing.
QString TFrm_TileInst::DateText(double DateTimeNumber)
{
    const QDateTime when = FromDateTimeNumber(DateTimeNumber);
    return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A null object, as given when a tile goes back to its pool, leaves an empty name; ObjectName is
// called only with an object because the subclasses dereference it. The name is elided to Width −
// 50 px, which leaves room for the menu button. Details are filled by ExpandHeight, not here.
void TFrm_TileInst::FillData(TRepObject* Object)
{
    v_Object = Object;
    const QString name = Object ? ObjectName() : QString();
    // A button reads "&" as a shortcut mark; a name shows it as typed.
    Btn_Name->setText(Btn_Name->fontMetrics().elidedText(name, Qt::ElideRight, Width - 50).replace(u'&', u"&&"_qs));
    SetPlainToolTip(Btn_Name, name);
    SetUserData(Btn_Name);
}

// A selected tile gets the selection colour as fill and border, with a white name, icon, links and
// details. Otherwise the fill is white, the name dark and the links blue. The link colour is
// swapped by replacing "#006FAD" in LinkStyle(), so that text must stay in the style. Detail
// labels are searched for each time, so those added by AddDetail are included.
void TFrm_TileInst::SelectDeselect(bool SelectIt)
{
    v_Selected = SelectIt;
    const QColor back = SelectIt ? Argb(kSelectColor) : QColor(Qt::white);
    Rect_Select->SetFill(back);
    Rect_Select->SetBorder(back);
    const QString name = SelectIt ? QStringLiteral("#FFFFFF") : QStringLiteral("#4A4A4A");
    Btn_Menu->setIcon(DrawnIcon('m', SelectIt ? 0xFFFFFFFF : kSelectColor));
    // The focus ring takes the place of an unseen frame: the name keeps its place when Tab comes.
    Btn_Name->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 2px solid transparent; border-radius: 2px; "
                                           "padding: 0px 1px; background: transparent; text-align: left; font-weight: bold; }"
                                           "QPushButton:focus { border-color: %2; }")
                                .arg(name, QColor::fromRgba(kFocusRingColor).name()));
    const QString link = SelectIt ? QStringLiteral("#FFFFFF") : QStringLiteral("#006FAD");
    for (QPushButton* b : {Btn_MoreInfo, Btn_LessInfo})
        b->setStyleSheet(QString(LinkStyle()).replace(QStringLiteral("#006FAD"), link));
    for (QLabel* l : Lay_Details->findChildren<QLabel*>())
        SetTextColor(l, SelectIt ? 0xFFFFFFFF : kTextColor);
}

// Back to the short fixed height with the details hidden.
void TFrm_TileInst::ReduceHeight()
{
    v_Expanded = false;
    Lay_Details->hide();
    Btn_LessInfo->hide();
    Btn_MoreInfo->show();
    setFixedHeight(ShortHeight);
}

// The details are read from the object on every expand, so they show current values. The height is
// the layout's preferred height with the details shown, but never less than ShortHeight.
void TFrm_TileInst::ExpandHeight()
{
    if (v_Object)
        FillDetails();
    v_Expanded = true;
    Lay_Details->show();
    Btn_MoreInfo->hide();
    Btn_LessInfo->show();
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setFixedHeight(std::max(ShortHeight, layout()->sizeHint().height()));
}

TFrm_ClientInst::TFrm_ClientInst(QWidget* Parent)
    : TFrm_TileInst(Parent, "Client")
{
    Txt_LastChange = AddDetail(QStringLiteral("Last change date"), "Txt_LastChange");
    Txt_ProjectCount = AddDetail(QStringLiteral("Projects"), "Txt_ProjectCount");
}

// The cast assumes that the object given to FillData is a Cls_Client.
Cls_Client* TFrm_ClientInst::Client() const
{
    return static_cast<Cls_Client*>(Object());
}

QString TFrm_ClientInst::ObjectName() const
{
    return Client()->GetName();
}

// Fills the date and the project count; called only from ExpandHeight, and only when the tile has
// an object.
void TFrm_ClientInst::FillDetails()
{
    Txt_LastChange->setText(DateText(Client()->GetLastChange()));
    Txt_ProjectCount->setText(QString::number(Client()->GetProjectCount()));
}

TFrm_ProjectInst::TFrm_ProjectInst(QWidget* Parent)
    : TFrm_TileInst(Parent, "Project")
{
    Txt_LastChange = AddDetail(QStringLiteral("Last change date"), "Txt_LastChange");
    Txt_CreationDate = AddDetail(QStringLiteral("Creation date"), "Txt_CreationDate");
    Txt_Buildings = AddDetail(QStringLiteral("Buildings"), "Txt_Buildings");
    Txt_Floors = AddDetail(QStringLiteral("Floors"), "Txt_Floors");
    Txt_Rooms = AddDetail(QStringLiteral("Rooms"), "Txt_Rooms");
    Txt_Diffusers = AddDetail(QStringLiteral("Diffusers"), "Txt_Diffusers");
    Txt_Description = AddDetail(QStringLiteral("Description"), "Txt_Description", true);
}

// The cast assumes that the object given to FillData is a Cls_Project.
Cls_Project* TFrm_ProjectInst::Project() const
{
    return static_cast<Cls_Project*>(Object());
}

QString TFrm_ProjectInst::ObjectName() const
{
    return Project()->GetName();
}

// Counts and dates come straight from the project; the description label is the one set to wrap.
void TFrm_ProjectInst::FillDetails()
{
    Cls_Project* p = Project();
    Txt_LastChange->setText(DateText(p->GetLastChange()));
    Txt_CreationDate->setText(DateText(p->GetCreationDate()));
    Txt_Buildings->setText(QString::number(p->GetBuildings()));
    Txt_Floors->setText(QString::number(p->GetFloors()));
    Txt_Rooms->setText(QString::number(p->GetRooms()));
    Txt_Diffusers->setText(QString::number(p->GetDiffusers()));
    Txt_Description->setText(p->GetDescription());
}

// ---------------------------------------------------------------------------------------------
// Tile grid

TFrm_TileList::TFrm_TileList(QWidget* Parent, TTileKind Kind)
    : QWidget(Parent), v_Kind(std::move(Kind))
{
    RB_Alphabetical = new QRadioButton(QStringLiteral("Sorted on name"), this);
    RB_Alphabetical->setObjectName(QStringLiteral("RB_Alphabetical"));
    RB_Historycal = new QRadioButton(QStringLiteral("Sorted on date"), this);
    RB_Historycal->setObjectName(QStringLiteral("RB_Historycal"));
    for (QRadioButton* r : {RB_Alphabetical, RB_Historycal}) {
        r->setFont(DesignFont(13));
        SetTextColor(r, kTextColor);
    }
    // Sorting on name is the starting choice.
    RB_Alphabetical->setChecked(true);
    SB_Tiles = new QScrollArea(this);
    SB_Tiles->setObjectName(QLatin1String(v_Kind.ScrollName));
    SB_Tiles->setFrameShape(QFrame::NoFrame);
    SB_Tiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is not resized with the viewport: ShowObjects and TileExpand set its size
    // themselves.
    SB_Tiles->setWidgetResizable(false);
    // The tiles take the focus; the box scrolls to the one Tab reaches.
    SB_Tiles->setFocusPolicy(Qt::NoFocus);
    // The tiles lie on the work area's own colour.
    SB_Tiles->viewport()->setAutoFillBackground(false);
    v_Content = new QWidget;
    v_Content->setObjectName(QStringLiteral("Lay_Tiles"));
    SB_Tiles->setWidget(v_Content);
    v_Content->setAutoFillBackground(false); // the scroll area sets it
    // A release on the grid's background closes the menu (see eventFilter).
    SB_Tiles->viewport()->installEventFilter(this);
    v_Content->installEventFilter(this);

    auto* sort = new QHBoxLayout;
    sort->addWidget(RB_Alphabetical);
    sort->addWidget(RB_Historycal);
    sort->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(sort);
    layout->addWidget(SB_Tiles, 1);
    // Another order shows the same objects with the same one current.
    connect(RB_Alphabetical, &QRadioButton::toggled, this, [this](bool) {
        // One handler is enough, because toggled also fires when the name choice is unchecked.
        // Nothing is redrawn before SetupUnit has given the callbacks.
        if (v_Callbacks)
            Display(v_Current);
    });
}

TFrm_TileList::~TFrm_TileList()
{
    // The menu is made with the window as its parent, not the grid, so the grid deletes it itself.
    delete v_Menu.data();
}

// Callbacks is read through the pointer later, so it must be non-null and outlive the grid. The
// hover router is made only when there is a hover handler; tiles made later are watched in
// TakeTile.
void TFrm_TileList::SetupUnit(TFrm_ShortMessage* Frm_Errors, const TManageCallbacks* Callbacks, std::function<void(bool)> EnablePanel,
                              std::function<void(TRepObject*)> Redisplay)
{
    v_Errors = Frm_Errors;
    v_Callbacks = Callbacks;
    v_EnablePanel = std::move(EnablePanel);
    v_Redisplay = std::move(Redisplay);
    if (Callbacks->HoverControls) {
        v_Router = new THoverRouter(this);
        v_Router->SetHandler(Callbacks->HoverControls);
        v_Router->Watch(RB_Alphabetical);
        v_Router->Watch(RB_Historycal);
    }
}

// The kind's four hover messages for the name, menu, more and less buttons, in that order.
void TFrm_TileList::TileHelp(TFrm_TileInst* Tile) const
{
    Tile->DefineShortHelp(v_Kind.TileHelp[0], v_Kind.TileHelp[1], v_Kind.TileHelp[2], v_Kind.TileHelp[3]);
}

// Pooled tiles get the messages as well, so a tile keeps its help when it is reused.
void TFrm_TileList::DefineShortHelp()
{
    SetHoverMessage(RB_Alphabetical, v_Kind.SortNameMsg);
    SetHoverMessage(RB_Historycal, v_Kind.SortDateMsg);
    for (const auto* tiles : {&v_Tiles.Used(), &v_Tiles.Free()})
        for (TFrm_TileInst* t : *tiles)
            TileHelp(t);
}

// The current object is kept so that a change of sort order redraws with the same tile selected;
// Available is told whether the name order is chosen.
void TFrm_TileList::Display(TRepObject* Current)
{
    v_Current = Current;
    ShowObjects(Available(RB_Alphabetical->isChecked()), Current);
}

// The viewport's width, which leaves out a vertical scroll bar.
int TFrm_TileList::LayoutWidth() const
{
    return SB_Tiles->viewport()->width();
}

// A linear search over the tiles shown; null when the object has no tile.
TFrm_TileInst* TFrm_TileList::TileOf(const TRepObject* Object) const
{
    for (TFrm_TileInst* t : v_Tiles.Used())
        if (t->Object() == Object)
            return t;
    return nullptr;
}

void TFrm_TileList::ReleaseAll()
{
    // Tiles and rows go back to their pools, out of sight.
    v_Tiles.ReleaseAll([](TFrm_TileInst* t) {
        t->move(-1000, -1000);
        t->FillData(nullptr);
    });
    v_Rows.ReleaseAll([](QWidget* r) { r->move(-1000, -1000); });
}

// Reuses a pooled row or makes a new one in the content. The name counter is shared with the
// tiles, so names such as "ClientRow3" are never repeated.
QWidget* TFrm_TileList::TakeRow()
{
    return v_Rows.Take([this] {
        auto* row = new QWidget(v_Content);
        row->setObjectName(QLatin1String(v_Kind.Kind) + QStringLiteral("Row") + QString::number(++v_UniqueIndex));
        return row;
    });
}

// A new tile gets its actions, hover help and hover watch once, when it is made. Every tile,
// reused or new, is put into Row, because a reused one may come from another row.
TFrm_TileInst* TFrm_TileList::TakeTile(QWidget* Row)
{
    TFrm_TileInst* tile = v_Tiles.Take([this, Row] {
        TFrm_TileInst* made = v_Kind.NewTile(Row);
        made->setObjectName(QLatin1String(v_Kind.Kind) + QString::number(++v_UniqueIndex));
        TFrm_TileInst::TActions actions;
        actions.Open = [this](TFrm_TileInst* t) { TileOpened(t); };
        actions.Expand = [this](TFrm_TileInst* t, bool more) { TileExpand(t, more); };
        actions.Menu = [this](TFrm_TileInst* t) { OpenMenu(t); };
        made->SetupUnit(std::move(actions));
        TileHelp(made);
        if (v_Router)
            v_Router->Watch(made, true);
        return made;
    });
    tile->setParent(Row);
    return tile;
}

// The menu is closed first, because its tile may go back to the pool. Starting at width + 1 forces
// a row for the first object. For example, if TileStep were 200 and the width 650, tiles would go
// at x 0, 200 and 400, and the fourth would raise the position to 800 > 650 and begin a second
// row. With no objects there are no rows, and the content height is 0.
void TFrm_TileList::ShowObjects(const std::vector<TRepObject*>& Objects, TRepObject* Current)
{
    HideMenu();
    ReleaseAll();
    const int width = LayoutWidth();
    const int language = TPreferences::GetLanguageIndex();
    // A running position: before a tile that would pass the width a new row begins.
    int position = width + 1;
    QWidget* row = nullptr;
    for (TRepObject* obj : Objects) {
        if (position > width) {
            row = TakeRow();
            // The row just taken is the last one used, so its index is size − 1, and rows stack at
            // index × (RowHeight + RowGap).
            row->setGeometry(0, int(v_Rows.Used().size() - 1) * (RowHeight + RowGap), width, RowHeight);
            row->show();
            position = TileStep;
        }
        TFrm_TileInst* tile = TakeTile(row);
        tile->move(position - TileStep, 0);
        tile->FillData(obj);
        tile->ReduceHeight();
        // Selection compares pointers; a null Current selects no tile.
        tile->SelectDeselect(obj == Current);
        FormToTranslate(tile, language);
        tile->show();
        position += TileStep;
    }
    // The content's height includes a gap after the last row.
    v_Content->resize(width, int(v_Rows.Used().size()) * (RowHeight + RowGap));
    OrderTabs();
}

void TFrm_TileList::OrderTabs()
{
    // Tiles are made, pooled and moved between rows in no screen order, and a control joins the
    // Tab chain where it is made: Tab goes from the sort choice through the tiles as they are
    // shown, row by row, and on to what followed the sort choice (the overview's search column).
    std::vector<QWidget*> chain{RB_Alphabetical, RB_Historycal};
    for (TFrm_TileInst* t : v_Tiles.Used())
        chain.insert(chain.end(), {t->NameButton(), t->MenuButton(), t->MoreButton(), t->LessButton()});
    SetTabChain(chain);
}

// Passes the object to the shell's redraw; does nothing when no function was given.
void TFrm_TileList::Redisplay(TRepObject* Current)
{
    if (v_Redisplay)
        v_Redisplay(Current);
}

// The selection moves to the opened tile before the kind's OpenObject runs.
void TFrm_TileList::TileOpened(TFrm_TileInst* Tile)
{
    HideMenu();
    for (TFrm_TileInst* t : v_Tiles.Used())
        t->SelectDeselect(t == Tile);
    v_Current = Tile->Object();
    OpenObject(v_Current);
}

// At most one tile is expanded at any time: the others are shortened first. The expanded tile's
// parent is its row, because TakeTile sets it. With rows A, B and C and a tile in B grown to H >
// RowHeight, A lies at 0, B at RowHeight + RowGap with height H, and C at RowHeight + 2·RowGap +
// H. Shortening sets every row back to RowHeight.
void TFrm_TileList::TileExpand(TFrm_TileInst* Tile, bool More)
{
    for (TFrm_TileInst* t : v_Tiles.Used())
        if (t != Tile && t->IsExpanded())
            t->ReduceHeight();
    if (More)
        Tile->ExpandHeight();
    else
        Tile->ReduceHeight();
    // The row of the open tile grows to its full height and the rows below make room for it, so
    // that no other tile shows through the details.
    QWidget* grown = More ? Tile->parentWidget() : nullptr;
    int y = 0;
    for (QWidget* r : v_Rows.Used()) {
        const int height = r == grown ? std::max(RowHeight, Tile->height()) : RowHeight;
        r->setFixedHeight(height);
        r->move(0, y);
        y += height + RowGap;
    }
    v_Content->resize(v_Content->width(), y);
}

// The menu is made on the first open, with the window as its parent, so that it is not clipped by
// the scroll area; the same menu then serves every tile.
void TFrm_TileList::OpenMenu(TFrm_TileInst* Tile)
{
    if (!v_Menu) {
        v_Menu = v_Kind.NewMenu(window());
        v_Menu->SetupUnit(v_Callbacks ? v_Callbacks->HoverControls : nullptr, [this](int command) { MenuCommand(command); });
    }
    v_MenuItem = Tile;
    v_Menu->ShowFor(Tile);
}

// v_MenuItem is cleared even when the menu was not visible.
void TFrm_TileList::HideMenu()
{
    if (v_Menu && v_Menu->isVisible())
        v_Menu->CloseMenu();
    v_MenuItem = nullptr;
}

// The tile is read before HideMenu clears v_MenuItem. A tile that has meanwhile gone back to its
// pool has no object, so nothing runs.
void TFrm_TileList::MenuCommand(int Command)
{
    TFrm_TileInst* tile = v_MenuItem;
    HideMenu();
    if (!tile || !tile->Object())
        return;
    // An earlier error goes; a command that fails says so again.
    ClearErrorBar(v_Errors);
    RunCommand(Command, tile->Object());
}

// Disables the scroll area, with every tile in it, and both sort choices.
void TFrm_TileList::EnableGrid(bool Enable)
{
    SB_Tiles->setEnabled(Enable);
    RB_Alphabetical->setEnabled(Enable);
    RB_Historycal->setEnabled(Enable);
}

// Closes the menu and enables the grid and the shell's panel again.
void TFrm_TileList::ResetState()
{
    HideMenu();
    EnableScreen(true);
}

void TFrm_TileList::EnableScreen(bool Enable)
{
    EnableGrid(Enable);
    if (v_EnablePanel)
        v_EnablePanel(Enable);
}

// The screen stays disabled until the question is answered. Remove returns 0 on success or a
// message number giving the refusal. On yes with 0 for the current object, the current object is
// cleared and the shell is told. On yes with a refusal n, the grid is redrawn and then message n
// is shown. On no, nothing is removed or redrawn; the screen is only enabled again.
void TFrm_TileList::AskDelete(int QuestionMsg, TRepObject* Object, const QString& Name, std::function<int()> Remove,
                              std::function<void()> CurrentRemoved)
{
    EnableScreen(false);
    auto answer = [this, Object, Remove = std::move(Remove), CurrentRemoved = std::move(CurrentRemoved)](bool yes) {
        const int refusal = yes ? Remove() : 0;
        if (yes && refusal == 0 && Object == v_Current) {
            // The shell must not keep the deleted object as its current one.
            v_Current = nullptr;
            CurrentRemoved();
        }
        EnableScreen(true);
        if (yes)
            Redisplay(v_Current);
        // The refusal shows after the redisplay so that nothing hides it again.
        if (refusal != 0 && v_Errors)
            v_Errors->ShowErrorMessage(refusal);
    };
    Callbacks().SetupQuestion(QuestionMsg, {Name}, std::move(answer));
}

// An empty choice, as on cancel, does nothing. "exp" is added only when the chosen name has no
// suffix. A TMetaDBException goes to the error bar; any other exception is passed on.
void TFrm_TileList::AskExport(const std::function<void(const QString&)>& Export)
{
    const QString chosen = ExportChooser(window(), TBaseMsg::GetUnicodeString(msg::EnterAFileNameTo), ExportFileFilter());
    if (chosen.isEmpty())
        return;
    const QString file = AddSuffix(chosen, QStringLiteral("exp"));
    try {
        Export(file);
    } catch (const TMetaDBException& e) {
        ShowFileError(v_Errors, e, file, true);
    }
}

// The tiles are laid out again only when there are some and the content width differs from the
// viewport's. They are laid out from the objects already shown, in their shown order, so no new
// list is fetched. The last selected tile found stays selected.
void TFrm_TileList::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Tiles flow again at the new width; the selection stays.
    if (!v_Tiles.Used().empty() && v_Content->width() != LayoutWidth()) {
        TRepObject* current = nullptr;
        for (TFrm_TileInst* t : v_Tiles.Used())
            if (t->IsSelected())
                current = t->Object();
        std::vector<TRepObject*> objects;
        for (TFrm_TileInst* t : v_Tiles.Used())
            objects.push_back(t->Object());
        ShowObjects(objects, current);
    }
}

// A mouse release on the grid's background, viewport or content, closes the menu.
bool TFrm_TileList::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease && (Watched == SB_Tiles->viewport() || Watched == v_Content))
        HideMenu();
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------------
// Overview frame

TFrm_Overview::TFrm_Overview(QWidget* Parent, const char* Name, const char* Kind, const QString& LookupTitle)
    : QWidget(Parent)
{
    setObjectName(QLatin1String(Name));
    // Kind only names the children and the list caption: "Client" gives "Txt_ClientName",
    // "Btn_LookupClients" and "Matching clients".
    const QString kind = QLatin1String(Kind);

    Lay_CommandPanel = new QWidget(this);
    Lay_CommandPanel->setObjectName(QStringLiteral("Lay_CommandPanel"));
    Btn_NewProject = MakeButton(QStringLiteral("New Project"), "Btn_NewProject", Lay_CommandPanel);
    auto* commands = new QHBoxLayout(Lay_CommandPanel);
    commands->setContentsMargins(8, 8, 8, 8);
    commands->addWidget(Btn_NewProject);

    Rect_Lookup = new QWidget(this);
    Rect_Lookup->setObjectName(QStringLiteral("Rect_Lookup"));
    // The search column is 250 px wide; the grid's slot takes the rest of the width (stretch 1).
    Rect_Lookup->setFixedWidth(250);
    Rect_Lookup->setAttribute(Qt::WA_StyledBackground);
    Rect_Lookup->setStyleSheet(QStringLiteral("QWidget#Rect_Lookup { background: white; border: 1px solid #d0d8e4; }"));
    Txt_Name = new QLineEdit(Rect_Lookup);
    Txt_Name->setObjectName(QStringLiteral("Txt_%1Name").arg(kind));
    Txt_Name->setFont(DesignFont(13));
    Btn_Lookup = new QPushButton(Rect_Lookup);
    Btn_Lookup->setObjectName(QStringLiteral("Btn_Lookup%1s").arg(kind));
    Btn_Lookup->setIcon(DrawnIcon('s'));
    Btn_Lookup->setFixedSize(30, 28);
    Txt_Matching = new QListWidget(Rect_Lookup);
    Txt_Matching->setObjectName(QStringLiteral("Txt_Matching%1s").arg(kind));
    SetUserData(Txt_Matching);
    Btn_OpenProject = MakeButton(QStringLiteral("Open Project"), "Btn_OpenProject", Rect_Lookup);

    auto* search = new QHBoxLayout;
    search->addWidget(Txt_Name, 1);
    search->addWidget(Btn_Lookup);
    v_LookupLayout = new QVBoxLayout(Rect_Lookup);
    v_LookupLayout->setContentsMargins(8, 8, 8, 8);
    v_LookupLayout->addWidget(MakeLabel(LookupTitle, nullptr, Rect_Lookup, 14));
    v_LookupLayout->addLayout(search);
    v_LookupLayout->addWidget(MakeLabel(QStringLiteral("Matching %1s").arg(kind.toLower()), nullptr, Rect_Lookup));
    v_LookupLayout->addWidget(Txt_Matching, 1);
    v_LookupLayout->addWidget(Btn_OpenProject);

    v_Body = new QWidget(this);
    v_Body->setObjectName(QStringLiteral("Lay_Body"));
    v_Slot = new QWidget(v_Body);
    v_Slot->setObjectName(QStringLiteral("Lay_Grid"));
    auto* slot = new QVBoxLayout(v_Slot);
    slot->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout(v_Body);
    body->setContentsMargins(8, 0, 8, 8);
    body->setSpacing(12);
    body->addWidget(v_Slot, 1);
    body->addWidget(Rect_Lookup);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Lay_CommandPanel);
    layout->addWidget(v_Body, 1);

    connect(Btn_Lookup, &QPushButton::clicked, this, [this] { Lookup(); });
    // Return runs the search and then moves the focus to the search button.
    connect(Txt_Name, &QLineEdit::returnPressed, this, [this] {
        Lookup();
        Btn_Lookup->setFocus();
    });
    connect(Btn_OpenProject, &QPushButton::clicked, this, [this] {
        // Acts only when a project is chosen and the shell gave an open callback.
        if (Cls_Project* p = ChosenProject(); p && v_Callbacks.OpenProject)
            v_Callbacks.OpenProject(p);
    });
    connect(Btn_NewProject, &QPushButton::clicked, this, [this] {
        // An open tile menu is closed before the screen changes.
        HideMenu();
        if (v_Callbacks.SwitchToNewProject)
            v_Callbacks.SwitchToNewProject();
    });
}

// The hover router is made only once, even when SetupFrame is called again with other callbacks.
void TFrm_Overview::SetupFrame(TFrm_ShortMessage* Frm_Errors, TManageCallbacks Callbacks)
{
    v_Errors = Frm_Errors;
    v_Callbacks = std::move(Callbacks);
    if (v_Callbacks.HoverControls && !v_Router) {
        v_Router = new THoverRouter(this);
        v_Router->SetHandler(v_Callbacks.HoverControls);
        v_Router->Watch(Lay_CommandPanel, true);
        v_Router->Watch(Rect_Lookup, true);
    }
}

void TFrm_Overview::DefineFrameHelp(int NameMsg, int MatchMsg)
{
    // New Project, the search button and Open Project have the same help on every overview; the
    // name field and the match list get the kind's messages.
    SetHoverMessage(Btn_NewProject, 302);
    SetHoverMessage(Txt_Name, NameMsg);
    SetHoverMessage(Btn_Lookup, 382);
    SetHoverMessage(Txt_Matching, MatchMsg);
    SetHoverMessage(Btn_OpenProject, 303);
    // Grid help is set only when the grid already exists.
    if (v_List)
        v_List->DefineShortHelp();
}

void TFrm_Overview::HideMenu()
{
    if (v_List)
        v_List->HideMenu();
}

void TFrm_Overview::ClearMatches()
{
    Txt_Matching->clear();
}

// Each row keeps Prefix plus its index in Names, so with the prefix "p" the third name keeps "p2".
// The first row becomes current.
void TFrm_Overview::FillLookupList(QListWidget* List, const QStringList& Names, const QString& Prefix)
{
    List->clear();
    for (int i = 0; i < Names.size(); ++i) {
        auto* item = new QListWidgetItem(Names[i], List);
        item->setData(Qt::UserRole, Prefix + QString::number(i));
        item->setFont(DesignFont(12));
    }
    if (List->count() > 0)
        List->setCurrentRow(0);
}

void TFrm_Overview::Lookup()
{
    // An empty pattern does nothing and keeps the earlier matches and error bar.
    const QString pattern = LookupPattern(Txt_Name->text());
    if (pattern.isEmpty())
        return;
    ClearErrorBar(v_Errors);
    FillMatches(pattern);
}

void TFrm_Overview::OrderTabs()
{
    // The grid is made after the search column: it goes between the command bar and the column.
    std::vector<QWidget*> chain = TabStopsOf(Lay_CommandPanel->layout());
    if (v_List)
        chain.insert(chain.end(), {v_List->SortOnName(), v_List->SortOnDate()});
    const std::vector<QWidget*> lookup = TabStopsOf(v_LookupLayout);
    chain.insert(chain.end(), lookup.begin(), lookup.end());
    SetTabChain(chain);
}

void TFrm_Overview::ShowContent(bool HasItems, int NoDataMsg, const std::function<void()>& ResetCmds)
{
    // The slot's layout is the QVBoxLayout made in the constructor.
    auto* slot = static_cast<QVBoxLayout*>(v_Slot->layout());
    const int language = TPreferences::GetLanguageIndex();
    // Either way the grid is reset first: its menu is closed and the screen enabled.
    if (v_List)
        v_List->ResetState();
    if (HasItems) {
        if (v_NoData)
            v_NoData->hide();
        // The grid is made on the first display with items, and its Tab order is set then.
        if (!v_List) {
            v_List = CreateList();
            slot->addWidget(v_List, 1);
            OrderTabs();
        }
        Rect_Lookup->show();
        v_List->show();
        FormToTranslate(v_List, language);
        return;
    }
    // Without items the search column goes. ResetCmds runs only when a grid exists. The no-data
    // panel is made once and given the message on every call.
    Rect_Lookup->hide();
    if (v_List) {
        ResetCmds();
        v_List->hide();
    }
    if (!v_NoData) {
        v_NoData = new TFrm_NoData(v_Slot);
        slot->addWidget(v_NoData, 1);
    }
    v_NoData->SetupUnit(NoDataMsg);
    v_NoData->show();
    FormToTranslate(v_NoData, language);
}

} // namespace brisavent
