#pragma once
// A row or column line of devices on a wall.

#include "MetaData.h"

#include <vector>

namespace brisavent {
class Cls_Device;
class Cls_Wall;

class Cls_Section : public TRepObject {
public:
    static constexpr int TID = 20;
    static constexpr int FieldCount = 11;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Section(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    bool GetIsRow() const { return GetBooleanVal(1); }
    void SetIsRow(bool TheVal) { SetBooleanVal(1, TheVal); }
    bool GetHasDiffusers() const { return GetBooleanVal(2); }
    void SetHasDiffusers(bool TheVal) { SetBooleanVal(2, TheVal); }
    bool GetIsDuct() const { return GetBooleanVal(3); }
    void SetIsDuct(bool TheVal) { SetBooleanVal(3, TheVal); }
    double GetDistanceFromRefWall() const { return GetDoubleVal(4); }
    void SetDistanceFromRefWall(double TheVal) { SetDoubleVal(4, TheVal); }
    double GetSectionWidth() const { return GetDoubleVal(5); }
    void SetSectionWidth(double TheVal) { SetDoubleVal(5, TheVal); }
    int GetRank() const { return GetIntegerVal(6); }
    void SetRank(int TheVal) { SetIntegerVal(6, TheVal); }
    double GetDuctHeight() const { return GetDoubleVal(7); }
    void SetDuctHeight(double TheVal) { SetDoubleVal(7, TheVal); }
    bool GetIsImmovable() const { return GetBooleanVal(8); }
    void SetIsImmovable(bool TheVal) { SetBooleanVal(8, TheVal); }
    void SetWall(const Cls_Wall* TheObject);
    std::unique_ptr<Cls_Wall> GetWall() const;
    void GetWallRef(int& TargetTID, int& TargetObjID) const { GetRelation(9, 10, TargetTID, TargetObjID); }

    // Moves the section to a dragged position (m): Y for a duct height (UseDuctHeight) or a row,
    // X for a column. A move of less than one Step does nothing (false). A step of at least 1 cm
    // snaps the position down to the step grid in whole centimetres; the position is then kept
    // within MinPos..MaxPos, stored, and the stored section updated.
    bool SetCoordinates(bool UseDuctHeight, double MinPos, double MaxPos, double Step, double X, double Y);
    // The first device of the list in this line (its RowNr, or ColNr for a column, equals Rank).
    Cls_Device* FindDevice(const std::vector<Cls_Device*>& Devices) const;
};

} // namespace brisavent
