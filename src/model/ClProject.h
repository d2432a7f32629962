#pragma once
// A project of a client.

#include "MetaData.h"

#include <QImage>

#include <memory>

namespace brisavent {
class Cls_Client;
class Cls_Content;
class Cls_Image;
class Cls_SimProject;
struct TImageControl;

class Cls_Project : public TRepObject {
public:
    static constexpr int TID = 4;
    static constexpr int FieldCount = 18;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Name = 1, F_LastChange = 2, F_Address = 3, F_CreationDate = 4, F_Reference = 5,
        F_Version = 6, F_Description = 7, F_Diffusers = 8, F_Buildings = 9, F_Floors = 10, F_Rooms = 11,
        F_Client_CLS_REF = 12, F_Client_OBJ_REF = 13, F_Image_CLS_REF = 14, F_Image_OBJ_REF = 15,
        F_Content_CLS_REF = 16, F_Content_OBJ_REF = 17,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Project(int ObjID = 0);
    ~Cls_Project() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    double GetLastChange() const { return GetDoubleVal(F_LastChange); }
    void SetLastChange(double TheVal) { SetDoubleVal(F_LastChange, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(F_Address); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(F_Address, TheVal); }
    int GetCreationDate() const { return GetIntegerVal(F_CreationDate); }
    void SetCreationDate(int TheVal) { SetIntegerVal(F_CreationDate, TheVal); }
    QString GetReference() const { return GetUnicodeStringVal(F_Reference); }
    void SetReference(const QString& TheVal) { SetUnicodeStringVal(F_Reference, TheVal); }
    QString GetVersion() const { return GetUnicodeStringVal(F_Version); }
    void SetVersion(const QString& TheVal) { SetUnicodeStringVal(F_Version, TheVal); }
    QString GetDescription() const { return GetUnicodeStringVal(F_Description); }
    void SetDescription(const QString& TheVal) { SetUnicodeStringVal(F_Description, TheVal); }
    int GetDiffusers() const { return GetIntegerVal(F_Diffusers); }
    void SetDiffusers(int TheVal) { SetIntegerVal(F_Diffusers, TheVal); }
    int GetBuildings() const { return GetIntegerVal(F_Buildings); }
    void SetBuildings(int TheVal) { SetIntegerVal(F_Buildings, TheVal); }
    int GetFloors() const { return GetIntegerVal(F_Floors); }
    void SetFloors(int TheVal) { SetIntegerVal(F_Floors, TheVal); }
    int GetRooms() const { return GetIntegerVal(F_Rooms); }
    void SetRooms(int TheVal) { SetIntegerVal(F_Rooms, TheVal); }
    void SetClient(const Cls_Client* TheObject);
    std::unique_ptr<Cls_Client> GetClient() const;
    void GetClientRef(int& TargetTID, int& TargetObjID) const { GetRelation(12, 13, TargetTID, TargetObjID); }
    void SetImage(const Cls_Image* TheObject);
    std::unique_ptr<Cls_Image> GetImage() const;
    void GetImageRef(int& TargetTID, int& TargetObjID) const { GetRelation(14, 15, TargetTID, TargetObjID); }
    void SetContent(const Cls_Content* TheObject);
    std::unique_ptr<Cls_Content> GetContent() const;
    void GetContentRef(int& TargetTID, int& TargetObjID) const { GetRelation(16, 17, TargetTID, TargetObjID); }

    // TheProject null: a new project of TheClient, appended and inserted. Returns the saved project.
    static Cls_Project* SaveProject(Cls_Client& TheClient, Cls_Project* TheProject, double CreationDate,
                                    const QString& TheName, const QString& TheReference, const QString& TheVersion,
                                    const QString& TheAddress, const QString& TheDescription, const TImageControl& TheImage);
    // Marks the project open or being edited (screen state, never stored).
    bool GetIsOpen() const { return v_IsOpen; }
    void SetIsOpen(bool TheVal) { v_IsOpen = TheVal; }
    // Deletes the picture and the content records.
    void DeleteProjectItems();
    // Gives this project its own copies of FromProject's picture and content.
    void CopyProjectItems(const Cls_Project& FromProject);
    bool LoadPicture(TImageControl& TheImage);
    // 1 x 1 opaque white when there is none.
    QImage GetPicture();
    void SavePicture(const TImageControl& TheImage);
    void ExportSingleProject(const QString& FileName, Cls_Client& TheClient);
    // Opens the content as the current project file; the root record (owned by the caller).
    std::unique_ptr<Cls_SimProject> LoadProjectContent();
    // Stores the current project file as the content.
    void SaveProjectContent();

private:
    bool v_IsOpen = false;
    std::unique_ptr<Cls_Image> v_Pict;
};

} // namespace brisavent
