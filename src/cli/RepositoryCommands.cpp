// Commands on project files and version records: bfs, project, version.

#include "Commands.h"

#include "AppMetaData.h"
#include "FileDBAccess.h"
#include "MetaException.h"
#include "Paths.h"

#include "ClBuilding.h"
#include "ClDevice.h"
#include "ClExportClient.h"
#include "ClExportProject.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClVersion.h"
#include "ClWall.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace brisavent::cli {

namespace {

// Each usage text is shown by UsageError and Fail and is listed with its command in
// RepositoryCommands.
const QString kBfsUsage = QStringLiteral("bfs dump FILE | bfs sample FILE [--exchange] | bfs copy IN OUT");
const QString kProjectUsage = QStringLiteral("project new");
const QString kVersionUsage =
    QStringLiteral("version check PROG PDB UDB --record PV PSV PDV PDSV UV USV | version filename PV PSV PDV PDSV UV USV");

// Maps one stored value to JSON by its TypeVal. Booleans and integers come from DblVal, and a
// non-finite double becomes null because JSON has no NaN or infinity. A binary field is reported
// as its length and SHA-256 hex digest rather than its bytes, or as null when the reader reported
// no stream for it. Unknown kinds become null.
QJsonValue DumpValue(const TRepVal& v, const QByteArray& stream, bool hasStream)
{
    switch (v.TypeVal) {
    case FK_Boolean: return v.DblVal != 0;
    case FK_Integer: return int(v.DblVal);
    case FK_Double: return std::isfinite(v.DblVal) ? QJsonValue(v.DblVal) : QJsonValue();
    case FK_Text: return v.StrVal;
    case FK_Binary:
        if (!hasStream)
            return QJsonValue();
        return QJsonObject{{QStringLiteral("length"), int(stream.size())},
                           {QStringLiteral("sha256"), QString::fromLatin1(QCryptographicHash::hash(stream, QCryptographicHash::Sha256).toHex())}};
    default: return QJsonValue();
    }
}

// Prints a binary store file as indented JSON: the header checked against the metadata signature
// and version, then the symbol table, then the tables in whatever order the body holds them. Each
// TID in the body must name a declared table and appear once, and every declared table must
// appear, or RaiseDamaged is called. The output follows the symbol order, not the file order.
int Dump(const QString& path)
{
    QFile file;
    OpenStoreFile(file, path, path);
    TBinFileReader reader(file, path, path);
    const TMetaData& meta = *TMetaData::GetMetaStructure();
    const QString signature = meta.GetSignature();
    // ReadHeader returns the file's own version, which is printed as "version".
    const int version = reader.ReadHeader(signature, meta.GetVersion());
    const std::vector<TBinFileSymbol> symbols = reader.ReadSymbols();
    std::vector<QJsonArray> rowsOf(symbols.size());
    std::vector<bool> seen(symbols.size(), false);
    QByteArray stream;
    bool hasStream = false;
    while (!reader.AtEnd()) {
        const int tid = reader.ReadTID();
        size_t at = 0;
        // Linear search of the symbol table for this TID; reaching the end means the body names a
        // table that was never declared.
        while (at < symbols.size() && symbols[at].TID != tid)
            ++at;
        if (at == symbols.size() || seen[at])
            reader.RaiseDamaged();
        seen[at] = true;
        // The row count is read with the table's field list.
        const int rows = reader.ReadRowCount(symbols[at].Fields);
        for (int r = 0; r < rows; ++r) {
            QJsonArray row;
            for (const auto& f : symbols[at].Fields) {
                // stream and hasStream are shared by all values: ReadValue fills them for a binary
                // field, so DumpValue must run right away, before the next read replaces them.
                const TRepVal v = reader.ReadValue(f.second, stream, hasStream);
                row.append(DumpValue(v, stream, hasStream));
            }
            rowsOf[at].append(row);
        }
    }
    QJsonArray tables;
    for (size_t i = 0; i < symbols.size(); ++i) {
        // A declared table that the body never held counts as damage too; this can only be known
        // once the whole body is read.
        if (!seen[i])
            reader.RaiseDamaged();
        QJsonArray fields;
        for (const auto& f : symbols[i].Fields)
            fields.append(QJsonObject{{QStringLiteral("name"), f.first}, {QStringLiteral("kind"), f.second}});
        tables.append(QJsonObject{{QStringLiteral("name"), symbols[i].Name},
                                  {QStringLiteral("tid"), symbols[i].TID},
                                  {QStringLiteral("fields"), fields},
                                  {QStringLiteral("rows"), rowsOf[i]}});
    }
    const QJsonObject out{{QStringLiteral("signature"), signature},
                          {QStringLiteral("version"), version},
                          {QStringLiteral("tables"), tables}};
    // trimmed drops the trailing newline of the indented JSON text.
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)).trimmed());
    return 0;
}

