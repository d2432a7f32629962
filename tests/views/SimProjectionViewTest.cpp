// The section picture: contour bands in their order and colours, the legend, the record of what
// it draws, and the occupant figure's hit tests and dragging.

#include "MsgManager.h"
#include "PictureTools.h"
#include "model/RoomFixture.h"

#include "SimProjection2D.h"
#include "ZoneOutline.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace brisavent::test {
namespace {

// A zone whose four contours are bands of growing half-thickness about a horizontal centre line.
class TBandZone : public TSectionZone {
public:
    TBandZone(double X1, double X2, double CenterY, std::array<double, 4> HalfWidths, std::array<double, 4> Velocities,
              bool* Destroyed = nullptr)
        : v_Velocities(Velocities), v_Destroyed(Destroyed)
    {
        for (size_t k = 0; k < 4; ++k)
            for (double x = X1; x <= X2 + 1e-9; x += 0.1) {
                v_Sides[k][0].push_back({x, CenterY + HalfWidths[k]});
                v_Sides[k][1].push_back({x, CenterY - HalfWidths[k]});
            }
    }
    ~TBandZone() override
    {
        if (v_Destroyed)
            *v_Destroyed = true;
    }
    TContourOutline GetContour(int Index) const override
    {
        const size_t k = size_t(Index - 1);
        return {v_Velocities[k], &v_Sides[k][0], &v_Sides[k][1]};
    }
    std::vector<const TSectionZone*> GetSecZone1() const override { return {}; }
    std::vector<const TSectionZone*> GetSecZone2() const override { return {}; }

private:
    std::array<double, 4> v_Velocities;
    std::array<std::array<std::vector<TZonePoint>, 2>, 4> v_Sides;
    bool* v_Destroyed;
};

constexpr TSimColors kColors{0xFF0000C0, 0xFF00A000, 0xFFC0A000, 0xFFC000C0};

class SimProjectionViewTest : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        v_Room = NewRoom(6, 4, 2.8);
        Choose(*v_Room, GK_Supply, kThreeWay, 1, 2, 1, 0, 600, 300);
        Build(*v_Room, GK_Supply);
        v_Setting = v_Room->FindSimSetting(3, true, true);
        ASSERT_NE(v_Setting, nullptr);
    }

    // A cold jet under the ceiling, 0.2 m below it, from x = 0.5 to 4 m.
    static std::unique_ptr<TSectionZone> CeilingJet(std::array<double, 4> Velocities = {1.0, 0.5, 0.25, 0.12},
                                                    bool* Destroyed = nullptr)
    {
        return std::make_unique<TBandZone>(0.5, 4.0, 2.6, std::array<double, 4>{0.03, 0.08, 0.13, 0.18}, Velocities,
                                           Destroyed);
    }

    QImage Draw(TSimProjectionView& View, TSimData& Data, bool AddLegend, int Width = 800, int Height = 500)
    {
        QImage image = WhiteImage(Width, Height);
        QPainter painter(&image);
        View.Reassign(&painter);
        View.SetDimensions(Width, Height);
        const TProjectionData projection = v_Room->GetProjectionData(3);
        View.SetupHumanFigure(*v_Setting, projection, Data.Human);
        EXPECT_TRUE(View.DrawView(*v_Room, 3, *v_Setting, projection, Cls_Room::GetProjectionStrings(3), Data, kColors,
                                  AddLegend, false));
        View.Reassign(nullptr);
        return image;
    }

    QPointF PixelF(const TSimProjectionView& View, double X, double Y) const
    {
        double px = 0;
        double py = 0;
        View.WorldToPixel(X, 2.8 - Y, px, py);
        return {px, py};
    }
    QPoint Pixel(const TSimProjectionView& View, double X, double Y) const { return PixelF(View, X, Y).toPoint(); }

    Cls_Room* v_Room = nullptr;
    Cls_SimSetting* v_Setting = nullptr;
};

