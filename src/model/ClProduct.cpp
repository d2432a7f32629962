/*
 * Implements the stored side of a catalogue range: the field table, the two object references, a
 * date-driven state that tags the loaded names, and a small photo decoded on demand. Each related
 * object is kept as a pair of integer columns, its class id and its object id, which the set/get
 * pairs write and read together. SetProductState must run before GetCatalogueSubCategory can strip
 * anything, because the appended marker is remembered only in v_StateMarker. GetSmallPhoto finds
 * its picture through TProductCatalogue, not through the reference fields, and keeps the decoded
 * image in the object.
 */
#include "ClProduct.h"

#include "MsgManager.h"

#include "ProductCatalogue.h"
#include "ClIndirectData.h"
#include "ClPhoto100.h"

#include <QBuffer>
#include <QImageReader>

namespace brisavent {

// SetMaxFields is called before any field is added; each Add call pairs a column name with its
// TField index, with 0 or an empty QString as the default.
void Cls_Product::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_GrillKind"), F_GrillKind, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Mounting"), F_Mounting, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_SubCategory"), F_SubCategory, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Range"), F_Range, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Category"), F_Category, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Industry"), F_Industry, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Tertiary"), F_Tertiary, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Hospital"), F_Hospital, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp3"), F_TertiaryApp3, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp5"), F_TertiaryApp5, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp1"), F_TertiaryApp1, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp4"), F_TertiaryApp4, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp2"), F_TertiaryApp2, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthMin"), F_LengthMin, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthMax"), F_LengthMax, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthMin"), F_WidthMin, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthMax"), F_WidthMax, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SizeMax"), F_SizeMax, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SizeMin"), F_SizeMin, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SlotMax"), F_SlotMax, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SlotMin"), F_SlotMin, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Size"), F_Size, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_SubCatItemID"), F_SubCatItemID, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_RangeItemID"), F_RangeItemID, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_FullItemID"), F_FullItemID, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_ValidFrom"), F_ValidFrom, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_ValidUntil"), F_ValidUntil, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Status"), F_Status, 0);
    // The photo reference is held as two columns: the class id (CLS_REF) and the object id
    // (OBJ_REF).
    TheTable.AddIntegerField(QStringLiteral("Fld_Photo100_CLS_REF"), F_Photo100_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Photo100_OBJ_REF"), F_Photo100_OBJ_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_IndirectData_CLS_REF"), F_IndirectData_CLS_REF, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_IndirectData_OBJ_REF"), F_IndirectData_OBJ_REF, 0);
}

// SetRelatedObject fills both reference columns from the given object; the getters return a
// caller-owned object through GetRelatedAs.
void Cls_Product::SetPhoto100(const Cls_Photo100* TheObject) { SetRelatedObject(F_Photo100_CLS_REF, F_Photo100_OBJ_REF, TheObject); }
std::unique_ptr<Cls_Photo100> Cls_Product::GetPhoto100() const { return GetRelatedAs<Cls_Photo100>(F_Photo100_CLS_REF, F_Photo100_OBJ_REF); }
void Cls_Product::SetIndirectData(const Cls_IndirectData* TheObject) { SetRelatedObject(F_IndirectData_CLS_REF, F_IndirectData_OBJ_REF, TheObject); }
std::unique_ptr<Cls_IndirectData> Cls_Product::GetIndirectData() const { return GetRelatedAs<Cls_IndirectData>(F_IndirectData_CLS_REF, F_IndirectData_OBJ_REF); }

// The ValidUntil test comes first, so a range whose ValidUntil lies before its ValidFrom counts as
// withdrawn, never as in test.
void Cls_Product::SetProductState(const QString& ToDayDB)
{
    // The message number of the suffix text; it stays 0 only on the active path, which returns
    // before using it.
    int marker = 0;
    if (ToDayDB > GetValidUntil()) {
        v_State = TProductState::Abolished;
        marker = 460; // "Old"
    } else if (ToDayDB < GetValidFrom()) {
        v_State = TProductState::InTest;
        marker = 461; // "New"
    } else {
        v_State = TProductState::Active;
        // An active range leaves its names and v_StateMarker as they were.
        return;
    }
    // The suffix is an underscore plus the translated message text; it is remembered so
    // GetCatalogueSubCategory can remove it again.
    v_StateMarker = QLatin1Char('_') + TBaseMsg::GetUnicodeString(marker);
    // Range and sub-category get the same suffix through the setters, so the field values held in
    // this object change.
    SetRange(GetRange() + v_StateMarker);
    SetSubCategory(GetSubCategory() + v_StateMarker);
}

QString Cls_Product::GetCatalogueSubCategory() const
{
    const QString name = GetSubCategory();
    // The marker is removed only when one was set and the name still ends with it. With a
    // four-character marker such as "_Old", "Grille_Old" loses its last 4 characters and becomes
    // "Grille".
    return !v_StateMarker.isEmpty() && name.endsWith(v_StateMarker) ? name.chopped(v_StateMarker.size()) : name;
}

const QImage* Cls_Product::GetSmallPhoto() const
{
    // While no image has been decoded, each call repeats the catalogue lookup, so a photo missing
    // earlier can still be picked up later.
    if (v_SmallPhoto.isNull()) {
        const Cls_Photo100* photo = TProductCatalogue::GetPhoto100(*this);
        const QByteArray* stream = photo ? photo->GetPicture100x100() : nullptr;
        if (!stream || stream->isEmpty())
            return nullptr;
        // The bytes are copied because QBuffer wraps a non-const QByteArray and the stream is
        // const.
        QByteArray bytes = *stream;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The stream comes from the server: a picture that claims to be huge is not decoded.
        const QSize size = reader.size();
        // QImageReader::size() reads only the header; an invalid size, as for an unsupported
        // stream, also gives null. A 1200 x 80 picture is refused because its width exceeds
        // MaxPhotoSide (1000).
        if (!size.isValid() || size.width() > MaxPhotoSide || size.height() > MaxPhotoSide)
            return nullptr;
        // A failed decode leaves the image null, so this call returns null below and the next call
        // tries again.
        v_SmallPhoto = reader.read();
    }
    // The pointer refers to the cached member and stays valid as long as this object does.
    return v_SmallPhoto.isNull() ? nullptr : &v_SmallPhoto;
}

} // namespace brisavent
