// The Product step on the sample catalogue: the category screen (markets, installation types,
// categories, sub-categories, the lookup), the range list and the sizing screen, reached through
// the main window from a room of an open project, driven with the mouse and the keyboard.

#include "CatalogueShellFixture.h"

#include "ClSelSetting.h"
#include "Frame_DimProduct.h"
#include "Frame_Product.h"
#include "Frame_RangeList.h"
#include "Frame_ShortMessage.h"
#include "Frame_Usage.h"
#include "MessageNumbers.h"
#include "Translation.h"
#include "Units.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <array>

using namespace brisavent;
using namespace brisavent::test;
using Step = TFrm_Brisavent::TStep;

namespace {

// Product identities of the sample catalogue.
constexpr int kDQA = 1, kDQF = 2, kTWR300 = 11, kTWR400 = 12, kTWQ = 15, kDVC = 29, kDQX = 36, kXCG = 43;

// Fixture for the Product step. Each test starts from a room whose supply and exhaust airflows are
// 151.5, with summer temperatures of 24 for the room and 16 for the jet. The helpers fetch the
// current screen as its own type, press buttons and rows with the mouse and keys, and write the
// room's supply choice straight into its stored selection.
class ProductStepTest : public CatalogueShellTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it provides v_Room and v_Window. Update stores the
        // values, so a room later rebuilt from its id, as Cls_Room(v_Room->GetID()) does, reads
        // back 151.5, 24 and 16.
        CatalogueShellTest::SetUp();
        v_Room->SetRoomSupplyAirflow(151.5);
        v_Room->SetRoomExhaustAirflow(151.5);
        v_Room->SetRoomSummerTemp(24);
        v_Room->SetJetSummerTemp(16);
        v_Room->Update();
        // Activate is called only after the room values are stored, so whatever it shows starts
        // from them.
        Activate();
    }

    TFrm_Product* Categories() const
    {
        // Each accessor first checks the screen name, which adds a non-fatal failure when it
        // differs. The dynamic_cast then gives nullptr for a screen of another type, which is why
        // the callers ASSERT_NE against nullptr before using the result.
        EXPECT_EQ(Screen(), u"FProduct");
        return dynamic_cast<TFrm_Product*>(v_Window->CurrentScreen());
    }
    TFrm_RangeList* Ranges() const
    {
        EXPECT_EQ(Screen(), u"FRangeList");
        return dynamic_cast<TFrm_RangeList*>(v_Window->CurrentScreen());
    }
    TFrm_DimProduct* Sizing() const
    {
        EXPECT_EQ(Screen(), u"FDimProduct");
        return dynamic_cast<TFrm_DimProduct*>(v_Window->CurrentScreen());
    }
    // The room opened and the sizing of the range of record Id shown.
    TFrm_DimProduct* SizeRange(int Id, int GrillKind = GK_Supply)
    {
        // The room is opened before the range so that the range is sized against this room.
        // Returning through Sizing turns a wrong screen into a failure and a null pointer.
        v_Window->OpenRoom(v_Room);
        v_Window->OpenRange(TProductCatalogue::GetRange(GrillKind, Id));
        return Sizing();
    }
    // Both helpers click at the centre of the widget's own rect, in the widget's local
    // coordinates.
    static void Click(QWidget* Control) { QTest::mouseClick(Control, Qt::LeftButton, {}, Control->rect().center()); }
    static void DoubleClick(QWidget* Control) { QTest::mouseDClick(Control, Qt::LeftButton, {}, Control->rect().center()); }
    // Row is a row of the sizing list and Column one of the TFrm_SelProduct Col_ constants.
    static QString Cell(TFrm_DimProduct* S, int Row, int Column) { return S->Rows()->Row(Row).Text(Column); }
    static QPoint RowPoint(TFrm_DimProduct* S, int Row)
    {
        // The point is the centre of the row's Col_Size cell in viewport coordinates, so clicks
        // must go to the table's viewport and not to the table.
        return S->Table()->visualRect(S->Rows()->index(Row, TFrm_SelProduct::Col_Size)).center();
    }
    static void ClickRow(TFrm_DimProduct* S, int Row)
    {
        // Pending events run first so that the row geometry is current before the point is taken,
        // for example right after a quantity change has listed new rows.
        QApplication::processEvents();
        QTest::mouseClick(S->Table()->viewport(), Qt::LeftButton, {}, RowPoint(S, Row));
    }
    // As the mouse sends it: press and release, press, double click and release.
    static void DoubleClickRow(TFrm_DimProduct* S, int Row)
    {
        QApplication::processEvents();
        QWidget* viewport = S->Table()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPoint(S, Row));
        QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(S, Row));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPoint(S, Row));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(S, Row));
    }
    // Focus is set first because screens move focus on from the field that committed, as
    // MaxNRField hands it to AirflowField. The field is cleared so the text replaces the old
    // value, and Return commits it. Tests then read the field back to see any change the screen
    // made, such as a snapped size or an appended star.
    static void Type(QLineEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        Edit->clear();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    }
    // The names are taken in the flow's order, so comparisons with a QStringList also check the
    // order.
    static QStringList Names(const TTileFlow* Flow)
    {
        QStringList names;
        for (const TFrm_ProductTile* t : Flow->Tiles())
            names << t->NameButton()->text();
        return names;
    }
    // This returns the first tile whose name button shows Name. On no match it records a non-fatal
    // failure and returns nullptr, so callers must assert before using it.
    static TFrm_ProductTile* Tile(const TTileFlow* Flow, const QString& Name)
    {
        for (TFrm_ProductTile* t : Flow->Tiles())
            if (t->NameButton()->text() == Name)
                return t;
        ADD_FAILURE() << "no tile " << Name.toStdString();
        return nullptr;
    }
    // The room's supply choice, stored as the sizing screen stores it.
    void Choose(int ProductId, int Quantity, const QString& Size = {})
    {
        // Writes the choice into the room's supply selection and saves it with Update, without
        // going through the sizing screen.
        Cls_SelSetting* s = v_Room->FindSelSetting(GK_Supply);
        s->SetProductId(ProductId);
        s->SetQuantity(Quantity);
        s->SetSize(Size);
        s->Update();
    }
    // The error bar's text, empty when it is hidden.
    QString Notice() const { return v_Window->ShortError()->isHidden() ? QString() : v_Window->ShortError()->Text(); }
};

} // namespace

