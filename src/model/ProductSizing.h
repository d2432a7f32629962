#pragma once
// The sizing table of a range for one room: by quantity (the sizes that keep the room within its
// noise limit) or by a size the user typed (quantities 1 to 10).

#include "SelProduct.h"

#include <vector>

namespace brisavent {

class Cls_Product;

struct TSizingRequest {
    double RoomAirflow = 0; // l/s, > 0
    double MaxNR = 0;       // the room's noise limit, > 0
    bool SelIsVt = false;   // true: the value is a distance X and the rows give Vt
    double GivenXVz = 0;    // m (SelIsVt) or m/s
};

struct TSizingRow {
    TSelProductDims Dims;
    double UnitAirflow = 0; // l/s
    double XOrVt = 0;       // Vt in m/s when the request gives X, otherwise X in m
    double UnitNR = 0;
};

// Every size record of a range (each with its performance record set); rows whose values are not
// finite are left out. Quantity must be at least 1.
std::vector<TSizingRow> SizeByQuantity(const std::vector<const Cls_Product*>& Sizes, const TSizingRequest& Request,
                                       int Quantity);
// The records offering the given length (and width, or slot count) exactly, quantities 1 to 10.
std::vector<TSizingRow> SizeBySize(const std::vector<const Cls_Product*>& Sizes, const TSizingRequest& Request,
                                   int Length, int Width, int Slots);

} // namespace brisavent
