/*
 * Keeps a wall of a room and, for supply and exhaust each, its row sections, column sections and
 * devices in six owned lists chosen by GrillKind. LoadSectionsAndDevices reads the stored sections
 * and devices, sorts the sections by rank and links each device to its sections and product.
 * AddSectionsAndDevices instead builds and inserts a new grid. The positioning methods set each
 * section's distance from the reference edge. The check methods compare that layout with
 * projection sizes and device sizes. The orientation and simulation methods then set per-device
 * flags, simulation data and 3D positions from the same lists, which the devices reach by
 * non-owning section pointers.
 */
#include "ClWall.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "RecordLists.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {

// Corner displacement units sit in the two corners of the wall.
constexpr int kDisplacementCorner = 3;

// How near (m) a point must be to a section line to pick it.
constexpr double kPickDistance = 0.05;
// How far (m) a device may reach past the wall's edge or into its neighbour.
constexpr double kFitTolerance = 0.001;
// A wall still fits the room while its sizes differ by less than this (m). The margin keeps a
// difference of exactly one centimetre on the refusing side despite binary rounding.
constexpr double kWallTolerance = 0.01 - 1e-9;

// Non-owning pointers, so devices can be linked to sections that the lists keep owning.
std::vector<Cls_Section*> Pointers(const TSectionList& List)
{
    std::vector<Cls_Section*> result;
    result.reserve(List.size());
    for (const auto& s : List)
        result.push_back(s.get());
    return result;
}

// The 0-based place of Section in List; Fallback when it is not there.
int IndexOf(const TSectionList& List, const Cls_Section* Section, int Fallback)
{
    // The match is by address, so a section taken from another list is never found.
    for (std::size_t i = 0; i < List.size(); ++i)
        if (List[i].get() == Section)
            return int(i);
    return Fallback;
}

// The bound is inclusive: a difference of exactly Tolerance still counts as near.
bool Near(double A, double B, double Tolerance) { return std::fabs(A - B) <= Tolerance; }

// Regular positions of Count lines over Size: evenly spaced with half a spacing at each edge, the
// usual layout of ceiling diffusers (one line lies in the middle).
double SpreadPosition(int Index, int Count, double Size)
{
    // Count 4 over Size 8 gives 1, 3, 5 and 7. A single line, or a count of 0 or less, sits in the
    // middle at 4.
    if (Count <= 1)
        return Size / 2;
    return Size * (2 * Index + 1) / (2 * Count);
}

// Columns spread evenly over the wall's width; stored.
// The opposite wall is seen from the other side, so its positions are mirrored.
void SpreadColumns(const Cls_Wall& Wall, TSectionList& Cols, bool IsOppositeWall)
{
    const int colCount = int(Cols.size());
    for (int j = 0; j < colCount; ++j) {
        double position = SpreadPosition(j, colCount, Wall.GetWallWidth());
        // Mirroring about the width turns position 1 on an 8 m wall into 7.
        if (IsOppositeWall)
            position = Wall.GetWallWidth() - position;
        Cols[size_t(j)]->SetDistanceFromRefWall(position);
        records::StoreIfStored(*Cols[size_t(j)]);
    }
}

} // namespace

Cls_Wall::Cls_Wall(int ObjID) : TRepObject(TID, ObjID) {}

// The devices point at the sections, so they go first.
Cls_Wall::~Cls_Wall()
{
    v_SDevices.clear();
    v_EDevices.clear();
}

void Cls_Wall::Initialize(TMetaTable& TheTable, int FieldCount)
{
    // Declaration order matches the TField indices 0 to 10. Every size starts at 0, and the room
    // reference starts at class 0, object 0.
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_View"), F_View, 0);
    TheTable.AddBooleanField(QStringLiteral("Fld_WallHasDiffusers"), F_WallHasDiffusers, false);
    TheTable.AddDoubleField(QStringLiteral("Fld_WallWidth"), F_WallWidth, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_WallHeight"), F_WallHeight, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortX"), F_ComfortX, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortY"), F_ComfortY, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortHeight"), F_ComfortHeight, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortWidth"), F_ComfortWidth, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_CLS_REF"), F_Room_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_OBJ_REF"), F_Room_OBJ_REF, 0);
}

