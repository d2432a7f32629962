/*
 * Builds the rows of the configuration tree and the three command menus. A building or storey row
 * shows counts, expand and collapse icons and an add link. A room row shows its size line and a
 * details grid that can be opened and closed. Every row is a tile holding a name button and a menu
 * button in a grid; each subclass adds lines below them. Clicks, double clicks, expand, add and
 * more-info are handed on through the TActions given to SetupUnit, and an empty action is skipped.
 * FillData binds a row to its record and shows it, and SelectDeselect recolours the tile, then
 * lets the subclass recolour its own notes, links and icons.
 */
#include "Frame_ConfigTree.h"
#include "MessageIds.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "FormTranslation.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "ScreenKit.h"
#include "Units.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace brisavent {

namespace {

// White, used for text and icons drawn on a selected tile, whose fill is the select colour.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The border of an unselected tile; a selected tile's border takes the select colour instead.
constexpr std::uint32_t kBorder = 0xFFD0D8E4;

// Gives the colour as "#rrggbb" for style sheets; QColor::HexRgb drops the alpha byte.
QString ColourName(std::uint32_t Colour)
{
    return Argb(Colour).name(QColor::HexRgb);
}

// A 24×24 button drawing its icon at 20×20, so the icon keeps a 2-pixel margin on each side; Kind
// picks the drawn icon.
QToolButton* ExpandIcon(char Kind, const char* Name, QWidget* Parent)
{
    auto* b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(24, 24);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(DrawnIcon(Kind));
    return b;
}

// A value with its unit, as the room stores it in the internal unit.
template <class Q>
QString WithUnit(double Value)
{
    // The value is shown in the current display unit, with a space between the number and the
    // unit.
    return Q::DimValueAsUnitString(Value, false, QLatin1Char(' '));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rows

TFrm_TreeInst::TFrm_TreeInst(QWidget* Parent, TKind Kind, const char* Word)
    : QWidget(Parent), v_Kind(Kind)
{
    // Word builds the object names, e.g. "Building" gives "Rect_BuildingSelect" and
    // "Btn_BuildingName".
    const QString word = QLatin1String(Word);
    Rect_Select = new TRectangle(this, Qt::white, Argb(kBorder));
    Rect_Select->setObjectName(QStringLiteral("Rect_%1Select").arg(word));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Rect_Select);
    // The tile is filtered so that a press on its empty area and a double click reach eventFilter.
    Rect_Select->installEventFilter(this);

    Btn_Name = new QPushButton(Rect_Select);
    Btn_Name->setObjectName(QStringLiteral("Btn_%1Name").arg(word));
    // Building names are drawn one point larger than storey and room names.
    Btn_Name->setFont(DesignFont(Kind == K_Building ? 15 : 14));
    Btn_Name->setFlat(true);
    Btn_Name->setCursor(Qt::PointingHandCursor);
    Btn_Name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Filtered for its resize, which re-elides the name, and for its double click.
    Btn_Name->installEventFilter(this);
    SetUserData(Btn_Name); // the record's name, never translated
    Btn_Menu = new QPushButton(Rect_Select);
    Btn_Menu->setObjectName(QStringLiteral("Btn_Menu"));
    Btn_Menu->setFixedSize(26, 26);
    Btn_Menu->setFlat(true);
    Btn_Menu->setCursor(Qt::PointingHandCursor);

    // Row 0 holds the expand icons of a group (column 0), the name (column 1) and the menu (column
    // 2); subclasses add rows 1 and up. The stretch on column 1 gives the name all spare width.
    v_Lines = new QGridLayout;
    v_Lines->setContentsMargins(0, 0, 0, 0);
    v_Lines->setHorizontalSpacing(4);
    v_Lines->setVerticalSpacing(2);
    v_Lines->setColumnStretch(1, 1);
    v_Lines->addWidget(Btn_Name, 0, 1);
    v_Lines->addWidget(Btn_Menu, 0, 2);
    auto* layout = new QVBoxLayout(Rect_Select);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(0);
    layout->addLayout(v_Lines);
    // With a fixed row height taller than its lines, the stretch keeps the lines at the top of the
    // tile.
    layout->addStretch();

    // Each action is checked because a row can be clicked before SetupUnit has given it any.
    connect(Btn_Name, &QPushButton::clicked, this, [this] {
        if (v_Actions.Select)
            v_Actions.Select(this);
    });
    connect(Btn_Menu, &QPushButton::clicked, this, [this] {
        if (v_Actions.Menu)
            v_Actions.Menu(this);
    });
}

// Replaces all actions at once; an action left empty here makes its control do nothing.
void TFrm_TreeInst::SetupUnit(TActions Actions)
{
    v_Actions = std::move(Actions);
}

void TFrm_TreeInst::DefineShortHelp()
{
    SetHoverMessage(Btn_Menu, 151);
}

// An Ignored horizontal policy keeps a long note from widening the row.
QLabel* TFrm_TreeInst::MakeNote(const char* Name)
{
    QLabel* note = MakeLabel(QString(), Name, Rect_Select, 12);
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SetUserData(note); // numbers and units, made in the current language
    return note;
}

QPushButton* TFrm_TreeInst::MakeLink(const QString& Text, const char* Name)
{
    auto* link = new QPushButton(Text, Rect_Select);
    link->setObjectName(QLatin1String(Name));
    link->setFont(DesignFont(12));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

void TFrm_TreeInst::ColourNote(QLabel* Note, bool Selected) const
{
    SetTextColor(Note, Selected ? kWhite : kTextColor);
}

void TFrm_TreeInst::ColourLink(QPushButton* Link, bool Selected) const
{
    // Swaps the literal "#006FAD" in the link style for white or the select colour; if LinkStyle()
    // lacks that exact text, the replace changes nothing and the link keeps the style's colour.
    Link->setStyleSheet(QString(LinkStyle()).replace(QStringLiteral("#006FAD"), ColourName(Selected ? kWhite : kSelectColor)));
}

void TFrm_TreeInst::FillData(TRepObject* Object)
{
    v_Object = Object;
    // An unbound row (null Object) gets an empty name and no tooltip, and ShowData is not called,
    // since the subclasses read the record there.
    v_Name = Object ? RecordName() : QString();
    ShowName();
    // The whole name as typed, also when it looks like markup.
    Btn_Name->setToolTip(v_Name.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(v_Name.toHtmlEscaped()));
    if (Object)
        ShowData();
}

void TFrm_TreeInst::ShowName()
{
    // A long name is cut short with an ellipsis; a button reads "&" as a shortcut mark.
    const QString shown = Btn_Name->fontMetrics().elidedText(v_Name, Qt::ElideRight, std::max(0, Btn_Name->width() - 12));
    // Eliding comes first, so the measured text is the one shown: "R&D" is measured as is, then
    // set as "R&&D", which the button draws as "R&D" with no shortcut.
    Btn_Name->setText(QString(shown).replace(u'&', u"&&"_qs));
}


// Selected: fill, border and menu icon take the select colour and the name turns white;
// unselected: white fill, kBorder border and text in kTextColor. The name's dotted focus outline
// uses the name's colour so it stays visible on either fill.
void TFrm_TreeInst::SelectDeselect(bool SelectIt)
{
    v_Selected = SelectIt;
    Rect_Select->SetFill(SelectIt ? Argb(kSelectColor) : QColor(Qt::white));
    Rect_Select->SetBorder(SelectIt ? Argb(kSelectColor) : Argb(kBorder));
    const QString name = ColourName(SelectIt ? kWhite : kTextColor);
    Btn_Name->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; font-weight: bold; }"
                                           "QPushButton:focus { outline: 1px dotted %1; }")
                                .arg(name));
    Btn_Menu->setIcon(DrawnIcon('m', SelectIt ? kWhite : kSelectColor));
    Recolour(SelectIt);
}

