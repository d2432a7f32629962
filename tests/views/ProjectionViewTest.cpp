// The positioning picture of a surface, checked by its pixels: devices where the walls put them,
// in the device colour; the selected section in its colour; thumbnails without text; arrows by
// the blow directions.

#include "PictureTools.h"
#include "model/RoomFixture.h"

#include "Projection2D.h"
#include "SimProjection2D.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace brisavent::test {
namespace {

class ProjectionViewTest : public RoomFixture {
protected:
    // A 6 x 4 x 2.8 m room with a 2 x 2 grid of one-way ceiling diffusers.
    Cls_Room& CeilingRoom()
    {
        Cls_Room* room = NewRoom(6, 4, 2.8);
        Choose(*room, GK_Supply, kPlain, 1, 4, 2, 0, 600, 300);
        Build(*room, GK_Supply);
        return *room;
    }

    // Draws surface View of Room on a Width x Height picture.
    static QImage DrawSurface(Cls_Room& Room, int View, TProjectionView& ViewObj, QPainter& Painter, QImage& Image,
                              const Cls_Section* Selected = nullptr)
    {
        ViewObj.Reassign(&Painter);
        ViewObj.SetDimensions(Image.width(), Image.height());
        EXPECT_TRUE(ViewObj.DrawView(Room, View, Room.GetProjectionData(View), Cls_Room::GetProjectionStrings(View),
                                     Selected));
        return Image;
    }

