#pragma once
// The Project step's overview: the current client's projects as tiles, the project lookup, and
// the project commands (the editor itself is the shell's project edit screen).

#include "Frame_TileGrid.h"

#include <vector>

class QLabel;

namespace brisavent {

// The grid of project tiles with their menu: edit, copy, export, delete.
class TFrm_ProjectList : public TFrm_TypedTileList<Cls_Client, Cls_Project, TFrm_ProjectInst> {
public:
    explicit TFrm_ProjectList(QWidget* Parent = nullptr);
    void DisplayProjects(Cls_Client* TheClient, Cls_Project* CurrentProject) { SetOwner(TheClient, CurrentProject); }

protected:
    void RunCommand(int Command, TRepObject* Object) override;
};

class TFrm_ProjectOverview : public TFrm_Overview {
public:
    explicit TFrm_ProjectOverview(QWidget* Parent = nullptr);

    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TManageCallbacks Callbacks);
    void SetClient(Cls_Client* CurrentClient, Cls_Project* CurrentProject);
    void ClearClientData();
    void DefineShortHelp();

    TFrm_ProjectList* ProjectList() const { return static_cast<TFrm_ProjectList*>(v_List); }
    QLabel* Title() const { return Lbl_Title; }

protected:
    TFrm_TileList* CreateList() override;
    void ClearMatches() override;
    void FillMatches(const QString& Pattern) override;
    Cls_Project* ChosenProject() const override;

private:
    QLabel* Lbl_Title;
    Cls_Client* v_CurrentClient = nullptr;
    Cls_Project* v_CurrentProject = nullptr;
    std::vector<Cls_Project*> v_MatchProjects;
};

} // namespace brisavent
