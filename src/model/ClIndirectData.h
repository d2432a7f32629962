#pragma once
// The performance coefficients of a product range.

#include "MetaData.h"

namespace brisavent {

class Cls_IndirectData : public TRepObject {
public:
    static constexpr int TID = 15;
    static constexpr int FieldCount = 42;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_IndirectData(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetLengthStep() const { return GetIntegerVal(1); }
    void SetLengthStep(int TheVal) { SetIntegerVal(1, TheVal); }
    int GetWidthStep() const { return GetIntegerVal(2); }
    void SetWidthStep(int TheVal) { SetIntegerVal(2, TheVal); }
    int GetSlotStep() const { return GetIntegerVal(3); }
    void SetSlotStep(int TheVal) { SetIntegerVal(3, TheVal); }
    int GetLengthIntern() const { return GetIntegerVal(4); }
    void SetLengthIntern(int TheVal) { SetIntegerVal(4, TheVal); }
    int GetWidthIntern() const { return GetIntegerVal(5); }
    void SetWidthIntern(int TheVal) { SetIntegerVal(5, TheVal); }
    double GetAkSlotLength() const { return GetDoubleVal(6); }
    void SetAkSlotLength(double TheVal) { SetDoubleVal(6, TheVal); }
    double GetAkLength() const { return GetDoubleVal(7); }
    void SetAkLength(double TheVal) { SetDoubleVal(7, TheVal); }
    double GetAkLengthWidth() const { return GetDoubleVal(8); }
    void SetAkLengthWidth(double TheVal) { SetDoubleVal(8, TheVal); }
    double GetAk() const { return GetDoubleVal(9); }
    void SetAk(double TheVal) { SetDoubleVal(9, TheVal); }
    double GetK() const { return GetDoubleVal(10); }
    void SetK(double TheVal) { SetDoubleVal(10, TheVal); }
    double GetKz() const { return GetDoubleVal(11); }
    void SetKz(double TheVal) { SetDoubleVal(11, TheVal); }
    double GetKr() const { return GetDoubleVal(12); }
    void SetKr(double TheVal) { SetDoubleVal(12, TheVal); }
    double GetKp() const { return GetDoubleVal(13); }
    void SetKp(double TheVal) { SetDoubleVal(13, TheVal); }
    double GetK1() const { return GetDoubleVal(14); }
    void SetK1(double TheVal) { SetDoubleVal(14, TheVal); }
    double GetK2() const { return GetDoubleVal(15); }
    void SetK2(double TheVal) { SetDoubleVal(15, TheVal); }
    double GetK3() const { return GetDoubleVal(16); }
    void SetK3(double TheVal) { SetDoubleVal(16, TheVal); }
    int GetStitchLength() const { return GetIntegerVal(17); }
    void SetStitchLength(int TheVal) { SetIntegerVal(17, TheVal); }
    int GetStitchWidth() const { return GetIntegerVal(18); }
    void SetStitchWidth(int TheVal) { SetIntegerVal(18, TheVal); }
    int GetStitchDiam() const { return GetIntegerVal(19); }
    void SetStitchDiam(int TheVal) { SetIntegerVal(19, TheVal); }
    QString GetLengthAuto() const { return GetUnicodeStringVal(20); }
    void SetLengthAuto(const QString& TheVal) { SetUnicodeStringVal(20, TheVal); }
    int GetBlow() const { return GetIntegerVal(21); }
    void SetBlow(int TheVal) { SetIntegerVal(21, TheVal); }
    int GetDirections() const { return GetIntegerVal(22); }
    void SetDirections(int TheVal) { SetIntegerVal(22, TheVal); }
    int GetHasVAngle() const { return GetIntegerVal(23); }
    void SetHasVAngle(int TheVal) { SetIntegerVal(23, TheVal); }
    int GetHasHAngle() const { return GetIntegerVal(24); }
    void SetHasHAngle(int TheVal) { SetIntegerVal(24, TheVal); }
    int GetHAngleStep() const { return GetIntegerVal(25); }
    void SetHAngleStep(int TheVal) { SetIntegerVal(25, TheVal); }
    int GetHAngleMax() const { return GetIntegerVal(26); }
    void SetHAngleMax(int TheVal) { SetIntegerVal(26, TheVal); }
    int GetHAngleMin() const { return GetIntegerVal(27); }
    void SetHAngleMin(int TheVal) { SetIntegerVal(27, TheVal); }
    int GetVAngleMin() const { return GetIntegerVal(28); }
    void SetVAngleMin(int TheVal) { SetIntegerVal(28, TheVal); }
    int GetVAngleMax() const { return GetIntegerVal(29); }
    void SetVAngleMax(int TheVal) { SetIntegerVal(29, TheVal); }
    int GetVangleStep() const { return GetIntegerVal(30); }
    void SetVangleStep(int TheVal) { SetIntegerVal(30, TheVal); }
    int GetLengthInstall() const { return GetIntegerVal(31); }
    void SetLengthInstall(int TheVal) { SetIntegerVal(31, TheVal); }
    int GetWidthInstall() const { return GetIntegerVal(32); }
    void SetWidthInstall(int TheVal) { SetIntegerVal(32, TheVal); }
    int GetDiamInstall() const { return GetIntegerVal(33); }
    void SetDiamInstall(int TheVal) { SetIntegerVal(33, TheVal); }
    double GetK500() const { return GetDoubleVal(34); }
    void SetK500(double TheVal) { SetDoubleVal(34, TheVal); }
    double GetK250() const { return GetDoubleVal(35); }
    void SetK250(double TheVal) { SetDoubleVal(35, TheVal); }
    double GetK2000() const { return GetDoubleVal(36); }
    void SetK2000(double TheVal) { SetDoubleVal(36, TheVal); }
    double GetK8000() const { return GetDoubleVal(37); }
    void SetK8000(double TheVal) { SetDoubleVal(37, TheVal); }
    double GetK4000() const { return GetDoubleVal(38); }
    void SetK4000(double TheVal) { SetDoubleVal(38, TheVal); }
    double GetK63() const { return GetDoubleVal(39); }
    void SetK63(double TheVal) { SetDoubleVal(39, TheVal); }
    double GetK125() const { return GetDoubleVal(40); }
    void SetK125(double TheVal) { SetDoubleVal(40, TheVal); }
    double GetK1000() const { return GetDoubleVal(41); }
    void SetK1000(double TheVal) { SetDoubleVal(41, TheVal); }
    // The Cls_Product records that belong to this one.
    TObjectList GetAllProduct() const { return GetAllRelated(16, 31, 32); }
};

} // namespace brisavent
