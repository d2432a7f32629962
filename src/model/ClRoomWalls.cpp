// The room's walls in memory: loading, building and checking them for a selection, and the
// operations that go through them to the placed devices.

#include "ClRoom.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClWall.h"
#include "JetSurfaceEffect.h"
#include "RecordLists.h"
#include "UnitAirflow.h"

#include <algorithm>
#include <set>

namespace brisavent {

namespace {

// The setting's duct lines: positive in rows, negative in columns; 0 for a mounting without ducts.
int DuctValue(const Cls_SelSetting& SelSetting)
{
    // Any rows or columns stored on the setting count only when IsDuctMounting holds for its
    // mounting. CheckWalls uses this value to compare the walls against the grid that AddWalls
    // built.
    return IsDuctMounting(SelSetting.GetMounting()) ? SelSetting.GetDuctRowsOrCols() : 0;
}

// A wall holds a grid for a kind as soon as it has rows, columns or devices of that kind. AddGrid
// uses this to replace a grid, and CheckWalls uses it to reject a grid on a surface that the
// mounting does not use.
bool HasGrid(Cls_Wall& Wall, int GrillKind)
{
    return !Wall.GetRows(GrillKind).empty() || !Wall.GetCols(GrillKind).empty() ||
           !Wall.GetDevices(GrillKind).empty();
}

// The wall takes the size of its surface and the comfort zone on it.
void SetSurface(Cls_Wall& Wall, const TProjectionData& Data)
{
    Wall.SetWallWidth(Data.ProjWidth);
    Wall.SetWallHeight(Data.ProjHeight);
    // The comfort zone's origin is the first corner P1 of the projected comfort rectangle. Its
    // size comes from the separate width and height fields.
    Wall.SetComfortX(Data.Comfort.P1.X);
    Wall.SetComfortY(Data.Comfort.P1.Y);
    Wall.SetComfortWidth(Data.ComfortWidth);
    Wall.SetComfortHeight(Data.ComfortHeight);
}

} // namespace

// Only the room's three holders are emptied here, and no record is deleted. ClearRoom and AddWalls
// are the methods that call Delete.
void Cls_Room::ReleaseWalls()
{
    v_MainWall.reset();
    v_OppositeWall.reset();
    v_ExhaustWalls.clear();
}

void Cls_Room::LoadWalls()
{
    // The holders are emptied first, so that a repeated load does not keep walls from an earlier
    // one.
    ReleaseWalls();
    std::vector<std::unique_ptr<Cls_Wall>> withDiffusers;
    for (auto& wall : records::TypedList<Cls_Wall>(GetAllWall())) {
        if (wall->GetWallHasDiffusers())
            withDiffusers.push_back(std::move(wall));
        else
            v_ExhaustWalls.push_back(std::move(wall));
    }
    // The lower view carries the supply devices, the other is opposite it.
    std::stable_sort(withDiffusers.begin(), withDiffusers.end(),
                     [](const auto& a, const auto& b) { return a->GetView() < b->GetView(); });
    // Diffuser walls are ordered by view. With views 3 and 1, the main wall is view 1 and the
    // opposite wall is view 3. Diffuser walls beyond the second are not kept in memory.
    if (!withDiffusers.empty())
        v_MainWall = std::move(withDiffusers[0]);
    if (withDiffusers.size() > 1)
        v_OppositeWall = std::move(withDiffusers[1]);
    // Both products are looked up once and passed to every wall. Either may be null if the room
    // has no product of that kind.
    const Cls_Product* supply = FindProduct(GK_Supply);
    const Cls_Product* exhaust = FindProduct(GK_Exhaust);
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall)
            wall->LoadSectionsAndDevices(supply, exhaust);
    for (auto& wall : v_ExhaustWalls)
        wall->LoadSectionsAndDevices(supply, exhaust);
}

// This checks only the walls held in memory, so it is true before LoadWalls even when wall records
// are stored.
bool Cls_Room::RoomIsEmpty() const { return !v_MainWall && !v_OppositeWall && v_ExhaustWalls.empty(); }

