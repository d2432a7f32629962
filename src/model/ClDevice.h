#pragma once
// A placed diffuser or grille.

#include "MetaData.h"

namespace brisavent {
class Cls_Wall;

class Cls_Device : public TRepObject {
public:
    static constexpr int TID = 21;
    static constexpr int FieldCount = 8;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Device(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetRowNr() const { return GetIntegerVal(1); }
    void SetRowNr(int TheVal) { SetIntegerVal(1, TheVal); }
    int GetColNr() const { return GetIntegerVal(2); }
    void SetColNr(int TheVal) { SetIntegerVal(2, TheVal); }
    bool GetIsDiffuser() const { return GetBooleanVal(3); }
    void SetIsDiffuser(bool TheVal) { SetBooleanVal(3, TheVal); }
    bool GetIsRotated() const { return GetBooleanVal(4); }
    void SetIsRotated(bool TheVal) { SetBooleanVal(4, TheVal); }
    bool GetIsSwapped() const { return GetBooleanVal(5); }
    void SetIsSwapped(bool TheVal) { SetBooleanVal(5, TheVal); }
    void SetWall(const Cls_Wall* TheObject);
    std::unique_ptr<Cls_Wall> GetWall() const;
    void GetWallRef(int& TargetTID, int& TargetObjID) const { GetRelation(6, 7, TargetTID, TargetObjID); }
};

} // namespace brisavent
