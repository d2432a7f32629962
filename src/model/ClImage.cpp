#include "ClImage.h"

namespace brisavent {

void Cls_Image::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddVarBinaryField(QStringLiteral("Fld_ImageData"), 1);
    TheTable.AddIntegerField(QStringLiteral("Fld_Width"), 2, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Height"), 3, 0);
}


} // namespace brisavent
