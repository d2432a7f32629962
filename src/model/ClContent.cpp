/*
 * Declares a content record's stored fields: its ID and one variable-length binary data field.
 */
#include "ClContent.h"

namespace brisavent {

void Cls_Content::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddVarBinaryField(QStringLiteral("Fld_Data"), F_Data);
}


} // namespace brisavent
