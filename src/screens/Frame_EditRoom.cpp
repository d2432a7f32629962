/*
 * Builds and runs the room editor: a name, a supply-only or supply-and-exhaust choice, number
 * fields shown in the current units, and an acoustic choice of room type, reverberation time or
 * absorption factor, with a live reverberation check beside it. Each number edit is registered
 * once as a TNumField in v_Fields, which ties the edit to its label, unit and the double it
 * writes: a TRoomDefs member of v_Data, or v_Reverberation or v_Absorption. Commit turns typed
 * text into that double and Show writes it back, so every path that reads values commits first.
 * DisplayRoomData loads a room or the preference defaults. Continue checks and saves through
 * Cls_Room::SaveRoom and passes the room to the UpdateRoom callback; Back passes nullptr.
 * SetupUnit supplies the error panel and callbacks, and each use of them is guarded against null.
 */
#include "Frame_EditRoom.h"
#include "MessageIds.h"

#include "UndoHistory.h"

#include "Acoustic.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "Conversions.h"
#include "FormTranslation.h"
#include "Frame_ExplainRoomType.h"
#include "Frame_ShortMessage.h"
#include "FormKit.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "Units.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace brisavent {

namespace {

// Marks a value that is not given. Commit stores it when the text is no number, and Show leaves a
// non-acoustic edit's text alone for it but blanks an acoustic edit.
constexpr double kNotSet = std::numeric_limits<double>::quiet_NaN();
// Every number edit gets this fixed width, so the columns of all cards line up.
constexpr int kEditWidth = 84;

// A label whose text the panel makes from a message and a unit: translation leaves it alone.
QLabel* UnitLabel(const char* Name, QWidget* Parent)
{
    QLabel* label = MakeLabel(QString(), Name, Parent);
    // UpdateTitles sets the text later from the field's TitleMsg and its unit.
    SetUserData(label);
    return label;
}

// A radio button in the panel's font and text colour, named so that the panel can find it by name.
QRadioButton* Option(const QString& Text, const char* Name, QWidget* Parent)
{
    auto* option = new QRadioButton(Text, Parent);
    option->setObjectName(QLatin1String(Name));
    option->setFont(DesignFont(13));
    SetTextColor(option, kTextColor);
    return option;
}

// A scroll area that asks for the whole height of its content (Qt's own asks for at most 24
// lines), so that it scrolls only where the window is really too low.
class TFittingScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The content's own hint plus room for a vertical scroll bar and the frame on both sides, so
    // the content is not clipped sideways once the vertical bar appears.
    QSize sizeHint() const override
    {
        // With no content there is nothing to fit, so Qt's hint stands.
        if (!widget())
            return QScrollArea::sizeHint();
        return widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 2 * frameWidth());
    }
};

} // namespace

