#include "ClProject.h"

#include "ClClient.h"
#include "ClContent.h"
#include "ClImage.h"

namespace brisavent {

void Cls_Project::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), 1, QString());
    TheTable.AddDoubleField(QStringLiteral("Fld_LastChange"), 2, 0.0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), 3, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_CreationDate"), 4, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Reference"), 5, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Version"), 6, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Description"), 7, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Diffusers"), 8, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Buildings"), 9, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Floors"), 10, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Rooms"), 11, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Client_CLS_REF"), 12, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Client_OBJ_REF"), 13, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_CLS_REF"), 14, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_OBJ_REF"), 15, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Content_CLS_REF"), 16, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Content_OBJ_REF"), 17, 0);
}

void Cls_Project::SetClient(const Cls_Client* TheObject) { SetRelatedObject(12, 13, TheObject); }
std::unique_ptr<Cls_Client> Cls_Project::GetClient() const { return GetRelatedAs<Cls_Client>(12, 13); }
void Cls_Project::SetImage(const Cls_Image* TheObject) { SetRelatedObject(14, 15, TheObject); }
std::unique_ptr<Cls_Image> Cls_Project::GetImage() const { return GetRelatedAs<Cls_Image>(14, 15); }
void Cls_Project::SetContent(const Cls_Content* TheObject) { SetRelatedObject(16, 17, TheObject); }
std::unique_ptr<Cls_Content> Cls_Project::GetContent() const { return GetRelatedAs<Cls_Content>(16, 17); }

} // namespace brisavent
