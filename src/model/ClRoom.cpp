#include "ClRoom.h"

#include "ClFloor.h"

namespace brisavent {

void Cls_Room::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), 1, QString());
    TheTable.AddDoubleField(QStringLiteral("Fld_Width"), 2, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Depth"), 3, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Height"), 4, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomSummerTemp"), 5, 20.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_JetSummerTemp"), 6, 20.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomSupplyAirflow"), 7, 500.0 / 3.6);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortHeight"), 8, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortDistanceLeft"), 9, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortDistanceFront"), 10, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortDistanceRight"), 11, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_ComfortDistanceBack"), 12, 0.0);
    TheTable.AddBooleanField(QStringLiteral("Fld_SupplyAndExhaust"), 13, false);
    TheTable.AddDoubleField(QStringLiteral("Fld_MaxNoiseRate"), 14, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Angle"), 15, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SimView"), 16, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_GrillKind"), 17, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_JetWinterTemp"), 18, 20.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomWinterTemp"), 19, 20.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RoomExhaustAirflow"), 20, 500.0 / 3.6);
    TheTable.AddIntegerField(QStringLiteral("Fld_AcousticType"), 21, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_AcousticData"), 22, -1.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotatePosX"), 23, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotatePosY"), 24, 30.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotatePosZ"), 25, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotateSimX"), 26, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotateSimY"), 27, 30.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_RotateSimZ"), 28, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Floor_CLS_REF"), 29, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Floor_OBJ_REF"), 30, 0);
}

void Cls_Room::SetFloor(const Cls_Floor* TheObject) { SetRelatedObject(29, 30, TheObject); }
std::unique_ptr<Cls_Floor> Cls_Room::GetFloor() const { return GetRelatedAs<Cls_Floor>(29, 30); }

} // namespace brisavent
