#pragma once
// The sizing table of a range for one room: by quantity (the sizes that keep the room within its
// noise limit) or by a size the user typed (quantities 1 to 10).

#include "SelProduct.h"

#include <QString>

#include <vector>

namespace brisavent {

class Cls_Product;

struct TSizingRequest {
    double RoomAirflow = 0; // l/s, > 0
    double MaxNR = 0;       // the room's noise limit, > 0
    bool SelIsVt = false;   // true: the value is a distance X and the rows give Vt
    double GivenXVz = 0;    // m (SelIsVt) or m/s
    bool AlongSurface = false; // the jets run along the ceiling or the floor (JetSurfaceEffect.h)
};

struct TSizingRow {
    TSelProductDims Dims;
    double UnitAirflow = 0; // l/s
    double XOrVt = 0;       // Vt in m/s when the request gives X, otherwise X in m
    double UnitNR = 0;
};

// Every size record of a range (each with its performance record set); rows whose values are not
// finite are left out, and Dropped (when given) receives how many. Quantity must be at least 1.
// Each row carries its dimensions and size text as the room stores them (see FixedAkSize and
// CalcSizeText).
std::vector<TSizingRow> SizeByQuantity(const std::vector<const Cls_Product*>& Sizes, const TSizingRequest& Request,
                                       int Quantity, int* Dropped = nullptr);
// The records offering the given length (and width, or slot count) exactly, quantities 1 to 10.
std::vector<TSizingRow> SizeBySize(const std::vector<const Cls_Product*>& Sizes, const TSizingRequest& Request,
                                   int Length, int Width, int Slots, int* Dropped = nullptr);

// What a range offers over all its size records (mm; the slot counts), and the range record's
// outlet shape: 0 round, 1 linear or slot, 2 rectangular (Cls_Product::GetDiffuserDimensions).
// A record without a size (0) does not lower a minimum.
struct TRangeSizes {
    int Shape = 0;
    int LengthMin = 0, LengthMax = 0;
    int WidthMin = 0, WidthMax = 0;
    int DiamMin = 0, DiamMax = 0;
    int SlotMin = 0, SlotMax = 0;
};
TRangeSizes GetRangeSizes(const Cls_Product& Range, const std::vector<const Cls_Product*>& Sizes);

// The dimensions (mm) and size text of a size record that fixes its own area. With a size
// designation the text is the designation; a displacement unit (category 13) takes its installed
// dimensions, a designation that is a whole number is the diameter, any other designation takes
// the outlet (stitch) sizes, or the record's own sizes when it has none. Without a designation
// the record's shape decides: round the smallest diameter, linear or slot the smallest length
// (" x " width, " - " slots of a fixed slot count), rectangular "length x width".
void FixedAkSize(const Cls_Product& Product, TSelProductDims& Dims);
// The size text of a row whose size the area model computed: slot rows "length - slots", the
// others the size designation or "length x width".
QString CalcSizeText(const Cls_Product& Product, const TSelProductDims& Dims);

} // namespace brisavent
