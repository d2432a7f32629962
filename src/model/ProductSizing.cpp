#include "ProductSizing.h"

#include "Acoustic.h"
#include "ClProduct.h"
#include "JetSurfaceEffect.h"
#include "RoomTypes.h"
#include "UnitAirflow.h"

#include <algorithm>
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
    Row.UnitAirflow = AirflowPerDevice(Request.RoomAirflow, dims.Quantity);
    const double surface = Product.GetArea(dims.Ak);
    dims.UnitV0 = Product.GetVk(Row.UnitAirflow, dims.Ak);
    // Throw and terminal velocity both grow with K.
    Row.XOrVt = SurfaceEffectK(Request.SelIsVt ? Product.GetVt(Row.UnitAirflow, dims.Ak, Request.GivenXVz)
                                               : Product.GetX(Row.UnitAirflow, dims.Ak, Request.GivenXVz),
                               Request.AlongSurface);
    dims.UnitDBA = surface > 0 ? Product.GetLwA(Row.UnitAirflow, surface) : NAN;
    Row.UnitNR = TAcoustic::DBAToNR(dims.UnitDBA);
    dims.RoomNR = TAcoustic::DBAToNR(dims.UnitDBA + Cls_Product::GetIncrLwA(dims.Quantity));
    dims.UnitPD = Product.GetDeltaP(dims.UnitV0);
    for (double v : {Row.UnitAirflow, dims.UnitV0, Row.XOrVt, dims.UnitDBA, dims.RoomNR, dims.UnitPD})
        if (!std::isfinite(v))
            return false;
    return true;
}

// Adds the row for Quantity units, or counts it in Dropped when its values are not finite.
void Add(std::vector<TSizingRow>& Rows, const Cls_Product& Product, const TSizingRequest& Request,
         const TSelProductDims& Dims, int Quantity, int& Dropped)
{
    TSizingRow row;
    row.Dims = Dims;
    row.Dims.Quantity = Quantity;
    if (FillRow(Product, Request, row))
        Rows.push_back(row);
    else
        ++Dropped;
}

QString LengthByWidth(int Length, int Width)
{
    return QString::number(Length) + QStringLiteral(" x ") + QString::number(Width);
}

// A record's own smallest size by its outlet shape (0 round, 1 linear or slot, 2 rectangular),
// and its text.
void OwnSize(const Cls_Product& Product, TSelProductDims& Dims)
{
    int lMin = 0, lMax = 0, wMin = 0, wMax = 0, dMin = 0, dMax = 0;
    switch (Product.GetDiffuserDimensions(lMin, lMax, wMin, wMax, dMin, dMax)) {
    case 0:
        Dims.Diameter = dMin;
        Dims.DeviceSize = QString::number(dMin);
        break;
    case 1:
        Dims.Length = lMin;
        Dims.DeviceSize = QString::number(lMin);
        if (wMin > 0) {
            Dims.Width = wMin;
            Dims.DeviceSize = LengthByWidth(lMin, wMin);
        }
        if (Product.GetSlotMin() > 0 && Product.GetSlotMin() == Product.GetSlotMax()) {
            Dims.Slots = Product.GetSlotMin();
            Dims.DeviceSize += QStringLiteral(" - ") + QString::number(Dims.Slots);
        }
        break;
    default:
        Dims.Length = lMin;
        Dims.Width = wMin;
        Dims.DeviceSize = LengthByWidth(lMin, wMin);
        break;
    }
}

bool RequestIsUsable(const TSizingRequest& Request)
{
    return Request.RoomAirflow > 0 && std::isfinite(Request.RoomAirflow) && Request.MaxNR > 0
           && std::isfinite(Request.MaxNR) && std::isfinite(Request.GivenXVz);
}

} // namespace

TRangeSizes GetRangeSizes(const Cls_Product& Range, const std::vector<const Cls_Product*>& Sizes)
{
    TRangeSizes r;
    int unused[6];
    r.Shape = Range.GetDiffuserDimensions(unused[0], unused[1], unused[2], unused[3], unused[4], unused[5]);
    auto widen = [](int& Min, int& Max, int Low, int High) {
        if (Low > 0 && (Min == 0 || Low < Min))
            Min = Low;
        Max = std::max(Max, High);
    };
    for (const Cls_Product* p : Sizes) {
        int lMin = 0, lMax = 0, wMin = 0, wMax = 0, dMin = 0, dMax = 0;
        p->GetDiffuserDimensions(lMin, lMax, wMin, wMax, dMin, dMax);
        widen(r.LengthMin, r.LengthMax, lMin, lMax);
        widen(r.WidthMin, r.WidthMax, wMin, wMax);
        widen(r.DiamMin, r.DiamMax, dMin, dMax);
        widen(r.SlotMin, r.SlotMax, p->GetSlotMin(), p->GetSlotMax());
    }
    return r;
}

