/*
 * Registers the stored layout of a product range's coefficient record: forty-two fields, each
 * added with its stored name, enum index and initial value.
 */
#include "ClIndirectData.h"

namespace brisavent {

void Cls_IndirectData::Initialize(TMetaTable& TheTable, int FieldCount)
{
    // Sets the table's field capacity; the indices added below run from 0 to 41, with FieldCount
    // 42.
    TheTable.SetMaxFields(FieldCount);
    // Only the ID field gets the trailing true argument.
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    // The integer fields start at 0.
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthStep"), F_LengthStep, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthStep"), F_WidthStep, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SlotStep"), F_SlotStep, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthIntern"), F_LengthIntern, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthIntern"), F_WidthIntern, 0);
    // The coefficient fields are doubles and start at 0.0.
    TheTable.AddDoubleField(QStringLiteral("Fld_AkSlotLength"), F_AkSlotLength, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_AkLength"), F_AkLength, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_AkLengthWidth"), F_AkLengthWidth, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Ak"), F_Ak, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K"), F_K, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Kz"), F_Kz, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Kr"), F_Kr, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_Kp"), F_Kp, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K1"), F_K1, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K2"), F_K2, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K3"), F_K3, 0.0);
    TheTable.AddIntegerField(QStringLiteral("Fld_StitchLength"), F_StitchLength, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_StitchWidth"), F_StitchWidth, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_StitchDiam"), F_StitchDiam, 0);
    // This is the only text field, and it starts as an empty string.
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_LengthAuto"), F_LengthAuto, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Blow"), F_Blow, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Directions"), F_Directions, 0);
    // The two angle flags are integer fields, not booleans, and start at 0.
    TheTable.AddIntegerField(QStringLiteral("Fld_HasVAngle"), F_HasVAngle, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HasHAngle"), F_HasHAngle, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HAngleStep"), F_HAngleStep, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HAngleMax"), F_HAngleMax, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_HAngleMin"), F_HAngleMin, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_VAngleMin"), F_VAngleMin, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_VAngleMax"), F_VAngleMax, 0);
    // The stored name keeps the enum's lowercase spelling, Fld_VangleStep; renaming it changes
    // which stored field is read.
    TheTable.AddIntegerField(QStringLiteral("Fld_VangleStep"), F_VangleStep, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthInstall"), F_LengthInstall, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthInstall"), F_WidthInstall, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_DiamInstall"), F_DiamInstall, 0);
    // These coefficients follow the enum order, not the numeric order of their names, because each
    // index is fixed.
    TheTable.AddDoubleField(QStringLiteral("Fld_K500"), F_K500, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K250"), F_K250, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K2000"), F_K2000, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K8000"), F_K8000, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K4000"), F_K4000, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K63"), F_K63, 0.0);
    TheTable.AddDoubleField(QStringLiteral("Fld_K125"), F_K125, 0.0);
    // The last index, 41, is FieldCount - 1.
    TheTable.AddDoubleField(QStringLiteral("Fld_K1000"), F_K1000, 0.0);
}


} // namespace brisavent