// Only the main wall is consulted for supply devices.
bool Cls_Room::RoomHasSupply() const { return v_MainWall && v_MainWall->HasSupplyDevices(); }

bool Cls_Room::SupplyAlongSurface() const
{
    const Cls_Wall* wall = v_MainWall.get();
    // Only views 1 to 4 qualify; any other view, such as view 0, returns false. A single supply
    // row that meets WallJetAlongSurface for the wall's height is enough.
    if (!wall || wall->GetView() < 1 || wall->GetView() > 4)
        return false;
    for (const auto& row : wall->GetRows(GK_Supply))
        if (WallJetAlongSurface(row->GetDistanceFromRefWall(), wall->GetWallHeight()))
            return true;
    return false;
}

// Diffuser walls are searched before exhaust-only walls, so a diffuser wall wins when both share a
// view. The result is nullptr when no wall matches.
Cls_Wall* Cls_Room::FindWall(int TheView) const
{
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall && wall->GetView() == TheView)
            return wall;
    for (const auto& wall : v_ExhaustWalls)
        if (wall->GetView() == TheView)
            return wall.get();
    return nullptr;
}

// Returns whether the loaded walls still match the setting for this kind. On false, ClearRoom has
// already removed the kind's devices from memory and from the store.
bool Cls_Room::CheckWalls(int GrillKind, Cls_SelSetting& SelSetting, int Rows, int Cols)
{
    const int mounting = SelSetting.GetMounting();
    // The duct flag the grid was built with (AddWalls): none for a mounting without ducts.
    const int ductRows = DuctValue(SelSetting);
    const int view = MountingToView(mounting);
    const int opposite = OppositeView(view);
    // The surfaces the kind's devices belong on, in increasing order.
    std::set<int> wanted{view};
    if (IsTwoWallMounting(mounting))
        wanted.insert(opposite);
    // Each wall is checked against the projection of the view it is meant to occupy, using the
    // given row and column counts.
    auto fitsOn = [&](const Cls_Wall& Wall, int View) {
        return Wall.CheckWall(GrillKind, ductRows, GetProjectionData(View), View, Rows, Cols);
    };
    auto hasGrid = [&](Cls_Wall& Wall) { return HasGrid(Wall, GrillKind); };
    bool fits;
    if (GrillKind != GK_Exhaust) {
        // The main wall on the mounting's surface; the opposite one exactly for two-wall mountings.
        fits = v_MainWall && fitsOn(*v_MainWall, view);
        // A two-wall mounting needs both walls to fit. A one-wall mounting fails if the opposite
        // wall still carries a grid of this kind.
        if (IsTwoWallMounting(mounting))
            fits = fits && v_OppositeWall && fitsOn(*v_OppositeWall, opposite);
        else if (v_OppositeWall && hasGrid(*v_OppositeWall))
            fits = false;
    } else {
        // Grilles on a diffuser wall of a wanted surface, one exhaust-only wall on each surface
        // left, and no grilles anywhere else.
        fits = true;
        // Example: a two-wall mounting with views 1 and 3 gives wanted = {1, 3}. A main wall on 1
        // that fits removes 1, and an exhaust-only wall on 3 that fits removes 3, leaving the set
        // empty, so the walls fit. A diffuser wall on an unwanted view fails only if it has a
        // grid.
        for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()}) {
            if (!wall)
                continue;
            if (wanted.count(wall->GetView())) {
                fits = fits && fitsOn(*wall, wall->GetView());
                wanted.erase(wall->GetView());
            } else if (hasGrid(*wall)) {
                fits = false;
            }
        }
        for (const auto& wall : v_ExhaustWalls) {
            // An exhaust-only wall on a view that is not wanted, or already erased, fails. So a
            // second exhaust-only wall on the same view also fails.
            fits = fits && wanted.count(wall->GetView()) && fitsOn(*wall, wall->GetView());
            wanted.erase(wall->GetView());
        }
        fits = fits && wanted.empty();
    }
    // Clearing happens here, so a false result always leaves the kind empty for the next AddWalls.
    if (!fits)
        ClearRoom(GrillKind);
    return fits;
}

