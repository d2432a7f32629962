#include "ClDevice.h"

#include "ClWall.h"

namespace brisavent {

void Cls_Device::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_RowNr"), 1, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ColNr"), 2, 0);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsDiffuser"), 3, true);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsRotated"), 4, false);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsSwapped"), 5, false);
    TheTable.AddIntegerField(QStringLiteral("Fld_Wall_CLS_REF"), 6, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Wall_OBJ_REF"), 7, 0);
}

void Cls_Device::SetWall(const Cls_Wall* TheObject) { SetRelatedObject(6, 7, TheObject); }
std::unique_ptr<Cls_Wall> Cls_Device::GetWall() const { return GetRelatedAs<Cls_Wall>(6, 7); }

} // namespace brisavent
