#include "ClTranslation.h"

namespace brisavent {

void Cls_Translation::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_ItemID"), 1, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_LangID"), 2, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Text"), 3, QString());
}


} // namespace brisavent
