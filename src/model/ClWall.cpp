#include "ClWall.h"

#include "ClRoom.h"

namespace brisavent {

void Cls_Wall::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_View"), 1, 0);
    TheTable.AddBooleanField(QStringLiteral("Fld_WallHasDiffusers"), 2, false);
    TheTable.AddDoubleField(QStringLiteral("Fld_WallWidth"), 3, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_WallHeight"), 4, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortX"), 5, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortY"), 6, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortHeight"), 7, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortWidth"), 8, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_CLS_REF"), 9, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_OBJ_REF"), 10, 0);
}

void Cls_Wall::SetRoom(const Cls_Room* TheObject) { SetRelatedObject(9, 10, TheObject); }
std::unique_ptr<Cls_Room> Cls_Wall::GetRoom() const { return GetRelatedAs<Cls_Room>(9, 10); }

} // namespace brisavent