// Contour 4 is drawn first and contour 1 last: each inner band lies over the outer ones.
TEST_F(SimProjectionViewTest, ContourBandsBelowTheCeilingInnermostOnTop)
{
    TSimProjectionView view(nullptr);
    TSimData data;
    data.Zones.push_back(CeilingJet());
    const QImage image = Draw(view, data, true);
    const double x = 2.0;
    EXPECT_TRUE(Near(image.pixel(Pixel(view, x, 2.6)), kColors[0])) << "centre line";
    EXPECT_TRUE(Near(image.pixel(Pixel(view, x, 2.6 - 0.055)), kColors[1])) << "band 2";
    EXPECT_TRUE(Near(image.pixel(Pixel(view, x, 2.6 + 0.105)), kColors[2])) << "band 3";
    EXPECT_TRUE(Near(image.pixel(Pixel(view, x, 2.6 - 0.155)), kColors[3])) << "band 4";
    // Nothing of the jet outside its bands.
    EXPECT_FALSE(Near(image.pixel(Pixel(view, x, 2.6 - 0.3)), kColors[3]));
    EXPECT_FALSE(Near(image.pixel(Pixel(view, 4.5, 2.6)), kColors[0]));
}

// The second legend row lists the four contour values, each behind a square of its colour, below
// the picture; without zones the legend has only its heading.
TEST_F(SimProjectionViewTest, LegendListsTheContourValues)
{
    TSimProjectionView view(nullptr);
    TSimData data;
    data.Zones.push_back(CeilingJet());
    QImage image = Draw(view, data, true);
    const int below = Pixel(view, 0, 0).y() + 2 * int(view.GetTextLineHeight());
    const QRect legend(0, below, image.width(), image.height() - below);
    for (QRgb c : kColors)
        EXPECT_GT(CountPixels(image, IsColor(c), legend), 20) << std::hex << c;

    TSimData empty;
    image = Draw(view, empty, true);
    for (QRgb c : kColors)
        EXPECT_EQ(CountPixels(image, IsColor(c)), 0) << std::hex << c;
}

// In a narrow picture the legend's items wrap onto a further row, which the picture reserves,
// instead of running off its right edge.
TEST_F(SimProjectionViewTest, LegendWrapsToThePictureWidth)
{
    // The rows of the two markers' circles and the ink at the right edge below the abscissa.
    struct TLegend {
        double HumanRow = -1, ComfortRow = -1;
        int EdgeInk = 0;
    };
    const auto legend = [this](int Width) {
        TSimProjectionView view(nullptr);
        TSimData data;
        data.Zones.push_back(CeilingJet());
        const QImage image = Draw(view, data, false, Width, 500);
        if (!qEnvironmentVariableIsEmpty("BRISAVENT_TEST_PICTURES"))
            image.save(qEnvironmentVariable("BRISAVENT_TEST_PICTURES") + QStringLiteral("/legend-%1.png").arg(Width));
        const int below = Pixel(view, 0, 0).y() + int(view.GetTextLineHeight() + view.GetCharWidthAt12()) + 2;
        const QRect area(0, below, Width, 500 - below);
        auto row = [&](TColor Color) {
            double sum = 0;
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = 0; x < Width; ++x)
                    if (image.pixel(x, y) == Color) {
                        sum += y;
                        ++n;
                    }
            return n > 0 ? sum / n : -1;
        };
        TLegend l;
        l.HumanRow = row(TColors::GetColor(TSimpleView::CL_HumanMarker));
        l.ComfortRow = row(TColors::GetColor(TSimpleView::CL_Marker));
        l.EdgeInk = CountPixels(image, [](QRgb c) { return qGray(c) < 128; }, QRect(Width - 4, below, 4, 500 - below));
        return l;
    };
    // The legend's texts, in English.
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    struct TRestore {
        ~TRestore() { TBaseMsg::SetLoadFunction(nullptr); }
    } restore;
    const TLegend wide = legend(1000);
    ASSERT_GT(wide.HumanRow, 0);
    ASSERT_GT(wide.ComfortRow, 0);
    EXPECT_NEAR(wide.ComfortRow, wide.HumanRow, 1);
    EXPECT_EQ(wide.EdgeInk, 0);
    const TLegend narrow = legend(420);
    ASSERT_GT(narrow.HumanRow, 0);
    EXPECT_GT(narrow.ComfortRow, narrow.HumanRow + 8); // the second item on the next row
    EXPECT_EQ(narrow.EdgeInk, 0);
}

