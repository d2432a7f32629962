// The main window's step rules without a window: which steps may be entered after which
// changes, and what a selection without its user keeps.

#include "Workflow.h"

#include <gtest/gtest.h>

namespace brisavent {
namespace {

std::vector<TStep> Enabled(const TWorkflow& W)
{
    std::vector<TStep> steps;
    for (int s = 0; s < StepCount; ++s)
        if (W.IsEnabled(TStep(s)))
            steps.push_back(TStep(s));
    return steps;
}

TEST(WorkflowTest, DisablingStopsAtTheStepAndSparesTheAlwaysEnabledOnes)
{
    struct Case {
        TStep After;
        std::vector<TStep> Left;
    };
    const std::vector<Case> cases = {
        {Item_Login, {Item_Login, Item_Units, Item_Preferences, Item_Colors}},
        {Item_Project, {Item_Login, Item_Manage, Item_Project, Item_Units, Item_Preferences, Item_Colors}},
        {Item_Product, {Item_Login, Item_Manage, Item_Project, Item_Config, Item_Product, Item_Units, Item_Preferences,
                        Item_Colors}},
        {Item_Positioning, {Item_Login, Item_Manage, Item_Project, Item_Config, Item_Product, Item_Positioning,
                            Item_Units, Item_Preferences, Item_Colors}},
    };
    for (const Case& c : cases) {
        TWorkflow w;
        w.DisableAfter(c.After);
        EXPECT_EQ(Enabled(w), c.Left) << "after step " << int(c.After);
        // Only the steps that changed are reported: a second call changes nothing.
        EXPECT_TRUE(w.DisableAfter(c.After).empty());
    }
}

TEST(WorkflowTest, EnablingReportsChangesAndNeverDisablesTheAlwaysEnabledSteps)
{
    TWorkflow w;
    w.DisableAfter(Item_Login);
    EXPECT_TRUE(w.Enable(Item_Manage, true));
    EXPECT_FALSE(w.Enable(Item_Manage, true));
    for (TStep always : {Item_Login, Item_Units, Item_Preferences, Item_Colors}) {
        EXPECT_TRUE(TWorkflow::AlwaysEnabled(always));
        EXPECT_FALSE(w.Enable(always, false));
        EXPECT_TRUE(w.IsEnabled(always));
    }
    EXPECT_FALSE(w.Enable(TStep(StepCount), true));
    EXPECT_FALSE(w.IsEnabled(TStep(StepCount)));
    EXPECT_FALSE(w.IsEnabled(TStep(-1)));
    // Disabling after Manage takes back the steps beyond it, in the reverse order of the road.
    w.Enable(Item_Project, true);
    w.Enable(Item_Config, true);
    EXPECT_EQ(w.DisableAfter(Item_Manage), (std::vector<TStep>{Item_Config, Item_Project}));
}

TEST(WorkflowTest, ASelectionWithoutItsUserKeepsNoClientOrProject)
{
    TWorkflow w;
    int client = 0, project = 0;
    w.Client = reinterpret_cast<Cls_Client*>(&client);
    w.Project = reinterpret_cast<Cls_Project*>(&project);
    EXPECT_TRUE(w.DropStale().empty());
    EXPECT_EQ(w.Client, nullptr);
    EXPECT_EQ(w.Project, nullptr);
}

} // namespace
} // namespace brisavent
