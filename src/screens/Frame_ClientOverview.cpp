/*
 * Shows the Manage step in two classes. TFrm_ClientList is the grid of client tiles, built on
 * TFrm_TypedTileList with the user's clients and a menu. It runs the tile menu commands and hosts
 * a client editor that it creates on first use and lays over itself. TFrm_ClientOverview adds an
 * import button and a list of the chosen client's projects to the lookup panel, creates the client
 * grid through CreateList, and redraws everything through SetUser. v_MatchClients runs parallel to
 * the rows of Txt_Matching and v_ClientProjects to the rows of Txt_ClientProjects, so each list
 * and its vector are cleared and filled together.
 */
#include "Frame_ClientOverview.h"
#include "MessageIds.h"

#include "ClClient.h"
#include "ClProject.h"
#include "ClUser.h"
#include "FormTranslation.h"
#include "Frame_EditClient.h"
#include "Frame_ShortMessage.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisavent {

// ---------------------------------------------------------------------------------------------
// Client grid

TFrm_ClientList::TFrm_ClientList(QWidget* Parent)
    : TFrm_TypedTileList(Parent,
                         {"Client", "SB_Clients", 158, 160, {153, 151, 298, 286},
                          [](QWidget* row) { return new TFrm_ClientInst(row); },
                          [](QWidget* owner) { return new TFrm_ClientMenu(owner); }},
                         &Cls_User::GetAvailableClients, &TManageCallbacks::OpenClient)
{
    setObjectName(QStringLiteral("FClients"));
}

void TFrm_ClientList::RunCommand(int Command, TRepObject* Object)
{
    // The cast relies on the grid holding only clients, which its typed base class ensures.
    auto* client = static_cast<Cls_Client*>(Object);
    switch (Command) {
    case TFrm_CommandMenu::Cmd_Edit:
        EditClient(client);
        break;
    case TFrm_CommandMenu::Cmd_Copy:
        // The list is drawn again with the client that CopyClient returns.
        Redisplay(Owner()->CopyClient(*client));
        break;
    case TFrm_CommandMenu::Cmd_Export:
        AskExport([client](const QString& file) { client->ExportSingleClient(file); });
        break;
    case TFrm_CommandMenu::Cmd_Delete:
        AskDelete(
            501, client, client->GetName(),
            [this, client] {
                // Returns 52 without deleting anything while the client has an open project; it
                // returns 0 only after the client is deleted.
                if (client->HasOpenProject())
                    return 52;
                Owner()->DeleteClient(client);
                return 0;
            },
            [this] {
                // The second callback lets the shell drop its current client and project, when it
                // has set ResetCmdsFor.
                if (Callbacks().ResetCmdsFor)
                    Callbacks().ResetCmdsFor(nullptr);
            });
        break;
    default:
        break;
    }
}

void TFrm_ClientList::EditClient(Cls_Client* Client)
{
    // The editor is created once, as a child of the list, and used again for every later edit.
    if (!v_Editor) {
        v_Editor = new TFrm_EditClient(this);
        v_Editor->SetupUnit(Errors(), &Callbacks(), [this](Cls_Client* saved, bool merged) { EditDone(saved, merged); });
        v_Editor->DefineShortHelp();
    }
    // The grid stays disabled while the editor covers it; EditDone enables it again.
    EnableScreen(false);
    v_Editor->setGeometry(rect());
    // Translated on each show because the language may have changed meanwhile; FormToTranslate
    // does nothing when it has not.
    FormToTranslate(v_Editor, TPreferences::GetLanguageIndex());
    v_Editor->show();
    v_Editor->raise();
    v_Editor->DisplayClientData(Owner(), Client);
}

void TFrm_ClientList::ResetState()
{
    if (v_Editor)
        v_Editor->hide();
    TFrm_TileList::ResetState();
}

void TFrm_ClientList::resizeEvent(QResizeEvent* Event)
{
    TFrm_TileList::resizeEvent(Event);
    // Keeps an editor that has already been created covering the whole list when the list is
    // resized.
    if (v_Editor)
        v_Editor->setGeometry(rect());
}

void TFrm_ClientList::EditDone(Cls_Client* Saved, bool Merged)
{
    v_Editor->hide();
    EnableScreen(true);
    // A merge removed a client the shell may hold: it lets go of its current client and project.
    if (Merged && Callbacks().ResetCmdsFor)
        Callbacks().ResetCmdsFor(nullptr);
    // With no saved client, for example when editing was cancelled, the list is drawn again around
    // its current client.
    Redisplay(Saved ? Saved : Current());
}

// ---------------------------------------------------------------------------------------------
// Client overview

TFrm_ClientOverview::TFrm_ClientOverview(QWidget* Parent)
    : TFrm_Overview(Parent, "FClients", "Client", QStringLiteral("Client lookup"))
{
    // The button comes before the stretch and the title after it, so the title sits at the right
    // of the panel.
    Btn_ImportProject = MakeButton(QStringLiteral("Import Project"), "Btn_ImportProject", Lay_CommandPanel);
    auto* commands = static_cast<QHBoxLayout*>(Lay_CommandPanel->layout());
    commands->addWidget(Btn_ImportProject);
    commands->addStretch();
    QLabel* title = MakeLabel(QStringLiteral("Client Management"), "Lbl_Title", Lay_CommandPanel, 20);
    SetTextColor(title, kSelectColor);
    commands->addWidget(title);

    Txt_ClientProjects = new QListWidget(Rect_Lookup);
    Txt_ClientProjects->setObjectName(QStringLiteral("Txt_ClientProjects"));
    // Project names are the user's data, so translation leaves this list alone.
    SetUserData(Txt_ClientProjects);
    // The client's projects sit between the matching clients and "Open Project".
    const int at = v_LookupLayout->indexOf(Btn_OpenProject);
    v_LookupLayout->insertWidget(at, MakeLabel(QStringLiteral("Client projects"), nullptr, Rect_Lookup));
    v_LookupLayout->insertWidget(at + 1, Txt_ClientProjects, 1);
    setTabOrder(Txt_Matching, Txt_ClientProjects);
    setTabOrder(Txt_ClientProjects, Btn_OpenProject);

    connect(Btn_ImportProject, &QPushButton::clicked, this, [this] { Btn_ImportProjectClick(); });
    // Choosing another matching client refills the projects list for that row.
    connect(Txt_Matching, &QListWidget::currentRowChanged, this, [this](int row) { ShowClientProjects(row); });
}

