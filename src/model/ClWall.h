#pragma once
// A room surface that carries devices.

#include "MetaData.h"

namespace brisavent {
class Cls_Room;

class Cls_Wall : public TRepObject {
public:
    static constexpr int TID = 19;
    static constexpr int FieldCount = 11;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Wall(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetView() const { return GetIntegerVal(1); }
    void SetView(int TheVal) { SetIntegerVal(1, TheVal); }
    bool GetWallHasDiffusers() const { return GetBooleanVal(2); }
    void SetWallHasDiffusers(bool TheVal) { SetBooleanVal(2, TheVal); }
    double GetWallWidth() const { return GetDoubleVal(3); }
    void SetWallWidth(double TheVal) { SetDoubleVal(3, TheVal); }
    double GetWallHeight() const { return GetDoubleVal(4); }
    void SetWallHeight(double TheVal) { SetDoubleVal(4, TheVal); }
    double GetComfortX() const { return GetDoubleVal(5); }
    void SetComfortX(double TheVal) { SetDoubleVal(5, TheVal); }
    double GetComfortY() const { return GetDoubleVal(6); }
    void SetComfortY(double TheVal) { SetDoubleVal(6, TheVal); }
    double GetComfortHeight() const { return GetDoubleVal(7); }
    void SetComfortHeight(double TheVal) { SetDoubleVal(7, TheVal); }
    double GetComfortWidth() const { return GetDoubleVal(8); }
    void SetComfortWidth(double TheVal) { SetDoubleVal(8, TheVal); }
    void SetRoom(const Cls_Room* TheObject);
    std::unique_ptr<Cls_Room> GetRoom() const;
    void GetRoomRef(int& TargetTID, int& TargetObjID) const { GetRelation(9, 10, TargetTID, TargetObjID); }
    // The Cls_Section records that belong to this one.
    TObjectList GetAllSection() const { return GetAllRelated(20, 9, 10); }
    // The Cls_Device records that belong to this one.
    TObjectList GetAllDevice() const { return GetAllRelated(21, 6, 7); }
};

} // namespace brisavent
