#pragma once
// A room of a storey: its size, temperatures, airflows and comfort zone.

#include "MetaData.h"

namespace brisavent {
class Cls_Floor;

class Cls_Room : public TRepObject {
public:
    static constexpr int TID = 13;
    static constexpr int FieldCount = 31;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Room(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    double GetWidth() const { return GetDoubleVal(2); }
    void SetWidth(double TheVal) { SetDoubleVal(2, TheVal); }
    double GetDepth() const { return GetDoubleVal(3); }
    void SetDepth(double TheVal) { SetDoubleVal(3, TheVal); }
    double GetHeight() const { return GetDoubleVal(4); }
    void SetHeight(double TheVal) { SetDoubleVal(4, TheVal); }
    double GetRoomSummerTemp() const { return GetDoubleVal(5); }
    void SetRoomSummerTemp(double TheVal) { SetDoubleVal(5, TheVal); }
    double GetJetSummerTemp() const { return GetDoubleVal(6); }
    void SetJetSummerTemp(double TheVal) { SetDoubleVal(6, TheVal); }
    double GetRoomSupplyAirflow() const { return GetDoubleVal(7); }
    void SetRoomSupplyAirflow(double TheVal) { SetDoubleVal(7, TheVal); }
    double GetComfortHeight() const { return GetDoubleVal(8); }
    void SetComfortHeight(double TheVal) { SetDoubleVal(8, TheVal); }
    double GetComfortDistanceLeft() const { return GetDoubleVal(9); }
    void SetComfortDistanceLeft(double TheVal) { SetDoubleVal(9, TheVal); }
    double GetComfortDistanceFront() const { return GetDoubleVal(10); }
    void SetComfortDistanceFront(double TheVal) { SetDoubleVal(10, TheVal); }
    double GetComfortDistanceRight() const { return GetDoubleVal(11); }
    void SetComfortDistanceRight(double TheVal) { SetDoubleVal(11, TheVal); }
    double GetComfortDistanceBack() const { return GetDoubleVal(12); }
    void SetComfortDistanceBack(double TheVal) { SetDoubleVal(12, TheVal); }
    bool GetSupplyAndExhaust() const { return GetBooleanVal(13); }
    void SetSupplyAndExhaust(bool TheVal) { SetBooleanVal(13, TheVal); }
    double GetMaxNoiseRate() const { return GetDoubleVal(14); }
    void SetMaxNoiseRate(double TheVal) { SetDoubleVal(14, TheVal); }
    int GetAngle() const { return GetIntegerVal(15); }
    void SetAngle(int TheVal) { SetIntegerVal(15, TheVal); }
    int GetSimView() const { return GetIntegerVal(16); }
    void SetSimView(int TheVal) { SetIntegerVal(16, TheVal); }
    int GetGrillKind() const { return GetIntegerVal(17); }
    void SetGrillKind(int TheVal) { SetIntegerVal(17, TheVal); }
    double GetJetWinterTemp() const { return GetDoubleVal(18); }
    void SetJetWinterTemp(double TheVal) { SetDoubleVal(18, TheVal); }
    double GetRoomWinterTemp() const { return GetDoubleVal(19); }
    void SetRoomWinterTemp(double TheVal) { SetDoubleVal(19, TheVal); }
    double GetRoomExhaustAirflow() const { return GetDoubleVal(20); }
    void SetRoomExhaustAirflow(double TheVal) { SetDoubleVal(20, TheVal); }
    int GetAcousticType() const { return GetIntegerVal(21); }
    void SetAcousticType(int TheVal) { SetIntegerVal(21, TheVal); }
    double GetAcousticData() const { return GetDoubleVal(22); }
    void SetAcousticData(double TheVal) { SetDoubleVal(22, TheVal); }
    double GetRotatePosX() const { return GetDoubleVal(23); }
    void SetRotatePosX(double TheVal) { SetDoubleVal(23, TheVal); }
    double GetRotatePosY() const { return GetDoubleVal(24); }
    void SetRotatePosY(double TheVal) { SetDoubleVal(24, TheVal); }
    double GetRotatePosZ() const { return GetDoubleVal(25); }
    void SetRotatePosZ(double TheVal) { SetDoubleVal(25, TheVal); }
    double GetRotateSimX() const { return GetDoubleVal(26); }
    void SetRotateSimX(double TheVal) { SetDoubleVal(26, TheVal); }
    double GetRotateSimY() const { return GetDoubleVal(27); }
    void SetRotateSimY(double TheVal) { SetDoubleVal(27, TheVal); }
    double GetRotateSimZ() const { return GetDoubleVal(28); }
    void SetRotateSimZ(double TheVal) { SetDoubleVal(28, TheVal); }
    void SetFloor(const Cls_Floor* TheObject);
    std::unique_ptr<Cls_Floor> GetFloor() const;
    void GetFloorRef(int& TargetTID, int& TargetObjID) const { GetRelation(29, 30, TargetTID, TargetObjID); }
    // The Cls_Wall records that belong to this one.
    TObjectList GetAllWall() const { return GetAllRelated(19, 9, 10); }
    // The Cls_SimSetting records that belong to this one.
    TObjectList GetAllSimSetting() const { return GetAllRelated(22, 24, 25); }
    // The Cls_SelSetting records that belong to this one.
    TObjectList GetAllSelSetting() const { return GetAllRelated(23, 19, 20); }

    // Deletes the room's devices of that kind (1 supply, 2 exhaust) with their rows and columns;
    // a wall left without devices goes too. Clearing the supply devices also deletes the
    // simulation settings (they are made again for the next layout).
    void ClearRoom(int GrillKind);
    // Deletes the room's selection settings of that kind.
    void RemoveSelSettings(int GrillKind);
    // Gives this room copies of SourceRoom's walls with their sections and devices.
    void CopyWalls(const Cls_Room& SourceRoom);
    // Gives this room copies of SourceRoom's selection and simulation settings.
    void CopySettings(const Cls_Room& SourceRoom);
    // The number of the room's devices, supply and exhaust.
    int GetDeviceCount() const;
};

} // namespace brisavent