TFrm_EditRoom::TFrm_EditRoom(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FEditRoom"));
    v_Body = new QWidget(this);
    v_Body->setObjectName(QStringLiteral("Lay_Room"));
    // Seventeen is the number of number fields added below: 3 airflow, 4 temperature, 3 dimension,
    // 5 comfort and 2 acoustic.
    v_Fields.reserve(17);

    // The room: name and supply only or supply and exhaust.
    QGridLayout* grid = nullptr;
    // MakeCard points grid at the new card's grid; each later MakeCard call rebinds it, so rows
    // always go into the card made last.
    QWidget* room = MakeCard(v_Body, "Rect_Room", QStringLiteral("Room data"), grid);
    Txt_RoomName = AddField(grid, QStringLiteral("Room name"), "Lbl_RoomName", "Txt_RoomName", room, &Lbl_RoomName);
    RB_SupplyOnly = Option(QStringLiteral("Supply only"), "RB_SupplyOnly", room);
    RB_SupplyExhaust = Option(QStringLiteral("Supply and Exhaust"), "RB_SupplyExhaust", room);
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(16);
    kinds->addWidget(RB_SupplyOnly);
    kinds->addWidget(RB_SupplyExhaust);
    kinds->addStretch();
    // The choice goes on the row after the room name.
    const int kindRow = grid->rowCount();
    grid->addWidget(MakeLabel(QStringLiteral("Supply or Exhaust"), nullptr, room), kindRow, 0);
    grid->addLayout(kinds, kindRow, 1);
    // The group makes the two options exclusive; they carry no ids, as only their checked state is
    // read.
    auto* exhaustGroup = new QButtonGroup(this);
    exhaustGroup->addButton(RB_SupplyOnly);
    exhaustGroup->addButton(RB_SupplyExhaust);

    // Airflows and the noise rating.
    QWidget* airflow = MakeCard(v_Body, "Rect_Airflow", QStringLiteral("Airflow"), grid);
    // Each row gives the field, the edit and label names, the unit (none for the noise rating,
    // which is shown as a bare number), the TRoomDefs member the edit writes, and its title and
    // hover message numbers.
    AddRows(grid, {{TRoomField::SupplyAirflow, "Txt_SupplyAirflow", "Lbl_SupplyAirflow", &TAirflow::Unit(), &TRoomDefs::SupplyAirflow, 652, 349},
                   {TRoomField::ExhaustAirflow, "Txt_ExhaustAirflow", "Lbl_ExhaustAirflow", &TAirflow::Unit(), &TRoomDefs::ExhaustAirflow, 543, 344},
                   {TRoomField::NoiseRate, "Txt_NoiseRate", "Lbl_NoiseRate", nullptr, &TRoomDefs::RoomNoiseRate, 607, msg::HoverRoomNoiseRate}});

    // Temperatures, summer then winter.
    QWidget* temperatures = MakeCard(v_Body, "Rect_Temperatures", QStringLiteral("Temperature"), grid);
    TBaseUnit* celsius = &TTemperature::Unit();
    // A bold season heading in column 0 of the next free row, ahead of that season's fields.
    const auto season = [&](const char* Season) {
        QLabel* heading = MakeLabel(QLatin1String(Season), nullptr, temperatures, 12);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, NextRow(grid), 0);
    };
    season("Summer");
    AddRows(grid, {{TRoomField::RoomSummerTemp, "Txt_RoomSummerTemp", "Lbl_RoomSummerTemp", celsius, &TRoomDefs::RoomSummerTemp, 671, 348},
                   {TRoomField::JetSummerTemp, "Txt_JetSummerTemp", "Lbl_JetSummerTemp", celsius, &TRoomDefs::JetSummerTemp, 666, 282}});
    season("Winter");
    AddRows(grid, {{TRoomField::RoomWinterTemp, "Txt_RoomWinterTemp", "Lbl_RoomWinterTemp", celsius, &TRoomDefs::RoomWinterTemp, 671, 352},
                   {TRoomField::JetWinterTemp, "Txt_JetWinterTemp", "Lbl_JetWinterTemp", celsius, &TRoomDefs::JetWinterTemp, 666, 283}});

    // The room's size and its comfort zone.
    TBaseUnit* metre = &TLength::Unit();
    QWidget* dimensions = MakeCard(v_Body, "Rect_Dimensions", QStringLiteral("Room dimensions"), grid);
    AddRows(grid, {{TRoomField::Width, "Txt_Width", "Lbl_Width", metre, &TRoomDefs::Width, 673, 351},
                   {TRoomField::Depth, "Txt_Depth", "Lbl_Depth", metre, &TRoomDefs::Depth, 655, 342},
                   {TRoomField::Height, "Txt_Height", "Lbl_Height", metre, &TRoomDefs::Height, 661, 345}});
    QWidget* comfort = MakeCard(v_Body, "Rect_Comfort", QStringLiteral("Comfort zone distances"), grid);
    AddRows(grid, {{TRoomField::DistLeft, "Txt_DistLeft", "Lbl_DistLeft", metre, &TRoomDefs::DistLeft, 667, 415},
                   {TRoomField::DistRight, "Txt_DistRight", "Lbl_DistRight", metre, &TRoomDefs::DistRight, 668, 416},
                   {TRoomField::DistFront, "Txt_DistFront", "Lbl_DistFront", metre, &TRoomDefs::DistFront, 660, 413},
                   {TRoomField::DistBack, "Txt_DistBack", "Lbl_DistBack", metre, &TRoomDefs::DistBack, 653, 412},
                   {TRoomField::ZoneHeight, "Txt_ZoneHeight", "Lbl_ZoneHeight", metre, &TRoomDefs::ZoneHeight, 674, 414}});

    // Acoustic data: a room type, a reverberation time or an absorption factor.
    QWidget* acoustic = MakeCard(v_Body, "Rect_Acoustic", QStringLiteral("Acoustic data"), grid);
    RB_RoomType = Option(QStringLiteral("Select room type"), "RB_RoomType", acoustic);
    RB_Reverberation = Option(QStringLiteral("Reverberation time"), "RB_Reverberation", acoustic);
    RB_Absorption = Option(QStringLiteral("Absorption factor"), "RB_Absorption", acoustic);
    auto* acousticGroup = new QButtonGroup(this);
    // The ids are what idClicked hands to AcousticOptionChosen and what AcousticKind returns.
    acousticGroup->addButton(RB_RoomType, AK_RoomType);
    acousticGroup->addButton(RB_Reverberation, AK_Reverberation);
    acousticGroup->addButton(RB_Absorption, AK_Absorption);
    CB_RoomType = new QComboBox(acoustic);
    CB_RoomType->setObjectName(QStringLiteral("CB_RoomType"));
    CB_RoomType->setFont(DesignFont(13));
    CB_RoomType->setMinimumWidth(220);
    // Lets eventFilter take Enter on the list and move on, as the number edits do.
    CB_RoomType->installEventFilter(this);
    SetUserData(CB_RoomType); // filled in the current language
    Btn_ExplainRoomType = new QPushButton(acoustic);
    Btn_ExplainRoomType->setObjectName(QStringLiteral("Btn_ExplainRoomType"));
    Btn_ExplainRoomType->setIcon(DrawnIcon('i'));
    Btn_ExplainRoomType->setFlat(true);
    Btn_ExplainRoomType->setFixedSize(28, 28);
    Btn_ExplainRoomType->setCursor(Qt::PointingHandCursor);
    // Shows the text RefreshCheck gets from the acoustic check; empty when there is no check.
    Lbl_RTimeCheck = MakeLabel(QString(), "Lbl_RTimeCheck", acoustic);
    SetUserData(Lbl_RTimeCheck);
    QFont bold = Lbl_RTimeCheck->font();
    bold.setBold(true);
    Lbl_RTimeCheck->setFont(bold);
    // The acoustic grid has three fixed rows: the option in column 0, its input in column 1, its
    // unit in column 2, and the check in column 3 across all three rows.
    grid->addWidget(RB_RoomType, 0, 0);
    auto* types = new QHBoxLayout;
    types->addWidget(CB_RoomType, 1);
    types->addWidget(Btn_ExplainRoomType);
    grid->addLayout(types, 0, 1, 1, 2);
    grid->addWidget(RB_Reverberation, 1, 0);
    // One decimal, no unit, no label and no title, so UpdateTitles skips this field; it writes
    // v_Reverberation, and the absorption field below writes v_Absorption with two decimals.
    AddNumber(grid, 1, 1, TRoomField::Acoustic, "Txt_Reverberation", nullptr, 1, &v_Reverberation, nullptr, 0, 338);
    grid->addWidget(MakeLabel(QStringLiteral("s"), nullptr, acoustic), 1, 2);
    grid->addWidget(RB_Absorption, 2, 0);
    AddNumber(grid, 2, 1, TRoomField::Acoustic, "Txt_Absorption", nullptr, 2, &v_Absorption, nullptr, 0, 124);
    // The check's caption: what the three times are.
    auto* check = new QVBoxLayout;
    check->setSpacing(0);
    check->addStretch();
    auto* caption = MakeLabel(QStringLiteral("Reverberation time"), "Lbl_RTimeCaption", acoustic);
    auto* legend = MakeLabel(QStringLiteral("minimum < this room <= maximum"), "Lbl_RTimeLegend", acoustic, 11);
    for (QLabel* label : {caption, Lbl_RTimeCheck, legend}) {
        label->setAlignment(Qt::AlignRight);
        check->addWidget(label);
    }
    check->addStretch();
    grid->addLayout(check, 0, 3, 3, 1);
    grid->setColumnStretch(3, 1);
    // These two lines rely on the two acoustic fields being the last ones pushed into v_Fields;
    // any field added after them would take their place here.
    Txt_Reverberation = v_Fields[v_Fields.size() - 2].Edit;
    Txt_Absorption = v_Fields.back().Edit;

    // The buttons belong to the frame, not to v_Body, so they stay outside the scroll area.
    Btn_BackRoom = MakeButton(QStringLiteral("Back"), "Btn_BackRoom", this);
    Btn_ContinueRoom = MakeButton(QStringLiteral("Continue"), "Btn_ContinueRoom", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_BackRoom);
    buttons->addWidget(Btn_ContinueRoom);

    // Two columns between the room and the acoustic data.
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(airflow);
    left->addWidget(temperatures);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(dimensions);
    right->addWidget(comfort);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* body = new QVBoxLayout(v_Body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    body->addWidget(room);
    body->addLayout(columns);
    body->addWidget(acoustic);
    body->addStretch();
    // The cards scroll where the window is too low for them (1280 x 720); Back and Continue stay
    // below them, always in sight.
    auto* scroll = new TFittingScroll(this);
    scroll->setObjectName(QStringLiteral("Scr_Room"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area and its viewport let the panel's own background show through around the
    // cards.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#Scr_Room, QWidget#qt_scrollarea_viewport { background: transparent; }"));
    scroll->setWidget(v_Body);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    // Tab runs through the panel in reading order.
    std::vector<QWidget*> order{Txt_RoomName, RB_SupplyOnly, RB_SupplyExhaust};
    for (const TNumField& f : v_Fields)
        if (f.Field != TRoomField::Acoustic)
            order.push_back(f.Edit);
    for (QWidget* w : {static_cast<QWidget*>(RB_RoomType), static_cast<QWidget*>(CB_RoomType), static_cast<QWidget*>(Btn_ExplainRoomType),
                       static_cast<QWidget*>(RB_Reverberation), static_cast<QWidget*>(Txt_Reverberation),
                       static_cast<QWidget*>(RB_Absorption), static_cast<QWidget*>(Txt_Absorption),
                       static_cast<QWidget*>(Btn_BackRoom), static_cast<QWidget*>(Btn_ContinueRoom)})
        order.push_back(w);
    // Chaining each pair sets the whole order, so the list order is the tab order.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Txt_RoomName, &QLineEdit::returnPressed, this, [this] { FocusNext(Txt_RoomName); });
    // Checking either option toggles this one in the exclusive group, so this single signal
    // follows every change of the choice.
    connect(RB_SupplyOnly, &QRadioButton::toggled, this, [this] { ExhaustChosen(); });
    connect(acousticGroup, &QButtonGroup::idClicked, this, [this](int kind) { AcousticOptionChosen(kind); });
    // A new room type gives a new check result.
    connect(CB_RoomType, &QComboBox::currentIndexChanged, this, [this] { RefreshCheck(); });
    connect(Btn_ExplainRoomType, &QPushButton::clicked, this, [this] { Btn_ExplainClick(); });
    connect(Btn_BackRoom, &QPushButton::clicked, this, [this] { Btn_BackClick(); });
    connect(Btn_ContinueRoom, &QPushButton::clicked, this, [this] { Btn_ContinueClick(); });
    // Works while the focus is anywhere inside this panel; CloseExplanation and Btn_ExplainClick
    // switch it on and off.
    v_Escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(v_Escape, &QShortcut::activated, this, [this] { Btn_BackClick(); });
}

// Makes a right-aligned number edit in the grid's widget and registers it. The order of
// registration decides the tab order, the Enter chain and the order of CommitAll.
QLineEdit* TFrm_EditRoom::AddNumber(QGridLayout* Grid, int Row, int Column, TRoomField Field, const char* EditName,
                                    TBaseUnit* Unit, int Decimals, double* Value, QLabel* Label, int TitleMsg, int HoverMsg)
{
    auto* edit = new QLineEdit(Grid->parentWidget());
    edit->setObjectName(QLatin1String(EditName));
    edit->setFont(DesignFont(13));
    edit->setFixedWidth(kEditWidth);
    edit->setAlignment(Qt::AlignRight);
    Grid->addWidget(edit, Row, Column);
    if (Label)
        Label->setBuddy(edit);
    // The label, when given, is the edit's buddy, so its mnemonic focuses the edit.
    v_Fields.push_back({Field, edit, Label, Unit, Decimals, Value, TitleMsg, HoverMsg});
    // Leaving a field (or Enter) reads it and shows it again in its unit; Enter goes on.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (TNumField* f = FieldOf(edit))
            Commit(*f);
    });
    // Commit before FocusNext, so the value is stored and shown in its unit before the focus
    // leaves.
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
        if (TNumField* f = FieldOf(edit))
            Commit(*f);
        FocusNext(edit);
    });
    return edit;
}

