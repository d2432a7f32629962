/*
 * Shows the current client's projects as a tile grid with a lookup box and a title naming the
 * client, and carries out the grid's menu commands on the chosen project. SetClient stores the
 * client and project, empties the lookup and sets the title. It then asks the base frame to show
 * either the content or an empty notice, and only in the first case hands the client to the grid.
 * CreateList builds the grid and wires it back: it enables or disables the command panel, and a
 * callback re-runs SetClient with the same client and the object it reports as current project.
 * FillMatches and ChosenProject keep v_MatchProjects row-for-row with the lookup list.
 */
#include "Frame_ProjectOverview.h"
#include "MessageIds.h"

#include "ClClient.h"
#include "ClProject.h"
#include "FormTranslation.h"
#include "Frame_ShortMessage.h"
#include "MsgManager.h"
#include "ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace brisavent {

// ---------------------------------------------------------------------------------------------
// Project grid

TFrm_ProjectList::TFrm_ProjectList(QWidget* Parent)
    : TFrm_TypedTileList(Parent,
                         {"Project", "SB_Projects", 318, 322, {155, 151, 299, 287},
                          [](QWidget* row) { return new TFrm_ProjectInst(row); },
                          [](QWidget* owner) { return new TFrm_ProjectMenu(owner); }},
                         &Cls_Client::GetAvailableProjects, &TManageCallbacks::OpenProject)
{
    setObjectName(QStringLiteral("FProjects"));
}

void TFrm_ProjectList::RunCommand(int Command, TRepObject* Object)
{
    // The cast is unchecked; it relies on the grid being typed to hold Cls_Project objects only.
    auto* project = static_cast<Cls_Project*>(Object);
    switch (Command) {
    case TFrm_CommandMenu::Cmd_Edit:
        // An unset EditProject callback makes Edit do nothing.
        if (Callbacks().EditProject)
            Callbacks().EditProject(project);
        break;
    case TFrm_CommandMenu::Cmd_Copy:
        // The grid is redisplayed with whatever the client's CopyProject returns.
        Redisplay(Owner()->CopyProject(*project));
        break;
    case TFrm_CommandMenu::Cmd_Export:
        // The export itself runs only inside the callback handed to AskExport, with the file it
        // supplies and the owning client.
        AskExport([this, project](const QString& file) { project->ExportSingleProject(file, *Owner()); });
        break;
    case TFrm_CommandMenu::Cmd_Delete:
        AskDelete(
            503, project, project->GetName(),
            [this, project] {
                // An open project is not deleted: the lambda returns 485 instead of 0, and 0 is
                // returned only after DeleteProject has run.
                if (project->GetIsOpen())
                    return 485;
                Owner()->DeleteProject(project);
                return 0;
            },
            [this] {
                // Runs as the second step, so the shell can reset the commands for the client
                // whose project list has changed.
                if (Callbacks().ResetCmdsFor)
                    Callbacks().ResetCmdsFor(Owner());
            });
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Project overview

TFrm_ProjectOverview::TFrm_ProjectOverview(QWidget* Parent)
    : TFrm_Overview(Parent, "FProjects", "Project", QStringLiteral("Project lookup"))
{
    // The cast assumes TFrm_Overview built the command panel with a QHBoxLayout.
    auto* commands = static_cast<QHBoxLayout*>(Lay_CommandPanel->layout());
    // The stretch goes in before the label, pushing the title to the right end of the panel.
    commands->addStretch();
    Lbl_Title = MakeLabel(QString(), "Lbl_Title", Lay_CommandPanel, 20);
    SetTextColor(Lbl_Title, kSelectColor);
    SetUserData(Lbl_Title); // holds the client's name; set in the current language
    commands->addWidget(Lbl_Title);
}

void TFrm_ProjectOverview::SetupUnit(TFrm_ShortMessage* Frm_Errors, TManageCallbacks Callbacks)
{
    SetupFrame(Frm_Errors, std::move(Callbacks));
}

void TFrm_ProjectOverview::DefineShortHelp()
{
    DefineFrameHelp(291, 296);
}

TFrm_TileList* TFrm_ProjectOverview::CreateList()
{
    auto* list = new TFrm_ProjectList(this);
    list->SetupUnit(
        v_Errors, &v_Callbacks, [this](bool enable) { Lay_CommandPanel->setEnabled(enable); },
        [this](TRepObject* current) { SetClient(v_CurrentClient, static_cast<Cls_Project*>(current)); });
    list->DefineShortHelp();
    return list;
}

void TFrm_ProjectOverview::SetClient(Cls_Client* CurrentClient, Cls_Project* CurrentProject)
{
    v_CurrentClient = CurrentClient;
    v_CurrentProject = CurrentProject;
    ClearMatches();
    HideMenu();
    // A null client leaves the title empty rather than showing the message with no name.
    Lbl_Title->setText(CurrentClient ? TBaseMsg::GetUnicodeString(msg::ProjectManagementFor, {CurrentClient->GetName()}) : QString());
    const bool hasProjects = CurrentClient && CurrentClient->HasProjects();
    // hasProjects is false both for a null client and for one without projects; the callback lets
    // the shell reset commands for that client.
    ShowContent(hasProjects, 440, [this] {
        if (v_Callbacks.ResetCmdsFor)
            v_Callbacks.ResetCmdsFor(v_CurrentClient);
    });
    if (hasProjects)
        ProjectList()->DisplayProjects(CurrentClient, CurrentProject);
}

void TFrm_ProjectOverview::ClearClientData()
{
    HideMenu();
    v_CurrentClient = nullptr;
    v_CurrentProject = nullptr;
    ClearMatches();
    Lbl_Title->clear();
    // ProjectList may be null if no list has been created yet.
    if (ProjectList())
        ProjectList()->DisplayProjects(nullptr, nullptr);
}

void TFrm_ProjectOverview::ClearMatches()
{
    TFrm_Overview::ClearMatches();
    // Cleared together with the base lookup so stale projects cannot be picked by row.
    v_MatchProjects.clear();
}

void TFrm_ProjectOverview::FillMatches(const QString& Pattern)
{
    // Without a client nothing is matched and the lookup list is left untouched.
    if (!v_CurrentClient)
        return;
    v_MatchProjects = v_CurrentClient->Match(Pattern);
    QStringList names;
    for (Cls_Project* p : v_MatchProjects)
        names << p->GetName();
    FillLookupList(Txt_Matching, names, QStringLiteral("LookupP"));
}

Cls_Project* TFrm_ProjectOverview::ChosenProject() const
{
    const int row = Txt_Matching->currentRow();
    // No selection (row -1) or a row past the end gives nullptr; with three matches, row 2 is the
    // last project and row 3 gives nullptr.
    return row >= 0 && row < int(v_MatchProjects.size()) ? v_MatchProjects[size_t(row)] : nullptr;
}

} // namespace brisavent
