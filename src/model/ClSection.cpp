/*
 * Keeps a wall section as a stored record of eleven typed fields, links it to its wall through a
 * pair of reference fields, and moves it along that wall. Initialize declares the fields whose
 * indexes the header's accessors read. SetCoordinates turns a dragged point into a snapped,
 * clamped offset or duct height and writes it back. FindDevice picks the device standing on the
 * section's row or column number.
 */
#include "ClSection.h"

#include "ClDevice.h"
#include "ClWall.h"

#include <cmath>

namespace brisavent {

// The Add calls must follow the TField order, since each one registers the index its accessor
// reads; only F_ID gets the trailing true argument.
void Cls_Section::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsRow"), F_IsRow, false);
    TheTable.AddBooleanField(QStringLiteral("Fld_HasDiffusers"), F_HasDiffusers, false);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsDuct"), F_IsDuct, false);
    TheTable.AddDoubleField(QStringLiteral("Fld_DistanceFromRefWall"), F_DistanceFromRefWall, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_SectionWidth"), F_SectionWidth, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Rank"), F_Rank, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_DuctHeight"), F_DuctHeight, 0.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsImmovable"), F_IsImmovable, false);
    TheTable.AddIntegerField(QStringLiteral("Fld_Wall_CLS_REF"), F_Wall_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Wall_OBJ_REF"), F_Wall_OBJ_REF, 0);
}

// The wall link is two integer fields, the wall's type id and object id, always written and read
// as a pair.
void Cls_Section::SetWall(const Cls_Wall* TheObject) { SetRelatedObject(F_Wall_CLS_REF, F_Wall_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Wall> Cls_Section::GetWall() const { return GetRelatedAs<Cls_Wall>(F_Wall_CLS_REF, F_Wall_OBJ_REF); }

bool Cls_Section::SetCoordinates(bool UseDuctHeight, double MinPos, double MaxPos, double Step, double X, double Y)
{
    // A duct height is vertical, so it takes Y even for a column; otherwise a row moves with Y and
    // a column with X.
    double position = UseDuctHeight || GetIsRow() ? Y : X;
    const double current = UseDuctHeight ? GetDuctHeight() : GetDistanceFromRefWall();
    // The step test uses the raw position, before snapping: with Step 0.1 and a stored 2.0, a drag
    // to 2.05 returns false and stores nothing.
    if (!std::isfinite(position) || Step > std::fabs(current - position))
        return false;
    // Snap first, then clamp, so that the stored position never leaves its range. A step below
    // one centimetre has no grid (it would divide by zero).
    constexpr double kMinGridStep = 0.01;
    if (Step >= kMinGridStep && std::isfinite(Step)) {
        const double stepCm = std::nearbyint(Step * 100);
        // Worked in whole centimetres: Step 0.25 and position 1.37 give stepCm 25 and 137 / 25 =
        // 5.48, truncated to 5, so 1.25 m.
        position = std::trunc(std::nearbyint(position * 100) / stepCm) * stepCm / 100;
    }
    if (position <= MinPos)
        position = MinPos;
    else if (position >= MaxPos)
        position = MaxPos;
    if (UseDuctHeight)
        SetDuctHeight(position);
    else
        SetDistanceFromRefWall(position);
    // A section with ID 0 only changes its in-memory field; no Update is issued.
    if (GetID() > 0)
        Update();
    return true;
}

Cls_Device* Cls_Section::FindDevice(const std::vector<Cls_Device*>& Devices) const
{
    const int rank = GetRank();
    const bool isRow = GetIsRow();
    // List order decides: the first non-null device whose number equals Rank wins, later
    // duplicates are never returned, and an empty list gives null.
    for (Cls_Device* device : Devices)
        if (device && (isRow ? device->GetRowNr() : device->GetColNr()) == rank)
            return device;
    return nullptr;
}

} // namespace brisavent
