// The whole road through the desktop program as a new user walks it, on a local server of its
// own: the login with the demo account, a client and a project, the configuration tree of one
// building with two storeys and three rooms, and the product of a room chosen and sized. Each step
// is one function that checks what the user sees before the next one starts, so that the
// Positioning, Simulation and Reporting steps can follow as more of them.
// With BRISAVENT_SCREENSHOTS set to a folder, a picture of the window is saved at each step.

#include "screens/LocalServerHome.h"
#include "screens/RoadSteps.h"

#include "AppMetaData.h"
#include "ClClient.h"
#include "ClProduct.h"
#include "ClProject.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClUser.h"
#include "Frame_DimProduct.h"
#include "Frame_Product.h"
#include "Frame_ShortMessage.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace brisavent;
using namespace brisavent::test;

namespace {

const QString kAccount = QStringLiteral("demo@example.com");
const QString kPassword = QStringLiteral("demo1234");
const QString kClient = QStringLiteral("Northwind Architects");
const QString kProject = QStringLiteral("Riverside offices");

class WholeRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Home.IsValid());
        TPreferences::SetLanguage(QStringLiteral("en"));
        v_Window = std::make_unique<TFrm_Brisavent>();
        v_Window->StartUp(true);
        v_Window->resize(1280, 800);
        v_Window->show();
        v_Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v_Window.get()));
    }
    void TearDown() override
    {
        v_Window.reset();
        THandleProjects::CloseSimProject();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        TBaseMsg::SetLoadFunction(nullptr);
    }

    TFrm_Brisavent& Window() const { return *v_Window; }
    // The error bar's text; empty when it is hidden.
    QString Notice() const
    {
        return Window().ShortError()->isHidden() ? QString() : Window().ShortError()->Text();
    }
    // Every button and one-line label of the window shows its whole text.
    void ExpectNothingCut(const char* Step) const
    {
        EXPECT_EQ(CutTexts(Window()), QStringList()) << Step;
    }
    static void Click(QWidget* Control) { QTest::mouseClick(Control, Qt::LeftButton, {}, Control->rect().center()); }

    // Connect: the login form is all there is until the demo account logs in; then Manage opens
    // and the window says who is logged in.
    void Connect()
    {
        ASSERT_EQ(Window().SelectedStep(), TFrm_Brisavent::Item_Login);
        for (auto step : {TFrm_Brisavent::Item_Manage, TFrm_Brisavent::Item_Config, TFrm_Brisavent::Item_Product})
            EXPECT_FALSE(Window().IsStepEnabled(step)) << step;
        Picture(&Window(), "road-1-connect");
        ExpectNothingCut("connect");
        // The keyboard alone: Enter after the e-mail goes on to the password, Enter there logs in.
        auto* email = Child<QLineEdit>(&Window(), "Edt_Email");
        auto* password = Child<QLineEdit>(&Window(), "Edt_Password");
        Type(email, kAccount);
        QTest::keyClick(email, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), password);
        QTest::keyClicks(password, kPassword);
        QTest::keyClick(password, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return Window().SelectedStep() == TFrm_Brisavent::Item_Manage; }, 60000))
            << Notice().toStdString();
        ASSERT_NE(Window().CurrentUser(), nullptr);
        EXPECT_EQ(Window().CurrentUser()->GetEmail(), kAccount);
        EXPECT_FALSE(Window().ConnectionText().isEmpty());
        EXPECT_FALSE(Window().ConnectionText().contains(kPassword));
        EXPECT_EQ(Notice(), QString());
    }

    // Manage clients and projects: a new project for a new client opens on its first room.
    void Manage()
    {
        Picture(&Window(), "road-2-manage");
        ExpectNothingCut("manage");
        Child<QPushButton>(Window().CurrentScreen(), "Btn_NewProject")->click();
        auto* editor = Window().findChild<QWidget*>(QStringLiteral("FEditProj"));
        ASSERT_TRUE(editor && editor->isVisible());
        Type(Child<QLineEdit>(editor, "Txt_ProjectName"), kProject);
        Type(Child<QLineEdit>(editor, "Txt_ClientName"), kClient);
        Child<QPushButton>(editor, "Btn_Continue")->click();
        ASSERT_EQ(Window().SelectedStep(), TFrm_Brisavent::Item_Config) << Notice().toStdString();
        ASSERT_NE(Window().CurrentClient(), nullptr);
        ASSERT_NE(Window().CurrentProject(), nullptr);
        EXPECT_EQ(Window().CurrentClient()->GetName(), kClient);
        EXPECT_EQ(Window().CurrentProject()->GetName(), kProject);
        EXPECT_TRUE(Window().IsStepEnabled(TFrm_Brisavent::Item_Config));
    }

    // Configuration: the default building, storey and room named, a room added on the ground
    // floor, a first floor with a hall; the tree shows them in order.
    void Configure()
    {
        ConfigRoad road(Window());
        ASSERT_NE(road.Config(), nullptr);
        ASSERT_EQ(road.Config()->OpenPanel(), road.Config()->RoomPanel());
        road.Room(QStringLiteral("Office 0.12"), "6", "5", 0);
        road.BackToConfiguration();
        road.Menu(QStringLiteral("Building_1"), "Item_Edit");
        road.Name(QStringLiteral("Riverside 4"));
        road.Menu(QStringLiteral("Storey_1"), "Item_Edit");
        road.Name(QStringLiteral("Ground floor"));
        road.AddChild(QStringLiteral("Ground floor"), "Btn_AddRoom");
        road.Room(QStringLiteral("Meeting room 0.14"), "7", "5", 2);
        road.BackToConfiguration();
        road.AddChild(QStringLiteral("Riverside 4"), "Btn_AddFloor");
        road.Name(QStringLiteral("First floor"));
        road.AddChild(QStringLiteral("First floor"), "Btn_AddRoom");
        road.Room(QStringLiteral("Hall 1.01"), "20", "12", 0);
        road.BackToConfiguration();
        EXPECT_EQ(TreeText(*road.Config()),
                  QStringList({"Riverside 4", "  Ground floor", "    Office 0.12", "    Meeting room 0.14", "  First floor",
                               "    Hall 1.01"}));
        EXPECT_EQ(Window().CurrentProject()->GetBuildings(), 1);
        EXPECT_EQ(Window().CurrentProject()->GetFloors(), 2);
        EXPECT_EQ(Window().CurrentProject()->GetRooms(), 3);
        Picture(&Window(), "road-3-configuration");
        ExpectNothingCut("configuration");
    }

    // Product: the office's range found by its name, four units sized, and on to Positioning with
    // the choice stored in the room.
    void Product()
    {
        ConfigRoad road(Window());
        road.Row(QStringLiteral("Office 0.12"))->NameButton()->click();
        Child<QPushButton>(road.Config(), "Btn_Continue")->click();
        ASSERT_EQ(Window().SelectedStep(), TFrm_Brisavent::Item_Product);
        Cls_Room* office = Window().CurrentSimRoom();
        ASSERT_NE(office, nullptr);
        EXPECT_EQ(office->GetName(), QStringLiteral("Office 0.12"));
        auto* categories = dynamic_cast<TFrm_Product*>(Window().CurrentScreen());
        ASSERT_NE(categories, nullptr);
        Type(categories->RangeEdit(), QStringLiteral("TWQ"));
        QTest::keyClick(categories->RangeEdit(), Qt::Key_Return);
        ASSERT_GT(categories->Matches()->count(), 0);
        EXPECT_EQ(categories->Matches()->item(0)->text(), QStringLiteral("TWQ"));
        categories->Matches()->setCurrentRow(0);
        Click(categories->OpenRangeButton());
        auto* sizing = dynamic_cast<TFrm_DimProduct*>(Window().CurrentScreen());
        ASSERT_NE(sizing, nullptr);
        EXPECT_EQ(sizing->Range()->GetRange(), QStringLiteral("TWQ"));
        const int four = sizing->QuantityBox()->findText(QStringLiteral("4"));
        ASSERT_GE(four, 0);
        sizing->QuantityBox()->setFocus();
        sizing->QuantityBox()->setCurrentIndex(four);
        QApplication::processEvents();
        ASSERT_GT(sizing->Rows()->Count(), 0);
        EXPECT_TRUE(sizing->NoMatch()->isHidden());
        // The row shows its airflow, throw, noise and pressure drop.
        for (int column : {TFrm_SelProduct::Col_Airflow, TFrm_SelProduct::Col_XVt, TFrm_SelProduct::Col_RoomNR,
                           TFrm_SelProduct::Col_DeltaP})
            EXPECT_FALSE(sizing->Rows()->Row(0).Text(column).trimmed().isEmpty()) << column;
        QTest::mouseClick(sizing->Table()->viewport(), Qt::LeftButton, {},
                          sizing->Table()->visualRect(sizing->Rows()->index(0, TFrm_SelProduct::Col_Size)).center());
        EXPECT_TRUE(sizing->ProductSelected());
        Picture(&Window(), "road-4-product");
        ExpectNothingCut("product");
        Click(sizing->ContinueButton());
        EXPECT_EQ(Window().SelectedStep(), TFrm_Brisavent::Item_Positioning) << Notice().toStdString();
        const Cls_SelSetting* chosen = office->FindSelSetting(GK_Supply);
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(chosen->GetProduct(), nullptr);
        EXPECT_EQ(chosen->GetProduct()->GetRange(), QStringLiteral("TWQ"));
        EXPECT_EQ(chosen->GetQuantity(), 4);
    }

    TLocalServerHome v_Home;
    std::unique_ptr<TFrm_Brisavent> v_Window;
};

TEST_F(WholeRoad, FromTheDemoLoginToASizedProduct)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Manage());
    ASSERT_NO_FATAL_FAILURE(Configure());
    ASSERT_NO_FATAL_FAILURE(Product());
}

} // namespace