TEST_F(SimProjectionViewTest, UnusedContourIsNotDrawnAndOutlinesReplaceBands)
{
    TSimProjectionView view(nullptr);
    TSimData data;
    data.Zones.push_back(CeilingJet({1.0, 0.5, 0.25, 0}));
    QImage image = Draw(view, data, true);
    EXPECT_EQ(CountPixels(image, IsColor(kColors[3])), 0);

    view.ToggleContourFill();
    image = Draw(view, data, false);
    EXPECT_FALSE(Near(image.pixel(Pixel(view, 2.0, 2.6)), kColors[0])); // the band's inside stays empty
    EXPECT_GT(CountPixels(image, IsColor(kColors[0], 40)), 50);          // its outline is there
    view.ToggleContourFill();
    EXPECT_TRUE(view.GetContourFill());
}

TEST_F(SimProjectionViewTest, ClearSimDataFreesTheZonesAndLetsTheFigureGo)
{
    TSimProjectionView view(nullptr);
    TSimData data;
    TSimProjectionView::GetInitialSimData(data);
    bool destroyed = false;
    data.Zones.push_back(CeilingJet({1, 0.5, 0.25, 0.12}, &destroyed));
    TSimProjectionView::GetSectionDevices(*v_Room, 3, data);
    EXPECT_EQ(data.Diffusers.size(), 2u);
    view.SetupHumanFigure(*v_Setting, v_Room->GetProjectionData(3), data.Human);
    EXPECT_EQ(data.Human, &view.GetHuman());
    TSimProjectionView::ClearSimData(data);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(data.Zones.empty() && data.Diffusers.empty() && data.SpeedData.empty());
    EXPECT_EQ(data.Human, nullptr);
    EXPECT_EQ(v_Room->GetMainWall()->GetDevices(GK_Supply).size(), 2u); // the room keeps its devices
}

// Labels asked for on top of each other and of the occupant are spread out: no two texts of the
// picture overlap, and none covers the occupant, whose own values move beside it.
TEST_F(SimProjectionViewTest, LabelsStayClearOfEachOtherAndOfTheOccupant)
{
    TSimProjectionView view(nullptr);
    TSimData data;
    Draw(view, data, true);
    const double x = v_Setting->GetHumanPos();
    const double width = view.GetHuman().GetHumanWidth();
    for (int i = 0; i < 6; ++i)
        data.SpeedData.push_back({LT_CenterComfort, AlignLeading, 0.31 + 0.01 * i, 22.5, {x + width / 2 + 0.02 * i, 1.2}});
    Draw(view, data, true);
    const std::vector<QRectF>& texts = view.PlacedLabels().Texts();
    ASSERT_GE(texts.size(), 6u + 3u); // the six labels, the occupant's average and its two sound levels
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].intersects(texts[j])) << i << " " << j;
    const QRectF figure = QRectF(PixelF(view, x, v_Setting->GetHumanSize()), PixelF(view, x + width, 0)).normalized();
    for (const QRectF& text : texts)
        EXPECT_FALSE(text.intersects(figure));
    TSimProjectionView::ClearSimData(data);
}

// A label over a jet stands on a light halo: white around its letters within the jet's colour.
TEST_F(SimProjectionViewTest, ALabelOverAJetReadsOnAHalo)
{
    TSimProjectionView view(nullptr);
    TSimData data;
    data.Zones.push_back(CeilingJet());
    data.SpeedData.push_back({LT_CenterComfort, AlignLeading, 0.31, 22.5, {2.0, 2.62}});
    const QImage image = Draw(view, data, false);
    ASSERT_FALSE(view.PlacedLabels().Texts().empty());
    const QRectF jet(PixelF(view, 0.5, 2.78), PixelF(view, 4.0, 2.42));
    QRect area;
    for (const QRectF& text : view.PlacedLabels().Texts())
        if (jet.normalized().contains(text))
            area = text.toAlignedRect();
    ASSERT_FALSE(area.isNull()) << "the label stays on the jet";
    if (!qEnvironmentVariableIsEmpty("BRISAVENT_TEST_PICTURES"))
        image.save(qEnvironmentVariable("BRISAVENT_TEST_PICTURES") + QStringLiteral("/label-halo.png"));
    EXPECT_GT(CountPixels(image, [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }, area), 10)
        << "the halo";
    TSimProjectionView::ClearSimData(data);
}

