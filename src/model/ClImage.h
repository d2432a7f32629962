#pragma once
// A picture (PNG) with the size of the control it was stored from.

#include "MetaData.h"

#include <QImage>

namespace brisavent {

// Stands in for an image control on a screen: the picture it shows (null QImage = none) and the
// control's size on screen in pixels (used when a picture record is first made).
struct TImageControl {
    QImage Bitmap;
    double Width = 0;
    double Height = 0;
};

class Cls_Image : public TRepObject {
public:
    static constexpr int TID = 5;
    static constexpr int FieldCount = 4;

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Image(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    const QByteArray* GetImageData() const { return GetVarBinaryVal(1); }
    void SetImageData(const QByteArray* TheStream) { SetVarBinaryVal(1, TheStream); }
    int GetWidth() const { return GetIntegerVal(2); }
    void SetWidth(int TheVal) { SetIntegerVal(2, TheVal); }
    int GetHeight() const { return GetIntegerVal(3); }
    void SetHeight(int TheVal) { SetIntegerVal(3, TheVal); }

    // The control's picture, encoded as PNG, becomes the image data.
    void SaveImage(const TImageControl& TheImage);
    // The decoded picture into the control, or no picture when there is no data or it cannot be
    // decoded.
    void LoadImage(TImageControl& TheImage) const;
    // The decoded picture, or a null QImage.
    QImage GetBitmap() const;
};

} // namespace brisavent
