/*
 * Declares the four stored fields of a translation record (ID, item ID, language ID, text) in
 * their index order, each with its initial value.
 */
#include "ClTranslation.h"

namespace brisavent {

void Cls_Translation::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_ItemID"), F_ItemID, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_LangID"), F_LangID, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Text"), F_Text, QString());
}


} // namespace brisavent
