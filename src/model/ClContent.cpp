#include "ClContent.h"

namespace brisavent {

void Cls_Content::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddVarBinaryField(QStringLiteral("Fld_Data"), 1);
}


} // namespace brisavent