std::vector<QWidget*> TFrm_TreeInst::FocusControls() const
{
    return {Btn_Name, Btn_Menu};
}

bool TFrm_TreeInst::eventFilter(QObject* Watched, QEvent* Event)
{
    // Not consumed, so the button still handles its own resize.
    if (Watched == Btn_Name && Event->type() == QEvent::Resize)
        ShowName();
    // The first press of a double click has already chosen the row. Consuming the double click
    // keeps the name button from taking it as a second press and sending Select again. It is
    // consumed even when no Open action is set.
    if ((Watched == Btn_Name || Watched == Rect_Select) && Event->type() == QEvent::MouseButtonDblClick) {
        if (v_Actions.Open)
            v_Actions.Open(this);
        return true;
    }
    // A click anywhere on the tile chooses it, not only on its name.
    if (Watched == Rect_Select && Event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (v_Actions.Select)
            v_Actions.Select(this);
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

TFrm_GroupInst::TFrm_GroupInst(QWidget* Parent, TKind Kind, const char* Word, const char* AddName, const QString& AddText,
                               int NameHelp, int AddHelp)
    : TFrm_TreeInst(Parent, Kind, Word), v_NameHelp(NameHelp), v_AddHelp(AddHelp)
{
    // Groups have one fixed height; their lines do not change with the data.
    setFixedHeight(GroupHeight);
    Btn_Collapse = ExpandIcon('c', "Btn_Collapse", Rect_Select);
    Btn_Expand = ExpandIcon('e', "Btn_Expand", Rect_Select);
    Lbl_Counts = MakeNote("Lbl_Counts");
    Btn_Add = MakeLink(AddText, AddName);
    auto* icons = new QHBoxLayout;
    icons->setContentsMargins(0, 0, 0, 0);
    icons->setSpacing(0);
    icons->addWidget(Btn_Collapse);
    icons->addWidget(Btn_Expand);
    // Both icons share column 0; ShowExpandIcons shows exactly one of them.
    v_Lines->addLayout(icons, 0, 0);
    v_Lines->addWidget(Lbl_Counts, 1, 1);
    v_Lines->addWidget(Btn_Add, 1, 2, Qt::AlignRight);
    // The add button is wider than the menu button above it.
    v_Lines->removeWidget(Btn_Menu);
    v_Lines->addWidget(Btn_Menu, 0, 2, Qt::AlignRight);

    connect(Btn_Collapse, &QToolButton::clicked, this, [this] { ExpandClick(false); });
    connect(Btn_Expand, &QToolButton::clicked, this, [this] { ExpandClick(true); });
    connect(Btn_Add, &QPushButton::clicked, this, [this] {
        if (v_Actions.NewChild)
            v_Actions.NewChild(this);
    });
}

void TFrm_GroupInst::DefineShortHelp()
{
    TFrm_TreeInst::DefineShortHelp();
    SetHoverMessage(Btn_Name, v_NameHelp);
    SetHoverMessage(Btn_Add, v_AddHelp);
    SetHoverMessage(Btn_Collapse, 401);
    SetHoverMessage(Btn_Expand, 403);
}

std::vector<QWidget*> TFrm_GroupInst::FocusControls() const
{
    // Only the visible one of the two icons is listed, so focus never goes to a hidden control.
    return {IsExpanded() ? static_cast<QWidget*>(Btn_Collapse) : Btn_Expand, Btn_Name, Btn_Add, Btn_Menu};
}

bool TFrm_GroupInst::IsExpanded() const
{
    // An unbound row counts as collapsed, so it shows the expand icon.
    return Object() && GetExpanded();
}

void TFrm_GroupInst::ShowData()
{
    Lbl_Counts->setText(CountsText());
    ShowExpandIcons();
}

void TFrm_GroupInst::ShowExpandIcons()
{
    const bool expanded = IsExpanded();
    Btn_Collapse->setVisible(expanded);
    Btn_Expand->setVisible(!expanded);
}

void TFrm_GroupInst::ExpandClick(bool Expand)
{
    // A click on an unbound row changes nothing and calls no action.
    if (!Object())
        return;
    SetExpanded(Expand);
    ShowExpandIcons();
    // The icon that replaces the clicked one keeps the keyboard where it was.
    (Expand ? Btn_Collapse : Btn_Expand)->setFocus();
    if (v_Actions.Expand)
        v_Actions.Expand(this, Expand);
}

void TFrm_GroupInst::Recolour(bool Selected)
{
    const std::uint32_t icon = Selected ? kWhite : kSelectColor;
    Btn_Collapse->setIcon(DrawnIcon('c', icon));
    Btn_Expand->setIcon(DrawnIcon('e', icon));
    ColourNote(Lbl_Counts, Selected);
    ColourLink(Btn_Add, Selected);
}

// 152 and 144 are the hover messages for the building's name and its "Add Storey" link.
TFrm_BuildingInst::TFrm_BuildingInst(QWidget* Parent)
    : TFrm_RecordGroupInst(Parent, K_Building, "Building", "Btn_AddFloor", QStringLiteral("Add Storey"), 152, 144)
{
}

// The message takes the storey count and then the room count, e.g. "2" and "5" for two storeys
// holding five rooms; it is called from ShowData only, with a record bound.
QString TFrm_BuildingInst::CountsText() const
{
    return TBaseMsg::GetUnicodeString(msg::BuildingCounts, {QString::number(Record()->GetFloorCount()),
                                                            QString::number(Record()->GetRoomCount())});
}

// 154 and 272 are the hover messages for the storey's name and its "Add Room" link.
TFrm_FloorInst::TFrm_FloorInst(QWidget* Parent)
    : TFrm_RecordGroupInst(Parent, K_Floor, "Floor", "Btn_AddRoom", QStringLiteral("Add Room"), 154, 272)
{
}

QString TFrm_FloorInst::CountsText() const
{
    return TBaseMsg::GetUnicodeString(msg::FloorCounts, {QString::number(Record()->GetRoomCount())});
}

// The size note and the more/less links sit in row 1; the details grid takes row 2 across columns
// 1 and 2. The row starts closed at RoomHeight.
TFrm_RoomInst::TFrm_RoomInst(QWidget* Parent)
    : TFrm_TreeInst(Parent, K_Room, "Room")
{
    Lbl_Size = MakeNote("Lbl_Size");
    Btn_MoreInfo = MakeLink(QStringLiteral("More information"), "Btn_MoreInfo");
    Btn_LessInfo = MakeLink(QStringLiteral("Less information"), "Btn_LessInfo");
    auto* links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(Btn_MoreInfo);
    links->addWidget(Btn_LessInfo);
    v_Lines->addWidget(Lbl_Size, 1, 1);
    v_Lines->addLayout(links, 1, 2, Qt::AlignRight);
    v_Lines->removeWidget(Btn_Menu);
    v_Lines->addWidget(Btn_Menu, 0, 2, Qt::AlignRight);

    Lay_Details = new QWidget(Rect_Select);
    Lay_Details->setObjectName(QStringLiteral("Lay_Details"));
    v_Details = new QGridLayout(Lay_Details);
    v_Details->setContentsMargins(4, 6, 0, 0);
    v_Details->setHorizontalSpacing(10);
    v_Details->setVerticalSpacing(1);
    v_Details->setColumnStretch(1, 1);
    v_Lines->addWidget(Lay_Details, 2, 1, 1, 2);
    // Headings and details are appended in this order. The detail names are the keys that Detail
    // and ShowData look up, so the three places must spell them alike.
    AddHeading(QStringLiteral("Summer"));
    AddDetail(QStringLiteral("Room temperature"), "Txt_RoomSummerTemp");
    AddDetail(QStringLiteral("Jet temperature"), "Txt_JetSummerTemp");
    AddHeading(QStringLiteral("Winter"));
    AddDetail(QStringLiteral("Room temperature"), "Txt_RoomWinterTemp");
    AddDetail(QStringLiteral("Jet temperature"), "Txt_JetWinterTemp");
    AddHeading(QStringLiteral("Airflow"));
    AddDetail(QStringLiteral("Supply airflow"), "Txt_SupplyAirflow");
    AddDetail(QStringLiteral("Exhaust airflow"), "Txt_ExhaustAirflow");
    AddHeading(QStringLiteral("Room dimensions"));
    AddDetail(QStringLiteral("Room width"), "Txt_Width");
    AddDetail(QStringLiteral("Room depth"), "Txt_Depth");
    AddDetail(QStringLiteral("Room height"), "Txt_Height");
    AddHeading(QStringLiteral("Comfort zone distances"));
    AddDetail(QStringLiteral("Left wall"), "Txt_DistLeft");
    AddDetail(QStringLiteral("Right wall"), "Txt_DistRight");
    AddDetail(QStringLiteral("Front wall"), "Txt_DistFront");
    AddDetail(QStringLiteral("Back wall"), "Txt_DistBack");
    AddDetail(QStringLiteral("Zone height"), "Txt_ZoneHeight");
    Lay_Details->hide();
    Btn_LessInfo->hide();
    setFixedHeight(RoomHeight);

    connect(Btn_MoreInfo, &QPushButton::clicked, this, [this] {
        if (v_Actions.MoreInfo)
            v_Actions.MoreInfo(this, true);
    });
    connect(Btn_LessInfo, &QPushButton::clicked, this, [this] {
        if (v_Actions.MoreInfo)
            v_Actions.MoreInfo(this, false);
    });
}

Cls_Room* TFrm_RoomInst::Room() const
{
    return static_cast<Cls_Room*>(Object());
}

QString TFrm_RoomInst::RecordName() const
{
    return Room()->GetName();
}

void TFrm_RoomInst::DefineShortHelp()
{
    TFrm_TreeInst::DefineShortHelp();
    SetHoverMessage(Btn_Name, 156);
    SetHoverMessage(Btn_MoreInfo, 300);
    SetHoverMessage(Btn_LessInfo, 288);
}

std::vector<QWidget*> TFrm_RoomInst::FocusControls() const
{
    // Only the link that is showing is listed, since exactly one of more/less is visible.
    return {Btn_Name, Btn_LessInfo->isHidden() ? Btn_MoreInfo : Btn_LessInfo, Btn_Menu};
}

void TFrm_RoomInst::AddHeading(const QString& Caption)
{
    QLabel* heading = MakeLabel(Caption, nullptr, Lay_Details, 12);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Each heading takes the next free row and spans both columns; a heading placed after row 0
    // gets at least 20 pixels, a gap above its section.
    const int row = v_Details->rowCount();
    v_Details->addWidget(heading, row, 0, 1, 2);
    if (row > 0)
        v_Details->setRowMinimumHeight(row, 20);
}

QLabel* TFrm_RoomInst::AddDetail(const QString& Caption, const char* Name)
{
    QLabel* caption = MakeLabel(Caption, nullptr, Lay_Details, 12);
    QLabel* value = MakeLabel(QString(), Name, Lay_Details, 12);
    SetUserData(value); // values and units in the current units and language
    const int row = v_Details->rowCount();
    v_Details->addWidget(caption, row, 0);
    v_Details->addWidget(value, row, 1);
    return value;
}

QLabel* TFrm_RoomInst::Detail(const char* Name) const
{
    // Returns null for a name no AddDetail made; ShowData uses the result without checking.
    return Lay_Details->findChild<QLabel*>(QLatin1String(Name));
}

void TFrm_RoomInst::ShowData()
{
    const Cls_Room* room = Room();
    // Reads "<width> × <depth> × <height> <unit>", the three numbers in the current length unit
    // and the unit named once at the end.
    Lbl_Size->setText(TLength::DimValueAsString(room->GetWidth()) + QStringLiteral(" × ") + TLength::DimValueAsString(room->GetDepth())
                      + QStringLiteral(" × ") + TLength::DimValueAsString(room->GetHeight()) + QLatin1Char(' ')
                      + TLength::CurrentDimAsString());
    // The room's expanded state decides whether the details are filled and shown; a closed room
    // skips formatting them.
    const bool more = room->GetIsExpanded();
    if (more) {
        const std::pair<const char*, QString> values[] = {
            {"Txt_RoomSummerTemp", WithUnit<TTemperature>(room->GetRoomSummerTemp())},
            {"Txt_JetSummerTemp", WithUnit<TTemperature>(room->GetJetSummerTemp())},
            {"Txt_RoomWinterTemp", WithUnit<TTemperature>(room->GetRoomWinterTemp())},
            {"Txt_JetWinterTemp", WithUnit<TTemperature>(room->GetJetWinterTemp())},
            {"Txt_SupplyAirflow", WithUnit<TAirflow>(room->GetRoomSupplyAirflow())},
            {"Txt_ExhaustAirflow", room->GetSupplyAndExhaust() ? WithUnit<TAirflow>(room->GetRoomExhaustAirflow())
                                                                : TBaseMsg::GetUnicodeString(msg::NA)},
            {"Txt_Width", WithUnit<TLength>(room->GetWidth())},
            {"Txt_Depth", WithUnit<TLength>(room->GetDepth())},
            {"Txt_Height", WithUnit<TLength>(room->GetHeight())},
            {"Txt_DistLeft", WithUnit<TLength>(room->GetComfortDistanceLeft())},
            {"Txt_DistRight", WithUnit<TLength>(room->GetComfortDistanceRight())},
            {"Txt_DistFront", WithUnit<TLength>(room->GetComfortDistanceFront())},
            {"Txt_DistBack", WithUnit<TLength>(room->GetComfortDistanceBack())},
            {"Txt_ZoneHeight", WithUnit<TLength>(room->GetComfortHeight())},
        };
        for (const auto& [name, text] : values)
            Detail(name)->setText(text);
    }
    Lay_Details->setVisible(more);
    Btn_MoreInfo->setVisible(!more);
    Btn_LessInfo->setVisible(more);
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    // A closed room keeps RoomHeight. An open one takes the layout's preferred height, but never
    // less than RoomHeight.
    setFixedHeight(more ? std::max(RoomHeight, layout()->sizeHint().height()) : RoomHeight);
}

void TFrm_RoomInst::Recolour(bool Selected)
{
    ColourNote(Lbl_Size, Selected);
    ColourLink(Btn_MoreInfo, Selected);
    ColourLink(Btn_LessInfo, Selected);
    // Recolours headings, captions and values alike, since all of them are labels inside the
    // details.
    for (QLabel* l : Lay_Details->findChildren<QLabel*>())
        ColourNote(l, Selected);
}

// ---------------------------------------------------------------------------------------------
// Menus

TFrm_BuildingMenu::TFrm_BuildingMenu(QWidget* Parent)
    : TFrm_CommandMenu(Parent, "BuildingMenu", {{"Item_Edit", "Edit", 1, 147}, {"Item_Copy", "Copy", 2, 145}, {"Item_Delete", "Delete", 3, 146}})
{
}

// Each entry is object name, caption, command number and hover message. The three menus use the
// same numbers, 1 edit, 2 copy and 3 delete, and differ only in their hover messages.
TFrm_FloorMenu::TFrm_FloorMenu(QWidget* Parent)
    : TFrm_CommandMenu(Parent, "FloorMenu", {{"Item_Edit", "Edit", 1, 275}, {"Item_Copy", "Copy", 2, 273}, {"Item_Delete", "Delete", 3, 274}})
{
}

// Same commands as the building and storey menus, with the room's hover messages.
TFrm_RoomMenu::TFrm_RoomMenu(QWidget* Parent)
    : TFrm_CommandMenu(Parent, "RoomMenu", {{"Item_Edit", "Edit", 1, 343}, {"Item_Copy", "Copy", 2, 340}, {"Item_Delete", "Delete", 3, 341}})
{
}

} // namespace brisavent
