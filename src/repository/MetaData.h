#pragma once
// The object repository: the run-time description of databases, tables, fields and links, the
// base of every persistent object, and the storage back-end interface.

#include "MetaException.h"
#include "PoolVal.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace brisavent {

class TMetaTable;
class TDatabase;
class TRepObject;
class TDBAccess;
class TMetaData;

using TObjectList = std::vector<std::unique_ptr<TRepObject>>;

// Returned by table look-ups that find no table. Table 0 is a real table, so 0 never means "none".
constexpr int NoTable = -1;

struct TMetaField {
    bool v_IsPrimaryKey = false;
    int v_Type = FK_None; // 0 when the slot was never declared
    int v_InitValueIndex = 0;
    TMetaTable* v_MetaTable = nullptr;
    QString v_Name;
};

struct TMetaLink {
    int v_TargetTID = NoTable;
    int v_FromTID = NoTable;
    int v_FieldRefID = 0;
    int v_FieldObjID = 0;
    int v_TargetCount = 0;
    int v_SourceCount = 0;
    bool GetIsRequiredLink() const { return v_TargetCount > 0; }
    bool GetIsMultipleLink() const { return v_SourceCount == -1; }
};

class TMetaTable {
public:
    TMetaTable(const QString& TableName, TDatabase* Database, bool IsAbstract, int ParentTID);
    ~TMetaTable();

    void SetMaxFields(int MaxFields);
    void AddBooleanField(const QString& FieldName, int FieldID, bool InitValue);
    void AddIntegerField(const QString& FieldName, int FieldID, int InitValue, bool IsPrimaryKey = false);
    void AddDoubleField(const QString& FieldName, int FieldID, double InitValue);
    void AddUnicodeStringField(const QString& FieldName, int FieldID, const QString& InitValue);
    void AddVarBinaryField(const QString& FieldName, int FieldID);
    void AddLink(int FromTID, int FieldRefID, int FieldObjID, int TargetCount, int SourceCount);

    const std::vector<TMetaLink>& GetLinks() const { return v_Links; }
    // Links of this table and of its ancestors, own links first.
    std::vector<TMetaLink> GetAllLinks() const;
    // Every link of every table of the current structure whose referring table is SourceTID.
    static std::vector<TMetaLink> GetSourceLinks(int SourceTID);

    bool GetIsAbstract() const { return v_IsAbstract; }
    int GetParentTID() const { return v_ParentTID; }
    const QString& GetName() const { return v_Name; }
    TDatabase* GetDatabase() const { return v_Database; }
    QString GetLogicalDBName() const;
    // Its slot in the current structure; NoTable when it is not there.
    int GetTID() const;

    int GetFieldCount() const { return int(v_Fields.size()); }
    TMetaField GetField(int FieldID) const;
    TMetaField GetField(const QString& FieldName) const;
    TMetaField GetFieldAndID(const QString& FieldName, int& FieldID) const;
    TRepVal GetFieldInitVal(int FieldIndex) const;

    TObjectList& GetObjects() { return v_Objects; }
    // Adds a loaded or inserted object: it keeps its identity when it has one (raising the
    // highest identity), otherwise it gets a new one.
    void AddObject(std::unique_ptr<TRepObject> TheObject);
    void ClearObjects();
    TRepObject* FindObject(int ObjID) const;
    bool DeleteObject(int TID, int ObjID);
    void CascadeDelete(int TID, int ObjID, const TMetaLink& OneLink);
    int GetUniqueObjID();
    int GetMaxObjID() const { return v_MaxObjID; }
    void SetMaxObjID(int MaxObjID) { v_MaxObjID = MaxObjID; }
    int ValidTID(int TargetTID) const;

private:
    void DeclareField(const QString& FieldName, int FieldID, int Kind, const TRepVal& InitValue, bool IsPrimaryKey);

    bool v_IsAbstract;
    int v_ParentTID;
    int v_MaxObjID = 0;
    TDatabase* v_Database;
    std::vector<TMetaLink> v_Links;
    std::vector<TMetaField> v_Fields;
    TObjectList v_Objects;
    QString v_Name;
};

class TDatabase {
public:
    explicit TDatabase(const QString& LogicalDBName);
    ~TDatabase();