TEST_F(ProductStepTest, ProductsTotalPerMarket)
{
    // A fresh room opens on the categories for supply, in market 1, with 31 sub-segments and no
    // application button checked.
    v_Window->OpenRoom(v_Room);
    TFrm_Product* screen = Categories();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GrillKind(), GK_Supply);
    EXPECT_EQ(screen->Segment(), 1);
    // No application chosen means all of them.
    EXPECT_EQ(screen->SubSegments(), 31);
    for (int app = 1; app <= 5; ++app)
        EXPECT_FALSE(screen->ApplicationButton(app)->isChecked()) << app;
    EXPECT_TRUE(screen->Applications()->isVisible());
    // The counts are those of the catalogue queries; the applications show for tertiary only.
    struct Case {
        int Segment;
        const char* Count;
        std::array<bool, 4> Mountings; // ceiling, wall, floor, duct enabled
    };
    // Mountings[m - 1] belongs to mounting button m. Market 3, for example, enables only the
    // ceiling. Market 1 comes last, so the application checks that follow run with market 1
    // chosen.
    const Case cases[] = {{2, "11", {true, true, false, true}}, {3, "2", {true, false, false, false}},
                          {4, "40", {true, true, true, true}}, {1, "37", {true, true, true, true}}};
    for (const Case& c : cases) {
        // Failures inside the loop report which market was being checked.
        SCOPED_TRACE(c.Segment);
        Click(screen->SegmentButton(c.Segment));
        EXPECT_EQ(screen->Segment(), c.Segment);
        EXPECT_EQ(screen->ProductCount()->text(), QLatin1String(c.Count));
        // The count is shown in the product blue in every market.
        EXPECT_EQ(screen->ProductCount()->palette().color(QPalette::WindowText), Argb(kProductBlue));
        EXPECT_EQ(screen->Applications()->isVisible(), c.Segment == 1);
        for (int m = 1; m <= 4; ++m)
            EXPECT_EQ(screen->MountingButton(m)->isEnabled(), c.Mountings[size_t(m - 1)]) << m;
        // The market is kept in the room's supply selection.
        EXPECT_EQ(v_Room->GetSelSetting(GK_Supply)->GetSelSegment(), c.Segment);
    }
    // Every application chosen, then none again: all of them either way.
    for (int app = 1; app <= 5; ++app)
        Click(screen->ApplicationButton(app));
    // Five applications checked give the same 31 sub-segments as none.
    EXPECT_EQ(screen->SubSegments(), 31);
    EXPECT_EQ(screen->ProductCount()->text(), u"37");
    for (int app = 1; app <= 5; ++app)
        Click(screen->ApplicationButton(app));
    EXPECT_EQ(screen->SubSegments(), 31);
    EXPECT_EQ(screen->ProductCount()->text(), u"37");
    // Kitchens alone: the one kitchen range, on the ceiling.
    Click(screen->ApplicationButton(5));
    EXPECT_EQ(screen->ProductCount()->text(), u"1");
    EXPECT_EQ(screen->Mounting(), 1);
    // The list is compared as a whole, so it must hold that one sub-category and nothing else.
    EXPECT_EQ(Names(screen->SubCategories()), QStringList{u"Linear diffusers"_qs});
}

TEST_F(ProductStepTest, AWallAndCeilingRangeIsOfferedUnderBoth)
{
    v_Window->OpenRoom(v_Room);
    TFrm_Product* screen = Categories();
    ASSERT_NE(screen, nullptr);
    // Market 4 is chosen first; after the click on the wall mounting, the categories offered are
    // read from the tiles in their order.
    Click(screen->SegmentButton(4));
    // Categories in rows of five, ascending; the first row takes four when the displacement units
    // are offered.
    Click(screen->MountingButton(2));
    std::vector<int> shown;
    for (TFrm_Category* tile : screen->CategoryTiles())
        shown.push_back(tile->Category());
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 10, 13}));
    // Category 13 is pinned to the layout container named TCatLay1.
    EXPECT_EQ(screen->CategoryTile(13)->parentWidget()->objectName(), u"TCatLay1");
    // The category chosen on the ceiling is offered on the wall too, and stays.
    EXPECT_TRUE(screen->CategoryTile(2)->isChecked());
    EXPECT_FALSE(screen->CategoryTile(1)->isChecked());
    // Ceiling first, then wall. On the ceiling pass the linear sub-category is not yet chosen and
    // Continue is disabled. Clicking it chooses it, Continue opens the range list, and Back
    // returns. On the wall pass that choice is still there, so Continue is enabled before any
    // click.
    for (int mounting : {1, 2}) {
        SCOPED_TRACE(mounting);
        Click(screen->MountingButton(mounting));
        // SelectCategory is called directly so that category 2 is current after the mounting
        // switch, whatever the switch left chosen.
        screen->CategoryTile(2)->SelectCategory();
        EXPECT_EQ(screen->Category(), 2);
        EXPECT_TRUE(screen->CategoryTile(2)->isChecked());
        TFrm_ProductTile* linear = Tile(screen->SubCategories(), u"Linear diffusers"_qs);
        ASSERT_NE(linear, nullptr);
        // Coming back, the sub-category chosen before is still chosen.
        EXPECT_EQ(screen->ContinueButton()->isEnabled(), mounting == 2);
        EXPECT_EQ(linear->IsSelected(), mounting == 2);
        Click(linear);
        EXPECT_TRUE(linear->IsSelected());
        ASSERT_TRUE(screen->ContinueButton()->isEnabled());
        Click(screen->ContinueButton());
        TFrm_RangeList* ranges = Ranges();
        ASSERT_NE(ranges, nullptr);
        // On failure the message lists every range name that was shown.
        EXPECT_TRUE(Names(ranges->Ranges()).contains(u"LDA"_qs)) << Names(ranges->Ranges()).join(u',').toStdString();
        // Back returns to the categories for the next mounting.
        Click(ranges->BackButton());
    }
}