void Cls_Wall::SetRoom(const Cls_Room* TheObject) { SetRelatedObject(F_Room_CLS_REF, F_Room_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Room> Cls_Wall::GetRoom() const { return GetRelatedAs<Cls_Room>(F_Room_CLS_REF, F_Room_OBJ_REF); }

// ---------------------------------------------------------------- lists

TSectionList& Cls_Wall::RowList(int GrillKind) { return IsSupplyKind(GrillKind) ? v_SRows : v_ERows; }
TSectionList& Cls_Wall::ColList(int GrillKind) { return IsSupplyKind(GrillKind) ? v_SCols : v_ECols; }
const TSectionList& Cls_Wall::RowList(int GrillKind) const { return IsSupplyKind(GrillKind) ? v_SRows : v_ERows; }
const TSectionList& Cls_Wall::ColList(int GrillKind) const { return IsSupplyKind(GrillKind) ? v_SCols : v_ECols; }

// The out-pointers point into this wall's own lists and stay valid only while the wall and its
// lists live.
void Cls_Wall::GetAllWallData(int GrillKind, TSectionList*& Rows, TSectionList*& Cols, TDeviceList*& Devices)
{
    Rows = &RowList(GrillKind);
    Cols = &ColList(GrillKind);
    Devices = &GetDevices(GrillKind);
}

TDeviceList& Cls_Wall::GetDevices(int GrillKind) { return IsSupplyKind(GrillKind) ? v_SDevices : v_EDevices; }
const TDeviceList& Cls_Wall::GetDevices(int GrillKind) const { return IsSupplyKind(GrillKind) ? v_SDevices : v_EDevices; }

const TSectionList& Cls_Wall::GetRows(int GrillKind) const { return IsSupplyKind(GrillKind) ? v_SRows : v_ERows; }

const TSectionList& Cls_Wall::GetCols(int GrillKind) const { return IsSupplyKind(GrillKind) ? v_SCols : v_ECols; }

bool Cls_Wall::HasNoDevices() const { return v_SDevices.empty() && v_EDevices.empty(); }
bool Cls_Wall::HasSupplyDevices() const { return !v_SDevices.empty(); }
bool Cls_Wall::HasExhaustDevices() const { return !v_EDevices.empty(); }

// The counts are added to what the caller passes in, so one pair can total several walls.
void Cls_Wall::AddDeviceCount(int& Supply, int& Exhaust) const
{
    Supply += int(v_SDevices.size());
    Exhaust += int(v_EDevices.size());
}

void Cls_Wall::LoadSectionsAndDevices(const Cls_Product* SupplyProduct, const Cls_Product* ExhaustProduct)
{
    // All six lists are emptied, with devices first, before anything is read.
    v_SDevices.clear();
    v_EDevices.clear();
    v_SRows.clear();
    v_SCols.clear();
    v_ERows.clear();
    v_ECols.clear();
    for (auto& section : records::TypedList<Cls_Section>(GetAllSection())) {
        // A section's kind comes from its diffuser flag, and its list from its row flag.
        const int kind = section->GetHasDiffusers() ? GK_Supply : GK_Exhaust;
        (section->GetIsRow() ? RowList(kind) : ColList(kind)).push_back(std::move(section));
    }
    // Sorting is stable, so sections of equal rank keep the order in which they were read.
    for (TSectionList* list : {&v_SRows, &v_SCols, &v_ERows, &v_ECols})
        std::stable_sort(list->begin(), list->end(),
                         [](const auto& a, const auto& b) { return a->GetRank() < b->GetRank(); });
    // The pointer snapshots are taken after sorting, and the lists do not change while devices are
    // linked, so the pointers stay valid.
    const std::vector<Cls_Section*> sRows = Pointers(v_SRows), sCols = Pointers(v_SCols);
    const std::vector<Cls_Section*> eRows = Pointers(v_ERows), eCols = Pointers(v_ECols);
    for (auto& device : records::TypedList<Cls_Device>(GetAllDevice())) {
        // A device's kind comes from its diffuser flag, and that flag chooses its section set, its
        // product and its list.
        const bool supply = device->GetIsDiffuser();
        device->LookupSections(supply ? sRows : eRows, supply ? sCols : eCols);
        device->SetProduct(supply ? SupplyProduct : ExhaustProduct);
        (supply ? v_SDevices : v_EDevices).push_back(std::move(device));
    }
}

void Cls_Wall::CopySectionAndDevices(const Cls_Wall& SrcWall)
{
    // Only stored records are copied; this wall's in-memory lists stay as they are until
    // LoadSectionsAndDevices reads the copies.
    for (const auto& source : records::TypedList<Cls_Section>(SrcWall.GetAllSection())) {
        Cls_Section copy;
        copy.CopyData(*source, 1);
        copy.SetWall(this);
        copy.Insert();
    }
    for (const auto& source : records::TypedList<Cls_Device>(SrcWall.GetAllDevice())) {
        Cls_Device copy;
        copy.CopyData(*source, 1);
        copy.SetWall(this);
        copy.Insert();
    }
}

void Cls_Wall::ClearForGrillKind(int GrillKind)
{
    // The lists are taken out of the wall first, so the wall already shows the kind as empty while
    // the records are deleted.
    TDeviceList devices = std::move(GetDevices(GrillKind));
    TSectionList rows = std::move(RowList(GrillKind));
    TSectionList cols = std::move(ColList(GrillKind));
    // A moved-from vector is valid but not guaranteed empty; the assignments make sure it is.
    GetDevices(GrillKind) = TDeviceList();
    RowList(GrillKind) = TSectionList();
    ColList(GrillKind) = TSectionList();
    for (auto& device : devices)
        records::DeleteIfStored(*device);
    // Devices are released before the sections they point at.
    devices.clear();
    for (TSectionList* list : {&rows, &cols})
        for (auto& section : *list)
            records::DeleteIfStored(*section);
}

// ---------------------------------------------------------------- building and placing

void Cls_Wall::AddSectionsAndDevices(int GrillKind, const Cls_SelSetting& SelSetting, const Cls_Product* TheProduct,
                                     int Rows, int Cols, double DuctHeight)
{
    const int mounting = SelSetting.GetMounting();
    // Only duct mountings read the duct value: above 0 makes the rows ducts, below 0 the columns,
    // and 0 makes no duct.
    const int ductValue = IsDuctMounting(mounting) ? SelSetting.GetDuctRowsOrCols() : 0;
    const bool supply = IsSupplyKind(GrillKind);
    auto makeSections = [&](bool IsRow, int Count, TSectionList& List) {
        std::vector<Cls_Section*> made;
        // Ranks start at 1 and are appended to whatever the lists already hold.
        for (int rank = 1; rank <= Count; ++rank) {
            auto section = std::make_unique<Cls_Section>();
            section->SetIsRow(IsRow);
            section->SetIsDuct(IsRow ? ductValue > 0 : ductValue < 0);
            section->SetIsImmovable(false);
            section->SetDuctHeight(DuctHeight);
            section->SetHasDiffusers(supply);
            section->SetDistanceFromRefWall(0);
            section->SetSectionWidth(0);
            section->SetRank(rank);
            section->SetWall(this);
            section->Insert();
            made.push_back(section.get());
            List.push_back(std::move(section));
        }
        return made;
    };
    const std::vector<Cls_Section*> rows = makeSections(true, Rows, RowList(GrillKind));
    const std::vector<Cls_Section*> cols = makeSections(false, Cols, ColList(GrillKind));
    // "Duct left-right" has a device on either side of the duct at every crossing.
    const int perCrossing = mounting == MT_DuctLeftRight ? 2 : 1;
    TDeviceList& devices = GetDevices(GrillKind);
    for (Cls_Section* row : rows)
        for (Cls_Section* col : cols)
            for (int n = 0; n < perCrossing; ++n) {
                auto device = std::make_unique<Cls_Device>();
                // A device keeps the ranks of its row and column and, through SetSections,
                // pointers to both.
                device->SetRowNr(row->GetRank());
                device->SetColNr(col->GetRank());
                device->SetIsDiffuser(supply);
                device->SetAirflow(0);
                device->SetWall(this);
                device->Insert();
                device->SetSections(row, col);
                device->SetProduct(TheProduct);
                devices.push_back(std::move(device));
            }
}

void Cls_Wall::CalcSectionPositions(int GrillKind, bool IsOppositeWall)
{
    const int view = GetView();
    // Views 1 to 4 count as standing walls, and rows there start at a fixed height. Comfort height
    // 2 on a 5 m wall places rows at 3.5, 4.5 and so on.
    const bool onWall = view >= 1 && view <= 4;
    TSectionList& rows = RowList(GrillKind);
    const int rowCount = int(rows.size());
    for (int i = 0; i < rowCount; ++i) {
        double position;
        if (onWall) // the first row halfway between the comfort zone and the ceiling, then every metre
            position = (GetComfortHeight() + GetWallHeight()) / 2 + i;
        else
            position = SpreadPosition(i, rowCount, GetWallHeight());
        rows[size_t(i)]->SetDistanceFromRefWall(position);
        records::StoreIfStored(*rows[size_t(i)]);
    }
    SpreadColumns(*this, ColList(GrillKind), IsOppositeWall);
}

void Cls_Wall::CalcAirDisplacementSections(int GrillKind, bool IsOppositeWall, double DevHeight, double /*DevWidth*/,
                                           int DevType)
{
    TSectionList& rows = RowList(GrillKind);
    if (!rows.empty()) {
        Cls_Section& first = *rows.front();
        // Only the first row is placed and fixed, at half the device height; any further rows stay
        // as they are.
        first.SetDistanceFromRefWall(DevHeight / 2);
        first.SetIsImmovable(true);
        records::StoreIfStored(first);
    }
    TSectionList& cols = ColList(GrillKind);
    if (DevType == kDisplacementCorner) {
        for (std::size_t j = 0; j < cols.size(); ++j) {
            // Corner units fix the first column at 0 and every later column at the full wall
            // width.
            cols[j]->SetDistanceFromRefWall(j == 0 ? 0.0 : GetWallWidth());
            cols[j]->SetIsImmovable(true);
            records::StoreIfStored(*cols[j]);
        }
        return;
    }
    // Other units free their columns again, so a layout fixed for corner units can be spread once
    // more.
    for (auto& col : cols)
        col->SetIsImmovable(false);
    SpreadColumns(*this, cols, IsOppositeWall);
}

void Cls_Wall::UpdateDuctHeight(int GrillKind, double DuctHeight)
{
    // Every row and column of the kind gets the height, whether it is a duct or not.
    for (auto& col : ColList(GrillKind))
        col->SetDuctHeight(DuctHeight);
    for (auto& row : RowList(GrillKind))
        row->SetDuctHeight(DuctHeight);
}

// ---------------------------------------------------------------- checks

bool Cls_Wall::CheckWall(int GrillKind, int DuctRows, const TProjectionData& ViewDimensions, int View, int Rows,
                         int Cols) const
{
    const TSectionList& rows = GetRows(GrillKind);
    const TSectionList& cols = GetCols(GrillKind);
    // Counts are compared first, then duct flags, then the view, and only then the six sizes.
    if (int(rows.size()) != Rows || int(cols.size()) != Cols)
        return false;
    // DuctRows of 1 or more needs the first row to be a duct, below 0 the first column; 0 checks
    // neither.
    if (DuctRows >= 1 && (rows.empty() || !rows.front()->GetIsDuct()))
        return false;
    if (DuctRows < 0 && (cols.empty() || !cols.front()->GetIsDuct()))
        return false;
    if (View != GetView())
        return false;
    const std::pair<double, double> sizes[] = {
        {ViewDimensions.ProjWidth, GetWallWidth()},         {ViewDimensions.ProjHeight, GetWallHeight()},
        {ViewDimensions.Comfort.P1.X, GetComfortX()},       {ViewDimensions.Comfort.P1.Y, GetComfortY()},
        {ViewDimensions.ComfortWidth, GetComfortWidth()},   {ViewDimensions.ComfortHeight, GetComfortHeight()},
    };
    // A stored width of 4.00 against 4.01 differs by exactly 0.01 and fails; against 4.009 it
    // passes.
    return std::all_of(std::begin(sizes), std::end(sizes),
                       [](const auto& s) { return std::fabs(s.first - s.second) < kWallTolerance; });
}

int Cls_Wall::CheckDevicePositions(int GrillKind, const TDeviceInfo& DeviceInfo) const
{
    const TDeviceList& devices = GetDevices(GrillKind);
    // An empty layout always passes, with 0.
    if (devices.empty())
        return 0;
    const Cls_Device& first = *devices.front();
    const Cls_Product* product = first.GetProduct();
    // Corner units stand in the corners by design.
    if (product && product->GetCategory() == PC_Displacement && product->GetAirDisplacementDirections() == 3)
        return 0;
    double halfX, halfY;
    // A round device (diameter set, width 0) takes half the diameter both ways. A rotated one
    // swaps length and width across the axes.
    if (DeviceInfo.Diam > 0 && DeviceInfo.Width == 0) {
        halfX = halfY = DeviceInfo.Diam / 2;
    } else if (first.GetIsRotated()) {
        halfX = DeviceInfo.Width / 2;
        halfY = DeviceInfo.Length / 2;
    } else {
        halfX = DeviceInfo.Length / 2;
        halfY = DeviceInfo.Width / 2;
    }
    // Lines along one axis, nearest the reference edge first: the first may not start before the
    // edge, a later one not before the end of the one before it, and none may end beyond the far
    // edge. Positions are sorted because an opposite wall stores its columns mirrored, so rank
    // order runs from the far edge there.
    auto checkLines = [](const TSectionList& Lines, double Half, double Limit) {
        std::vector<double> positions;
        positions.reserve(Lines.size());
        for (const auto& line : Lines)
            positions.push_back(line->GetDistanceFromRefWall());
        std::sort(positions.begin(), positions.end());
        double end = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const double position = positions[i];
            // With half size 0.3, a first line at 0.2 starts at -0.1, before the edge, which gives
            // 656. Lines at 0.5 and 1.0 overlap, since 1.0 - 0.3 < 0.8, which gives 657.
            if (position - Half < end - kFitTolerance)
                return i == 0 ? 656 : 657;
            if (position + Half > Limit + kFitTolerance)
                return 656;
            end = position + Half;
        }
        return 0;
    };
    // Columns are checked before rows, and the first non-zero result is returned.
    if (const int result = checkLines(GetCols(GrillKind), halfX, GetWallWidth()))
        return result;
    return checkLines(GetRows(GrillKind), halfY, GetWallHeight());
}

// ---------------------------------------------------------------- devices and sections

void Cls_Wall::DistributeAirflowAndProduct(const Cls_Product* /*SupplyProduct*/,
                                           const Cls_Product* /*ExhaustProduct*/, double SupplyAirflow,
                                           double ExhaustAirflow)
{
    // Every device of a kind gets the whole given airflow; it is not divided by the number of
    // devices.
    for (auto& device : v_SDevices)
        device->SetAirflow(SupplyAirflow);
    for (auto& device : v_EDevices)
        device->SetAirflow(ExhaustAirflow);
}

Cls_Section* Cls_Wall::FindSection(double WX, double WY) const
{
    // The first hit wins, in the order supply rows, supply columns, exhaust rows, exhaust columns.
    // Rows compare WY, columns compare WX, and fixed sections are never picked.
    const std::pair<const TSectionList*, bool> lists[] = {{&v_SRows, true}, {&v_SCols, false}, {&v_ERows, true},
                                                          {&v_ECols, false}};
    for (const auto& [list, isRow] : lists)
        for (const auto& section : *list)
            if (!section->GetIsImmovable() && Near(section->GetDistanceFromRefWall(), isRow ? WY : WX, kPickDistance))
                return section.get();
    return nullptr;
}

Cls_Section* Cls_Wall::FindDuctSection(double /*WX*/, double WY) const
{
    // Only duct sections count, matched by duct height against WY within the pick distance.
    for (const TSectionList* list : {&v_SRows, &v_SCols, &v_ERows, &v_ECols})
        for (const auto& section : *list)
            if (section->GetIsDuct() && Near(section->GetDuctHeight(), WY, kPickDistance))
                return section.get();
    return nullptr;
}

bool Cls_Wall::FindDevicesInSection(const Cls_Device& TemplateDevice, bool UseColumn,
                                    std::vector<Cls_Device*>& Found) const
{
    Found.clear();
    // Only supply devices are searched; a template that is not one of them gives false with Found
    // left empty.
    const bool ours = std::any_of(v_SDevices.begin(), v_SDevices.end(),
                                  [&](const auto& d) { return records::SameRecord(d.get(), &TemplateDevice); });
    if (!ours)
        return false;
    const int line = UseColumn ? TemplateDevice.GetColNr() : TemplateDevice.GetRowNr();
    // Found includes the template itself, in list order.
    for (const auto& device : v_SDevices)
        if ((UseColumn ? device->GetColNr() : device->GetRowNr()) == line)
            Found.push_back(device.get());
    return true;
}

bool Cls_Wall::GetMoveRange(const Cls_Section& TheSection, double WallLimit, const TDeviceInfo& DeviceData,
                            double& MinPos, double& MaxPos) const
{
    const bool isRow = TheSection.GetIsRow();
    const TSectionList* list = nullptr;
    const TDeviceList* devices = nullptr;
    int index = -1;
    // The section is looked up in the supply list of its orientation first, then in the exhaust
    // list. The matching list also decides which devices set the line size.
    for (const auto& [candidate, owners] :
         {std::pair{isRow ? &v_SRows : &v_SCols, &v_SDevices}, std::pair{isRow ? &v_ERows : &v_ECols, &v_EDevices}}) {
        for (std::size_t i = 0; i < candidate->size(); ++i)
            if (records::SameRecord((*candidate)[i].get(), &TheSection)) {
                list = candidate;
                devices = owners;
                index = int(i);
                break;
            }
        if (list)
            break;
    }
    const double position = TheSection.GetDistanceFromRefWall();
    if (!list) { // not a section of this wall: it stays where it is
        MinPos = MaxPos = position;
        return false;
    }
    const Cls_Device* first = devices->empty() ? nullptr : devices->front().get();
    const double size = LineSize(isRow, *devices, DeviceData);
    // The neighbours by position, not by rank: an opposite wall stores its lines mirrored, so its
    // rank order runs from the far edge.
    MinPos = size / 2;
    MaxPos = WallLimit - size / 2;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (int(i) == index)
            continue;
        const double other = (*list)[i]->GetDistanceFromRefWall();
        // Lines at the same position are ordered by list index, so each one still limits the other
        // from one side only.
        if (other < position || (other == position && int(i) < index))
            MinPos = std::max(MinPos, other + size);
        else
            MaxPos = std::min(MaxPos, other - size);
    }
    const Cls_Product* product = first ? first->GetProduct() : nullptr;
    // True only for a slot product whose line size equals the device length within 1 mm.
    return product && product->GetCategory() == PC_Slot && Near(size, DeviceData.Length, 0.001);
}

