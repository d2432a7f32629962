#pragma once
// The Configuration step: the open project as a tree of buildings, storeys and rooms, with the
// panels that create and change them, and "Continue" to the room's product. The tree is rebuilt
// from the project's content after every change; its rows are pooled per kind and reused.

#include "Frame_ConfigTree.h"
#include "ScreenKit.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace brisavent {

class Cls_Building;
class Cls_Client;
class Cls_Floor;
class Cls_Project;
class Cls_Room;
class Cls_SimProject;
class TFrm_EditBuilding;
class TFrm_EditFloor;
class TFrm_EditRoom;
class TFrm_ShortMessage;
class TRepObject;

// What the shell hands the configuration screen.
struct TConfigCallbacks {
    CB_Hover HoverControls;
    // The room to continue with (null: none).
    std::function<void(Cls_Room*)> OpenRoom;
    // The room selected in the tree (null: none), without leaving the tree.
    std::function<void(Cls_Room*)> SelectRoom;
    // A room was saved: what was placed and simulated for it may no longer hold.
    std::function<void()> ResetPositioning;
    std::function<QWidget*(int, const QStringList&, std::function<void(bool)>)> SetupQuestion;
};

class TFrm_Config : public QWidget, public TUnitAware {
public:
    using TKind = TFrm_TreeInst::TKind;

    static constexpr int TreeWidth = 320;

    explicit TFrm_Config(QWidget* Parent = nullptr);
    ~TFrm_Config() override;
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TConfigCallbacks Callbacks);
    void DefineShortHelp();

    // The title names the client and the project; "Continue" only with a room selected.
    void SetClientAndProject(Cls_Client* TheClient, Cls_Project* TheProject);
    // Rebuilds the tree from the project's content; a project without buildings first gets a
    // building, a storey and a room, and the room panel opens for that room. Another content than
    // the one shown closes what was open on the old one.
    void DisplayTree(Cls_SimProject* TheSimProject);
    void HideMenus();
    // The display units changed: the tree and an open room panel show the values in the new units.
    void UnitChanged() override;
    // The open project's content is closed or replaced: nothing that points into it is kept.
    void CloseProject();

    // The commands, as their buttons and menus run them.
    void Btn_NewBuildingClick();
    void Btn_ContinueClick();
    void OpenMenu(TFrm_TreeInst* Row);
    void RunCommand(TFrm_TreeInst* Row, int Command);

    // What the screen shows.
    const std::vector<TFrm_TreeInst*>& Rows() const { return v_Rows; }
    TFrm_TreeInst* RowOf(const TRepObject* Object) const;
    TRepObject* Selection() const { return v_Selection; }
    Cls_Building* CurrentBuilding() const { return v_CurrBuilding; }
    Cls_Floor* CurrentFloor() const { return v_CurrFloor; }
    Cls_Room* CurrentRoom() const { return v_Room; }
    TFrm_EditBuilding* BuildingPanel();
    TFrm_EditFloor* FloorPanel();
    TFrm_EditRoom* RoomPanel();
    // The panel shown, or null.
    QWidget* OpenPanel() const;
    TFrm_CommandMenu* Menu(TKind Kind) const { return v_Menus[size_t(Kind)]; }
    QLabel* Title() const { return Lbl_Title; }
    QPushButton* NewBuildingButton() const { return Btn_NewBuilding; }
    QPushButton* ContinueButton() const { return Btn_Continue; }
    QRadioButton* SortOnName() const { return RB_Alphabetical; }
    QRadioButton* SortOnCreation() const { return RB_CreationOrder; }
    QWidget* Tree() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The tree without refreshing the project's counts: rows for the expanded objects, the
    // default-name counters over all of them.
    void RedrawTree();
    void ReleaseRows();
    TFrm_TreeInst* TakeRow(TKind Kind);
    void AddRow(TKind Kind, TRepObject* Object);
    void LayoutRows();
    void MakeDefaultObjects();
    // Closes what is open on the content shown and forgets it.
    void DropContent();
    // Drops the current objects and the selection when they are no longer in the project.
    void ForgetGone();
    // Object becomes the selection; the current building, storey and room follow from it.
    void SelectObject(TKind Kind, TRepObject* Object);
    void SelectRow(TFrm_TreeInst* Row);
    // The shell learns the selection: a room, or none.
    void TellSelection(TKind Kind);
    void RowOpened(TFrm_TreeInst* Row);
    void RowExpanded(TFrm_TreeInst* Row);
    void RoomMoreInfo(TFrm_TreeInst* Row, bool More);
    void NewChild(TFrm_TreeInst* Row);
    void MenuCommand(TKind Kind, int Command);
    void AskDelete(TKind Kind, TRepObject* Object);
    void DeleteObject(TKind Kind, TRepObject* Object);
    // After a change: Object (of Kind) becomes the selection and the tree is rebuilt.
    void SelectAfterChange(TKind Kind, TRepObject* Object);
    void UpdateContinue();
    void UpdateHint();
    void EnableScreen(bool Enable);
    void ShowPanel(QWidget* Panel);
    // Translates the panel and gives it its hover texts (and the room panel its unit labels).
    void PreparePanel(QWidget* Panel);
    void ClosePanels();
    void PanelClosed(TKind Kind, TRepObject* Saved);
    void PlacePanel(QWidget* Panel);

    TFrm_ShortMessage* v_Errors = nullptr;
    TConfigCallbacks v_Callbacks;
    THoverRouter* v_Router = nullptr;
    Cls_Client* v_Client = nullptr;
    Cls_Project* v_Project = nullptr;
    Cls_SimProject* v_SimProject = nullptr;
    Cls_Building* v_CurrBuilding = nullptr;
    Cls_Floor* v_CurrFloor = nullptr;
    Cls_Room* v_Room = nullptr;
    TRepObject* v_Selection = nullptr;
    int v_UniqueBuilding = 0;
    int v_UniqueFloor = 0;
    int v_UniqueRoom = 0;
    bool v_HasRooms = false;
    // The counter a panel for a new object took its name from; "Back" gives the number back.
    int* v_PendingCounter = nullptr;
    std::vector<TFrm_TreeInst*> v_Rows;
    std::array<std::vector<TFrm_TreeInst*>, 3> v_Pools;
    int v_UniqueIndex = 0;
    TFrm_TreeInst* v_MenuItem = nullptr;
    std::array<QPointer<TFrm_CommandMenu>, 3> v_Menus;
    QPointer<QWidget> v_MsgRectangle;

    QLabel* Lbl_Title;
    QPushButton* Btn_NewBuilding;
    QRadioButton* RB_CreationOrder;
    QRadioButton* RB_Alphabetical;
    QScrollArea* SB_Tree;
    QWidget* v_TreeContent;
    QPushButton* Btn_Continue;
    QScrollArea* SB_Panels;
    QVBoxLayout* v_PanelLayout;
    QLabel* Lbl_Hint;
    TFrm_EditBuilding* v_EditBuilding = nullptr;
    TFrm_EditFloor* v_EditFloor = nullptr;
    TFrm_EditRoom* v_EditRoom = nullptr;
};

} // namespace brisavent
