// The shell's selection operations over real records: which steps they enable, which screen they
// show, the open mark of projects and the question about unsaved project changes.

#include "ShellFixture.h"
#include "screens/ShownText.h"
#include "Frame_Config.h"

#include "AppMetaData.h"
#include "ProductCatalogue.h"
#include "ClBuilding.h"
#include "ClContent.h"
#include "ClProduct.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "Frame_ClientOverview.h"
#include "Frame_Message.h"
#include "Frame_ProjectOverview.h"
#include "Frame_ShortMessage.h"
#include "MainUI.h"
#include "MsgManager.h"
#include "Frame_Intro.h"
#include "FormTranslation.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"
#include "Translation.h"
#include "MessageNumbers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QSet>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <tuple>

using namespace brisavent;
using namespace brisavent::test;
using Step = TFrm_Brisavent::TStep;

namespace {

class ShellSelectionTest : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        v_Acme = NewClient(*v_User, u"Acme"_qs);
        v_Bolt = NewClient(*v_User, u"Bolt"_qs);
        v_Tower = NewProject(*v_Acme, u"Tower"_qs);
        v_Depot = NewProject(*v_Acme, u"Depot"_qs);
        v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
    }
    void Answer(bool Yes)
    {
        v_Window->MessagePanel()->findChild<QPushButton*>(QLatin1String(Yes ? "Btn_Yes" : "Btn_No"))->click();
    }
    void ChangeOpenProject() { v_Meta->GetDatabase(DB_SimulationProject)->SetHasChanged(true); }
    // Gives Project a stored content that is no project file.
    static void GiveDamagedContent(Cls_Project& Project)
    {
        Cls_Content content;
        const QByteArray garbage("not a project file");
        content.SetData(&garbage);
        content.Insert();
        Project.SetContent(&content);
        Project.Update();
    }
    // Opens Project from the lookup of the Manage step, as a user would: a typed name, the
    // project chosen among the first matching client's projects, "Open Project".
    void OpenFromLookup(const QString& Typed, const QString& Project)
    {
        v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
        ASSERT_EQ(Screen(), u"FClients");
        auto* clients = static_cast<TFrm_ClientOverview*>(v_Window->CurrentScreen());
        clients->NameEdit()->setText(Typed);
        clients->Lookup();
        const QList<QListWidgetItem*> found = clients->ClientProjects()->findItems(Project, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << Project.toStdString();
        clients->ClientProjects()->setCurrentItem(found.front());
        clients->findChild<QPushButton*>(u"Btn_OpenProject"_qs)->click();
    }
    // The project step's title and the Project and Configuration steps after Project was opened
    // for Client.
    void ExpectOpenWith(Cls_Client* Client, Cls_Project* Project)
    {
        EXPECT_EQ(v_Window->CurrentClient(), Client);
        EXPECT_EQ(v_Window->CurrentProject(), Project);
        EXPECT_EQ(v_Window->OpenLocalProject(), Project);
        EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Config);
        EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Project));
        EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Config));
        v_Window->EnterStep(TFrm_Brisavent::Item_Project);
        ASSERT_EQ(Screen(), u"FProjects");
        EXPECT_EQ(v_Window->CurrentScreen()->findChild<QLabel*>(u"Lbl_Title"_qs)->text(),
                  TBaseMsg::GetUnicodeString(496, {Client->GetName()}));
        auto* projects = static_cast<TFrm_ProjectOverview*>(v_Window->CurrentScreen());
        ASSERT_NE(projects->ProjectList(), nullptr);
        ASSERT_NE(projects->ProjectList()->Tile(Project), nullptr);
        EXPECT_TRUE(projects->ProjectList()->Tile(Project)->IsSelected());
        // The configuration can be entered again.
        v_Window->EnterStep(TFrm_Brisavent::Item_Config);
        EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Config);
    }
    // The end of the desktop session may not be refused like a close while logged in, and it
    // keeps the open project's changes: on the server, or in the project file when the server
    // refuses them.
    void EndSessionWithChanges(bool ServerRefuses)
    {
        v_Window->OpenClient(v_Acme);
        v_Window->OpenProject(v_Tower);
        ChangeOpenProject();
        // The close button asks about the changes; the end of the session does not wait for it.
        EXPECT_FALSE(v_Window->close());
        EXPECT_EQ(v_Window->MessagePanel()->Text(), TMessageCatalogue::EnglishText(505));
        v_FailingTID = ServerRefuses ? Cls_Content::TID : NoTable;
        v_Window->EndSession();
        v_FailingTID = NoTable;
        EXPECT_TRUE(v_Window->close());
        int tid = 0, id = 0;
        v_Tower->GetContentRef(tid, id);
        EXPECT_EQ(id > 0, !ServerRefuses);
        EXPECT_TRUE(QFile::exists(THandleProjects::ProjectFilePath()));
    }

    Cls_Client* v_Acme = nullptr;
    Cls_Client* v_Bolt = nullptr;
    Cls_Project* v_Tower = nullptr;
    Cls_Project* v_Depot = nullptr;
};

} // namespace

