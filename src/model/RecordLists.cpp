#include "RecordLists.h"

#include "ClImage.h"

#include <cmath>
#include <limits>

namespace brisavent::records {

TPendingRecords::~TPendingRecords()
{
    // Runs while an error is on its way to the caller: a failing delete must not replace it.
    for (auto& record : v_Records) {
        try {
            record->Delete();
        } catch (...) {
        }
    }
}

int UniqueNrOf(const QString& Name, const QString& Prefix, int InitNumber)
{
    const QString prefix = Prefix + QLatin1Char('_');
    if (!Name.startsWith(prefix))
        return InitNumber;
    // Nine decimal digits always fit an int.
    constexpr int MaxDigits = 9;
    int number = 0;
    int digits = 0;
    for (qsizetype i = prefix.size(); i < Name.size() && digits < MaxDigits; ++i, ++digits) {
        const char16_t c = Name.at(i).unicode();
        if (c < u'0' || c > u'9')
            break;
        number = number * 10 + int(c - u'0');
    }
    if (digits == 0)
        return InitNumber;
    return number >= InitNumber ? number : InitNumber;
}

QString DefNameOf(const QString& Prefix, int UniqueNr) { return Prefix + QLatin1Char('_') + QString::number(UniqueNr); }

namespace {
// A control size as a whole number of pixels (round half to even); 0 for a size that is no number
// or does not fit.
int ControlSize(double Value)
{
    if (!std::isfinite(Value))
        return 0;
    const double r = std::nearbyint(Value);
    if (r < 0 || r > double(std::numeric_limits<int>::max()))
        return 0;
    return int(r);
}
} // namespace

void StorePicture(std::unique_ptr<Cls_Image>& Pict, const TImageControl& TheImage)
{
    if (TheImage.Bitmap.width() != 0) {
        if (!Pict) {
            auto made = std::make_unique<Cls_Image>();
            made->SetWidth(ControlSize(TheImage.Width));
            made->SetHeight(ControlSize(TheImage.Height));
            made->Insert();
            Pict = std::move(made);
        }
        Pict->SaveImage(TheImage);
        Pict->Update();
    } else if (Pict) {
        Pict->Delete();
        Pict.reset();
    }
}

bool ShowPicture(const Cls_Image* Pict, TImageControl& TheImage)
{
    if (Pict)
        Pict->LoadImage(TheImage);
    else
        TheImage.Bitmap = QImage();
    return Pict && TheImage.Bitmap.width() != 0;
}

QImage PictureOrWhite(const Cls_Image* Pict)
{
    QImage bitmap = Pict ? Pict->GetBitmap() : QImage();
    if (bitmap.isNull()) {
        bitmap = QImage(1, 1, QImage::Format_ARGB32);
        bitmap.fill(QColor::fromRgba(0xFFFFFFFFu));
    }
    return bitmap;
}

std::unique_ptr<Cls_Image> NewPicture(const QByteArray* Data, int Width, int Height)
{
    if (!Data || Data->isEmpty())
        return nullptr;
    auto picture = std::make_unique<Cls_Image>();
    picture->SetWidth(Width);
    picture->SetHeight(Height);
    picture->SetImageData(Data);
    return picture;
}

std::unique_ptr<Cls_Image> CopyPicture(const Cls_Image& Source)
{
    auto copy = std::make_unique<Cls_Image>();
    copy->CopyData(Source, 1);
    copy->Insert();
    return copy;
}

} // namespace brisavent::records