double Cls_Wall::LineSize(bool IsRow, const TDeviceList& Devices, const TDeviceInfo& DeviceData) const
{
    // The first device's rotation stands for all devices of the list; an empty list counts as not
    // rotated.
    const bool rotated = !Devices.empty() && Devices.front()->GetIsRotated();
    // A diameter wins over length and width. Rows use the width and columns the length, swapped
    // when rotated.
    if (DeviceData.Diam > 0)
        return DeviceData.Diam;
    if (IsRow)
        return rotated ? DeviceData.Length : DeviceData.Width;
    return rotated ? DeviceData.Width : DeviceData.Length;
}

Cls_Wall::TLineRange Cls_Wall::GetLineRange(int GrillKind, bool IsRow, const TDeviceInfo& DeviceData) const
{
    const double size = LineSize(IsRow, GetDevices(GrillKind), DeviceData);
    const double limit = IsRow ? GetWallHeight() : GetWallWidth();
    const std::size_t count = (IsRow ? RowList(GrillKind) : ColList(GrillKind)).size();
    // MinSpacing is 0 for a single line, since there is no neighbour to keep apart from.
    return {size / 2, limit - size / 2, count > 1 ? size : 0.0};
}

std::vector<Cls_Section*> Cls_Wall::LinesByPosition(int GrillKind, bool IsRow) const
{
    std::vector<Cls_Section*> lines;
    for (const auto& section : IsRow ? RowList(GrillKind) : ColList(GrillKind))
        lines.push_back(section.get());
    // A stable sort keeps lines at equal positions in rank order.
    std::stable_sort(lines.begin(), lines.end(), [](const Cls_Section* a, const Cls_Section* b) {
        return a->GetDistanceFromRefWall() < b->GetDistanceFromRefWall();
    });
    return lines;
}