TEST_F(ProductStepTest, TheLookupAppendsAStarAndOpensTheRangeItFinds)
{
    v_Window->OpenRoom(v_Room);
    TFrm_Product* screen = Categories();
    ASSERT_NE(screen, nullptr);
    // The spaces around the text are dropped before the star is appended, so "  DQ " becomes
    // "DQ*".
    Type(screen->RangeEdit(), u"  DQ "_qs);
    EXPECT_EQ(screen->RangeEdit()->text(), u"DQ*");
    QStringList found;
    for (int i = 0; i < screen->Matches()->count(); ++i)
        found << screen->Matches()->item(i)->text();
    // In any state, the withdrawn one too.
    EXPECT_EQ(found, (QStringList{u"DQA"_qs, u"DQF-600"_qs, u"DQX_Old"_qs}));
    // The first match is made current. Each item carries a name in its UserRole, and the third
    // item, at index 2, carries LookupR2.
    EXPECT_EQ(screen->Matches()->currentRow(), 0);
    EXPECT_EQ(screen->Matches()->item(2)->data(Qt::UserRole).toString(), u"LookupR2");
    // A star typed is kept as it is; the keyboard opens the range chosen.
    Type(screen->RangeEdit(), u"DQF*"_qs);
    EXPECT_EQ(screen->RangeEdit()->text(), u"DQF*");
    ASSERT_EQ(screen->Matches()->count(), 1);
    // With a single match, focus moves into the list, so Return there opens the range.
    EXPECT_TRUE(screen->Matches()->hasFocus());
    QTest::keyClick(screen->Matches(), Qt::Key_Return);
    TFrm_DimProduct* sizing = Sizing();
    ASSERT_NE(sizing, nullptr);
    // kDQF is 2 in the sample catalogue.
    EXPECT_EQ(sizing->Range()->GetID(), kDQF);
    // The sizing's Back goes to the categories, since no range list was passed.
    Click(sizing->BackButton());
    EXPECT_EQ(Screen(), u"FProduct");
}

TEST_F(ProductStepTest, TheRoomsWithdrawnRangeIsListedFirstInItsStateColour)
{
    // A stored supply choice makes the room open on positioning, so the product step has to be
    // entered explicitly.
    Choose(kDQX, 1);
    v_Window->OpenRoom(v_Room);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Positioning);
    v_Window->EnterStep(TFrm_Brisavent::Item_Product);
    TFrm_Product* screen = Categories();
    ASSERT_NE(screen, nullptr);
    // A withdrawn range does not set the filters.
    EXPECT_EQ(screen->CurrentSubCat(), nullptr);
    // The market, mounting and category are chosen by hand, because the room's range set none of
    // them.
    Click(screen->SegmentButton(4));
    Click(screen->MountingButton(1));
    screen->CategoryTile(3)->SelectCategory();
    TFrm_ProductTile* square = Tile(screen->SubCategories(), u"Square diffusers"_qs);
    ASSERT_NE(square, nullptr);
    // A double click on a sub-category goes straight to the range list, without Continue.
    DoubleClick(square);
    TFrm_RangeList* ranges = Ranges();
    ASSERT_NE(ranges, nullptr);
    EXPECT_EQ(Names(ranges->Ranges()), (QStringList{u"DQX_Old"_qs, u"DQA"_qs, u"DQF-600"_qs}));
    const TFrm_ProductTile* old = ranges->Ranges()->Tiles().front();
    // The withdrawn range gets the abolished fill, is already chosen, and so enables Continue,
    // while the next tile stays white.
    EXPECT_EQ(old->StateColor(), Argb(kAbolishedFill));
    EXPECT_TRUE(old->IsSelected());
    EXPECT_EQ(ranges->Ranges()->Tiles()[1]->StateColor(), QColor(Qt::white));
    EXPECT_TRUE(ranges->ContinueButton()->isEnabled());
    // The second tile is named RFrame2 and sits in the row container named RangeRow1.
    EXPECT_EQ(ranges->Ranges()->Tiles()[1]->objectName(), u"RFrame2");
    EXPECT_EQ(ranges->Ranges()->Tiles()[1]->parentWidget()->objectName(), u"RangeRow1");
}