TEST_F(ShellSelectionTest, LoginShowsTheClientsAndAClientLeadsToItsProjects)
{
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Manage);
    EXPECT_EQ(Screen(), u"FClients");
    v_Window->OpenClient(v_Acme);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Project);
    EXPECT_EQ(Screen(), u"FProjects");
    EXPECT_EQ(v_Window->CurrentClient(), v_Acme);

    v_Window->OpenProject(v_Tower);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Config);
    EXPECT_TRUE(v_Tower->GetIsOpen());
    EXPECT_EQ(v_Window->OpenLocalProject(), v_Tower);
    ASSERT_NE(v_Window->CurrentSimProject(), nullptr);
    EXPECT_EQ(v_Window->CurrentSimProject()->GetName(), u"Tower");
    // Opening alone leaves nothing to save.
    EXPECT_FALSE(v_Window->HasOpenProject());

    // Another client: the steps after Manage go, the open project stays open until another opens.
    v_Window->OpenClient(v_Bolt);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Config));
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Project));
    EXPECT_TRUE(v_Tower->GetIsOpen());
}

TEST_F(ShellSelectionTest, UnsavedChangesAreAskedAboutBeforeAnotherProjectOpens)
{
    for (bool save : {false, true}) {
        v_Window->OpenClient(v_Acme);
        v_Window->OpenProject(v_Tower);
        ChangeOpenProject();
        ASSERT_TRUE(v_Window->HasOpenProject());
        v_Window->OpenProject(v_Depot);
        // The question holds everything until it is answered.
        EXPECT_FALSE(v_Window->CommandsEnabled());
        EXPECT_EQ(v_Window->MessagePanel()->Text(), TMessageCatalogue::EnglishText(505));
        EXPECT_EQ(v_Window->OpenLocalProject(), v_Tower);
        Answer(save);
        EXPECT_TRUE(v_Window->CommandsEnabled());
        EXPECT_FALSE(v_Tower->GetIsOpen()) << save;
        EXPECT_TRUE(v_Depot->GetIsOpen()) << save;
        EXPECT_EQ(v_Window->OpenLocalProject(), v_Depot);
        // Yes stored the content on the project's record; No left it without one.
        int tid = 0, id = 0;
        v_Tower->GetContentRef(tid, id);
        EXPECT_EQ(id > 0, save);
        v_Window->SaveOpenProject(false);
    }
}

// Closing with changes asks one question; the answer saves them (or not), logs out and closes.
TEST_F(ShellSelectionTest, ClosingAsksOnceAboutTheChangesThenLogsOutAndCloses)
{
    v_Window->OpenClient(v_Acme);
    v_Window->OpenProject(v_Tower);
    ChangeOpenProject();
    EXPECT_FALSE(v_Window->close());
    EXPECT_TRUE(v_Window->isVisible());
    EXPECT_EQ(v_Window->MessagePanel()->Text(), TMessageCatalogue::EnglishText(505));
    // A second close while the question is open changes nothing.
    EXPECT_FALSE(v_Window->close());
    Answer(true);
    EXPECT_FALSE(v_Window->isVisible());
    EXPECT_EQ(v_Window->CurrentUser(), nullptr);
    EXPECT_FALSE(v_Tower->GetIsOpen());
    int tid = 0, id = 0;
    v_Tower->GetContentRef(tid, id);
    EXPECT_GT(id, 0);
}

TEST_F(ShellSelectionTest, ALocalSaveStillCountsAsUnsavedUntilTheServerHasIt)
{
    v_Window->OpenClient(v_Acme);
    v_Window->OpenProject(v_Tower);
    ChangeOpenProject();
    v_Window->SaveProject(true);
    EXPECT_EQ(v_Window->ShortError()->Text(), TMessageCatalogue::EnglishText(488));
    EXPECT_TRUE(v_Window->HasOpenProject());
    v_Window->SaveProject(false);
    EXPECT_EQ(v_Window->ShortError()->Text(), TMessageCatalogue::EnglishText(491));
    EXPECT_FALSE(v_Window->HasOpenProject());
    int tid = 0, id = 0;
    v_Tower->GetContentRef(tid, id);
    EXPECT_GT(id, 0);
}

TEST_F(ShellSelectionTest, LeavingTheEditorWithoutOpeningClearsTheOpenMark)
{
    v_Window->OpenClient(v_Acme);
    v_Window->EditProject(v_Depot);
    EXPECT_EQ(Screen(), u"FEditProj");
    EXPECT_TRUE(v_Depot->GetIsOpen());
    EXPECT_TRUE(v_Acme->HasOpenProject());
    v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
    EXPECT_EQ(Screen(), u"FClients");
    EXPECT_FALSE(v_Depot->GetIsOpen());
    EXPECT_FALSE(v_Acme->HasOpenProject());

    // A new project goes to the editor with no project selected.
    v_Window->SwitchToNewProject();
    EXPECT_EQ(Screen(), u"FEditProj");
    EXPECT_EQ(v_Window->CurrentProject(), nullptr);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Project);
}

TEST_F(ShellSelectionTest, ResetAndUpdateFollowTheGivenSelection)
{
    v_Window->OpenClient(v_Acme);
    const QString before = Screen();
    v_Window->ResetCmdsFor(v_Acme);
    EXPECT_EQ(Screen(), before) << "no screen changes";
    EXPECT_TRUE(v_Window->StepList()->item(TFrm_Brisavent::Item_Project)->isSelected());
    EXPECT_EQ(v_Window->CurrentProject(), nullptr);
    v_Window->ResetCmdsFor(nullptr);
    EXPECT_EQ(v_Window->CurrentClient(), nullptr);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Project));
    EXPECT_TRUE(v_Window->StepList()->item(TFrm_Brisavent::Item_Manage)->isSelected());

    v_Window->UpdateClientProject(nullptr, nullptr);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Manage);
    v_Window->UpdateClientProject(v_Acme, v_Depot);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Config);
    EXPECT_EQ(v_Window->OpenLocalProject(), v_Depot);
}

