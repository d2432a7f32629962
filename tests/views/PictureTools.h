#pragma once
// Looking at pictures in tests: blank images, counting pixels, where the ink is.

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <functional>

namespace brisavent::test {

inline QImage WhiteImage(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Pixels of Area (the whole image when empty) for which Test holds.
inline int CountPixels(const QImage& Image, const std::function<bool(QRgb)>& Test, QRect Area = {})
{
    if (Area.isEmpty())
        Area = Image.rect();
    Area &= Image.rect();
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            n += Test(Image.pixel(x, y)) ? 1 : 0;
    return n;
}

// Within Tolerance of the colour on each channel (antialiased edges aside).
inline bool Near(QRgb Pixel, QRgb Color, int Tolerance = 8)
{
    return std::abs(qRed(Pixel) - qRed(Color)) <= Tolerance && std::abs(qGreen(Pixel) - qGreen(Color)) <= Tolerance &&
           std::abs(qBlue(Pixel) - qBlue(Color)) <= Tolerance;
}

inline std::function<bool(QRgb)> IsColor(QRgb Color, int Tolerance = 8)
{
    return [Color, Tolerance](QRgb p) { return Near(p, Color, Tolerance); };
}

// The pixel is the colour laid over white at an opacity of at least MinAlpha, as the thin,
// antialiased lines of a picture are.
inline std::function<bool(QRgb)> IsShadeOf(QRgb Color, double MinAlpha = 0.3, int Tolerance = 14)
{
    return [=](QRgb p) {
        const int c[3] = {qRed(Color), qGreen(Color), qBlue(Color)};
        const int v[3] = {qRed(p), qGreen(p), qBlue(p)};
        int widest = 0;
        for (int i = 1; i < 3; ++i)
            if (255 - c[i] > 255 - c[widest])
                widest = i;
        if (255 - c[widest] < 40)
            return false; // too near white to tell
        const double alpha = double(255 - v[widest]) / (255 - c[widest]);
        if (alpha < MinAlpha || alpha > 1.1)
            return false;
        for (int i = 0; i < 3; ++i)
            if (std::abs(v[i] - (alpha * c[i] + (1 - alpha) * 255)) > Tolerance)
                return false;
        return true;
    };
}

// The bounding box of every pixel darker than mid-grey.
inline QRect InkBounds(const QImage& Image)
{
    QRect r;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qGray(Image.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace brisavent::test