bool Cls_Wall::PlaceLines(int GrillKind, bool IsRow, double First, double Spacing, const TDeviceInfo& DeviceData)
{
    const std::vector<Cls_Section*> lines = LinesByPosition(GrillKind, IsRow);
    // Nothing is placed when there are no lines, a value is not finite, or any line is fixed.
    if (lines.empty() || !std::isfinite(First) || !std::isfinite(Spacing))
        return false;
    for (const Cls_Section* line : lines)
        if (line->GetIsImmovable())
            return false;
    // A millimetre's tolerance: a value typed in another unit comes back a hair off.
    constexpr double kTolerance = 0.0005;
    const TLineRange range = GetLineRange(GrillKind, IsRow, DeviceData);
    const double count = double(lines.size());
    if (lines.size() == 1)
        Spacing = 0;
    // Three lines, first 0.5 and spacing 1, give 0.5, 1.5 and 2.5, with 2.5 checked against
    // MaxLast.
    const double last = First + (count - 1) * Spacing;
    if (First < range.MinFirst - kTolerance || last > range.MaxLast + kTolerance
        || (lines.size() > 1 && Spacing < range.MinSpacing - kTolerance))
        return false;
    // The line nearest the reference edge gets First, whatever its rank.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i]->SetDistanceFromRefWall(First + double(i) * Spacing);
        records::StoreIfStored(*lines[i]);
    }
    return true;
}

