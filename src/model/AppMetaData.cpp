#include "AppMetaData.h"
#include "MessageIds.h"

#include "FileDBAccess.h"
#include "Paths.h"

#include "ClBuilding.h"
#include "ClClient.h"
#include "ClContent.h"
#include "ClDevice.h"
#include "ClExportClient.h"
#include "ClExportProject.h"
#include "ClFloor.h"
#include "ClImage.h"
#include "ClIndirectData.h"
#include "ClPhoto100.h"
#include "ClProduct.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClTranslation.h"
#include "ClUser.h"
#include "ClVersion.h"
#include "ClWall.h"
#include "RoomDataCheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <functional>

namespace brisavent {

namespace {

struct TClassEntry {
    int TID;
    const char* Word;
    int Database;
    int FieldCount;
    void (*Initialize)(TMetaTable&, int);
    std::unique_ptr<TRepObject> (*Create)(int ObjID);
};

template <class T>
TClassEntry Entry(const char* word, int database)
{
    return {T::TID, word, database, T::FieldCount, &T::Initialize,
            [](int ObjID) -> std::unique_ptr<TRepObject> { return std::make_unique<T>(ObjID); }};
}

// The tables in the order they are added.
const std::vector<TClassEntry>& Classes()
{
    static const std::vector<TClassEntry> classes = {
        Entry<Cls_Client>("Client", DB_ActiveUser),
        Entry<Cls_Content>("Content", DB_ActiveUser),
        Entry<Cls_User>("User", DB_ActiveUser),
        Entry<Cls_Project>("Project", DB_ActiveUser),
        Entry<Cls_Image>("Image", DB_ActiveUser),
        Entry<Cls_ExportClient>("ExportClient", DB_ExportImport),
        Entry<Cls_ExportProject>("ExportProject", DB_ExportImport),
        Entry<Cls_SimProject>("SimProject", DB_SimulationProject),
        Entry<Cls_Building>("Building", DB_SimulationProject),
        Entry<Cls_Floor>("Floor", DB_SimulationProject),
        Entry<Cls_Room>("Room", DB_SimulationProject),
        Entry<Cls_Translation>("Translation", DB_Products),
        Entry<Cls_IndirectData>("IndirectData", DB_Products),
        Entry<Cls_Product>("Product", DB_Products),
        Entry<Cls_Photo100>("Photo100", DB_Products),
        Entry<Cls_Wall>("Wall", DB_SimulationProject),
        Entry<Cls_Section>("Section", DB_SimulationProject),
        Entry<Cls_Device>("Device", DB_SimulationProject),
        Entry<Cls_SimSetting>("SimSetting", DB_SimulationProject),
        Entry<Cls_SelSetting>("SelSetting", DB_SimulationProject),
        Entry<Cls_Version>("Version", DB_ActiveUser),
    };
    return classes;
}

struct TLinkEntry {
    int TargetTID;
    int FromTID;
    int FieldRef;
    int FieldObj;
    bool Required;
    bool Shared;
};

// The incoming links of each table, in the order they are added to it.
const std::vector<TLinkEntry>& Links()
{
    static const std::vector<TLinkEntry> links = {
        {Cls_Client::TID, Cls_Project::TID, 12, 13, true, true},
        {Cls_Content::TID, Cls_Project::TID, 16, 17, false, false},
        {Cls_Image::TID, Cls_Project::TID, 14, 15, false, false},
        {Cls_User::TID, Cls_Client::TID, 5, 6, true, true},
        {Cls_Image::TID, Cls_Client::TID, 7, 8, false, false},
        {Cls_Image::TID, Cls_User::TID, 6, 7, false, false},
        {Cls_ExportClient::TID, Cls_ExportProject::TID, 15, 16, true, true},
        {Cls_SimProject::TID, Cls_Building::TID, 2, 3, true, true},
        {Cls_Building::TID, Cls_Floor::TID, 2, 3, true, true},
        {Cls_Floor::TID, Cls_Room::TID, 29, 30, true, true},
        {Cls_Room::TID, Cls_Wall::TID, 9, 10, true, true},
        {Cls_Room::TID, Cls_SimSetting::TID, 24, 25, true, true},
        {Cls_Room::TID, Cls_SelSetting::TID, 19, 20, true, true},
        {Cls_Wall::TID, Cls_Section::TID, 9, 10, true, true},
        {Cls_Wall::TID, Cls_Device::TID, 6, 7, true, true},
        {Cls_IndirectData::TID, Cls_Product::TID, 31, 32, true, false},
        {Cls_Photo100::TID, Cls_Product::TID, 29, 30, true, true},
    };
    return links;
}

} // namespace

TAppMetaData::TAppMetaData(const QString& Signature, int Version) : TMetaData(Signature, Version, TableSlots) {}

std::unique_ptr<TAppMetaData> TAppMetaData::SetupMetaData(const QString& Signature, int Version)
{
    auto meta = std::make_unique<TAppMetaData>(Signature, Version);
    SetMetaStructure(meta.get());
    for (const char* name : {"ActiveUser", "ExportImport", "SimulationProject", "Products"})
        meta->AddDatabase(QString::fromLatin1(name));
    for (const TClassEntry& c : Classes()) {
        TMetaTable* table = meta->AddTable(QString::fromLatin1(c.Word), c.Database, c.TID, NoTable, false);
        c.Initialize(*table, c.FieldCount);
        for (const TLinkEntry& l : Links())
            if (l.TargetTID == c.TID)
                table->AddLink(l.FromTID, l.FieldRef, l.FieldObj, l.Required ? 1 : 0, l.Shared ? -1 : 1);
    }
    meta->CheckTableResolution();
    return meta;
}

std::unique_ptr<TRepObject> TAppMetaData::CreateObject(int TID, int ObjID) const
{
    for (const TClassEntry& c : Classes())
        if (c.TID == TID)
            return c.Create(ObjID);
    return nullptr;
}

// ---------------------------------------------------------------- project file

namespace {
std::unique_ptr<QLockFile> g_ProjectLock;
QString g_LockedPath;

TDatabase& ProjectDatabase()
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    TDatabase* db = meta ? meta->GetDatabase(DB_SimulationProject) : nullptr;
    if (!db)
        TMetaDBException::MetaRaise(msg::MetaStructureHasAMissing);
    return *db;
}
}