    const QString& GetLogicalDBName() const { return v_LogicalName; }
    void SetOpenDBName(const QString& DBName);
    void SetSaveDBName(const QString& DBName) { v_SaveDatabaseName = DBName; }
    const QString& GetOpenDBName() const { return v_OpenDatabaseName; }
    const QString& GetSaveDBName() const { return v_SaveDatabaseName; }
    void SetProjectDescriptor(const QString& Descriptor) { v_ProjectDescriptor = Descriptor; }
    const QString& GetProjectDescriptor() const { return v_ProjectDescriptor; }
    // Kept for the back ends (server address, account).
    void SetSystemFileName(const QString& Name) { v_SystemFileName = Name; }
    const QString& GetSystemFileName() const { return v_SystemFileName; }
    void SetUserName(const QString& Name) { v_UserName = Name; }
    const QString& GetUserName() const { return v_UserName; }
    void SetPassword(const QString& Password) { v_Password = Password; }
    const QString& GetPassword() const { return v_Password; }

    // Replacing the access engine discards the in-memory objects of every table of this database.
    void SetAccessEngine(std::unique_ptr<TDBAccess> TheEngine);
    TDBAccess* GetAccessEngine() const { return v_AccessEngine.get(); }
    // The access engine; raises message 73 when the database has none.
    TDBAccess& AccessEngineOrRaise() const;
    void SetSaveEngine(std::unique_ptr<TDBAccess> TheEngine);
    TDBAccess* GetSaveEngine() const { return v_SaveEngine.get(); }
    void SetHasChanged(bool TheVal) { v_HasChanged = TheVal; }
    bool GetHasChanged() const { return v_HasChanged; }

    void AccessDB();
    // Saves; the changed flag clears only when the save succeeded.
    void SaveDB();
    // Frees the in-memory objects of every table of this database.
    void ClearTables();

private:
    bool v_HasChanged = false;
    std::unique_ptr<TDBAccess> v_AccessEngine;
    std::unique_ptr<TDBAccess> v_SaveEngine;
    QString v_ProjectDescriptor;
    QString v_LogicalName;
    QString v_OpenDatabaseName;
    QString v_SaveDatabaseName;
    QString v_SystemFileName;
    QString v_UserName;
    QString v_Password;
};

class TMetaData {
public:
    TMetaData(const QString& Signature, int Version, int Max_TableIndex);
    virtual ~TMetaData();
    TMetaData(const TMetaData&) = delete;
    TMetaData& operator=(const TMetaData&) = delete;

    static void SetMetaStructure(TMetaData* MetaStructure);
    static TMetaData* GetMetaStructure();
    // The pool of the current structure. Only valid while a structure is current.
    static TPoolVal& Pool();

    // A new object of the class whose table has that TID, or null for a TID without class.
    virtual std::unique_ptr<TRepObject> CreateObject(int TID, int ObjID) const;
    // The object of the class of TID, or a plain object of that table when it has no class.
    std::unique_ptr<TRepObject> NewObject(int TID, int ObjID) const;

    int AddDatabase(const QString& LogicalDBName);
    TDatabase* GetDatabase(int DatabaseID) const;
    int GetDatabaseCount() const { return int(v_Databases.size()); }
    TMetaTable* AddTable(const QString& TableName, int DatabaseID, int TableID, int ParentTID, bool IsAbstract);
    TMetaTable* GetTable(int TableID) const;
    TMetaTable* GetTable(const QString& TableName, const QString& LogicalDBName) const;
    TMetaTable* GetTable(int TableID, const QString& LogicalDBName) const;
    std::vector<TMetaTable*> GetDBTables(const QString& LogicalDBName) const;
    // The TID of the table with exactly that full name; NoTable when there is none.
    int GetTableTID(const QString& TableName) const;
    int GetTableCount() const { return int(v_Tables.size()); }
    const QString& GetSignature() const { return v_Signature; }
    int GetVersion() const { return v_Version; }
    TPoolVal& GetPool() { return *v_Pool; }

    // Parents and link sources must name existing tables (message 59), and every field slot of
    // every table must be declared (message 71).
    void CheckTableResolution() const;

private:
    int v_Version;
    std::vector<std::unique_ptr<TMetaTable>> v_Tables;
    std::vector<std::unique_ptr<TDatabase>> v_Databases;
    QString v_Signature;
    std::unique_ptr<TPoolVal> v_Pool;
};

class TRepObject {
public:
    // A new object (ObjID 0, every field at its initial value), a stored one read through the
    // access engine (ObjID > 0), or an empty shell of -ObjID slots (ObjID < 0).
    TRepObject(int TID, int ObjID);
    virtual ~TRepObject();
    TRepObject(const TRepObject&) = delete;
    TRepObject& operator=(const TRepObject&) = delete;

    virtual int GetTID() const { return v_TID; }
    TMetaTable* GetMetaTable() const { return v_MetaTable; }
    int GetSlotCount() const { return int(v_Data.size()); }
    int GetID() const;
    void SetID(int TheID);

