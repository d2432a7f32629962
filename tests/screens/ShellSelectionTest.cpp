// The shell's selection operations over real records: which steps they enable, which screen they
// show, the open mark of projects and the question about unsaved project changes.

#include "model/RecordsFixture.h"

#include "ClContent.h"
#include "ClSimProject.h"
#include "Frame_Message.h"
#include "Frame_ShortMessage.h"
#include "MainUI.h"
#include "MsgManager.h"
#include "PreferenceStores.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace brisavent;
using namespace brisavent::test;
using Step = TFrm_Brisavent::TStep;

namespace {

class ShellSelectionTest : public RecordsTestBase {
protected:
    void SetUp() override
    {
        RecordsTestBase::SetUp();
        v_SavedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(u"config"_qs)));
        TPreferences::SetLanguage(u"en"_qs);
        v_Window = std::make_unique<TFrm_Brisavent>();
        v_Window->StartUp(false);
        v_Window->show();
        // Logging in reads the user's clients afresh, so the records are made after it.
        v_Window->SetCurrentUser(v_User);
        v_Acme = NewClient(*v_User, u"Acme"_qs);
        v_Bolt = NewClient(*v_User, u"Bolt"_qs);
        v_Tower = NewProject(*v_Acme, u"Tower"_qs);
        v_Depot = NewProject(*v_Acme, u"Depot"_qs);
        v_Window->EnterStep(TFrm_Brisavent::Item_Manage);
    }
    void TearDown() override
    {
        v_Window.reset();
        TBaseMsg::SetLoadFunction(nullptr);
        qputenv("XDG_CONFIG_HOME", v_SavedConfig);
        RecordsTestBase::TearDown();
    }
    QString Screen() const { return v_Window->CurrentScreen() ? v_Window->CurrentScreen()->objectName() : QString(); }
    bool Enabled(Step s) const { return v_Window->IsStepEnabled(s); }
    void Answer(bool Yes)
    {
        v_Window->MessagePanel()->findChild<QPushButton*>(QLatin1String(Yes ? "Btn_Yes" : "Btn_No"))->click();
    }
    void ChangeOpenProject() { v_Meta->GetDatabase(DB_SimulationProject)->SetHasChanged(true); }

    QByteArray v_SavedConfig;
    std::unique_ptr<TFrm_Brisavent> v_Window;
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
    Cls_Content content;
    const QByteArray garbage("not a project file");
    content.SetData(&garbage);
    content.Insert();
    v_Depot->SetContent(&content);
    v_Depot->Update();
    v_Window->OpenClient(v_Acme);
    v_Window->OpenProject(v_Depot);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Project);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Config));
    EXPECT_EQ(v_Window->OpenLocalProject(), nullptr);
    EXPECT_FALSE(v_Depot->GetIsOpen());
    EXPECT_FALSE(v_Window->ShortError()->isHidden());
    EXPECT_FALSE(v_Window->ShortError()->Text().isEmpty());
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
