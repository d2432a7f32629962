/*
 * Declares the stored layout of a product selection record, links it to a room and resolves its
 * product id through the catalogue. Initialize lists twenty-one fields in TField order, SetRoom
 * and GetRoom go through the room reference pair, and GetProduct asks TProductCatalogue for the
 * product matching both the grill kind and the id.
 */
#include "ClSelSetting.h"

#include "ProductCatalogue.h"
#include "ClRoom.h"

namespace brisavent {

// Each Add call passes the TField index and the value a new record starts with; every number field
// starts at zero.
void Cls_SelSetting::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_GrillKind"), F_GrillKind, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Ak"), F_Ak, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Length"), F_Length, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Width"), F_Width, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Diam"), F_Diam, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Slots"), F_Slots, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Mounting"), F_Mounting, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Rows"), F_Rows, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_DuctRowsOrCols"), F_DuctRowsOrCols, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Quantity"), F_Quantity, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ProductId"), F_ProductId, 0);
    // SlotDistribution holds the EncodeSlotOrientation code: 10 slots with 3 blowing left store 7
    // * 16 + 3 = 115, which decodes back to 3 left and 7 right.
    TheTable.AddIntegerField(QStringLiteral("Fld_SlotDistribution"), F_SlotDistribution, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitPD"), F_UnitPD, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitV0"), F_UnitV0, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitDBA"), F_UnitDBA, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomNR"), F_RoomNR, 0.0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Size"), F_Size, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_SelSegment"), F_SelSegment, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_CLS_REF"), F_Room_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_OBJ_REF"), F_Room_OBJ_REF, 0);
}

// The room link is the room's type id and object id, kept in fields 19 and 20.
void Cls_SelSetting::SetRoom(const Cls_Room* TheObject) { SetRelatedObject(F_Room_CLS_REF, F_Room_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Room> Cls_SelSetting::GetRoom() const { return GetRelatedAs<Cls_Room>(F_Room_CLS_REF, F_Room_OBJ_REF); }

Cls_Product* Cls_SelSetting::GetProduct() const
{
    const int id = GetProductId();
    // The lookup is keyed by both grill kind and id; an id of 0 or less never reaches the
    // catalogue.
    return id > 0 ? TProductCatalogue::GetRange(GetGrillKind(), id) : nullptr;
}

} // namespace brisavent
