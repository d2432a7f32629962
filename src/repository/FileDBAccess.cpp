/*
 * Loads and saves a whole database as one binary file. On load, AccessDB opens the file and
 * LoadFromDevice calls ReadFile. ReadFile reads the header and symbol section through
 * TBinFileReader and fills v_SymbolTable. AssignActions then decides per table whether rows are
 * taken as read, converted by field name or skipped, and CheckKind refuses a file that matches no
 * table of the database. Only then are the data sections added to the tables. On save, WriteFile
 * encodes the database into memory, and WriteFileAtomically puts the bytes in place. v_SymbolTable
 * is shared state that means something only while a load runs; it is cleared afterwards, whether
 * the load succeeded or failed.
 */
#include "FileDBAccess.h"
#include "MessageIds.h"

#include "BasicIO.h"
#include "MessageNumbers.h"
#include "RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unordered_set>

namespace brisavent {

void TFileDBTable::AddField(const QString& FieldName, int FieldType)
{
    // The current field of the same name supplies the meta field; with no current table, or no
    // declared field of that name, the file field gets a default TMetaField.
    v_Fields.emplace_back(FieldName, FieldType, v_MetaTable ? v_MetaTable->GetField(FieldName) : TMetaField{});
}

bool WriteFileAtomically(const QString& Path, const QByteArray& Bytes, QString* Error, QFileDevice::Permissions Permissions)
{
    // Refused before QSaveFile creates anything, so a pipe or folder at Path is never opened for
    // writing.
    if (!platform::IsRegularOrAbsent(Path)) {
        if (Error)
            *Error = QStringLiteral("%1 is not a regular file").arg(Path);
        return false;
    }
    QSaveFile file(Path);
    // Every failure path returns through this: it copies the file's error string into Error, when
    // given, and yields false.
    const auto failed = [&] {
        if (Error)
            *Error = file.errorString();
        return false;
    };
    // Unbuffered, so that a short write shows in write()'s count: a buffered QSaveFile can flush
    // part of the data at commit and still report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed();
    // The default empty set leaves whatever permissions the new file gets by default.
    if (Permissions)
        file.setPermissions(Permissions);
    if (file.write(Bytes) != Bytes.size()) {
        // After cancelWriting the temporary file is never committed, so the file at Path keeps its
        // previous content.
        file.cancelWriting();
        return failed();
    }
    // commit renames the temporary file into place; if it fails, the right side of || records the
    // error and returns false.
    return file.commit() || failed();
}

// ---------------------------------------------------------------- TFileDBAccess

void TFileDBAccess::AccessDB(TDatabase& Database)
{
    // An empty open name means the database has no physical file to read.
    const QString name = Database.GetOpenDBName();
    if (name.isEmpty())
        TMetaDBException::MetaRaise(msg::DatabaseHasNoPhysicalFile, Database.GetLogicalDBName());
    QFile file;
    // OpenStoreFile raises on every outcome but success, so the file is open when LoadFromDevice
    // starts.
    OpenStoreFile(file, Database.GetLogicalDBName(), name);
    LoadFromDevice(Database, file, name);
}

void OpenStoreFile(QFile& File, const QString& DBName, const QString& FileName)
{
    // Each outcome that can be named gets its own message; Opened returns with File open.
    switch (platform::OpenRegularFile(File, FileName)) {
    case platform::TOpenResult::Opened: return;
    case platform::TOpenResult::Missing: TMetaDBException::MetaRaise(msg::DatabaseFilenameDoesNotExist, DBName, FileName);
    case platform::TOpenResult::NotRegular: TMetaDBException::MetaRaise(kMsgNotRegularFile, DBName, FileName);
    case platform::TOpenResult::Failed: break;
    }
    // Reached for Failed, and for any result the cases above do not return from.
    TMetaDBException::MetaRaise(msg::DatabaseFilenameCannotOpenFor, DBName, FileName);
}

void TFileDBAccess::LoadFromDevice(TDatabase& Database, QIODevice& Device, const QString& FileName)
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    if (!meta)
        TMetaDBException::MetaRaise(msg::MetaStructureHasAMissing);
    // Identities only grow: a refused file must not leave them raised either.
    const std::vector<TMetaTable*> tables = meta->GetDBTables(Database.GetLogicalDBName());
    // Parallel to tables by index. These are the identity maxima before the load, restored if it
    // fails.
    std::vector<int> maxIDs;
    for (const TMetaTable* t : tables)
        maxIDs.push_back(t->GetMaxObjID());
    // The rule from the comment above, traced: a table whose highest identity was 10 reads rows up
    // to 50, then damage is found. It is emptied and set back to 10.
    try {
        ReadFile(Database, Device, FileName);
    } catch (...) {
        // The cleanup also empties rows that earlier sections of the same file had already added.
        // The exception is rethrown unchanged.
        v_SymbolTable.clear();
        Database.ClearTables();
        for (size_t i = 0; i < tables.size(); ++i)
            tables[i]->SetMaxObjID(maxIDs[i]);
        throw;
    }
    v_SymbolTable.clear();
}

