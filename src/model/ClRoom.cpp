/*
 * Keeps a room of a floor as a stored record, with its size, temperatures, airflows, comfort zone
 * margins, acoustics and view rotations. It also holds the room's selection settings per grill
 * kind, loaded once and then cached. SaveRoom creates or edits the room. SetProductDims and
 * GetProductDims move a chosen product's dimensions into and out of a setting. GetDeviceInfo,
 * GetUsedQuantity and FindRowsAndCols derive the device sizes and the layout grid from that
 * setting. The readiness checks test, in order, that products are chosen, that mountings are set
 * and that the walls carry devices. Static helpers map mounting codes to views, opposite views,
 * projection rectangles and labels.
 */
#include "ClRoom.h"

#include "ClFloor.h"
#include "ClProduct.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "PreferenceStores.h"
#include "RecordLists.h"

#include <cmath>

namespace brisavent {

Cls_Room::Cls_Room(int ObjID) : TRepObject(TID, ObjID) {}

Cls_Room::~Cls_Room() = default;

// Order matches the TField indices. Airflows default to 500 / 3.6 (about 138.9), which
// GetAirChanges scales back by 3.6. The Y rotations default to 30, and the acoustic data defaults
// to -1.
void Cls_Room::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
    TheTable.AddDoubleField(QStringLiteral("Fld_Width"), F_Width, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Depth"), F_Depth, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Height"), F_Height, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomSummerTemp"), F_RoomSummerTemp, 20.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_JetSummerTemp"), F_JetSummerTemp, 20.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomSupplyAirflow"), F_RoomSupplyAirflow, 500.0 / 3.6);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortHeight"), F_ComfortHeight, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortDistanceLeft"), F_ComfortDistanceLeft, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortDistanceFront"), F_ComfortDistanceFront, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortDistanceRight"), F_ComfortDistanceRight, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortDistanceBack"), F_ComfortDistanceBack, 0.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_SupplyAndExhaust"), F_SupplyAndExhaust, false);
    TheTable.AddDoubleField(QStringLiteral("Fld_MaxNoiseRate"), F_MaxNoiseRate, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Angle"), F_Angle, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SimView"), F_SimView, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_GrillKind"), F_GrillKind, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_JetWinterTemp"), F_JetWinterTemp, 20.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomWinterTemp"), F_RoomWinterTemp, 20.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomExhaustAirflow"), F_RoomExhaustAirflow, 500.0 / 3.6);
    TheTable.AddIntegerField(QStringLiteral("Fld_AcousticType"), F_AcousticType, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_AcousticData"), F_AcousticData, -1.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotatePosX"), F_RotatePosX, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotatePosY"), F_RotatePosY, 30.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotatePosZ"), F_RotatePosZ, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotateSimX"), F_RotateSimX, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotateSimY"), F_RotateSimY, 30.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotateSimZ"), F_RotateSimZ, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Floor_CLS_REF"), F_Floor_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Floor_OBJ_REF"), F_Floor_OBJ_REF, 0);
}

