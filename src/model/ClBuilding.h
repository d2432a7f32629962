#pragma once
// A building of a simulation project.

#include "MetaData.h"

namespace brisavent {
class Cls_SimProject;

class Cls_Building : public TRepObject {
public:
    static constexpr int TID = 11;
    static constexpr int FieldCount = 4;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Building(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    void SetSimProject(const Cls_SimProject* TheObject);
    std::unique_ptr<Cls_SimProject> GetSimProject() const;
    void GetSimProjectRef(int& TargetTID, int& TargetObjID) const { GetRelation(2, 3, TargetTID, TargetObjID); }
    // The Cls_Floor records that belong to this one.
    TObjectList GetAllFloor() const { return GetAllRelated(12, 2, 3); }
};

} // namespace brisavent
