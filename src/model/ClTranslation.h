#pragma once
// A translated catalogue text.

#include "MetaData.h"

namespace brisavent {

class Cls_Translation : public TRepObject {
public:
    static constexpr int TID = 14;
    static constexpr int FieldCount = 4;
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_ItemID = 1, F_LangID = 2, F_Text = 3,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Translation(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    int GetItemID() const { return GetIntegerVal(F_ItemID); }
    void SetItemID(int TheVal) { SetIntegerVal(F_ItemID, TheVal); }
    QString GetLangID() const { return GetUnicodeStringVal(F_LangID); }
    void SetLangID(const QString& TheVal) { SetUnicodeStringVal(F_LangID, TheVal); }
    QString GetText() const { return GetUnicodeStringVal(F_Text); }
    void SetText(const QString& TheVal) { SetUnicodeStringVal(F_Text, TheVal); }
};

} // namespace brisavent