TEST_F(ProductStepTest, AKnownSizingRowShowsItsValues)
{
    // With two units chosen, the sizing opens with 2 in the quantity box and the DQF row.
    Choose(kDQF, 2);
    TFrm_DimProduct* screen = SizeRange(kDQF);
    ASSERT_NE(screen, nullptr);
    // A one-size range is sized by quantity only; the stored quantity is chosen.
    EXPECT_FALSE(screen->SizesMode()->isEnabled());
    EXPECT_TRUE(screen->QuantityMode()->isChecked());
    EXPECT_EQ(screen->QuantityBox()->currentText(), u"2");
    ASSERT_EQ(screen->Rows()->Count(), 1);
    // The airflow column is the room's 151.5 l/s shared by the two units: 75.75, shown as 75.8.
    const std::pair<int, const char*> expected[] = {
        {TFrm_SelProduct::Col_Quantity, "2"},  {TFrm_SelProduct::Col_Size, "595 x 595"}, {TFrm_SelProduct::Col_Ak, "0.0280 m²"},
        {TFrm_SelProduct::Col_Airflow, "75.8 l/s"}, {TFrm_SelProduct::Col_Vk, "2.71 m/s"}, {TFrm_SelProduct::Col_XVt, "1.99 m"},
        {TFrm_SelProduct::Col_LwA, "36.7 dB(A)"}, {TFrm_SelProduct::Col_UnitNR, "NR 32"}, {TFrm_SelProduct::Col_RoomNR, "NR 35"},
        {TFrm_SelProduct::Col_DeltaP, "20.5 Pa"}};
    for (const auto& [column, text] : expected)
        EXPECT_EQ(Cell(screen, 0, column), QString::fromUtf8(text)) << column;
    // 34.69 is below the limit of 35 although it shows as NR 35.
    EXPECT_NEAR(screen->Rows()->Row(0).GetDiffuserDims().RoomNR, 34.69, 0.005);
    EXPECT_FALSE(screen->Rows()->Row(0).RoomNRIsRed());
    // By default the column shows X under the header X.
    EXPECT_EQ(screen->Rows()->headerData(TFrm_SelProduct::Col_XVt, Qt::Horizontal, Qt::DisplayRole).toString(), u"X");
    // The header explains the column under the mouse.
    QHeaderView* header = screen->Table()->horizontalHeader();
    // The mouse is moved 5 pixels into the Ak section of the header, and the explanation bar then
    // shows message 390.
    QTest::mouseMove(header->viewport(), QPoint(header->sectionViewportPosition(TFrm_SelProduct::Col_Ak) + 5, 5));
    EXPECT_EQ(v_Window->ShortExplain()->Text(), TBaseMsg::GetUnicodeString(390));
    // A limit of 34 is reached: red.
    Type(screen->MaxNRField(), u"34"_qs);
    EXPECT_EQ(v_Room->GetMaxNoiseRate(), 34);
    EXPECT_TRUE(screen->AirflowField()->hasFocus());
    ASSERT_EQ(screen->Rows()->Count(), 1);
    EXPECT_TRUE(screen->Rows()->Row(0).RoomNRIsRed());
    EXPECT_EQ(screen->Rows()->data(screen->Rows()->index(0, TFrm_SelProduct::Col_RoomNR), Qt::ForegroundRole).value<QColor>(),
              Argb(kProductRed));
    // Vt at a distance X instead: 2 m by default.
    Click(screen->CalcVt());
    EXPECT_EQ(screen->ValueField()->text(), u"2.00");
    EXPECT_EQ(screen->Rows()->headerData(TFrm_SelProduct::Col_XVt, Qt::Horizontal, Qt::DisplayRole).toString(), u"Vt");
    EXPECT_EQ(Cell(screen, 0, TFrm_SelProduct::Col_XVt), u"0.25 m/s");
}

TEST_F(ProductStepTest, ChoosingARowStoresItAndContinuesToPositioning)
{
    TFrm_DimProduct* screen = SizeRange(kDQA);
    ASSERT_NE(screen, nullptr);
    ASSERT_GT(screen->Rows()->Count(), 2);
    // No choice is stored, so nothing is selected and Continue starts disabled.
    EXPECT_FALSE(screen->ContinueButton()->isEnabled());
    ClickRow(screen, 1);
    // The row's dims are copied before any relisting, to compare with what the click stored.
    const TSelProductDims chosen = screen->Rows()->Row(1).GetDiffuserDims();
    EXPECT_TRUE(screen->Rows()->Row(1).IsSelected());
    EXPECT_TRUE(screen->ContinueButton()->isEnabled());
    const Cls_SelSetting* setting = v_Room->GetSelSetting(GK_Supply);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->GetProductId(), kDQA);
    EXPECT_EQ(setting->GetQuantity(), 1);
    EXPECT_EQ(setting->GetLength(), chosen.Length);
    EXPECT_EQ(setting->GetSize(), chosen.DeviceSize);
    // A stored size is the row's length and width joined by " x ".
    EXPECT_EQ(chosen.DeviceSize, QStringLiteral("%1 x %2").arg(chosen.Length).arg(chosen.Width));
    // Listed again, the stored row is the one marked.
    QTest::keyClick(screen->QuantityBox(), Qt::Key_Down);
    EXPECT_EQ(screen->QuantityBox()->currentText(), u"2");
    EXPECT_FALSE(screen->ProductSelected());
    // A digit key does not change the quantity in the box.
    QTest::keyClick(screen->QuantityBox(), Qt::Key_7); // typing picks nothing
    EXPECT_EQ(screen->QuantityBox()->currentText(), u"2");
    // Up goes back to quantity 1, and the stored row, row 1, is marked again and re-enables
    // Continue.
    QTest::keyClick(screen->QuantityBox(), Qt::Key_Up);
    EXPECT_TRUE(screen->Rows()->Row(1).IsSelected());
    EXPECT_TRUE(screen->ContinueButton()->isEnabled());
    // The keyboard chooses a row and goes on.
    screen->Table()->setFocus();
    // Return on the current row 0 chooses it and moves on to positioning, replacing the length
    // chosen earlier.
    screen->Table()->setCurrentIndex(screen->Rows()->index(0, 0));
    QTest::keyClick(screen->Table(), Qt::Key_Return);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Positioning);
    EXPECT_EQ(v_Room->GetSelSetting(GK_Supply)->GetLength(), screen->Rows()->Row(0).GetDiffuserDims().Length);
}