void Cls_Room::AddGrid(Cls_Wall& Wall, int GrillKind, Cls_SelSetting& SelSetting, int Rows, int Cols, bool IsOpposite)
{
    // A grid already there is replaced, never doubled.
    if (HasGrid(Wall, GrillKind))
        Wall.ClearForGrillKind(GrillKind);
    // Ducts hang halfway between the comfort zone and the ceiling.
    const double ductHeight = Wall.GetView() == 0 ? (GetComfortHeight() + GetHeight()) / 2 : 0;
    const Cls_Product* product = SelSetting.GetProduct();
    Wall.AddSectionsAndDevices(GrillKind, SelSetting, product, Rows, Cols, ductHeight);
    // Displacement products size their sections from the product's position data. Every other
    // product, including a null one, positions sections by CalcSectionPositions.
    if (product && product->GetCategory() == PC_Displacement) {
        const TDeviceInfo info = GetDeviceInfo(GrillKind);
        double width = 0, height = 0;
        const int type = product->GetAirDisplacementPosView(info.Diam, info.Length, info.Width, width, height);
        Wall.CalcAirDisplacementSections(GrillKind, IsOpposite, height, width, type);
    } else {
        Wall.CalcSectionPositions(GrillKind, IsOpposite);
    }
}

std::unique_ptr<Cls_Wall> Cls_Room::NewWall(int View, bool HasDiffusers, int GrillKind, Cls_SelSetting& SelSetting,
                                            int Rows, int Cols, bool IsOpposite)
{
    auto wall = std::make_unique<Cls_Wall>();
    wall->SetView(View);
    wall->SetWallHasDiffusers(HasDiffusers);
    SetSurface(*wall, GetProjectionData(View));
    wall->SetRoom(this);
    // The wall is inserted before AddGrid, so its record exists before any sections and devices
    // are added to it.
    wall->Insert();
    AddGrid(*wall, GrillKind, SelSetting, Rows, Cols, IsOpposite);
    return wall;
}

