/*
 * Writes a client and chosen projects into the export/import database and saves it under a file
 * name, and builds a client's projects back from exchange project records. WriteExchangeFile
 * prepares the DB_ExportImport database, builds an exchange client with ExportClientData and an
 * exchange project for each project through Cls_ExportProject, saves the database, and clears its
 * tables whether or not that succeeded. ImportProjects reads the exchange projects related to this
 * record and turns each into a stored project with its own picture and content.
 */
#include "ClExportClient.h"

#include "AppMetaData.h"
#include "ClClient.h"
#include "ClContent.h"
#include "ClExportProject.h"
#include "ClImage.h"
#include "ClProject.h"
#include "DateTimeNumber.h"
#include "FileDBAccess.h"
#include "RecordLists.h"

namespace brisavent {

void Cls_ExportClient::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), F_Address, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Telephone"), F_Telephone, QString());
    TheTable.AddVarBinaryField(QStringLiteral("Fld_ClientLogo"), F_ClientLogo);
    TheTable.AddIntegerField(QStringLiteral("Fld_LogoWidth"), F_LogoWidth, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LogoHeight"), F_LogoHeight, 0);
}

// The logo bytes and size are copied only when the client has a linked image; otherwise those
// fields keep their initial values.
std::unique_ptr<Cls_ExportClient> Cls_ExportClient::ExportClientData(Cls_Client& TheClient)
{
    auto exchange = std::make_unique<Cls_ExportClient>();
    exchange->SetName(TheClient.GetName());
    exchange->SetAddress(TheClient.GetAddress());
    exchange->SetTelephone(TheClient.GetTelephone());
    if (std::unique_ptr<Cls_Image> logo = TheClient.GetImage()) {
        exchange->SetClientLogo(logo->GetImageData());
        exchange->SetLogoWidth(logo->GetWidth());
        exchange->SetLogoHeight(logo->GetHeight());
    }
    exchange->Insert();
    return exchange;
}

// Each imported project gets the current time as its last change, not a value from the exchange
// record.
void Cls_ExportClient::ImportProjects(Cls_Client& TheClient)
{
    for (const auto& exchange : records::TypedList<Cls_ExportProject>(GetAllExportProject())) {
        auto project = std::make_unique<Cls_Project>();
        project->SetClient(&TheClient);
        project->SetLastChange(NowDateTime());
        project->SetName(exchange->GetName());
        project->SetCreationDate(exchange->GetCreationDate());
        project->SetReference(exchange->GetReference());
        project->SetVersion(exchange->GetVersion());
        project->SetAddress(exchange->GetAddress());
        project->SetDescription(exchange->GetDescription());
        project->SetDiffusers(exchange->GetDiffusers());
        project->SetBuildings(exchange->GetBuildings());
        project->SetFloors(exchange->GetFloors());
        project->SetRooms(exchange->GetRooms());
        records::TPendingRecords pending;
        if (auto picture = records::NewPicture(exchange->GetProjectPict(), exchange->GetPictWidth(), exchange->GetPictHeight()))
            project->SetImage(&pending.Insert(std::move(picture)));
        // Missing or empty project data creates no content record, so the project is left without
        // a content link.
        if (const QByteArray* data = exchange->GetProjectData(); data && !data->isEmpty()) {
            auto content = std::make_unique<Cls_Content>();
            content->SetData(data);
            project->SetContent(&pending.Insert(std::move(content)));
        }
        TheClient.AddImportedProject(std::move(project));
        // Keep is reached only after AddImportedProject returns normally for this project.
        pending.Keep();
    }
}

void Cls_ExportClient::WriteExchangeFile(const QString& FileName, Cls_Client& TheClient,
                                         const std::vector<Cls_Project*>& Projects)
{
    TDatabase& db = *TMetaData::GetMetaStructure()->GetDatabase(DB_ExportImport);
    TBinFileDBAccess::AccessRegister(db);
    TBinFileDBAccess::SaveRegister(db);
    db.SetSaveDBName(FileName);
    try {
        std::unique_ptr<Cls_ExportClient> exchange = ExportClientData(TheClient);
        // Null entries in Projects are skipped.
        for (Cls_Project* project : Projects)
            if (project)
                Cls_ExportProject::ExportProjectData(*exchange, *project);
        db.SaveDB();
    } catch (...) {
        db.ClearTables();
        throw;
    }
    // The exchange records were only needed for the file.
    db.ClearTables();
}

} // namespace brisavent