void Cls_Room::SetFloor(const Cls_Floor* TheObject) { SetRelatedObject(F_Floor_CLS_REF, F_Floor_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Floor> Cls_Room::GetFloor() const { return GetRelatedAs<Cls_Floor>(F_Floor_CLS_REF, F_Floor_OBJ_REF); }

// ---------------------------------------------------------------- creation and names

Cls_Room* Cls_Room::SaveRoom(Cls_Floor& TheFloor, Cls_Room* TheRoom, const QString& TheName,
                             const TRoomDefs& RoomData, int AcousticType, double AcousticData)
{
    // A new room is given its floor and inserted before ownership passes to TheFloor. The pointer
    // is taken first.
    if (!TheRoom) {
        auto made = std::make_unique<Cls_Room>();
        made->SetFloor(&TheFloor);
        made->Insert();
        TheRoom = made.get();
        TheFloor.AddRoom(std::move(made));
    }
    // Every save resets the simulation view to SS_FrontWall, whatever view was set before.
    TheRoom->SetSimView(SS_FrontWall);
    TheRoom->SetName(TheName);
    TheRoom->SetRoomSupplyAirflow(RoomData.SupplyAirflow);
    TheRoom->SetRoomExhaustAirflow(RoomData.ExhaustAirflow);
    TheRoom->SetRoomSummerTemp(RoomData.RoomSummerTemp);
    TheRoom->SetRoomWinterTemp(RoomData.RoomWinterTemp);
    TheRoom->SetJetSummerTemp(RoomData.JetSummerTemp);
    TheRoom->SetJetWinterTemp(RoomData.JetWinterTemp);
    TheRoom->SetWidth(RoomData.Width);
    TheRoom->SetDepth(RoomData.Depth);
    TheRoom->SetHeight(RoomData.Height);
    TheRoom->SetComfortHeight(RoomData.ZoneHeight);
    TheRoom->SetComfortDistanceLeft(RoomData.DistLeft);
    TheRoom->SetComfortDistanceRight(RoomData.DistRight);
    TheRoom->SetComfortDistanceFront(RoomData.DistFront);
    TheRoom->SetComfortDistanceBack(RoomData.DistBack);
    TheRoom->SetMaxNoiseRate(RoomData.RoomNoiseRate);
    TheRoom->SetAcousticType(AcousticType);
    TheRoom->SetAcousticData(AcousticData);
    // A single Update stores every field set above.
    TheRoom->Update();
    return TheRoom;
}

// A room adds only itself to the list when rooms are collected.
void Cls_Room::CollectRooms(std::vector<Cls_Room*>& RoomList) { RoomList.push_back(this); }

int Cls_Room::GetUniqueNr(int InitNumber) const
{
    // The number is read from the room's name against the DefRoom prefix in the preferences,
    // falling back to InitNumber.
    return records::UniqueNrOf(GetName(), TPreferences::GetNameDefs().DefRoom, InitNumber);
}

QString Cls_Room::GetDefName(int UniqueNr) { return records::DefNameOf(TPreferences::GetNameDefs().DefRoom, UniqueNr); }

// ---------------------------------------------------------------- selection settings and products

TSelSettingList& Cls_Room::GetSelSettings()
{
    // The settings are read from storage only on first use. After that, the cached list is the
    // source, so FindSelSetting must append to it.
    if (!v_SelSettings)
        v_SelSettings = records::TypedList<Cls_SelSetting>(GetAllSelSetting());
    return *v_SelSettings;
}

Cls_SelSetting* Cls_Room::GetSelSetting(int GrillKind)
{
    // Returns the first setting of the grill kind, or null when there is none.
    for (const auto& setting : GetSelSettings())
        if (setting->GetGrillKind() == GrillKind)
            return setting.get();
    return nullptr;
}

Cls_SelSetting* Cls_Room::FindSelSetting(int GrillKind)
{
    if (Cls_SelSetting* found = GetSelSetting(GrillKind))
        return found;
    TSelSettingList& settings = GetSelSettings();
    // A missing setting is created, tied to this room, inserted and added to the cache, so later
    // lookups find it.
    auto setting = std::make_unique<Cls_SelSetting>();
    setting->SetGrillKind(GrillKind);
    setting->SetRoom(this);
    setting->Insert();
    settings.push_back(std::move(setting));
    return settings.back().get();
}

Cls_Product* Cls_Room::FindProduct(int GrillKind)
{
    const Cls_SelSetting* setting = GetSelSetting(GrillKind);
    return setting ? setting->GetProduct() : nullptr;
}

int Cls_Room::GetUserLength(int GrillKind, const Cls_Product& CurrProduct)
{
    const Cls_Product* chosen = FindProduct(GrillKind);
    // The stored length applies only when the setting's product has the same id as CurrProduct. In
    // that case GetSelSetting is not null, because the product came from it.
    if (chosen && chosen->GetID() == CurrProduct.GetID())
        return GetSelSetting(GrillKind)->GetLength();
    // Otherwise the product's own length is the starting value.
    return CurrProduct.GetProductLength();
}

int Cls_Room::GetUserWidth(int GrillKind, const Cls_Product& CurrProduct)
{
    const Cls_Product* chosen = FindProduct(GrillKind);
    if (chosen && chosen->GetID() == CurrProduct.GetID())
        return GetSelSetting(GrillKind)->GetWidth();
    // For another product, the starting width is the product's minimum width.
    return CurrProduct.GetWidthMin();
}

void Cls_Room::SetProductDims(int GrillKind, int Category, const TSelProductDims& ProductDims)
{
    // Creates the setting if it is missing.
    Cls_SelSetting* setting = FindSelSetting(GrillKind);
    // Another quantity or size needs another layout.
    if (setting->GetQuantity() != ProductDims.Quantity || setting->GetAk() != ProductDims.Ak)
        ClearRoom(GrillKind);
    setting->SetProductId(ProductDims.ProductId);
    setting->SetAk(ProductDims.Ak);
    setting->SetQuantity(ProductDims.Quantity);
    setting->SetLength(ProductDims.Length);
    setting->SetWidth(ProductDims.Width);
    setting->SetDiam(ProductDims.Diameter);
    setting->SetSlots(ProductDims.Slots);
    setting->SetSize(ProductDims.DeviceSize);
    setting->SetUnitDBA(ProductDims.UnitDBA);
    setting->SetRoomNR(ProductDims.RoomNR);
    setting->SetUnitPD(ProductDims.UnitPD);
    setting->SetUnitV0(ProductDims.UnitV0);
    // Duct diffusers start in one duct along the rows; everything else in one row.
    const bool duct = Category == PC_Duct;
    // Duct products start at 1 duct and 0 rows. Other products start at 1 row and a duct count of
    // 0.
    setting->SetDuctRowsOrCols(duct ? 1 : 0);
    setting->SetRows(duct ? 0 : 1);
    // The slot distribution is reset to the slot count at orientation 0.
    setting->SetSlotDistribution(Cls_SelSetting::EncodeSlotOrientation(ProductDims.Slots, 0));
    setting->Update();
}

TSelProductDims Cls_Room::GetProductDims(int GrillKind, const Cls_Product& SelProduct)
{
    TSelProductDims dims;
    const Cls_SelSetting* setting = GetSelSetting(GrillKind);
    const Cls_Product* chosen = setting ? setting->GetProduct() : nullptr;
    // A product of another range (compared without case) gets default dims. Noise and pressure
    // values are not returned, even on a match.
    if (!chosen || chosen->GetRange().compare(SelProduct.GetRange(), Qt::CaseInsensitive) != 0)
        return dims;
    dims.ProductId = setting->GetProductId();
    dims.Ak = setting->GetAk();
    dims.Quantity = setting->GetQuantity();
    dims.Length = setting->GetLength();
    dims.Width = setting->GetWidth();
    dims.Diameter = setting->GetDiam();
    dims.Slots = setting->GetSlots();
    dims.DeviceSize = setting->GetSize();
    return dims;
}

// Without a setting, a default TDeviceInfo is returned. Without a product, the offsets stay 0 and
// only the setting's sizes count.
TDeviceInfo Cls_Room::GetDeviceInfo(int GrillKind)
{
    TDeviceInfo info;
    const Cls_SelSetting* setting = GetSelSetting(GrillKind);
    if (!setting)
        return info;
    const Cls_Product* product = setting->GetProduct();
    info.Mounting = setting->GetMounting();
    info.Slots = setting->GetSlots();
    info.SlotDistribution = setting->GetSlotDistribution();
    int lengthOffset = 0, widthOffset = 0, diamOffset = 0;
    if (product) {
        info.AngleCount = product->GetAngleCount();
        info.Directions = product->GetSimDirections();
        product->GetInstallOffsets(lengthOffset, widthOffset, diamOffset);
    }
    if (product && product->GetCategory() == PC_Displacement) {
        // Displacement units are placed by their installed size alone.
        info.Length = lengthOffset / 1000.0;
        info.Width = widthOffset / 1000.0;
        info.Diam = diamOffset / 1000.0;
        info.DuctRadius = info.Width != 0 ? info.Width : info.Diam / 2;
        return info;
    }
    // The chosen size plus the install offset: a length of 600 with an offset of 20 gives 0.62.
    info.Length = (setting->GetLength() + lengthOffset) / 1000.0;
    info.Width = (setting->GetWidth() + widthOffset) / 1000.0;
    // A rectangular device (length and width both above 0) has no diameter.
    if (info.Length > 0 && info.Width > 0)
        info.Diam = 0;
    else if (diamOffset <= 20) // an allowance around the chosen diameter
        info.Diam = (setting->GetDiam() + diamOffset) / 1000.0;
    else // the installed diameter itself
        info.Diam = diamOffset / 1000.0;
    // The radius is half of the diameter (or the width) plus 0.1: a diameter of 0.26 gives 0.18.
    info.DuctRadius = ((info.Diam > 0 ? info.Diam : info.Width) + 0.1) / 2;
    return info;
}

int Cls_Room::GetUsedQuantity(Cls_SelSetting& SelSetting)
{
    const int quantity = SelSetting.GetQuantity();
    const int mounting = SelSetting.GetMounting();
    // Only two-wall mountings and MT_DuctLeftRight split the devices between two sides.
    if (!IsTwoWallMounting(mounting) && mounting != MT_DuctLeftRight)
        return quantity;
    // An even count splits evenly: 6 gives 3 per side.
    if (quantity % 2 == 0)
        return quantity / 2;
    // An odd number cannot be shared between two sides: all go on one.
    SelSetting.SetMounting(mounting == MT_DuctLeftRight ? MT_DuctBottom : 6);
    records::StoreIfStored(SelSetting);
    return quantity;
}

void Cls_Room::FindRowsAndCols(Cls_SelSetting& SelSetting, int& Rows, int& Cols)
{
    // This runs first because it may change the mounting that is tested next.
    const int quantity = GetUsedQuantity(SelSetting);
    // A line count of 0 would divide by zero: it counts as one line.
    if (!IsDuctMounting(SelSetting.GetMounting())) {
        Rows = std::max(SelSetting.GetRows(), 1);
        // Integer division drops the remainder: 7 devices in 2 rows gives 3 columns.
        Cols = quantity / Rows;
        return;
    }
    // The sign of the duct count picks the axis.
    const int ducts = SelSetting.GetDuctRowsOrCols();
    if (ducts > 0) {
        Rows = ducts;
        Cols = quantity / Rows;
    } else { // zero or negative: ducts in columns
        // For example, -3 ducts and 6 devices give 3 columns of 2 rows.
        Cols = std::max(std::abs(ducts), 1);
        Rows = quantity / Cols;
    }
}

bool Cls_Room::ReadyForPositioning()
{
    // A supply product is always required. An exhaust product is required only when the room has
    // both supply and exhaust.
    if (!FindProduct(GK_Supply))
        return false;
    return !GetSupplyAndExhaust() || FindProduct(GK_Exhaust);
}

bool Cls_Room::MountingIsSet()
{
    const Cls_SelSetting* supply = GetSelSetting(GK_Supply);
    // A mounting of 0 or below counts as not set.
    if (!supply || supply->GetMounting() <= 0)
        return false;
    if (!GetSupplyAndExhaust())
        return true;
    const Cls_SelSetting* exhaust = GetSelSetting(GK_Exhaust);
    // Unlike supply, exhaust also needs a chosen product here.
    return exhaust && exhaust->GetProduct() && exhaust->GetMounting() > 0;
}

bool Cls_Room::ReadyForSimulation() const
{
    // Supply devices count only on the main or the opposite wall. Exhaust devices may also sit on
    // any of the exhaust walls.
    const bool supply = (v_MainWall && v_MainWall->HasSupplyDevices()) ||
                        (v_OppositeWall && v_OppositeWall->HasSupplyDevices());
    if (!supply || !GetSupplyAndExhaust())
        return supply;
    return (v_MainWall && v_MainWall->HasExhaustDevices()) ||
           (v_OppositeWall && v_OppositeWall->HasExhaustDevices()) || !v_ExhaustWalls.empty();
}

// ---------------------------------------------------------------- views and projections

int Cls_Room::MountingToView(int Mounting)
{
    // Mountings 1, 12 to 15 and any unknown code map to view 0.
    switch (Mounting) {
    case 2: return 5;
    case 6: case 10: return 1;
    case 7: return 2;
    case 8: case 11: return 3;
    case 9: return 4;
    default: return 0; // the ceiling; ducts hang under it
    }
}

int Cls_Room::OppositeView(int View)
{
    // Views pair as 0 and 5, 1 and 2, 3 and 4. Any view outside 0 to 5 gives 0.
    static constexpr int opposite[] = {5, 2, 1, 4, 3, 0};
    return View >= 0 && View <= 5 ? opposite[View] : 0;
}

QString Cls_Room::GetProjectionName(int Mounting)
{
    // Unknown mounting codes give an empty name.
    switch (Mounting) {
    case 1: return QStringLiteral("Ceiling");
    case 2: return QStringLiteral("Floor");
    case 6: return QStringLiteral("Left wall");
    case 7: return QStringLiteral("Right wall");
    case 8: return QStringLiteral("Front wall");
    case 9: return QStringLiteral("Back wall");
    case 10: return QStringLiteral("Left-right walls");
    case 11: return QStringLiteral("Front-back walls");
    case 12: return QStringLiteral("Duct bottom");
    case 13: return QStringLiteral("Duct left");
    case 14: return QStringLiteral("Duct right");
    case 15: return QStringLiteral("Duct left-right");
    default: return {};
    }
}

TProjectionData Cls_Room::GetProjectionData(int TheView) const
{
    const double w = GetWidth(), d = GetDepth(), h = GetHeight();
    const double l = GetComfortDistanceLeft(), f = GetComfortDistanceFront();
    const double r = GetComfortDistanceRight(), b = GetComfortDistanceBack();
    const double hc = GetComfortHeight();
    TProjectionData data;
    switch (TheView) {
    // The comfort rectangle is the room face inset by the comfort distances. With a width of 6 and
    // left and right distances of 0.5, the comfort width is 5. The result is negative if the
    // distances exceed the room.
    case 0: case 5:
        data.ProjWidth = w; data.ProjHeight = d;
        data.Comfort.P1 = {l, f};
        data.ComfortWidth = w - l - r; data.ComfortHeight = d - f - b;
        break;
    // Wall views use the comfort height from the floor instead of the front and back margins.
    case 1:
        data.ProjWidth = d; data.ProjHeight = h;
        data.Comfort.P1 = {f, 0};
        data.ComfortWidth = d - f - b; data.ComfortHeight = hc;
        break;
    case 2: // seen from inside, the back wall is on the left
        data.ProjWidth = d; data.ProjHeight = h;
        data.Comfort.P1 = {b, 0};
        data.ComfortWidth = d - b - f; data.ComfortHeight = hc;
        break;
    case 3:
        data.ProjWidth = w; data.ProjHeight = h;
        data.Comfort.P1 = {l, 0};
        data.ComfortWidth = w - l - r; data.ComfortHeight = hc;
        break;
    default: // the back wall, the right wall on its left
        data.ProjWidth = w; data.ProjHeight = h;
        data.Comfort.P1 = {r, 0};
        data.ComfortWidth = w - r - l; data.ComfortHeight = hc;
        break;
    }
    // P2 is the corner opposite P1, found by adding the comfort size.
    data.Comfort.P2 = {data.Comfort.P1.X + data.ComfortWidth, data.Comfort.P1.Y + data.ComfortHeight};
    return data;
}

TProjectionStrings Cls_Room::GetProjectionStrings(int TheView)
{
    const QString left = QStringLiteral("Left wall"), right = QStringLiteral("Right wall");
    const QString front = QStringLiteral("Front wall"), back = QStringLiteral("Back wall");
    const QString ceiling = QStringLiteral("Ceiling"), floor = QStringLiteral("Floor");
    switch (TheView) {
    // Views 2 and 4 swap the first two labels of views 1 and 3, matching the mirrored margins in
    // GetProjectionData.
    case 0: case 5: return {left, right, back, front};
    case 1: return {front, back, ceiling, floor};
    case 2: return {back, front, ceiling, floor};
    case 3: return {left, right, ceiling, floor};
    default: return {right, left, ceiling, floor};
    }
}

double Cls_Room::GetAirChanges() const
{
    // The volume is the product of width, depth and height.
    const double volume = GetWidth() * GetDepth() * GetHeight();
    // A room without a volume has no air to change.
    if (!(volume > 0))
        return 0;
    // Rounded to two decimals: the default airflow of 500 / 3.6 times 3.6 gives 500, which in a 5
    // x 4 x 2.5 room (volume 50) gives 10.00.
    return std::nearbyint(GetRoomSupplyAirflow() * 3.6 / volume * 100) / 100;
}

} // namespace brisavent
