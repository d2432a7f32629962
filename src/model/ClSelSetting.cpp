#include "ClSelSetting.h"

#include "ProductCatalogue.h"
#include "ClRoom.h"

namespace brisavent {

void Cls_SelSetting::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_GrillKind"), 1, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Ak"), 2, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Length"), 3, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Width"), 4, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Diam"), 5, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Slots"), 6, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Mounting"), 7, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Rows"), 8, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_DuctRowsOrCols"), 9, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Quantity"), 10, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ProductId"), 11, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SlotDistribution"), 12, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitPD"), 13, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitV0"), 14, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitDBA"), 15, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomNR"), 16, 0.0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Size"), 17, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_SelSegment"), 18, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_CLS_REF"), 19, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_OBJ_REF"), 20, 0);
}

void Cls_SelSetting::SetRoom(const Cls_Room* TheObject) { SetRelatedObject(19, 20, TheObject); }
std::unique_ptr<Cls_Room> Cls_SelSetting::GetRoom() const { return GetRelatedAs<Cls_Room>(19, 20); }

Cls_Product* Cls_SelSetting::GetProduct() const
{
    const int id = GetProductId();
    return id > 0 ? TProductCatalogue::GetRange(GetGrillKind(), id) : nullptr;
}

} // namespace brisavent
