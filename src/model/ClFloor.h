#pragma once
// A storey of a building.

#include "MetaData.h"

namespace brisavent {
class Cls_Building;

class Cls_Floor : public TRepObject {
public:
    static constexpr int TID = 12;
    static constexpr int FieldCount = 4;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Floor(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    void SetBuilding(const Cls_Building* TheObject);
    std::unique_ptr<Cls_Building> GetBuilding() const;
    void GetBuildingRef(int& TargetTID, int& TargetObjID) const { GetRelation(2, 3, TargetTID, TargetObjID); }
    // The Cls_Room records that belong to this one.
    TObjectList GetAllRoom() const { return GetAllRelated(13, 29, 30); }
};

} // namespace brisavent
