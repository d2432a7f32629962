/*
 * Holds the schema and the in-memory rows of the repository. One current TMetaData, reached
 * through g_MetaStructure, owns the tables (indexed by TID), the databases and the value pool. A
 * TMetaTable holds field declarations whose initial values live in the pool, its links to source
 * tables, and its object list with the highest identity handed out. A TRepObject stores one pool
 * cell index per field slot, with slot 0 holding the identity; its reads and writes go through the
 * pool. Insert, Update and Delete go through the database's access engine, and the TDBAccess base
 * works directly on the tables' object lists. Objects, Pool() and most lookups need a current
 * structure set first.
 */
#include "MetaData.h"
#include "MessageIds.h"

#include <algorithm>
#include <limits>

namespace brisavent {

namespace {
// The one current structure. Pool(), object construction and every static lookup in this file go
// through it; it stays null until SetMetaStructure.
TMetaData* g_MetaStructure = nullptr;

// A used value of the given kind. Text kinds carry number 0, and the number kinds leave the text
// empty.
TRepVal MakeVal(int Kind, double Number, const QString& Text = {})
{
    TRepVal v;
    v.Unused = false;
    v.TypeVal = std::uint8_t(Kind);
    v.DblVal = Number;
    v.StrVal = Text;
    return v;
}

// Raises when no structure is current, so callers can use the reference without checking.
TMetaData& CurrentOrRaise()
{
    if (!g_MetaStructure)
        TMetaDBException::MetaRaise(msg::MetaStructureHasAMissing);
    return *g_MetaStructure;
}
}

// ---------------------------------------------------------------- TMetaTable

TMetaTable::TMetaTable(const QString& TableName, TDatabase* Database, bool IsAbstract, int ParentTID)
    : v_IsAbstract(IsAbstract), v_ParentTID(ParentTID), v_Database(Database), v_Name(TableName)
{
}

TMetaTable::~TMetaTable() = default;

// A count of 0 or less keeps the list. Otherwise every slot is reset to a default TMetaField, so
// this must come before the fields are declared.
void TMetaTable::SetMaxFields(int MaxFields)
{
    if (MaxFields > 0)
        v_Fields.assign(size_t(MaxFields), TMetaField{});
}

void TMetaTable::DeclareField(const QString& FieldName, int FieldID, int Kind, const TRepVal& InitValue, bool IsPrimaryKey)
{
    // IDs outside the count set by SetMaxFields are ignored without a message.
    if (FieldID < 0 || FieldID >= GetFieldCount())
        return;
    TMetaField& f = v_Fields[size_t(FieldID)];
    f.v_Name = FieldName;
    f.v_Type = Kind;
    f.v_IsPrimaryKey = IsPrimaryKey;
    f.v_MetaTable = this;
    TPoolVal& pool = TMetaData::Pool();
    // Declaring a field again releases the cell of its previous initial value before a new one is
    // added.
    pool.SetUnused(f.v_InitValueIndex);
    f.v_InitValueIndex = pool.AddVal(InitValue);
}

void TMetaTable::AddBooleanField(const QString& FieldName, int FieldID, bool InitValue)
{
    DeclareField(FieldName, FieldID, FK_Boolean, MakeVal(FK_Boolean, InitValue ? 1 : 0), false);
}

void TMetaTable::AddIntegerField(const QString& FieldName, int FieldID, int InitValue, bool IsPrimaryKey)
{
    DeclareField(FieldName, FieldID, FK_Integer, MakeVal(FK_Integer, InitValue), IsPrimaryKey);
}

void TMetaTable::AddDoubleField(const QString& FieldName, int FieldID, double InitValue)
{
    DeclareField(FieldName, FieldID, FK_Double, MakeVal(FK_Double, InitValue), false);
}

void TMetaTable::AddUnicodeStringField(const QString& FieldName, int FieldID, const QString& InitValue)
{
    DeclareField(FieldName, FieldID, FK_Text, MakeVal(FK_Text, 0, InitValue), false);
}

void TMetaTable::AddVarBinaryField(const QString& FieldName, int FieldID)
{
    // -1 means the initial value has no stream.
    DeclareField(FieldName, FieldID, FK_Binary, MakeVal(FK_Binary, -1), false);
}

void TMetaTable::AddLink(int FromTID, int FieldRefID, int FieldObjID, int TargetCount, int SourceCount)
{
    TMetaLink link;
    // The link's target is the table it is declared on, found by name. With no current structure
    // it is NoTable.
    link.v_TargetTID = g_MetaStructure ? g_MetaStructure->GetTableTID(v_Name) : NoTable;
    link.v_FromTID = FromTID;
    link.v_FieldRefID = FieldRefID;
    link.v_FieldObjID = FieldObjID;
    link.v_TargetCount = TargetCount;
    link.v_SourceCount = SourceCount;
    v_Links.push_back(link);
}

// Collects this table's links followed by those of each ancestor, nearest first. A negative or
// unknown parent TID ends the walk, because GetTable returns null for it.
std::vector<TMetaLink> TMetaTable::GetAllLinks() const
{
    std::vector<TMetaLink> all = v_Links;
    const TMetaTable* t = this;
    // The chain is bounded by the number of tables, so a damaged parent chain cannot loop.
    for (int steps = 0; g_MetaStructure && steps < g_MetaStructure->GetTableCount(); ++steps) {
        t = g_MetaStructure->GetTable(t->GetParentTID());
        if (!t)
            break;
        all.insert(all.end(), t->v_Links.begin(), t->v_Links.end());
    }
    return all;
}

// Only links declared with exactly this source TID are returned; links from its ancestors are not
// included.
std::vector<TMetaLink> TMetaTable::GetSourceLinks(int SourceTID)
{
    std::vector<TMetaLink> result;
    if (!g_MetaStructure)
        return result;
    for (int tid = 0; tid < g_MetaStructure->GetTableCount(); ++tid)
        if (const TMetaTable* t = g_MetaStructure->GetTable(tid))
            for (const TMetaLink& l : t->v_Links)
                if (l.v_FromTID == SourceTID)
                    result.push_back(l);
    return result;
}

QString TMetaTable::GetLogicalDBName() const
{
    return v_Database ? v_Database->GetLogicalDBName() : QString();
}

// Found by scanning for this table's address. A table that was never registered gives NoTable.
int TMetaTable::GetTID() const
{
    if (g_MetaStructure)
        for (int tid = 0; tid < g_MetaStructure->GetTableCount(); ++tid)
            if (g_MetaStructure->GetTable(tid) == this)
                return tid;
    return NoTable;
}

TMetaField TMetaTable::GetField(int FieldID) const
{
    if (FieldID < 0 || FieldID >= GetFieldCount())
        return {};
    return v_Fields[size_t(FieldID)];
}

// The match is exact, unlike GetFieldAndID, which ignores case. Undeclared slots are skipped by
// both.
TMetaField TMetaTable::GetField(const QString& FieldName) const
{
    for (const TMetaField& f : v_Fields)
        if (f.v_Type != FK_None && f.v_Name == FieldName)
            return f;
    return {};
}

TMetaField TMetaTable::GetFieldAndID(const QString& FieldName, int& FieldID) const
{
    for (int i = 0; i < GetFieldCount(); ++i) {
        const TMetaField& f = v_Fields[size_t(i)];
        if (f.v_Type != FK_None && f.v_Name.compare(FieldName, Qt::CaseInsensitive) == 0) {
            FieldID = i;
            return f;
        }
    }
    FieldID = -1;
    return {};
}

// Unlike GetField, an index out of range raises instead of returning a default.
TRepVal TMetaTable::GetFieldInitVal(int FieldIndex) const
{
    if (FieldIndex < 0 || FieldIndex >= GetFieldCount())
        TMetaDBException::MetaRaise(msg::FieldIndexIsOutOf, QString::number(FieldIndex), v_Name);
    return TMetaData::Pool().GetVal(v_Fields[size_t(FieldIndex)].v_InitValueIndex);
}

void TMetaTable::AddObject(std::unique_ptr<TRepObject> TheObject)
{
    if (!TheObject)
        return;
    // The identity counts only when slot 0 exists and holds a cell. For example, with a maximum of
    // 7, an object with identity 12 raises the maximum to 12, and the next object without one gets
    // 13. Duplicate identities are not checked here; the file reader checks them itself.
    const int id = TheObject->GetSlotCount() > 0 && TheObject->GetCellIndex(0) > 0 ? TheObject->GetID() : 0;
    if (id >= 1)
        v_MaxObjID = std::max(v_MaxObjID, id);
    else
        TheObject->SetID(GetUniqueObjID());
    v_Objects.push_back(std::move(TheObject));
}

void TMetaTable::ClearObjects()
{
    v_Objects.clear();
}

TRepObject* TMetaTable::FindObject(int ObjID) const
{
    for (const auto& o : v_Objects)
        if (o->GetID() == ObjID)
            return o.get();
    return nullptr;
}

bool TMetaTable::DeleteObject(int TID, int ObjID)
{
    TRepObject* victim = FindObject(ObjID);
    // True means no object had this identity; false means it was deleted.
    if (!victim)
        return true;
    // Cascades follow this table's links and every inherited one, so rows pointing at the object
    // through a parent table are handled too.
    for (const TMetaLink& link : GetAllLinks())
        CascadeDelete(TID, ObjID, link);
    // The cascades may have changed this list; find the object again by address.
    const auto it = std::find_if(v_Objects.begin(), v_Objects.end(), [&](const auto& o) { return o.get() == victim; });
    if (it != v_Objects.end())
        v_Objects.erase(it);
    return false;
}

void TMetaTable::CascadeDelete(int TID, int ObjID, const TMetaLink& OneLink)
{
    TMetaTable* from = g_MetaStructure ? g_MetaStructure->GetTable(OneLink.v_FromTID) : nullptr;
    if (!from)
        return;
    const int fromTID = OneLink.v_FromTID;
    // Walked from the end so removals behind i do not shift rows still to be visited. A recursive
    // delete can remove more than one row, which the check below catches.
    for (qsizetype i = qsizetype(from->v_Objects.size()) - 1; i >= 0; --i) {
        if (i >= qsizetype(from->v_Objects.size()))
            continue; // an earlier cascade removed objects behind this position
        TRepObject& obj = *from->v_Objects[size_t(i)];
        // A row with fewer slots than the link's fields cannot refer to anything through this
        // link.
        if (OneLink.v_FieldRefID >= obj.GetSlotCount() || OneLink.v_FieldObjID >= obj.GetSlotCount())
            continue;
        if (obj.GetIntegerVal(OneLink.v_FieldRefID) != TID || obj.GetIntegerVal(OneLink.v_FieldObjID) != ObjID)
            continue;
        // A required link deletes the referring row, which cascades further. An optional one only
        // clears both reference fields to 0.
        if (OneLink.GetIsRequiredLink()) {
            from->DeleteObject(fromTID, obj.GetID());
        } else {
            obj.SetIntegerVal(OneLink.v_FieldRefID, 0);
            obj.SetIntegerVal(OneLink.v_FieldObjID, 0);
        }
    }
}

int TMetaTable::GetUniqueObjID()
{
    // Raises instead of letting the increment overflow.
    if (v_MaxObjID == std::numeric_limits<int>::max())
        TMetaDBException::MetaRaise(msg::CannotCreateAnObjectWith, QString::number(v_MaxObjID), v_Name, GetLogicalDBName());
    return ++v_MaxObjID;
}

// Returns TargetTID only when it is a proper ancestor; the table's own TID does not match. For
// example, table 5 with parent 3 and grandparent 1 gives ValidTID(1) = 1 and ValidTID(5) =
// NoTable. The walk is bounded by the table count.
int TMetaTable::ValidTID(int TargetTID) const
{
    const TMetaTable* t = this;
    for (int steps = 0; g_MetaStructure && steps < g_MetaStructure->GetTableCount(); ++steps) {
        const int parent = t->GetParentTID();
        if (parent < 0)
            break;
        if (parent == TargetTID)
            return TargetTID;
        t = g_MetaStructure->GetTable(parent);
        if (!t)
            break;
    }
    return NoTable;
}

// ---------------------------------------------------------------- TDatabase

TDatabase::TDatabase(const QString& LogicalDBName) : v_LogicalName(LogicalDBName) {}

TDatabase::~TDatabase() = default;

void TDatabase::SetOpenDBName(const QString& DBName)
{
    v_OpenDatabaseName = DBName;
    // Both names are set, so any separate save name must be set after this call.
    v_SaveDatabaseName = DBName;
}

void TDatabase::ClearTables()
{
    if (!g_MetaStructure)
        return;
    // Only tables that belong to this database are emptied.
    for (int tid = 0; tid < g_MetaStructure->GetTableCount(); ++tid)
        if (TMetaTable* t = g_MetaStructure->GetTable(tid); t && t->GetDatabase() == this)
            t->ClearObjects();
}

void TDatabase::SetAccessEngine(std::unique_ptr<TDBAccess> TheEngine)
{
    // Replacing an engine empties the tables the old one filled. Setting the first engine clears
    // nothing.
    if (v_AccessEngine)
        ClearTables();
    v_AccessEngine = std::move(TheEngine);
}

void TDatabase::SetSaveEngine(std::unique_ptr<TDBAccess> TheEngine)
{
    v_SaveEngine = std::move(TheEngine);
}

TDBAccess& TDatabase::AccessEngineOrRaise() const
{
    if (!v_AccessEngine)
        TMetaDBException::MetaRaise(msg::DatabaseDoesNotHaveA, v_LogicalName);
    return *v_AccessEngine;
}

void TDatabase::AccessDB()
{
    AccessEngineOrRaise().AccessDB(*this);
}

void TDatabase::SaveDB()
{
    if (!v_SaveEngine)
        TMetaDBException::MetaRaise(msg::DatabaseDoesNotHaveA78, v_LogicalName);
    if (v_SaveEngine->IsReadOnly())
        TMetaDBException::MetaRaise(msg::CannotWriteToARead, v_LogicalName);
    // HasChanged is cleared only when SaveDB returns; an exception leaves it set.
    v_SaveEngine->SaveDB(*this);
    v_HasChanged = false;
}

// ---------------------------------------------------------------- TMetaData

TMetaData::TMetaData(const QString& Signature, int Version, int Max_TableIndex)
    : v_Version(Version), v_Tables(size_t(std::max(Max_TableIndex, 0))), v_Signature(Signature),
      v_Pool(std::make_unique<TPoolVal>())
{
}

TMetaData::~TMetaData()
{
    // Objects release their cells into this structure's pool, so they go first.
    TMetaData* previous = g_MetaStructure;
    // The engines and objects released below reach their pool through g_MetaStructure, so this
    // structure is made current while they go.
    g_MetaStructure = this;
    for (auto& db : v_Databases) {
        // Dropping the access engine also empties this database's tables through ClearTables.
        db->SetAccessEngine(nullptr);
        db->SetSaveEngine(nullptr);
    }
    for (auto& t : v_Tables)
        if (t)
            t->ClearObjects();
    v_Tables.clear();
    v_Databases.clear();
    // The previous structure is restored, except when it was this one, which is being destroyed.
    g_MetaStructure = previous == this ? nullptr : previous;
}

void TMetaData::SetMetaStructure(TMetaData* MetaStructure) { g_MetaStructure = MetaStructure; }

TMetaData* TMetaData::GetMetaStructure() { return g_MetaStructure; }

TPoolVal& TMetaData::Pool() { return CurrentOrRaise().GetPool(); }

std::unique_ptr<TRepObject> TMetaData::CreateObject(int, int) const { return nullptr; }

std::unique_ptr<TRepObject> TMetaData::NewObject(int TID, int ObjID) const
{
    std::unique_ptr<TRepObject> obj = CreateObject(TID, ObjID);
    // CreateObject as defined here returns nothing, so a plain TRepObject is built unless an
    // override supplies one.
    return obj ? std::move(obj) : std::make_unique<TRepObject>(TID, ObjID);
}

int TMetaData::AddDatabase(const QString& LogicalDBName)
{
    v_Databases.push_back(std::make_unique<TDatabase>(LogicalDBName));
    // The index in v_Databases is the database ID that GetDatabase and AddTable take.
    return int(v_Databases.size()) - 1;
}

TDatabase* TMetaData::GetDatabase(int DatabaseID) const
{
    if (DatabaseID < 0 || DatabaseID >= int(v_Databases.size()))
        return nullptr;
    return v_Databases[size_t(DatabaseID)].get();
}

TMetaTable* TMetaData::AddTable(const QString& TableName, int DatabaseID, int TableID, int ParentTID, bool IsAbstract)
{
    // TableID must be below the count given to the constructor. Any table already at that ID is
    // replaced.
    if (TableID < 0 || TableID >= GetTableCount())
        TMetaDBException::MetaRaise(msg::CannotCreateTableInDatabase, QStringLiteral("Tbl_") + TableName, QString::number(DatabaseID));
    // Names are stored with a prefix: "Person" becomes "Tbl_Person", and name lookups must use the
    // prefixed form.
    auto table = std::make_unique<TMetaTable>(QStringLiteral("Tbl_") + TableName, GetDatabase(DatabaseID), IsAbstract, ParentTID);
    v_Tables[size_t(TableID)] = std::move(table);
    return v_Tables[size_t(TableID)].get();
}

TMetaTable* TMetaData::GetTable(int TableID) const
{
    if (TableID < 0 || TableID >= GetTableCount())
        return nullptr;
    return v_Tables[size_t(TableID)].get();
}

TMetaTable* TMetaData::GetTable(const QString& TableName, const QString& LogicalDBName) const
{
    for (const auto& t : v_Tables)
        if (t && t->GetName() == TableName && t->GetDatabase() && t->GetLogicalDBName() == LogicalDBName)
            return t.get();
    return nullptr;
}

TMetaTable* TMetaData::GetTable(int TableID, const QString& LogicalDBName) const
{
    TMetaTable* t = GetTable(TableID);
    if (!t || !t->GetDatabase() || t->GetLogicalDBName() != LogicalDBName)
        return nullptr;
    return t;
}

std::vector<TMetaTable*> TMetaData::GetDBTables(const QString& LogicalDBName) const
{
    std::vector<TMetaTable*> result;
    for (const auto& t : v_Tables)
        if (t && t->GetDatabase() && t->GetLogicalDBName() == LogicalDBName)
            result.push_back(t.get());
    return result;
}

int TMetaData::GetTableTID(const QString& TableName) const
{
    for (int tid = 0; tid < GetTableCount(); ++tid)
        if (v_Tables[size_t(tid)] && v_Tables[size_t(tid)]->GetName() == TableName)
            return tid;
    return NoTable;
}

void TMetaData::CheckTableResolution() const
{
    for (const auto& t : v_Tables) {
        if (!t)
            continue;
        // A parent TID that is set must name an existing table.
        if (t->GetParentTID() >= 0 && !GetTable(t->GetParentTID()))
            TMetaDBException::MetaRaise(msg::MetaStructureAndDatabaseStructure59);
        for (const TMetaLink& l : t->GetLinks()) {
            const TMetaTable* from = GetTable(l.v_FromTID);
            if (!from)
                TMetaDBException::MetaRaise(msg::MetaStructureAndDatabaseStructure59);
            // Both fields of a link must be declared integers in the source table, since they hold
            // a TID and an identity.
            for (int f : {l.v_FieldRefID, l.v_FieldObjID})
                if (from->GetField(f).v_Type != FK_Integer)
                    TMetaDBException::MetaRaise(msg::MetaStructureAndDatabaseStructure59);
        }
        // An undeclared slot would be written with an empty name, which ends a file's field list.
        for (int i = 0; i < t->GetFieldCount(); ++i)
            if (t->GetField(i).v_Type == FK_None || t->GetField(i).v_Name.isEmpty())
                TMetaDBException::MetaRaise(msg::TheFieldIsMissingIn, QString::number(i), t->GetName(), t->GetLogicalDBName());
    }
}

// ---------------------------------------------------------------- TRepObject

TRepObject::TRepObject(int TID, int ObjID) : v_TID(TID)
{
    TMetaData& meta = CurrentOrRaise();
    v_MetaTable = meta.GetTable(TID);
    int slotCount = 0;
    // A negative ObjID builds a shell: -3 gives three empty slots. INT_MIN stands for zero slots
    // because -INT_MIN overflows.
    if (ObjID < 0)
        slotCount = ObjID == std::numeric_limits<int>::min() ? 0 : -ObjID;
    else if (v_MetaTable)
        slotCount = v_MetaTable->GetFieldCount();
    v_Data.assign(size_t(slotCount), 0);
    // Shells and objects of unknown tables get no values at all.
    if (ObjID < 0 || !v_MetaTable)
        return;
    try {
        if (ObjID == 0) {
            TPoolVal& pool = meta.GetPool();
            // A new object (ObjID 0) gets initial values from slot 1 up. Slot 0 stays empty, so
            // the object has no identity until it is inserted.
            for (int i = 1; i < slotCount; ++i) {
                const TMetaField f = v_MetaTable->GetField(i);
                if (f.v_Type != FK_None)
                    v_Data[size_t(i)] = pool.CopyVal(f.v_InitValueIndex);
            }
        } else {
            SetID(ObjID);
            // A positive ObjID sets the identity and fills the slots from the database's access
            // engine, which raises if no such object exists.
            DatabaseOrRaise().AccessEngineOrRaise().ReadObject(*this, *v_MetaTable);
        }
    } catch (...) {
        // Cells taken before the failure are released, since the destructor does not run for an
        // object whose constructor throws.
        for (int i = 0; i < slotCount; ++i)
            ReleaseCell(i);
        throw;
    }
}

TRepObject::~TRepObject()
{
    // With no current structure there is no pool to give the cells back to.
    if (!g_MetaStructure)
        return;
    TPoolVal& pool = g_MetaStructure->GetPool();
    for (int cell : v_Data)
        pool.SetUnused(cell);
}

QString TRepObject::TableName() const
{
    return v_MetaTable ? v_MetaTable->GetName() : QString::number(v_TID);
}

void TRepObject::CheckIndex(int FieldIndex) const
{
    if (FieldIndex < 0 || FieldIndex >= GetSlotCount())
        TMetaDBException::MetaRaise(msg::FieldIndexIsOutOf, QString::number(FieldIndex), TableName());
}

void TRepObject::ReleaseCell(int FieldIndex)
{
    int& cell = v_Data[size_t(FieldIndex)];
    // Only positive indices are owned cells. 0 means empty and -1 means moved away, and neither is
    // released.
    if (cell > 0)
        TMetaData::Pool().SetUnused(cell);
    cell = 0;
}

TDatabase& TRepObject::DatabaseOrRaise() const
{
    if (!v_MetaTable || !v_MetaTable->GetDatabase())
        TMetaDBException::MetaRaise(msg::MetaStructureHasAMissing);
    return *v_MetaTable->GetDatabase();
}

int TRepObject::GetCellIndex(int FieldIndex) const
{
    if (FieldIndex < 0 || FieldIndex >= GetSlotCount())
        return 0;
    return v_Data[size_t(FieldIndex)];
}

int TRepObject::GetID() const
{
    // No slot or no cell means identity 0. A stored identity is rounded from the double it is held
    // in.
    if (v_Data.empty() || v_Data[0] <= 0)
        return 0;
    return RoundToInt(TMetaData::Pool().GetVal(v_Data[0]).DblVal);
}

void TRepObject::SetID(int TheID)
{
    CheckIndex(0);
    const TRepVal v = MakeVal(FK_Integer, TheID);
    // An existing identity cell is overwritten in place; otherwise a new cell is added.
    if (v_Data[0] > 0)
        TMetaData::Pool().SetVal(v_Data[0], v);
    else
        v_Data[0] = TMetaData::Pool().AddVal(v);
}

TRepVal TRepObject::GetVal(int FieldIndex) const
{
    CheckIndex(FieldIndex);
    const int cell = v_Data[size_t(FieldIndex)];
    return TMetaData::Pool().GetVal(cell > 0 ? cell : 0);
}

bool TRepObject::GetBooleanVal(int FieldIndex) const { return RoundToInt(GetVal(FieldIndex).DblVal) > 0; }
int TRepObject::GetIntegerVal(int FieldIndex) const { return RoundToInt(GetVal(FieldIndex).DblVal); }
double TRepObject::GetDoubleVal(int FieldIndex) const { return GetVal(FieldIndex).DblVal; }
QString TRepObject::GetUnicodeStringVal(int FieldIndex) const { return GetVal(FieldIndex).StrVal; }

const QByteArray* TRepObject::GetVarBinaryVal(int FieldIndex) const
{
    const TRepVal v = GetVal(FieldIndex);
    // Also null when DblVal is NaN, since !(x >= 0) is true for it.
    if (v.TypeVal != FK_Binary || !(v.DblVal >= 0))
        return nullptr;
    return TMetaData::Pool().GetStream(RoundToInt(v.DblVal));
}

void TRepObject::SetTypedVal(int FieldID, int Kind, TRepVal TheVal)
{
    CheckIndex(FieldID);
    const int declared = v_MetaTable ? v_MetaTable->GetField(FieldID).v_Type : FK_None;
    // The kind must match the declaration, or both must be number kinds. The stored TypeVal is the
    // kind given: SetIntegerVal on a double field stores an integer-typed value.
    if (Kind != declared && !(IsNumberKind(Kind) && IsNumberKind(declared)))
        TMetaDBException::MetaRaise(msg::ValueForFieldIndexIn, QString::number(FieldID), TableName());
    TheVal.TypeVal = std::uint8_t(Kind);
    TheVal.Unused = false;
    int& cell = v_Data[size_t(FieldID)];
    if (cell > 0)
        TMetaData::Pool().SetVal(cell, TheVal);
    else
        cell = TMetaData::Pool().AddVal(TheVal);
}

void TRepObject::SetBooleanVal(int FieldIndex, bool TheVal) { SetTypedVal(FieldIndex, FK_Boolean, MakeVal(FK_Boolean, TheVal ? 1 : 0)); }
void TRepObject::SetIntegerVal(int FieldIndex, int TheVal) { SetTypedVal(FieldIndex, FK_Integer, MakeVal(FK_Integer, TheVal)); }
void TRepObject::SetDoubleVal(int FieldIndex, double TheVal) { SetTypedVal(FieldIndex, FK_Double, MakeVal(FK_Double, TheVal)); }
void TRepObject::SetUnicodeStringVal(int FieldIndex, const QString& TheVal) { SetTypedVal(FieldIndex, FK_Text, MakeVal(FK_Text, 0, TheVal)); }

void TRepObject::SetVarBinaryVal(int FieldIndex, const QByteArray* TheStream)
{
    CheckIndex(FieldIndex);
    const int declared = v_MetaTable ? v_MetaTable->GetField(FieldIndex).v_Type : FK_None;
    if (declared != FK_Binary)
        TMetaDBException::MetaRaise(msg::ValueForFieldIndexIn, QString::number(FieldIndex), TableName());
    // A new slot every time: the old content may be shared with copies of this object.
    const int slot = TheStream ? TMetaData::Pool().AddStream(*TheStream) : -1;
    SetTypedVal(FieldIndex, FK_Binary, MakeVal(FK_Binary, slot));
}

void TRepObject::SetFieldVal(int FieldIndex, TRepVal TheVal, const QByteArray* TheStream)
{
    // No kind check, and indices out of range are ignored; the file reader relies on this to fill
    // shells.
    if (FieldIndex < 0 || FieldIndex >= GetSlotCount())
        return;
    TPoolVal& pool = TMetaData::Pool();
    // The stream goes into the pool, and its slot number is kept in DblVal.
    if (TheStream && TheVal.TypeVal == FK_Binary)
        TheVal.DblVal = pool.AddStream(*TheStream);
    // A fresh cell every time; the old one is released first.
    ReleaseCell(FieldIndex);
    v_Data[size_t(FieldIndex)] = pool.AddVal(TheVal);
}

void TRepObject::SetFieldCopyVal(int FieldIndex, int CopyPoolIndex)
{
    if (FieldIndex < 0 || FieldIndex >= GetSlotCount())
        return;
    ReleaseCell(FieldIndex);
    v_Data[size_t(FieldIndex)] = TMetaData::Pool().CopyVal(CopyPoolIndex);
}

void TRepObject::SetFieldShare(int FieldIndex, TRepObject& TempObject, int TempFieldIndex)
{
    if (FieldIndex < 0 || FieldIndex >= GetSlotCount() || TempFieldIndex < 0 || TempFieldIndex >= TempObject.GetSlotCount())
        return;
    ReleaseCell(FieldIndex);
    // The cell is moved, not copied. The temporary slot becomes -1, which ReleaseCell and later
    // moves skip, and an empty temporary slot gives 0.
    int& other = TempObject.v_Data[size_t(TempFieldIndex)];
    v_Data[size_t(FieldIndex)] = other > 0 ? other : 0;
    other = -1;
}

bool TRepObject::IsFieldToUpdate(int FieldIndex, TRepVal& TheVal)
{
    const int cell = GetCellIndex(FieldIndex);
    if (cell <= 0)
        return false;
    // Reports the Touched flag that CheckResetVal returns for the cell. Empty slots never count as
    // changed.
    TheVal = TMetaData::Pool().CheckResetVal(cell);
    return TheVal.Touched;
}

void TRepObject::GetRelation(int FieldRefTID, int FieldObjID, int& TargetTID, int& TargetObjID) const
{
    TargetTID = GetIntegerVal(FieldRefTID);
    TargetObjID = GetIntegerVal(FieldObjID);
}

std::unique_ptr<TRepObject> TRepObject::GetRelatedObject(int FieldRefTID, int FieldObjID) const
{
    int tid = 0;
    int id = 0;
    GetRelation(FieldRefTID, FieldObjID, tid, id);
    // Identity 0 means "no target"; TID 0 is a real table.
    if (id == 0 || !CurrentOrRaise().GetTable(tid))
        return nullptr;
    std::unique_ptr<TRepObject> obj = g_MetaStructure->CreateObject(tid, id);
    // An object built for another identity is discarded.
    if (obj && obj->GetID() != id)
        obj.reset();
    return obj;
}

bool TRepObject::LinkExists(int TargetTID, int FieldRefTID, int FieldObjID) const
{
    TMetaData& meta = CurrentOrRaise();
    const TMetaTable* t = meta.GetTable(TargetTID);
    // Searches the target table and its ancestors, bounded by the table count. A match needs a
    // link on these two fields whose source is this object's table or one of its ancestors.
    for (int steps = 0; t && steps < meta.GetTableCount(); ++steps) {
        for (const TMetaLink& l : t->GetLinks()) {
            if (l.v_FieldRefID != FieldRefTID || l.v_FieldObjID != FieldObjID)
                continue;
            if (l.v_FromTID == GetTID() || (v_MetaTable && v_MetaTable->ValidTID(l.v_FromTID) == l.v_FromTID))
                return true;
        }
        t = meta.GetTable(t->GetParentTID());
    }
    return false;
}

void TRepObject::SetRelatedObject(int FieldRefTID, int FieldObjID, const TRepObject* TheObject)
{
    if (TheObject && !LinkExists(TheObject->GetTID(), FieldRefTID, FieldObjID))
        TMetaDBException::MetaRaise(msg::MetaStructureAndDatabaseStructure59);
    // A null object clears both reference fields to 0.
    SetIntegerVal(FieldRefTID, TheObject ? TheObject->GetTID() : 0);
    SetIntegerVal(FieldObjID, TheObject ? TheObject->GetID() : 0);
}

TObjectList TRepObject::GetAllRelated(int FromTID, int FieldRefTID, int FieldObjID) const
{
    TObjectList result;
    // An object that was never stored has no children: its identity 0 would match cleared links.
    if (GetID() < 1)
        return result;
    TMetaData& meta = CurrentOrRaise();
    TQueryList queries;
    queries.push_back(TQuery::CreateIntegerQuery(FieldRefTID, 0, GetTID()));
    queries.push_back(TQuery::CreateIntegerQuery(FieldObjID, 0, GetID()));
    std::vector<int> tids;
    const TMetaTable* from = meta.GetTable(FromTID);
    if (!from)
        return result;
    // For an abstract source table, every concrete descendant is queried instead.
    if (!from->GetIsAbstract()) {
        tids.push_back(FromTID);
    } else {
        for (int tid = 0; tid < meta.GetTableCount(); ++tid)
            if (const TMetaTable* t = meta.GetTable(tid); t && !t->GetIsAbstract() && t->ValidTID(FromTID) == FromTID)
                tids.push_back(tid);
    }
    for (int tid : tids)
        for (auto& o : QueryRelated(tid, queries))
            result.push_back(std::move(o));
    return result;
}

void TRepObject::CopyData(const TRepObject& SrcObj, int StartIndex)
{
    const int n = std::min(GetSlotCount(), SrcObj.GetSlotCount());
    TPoolVal& pool = TMetaData::Pool();
    // Only non-empty source slots are copied, each into a new cell; empty source slots leave the
    // target's slot as it was.
    for (int i = std::max(StartIndex, 0); i < n; ++i) {
        const int src = SrcObj.v_Data[size_t(i)];
        if (src <= 0)
            continue;
        ReleaseCell(i);
        v_Data[size_t(i)] = pool.CopyVal(src);
    }
}

std::unique_ptr<TRepObject> TRepObject::CopyObject(bool IsNew) const
{
    // A shell with the same slot count. Zero slots use INT_MIN because -0 would be ObjID 0, which
    // builds a new object with initial values.
    const int shell = GetSlotCount() > 0 ? -GetSlotCount() : std::numeric_limits<int>::min();
    std::unique_ptr<TRepObject> copy = CurrentOrRaise().NewObject(GetTID(), shell);
    // IsNew skips slot 0, so the copy has no identity and can be inserted as a new object.
    copy->CopyData(*this, IsNew ? 1 : 0);
    return copy;
}

TObjectList TRepObject::GetRecords(int TID)
{
    TObjectList result;
    TMetaTable* t = CurrentOrRaise().GetTable(TID);
    if (!t || !t->GetDatabase())
        return result;
    t->GetDatabase()->AccessEngineOrRaise().ReadTableData(*t, result);
    return result;
}

TObjectList TRepObject::QueryRelated(int FromTID, const TQueryList& Query)
{
    TMetaTable* t = CurrentOrRaise().GetTable(FromTID);
    if (!t || !t->GetDatabase())
        return {};
    return t->GetDatabase()->AccessEngineOrRaise().QueryTable(*t, Query);
}

namespace {
int CompareObjects(const TRepObject& a, const TRepObject& b, const TSortKeyList& keys)
{
    // The first key that finds a difference decides the order.
    for (const TSortKey& k : keys)
        if (const int c = k.Compare(a.GetVal(k.GetFieldIndex()), b.GetVal(k.GetFieldIndex())); c != 0)
            return c;
    return 0;
}

// The repository's quicksort: middle pivot, Hoare partition, recursion on the left part. The
// pivot is held by address (objects do not move when the list entries are swapped), and the scans
// stay inside [L, R] even for an order that is not total.
template <class List, class Deref>
void QuickSort(List& recs, qsizetype L, qsizetype R, const TSortKeyList& keys, Deref deref)
{
    qsizetype i = L;
    do {
        // The outer loop works through the right part in place of a second recursion, by moving L
        // to i.
        i = L;
        qsizetype j = R;
        const TRepObject* pivot = &deref(recs[size_t((L + R) / 2)]);
        do {
            while (i < R && CompareObjects(deref(recs[size_t(i)]), *pivot, keys) < 0)
                ++i;
            while (j > L && CompareObjects(deref(recs[size_t(j)]), *pivot, keys) > 0)
                --j;
            // After the swap both scans move on, so equal elements also advance and each pass
            // ends.
            if (i <= j) {
                std::swap(recs[size_t(i)], recs[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // Only the left part is recursed into; the loop continues with the right part.
        if (L < j)
            QuickSort(recs, L, j, keys, deref);
        L = i;
    } while (i < R);
}

const TRepObject& DerefRaw(TRepObject* o) { return *o; }
const TRepObject& DerefOwned(const std::unique_ptr<TRepObject>& o) { return *o; }
}

void TRepObject::SortRecords(std::vector<TRepObject*>& TheRecs, const TSortKeyList& SortKeys)
{
    if (TheRecs.size() > 1)
        QuickSort(TheRecs, 0, qsizetype(TheRecs.size()) - 1, SortKeys, DerefRaw);
}

void TRepObject::SortRecords(TObjectList& TheRecs, const TSortKeyList& SortKeys)
{
    if (TheRecs.size() > 1)
        QuickSort(TheRecs, 0, qsizetype(TheRecs.size()) - 1, SortKeys, DerefOwned);
}

void TRepObject::SortRecords(std::vector<TRepObject*>& TheRecs, int FieldIndex, bool Ascending)
{
    SortRecords(TheRecs, TSortKeyList{TSortKey(FieldIndex, Ascending, false)});
}

void TRepObject::SortRecords(TObjectList& TheRecs, int FieldIndex, bool Ascending)
{
    SortRecords(TheRecs, TSortKeyList{TSortKey(FieldIndex, Ascending, false)});
}

void TRepObject::CheckRequiredLinks() const
{
    TMetaData& meta = CurrentOrRaise();
    // Links with TargetCount 0 are optional and not checked.
    for (const TMetaLink& link : TMetaTable::GetSourceLinks(GetTID())) {
        if (link.v_TargetCount == 0)
            continue;
        int refTID = 0;
        int refID = 0;
        GetRelation(link.v_FieldRefID, link.v_FieldObjID, refTID, refID);
        // A reference to a descendant of the target also counts. For example, target TID 2 and
        // reference TID 4, whose parent is 2, give ValidTID(2) = 2 and pass.
        if (refTID != link.v_TargetTID)
            if (const TMetaTable* t = meta.GetTable(refTID))
                refTID = t->ValidTID(link.v_TargetTID);
        // Fails when the reference points outside the target's family or has identity 0.
        if (refTID != link.v_TargetTID || refID == 0) {
            const TMetaTable* target = meta.GetTable(link.v_TargetTID);
            TMetaDBException::MetaRaise(msg::ObjectFromTableMustHave, TableName(), target ? target->GetName() : QString::number(link.v_TargetTID));
        }
    }
}

void TRepObject::Insert()
{
    TDatabase& db = DatabaseOrRaise();
    // An object that already has an identity cell cannot be inserted again; Restore is the path
    // for that.
    if (GetCellIndex(0) > 0)
        TMetaDBException::MetaRaise(msg::CannotInsertAnExistingObject, QString::number(GetID()), db.GetLogicalDBName());
    CheckRequiredLinks();
    TDBAccess& engine = db.AccessEngineOrRaise();
    db.SetHasChanged(true);
    // true asks the engine to write the new identity back into this object.
    engine.InsertObject(*this, *v_MetaTable, true);
}

void TRepObject::Restore()
{
    TDatabase& db = DatabaseOrRaise();
    // Restore needs an identity of at least 1 that is not already in the table's list. The
    // identity is kept, since the engine is called without readback.
    if (GetCellIndex(0) <= 0 || GetID() < 1 || !v_MetaTable || v_MetaTable->FindObject(GetID()))
        TMetaDBException::MetaRaise(msg::CannotInsertAnExistingObject, QString::number(GetID()), db.GetLogicalDBName());
    CheckRequiredLinks();
    TDBAccess& engine = db.AccessEngineOrRaise();
    db.SetHasChanged(true);
    engine.InsertObject(*this, *v_MetaTable, false);
}

void TRepObject::Update()
{
    TDatabase& db = DatabaseOrRaise();
    // Only objects with an identity can be updated.
    if (GetCellIndex(0) <= 0 || GetID() < 1)
        TMetaDBException::MetaRaise(msg::UpdatingAnObjectInDatabase, db.GetLogicalDBName());
    CheckRequiredLinks();
    TDBAccess& engine = db.AccessEngineOrRaise();
    db.SetHasChanged(true);
    engine.UpdateObject(*this, *v_MetaTable);
}

void TRepObject::Delete()
{
    TDatabase& db = DatabaseOrRaise();
    // Objects without an identity cannot be deleted.
    if (GetID() < 1)
        TMetaDBException::MetaRaise(msg::CannotDeleteAnObjectThat, db.GetLogicalDBName());
    TDBAccess& engine = db.AccessEngineOrRaise();
    db.SetHasChanged(true);
    engine.DeleteObject(*this, *v_MetaTable);
}

// ---------------------------------------------------------------- TDBAccess (in memory)

QString TDBAccess::PeekDB(TDatabase&) { return {}; }

void TDBAccess::ReadObject(TRepObject& TheObj, TMetaTable& TheMetaTable)
{
    const TRepObject* stored = TheMetaTable.FindObject(TheObj.GetID());
    if (!stored)
        TMetaDBException::MetaRaise(msg::ObjectWithIdDoesNot, QString::number(TheObj.GetID()), TheMetaTable.GetLogicalDBName());
    // Every slot from 0 is copied, so the object gets the stored values under its own identity.
    TheObj.CopyData(*stored, 0);
}

void TDBAccess::ReadTableData(TMetaTable& TheMetaTable, TObjectList& TheRecords)
{
    // Each record is a copy the caller owns; changing it leaves the table's object as it was.
    for (const auto& stored : TheMetaTable.GetObjects())
        TheRecords.push_back(stored->CopyObject(false));
}

TObjectList TDBAccess::QueryTable(TMetaTable& TheMetaTable, const TQueryList& Query)
{
    TObjectList result;
    for (const auto& stored : TheMetaTable.GetObjects()) {
        // Every query must match. A query on a field index the table or object does not have never
        // matches, and an empty list matches every object.
        const bool all = std::all_of(Query.begin(), Query.end(), [&](const std::unique_ptr<TQuery>& q) {
            const int f = q->GetFieldIndex();
            return f >= 0 && f < TheMetaTable.GetFieldCount() && f < stored->GetSlotCount() && q->Compare(stored->GetVal(f));
        });
        if (all)
            result.push_back(stored->CopyObject(false));
    }
    return result;
}

void TDBAccess::InsertObject(TRepObject& TheObj, TMetaTable& TheMetaTable, bool ReadbackID)
{
    // The copy keeps slot 0. An object from Insert has no identity there, so AddObject assigns
    // one, which readback then sets on the caller's object.
    std::unique_ptr<TRepObject> copy = TheObj.CopyObject(false);
    TRepObject* stored = copy.get();
    TheMetaTable.AddObject(std::move(copy));
    if (ReadbackID)
        TheObj.SetID(stored->GetID());
}

void TDBAccess::UpdateObject(TRepObject& TheObj, TMetaTable& TheMetaTable)
{
    TRepObject* stored = TheMetaTable.FindObject(TheObj.GetID());
    if (!stored)
        TMetaDBException::MetaRaise(msg::ObjectWithIdDoesNot, QString::number(TheObj.GetID()), TheMetaTable.GetLogicalDBName());
    const int n = std::min(TheObj.GetSlotCount(), stored->GetSlotCount());
    TRepVal value;
    // Only fields whose cells report Touched are written, each with its stored kind.
    for (int i = 0; i < n; ++i)
        if (TheObj.IsFieldToUpdate(i, value))
            stored->SetTypedVal(i, value.TypeVal, value);
}

void TDBAccess::DeleteObject(TRepObject& TheObj, TMetaTable& TheMetaTable)
{
    // The table returns true when no object had this identity, which is reported as not found.
    if (TheMetaTable.DeleteObject(TheObj.GetTID(), TheObj.GetID()))
        TMetaDBException::MetaRaise(msg::ObjectWithIdDoesNot, QString::number(TheObj.GetID()), TheMetaTable.GetLogicalDBName());
}

} // namespace brisavent
