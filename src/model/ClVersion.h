#pragma once
// The version record by which the program recognises that it is out of date.

#include "MetaData.h"

#include <QStringList>

namespace brisavent {

class Cls_Version : public TRepObject {
public:
    static constexpr int TID = 27;
    static constexpr int FieldCount = 8;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_ProgramName = 1, F_ProgramSubVersion = 2, F_ProgramVersion = 3,
        F_ProductDBVersion = 4, F_ProductDBSubVersion = 5, F_UserDBVersion = 6, F_UserDBSubVersion = 7,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Version(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetProgramName() const { return GetUnicodeStringVal(F_ProgramName); }
    void SetProgramName(const QString& TheVal) { SetUnicodeStringVal(F_ProgramName, TheVal); }
    int GetProgramSubVersion() const { return GetIntegerVal(F_ProgramSubVersion); }
    void SetProgramSubVersion(int TheVal) { SetIntegerVal(F_ProgramSubVersion, TheVal); }
    int GetProgramVersion() const { return GetIntegerVal(F_ProgramVersion); }
    void SetProgramVersion(int TheVal) { SetIntegerVal(F_ProgramVersion, TheVal); }
    int GetProductDBVersion() const { return GetIntegerVal(F_ProductDBVersion); }
    void SetProductDBVersion(int TheVal) { SetIntegerVal(F_ProductDBVersion, TheVal); }
    int GetProductDBSubVersion() const { return GetIntegerVal(F_ProductDBSubVersion); }
    void SetProductDBSubVersion(int TheVal) { SetIntegerVal(F_ProductDBSubVersion, TheVal); }
    int GetUserDBVersion() const { return GetIntegerVal(F_UserDBVersion); }
    void SetUserDBVersion(int TheVal) { SetIntegerVal(F_UserDBVersion, TheVal); }
    int GetUserDBSubVersion() const { return GetIntegerVal(F_UserDBSubVersion); }
    void SetUserDBSubVersion(int TheVal) { SetIntegerVal(F_UserDBSubVersion, TheVal); }

    // A version number major * 10 + minor as text "major.minor".
    static QString Version2String(int VersionNr);
    static QStringList GetVersionParams(int ProgVersion, int PDBVersion, int UDBVersion);
    // The record's combined numbers.
    int ProgramNumber() const;
    int ProductDBNumber() const;
    int UserDBNumber() const;
    // True when any given number is below the record's.
    bool HasOldVersion(int ProgVersion, int PDBVersion, int UDBVersion) const;
    // 0 and an empty list when the program is not behind the record; otherwise message 425, 424
    // or 426 and its parameters (ProgName, own version text, record's version text).
    QStringList CheckVersionDiff(const QString& ProgName, int ProgVersion, int PDBVersion, int UDBVersion, int& MsgNr) const;
    QString GetFileNameVersion() const;
};

} // namespace brisavent
