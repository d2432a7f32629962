// A room's walls with their grids of sections and devices: building them for a selection, placing,
// checking, turning and clearing them, loading them again; and the room's selection settings,
// views and projections that the walls are built from.

#include "RoomFixture.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClWall.h"

#include <cmath>

using namespace brisavent;
using namespace brisavent::test;

namespace {

class RoomWallsTest : public RoomFixture {};

// ---------------------------------------------------------------- views and projections

TEST(RoomViewsTest, MountingsNameTheirSurface)
{
    struct Case {
        int Mounting;
        int View;
        const char* Name;
    };
    const Case cases[] = {
        {0, 0, ""},           {1, 0, "Ceiling"},    {2, 5, "Floor"},           {3, 0, ""},
        {6, 1, "Left wall"},  {7, 2, "Right wall"}, {8, 3, "Front wall"},      {9, 4, "Back wall"},
        {10, 1, "Left-right walls"}, {11, 3, "Front-back walls"}, {12, 0, "Duct bottom"}, {13, 0, "Duct left"},
        {14, 0, "Duct right"}, {15, 0, "Duct left-right"}, {16, 0, ""}, {-1, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cls_Room::MountingToView(c.Mounting), c.View) << c.Mounting;
        EXPECT_EQ(Cls_Room::GetProjectionName(c.Mounting), QString::fromLatin1(c.Name)) << c.Mounting;
    }
    const int opposite[] = {5, 2, 1, 4, 3, 0};
    for (int view = 0; view <= 5; ++view)
        EXPECT_EQ(Cls_Room::OppositeView(view), opposite[view]);
}

TEST(RoomViewsTest, ProjectionStringsNameTheFourSides)
{
    struct Case {
        int View;
        QStringList Sides; // left, right, top, bottom
    };
    const Case cases[] = {
        {0, {"Left wall", "Right wall", "Back wall", "Front wall"}},
        {5, {"Left wall", "Right wall", "Back wall", "Front wall"}},
        {1, {"Front wall", "Back wall", "Ceiling", "Floor"}},
        {2, {"Back wall", "Front wall", "Ceiling", "Floor"}},
        {3, {"Left wall", "Right wall", "Ceiling", "Floor"}},
        {4, {"Right wall", "Left wall", "Ceiling", "Floor"}},
    };
    for (const Case& c : cases) {
        const TProjectionStrings s = Cls_Room::GetProjectionStrings(c.View);
        EXPECT_EQ(QStringList({s.LeftStr, s.RightStr, s.TopStr, s.BottomStr}), c.Sides) << c.View;
    }
}

TEST_F(RoomWallsTest, ProjectionsGiveTheSurfaceAndItsComfortZone)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    room->SetComfortDistanceLeft(0.2);
    room->SetComfortDistanceRight(0.7);
    room->SetComfortDistanceFront(0.3);
    room->SetComfortDistanceBack(0.9);
    struct Case {
        int View;
        double Width, Height, X, Y, CW, CH;
    };
    const Case cases[] = {
        {0, 6, 4, 0.2, 0.3, 5.1, 2.8}, {5, 6, 4, 0.2, 0.3, 5.1, 2.8}, {1, 4, 3, 0.3, 0, 2.8, 1.8},
        {2, 4, 3, 0.9, 0, 2.8, 1.8},   {3, 6, 3, 0.2, 0, 5.1, 1.8},   {4, 6, 3, 0.7, 0, 5.1, 1.8},
    };
    for (const Case& c : cases) {
        const TProjectionData d = room->GetProjectionData(c.View);
        EXPECT_DOUBLE_EQ(d.ProjWidth, c.Width) << c.View;
        EXPECT_DOUBLE_EQ(d.ProjHeight, c.Height) << c.View;
        EXPECT_DOUBLE_EQ(d.Comfort.P1.X, c.X) << c.View;
        EXPECT_DOUBLE_EQ(d.Comfort.P1.Y, c.Y) << c.View;
        EXPECT_NEAR(d.ComfortWidth, c.CW, 1e-12) << c.View;
        EXPECT_NEAR(d.ComfortHeight, c.CH, 1e-12) << c.View;
        EXPECT_NEAR(d.Comfort.P2.X, c.X + c.CW, 1e-12) << c.View;
        EXPECT_NEAR(d.Comfort.P2.Y, c.Y + c.CH, 1e-12) << c.View;
    }
}

TEST_F(RoomWallsTest, AirChangesAreRoundedToTwoDecimals)
{
    EXPECT_DOUBLE_EQ(NewRoom(5, 4, 3)->GetAirChanges(), 8.33); // the default 500 m³/h
    Cls_Room* big = NewRoom(10, 10, 4);
    big->SetRoomSupplyAirflow(1000 / 3.6);
    EXPECT_DOUBLE_EQ(big->GetAirChanges(), 2.5);
    EXPECT_EQ(NewRoom(5, 0, 3)->GetAirChanges(), 0); // no volume: no division by zero
}

// ---------------------------------------------------------------- selection settings