TEST_F(ShellSelectionTest, ASelectionDeletedByTheScreensIsForgotten)
{
    v_Window->OpenClient(v_Bolt);
    v_User->DeleteClient(v_Bolt); // as the client menu does
    v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
    EXPECT_EQ(v_Window->CurrentClient(), nullptr);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Project));
}

TEST_F(ShellSelectionTest, LoggingOutClosesTheOpenProject)
{
    v_Window->OpenClient(v_Acme);
    v_Window->OpenProject(v_Tower);
    v_Window->ReInitialize();
    EXPECT_FALSE(v_Tower->GetIsOpen());
    EXPECT_EQ(v_Window->OpenLocalProject(), nullptr);
    EXPECT_EQ(v_Window->CurrentClient(), nullptr);
}

TEST_F(ShellSelectionTest, ADamagedContentOpensNothingAndSaysWhy)
{
    GiveDamagedContent(*v_Depot);
    v_Window->OpenClient(v_Acme);
    v_Window->OpenProject(v_Depot);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Project);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Config));
    EXPECT_EQ(v_Window->OpenLocalProject(), nullptr);
    EXPECT_FALSE(v_Depot->GetIsOpen());
    EXPECT_FALSE(v_Window->ShortError()->isHidden());
    EXPECT_EQ(v_Window->ShortError()->Text(), TBaseMsg::GetUnicodeString(msg::ProjectContentDamaged, {u"Depot"_qs}));
}

TEST_F(ShellSelectionTest, AProjectMovedByTheEditorStaysGuardedAndSelected)
{
    v_Window->OpenClient(v_Acme);
    v_Window->EditProject(v_Tower);
    QWidget* editor = v_Window->CurrentScreen();
    ASSERT_EQ(editor->objectName(), u"FEditProj");
    // Giving the project the name of another client moves it there.
    editor->findChild<QLineEdit*>(u"Txt_ClientName"_qs)->setText(u"Bolt"_qs);
    editor->findChild<QPushButton*>(u"Btn_Continue"_qs)->click();

    EXPECT_EQ(v_Window->CurrentClient(), v_Bolt);
    ASSERT_NE(v_Window->OpenLocalProject(), nullptr);
    EXPECT_EQ(v_Window->OpenLocalProject(), v_Window->CurrentProject());
    EXPECT_TRUE(v_Bolt->OwnsProject(v_Window->OpenLocalProject()));
    EXPECT_EQ(v_Window->OpenLocalProject()->GetName(), u"Tower");
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Config);
    // The client that now holds the open project may not be deleted; the one it left may.
    EXPECT_TRUE(v_Bolt->HasOpenProject());
    EXPECT_FALSE(v_Acme->HasOpenProject());
}

TEST_F(ShellSelectionTest, TheEndOfTheSessionClosesAndSavesTheChanges)
{
    EndSessionWithChanges(false);
}

TEST_F(ShellSelectionTest, TheEndOfTheSessionClosesWhenTheServerRefusesTheChanges)
{
    EndSessionWithChanges(true);
}

namespace {

// The room steps: an open project with one room, and a catalogue of two supply ranges and an
// exhaust range.
class ShellRoomTest : public ShellSelectionTest {
protected:
    void SetUp() override
    {
        ShellSelectionTest::SetUp();
        TObjectList products;
        for (auto [id, kind, category, range] : {std::tuple{11, 1, 7, "Swirl"}, {12, 1, 8, "Slot"}, {13, 1, 7, "Swirl"}, {21, 2, 5, "Grille"}}) {
            auto p = std::make_unique<Cls_Product>();
            p->SetID(id);
            p->SetGrillKind(kind);
            p->SetCategory(category);
            p->SetRange(QString::fromLatin1(range));
            p->SetSubCategory(QString::fromLatin1(range) + u" diffusers"_qs);
            p->SetValidUntil(u"2099-12-31"_qs);
            products.push_back(std::move(p));
        }
        TProductCatalogue::LoadCatalogue(std::move(products), {}, {}, {}, u"2026-06-01"_qs);
        TProductCatalogue::SetupUserProducts(2);
        v_Swirl = TProductCatalogue::GetRange(1, 11);
        v_Slot = TProductCatalogue::GetRange(1, 12);
        ASSERT_NE(v_Swirl, nullptr);
        ASSERT_NE(v_Slot, nullptr);

        v_Window->OpenClient(v_Acme);
        v_Window->OpenProject(v_Tower);
        v_Room = NewRoom(u"North & Co"_qs, u"Ground"_qs, u"Office <1>"_qs);
    }
    void TearDown() override
    {
        ShellSelectionTest::TearDown();
        TProductCatalogue::LoadCatalogue({}, {}, {}, {}, u"2026-06-01"_qs);
    }

    // Chooses the product with Quantity 600 x 600 mm devices in one row for GrillKind, mounted
    // (Mounting 0: not yet).
    void Choose(int GrillKind, int ProductId, int Quantity, int Mounting)
    {
        Cls_SelSetting* setting = v_Room->FindSelSetting(GrillKind);
        setting->SetProductId(ProductId);
        setting->SetQuantity(Quantity);
        setting->SetLength(600);
        setting->SetWidth(600);
        setting->SetRows(1);
        setting->SetMounting(Mounting);
        setting->Update();
    }
    // Stores the walls for the room's selection the way another session would have left them:
    // the shell's room object has not read them yet.
    void StoreWalls(int GrillKind)
    {
        Cls_Room stored(v_Room->GetID());
        Cls_SelSetting* setting = stored.FindSelSetting(GrillKind);
        int rows = 0, cols = 0;
        stored.FindRowsAndCols(*setting, rows, cols);
        stored.AddWalls(GrillKind, *setting, rows, cols);
    }
    QString Shown(const char* Label) const
    {
        return v_Window->CurrentScreen()->findChild<QLabel*>(QLatin1String(Label))->text();
    }

