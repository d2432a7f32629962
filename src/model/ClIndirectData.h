/*
 * Declares the coefficient record of a product range as a TRepObject with type id 15 and forty-two
 * indexed fields. The fields are integer steps, sizes, flags and angle limits, double
 * coefficients, and one text field. Each getter and setter reads or writes its field by enum index
 * through the base class's typed value accessors. For that reason the enum, FieldCount and the Add
 * calls in Initialize have to stay in step. The record only holds values; nothing here computes
 * with them.
 */
#pragma once
// The performance coefficients of a product range.

#include "MetaData.h"

namespace brisavent {

// A pure data holder: apart from field access, its behaviour comes from TRepObject.
class Cls_IndirectData : public TRepObject {
public:
    // The type id that GetTID returns and the constructor passes to the base.
    static constexpr int TID = 15;
    // One more than the highest enum index, 41.
    static constexpr int FieldCount = 42;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        // The indices run without gaps from 0. Each one is shared by Initialize and the accessors,
        // so inserting or reordering a value shifts the field that every later accessor reads.
        F_ID = 0, F_LengthStep = 1, F_WidthStep = 2, F_SlotStep = 3, F_LengthIntern = 4,
        F_WidthIntern = 5, F_AkSlotLength = 6, F_AkLength = 7, F_AkLengthWidth = 8, F_Ak = 9, F_K = 10,
        F_Kz = 11, F_Kr = 12, F_Kp = 13, F_K1 = 14, F_K2 = 15, F_K3 = 16, F_StitchLength = 17,
        F_StitchWidth = 18, F_StitchDiam = 19, F_LengthAuto = 20, F_Blow = 21, F_Directions = 22,
        F_HasVAngle = 23, F_HasHAngle = 24, F_HAngleStep = 25, F_HAngleMax = 26, F_HAngleMin = 27,
        F_VAngleMin = 28, F_VAngleMax = 29, F_VangleStep = 30, F_LengthInstall = 31,
        F_WidthInstall = 32, F_DiamInstall = 33, F_K500 = 34, F_K250 = 35, F_K2000 = 36, F_K8000 = 37,
        F_K4000 = 38, F_K63 = 39, F_K125 = 40, F_K1000 = 41,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_IndirectData(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    // The step and internal sizes are whole numbers, read and written through the integer
    // accessors.
    int GetLengthStep() const { return GetIntegerVal(F_LengthStep); }
    void SetLengthStep(int TheVal) { SetIntegerVal(F_LengthStep, TheVal); }
    int GetWidthStep() const { return GetIntegerVal(F_WidthStep); }
    void SetWidthStep(int TheVal) { SetIntegerVal(F_WidthStep, TheVal); }
    int GetSlotStep() const { return GetIntegerVal(F_SlotStep); }
    void SetSlotStep(int TheVal) { SetIntegerVal(F_SlotStep, TheVal); }
    int GetLengthIntern() const { return GetIntegerVal(F_LengthIntern); }
    void SetLengthIntern(int TheVal) { SetIntegerVal(F_LengthIntern, TheVal); }
    int GetWidthIntern() const { return GetIntegerVal(F_WidthIntern); }
    void SetWidthIntern(int TheVal) { SetIntegerVal(F_WidthIntern, TheVal); }
    // The Ak values and the K family are doubles. A field's accessor type has to match its Add
    // call in Initialize, so these go through GetDoubleVal and SetDoubleVal.
    double GetAkSlotLength() const { return GetDoubleVal(F_AkSlotLength); }
    void SetAkSlotLength(double TheVal) { SetDoubleVal(F_AkSlotLength, TheVal); }
    double GetAkLength() const { return GetDoubleVal(F_AkLength); }
    void SetAkLength(double TheVal) { SetDoubleVal(F_AkLength, TheVal); }
    double GetAkLengthWidth() const { return GetDoubleVal(F_AkLengthWidth); }
    void SetAkLengthWidth(double TheVal) { SetDoubleVal(F_AkLengthWidth, TheVal); }
    double GetAk() const { return GetDoubleVal(F_Ak); }
    void SetAk(double TheVal) { SetDoubleVal(F_Ak, TheVal); }
    double GetK() const { return GetDoubleVal(F_K); }
    void SetK(double TheVal) { SetDoubleVal(F_K, TheVal); }
    double GetKz() const { return GetDoubleVal(F_Kz); }
    void SetKz(double TheVal) { SetDoubleVal(F_Kz, TheVal); }
    double GetKr() const { return GetDoubleVal(F_Kr); }
    void SetKr(double TheVal) { SetDoubleVal(F_Kr, TheVal); }
    double GetKp() const { return GetDoubleVal(F_Kp); }
    void SetKp(double TheVal) { SetDoubleVal(F_Kp, TheVal); }
    double GetK1() const { return GetDoubleVal(F_K1); }
    void SetK1(double TheVal) { SetDoubleVal(F_K1, TheVal); }
    double GetK2() const { return GetDoubleVal(F_K2); }
    void SetK2(double TheVal) { SetDoubleVal(F_K2, TheVal); }
    double GetK3() const { return GetDoubleVal(F_K3); }
    void SetK3(double TheVal) { SetDoubleVal(F_K3, TheVal); }
    // The stitch sizes are integers.
    int GetStitchLength() const { return GetIntegerVal(F_StitchLength); }
    void SetStitchLength(int TheVal) { SetIntegerVal(F_StitchLength, TheVal); }
    int GetStitchWidth() const { return GetIntegerVal(F_StitchWidth); }
    void SetStitchWidth(int TheVal) { SetIntegerVal(F_StitchWidth, TheVal); }
    int GetStitchDiam() const { return GetIntegerVal(F_StitchDiam); }
    void SetStitchDiam(int TheVal) { SetIntegerVal(F_StitchDiam, TheVal); }
    // LengthAuto is the only text field in this record.
    QString GetLengthAuto() const { return GetUnicodeStringVal(F_LengthAuto); }
    void SetLengthAuto(const QString& TheVal) { SetUnicodeStringVal(F_LengthAuto, TheVal); }
    // Blow and Directions are integers, passed through unchanged.
    int GetBlow() const { return GetIntegerVal(F_Blow); }
    void SetBlow(int TheVal) { SetIntegerVal(F_Blow, TheVal); }
    int GetDirections() const { return GetIntegerVal(F_Directions); }
    void SetDirections(int TheVal) { SetIntegerVal(F_Directions, TheVal); }
    // The angle flags come back as ints, not bools, matching their integer fields.
    int GetHasVAngle() const { return GetIntegerVal(F_HasVAngle); }
    void SetHasVAngle(int TheVal) { SetIntegerVal(F_HasVAngle, TheVal); }
    int GetHasHAngle() const { return GetIntegerVal(F_HasHAngle); }
    void SetHasHAngle(int TheVal) { SetIntegerVal(F_HasHAngle, TheVal); }
    // The horizontal fields are declared as step, max, min, while the vertical ones below run min,
    // max, step; each accessor follows its own enum index either way.
    int GetHAngleStep() const { return GetIntegerVal(F_HAngleStep); }
    void SetHAngleStep(int TheVal) { SetIntegerVal(F_HAngleStep, TheVal); }
    int GetHAngleMax() const { return GetIntegerVal(F_HAngleMax); }
    void SetHAngleMax(int TheVal) { SetIntegerVal(F_HAngleMax, TheVal); }
    int GetHAngleMin() const { return GetIntegerVal(F_HAngleMin); }
    void SetHAngleMin(int TheVal) { SetIntegerVal(F_HAngleMin, TheVal); }
    int GetVAngleMin() const { return GetIntegerVal(F_VAngleMin); }
    void SetVAngleMin(int TheVal) { SetIntegerVal(F_VAngleMin, TheVal); }
    int GetVAngleMax() const { return GetIntegerVal(F_VAngleMax); }
    void SetVAngleMax(int TheVal) { SetIntegerVal(F_VAngleMax, TheVal); }
    // Spelled Vangle, matching the enum and the stored name Fld_VangleStep.
    int GetVangleStep() const { return GetIntegerVal(F_VangleStep); }
    void SetVangleStep(int TheVal) { SetIntegerVal(F_VangleStep, TheVal); }
    // The installation sizes are integers, like the other sizes.
    int GetLengthInstall() const { return GetIntegerVal(F_LengthInstall); }
    void SetLengthInstall(int TheVal) { SetIntegerVal(F_LengthInstall, TheVal); }
    int GetWidthInstall() const { return GetIntegerVal(F_WidthInstall); }
    void SetWidthInstall(int TheVal) { SetIntegerVal(F_WidthInstall, TheVal); }
    int GetDiamInstall() const { return GetIntegerVal(F_DiamInstall); }
    void SetDiamInstall(int TheVal) { SetIntegerVal(F_DiamInstall, TheVal); }
    // The band coefficients sit in the enum order 500, 250, 2000, 8000, 4000, 63, 125, 1000, not
    // sorted; their indices 34 to 41 depend on that order.
    double GetK500() const { return GetDoubleVal(F_K500); }
    void SetK500(double TheVal) { SetDoubleVal(F_K500, TheVal); }
    double GetK250() const { return GetDoubleVal(F_K250); }
    void SetK250(double TheVal) { SetDoubleVal(F_K250, TheVal); }
    double GetK2000() const { return GetDoubleVal(F_K2000); }
    void SetK2000(double TheVal) { SetDoubleVal(F_K2000, TheVal); }
    double GetK8000() const { return GetDoubleVal(F_K8000); }
    void SetK8000(double TheVal) { SetDoubleVal(F_K8000, TheVal); }
    double GetK4000() const { return GetDoubleVal(F_K4000); }
    void SetK4000(double TheVal) { SetDoubleVal(F_K4000, TheVal); }
    double GetK63() const { return GetDoubleVal(F_K63); }
    void SetK63(double TheVal) { SetDoubleVal(F_K63, TheVal); }
    double GetK125() const { return GetDoubleVal(F_K125); }
    void SetK125(double TheVal) { SetDoubleVal(F_K125, TheVal); }
    double GetK1000() const { return GetDoubleVal(F_K1000); }
    void SetK1000(double TheVal) { SetDoubleVal(F_K1000, TheVal); }
    // The Cls_Product records that belong to this one.
    TObjectList GetAllProduct() const { return GetAllRelated(16, 31, 32); }
};

} // namespace brisavent
