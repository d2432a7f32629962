// The Positioning and Simulation steps on the sample catalogue, reached through the main window
// from a sized room of an open project and driven with the mouse and the keyboard: the lists the
// positioning screen offers, dragging sections, the simulation's lists, slider, contour fields and
// occupant. Under the offscreen platform the 3D pictures come from the software renderer.

#include "CatalogueShellFixture.h"
#include "RoadSteps.h"

#include "ClDevice.h"
#include "ProductCatalogue.h"
#include "ClIndirectData.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "ComfortMapPanel.h"
#include "DeviceBodies.h"
#include "Frame_Positioning.h"
#include "Frame_ShortMessage.h"
#include "Frame_Simulation.h"
#include "Projection3DSim.h"
#include "RoomLayout.h"
#include "RoomSimulation.h"
#include "Translation.h"
#include "UnitAirflow.h"
#include "Units.h"
#include "MsgManager.h"
#include "FormKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>

using namespace brisavent;
using namespace brisavent::test;
using Step = TFrm_Brisavent::TStep;

namespace {

// Product identities of the sample catalogue.
constexpr int kDQA = 1, kSLA2 = 7, kGWA = 23, kDDG = 34, kXCG = 43;

QList<int> Codes(const QComboBox* List)
{
    QList<int> codes;
    for (int i = 0; i < List->count(); ++i)
        codes << List->itemData(i).toInt();
    return codes;
}

QStringList Texts(const QComboBox* List)
{
    QStringList texts;
    for (int i = 0; i < List->count(); ++i)
        texts << List->itemText(i);
    return texts;
}

class RoomScreensTest : public CatalogueShellTest {
protected:
    void SetUp() override
    {
        CatalogueShellTest::SetUp();
        v_Room->SetRoomSupplyAirflow(150);
        v_Room->SetRoomSummerTemp(26);
        v_Room->SetJetSummerTemp(16);
        v_Room->SetRoomWinterTemp(20);
        v_Room->SetJetWinterTemp(30);
        v_Room->SetComfortDistanceLeft(0.5);
        v_Room->SetComfortDistanceRight(0.5);
        v_Room->SetComfortDistanceFront(0.5);
        v_Room->SetComfortDistanceBack(0.5);
        v_Room->Update();
        v_Window->resize(1280, 720);
        Activate();
    }

    // The room sized with Quantity devices of the range of product Id (that size record), the
    // first mounting offered, then opened: the shell shows Positioning.
    TFrm_Positioning* Position(int Id, int Quantity, int Slots = 0)
    {
        const Cls_Product* range = TProductCatalogue::GetRange(GK_Supply, Id);
        EXPECT_TRUE(range);
        std::vector<const Cls_Product*> sizes;
        for (const Cls_Product* p : TProductCatalogue::GetGrillList(GK_Supply))
            if (p->GetRange() == range->GetRange())
                sizes.push_back(p);
        EXPECT_TRUE(ChooseFirstSize(*v_Room, GK_Supply, sizes, 1));
        Cls_SelSetting& s = *v_Room->FindSelSetting(GK_Supply);
        s.SetProductId(Id);
        s.SetQuantity(Quantity);
        if (Slots > 0)
            s.SetSlots(Slots);
        s.SetRows(1);
        s.SetMounting(OfferedRoomMountings(*s.GetProduct(), Quantity).front());
        s.Update();
        v_Window->OpenRoom(v_Room);
        QApplication::processEvents();
        return Positioning();
    }
    TFrm_Positioning* Positioning() const
    {
        EXPECT_EQ(Screen(), u"FPositioning");
        return dynamic_cast<TFrm_Positioning*>(v_Window->CurrentScreen());
    }
    TFrm_Simulation* Simulation() const
    {
        EXPECT_EQ(Screen(), u"FSimulation");
        return dynamic_cast<TFrm_Simulation*>(v_Window->CurrentScreen());
    }
    // Four ceiling diffusers in two rows, placed, and on to the simulation.
    TFrm_Simulation* Simulate()
    {
        TFrm_Positioning* p = Position(kDQA, 4);
        p->RowsList()->setCurrentIndex(p->RowsList()->findData(2));
        QTest::mouseClick(p->ContinueButton(), Qt::LeftButton);
        QApplication::processEvents();
        return Simulation();
    }
    // The room has exhaust too: one ceiling grille of the sample catalogue, not placed yet.
    void AddExhaust()
    {
        v_Room->SetSupplyAndExhaust(true);
        v_Room->SetRoomExhaustAirflow(150);
        v_Room->Update();
        Cls_SelSetting& exhaust = *v_Room->FindSelSetting(GK_Exhaust);
        exhaust.SetProductId(kXCG);
        exhaust.SetQuantity(1);
        exhaust.SetLength(300);
        exhaust.SetWidth(300);
        exhaust.Update();
    }
    static void Choose(QComboBox* List, int Code)
    {
        const int index = List->findData(Code);
        ASSERT_GE(index, 0) << Code;
        List->setCurrentIndex(index);
    }
};

// ---------------------------------------------------------------------------------------------
// Positioning
TEST_F(RoomScreensTest, MountingsFollowTheProductAndTheQuantitysParity)
{
    struct TCase {
        int Id, Quantity;
        QList<int> Mountings;
    };
    const TCase cases[] = {
        {kGWA, 6, {6, 7, 8, 9, 10, 11}},
        {kGWA, 5, {6, 7, 8, 9}},
        {kDQA, 12, {1}},
        {kDDG, 8, {12, 13, 14, 15}},
        {kDDG, 7, {12, 13, 14}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id * 100 + c.Quantity);
        TFrm_Positioning* p = Position(c.Id, c.Quantity);
        ASSERT_TRUE(p);
        EXPECT_EQ(Codes(p->MountingList()), c.Mountings);
        EXPECT_EQ(p->MountingList()->itemText(0), Cls_Room::GetProjectionName(c.Mountings.front()));
    }
    // The title names the place.
    EXPECT_EQ(Positioning()->Title()->text(), u"Product Positioning in \"North>Level 1>Office 1.04\""_qs);
}

TEST_F(RoomScreensTest, RowsAreTheDivisorsOfTheQuantity)
{
    TFrm_Positioning* p = Position(kDQA, 12);
    ASSERT_TRUE(p);
    EXPECT_EQ(Codes(p->RowsList()), (QList<int>{1, 2, 3, 4, 6, 12}));
    Choose(p->RowsList(), 3);
    EXPECT_EQ(p->ColumnsValue()->text(), u"4"_qs);
    EXPECT_EQ(v_Room->FindSelSetting(GK_Supply)->GetRows(), 3);
    int supply = 0, exhaust = 0;
    v_Room->GetDeviceCount(supply, exhaust);
    EXPECT_EQ(supply, 12);
    // The keyboard moves through the list as the mouse chooses.
    p->RowsList()->setFocus();
    QTest::keyClick(p->RowsList(), Qt::Key_Down);
    EXPECT_EQ(v_Room->FindSelSetting(GK_Supply)->GetRows(), 4);
    EXPECT_EQ(p->ColumnsValue()->text(), u"3"_qs);
    QTest::keyClick(p->RowsList(), Qt::Key_Up);
    QTest::keyClick(p->RowsList(), Qt::Key_Up);
    EXPECT_EQ(v_Room->FindSelSetting(GK_Supply)->GetRows(), 2);

    // A wall mounting has one row only.
    TFrm_Positioning* wall = Position(kGWA, 6);
    EXPECT_EQ(Codes(wall->RowsList()), QList<int>{1});
}

TEST_F(RoomScreensTest, DuctsInColumnsStoreTheNegativeCount)
{
    TFrm_Positioning* p = Position(kDDG, 8);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->MountingList()->currentData().toInt(), 12);
    EXPECT_EQ(Codes(p->RowsList()), (QList<int>{1, 2, 4, 8}));
    EXPECT_FALSE(p->DuctRows()->isHidden());
    Choose(p->RowsList(), 2);
    EXPECT_EQ(p->ColumnsValue()->text(), u"4"_qs); // diffusers per duct
    p->DuctColumns()->click();
    const Cls_SelSetting& s = *v_Room->FindSelSetting(GK_Supply);
    EXPECT_EQ(s.GetDuctRowsOrCols(), -2);
    EXPECT_EQ(s.GetRows(), 0);
    // Ducts are not turned.
    EXPECT_FALSE(p->RotateBox()->isEnabled());
}