    // The pixel of a point of the surface given upward (as the walls give positions).
    static QPoint Pixel(const TProjectionView& View, double X, double Y)
    {
        double px = 0;
        double py = 0;
        View.WorldToPixel(X, View.GetProjectionData().ProjHeight - Y, px, py);
        return {int(std::nearbyint(px)), int(std::nearbyint(py))};
    }
};

TEST_F(ProjectionViewTest, CeilingGridShowsEachDeviceWhereTheWallPutsIt)
{
    Cls_Room& room = CeilingRoom();
    QImage image = WhiteImage(800, 640);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TProjectionView view(&painter);
    DrawSurface(room, 0, view, painter, image);
    painter.end();

    const TDeviceInfo info = room.GetDeviceInfo(GK_Supply);
    const TDeviceList& devices = room.GetMainWall()->GetDevices(GK_Supply);
    ASSERT_EQ(devices.size(), 4u);
    const QRgb deviceColor = TColors::GetColor(20);
    const QRgb fill = TColors::GetColor(16);
    for (const auto& d : devices) {
        const double hx = (d->GetIsRotated() ? info.Width : info.Length) / 2;
        const double hy = (d->GetIsRotated() ? info.Length : info.Width) / 2;
        // The device's outline on its left and right edges; inside, off the arrow, its fill.
        const QPoint left = Pixel(view, d->GetX() - hx, d->GetY());
        const QPoint right = Pixel(view, d->GetX() + hx, d->GetY());
        EXPECT_GT(CountPixels(image, IsShadeOf(deviceColor), QRect(left - QPoint(1, 1), QSize(3, 3))), 0);
        EXPECT_GT(CountPixels(image, IsShadeOf(deviceColor), QRect(right - QPoint(1, 1), QSize(3, 3))), 0);
        EXPECT_TRUE(Near(image.pixel(Pixel(view, d->GetX() - hx / 2, d->GetY() + hy / 2)), fill)) << d->GetX();
    }
    // The comfort zone's middle, far from every device, has the comfort colour.
    EXPECT_TRUE(Near(image.pixel(Pixel(view, 3, 2)), TColors::GetColor(17)));
}

TEST_F(ProjectionViewTest, SelectedSectionIsDrawnInTomato)
{
    Cls_Room& room = CeilingRoom();
    const TSectionList& rows = room.GetMainWall()->GetRows(GK_Supply);
    ASSERT_EQ(rows.size(), 2u);
    QImage image = WhiteImage(800, 640);
    QPainter painter(&image);
    TProjectionView view(&painter);
    DrawSurface(room, 0, view, painter, image, rows[0].get());
    painter.end();
    // Halfway between the columns, away from the devices.
    const double between = (room.GetMainWall()->GetCols(GK_Supply)[0]->GetDistanceFromRefWall() +
                            room.GetMainWall()->GetCols(GK_Supply)[1]->GetDistanceFromRefWall()) / 2;
    EXPECT_TRUE(Near(image.pixel(Pixel(view, between, rows[0]->GetDistanceFromRefWall())), TSimpleView::Tomato));
    EXPECT_TRUE(IsShadeOf(TColors::GetColor(19))(image.pixel(Pixel(view, between, rows[1]->GetDistanceFromRefWall()))));
}

// Up to 180 px a picture is a thumbnail: no margins and no text. One pixel more brings both.
TEST_F(ProjectionViewTest, ThumbnailUpTo180Pixels)
{
    Cls_Room& room = CeilingRoom();
    for (const int width : {180, 181}) {
        QImage image = WhiteImage(width, 160);
        QPainter painter(&image);
        TProjectionView view(&painter);
        DrawSurface(room, 0, view, painter, image);
        painter.end();
        const int surfaceRight = int(std::ceil(view.GetOriginX() + 6 * view.GetScaleX()));
        const int surfaceBottom = int(std::ceil(view.GetOriginY() + 4 * view.GetScaleY()));
        const auto ink = [](QRgb p) { return qGray(p) < 100; };
        if (width == 180) {
            EXPECT_EQ(view.GetOriginX(), 0);
            EXPECT_EQ(view.GetOriginY(), 0);
            EXPECT_EQ(view.GetWorldAxisTick(), 0);
            EXPECT_EQ(CountPixels(image, ink, QRect(0, surfaceBottom + 2, width, 160)), 0);
            EXPECT_EQ(CountPixels(image, ink, QRect(surfaceRight + 2, 0, width, 160)), 0);
        } else {
            EXPECT_GT(view.GetOriginX(), 10);
            // The height marks stand in the left margin.
            EXPECT_GT(CountPixels(image, ink, QRect(0, 0, int(view.GetOriginX()) - 2, 160)), 5);
        }
    }
}

TEST_F(ProjectionViewTest, BitmapSizeReservesTheLegendOfASectionPicture)
{
    TSimProjectionView view(nullptr);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    view.CalcBitmapSize(800, 640, false, 6, 2.8, w1, h1);
    view.CalcBitmapSize(800, 640, true, 6, 2.8, w2, h2);
    const double extra = 2 * view.GetTextLineHeight() + view.GetCharWidthAt12();
    EXPECT_DOUBLE_EQ(view.GetLegendOffset(), extra); // the full legend is the default
    // A wide room: the width fills the picture, the height follows the scale.
    EXPECT_EQ(w1, w2);
    EXPECT_NEAR(h2 - h1, extra, 1.0);
    EXPECT_LE(w1, 800);
    EXPECT_LE(h2, 640);
    // A surface with no size fits nowhere.
    view.CalcBitmapSize(800, 640, false, 0, 2.8, w1, h1);
    EXPECT_EQ(w1, 0);
    EXPECT_EQ(h1, 0);
}

// Arrows by the device's blow directions, drawn about a device at the picture's centre.
TEST_F(ProjectionViewTest, BlowArrowsFollowTheDirections)
{
    struct Case {
        int Mounting, AngleCount, Directions;
        bool Rotated, Swapped;
        std::set<int> Arrows; // angles: 0 down the picture (−Y), 90 right, 180 up, 270 left
    } cases[] = {
        {6, 0, 1, false, false, {0}},       {6, 0, 2, false, false, {0, 180}},
        {6, 0, 3, false, false, {0, 90}},   {6, 0, 4, false, false, {0, 90, 270}},
        {6, 0, 5, false, false, {}},        {6, 0, 6, false, false, {}},
        {1, 2, 5, false, false, {0, 90}},   {1, 1, 2, false, false, {0}},
        {6, 0, 1, true, false, {90}},       {6, 0, 1, true, true, {270}},
    };
    for (const Case& c : cases) {
        QImage image = WhiteImage(200, 200);
        QPainter painter(&image);
        TProjectionView view(&painter);
        view.SetOriginX(100);
        view.SetOriginY(100);
        view.SetScaleX(100);
        view.SetScaleY(100);
        view.SetPenColor(0xFF000000);
        TDeviceInfo info;
        info.Mounting = c.Mounting;
        info.AngleCount = c.AngleCount;
        info.Directions = c.Directions;
        info.Width = 0.4; // radius 20 px: tips 32 px from the centre
        view.DrawBlowArrows(c.Rotated, c.Swapped, info, 0, 0);
        painter.end();
        const std::map<int, QPoint> tips{{0, {100, 128}}, {90, {128, 100}}, {180, {100, 72}}, {270, {72, 100}}};
        for (const auto& [angle, at] : tips) {
            const bool drawn = CountPixels(image, [](QRgb p) { return qGray(p) < 160; }, QRect(at - QPoint(1, 1), QSize(3, 3))) > 0;
            EXPECT_EQ(drawn, c.Arrows.count(angle) == 1)
                << "directions " << c.Directions << " angle " << angle << " mounting " << c.Mounting;
        }
    }
}

TEST_F(ProjectionViewTest, SlotDiffuserShowsItsSlotsAndBothArrows)
{
    QImage image = WhiteImage(300, 300);
    QPainter painter(&image);
    TProjectionView view(&painter);
    view.SetOriginX(150);
    view.SetOriginY(150);
    view.SetScaleX(100);
    view.SetScaleY(100);
    view.SetPenColor(0xFF000000);
    TDeviceInfo info;
    info.Slots = 3;
    info.Length = 1.2;
    info.Width = 0.4;
    info.SlotDistribution = Cls_SelSetting::EncodeSlotOrientation(3, 1);
    view.DrawSlotLines(false, false, info, 0, 0);
    painter.end();
    // Three lines across X at a spacing of width / 4, and arrows down (h) and up (h + 180).
    for (int i = 1; i <= 3; ++i)
        EXPECT_LT(qGray(image.pixel(120, 150 - 20 + i * 10)), 160) << i;
    EXPECT_LT(qGray(image.pixel(150, 150 + 30)), 160);
    EXPECT_LT(qGray(image.pixel(150, 150 - 30)), 160);
}

} // namespace
} // namespace brisavent::test
