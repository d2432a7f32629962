// The road of a new user through the real program: an account made on the portal of a local
// server, the login, a first client and project, two buildings with their storeys and rooms
// configured through the screens, a room edited, and "Continue" to the Product step. With
// BRISAVENT_SCREENSHOTS set to a folder, pictures of the tree and the room panel are saved there.

#include "AppMetaData.h"
#include "ConfigScreenProbe.h"
#include "LocalServerHome.h"
#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSimProject.h"
#include "ClUser.h"
#include "Frame_Config.h"
#include "Frame_EditBuilding.h"
#include "Frame_EditFloor.h"
#include "Frame_EditProject.h"
#include "Frame_EditRoom.h"
#include "HttpClient.h"
#include "MainUI.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "RoadSteps.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace brisavent;
using namespace brisavent::test;

TEST(ConfigRoad, ANewUserConfiguresTwoBuildingsAndContinuesToTheProduct)
{
    test::TLocalServerHome home;
    ASSERT_TRUE(home.IsValid());
    TPreferences::SetLanguage(u"en"_qs);
    {
        TFrm_Brisavent window;
        StartWindow(window);

        // A new account on the portal.
        QUrlQuery form;
        form.addQueryItem(u"name"_qs, u"Nina Novak"_qs);
        form.addQueryItem(u"email"_qs, u"nina@example.com"_qs);
        form.addQueryItem(u"password"_qs, u"harbour2026"_qs);
        form.addQueryItem(u"confirm"_qs, u"harbour2026"_qs);
        platform::THttpRequest request;
        request.Method = "POST";
        request.Url = window.PortalUrl().resolved(QUrl(u"/customer/account/create/"_qs));
        request.Headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.Body = form.query(QUrl::FullyEncoded).toUtf8();
        const platform::THttpResponse created = platform::THttpClient::Execute(request);
        ASSERT_TRUE(created.Answered()) << created.Error.toStdString();
        ASSERT_LT(created.Status, 400) << created.Body.toStdString();

        // The first login makes the user's record; the user starts with a new project.
        Type(Child<QLineEdit>(&window, "Edt_Email"), u"nina@example.com"_qs);
        Type(Child<QLineEdit>(&window, "Edt_Password"), u"harbour2026"_qs);
        Child<QPushButton>(&window, "Btn_Connect")->click();
        ASSERT_TRUE(WaitFor([&] { return window.SelectedStep() == TFrm_Brisavent::Item_Manage; }));
        ASSERT_NE(window.CurrentUser(), nullptr);
        EXPECT_EQ(window.CurrentUser()->GetEmail(), u"nina@example.com");
        Child<QPushButton>(window.CurrentScreen(), "Btn_NewProject")->click();
        auto* editor = window.findChild<QWidget*>(u"FEditProj"_qs);
        ASSERT_TRUE(editor && editor->isVisible());
        Type(Child<QLineEdit>(editor, "Txt_ProjectName"), u"Harbour offices"_qs);
        Type(Child<QLineEdit>(editor, "Txt_ClientName"), u"Port Authority"_qs);
        Child<QPushButton>(editor, "Btn_Continue")->click();

        // The new project opens on its default building, storey and room.
        ConfigRoad road(window);
        ASSERT_EQ(window.SelectedStep(), TFrm_Brisavent::Item_Config);
        ASSERT_NE(road.Config(), nullptr);
        ASSERT_EQ(road.Config()->OpenPanel(), road.Config()->RoomPanel());
        road.Room(u"Reception"_qs, "8", "6", 0);
        road.BackToConfiguration();

        // The first building: named, a second storey with two rooms.
        road.Menu(u"Building_1"_qs, "Item_Edit");
        road.Name(u"North wing"_qs);
        road.Menu(u"Storey_1"_qs, "Item_Edit");
        road.Name(u"Ground floor"_qs);
        road.AddChild(u"North wing"_qs, "Btn_AddFloor");
        road.Name(u"First floor"_qs);
        road.AddChild(u"First floor"_qs, "Btn_AddRoom");
        road.Room(u"Meeting room 1.01"_qs, "5", "4", 2);
        road.BackToConfiguration();
        road.AddChild(u"First floor"_qs, "Btn_AddRoom");
        road.Room(u"Open office 1.02"_qs, "12", "8", 0);
        road.BackToConfiguration();

        // The second building, with a storey and a room.
        Child<QPushButton>(road.Config(), "Btn_NewBuilding")->click();
        road.Name(u"South wing"_qs);
        road.AddChild(u"South wing"_qs, "Btn_AddFloor");
        road.Name(u"Workshop level"_qs);
        road.AddChild(u"Workshop level"_qs, "Btn_AddRoom");
        road.Room(u"Workshop"_qs, "15", "10", 27);
        road.BackToConfiguration();

        Cls_SimProject* project = window.CurrentSimProject();
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(TreeText(*road.Config()), QStringList({"North wing", "  Ground floor", "    Reception", "  First floor", "    Meeting room 1.01",
                                     "    Open office 1.02", "South wing", "  Workshop level", "    Workshop"}));
        EXPECT_EQ(window.CurrentProject()->GetBuildings(), 2);
        EXPECT_EQ(window.CurrentProject()->GetFloors(), 3);
        EXPECT_EQ(window.CurrentProject()->GetRooms(), 4);
        road.Row(u"Meeting room 1.01"_qs)->NameButton()->click();
        Picture(&window, "configuration-tree");

        // A room edited: supply and exhaust, a reverberation time; "Continue" goes on to its product.
        road.Menu(u"Reception"_qs, "Item_Edit");
        TFrm_EditRoom* panel = road.Config()->RoomPanel();
        ASSERT_EQ(road.Config()->OpenPanel(), panel);
        EXPECT_EQ(panel->NameEdit()->text(), u"Reception");
        panel->SupplyAndExhaust()->click();
        Type(panel->Edit(TRoomField::Height), u"3"_qs);
        panel->ReverberationOption()->click();
        Type(panel->ReverberationEdit(), u"0.6"_qs);
        QTest::keyClick(panel->ReverberationEdit(), Qt::Key_Return);
        Picture(&window, "configuration-room-panel");
        Child<QPushButton>(panel, "Btn_ContinueRoom")->click();
        EXPECT_EQ(window.SelectedStep(), TFrm_Brisavent::Item_Product);
        Cls_Room* reception = window.CurrentSimRoom();
        ASSERT_NE(reception, nullptr);
        EXPECT_EQ(reception->GetName(), u"Reception");
        EXPECT_TRUE(reception->GetSupplyAndExhaust());
        EXPECT_EQ(reception->GetHeight(), 3);
        EXPECT_EQ(reception->GetAcousticType(), 1);
        QString floor, building;
        window.CurrentSimProject()->FindRoomParentNames(reception, floor, building);
        EXPECT_EQ(std::pair(floor, building), std::pair(u"Ground floor"_qs, u"North wing"_qs));

        // And once more from the tree: the room selected, "Continue".
        road.BackToConfiguration();
        road.Row(u"Workshop"_qs)->NameButton()->click();
        Child<QPushButton>(road.Config(), "Btn_Continue")->click();
        EXPECT_EQ(window.SelectedStep(), TFrm_Brisavent::Item_Product);
        EXPECT_EQ(window.CurrentSimRoom()->GetName(), u"Workshop");
    }
    THandleProjects::CloseSimProject();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    TBaseMsg::SetLoadFunction(nullptr);
}