TEST_F(ProductStepTest, AnotherSizeTakesTheLayoutAwayUntilItIsPlacedAgain)
{
    // One DQA 600 x 600 in the middle of the ceiling, stored as another session left it.
    Cls_SelSetting* setting = v_Room->FindSelSetting(GK_Supply);
    // Mounting 1 with one row and a 600 by 600 size, saved so that the layout can be built from
    // the stored room.
    setting->SetProductId(kDQA);
    setting->SetQuantity(1);
    setting->SetMounting(1);
    setting->SetRows(1);
    setting->SetLength(600);
    setting->SetWidth(600);
    setting->Update();
    {
        // A second room object is built from the same id, and the devices are placed on its grid.
        // It is destroyed at the end of the block, before the window opens the room.
        Cls_Room stored(v_Room->GetID());
        Cls_SelSetting* s = stored.FindSelSetting(GK_Supply);
        int rows = 0, cols = 0;
        stored.FindRowsAndCols(*s, rows, cols);
        stored.AddWalls(GK_Supply, *s, rows, cols);
    }
    v_Window->OpenRoom(v_Room);
    // Placed devices make the room open at simulation.
    ASSERT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Simulation);
    v_Window->OpenRange(TProductCatalogue::GetRange(GK_Supply, kDQA));
    TFrm_DimProduct* screen = Sizing();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(v_Room->GetDeviceCount(), 1) << "opening the room's own range keeps its layout";
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Simulation));
    ASSERT_GT(screen->Rows()->Count(), 0);
    // Choosing a row of another size clears the placed device and disables every step after
    // positioning.
    ClickRow(screen, 0);
    EXPECT_EQ(v_Room->GetDeviceCount(), 0);
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Positioning));
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Simulation));
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Reporting));
    const Cls_SelSetting* chosen = v_Room->FindSelSetting(GK_Supply);
    // The new quantity and length are kept to check that redo restores them.
    const std::pair<int, int> size{chosen->GetQuantity(), chosen->GetLength()};
    // The choice is one edit: undo gives back the size and its placed device, redo takes it again.
    v_Window->UndoEdit(false);
    EXPECT_EQ(v_Room->GetDeviceCount(), 1);
    EXPECT_EQ(v_Room->FindSelSetting(GK_Supply)->GetLength(), 600);
    EXPECT_TRUE(Enabled(TFrm_Brisavent::Item_Simulation));
    v_Window->UndoEdit(true);
    EXPECT_EQ(v_Room->GetDeviceCount(), 0);
    EXPECT_EQ((std::pair{v_Room->FindSelSetting(GK_Supply)->GetQuantity(), v_Room->FindSelSetting(GK_Supply)->GetLength()}), size);
    EXPECT_FALSE(Enabled(TFrm_Brisavent::Item_Simulation));
}

TEST_F(ProductStepTest, ATypedSizeSnapsToTheNearestCatalogueSize)
{
    TFrm_DimProduct* screen = SizeRange(kTWR300);
    ASSERT_NE(screen, nullptr);
    // The range must offer sizes; the failure message names its four diameters.
    ASSERT_TRUE(screen->SizesMode()->isEnabled()) << "the swirl diffusers come in four diameters";
    Click(screen->SizesMode());
    EXPECT_TRUE(screen->UserLength()->isEnabled());
    // A round range takes a length only, so the width field is hidden.
    EXPECT_FALSE(screen->UserWidth()->isVisible());
    // 300, 400, 500 and 600 mm: 360 is nearer 400; 350 lies halfway, and the first record wins.
    const std::pair<const char*, const char*> cases[] = {{"360", "400"}, {"350", "300"}, {"580", "600"}, {"9000", "600"}};
    for (const auto& [typed, snapped] : cases) {
        Type(screen->UserLength(), QLatin1String(typed));
        EXPECT_EQ(screen->UserLength()->text(), QLatin1String(snapped)) << typed;
        // Ten rows of that diameter, for 1 to 10 units.
        ASSERT_EQ(screen->Rows()->Count(), 10) << typed;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(Cell(screen, i, TFrm_SelProduct::Col_Quantity), QString::number(i + 1));
            EXPECT_EQ(Cell(screen, i, TFrm_SelProduct::Col_Size), QLatin1String(snapped));
            EXPECT_EQ(screen->Rows()->Row(i).GetDiffuserDims().Diameter, QString::fromLatin1(snapped).toInt());
        }
    }
    // A rectangular range snaps up to its own step within a record: 170 -> 200.
    v_Window->OpenRange(TProductCatalogue::GetRange(GK_Supply, 3));
    screen = Sizing();
    Click(screen->SizesMode());
    Type(screen->UserLength(), u"170"_qs);
    Type(screen->UserWidth(), u"120"_qs);
    EXPECT_EQ(screen->UserLength()->text(), u"200");
    EXPECT_EQ(screen->UserWidth()->text(), u"150");
    EXPECT_EQ(Cell(screen, 0, TFrm_SelProduct::Col_Size), u"200 x 150");
}

TEST_F(ProductStepTest, ACornerUnitRefusesAQuantityItCannotSimulate)
{
    TFrm_DimProduct* screen = SizeRange(kDVC);
    ASSERT_NE(screen, nullptr);
    // Two units: a valid choice, stored with the unit's installed sizes.
    screen->QuantityBox()->setCurrentIndex(1);
    ASSERT_EQ(screen->Rows()->Count(), 1);
    ClickRow(screen, 0);
    const Cls_SelSetting* setting = v_Room->GetSelSetting(GK_Supply);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->GetQuantity(), 2);
    EXPECT_EQ(setting->GetProductId(), kDVC);
    // The stored length of 1000, diameter of 800 and size of "400 x 1000" are the unit's installed
    // sizes for two units.
    EXPECT_EQ(setting->GetLength(), 1000);
    EXPECT_EQ(setting->GetDiam(), 800);
    EXPECT_EQ(setting->GetSize(), u"400 x 1000");
    // Three units: listed, but refused.
    screen->QuantityBox()->setFocus();
    // Down moves to three units, which raises message 120 and leaves Continue disabled while the
    // row is still listed.
    QTest::keyClick(screen->QuantityBox(), Qt::Key_Down);
    EXPECT_EQ(Notice(), TBaseMsg::GetUnicodeString(120));
    ASSERT_EQ(screen->Rows()->Count(), 1);
    EXPECT_FALSE(screen->ContinueButton()->isEnabled());
    // The bar is cleared so that the next check proves the click on the row raised the message
    // again.
    v_Window->ShortError()->ShowErrorMessage(0);
    ClickRow(screen, 0);
    EXPECT_EQ(Notice(), TBaseMsg::GetUnicodeString(120));
    EXPECT_FALSE(screen->Rows()->Row(0).IsSelected());
    EXPECT_FALSE(screen->ContinueButton()->isEnabled());
    // A double click on the refused row does not leave the sizing screen.
    DoubleClickRow(screen, 0);
    EXPECT_EQ(Screen(), u"FDimProduct");
    // The earlier choice stands.
    EXPECT_EQ(setting->GetQuantity(), 2);
    EXPECT_EQ(setting->GetProductId(), kDVC);
    // The room reloaded from its id still holds quantity 2.
    Cls_Room stored(v_Room->GetID());
    EXPECT_EQ(stored.FindSelSetting(GK_Supply)->GetQuantity(), 2);
}

