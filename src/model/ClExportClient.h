#pragma once
// A client as an exchange file carries it.

#include "MetaData.h"

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Client;
class Cls_Project;

class Cls_ExportClient : public TRepObject {
public:
    static constexpr int TID = 6;
    static constexpr int FieldCount = 7;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Name = 1, F_Address = 2, F_Telephone = 3, F_ClientLogo = 4, F_LogoWidth = 5,
        F_LogoHeight = 6,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_ExportClient(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(F_Address); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(F_Address, TheVal); }
    QString GetTelephone() const { return GetUnicodeStringVal(F_Telephone); }
    void SetTelephone(const QString& TheVal) { SetUnicodeStringVal(F_Telephone, TheVal); }
    const QByteArray* GetClientLogo() const { return GetVarBinaryVal(F_ClientLogo); }
    void SetClientLogo(const QByteArray* TheStream) { SetVarBinaryVal(F_ClientLogo, TheStream); }
    int GetLogoWidth() const { return GetIntegerVal(F_LogoWidth); }
    void SetLogoWidth(int TheVal) { SetIntegerVal(F_LogoWidth, TheVal); }
    int GetLogoHeight() const { return GetIntegerVal(F_LogoHeight); }
    void SetLogoHeight(int TheVal) { SetIntegerVal(F_LogoHeight, TheVal); }
    // The Cls_ExportProject records that belong to this one.
    TObjectList GetAllExportProject() const { return GetAllRelated(7, 15, 16); }

    // A new exchange client with TheClient's name, address, telephone and logo, inserted.
    static std::unique_ptr<Cls_ExportClient> ExportClientData(Cls_Client& TheClient);
    // Turns every exchange project of this exchange client into a new project of TheClient.
    void ImportProjects(Cls_Client& TheClient);

    // Writes an exchange file of TheClient with those projects (in that order): database 1 gets
    // fresh file engines, the exchange records are made and saved, then dropped again.
    static void WriteExchangeFile(const QString& FileName, Cls_Client& TheClient,
                                  const std::vector<Cls_Project*>& Projects);
};

} // namespace brisavent