// For example, a grid with widgets on rows 0 and 1 gives 2; an empty grid gives 0, not the 1 Qt's
// rowCount reports.
int TFrm_EditRoom::NextRow(const QGridLayout* Grid)
{
    // An empty grid counts one row already.
    return Grid->count() == 0 ? 0 : Grid->rowCount();
}

// Each row gets a unit label in column 0 and an edit in column 1 on the next free row. The edit
// writes the named member of v_Data, so v_Data must live as long as the panel; assigning it a new
// value keeps those addresses.
void TFrm_EditRoom::AddRows(QGridLayout* Grid, std::initializer_list<TFieldRow> Rows)
{
    for (const TFieldRow& r : Rows) {
        const int row = NextRow(Grid);
        QLabel* label = UnitLabel(r.LabelName, Grid->parentWidget());
        Grid->addWidget(label, row, 0);
        // Zero decimals matter only for fields without a unit, which here is only the noise
        // rating; fields with a unit are formatted by the unit.
        AddNumber(Grid, row, 1, r.Field, r.EditName, r.Unit, 0, &(v_Data.*r.Value), label, r.TitleMsg, r.HoverMsg);
    }
}

void TFrm_EditRoom::SetupUnit(TFrm_ShortMessage* Frm_Errors, CB_UpdateRoom UpdateRoom, CB_Hover HoverControls)
{
    v_Errors = Frm_Errors;
    v_UpdateRoom = std::move(UpdateRoom);
    // A copy is kept for the explanation panel, so it has to be taken before HoverControls is
    // moved below.
    v_Hover = HoverControls;
    THoverRouter::RouteScreen(this, std::move(HoverControls));
}

