#include "ClUser.h"

#include "ClImage.h"

namespace brisavent {

void Cls_User::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), 1, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Email"), 2, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Telephone"), 3, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), 4, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_UserType"), 5, 1);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_CLS_REF"), 6, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_OBJ_REF"), 7, 0);
}

void Cls_User::SetImage(const Cls_Image* TheObject) { SetRelatedObject(6, 7, TheObject); }
std::unique_ptr<Cls_Image> Cls_User::GetImage() const { return GetRelatedAs<Cls_Image>(6, 7); }

} // namespace brisavent
