// The occupant figure drawn on an image: its body, its measuring points in their colours, and the
// thumbnail form without texts.

#include "HumanFigure.h"
#include "PictureTools.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace brisavent::test {
namespace {

constexpr double kScale = 200; // pixels per metre
constexpr double kLeft = 0.5;  // the figure's left edge (m)
constexpr double kFloor = 1.9; // world Y of the floor (m)

QPoint PointPixel(const THumanFigure& Figure, int Index)
{
    const TZonePoint p = Figure.GetHumanPoints()[size_t(Index - 1)];
    const double a = Figure.GetHeightScale();
    return {int(std::nearbyint((kLeft + p.X * a) * kScale)), int(std::nearbyint((kFloor - p.Y * a) * kScale))};
}

QImage Draw(THumanFigure& Figure, bool ShowTexts)
{
    QImage image = WhiteImage(int(2 * kScale), int(2 * kScale));
    QPainter painter(&image);
    Figure.Reassign(&painter);
    Figure.SetParentSettings(0, 0, kScale);
    Figure.DrawFigure(kLeft, kFloor, nullptr, ShowTexts);
    Figure.Reassign(nullptr);
    return image;
}

TEST(HumanFigure, DrawsTheBodyAndEachPointInItsColour)
{
    THumanFigure figure(nullptr);
    figure.SetHeightScale(1.7);
    figure.SetHumanPoints(kDefaultHumanPoints);
    figure.SetSpeedAndTemp(2, 0.3, 22); // a jet reaches point 2
    const QImage image = Draw(figure, true);

    // The body is a light shadow of black; the legs stand on the floor.
    const QRgb body = image.pixel(int((kLeft + THumanFigure::CenterX) * kScale), int((kFloor - 1.0) * kScale));
    EXPECT_NEAR(qGray(body), 230, 6);
    EXPECT_EQ(image.pixel(int((kLeft + 0.1) * kScale), int((kFloor + 0.05) * kScale)), 0xFFFFFFFFu);

    for (int i = 1; i <= 5; ++i) {
        const QRgb expected = TColors::GetColor(i == 2 ? 25 : 24);
        EXPECT_TRUE(Near(image.pixel(PointPixel(figure, i)), expected, 20)) << i;
    }
    // Point 2 stands on the left edge: its label "P2" ends there, left of the figure.
    EXPECT_GT(CountPixels(image, IsShadeOf(TColors::GetColor(25), 0.5),
                          QRect(0, 0, int(kLeft * kScale) - 2, int(2 * kScale))), 10);
}

TEST(HumanFigure, ThumbnailHasSmallerDotsAndNoText)
{
    THumanFigure figure(nullptr);
    figure.SetHumanPoints(kDefaultHumanPoints);
    const QImage withTexts = Draw(figure, true);
    const QImage bare = Draw(figure, false);
    const auto marker = IsColor(TColors::GetColor(24), 40);
    // The labels and the larger dots: more marker-coloured pixels with texts.
    EXPECT_GT(CountPixels(withTexts, marker), 2 * CountPixels(bare, marker));
    // Nothing beside the figure without texts.
    EXPECT_EQ(CountPixels(bare, [](QRgb p) { return p != 0xFFFFFFFF; }, QRect(0, 0, int(kLeft * kScale) - 4, 400)), 0);
    EXPECT_GT(CountPixels(bare, marker), 0);
}

} // namespace
} // namespace brisavent::test