void TFrm_EditRoom::DefineShortHelp()
{
    // Number fields carry their own hover message; the pairs below cover the other controls.
    for (const TNumField& f : v_Fields)
        SetHoverMessage(f.Edit, f.HoverMsg);
    const std::pair<QObject*, int> help[] = {
        {Txt_RoomName, 346}, {RB_SupplyOnly, 385}, {RB_SupplyExhaust, 384}, {RB_RoomType, 307}, {CB_RoomType, 350},
        {Btn_ExplainRoomType, 258}, {RB_Reverberation, 306}, {RB_Absorption, 305}, {Btn_BackRoom, 139}, {Btn_ContinueRoom, 180}};
    for (const auto& [control, msg] : help)
        SetHoverMessage(control, msg);
    // The explanation panel exists only once it has been opened.
    if (v_Explain)
        v_Explain->DefineShortHelp();
}

// A linear search of v_Fields; an edit that was not registered gives nullptr.
TFrm_EditRoom::TNumField* TFrm_EditRoom::FieldOf(const QLineEdit* Edit)
{
    for (TNumField& f : v_Fields)
        if (f.Edit == Edit)
            return &f;
    return nullptr;
}

// For the acoustic field this is the edit of the chosen option, and nullptr when a room type is
// chosen, as the list is no edit.
QLineEdit* TFrm_EditRoom::Edit(TRoomField Field) const
{
    if (Field == TRoomField::Name)
        return Txt_RoomName;
    if (Field == TRoomField::Acoustic)
        return AcousticKind() == AK_Reverberation ? Txt_Reverberation : AcousticKind() == AK_Absorption ? Txt_Absorption : nullptr;
    for (const TNumField& f : v_Fields)
        if (f.Field == Field)
            return f.Edit;
    return nullptr;
}