void Cls_Wall::UpdateOppSection(const Cls_Section& TheSection)
{
    const int kind = TheSection.GetHasDiffusers() ? GK_Supply : GK_Exhaust;
    // Only the first section of the same kind, orientation and rank takes the position; no match
    // changes nothing.
    for (auto& section : TheSection.GetIsRow() ? RowList(kind) : ColList(kind))
        if (section->GetRank() == TheSection.GetRank()) {
            section->SetDistanceFromRefWall(TheSection.GetDistanceFromRefWall());
            records::StoreIfStored(*section);
            return;
        }
}

// ---------------------------------------------------------------- orientation

void Cls_Wall::GetRotationSettings(int GrillKind, bool& Rotated, bool& Swapped) const
{
    const TDeviceList& devices = GetDevices(GrillKind);
    // With no devices, Rotated and Swapped are left as the caller set them.
    if (devices.empty())
        return;
    const Cls_Device& first = *devices.front();
    const Cls_Product* product = first.GetProduct();
    // The checkerboard turns the first device against the request; give back the request.
    const bool checkerboard = product && product->GetSimDirections() == 3;
    // The stored flag is turned back for checkerboard products, which is the inverse of what
    // RotateSwap does to the device at row 0, column 0.
    Rotated = first.GetIsRotated() != checkerboard;
    Swapped = first.GetIsSwapped();
}

