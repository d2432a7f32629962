#pragma once
// The main window's rules without its widgets: the work steps and which of them may be entered,
// and the records the user has chosen (user, client, project, the open project's content, the
// room, the product's sub category and range). The window shows what this object holds; the
// rules are tested without a window.

#include "ClSimProject.h"

#include <array>
#include <memory>
#include <vector>

namespace brisavent {

class Cls_Client;
class Cls_Product;
class Cls_Project;
class Cls_Room;
class Cls_User;

// The work steps, in the order of the step list.
enum TStep : int {
    Item_Login, Item_Manage, Item_Project, Item_Config, Item_Product, Item_Positioning,
    Item_Simulation, Item_Reporting, Item_Units, Item_Preferences, Item_Colors,
    StepCount
};

// A step's entry in the step list: its component name, its English caption and the message that
// explains it in the bottom bar.
struct TStepInfo {
    const char* Name;
    const char* Caption;
    int HoverMsg;
};
const TStepInfo& StepInfo(TStep Step);

class TWorkflow {
public:
    // Connect, Units, Preferences and Colors may always be entered.
    static bool AlwaysEnabled(TStep Step);

    bool IsEnabled(TStep Step) const { return Step >= 0 && Step < StepCount && v_Enabled[size_t(Step)]; }
    // Whether the step changed; an always-enabled step is never disabled.
    bool Enable(TStep Step, bool Enabled);
    // Disables Reporting, Simulation, Positioning, Product, Configuration, Project and Manage in
    // that order, stopping at Step (which stays as it is); the steps that changed.
    std::vector<TStep> DisableAfter(TStep Step);

    // The step whose screen is shown.
    TStep Selected = Item_Login;

    // The selection. Every record belongs to the user's records, except the open project's
    // content, which the workflow owns.
    Cls_User* User = nullptr;
    Cls_Client* Client = nullptr;
    Cls_Project* Project = nullptr;
    Cls_Project* OpenLocalProject = nullptr;  // the project whose content was saved locally only
    std::unique_ptr<Cls_SimProject> Content;  // the open project's buildings, storeys and rooms
    Cls_Room* Room = nullptr;                 // a room of Content
    Cls_Product* SubCat = nullptr;            // catalogue products
    Cls_Product* Range = nullptr;

    // Forgets a client, project or room that no longer belongs to the user's records (an
    // overview deleted, merged or moved it, the configuration deleted the room) and disables the
    // steps that needed it; the steps that changed.
    std::vector<TStep> DropStale();

private:
    std::array<bool, StepCount> v_Enabled{true, true, true, true, true, true, true, true, true, true, true};
};

} // namespace brisavent