    Cls_Product* v_Swirl = nullptr;
    Cls_Product* v_Slot = nullptr;
    Cls_Room* v_Room = nullptr;
};

} // namespace

TEST_F(ShellRoomTest, ARoomGoesAsFarAsItIsReady)
{
    struct Case {
        const char* What;
        int ProductId;  // 0: none chosen
        int Quantity;
        int Mounting;
        bool StoreWalls;
        bool SupplyAndExhaust;
        Step Entered;
        bool Positioning, Simulation;
    };
    const Case cases[] = {
        {"no product", 0, 1, 0, false, false, TFrm_Brisavent::Item_Product, false, false},
        {"no mounting", 11, 1, 0, false, false, TFrm_Brisavent::Item_Positioning, true, false},
        {"mounted, no devices", 11, 1, 1, false, false, TFrm_Brisavent::Item_Positioning, true, false},
        {"one device in the middle", 11, 1, 1, true, false, TFrm_Brisavent::Item_Simulation, true, true},
        // Two columns with half a spacing at each wall.
        {"two devices spread", 11, 2, 1, true, false, TFrm_Brisavent::Item_Simulation, true, true},
        {"exhaust not chosen", 11, 1, 1, true, true, TFrm_Brisavent::Item_Product, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        v_Room->ClearRoom(1);
        v_Room->RemoveSelSettings(1);
        v_Room->SetSupplyAndExhaust(c.SupplyAndExhaust);
        if (c.ProductId)
            Choose(1, c.ProductId, c.Quantity, c.Mounting);
        if (c.StoreWalls)
            StoreWalls(1);
        v_Window->OpenRoom(nullptr);
        v_Window->OpenRoom(v_Room);
        EXPECT_EQ(v_Window->SelectedStep(), c.Entered);
        EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Product));
        EXPECT_EQ(Enabled(TFrm_Brisavent::Item_Positioning), c.Positioning);
        EXPECT_EQ(Enabled(TFrm_Brisavent::Item_Simulation), c.Simulation);
        EXPECT_EQ(Enabled(TFrm_Brisavent::Item_Reporting), c.Simulation);
        EXPECT_EQ(v_Window->CurrentRange(), c.ProductId ? v_Swirl : nullptr);
        // The walls were read when the room was opened, and Positioning places the devices of
        // the chosen layout.
        EXPECT_EQ(v_Room->RoomHasSupply(), c.Entered != TFrm_Brisavent::Item_Product);
    }
    // The room's screens say where the room is, its names as typed.
    EXPECT_EQ(Screen(), u"FProduct");
    EXPECT_EQ(Shown("Lbl_Title"), u"Product Selection for \"North & Co>Ground>Office <1>\"");
    // Without exhaust the room goes on to the screens after the product's.
    v_Room->SetSupplyAndExhaust(false);
    v_Window->OpenRoom(v_Room);
    ASSERT_EQ(Screen(), u"FSimulation");
    EXPECT_EQ(Shown("Lbl_Title"), u"Product Simulation in \"North & Co>Ground>Office <1>\"");

    v_Window->OpenRoom(nullptr);
    for (Step s : {TFrm_Brisavent::Item_Product, TFrm_Brisavent::Item_Positioning, TFrm_Brisavent::Item_Simulation,
                   TFrm_Brisavent::Item_Reporting})
        EXPECT_FALSE(Enabled(s));
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Config));
}

// The step buttons follow the room chosen in the tree, while the tree stays on screen: another
// room's steps are those that room is ready for, and Product names that room.
TEST_F(ShellRoomTest, TheStepButtonsFollowTheRoomChosenInTheTree)
{
    Choose(1, 11, 1, 1);
    StoreWalls(1);
    v_Window->OpenRoom(v_Room);
    ASSERT_TRUE(Enabled(TFrm_Brisavent::Item_Simulation));
    auto other = std::make_unique<Cls_Room>();
    other->SetName(u"Hall"_qs);
    other->SetWidth(12);
    other->SetDepth(8);
    other->SetHeight(4);
    other->SetFloor(v_Floor);
    other->Insert();
    Cls_Room* hall = other.get();
    v_Floor->AddRoom(std::move(other));
    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    // The tree shows the storey's rooms.
    v_Floor->SetIsExpanded(true);
    ASSERT_NE(v_Floor->GetParentBuilding(), nullptr);
    v_Floor->GetParentBuilding()->SetIsExpanded(true);
    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    auto* config = dynamic_cast<TFrm_Config*>(v_Window->CurrentScreen());
    ASSERT_NE(config, nullptr);
    // The panel of the project's first room, open since the project opened, is left.
    if (QWidget* panel = config->OpenPanel())
        panel->findChild<QPushButton*>(QStringLiteral("Btn_BackRoom"))->click();
    ASSERT_EQ(config->OpenPanel(), nullptr);
    const auto TreeRow = [](const TFrm_Config& Config, const QString& Name) {
        for (TFrm_TreeInst* row : Config.Rows())
            if (row->Name() == Name)
                return row;
        ADD_FAILURE() << "no row " << Name.toStdString();
        return static_cast<TFrm_TreeInst*>(nullptr);
    };

    TreeRow(*config, u"Hall"_qs)->NameButton()->click();
    EXPECT_EQ(Screen(), u"FConfig");
    EXPECT_EQ(v_Window->CurrentSimRoom(), hall);
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Product));
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Positioning));
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Simulation));
    v_Window->EnterStep(TFrm_Brisavent::Item_Product);
    EXPECT_TRUE(Shown("Lbl_Title").contains(u"Hall"_qs)) << Shown("Lbl_Title").toStdString();

    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    TreeRow(*config, u"Office <1>"_qs)->NameButton()->click();
    EXPECT_EQ(Screen(), u"FConfig");
    EXPECT_EQ(v_Window->CurrentSimRoom(), v_Room);
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Simulation));
    // A storey chosen: no room to go on with.
    TreeRow(*config, u"Ground"_qs)->NameButton()->click();
    EXPECT_EQ(v_Window->CurrentSimRoom(), nullptr);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Product));
}