// The acoustic fields have no label, so they give nullptr.
QLabel* TFrm_EditRoom::Label(TRoomField Field) const
{
    if (Field == TRoomField::Name)
        return Lbl_RoomName;
    for (const TNumField& f : v_Fields)
        if (f.Field == Field)
            return f.Label;
    return nullptr;
}

// Reads an edit into its value only when the user changed it since it was last shown.
void TFrm_EditRoom::Commit(TNumField& Field)
{
    if (!Field.Edit->isModified())
        return;
    double typed = 0;
    double value = kNotSet;
    // The typed number is converted from the unit that was shown when the text was written
    // (ShownUnit) to unit index 0, the unit values are kept in.
    if (TConversions::TryString2Number(Field.Edit->text(), typed))
        value = Field.Unit ? Field.Unit->Convert(Field.ShownUnit, 0, typed) : typed;
    // The noise rating is a whole number.
    if (Field.Field == TRoomField::NoiseRate && std::isfinite(value))
        value = std::nearbyint(value);
    *Field.Value = value;
    Field.Edit->setModified(false);
    // A text that is not a number stays as typed, for the check to point at.
    if (std::isfinite(value))
        Show(Field);
    // The check depends only on the room's size and the acoustic data, so only those fields
    // refresh it.
    const bool length = Field.Unit == &TLength::Unit();
    if (length || Field.Field == TRoomField::Acoustic)
        RefreshCheck();
}

// Commits in registration order; fields that were not changed are skipped inside Commit.
void TFrm_EditRoom::CommitAll()
{
    for (TNumField& f : v_Fields)
        Commit(f);
}

// Writes a value into its edit in the current unit and records that unit, so the next Commit
// converts from it.
void TFrm_EditRoom::Show(TNumField& Field)
{
    const double value = *Field.Value;
    // A missing number leaves the edit as it is, so a text that failed to read stays visible; a
    // missing acoustic value clears its edit instead.
    if (std::isnan(value) && Field.Field != TRoomField::Acoustic)
        return;
    QString text;
    // A value that is not finite, such as an infinity, gives an empty text.
    if (std::isfinite(value))
        text = Field.Unit ? Field.Unit->DimValueAsString(value) : TConversions::Number2String(value, Field.Decimals);
    Field.ShownUnit = Field.Unit ? Field.Unit->GetCurrentIndex() : 0;
    Field.Edit->setText(text);
    Field.Edit->setModified(false);
}

void TFrm_EditRoom::ShowValues()
{
    for (TNumField& f : v_Fields)
        Show(f);
}

// Titles are the field's message plus its current unit in brackets; fields with no label or no
// title message keep their text.
void TFrm_EditRoom::UpdateTitles()
{
    for (const TNumField& f : v_Fields) {
        if (!f.Label || f.TitleMsg == 0)
            continue;
        QString title = TBaseMsg::GetUnicodeString(f.TitleMsg);
        if (f.Unit)
            title += QStringLiteral(" (") + f.Unit->CurrentDimAsString() + QLatin1Char(')');
        f.Label->setText(title);
    }
    // With exhaust the supply airflow is told apart from the exhaust airflow.
    if (RB_SupplyExhaust->isChecked())
        Label(TRoomField::SupplyAirflow)->setText(TBaseMsg::GetUnicodeString(msg::SupplyAirflow) + QStringLiteral(" (") + TAirflow::CurrentDimAsString()
                                   + QLatin1Char(')'));
    // The room type names are refilled as well, in the current language.
    FillRoomTypes();
}

// Refills the room type list while keeping the chosen type by its value, as the sorted order can
// differ between languages.
void TFrm_EditRoom::FillRoomTypes()
{
    // With nothing chosen this is -1, and findData below then finds no item, so nothing is chosen
    // again.
    const int chosen = CB_RoomType->currentData().isValid() ? CB_RoomType->currentData().toInt() : -1;
    // Clearing and refilling would otherwise fire currentIndexChanged and rerun the check for
    // every step.
    const QSignalBlocker block(CB_RoomType);
    CB_RoomType->clear();
    for (const TNameValue& type : TAcoustic::GetSortedRoomsTypes())
        CB_RoomType->addItem(type.Name, type.Value.toInt());
    CB_RoomType->setCurrentIndex(CB_RoomType->findData(chosen));
}