void Cls_Room::AddWalls(int GrillKind, Cls_SelSetting& SelSetting, int Rows, int Cols)
{
    const int mounting = SelSetting.GetMounting();
    const int view = MountingToView(mounting);
    const int opposite = OppositeView(view);
    const bool twoWalls = IsTwoWallMounting(mounting);
    if (GrillKind != GK_Exhaust) {
        // One wall per surface. The walls the layout needs are taken from those there already
        // (a diffuser wall first) or made; a diffuser wall no longer needed keeps its exhaust
        // grilles as an exhaust-only wall, or goes when it has nothing left.
        std::vector<std::unique_ptr<Cls_Wall>> spare;
        // All held walls are moved into spare, diffuser walls first. diffuserWalls records how
        // many leading entries were diffuser walls.
        for (std::unique_ptr<Cls_Wall>* slot : {&v_MainWall, &v_OppositeWall})
            if (*slot)
                spare.push_back(std::move(*slot));
        const std::size_t diffuserWalls = spare.size();
        for (auto& wall : v_ExhaustWalls)
            spare.push_back(std::move(wall));
        v_ExhaustWalls.clear();
        // This takes the first spare wall on the view. Because of the ordering above, a former
        // diffuser wall is preferred over an exhaust-only one.
        auto take = [&](int View) -> std::unique_ptr<Cls_Wall> {
            for (auto& wall : spare)
                if (wall && wall->GetView() == View)
                    return std::move(wall);
            return nullptr;
        };
        auto place = [&](int View, bool IsOpposite) {
            std::unique_ptr<Cls_Wall> wall = take(View);
            if (!wall)
                return NewWall(View, true, GrillKind, SelSetting, Rows, Cols, IsOpposite);
            // A wall kept for its grilles may have been built for another room size: it takes the
            // present one, and the grilles, placed for the old size, go with it.
            const TProjectionData data = GetProjectionData(View);
            // The check uses duct value 0 and the wall's own current row and column counts. When
            // it fails, the exhaust grilles are cleared and the surface is resized.
            if (!wall->CheckWall(GrillKind, 0, data, View, int(wall->GetRows(GrillKind).size()),
                                 int(wall->GetCols(GrillKind).size()))) {
                wall->ClearForGrillKind(GK_Exhaust);
                SetSurface(*wall, data);
            }
            // The flag is stored with Update before the new grid is added.
            wall->SetWallHasDiffusers(true);
            wall->Update();
            AddGrid(*wall, GrillKind, SelSetting, Rows, Cols, IsOpposite);
            return wall;
        };
        v_MainWall = place(view, false);
        if (twoWalls)
            v_OppositeWall = place(opposite, true);
        for (std::size_t i = 0; i < spare.size(); ++i) {
            std::unique_ptr<Cls_Wall>& wall = spare[i];
            if (!wall)
                continue;
            // Only former diffuser walls with no devices left are deleted. A leftover exhaust-only
            // wall is kept even when it is empty.
            if (i < diffuserWalls && wall->HasNoDevices()) {
                wall->Delete();
                continue;
            }
            // Every kept leftover is flagged as exhaust-only and returned to v_ExhaustWalls.
            if (wall->GetWallHasDiffusers()) {
                wall->SetWallHasDiffusers(false);
                wall->Update();
            }
            v_ExhaustWalls.push_back(std::move(wall));
        }
        return;
    }
    // For exhaust, diffuser walls on the wanted views take the grilles first. Each remaining view
    // uses an exhaust-only wall on that view, or a new one.
    std::set<int> views{view};
    if (twoWalls)
        views.insert(opposite);
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall && views.count(wall->GetView())) {
            AddGrid(*wall, GrillKind, SelSetting, Rows, Cols, wall->GetView() == opposite);
            views.erase(wall->GetView());
        }
    for (int left : views) { // increasing order
        // With a one-wall mounting, views holds only the mounting's view, so isOpposite stays
        // false.
        const bool isOpposite = twoWalls && left == opposite;
        const auto it = std::find_if(v_ExhaustWalls.begin(), v_ExhaustWalls.end(),
                                     [left](const auto& w) { return w->GetView() == left; });
        if (it != v_ExhaustWalls.end())
            AddGrid(**it, GrillKind, SelSetting, Rows, Cols, isOpposite);
        else
            v_ExhaustWalls.push_back(NewWall(left, false, GrillKind, SelSetting, Rows, Cols, isOpposite));
    }
}

// Supply is checked first, then exhaust when both are used. Exhaust-only walls are checked only
// for exhaust. The first nonzero result from a wall is returned, and 0 means every wall returned
// 0.
int Cls_Room::CheckDevicePositions()
{
    std::vector<int> kinds{GK_Supply};
    if (GetSupplyAndExhaust())
        kinds.push_back(GK_Exhaust);
    for (int kind : kinds) {
        const TDeviceInfo info = GetDeviceInfo(kind);
        std::vector<Cls_Wall*> walls{v_MainWall.get(), v_OppositeWall.get()};
        if (kind == GK_Exhaust)
            for (const auto& wall : v_ExhaustWalls)
                walls.push_back(wall.get());
        for (Cls_Wall* wall : walls)
            if (wall)
                if (const int result = wall->CheckDevicePositions(kind, info))
                    return result;
    }
    return 0;
}

// The result points into a wall the room holds. A diffuser wall on the view returns its list even
// when that list is empty.
TDeviceList* Cls_Room::GetDevices(int GrillKind, int TheView) const
{
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall && wall->GetView() == TheView)
            return &wall->GetDevices(GrillKind);
    // Exhaust-only walls are searched only for exhaust, and only when GetSupplyAndExhaust is set.
    if (GrillKind == GK_Exhaust && GetSupplyAndExhaust())
        for (const auto& wall : v_ExhaustWalls)
            if (wall->GetView() == TheView)
                return &wall->GetDevices(GrillKind);
    return nullptr;
}