TEST_F(RoomWallsTest, UsedQuantityAndGridFollowTheMounting)
{
    struct Case {
        int Mounting, Quantity, Rows, Ducts;
        int Used, MountingAfter, ExpRows, ExpCols;
    };
    const Case cases[] = {
        {10, 7, 1, 0, 7, 6, 1, 7},    // odd on two walls: all on the left wall
        {10, 6, 1, 0, 3, 10, 1, 3},   // even: three a side
        {11, 4, 2, 0, 2, 11, 2, 1},   {15, 5, 0, 1, 5, 12, 1, 5}, // odd on both duct sides: duct bottom
        {15, 8, 0, 2, 4, 15, 2, 2},   {12, 8, 0, -2, 8, 12, 4, 2}, // ducts in two columns
        {13, 8, 0, 0, 8, 13, 8, 1},   // no duct count: one duct
        {1, 6, 2, 0, 6, 1, 2, 3},     {1, 6, 0, 0, 6, 1, 1, 6},     // no row count: one row
    };
    Cls_Room* room = NewRoom(6, 4, 3);
    for (const Case& c : cases) {
        Cls_SelSetting& s = Choose(*room, 1, kPlain, c.Mounting, c.Quantity, c.Rows, c.Ducts);
        EXPECT_EQ(room->GetUsedQuantity(s), c.Used) << c.Mounting << " x" << c.Quantity;
        int rows = -1, cols = -1;
        s.SetMounting(c.Mounting);
        room->FindRowsAndCols(s, rows, cols);
        EXPECT_EQ(std::pair(rows, cols), std::pair(c.ExpRows, c.ExpCols)) << c.Mounting << " x" << c.Quantity;
        EXPECT_EQ(Cls_SelSetting(s.GetID()).GetMounting(), c.MountingAfter) << c.Mounting << " x" << c.Quantity;
    }
}

TEST_F(RoomWallsTest, SettingsAreMadeOnceAndDroppedWithTheirKind)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    EXPECT_EQ(room->FindProduct(2), nullptr);
    EXPECT_TRUE(room->GetSelSettings().empty()); // looking for a product makes no setting
    Cls_SelSetting* exhaust = room->FindSelSetting(2);
    EXPECT_EQ(room->FindSelSetting(2), exhaust);
    Choose(*room, 1, kPlain, 1, 2);

    // A fresh room object reads both from the store.
    Cls_Room again(room->GetID());
    EXPECT_EQ(again.GetSelSettings().size(), 2u);
    EXPECT_EQ(again.FindProduct(1), Product(1, kPlain));

    const int oldId = exhaust->GetID();
    room->RemoveSelSettings(2);
    ASSERT_EQ(room->GetSelSettings().size(), 1u);
    EXPECT_EQ(room->GetSelSettings().front()->GetGrillKind(), 1);
    EXPECT_EQ(room->GetAllSelSetting().size(), 1u);
    EXPECT_NE(room->FindSelSetting(2)->GetID(), oldId); // made again, not the deleted one
}

TEST_F(RoomWallsTest, ProductDimsAreKeptForTheirRangeOnly)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    TSelProductDims dims;
    dims.ProductId = kPlain;
    dims.Quantity = 4;
    dims.Length = 625;
    dims.Width = 125;
    dims.Slots = 3;
    dims.DeviceSize = QStringLiteral("625x125");
    dims.Ak = 0.02;
    dims.UnitDBA = 31;
    room->SetProductDims(1, 1, dims);

    const Cls_SelSetting stored(room->FindSelSetting(1)->GetID());
    EXPECT_EQ(stored.GetSlotDistribution(), Cls_SelSetting::EncodeSlotOrientation(3, 0));
    EXPECT_EQ(std::pair(stored.GetRows(), stored.GetDuctRowsOrCols()), std::pair(1, 0));
    EXPECT_EQ(stored.GetUnitDBA(), 31);

    Cls_Product sameRange;
    sameRange.SetRange(QStringLiteral("PLAIN"));
    const TSelProductDims back = room->GetProductDims(1, sameRange);
    EXPECT_EQ(back.ProductId, kPlain);
    EXPECT_EQ(std::tuple(back.Quantity, back.Length, back.Width, back.Slots), std::tuple(4, 625, 125, 3));
    EXPECT_EQ(back.DeviceSize, u"625x125");
    EXPECT_EQ(back.UnitDBA, 0); // not handed back
    Cls_Product other;
    other.SetRange(QStringLiteral("Slot"));
    EXPECT_EQ(room->GetProductDims(1, other).ProductId, 0);

    // The stored sizes count for the chosen product only.
    EXPECT_EQ(room->GetUserLength(1, *Product(1, kPlain)), 625);
    EXPECT_EQ(room->GetUserWidth(1, *Product(1, kPlain)), 125);
    EXPECT_EQ(room->GetUserLength(1, *Product(1, kSlot)), 500);
    EXPECT_EQ(room->GetUserWidth(1, *Product(1, kSlot)), 100);

    // Duct diffusers start with one duct along the rows.
    room->SetProductDims(1, 6, dims);
    EXPECT_EQ(std::pair(room->FindSelSetting(1)->GetRows(), room->FindSelSetting(1)->GetDuctRowsOrCols()),
              std::pair(0, 1));
}