// Loads a room into the panel, or, for nullptr, a new room named DefaultName with the preference
// defaults, room type as acoustic kind and no type chosen.
void TFrm_EditRoom::DisplayRoomData(Cls_Floor* TheFloor, Cls_Room* TheRoom, const QString& DefaultName)
{
    v_Floor = TheFloor;
    v_Room = TheRoom;
    CloseExplanation();
    ClearErrors();
    int kind = AK_RoomType;
    double data = -1;
    if (TheRoom) {
        v_Data.RoomNoiseRate = TheRoom->GetMaxNoiseRate();
        v_Data.SupplyAirflow = TheRoom->GetRoomSupplyAirflow();
        v_Data.ExhaustAirflow = TheRoom->GetRoomExhaustAirflow();
        v_Data.RoomSummerTemp = TheRoom->GetRoomSummerTemp();
        v_Data.RoomWinterTemp = TheRoom->GetRoomWinterTemp();
        v_Data.JetSummerTemp = TheRoom->GetJetSummerTemp();
        v_Data.JetWinterTemp = TheRoom->GetJetWinterTemp();
        v_Data.Width = TheRoom->GetWidth();
        v_Data.Depth = TheRoom->GetDepth();
        v_Data.Height = TheRoom->GetHeight();
        v_Data.DistLeft = TheRoom->GetComfortDistanceLeft();
        v_Data.DistRight = TheRoom->GetComfortDistanceRight();
        v_Data.DistFront = TheRoom->GetComfortDistanceFront();
        v_Data.DistBack = TheRoom->GetComfortDistanceBack();
        v_Data.ZoneHeight = TheRoom->GetComfortHeight();
        kind = TheRoom->GetAcousticType();
        data = TheRoom->GetAcousticData();
    } else {
        v_Data = TRoomDataCheck::SafeRoomDefs(TPreferences::GetRoomDefs());
    }
    Txt_RoomName->setText(TheRoom ? TheRoom->GetName() : DefaultName);
    {
        // Blocked so the toggle does not run ExhaustChosen here; it runs once below, after the
        // titles and the type list are set.
        const QSignalBlocker block(RB_SupplyOnly);
        (TheRoom && TheRoom->GetSupplyAndExhaust() ? RB_SupplyExhaust : RB_SupplyOnly)->setChecked(true);
    }
    // Any kind other than reverberation or absorption is taken as room type.
    if (kind != AK_Reverberation && kind != AK_Absorption)
        kind = AK_RoomType;
    v_Reverberation = kind == AK_Reverberation ? data : kNotSet;
    v_Absorption = kind == AK_Absorption ? data : kNotSet;
    {
        // Clears the previous room's type, which FillRoomTypes in UpdateTitles would otherwise
        // keep.
        const QSignalBlocker block(CB_RoomType);
        CB_RoomType->setCurrentIndex(-1);
    }
    // The list must be refilled before a type can be chosen in it.
    UpdateTitles();
    if (kind == AK_RoomType && std::isfinite(data) && data >= 0)
        CB_RoomType->setCurrentIndex(CB_RoomType->findData(int(std::nearbyint(data))));
    // setChecked does not emit idClicked, so AcousticOptionChosen does not run and the loaded
    // values are not cleared.
    SetAcousticKind(kind);
    ExhaustChosen();
    ShowValues();
    RefreshCheck();
    // The name is selected so typing replaces it.
    Txt_RoomName->selectAll();
    Txt_RoomName->setFocus();
}

// Called when the units change; values are committed first so text typed in the old units is read
// in them before it is shown again in the new ones.
void TFrm_EditRoom::UnitChanged()
{
    // What was typed belongs to the units it was typed in.
    CommitAll();
    UpdateTitles();
    ShowValues();
    RefreshCheck();
}

// With no option checked the kind is room type.
int TFrm_EditRoom::AcousticKind() const
{
    if (RB_Reverberation->isChecked())
        return AK_Reverberation;
    if (RB_Absorption->isChecked())
        return AK_Absorption;
    return AK_RoomType;
}

double TFrm_EditRoom::AcousticData() const
{
    switch (AcousticKind()) {
    case AK_Reverberation:
        return v_Reverberation;
    case AK_Absorption:
        return v_Absorption;
    default:
        // The chosen type's value, or -1 when none is chosen; the other two kinds may give
        // kNotSet.
        return CB_RoomType->currentIndex() >= 0 ? CB_RoomType->currentData().toInt() : -1;
    }
}

void TFrm_EditRoom::SetAcousticKind(int Kind)
{
    (Kind == AK_Reverberation ? RB_Reverberation : Kind == AK_Absorption ? RB_Absorption : RB_RoomType)->setChecked(true);
    EnableAcoustic();
}

// Only the input of the chosen option can be used.
void TFrm_EditRoom::EnableAcoustic()
{
    const int kind = AcousticKind();
    CB_RoomType->setEnabled(kind == AK_RoomType);
    Txt_Reverberation->setEnabled(kind == AK_Reverberation);
    Txt_Absorption->setEnabled(kind == AK_Absorption);
}

// Runs only on a click on an acoustic option.
void TFrm_EditRoom::AcousticOptionChosen(int Kind)
{
    // Only the chosen option keeps a value.
    if (Kind != AK_RoomType) {
        const QSignalBlocker block(CB_RoomType);
        CB_RoomType->setCurrentIndex(-1);
    }
    if (Kind != AK_Reverberation)
        v_Reverberation = kNotSet;
    if (Kind != AK_Absorption)
        v_Absorption = kNotSet;
    // Blanks the other options' edits, as their values are now kNotSet. For example, choosing
    // Absorption after typing 1.2 as reverberation time empties the reverberation edit and keeps
    // the absorption text. With a room type chosen, Edit gives nullptr, so both edits are blanked.
    for (TNumField& f : v_Fields)
        if (f.Field == TRoomField::Acoustic && f.Edit != Edit(TRoomField::Acoustic))
            Show(f);
    EnableAcoustic();
    RefreshCheck();
}