QByteArray TFileDBAccess::EncodeDatabase(TDatabase& Database)
{
    QByteArray bytes;
    // The encoding is produced fully in memory, so an exception in WriteFile leaves the file on
    // disk untouched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteFile(Database, buffer);
    buffer.close();
    return bytes;
}

void TFileDBAccess::SaveDB(TDatabase& Database)
{
    if (!TMetaData::GetMetaStructure())
        TMetaDBException::MetaRaise(msg::MetaStructureHasAMissing);
    // SetOpenDBName sets this name too, so unless it was changed afterwards the save goes to the
    // file that was opened.
    const QString name = Database.GetSaveDBName();
    if (name.isEmpty())
        TMetaDBException::MetaRaise(msg::DatabaseHasNoPhysicalFile, Database.GetLogicalDBName());
    // Checked here as well as in WriteFileAtomically so the refusal uses the store's own message
    // and happens before encoding.
    if (!platform::IsRegularOrAbsent(name))
        TMetaDBException::MetaRaise(kMsgNotRegularFile, Database.GetLogicalDBName(), name);
    const QByteArray bytes = EncodeDatabase(Database);
    if (!WriteFileAtomically(name, bytes))
        TMetaDBException::MetaRaise(msg::DatabaseFilenameCannotOpenFor65, Database.GetLogicalDBName(), name);
    // Kept only after a successful write; a raise above leaves the bytes of the previous save.
    v_LastSaved = bytes;
}

void TFileDBAccess::AssignActions(TDatabase& Database)
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    for (TFileDBTable& ft : v_SymbolTable) {
        // Looked up by the file's TID within this database only. A missing or abstract table has
        // its rows read and discarded.
        const TMetaTable* t = meta ? meta->GetTable(ft.GetTID(), Database.GetLogicalDBName()) : nullptr;
        if (!t || t->GetIsAbstract()) {
            ft.SetAction(TFileDBAction::IgnoreTable);
            continue;
        }
        // Rows are used as read only when the file describes exactly the current fields; any other
        // list (fewer, more, renamed, reordered or retyped fields) is converted by name.
        bool identical = int(ft.GetFields().size()) == t->GetFieldCount();
        for (int i = 0; identical && i < t->GetFieldCount(); ++i) {
            const TFileDBField& f = ft.GetFields()[size_t(i)];
            identical = f.GetName() == t->GetField(i).v_Name && f.GetType() == t->GetField(i).v_Type;
        }
        ft.SetAction(identical ? TFileDBAction::IdenticalMeta : TFileDBAction::TemporaryCopy);
    }
}

void TFileDBAccess::CheckKind(TDatabase& Database, const QString& FileName) const
{
    // A file written for this database describes its tables. One that describes none is not this
    // database's file, however well-formed: loading it would make an empty database that the
    // next save writes over the file.
    for (const TFileDBTable& ft : v_SymbolTable)
        if (ft.GetAction() != TFileDBAction::IgnoreTable)
            return;
    // Reached only when every file table is ignored, including a file whose symbol section is
    // empty.
    const TMetaData* meta = TMetaData::GetMetaStructure();
    // Each file table name is looked for in every other database. The first match names that
    // database in the message.
    for (const TFileDBTable& ft : v_SymbolTable) {
        for (int db = 0; db < meta->GetDatabaseCount(); ++db) {
            const TDatabase* other = meta->GetDatabase(db);
            if (other && other != &Database && meta->GetTable(ft.GetName(), other->GetLogicalDBName()))
                TMetaDBException::MetaRaise(kMsgFileOfOtherDatabase, Database.GetLogicalDBName(), FileName, other->GetLogicalDBName());
        }
    }
    // No other database has any of the file's tables either.
    TMetaDBException::MetaRaise(kMsgFileWithoutTables, Database.GetLogicalDBName(), FileName);
}

// First match by TID. The pointer points into v_SymbolTable, so it stays valid only while that
// vector is not resized.
TFileDBTable* TFileDBAccess::FindFileTable(int TID)
{
    for (TFileDBTable& ft : v_SymbolTable)
        if (ft.GetTID() == TID)
            return &ft;
    return nullptr;
}