    TRepVal GetVal(int FieldIndex) const;
    bool GetBooleanVal(int FieldIndex) const;
    int GetIntegerVal(int FieldIndex) const;
    double GetDoubleVal(int FieldIndex) const;
    QString GetUnicodeStringVal(int FieldIndex) const;
    // The stored content or null; owned by the pool, valid until the field changes.
    const QByteArray* GetVarBinaryVal(int FieldIndex) const;

    void SetTypedVal(int FieldID, int Kind, TRepVal TheVal);
    void SetBooleanVal(int FieldIndex, bool TheVal);
    void SetIntegerVal(int FieldIndex, int TheVal);
    void SetDoubleVal(int FieldIndex, double TheVal);
    void SetUnicodeStringVal(int FieldIndex, const QString& TheVal);
    // The pool keeps its own copy; null stores that there is no content.
    void SetVarBinaryVal(int FieldIndex, const QByteArray* TheStream);

    // Loader operations: they ignore indexes outside the object.
    void SetFieldVal(int FieldIndex, TRepVal TheVal, const QByteArray* TheStream = nullptr);
    void SetFieldCopyVal(int FieldIndex, int CopyPoolIndex);
    void SetFieldShare(int FieldIndex, TRepObject& TempObject, int TempFieldIndex);
    int GetCellIndex(int FieldIndex) const;
    bool IsFieldToUpdate(int FieldIndex, TRepVal& TheVal);

    void GetRelation(int FieldRefTID, int FieldObjID, int& TargetTID, int& TargetObjID) const;
    std::unique_ptr<TRepObject> GetRelatedObject(int FieldRefTID, int FieldObjID) const;
    void SetRelatedObject(int FieldRefTID, int FieldObjID, const TRepObject* TheObject);
    bool LinkExists(int TargetTID, int FieldRefTID, int FieldObjID) const;
    TObjectList GetAllRelated(int FromTID, int FieldRefTID, int FieldObjID) const;

    void CopyData(const TRepObject& SrcObj, int StartIndex);
    std::unique_ptr<TRepObject> CopyObject(bool IsNew) const;

    static TObjectList GetRecords(int TID);
    static TObjectList QueryRelated(int FromTID, const TQueryList& Query);
    static void SortRecords(std::vector<TRepObject*>& TheRecs, int FieldIndex, bool Ascending);
    static void SortRecords(std::vector<TRepObject*>& TheRecs, const TSortKeyList& SortKeys);
    static void SortRecords(TObjectList& TheRecs, int FieldIndex, bool Ascending);
    static void SortRecords(TObjectList& TheRecs, const TSortKeyList& SortKeys);

    void Insert();
    void Update();
    void Delete();
    // Stores again, under its own identity, a record that was deleted: undoing a deletion gives
    // back the records others point to by identity. Refused when that identity is taken.
    void Restore();
    void CheckRequiredLinks() const;

protected:
    // Typed reads of a related object, for the records' link getters.
    template <class T>
    std::unique_ptr<T> GetRelatedAs(int FieldRefTID, int FieldObjID) const
    {
        std::unique_ptr<TRepObject> obj = GetRelatedObject(FieldRefTID, FieldObjID);
        if (auto* typed = dynamic_cast<T*>(obj.get())) {
            obj.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

private:
    void CheckIndex(int FieldIndex) const;
    void ReleaseCell(int FieldIndex);
    TDatabase& DatabaseOrRaise() const;
    QString TableName() const;

    int v_TID;
    TMetaTable* v_MetaTable = nullptr;
    std::vector<int> v_Data;
};

// Storage back end. The base keeps every object of a table in memory.
class TDBAccess {
public:
    virtual ~TDBAccess() = default;
    virtual void AccessDB(TDatabase& Database) = 0;
    virtual void SaveDB(TDatabase& Database) = 0;
    virtual QString PeekDB(TDatabase& Database);
    virtual bool IsReadOnly() const { return false; }
    virtual void ReadObject(TRepObject& TheObj, TMetaTable& TheMetaTable);
    virtual void ReadTableData(TMetaTable& TheMetaTable, TObjectList& TheRecords);
    virtual TObjectList QueryTable(TMetaTable& TheMetaTable, const TQueryList& Query);
    virtual void InsertObject(TRepObject& TheObj, TMetaTable& TheMetaTable, bool ReadbackID);
    virtual void UpdateObject(TRepObject& TheObj, TMetaTable& TheMetaTable);
    virtual void DeleteObject(TRepObject& TheObj, TMetaTable& TheMetaTable);
};

} // namespace brisavent
