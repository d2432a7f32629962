/*
 * Stores a control's picture as PNG bytes and decodes those bytes back, using Qt's image reader
 * and writer over in-memory buffers.
 */
#include "ClImage.h"
#include "MessageIds.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace brisavent {

void Cls_Image::Initialize(TMetaTable& TheTable, int FieldCount)
{
    TheTable.SetMaxFields(FieldCount);
    TheTable.AddIntegerField(QStringLiteral("Fld_ID"), F_ID, 0, true);
    TheTable.AddVarBinaryField(QStringLiteral("Fld_ImageData"), F_ImageData);
    TheTable.AddIntegerField(QStringLiteral("Fld_Width"), F_Width, 0);
    TheTable.AddIntegerField(QStringLiteral("Fld_Height"), F_Height, 0);
}

void Cls_Image::SaveImage(const TImageControl& TheImage)
{
    // A null picture clears the image data instead of writing an empty PNG.
    if (TheImage.Bitmap.isNull()) {
        SetImageData(nullptr);
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    // A failed encoding raises a database exception before SetImageData, so the stored data is
    // left unchanged.
    if (!writer.write(TheImage.Bitmap))
        TMetaDBException::MetaRaise(msg::DatabaseFilenameCannotOpenFor65, QStringLiteral("ActiveUser"), QStringLiteral("Tbl_Image"));
    SetImageData(&bytes);
}

QImage Cls_Image::GetBitmap() const
{
    const QByteArray* data = GetImageData();
    if (!data || data->isEmpty())
        return {};
    // The bytes come from the server or an exchange file: only PNG is decoded, and the reader's
    // allocation limit refuses pictures too large to hold.
    QByteArray bytes = *data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // The content is not sniffed: bytes that are not PNG fail to read and give a null image.
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

void Cls_Image::LoadImage(TImageControl& TheImage) const { TheImage.Bitmap = GetBitmap(); }

} // namespace brisavent