std::unique_ptr<TRepObject> TFileDBAccess::ConvertObject(TRepObject& TempObject, const TFileDBTable& FileTable)
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    TMetaTable* t = FileTable.GetMetaTable();
    // ObjID 0 gives a new object: slots from 1 up hold copies of the fields' initial values, and
    // slot 0 is left empty.
    std::unique_ptr<TRepObject> obj = meta->NewObject(FileTable.GetTID(), 0);
    const auto& fields = FileTable.GetFields();
    // Bounded by both counts, so a table whose declared fields exceed the object's slots cannot
    // index past them.
    for (int i = 0; i < t->GetFieldCount() && i < obj->GetSlotCount(); ++i) {
        const TMetaField mf = t->GetField(i);
        int from = -1;
        // Matching is by exact name; the first file field with that name wins.
        for (size_t k = 0; k < fields.size(); ++k)
            if (fields[k].GetName() == mf.v_Name) {
                from = int(k);
                break;
            }
        const int fileKind = from >= 0 ? fields[size_t(from)].GetType() : FK_None;
        // Compatible when the kinds are equal or both are number kinds. Such a cell is moved from
        // TempObject without copying the value.
        if (from >= 0 && (fileKind == mf.v_Type || (IsNumberKind(fileKind) && IsNumberKind(mf.v_Type)))) {
            obj->SetFieldShare(i, TempObject, from);
            // A number read under another number kind keeps its value but takes the current kind.
            // For example, integer 3 read into a double field stays 3, typed double.
            if (fileKind != mf.v_Type && obj->GetCellIndex(i) > 0) {
                TRepVal v = obj->GetVal(i);
                v.TypeVal = std::uint8_t(mf.v_Type);
                TMetaData::Pool().SetVal(obj->GetCellIndex(i), v);
            }
        } else {
            // A file without identities leaves field 0 at 0, so the table hands out identities.
            obj->SetFieldCopyVal(i, mf.v_InitValueIndex);
        }
    }
    return obj;
}

// ---------------------------------------------------------------- binary reader

struct TBinFileReader::Impl {
    // Impl keeps the database and file names only for the messages that reads raise.
    Impl(QIODevice& device) : io(device, true) {}
    TByteIO io;
    QString db;
    QString file;
};

TBinFileReader::TBinFileReader(QIODevice& Device, const QString& DBName, const QString& FileName)
    : d(std::make_unique<Impl>(Device))
{
    d->db = DBName;
    d->file = FileName;
}

TBinFileReader::~TBinFileReader() = default;

void TBinFileReader::RaiseDamaged() const
{
    TMetaDBException::MetaRaise(kMsgDamagedFile, d->db, d->file);
}

void TBinFileReader::Check() const
{
    // Runs after each read, so truncation or bad encoding raises at the first value it affects.
    if (d->io.PastEnd() || d->io.Damaged())
        RaiseDamaged();
}

int TBinFileReader::ReadHeader(const QString& Signature, int MaxVersion)
{
    // Both values are read before Check, so a truncated header counts as damage before the
    // signature is compared.
    const QString signature = d->io.ReadString();
    const int version = d->io.ReadInt();
    Check();
    if (signature != Signature)
        TMetaDBException::MetaRaise(msg::DatabaseDoesContainsSignatureInstead, d->db, signature, Signature);
    if (version > MaxVersion)
        TMetaDBException::MetaRaise(msg::DatabaseDoesContainsAMore, d->db, QString::number(version), QString::number(MaxVersion));
    // Versions between FirstVersion and MaxVersion are accepted. The checks run in the order
    // signature, too new, too old.
    if (version < FirstVersion)
        TMetaDBException::MetaRaise(kMsgUnknownFileVersion, d->db, d->file, QString::number(version));
    return version;
}

std::vector<TBinFileSymbol> TBinFileReader::ReadSymbols()
{
    std::vector<TBinFileSymbol> result;
    // The section is a list of tables, each with a name, a TID, then (field name, kind) pairs
    // ended by an empty name. An empty table name ends the section, as WriteFile writes it.
    for (;;) {
        TBinFileSymbol s;
        s.Name = d->io.ReadString();
        Check();
        if (s.Name.isEmpty())
            break;
        s.TID = d->io.ReadInt();
        Check();
        for (;;) {
            QString field = d->io.ReadString();
            Check();
            if (field.isEmpty())
                break;
            const int kind = d->io.ReadInt();
            Check();
            s.Fields.emplace_back(std::move(field), kind);
        }
        result.push_back(std::move(s));
    }
    return result;
}

bool TBinFileReader::AtEnd()
{
    return d->io.IsEof();
}

