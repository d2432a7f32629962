#pragma once
// A project as an exchange file carries it, with its whole content.

#include "MetaData.h"

#include <memory>

namespace brisavent {
class Cls_ExportClient;
class Cls_Project;

class Cls_ExportProject : public TRepObject {
public:
    static constexpr int TID = 7;
    static constexpr int FieldCount = 17;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_ExportProject(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    int GetCreationDate() const { return GetIntegerVal(2); }
    void SetCreationDate(int TheVal) { SetIntegerVal(2, TheVal); }
    QString GetReference() const { return GetUnicodeStringVal(3); }
    void SetReference(const QString& TheVal) { SetUnicodeStringVal(3, TheVal); }
    QString GetVersion() const { return GetUnicodeStringVal(4); }
    void SetVersion(const QString& TheVal) { SetUnicodeStringVal(4, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(5); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(5, TheVal); }
    QString GetDescription() const { return GetUnicodeStringVal(6); }
    void SetDescription(const QString& TheVal) { SetUnicodeStringVal(6, TheVal); }
    const QByteArray* GetProjectData() const { return GetVarBinaryVal(7); }
    void SetProjectData(const QByteArray* TheStream) { SetVarBinaryVal(7, TheStream); }
    const QByteArray* GetProjectPict() const { return GetVarBinaryVal(8); }
    void SetProjectPict(const QByteArray* TheStream) { SetVarBinaryVal(8, TheStream); }
    int GetPictWidth() const { return GetIntegerVal(9); }
    void SetPictWidth(int TheVal) { SetIntegerVal(9, TheVal); }
    int GetPictHeight() const { return GetIntegerVal(10); }
    void SetPictHeight(int TheVal) { SetIntegerVal(10, TheVal); }
    int GetDiffusers() const { return GetIntegerVal(11); }
    void SetDiffusers(int TheVal) { SetIntegerVal(11, TheVal); }
    int GetBuildings() const { return GetIntegerVal(12); }
    void SetBuildings(int TheVal) { SetIntegerVal(12, TheVal); }
    int GetFloors() const { return GetIntegerVal(13); }
    void SetFloors(int TheVal) { SetIntegerVal(13, TheVal); }
    int GetRooms() const { return GetIntegerVal(14); }
    void SetRooms(int TheVal) { SetIntegerVal(14, TheVal); }
    void SetExportClient(const Cls_ExportClient* TheObject);
    std::unique_ptr<Cls_ExportClient> GetExportClient() const;
    void GetExportClientRef(int& TargetTID, int& TargetObjID) const { GetRelation(15, 16, TargetTID, TargetObjID); }

    // A new exchange project of ExportedClient with TheProject's fields, picture and content,
    // inserted.
    static std::unique_ptr<Cls_ExportProject> ExportProjectData(const Cls_ExportClient& ExportedClient,
                                                                Cls_Project& TheProject);
};

} // namespace brisavent
