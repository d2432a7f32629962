#pragma once
// The 100 x 100 picture of a product.

#include "MetaData.h"

namespace brisavent {

class Cls_Photo100 : public TRepObject {
public:
    static constexpr int TID = 17;
    static constexpr int FieldCount = 2;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_Picture100x100 = 1,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Photo100(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    const QByteArray* GetPicture100x100() const { return GetVarBinaryVal(F_Picture100x100); }
    void SetPicture100x100(const QByteArray* TheStream) { SetVarBinaryVal(F_Picture100x100, TheStream); }
    // The Cls_Product records that belong to this one.
    TObjectList GetAllProduct() const { return GetAllRelated(16, 29, 30); }
};

} // namespace brisavent