TEST_F(RoomWallsTest, ANewQuantityOrSizeClearsTheLayout)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    TSelProductDims dims;
    dims.ProductId = kPlain;
    dims.Quantity = 2;
    dims.Ak = 0.02;
    room->SetProductDims(1, 1, dims);
    room->FindSelSetting(1)->SetMounting(1);
    Build(*room, 1);
    ASSERT_TRUE(room->RoomHasSupply());

    dims.UnitDBA = 40; // same quantity and size: the layout stays
    room->SetProductDims(1, 1, dims);
    EXPECT_TRUE(room->RoomHasSupply());
    dims.Ak = 0.03;
    room->SetProductDims(1, 1, dims);
    EXPECT_TRUE(room->RoomIsEmpty());
    EXPECT_EQ(StoredCount(Cls_Device::TID), 0);
}

TEST_F(RoomWallsTest, DeviceInfoAddsTheInstallAllowances)
{
    struct Case {
        int ProductId, Length, Width, Diam, LengthInstall, WidthInstall, DiamInstall;
        double ExpLength, ExpWidth, ExpDiam, ExpRadius;
    };
    const Case cases[] = {
        {kPlain, 600, 300, 0, 20, 10, 0, 0.62, 0.31, 0, 0.205},  // rectangular: no diameter
        {kPlain, 0, 0, 250, 0, 0, 15, 0, 0, 0.265, 0.1825},      // round with a small allowance
        {kPlain, 0, 0, 250, 0, 0, 400, 0, 0, 0.4, 0.25},         // round with an installed size
        {kCorner, 600, 300, 250, 500, 0, 400, 0.5, 0, 0.4, 0.2}, // displacement: installed sizes only
        {kCorner, 600, 300, 250, 500, 300, 400, 0.5, 0.3, 0.4, 0.3},
    };
    Cls_Room* room = NewRoom(6, 4, 3);
    for (const Case& c : cases) {
        Cls_IndirectData& data = Data(c.ProductId);
        data.SetLengthInstall(c.LengthInstall);
        data.SetWidthInstall(c.WidthInstall);
        data.SetDiamInstall(c.DiamInstall);
        Cls_SelSetting& s = Choose(*room, 1, c.ProductId, 1, 1, 1, 0, c.Length, c.Width);
        s.SetDiam(c.Diam);
        const TDeviceInfo info = room->GetDeviceInfo(1);
        EXPECT_NEAR(info.Length, c.ExpLength, 1e-12) << c.ProductId << " " << c.Diam;
        EXPECT_NEAR(info.Width, c.ExpWidth, 1e-12) << c.ProductId << " " << c.Diam;
        EXPECT_NEAR(info.Diam, c.ExpDiam, 1e-12) << c.ProductId << " " << c.Diam;
        EXPECT_NEAR(info.DuctRadius, c.ExpRadius, 1e-12) << c.ProductId << " " << c.Diam;
        EXPECT_EQ(info.Mounting, 1);
    }
    EXPECT_EQ(room->GetDeviceInfo(1).Directions, Product(1, kCorner)->GetSimDirections());
}

// ---------------------------------------------------------------- building and loading the walls

TEST_F(RoomWallsTest, RegularPositionsKeepHalfASpacingAtEachWall)
{
    struct Case {
        const char* What;
        int Mounting, Quantity, Rows;
        std::vector<double> MainRows, MainCols, OppositeCols;
        int Check; // what the position check says of the 0.6 m x 0.3 m devices
    };
    const Case cases[] = {
        {"ceiling, three columns", 1, 3, 1, {2.0}, {1.0, 3.0, 5.0}, {}, 0},
        {"ceiling, three rows", 1, 3, 3, {0.667, 2.0, 3.333}, {3.0}, {}, 0},
        // The mirrored columns of the opposite wall fit as well as the main wall's.
        {"front and back walls", 11, 6, 1, {2.4}, {1.0, 3.0, 5.0}, {5.0, 3.0, 1.0}, 0},
        // The second row, 1 m above the first, reaches past the ceiling.
        {"one wall, two rows", 8, 4, 2, {2.4, 3.4}, {1.5, 4.5}, {}, 656},
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(6, 4, 3);
        Choose(*room, 1, kPlain, c.Mounting, c.Quantity, c.Rows);
        Build(*room, 1);
        EXPECT_EQ(room->CheckDevicePositions(), c.Check) << c.What;
        ASSERT_NE(room->GetMainWall(), nullptr) << c.What;
        EXPECT_EQ(Positions(room->GetMainWall()->GetRows(1)), c.MainRows) << c.What;
        EXPECT_EQ(Positions(room->GetMainWall()->GetCols(1)), c.MainCols) << c.What;
        if (c.OppositeCols.empty()) {
            EXPECT_EQ(room->GetOppositeWall(), nullptr) << c.What;
            continue;
        }
        ASSERT_NE(room->GetOppositeWall(), nullptr) << c.What;
        EXPECT_EQ(Positions(room->GetOppositeWall()->GetCols(1)), c.OppositeCols) << c.What;
        EXPECT_EQ(Positions(room->GetOppositeWall()->GetRows(1)), c.MainRows) << c.What;
    }
}