void Cls_Room::GetDeviceCount(int& Supply, int& Exhaust) const
{
    // Both counts are reset, then accumulated over every held wall.
    Supply = 0;
    Exhaust = 0;
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall)
            wall->AddDeviceCount(Supply, Exhaust);
    for (const auto& wall : v_ExhaustWalls)
        wall->AddDeviceCount(Supply, Exhaust);
}

void Cls_Room::DistributeAirflowAndProducts()
{
    // Without a selection setting, the quantity passed is 0.
    auto perDevice = [](double Airflow, const Cls_SelSetting* Setting) {
        return AirflowPerDevice(Airflow, Setting ? Setting->GetQuantity() : 0);
    };
    const Cls_Product* supplyProduct = FindProduct(GK_Supply);
    const double supplyAirflow = perDevice(GetRoomSupplyAirflow(), GetSelSetting(GK_Supply));
    const Cls_Product* exhaustProduct = FindProduct(GK_Exhaust);
    // Without an exhaust product, every wall receives an exhaust airflow of 0.
    const double exhaustAirflow =
        exhaustProduct ? perDevice(GetRoomExhaustAirflow(), GetSelSetting(GK_Exhaust)) : 0.0;
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall)
            wall->DistributeAirflowAndProduct(supplyProduct, exhaustProduct, supplyAirflow, exhaustAirflow);
    for (const auto& wall : v_ExhaustWalls)
        wall->DistributeAirflowAndProduct(supplyProduct, exhaustProduct, supplyAirflow, exhaustAirflow);
}

void Cls_Room::GetRotationSettings(int GrillKind, bool& Rotated, bool& Swapped) const
{
    // Supply reads only the main wall. Other kinds pass the same flags through the opposite wall
    // and every exhaust-only wall in turn.
    Rotated = false;
    Swapped = false;
    if (v_MainWall)
        v_MainWall->GetRotationSettings(GrillKind, Rotated, Swapped);
    if (GrillKind == GK_Supply)
        return;
    if (v_OppositeWall)
        v_OppositeWall->GetRotationSettings(GrillKind, Rotated, Swapped);
    for (const auto& wall : v_ExhaustWalls)
        wall->GetRotationSettings(GrillKind, Rotated, Swapped);
}

void Cls_Room::RotateSwap(int GrillKind, bool Rotated, bool Swapped)
{
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall)
            wall->RotateSwap(GrillKind, Rotated, Swapped);
    for (const auto& wall : v_ExhaustWalls)
        wall->RotateSwap(GrillKind, Rotated, Swapped);
}

void Cls_Room::AlternateDuctSwap(bool DuctInRows)
{
    // Only the main wall takes part.
    if (v_MainWall)
        v_MainWall->AlternateDuctSwap(DuctInRows);
}

void Cls_Room::ResetSwap()
{
    // Exhaust-only walls are not reset here.
    for (Cls_Wall* wall : {v_MainWall.get(), v_OppositeWall.get()})
        if (wall)
            wall->ResetSwap();
}

void Cls_Room::CorrectAirdisplacement(const Cls_Product& TheProduct)
{
    // Products of any other category leave the walls as they are.
    if (TheProduct.GetCategory() != PC_Displacement)
        return;
    const TDeviceInfo info = GetDeviceInfo(GK_Supply);
    double width = 0, height = 0;
    const int type = TheProduct.GetAirDisplacementPosView(info.Diam, info.Length, info.Width, width, height);
    // Both walls use the supply device's dimensions. Only the opposite wall is passed IsOpposite
    // as true.
    if (v_MainWall)
        v_MainWall->CalcAirDisplacementSections(GK_Supply, false, height, width, type);
    if (v_OppositeWall)
        v_OppositeWall->CalcAirDisplacementSections(GK_Supply, true, height, width, type);
}

} // namespace brisavent