void FixedAkSize(const Cls_Product& Product, TSelProductDims& Dims)
{
    Dims.Length = Dims.Width = Dims.Diameter = Dims.Slots = 0;
    const QString designation = Product.GetSize();
    if (designation.trimmed().isEmpty()) {
        OwnSize(Product, Dims);
        return;
    }
    Dims.DeviceSize = designation;
    if (Product.GetCategory() == PC_Displacement) {
        Product.GetInstallOffsets(Dims.Length, Dims.Width, Dims.Diameter);
        return;
    }
    bool isNumber = false;
    const int diameter = designation.trimmed().toInt(&isNumber);
    if (isNumber) {
        Dims.Diameter = diameter;
        return;
    }
    Product.GetStitchSizes(Dims.Length, Dims.Width, Dims.Diameter);
    if (Dims.Length == 0 && Dims.Width == 0 && Dims.Diameter == 0) {
        // A record without outlet sizes would leave a device of no size: it takes its own.
        OwnSize(Product, Dims);
        Dims.DeviceSize = designation;
    }
}

QString CalcSizeText(const Cls_Product& Product, const TSelProductDims& Dims)
{
    if (Product.GetAkType() == 3)
        return QString::number(Dims.Length) + QStringLiteral(" - ") + QString::number(Dims.Slots);
    const QString designation = Product.GetSize();
    return designation.trimmed().isEmpty() ? LengthByWidth(Dims.Length, Dims.Width) : designation;
}

std::vector<TSizingRow> SizeByQuantity(const std::vector<const Cls_Product*>& Sizes, const TSizingRequest& Request,
                                       int Quantity, int* Dropped)
{
    std::vector<TSizingRow> rows;
    int dropped = 0;
    if (Dropped)
        *Dropped = 0;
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
            FixedAkSize(*product, dims);
            Add(rows, *product, Request, dims, Quantity, dropped);
            continue;
        }
        if (!(ak > 0))
            continue; // the area for the sound limit could not be computed: no candidate
        TSelTable table;
        if (akType == 2)
            table = product->GetCalcLWAk(ak, product->GetCategory() == PC_SquareDiffuser);
        else if (akType == 3)
            table = product->GetCalcSlotLAk(ak);
        else if (akType == 4)
            table = product->GetCalcLWL(ak);
        for (TSelProductDims& dims : table) {
            dims.DeviceSize = CalcSizeText(*product, dims);
            Add(rows, *product, Request, dims, Quantity, dropped);
        }
    }
    if (Dropped)
        *Dropped = dropped;
    return rows;
}

std::vector<TSizingRow> SizeBySize(const std::vector<const Cls_Product*>& Sizes, const TSizingRequest& Request,
                                   int Length, int Width, int Slots, int* Dropped)
{
    std::vector<TSizingRow> rows;
    int dropped = 0;
    if (Dropped)
        *Dropped = 0;
    if (!RequestIsUsable(Request))
        return rows;
    for (const Cls_Product* product : Sizes) {
        if (product->CheckUserLength(Length) != Length)
            continue;
        TSelProductDims dims;
        dims.Length = Length;
        const int akType = product->GetAkType();
        switch (akType) {
        case 2:
        case 4:
            if (product->CheckUserWidth(Width) != Width)
                continue;
            dims.Width = Width;
            dims.Ak = akType == 2 ? product->GetUserAkLW(Length, Width) : product->GetUserAkL(Length, Width);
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
        // A record of one size shows it as the sizing by quantity does, so that both find the
        // room's choice again.
        double fixedAk = 0;
        if (product->GetIsFullAk(Request.RoomAirflow, Request.MaxNR + 5, 1, akType, fixedAk))
            FixedAkSize(*product, dims);
        else
            dims.DeviceSize = CalcSizeText(*product, dims);
        for (int quantity = 1; quantity <= 10; ++quantity)
            Add(rows, *product, Request, dims, quantity, dropped);
    }
    if (Dropped)
        *Dropped = dropped;
    return rows;
}

} // namespace brisavent