// Rows and columns typed as a distance from the wall and a spacing: placed whole, or refused
// whole when a device would leave the surface or touch its neighbour.
TEST_F(RoomWallsTest, TypedRowsAndColumnsArePlacedOrRefusedWhole)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    Choose(*room, 1, kPlain, 1, 4, 2); // the ceiling, two rows of two 0.6 m x 0.3 m devices
    Build(*room, 1);
    Cls_Wall& wall = *room->GetMainWall();
    const TDeviceInfo info = room->GetDeviceInfo(1);
    const Cls_Wall::TLineRange columns = wall.GetLineRange(1, false, info);
    EXPECT_DOUBLE_EQ(columns.MinFirst, 0.3);
    EXPECT_DOUBLE_EQ(columns.MaxLast, 5.7);
    EXPECT_DOUBLE_EQ(columns.MinSpacing, 0.6);
    struct Case {
        const char* What;
        bool IsRow;
        double First, Spacing;
        bool Placed;
        std::vector<double> Rows, Cols;
    };
    const Case cases[] = {
        {"columns 4.5 m apart", false, 0.75, 4.5, true, {1.0, 3.0}, {0.75, 5.25}},
        {"rows 1 m from the wall", true, 1.0, 2.0, true, {1.0, 3.0}, {0.75, 5.25}},
        {"rows at the edge of the surface", true, 0.15, 3.7, true, {0.15, 3.85}, {0.75, 5.25}},
        {"a column through the wall", false, 0.1, 2.0, false, {0.15, 3.85}, {0.75, 5.25}},
        {"the last row past the far wall", true, 1.0, 2.9, false, {0.15, 3.85}, {0.75, 5.25}},
        {"rows touching", true, 1.0, 0.1, false, {0.15, 3.85}, {0.75, 5.25}},
        {"not a number", false, std::nan(""), 1.0, false, {0.15, 3.85}, {0.75, 5.25}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wall.PlaceLines(1, c.IsRow, c.First, c.Spacing, info), c.Placed) << c.What;
        EXPECT_EQ(Positions(wall.GetRows(1)), c.Rows) << c.What;
        EXPECT_EQ(Positions(wall.GetCols(1)), c.Cols) << c.What;
        EXPECT_EQ(room->CheckDevicePositions(), 0) << c.What;
    }
    // Stored: a fresh load gives the typed positions back.
    Cls_Room fresh(room->GetID());
    fresh.LoadWalls();
    EXPECT_EQ(Positions(fresh.GetMainWall()->GetCols(1)), (std::vector<double>{0.75, 5.25}));
}

TEST_F(RoomWallsTest, LoadingGivesBackTheGridThatWasBuilt)
{
    struct Case {
        const char* What;
        int SupplyMounting, SupplyQuantity, SupplyRows, SupplyDucts;
        int ExhaustMounting, ExhaustQuantity;
        int ExhaustWalls;
    };
    const Case cases[] = {
        {"side walls, exhaust on the floor", 10, 4, 1, 0, 2, 2, 1},
        {"ceiling, exhaust on the side walls", 1, 4, 2, 0, 10, 4, 2},
        {"wall, exhaust on it and opposite", 6, 3, 1, 0, 10, 2, 1},
        {"ducts on both sides", 15, 8, 0, -2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(6, 4, 3);
        room->SetSupplyAndExhaust(true);
        room->Update();
        Choose(*room, 1, kPlain, c.SupplyMounting, c.SupplyQuantity, c.SupplyRows, c.SupplyDucts);
        Choose(*room, 2, kGrille, c.ExhaustMounting, c.ExhaustQuantity);
        Build(*room, 1);
        Build(*room, 2);
        room->RotateSwap(1, true, false);
        EXPECT_EQ(int(room->GetExhaustWalls().size()), c.ExhaustWalls) << c.What;
        const QStringList built = Describe(*room);

        Cls_Room fresh(room->GetID());
        fresh.LoadWalls();
        EXPECT_EQ(Describe(fresh), built) << c.What;
        EXPECT_FALSE(built.join(QLatin1Char('\n')).contains(QStringLiteral("on -1"))) << c.What;
        int supply = 0, exhaust = 0;
        fresh.GetDeviceCount(supply, exhaust);
        EXPECT_EQ(std::pair(supply, exhaust), std::pair(c.SupplyQuantity, c.ExhaustQuantity)) << c.What;
        EXPECT_EQ(supply + exhaust, fresh.GetDeviceCount()) << c.What;
        // The layout still fits, so nothing is built again.
        for (int kind : {1, 2}) {
            int rows = 0, cols = 0;
            fresh.FindRowsAndCols(*fresh.FindSelSetting(kind), rows, cols);
            EXPECT_TRUE(fresh.CheckWalls(kind, *fresh.FindSelSetting(kind), rows, cols)) << c.What << kind;
        }
    }
}

TEST_F(RoomWallsTest, DuctsOnBothSidesHaveTwoDevicesAtEveryCrossing)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    Choose(*room, 1, kPlain, 15, 8, 0, -2);
    Build(*room, 1);
    Cls_Wall& wall = *room->GetMainWall();
    EXPECT_EQ(wall.GetView(), 0);
    // Four a side in two duct columns: two rows.
    ASSERT_EQ(wall.GetCols(1).size(), 2u);
    EXPECT_EQ(wall.GetRows(1).size(), 2u);
    EXPECT_TRUE(wall.GetCols(1).front()->GetIsDuct());
    EXPECT_FALSE(wall.GetRows(1).front()->GetIsDuct());
    EXPECT_DOUBLE_EQ(wall.GetCols(1).front()->GetDuctHeight(), (1.8 + 3) / 2);
    QStringList crossings;
    for (const auto& d : wall.GetDevices(1))
        crossings << QStringLiteral("%1/%2").arg(d->GetRowNr()).arg(d->GetColNr());
    EXPECT_EQ(crossings, QStringList({"1/1", "1/1", "1/2", "1/2", "2/1", "2/1", "2/2", "2/2"}));
    EXPECT_EQ(wall.FindDuctSection(0, 2.4 + 0.04), wall.GetCols(1).front().get());
    EXPECT_EQ(wall.FindDuctSection(0, 2.4 + 0.06), nullptr);
}