TEST_F(ShellRoomTest, TheProductScreensGoForwardAndBack)
{
    Choose(1, 11, 1, 1);
    StoreWalls(1);
    v_Window->OpenRoom(v_Room);
    ASSERT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Simulation);
    // The room's range is the sub-category too when none was chosen.
    EXPECT_EQ(v_Window->CurrentSubCat(), v_Swirl);

    // The same sub-category again keeps the room as it is.
    v_Window->OpenSubCat(v_Swirl);
    EXPECT_EQ(Screen(), u"FRangeList");
    EXPECT_EQ(v_Room->GetDeviceCount(), 1);
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Simulation));

    v_Window->OpenRange(v_Swirl);
    EXPECT_EQ(Screen(), u"FDimProduct");
    EXPECT_TRUE(v_Window->ShowRange());
    v_Window->OpenRange(nullptr);
    EXPECT_EQ(Screen(), u"FRangeList");
    EXPECT_EQ(v_Window->CurrentRange(), nullptr);
    v_Window->OpenRange(nullptr);
    EXPECT_EQ(Screen(), u"FProduct");
    // The category screen had never been shown, so it starts from its beginning (0); once it
    // exists, going back returns to where it was left (1).
    EXPECT_EQ(v_Window->ShowProduct(), 0);
    v_Window->OpenRange(v_Swirl);
    v_Window->OpenRange(nullptr);
    v_Window->OpenRange(nullptr);
    EXPECT_EQ(Screen(), u"FProduct");
    EXPECT_EQ(v_Window->ShowProduct(), 1);
    v_Window->OpenProduct();
    EXPECT_EQ(Screen(), u"FDimProduct");
    EXPECT_EQ(v_Room->GetDeviceCount(), 1);

    // Another size record of the room's range, and the room's sub-category through another
    // record, keep the room's devices: nothing else has been chosen yet.
    Cls_Product* otherSize = TProductCatalogue::GetRange(1, 13);
    ASSERT_NE(otherSize, nullptr);
    v_Window->OpenRange(otherSize);
    EXPECT_EQ(v_Room->GetDeviceCount(), 1);
    v_Window->OpenSubCat(otherSize);
    EXPECT_EQ(Screen(), u"FRangeList");
    EXPECT_EQ(v_Room->GetDeviceCount(), 1);
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Simulation));

    // Another range: the room's supply devices go, and with them what builds on them.
    v_Window->OpenRange(v_Swirl);
    v_Window->OpenRange(v_Slot);
    EXPECT_EQ(v_Room->GetDeviceCount(), 0);
    EXPECT_FALSE(v_Room->RoomHasSupply());
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Positioning));
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Simulation));
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Reporting));

    // Another sub-category does the same.
    StoreWalls(1);
    v_Window->OpenRoom(v_Room);
    EXPECT_EQ(v_Room->GetDeviceCount(), 1);
    v_Window->OpenSubCat(v_Slot);
    EXPECT_EQ(v_Window->CurrentRange(), v_Slot);
    EXPECT_EQ(v_Room->GetDeviceCount(), 0);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Simulation));

    v_Window->ResetPositioning();
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Positioning));
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Product));
    v_Window->OpenConfig();
    EXPECT_EQ(Screen(), u"FConfig");
}

TEST_F(ShellRoomTest, ARoomThatIsGoneIsForgotten)
{
    Choose(1, 11, 1, 0);
    v_Window->OpenRoom(v_Room);
    ASSERT_EQ(v_Window->CurrentSimRoom(), v_Room);
    v_Floor->DeleteRoom(v_Room); // as the configuration does
    v_Window->EnterStep(TFrm_Brisavent::Item_Config);
    EXPECT_EQ(v_Window->CurrentSimRoom(), nullptr);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Product));
}

TEST_F(ShellRoomTest, AnotherProjectOrALogoutLeavesNoRoomBehind)
{
    Choose(1, 11, 1, 0);
    v_Window->OpenRoom(v_Room);
    ASSERT_TRUE(v_Window->HasOpenProject()); // the room is new
    const QString oldRoom = v_Room->GetName(); // the room goes with its project's content
    v_Window->OpenProject(v_Depot);
    Answer(false);
    EXPECT_EQ(v_Window->OpenLocalProject(), v_Depot);
    // The new project's own first room is the one chosen in its tree, if any; never the old one.
    const Cls_Room* room = v_Window->CurrentSimRoom();
    EXPECT_TRUE(!room || room->GetName() != oldRoom);
    EXPECT_EQ(Enabled(TFrm_Brisavent::Item_Product), room != nullptr);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Positioning));
    v_Window->ReInitialize();
    EXPECT_EQ(v_Window->CurrentRange(), nullptr);
    EXPECT_EQ(v_Window->CurrentSubCat(), nullptr);
    EXPECT_EQ(v_Window->ShowProduct(), 0);
}

