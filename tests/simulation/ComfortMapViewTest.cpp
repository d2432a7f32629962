// The comfort map picture: the colours stand where the field's points are, the plan maps pixels
// back to the room, the worst point of the height is the one marked, and hover texts exist only
// inside the comfort box.

#include "ComfortField.h"
#include "ComfortMapView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

// A 4 x 4 m room, comfort box 0.1 .. 3.9 m, one cold round jet along X at 0.1 m and Z = 1 m.
TComfortField JetField()
{
    TComfortInput in;
    in.RoomWidth = in.RoomDepth = 4;
    in.RoomHeight = 3;
    in.X0 = in.Z0 = 0.1;
    in.X1 = in.Z1 = 3.9;
    in.RoomTemp = 26;
    TComfortFamily f;
    f.Section = 3;
    TComfortPath path;
    for (int k = 0; k <= 40; ++k)
        path.push_back({0.1 * k, 0.1, 0.6, 22, 0.2, 0.6});
    f.Paths.push_back(path);
    f.ALo = -1;
    f.AHi = 5;
    f.HLo = -1;
    f.HHi = 1;
    f.MaxReach = 0.6;
    TComfortPlacement p;
    p.Across = 1.0;
    f.Placements.push_back(p);
    in.Families.push_back(f);
    TComfortSettings s;
    s.Heights = {0.1, 1.1};
    return TComfortField::Compute(in, s);
}

} // namespace

TEST(ComfortMapView, ColoursStandWhereThePointsAre)
{
    const TComfortField field = JetField();
    QImage image(800, 640, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TComfortMapView view(field, TComfortQuantity::DraughtRate, 0.1);
    view.Draw(painter, QRectF(0, 0, 800, 640));
    painter.end();
    const TComfortMapView::TScale scale = TComfortMapView::ScaleOf(field, TComfortQuantity::DraughtRate);
    // On the jet (away from the worst point's mark) the draught colour of the point, in still air
    // the colour of its small draught rate.
    for (const auto& [x, z] : {std::pair{3.0, 1.0}, std::pair{2.0, 3.0}}) {
        const QPointF px = view.PixelOf(x, z);
        const QColor drawn = image.pixelColor(px.toPoint());
        const QColor expected = QColor(TComfortMapView::ColorOf(scale, field.Near(0, x, z).Draught));
        EXPECT_NEAR(drawn.red(), expected.red(), 25) << x << " " << z;
        EXPECT_NEAR(drawn.green(), expected.green(), 25) << x << " " << z;
        EXPECT_NEAR(drawn.blue(), expected.blue(), 25) << x << " " << z;
    }
    EXPECT_NE(image.pixel(view.PixelOf(3.0, 1.0).toPoint()), image.pixel(view.PixelOf(2.0, 3.0).toPoint()));
    // Pixels map back to the plan.
    double x = 0, z = 0;
    ASSERT_TRUE(view.PlanPoint(view.PixelOf(1.25, 3.5), x, z));
    EXPECT_NEAR(x, 1.25, 1e-9);
    EXPECT_NEAR(z, 3.5, 1e-9);
    EXPECT_FALSE(view.PlanPoint(QPointF(799, 639), x, z));
    EXPECT_FALSE(view.PointText(1.0, 1.0).isEmpty());
    EXPECT_TRUE(view.PointText(0.05, 1.0).isEmpty()); // between the wall and the comfort box
}

TEST(ComfortMapView, TheWorstPointIsTheHeightsOwn)
{
    const TComfortField field = JetField();
    const TComfortWorst ankle = TComfortMapView(field, TComfortQuantity::Velocity, 0.1).WorstOfHeight();
    ASSERT_TRUE(ankle.Set);
    EXPECT_NEAR(ankle.Z, 1.0, 0.11);
    EXPECT_NEAR(ankle.Value, 0.6, 0.05);
    // At the head the jet is out of reach: the worst is still air.
    const TComfortWorst head = TComfortMapView(field, TComfortQuantity::Velocity, 1.0).WorstOfHeight();
    ASSERT_TRUE(head.Set);
    EXPECT_NEAR(head.Height, 1.1, 1e-9);
    EXPECT_LT(head.Value, 0.1);
    // An empty field draws an empty room and marks nothing.
    const TComfortField empty = TComfortField::Compute(TComfortInput{}, TComfortSettings{});
    EXPECT_FALSE(TComfortMapView(empty, TComfortQuantity::Pmv, 1.1).WorstOfHeight().Set);
    EXPECT_FALSE(TComfortMapView::Picture(empty, TComfortQuantity::Pmv, 1.1, QSize(200, 100)).isNull());
}
