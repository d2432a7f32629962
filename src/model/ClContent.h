#pragma once
// The content of a project: a complete project file.

#include "MetaData.h"

namespace brisavent {

class Cls_Content : public TRepObject {
public:
    static constexpr int TID = 1;
    static constexpr int FieldCount = 2;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Data = 1,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Content(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    const QByteArray* GetData() const { return GetVarBinaryVal(F_Data); }
    void SetData(const QByteArray* TheStream) { SetVarBinaryVal(F_Data, TheStream); }
};

} // namespace brisavent
