#include "ProductSizing.h"

#include "Acoustic.h"
#include "ClProduct.h"

#include <cmath>

namespace brisavent {

namespace {

// Fills the row's values from its Ak; false when any of them is not a finite number.
bool FillRow(const Cls_Product& Product, const TSizingRequest& Request, TSizingRow& Row)
{
    TSelProductDims& dims = Row.Dims;
    if (!(dims.Ak > 0) || !std::isfinite(dims.Ak) || dims.Quantity < 1)
        return false;
    dims.ProductId = Product.GetID();
    Row.UnitAirflow = Request.RoomAirflow / dims.Quantity;
    const double surface = Product.GetArea(dims.Ak);
    dims.UnitV0 = Product.GetVk(Row.UnitAirflow, dims.Ak);
    Row.XOrVt = Request.SelIsVt ? Product.GetVt(Row.UnitAirflow, dims.Ak, Request.GivenXVz)
                                : Product.GetX(Row.UnitAirflow, dims.Ak, Request.GivenXVz);
    dims.UnitDBA = surface > 0 ? Product.GetLwA(Row.UnitAirflow, surface) : NAN;
    Row.UnitNR = TAcoustic::DBAToNR(dims.UnitDBA);
    dims.RoomNR = TAcoustic::DBAToNR(dims.UnitDBA + Cls_Product::GetIncrLwA(dims.Quantity));
    dims.UnitPD = Product.GetDeltaP(dims.UnitV0);
    for (double v : {Row.UnitAirflow, dims.UnitV0, Row.XOrVt, dims.UnitDBA, dims.RoomNR, dims.UnitPD})
        if (!std::isfinite(v))
            return false;
    return true;
}

void Add(std::vector<TSizingRow>& Rows, const Cls_Product& Product, const TSizingRequest& Request,
         const TSelProductDims& Dims, int Quantity)
{
    TSizingRow row;
    row.Dims = Dims;
    row.Dims.Quantity = Quantity;
    if (FillRow(Product, Request, row))
        Rows.push_back(row);
}

bool RequestIsUsable(const TSizingRequest& Request)
{
    return Request.RoomAirflow > 0 && std::isfinite(Request.RoomAirflow) && Request.MaxNR > 0
           && std::isfinite(Request.MaxNR) && std::isfinite(Request.GivenXVz);
}

} // namespace

std::vector<TSizingRow> SizeByQuantity(const std::vector<const Cls_Product*>& Sizes, const TSizingRequest& Request,
                                       int Quantity)
{
    std::vector<TSizingRow> rows;
    if (Quantity < 1 || !RequestIsUsable(Request))
        return rows;
    const double maxSoundPower = Request.MaxNR + 5;
    for (const Cls_Product* product : Sizes) {
        const int akType = product->GetAkType();
        if (akType == 0)
            continue;
        double ak = 0;
        if (product->GetIsFullAk(Request.RoomAirflow, maxSoundPower, Quantity, akType, ak)) {
            TSelProductDims dims;
            dims.Ak = ak;
            dims.Length = product->GetLengthMin();
            dims.Width = product->GetWidthMin();
            dims.Diameter = product->GetSizeMin();
            dims.DeviceSize = product->GetSize();
            Add(rows, *product, Request, dims, Quantity);
            continue;
        }
        if (!(ak > 0))
            continue; // the area for the sound limit could not be computed: no candidate
        TSelTable table;
        if (akType == 2)
            table = product->GetCalcLWAk(ak, product->GetCategory() == 3);
        else if (akType == 3)
            table = product->GetCalcSlotLAk(ak);
        else if (akType == 4)
            table = product->GetCalcLWL(ak);
        for (const TSelProductDims& dims : table)
            Add(rows, *product, Request, dims, Quantity);
    }
    return rows;
}

std::vector<TSizingRow> SizeBySize(const std::vector<const Cls_Product*>& Sizes, const TSizingRequest& Request,
                                   int Length, int Width, int Slots)
{
    std::vector<TSizingRow> rows;
    if (!RequestIsUsable(Request))
        return rows;
    for (const Cls_Product* product : Sizes) {
        if (product->CheckUserLength(Length) != Length)
            continue;
        TSelProductDims dims;
        dims.Length = Length;
        switch (product->GetAkType()) {
        case 2:
        case 4:
            if (product->CheckUserWidth(Width) != Width)
                continue;
            dims.Width = Width;
            dims.Ak = product->GetAkType() == 2 ? product->GetUserAkLW(Length, Width) : product->GetUserAkL(Length, Width);
            break;
        case 3:
            if (Slots < product->GetSlotMin() || Slots > product->GetSlotMax() || Slots > Cls_Product::MaxSlots)
                continue;
            dims.Slots = Slots;
            dims.Width = product->GetSlotWidth(Slots);
            dims.Ak = product->GetUserAkLSlots(Length, Slots);
            break;
        default:
            continue;
        }
        for (int quantity = 1; quantity <= 10; ++quantity)
            Add(rows, *product, Request, dims, quantity);
    }
    return rows;
}

} // namespace brisavent