TEST_F(RoomWallsTest, CornerDisplacementUnitsStandInTheCorners)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    Choose(*room, 1, kCorner, 6, 2, 1, 0, 0, 0);
    Build(*room, 1);
    Cls_Wall& wall = *room->GetMainWall();
    EXPECT_EQ(Positions(wall.GetCols(1)), (std::vector<double>{0.0, 4.0}));
    EXPECT_EQ(Positions(wall.GetRows(1)), std::vector<double>{0.6}); // half the unit's height
    for (const TSectionList* list : {&wall.GetRows(1), &wall.GetCols(1)})
        for (const auto& s : *list)
            EXPECT_TRUE(s->GetIsImmovable());
    EXPECT_EQ(wall.FindSection(0, 0.6), nullptr); // fixed sections cannot be picked
    EXPECT_EQ(room->CheckDevicePositions(), 0);   // corner units may touch the walls
}

// ---------------------------------------------------------------- checks

TEST_F(RoomWallsTest, WallsFitWhileTheRoomChangesByLessThanACentimetre)
{
    struct Case {
        double WidthChange;
        bool Fits;
    };
    const Case cases[] = {{0, true}, {0.009, true}, {-0.009, true}, {0.01, false}, {-0.01, false}, {0.5, false}};
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(6, 4, 3);
        Cls_SelSetting& s = Choose(*room, 1, kPlain, 1, 2);
        Build(*room, 1);
        room->SetWidth(6 + c.WidthChange);
        EXPECT_EQ(room->CheckWalls(1, s, 1, 2), c.Fits) << c.WidthChange;
        // A layout that no longer fits is cleared, in memory and in the store.
        EXPECT_EQ(room->RoomIsEmpty(), !c.Fits) << c.WidthChange;
        EXPECT_EQ(room->GetAllWall().empty(), !c.Fits) << c.WidthChange;
    }
}

TEST_F(RoomWallsTest, WallsNoLongerFitAnotherGridOrSurface)
{
    struct Case {
        const char* What;
        int Mounting, Rows, Cols, Ducts;
    };
    const Case cases[] = {
        {"another column count", 1, 1, 3, 0}, {"another row count", 1, 2, 1, 0},
        {"another surface", 2, 1, 2, 0},      {"ducts now", 12, 1, 2, 1},
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(6, 4, 3);
        Cls_SelSetting& s = Choose(*room, 1, kPlain, 1, 2);
        Build(*room, 1);
        s.SetMounting(c.Mounting);
        s.SetDuctRowsOrCols(c.Ducts);
        EXPECT_FALSE(room->CheckWalls(1, s, c.Rows, c.Cols)) << c.What;
        EXPECT_TRUE(room->RoomIsEmpty()) << c.What;
    }
}

TEST_F(RoomWallsTest, DevicesMustLieOnTheWallWithoutOverlapping)
{
    struct Case {
        double First, Second;
        bool Turned;
        int Expected;
    };
    // Devices 0.6 m long and 0.3 m wide on a 4 m wide ceiling.
    const Case cases[] = {
        {0.2, 1.0, false, 656}, // the first sticks out at the left
        {0.3, 0.8, false, 657}, // they overlap
        {0.3, 0.9, false, 0},   {0.3, 3.8, false, 656}, // the second sticks out at the right
        {0.2, 1.0, true, 0},    // turned, they are narrower along the wall
        {0.2, 0.5, true, 0},    {0.2, 0.34, true, 657},
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(4, 4, 3);
        Choose(*room, 1, kPlain, 1, 2);
        Build(*room, 1);
        Cls_Wall& wall = *room->GetMainWall();
        const TSectionList& cols = wall.GetCols(1);
        cols[0]->SetDistanceFromRefWall(c.First);
        cols[1]->SetDistanceFromRefWall(c.Second);
        for (const auto& d : wall.GetDevices(1))
            d->SetIsRotated(c.Turned);
        EXPECT_EQ(room->CheckDevicePositions(), c.Expected) << c.First << " " << c.Second << " " << c.Turned;
    }
}

TEST_F(RoomWallsTest, ExhaustDevicesAreCheckedOnTheirOwnWalls)
{
    Cls_Room* room = NewRoom(4, 4, 3);
    room->SetSupplyAndExhaust(true);
    Choose(*room, 1, kPlain, 1, 1);
    Choose(*room, 2, kGrille, 2, 2);
    Build(*room, 1);
    Build(*room, 2);
    ASSERT_EQ(room->GetExhaustWalls().size(), 1u);
    EXPECT_EQ(room->CheckDevicePositions(), 0);
    room->GetExhaustWalls().front()->GetCols(2).back()->SetDistanceFromRefWall(3.9);
    EXPECT_EQ(room->CheckDevicePositions(), 656);
    room->SetSupplyAndExhaust(false); // exhaust then does not count
    EXPECT_EQ(room->CheckDevicePositions(), 0);
}