// Shows the exhaust airflow row only with exhaust; a hidden edit also drops out of the Enter
// chain, while its value stays in v_Data.
void TFrm_EditRoom::ExhaustChosen()
{
    const bool exhaust = RB_SupplyExhaust->isChecked();
    Label(TRoomField::ExhaustAirflow)->setVisible(exhaust);
    Edit(TRoomField::ExhaustAirflow)->setVisible(exhaust);
    // The supply airflow title differs with and without exhaust.
    UpdateTitles();
}

void TFrm_EditRoom::RefreshCheck()
{
    const TRoomDefs& d = v_Data;
    // All three sizes must be positive, which also rules out kNotSet, and their product finite
    // before any check is made.
    const bool sized = d.Width > 0 && d.Depth > 0 && d.Height > 0 && std::isfinite(d.Width * d.Depth * d.Height);
    bool outOfRange = false;
    QString text;
    // There is a check only for a chosen room type or a given reverberation time; absorption, or
    // no size, leaves the text empty.
    if (sized && AcousticKind() == AK_RoomType && CB_RoomType->currentIndex() >= 0)
        text = TAcoustic::CheckRoomType(d.Width, d.Depth, d.Height, CB_RoomType->currentData().toInt(), outOfRange);
    else if (sized && AcousticKind() == AK_Reverberation && std::isfinite(v_Reverberation))
        text = TAcoustic::CheckReverberationTime(d.Width, d.Depth, d.Height, v_Reverberation, false, outOfRange);
    Lbl_RTimeCheck->setText(text);
    SetTextColor(Lbl_RTimeCheck, outOfRange ? ColorOutOfRange : kTextColor);
    // The caption goes with the check.
    for (const char* name : {"Lbl_RTimeCaption", "Lbl_RTimeLegend"})
        if (auto* label = findChild<QLabel*>(QLatin1String(name)))
            label->setVisible(!text.isEmpty());
}

// The order Enter moves through: the name, the visible number fields, then only the input of the
// chosen acoustic option; it has no options and no buttons.
std::vector<QWidget*> TFrm_EditRoom::EnterChain() const
{
    std::vector<QWidget*> chain{Txt_RoomName};
    for (const TNumField& f : v_Fields)
        if (f.Field != TRoomField::Acoustic && !f.Edit->isHidden())
            chain.push_back(f.Edit);
    const int kind = AcousticKind();
    chain.push_back(kind == AK_Reverberation ? Txt_Reverberation : kind == AK_Absorption ? static_cast<QWidget*>(Txt_Absorption) : CB_RoomType);
    return chain;
}

void TFrm_EditRoom::FocusNext(QWidget* Current)
{
    const std::vector<QWidget*> chain = EnterChain();
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == Current) {
            // From the last entry Enter goes back to the room name; a widget not in the chain does
            // nothing.
            QWidget* next = chain[(i + 1) % chain.size()];
            next->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(next))
                edit->selectAll();
            return;
        }
}

