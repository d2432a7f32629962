/*
 * Adds to a user record its stored fields and logo, and an in-memory list of the user's client
 * objects, which the list owns. LoadClients fills v_Clients from the related stored records. The
 * other client methods sort, search, copy, merge, delete and import on that list, changing stored
 * records and list together. ImportClient reads an exchange file through the export/import
 * database and builds one client per exchange record. If the import fails, it deletes every client
 * it made. LoadLogo and SaveLogo both go through HeldPicture on v_Logo before they show or store
 * the picture.
 */
#include "ClUser.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "ProductCatalogue.h"
#include "ClClient.h"
#include "ClExportClient.h"
#include "ClImage.h"
#include "DateTimeNumber.h"
#include "FileDBAccess.h"
#include "RecordLists.h"

namespace brisavent {

Cls_User::Cls_User(int ObjID) : TRepObject(TID, ObjID) {}
Cls_User::~Cls_User() = default;

// Declaration order matches the TField indices 0 to 7. A new user starts with user type 1 and an
// image reference of class 0, object 0.
void Cls_User::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Name"), F_Name, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Email"), F_Email, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Telephone"), F_Telephone, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Address"), F_Address, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_UserType"), F_UserType, 1);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_CLS_REF"), F_Image_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Image_OBJ_REF"), F_Image_OBJ_REF, 0);
}

