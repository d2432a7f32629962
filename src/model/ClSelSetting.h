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
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_GrillKind = 1, F_Ak = 2, F_Length = 3, F_Width = 4, F_Diam = 5, F_Slots = 6,
        F_Mounting = 7, F_Rows = 8, F_DuctRowsOrCols = 9, F_Quantity = 10, F_ProductId = 11,
        F_SlotDistribution = 12, F_UnitPD = 13, F_UnitV0 = 14, F_UnitDBA = 15, F_RoomNR = 16,
        F_Size = 17, F_SelSegment = 18, F_Room_CLS_REF = 19, F_Room_OBJ_REF = 20,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_SelSetting(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetGrillKind() const { return GetIntegerVal(F_GrillKind); }
    void SetGrillKind(int TheVal) { SetIntegerVal(F_GrillKind, TheVal); }
    double GetAk() const { return GetDoubleVal(F_Ak); }
    void SetAk(double TheVal) { SetDoubleVal(F_Ak, TheVal); }
    int GetLength() const { return GetIntegerVal(F_Length); }
    void SetLength(int TheVal) { SetIntegerVal(F_Length, TheVal); }
    int GetWidth() const { return GetIntegerVal(F_Width); }
    void SetWidth(int TheVal) { SetIntegerVal(F_Width, TheVal); }
    int GetDiam() const { return GetIntegerVal(F_Diam); }
    void SetDiam(int TheVal) { SetIntegerVal(F_Diam, TheVal); }
    int GetSlots() const { return GetIntegerVal(F_Slots); }
    void SetSlots(int TheVal) { SetIntegerVal(F_Slots, TheVal); }
    int GetMounting() const { return GetIntegerVal(F_Mounting); }
    void SetMounting(int TheVal) { SetIntegerVal(F_Mounting, TheVal); }
    int GetRows() const { return GetIntegerVal(F_Rows); }
    void SetRows(int TheVal) { SetIntegerVal(F_Rows, TheVal); }
    int GetDuctRowsOrCols() const { return GetIntegerVal(F_DuctRowsOrCols); }
    void SetDuctRowsOrCols(int TheVal) { SetIntegerVal(F_DuctRowsOrCols, TheVal); }
    int GetQuantity() const { return GetIntegerVal(F_Quantity); }
    void SetQuantity(int TheVal) { SetIntegerVal(F_Quantity, TheVal); }
    int GetProductId() const { return GetIntegerVal(F_ProductId); }
    void SetProductId(int TheVal) { SetIntegerVal(F_ProductId, TheVal); }
    int GetSlotDistribution() const { return GetIntegerVal(F_SlotDistribution); }
    void SetSlotDistribution(int TheVal) { SetIntegerVal(F_SlotDistribution, TheVal); }
    double GetUnitPD() const { return GetDoubleVal(F_UnitPD); }
    void SetUnitPD(double TheVal) { SetDoubleVal(F_UnitPD, TheVal); }
    double GetUnitV0() const { return GetDoubleVal(F_UnitV0); }
    void SetUnitV0(double TheVal) { SetDoubleVal(F_UnitV0, TheVal); }
    double GetUnitDBA() const { return GetDoubleVal(F_UnitDBA); }
    void SetUnitDBA(double TheVal) { SetDoubleVal(F_UnitDBA, TheVal); }
    double GetRoomNR() const { return GetDoubleVal(F_RoomNR); }
    void SetRoomNR(double TheVal) { SetDoubleVal(F_RoomNR, TheVal); }
    QString GetSize() const { return GetUnicodeStringVal(F_Size); }
    void SetSize(const QString& TheVal) { SetUnicodeStringVal(F_Size, TheVal); }
    int GetSelSegment() const { return GetIntegerVal(F_SelSegment); }
    void SetSelSegment(int TheVal) { SetIntegerVal(F_SelSegment, TheVal); }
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
