/*
 * Lets the user create or rename a building (and, through the shared base, a storey) with a single
 * name field and Back/Continue buttons. TFrm_EditTreeName builds the card from a TNames table and
 * runs the flow: trim, require, check for a clash, save, then report through v_Done. The subclass
 * supplies CheckName and Save. TFrm_EditBuilding wraps its UpdateBuilding callback into v_Done so
 * it receives the saved building. SetupPanel, then DisplayBuildingData, must run before the
 * buttons do anything beyond clearing errors.
 */
#include "Frame_EditBuilding.h"

#include "ClBuilding.h"
#include "ClSimProject.h"
#include "Frame_ShortMessage.h"
#include "FormKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace brisavent {

TFrm_EditTreeName::TFrm_EditTreeName(QWidget* Parent, const TNames& Names)
    : QWidget(Parent), v_Names(Names)
{
    setObjectName(QLatin1String(Names.Screen));
    QGridLayout* grid = nullptr;
    // MakeCard hands back the card's grid through the reference argument, and AddField then places
    // the name row in that grid and stores its label in v_Label for error marking.
    QWidget* card = MakeCard(this, "Rect_Name", QLatin1String(Names.Title), grid);
    card->setMaximumWidth(520);
    v_Edit = AddField(grid, QLatin1String(Names.Caption), Names.LabelName, Names.EditName, card, &v_Label);
    v_Back = MakeButton(QStringLiteral("Back"), Names.BackName, card);
    v_Continue = MakeButton(QStringLiteral("Continue"), Names.ContinueName, card);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 0);
    buttons->addStretch();
    buttons->addWidget(v_Back);
    buttons->addWidget(v_Continue);
    // Appends the button row to the card's own layout; the static_cast requires MakeCard to give
    // the card a QVBoxLayout.
    static_cast<QVBoxLayout*>(card->layout())->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();

    setTabOrder(v_Edit, v_Back);
    setTabOrder(v_Back, v_Continue);
    connect(v_Back, &QPushButton::clicked, this, [this] { Btn_BackClick(); });
    connect(v_Continue, &QPushButton::clicked, this, [this] { Btn_ContinueClick(); });
    // Enter confirms the name; Escape leaves everything as it was.
    connect(v_Edit, &QLineEdit::returnPressed, this, [this] { Btn_ContinueClick(); });
    // WidgetWithChildrenShortcut makes Escape fire only while focus is inside this panel, so other
    // screens keep their own Escape handling.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { Btn_BackClick(); });
}

void TFrm_EditTreeName::SetupPanel(TFrm_ShortMessage* Frm_Errors, std::function<void(bool)> Done, CB_Hover HoverControls)
{
    v_Errors = Frm_Errors;
    v_Done = std::move(Done);
    THoverRouter::RouteScreen(this, std::move(HoverControls));
}

void TFrm_EditTreeName::DefineShortHelp()
{
    // Help holds three message numbers in the order name field, Back, Continue, as filled in by
    // each subclass constructor.
    SetHoverMessage(v_Edit, v_Names.Help[0]);
    SetHoverMessage(v_Back, v_Names.Help[1]);
    SetHoverMessage(v_Continue, v_Names.Help[2]);
}

void TFrm_EditTreeName::ShowName(const QString& Name)
{
    ClearErrors();
    v_Edit->setText(Name);
    // Selecting the text before focusing means the first keystroke replaces the offered name
    // instead of appending to it.
    v_Edit->selectAll();
    v_Edit->setFocus();
}

void TFrm_EditTreeName::ClearErrors()
{
    // Called before every action so an error mark from an earlier attempt does not stay on the
    // label or in the message frame.
    if (v_Errors)
        v_Errors->ShowErrorMessage(0);
    SetLabelError(v_Label, false);
}

void TFrm_EditTreeName::Btn_BackClick()
{
    ClearErrors();
    if (v_Done)
        v_Done(false);
}

void TFrm_EditTreeName::Btn_ContinueClick()
{
    ClearErrors();
    // Trimming first means a name of only spaces counts as empty and is never passed to CheckName
    // or Save.
    const QString name = v_Edit->text().trimmed();
    if (name.isEmpty())
        return ShowFieldError(v_Errors, v_Names.EmptyMsg, v_Label, v_Edit);
    // A nonzero result is itself the message number to show, so no separate lookup is needed.
    if (const int clash = CheckName(name))
        return ShowFieldError(v_Errors, clash, v_Label, v_Edit);
    // Save runs before v_Done so the subclass field holding the record already points at the saved
    // object when the callback reads it.
    Save(name);
    if (v_Done)
        v_Done(true);
}

// The strings are Qt object names and terms for the controls; the array gives the hover message
// numbers, and the last value is the empty-name message number.
TFrm_EditBuilding::TFrm_EditBuilding(QWidget* Parent)
    : TFrm_EditTreeName(Parent, {"FEditBuilding", "Building", "Building name", "Lbl_BuildingName", "Txt_BuildingName",
                                 "Btn_BackBuilding", "Btn_ContinueBuilding", {148, 134, 173}, 36})
{
}

void TFrm_EditBuilding::SetupUnit(TFrm_ShortMessage* Frm_Errors, CB_UpdateBuilding UpdateBuilding, CB_Hover HoverControls)
{
    SetupPanel(
        Frm_Errors, [this, UpdateBuilding = std::move(UpdateBuilding)](bool saved) {
            if (UpdateBuilding)
                UpdateBuilding(saved ? v_Building : nullptr);
        },
        std::move(HoverControls));
}

void TFrm_EditBuilding::DisplayBuildingData(Cls_SimProject* TheProject, Cls_Building* TheBuilding, const QString& DefaultName)
{
    v_Project = TheProject;
    v_Building = TheBuilding;
    ShowName(TheBuilding ? TheBuilding->GetName() : DefaultName);
}

int TFrm_EditBuilding::CheckName(const QString& Name)
{
    // Without a project no clash is reported, so any non-empty name passes.
    return v_Project ? v_Project->CheckBuildingName(Name, v_Building) : 0;
}

void TFrm_EditBuilding::Save(const QString& Name)
{
    // SaveBuilding receives the current building, or null for a new one, and its result replaces
    // v_Building for the completion callback.
    if (v_Project)
        v_Building = Cls_Building::SaveBuilding(*v_Project, v_Building, Name);
}

} // namespace brisavent
