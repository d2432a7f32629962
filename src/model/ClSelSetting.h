#pragma once
// The product chosen for one grill kind of a room.

#include "MetaData.h"

namespace brisavent {
class Cls_Product;
class Cls_Room;

class Cls_SelSetting : public TRepObject {
public:
    static constexpr int TID = 23;
    static constexpr int FieldCount = 21;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_SelSetting(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetGrillKind() const { return GetIntegerVal(1); }
    void SetGrillKind(int TheVal) { SetIntegerVal(1, TheVal); }
    double GetAk() const { return GetDoubleVal(2); }
    void SetAk(double TheVal) { SetDoubleVal(2, TheVal); }
    int GetLength() const { return GetIntegerVal(3); }
    void SetLength(int TheVal) { SetIntegerVal(3, TheVal); }
    int GetWidth() const { return GetIntegerVal(4); }
    void SetWidth(int TheVal) { SetIntegerVal(4, TheVal); }
    int GetDiam() const { return GetIntegerVal(5); }
    void SetDiam(int TheVal) { SetIntegerVal(5, TheVal); }
    int GetSlots() const { return GetIntegerVal(6); }
    void SetSlots(int TheVal) { SetIntegerVal(6, TheVal); }
    int GetMounting() const { return GetIntegerVal(7); }
    void SetMounting(int TheVal) { SetIntegerVal(7, TheVal); }
    int GetRows() const { return GetIntegerVal(8); }
    void SetRows(int TheVal) { SetIntegerVal(8, TheVal); }
    int GetDuctRowsOrCols() const { return GetIntegerVal(9); }
    void SetDuctRowsOrCols(int TheVal) { SetIntegerVal(9, TheVal); }
    int GetQuantity() const { return GetIntegerVal(10); }
    void SetQuantity(int TheVal) { SetIntegerVal(10, TheVal); }
    int GetProductId() const { return GetIntegerVal(11); }
    void SetProductId(int TheVal) { SetIntegerVal(11, TheVal); }
    int GetSlotDistribution() const { return GetIntegerVal(12); }
    void SetSlotDistribution(int TheVal) { SetIntegerVal(12, TheVal); }
    double GetUnitPD() const { return GetDoubleVal(13); }
    void SetUnitPD(double TheVal) { SetDoubleVal(13, TheVal); }
    double GetUnitV0() const { return GetDoubleVal(14); }
    void SetUnitV0(double TheVal) { SetDoubleVal(14, TheVal); }
    double GetUnitDBA() const { return GetDoubleVal(15); }
    void SetUnitDBA(double TheVal) { SetDoubleVal(15, TheVal); }
    double GetRoomNR() const { return GetDoubleVal(16); }
    void SetRoomNR(double TheVal) { SetDoubleVal(16, TheVal); }
    QString GetSize() const { return GetUnicodeStringVal(17); }
    void SetSize(const QString& TheVal) { SetUnicodeStringVal(17, TheVal); }
    int GetSelSegment() const { return GetIntegerVal(18); }
    void SetSelSegment(int TheVal) { SetIntegerVal(18, TheVal); }
    void SetRoom(const Cls_Room* TheObject);
    std::unique_ptr<Cls_Room> GetRoom() const;
    void GetRoomRef(int& TargetTID, int& TargetObjID) const { GetRelation(19, 20, TargetTID, TargetObjID); }

    // The chosen catalogue product (not owned): looked up in the loaded catalogue by GrillKind
    // and ProductId; null for a ProductId of 0 or less or one the catalogue does not hold. The
    // lookup is made on every call, so a changed ProductId or a reloaded catalogue never leaves
    // a stale product behind.
    Cls_Product* GetProduct() const;

    // The slot distribution of a slot product as one number: the slots blowing right in the
    // upper base-16 digit, those blowing left in the lower one. A left count below 0 or above
    // Slots counts as 0; slot counts are 0..15 (a slot product has at most 15 slots).
    static int EncodeSlotOrientation(int Slots, int LeftSlots)
    {
        Slots = Slots < 0 ? 0 : (Slots > 15 ? 15 : Slots);
        if (LeftSlots < 0 || LeftSlots > Slots)
            LeftSlots = 0;
        return (Slots - LeftSlots) * 16 + LeftSlots;
    }
    // A negative code reads as no slots.
    static void DecodeSlotOrientation(int Encoding, int& LeftSlots, int& RightSlots)
    {
        if (Encoding < 0)
            Encoding = 0;
        RightSlots = Encoding / 16;
        LeftSlots = Encoding - RightSlots * 16;
    }
};

} // namespace brisavent