// Every device of the kind takes the flags; then the pattern: products blowing three ways form a
// checkerboard of turned devices with every second column blowing the other way; turned devices
// in several columns alternate by column, unturned ones in several rows by row, so that
// neighbouring jets do not blow into each other.
void Cls_Wall::RotateSwap(int GrillKind, bool Rotated, bool Swapped)
{
    TDeviceList& devices = GetDevices(GrillKind);
    if (devices.empty())
        return;
    const TSectionList& rows = RowList(GrillKind);
    const TSectionList& cols = ColList(GrillKind);
    const Cls_Product* product = devices.front()->GetProduct();
    const bool checkerboard = product && product->GetSimDirections() == 3;
    for (auto& device : devices) {
        // Row and column come from the list position of the device's section, or from its rank
        // minus 1 when the section is not in the list.
        const int i = IndexOf(rows, device->GetRowSection(), device->GetRowNr() - 1);
        const int j = IndexOf(cols, device->GetColSection(), device->GetColNr() - 1);
        bool rotated = Rotated;
        bool swapped = Swapped;
        if (checkerboard) {
            // The request is turned on even rows and turned again on odd columns. A request of
            // false gives a turned device at row 0, column 0 and an unturned one at row 0, column
            // 1.
            rotated = (Rotated != ((i + 1) % 2 == 1)) != (j % 2 == 1);
            swapped = Swapped != (j % 2 == 1);
        } else if (Rotated && cols.size() > 1) {
            swapped = Swapped != (j % 2 == 1);
        } else if (Rotated || rows.size() < 2) {
            swapped = Swapped;
        } else {
            swapped = Swapped != (i % 2 == 1);
        }
        device->SetIsRotated(rotated);
        device->SetIsSwapped(swapped);
        records::StoreIfStored(*device);
    }
}

