#pragma once
// A client of a user.

#include "MetaData.h"

#include <QImage>

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Image;
class Cls_Project;
class Cls_User;
struct TImageControl;

using TProjectList = std::vector<std::unique_ptr<Cls_Project>>;

class Cls_Client : public TRepObject {
public:
    static constexpr int TID = 0;
    static constexpr int FieldCount = 9;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Name = 1, F_LastChange = 2, F_Address = 3, F_Telephone = 4, F_User_CLS_REF = 5,
        F_User_OBJ_REF = 6, F_Image_CLS_REF = 7, F_Image_OBJ_REF = 8,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Client(int ObjID = 0);
    ~Cls_Client() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    double GetLastChange() const { return GetDoubleVal(F_LastChange); }
    void SetLastChange(double TheVal) { SetDoubleVal(F_LastChange, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(F_Address); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(F_Address, TheVal); }
    QString GetTelephone() const { return GetUnicodeStringVal(F_Telephone); }
    void SetTelephone(const QString& TheVal) { SetUnicodeStringVal(F_Telephone, TheVal); }
    void SetUser(const Cls_User* TheObject);
    std::unique_ptr<Cls_User> GetUser() const;
    void GetUserRef(int& TargetTID, int& TargetObjID) const { GetRelation(5, 6, TargetTID, TargetObjID); }
    void SetImage(const Cls_Image* TheObject);
    std::unique_ptr<Cls_Image> GetImage() const;
    void GetImageRef(int& TargetTID, int& TargetObjID) const { GetRelation(7, 8, TargetTID, TargetObjID); }
    // The Cls_Project records that belong to this one.
    TObjectList GetAllProject() const { return GetAllRelated(4, 12, 13); }

    // TheClient null: a new client linked to TheUser, appended to its list and inserted.
    // Returns the saved client.
    static Cls_Client* SaveClient(Cls_User& TheUser, Cls_Client* TheClient, const QString& TheName,
                                  const QString& ThePhone, const QString& TheAddress, const TImageControl& TheImage);

    // Frees the project list and reads it again.
    void LoadProjects();
    bool HasProjects();
    int GetProjectCount();
    bool HasOpenProject();
    // Whether TheProject is one of this client's project objects (addresses compared only, so a
    // freed pointer is never followed).
    bool OwnsProject(const Cls_Project* TheProject);
    void AddProject(std::unique_ptr<Cls_Project> TheProject);
    // The client's own list, sorted in place: by name (letter case ignored) or most recent first.
    TProjectList& GetAvailableProjects(bool OrderIsAlphabetic);
    // A copy with a unique name, its own picture and content; owned by the list.
    Cls_Project* CopyProject(const Cls_Project& TheProject);
    // Copies every project of SourceClient here.
    // Copies of every project of SourceClient (read from the repository, by name).
    void CopyProjects(const Cls_Client& SourceClient);
    // Moves TheProject (owned by SourceClient's list) here; returns the surviving object (open
    // mark carried over). A project whose name is taken here gets the copy rule's name.
    Cls_Project* MoveProject(Cls_Client& SourceClient, Cls_Project* TheProject);
    void MoveProjects(Cls_Client& SourceClient);
    // Frees the list object; the list is read again on next use.
    void ClearProjects();
    void DeleteProject(Cls_Project* TheProject);
    void DeleteProjects();
    // Deletes the logo record.
    void DeleteClientItems();
    // Gives this client its own copy of FromClient's logo.
    void CopyClientItems(const Cls_Client& FromClient);
    void ExportSingleClient(const QString& FileName);
    // The projects whose name matches the wildcard pattern, sorted by name (not owned).
    std::vector<Cls_Project*> Match(const QString& Pattern);
    bool LoadLogo(TImageControl& TheImage);
    // 1 x 1 opaque white when there is none.
    QImage GetLogo();
    void SaveLogo(const TImageControl& TheImage);

private:
    friend class Cls_ExportClient;
    void EnsureProjects();
    // Stores a project made from an exchange file under a name free in this client, and lists it.
    void AddImportedProject(std::unique_ptr<Cls_Project> TheProject);
    void RemoveProject(const Cls_Project* TheProject);

    bool v_ProjectsLoaded = false;
    TProjectList v_Projects;
    std::unique_ptr<Cls_Image> v_Logo;
};

} // namespace brisavent
