// The records of a room's selection and placement: the chosen product of a selection setting,
// dragging sections, devices on their sections and the jet zone ranges of a line of devices, and
// the contour values, points, colours and temperatures of a simulation setting.

#include "../repository/RepositoryFixture.h"

#include "ProductCatalogue.h"
#include "ClBuilding.h"
#include "ClDevice.h"
#include "ClFloor.h"
#include "ClPhoto100.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClWall.h"

#include <QBuffer>
#include <QImage>

using namespace brisavent;
using namespace brisavent::test;

namespace {

using SelectionRecordsTest = RepositoryTest;

// Products 7 and 9 are both of grill kind 1, so each id is found while the setting has that kind.
// Switching to kind 2, a negative id, or a catalogue reloaded empty each make GetProduct return
// null, so the lookup follows the current catalogue and not an earlier result.
TEST_F(SelectionRecordsTest, SelSettingFindsItsProductAgainWhenTheIdChanges)
{
    TObjectList products;
    for (int id : {7, 9}) {
        auto p = std::make_unique<Cls_Product>();
        p->SetID(id);
        p->SetGrillKind(1);
        p->SetRange(QStringLiteral("R%1").arg(id));
        p->SetValidUntil(QStringLiteral("2099-12-31"));
        products.push_back(std::move(p));
    }
    // Both products are valid until 2099-12-31, which lies after the date passed to LoadCatalogue;
    // the three empty lists hold no other records.
    TProductCatalogue::LoadCatalogue(std::move(products), {}, {}, {}, QStringLiteral("2026-06-01"));
    TProductCatalogue::SetupUserProducts(2);

    Cls_SelSetting setting;
    setting.SetGrillKind(1);
    EXPECT_EQ(setting.GetProduct(), nullptr); // ProductId 0: none
    setting.SetProductId(7);
    ASSERT_NE(setting.GetProduct(), nullptr);
    EXPECT_EQ(setting.GetProduct()->GetRange(), u"R7");
    setting.SetProductId(9);
    ASSERT_NE(setting.GetProduct(), nullptr);
    EXPECT_EQ(setting.GetProduct()->GetID(), 9);
    setting.SetGrillKind(2); // the exhaust list does not hold it
    EXPECT_EQ(setting.GetProduct(), nullptr);
    setting.SetGrillKind(1);
    setting.SetProductId(-3);
    EXPECT_EQ(setting.GetProduct(), nullptr);

    // The catalogue is static state shared by the tests, so reloading it empty also keeps these
    // two products out of later tests.
    TProductCatalogue::LoadCatalogue({}, {}, {}, {}, QStringLiteral("2026-06-01"));
    TProductCatalogue::SetupUserProducts(2);
    setting.SetProductId(7);
    EXPECT_EQ(setting.GetProduct(), nullptr); // a reloaded catalogue leaves nothing stale
}

// Builds PNG bytes in memory for a one-colour image of the given size; the QBuffer writes straight
// into the returned array.
QByteArray Png(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each case becomes product id i + 1 of grill kind 1. Only cases with a photo record get a
// Cls_Photo100, with id 100 + i + 1.
TEST_F(SelectionRecordsTest, SmallPhotoIsDecodedOnceAndRefusedWhenNotAPicture)
{
    struct Case {
        const char* What;
        QByteArray Stream;
        bool HasPhotoRecord;
        bool Decodes;
    };
    const Case cases[] = {
        {"a 100 x 100 PNG", Png(100, 100), true, true},
        {"no photo record", QByteArray(), false, false},
        {"an empty stream", QByteArray(), true, false},
        {"not a picture", QByteArray("\x89PNG but not really"), true, false},
        {"claims to be too large", Png(1001, 10), true, false},
    };
    TObjectList products;
    TObjectList photos;
    int id = 1;
    for (const Case& c : cases) {
        auto product = std::make_unique<Cls_Product>();
        product->SetID(id);
        product->SetGrillKind(1);
        product->SetValidUntil(QStringLiteral("2099-12-31"));
        if (c.HasPhotoRecord) {
            auto photo = std::make_unique<Cls_Photo100>();
            photo->SetID(100 + id);
            // An empty stream is passed as a null picture, so the "an empty stream" case is a
            // photo record with no picture at all.
            photo->SetPicture100x100(c.Stream.isEmpty() ? nullptr : &c.Stream);
            product->SetPhoto100(photo.get());
            photos.push_back(std::move(photo));
        }
        products.push_back(std::move(product));
        ++id;
    }
    TProductCatalogue::LoadCatalogue(std::move(products), {}, {}, std::move(photos), QStringLiteral("2026-06-01"));
    TProductCatalogue::SetupUserProducts(2);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // GetRange(1, i + 1) finds each product by its grill kind and the id given to it above.
        const Cls_Product* product = TProductCatalogue::GetRange(1, i + 1);
        ASSERT_NE(product, nullptr);
        const QImage* photo = product->GetSmallPhoto();
        EXPECT_EQ(photo != nullptr, cases[i].Decodes) << cases[i].What;
        if (photo) {
            EXPECT_EQ(photo->size(), QSize(100, 100));
            // The second call returns the same pointer, so the decoded image is kept on the
            // product.
            EXPECT_EQ(product->GetSmallPhoto(), photo) << "kept, not decoded again";
        }
    }
    // Clears the shared catalogue so the photos do not reach later tests.
    TProductCatalogue::LoadCatalogue({}, {}, {}, {}, QStringLiteral("2026-06-01"));
}

// SetCoordinates takes Y for rows and for the duct height, and X for columns. It turns the value
// into centimetres, rounds it, divides by the step in centimetres, multiplies back, and only then
// clamps to Min..Max. It returns whether the stored value changed.
TEST_F(SelectionRecordsTest, DraggingASectionSnapsThenClamps)
{
    struct Case {
        const char* What;
        bool IsRow;
        bool UseDuctHeight;
        double Current;
        double Min, Max, Step, X, Y;
        bool Moved;
        double Stored;
    };
    const Case cases[] = {
        // round(123.7) = 124, 124 div 5 = 24, 24 x 5 cm
        {"row on the grid", true, false, 0.5, 0, 5, 0.05, 9, 1.237, true, 1.2},
        {"column takes X", false, false, 0.5, 0, 5, 0.05, 1.237, 9, true, 1.2},
        {"duct height takes Y", false, true, 2.0, 0, 5, 0.1, 9, 2.56, true, 2.5},
        {"less than a step", true, false, 1.2, 0, 5, 0.05, 0, 1.23, false, 1.2},
        {"beyond the maximum", true, false, 1.0, 0.3, 3.97, 0.05, 0, 8, true, 3.97},
        // Snapped to 0.2 it would leave the range; clamping after snapping keeps it at 0.23.
        {"snap below the minimum", true, false, 1.0, 0.23, 3, 0.1, 0, 0.24, true, 0.23},
        {"negative drag", false, false, 1.0, 0.1, 3, 0.05, -2, 0, true, 0.1},
        {"step below a centimetre: no grid", true, false, 1.0, 0, 5, 0.004, 0, 1.2345, true, 1.2345},
        {"step 0: no grid", true, false, 1.0, 0, 5, 0, 0, 1.2345, true, 1.2345},
        {"not a number", true, false, 1.0, 0, 5, 0.05, 0, std::nan(""), false, 1.0},
    };
    // A fresh section per case. The current value goes into the field the case drags, so Moved
    // compares against it.
    for (const Case& c : cases) {
        Cls_Section s;
        s.SetIsRow(c.IsRow);
        if (c.UseDuctHeight)
            s.SetDuctHeight(c.Current);
        else
            s.SetDistanceFromRefWall(c.Current);
        // Each case's outcome is set by the order in SetCoordinates: snap, then clamp, then
        // compare with the stored value.
        EXPECT_EQ(s.SetCoordinates(c.UseDuctHeight, c.Min, c.Max, c.Step, c.X, c.Y), c.Moved) << c.What;
        EXPECT_NEAR(c.UseDuctHeight ? s.GetDuctHeight() : s.GetDistanceFromRefWall(), c.Stored, 1e-12) << c.What;
    }
}

// The project, building, floor, room and wall are inserted first so the section has a stored chain
// above it and gets an id greater than 0.
TEST_F(SelectionRecordsTest, ADraggedStoredSectionIsUpdatedInItsDatabase)
{
    Cls_SimProject project;
    project.Insert();
    Cls_Building building;
    building.SetSimProject(&project);
    building.Insert();
    Cls_Floor floor;
    floor.SetBuilding(&building);
    floor.Insert();
    Cls_Room room;
    room.SetFloor(&floor);
    room.Insert();
    Cls_Wall wall;
    wall.SetRoom(&room);
    wall.Insert();
    Cls_Section s;
    s.SetWall(&wall);
    s.SetIsRow(true);
    s.SetDistanceFromRefWall(0.5);
    s.Insert();
    ASSERT_GT(s.GetID(), 0);
    // 2.013 becomes 201.3 cm, rounds to 201, and 201 div 5 x 5 cm gives 2.0 m.
    ASSERT_TRUE(s.SetCoordinates(false, 0, 4, 0.05, 0, 2.013));
    // A section read again by its id shows 2.0, so the drag wrote the new value to the database as
    // well as to the object.
    const Cls_Section again(s.GetID());
    EXPECT_DOUBLE_EQ(again.GetDistanceFromRefWall(), 2.0);
}

// LookupSections matches a device's RowNr and ColNr against the sections' ranks. GetX is the
// column section's distance and GetY the row section's. FindDevice returns the device whose number
// matches the section's rank, or null.
TEST_F(SelectionRecordsTest, DevicesFindTheirSectionsAndSectionsTheirDevices)
{
    Cls_Section row1, row2, col1, col2;
    row1.SetIsRow(true);
    row1.SetRank(1);
    row1.SetDistanceFromRefWall(1.5);
    row2.SetIsRow(true);
    row2.SetRank(2);
    row2.SetDistanceFromRefWall(3.5);
    col1.SetRank(1);
    col1.SetDistanceFromRefWall(0.75);
    col2.SetRank(2);
    col2.SetDistanceFromRefWall(2.25);
    col2.SetIsDuct(true);
    col2.SetDuctHeight(2.8);

    Cls_Device a, b;
    a.SetRowNr(2);
    a.SetColNr(1);
    b.SetRowNr(1);
    b.SetColNr(2);
    a.LookupSections({&row1, &row2}, {&col1, &col2});
    b.LookupSections({&row1, &row2}, {&col1, &col2});
    EXPECT_EQ(a.GetRowSection(), &row2);
    EXPECT_EQ(a.GetColSection(), &col1);
    EXPECT_EQ(a.GetX(), 0.75);
    EXPECT_EQ(a.GetY(), 3.5);
    EXPECT_EQ(row2.FindDevice({&b, &a}), &a);
    EXPECT_EQ(col2.FindDevice({&a, &b}), &b);
    EXPECT_EQ(col2.FindDevice({&a}), nullptr);
    // No matching rank: the reference stays.
    a.SetRowNr(5);
    a.LookupSections({&row1}, {});
    EXPECT_EQ(a.GetRowSection(), &row2);

    // Neither of a's sections (row2, col1) is a duct, so only b, on col2, reports duct data: the
    // duct is in the columns and has col2's height.
    bool inColumns = false;
    double height = 0;
    EXPECT_FALSE(a.GetDuctData(inColumns, height));
    ASSERT_TRUE(b.GetDuctData(inColumns, height));
    EXPECT_TRUE(inColumns);
    EXPECT_EQ(height, 2.8);

    // CopyViewCoordinates overwrites the view, rotation and position set here. The view becomes 0,
    // not rotated, with x from col2 (2.25) and y from row1 (1.5).
    b.SetSimData(3, true, 9, 9);
    b.CopyViewCoordinates();
    int view = -1;
    bool rotated = true;
    double x = 0, y = 0;
    b.GetSimData(view, rotated, x, y);
    EXPECT_EQ(view, 0);
    EXPECT_FALSE(rotated);
    EXPECT_EQ(x, 2.25);
    EXPECT_EQ(y, 1.5);
    EXPECT_EQ(b.GetSoundDirection(), 1.0);
}

// Each Calc splits Size halfway between neighbouring device positions. For rows 1, 3 and 4 in a
// depth of 6, the bounds are 0, (1+3)/2 = 2, (3+4)/2 = 3.5 and 6. For columns 0.5, 2.5 and 6.5 in
// a width of 8, they are 0, 1.5, 4.5 and 8.
TEST_F(SelectionRecordsTest, ALineOfDevicesSharesTheRoomHalfwayBetweenThem)
{
    Cls_Section rows[3], cols[3];
    Cls_Device devices[3];
    const double ys[] = {1, 3, 4};
    const double xs[] = {0.5, 2.5, 6.5};
    std::vector<Cls_Device*> line;
    for (int i = 0; i < 3; ++i) {
        rows[i].SetDistanceFromRefWall(ys[i]);
        cols[i].SetDistanceFromRefWall(xs[i]);
        devices[i].SetSections(&rows[i], &cols[i]);
        line.push_back(&devices[i]);
    }
    struct Case {
        // A plain function pointer, so the four calculations must be static members of Cls_Device.
        void (*Calc)(const std::vector<Cls_Device*>&, double);
        bool Depth;
        double Size;
        double Bounds[4];
    };
    const Case cases[] = {
        {&Cls_Device::CalcDepthIsRows, true, 6, {0, 2, 3.5, 6}},
        {&Cls_Device::CalcDepthIsCols, true, 8, {0, 1.5, 4.5, 8}},
        {&Cls_Device::CalcWidthIsRows, false, 6, {0, 2, 3.5, 6}},
        {&Cls_Device::CalcWidthIsCols, false, 8, {0, 1.5, 4.5, 8}},
    };
    for (const Case& c : cases) {
        for (Cls_Device& d : devices) {
            // Both ranges are reset to -1 so the check can see that the calculation left the other
            // range untouched.
            d.SetDepthRange(-1, -1);
            d.SetWidthRange(-1, -1);
        }
        c.Calc(line, c.Size);
        for (int i = 0; i < 3; ++i) {
            double start = 0, end = 0, otherStart = 0, otherEnd = 0;
            (c.Depth ? devices[i].GetDepthRange(start, end) : devices[i].GetWidthRange(start, end));
            (c.Depth ? devices[i].GetWidthRange(otherStart, otherEnd) : devices[i].GetDepthRange(otherStart, otherEnd));
            EXPECT_EQ(start, c.Bounds[i]) << i;
            EXPECT_EQ(end, c.Bounds[i + 1]) << i;
            EXPECT_EQ(otherStart, -1) << "the other range stays";
        }
    }
    // A single device covers the whole room.
    Cls_Device::CalcDepthIsRows({&devices[1]}, 7);
    double start = -1, end = -1;
    devices[1].GetDepthRange(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);
    // An empty line sets nothing and must not fail.
    Cls_Device::CalcDepthIsRows({}, 7); // nothing to share
}

TEST_F(SelectionRecordsTest, SimSettingContoursAndPointsFallBackToThePreferences)
{
    const TSimVals speeds{0.4, 0.3, 0.2, 0.1};
    const TSimVals deltas{7, 4, 2, 1};
    TPreferences::SetSpeedsDefs(speeds);
    TPreferences::SetDeltaTDefs(deltas);
    const THumanPoints points{{{0.1, 0.2}, {0.3, 0.4}, {-1000, -1000}, {0.5, 0.6}, {0.6, 1.6}}};
    TPreferences::SetHumanPoints(points);

    Cls_SimSetting s;
    EXPECT_EQ(s.GetSpeeds(), speeds); // 1000: the defaults
    EXPECT_EQ(s.GetHumanPoints(), points);
    // SetDeltaTs stores the delta-T defaults. The next check shows GetSpeeds then returns those
    // same stored values.
    s.SetDeltaTs();
    EXPECT_EQ(s.GetDeltaTs(), deltas);
    EXPECT_EQ(s.GetSpeeds(), deltas); // stored values are read as they stand
    s.SaveSpeeds({0.6, 0.35, 0.15, 0});
    EXPECT_EQ(s.GetSpeeds(), (TSimVals{0.6, 0.35, 0.15, 0}));
    EXPECT_EQ(s.GetContourVal4(), 0);

    const THumanPoints own{{{0.2, 1.5}, {0, 1}, {0.6, 1}, {0.1, 0.1}, {0.5, 0.1}}};
    // The third pair is (0.6, 1), so GetHuman3Y gives 1.
    s.SaveHumanPoints(own);
    EXPECT_EQ(s.GetHuman3Y(), 1);
    EXPECT_EQ(s.GetHumanPoints(), own);
    // SetHumanPoints copies the preferences' points back into the setting.
    s.SetHumanPoints();
    EXPECT_EQ(s.GetHumanPoints(), points);
    // Setting the first X to 1000 makes the setting follow the preferences again, so a later
    // change of the preferences shows through.
    s.SetHuman1X(1000);
    // Restores the default preferences for the other tests.
    TPreferences::SetHumanPoints(kDefaultHumanPoints);
    EXPECT_EQ(s.GetHumanPoints(), kDefaultHumanPoints);
    TPreferences::SetSpeedsDefs(kDefaultSpeeds);
    TPreferences::SetDeltaTDefs(kDefaultDeltaTs);
}

// Sixteen distinct colours are set, and LoadColorTable returns four consecutive ones. For speeds,
// it starts at 0 when the room is warmer than the jet or equal to it, and at 4 when the jet is
// warmer. For temperature differences, it starts at 8 or 12 in the same way.
TEST_F(SelectionRecordsTest, ContourColoursFollowProfileAndHeating)
{
    struct Case {
        bool ForSpeed;
        double Room, Jet;
        int First;
    };
    const Case cases[] = {{true, 24, 16, 0}, {true, 20, 30, 4}, {false, 24, 16, 8}, {false, 20, 30, 12}, {true, 22, 22, 0}};
    for (int i = 0; i < 16; ++i)
        TColors::SetColor(i, 0xFF000000u + TColor(i));
    for (const Case& c : cases) {
        Cls_SimSetting s;
        s.SetRoomTemp(c.Room);
        s.SetJetTemp(c.Jet);
        const TSimColors colors = s.LoadColorTable(c.ForSpeed);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(colors[size_t(i)], 0xFF000000u + TColor(c.First + i)) << c.ForSpeed << " " << c.Room;
    }
    TColors::ResetColors();
}

// CheckTemps puts the jet at least ReqDeltaT below the room in summer and above it otherwise. For
// example, 24/22 with 6 becomes 24/18, and 20/21 with 4 becomes 20/24. The jet is held within 5 to
// 45 °C; in both capped cases the room moves so the pair keeps the difference it had.
TEST(SimSettingTemps, CheckTempsKeepsTheFirstContourWithinTheJetLimits)
{
    struct Case {
        bool Summer;
        double ReqDeltaT, Room, Jet;
        double NewRoom, NewJet;
    };
    const Case cases[] = {
        {true, 6, 24, 22, 24, 18},
        {true, 6, 8, 6, 7, 5},     // the jet stops at 5 °C, the room keeps the difference of 2
        {true, 6, 24, 17, 24, 17}, // already 7 apart
        {true, 6, 20, 23, 20, 14}, // a warmer jet in summer goes below the room
        {false, 5, 20, 42, 20, 42},
        {false, 6, 42, 44, 43, 45}, // the jet stops at 45 °C
        {false, 4, 20, 21, 20, 24},
        {false, 4, 22, 20, 22, 26},
    };
    for (const Case& c : cases) {
        double room = c.Room;
        double jet = c.Jet;
        Cls_SimSetting::CheckTemps(c.Summer, c.ReqDeltaT, room, jet);
        EXPECT_DOUBLE_EQ(room, c.NewRoom) << c.Summer << " " << c.Room << "/" << c.Jet;
        EXPECT_DOUBLE_EQ(jet, c.NewJet) << c.Summer << " " << c.Room << "/" << c.Jet;
    }
}

} // namespace
