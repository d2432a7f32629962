#pragma once
// What the sizing and positioning screens do to a room when the user takes their first proposal:
// the first size the sizing table lists for one unit, the first mounting the product allows, and
// the devices placed where the walls put them for that layout.

#include <vector>

namespace brisavent {

class Cls_Product;
class Cls_Room;
class Cls_Wall;

// The room mountings the positioning screen offers for a product and quantity, in its order.
std::vector<int> OfferedRoomMountings(const Cls_Product& Product, int Quantity);
// Whether the positioning screen lets the devices be rotated and swapped.
bool RotationEnabled(const Cls_Product& Product, int Mounting, int DuctRowsOrCols);
// Stores the first row of the sizing table of Sizes (the size records of one range) for Quantity
// units at the room's airflow of that kind and maximum noise rating as the room's selection of
// GrillKind, with the first mounting offered. False, and nothing stored, when the table is empty.
bool ChooseFirstSize(Cls_Room& Room, int GrillKind, const std::vector<const Cls_Product*>& Sizes, int Quantity = 1);
// Builds the walls of GrillKind's layout when the walls there do not fit it, placing the devices
// at the positions the walls compute, with the orientation pattern reset where the screen allows
// turning them.
void ApplyLayout(Cls_Room& Room, int GrillKind);
// The first wall (main, opposite, then exhaust walls) that holds devices of GrillKind; null when
// none does.
Cls_Wall* DeviceWall(const Cls_Room& Room, int GrillKind);
// Places GrillKind's rows (IsRow) or columns on Wall regularly, the first First from the wall's
// reference edge and each further one Spacing on (m), as Cls_Wall::PlaceLines does; the opposite
// wall's lines follow. False, nothing moved, when the lines would leave the surface or overlap.
bool PlaceDeviceLines(Cls_Room& Room, Cls_Wall& Wall, int GrillKind, bool IsRow, double First, double Spacing);

} // namespace brisavent