// A small project: a building, a storey, a room with a ceiling wall carrying one row and two
// columns of diffusers, its selection and simulation settings.
void FillSampleProject()
{
    // Records are inserted top-down: each child gets its parent link set and is inserted only
    // after that parent was inserted.
    Cls_SimProject project;
    project.SetName(QStringLiteral("Sample project"));
    project.Insert();
    Cls_Building building;
    building.SetName(QStringLiteral("Building A"));
    building.SetSimProject(&project);
    building.Insert();
    Cls_Floor floor;
    floor.SetName(QStringLiteral("Ground floor"));
    floor.SetBuilding(&building);
    floor.Insert();
    Cls_Room room;
    room.SetName(QStringLiteral("Office ΔT 8 K"));
    room.SetWidth(6.0);
    room.SetDepth(4.5);
    room.SetHeight(2.8);
    room.SetComfortHeight(1.8);
    room.SetFloor(&floor);
    room.Insert();
    Cls_Wall wall;
    wall.SetView(0);
    wall.SetWallHasDiffusers(true);
    wall.SetWallWidth(6.0);
    wall.SetWallHeight(4.5);
    wall.SetRoom(&room);
    wall.Insert();
    // Two columns at 2.0 m and 4.0 m from the reference wall, ranks 1 and 2, each with one device
    // in row 1, so the wall holds the two diffusers that the selection's quantity of 2 counts.
    const double columns[] = {2.0, 4.0};
    Cls_Section row;
    row.SetIsRow(true);
    row.SetHasDiffusers(true);
    row.SetDistanceFromRefWall(2.25);
    row.SetRank(1);
    row.SetWall(&wall);
    row.Insert();
    for (int c = 0; c < 2; ++c) {
        Cls_Section column;
        column.SetHasDiffusers(true);
        column.SetDistanceFromRefWall(columns[c]);
        column.SetRank(c + 1);
        column.SetWall(&wall);
        column.Insert();
        Cls_Device device;
        device.SetRowNr(1);
        device.SetColNr(c + 1);
        device.SetWall(&wall);
        device.Insert();
    }
    Cls_SelSetting sel;
    sel.SetGrillKind(1);
    sel.SetQuantity(2);
    sel.SetLength(600);
    sel.SetWidth(600);
    sel.SetSize(QStringLiteral("600 x 600"));
    sel.SetRoom(&room);
    sel.Insert();
    Cls_SimSetting sim;
    sim.SetView(3);
    sim.SetRoomTemp(24.0);
    sim.SetJetTemp(16.0);
    // Each of the two devices takes half the room supply airflow; for example, a room supply of
    // 200 gives 100 per unit.
    sim.SetUnitAirflow(room.GetRoomSupplyAirflow() / 2);
    sim.SetRoom(&room);
    sim.Insert();
}

// Registers the binary file engine for both access and save on the project database, fills it with
// the sample, and saves it to path. With exchange, it instead encodes the project and saves an
// exchange database that holds the encoded project and a client.
int Sample(const QString& path, bool exchange)
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    TDatabase& project = *meta->GetDatabase(DB_SimulationProject);
    TBinFileDBAccess::AccessRegister(project);
    TBinFileDBAccess::SaveRegister(project);
    FillSampleProject();
    if (!exchange) {
        project.SetSaveDBName(path);
        project.SaveDB();
        return 0;
    }
    // An exchange file: the project travels as one binary block next to a client logo.
    const QByteArray content = static_cast<TFileDBAccess*>(project.GetSaveEngine())->EncodeDatabase(project);
    TDatabase& exchangeDB = *meta->GetDatabase(DB_ExportImport);
    TBinFileDBAccess::AccessRegister(exchangeDB);
    TBinFileDBAccess::SaveRegister(exchangeDB);
    Cls_ExportClient client;
    client.SetName(QStringLiteral("Sample client"));
    // A fixed sixteen-byte logo, stored with a declared size of 16 by 16.
    const QByteArray logo = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
    client.SetClientLogo(&logo);
    client.SetLogoWidth(16);
    client.SetLogoHeight(16);
    client.Insert();
    Cls_ExportProject exported;
    exported.SetName(QStringLiteral("Sample project"));
    // The whole encoded project goes into one record field; SetRooms records the sample's single
    // room.
    exported.SetProjectData(&content);
    exported.SetRooms(1);
    exported.SetExportClient(&client);
    exported.Insert();
    exchangeDB.SetSaveDBName(path);
    exchangeDB.SaveDB();
    return 0;
}