TEST_F(RoomWallsTest, ReadinessFollowsTheSelectionAndTheLayout)
{
    for (bool withExhaust : {false, true}) {
        Cls_Room* room = NewRoom(6, 4, 3);
        room->SetSupplyAndExhaust(withExhaust);
        EXPECT_FALSE(room->ReadyForPositioning()) << withExhaust;
        EXPECT_FALSE(room->MountingIsSet()) << withExhaust;
        Cls_SelSetting& supply = Choose(*room, 1, kPlain, 0, 2);
        EXPECT_TRUE(room->ReadyForPositioning() != withExhaust) << withExhaust;
        EXPECT_FALSE(room->MountingIsSet()) << withExhaust;
        supply.SetMounting(1);
        EXPECT_TRUE(room->MountingIsSet() != withExhaust) << withExhaust;
        Build(*room, 1);
        EXPECT_TRUE(room->ReadyForSimulation() != withExhaust) << withExhaust;
        if (!withExhaust)
            continue;
        Cls_SelSetting& exhaust = Choose(*room, 2, kGrille, 0, 2);
        EXPECT_TRUE(room->ReadyForPositioning());
        EXPECT_FALSE(room->MountingIsSet());
        exhaust.SetMounting(2);
        EXPECT_TRUE(room->MountingIsSet());
        EXPECT_FALSE(room->ReadyForSimulation());
        Build(*room, 2);
        EXPECT_TRUE(room->ReadyForSimulation());
        // Exhaust grilles on the supply wall count too.
        room->ClearRoom(2);
        exhaust.SetMounting(1);
        Build(*room, 2);
        EXPECT_TRUE(room->GetExhaustWalls().empty());
        EXPECT_TRUE(room->ReadyForSimulation());
    }
}

// ---------------------------------------------------------------- clearing

TEST_F(RoomWallsTest, ClearingOneKindKeepsTheOtherInMemoryAndInTheStore)
{
    struct Case {
        int First, Second;
    };
    for (const Case& c : {Case{1, 2}, Case{2, 1}}) {
        Cls_Room* room = NewRoom(6, 4, 3);
        room->SetSupplyAndExhaust(true);
        Choose(*room, 1, kPlain, 6, 2);    // left wall
        Choose(*room, 2, kGrille, 10, 4);  // left and right walls: one on the supply wall
        Build(*room, 1);
        Build(*room, 2);
        Cls_SimSetting sim;
        sim.SetRoom(room);
        sim.Insert();
        ASSERT_EQ(room->GetExhaustWalls().size(), 1u);

        room->ClearRoom(c.First);
        int supply = -1, exhaust = -1;
        room->GetDeviceCount(supply, exhaust);
        EXPECT_EQ(std::pair(supply, exhaust), c.First == 1 ? std::pair(0, 4) : std::pair(2, 0)) << c.First;
        EXPECT_EQ(room->GetDeviceCount(), supply + exhaust) << c.First;
        ASSERT_NE(room->GetMainWall(), nullptr) << c.First;
        EXPECT_EQ(room->GetMainWall()->GetView(), 1);
        EXPECT_EQ(room->GetExhaustWalls().empty(), c.First == 2) << c.First;
        EXPECT_EQ(room->GetAllSimSetting().empty(), c.First == 1) << c.First; // they follow the supply layout
        EXPECT_EQ(room->GetAllWall().size(), c.First == 1 ? 2u : 1u) << c.First;
        // The store holds what memory holds.
        Cls_Room fresh(room->GetID());
        fresh.LoadWalls();
        EXPECT_EQ(Describe(fresh), Describe(*room)) << c.First;

        room->ClearRoom(c.Second);
        EXPECT_TRUE(room->RoomIsEmpty()) << c.First;
        EXPECT_TRUE(room->GetAllWall().empty()) << c.First;
        EXPECT_EQ(StoredCount(Cls_Section::TID), 0) << c.First;
        EXPECT_EQ(StoredCount(Cls_Device::TID), 0) << c.First;
    }
}

TEST_F(RoomWallsTest, ClearingWorksOnStoredWallsThatAreNotLoaded)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    room->SetSupplyAndExhaust(true);
    Choose(*room, 1, kPlain, 1, 2);
    Choose(*room, 2, kGrille, 2, 2);
    Build(*room, 1);
    Build(*room, 2);

    Cls_Room other(room->GetID()); // walls not loaded
    other.ClearRoom(2);
    EXPECT_EQ(other.GetDeviceCount(), 2);
    EXPECT_EQ(other.GetAllWall().size(), 1u);
    other.ClearRoom(1);
    EXPECT_EQ(other.GetDeviceCount(), 0);
    EXPECT_TRUE(other.GetAllWall().empty());
}

