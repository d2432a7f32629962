#pragma once
// The version record by which the program recognises that it is out of date.

#include "MetaData.h"

#include <QStringList>

namespace brisavent {

class Cls_Version : public TRepObject {
public:
    static constexpr int TID = 27;
    static constexpr int FieldCount = 8;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Version(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetProgramName() const { return GetUnicodeStringVal(1); }
    void SetProgramName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    int GetProgramSubVersion() const { return GetIntegerVal(2); }
    void SetProgramSubVersion(int TheVal) { SetIntegerVal(2, TheVal); }
    int GetProgramVersion() const { return GetIntegerVal(3); }
    void SetProgramVersion(int TheVal) { SetIntegerVal(3, TheVal); }
    int GetProductDBVersion() const { return GetIntegerVal(4); }
    void SetProductDBVersion(int TheVal) { SetIntegerVal(4, TheVal); }
    int GetProductDBSubVersion() const { return GetIntegerVal(5); }
    void SetProductDBSubVersion(int TheVal) { SetIntegerVal(5, TheVal); }
    int GetUserDBVersion() const { return GetIntegerVal(6); }
    void SetUserDBVersion(int TheVal) { SetIntegerVal(6, TheVal); }
    int GetUserDBSubVersion() const { return GetIntegerVal(7); }
    void SetUserDBSubVersion(int TheVal) { SetIntegerVal(7, TheVal); }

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
