#include "ClIndirectData.h"

namespace brisavent {

void Cls_IndirectData::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthStep"), 1, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthStep"), 2, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SlotStep"), 3, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthIntern"), 4, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthIntern"), 5, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_AkSlotLength"), 6, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_AkLength"), 7, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_AkLengthWidth"), 8, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Ak"), 9, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K"), 10, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Kz"), 11, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Kr"), 12, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Kp"), 13, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K1"), 14, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K2"), 15, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K3"), 16, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_StitchLength"), 17, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_StitchWidth"), 18, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_StitchDiam"), 19, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_LengthAuto"), 20, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Blow"), 21, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Directions"), 22, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HasVAngle"), 23, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HasHAngle"), 24, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HAngleStep"), 25, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HAngleMax"), 26, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HAngleMin"), 27, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_VAngleMin"), 28, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_VAngleMax"), 29, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_VangleStep"), 30, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthInstall"), 31, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthInstall"), 32, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_DiamInstall"), 33, 0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K500"), 34, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K250"), 35, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K2000"), 36, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K8000"), 37, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K4000"), 38, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K63"), 39, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K125"), 40, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K1000"), 41, 0.0);
}


} // namespace brisavent
