/*
 * Builds the exchange-file form of a project. Initialize declares the seventeen fields in enum
 * order, and the two relation methods read and write the owning exchange client through a pair of
 * reference fields. ExportProjectData copies a Cls_Project's fields, picture and content into a
 * new record and inserts it. The owning Cls_ExportClient is linked before Insert, so the stored
 * record carries its reference from the start.
 */
#include "ClExportProject.h"

#include "ClContent.h"
#include "ClImage.h"
#include "ClProject.h"

#include "ClExportClient.h"

namespace brisavent {

// Each Add call pairs a stored name with an enum index, so names and indices here have to stay in
// step with the header's enum and FieldCount.
void Cls_ExportProject::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_CreationDate"), F_CreationDate, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Reference"), F_Reference, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Version"), F_Version, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), F_Address, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Description"), F_Description, QString());
    TheTable.AddVarBinaryField(QStringLiteral("Fld_ProjectData"), F_ProjectData);
    TheTable.AddVarBinaryField(QStringLiteral("Fld_ProjectPict"), F_ProjectPict);
    TheTable.AddIntegerField(QStringLiteral("Fld_PictWidth"), F_PictWidth, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_PictHeight"), F_PictHeight, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Diffusers"), F_Diffusers, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Buildings"), F_Buildings, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Floors"), F_Floors, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Rooms"), F_Rooms, 0);
    // The client link is held as a class id plus an object id, not as a single key.
    TheTable.AddIntegerField(QStringLiteral("Fld_ExportClient_CLS_REF"), F_ExportClient_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ExportClient_OBJ_REF"), F_ExportClient_OBJ_REF, 0);
}

void Cls_ExportProject::SetExportClient(const Cls_ExportClient* TheObject) { SetRelatedObject(F_ExportClient_CLS_REF, F_ExportClient_OBJ_REF, TheObject); }
// The caller owns the returned object.
std::unique_ptr<Cls_ExportClient> Cls_ExportProject::GetExportClient() const { return GetRelatedAs<Cls_ExportClient>(F_ExportClient_CLS_REF, F_ExportClient_OBJ_REF); }

std::unique_ptr<Cls_ExportProject> Cls_ExportProject::ExportProjectData(const Cls_ExportClient& ExportedClient,
                                                                        Cls_Project& TheProject)
{
    // ObjID 0 gives a new object at its initial values, so any field left unset below keeps its
    // declared default.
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
    // A project without a picture leaves the picture bytes unset and the width and height at their
    // initial 0.
    if (std::unique_ptr<Cls_Image> picture = TheProject.GetImage()) {
        exchange->SetProjectPict(picture->GetImageData());
        exchange->SetPictWidth(picture->GetWidth());
        exchange->SetPictHeight(picture->GetHeight());
    }
    // Likewise, a project without content gives a record with no project data set.
    if (std::unique_ptr<Cls_Content> content = TheProject.GetContent())
        exchange->SetProjectData(content->GetData());
    // Set before Insert so the inserted record already holds the client reference;
    // Cls_ExportClient::GetAllExportProject finds the record through these two fields.
    exchange->SetExportClient(&ExportedClient);
    exchange->Insert();
    return exchange;
}

} // namespace brisavent
