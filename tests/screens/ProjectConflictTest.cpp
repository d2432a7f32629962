// Leaving a project that someone else saved on the server meanwhile, on a local server: the save
// on the way to another project is refused (409), the user stays in the project with the changes
// and is offered to reload it, as a plain save offers.

#include "AppMetaData.h"
#include "Application.h"
#include "ClProject.h"
#include "ClSimProject.h"
#include "DreamFactory.h"
#include "Frame_Message.h"
#include "HttpClient.h"
#include "LocalServerHome.h"
#include "MainUI.h"
#include "MessageNumbers.h"
#include "MsgManager.h"
#include "RoadSteps.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace brisavent;
using namespace brisavent::test;

namespace {

// A new project for the client through the project editor; the window opens it.
void NewProject(TFrm_Brisavent& Window, const QString& Name)
{
    Window.SwitchToNewProject();
    auto* editor = Window.findChild<QWidget*>(u"FEditProj"_qs);
    ASSERT_TRUE(editor && editor->isVisible());
    Type(Child<QLineEdit>(editor, "Txt_ProjectName"), Name);
    Type(Child<QLineEdit>(editor, "Txt_ClientName"), u"Port Authority"_qs);
    Child<QPushButton>(editor, "Btn_Continue")->click();
    ASSERT_EQ(Window.SelectedStep(), TFrm_Brisavent::Item_Config);
    ASSERT_EQ(Window.CurrentProject()->GetName(), Name);
}

// Someone else saves the project: the server counts its record on (an update that is not based
// on a revision read), and its content stays as saved before.
void SaveElsewhere(TFrm_Brisavent& Window, const Cls_Project& Project)
{
    TRestEndpoint end;
    end.Server = Window.PortalUrl().resolved(QUrl(u"/"_qs));
    platform::THttpRequest request;
    request.Method = "PUT";
    request.Url = TRestProtocol::RecordUrl(end, Project.GetMetaTable()->GetName(), u"Fld_ID"_qs, Project.GetID());
    request.Headers = {{TRestProtocol::KeyHeader, TRestProtocol::UserKey()}, {"Content-Type", "application/xml"}};
    request.Body = TRestProtocol::RecordBody(Project, *Project.GetMetaTable());
    const platform::THttpResponse answer = platform::THttpClient::Execute(request);
    ASSERT_TRUE(answer.Answered()) << answer.Error.toStdString();
    ASSERT_EQ(answer.Status, 200) << answer.Body.toStdString();
}

QString Question(const TFrm_Brisavent& Window)
{
    const auto* text = Window.MessagePanel() ? Window.MessagePanel()->findChild<QLabel*>(u"Lbl_Message"_qs) : nullptr;
    return text && Window.MessagePanel()->isVisible() ? text->text() : QString();
}

void Answer(TFrm_Brisavent& Window, bool Yes)
{
    ASSERT_FALSE(Question(Window).isEmpty());
    Child<QPushButton>(Window.MessagePanel(), Yes ? "Btn_Yes" : "Btn_No")->click();
}

} // namespace

TEST(ProjectConflict, LeavingAProjectOthersSavedKeepsTheChangesAndOffersToReload)
{
    TLocalServerHome home;
    ASSERT_TRUE(home.IsValid());
    TFrm_Brisavent window;
    StartWindow(window);
    Type(Child<QLineEdit>(&window, "Edt_Email"), u"demo@example.com"_qs);
    Type(Child<QLineEdit>(&window, "Edt_Password"), u"demo1234"_qs);
    Child<QPushButton>(&window, "Btn_Connect")->click();
    ASSERT_TRUE(WaitFor([&] { return window.SelectedStep() == TFrm_Brisavent::Item_Manage; }, 60000));

    NewProject(window, u"Lighthouse"_qs);
    Cls_Project* lighthouse = window.CurrentProject();
    NewProject(window, u"Harbour"_qs);
    Cls_Project* harbour = window.CurrentProject();
    ConfigRoad road(window);
    road.Room(u"Reception"_qs, "8", "6", 0);
    road.BackToConfiguration();
    window.SaveProject(false);
    ASSERT_FALSE(window.HasOpenProject());

    // A change here, and someone else saves the project on the server meanwhile.
    road.Menu(u"Building_1"_qs, "Item_Edit");
    road.Name(u"North wing"_qs);
    ASSERT_TRUE(window.HasOpenProject());
    SaveElsewhere(window, *harbour);

    const QString conflict = TBaseMsg::GetUnicodeString(kMsgChangedByOthers);
    const auto expectStillInHarbour = [&](const char* Step) {
        SCOPED_TRACE(Step);
        EXPECT_EQ(window.CurrentProject(), harbour);
        EXPECT_TRUE(harbour->GetIsOpen());
        EXPECT_FALSE(lighthouse->GetIsOpen());
        EXPECT_TRUE(window.HasOpenProject());
        EXPECT_TRUE(window.IsStepEnabled(TFrm_Brisavent::Item_Config));
        EXPECT_TRUE(TreeText(*road.Config()).contains(u"North wing"_qs));
    };
    // Going to the other project with "save": the server refuses, the reload is offered, and a
    // "no" keeps the user in the project with the change.
    window.OpenProject(lighthouse);
    Answer(window, true);
    EXPECT_EQ(Question(window), conflict);
    expectStillInHarbour("refused on the way");
    Answer(window, false);
    expectStillInHarbour("kept");
    road.BackToConfiguration();
    expectStillInHarbour("worked on again");
    // A copy of the room changes the project's counts, which showing the tree again writes to the
    // project's record: the server refuses it, and the user works on with nothing lost.
    // (A failure that escaped would end the program: the application's last-resort handler.)
    QString escaped;
    auto* app = static_cast<TBrisaventApplication*>(QCoreApplication::instance());
    app->SetFatalHandler([&escaped](const QString& Text, int) { escaped = Text; });
    road.Menu(u"Reception"_qs, "Item_Copy");
    road.BackToConfiguration();
    app->SetFatalHandler({});
    EXPECT_TRUE(escaped.isEmpty()) << escaped.toStdString();
    expectStillInHarbour("counts changed");

    // Again, and this time the other's version is loaded: the change made here goes, by choice.
    window.OpenProject(lighthouse);
    Answer(window, true);
    ASSERT_EQ(Question(window), conflict);
    Answer(window, true);
    EXPECT_EQ(window.CurrentProject(), harbour);
    EXPECT_FALSE(window.HasOpenProject());
    EXPECT_EQ(window.SelectedStep(), TFrm_Brisavent::Item_Config);
    EXPECT_FALSE(TreeText(*road.Config()).contains(u"North wing"_qs));
    EXPECT_TRUE(TreeText(*road.Config()).contains(u"Building_1"_qs));

    // With nothing to save the other project opens.
    window.OpenProject(lighthouse);
    EXPECT_EQ(window.CurrentProject(), lighthouse);
    EXPECT_TRUE(lighthouse->GetIsOpen());
    window.SaveOpenProject(false);
    THandleProjects::CloseSimProject();
}