bool TFrm_EditRoom::eventFilter(QObject* Watched, QEvent* Event)
{
    // Enter on the room type list is taken here and moves on, rather than reaching the list.
    if (Watched == CB_RoomType && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FocusNext(CB_RoomType);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFrm_EditRoom::ClearErrors()
{
    if (v_Errors)
        v_Errors->ShowErrorMessage(0);
    SetLabelError(Lbl_RoomName, false);
    for (const TNumField& f : v_Fields)
        SetLabelError(f.Label, false);
    // The acoustic options are marked by colour, as the acoustic fields have no label.
    for (QRadioButton* option : {RB_RoomType, RB_Reverberation, RB_Absorption})
        SetTextColor(option, kTextColor);
}

// Shows a check's message and marks each field it names, then focuses the first one, or the name
// when it names none.
void TFrm_EditRoom::ShowFailure(const TRoomCheck& Check, TNoticeKind Kind)
{
    if (v_Errors)
        v_Errors->ShowNotice(Kind, Check.MsgNr, Check.Params);
    for (TRoomField field : Check.Fields) {
        if (field == TRoomField::Acoustic) {
            const int kind = AcousticKind();
            SetTextColor(kind == AK_Reverberation ? RB_Reverberation : kind == AK_Absorption ? RB_Absorption : RB_RoomType, kErrorColor);
        } else {
            SetLabelError(Label(field), true);
        }
    }
    const TRoomField first = Check.Fields.empty() ? TRoomField::Name : Check.Fields.front();
    // For a chosen room type the acoustic field's input is the list, which Edit does not return.
    QWidget* focus = first == TRoomField::Acoustic && AcousticKind() == AK_RoomType ? static_cast<QWidget*>(CB_RoomType) : Edit(first);
    if (focus)
        focus->setFocus();
}

void TFrm_EditRoom::Btn_BackClick()
{
    // While the explanation is open Back does nothing; its button and Escape are disabled then as
    // well.
    if (v_Explain && v_Explain->isVisible())
        return;
    ClearErrors();
    // nullptr tells the caller that no room was saved.
    if (v_UpdateRoom)
        v_UpdateRoom(nullptr);
}

void TFrm_EditRoom::Btn_ContinueClick()
{
    ClearErrors();
    // Typed text not yet committed is read first, so the checks see what is on screen.
    CommitAll();
    const QString name = Txt_RoomName->text().trimmed();
    if (name.isEmpty())
        return ShowFailure({658, {}, {TRoomField::Name}});
    // Without a floor nothing is checked further and nothing is saved.
    if (!v_Floor)
        return;
    // A name used by another room of the floor gives a message number; the room being edited does
    // not count.
    if (const int clash = v_Floor->CheckRoomName(name, v_Room))
        return ShowFailure({clash, {}, {TRoomField::Name}});
    const bool withExhaust = RB_SupplyExhaust->isChecked();
    const int kind = AcousticKind();
    const double data = AcousticData();
    // All three checks are made before the loop; the first that fails is shown and stops the save.
    for (const TRoomCheck& check : {TRoomDataCheck::CheckValues(v_Data, withExhaust), TRoomDataCheck::CheckAcoustic(v_Data, kind, data),
                                    TRoomDataCheck::CheckNoiseRate(v_Data.RoomNoiseRate)})
        if (check.Failed())
            return ShowFailure(check);
    // A supply on the wrong side of its season's room temperature is told once, not refused:
    // Continue with the same values keeps them.
    const std::pair<double, double> supply{v_Data.JetSummerTemp, v_Data.JetWinterTemp};
    // The warning is given again only when either supply temperature changes. For example, after a
    // warning for the pair 16 and 30, Continue with 16 and 30 saves, while 17 and 30 warns again.
    if (const TRoomCheck season = TRoomDataCheck::CheckSeasons(v_Data); season.Failed() && v_SeasonWarned != supply) {
        v_SeasonWarned = supply;
        return ShowFailure(season, TNoticeKind::Warning);
    }

    Cls_Room* room = nullptr;
    {
        // The values of a room that exists are an edit to undo; a new room is not.
        const TRoomEdit edit(v_Room);
        // With v_Room nullptr this makes a new room in the floor; otherwise it saves into v_Room.
        room = Cls_Room::SaveRoom(*v_Floor, v_Room, name, v_Data, kind, data);
        // The TRoomEdit scope also covers the exhaust setting, Update and the exhaust cleanup
        // below.
        room->SetSupplyAndExhaust(withExhaust);
        room->Update();
        if (!withExhaust) {
            // A room with supply only keeps no exhaust settings or devices.
            room->RemoveSelSettings(GK_Exhaust);
            room->ClearRoom(GK_Exhaust);
        }
    }
    // The saved room becomes the room being edited, so a later Continue checks and saves it rather
    // than adding another.
    v_Room = room;
    if (v_UpdateRoom)
        v_UpdateRoom(room);
}

void TFrm_EditRoom::Btn_ExplainClick()
{
    // Made once, as a child of this panel that floats over it; later openings reuse it.
    if (!v_Explain) {
        v_Explain = new TFrm_ExplainRoomType(this);
        v_Explain->SetupUnit([this] { CloseExplanation(); }, v_Hover);
    }
    // Translated and sized again at each opening, so it follows the current language.
    FormToTranslate(v_Explain, TPreferences::GetLanguageIndex());
    v_Explain->DefineShortHelp();
    v_Explain->FitHeight();
    // The panel waits while the note is open.
    v_Body->setEnabled(false);
    Btn_BackRoom->setEnabled(false);
    Btn_ContinueRoom->setEnabled(false);
    v_Escape->setEnabled(false);
    PlaceExplanation();
    v_Explain->show();
    v_Explain->raise();
    // The Close button takes the focus.
    v_Explain->findChild<QPushButton*>(QStringLiteral("Btn_Close"))->setFocus();
}

void TFrm_EditRoom::CloseExplanation()
{
    if (v_Explain)
        v_Explain->hide();
    // The body is disabled only while the note is open, so focus returns to the info button only
    // when a note was really closed, not when DisplayRoomData calls this.
    const bool wasWaiting = !v_Body->isEnabled();
    v_Body->setEnabled(true);
    Btn_BackRoom->setEnabled(true);
    Btn_ContinueRoom->setEnabled(true);
    v_Escape->setEnabled(true);
    if (wasWaiting)
        Btn_ExplainRoomType->setFocus();
}

void TFrm_EditRoom::PlaceExplanation()
{
    // Centred across and a third of the way down, never above or left of the panel: in a 1000 x
    // 700 panel a 600 x 400 note goes to 200, 100.
    if (v_Explain)
        v_Explain->move(std::max(0, (width() - v_Explain->width()) / 2), std::max(0, (height() - v_Explain->height()) / 3));
}

void TFrm_EditRoom::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The note keeps its place when the panel is resized.
    PlaceExplanation();
}

} // namespace brisavent
