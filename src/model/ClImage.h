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
    // The fields by index, as declared in Initialize and stored ("Fld_" and the name).
    enum TField : int {
        F_ID = 0, F_ImageData = 1, F_Width = 2, F_Height = 3,
    };

    // 0: a new object at its initial values; above 0: the stored object; below 0: an empty shell.
    explicit Cls_Image(int ObjID = 0) : TRepObject(TID, ObjID) {}
    int GetTID() const override { return TID; }
    // Declares the fields in index order.
    static void Initialize(TMetaTable& TheTable, int FieldCount);

    const QByteArray* GetImageData() const { return GetVarBinaryVal(F_ImageData); }
    void SetImageData(const QByteArray* TheStream) { SetVarBinaryVal(F_ImageData, TheStream); }
    int GetWidth() const { return GetIntegerVal(F_Width); }
    void SetWidth(int TheVal) { SetIntegerVal(F_Width, TheVal); }
    int GetHeight() const { return GetIntegerVal(F_Height); }
    void SetHeight(int TheVal) { SetIntegerVal(F_Height, TheVal); }

    // The control's picture, encoded as PNG, becomes the image data.
    void SaveImage(const TImageControl& TheImage);
    // The decoded picture into the control, or no picture when there is no data or it cannot be
    // decoded.
    void LoadImage(TImageControl& TheImage) const;
    // The decoded picture, or a null QImage.
    QImage GetBitmap() const;
};

} // namespace brisavent
