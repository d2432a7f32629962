#pragma once
// A user account, identified by e-mail.

#include "MetaData.h"

namespace brisavent {
class Cls_Image;

class Cls_User : public TRepObject {
public:
    static constexpr int TID = 2;
    static constexpr int FieldCount = 8;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_User(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    QString GetEmail() const { return GetUnicodeStringVal(2); }
    void SetEmail(const QString& TheVal) { SetUnicodeStringVal(2, TheVal); }
    QString GetTelephone() const { return GetUnicodeStringVal(3); }
    void SetTelephone(const QString& TheVal) { SetUnicodeStringVal(3, TheVal); }
    QString GetAddress() const { return GetUnicodeStringVal(4); }
    void SetAddress(const QString& TheVal) { SetUnicodeStringVal(4, TheVal); }
    int GetUserType() const { return GetIntegerVal(5); }
    void SetUserType(int TheVal) { SetIntegerVal(5, TheVal); }
    void SetImage(const Cls_Image* TheObject);
    std::unique_ptr<Cls_Image> GetImage() const;
    void GetImageRef(int& TargetTID, int& TargetObjID) const { GetRelation(6, 7, TargetTID, TargetObjID); }
    // The Cls_Client records that belong to this one.
    TObjectList GetAllClient() const { return GetAllRelated(0, 5, 6); }
};

} // namespace brisavent