void TFrm_ClientOverview::SetupUnit(TFrm_ShortMessage* Frm_Errors, TManageCallbacks Callbacks)
{
    SetupFrame(Frm_Errors, std::move(Callbacks));
}

void TFrm_ClientOverview::DefineShortHelp()
{
    DefineFrameHelp(290, 295);
    SetHoverMessage(Btn_ImportProject, 280);
    SetHoverMessage(Txt_ClientProjects, 167);
}

TFrm_TileList* TFrm_ClientOverview::CreateList()
{
    auto* list = new TFrm_ClientList(this);
    // The first callback enables or disables the command panel; the second redraws the overview
    // with the client it is given.
    list->SetupUnit(
        v_Errors, &v_Callbacks, [this](bool enable) { Lay_CommandPanel->setEnabled(enable); },
        [this](TRepObject* current) { Redisplay(static_cast<Cls_Client*>(current)); });
    list->DefineShortHelp();
    return list;
}

void TFrm_ClientOverview::SetUser(Cls_User* CurrentUser, Cls_Client* CurrentClient)
{
    v_CurrentUser = CurrentUser;
    v_CurrentClient = CurrentClient;
    ClearMatches();
    HideMenu();
    // False when there is no user, so a null user is shown as having no clients.
    const bool hasClients = CurrentUser && CurrentUser->HasClients();
    ShowContent(hasClients, 439, [this] {
        if (v_Callbacks.ResetCmdsFor)
            v_Callbacks.ResetCmdsFor(nullptr);
    });
    if (hasClients)
        ClientList()->DisplayClients(CurrentUser, CurrentClient);
}

void TFrm_ClientOverview::Redisplay(Cls_Client* Current)
{
    SetUser(v_CurrentUser, Current);
}

void TFrm_ClientOverview::ClearUserData()
{
    HideMenu();
    v_CurrentUser = nullptr;
    v_CurrentClient = nullptr;
    ClearMatches();
    if (ClientList())
        ClientList()->DisplayClients(nullptr, nullptr);
}

void TFrm_ClientOverview::ClearMatches()
{
    TFrm_Overview::ClearMatches();
    v_MatchClients.clear();
    Txt_ClientProjects->clear();
    v_ClientProjects.clear();
}

void TFrm_ClientOverview::FillMatches(const QString& Pattern)
{
    if (!v_CurrentUser)
        return;
    Txt_ClientProjects->clear();
    v_ClientProjects.clear();
    v_MatchClients = v_CurrentUser->Match(Pattern);
    QStringList names;
    for (Cls_Client* c : v_MatchClients)
        names << c->GetName();
    // Signals are blocked while the list is filled, so ShowClientProjects is not called midway
    // with rows that do not yet match v_MatchClients; it is called once afterwards for the row
    // that ends up current.
    const QSignalBlocker block(Txt_Matching);
    FillLookupList(Txt_Matching, names, QStringLiteral("LookupC"));
    ShowClientProjects(Txt_Matching->currentRow());
}

void TFrm_ClientOverview::ShowClientProjects(int Row)
{
    Txt_ClientProjects->clear();
    v_ClientProjects.clear();
    // Row is -1 when no client is chosen; both lists stay empty then.
    if (Row < 0 || Row >= int(v_MatchClients.size()))
        return;
    QStringList names;
    for (const auto& p : v_MatchClients[size_t(Row)]->GetAvailableProjects(true)) {
        // The pointer is stored in the same order as its name, so a row of Txt_ClientProjects
        // indexes v_ClientProjects.
        v_ClientProjects.push_back(p.get());
        names << p->GetName();
    }
    FillLookupList(Txt_ClientProjects, names, QStringLiteral("LookupPC"));
}

Cls_Project* TFrm_ClientOverview::ChosenProject() const
{
    const int row = Txt_ClientProjects->currentRow();
    // Null when no project row is chosen or the row is out of range.
    return row >= 0 && row < int(v_ClientProjects.size()) ? v_ClientProjects[size_t(row)] : nullptr;
}

void TFrm_ClientOverview::Btn_ImportProjectClick()
{
    HideMenu();
    if (!v_CurrentUser)
        return;
    // The chooser is a member, so tests can replace the dialog; an empty name means the user
    // cancelled.
    const QString chosen = ImportChooser(window(), TBaseMsg::GetUnicodeString(msg::SelectTheExportedFileTo), ExportFileFilter());
    if (chosen.isEmpty())
        return;
    try {
        v_CurrentUser->ImportClient(chosen);
    } catch (const TMetaDBException& e) {
        // On a failed import the error is shown and the screen is not redrawn.
        ShowFileError(v_Errors, e, chosen, false);
        return;
    }
    ClearErrorBar(v_Errors);
    // Redrawn with the same current client, so the imported clients appear.
    SetUser(v_CurrentUser, v_CurrentClient);
}

} // namespace brisavent
