#pragma once
// A user account, identified by e-mail.

#include "MetaData.h"

#include <QImage>

#include <memory>
#include <vector>

namespace brisavent {
class Cls_Client;
class Cls_Image;
struct TImageControl;

using TClientList = std::vector<std::unique_ptr<Cls_Client>>;

class Cls_User : public TRepObject {
public:
    static constexpr int TID = 2;
    static constexpr int FieldCount = 8;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Name = 1, F_Email = 2, F_Telephone = 3, F_Address = 4, F_UserType = 5,
        F_Image_CLS_REF = 6, F_Image_OBJ_REF = 7,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_User(int ObjID = 0);
    ~Cls_User() override;
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(F_Name); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(F_Name, TheVal); }
    QString GetEmail() const { return GetUnicodeStringVal(F_Email); }
    void SetEmail(const QString& TheVal) { SetUnicodeStringVal(F_Email, TheVal); }
    QString GetTelephone() const { return GetUnicodeStringVal(F_Telephone); }
    void SetTelephone(const QString& TheVal) { SetUnicodeStringVal(F_Telephone, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(F_Address); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(F_Address, TheVal); }
    int GetUserType() const { return GetIntegerVal(F_UserType); }
    void SetUserType(int TheVal) { SetIntegerVal(F_UserType, TheVal); }
    void SetImage(const Cls_Image* TheObject);
    std::unique_ptr<Cls_Image> GetImage() const;
    void GetImageRef(int& TargetTID, int& TargetObjID) const { GetRelation(6, 7, TargetTID, TargetObjID); }
    // The Cls_Client records that belong to this one.
    TObjectList GetAllClient() const { return GetAllRelated(0, 5, 6); }

    // The first user of the loaded user list with that e-mail, letter case ignored; null when the
    // list is not loaded or nobody matches.
    static Cls_User* GetUser(const QString& EMail);
    // Name, e-mail, telephone, address and logo of an existing user, then Update.
    static void SaveUser(Cls_User& TheUser, const QString& TheName, const QString& TheEmail,
                         const QString& ThePhone, const QString& TheAddress, const TImageControl& TheImage);

    // Frees the client list and reads it again.
    void LoadClients();
    bool HasClients();
    // Whether TheClient is one of this user's client objects (addresses compared only).
    bool OwnsClient(const Cls_Client* TheClient) const;
    // Appends; the list owns the client.
    void AddClient(std::unique_ptr<Cls_Client> TheClient);
    // The user's own list, sorted in place: by name (letter case ignored) or most recent first.
    TClientList& GetAvailableClients(bool OrderIsAlphabetic);
    // The first other client (by identity) with that name, letter case ignored; null when none.
    Cls_Client* HasOtherClient(const QString& TheName, const Cls_Client* TheClient);
    // Moves the source's projects to the target and deletes the source; returns TargetClient.
    Cls_Client* MergeClients(Cls_Client* TargetClient, Cls_Client* SourceClient);
    // A copy with a unique name and copies of the logo and of every project; owned by the list.
    Cls_Client* CopyClient(const Cls_Client& TheClient);
    // Deletes the client with its projects, their pictures and contents, and its logo.
    void DeleteClient(Cls_Client* TheClient);
    // Adds the clients of an exchange file. Raises TMetaDBException on a bad file (before any
    // client is made) or a failed store (what this import made is taken back).
    void ImportClient(const QString& FileName);
    // The clients whose name matches the wildcard pattern, sorted by name (not owned).
    std::vector<Cls_Client*> Match(const QString& Pattern);
    bool LoadLogo(TImageControl& TheImage);
    void SaveLogo(const TImageControl& TheImage);

private:
    // A name no client of the user has: the name itself or the name with "_1", "_2", ...
    QString GetImportName(const QString& TheName) const;
    void RemoveClient(const Cls_Client* TheClient);

    TClientList v_Clients;
    std::unique_ptr<Cls_Image> v_Logo;
};

} // namespace brisavent
