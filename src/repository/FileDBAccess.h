#pragma once
// The local file stores: a whole database in one file, read completely into the tables'
// in-memory lists when opened and written completely when saved. TFileDBAccess holds what does not
// depend on the byte encoding (the file's own table descriptions and their reconciliation with the
// current schema); TBinFileDBAccess is the binary encoding the program uses.

#include "MetaData.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <vector>

namespace brisavent {

// Replaces the file at Path by Bytes through a temporary file that is renamed only when every byte
// was written (a short write, a full disk or a size limit leave the previous file as it was).
// Only a regular file (or nothing) at Path is replaced: a pipe, device or folder is refused.
// With Permissions set, the file gets them before anything is written; Error (when given) receives
// the reason of a failure.
bool WriteFileAtomically(const QString& Path, const QByteArray& Bytes, QString* Error = nullptr,
                         QFileDevice::Permissions Permissions = {});

// Opens the file of a store for reading: message 63 when it does not exist, kMsgNotRegularFile
// when it is not a regular file (a pipe would block for ever), 64 when it cannot be opened.
void OpenStoreFile(QFile& File, const QString& DBName, const QString& FileName);

enum class TFileDBAction { IgnoreTable = 0, IdenticalMeta = 1, TemporaryCopy = 2 };

class TFileDBField {
public:
    TFileDBField(const QString& FieldName, int FieldType, const TMetaField& MetaField)
        : v_FieldType(FieldType), v_MetaField(MetaField), v_FieldName(FieldName) {}
    const QString& GetName() const { return v_FieldName; }
    int GetType() const { return v_FieldType; }
    const TMetaField& GetMetaField() const { return v_MetaField; }

private:
    int v_FieldType;
    TMetaField v_MetaField;
    QString v_FieldName;
};

class TFileDBTable {
public:
    TFileDBTable(const QString& TableName, int TableID, TMetaTable* MetaTable)
        : v_TableID(TableID), v_MetaTable(MetaTable), v_TableName(TableName) {}
    void AddField(const QString& FieldName, int FieldType);
    const QString& GetName() const { return v_TableName; }
    int GetTID() const { return v_TableID; }
    TMetaTable* GetMetaTable() const { return v_MetaTable; }
    const std::vector<TFileDBField>& GetFields() const { return v_Fields; }
    void SetAction(TFileDBAction TheAction) { v_Action = TheAction; }
    TFileDBAction GetAction() const { return v_Action; }

private:
    TFileDBAction v_Action = TFileDBAction::IgnoreTable;
    int v_TableID;
    TMetaTable* v_MetaTable;
    std::vector<TFileDBField> v_Fields;
    QString v_TableName;
};

class TFileDBAccess : public TDBAccess {
public:
    // Loads the file named by the database's open name. A file that cannot be read completely,
    // or that holds none of the database's tables (a file of another database, for one), is
    // refused and leaves every table of the database empty.
    void AccessDB(TDatabase& Database) override;
    // Writes the file named by the save name through a temporary file that replaces it only
    // when everything was written; a failure leaves the previous file as it was. A save name
    // that is not a regular file is refused (kMsgNotRegularFile).
    void SaveDB(TDatabase& Database) override;

    // The same load from any device (exchange data received in memory, fuzzing).
    void LoadFromDevice(TDatabase& Database, QIODevice& Device, const QString& FileName);
    // The complete file content of the database as SaveDB writes it.
    QByteArray EncodeDatabase(TDatabase& Database);
    // The bytes the last successful SaveDB wrote.
    const QByteArray& LastSavedBytes() const { return v_LastSaved; }

    const std::vector<TFileDBTable>& SymbolTable() const { return v_SymbolTable; }

protected:
    virtual void ReadFile(TDatabase& Database, QIODevice& Device, const QString& FileName) = 0;
    virtual void WriteFile(TDatabase& Database, QIODevice& Device) = 0;

    void AssignActions(TDatabase& Database);
    // After AssignActions: refuses a file that describes none of the database's tables, naming the
    // database whose tables it holds (kMsgFileOfOtherDatabase) or none (kMsgFileWithoutTables).
    void CheckKind(TDatabase& Database, const QString& FileName) const;
    TFileDBTable* FindFileTable(int TID);
    // Converts a temporary object read with the file's fields into an object of the current
    // table, field by field name.
    std::unique_ptr<TRepObject> ConvertObject(TRepObject& TempObject, const TFileDBTable& FileTable);

    std::vector<TFileDBTable> v_SymbolTable;

private:
    QByteArray v_LastSaved;
};

// One table record of a binary file's symbol section.
struct TBinFileSymbol {
    QString Name;
    int TID = 0;
    std::vector<std::pair<QString, int>> Fields;
};

// Reads the parts of a binary store file. Every read is checked: end of data inside the file or
// a value the encoding does not allow raises kMsgDamagedFile, an unknown value kind 60.
class TBinFileReader {
public:
    // The versions of store files this program has ever written start here.
    static constexpr int FirstVersion = 1;

    TBinFileReader(QIODevice& Device, const QString& DBName, const QString& FileName);
    ~TBinFileReader();
    // Reads the header and returns the file's version: another signature than Signature raises
    // 87, a version above MaxVersion 88, one below FirstVersion kMsgUnknownFileVersion.
    int ReadHeader(const QString& Signature, int MaxVersion);
    std::vector<TBinFileSymbol> ReadSymbols();
    bool AtEnd();
    // The head of a data section: its TID, then its row count. The count is checked against the
    // bytes that remain, given the smallest size of one row of those field kinds.
    int ReadTID();
    int ReadRowCount(const std::vector<std::pair<QString, int>>& Fields);
    // One value of the given kind; a binary value fills Stream and sets HasStream.
    TRepVal ReadValue(int Kind, QByteArray& Stream, bool& HasStream);
    [[noreturn]] void RaiseDamaged() const;

private:
    void Check() const;
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TBinFileDBAccess : public TFileDBAccess {
public:
    static void AccessRegister(TDatabase& Database);
    static void SaveRegister(TDatabase& Database);

protected:
    void ReadFile(TDatabase& Database, QIODevice& Device, const QString& FileName) override;
    void WriteFile(TDatabase& Database, QIODevice& Device) override;
};

} // namespace brisavent