TEST_F(RoomScreensTest, SlotDiffuserListsItsOrientations)
{
    TFrm_Positioning* p = Position(kSLA2, 2, 2);
    ASSERT_TRUE(p);
    Cls_SelSetting& s = *v_Room->FindSelSetting(GK_Supply);
    ASSERT_EQ(s.GetSlots(), 2);
    EXPECT_FALSE(p->SlotList()->isHidden());
    EXPECT_EQ(Texts(p->SlotList()), (QStringList{u"\\\\"_qs, u"/  \\"_qs, u"//  "_qs}));
    p->SlotList()->setCurrentIndex(1);
    EXPECT_EQ(s.GetSlotDistribution(), Cls_SelSetting::EncodeSlotOrientation(2, 1));
}

TEST_F(RoomScreensTest, AngleListWithoutAStepHasOneEntry)
{
    auto* data = const_cast<Cls_IndirectData*>(TProductCatalogue::GetRange(GK_Supply, kGWA)->GetCalcData());
    ASSERT_TRUE(data);
    TFrm_Positioning* p = Position(kGWA, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(Texts(p->AngleList()), (QStringList{u"-20°"_qs, u"-10°"_qs, u"0°"_qs, u"10°"_qs, u"20°"_qs}));
    Choose(p->AngleList(), 10);
    EXPECT_EQ(v_Room->GetAngle(), 10);
    // A catalogue step of 0 (or less) gives the minimum alone and never hangs.
    for (int step : {0, -5}) {
        data->SetVangleStep(step);
        v_Window->EnterStep(Item_Positioning);
        p = Positioning();
        ASSERT_TRUE(p);
        EXPECT_EQ(Codes(p->AngleList()), QList<int>{-20}) << step;
    }
}

TEST_F(RoomScreensTest, ExhaustWaitsForTheSupply)
{
    AddExhaust();
    TFrm_Positioning* p = Position(kDQA, 2);
    ASSERT_TRUE(p);
    // The exhaust setting has no mounting yet.
    EXPECT_EQ(v_Window->ShortError()->Text(), TBaseMsg::GetUnicodeString(452));
    // Without supply devices the exhaust cannot be placed.
    v_Room->ClearRoom(GK_Supply);
    p->UsageClick(GK_Exhaust);
    EXPECT_EQ(v_Window->ShortError()->Text(), TBaseMsg::GetUnicodeString(450));
    EXPECT_EQ(p->GrillKind(), GK_Supply);
    EXPECT_TRUE(v_Room->RoomHasSupply()); // placed again for the supply choice
    p->UsageClick(GK_Exhaust);
    EXPECT_EQ(p->GrillKind(), GK_Exhaust);
    EXPECT_EQ(Codes(p->MountingList()), QList<int>{1});
    EXPECT_EQ(v_Room->FindSelSetting(GK_Exhaust)->GetMounting(), 1);
    EXPECT_TRUE(p->AngleList()->isHidden());
}

TEST_F(RoomScreensTest, DraggingASectionStopsAtItsRangeAndFollowsTheGrid)
{
    TFrm_Positioning* p = Position(kDQA, 2);
    ASSERT_TRUE(p);
    p->GridList()->setCurrentIndex(1);
    ASSERT_DOUBLE_EQ(p->GridStep(), 0.05);
    Choose(p->RowsList(), 1); // one row, two columns
    QApplication::processEvents();
    p->Picture2D()->repaint();
    Cls_Wall* ceiling = v_Room->FindWall(0);
    ASSERT_TRUE(ceiling);
    // The first column of the ceiling.
    Cls_Section* column = nullptr;
    for (const auto& s : ceiling->GetCols(GK_Supply))
        if (!column || s->GetDistanceFromRefWall() < column->GetDistanceFromRefWall())
            column = s.get();
    ASSERT_TRUE(column);
    const double x0 = column->GetDistanceFromRefWall();
    const double y = v_Room->GetDepth() / 2 + 0.3;
    // Far past the left wall: it stops where its range begins.
    double minPos = 0, maxPos = 0;
    ceiling->GetMoveRange(*column, v_Room->GetWidth(), v_Room->GetDeviceInfo(GK_Supply), minPos, maxPos);
    Drag(p->Picture2D(), p->SurfacePixel(x0, y), p->SurfacePixel(0.01, y));
    EXPECT_NEAR(column->GetDistanceFromRefWall(), minPos, 0.05 + 1e-9);
    EXPECT_GE(column->GetDistanceFromRefWall(), minPos - 1e-9);
    // A drag ends with nothing selected.
    EXPECT_EQ(p->SelectedSection(), nullptr);
    // To a point on the grid.
    Drag(p->Picture2D(), p->SurfacePixel(column->GetDistanceFromRefWall(), y), p->SurfacePixel(1.237, y));
    const double moved = column->GetDistanceFromRefWall();
    EXPECT_NEAR(std::remainder(moved, 0.05), 0, 1e-6) << moved;
    EXPECT_NEAR(moved, 1.2, 0.051);
    // A click selects, a second click deselects.
    const QPoint at = p->SurfacePixel(moved, y).toPoint();
    QTest::mouseClick(p->Picture2D(), Qt::LeftButton, {}, at);
    EXPECT_EQ(p->SelectedSection(), column);
    QTest::mouseClick(p->Picture2D(), Qt::LeftButton, {}, at);
    EXPECT_EQ(p->SelectedSection(), nullptr);
}

// The rows typed as a distance from the wall and a spacing in the user's unit: applied when the
// field is left with Enter, refused whole with the field marked when they would leave the ceiling,
// a text that is no number said to be none; each change and each drag undone and made again with
// Ctrl+Z and Ctrl+Shift+Z, the project's changed mark following.
TEST_F(RoomScreensTest, TypedPositionsAreCheckedAppliedAndUndone)
{
    TFrm_Positioning* p = Position(kDQA, 4);
    ASSERT_TRUE(p);
    Choose(p->RowsList(), 2);
    QApplication::processEvents();
    Cls_Wall* ceiling = v_Room->FindWall(0);
    ASSERT_TRUE(ceiling);
    const auto rows = [&] {
        std::vector<double> at;
        for (const Cls_Section* s : ceiling->LinesByPosition(GK_Supply, true))
            at.push_back(std::nearbyint(s->GetDistanceFromRefWall() * 1000) / 1000);
        return at;
    };
    // Two rows over the 4 m depth, half a spacing at each wall.
    EXPECT_EQ(rows(), (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(p->FirstEdit(true)->text(), TLength::DimValueAsString(1.0));
    EXPECT_EQ(p->SpacingEdit(true)->text(), TLength::DimValueAsString(2.0));
    v_Window->SaveProject(false);
    ASSERT_FALSE(v_Window->HasOpenProject());

    const auto typeInto = [](QLineEdit* Edit, const QString& Text) {
        Type(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    };
    typeInto(p->FirstEdit(true), u"0.75"_qs);
    EXPECT_EQ(rows(), (std::vector<double>{0.75, 2.75}));
    typeInto(p->SpacingEdit(true), u"2.5"_qs);
    EXPECT_EQ(rows(), (std::vector<double>{0.75, 3.25}));
    EXPECT_TRUE(v_Window->HasOpenProject());
    // Refused whole: the far row would cross the wall.
    typeInto(p->SpacingEdit(true), u"3.5"_qs);
    EXPECT_EQ(rows(), (std::vector<double>{0.75, 3.25}));
    EXPECT_TRUE(LabelInError(p->PositionsCaption(true)));
    EXPECT_TRUE(v_Window->ShortError()->Text().startsWith(u"The rows or columns must lie between"_qs))
        << v_Window->ShortError()->Text().toStdString();
    typeInto(p->FirstEdit(true), u"3e"_qs);
    EXPECT_EQ(rows(), (std::vector<double>{0.75, 3.25}));
    EXPECT_EQ(v_Window->ShortError()->Text(), TBaseMsg::GetUnicodeString(756, {u"3e"_qs}));
    EXPECT_EQ(p->FirstEdit(true)->text(), TLength::DimValueAsString(0.75));
    // A drag is one edit.
    p->Picture2D()->repaint();
    const double x = v_Room->GetWidth() / 2;
    Drag(p->Picture2D(), p->SurfacePixel(x, 0.75), p->SurfacePixel(x, 1.25));
    const std::vector<double> dragged = rows();
    EXPECT_NEAR(dragged.front(), 1.25, 0.051);

    // Back, step by step, with the keys; the focus out of the text fields.
    p->RowsList()->setFocus();
    QTest::keyClick(v_Window.get(), Qt::Key_Z, Qt::ControlModifier);
    p = Positioning();
    EXPECT_EQ(rows(), (std::vector<double>{0.75, 3.25}));
    EXPECT_EQ(p->FirstEdit(true)->text(), TLength::DimValueAsString(0.75));
    v_Window->UndoEdit(false);
    EXPECT_EQ(rows(), (std::vector<double>{0.75, 2.75}));
    v_Window->UndoEdit(false);
    EXPECT_EQ(rows(), (std::vector<double>{1.0, 3.0}));
    EXPECT_FALSE(v_Window->HasOpenProject()) << "back where it was saved";
    Positioning()->RowsList()->setFocus();
    QTest::keyClick(v_Window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(), (std::vector<double>{0.75, 2.75}));
    EXPECT_TRUE(v_Window->HasOpenProject());
    v_Window->UndoEdit(true);
    v_Window->UndoEdit(true);
    EXPECT_EQ(rows(), dragged);
}

// A new grid and another range make and remove records: undo gives the room back its earlier
// devices, under their identities, with its selection and its steps; redo makes the change again.
TEST_F(RoomScreensTest, AGridAndARangeChangeAreUndoneWithTheirDevices)
{
    TFrm_Positioning* p = Position(kDQA, 4);
    ASSERT_TRUE(p);
    const auto devices = [&] {
        std::vector<int> ids;
        for (const auto& wall : v_Room->GetAllWall())
            for (const auto& device : static_cast<const Cls_Wall&>(*wall).GetAllDevice())
                ids.push_back(device->GetID());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const std::vector<int> oneRow = devices();
    ASSERT_EQ(oneRow.size(), 4u);
    Choose(p->RowsList(), 2);
    QApplication::processEvents();
    const std::vector<int> twoRows = devices();
    ASSERT_EQ(twoRows.size(), 4u);
    ASSERT_NE(twoRows, oneRow) << "a new grid is made of new records";

    v_Window->UndoEdit(false);
    EXPECT_EQ(devices(), oneRow);
    EXPECT_EQ(v_Room->FindSelSetting(GK_Supply)->GetRows(), 1);
    EXPECT_EQ(Positioning()->RowsList()->currentData().toInt(), 1);
    EXPECT_EQ(v_Room->FindWall(0)->GetDevices(GK_Supply).size(), 4u) << "the room holds the devices given back";
    v_Window->UndoEdit(true);
    EXPECT_EQ(devices(), twoRows);
    EXPECT_EQ(Positioning()->RowsList()->currentData().toInt(), 2);
    EXPECT_TRUE(v_Window->IsStepEnabled(Item_Simulation));

    // Another range clears the room's supply devices and the steps after the product.
    const Cls_Product* other = TProductCatalogue::GetRange(GK_Supply, kSLA2);
    ASSERT_TRUE(other);
    v_Window->OpenRange(const_cast<Cls_Product*>(other));
    QApplication::processEvents();
    EXPECT_TRUE(devices().empty());
    EXPECT_FALSE(v_Window->IsStepEnabled(Item_Simulation));
    v_Window->UndoEdit(false);
    EXPECT_EQ(devices(), twoRows);
    EXPECT_EQ(v_Room->FindWall(0)->GetDevices(GK_Supply).size(), 4u);
    EXPECT_TRUE(v_Window->IsStepEnabled(Item_Positioning));
    v_Window->UndoEdit(true);
    EXPECT_TRUE(devices().empty());
    // Back to the start, twice over, then all the way forward again.
    v_Window->UndoEdit(false);
    v_Window->UndoEdit(false);
    EXPECT_EQ(devices(), oneRow);
    v_Window->UndoEdit(true);
    v_Window->UndoEdit(true);
    EXPECT_TRUE(devices().empty());
}

TEST_F(RoomScreensTest, OverlappingDevicesKeepSimulationDisabled)
{
    // Grilles on the left and the right wall, two a side: a column dragged on the left wall takes
    // the right wall's matching column along, and there it can land on its neighbour.
    TFrm_Positioning* p = Position(kGWA, 4);
    ASSERT_TRUE(p);
    Choose(p->MountingList(), 10);
    EXPECT_EQ(p->ShownView(), 1);
    QTest::mouseClick(p->ContinueButton(), Qt::LeftButton);
    ASSERT_EQ(Screen(), u"FSimulation"_qs);
    ASSERT_TRUE(Enabled(Item_Simulation));
    v_Window->EnterStep(Item_Positioning);
    p = Positioning();
    p->Picture2D()->repaint();
    Cls_Wall* left = v_Room->FindWall(1);
    Cls_Wall* right = v_Room->FindWall(2);
    ASSERT_TRUE(left && right);
    Cls_Section* first = left->GetCols(GK_Supply).front().get();
    const double x0 = first->GetDistanceFromRefWall();
    const double y = left->GetRows(GK_Supply).front()->GetDistanceFromRefWall() + 0.4;
    Drag(p->Picture2D(), p->SurfacePixel(x0, y), p->SurfacePixel(x0 + 0.2, y));
    EXPECT_NEAR(first->GetDistanceFromRefWall(), x0 + 0.2, 0.051);
    EXPECT_EQ(v_Room->CheckDevicePositions(), 657);
    EXPECT_EQ(v_Window->ShortError()->Text(), TBaseMsg::GetUnicodeString(657));
    EXPECT_FALSE(Enabled(Item_Simulation));
    EXPECT_FALSE(Enabled(Step::Item_Reporting));
    // Continue with overlapping devices stays on Positioning.
    QTest::mouseClick(p->ContinueButton(), Qt::LeftButton);
    EXPECT_EQ(Screen(), u"FPositioning");
    EXPECT_FALSE(Enabled(Item_Simulation));
}

TEST_F(RoomScreensTest, SwapViewsAndTrackBars)
{
    TFrm_Positioning* p = Position(kDQA, 4);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->Places().Swapped());
    QTest::mouseClick(p->SwapViewsButton(), Qt::LeftButton);
    EXPECT_TRUE(p->Places().Swapped());
    EXPECT_EQ(p->Picture3D()->parentWidget()->objectName(), u"Rect_Large"_qs);
    // The track bar shows the negated angle and stores it.
    p->Turn()->Bar(2)->setValue(20);
    EXPECT_DOUBLE_EQ(v_Room->GetRotatePosZ(), -20);
    ASSERT_TRUE(p->Projection3D()->GetRoomBox());
    EXPECT_FLOAT_EQ(p->Projection3D()->GetRoomBox()->RotationAngle.z(), -20);
    QTest::mouseClick(p->Turn()->ResetButton(2), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v_Room->GetRotatePosZ(), 0);
    QTest::mouseClick(p->Turn()->ResetAllButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v_Room->GetRotatePosY(), TSceneTurn::DefaultY);
    EXPECT_EQ(p->Turn()->Bar(1)->value(), -TSceneTurn::DefaultY);
    // Dragging the picture turns about X (vertical move) and Y (horizontal move).
    p->Turn()->MouseTurn(1, 0);
    p->Turn()->MouseTurn(0, -1);
    EXPECT_DOUBLE_EQ(v_Room->GetRotatePosX(), 1);
    EXPECT_DOUBLE_EQ(v_Room->GetRotatePosY(), TSceneTurn::DefaultY - 1);
    // The number boxes show the bars' values, and a typed angle turns the scene.
    EXPECT_EQ(p->Turn()->AngleBox(1)->value(), p->Turn()->Bar(1)->value());
    EXPECT_EQ(p->Turn()->AngleBox(0)->value(), -1);
    p->Turn()->AngleBox(2)->setValue(45);
    EXPECT_DOUBLE_EQ(v_Room->GetRotatePosZ(), -45);
    EXPECT_FLOAT_EQ(p->Projection3D()->GetRoomBox()->RotationAngle.z(), -45);
    // A drag across half the picture turns the room by a quarter turn about Y.
    QWidget* picture = p->Picture3D();
    picture->resize(400, 300);
    const double before = v_Room->GetRotatePosY();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 150), picture->mapToGlobal(QPointF(100, 150)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    for (int x = 120; x <= 300; x += 20) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 150), picture->mapToGlobal(QPointF(x, 150)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &move);
    }
    EXPECT_NEAR(std::remainder(v_Room->GetRotatePosY() - before + 90, 360.0), 0, 1e-6);
    // The wheel turned up (away from the user) brings the camera closer; Reset puts it back.
    const double fitted = p->Projection3D()->GetCameraZ();
    QWheelEvent wheel(QPointF(200, 150), picture->mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &wheel);
    EXPECT_GT(p->Projection3D()->GetCameraZ(), fitted) << "closer: a smaller distance in front of the room";
    QTest::mouseClick(p->Turn()->ResetAllButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(p->Projection3D()->GetCameraZ(), fitted);
    // The software picture under the offscreen platform is drawn.
    if (!p->Picture3D()->UsesOpenGL()) {
        p->Picture3D()->repaint();
        EXPECT_FALSE(p->Picture3D()->Picture().isNull());
    }
    // Another room puts the 2D picture back in the large place.
    Cls_Room* first = v_Room;
    v_Room = NewRoom(u"North"_qs, u"Level 2"_qs, u"Office 2.01"_qs);
    v_Room->SetRoomSupplyAirflow(150);
    v_Room->SetMaxNoiseRate(35);
    v_Room->Update();
    p = Position(kDQA, 4);
    EXPECT_FALSE(p->Places().Swapped());
    EXPECT_NE(first, v_Room);
}

// ---------------------------------------------------------------------------------------------
// Simulation

TEST_F(RoomScreensTest, SimulationShowsTheSectionAndTheOccupant)
{
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Title()->text(), u"Product Simulation in \"North>Level 1>Office 1.04\""_qs);
    EXPECT_EQ(Texts(s->SectionList()), (QStringList{TBaseMsg::GetUnicodeString(681), TBaseMsg::GetUnicodeString(682)}));
    EXPECT_GE(s->RunCount(), 1);
    EXPECT_FALSE(s->Simulation().Shown().Zones.empty());
    EXPECT_FALSE(s->SpeedGroup()->isHidden());
    EXPECT_TRUE(s->DeltaTGroup()->isHidden());
    // The occupant's average and sound.
    EXPECT_FALSE(s->HumanTable()->item(5, 0)->text().isEmpty());
    EXPECT_FALSE(s->SoundLabel()->text().isEmpty());

    // Season, profile and section select their setting and run again.
    const int runs = s->RunCount();
    s->Winter()->click();
    EXPECT_FALSE(s->SimSetting()->GetForSummer());
    s->TemperatureProfile()->click();
    EXPECT_FALSE(s->SimSetting()->GetForSpeed());
    EXPECT_TRUE(s->SpeedGroup()->isHidden());
    EXPECT_FALSE(s->DeltaTGroup()->isHidden());
    s->SectionList()->setCurrentIndex(1);
    EXPECT_EQ(s->SimSetting()->GetView(), 1);
    EXPECT_EQ(v_Room->GetSimView(), 1);
    EXPECT_EQ(s->RunCount(), runs + 3);
    // The temperature profile shows the occupant's values too, with the temperature's unit.
    EXPECT_FALSE(s->HumanTable()->item(5, 0)->text().isEmpty());
    EXPECT_TRUE(s->HumanTable()->item(5, 1)->text().endsWith(TTemperature::CurrentDimAsString()));
    EXPECT_FALSE(s->SoundLabel()->text().isEmpty());
}

TEST_F(RoomScreensTest, ExportDxfWritesTheSectionShownAndThePlan)
{
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    QTemporaryDir dir;
    auto read = [](const QString& Path) {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The section shown with its jets and the occupant.
    const QString section = dir.filePath(QStringLiteral("section.dxf"));
    s->DxfExport()->SetAskFileName([&] { return section; });
    QTest::mouseClick(s->DxfExport()->Button(), Qt::LeftButton);
    const QByteArray drawing = read(section);
    EXPECT_TRUE(drawing.contains("AC1015"));
    EXPECT_TRUE(drawing.contains("JET-VELOCITY-"));
    EXPECT_TRUE(drawing.contains("OCCUPANT"));
    // A folder that is not there: nothing written.
    s->DxfExport()->SetAskFileName([&] { return dir.filePath(QStringLiteral("gone/section.dxf")); });
    QTest::mouseClick(s->DxfExport()->Button(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone/section.dxf"))));
    // Positioning draws the plan: the devices, no jets.
    QTest::mouseClick(s->BackButton(), Qt::LeftButton);
    QApplication::processEvents();
    TFrm_Positioning* p = Positioning();
    ASSERT_TRUE(p);
    const QString plan = dir.filePath(QStringLiteral("plan.dxf"));
    p->DxfExport()->SetAskFileName([&] { return plan; });
    QTest::mouseClick(p->DxfExport()->Button(), Qt::LeftButton);
    const QByteArray planDrawing = read(plan);
    EXPECT_TRUE(planDrawing.contains("DEVICES"));
    EXPECT_EQ(planDrawing.count("\nINSERT\n"), 4);
    EXPECT_FALSE(planDrawing.contains("JET-"));
}

TEST_F(RoomScreensTest, AirflowSliderRunsOncePerFrameWithTheLastValue)
{
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    QSlider* slider = s->AirflowSlider();
    // Tenths of l/s from 1 m³/h to 1.1 times the room's airflow per device.
    EXPECT_EQ(slider->minimum(), 3);
    EXPECT_EQ(slider->maximum(), int(std::lround(1.1 * 150 / 4 * 10)));
    EXPECT_EQ(s->UnitAirflowReference()->text(), u"[37.5]"_qs);
    const int runs = s->RunCount();
    for (int v = 100; v <= 300; v += 10)
        slider->setValue(v);
    // Nothing ran yet; the labels follow at once.
    EXPECT_EQ(s->RunCount(), runs);
    EXPECT_TRUE(s->RunPending());
    EXPECT_EQ(s->UnitAirflowLabel()->text(), TAirflow::DimValueAsUnitString(30, false, QLatin1Char(' ')));
    EXPECT_EQ(s->UnitAirflowReference()->palette().color(QPalette::WindowText), QColor::fromRgba(0xFFDC143C));
    QTRY_COMPARE(s->RunCount(), runs + 1);
    EXPECT_FALSE(s->RunPending());
    EXPECT_DOUBLE_EQ(s->SimSetting()->GetUnitAirflow(), 30);
    // A value not yet run when the screen is left is kept, and nothing runs any more.
    slider->setValue(200);
    v_Window->EnterStep(Item_Positioning);
    EXPECT_FALSE(s->RunPending());
    EXPECT_DOUBLE_EQ(v_Room->FindSimSetting(3, true, true)->GetUnitAirflow(), 20);
    v_Window->EnterStep(Item_Simulation);
    ASSERT_EQ(Simulation(), s);
    // Reset: the room's airflow per device again, grey.
    QTest::mouseClick(s->ResetAirflowButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(s->SimSetting()->GetUnitAirflow(), 37.5);
    EXPECT_EQ(s->UnitAirflowReference()->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF4A4A4A));
}

TEST_F(RoomScreensTest, ComfortMapFollowsTheLastRunOnly)
{
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    TComfortMapPanel* map = s->ComfortMap();
    ASSERT_TRUE(map);
    map->MakeNow();
    const int fields = map->FieldCount();
    ASSERT_TRUE(map->Field() && !map->Field()->Empty());
    EXPECT_TRUE(map->Field()->Figures().Cooling);
    // Every frame of a slider drag runs the jets; the map waits for the last of them.
    QSlider* slider = s->AirflowSlider();
    for (int v = 100; v <= 300; v += 50) {
        slider->setValue(v);
        s->RunNow();
        EXPECT_TRUE(map->Pending());
    }
    EXPECT_EQ(map->FieldCount(), fields);
    QTRY_COMPARE(map->FieldCount(), fields + 1);
    EXPECT_FALSE(map->Pending());
    // BRISAVENT_SCREENSHOTS=DIR keeps a picture of the screen for the user guide.
    if (const QString dir = qEnvironmentVariable("BRISAVENT_SCREENSHOTS"); !dir.isEmpty())
        s->window()->grab().save(dir + u"/simulation-comfort-map.png"_qs);
    // The season's field: heating, where the ADPI is not the figure.
    QTest::mouseClick(s->Winter(), Qt::LeftButton);
    s->RunNow();
    map->MakeNow();
    ASSERT_TRUE(map->Field());
    EXPECT_FALSE(map->Field()->Figures().Cooling);
    // The quantity and height lists, and the values under the pointer.
    EXPECT_EQ(map->QuantityList()->count(), ComfortQuantityCount);
    EXPECT_EQ(map->HeightList()->count(), 4);
    map->Picture()->repaint();
    const QPoint middle = map->Picture()->rect().center() - QPoint(map->Picture()->width() / 6, 0);
    QTest::mouseMove(map->Picture(), middle);
    QMouseEvent move(QEvent::MouseMove, QPointF(middle), map->Picture()->mapToGlobal(QPointF(middle)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(map->Picture(), &move);
    EXPECT_TRUE(map->PointLabel()->text().contains(u"m/s"_qs)) << map->PointLabel()->text().toStdString();
    // The map as a slice in the 3D picture: it goes with the jets of a run and comes back with the
    // run's field.
    ASSERT_TRUE(s->Projection3D());
    EXPECT_FALSE(s->Projection3D()->GetComfortSlice());
    map->SliceBox()->setChecked(true);
    ASSERT_TRUE(s->Projection3D()->GetComfortSlice());
    slider->setValue(120);
    s->RunNow();
    EXPECT_FALSE(s->Projection3D()->GetComfortSlice());
    map->MakeNow();
    EXPECT_TRUE(s->Projection3D()->GetComfortSlice());
    map->SliceBox()->setChecked(false);
    EXPECT_FALSE(s->Projection3D()->GetComfortSlice());
}

TEST_F(RoomScreensTest, TinyRoomAirflowKeepsTheSliderInOrder)
{
    v_Room->SetRoomSupplyAirflow(0.01);
    v_Room->Update();
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    EXPECT_LE(s->AirflowSlider()->minimum(), s->AirflowSlider()->maximum());
    EXPECT_GE(s->SimSetting()->GetUnitAirflow(), kMinUnitAirflow - 1e-9);
}

// A selection without a quantity (a stored value out of range): the screen, the simulation the
// report and the command line run, the walls and the exports share the room's airflow alike, over
// one device.
TEST_F(RoomScreensTest, NoQuantitySharesTheAirflowAlike)
{
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    v_Room->GetSelSetting(GK_Supply)->SetQuantity(0);
    const double roomAirflow = v_Room->GetRoomSupplyAirflow();
    EXPECT_EQ(AirflowPerDevice(roomAirflow, 0), roomAirflow);
    QTest::mouseClick(s->ResetAirflowButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(s->SimSetting()->GetUnitAirflow(), roomAirflow);
    EXPECT_EQ(s->UnitAirflowReference()->text(), u'[' + TAirflow::DimValueAsString(roomAirflow) + u']');
    EXPECT_DOUBLE_EQ(TSimulationInput::FromRoom(*v_Room, 3, true, true).Shown.Setup.UnitAirflow, roomAirflow);
    ASSERT_FALSE(v_Room->GetMainWall()->GetDevices(GK_Supply).empty());
    for (const auto& device : v_Room->GetMainWall()->GetDevices(GK_Supply))
        EXPECT_DOUBLE_EQ(device->GetAirflow(), roomAirflow);
    for (const TDeviceGroup& group : PlacedDevices(*v_Room))
        if (group.Kind == GK_Supply)
            EXPECT_DOUBLE_EQ(group.UnitAirflow, roomAirflow);
}

TEST_F(RoomScreensTest, ContourFieldsAreClampedSortedAndSwitchedOff)
{
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    auto type = [](QLineEdit* Edit, const QString& Text) {
        Edit->setFocus();
        Edit->selectAll();
        if (Text.isEmpty())
            QTest::keyClick(Edit, Qt::Key_Delete);
        else
            QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    };
    type(s->SpeedField(0), u"0.01"_qs);
    TSimVals speeds = s->SimSetting()->GetSpeeds();
    // 0.05 m/s is the least, and the values stand largest first.
    EXPECT_DOUBLE_EQ(speeds[2], 0.05);
    EXPECT_GE(speeds[0], speeds[1]);
    EXPECT_GE(speeds[1], speeds[2]);
    // An empty field switches its contour off.
    type(s->SpeedField(1), QString());
    speeds = s->SimSetting()->GetSpeeds();
    EXPECT_EQ(std::count(speeds.begin(), speeds.end(), 0.0), 2);
    EXPECT_TRUE(s->SpeedField(3)->text().isEmpty());
    // Text that is no number changes nothing.
    type(s->SpeedField(0), u"fast"_qs);
    EXPECT_EQ(s->SimSetting()->GetSpeeds(), speeds);
    // Stored for every velocity setting.
    EXPECT_EQ(v_Room->FindSimSetting(1, false, true)->GetSpeeds(), speeds);
    // Temperature differences: at most 15 K.
    s->TemperatureProfile()->click();
    type(s->DeltaTField(3), u"99"_qs);
    EXPECT_DOUBLE_EQ(s->SimSetting()->GetDeltaTs()[0], 15);
}

TEST_F(RoomScreensTest, FahrenheitTemperatureListsStoreCelsius)
{
    TTemperature::SetCurrentIndex(1);
    ASSERT_EQ(TTemperature::CurrentDimAsString(), u"°F"_qs);
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    QComboBox* room = s->RoomTempList();
    EXPECT_EQ(room->itemText(0).toStdString(), "50");
    EXPECT_EQ(room->itemText(room->count() - 1).toStdString(), "104");
    EXPECT_EQ(room->currentText().toStdString(), "79"); // 26 °C
    room->setCurrentIndex(room->findText(u"77"_qs));
    EXPECT_NEAR(s->SimSetting()->GetRoomTemp(), 25, 1e-9);
    EXPECT_NEAR(v_Room->FindSimSetting(1, true, false)->GetRoomTemp(), 25, 1e-9);
    // The room's own temperature differs now: its label is red.
    s->RunNow();
}

TEST_F(RoomScreensTest, DraggingTheFigureMovesTheOccupantWithoutRerunning)
{
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    s->Picture2D()->repaint();
    const Cls_SimSetting& setting = *s->SimSetting();
    const double x0 = setting.GetHumanPos();
    const TIntersections before = s->Simulation().Human().GetSimResults();
    const int runs = s->RunCount();
    const QPointF from = s->SectionPixel(x0 + 0.3, 1.0);
    const QPointF to = s->SectionPixel(x0 + 1.5, 1.0);
    Drag(s->Picture2D(), from, to);
    EXPECT_EQ(s->RunCount(), runs);
    EXPECT_FALSE(s->RunPending());
    EXPECT_GT(setting.GetHumanPos(), x0 + 1.0);
    const TIntersections after = s->Simulation().Human().GetSimResults();
    bool changed = false;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i].IsSet() && (after[i].SpeedAtPoint != before[i].SpeedAtPoint || after[i].TempAtPoint != before[i].TempAtPoint))
            changed = true;
    EXPECT_TRUE(changed);
    EXPECT_EQ(s->Simulation().Human().GetSimOffset(), setting.GetHumanPos());
}

TEST_F(RoomScreensTest, SimulationTrackBarsStoreTheNegatedValue)
{
    TFrm_Simulation* s = Simulate();
    ASSERT_TRUE(s);
    s->Turn()->Bar(2)->setValue(20);
    EXPECT_DOUBLE_EQ(v_Room->GetRotateSimZ(), -20);
    EXPECT_DOUBLE_EQ(v_Room->GetRotatePosZ(), 0);
    ASSERT_TRUE(s->Projection3D()->GetRoomBox());
    EXPECT_FLOAT_EQ(s->Projection3D()->GetRoomBox()->RotationAngle.z(), -20);
}

// The road a new user takes: a sized product, rows changed and a section dragged, then the
// simulation with another season and profile, the slider moved and the figure dragged.
TEST_F(RoomScreensTest, FromASizedProductToTheSimulation)
{
    TFrm_Positioning* p = Position(kDQA, 4);
    ASSERT_TRUE(p);
    Choose(p->RowsList(), 2);
    p->Picture2D()->repaint();
    Cls_Wall* ceiling = v_Room->FindWall(0);
    Cls_Section* row = nullptr;
    for (const auto& sec : ceiling->GetRows(GK_Supply))
        if (!row || sec->GetDistanceFromRefWall() < row->GetDistanceFromRefWall())
            row = sec.get();
    ASSERT_TRUE(row);
    const double y0 = row->GetDistanceFromRefWall();
    const double x = v_Room->GetWidth() / 2;
    Drag(p->Picture2D(), p->SurfacePixel(x, y0), p->SurfacePixel(x, y0 - 0.2));
    EXPECT_NEAR(row->GetDistanceFromRefWall(), y0 - 0.2, 0.051);
    EXPECT_EQ(v_Room->CheckDevicePositions(), 0);
    QTest::mouseClick(p->Picture2D(), Qt::LeftButton, {}, p->SurfacePixel(x, row->GetDistanceFromRefWall()).toPoint());
    Shot(u"positioning"_qs);
    // The 3D room in the large place, turned by the track bars.
    QTest::mouseClick(p->SwapViewsButton(), Qt::LeftButton);
    p->Turn()->Bar(0)->setValue(-20);
    p->Turn()->Bar(1)->setValue(-35);
    Shot(u"positioning-3d"_qs);
    QTest::mouseClick(p->SwapViewsButton(), Qt::LeftButton);
    QTest::mouseClick(p->ContinueButton(), Qt::LeftButton);
    TFrm_Simulation* s = Simulation();
    ASSERT_TRUE(s);
    s->Winter()->click();
    s->Summer()->click();
    s->TemperatureProfile()->click();
    s->VelocityProfile()->click();
    s->AirflowSlider()->setValue(s->AirflowSlider()->value() - 50);
    s->RunNow();
    s->Picture2D()->repaint();
    const double x0 = s->SimSetting()->GetHumanPos();
    Drag(s->Picture2D(), s->SectionPixel(x0 + 0.3, 1.0), s->SectionPixel(x0 + 0.8, 1.0));
    EXPECT_GT(s->SimSetting()->GetHumanPos(), x0);
    Shot(u"simulation"_qs);
    QTest::mouseClick(s->BackButton(), Qt::LeftButton);
    EXPECT_EQ(Screen(), u"FPositioning");
}

TEST_F(RoomScreensTest, TheScreensSpeakTheUsersLanguage)
{
    TPreferences::SetLanguage(u"FR"_qs);
    v_Window->TranslateMain();
    TFrm_Positioning* p = Position(kDQA, 4);
    ASSERT_TRUE(p);
    const auto fr = [](const char16_t* English) { return TTranslation::TermFor(QString::fromUtf16(English), 1, 2); };
    EXPECT_EQ(p->SwapViewsButton()->text(), fr(u"Swap views"));
    EXPECT_EQ(p->RotateBox()->text(), fr(u"Rotate diffusers"));
    EXPECT_EQ(p->RowsCaption()->text(), fr(u"Rows"));
    EXPECT_EQ(p->MountingList()->itemText(0), fr(u"Ceiling"));
    EXPECT_EQ(p->ViewList()->itemText(0), fr(u"Top view"));
    EXPECT_TRUE(p->Title()->text().startsWith(TMessageCatalogue::GetUnicodeString(483, nullptr, 2).left(10)));
    p->RowsList()->setCurrentIndex(p->RowsList()->findData(2));
    QTest::mouseClick(p->ContinueButton(), Qt::LeftButton);
    TFrm_Simulation* s = Simulation();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->VelocityProfile()->text(), fr(u"Velocity profile"));
    EXPECT_EQ(s->ResetAirflowButton()->text(), fr(u"Reset airflow"));
    EXPECT_EQ(s->HumanTable()->horizontalHeaderItem(0)->text(), fr(u"Velocity"));
    EXPECT_EQ(s->HumanTable()->verticalHeaderItem(5)->text(), fr(u"Average"));
    EXPECT_EQ(s->SectionList()->itemText(0), TMessageCatalogue::GetUnicodeString(681, nullptr, 2));
}

} // namespace