void Cls_Wall::AlternateDuctSwap(bool DuctInRows)
{
    if (v_SDevices.empty())
        return;
    // The alternation starts from the first supply device's current swap flag.
    const bool start = v_SDevices.front()->GetIsSwapped();
    for (auto& device : v_SDevices) {
        const int line = DuctInRows ? IndexOf(v_SRows, device->GetRowSection(), device->GetRowNr() - 1)
                                    : IndexOf(v_SCols, device->GetColSection(), device->GetColNr() - 1);
        device->SetIsSwapped(start != (line % 2 == 1));
        records::StoreIfStored(*device);
    }
}

void Cls_Wall::ResetSwap()
{
    // Only supply devices are reset.
    for (auto& device : v_SDevices) {
        device->SetIsSwapped(false);
        records::StoreIfStored(*device);
    }
}

// ---------------------------------------------------------------- simulation sections and 3D

namespace {

// Devices nearer than this (m) to an edge of their surface radiate into a quarter space.
constexpr double kNearSurface = 0.3;

} // namespace

void Cls_Wall::AddVertDevices(std::vector<Cls_Device*>& Devices, int GrillKind, int DeviceView, double XLimit,
                              const TDeviceInfo&)
{
    const TDeviceList& devices = GetDevices(GrillKind);
    for (const auto& row : GetRows(GrillKind)) {
        // The device of the row's first column stands for the whole row.
        const auto it = std::find_if(devices.begin(), devices.end(), [&](const auto& d) {
            return d->GetRowNr() == row->GetRank() && d->GetColNr() == 1;
        });
        if (it == devices.end())
            continue;
        (*it)->SetSimData(DeviceView, false, XLimit, row->GetDistanceFromRefWall());
        Devices.push_back(it->get());
    }
}

std::vector<Cls_Section*> Cls_Wall::AddHoriDevices(std::vector<Cls_Device*>& Devices, int GrillKind,
                                                   bool UseColumns, int DeviceView, double Y,
                                                   const TDeviceInfo& DeviceInfo)
{
    std::vector<Cls_Section*> ducts;
    const TDeviceList& devices = GetDevices(GrillKind);
    const double radius = DeviceInfo.DuctRadius;
    // Ducts with devices on both sides: the first device of a crossing is on one side, the next
    // on the other. On a line across the ducts only one of the two is shown.
    bool firstSide = true;
    for (const auto& section : UseColumns ? GetCols(GrillKind) : GetRows(GrillKind)) {
        const double p = section->GetDistanceFromRefWall();
        const bool isDuct = section->GetIsDuct();
        for (const auto& device : devices) {
            // Only devices at the first crossing of the line are taken: row 1 for a column, column
            // 1 for a row.
            const bool inLine = UseColumns ? device->GetColNr() == section->GetRank() && device->GetRowNr() == 1
                                           : device->GetRowNr() == section->GetRank() && device->GetColNr() == 1;
            if (!inLine)
                continue;
            int view = DeviceView;
            double x = p;
            double height = Y;
            switch (DeviceInfo.Mounting) {
            case MT_DuctBottom:
                // A duct-bottom device sits one duct radius below the duct height.
                height = section->GetDuctHeight() - radius;
                view = 1;
                break;
            case MT_DuctLeft:
                height = section->GetDuctHeight();
                x = isDuct ? p - radius : p;
                view = isDuct ? 3 : 0;
                break;
            case MT_DuctRight:
                height = section->GetDuctHeight();
                x = isDuct ? p + radius : p;
                view = isDuct ? 4 : 0;
                break;
            case MT_DuctLeftRight: {
                height = section->GetDuctHeight();
                const bool side = firstSide;
                firstSide = !firstSide;
                if (isDuct) {
                    x = side ? p - radius : p + radius;
                    view = side ? 4 : 3;
                } else {
                    // On a section that is not a duct, one of each pair of devices is left out, so
                    // only one of the two is shown.
                    if (side)
                        continue;
                    view = 0;
                }
                break;
            }
            default:
                break;
            }
            device->SetSimData(view, false, x, height);
            Devices.push_back(device.get());
        }
        // Duct sections are returned in line order, whether or not any device of theirs was added.
        if (isDuct)
            ducts.push_back(section.get());
    }
    return ducts;
}