TEST(LabelPlacer, AFreePlaceIsKeptATakenOneGivesWay)
{
    TLabelPlacer placer;
    placer.Reset(QRectF(0, 0, 400, 300));
    placer.Occupy(QRectF(100, 100, 40, 80)); // the occupant
    const QRectF asked(90, 120, 60, 14);
    struct Case {
        const char* What;
        QRectF Wanted;
        bool Moved;
    };
    const Case cases[] = {
        {"free", QRectF(200, 20, 60, 14), false},
        {"on the occupant", asked, true},
        {"on the text before", QRectF(205, 25, 60, 14), true},
        {"past the picture's edge, asked for inside", QRectF(360, 20, 30, 14), false},
    };
    for (const Case& c : cases) {
        const TLabelPlacer::TPlace place = placer.Place(c.Wanted);
        EXPECT_EQ(place.Rect != c.Wanted, c.Moved) << c.What;
        EXPECT_EQ(place.Rect.size(), c.Wanted.size()) << c.What;
        EXPECT_TRUE(QRectF(0, 0, 400, 300).contains(place.Rect)) << c.What;
    }
    // A crowd at one point: every text finds a place of its own, the far ones with a leader.
    bool leader = false;
    for (int i = 0; i < 30; ++i)
        leader = placer.Place(asked).Leader || leader;
    EXPECT_TRUE(leader);
    const std::vector<QRectF>& texts = placer.Texts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].intersects(texts[j])) << i << " " << j;
}

TEST_F(SimProjectionViewTest, LowVelocityLabelsReadBelowStillAir)
{
    EXPECT_EQ(TSimProjectionView::LabelVelocity(0.03), QStringLiteral("<") + TSimpleView::VelocityText(0.05));
    EXPECT_EQ(TSimProjectionView::LabelVelocity(0.31), TSimpleView::VelocityText(0.31));
}

// The figure may be dragged within the comfort zone, up to its very edges (a left edge at 0 is
// a position like any other); a move beyond them is refused and a press beside it misses.
TEST_F(SimProjectionViewTest, FigureIsDraggedWithinTheComfortZone)
{
    Cls_Room* room = NewRoom(6, 4, 2.8, 0.0);
    Choose(*room, GK_Supply, kThreeWay, 1, 2, 1, 0, 600, 300);
    Build(*room, GK_Supply);
    v_Room = room;
    v_Setting = room->FindSimSetting(3, true, true);
    v_Setting->SetHumanPos(1.0);
    TSimProjectionView view(nullptr);
    TSimData data;
    Draw(view, data, false);
    const double width = view.GetHuman().GetHumanWidth();

    const QPointF onFigure = PixelF(view, 1.0 + width / 2, 1.0);
    const std::optional<double> pressed = view.IsInHumanFigure(onFigure.x(), onFigure.y(), 1.0);
    ASSERT_TRUE(pressed.has_value());
    EXPECT_NEAR(*pressed, 1.0 + width / 2, 0.01);
    const QPointF beside = PixelF(view, 1.0 + width + 0.2, 1.0);
    EXPECT_FALSE(view.IsInHumanFigure(beside.x(), beside.y(), 1.0).has_value());

    double wx = 0;
    const QPointF toLeftWall = PixelF(view, *pressed - 1.0, 1.0);
    const std::optional<double> moved = view.MoveHumanFigure(toLeftWall.x(), toLeftWall.y(), *pressed, 1.0, wx);
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(*moved, 0.0, 0.01);
    const QPointF pastRight = PixelF(view, *pressed + 6.0 - 1.0 - width + 0.1, 1.0);
    EXPECT_FALSE(view.MoveHumanFigure(pastRight.x(), pastRight.y(), *pressed, 1.0, wx).has_value());
}