int TBinFileReader::ReadTID()
{
    const int tid = d->io.ReadInt();
    Check();
    return tid;
}

// Before any row is read, the claimed count must fit the remaining bytes at the smallest row size.
// For example, fields (integer, text) give 4+1 = 5 bytes, so 1000 rows need at least 5000 bytes
// left.
int TBinFileReader::ReadRowCount(const std::vector<std::pair<QString, int>>& Fields)
{
    const int rows = d->io.ReadInt();
    Check();
    if (rows < 0)
        RaiseDamaged();
    if (rows == 0)
        return 0;
    qint64 minRow = 0;
    // Kinds other than these five raise the structure message, even when the table would be
    // ignored.
    for (const auto& f : Fields) {
        switch (f.second) {
        case FK_Boolean: minRow += 1; break;
        case FK_Integer: minRow += 4; break;
        case FK_Double: minRow += 8; break;
        case FK_Text:
        case FK_Binary: minRow += 1; break;
        default: TMetaDBException::MetaRaise(msg::MetaStructureAndDatabaseStructure60);
        }
    }
    // minRow 0 means a table with no fields; any positive row count for it is refused. qint64
    // keeps the product from overflowing.
    if (minRow == 0 || qint64(rows) * minRow > d->io.Remaining())
        RaiseDamaged();
    return rows;
}

TRepVal TBinFileReader::ReadValue(int Kind, QByteArray& Stream, bool& HasStream)
{
    TRepVal v;
    v.Unused = false;
    v.TypeVal = std::uint8_t(Kind);
    HasStream = false;
    switch (Kind) {
    // Every number kind is held in DblVal; a boolean becomes 1 or 0.
    case FK_Boolean: v.DblVal = d->io.ReadBoolean() ? 1 : 0; break;
    case FK_Integer: v.DblVal = d->io.ReadInt(); break;
    case FK_Double: v.DblVal = d->io.ReadDouble(); break;
    case FK_Text: v.StrVal = d->io.ReadString(); break;
    case FK_Binary:
        Stream = d->io.ReadStream();
        // The writer cannot tell an empty content from none: both are a lone byte 0.
        HasStream = !Stream.isEmpty();
        // -1 means no stream. SetFieldVal replaces it with a stream slot when HasStream is set,
        // and otherwise the value reads back as null.
        v.DblVal = -1;
        break;
    default: TMetaDBException::MetaRaise(msg::MetaStructureAndDatabaseStructure60);
    }
    Check();
    return v;
}

// ---------------------------------------------------------------- TBinFileDBAccess

void TBinFileDBAccess::AccessRegister(TDatabase& Database)
{
    Database.SetAccessEngine(std::make_unique<TBinFileDBAccess>());
}

void TBinFileDBAccess::SaveRegister(TDatabase& Database)
{
    Database.SetSaveEngine(std::make_unique<TBinFileDBAccess>());
}

void TBinFileDBAccess::ReadFile(TDatabase& Database, QIODevice& Device, const QString& FileName)
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    const QString dbName = Database.GetLogicalDBName();
    TBinFileReader reader(Device, dbName, FileName);

    // The returned version is not used further: every accepted version is read the same way.
    reader.ReadHeader(meta->GetSignature(), meta->GetVersion());

    v_SymbolTable.clear();
    for (const TBinFileSymbol& s : reader.ReadSymbols()) {
        // Matched by TID first, then by name in this database, so a table whose TID changed is
        // still found.
        TMetaTable* t = meta->GetTable(s.TID, dbName);
        if (!t)
            t = meta->GetTable(s.Name, dbName);
        TFileDBTable ft(s.Name, s.TID, t);
        for (const auto& f : s.Fields)
            ft.AddField(f.first, f.second);
        v_SymbolTable.push_back(std::move(ft));
    }
    // CheckKind depends on the actions, so AssignActions must run first.
    AssignActions(Database);
    CheckKind(Database, FileName);

    // Every table the file describes has exactly one data section; anything else is damage.
    std::vector<bool> seen(v_SymbolTable.size(), false);
    QByteArray stream;
    bool hasStream = false;
    // Data sections continue until the device ends. Each starts with a TID that must belong to a
    // described table.
    while (!reader.AtEnd()) {
        const int tid = reader.ReadTID();
        TFileDBTable* ft = FindFileTable(tid);
        if (!ft)
            reader.RaiseDamaged();
        // Index of the file table in v_SymbolTable, used to find its entry in seen.
        const size_t at = size_t(ft - v_SymbolTable.data());
        if (seen[at])
            reader.RaiseDamaged();
        seen[at] = true;
        std::vector<std::pair<QString, int>> kinds;
        for (const TFileDBField& f : ft->GetFields())
            kinds.emplace_back(f.GetName(), f.GetType());
        const int rows = reader.ReadRowCount(kinds);
        const int nFields = int(kinds.size());
        TMetaTable* target = ft->GetMetaTable();
        std::unordered_set<int> ids;
        for (int r = 0; r < rows; ++r) {
            // Rows of ignored tables are still read value by value so the next section starts at
            // the right byte.
            if (ft->GetAction() == TFileDBAction::IgnoreTable) {
                for (const auto& k : kinds)
                    reader.ReadValue(k.second, stream, hasStream);
                continue;
            }
            // A negative ObjID makes a shell with nFields empty slots, one per file field, with no
            // initial values and no engine read.
            std::unique_ptr<TRepObject> obj = meta->NewObject(tid, -nFields);
            for (int i = 0; i < nFields; ++i) {
                const TRepVal v = reader.ReadValue(kinds[size_t(i)].second, stream, hasStream);
                obj->SetFieldVal(i, v, hasStream ? &stream : nullptr);
            }
            if (ft->GetAction() == TFileDBAction::TemporaryCopy)
                obj = ConvertObject(*obj, *ft);
            // Identities are unique within one section. Rows with none (below 1) are given a new
            // identity by AddObject.
            const int id = obj->GetID();
            if (id >= 1 && !ids.insert(id).second)
                reader.RaiseDamaged(); // two rows with one identity
            target->AddObject(std::move(obj));
        }
    }
    // A described table with no data section, even with zero rows, is damage.
    for (bool s : seen)
        if (!s)
            reader.RaiseDamaged();
}

