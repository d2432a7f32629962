#include "ClSection.h"

#include "ClWall.h"

namespace brisavent {

void Cls_Section::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsRow"), 1, false);
    TheTable.AddBooleanField(QStringLiteral("Fld_HasDiffusers"), 2, false);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsDuct"), 3, false);
    TheTable.AddDoubleField(QStringLiteral("Fld_DistanceFromRefWall"), 4, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_SectionWidth"), 5, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Rank"), 6, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_DuctHeight"), 7, 0.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_IsImmovable"), 8, false);
    TheTable.AddIntegerField(QStringLiteral("Fld_Wall_CLS_REF"), 9, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Wall_OBJ_REF"), 10, 0);
}

void Cls_Section::SetWall(const Cls_Wall* TheObject) { SetRelatedObject(9, 10, TheObject); }
std::unique_ptr<Cls_Wall> Cls_Section::GetWall() const { return GetRelatedAs<Cls_Wall>(9, 10); }

} // namespace brisavent
