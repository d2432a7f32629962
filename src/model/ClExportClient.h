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

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_ExportClient(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(2); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(2, TheVal); }
    QString GetTelephone() const { return GetUnicodeStringVal(3); }
    void SetTelephone(const QString& TheVal) { SetUnicodeStringVal(3, TheVal); }
    const QByteArray* GetClientLogo() const { return GetVarBinaryVal(4); }
    void SetClientLogo(const QByteArray* TheStream) { SetVarBinaryVal(4, TheStream); }
    int GetLogoWidth() const { return GetIntegerVal(5); }
    void SetLogoWidth(int TheVal) { SetIntegerVal(5, TheVal); }
    int GetLogoHeight() const { return GetIntegerVal(6); }
    void SetLogoHeight(int TheVal) { SetIntegerVal(6, TheVal); }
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
