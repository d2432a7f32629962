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

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Project(int ObjID = 0);
    ~Cls_Project() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    double GetLastChange() const { return GetDoubleVal(2); }
    void SetLastChange(double TheVal) { SetDoubleVal(2, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(3); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(3, TheVal); }
    int GetCreationDate() const { return GetIntegerVal(4); }
    void SetCreationDate(int TheVal) { SetIntegerVal(4, TheVal); }
    QString GetReference() const { return GetUnicodeStringVal(5); }
    void SetReference(const QString& TheVal) { SetUnicodeStringVal(5, TheVal); }
    QString GetVersion() const { return GetUnicodeStringVal(6); }
    void SetVersion(const QString& TheVal) { SetUnicodeStringVal(6, TheVal); }
    QString GetDescription() const { return GetUnicodeStringVal(7); }
    void SetDescription(const QString& TheVal) { SetUnicodeStringVal(7, TheVal); }
    int GetDiffusers() const { return GetIntegerVal(8); }
    void SetDiffusers(int TheVal) { SetIntegerVal(8, TheVal); }
    int GetBuildings() const { return GetIntegerVal(9); }
    void SetBuildings(int TheVal) { SetIntegerVal(9, TheVal); }
    int GetFloors() const { return GetIntegerVal(10); }
    void SetFloors(int TheVal) { SetIntegerVal(10, TheVal); }
    int GetRooms() const { return GetIntegerVal(11); }
    void SetRooms(int TheVal) { SetIntegerVal(11, TheVal); }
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
