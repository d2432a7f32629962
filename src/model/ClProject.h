#pragma once
// A project of a client.

#include "MetaData.h"

namespace brisavent {
class Cls_Client;
class Cls_Content;
class Cls_Image;

class Cls_Project : public TRepObject {
public:
    static constexpr int TID = 4;
    static constexpr int FieldCount = 18;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Project(int ObjID = 0) : TRepObject(TID, ObjID) {}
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
};

} // namespace brisavent
