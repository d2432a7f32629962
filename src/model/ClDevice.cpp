/*
 * Implements a placed device's stored fields and its wall link, plus working values that are never
 * stored: its row and column sections, simulation-view data, 3D data and jet-zone ranges. GetX and
 * GetY come from the column's and the row's distance from the reference wall, so SetSections or
 * LookupSections must run before positions or duct data mean anything. ShareLine splits a line of
 * devices into adjacent ranges for the four Calc forms.
 */
#include "ClDevice.h"

#include "ClSection.h"
#include "ClWall.h"

namespace brisavent {

void Cls_Device::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_RowNr"), F_RowNr, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ColNr"), F_ColNr, 0);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsDiffuser"), F_IsDiffuser, true);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsRotated"), F_IsRotated, false);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsSwapped"), F_IsSwapped, false);
    TheTable.AddIntegerField(QStringLiteral("Fld_Wall_CLS_REF"), F_Wall_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Wall_OBJ_REF"), F_Wall_OBJ_REF, 0);
}

void Cls_Device::SetWall(const Cls_Wall* TheObject) { SetRelatedObject(F_Wall_CLS_REF, F_Wall_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Wall> Cls_Device::GetWall() const { return GetRelatedAs<Cls_Wall>(F_Wall_CLS_REF, F_Wall_OBJ_REF); }

void Cls_Device::SetSections(Cls_Section* TheRow, Cls_Section* TheCol)
{
    v_Row = TheRow;
    v_Col = TheCol;
}

namespace {

// Null entries are skipped and the first match wins; with no match the result is null.
Cls_Section* SectionOfRank(const std::vector<Cls_Section*>& Sections, int Rank)
{
    for (Cls_Section* section : Sections)
        if (section && section->GetRank() == Rank)
            return section;
    return nullptr;
}

} // namespace

void Cls_Device::LookupSections(const std::vector<Cls_Section*>& Rows, const std::vector<Cls_Section*>& Cols)
{
    if (Cls_Section* row = SectionOfRank(Rows, GetRowNr()))
        v_Row = row;
    if (Cls_Section* col = SectionOfRank(Cols, GetColNr()))
        v_Col = col;
}

double Cls_Device::GetX() const { return v_Col ? v_Col->GetDistanceFromRefWall() : 0; }

double Cls_Device::GetY() const { return v_Row ? v_Row->GetDistanceFromRefWall() : 0; }

void Cls_Device::SetSimData(int DevView, bool Rotated, double X, double Y)
{
    v_SimView = DevView;
    v_SimRotated = Rotated;
    v_SimX = X;
    v_SimY = Y;
}

void Cls_Device::GetSimData(int& DevView, bool& Rotated, double& X, double& Y) const
{
    DevView = v_SimView;
    Rotated = v_SimRotated;
    X = v_SimX;
    Y = v_SimY;
}

void Cls_Device::CopyViewCoordinates() { SetSimData(0, false, GetX(), GetY()); }

// When neither section is a duct, the outputs are left untouched. When only the row is a duct,
// DuctInColumns is false but DuctHeight is still read from the column section, or is 0 without
// one.
bool Cls_Device::GetDuctData(bool& DuctInColumns, double& DuctHeight) const
{
    const bool rowIsDuct = v_Row && v_Row->GetIsDuct();
    const bool colIsDuct = v_Col && v_Col->GetIsDuct();
    if (!rowIsDuct && !colIsDuct)
        return false;
    DuctInColumns = colIsDuct;
    DuctHeight = v_Col ? v_Col->GetDuctHeight() : 0;
    return true;
}

void Cls_Device::Set3D(const TPoint3D& The3D, double Q)
{
    v_3D = The3D;
    v_Q = Q;
}

void Cls_Device::SetDepthRange(double StartZone, double EndZone) { v_Depth = {StartZone, EndZone}; }

void Cls_Device::GetDepthRange(double& StartZone, double& EndZone) const
{
    StartZone = v_Depth.Start;
    EndZone = v_Depth.End;
}

void Cls_Device::SetWidthRange(double StartZone, double EndZone) { v_Width = {StartZone, EndZone}; }

void Cls_Device::GetWidthRange(double& StartZone, double& EndZone) const
{
    StartZone = v_Width.Start;
    EndZone = v_Width.End;
}

// Devices must not hold null entries. Each range starts where the previous one ended, so the
// ranges meet with no gap. Example: devices with X 1, 3 and 6 in a room 8 wide give [0, 2], [2,
// 4.5] and [4.5, 8]. A single device gets [0, RoomSize].
void Cls_Device::ShareLine(const std::vector<Cls_Device*>& Devices, double RoomSize, bool UseY, bool IntoDepth)
{
    double start = 0;
    for (std::size_t i = 0; i < Devices.size(); ++i) {
        Cls_Device* device = Devices[i];
        double end = RoomSize;
        if (i + 1 < Devices.size()) {
            const double here = UseY ? device->GetY() : device->GetX();
            const double next = UseY ? Devices[i + 1]->GetY() : Devices[i + 1]->GetX();
            end = (here + next) / 2;
        }
        (IntoDepth ? device->v_Depth : device->v_Width) = {start, end};
        start = end;
    }
}

void Cls_Device::CalcDepthIsRows(const std::vector<Cls_Device*>& SimilarDevices, double RoomDepth)
{
    ShareLine(SimilarDevices, RoomDepth, true, true);
}

void Cls_Device::CalcDepthIsCols(const std::vector<Cls_Device*>& SimilarDevices, double RoomWidth)
{
    ShareLine(SimilarDevices, RoomWidth, false, true);
}

void Cls_Device::CalcWidthIsRows(const std::vector<Cls_Device*>& DeviceList, double RoomDepth)
{
    ShareLine(DeviceList, RoomDepth, true, false);
}

void Cls_Device::CalcWidthIsCols(const std::vector<Cls_Device*>& DeviceList, double RoomWidth)
{
    ShareLine(DeviceList, RoomWidth, false, false);
}

} // namespace brisavent
