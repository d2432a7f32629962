#include "ClClient.h"

#include "ClImage.h"
#include "ClUser.h"

namespace brisavent {

void Cls_Client::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), 1, QString());
    TheTable.AddDoubleField(QStringLiteral("Fld_LastChange"), 2, 0.0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), 3, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Telephone"), 4, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_User_CLS_REF"), 5, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_User_OBJ_REF"), 6, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_CLS_REF"), 7, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_OBJ_REF"), 8, 0);
}

void Cls_Client::SetUser(const Cls_User* TheObject) { SetRelatedObject(5, 6, TheObject); }
std::unique_ptr<Cls_User> Cls_Client::GetUser() const { return GetRelatedAs<Cls_User>(5, 6); }
void Cls_Client::SetImage(const Cls_Image* TheObject) { SetRelatedObject(7, 8, TheObject); }
std::unique_ptr<Cls_Image> Cls_Client::GetImage() const { return GetRelatedAs<Cls_Image>(7, 8); }

} // namespace brisavent