// Whichever way a project is opened, it becomes the current project of its own client and the
// steps follow it: from the lookup with no client chosen yet (a fresh login), with another
// client chosen, for a client just imported, and from the tiles.
TEST_F(ShellSelectionTest, AProjectOpensWithItsOwnClientWhicheverWayItIsChosen)
{
    {
        SCOPED_TRACE("lookup after login");
        ASSERT_NO_FATAL_FAILURE(OpenFromLookup(u"Acme"_qs, u"Tower"_qs));
        ASSERT_NO_FATAL_FAILURE(ExpectOpenWith(v_Acme, v_Tower));
    }
    {
        SCOPED_TRACE("lookup with another client chosen");
        v_Window->OpenClient(v_Bolt);
        ASSERT_NO_FATAL_FAILURE(OpenFromLookup(u"Acm"_qs, u"Depot"_qs));
        ASSERT_NO_FATAL_FAILURE(ExpectOpenWith(v_Acme, v_Depot));
    }
    {
        SCOPED_TRACE("lookup after an import");
        const QString file = Path(u"acme.exp"_qs);
        v_Acme->ExportSingleClient(file);
        v_User->ImportClient(file);
        Cls_Client* imported = nullptr;
        for (const auto& c : v_User->GetAvailableClients(true))
            if (c.get() != v_Acme && c.get() != v_Bolt)
                imported = c.get();
        ASSERT_NE(imported, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenFromLookup(imported->GetName(), u"Tower"_qs));
        ASSERT_EQ(imported->GetProjectCount(), 2);
        ASSERT_NO_FATAL_FAILURE(ExpectOpenWith(imported, v_Window->CurrentProject()));
        EXPECT_TRUE(imported->OwnsProject(v_Window->CurrentProject()));
    }
    {
        SCOPED_TRACE("tiles");
        v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
        auto* clients = static_cast<TFrm_ClientOverview*>(v_Window->CurrentScreen());
        clients->ClientList()->Tile(v_Bolt)->NameButton()->click();
        EXPECT_EQ(v_Window->CurrentClient(), v_Bolt);
        v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
        clients->ClientList()->Tile(v_Acme)->NameButton()->click();
        ASSERT_EQ(Screen(), u"FProjects");
        static_cast<TFrm_ProjectOverview*>(v_Window->CurrentScreen())->ProjectList()->Tile(v_Tower)->NameButton()->click();
        ASSERT_NO_FATAL_FAILURE(ExpectOpenWith(v_Acme, v_Tower));
    }
}

// A file named on the command line opens once the user has logged in, on its own client and
// project: a project file as the content of the user's project of its name, as a change still to
// save; an exchange file imported, its first project opened; a file that a later start hands over
// opens at once. A project file of a project the user does not have, and a damaged file, open
// nothing and say why.
TEST_F(ShellSelectionTest, AFileFromTheCommandLineOpensAfterTheLogin)
{
    // A project file of Depot holding a building that its stored content does not have.
    v_Window->OpenClient(v_Acme);
    v_Window->OpenProject(v_Depot);
    Cls_Building::SaveBuilding(*v_Window->CurrentSimProject(), nullptr, u"From the file"_qs);
    const std::optional<QByteArray> bytes = THandleProjects::SaveSimProject(true);
    ASSERT_TRUE(bytes);
    const QString projectFile = Path(u"depot.bfs"_qs);
    QFile file(projectFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();
    const QString exchangeFile = Path(u"bolt.exp"_qs);
    NewProject(*v_Bolt, u"Annex"_qs);
    v_Bolt->ExportSingleClient(exchangeFile);

    // Logging in reads the records afresh: they are found by name afterwards.
    const auto login = [&](const QString& File) {
        v_Window->ReInitialize();
        v_Window->SetFileToOpen(File);
        v_Window->SetCurrentUser(v_User);
    };
    const auto find = [&](const QString& Client, const QString& Project) -> std::pair<Cls_Client*, Cls_Project*> {
        for (const auto& c : v_User->GetAvailableClients(true))
            if (c->GetName() == Client)
                for (const auto& p : c->GetAvailableProjects(true))
                    if (p->GetName() == Project)
                        return {c.get(), p.get()};
        return {nullptr, nullptr};
    };
    {
        SCOPED_TRACE("project file");
        login(projectFile);
        const auto [acme, depot] = find(u"Acme"_qs, u"Depot"_qs);
        ASSERT_NE(depot, nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectOpenWith(acme, depot));
        const auto& buildings = v_Window->CurrentSimProject()->GetAvailableBuildings(true);
        EXPECT_TRUE(std::any_of(buildings.begin(), buildings.end(), [](const auto& b) { return b->GetName() == u"From the file"; }));
        EXPECT_TRUE(v_Meta->GetDatabase(DB_SimulationProject)->GetHasChanged());
    }
    {
        SCOPED_TRACE("exchange file");
        login(exchangeFile);
        const auto [imported, annex] = find(u"Bolt_1"_qs, u"Annex"_qs);
        ASSERT_NE(annex, nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectOpenWith(imported, annex));
    }
    {
        SCOPED_TRACE("handed over by a later start while logged in");
        v_Window->OpenFile(exchangeFile);
        const auto [imported, annex] = find(u"Bolt_2"_qs, u"Annex"_qs);
        ASSERT_NE(annex, nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectOpenWith(imported, annex));
    }
    {
        SCOPED_TRACE("a project the user does not have");
        find(u"Acme"_qs, u"Depot"_qs).second->SetName(u"Old depot"_qs);
        find(u"Acme"_qs, u"Old depot"_qs).second->Update();
        login(projectFile);
        EXPECT_EQ(v_Window->OpenLocalProject(), nullptr);
        EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Manage);
        EXPECT_EQ(v_Window->ShortError()->Text(), TBaseMsg::GetUnicodeString(kMsgProjectOfFileUnknown, {u"Depot"_qs, u"depot.bfs"_qs}));
    }
    {
        SCOPED_TRACE("a damaged file");
        const QString damaged = Path(u"damaged.bfs"_qs);
        QFile garbage(damaged);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        // A project file cut short: its header, then too little.
        garbage.write(bytes->left(40));
        garbage.close();
        login(damaged);
        EXPECT_EQ(v_Window->OpenLocalProject(), nullptr);
        EXPECT_FALSE(v_Window->ShortError()->isHidden());
        EXPECT_EQ(v_Window->ShortError()->Text(), TBaseMsg::GetUnicodeString(msg::FileDamaged, {u"damaged.bfs"_qs}));
    }
}

