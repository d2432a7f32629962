/*
 * Declares the two stored columns of the 100 x 100 picture record: an integer key and a binary
 * picture stream.
 */
#include "ClPhoto100.h"

namespace brisavent {

void Cls_Photo100::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddVarBinaryField(QStringLiteral("Fld_Picture100x100"), F_Picture100x100);
}


} // namespace brisavent
