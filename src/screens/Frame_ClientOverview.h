#pragma once
// The Manage step: the user's clients as tiles, the client lookup with the matching clients and
// their projects, import of exchange files, and the client editor.

#include "Frame_TileGrid.h"

#include <vector>

class QListWidget;
class QPushButton;

namespace brisavent {

class TFrm_EditClient;

// The grid of client tiles with their menu: edit, copy, export, delete.
class TFrm_ClientList : public TFrm_TypedTileList<Cls_User, Cls_Client, TFrm_ClientInst> {
public:
    explicit TFrm_ClientList(QWidget* Parent = nullptr);
    void DisplayClients(Cls_User* TheUser, Cls_Client* CurrentClient) { SetOwner(TheUser, CurrentClient); }
    TFrm_EditClient* Editor() const { return v_Editor; }
    void ResetState() override;

protected:
    void RunCommand(int Command, TRepObject* Object) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void EditClient(Cls_Client* Client);
    void EditDone(Cls_Client* Saved, bool Merged);

    TFrm_EditClient* v_Editor = nullptr;
};

class TFrm_ClientOverview : public TFrm_Overview {
public:
    explicit TFrm_ClientOverview(QWidget* Parent = nullptr);

    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TManageCallbacks Callbacks);
    void SetUser(Cls_User* CurrentUser, Cls_Client* CurrentClient);
    void ClearUserData();
    void DefineShortHelp();
    void Btn_ImportProjectClick();

    TFrm_ClientList* ClientList() const { return static_cast<TFrm_ClientList*>(v_List); }
    QListWidget* ClientProjects() const { return Txt_ClientProjects; }
    Cls_Client* CurrentClient() const { return v_CurrentClient; }

    TFileChooser ImportChooser = ChooseOpenFile;

protected:
    TFrm_TileList* CreateList() override;
    void ClearMatches() override;
    void FillMatches(const QString& Pattern) override;
    Cls_Project* ChosenProject() const override;

private:
    void ShowClientProjects(int Row);
    void Redisplay(Cls_Client* Current);

    QPushButton* Btn_ImportProject;
    QListWidget* Txt_ClientProjects;
    Cls_User* v_CurrentUser = nullptr;
    Cls_Client* v_CurrentClient = nullptr;
    std::vector<Cls_Client*> v_MatchClients;
    std::vector<Cls_Project*> v_ClientProjects;
};

} // namespace brisavent
