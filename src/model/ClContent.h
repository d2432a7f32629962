#pragma once
// The content of a project: a complete project file.

#include "MetaData.h"

namespace brisavent {

class Cls_Content : public TRepObject {
public:
    static constexpr int TID = 1;
    static constexpr int FieldCount = 2;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Content(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    const QByteArray* GetData() const { return GetVarBinaryVal(1); }
    void SetData(const QByteArray* TheStream) { SetVarBinaryVal(1, TheStream); }
};

} // namespace brisavent
