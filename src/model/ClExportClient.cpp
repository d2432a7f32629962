#include "ClExportClient.h"

namespace brisavent {

void Cls_ExportClient::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), 1, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), 2, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Telephone"), 3, QString());
    TheTable.AddVarBinaryField(QStringLiteral("Fld_ClientLogo"), 4);
    TheTable.AddIntegerField(QStringLiteral("Fld_LogoWidth"), 5, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LogoHeight"), 6, 0);
}


} // namespace brisavent
