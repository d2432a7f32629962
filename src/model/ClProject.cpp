/*
 * Keeps a client's project as a stored record: eighteen fields declared by Initialize, plus
 * references to its client, its picture and its content record, each kept as a class and object id
 * pair. SaveProject creates or edits a project and writes it in a single Update. The picture goes
 * through the cached v_Pict and the records helpers. The content holds the bytes of the simulation
 * project file: LoadProjectContent opens them and SaveProjectContent writes them back.
 * CopyProjectItems and DeleteProjectItems give a project its own copies of these two records, or
 * remove them.
 */
#include "ClProject.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "ClClient.h"
#include "ClContent.h"
#include "ClExportClient.h"
#include "ClImage.h"
#include "ClSimProject.h"
#include "DateTimeNumber.h"
#include "RecordLists.h"

#include <cmath>
#include <limits>

namespace brisavent {

Cls_Project::Cls_Project(int ObjID) : TRepObject(TID, ObjID) {}
Cls_Project::~Cls_Project() = default;

// Fields must be added in the index order of TField, because each Add call is given its F_
// constant as the index.
void Cls_Project::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
    TheTable.AddDoubleField(QStringLiteral("Fld_LastChange"), F_LastChange, 0.0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), F_Address, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_CreationDate"), F_CreationDate, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Reference"), F_Reference, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Version"), F_Version, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Description"), F_Description, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Diffusers"), F_Diffusers, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Buildings"), F_Buildings, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Floors"), F_Floors, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Rooms"), F_Rooms, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Client_CLS_REF"), F_Client_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Client_OBJ_REF"), F_Client_OBJ_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_CLS_REF"), F_Image_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_OBJ_REF"), F_Image_OBJ_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Content_CLS_REF"), F_Content_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Content_OBJ_REF"), F_Content_OBJ_REF, 0);
}