// The image relation is held as a class-id/object-id pair in the two reference fields.
void Cls_User::SetImage(const Cls_Image* TheObject) { SetRelatedObject(F_Image_CLS_REF, F_Image_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Image> Cls_User::GetImage() const { return GetRelatedAs<Cls_Image>(F_Image_CLS_REF, F_Image_OBJ_REF); }

Cls_User* Cls_User::GetUser(const QString& EMail)
{
    // FindUser is only reached once the loaded user list exists; otherwise the result is null
    // without a search.
    return TProductCatalogue::GetUsers() ? TProductCatalogue::FindUser(EMail) : nullptr;
}

void Cls_User::SaveUser(Cls_User& TheUser, const QString& TheName, const QString& TheEmail, const QString& ThePhone,
                        const QString& TheAddress, const TImageControl& TheImage)
{
    TheUser.SetName(TheName);
    TheUser.SetEmail(TheEmail);
    TheUser.SetTelephone(ThePhone);
    TheUser.SetAddress(TheAddress);
    // SaveLogo runs before SetImage so v_Logo already holds the picture the reference then names.
    // Update comes last, so the field changes and the new reference are written by the one call.
    TheUser.SaveLogo(TheImage);
    TheUser.SetImage(TheUser.v_Logo.get());
    TheUser.Update();
}

void Cls_User::LoadClients()
{
    v_Clients.clear();
    v_Clients = records::TypedList<Cls_Client>(GetAllClient());
}

bool Cls_User::HasClients() { return !v_Clients.empty(); }

bool Cls_User::OwnsClient(const Cls_Client* TheClient) const { return records::OwnsObject(v_Clients, TheClient); }

void Cls_User::AddClient(std::unique_ptr<Cls_Client> TheClient) { records::AppendOwned(v_Clients, std::move(TheClient)); }

TClientList& Cls_User::GetAvailableClients(bool OrderIsAlphabetic)
{
    // The sort works on the user's own list, so the chosen order stays for every later caller of
    // v_Clients, not only for this result.
    if (OrderIsAlphabetic)
        records::SortByName(v_Clients);
    else
        records::SortByLastChange(v_Clients);
    return v_Clients;
}

Cls_Client* Cls_User::HasOtherClient(const QString& TheName, const Cls_Client* TheClient)
{
    return records::FindOtherByName(v_Clients, TheName, TheClient);
}

QString Cls_User::GetImportName(const QString& TheName) const { return records::ArrivalName(v_Clients, TheName); }

void Cls_User::RemoveClient(const Cls_Client* TheClient) { records::TakeOut(v_Clients, TheClient); }

Cls_Client* Cls_User::MergeClients(Cls_Client* TargetClient, Cls_Client* SourceClient)
{
    // A null on either side, or a client merged into itself, changes nothing and returns the
    // target as it was.
    if (!TargetClient || !SourceClient || records::SameRecord(TargetClient, SourceClient))
        return TargetClient;
    // The projects move first so that deleting the source's items and record cannot take them
    // along.
    TargetClient->MoveProjects(*SourceClient);
    // The source is gone as a whole: its logo record goes with it.
    SourceClient->DeleteClientItems();
    SourceClient->Delete();
    // RemoveClient is last because the list owns the source; the delete calls before it need the
    // object still alive.
    RemoveClient(SourceClient);
    return TargetClient;
}

Cls_Client* Cls_User::CopyClient(const Cls_Client& TheClient)
{
    auto copy = std::make_unique<Cls_Client>();
    copy->CopyData(TheClient, 1);
    // CopyName is given the current list, so the name avoids every existing client name.
    copy->SetName(records::CopyName(v_Clients, TheClient.GetName()));
    copy->SetUser(this);
    copy->SetLastChange(NowDateTime());
    // The copy gets its own logo record, never the source's.
    copy->SetImage(nullptr);
    copy->CopyClientItems(TheClient);
    // The copy is inserted and handed to the list before its projects are copied. From here on,
    // result points at the object the list owns.
    copy->Insert();
    Cls_Client* result = records::AppendOwned(v_Clients, std::move(copy));
    result->CopyProjects(TheClient);
    return result;
}

void Cls_User::DeleteClient(Cls_Client* TheClient)
{
    // A null client is ignored.
    if (!TheClient)
        return;
    // Projects go first, then the client's items, then its own record, and only then is it dropped
    // from the list.
    TheClient->DeleteProjects();
    TheClient->DeleteClientItems();
    TheClient->Delete();
    RemoveClient(TheClient);
}

void Cls_User::ImportClient(const QString& FileName)
{
    TDatabase& db = *TMetaData::GetMetaStructure()->GetDatabase(DB_ExportImport);
    TBinFileDBAccess::AccessRegister(db);
    db.SetOpenDBName(FileName);
    // The whole file is read and checked here: a damaged file raises before any client is made.
    db.AccessDB();
    auto exchanges = records::TypedList<Cls_ExportClient>(TRepObject::GetRecords(Cls_ExportClient::TID));
    // Every exchange file carries its client; a store file without one (a project file, say) is
    // not an exchange file.
    if (exchanges.empty()) {
        db.ClearTables();
        // The tables are cleared before raising, so the rejected file's records are not left
        // loaded.
        TMetaDBException::MetaRaise(msg::DatabaseFilenameCannotOpenFor, db.GetLogicalDBName(), FileName);
    }
    std::vector<Cls_Client*> made;
    try {
        for (auto& exchange : exchanges) {
            auto client = std::make_unique<Cls_Client>();
            // GetImportName checks against clients already in the list, including ones made
            // earlier in this loop. Two exchange records named "Acme", with one "Acme" already
            // present, become "Acme_1" and "Acme_2".
            client->SetName(GetImportName(exchange->GetName()));
            client->SetUser(this);
            client->SetLastChange(NowDateTime());
            client->SetAddress(exchange->GetAddress());
            client->SetTelephone(exchange->GetTelephone());
            // pending holds the logo record made for this client. Keep is only reached after the
            // client's Insert, so a throw from Insert leaves pending without Keep.
            records::TPendingRecords pending;
            if (auto logo = records::NewPicture(exchange->GetClientLogo(), exchange->GetLogoWidth(), exchange->GetLogoHeight()))
                client->SetImage(&pending.Insert(std::move(logo)));
            client->Insert();
            pending.Keep();
            // The client enters made as soon as it is in the list, before ImportProjects, so a
            // throw from the project import still deletes it in the catch.
            made.push_back(records::AppendOwned(v_Clients, std::move(client)));
            exchange->ImportProjects(*made.back());
        }
    } catch (...) {
        // A failure part-way takes back what this import made, so no half client stays behind.
        for (Cls_Client* client : made) {
            try {
                // If deleting a client fails too, it is still taken out of the list, and the loop
                // goes on with the rest.
                DeleteClient(client);
            } catch (...) {
                RemoveClient(client);
            }
        }
        db.ClearTables();
        // The original exception is passed on after the cleanup.
        throw;
    }
    // The exchange records were only needed for reading; the file itself is left as it is.
    db.ClearTables();
}

std::vector<Cls_Client*> Cls_User::Match(const QString& Pattern) { return records::MatchByName(v_Clients, Pattern); }

bool Cls_User::LoadLogo(TImageControl& TheImage)
{
    // HeldPicture supplies the picture kept in v_Logo for this user. The result is what
    // ShowPicture reports.
    return records::ShowPicture(records::HeldPicture(v_Logo, *this), TheImage);
}

void Cls_User::SaveLogo(const TImageControl& TheImage)
{
    // A logo stored earlier but not read yet is reused, never left behind.
    records::HeldPicture(v_Logo, *this);
    records::StorePicture(v_Logo, TheImage);
}

} // namespace brisavent
