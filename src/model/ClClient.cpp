/*
 * Implements a client record's fields, its links to a user and a logo image, and the list of
 * projects it owns. The project list is read from the repository only on first use, through
 * EnsureProjects, and held as owned objects in v_Projects; ClearProjects drops it so that the next
 * call reads it again. Copying, moving, importing and deleting projects go through that list,
 * writing each record with Insert, Update or Delete as ownership changes. The logo object is held
 * in v_Logo and handled by the records helpers that read, store, show and drop pictures.
 */
#include "ClClient.h"

#include "ClExportClient.h"
#include "ClImage.h"
#include "ClProject.h"
#include "ClUser.h"
#include "DateTimeNumber.h"
#include "RecordLists.h"

namespace brisavent {

Cls_Client::Cls_Client(int ObjID) : TRepObject(TID, ObjID) {}
Cls_Client::~Cls_Client() = default;

void Cls_Client::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
    TheTable.AddDoubleField(QStringLiteral("Fld_LastChange"), F_LastChange, 0.0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), F_Address, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Telephone"), F_Telephone, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_User_CLS_REF"), F_User_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_User_OBJ_REF"), F_User_OBJ_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_CLS_REF"), F_Image_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_OBJ_REF"), F_Image_OBJ_REF, 0);
}

void Cls_Client::SetUser(const Cls_User* TheObject) { SetRelatedObject(F_User_CLS_REF, F_User_OBJ_REF, TheObject); }
std::unique_ptr<Cls_User> Cls_Client::GetUser() const { return GetRelatedAs<Cls_User>(F_User_CLS_REF, F_User_OBJ_REF); }
void Cls_Client::SetImage(const Cls_Image* TheObject) { SetRelatedObject(F_Image_CLS_REF, F_Image_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Image> Cls_Client::GetImage() const { return GetRelatedAs<Cls_Image>(F_Image_CLS_REF, F_Image_OBJ_REF); }

// For a new client, the user link is set and the record inserted before ownership passes to
// TheUser. The raw pointer is taken before the move because made is empty afterwards.
Cls_Client* Cls_Client::SaveClient(Cls_User& TheUser, Cls_Client* TheClient, const QString& TheName,
                                   const QString& ThePhone, const QString& TheAddress, const TImageControl& TheImage)
{
    if (!TheClient) {
        auto made = std::make_unique<Cls_Client>();
        made->SetUser(&TheUser);
        made->Insert();
        TheClient = made.get();
        TheUser.AddClient(std::move(made));
    }
    // The fields and the logo link are all set first and then written by the single Update at the
    // end.
    TheClient->SetLastChange(NowDateTime());
    TheClient->SetName(TheName);
    TheClient->SetTelephone(ThePhone);
    TheClient->SetAddress(TheAddress);
    // SaveLogo fills v_Logo first, so SetImage links the client to the picture just stored.
    TheClient->SaveLogo(TheImage);
    TheClient->SetImage(TheClient->v_Logo.get());
    TheClient->Update();
    return TheClient;
}

// Clearing first frees the old project objects, so any project pointer handed out earlier no
// longer refers to a live object.
void Cls_Client::LoadProjects()
{
    v_Projects.clear();
    v_Projects = records::TypedList<Cls_Project>(GetAllProject());
    v_ProjectsLoaded = true;
}

void Cls_Client::EnsureProjects()
{
    if (!v_ProjectsLoaded)
        LoadProjects();
}

// Like the other queries below, this reads the list from the repository the first time it is used.
bool Cls_Client::HasProjects() { return GetProjectCount() > 0; }

int Cls_Client::GetProjectCount()
{
    EnsureProjects();
    return int(v_Projects.size());
}

bool Cls_Client::HasOpenProject()
{
    EnsureProjects();
    return std::any_of(v_Projects.begin(), v_Projects.end(), [](const auto& p) { return p->GetIsOpen(); });
}

bool Cls_Client::OwnsProject(const Cls_Project* TheProject)
{
    EnsureProjects();
    return records::OwnsObject(v_Projects, TheProject);
}

void Cls_Client::AddProject(std::unique_ptr<Cls_Project> TheProject)
{
    EnsureProjects();
    records::AppendOwned(v_Projects, std::move(TheProject));
}

// The held list itself is sorted, so the new order is also what every later caller sees. The
// returned reference stays valid until ClearProjects or LoadProjects replaces the list.
TProjectList& Cls_Client::GetAvailableProjects(bool OrderIsAlphabetic)
{
    EnsureProjects();
    if (OrderIsAlphabetic)
        records::SortByName(v_Projects);
    else
        records::SortByLastChange(v_Projects);
    return v_Projects;
}

// The name is made free in this client before Insert, so the stored record already carries its
// final name.
void Cls_Client::AddImportedProject(std::unique_ptr<Cls_Project> TheProject)
{
    EnsureProjects();
    TheProject->SetName(records::ArrivalName(v_Projects, TheProject->GetName()));
    TheProject->Insert();
    records::AppendOwned(v_Projects, std::move(TheProject));
}

// TakeOut hands back the owned object, and here it is discarded, so the project is freed. The list
// is not loaded first.
void Cls_Client::RemoveProject(const Cls_Project* TheProject) { records::TakeOut(v_Projects, TheProject); }

namespace {
// A new project with the source's fields, owned by TheClient under TheName, not stored yet.
std::unique_ptr<Cls_Project> ProjectCopy(const Cls_Project& Source, const Cls_Client& TheClient, const QString& TheName)
{
    auto copy = std::make_unique<Cls_Project>();
    copy->CopyData(Source, 1);
    copy->SetName(TheName);
    copy->SetClient(&TheClient);
    copy->SetLastChange(NowDateTime());
    // The copy gets its own picture and content records, never the source's.
    copy->SetImage(nullptr);
    copy->SetContent(nullptr);
    return copy;
}
} // namespace

// The copy is inserted before CopyProjectItems runs, so it is already a stored record when its
// items are copied from the source.
Cls_Project* Cls_Client::CopyProject(const Cls_Project& TheProject)
{
    EnsureProjects();
    auto copy = ProjectCopy(TheProject, *this, records::CopyName(v_Projects, TheProject.GetName()));
    copy->Insert();
    Cls_Project* result = records::AppendOwned(v_Projects, std::move(copy));
    result->CopyProjectItems(TheProject);
    return result;
}

// Copying a client onto itself does nothing. The sources are read fresh from the repository and
// sorted by name, so any renaming of clashing names happens in that order.
void Cls_Client::CopyProjects(const Cls_Client& SourceClient)
{
    if (records::SameRecord(this, &SourceClient))
        return;
    EnsureProjects();
    auto sources = records::TypedList<Cls_Project>(SourceClient.GetAllProject());
    records::SortByName(sources);
    for (const auto& source : sources) {
        // Names stay as they are unless this client already has one of them.
        auto copy = ProjectCopy(*source, *this, records::ArrivalName(v_Projects, source->GetName()));
        copy->Insert();
        records::AppendOwned(v_Projects, std::move(copy))->CopyProjectItems(*source);
    }
}

// A fresh object is read from the stored record by the project's ID, renamed, relinked to this
// client and updated. The old object is then taken out of SourceClient's list and freed, so
// callers must go on with the returned pointer. A null project, or a source that is this client,
// returns TheProject unchanged.
Cls_Project* Cls_Client::MoveProject(Cls_Client& SourceClient, Cls_Project* TheProject)
{
    if (!TheProject || records::SameRecord(this, &SourceClient))
        return TheProject;
    EnsureProjects();
    auto moved = std::make_unique<Cls_Project>(TheProject->GetID());
    moved->SetName(records::ArrivalName(v_Projects, moved->GetName()));
    moved->SetClient(this);
    moved->Update();
    // The project editor and the shell go on with the surviving object: it keeps the open mark.
    moved->SetIsOpen(TheProject->GetIsOpen());
    Cls_Project* result = records::AppendOwned(v_Projects, std::move(moved));
    SourceClient.RemoveProject(TheProject);
    return result;
}

void Cls_Client::MoveProjects(Cls_Client& SourceClient)
{
    if (records::SameRecord(this, &SourceClient))
        return;
    EnsureProjects();
    // Sorting by name fixes the order in which name clashes are resolved. Each pass takes the
    // front project out of the source list, so the loop ends once that list is empty.
    TProjectList& sources = SourceClient.GetAvailableProjects(true);
    // One at a time, so that a failure leaves every project in the list of the client it belongs to.
    while (!sources.empty()) {
        Cls_Project* project = sources.front().get();
        project->SetName(records::ArrivalName(v_Projects, project->GetName()));
        project->SetClient(this);
        project->Update();
        records::AppendOwned(v_Projects, records::TakeOut(sources, project));
    }
    // This resets the source's loaded flag, so its list is read again on next use.
    SourceClient.ClearProjects();
}

void Cls_Client::ClearProjects()
{
    v_Projects.clear();
    v_ProjectsLoaded = false;
}

// The project's items are deleted before its record, and it is then removed from the list and
// freed, so TheProject must not be used afterwards. Null is ignored.
void Cls_Client::DeleteProject(Cls_Project* TheProject)
{
    if (!TheProject)
        return;
    TheProject->DeleteProjectItems();
    TheProject->Delete();
    RemoveProject(TheProject);
}

// Working from the back means each pop_back frees the project whose records were just deleted.
void Cls_Client::DeleteProjects()
{
    EnsureProjects();
    while (!v_Projects.empty()) {
        Cls_Project& last = *v_Projects.back();
        last.DeleteProjectItems();
        last.Delete();
        v_Projects.pop_back();
    }
    ClearProjects();
}

void Cls_Client::DeleteClientItems() { records::DropPicture(v_Logo, *this); }

// When FromClient has no logo, nothing changes and this client keeps its own logo.
void Cls_Client::CopyClientItems(const Cls_Client& FromClient)
{
    std::unique_ptr<Cls_Image> source = FromClient.GetImage();
    if (!source)
        return;
    v_Logo = records::CopyPicture(*source);
    SetImage(v_Logo.get());
    // Only a client with a positive ID is written back; for any other, the new link is set in
    // memory only.
    if (GetID() > 0)
        Update();
}

// The export gets non-owning pointers in the list's current order.
void Cls_Client::ExportSingleClient(const QString& FileName)
{
    EnsureProjects();
    std::vector<Cls_Project*> projects;
    for (const auto& p : v_Projects)
        projects.push_back(p.get());
    Cls_ExportClient::WriteExchangeFile(FileName, *this, projects);
}

std::vector<Cls_Project*> Cls_Client::Match(const QString& Pattern)
{
    EnsureProjects();
    return records::MatchByName(v_Projects, Pattern);
}

bool Cls_Client::LoadLogo(TImageControl& TheImage)
{
    return records::ShowPicture(records::HeldPicture(v_Logo, *this), TheImage);
}

QImage Cls_Client::GetLogo()
{
    return records::PictureOrWhite(records::HeldPicture(v_Logo, *this));
}

void Cls_Client::SaveLogo(const TImageControl& TheImage)
{
    // A logo stored earlier but not read yet is reused, never left behind.
    records::HeldPicture(v_Logo, *this);
    // After HeldPicture, v_Logo holds any logo stored earlier, so StorePicture writes into that
    // object.
    records::StorePicture(v_Logo, TheImage);
}

} // namespace brisavent