void Cls_Project::SetClient(const Cls_Client* TheObject) { SetRelatedObject(F_Client_CLS_REF, F_Client_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Client> Cls_Project::GetClient() const { return GetRelatedAs<Cls_Client>(F_Client_CLS_REF, F_Client_OBJ_REF); }
void Cls_Project::SetImage(const Cls_Image* TheObject) { SetRelatedObject(F_Image_CLS_REF, F_Image_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Image> Cls_Project::GetImage() const { return GetRelatedAs<Cls_Image>(F_Image_CLS_REF, F_Image_OBJ_REF); }
void Cls_Project::SetContent(const Cls_Content* TheObject) { SetRelatedObject(F_Content_CLS_REF, F_Content_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Content> Cls_Project::GetContent() const { return GetRelatedAs<Cls_Content>(F_Content_CLS_REF, F_Content_OBJ_REF); }

namespace {
// Whole days of a date-time number (truncated); 0 for a value that is no date.
int WholeDays(double DateTime)
{
    // Non-finite values and values whose size does not fit an int give 0 instead of an undefined
    // conversion.
    if (!std::isfinite(DateTime) || std::fabs(DateTime) >= double(std::numeric_limits<int>::max()))
        return 0;
    // Truncates toward zero: 45000.75 gives 45000 and -1.5 gives -1, so the time of day is
    // dropped.
    return int(std::trunc(DateTime));
}
} // namespace

Cls_Project* Cls_Project::SaveProject(Cls_Client& TheClient, Cls_Project* TheProject, double CreationDate,
                                      const QString& TheName, const QString& TheReference, const QString& TheVersion,
                                      const QString& TheAddress, const QString& TheDescription,
                                      const TImageControl& TheImage)
{
    // A new project is given its client and inserted so it has an id. The raw pointer is taken
    // before ownership moves to TheClient.
    if (!TheProject) {
        auto made = std::make_unique<Cls_Project>();
        made->SetClient(&TheClient);
        made->Insert();
        TheProject = made.get();
        TheClient.AddProject(std::move(made));
    }
    // Every save stamps the change time, including the first one.
    TheProject->SetLastChange(NowDateTime());
    TheProject->SetCreationDate(WholeDays(CreationDate));
    TheProject->SetName(TheName);
    TheProject->SetReference(TheReference);
    TheProject->SetVersion(TheVersion);
    TheProject->SetAddress(TheAddress);
    TheProject->SetDescription(TheDescription);
    // The picture is stored into v_Pict first, so that SetImage below refers to the record just
    // saved.
    TheProject->SavePicture(TheImage);
    TheProject->SetImage(TheProject->v_Pict.get());
    // A single Update writes all the fields set above, including the image reference.
    TheProject->Update();
    return TheProject;
}

void Cls_Project::DeleteProjectItems()
{
    // Unlike the content, the picture is handled through the cached v_Pict.
    records::DropPicture(v_Pict, *this);
    if (std::unique_ptr<Cls_Content> content = GetContent()) {
        content->Delete();
        // The cleared reference is changed in memory only. It is written by a later Update.
        SetContent(nullptr);
    }
}

void Cls_Project::CopyProjectItems(const Cls_Project& FromProject)
{
    bool changed = false;
    if (std::unique_ptr<Cls_Image> picture = FromProject.GetImage()) {
        v_Pict = records::CopyPicture(*picture);
        SetImage(v_Pict.get());
        changed = true;
    }
    if (std::unique_ptr<Cls_Content> source = FromProject.GetContent()) {
        // The copy is a new record that is inserted, filled and updated. Only its ids stay in this
        // project's reference fields after the local object goes out of scope.
        Cls_Content content;
        content.Insert();
        content.SetData(source->GetData());
        content.Update();
        SetContent(&content);
        changed = true;
    }
    // Only a stored project (id above 0) is written back. A new one keeps the references until it
    // is inserted.
    if (changed && GetID() > 0)
        Update();
}

bool Cls_Project::LoadPicture(TImageControl& TheImage)
{
    // HeldPicture supplies the cached v_Pict, which the helper then shows in TheImage.
    return records::ShowPicture(records::HeldPicture(v_Pict, *this), TheImage);
}

QImage Cls_Project::GetPicture() { return records::PictureOrWhite(records::HeldPicture(v_Pict, *this)); }

void Cls_Project::SavePicture(const TImageControl& TheImage)
{
    // HeldPicture is called for its effect on v_Pict. Its result is discarded before StorePicture
    // writes the image into it.
    records::HeldPicture(v_Pict, *this);
    records::StorePicture(v_Pict, TheImage);
}

void Cls_Project::ExportSingleProject(const QString& FileName, Cls_Client& TheClient)
{
    // Writes an exchange file with a project list that holds only this project.
    Cls_ExportClient::WriteExchangeFile(FileName, TheClient, {this});
}

std::unique_ptr<Cls_SimProject> Cls_Project::LoadProjectContent()
{
    std::unique_ptr<Cls_Content> content = GetContent();
    // With no content record, null data is passed to OpenSimProject.
    THandleProjects::OpenSimProject(content ? content->GetData() : nullptr);
    // The root record is looked up by this project's name.
    return Cls_SimProject::GetSimProject(GetName());
}

void Cls_Project::SaveProjectContent()
{
    const std::optional<QByteArray> bytes = THandleProjects::SaveSimProject(true);
    // When no bytes come back, MetaRaise is called with the project file path.
    if (!bytes)
        TMetaDBException::MetaRaise(msg::DatabaseFilenameCannotOpenFor65, QStringLiteral("SimulationProject"), THandleProjects::ProjectFilePath());
    // Existing content is rewritten in place. The project itself is not updated, because its
    // reference does not change.
    if (std::unique_ptr<Cls_Content> content = GetContent()) {
        content->SetData(&*bytes);
        content->Update();
        return;
    }
    // With no content yet, a new record is inserted and the project is updated so that the new
    // reference is stored.
    Cls_Content content;
    content.SetData(&*bytes);
    content.Insert();
    SetContent(&content);
    Update();
}

} // namespace brisavent