// Round trip: opens IN with the binary engine and saves the same database to OUT, so the copy is
// whatever that engine writes back.
int Copy(const QString& in, const QString& out)
{
    TDatabase& db = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
    TBinFileDBAccess::AccessRegister(db);
    TBinFileDBAccess::SaveRegister(db);
    db.SetOpenDBName(in);
    db.AccessDB();
    db.SetSaveDBName(out);
    db.SaveDB();
    return 0;
}

int Bfs(const QStringList& args)
{
    // Every argument after the subcommand, "--exchange" included, must be non-empty; an empty name
    // fails with exit code 2 before any dispatch.
    for (const QString& a : args.mid(1))
        if (a.isEmpty())
            return Fail(QStringLiteral("a file name is empty; usage: brisavent-cli ") + kBfsUsage, 2);
    if (args.size() == 2 && args[0] == u"dump")
        return WithRepository([&] { return Dump(args[1]); });
    // sample takes either FILE alone or FILE followed by exactly "--exchange", so a size of 3 here
    // means an exchange file.
    if ((args.size() == 2 || (args.size() == 3 && args[2] == u"--exchange")) && args[0] == u"sample")
        return WithRepository([&] { return Sample(args[1], args.size() == 3); });
    if (args.size() == 3 && args[0] == u"copy")
        return WithRepository([&] { return Copy(args[1], args[2]); });
    return UsageError(kBfsUsage);
}

// Accepts only the single word "new". It opens a new simulation project, prints its file path as
// compact JSON ({"file": ...}), and closes the project again.
int Project(const QStringList& args)
{
    if (args != QStringList{QStringLiteral("new")})
        return UsageError(kProjectUsage);
    return WithRepository([] {
        THandleProjects::OpenSimProject(nullptr);
        Print(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("file"), THandleProjects::ProjectFilePath()}})
                                    .toJson(QJsonDocument::Compact)));
        THandleProjects::CloseSimProject();
        return 0;
    });
}

// Clears values, then parses each text in turn. Each must be an integer from 0 to 1000000; at the
// first one that is not, it returns false with only the earlier values kept.
bool ParseInts(const QStringList& args, std::vector<int>& values)
{
    values.clear();
    for (const QString& a : args) {
        int v = 0;
        if (!ParseInt(a, v) || v < 0 || v > 1000000)
            return false;
        values.push_back(v);
    }
    return true;
}

// r must hold at least six numbers, in the order PV PSV PDV PDSV UV USV; the program name always
// comes from the application metadata.
void FillVersion(Cls_Version& record, const std::vector<int>& r)
{
    record.SetProgramName(TAppMetaData::ProgramName());
    record.SetProgramVersion(r[0]);
    record.SetProgramSubVersion(r[1]);
    record.SetProductDBVersion(r[2]);
    record.SetProductDBSubVersion(r[3]);
    record.SetUserDBVersion(r[4]);
    record.SetUserDBSubVersion(r[5]);
}

int Version(const QStringList& args)
{
    std::vector<int> own;
    std::vector<int> rec;
    // check needs 11 arguments: "check", PROG PDB UDB, "--record", then six record numbers. own
    // takes arguments 1 to 3 and rec takes 5 to 10.
    if (args.size() == 11 && args[0] == u"check" && args[4] == u"--record" && ParseInts(args.mid(1, 3), own)
        && ParseInts(args.mid(5), rec)) {
        return WithRepository([&] {
            Cls_Version record;
            FillVersion(record, rec);
            int msgNr = 0;
            // Compares the record with the program's own three versions; msgNr stays 0 when there
            // is no message, and params fills its placeholders.
            const QStringList params = record.CheckVersionDiff(TAppMetaData::ProgramName(), own[0], own[1], own[2], msgNr);
            QJsonObject out{{QStringLiteral("msg"), msgNr}, {QStringLiteral("params"), QJsonArray::fromStringList(params)}};
            if (msgNr != 0)
                out.insert(QStringLiteral("text"), TMetaDBException::MessageText(msgNr, params.value(0), params.value(1), params.value(2)));
            Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
            return 0;
        });
    }
    // filename needs "filename" plus the six record numbers, 7 arguments in all.
    if (args.size() == 7 && args[0] == u"filename" && ParseInts(args.mid(1), rec)) {
        return WithRepository([&] {
            Cls_Version record;
            FillVersion(record, rec);
            Print(record.GetFileNameVersion());
            return 0;
        });
    }
    return UsageError(kVersionUsage);
}

} // namespace

// Each entry ties a command word to its usage text and handler.
std::vector<TCommand> RepositoryCommands()
{
    return {
        {QStringLiteral("bfs"), kBfsUsage, &Bfs},
        {QStringLiteral("project"), kProjectUsage, &Project},
        {QStringLiteral("version"), kVersionUsage, &Version},
    };
}

} // namespace brisavent::cli