void Cls_Wall::AddNormDevices(std::vector<Cls_Device*>& Devices, int GrillKind)
{
    // Only the exhaust kind adds devices here; the supply kind adds none.
    if (IsSupplyKind(GrillKind))
        return;
    for (const auto& device : v_EDevices) {
        device->CopyViewCoordinates();
        Devices.push_back(device.get());
    }
}

void Cls_Wall::Device3DPositions(int GrillKind, int WallView, double TheWidth, double TheDepth, double TheHeight,
                                 int Mounting, double DuctRadius)
{
    // On a 5 m side, values below 0.3 or above 4.7 count as near an edge.
    auto outside = [](double Value, double Size) { return Value < kNearSurface || Value > Size - kNearSurface; };
    // Ducts with devices on both sides: the first device on the far side, the next on the near.
    bool farSide = true;
    for (const auto& device : GetDevices(GrillKind)) {
        const double x = device->GetX();
        const double y = device->GetY();
        double px = 0, py = 0, pz = 0;
        bool nearSurface = false;
        switch (WallView) {
        // View 0 puts devices at room height with the device's y as depth. A duct device moves to
        // the duct height and is then shifted by the duct radius according to the mounting.
        case 0: {
            px = x;
            py = TheHeight;
            pz = y;
            bool ductInColumns = false;
            double ductHeight = 0;
            if (device->GetDuctData(ductInColumns, ductHeight)) {
                py = ductHeight;
                device->SetDuct3D({float(px), float(py), float(pz)});
                double& across = ductInColumns ? px : pz;
                switch (Mounting) {
                case MT_DuctBottom: py = ductHeight - DuctRadius; break;
                case MT_DuctLeft: across -= DuctRadius; break;
                case MT_DuctRight: across += DuctRadius; break;
                case MT_DuctLeftRight: across += farSide ? DuctRadius : -DuctRadius; break;
                default: break;
                }
            }
            // The side flag toggles for every device in view 0, duct or not.
            farSide = !farSide;
            nearSurface = outside(px, TheWidth) || outside(pz, TheDepth);
            break;
        }
        case 1:
        case 2:
            // Views 1 and 2 put devices on the x = 0 and x = width planes, with the device's x as
            // depth.
            px = WallView == 1 ? 0 : TheWidth;
            py = y;
            pz = x;
            nearSurface = outside(x, TheDepth) || outside(y, TheHeight);
            break;
        case 3:
        case 4:
            px = x;
            py = y;
            // Views 3 and 4 put devices on the z = 0 and z = depth planes.
            pz = WallView == 3 ? 0 : TheDepth;
            nearSurface = outside(x, TheWidth) || outside(y, TheHeight);
            break;
        default: // the floor
            px = x;
            py = 0;
            pz = y;
            nearSurface = outside(x, TheWidth) || outside(y, TheDepth);
            break;
        }
        // A source near an edge radiates into a quarter space; displacement units stand against
        // one wall (two directions) or in a corner (three), whether near an edge or not.
        double q = nearSurface ? 4 : 2;
        const Cls_Product* product = device->GetProduct();
        if (product && product->GetCategory() == PC_Displacement) {
            const int directions = product->GetAirDisplacementDirections();
            if (directions == 2)
                q = std::max(q, 4.0);
            else if (directions == 3)
                q = 8;
        }
        device->Set3D({float(px), float(py), float(pz)}, q);
    }
}

void Cls_Wall::GetParallelData(bool UseColumns, int& ParDevices, double& ParDistance) const
{
    // Only supply lines are read, in list order.
    const TSectionList& lines = UseColumns ? v_SCols : v_SRows;
    ParDevices = int(lines.size());
    ParDistance = 0;
    if (lines.size() < 2)
        return;
    double sum = 0;
    // The differences of neighbours add up to last minus first: lines at 1, 2 and 4 give 3 / 2 =
    // 1.5.
    for (std::size_t i = 1; i < lines.size(); ++i)
        sum += lines[i]->GetDistanceFromRefWall() - lines[i - 1]->GetDistanceFromRefWall();
    ParDistance = sum / double(lines.size() - 1);
}

} // namespace brisavent
