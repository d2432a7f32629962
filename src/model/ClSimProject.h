#pragma once
// The root record of a project file.

#include "MetaData.h"

namespace brisavent {

class Cls_SimProject : public TRepObject {
public:
    static constexpr int TID = 10;
    static constexpr int FieldCount = 2;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_SimProject(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    QString GetName() const { return GetUnicodeStringVal(1); }
    void SetName(const QString& TheVal) { SetUnicodeStringVal(1, TheVal); }
    // The Cls_Building records that belong to this one.
    TObjectList GetAllBuilding() const { return GetAllRelated(11, 2, 3); }
};

} // namespace brisavent