TEST_F(RoomWallsTest, MovingTheSupplyKeepsOneWallPerSurface)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    room->SetSupplyAndExhaust(true);
    Cls_SelSetting& supply = Choose(*room, 1, kPlain, 1, 2);
    Choose(*room, 2, kGrille, 1, 2); // on the ceiling with the supply
    Build(*room, 1);
    Build(*room, 2);
    supply.SetMounting(2); // the supply moves to the floor; the grilles stay on the ceiling
    Build(*room, 1);
    Build(*room, 2);
    ASSERT_NE(room->GetMainWall(), nullptr);
    EXPECT_EQ(room->GetMainWall()->GetView(), 5);
    ASSERT_EQ(room->GetExhaustWalls().size(), 1u);
    EXPECT_EQ(room->GetExhaustWalls().front()->GetView(), 0);
    EXPECT_EQ(room->GetAllWall().size(), 2u);
    Cls_Room fresh(room->GetID());
    fresh.LoadWalls();
    EXPECT_EQ(Describe(fresh), Describe(*room));
    int supplyCount = 0, exhaustCount = 0;
    fresh.GetDeviceCount(supplyCount, exhaustCount);
    EXPECT_EQ(std::pair(supplyCount, exhaustCount), std::pair(2, 2));
}

TEST_F(RoomWallsTest, AWallKeptForItsGrillesTakesTheNewRoomSize)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    room->SetSupplyAndExhaust(true);
    Choose(*room, 1, kPlain, 1, 2);
    Choose(*room, 2, kGrille, 1, 2); // both on the ceiling
    Build(*room, 1);
    Build(*room, 2);
    room->SetWidth(8);
    Build(*room, 1);
    Build(*room, 2);
    ASSERT_NE(room->GetMainWall(), nullptr);
    EXPECT_EQ(room->GetMainWall()->GetWallWidth(), 8);
    EXPECT_EQ(Positions(room->GetMainWall()->GetCols(2)), (std::vector<double>{2.0, 6.0})); // placed anew
    EXPECT_EQ(room->GetAllWall().size(), 1u);
    for (int kind : {1, 2})
        EXPECT_TRUE(room->CheckWalls(kind, *room->FindSelSetting(kind), 1, 2)) << kind;
    Cls_Room fresh(room->GetID());
    fresh.LoadWalls();
    EXPECT_EQ(Describe(fresh), Describe(*room));
}

// ---------------------------------------------------------------- orientation

TEST_F(RoomWallsTest, ThreeWayDevicesFormACheckerboard)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    Choose(*room, 1, kThreeWay, 1, 4, 2);
    Build(*room, 1);
    room->RotateSwap(1, false, false);
    auto flags = [](Cls_Room& Room) {
        QStringList result;
        for (const auto& d : Room.GetMainWall()->GetDevices(1))
            result << QStringLiteral("%1/%2 %3%4").arg(d->GetRowNr()).arg(d->GetColNr()).arg(d->GetIsRotated())
                          .arg(d->GetIsSwapped());
        return result;
    };
    const QStringList expected{"1/1 10", "1/2 01", "2/1 00", "2/2 11"};
    EXPECT_EQ(flags(*room), expected);
    bool rotated = true, swapped = true;
    room->GetRotationSettings(1, rotated, swapped);
    EXPECT_EQ(std::pair(rotated, swapped), std::pair(false, false)); // the request given back
    Cls_Room fresh(room->GetID());
    fresh.LoadWalls();
    EXPECT_EQ(flags(fresh), expected); // stored
}

TEST_F(RoomWallsTest, NeighbouringJetsAlternateTheirSide)
{
    struct Case {
        int Rows, Quantity;
        bool Rotated, Swapped;
        const char* Swaps; // per device in list order
    };
    const Case cases[] = {
        {1, 3, true, false, "010"},  {1, 3, true, true, "101"},  // turned: by column
        {3, 3, false, false, "010"}, {3, 3, false, true, "101"}, // not turned: by row
        {1, 3, false, true, "111"},  {3, 3, true, false, "000"}, // one row, or turned in one column
    };
    for (const Case& c : cases) {
        Cls_Room* room = NewRoom(6, 4, 3);
        Choose(*room, 1, kPlain, 1, c.Quantity, c.Rows);
        Build(*room, 1);
        room->RotateSwap(1, c.Rotated, c.Swapped);
        QString swaps;
        for (const auto& d : room->GetMainWall()->GetDevices(1)) {
            swaps += d->GetIsSwapped() ? u'1' : u'0';
            EXPECT_EQ(d->GetIsRotated(), c.Rotated);
        }
        EXPECT_EQ(swaps, QString::fromLatin1(c.Swaps)) << c.Rows << c.Rotated << c.Swapped;
        bool rotated = false, swapped = false;
        room->GetRotationSettings(1, rotated, swapped);
        EXPECT_EQ(rotated, c.Rotated);
    }
}

TEST_F(RoomWallsTest, DuctSidesAlternateAndReset)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    Choose(*room, 1, kPlain, 12, 6, 0, -3);
    Build(*room, 1);
    Cls_Wall& wall = *room->GetMainWall();
    wall.GetDevices(1).front()->SetIsSwapped(true);
    room->AlternateDuctSwap(false); // ducts in columns
    QString swaps;
    for (const auto& d : wall.GetDevices(1))
        swaps += QStringLiteral("%1%2 ").arg(d->GetColNr()).arg(d->GetIsSwapped());
    EXPECT_EQ(swaps, QStringLiteral("11 20 31 11 20 31 "));
    room->ResetSwap();
    Cls_Room fresh(room->GetID());
    fresh.LoadWalls();
    for (const auto& d : fresh.GetMainWall()->GetDevices(1))
        EXPECT_FALSE(d->GetIsSwapped());
}