TEST_F(ProductStepTest, AOneSizeRectangularRangeHasOneFixedRowPerQuantity)
{
    TFrm_DimProduct* screen = SizeRange(kTWQ);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->SizesMode()->isEnabled());
    EXPECT_TRUE(screen->QuantityMode()->isChecked());
    for (int quantity = 1; quantity <= 20; ++quantity) {
        // Index quantity - 1 selects that quantity, from 1 up to 20.
        screen->QuantityBox()->setCurrentIndex(quantity - 1);
        ASSERT_EQ(screen->Rows()->Count(), 1) << quantity;
        EXPECT_EQ(Cell(screen, 0, TFrm_SelProduct::Col_Quantity), QString::number(quantity));
        EXPECT_EQ(Cell(screen, 0, TFrm_SelProduct::Col_Size), u"595 x 595");
        EXPECT_EQ(screen->Rows()->Row(0).GetDiffuserDims().Length, 595);
    }
    // Rows are reused, not made again.
    EXPECT_EQ(screen->Rows()->PoolSize(), 1);
}

TEST_F(ProductStepTest, ExhaustShowsNoThrow)
{
    // The room is made supply and exhaust, and a supply choice with its size is stored, so only
    // the exhaust is still to be chosen.
    v_Room->SetSupplyAndExhaust(true);
    v_Room->Update();
    Choose(kDQA, 1, u"600 x 600"_qs);
    v_Window->OpenRoom(v_Room);
    TFrm_Product* screen = Categories();
    ASSERT_NE(screen, nullptr);
    // Supply is chosen, exhaust not yet: the screen asks for it, with the default filters and no
    // sub-category chosen.
    EXPECT_EQ(screen->GrillKind(), GK_Exhaust);
    EXPECT_EQ(Notice(), TBaseMsg::GetUnicodeString(110));
    EXPECT_EQ(screen->CurrentSubCat(), nullptr);
    EXPECT_EQ(screen->Segment(), TPreferences::GetFilterDefs().Segment);
    EXPECT_EQ(screen->Mounting(), TPreferences::GetFilterDefs().Mounting);
    EXPECT_FALSE(screen->ContinueButton()->isEnabled());
    EXPECT_TRUE(screen->Usage()->ExhaustButton()->isVisible());
    // An exhaust range is opened by its record under GK_Exhaust.
    v_Window->OpenRange(TProductCatalogue::GetRange(GK_Exhaust, kXCG));
    TFrm_DimProduct* sizing = Sizing();
    ASSERT_NE(sizing, nullptr);
    EXPECT_EQ(sizing->GrillKind(), GK_Exhaust);
    // For exhaust the value field is hidden and every row shows N/A in the X/Vt column.
    EXPECT_FALSE(sizing->ValueField()->isVisible());
    ASSERT_GT(sizing->Rows()->Count(), 0);
    for (int i = 0; i < sizing->Rows()->Count(); ++i)
        EXPECT_EQ(Cell(sizing, i, TFrm_SelProduct::Col_XVt), u"N/A");
    // The switch goes to the room's supply range.
    Click(sizing->Usage()->SupplyButton());
    EXPECT_EQ(sizing->GrillKind(), GK_Supply);
    EXPECT_EQ(sizing->Range()->GetID(), kDQA);
    EXPECT_TRUE(sizing->ValueField()->isVisible());
}

TEST_F(ProductStepTest, RoomValuesAreCheckedAsOnTheRoomPanel)
{
    TFrm_DimProduct* screen = SizeRange(kDQA);
    ASSERT_NE(screen, nullptr);
    struct Case {
        QLineEdit* Field;
        const char* Typed;
        int Msg;
    };
    // Each case pairs a field and the text typed into it with the message number expected in the
    // error bar.
    const Case refused[] = {{screen->MaxNRField(), "", 101},       {screen->MaxNRField(), "0.4", 105},
                            {screen->MaxNRField(), "-3", 105},     {screen->AirflowField(), "0", 662},
                            {screen->AirflowField(), "abc", 662},  {screen->RoomTempField(), "9.9", 670},
                            {screen->JetTempField(), "45.5", 665}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.Typed);
        Type(c.Field, QLatin1String(c.Typed));
        QStringList params;
        // Messages 670 and 665 take the allowed bounds as parameters, formatted as temperatures.
        if (c.Msg == 670)
            params << u"10.0 °C"_qs << u"40.0 °C"_qs;
        if (c.Msg == 665)
            params << u"5.0 °C"_qs << u"45.0 °C"_qs;
        EXPECT_EQ(Notice(), TBaseMsg::GetUnicodeString(c.Msg, params));
    }
    // Nothing of it reached the room.
    Cls_Room stored(v_Room->GetID());
    EXPECT_EQ(stored.GetMaxNoiseRate(), 35);
    EXPECT_EQ(stored.GetRoomSupplyAirflow(), 151.5);
    EXPECT_EQ(stored.GetRoomSummerTemp(), 24);
    EXPECT_EQ(stored.GetJetSummerTemp(), 16);
    EXPECT_EQ(screen->MaxNRField()->text(), u"35");

    // Accepted values are stored; a jet as warm as the room gets the first contour's difference.
    Type(screen->AirflowField(), u"200"_qs);
    // An accepted airflow is stored in the room.
    EXPECT_EQ(v_Room->GetRoomSupplyAirflow(), 200);
    Type(screen->RoomTempField(), u"26"_qs);
    Type(screen->JetTempField(), u"26"_qs);
    EXPECT_EQ(v_Room->GetRoomSummerTemp(), 26);
    // A jet temperature equal to the room's is stored as the room temperature less the first
    // default difference.
    EXPECT_EQ(v_Room->GetJetSummerTemp(), 26 - TPreferences::GetDeltaTDefs()[0]);
    // The field shows the adjusted jet temperature, formatted as the temperature unit formats it.
    EXPECT_EQ(screen->JetTempField()->text(), TTemperature::DimValueAsString(v_Room->GetJetSummerTemp()));
    // Equal at 10 °C the difference would push the room out of its range: kept as typed.
    Type(screen->RoomTempField(), u"10"_qs);
    Type(screen->JetTempField(), u"10"_qs);
    EXPECT_EQ(v_Room->GetJetSummerTemp(), 10);
    // The airflow of 200 is read back from a freshly loaded room, so it was saved and not only
    // held in v_Room.
    EXPECT_EQ(Cls_Room(v_Room->GetID()).GetRoomSupplyAirflow(), 200);
}

