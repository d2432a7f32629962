#include "ClProduct.h"

#include "MsgManager.h"

#include "ProductCatalogue.h"
#include "ClIndirectData.h"
#include "ClPhoto100.h"

#include <QBuffer>
#include <QImageReader>

namespace brisavent {

void Cls_Product::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), 0, 0, true);
    TheTable.AddIntegerField(QStringLiteral("Fld_GrillKind"), 1, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Mounting"), 2, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_SubCategory"), 3, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Range"), 4, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Category"), 5, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Industry"), 6, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Tertiary"), 7, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Hospital"), 8, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp3"), 9, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp5"), 10, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp1"), 11, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp4"), 12, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_TertiaryApp2"), 13, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthMin"), 14, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_LengthMax"), 15, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthMin"), 16, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_WidthMax"), 17, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SizeMax"), 18, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SizeMin"), 19, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SlotMax"), 20, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_SlotMin"), 21, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_Size"), 22, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_SubCatItemID"), 23, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_RangeItemID"), 24, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_FullItemID"), 25, 0);
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_ValidFrom"), 26, QString());
    TheTable.AddUnicodeStringField(QStringLiteral("Fld_ValidUntil"), 27, QString());
    TheTable.AddIntegerField(QStringLiteral("Fld_Status"), 28, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Photo100_CLS_REF"), 29, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Photo100_OBJ_REF"), 30, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_IndirectData_CLS_REF"), 31, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_IndirectData_OBJ_REF"), 32, 0);
}

void Cls_Product::SetPhoto100(const Cls_Photo100* TheObject) { SetRelatedObject(29, 30, TheObject); }
std::unique_ptr<Cls_Photo100> Cls_Product::GetPhoto100() const { return GetRelatedAs<Cls_Photo100>(29, 30); }
void Cls_Product::SetIndirectData(const Cls_IndirectData* TheObject) { SetRelatedObject(31, 32, TheObject); }
std::unique_ptr<Cls_IndirectData> Cls_Product::GetIndirectData() const { return GetRelatedAs<Cls_IndirectData>(31, 32); }

void Cls_Product::SetProductState(const QString& ToDayDB)
{
    int marker = 0;
    if (ToDayDB > GetValidUntil()) {
        v_State = TProductState::Abolished;
        marker = 460; // "Old"
    } else if (ToDayDB < GetValidFrom()) {
        v_State = TProductState::InTest;
        marker = 461; // "New"
    } else {
        v_State = TProductState::Active;
        return;
    }
    v_StateMarker = QLatin1Char('_') + TBaseMsg::GetUnicodeString(marker);
    SetRange(GetRange() + v_StateMarker);
    SetSubCategory(GetSubCategory() + v_StateMarker);
}

QString Cls_Product::GetCatalogueSubCategory() const
{
    const QString name = GetSubCategory();
    return !v_StateMarker.isEmpty() && name.endsWith(v_StateMarker) ? name.chopped(v_StateMarker.size()) : name;
}

const QImage* Cls_Product::GetSmallPhoto() const
{
    if (v_SmallPhoto.isNull()) {
        const Cls_Photo100* photo = TProductCatalogue::GetPhoto100(*this);
        const QByteArray* stream = photo ? photo->GetPicture100x100() : nullptr;
        if (!stream || stream->isEmpty())
            return nullptr;
        QByteArray bytes = *stream;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The stream comes from the server: a picture that claims to be huge is not decoded.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > MaxPhotoSide || size.height() > MaxPhotoSide)
            return nullptr;
        v_SmallPhoto = reader.read();
    }
    return v_SmallPhoto.isNull() ? nullptr : &v_SmallPhoto;
}

} // namespace brisavent