// ---------------------------------------------------------------- sections and airflow

TEST_F(RoomWallsTest, SectionsArePickedAndMovedWithinTheirNeighbours)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    Choose(*room, 1, kPlain, 11, 6, 1); // front and back walls, three columns a side
    Build(*room, 1);
    Cls_Wall& wall = *room->GetMainWall();
    const TSectionList& cols = wall.GetCols(1);
    EXPECT_EQ(wall.FindSection(3.04, 0), cols[1].get());
    EXPECT_EQ(wall.FindSection(0, 2.44), wall.GetRows(1).front().get());
    EXPECT_EQ(wall.FindSection(3.06, 1), nullptr);

    TDeviceInfo info;
    info.Length = 0.6;
    info.Width = 0.3;
    double minPos = 0, maxPos = 0;
    struct Case {
        int Index;
        double Min, Max;
    };
    for (const Case& c : {Case{0, 0.3, 2.4}, Case{1, 1.6, 4.4}, Case{2, 3.6, 5.7}}) {
        EXPECT_FALSE(wall.GetMoveRange(*cols[size_t(c.Index)], 6, info, minPos, maxPos));
        EXPECT_NEAR(minPos, c.Min, 1e-12) << c.Index;
        EXPECT_NEAR(maxPos, c.Max, 1e-12) << c.Index;
    }
    // The opposite wall stores its columns mirrored: its neighbours are found by position too.
    const TSectionList& opposite = room->GetOppositeWall()->GetCols(1);
    for (const Case& c : {Case{0, 3.6, 5.7}, Case{1, 1.6, 4.4}, Case{2, 0.3, 2.4}}) {
        EXPECT_FALSE(room->GetOppositeWall()->GetMoveRange(*opposite[size_t(c.Index)], 6, info, minPos, maxPos));
        EXPECT_NEAR(minPos, c.Min, 1e-12) << c.Index;
        EXPECT_NEAR(maxPos, c.Max, 1e-12) << c.Index;
    }
    // The matching column of the opposite wall follows, stored.
    cols[1]->SetDistanceFromRefWall(2.5);
    room->GetOppositeWall()->UpdateOppSection(*cols[1]);
    const int moved = room->GetOppositeWall()->GetCols(1)[1]->GetID();
    EXPECT_DOUBLE_EQ(Cls_Section(moved).GetDistanceFromRefWall(), 2.5);

    int count = 0;
    double distance = 0;
    wall.GetParallelData(true, count, distance);
    EXPECT_EQ(count, 3);
    EXPECT_NEAR(distance, 2.0, 1e-12); // (1, 2.5, 5)
    wall.GetParallelData(false, count, distance);
    EXPECT_EQ(std::pair(count, distance), std::pair(1, 0.0));
}

TEST_F(RoomWallsTest, SlotsInLineAlongTheMoveAreReported)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    Choose(*room, 1, kSlot, 1, 2);
    Build(*room, 1);
    Cls_Wall& wall = *room->GetMainWall();
    TDeviceInfo info;
    info.Length = 1.0;
    info.Width = 0.1;
    double minPos = 0, maxPos = 0;
    EXPECT_TRUE(wall.GetMoveRange(*wall.GetCols(1).front(), 6, info, minPos, maxPos)); // slots along X
    // Across the slots the device is only as wide as they are.
    EXPECT_FALSE(wall.GetMoveRange(*wall.GetRows(1).front(), 4, info, minPos, maxPos));
    EXPECT_NEAR(minPos, 0.05, 1e-12);
    EXPECT_NEAR(maxPos, 3.95, 1e-12);
}

TEST_F(RoomWallsTest, AirflowIsSharedOverTheDevices)
{
    Cls_Room* room = NewRoom(6, 4, 3);
    room->SetSupplyAndExhaust(true);
    room->SetRoomSupplyAirflow(120);
    room->SetRoomExhaustAirflow(60);
    Choose(*room, 1, kPlain, 10, 4);
    Choose(*room, 2, kGrille, 2, 3);
    Build(*room, 1);
    Build(*room, 2);
    room->DistributeAirflowAndProducts();
    for (Cls_Wall* wall : {room->GetMainWall(), room->GetOppositeWall(), room->GetExhaustWalls().front().get()})
        for (int kind : {1, 2})
            for (const auto& d : wall->GetDevices(kind))
                EXPECT_DOUBLE_EQ(d->GetAirflow(), kind == 1 ? 30.0 : 20.0) << wall->GetView();
    room->FindSelSetting(2)->SetProductId(0); // no exhaust product: no exhaust airflow
    room->DistributeAirflowAndProducts();
    EXPECT_DOUBLE_EQ(room->GetExhaustWalls().front()->GetDevices(2).front()->GetAirflow(), 0);
    EXPECT_EQ(room->GetDevices(2, 5), &room->GetExhaustWalls().front()->GetDevices(2));
    EXPECT_EQ(room->GetDevices(1, 2), &room->GetOppositeWall()->GetDevices(1));
    EXPECT_EQ(room->GetDevices(1, 3), nullptr);
    EXPECT_EQ(room->FindWall(5), room->GetExhaustWalls().front().get());
}

} // namespace
