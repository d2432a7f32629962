/*
 * Maps the version record's fields and compares the program's own combined version numbers with
 * it. Each major/minor pair is combined as major * 10 + minor, and Version2String turns such a
 * number back into "major.minor" text. CheckVersionDiff uses HasOldVersion and then picks a
 * message number and its text parameters. GetFileNameVersion builds a file-name suffix from the
 * same three numbers.
 */
#include "ClVersion.h"

namespace brisavent {

void Cls_Version::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_ProgramName"), F_ProgramName, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_ProgramSubVersion"), F_ProgramSubVersion, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ProgramVersion"), F_ProgramVersion, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ProductDBVersion"), F_ProductDBVersion, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_ProductDBSubVersion"), F_ProductDBSubVersion, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_UserDBVersion"), F_UserDBVersion, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_UserDBSubVersion"), F_UserDBSubVersion, 0);
}


QString Cls_Version::Version2String(int VersionNr)
{
    // Integer division and remainder split the digit off: 23 gives "2.3" and 5 gives "0.5".
    return QString::number(VersionNr / 10) + QLatin1Char('.') + QString::number(VersionNr % 10);
}

QStringList Cls_Version::GetVersionParams(int ProgVersion, int PDBVersion, int UDBVersion)
{
    return {Version2String(ProgVersion), Version2String(PDBVersion), Version2String(UDBVersion)};
}

// Major 2 and sub-version 3 give 23, which Version2String reads back as "2.3".
int Cls_Version::ProgramNumber() const { return GetProgramVersion() * 10 + GetProgramSubVersion(); }
int Cls_Version::ProductDBNumber() const { return GetProductDBVersion() * 10 + GetProductDBSubVersion(); }
int Cls_Version::UserDBNumber() const { return GetUserDBVersion() * 10 + GetUserDBSubVersion(); }

bool Cls_Version::HasOldVersion(int ProgVersion, int PDBVersion, int UDBVersion) const
{
    // Any one of the three numbers below the record's is enough; numbers above it never count.
    return ProgVersion < ProgramNumber() || PDBVersion < ProductDBNumber() || UDBVersion < UserDBNumber();
}

QStringList Cls_Version::CheckVersionDiff(const QString& ProgName, int ProgVersion, int PDBVersion, int UDBVersion, int& MsgNr) const
{
    MsgNr = 0;
    if (!HasOldVersion(ProgVersion, PDBVersion, UDBVersion))
        return {};
    // The checks run in a fixed order: program, then product database, then user database. Only
    // the first one that is behind sets MsgNr and the parameters.
    if (ProgVersion < ProgramNumber()) {
        MsgNr = 425;
        return {ProgName, Version2String(ProgVersion), Version2String(ProgramNumber())};
    }
    if (PDBVersion < ProductDBNumber()) {
        MsgNr = 424;
        return {ProgName, Version2String(PDBVersion), Version2String(ProductDBNumber())};
    }
    // Reaching here means only the user database number is below the record's, since HasOldVersion
    // was true and the two checks above failed.
    MsgNr = 426;
    return {ProgName, Version2String(UDBVersion), Version2String(UserDBNumber())};
}

QString Cls_Version::GetFileNameVersion() const
{
    // Program 23, product database 11 and user database 5 give "_PV2.3_PDBV1.1_UDBV0.5".
    return QStringLiteral("_PV") + Version2String(ProgramNumber()) + QStringLiteral("_PDBV") + Version2String(ProductDBNumber())
        + QStringLiteral("_UDBV") + Version2String(UserDBNumber());
}

} // namespace brisavent