// Names typed by users or read from files are shown as typed wherever they appear: hover texts,
// titles, the connection label, questions and notice bars. A very long name's hover text stays
// narrow.
TEST_F(ShellSelectionTest, UserTextsShowAsPlainTextEverywhere)
{
    const QString name = u"Café & Co <script>alert(1)</script>"_qs;
    v_User->SetName(u"<i>Ann</i> & Bob"_qs);
    v_Window->SetCurrentUser(v_User);
    EXPECT_EQ(ShownLabel(v_Window->findChild<QLabel*>(u"Lbl_Connection"_qs)), u"<i>Ann</i> & Bob");
    Cls_Client* cafe = NewClient(*v_User, name);
    Cls_Project* plan = NewProject(*cafe, u"<b>Plan</b>"_qs);
    v_Window->EnterStep(TFrm_Brisavent::Item_Manage);

    auto* clients = static_cast<TFrm_ClientOverview*>(v_Window->CurrentScreen());
    ASSERT_EQ(Screen(), u"FClients");
    EXPECT_EQ(ShownToolTip(clients->ClientList()->Tile(cafe)->NameButton()->toolTip()), name);

    v_Window->OpenClient(cafe);
    EXPECT_EQ(ShownLabel(v_Window->CurrentScreen()->findChild<QLabel*>(u"Lbl_Title"_qs)), TBaseMsg::GetUnicodeString(496, {name}));
    auto* projects = static_cast<TFrm_ProjectOverview*>(v_Window->CurrentScreen());
    EXPECT_EQ(ShownToolTip(projects->ProjectList()->Tile(plan)->NameButton()->toolTip()), u"<b>Plan</b>");

    // The question about deleting the project names it as typed.
    projects->ProjectList()->OpenMenu(projects->ProjectList()->Tile(plan));
    projects->ProjectList()->Menu()->Choose(TFrm_CommandMenu::Cmd_Delete);
    EXPECT_EQ(ShownLabel(v_Window->MessagePanel()->findChild<QLabel*>(u"Lbl_Message"_qs)),
              TBaseMsg::GetUnicodeString(503, {u"<b>Plan</b>"_qs}));
    Answer(false);

    // A notice naming the project shows it as typed.
    GiveDamagedContent(*plan);
    v_Window->OpenProject(plan);
    EXPECT_EQ(ShownLabel(v_Window->ShortError()->findChild<QLabel*>(u"Lbl_Message"_qs)),
              TBaseMsg::GetUnicodeString(msg::ProjectContentDamaged, {u"<b>Plan</b>"_qs}));

    // 300 characters: the hover text breaks into lines no wider than 60 characters.
    QString longName;
    for (int i = 0; longName.size() < 300; ++i)
        longName += (i % 7 == 6 ? u"Supercalifragilisticexpialidociousandmore "_qs : u"Wing "_qs);
    longName = longName.left(300);
    const QString tip = PlainToolTip(longName);
    EXPECT_EQ(ShownToolTip(tip), longName);
    for (const QString& line : RenderedMarkup(tip).split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 60) << line.toStdString();
}

// At 1280 x 720 every button and field of every step is in sight, or in a scroll area that is;
// an error coming and going moves none of them.
TEST_F(ShellSelectionTest, EveryStepIsUsableAt1280x720)
{
    v_Window->resize(1280, 720);
    QCoreApplication::processEvents();
    ASSERT_EQ(v_Window->size(), QSize(1280, 720));
    const QRect visible = v_Window->rect();
    const auto expectReachable = [&](const char* What) {
        SCOPED_TRACE(What);
        QCoreApplication::processEvents();
        QWidget* screen = v_Window->CurrentScreen();
        ASSERT_NE(screen, nullptr);
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)))
                continue;
            // Inside a scroll area it is enough that the area is in sight.
            QWidget* shown = w;
            for (QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p))
                    shown = area->viewport();
            const QRect at(shown->mapTo(v_Window.get(), QPoint(0, 0)), shown->size());
            EXPECT_TRUE(visible.contains(at)) << w->objectName().toStdString() << " at " << at.x() << "," << at.y() << " "
                                              << at.width() << "x" << at.height();
        }
    };
    expectReachable("Manage");
    v_Window->OpenClient(v_Acme);
    expectReachable("Project");
    v_Window->EditProject(v_Tower);
    expectReachable("project editor");
    v_Window->SwitchToNewProject();
    expectReachable("new project");
    v_Window->EnterStep(TFrm_Brisavent::Item_Units);
    expectReachable("units");
    v_Window->EnterStep(TFrm_Brisavent::Item_Login);
    expectReachable("connect");

    v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
    QWidget* button = v_Window->CurrentScreen()->findChild<QPushButton*>(u"Btn_NewProject"_qs);
    QCoreApplication::processEvents();
    const QPoint before = button->mapTo(v_Window.get(), QPoint(0, 0));
    v_Window->ShortError()->ShowErrorMessage(486);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->mapTo(v_Window.get(), QPoint(0, 0)), before);
    v_Window->ShortError()->ShowErrorMessage(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->mapTo(v_Window.get(), QPoint(0, 0)), before);
}

