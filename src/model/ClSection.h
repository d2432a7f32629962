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
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_IsRow = 1, F_HasDiffusers = 2, F_IsDuct = 3, F_DistanceFromRefWall = 4,
        F_SectionWidth = 5, F_Rank = 6, F_DuctHeight = 7, F_IsImmovable = 8, F_Wall_CLS_REF = 9,
        F_Wall_OBJ_REF = 10,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Section(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    bool GetIsRow() const { return GetBooleanVal(F_IsRow); }
    void SetIsRow(bool TheVal) { SetBooleanVal(F_IsRow, TheVal); }
    bool GetHasDiffusers() const { return GetBooleanVal(F_HasDiffusers); }
    void SetHasDiffusers(bool TheVal) { SetBooleanVal(F_HasDiffusers, TheVal); }
    bool GetIsDuct() const { return GetBooleanVal(F_IsDuct); }
    void SetIsDuct(bool TheVal) { SetBooleanVal(F_IsDuct, TheVal); }
    double GetDistanceFromRefWall() const { return GetDoubleVal(F_DistanceFromRefWall); }
    void SetDistanceFromRefWall(double TheVal) { SetDoubleVal(F_DistanceFromRefWall, TheVal); }
    double GetSectionWidth() const { return GetDoubleVal(F_SectionWidth); }
    void SetSectionWidth(double TheVal) { SetDoubleVal(F_SectionWidth, TheVal); }
    int GetRank() const { return GetIntegerVal(F_Rank); }
    void SetRank(int TheVal) { SetIntegerVal(F_Rank, TheVal); }
    double GetDuctHeight() const { return GetDoubleVal(F_DuctHeight); }
    void SetDuctHeight(double TheVal) { SetDoubleVal(F_DuctHeight, TheVal); }
    bool GetIsImmovable() const { return GetBooleanVal(F_IsImmovable); }
    void SetIsImmovable(bool TheVal) { SetBooleanVal(F_IsImmovable, TheVal); }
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
