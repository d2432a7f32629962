#include "Workflow.h"

#include "ClClient.h"
#include "ClUser.h"
#include "MessageIds.h"

#include <algorithm>
#include <array>

namespace brisavent {

namespace {

constexpr std::array<TStepInfo, StepCount> kSteps{{
    {"Item_Login", "Connect", msg::ShowsTheScreenToLogin},
    {"Item_Manage", "Manage", msg::ShowsTheScreenWithClients},
    {"Item_Project", "Project", msg::DisplayTheProjectDetailsTo},
    {"Item_Config", "Configuration", msg::ShowsTheScreenToCreate},
    {"Item_Product", "Product", msg::ShowsTheScreenToSelect},
    {"Item_Positioning", "Positioning", msg::ShowsTheScreenToDefine},
    {"Item_Simulation", "Simulation", msg::ShowsTheScreenToSimulate},
    {"Item_Reporting", "Reporting", msg::ShowsTheScreenToDefine332},
    {"Item_Units", "Units / Dimensions", msg::ShowsTheDifferentUnitsE},
    {"Item_Preferences", "Preferences", msg::ShowsSeveralPredefinedSettingsWhich},
    {"Item_Colors", "Colors", msg::ShowsAScreenWithDifferent},
}};

} // namespace

const TStepInfo& StepInfo(TStep Step)
{
    return kSteps[size_t(std::clamp(int(Step), 0, StepCount - 1))];
}

bool TWorkflow::AlwaysEnabled(TStep Step)
{
    return Step == Item_Login || Step == Item_Units || Step == Item_Preferences || Step == Item_Colors;
}

bool TWorkflow::Enable(TStep Step, bool Enabled)
{
    if (Step < 0 || Step >= StepCount || (!Enabled && AlwaysEnabled(Step)) || v_Enabled[size_t(Step)] == Enabled)
        return false;
    v_Enabled[size_t(Step)] = Enabled;
    return true;
}

std::vector<TStep> TWorkflow::DisableAfter(TStep Step)
{
    std::vector<TStep> changed;
    for (TStep s : {Item_Reporting, Item_Simulation, Item_Positioning, Item_Product, Item_Config, Item_Project, Item_Manage}) {
        if (s == Step)
            break;
        if (Enable(s, false))
            changed.push_back(s);
    }
    return changed;
}

std::vector<TStep> TWorkflow::DropStale()
{
    if (!User) {
        Client = nullptr;
        Project = nullptr;
        return {};
    }
    std::vector<TStep> changed;
    auto disableAfter = [&](TStep Step) {
        const std::vector<TStep> more = DisableAfter(Step);
        changed.insert(changed.end(), more.begin(), more.end());
    };
    if (Client && !User->OwnsClient(Client)) {
        Client = nullptr;
        Project = nullptr;
        disableAfter(Item_Manage);
    }
    if (Project && (!Client || !Client->OwnsProject(Project))) {
        if (Project == OpenLocalProject)
            OpenLocalProject = nullptr;
        Project = nullptr;
        disableAfter(Item_Project);
    }
    if (Room) {
        std::vector<Cls_Room*> rooms;
        if (Content)
            Content->CollectRooms(rooms);
        if (std::find(rooms.begin(), rooms.end(), Room) == rooms.end()) {
            Room = nullptr;
            disableAfter(Item_Config);
        }
    }
    return changed;
}

} // namespace brisavent