// The bottom bar explains the control under the mouse, and only while the mouse is on it.
TEST_F(ShellSelectionTest, TheExplanationGoesWithTheMouse)
{
    QWidget* button = v_Window->CurrentScreen()->findChild<QPushButton*>(u"Btn_NewProject"_qs);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(v_Window->ShortExplain()->Text(), TBaseMsg::GetUnicodeString(302));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_TRUE(v_Window->ShortExplain()->Text().isEmpty());
}

namespace {

// The captions of a screen that translation looks up: labels, buttons, group titles and the items
// of fixed lists, leaving out what holds user data and texts without a letter (bullets, numbers).
void CollectCaptions(QObject* Object, QSet<QString>& Captions)
{
    if (Object->property("brisaventUserData").toBool())
        return;
    if (auto* w = qobject_cast<QWidget*>(Object); w && w->isVisible()) {
        QStringList texts;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->textFormat() != Qt::RichText)
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        for (const QString& t : texts)
            if (std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); }))
                Captions.insert(t);
    }
    for (QObject* child : Object->children())
        CollectCaptions(child, Captions);
}

bool IsTerm(const QString& Text)
{
    for (int row = 1; row < TTranslation::RowCount(); ++row)
        if (TTranslation::Cell(row, 1) == Text)
            return true;
    return false;
}

} // namespace

// Every screen built so far, in each of the five languages: every caption is a term of the table
// (so it is translated), and every command button keeps room around its translated caption.
TEST_F(ShellSelectionTest, EveryScreenSpeaksEveryLanguage)
{
    v_Window->resize(1280, 720);
    struct Visit {
        const char* What;
        std::function<void()> Go;
    };
    const std::vector<Visit> visits = {
        {"connect", [&] { v_Window->EnterStep(TFrm_Brisavent::Item_Login); }},
        {"download notice", [&] { static_cast<TFrm_Intro*>(v_Window->CurrentScreen())->SetupLogin(425, {u"Brisavent 4D"_qs, u"6.6"_qs, u"6.7"_qs}); }},
        {"update by the package manager", [&] {
             auto* intro = static_cast<TFrm_Intro*>(v_Window->CurrentScreen());
             intro->SetupLogin(425, {u"Brisavent 4D"_qs, u"6.6"_qs, u"6.7"_qs});
             intro->UpdateByPackageManager(kMsgUpdateByPackageManager, {u"6.7"_qs});
         }},
        {"manage", [&] {
             v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
             auto* clients = static_cast<TFrm_ClientOverview*>(v_Window->CurrentScreen());
             clients->ClientList()->Tile(v_Acme)->MoreButton()->click();
             clients->ClientList()->OpenMenu(clients->ClientList()->Tile(v_Acme));
         }},
        {"client editor", [&] {
             auto* clients = static_cast<TFrm_ClientOverview*>(v_Window->CurrentScreen());
             clients->ClientList()->Menu()->Choose(TFrm_CommandMenu::Cmd_Edit);
         }},
        {"project", [&] {
             v_Window->OpenClient(v_Acme);
             static_cast<TFrm_ProjectOverview*>(v_Window->CurrentScreen())->ProjectList()->Tile(v_Tower)->MoreButton()->click();
         }},
        {"project editor", [&] { v_Window->EditProject(v_Tower); }},
        {"question", [&] { v_Window->SetupQuestion(505, {}, nullptr); }},
        {"units", [&] {
             Answer(false);
             v_Window->EnterStep(TFrm_Brisavent::Item_Units);
         }},
    };
    for (int language = 1; language <= TTranslation::LanguageCount; ++language) {
        SCOPED_TRACE(TTranslation::IndexToName(language).toStdString());
        TPreferences::SetLanguage(TTranslation::IndexToName(language));
        v_Window->TranslateMain();
        for (const Visit& visit : visits) {
            SCOPED_TRACE(visit.What);
            visit.Go();
            QCoreApplication::processEvents();
            if (language == 1) {
                QSet<QString> captions;
                CollectCaptions(v_Window.get(), captions);
                for (const QString& caption : captions)
                    EXPECT_TRUE(IsTerm(caption)) << "not in the term table: " << caption.toStdString();
            }
            for (QPushButton* button : v_Window->findChildren<QPushButton*>()) {
                if (!button->isVisible() || !button->property("brisaventCommandButton").toBool())
                    continue;
                const int needed = button->fontMetrics().horizontalAdvance(button->text()) + kButtonRoom;
                EXPECT_GE(button->width(), needed) << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\"";
            }
        }
    }
    TPreferences::SetLanguage(u"en"_qs);
}