TEST_F(ProductStepTest, RowsThatCannotBeComputedAreLeftOutAndSaid)
{
    // A pressure coefficient so large that the pressure drop is no finite number.
    Cls_Product* dqf = TProductCatalogue::GetRange(GK_Supply, kDQF);
    const_cast<Cls_IndirectData*>(dqf->GetCalcData())->SetKp(1e308);
    v_Window->OpenRoom(v_Room);
    v_Window->OpenRange(dqf);
    TFrm_DimProduct* screen = Sizing();
    ASSERT_NE(screen, nullptr);
    // No row is listed, the no-match label is shown, and Continue stays disabled.
    EXPECT_EQ(screen->Rows()->Count(), 0);
    ASSERT_FALSE(screen->NoMatch()->isHidden());
    EXPECT_TRUE(screen->NoMatch()->text().startsWith(u"No standard size matches"));
    // The label ends with the message for rows not computed, with the parameter "1", matching
    // DQF's single row.
    EXPECT_TRUE(screen->NoMatch()->text().endsWith(TBaseMsg::GetUnicodeString(kMsgSizesNotComputed, {u"1"_qs})));
    EXPECT_FALSE(screen->ContinueButton()->isEnabled());
}

TEST_F(ProductStepTest, TheScreensSpeakTheUsersLanguage)
{
    // As the preferences change it: the window, its messages and the catalogue texts.
    TPreferences::SetLanguage(u"FR"_qs);
    v_Window->TranslateMain();
    v_Window->OpenRoom(v_Room);
    TFrm_Product* screen = Categories();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->findChild<QLabel*>(u"Lbl_ProductsTotal"_qs)->text(), u"Total des produits");
    // The category tile shows the same text as Category2String for the current category.
    EXPECT_EQ(screen->CategoryTile(screen->Category())->text(), Cls_Product::Category2String(screen->Category()));
    EXPECT_EQ(screen->MountingButton(1)->text(), TTranslation::TermFor(u"Ceiling"_qs, 1, 2));
    // Only the first ten characters of message 482 are compared, so the title may carry more text
    // after them.
    EXPECT_TRUE(screen->findChild<QLabel*>(u"Lbl_Title"_qs)->text().startsWith(TMessageCatalogue::GetUnicodeString(482, nullptr, 2).left(10)));
    ASSERT_FALSE(screen->SubCategories()->Tiles().empty());
    const TFrm_ProductTile* tile = screen->SubCategories()->Tiles().front();
    QString english;
    // The English text of the first tile's sub-category is found by matching the item id among the
    // catalogue's English terms.
    for (const TRepObject* t : TProductCatalogue::GetEnglishTerms())
        if (static_cast<const Cls_Translation*>(t)->GetItemID() == tile->Product()->GetSubCatItemID())
            english = static_cast<const Cls_Translation*>(t)->GetText();
    EXPECT_FALSE(english.isEmpty());
    EXPECT_NE(tile->DescriptionLabel()->text(), english) << "the catalogue's French text";
    EXPECT_EQ(tile->DescriptionLabel()->text(), tile->Product()->GetSubCatDescription());
    // Screenshots of the French categories and sizing are saved under these names.
    Shot(u"product-categories-fr"_qs);
    v_Window->OpenRange(TProductCatalogue::GetRange(GK_Supply, kDQA));
    TFrm_DimProduct* sizing = Sizing();
    ASSERT_NE(sizing, nullptr);
    Shot(u"product-sizing-fr"_qs);
    EXPECT_EQ(sizing->Rows()->headerData(TFrm_SelProduct::Col_Quantity, Qt::Horizontal, Qt::DisplayRole).toString(),
              TTranslation::TermFor(u"Quantity"_qs, 1, 2));
    EXPECT_EQ(sizing->ContinueButton()->text(), TTranslation::TermFor(u"Continue"_qs, 1, 2));
}

TEST_F(ProductStepTest, TheKeyboardAloneLeadsToPositioning)
{
    v_Window->OpenRoom(v_Room);
    TFrm_Product* screen = Categories();
    ASSERT_NE(screen, nullptr);
    // Category 7 is focused and chosen with Space.
    TFrm_Category* swirl = screen->CategoryTile(7);
    ASSERT_NE(swirl, nullptr);
    swirl->setFocus();
    QTest::keyClick(swirl, Qt::Key_Space);
    EXPECT_EQ(screen->Category(), 7);
    // Tab goes on through the categories to the sub-categories; Enter opens one.
    QWidget* focus = swirl;
    // Tab is pressed up to eight times and stops at the first push button to take focus, which
    // must be the first sub-category's name button.
    for (int i = 0; i < 8 && !qobject_cast<QPushButton*>(focus); ++i) {
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
    }
    ASSERT_NE(screen->SubCategories()->Tiles().front()->NameButton(), nullptr);
    EXPECT_EQ(focus, screen->SubCategories()->Tiles().front()->NameButton());
    QTest::keyClick(focus, Qt::Key_Return);
    TFrm_RangeList* ranges = Ranges();
    ASSERT_NE(ranges, nullptr);
    // The range list starts at its first range.
    ASSERT_FALSE(ranges->Ranges()->Tiles().empty());
    // The range list starts with focus on the first range's name button, so Return opens its
    // sizing.
    EXPECT_EQ(QApplication::focusWidget(), ranges->Ranges()->Tiles().front()->NameButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    TFrm_DimProduct* sizing = Sizing();
    ASSERT_NE(sizing, nullptr);
    ASSERT_GT(sizing->Rows()->Count(), 0);
    sizing->Table()->setFocus();
    // Down and Space choose a row, and Return then moves on to positioning.
    QTest::keyClick(sizing->Table(), Qt::Key_Down);
    QTest::keyClick(sizing->Table(), Qt::Key_Space);
    EXPECT_TRUE(sizing->ProductSelected());
    QTest::keyClick(sizing->Table(), Qt::Key_Return);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Positioning);
}

