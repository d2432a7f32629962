#include "ClBuilding.h"

#include "ClSimProject.h"

namespace brisavent {

void Cls_Building::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), 1, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_SimProject_CLS_REF"), 2, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SimProject_OBJ_REF"), 3, 0);
}

void Cls_Building::SetSimProject(const Cls_SimProject* TheObject) { SetRelatedObject(2, 3, TheObject); }
std::unique_ptr<Cls_SimProject> Cls_Building::GetSimProject() const { return GetRelatedAs<Cls_SimProject>(2, 3); }

} // namespace brisavent
