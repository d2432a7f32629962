#pragma once
// A translated catalogue text.

#include "MetaData.h"

namespace brisavent {

class Cls_Translation : public TRepObject {
public:
    static constexpr int TID = 14;
    static constexpr int FieldCount = 4;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Translation(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetItemID() const { return GetIntegerVal(1); }
    void SetItemID(int TheVal) { SetIntegerVal(1, TheVal); }
    QString GetLangID() const { return GetUnicodeStringVal(2); }
    void SetLangID(const QString& TheVal) { SetUnicodeStringVal(2, TheVal); }
    QString GetText() const { return GetUnicodeStringVal(3); }
    void SetText(const QString& TheVal) { SetUnicodeStringVal(3, TheVal); }
};

} // namespace brisavent
