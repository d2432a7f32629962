#pragma once
// The program's concrete repository: its four databases, the table of every persistent class and
// the links between them, and the local project file.

#include "MetaData.h"

#include <QByteArray>
#include <QLockFile>

#include <optional>

namespace brisavent {

// Database numbers, in the order they are added.
enum TAppDatabase { DB_ActiveUser = 0, DB_ExportImport = 1, DB_SimulationProject = 2, DB_Products = 3 };

class TAppMetaData : public TMetaData {
public:
    static constexpr int TableSlots = 28;
    static constexpr int ProgramVersion = 66;
    static constexpr int ProductDBVersion = 11;
    static constexpr int UserDBVersion = 21;
    static QString ProgramName() { return QStringLiteral("Brisavent 4D"); }
    static QString Signature() { return QStringLiteral("QUILL"); }

    TAppMetaData(const QString& Signature, int Version);
    // Creates the structure, makes it current, declares databases, tables and links and checks
    // the result. The caller owns it.
    static std::unique_ptr<TAppMetaData> SetupMetaData(const QString& Signature = TAppMetaData::Signature(), int Version = 1);

    std::unique_ptr<TRepObject> CreateObject(int TID, int ObjID) const override;
};

// The local project file: database 2 "SimulationProject" in the user's data folder.
class THandleProjects {
public:
    THandleProjects() = delete;

    // <data folder>/SimProject.bfs
    static QString ProjectFilePath();
    // Makes Content (a complete project file, or an empty project when null) the open project:
    // fresh binary engines for database 2, the file written, then loaded; a room that fails the
    // checks of a stored room refuses the whole project (CheckStoredRooms). The project file is
    // locked against other running instances while this process holds it open.
    static void OpenSimProject(const QByteArray* Content);
    // Every room of database 2 passes the checks of a stored room (RoomDataCheck.h); the first
    // that does not raises TMetaDBException with the message that names the room and its value.
    static void CheckStoredRooms();
    // Saves database 2 to the project file; with GetItAsStream the bytes that were written.
    static std::optional<QByteArray> SaveSimProject(bool GetItAsStream);
    // Lets the project file go (the lock is released).
    static void CloseSimProject();

private:
    static void AcquireLock(const QString& Path);
};

} // namespace brisavent
