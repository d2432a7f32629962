#include "ClSimSetting.h"

#include "ClRoom.h"

namespace brisavent {

void Cls_SimSetting::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_View"), 1, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomTemp"), 2, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_JetTemp"), 3, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Angle"), 4, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_UnitAirflow"), 5, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_HumanSize"), 6, 1.7);
    TheTable.AddDoubleField(QStringLiteral("Fld_HumanPos"), 7, 0.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_ForSummer"), 8, true);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human1X"), 9, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human1Y"), 10, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human2X"), 11, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human2Y"), 12, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human3X"), 13, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human3Y"), 14, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human4X"), 15, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human4Y"), 16, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human5X"), 17, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Human5Y"), 18, 1000.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_ForSpeed"), 19, true);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal1"), 20, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal2"), 21, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal3"), 22, 1000.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ContourVal4"), 23, 1000.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_CLS_REF"), 24, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Room_OBJ_REF"), 25, 0);
}

void Cls_SimSetting::SetRoom(const Cls_Room* TheObject) { SetRelatedObject(24, 25, TheObject); }
std::unique_ptr<Cls_Room> Cls_SimSetting::GetRoom() const { return GetRelatedAs<Cls_Room>(24, 25); }

} // namespace brisavent