QString THandleProjects::ProjectFilePath()
{
    return platform::DataDir() + QStringLiteral("/SimProject.bfs");
}

void THandleProjects::AcquireLock(const QString& Path)
{
    if (g_ProjectLock && g_LockedPath == Path)
        return;
    CloseSimProject();
    auto lock = std::make_unique<QLockFile>(Path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0); // held for as long as the project is open
    if (!lock->tryLock(0))
        TMetaDBException::MetaRaise(msg::DatabaseFilenameCannotOpenFor65, ProjectDatabase().GetLogicalDBName(), Path);
    g_ProjectLock = std::move(lock);
    g_LockedPath = Path;
}

void THandleProjects::CloseSimProject()
{
    g_ProjectLock.reset();
    g_LockedPath.clear();
}

void THandleProjects::CheckStoredRooms()
{
    for (const auto& record : TRepObject::GetRecords(Cls_Room::TID)) {
        const TRoomCheck check = TRoomDataCheck::CheckStoredRoom(*static_cast<const Cls_Room*>(record.get()));
        if (check.Failed())
            TMetaDBException::MetaRaise(check.MsgNr, check.Params.value(0), check.Params.value(1), check.Params.value(2));
    }
}

void THandleProjects::OpenSimProject(const QByteArray* Content)
{
    TDatabase& db = ProjectDatabase();
    const QString path = ProjectFilePath();
    QDir().mkpath(platform::DataDir());
    AcquireLock(path);
    TBinFileDBAccess::AccessRegister(db);
    TBinFileDBAccess::SaveRegister(db);
    db.SetOpenDBName(path);
    if (Content) {
        // The content is loaded before it replaces the file: a damaged content is refused and the
        // file keeps the previous project.
        QByteArray bytes = *Content;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        static_cast<TFileDBAccess*>(db.GetAccessEngine())->LoadFromDevice(db, buffer, path);
        CheckStoredRooms();
        if (!WriteFileAtomically(path, bytes))
            TMetaDBException::MetaRaise(msg::DatabaseFilenameCannotOpenFor65, db.GetLogicalDBName(), path);
    } else {
        db.SaveDB();
        db.AccessDB();
        CheckStoredRooms();
    }
    db.SetHasChanged(false);
}

std::optional<QByteArray> THandleProjects::SaveSimProject(bool GetItAsStream)
{
    TDatabase& db = ProjectDatabase();
    const QString path = ProjectFilePath();
    QDir().mkpath(platform::DataDir());
    AcquireLock(path);
    db.SetSaveDBName(path);
    db.SaveDB();
    if (!GetItAsStream)
        return std::nullopt;
    auto* engine = dynamic_cast<TFileDBAccess*>(db.GetSaveEngine());
    return engine ? std::optional<QByteArray>(engine->LastSavedBytes()) : std::nullopt;
}

} // namespace brisavent