TEST_F(ProductStepTest, NewUnitsShowTheSameValues)
{
    Choose(kDQF, 2);
    TFrm_DimProduct* screen = SizeRange(kDQF);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Rows()->Count(), 1);
    // The only row is chosen before the units change, to check that it stays chosen afterwards.
    ClickRow(screen, 0);
    TAirflow::SetCurrentIndex(1);   // m³/h
    TPressure::SetCurrentIndex(1);  // mbar
    // UnitChange redraws the screens in the units just set.
    v_Window->UnitChange();
    EXPECT_EQ(screen->AirflowField()->text(), TAirflow::DimValueAsString(151.5));
    // The two units' 75.75 l/s each, times 3.6, gives 272.7 m³/h.
    EXPECT_EQ(Cell(screen, 0, TFrm_SelProduct::Col_Airflow), u"272.7 m³/h");
    EXPECT_TRUE(Cell(screen, 0, TFrm_SelProduct::Col_DeltaP).endsWith(TPressure::CurrentDimAsString()));
    // The room keeps its airflow in l/s; only the display changes.
    EXPECT_EQ(v_Room->GetRoomSupplyAirflow(), 151.5);
    // The room's choice is still the one shown.
    EXPECT_TRUE(screen->ProductSelected());
}

// A new user goes from a room to a sized product and on to positioning, once by category and
// once by the lookup.
TEST_F(ProductStepTest, ANewUserSizesAProductByCategoryAndByLookup)
{
    TAirflow::SetCurrentIndex(1); // m³/h
    // 600 m³/h is 600 / 3.6, about 166.7 l/s, stored as the room's supply airflow.
    v_Room->SetRoomSupplyAirflow(600 / 3.6);
    v_Room->Update();
    v_Window->OpenRoom(v_Room);
    TFrm_Product* screen = Categories();
    ASSERT_NE(screen, nullptr);
    Click(screen->SegmentButton(1));
    Click(screen->MountingButton(1));
    ASSERT_NE(screen->CategoryTile(7), nullptr);
    Click(screen->CategoryTile(3));
    TFrm_ProductTile* square = Tile(screen->SubCategories(), u"Square diffusers"_qs);
    ASSERT_NE(square, nullptr);
    Click(square);
    Shot(u"product-categories"_qs);
    Click(screen->ContinueButton());
    TFrm_RangeList* ranges = Ranges();
    ASSERT_NE(ranges, nullptr);
    TFrm_ProductTile* dqa = Tile(ranges->Ranges(), u"DQA"_qs);
    ASSERT_NE(dqa, nullptr);
    Click(dqa);
    Shot(u"product-ranges"_qs);
    DoubleClick(dqa);
    TFrm_DimProduct* sizing = Sizing();
    ASSERT_NE(sizing, nullptr);
    // Two units: the sizes that keep the room within its limit, the most square first.
    sizing->QuantityBox()->setFocus();
    // Down on the quantity box lists the rows for two units.
    QTest::keyClick(sizing->QuantityBox(), Qt::Key_Down);
    ASSERT_GE(sizing->Rows()->Count(), 5);
    int quiet = -1;
    // The first row that is not red and is at least 400 long is taken as the quiet size.
    for (int i = 0; i < sizing->Rows()->Count() && quiet < 0; ++i)
        if (!sizing->Rows()->Row(i).RoomNRIsRed() && sizing->Rows()->Row(i).GetDiffuserDims().Length >= 400)
            quiet = i;
    ASSERT_GE(quiet, 0);
    ClickRow(sizing, quiet);
    Shot(u"product-sizing"_qs);
    const TSelProductDims chosen = sizing->Rows()->Row(quiet).GetDiffuserDims();
    // Continue with a row chosen goes on to positioning and stores the quantity and the row's
    // size.
    Click(sizing->ContinueButton());
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Positioning);
    EXPECT_EQ(v_Room->GetSelSetting(GK_Supply)->GetQuantity(), 2);
    EXPECT_EQ(v_Room->GetSelSetting(GK_Supply)->GetSize(), chosen.DeviceSize);

    // Back to the product, and to another range by name: the room's devices go with the old one.
    v_Window->EnterStep(TFrm_Brisavent::Item_Product);
    screen = Categories();
    ASSERT_NE(screen, nullptr);
    // The lookup matches regardless of case, since "tw" finds TWN_New first and TWQ at row 1.
    Type(screen->RangeEdit(), u"tw"_qs);
    ASSERT_GT(screen->Matches()->count(), 0);
    EXPECT_EQ(screen->Matches()->item(0)->text(), u"TWN_New");
    screen->Matches()->setCurrentRow(1);
    // The open button opens the match that is current, so row 1 opens TWQ.
    Click(screen->OpenRangeButton());
    sizing = Sizing();
    ASSERT_NE(sizing, nullptr);
    EXPECT_EQ(sizing->Range()->GetRange(), u"TWQ");
    ASSERT_EQ(sizing->Rows()->Count(), 1);
    // A double click on the single row chooses it and moves on to positioning in one step,
    // replacing the room's supply product with TWQ.
    DoubleClickRow(sizing, 0);
    EXPECT_EQ(v_Window->SelectedStep(), TFrm_Brisavent::Item_Positioning);
    EXPECT_EQ(v_Room->FindProduct(GK_Supply)->GetID(), kTWQ);
}
