#include "ClExportProject.h"

#include "ClContent.h"
#include "ClImage.h"
#include "ClProject.h"

#include "ClExportClient.h"

namespace brisavent {

void Cls_ExportProject::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), 1, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_CreationDate"), 2, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Reference"), 3, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Version"), 4, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), 5, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Description"), 6, QString());
    TheTable.AddVarBinaryField(QStringLiteral("Fld_ProjectData"), 7);
    TheTable.AddVarBinaryField(QStringLiteral("Fld_ProjectPict"), 8);
    TheTable.AddIntegerField(QStringLiteral("Fld_PictWidth"), 9, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_PictHeight"), 10, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Diffusers"), 11, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Buildings"), 12, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Floors"), 13, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Rooms"), 14, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ExportClient_CLS_REF"), 15, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ExportClient_OBJ_REF"), 16, 0);
}

void Cls_ExportProject::SetExportClient(const Cls_ExportClient* TheObject) { SetRelatedObject(15, 16, TheObject); }
std::unique_ptr<Cls_ExportClient> Cls_ExportProject::GetExportClient() const { return GetRelatedAs<Cls_ExportClient>(15, 16); }

std::unique_ptr<Cls_ExportProject> Cls_ExportProject::ExportProjectData(const Cls_ExportClient& ExportedClient,
                                                                        Cls_Project& TheProject)
{
    auto exchange = std::make_unique<Cls_ExportProject>();
    exchange->SetName(TheProject.GetName());
    exchange->SetCreationDate(TheProject.GetCreationDate());
    exchange->SetReference(TheProject.GetReference());
    exchange->SetVersion(TheProject.GetVersion());
    exchange->SetAddress(TheProject.GetAddress());
    exchange->SetDescription(TheProject.GetDescription());
    exchange->SetDiffusers(TheProject.GetDiffusers());
    exchange->SetBuildings(TheProject.GetBuildings());
    exchange->SetFloors(TheProject.GetFloors());
    exchange->SetRooms(TheProject.GetRooms());
    if (std::unique_ptr<Cls_Image> picture = TheProject.GetImage()) {
        exchange->SetProjectPict(picture->GetImageData());
        exchange->SetPictWidth(picture->GetWidth());
        exchange->SetPictHeight(picture->GetHeight());
    }
    if (std::unique_ptr<Cls_Content> content = TheProject.GetContent())
        exchange->SetProjectData(content->GetData());
    exchange->SetExportClient(&ExportedClient);
    exchange->Insert();
    return exchange;
}

} // namespace brisavent
