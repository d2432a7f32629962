/*
 * Declares the exchange-file record of a project: a TRepObject with type id 7 and seventeen
 * indexed fields. The fields hold the project's texts, counts, picture and content bytes, plus a
 * class/object id pair that points at the owning Cls_ExportClient. Typed getters and setters map
 * each field to the base class's value accessors by enum index. The static ExportProjectData fills
 * and inserts one such record for a given project during export.
 */
#pragma once
// A project as an exchange file carries it, with its whole content.

#include "MetaData.h"

#include <memory>

namespace brisavent {
// Only pointers and references to these two classes appear here, so forward declarations are
// enough.
class Cls_ExportClient;
class Cls_Project;

class Cls_ExportProject : public TRepObject {
public:
    // Cls_ExportClient::GetAllExportProject passes this 7 as its first argument, with 15 and 16 as
    // the reference field indices.
    static constexpr int TID = 7;
    // One more than the highest enum index, 16.
    static constexpr int FieldCount = 17;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        // Each value is the index used both by Initialize's Add calls and by the Get/Set calls
        // below; changing one side without the other makes an accessor read a different field.
        F_ID = 0, F_Name = 1, F_CreationDate = 2, F_Reference = 3, F_Version = 4, F_Address = 5,
        F_Description = 6, F_ProjectData = 7, F_ProjectPict = 8, F_PictWidth = 9, F_PictHeight = 10,
        F_Diffusers = 11, F_Buildings = 12, F_Floors = 13, F_Rooms = 14, F_ExportClient_CLS_REF = 15,
        F_ExportClient_OBJ_REF = 16,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_ExportProject(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    // The creation date is held as a plain integer and copied unchanged from Cls_Project.
    int GetCreationDate() const { return GetIntegerVal(F_CreationDate); }
    void SetCreationDate(int TheVal) { SetIntegerVal(F_CreationDate, TheVal); }
    QString GetReference() const { return GetUnicodeStringVal(F_Reference); }
    void SetReference(const QString& TheVal) { SetUnicodeStringVal(F_Reference, TheVal); }
    QString GetVersion() const { return GetUnicodeStringVal(F_Version); }
    void SetVersion(const QString& TheVal) { SetUnicodeStringVal(F_Version, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(F_Address); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(F_Address, TheVal); }
    QString GetDescription() const { return GetUnicodeStringVal(F_Description); }
    void SetDescription(const QString& TheVal) { SetUnicodeStringVal(F_Description, TheVal); }
    // Both binary fields travel as pointers to byte arrays; ExportProjectData feeds them from
    // Cls_Content::GetData and Cls_Image::GetImageData.
    const QByteArray* GetProjectData() const { return GetVarBinaryVal(F_ProjectData); }
    void SetProjectData(const QByteArray* TheStream) { SetVarBinaryVal(F_ProjectData, TheStream); }
    // Holds the picture bytes exactly as Cls_Image stores them, which its SaveImage writes as PNG;
    // width and height travel alongside.
    const QByteArray* GetProjectPict() const { return GetVarBinaryVal(F_ProjectPict); }
    void SetProjectPict(const QByteArray* TheStream) { SetVarBinaryVal(F_ProjectPict, TheStream); }
    int GetPictWidth() const { return GetIntegerVal(F_PictWidth); }
    void SetPictWidth(int TheVal) { SetIntegerVal(F_PictWidth, TheVal); }
    int GetPictHeight() const { return GetIntegerVal(F_PictHeight); }
    void SetPictHeight(int TheVal) { SetIntegerVal(F_PictHeight, TheVal); }
    // The four counts are copied from the project as they stand and are not recounted here.
    int GetDiffusers() const { return GetIntegerVal(F_Diffusers); }
    void SetDiffusers(int TheVal) { SetIntegerVal(F_Diffusers, TheVal); }
    int GetBuildings() const { return GetIntegerVal(F_Buildings); }
    void SetBuildings(int TheVal) { SetIntegerVal(F_Buildings, TheVal); }
    int GetFloors() const { return GetIntegerVal(F_Floors); }
    void SetFloors(int TheVal) { SetIntegerVal(F_Floors, TheVal); }
    int GetRooms() const { return GetIntegerVal(F_Rooms); }
    void SetRooms(int TheVal) { SetIntegerVal(F_Rooms, TheVal); }
    void SetExportClient(const Cls_ExportClient* TheObject);
    std::unique_ptr<Cls_ExportClient> GetExportClient() const;
    // The literals 15 and 16 equal F_ExportClient_CLS_REF and F_ExportClient_OBJ_REF, so they must
    // change together with the enum.
    void GetExportClientRef(int& TargetTID, int& TargetObjID) const { GetRelation(15, 16, TargetTID, TargetObjID); }

    // A new exchange project of ExportedClient with TheProject's fields, picture and content,
    // inserted.
    static std::unique_ptr<Cls_ExportProject> ExportProjectData(const Cls_ExportClient& ExportedClient,
                                                                Cls_Project& TheProject);
};

} // namespace brisavent
