/*
 * Chooses mountings and a first device size for a room's selection settings, lays devices out on
 * the walls, and places device lines. ChooseFirstSize sizes by quantity, stores the first row's
 * dimensions, and sets the first mounting OfferedRoomMountings gives for the setting's quantity.
 * ApplyLayout adds walls only when CheckWalls returns false, then rotates when RotationEnabled
 * allows it. PlaceDeviceLines copies the placed lines onto the opposite wall.
 */
#include "RoomLayout.h"

#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClWall.h"
#include "ProductSizing.h"
#include "RecordLists.h"

namespace brisavent {

namespace {

// The terminal velocity the sizing screen starts with (m/s).
constexpr double kDefaultVt = 0.25;

} // namespace

// Every branch returns a non-empty list, so callers may take front(). Odd quantities never get 10
// or 11, nor 15 under mounting 4: for example, mounting 2 with quantity 3 on a non-displacement
// product gives 6 to 9.
std::vector<int> OfferedRoomMountings(const Cls_Product& Product, int Quantity)
{
    const bool even = Quantity % 2 == 0;
    switch (Product.GetMounting()) {
    case 1: return {1};
    case 2:
        if (Product.GetCategory() == PC_Displacement && Product.GetAirDisplacementDirections() == 3) {
            // Three-direction displacement products: quantity 1 gives 6 to 9, quantity 2 gives 6
            // to 11, and any other quantity, 0 included, gives only 10 and 11.
            if (Quantity == 1)
                return {6, 7, 8, 9};
            if (Quantity == 2)
                return {6, 7, 8, 9, 10, 11};
            return {10, 11};
        }
        return even ? std::vector<int>{6, 7, 8, 9, 10, 11} : std::vector<int>{6, 7, 8, 9};
    case 3: return {2};
    case 4: return even ? std::vector<int>{12, 13, 14, 15} : std::vector<int>{12, 13, 14};
    default: return even ? std::vector<int>{1, 6, 7, 8, 9, 10, 11} : std::vector<int>{1, 6, 7, 8, 9};
    }
}

bool RotationEnabled(const Cls_Product& Product, int Mounting, int DuctRowsOrCols)
{
    switch (Product.GetCategory()) {
    case PC_Displacement: return false;
    case PC_Slot: return !(Mounting >= 6 && Mounting <= 9) && !IsDuctMounting(Mounting);
    default: return DuctRowsOrCols == 0;
    }
}

bool ChooseFirstSize(Cls_Room& Room, int GrillKind, const std::vector<const Cls_Product*>& Sizes, int Quantity)
{
    // Returns false with the room unchanged when there is nothing to size.
    if (Sizes.empty() || Quantity < 1)
        return false;
    TSizingRequest request;
    // The exhaust kind sizes against the exhaust airflow; every other kind uses the supply
    // airflow.
    request.RoomAirflow = GrillKind == GK_Exhaust ? Room.GetRoomExhaustAirflow() : Room.GetRoomSupplyAirflow();
    request.MaxNR = Room.GetMaxNoiseRate();
    request.SelIsVt = false;
    request.GivenXVz = kDefaultVt;
    const std::vector<TSizingRow> rows = SizeByQuantity(Sizes, request, Quantity);
    if (rows.empty())
        return false;
    const Cls_Product* product = nullptr;
    // The last size whose ID matches the first row is kept; none matching returns false before the
    // room is changed.
    for (const Cls_Product* size : Sizes)
        if (size->GetID() == rows.front().Dims.ProductId)
            product = size;
    if (!product)
        return false;
    Room.SetProductDims(GrillKind, product->GetCategory(), rows.front().Dims);
    Cls_SelSetting& setting = *Room.FindSelSetting(GrillKind);
    setting.SetMounting(OfferedRoomMountings(*product, setting.GetQuantity()).front());
    records::StoreIfStored(setting);
    return true;
}

void ApplyLayout(Cls_Room& Room, int GrillKind)
{
    Cls_SelSetting& setting = *Room.FindSelSetting(GrillKind);
    int rows = 0, cols = 0;
    Room.FindRowsAndCols(setting, rows, cols);
    // When CheckWalls returns true, no walls are added and nothing is rotated.
    if (Room.CheckWalls(GrillKind, setting, rows, cols))
        return;
    Room.AddWalls(GrillKind, setting, rows, cols);
    const Cls_Product* product = setting.GetProduct();
    if (product && RotationEnabled(*product, setting.GetMounting(), setting.GetDuctRowsOrCols()))
        Room.RotateSwap(GrillKind, false, false);
}

Cls_Wall* DeviceWall(const Cls_Room& Room, int GrillKind)
{
    // Searched in this order: main wall, opposite wall, then exhaust walls, skipping null entries;
    // the first holding devices of the kind is returned.
    std::vector<Cls_Wall*> walls{Room.GetMainWall(), Room.GetOppositeWall()};
    for (const auto& w : Room.GetExhaustWalls())
        walls.push_back(w.get());
    for (Cls_Wall* w : walls)
        if (w && !w->GetDevices(GrillKind).empty())
            return w;
    return nullptr;
}

bool PlaceDeviceLines(Cls_Room& Room, Cls_Wall& Wall, int GrillKind, bool IsRow, double First, double Spacing)
{
    // A failed placement returns false before the opposite wall is touched.
    if (!Wall.PlaceLines(GrillKind, IsRow, First, Spacing, Room.GetDeviceInfo(GrillKind)))
        return false;
    // The opposite wall's lines follow, as they do when a line is dragged.
    if (Cls_Wall* opposite = Room.FindWall(Cls_Room::OppositeView(Wall.GetView())); opposite && opposite != &Wall)
        for (const Cls_Section* line : Wall.LinesByPosition(GrillKind, IsRow))
            opposite->UpdateOppSection(*line);
    return true;
}

} // namespace brisavent
