// The whole road through the desktop program as a new user walks it, on a local server of its
// own: the login with the demo account, a client and a project, the configuration tree of one
// building with two storeys and three rooms, the product of a room chosen and sized, its devices
// placed, its jets simulated, and the PDF report written. Each step is one function that checks
// what the user sees before the next one starts.
// With BRISAVENT_SCREENSHOTS set to a folder, a picture of the window is saved at each step.

#include "screens/LocalServerHome.h"
#include "screens/RoadSteps.h"
#include "ProcessRun.h"

#include "AppMetaData.h"
#include "ClClient.h"
#include "ClProduct.h"
#include "ClProject.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClUser.h"
#include "ClSection.h"
#include "ClWall.h"
#include "Frame_Config.h"
#include "Frame_DimProduct.h"
#include "Frame_EditRoom.h"
#include "FormKit.h"
#include "Frame_Positioning.h"
#include "Frame_Reporting.h"
#include "Frame_Simulation.h"
#include "Frame_Product.h"
#include "Frame_ShortMessage.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "Projection3DSim.h"
#include "RoomSimulation.h"
#include "ScreenKit.h"
#include "Units.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace brisavent;
using namespace brisavent::test;
using brisavent::test::ToolOutput;

namespace {

const QString kAccount = QStringLiteral("demo@example.com");
const QString kPassword = QStringLiteral("demo1234");
const QString kClient = QStringLiteral("Northwind Architects");
const QString kProject = QStringLiteral("Riverside offices");

// The road is walked in each of the program's languages: every step's texts must fit.
class WholeRoad : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_Home.IsValid());
        TPreferences::SetLanguage(QString::fromLatin1(GetParam()));
        v_Window = std::make_unique<TFrm_Brisavent>();
        v_Window->StartUp(true);
        // The start reads the stored language: the language of the walk is chosen after it, as
        // under Preferences.
        TPreferences::SetLanguage(QString::fromLatin1(GetParam()));
        v_Window->TranslateMain();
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
        EXPECT_EQ(CutTexts(Window()), QStringList()) << Step << " (" << GetParam() << ")";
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

        // A room's values changed and the change undone with Ctrl+Z, made again with
        // Ctrl+Shift+Z, undone again.
        road.Menu(QStringLiteral("Office 0.12"), "Item_Edit");
        ASSERT_EQ(road.Config()->OpenPanel(), road.Config()->RoomPanel());
        // On a window of 1280 x 720 the room editor's cards scroll; Back and Continue stay whole.
        Window().resize(1280, 720);
        QApplication::processEvents();
        for (const char* name : {"Btn_BackRoom", "Btn_ContinueRoom"}) {
            auto* button = Child<QPushButton>(road.Config()->RoomPanel(), name);
            ASSERT_TRUE(button && button->isVisible()) << name;
            EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << name;
            EXPECT_TRUE(Window().rect().contains(QRect(button->mapTo(&Window(), QPoint()), button->size()))) << name;
        }
        Picture(&Window(), "road-3-room-editor");
        Window().resize(1280, 800);
        QApplication::processEvents();
        Type(road.Config()->RoomPanel()->Edit(TRoomField::Width), TLength::DimValueAsString(6.5));
        Child<QPushButton>(road.Config()->RoomPanel(), "Btn_ContinueRoom")->click();
        Cls_Room* office = Window().CurrentSimRoom();
        ASSERT_NE(office, nullptr);
        ASSERT_EQ(office->GetName(), QStringLiteral("Office 0.12"));
        EXPECT_DOUBLE_EQ(office->GetWidth(), 6.5);
        Window().StepList()->setFocus();
        QTest::keyClick(&Window(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(office->GetWidth(), 6.0);
        QTest::keyClick(&Window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_DOUBLE_EQ(office->GetWidth(), 6.5);
        Window().UndoEdit(false);
        EXPECT_DOUBLE_EQ(office->GetWidth(), 6.0);
        road.BackToConfiguration();
    }

    // Product: the office's range found by its name, four units sized, and on to Positioning with
    // the choice stored in the room.
    void Product()
    {
        ConfigRoad road(Window());
        // The step buttons follow the room chosen in the tree: Product opens for the hall, not
        // for the room worked on before.
        road.Row(QStringLiteral("Hall 1.01"))->NameButton()->click();
        ASSERT_NE(Window().CurrentSimRoom(), nullptr);
        EXPECT_EQ(Window().CurrentSimRoom()->GetName(), QStringLiteral("Hall 1.01"));
        QListWidget* steps = Window().StepList();
        QTest::mouseClick(steps->viewport(), Qt::LeftButton, {},
                          steps->visualItemRect(steps->item(TFrm_Brisavent::Item_Product)).center());
        ASSERT_EQ(Window().SelectedStep(), TFrm_Brisavent::Item_Product);
        const QLabel* title = Window().CurrentScreen()->findChild<QLabel*>(QStringLiteral("Lbl_Title"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->text().contains(QStringLiteral("Hall 1.01"))) << title->text().toStdString();
        road.BackToConfiguration();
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

    // Positioning: the four diffusers in two rows, the first row dragged 0.2 m towards its wall,
    // the 3D room turned; on to Simulation.
    void Position()
    {
        auto* p = dynamic_cast<TFrm_Positioning*>(Window().CurrentScreen());
        ASSERT_NE(p, nullptr);
        Cls_Room* office = Window().CurrentSimRoom();
        EXPECT_TRUE(p->Title()->text().contains(office->GetName())) << p->Title()->text().toStdString();
        const int two = p->RowsList()->findData(2);
        ASSERT_GE(two, 0);
        p->RowsList()->setFocus();
        p->RowsList()->setCurrentIndex(two);
        QApplication::processEvents();
        Cls_Wall* ceiling = office->FindWall(0);
        ASSERT_NE(ceiling, nullptr);
        ASSERT_EQ(ceiling->GetRows(GK_Supply).size(), 2u);
        Cls_Section* row = ceiling->GetRows(GK_Supply).front().get();
        for (const auto& r : ceiling->GetRows(GK_Supply))
            if (r->GetDistanceFromRefWall() < row->GetDistanceFromRefWall())
                row = r.get();
        p->Picture2D()->repaint();
        const double y0 = row->GetDistanceFromRefWall();
        const double x = office->GetWidth() / 2;
        Drag(p->Picture2D(), p->SurfacePixel(x, y0), p->SurfacePixel(x, y0 - 0.2));
        EXPECT_NEAR(row->GetDistanceFromRefWall(), y0 - 0.2, 0.051);
        EXPECT_EQ(office->CheckDevicePositions(), 0);
        EXPECT_EQ(Notice(), QString());
        const double dragged = row->GetDistanceFromRefWall();
        // Typed in the user's unit: the first row 1.5 m from its wall, the second 2 m further.
        const auto typeInto = [](QLineEdit* Edit, double Metres) {
            Type(Edit, TLength::DimValueAsString(Metres));
            QTest::keyClick(Edit, Qt::Key_Return);
        };
        typeInto(p->FirstEdit(true), 1.5);
        typeInto(p->SpacingEdit(true), 2.0);
        const auto rows = [&] {
            std::vector<double> at;
            for (const Cls_Section* s : ceiling->LinesByPosition(GK_Supply, true))
                at.push_back(std::nearbyint(s->GetDistanceFromRefWall() * 1000) / 1000);
            return at;
        };
        EXPECT_EQ(rows(), (std::vector<double>{1.5, 3.5}));
        // What would cross the wall is refused whole, the field marked.
        typeInto(p->SpacingEdit(true), 4.0);
        EXPECT_EQ(rows(), (std::vector<double>{1.5, 3.5}));
        EXPECT_TRUE(LabelInError(p->PositionsCaption(true)));
        EXPECT_FALSE(Notice().isEmpty());
        // The typing and the drag undone, then made again.
        p->RowsList()->setFocus();
        QTest::keyClick(&Window(), Qt::Key_Z, Qt::ControlModifier);
        p = dynamic_cast<TFrm_Positioning*>(Window().CurrentScreen());
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(ceiling->LinesByPosition(GK_Supply, true).front()->GetDistanceFromRefWall(), 1.5, 1e-9);
        Window().UndoEdit(false);
        EXPECT_NEAR(ceiling->LinesByPosition(GK_Supply, true).front()->GetDistanceFromRefWall(), dragged, 1e-9);
        Window().UndoEdit(false);
        EXPECT_NEAR(ceiling->LinesByPosition(GK_Supply, true).front()->GetDistanceFromRefWall(), y0, 1e-9);
        for (int i = 0; i < 3; ++i)
            Window().UndoEdit(true);
        EXPECT_EQ(rows(), (std::vector<double>{1.5, 3.5}));
        EXPECT_EQ(office->CheckDevicePositions(), 0);
        p->Picture2D()->repaint();
        p->Turn()->Bar(1)->setValue(-35);
        // The angle boxes show the turn, and a typed angle turns the room.
        EXPECT_EQ(p->Turn()->AngleBox(1)->value(), -35);
        p->Turn()->AngleBox(0)->setValue(-20);
        EXPECT_DOUBLE_EQ(office->GetRotatePosX(), 20);
        Picture(&Window(), "road-5-positioning");
        ExpectNothingCut("positioning");
        Click(p->ContinueButton());
        ASSERT_EQ(Window().SelectedStep(), TFrm_Brisavent::Item_Simulation) << Notice().toStdString();
    }

    // Simulation: winter and temperature shown, back to summer and velocity, the airflow lowered
    // with the slider and the occupant moved; the occupant's table and sound are filled.
    void Simulate()
    {
        auto* s = dynamic_cast<TFrm_Simulation*>(Window().CurrentScreen());
        ASSERT_NE(s, nullptr);
        s->RunNow();
        ASSERT_NE(s->Simulation().ShownSection(), nullptr) << Notice().toStdString();
        s->Winter()->click();
        s->TemperatureProfile()->click();
        s->RunNow();
        EXPECT_FALSE(s->Simulation().ForSummer());
        // The temperature profile keeps the occupant's values and sound.
        for (int r = 0; r < s->HumanTable()->rowCount(); ++r)
            if (s->Simulation().Human().IsPointSet(r + 1) || r == s->HumanTable()->rowCount() - 1) {
                const QTableWidgetItem* temperature = s->HumanTable()->item(r, 1);
                EXPECT_TRUE(temperature && temperature->text().contains(TTemperature::CurrentDimAsString())) << r;
            }
        EXPECT_TRUE(s->Simulation().Human().AnyPointSet());
        EXPECT_FALSE(s->SoundLabel()->text().trimmed().isEmpty());
        Picture(&Window(), "road-6-temperature");
        s->Summer()->click();
        s->VelocityProfile()->click();
        const int runs = s->RunCount();
        s->AirflowSlider()->setValue(s->AirflowSlider()->value() - 20);
        s->RunNow();
        EXPECT_GT(s->RunCount(), runs);
        s->Picture2D()->repaint();
        const double x0 = s->SimSetting()->GetHumanPos();
        Drag(s->Picture2D(), s->SectionPixel(x0 + 0.3, 1.0), s->SectionPixel(x0 + 0.8, 1.0));
        EXPECT_GT(s->SimSetting()->GetHumanPos(), x0);
        ASSERT_GT(s->HumanTable()->rowCount(), 0);
        for (int c = 0; c < s->HumanTable()->columnCount(); ++c) {
            const QTableWidgetItem* item = s->HumanTable()->item(0, c);
            EXPECT_TRUE(item && !item->text().trimmed().isEmpty()) << c;
        }
        EXPECT_FALSE(s->SoundLabel()->text().trimmed().isEmpty());
        // No two texts of the section picture overlap.
        s->Picture2D()->repaint();
        ASSERT_NE(s->View2D(), nullptr);
        const std::vector<QRectF>& texts = s->View2D()->PlacedLabels().Texts();
        EXPECT_FALSE(texts.empty());
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].intersects(texts[j])) << i << " " << j;
        // The 3D picture carries the jet bodies of the run.
        ASSERT_NE(s->Projection3D(), nullptr);
        EXPECT_FALSE(s->Projection3D()->GetJetMeshes().empty());
        Picture(&Window(), "road-6-simulation");
        ExpectNothingCut("simulation");
        Click(s->ContinueButton());
        ASSERT_EQ(Window().SelectedStep(), TFrm_Brisavent::Item_Reporting) << Notice().toStdString();
    }

    // Reporting: the preview is built, "Create pdf report" writes the file the user names, and the
    // PDF holds the project, its rooms and the office's product.
    void Report()
    {
        auto* r = dynamic_cast<TFrm_Reporting*>(Window().CurrentScreen());
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(WaitFor([&] { return r->Report() && r->Report()->HasReport(); }, 60000));
        // The report opens on the current room; the whole project is asked for.
        auto* project = Child<QRadioButton>(r, "RB_Project");
        ASSERT_TRUE(project && project->isEnabled());
        Click(project);
        ASSERT_TRUE(project->isChecked());
        ASSERT_TRUE(WaitFor([&] { return r->Report() && r->Report()->HasReport(); }, 60000));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString pdf = folder.filePath(QStringLiteral("Riverside offices.pdf"));
        r->SetAskFileName([pdf] { return pdf; });
        Picture(&Window(), "road-7-reporting");
        ExpectNothingCut("reporting");
        Click(r->MakePdfButton());
        ASSERT_TRUE(QFile::exists(pdf)) << Notice().toStdString();
        EXPECT_FALSE(Notice().isEmpty());
        // A success is told as one, not in the colour of an error.
        EXPECT_EQ(Window().ShortError()->Kind(), TNoticeKind::Success);
        EXPECT_NE(Window().ShortError()->KindColor(TNoticeKind::Success),
                  Window().ShortError()->KindColor(TNoticeKind::Error));
        EXPECT_TRUE(ToolOutput("qpdf", {QStringLiteral("--check"), pdf}).contains(QStringLiteral("No syntax or stream encoding errors")));
        const QString text = ToolOutput("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(kProject, Qt::CaseInsensitive));
        for (const QString& expected : {QStringLiteral("Office 0.12"), QStringLiteral("Meeting room 0.14"),
                                        QStringLiteral("Hall 1.01"), QStringLiteral("TWQ")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }

    // Closing: one question, about the project's changes; the answer closes the program, logged
    // out, with no "disconnect first".
    void Close()
    {
        ASSERT_TRUE(Window().HasOpenProject());
        EXPECT_FALSE(Window().close());
        ASSERT_FALSE(Window().MessageHolder()->isHidden());
        EXPECT_EQ(Window().MessagePanel()->Text(), TBaseMsg::GetUnicodeString(505));
        Picture(&Window(), "road-8-closing");
        Child<QPushButton>(Window().MessagePanel(), "Btn_No")->click();
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(Window().CurrentUser(), nullptr);
    }

    TLocalServerHome v_Home;
    std::unique_ptr<TFrm_Brisavent> v_Window;
};

TEST_P(WholeRoad, FromTheDemoLoginToTheReport)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Manage());
    ASSERT_NO_FATAL_FAILURE(Configure());
    ASSERT_NO_FATAL_FAILURE(Product());
    ASSERT_NO_FATAL_FAILURE(Position());
    ASSERT_NO_FATAL_FAILURE(Simulate());
    ASSERT_NO_FATAL_FAILURE(Report());
    ASSERT_NO_FATAL_FAILURE(Close());
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeRoad, ::testing::Values("en", "fr", "pt", "es", "ro"),
                         [](const ::testing::TestParamInfo<const char*>& Info) { return std::string(Info.param); });

} // namespace
