#pragma once
// A client of a user.

#include "MetaData.h"

namespace brisavent {
class Cls_Image;
class Cls_User;

class Cls_Client : public TRepObject {
public:
    static constexpr int TID = 0;
    static constexpr int FieldCount = 9;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Client(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    double GetLastChange() const { return GetDoubleVal(2); }
    void SetLastChange(double TheVal) { SetDoubleVal(2, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(3); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(3, TheVal); }
    QString GetTelephone() const { return GetUnicodeStringVal(4); }
    void SetTelephone(const QString& TheVal) { SetUnicodeStringVal(4, TheVal); }
    void SetUser(const Cls_User* TheObject);
    std::unique_ptr<Cls_User> GetUser() const;
    void GetUserRef(int& TargetTID, int& TargetObjID) const { GetRelation(5, 6, TargetTID, TargetObjID); }
    void SetImage(const Cls_Image* TheObject);
    std::unique_ptr<Cls_Image> GetImage() const;
    void GetImageRef(int& TargetTID, int& TargetObjID) const { GetRelation(7, 8, TargetTID, TargetObjID); }
    // The Cls_Project records that belong to this one.
    TObjectList GetAllProject() const { return GetAllRelated(4, 12, 13); }
};

} // namespace brisavent
