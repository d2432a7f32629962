#include "ClFloor.h"

#include "ClBuilding.h"

namespace brisavent {

void Cls_Floor::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), 1, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Building_CLS_REF"), 2, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Building_OBJ_REF"), 3, 0);
}

void Cls_Floor::SetBuilding(const Cls_Building* TheObject) { SetRelatedObject(2, 3, TheObject); }
std::unique_ptr<Cls_Building> Cls_Floor::GetBuilding() const { return GetRelatedAs<Cls_Building>(2, 3); }

} // namespace brisavent