// The jet engine's results as the view reads them through ZoneOutline.h: types of the engine's
// shape, a primary zone along the ceiling with a secondary one down the right wall.
struct TEngineContour {
    double Velocity = 0;
    std::array<std::vector<TZonePoint>, 2> Points;
};
struct TEngineZone {
    std::array<TEngineContour, 4> Contours;
    std::vector<TEngineZone*> Sec1, Sec2;
    const std::array<TEngineContour, 4>& GetContours() const { return Contours; }
    const std::vector<TEngineZone*>& GetSecZone1() const { return Sec1; }
    const std::vector<TEngineZone*>& GetSecZone2() const { return Sec2; }
};
struct TEngineLabel {
    int SpeedType = 0;
    int TextPos = 0;
    double SpeedAtPoint = 0;
    double TempAtPoint = 0;
    TZonePoint P;
};
struct TEngineDevice {
    const Cls_Device* Device = nullptr;
};
struct TEngineSection {
    std::vector<Cls_Section*> SupplyDucts, ExhaustDucts;
    std::vector<TEngineDevice> Diffusers, Exhausts;
    std::vector<std::unique_ptr<TEngineZone>> Zones;
    std::vector<TEngineLabel> Labels_;
    TEngineZone Secondary;
    const std::vector<TEngineLabel>& Labels() const { return Labels_; }
};

// A band about a line from (X1, Y1) to (X2, Y2), of half-width 0.03·k for contour k.
void Band(TEngineZone& Zone, double X1, double Y1, double X2, double Y2, bool Vertical)
{
    for (int k = 0; k < 4; ++k) {
        TEngineContour& c = Zone.Contours[size_t(k)];
        c.Velocity = 1.0 / (k + 1);
        const double w = 0.03 * (k + 1);
        for (int i = 0; i <= 10; ++i) {
            const double x = X1 + (X2 - X1) * i / 10;
            const double y = Y1 + (Y2 - Y1) * i / 10;
            c.Points[0].push_back(Vertical ? TZonePoint{x - w, y} : TZonePoint{x, y + w});
            c.Points[1].push_back(Vertical ? TZonePoint{x + w, y} : TZonePoint{x, y - w});
        }
    }
}

TEST_F(SimProjectionViewTest, EngineResultsAreDrawnWithTheirSecondaryZonesAndLabels)
{
    auto section = std::make_shared<TEngineSection>();
    auto primary = std::make_unique<TEngineZone>();
    Band(*primary, 0.5, 2.6, 5.6, 2.6, false);
    Band(section->Secondary, 5.6, 2.6, 5.6, 1.0, true);
    primary->Sec1.push_back(&section->Secondary);
    section->Zones.push_back(std::move(primary));
    section->Labels_.push_back({LT_CenterComfort, 1, 0.31, 22.5, {5.6, 1.8}});
    section->Labels_.push_back({LT_JetEnd, 1, 5.3, 1.0, {5.9, 1.0}});
    for (const auto& d : v_Room->GetMainWall()->GetDevices(GK_Supply))
        section->Diffusers.push_back({d.get()});

    TSimData data;
    TakeSectionResults(*section, section, data);
    ASSERT_EQ(data.Zones.size(), 1u);
    ASSERT_EQ(data.SpeedData.size(), 2u);
    EXPECT_EQ(data.SpeedData[0].TextPos, AlignLeading);
    EXPECT_EQ(data.Diffusers.size(), 2u);
    std::weak_ptr<TEngineSection> alive = section;
    section.reset(); // the view's data keeps the results alive

    TSimProjectionView view(nullptr);
    const QImage image = Draw(view, data, true);
    EXPECT_TRUE(Near(image.pixel(Pixel(view, 3.0, 2.6)), kColors[0])) << "the primary along the ceiling";
    EXPECT_TRUE(Near(image.pixel(Pixel(view, 5.6, 1.5)), kColors[0])) << "the secondary down the wall";
    EXPECT_GT(CountPixels(image, IsShadeOf(TColors::GetColor(27), 0.6)), 10) << "the jet's end line";
    EXPECT_GT(CountPixels(image, IsShadeOf(TColors::GetColor(23), 0.6)), 10) << "the comfort-zone label";

    TSimProjectionView::ClearSimData(data);
    EXPECT_TRUE(alive.expired());
}

} // namespace
} // namespace brisavent::test