void TBinFileDBAccess::WriteFile(TDatabase& Database, QIODevice& Device)
{
    TMetaData* meta = TMetaData::GetMetaStructure();
    // GetDBTables returns tables in TID order, so the symbol section and the data sections list
    // tables in the same order.
    const std::vector<TMetaTable*> tables = meta->GetDBTables(Database.GetLogicalDBName());
    TByteIO io(Device, false);
    io.WriteString(meta->GetSignature());
    io.WriteInt(meta->GetVersion());
    for (const TMetaTable* t : tables) {
        io.WriteString(t->GetName());
        io.WriteInt(t->GetTID());
        for (int i = 0; i < t->GetFieldCount(); ++i) {
            io.WriteString(t->GetField(i).v_Name);
            io.WriteInt(t->GetField(i).v_Type);
        }
        // An empty name ends the field list. CheckTableResolution refuses empty field names so
        // that a real field cannot end the list early.
        io.WriteString({});
    }
    io.WriteString({});

    TPoolVal& pool = TMetaData::Pool();
    for (TMetaTable* t : tables) {
        // The rows as the table's access engine holds them. A file engine holds them in the
        // table's own list, which is written without copying.
        TObjectList copies;
        std::vector<const TRepObject*> rows;
        TDBAccess* engine = Database.GetAccessEngine();
        // With no engine or a file engine, the table's own list is the data. Any other engine
        // supplies copies through ReadTableData, owned by copies until this iteration ends.
        if (!engine || dynamic_cast<TFileDBAccess*>(engine)) {
            for (const auto& o : t->GetObjects())
                rows.push_back(o.get());
        } else {
            engine->ReadTableData(*t, copies);
            for (const auto& o : copies)
                rows.push_back(o.get());
        }
        io.WriteInt(t->GetTID());
        io.WriteInt(int(rows.size()));
        const int n = t->GetFieldCount();
        for (const TRepObject* o : rows) {
            for (int i = 0; i < n; ++i) {
                const int cell = o->GetCellIndex(i);
                // An empty slot is written from pool entry 0.
                const TRepVal v = pool.GetVal(cell > 0 ? cell : 0);
                switch (t->GetField(i).v_Type) {
                // Numbers are rounded for the integer kinds; a boolean is true when the rounded
                // value is above 0.
                case FK_Boolean: io.WriteBoolean(RoundToInt(v.DblVal) > 0); break;
                case FK_Integer: io.WriteInt(RoundToInt(v.DblVal)); break;
                case FK_Double: io.WriteDouble(v.DblVal); break;
                case FK_Text: io.WriteString(v.StrVal); break;
                case FK_Binary:
                    // A value that is not binary, or has a negative slot, is written as no stream.
                    io.WriteStream(v.TypeVal == FK_Binary && v.DblVal >= 0 ? pool.GetStream(RoundToInt(v.DblVal)) : nullptr);
                    break;
                // Other kinds write nothing for the field.
                default: break;
                }
            }
        }
    }
    io.SetEof();
}

} // namespace brisavent
