// render --3d positioning|simulation: a room from JSON drawn headless into a PNG file. Input that cannot be
// read or names what is not there is bad input (exit 2), as for simulate.

#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kRooms = QStringLiteral(BRISAVENT_TEST_DATA "/rooms/");

class RenderCliTest : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp stops each test before any run when the temporary folder could not be
    // created, so no picture or config path points nowhere.
    void SetUp() override { ASSERT_TRUE(v_Dir.isValid()); }

    // Args is taken by value so "render" can be put in front without touching the caller's list;
    // every run of this fixture is therefore a render command.
    brisavent::test::TProcessRun Run(QStringList Args)
    {
        Args.prepend(QStringLiteral("render"));
        // Locale and config folder are fixed for each run: C.UTF-8 keeps the printed numbers in
        // one format, and XDG_CONFIG_HOME inside the temporary folder keeps the user's own
        // settings out of the test.
        return brisavent::test::RunProgram(QStringLiteral(BRISAVENT_CLI), Args,
                                           {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
                                            {QStringLiteral("XDG_CONFIG_HOME"), v_Dir.filePath(QStringLiteral("config"))},
                                            {QStringLiteral("QT_QPA_PLATFORM"), QString()}});
    }
    // Renders Room (a file name in tests/data/rooms or a path) into Png; the printed summary.
    QJsonObject Render(const QString& Room, const QString& Png, const QStringList& More = {})
    {
        // A name without a slash is looked up among the test rooms, so "swirl-office.json" becomes
        // kRooms + "swirl-office.json", while a path from WriteRoom or Path() is used as given.
        const QString room = Room.contains(u'/') ? Room : kRooms + Room;
        const brisavent::test::TProcessRun r =
            Run(QStringList{u"--3d"_qs, u"positioning"_qs, room, u"--png"_qs, Png} + More);
        // EXPECT rather than ASSERT lets a failed run still return, so the caller's own checks on
        // the summary and the picture report as well.
        EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
        const std::vector<QJsonObject> lines = r.JsonLines();
        // The summary must be exactly one JSON line; none or several give an empty object, whose
        // counts then read as 0 and fail the caller's comparisons.
        return lines.size() == 1 ? lines.front() : QJsonObject();
    }
    QString Path(const QString& Name) const { return v_Dir.filePath(Name); }
    // WriteRoom creates or overwrites Name in the temporary folder and returns its full path; a
    // failed open is recorded but the path is still returned.
    QString WriteRoom(const QString& Name, const QByteArray& Json)
    {
        QFile f(Path(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // f is closed when it goes out of scope at the return, so the JSON is flushed to disk
        // before the caller hands the path to the program.
        f.write(Json);
        return Path(Name);
    }

    QTemporaryDir v_Dir;
};

// Pixels of the picture that match a test.
template <class F>
int Count(const QImage& Image, F Test)
{
    // Each pixel adds the predicate's bool as 0 or 1, so n ends as the number of pixels for which
    // Test holds.
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += Test(Image.pixel(x, y));
    return n;
}

TEST_F(RenderCliTest, TheSampleOfficeIsDrawnWithItsDevicesAndEdges)
{
    // For this 6 x 3 x 5 m room, sqrt(70) is about 8.367, so the bounding radius is about 4.183;
    // adding 0.36 gives 4.543, and the expected cameraZ is about -9.087.
    const QJsonObject out = Render(u"swirl-office.json"_qs, Path(u"office.png"_qs));
    EXPECT_EQ(out.value(u"supplyDevices"_qs).toInt(), 4);
    EXPECT_EQ(out.value(u"exhaustDevices"_qs).toInt(), 2);
    EXPECT_EQ(out.value(u"deviceShapes"_qs).toInt(), 6);
    EXPECT_EQ(out.value(u"devicePositions"_qs).toInt(), 0);
    // 6 x 3 x 5 m: the room with its dimensions (0.36 m beyond its 4.18 m bounding sphere) fills
    // the 60 degrees of the view from twice that radius.
    EXPECT_NEAR(out.value(u"cameraZ"_qs).toDouble(), -2 * (0.5 * std::sqrt(36.0 + 9 + 25) + 0.36), 1e-4);
    const QImage image(Path(u"office.png"_qs));
    ASSERT_EQ(image.size(), QSize(700, 350)) << "the report's size by default";
    // Supply discs are counted as strongly blue pixels with little red and less green than blue;
    // at least 41 must be found.
    EXPECT_GT(Count(image, [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 100 && qGreen(c) < qBlue(c); }), 40)
        << "supply discs";
    // Exhaust grilles are counted as pixels whose green exceeds both red and blue by more than 50.
    EXPECT_GT(Count(image, [](QRgb c) { return qGreen(c) > qRed(c) + 50 && qGreen(c) > qBlue(c) + 50; }), 20)
        << "exhaust grilles";
    // OR-ing in 0xFF000000 sets the alpha byte, so only the RGB part must match the edge colour
    // exactly, whatever alpha the PNG holds.
    EXPECT_GT(Count(image, [](QRgb c) { return (c | 0xFF000000) == 0xFFC0C0C0; }), 500) << "the room's edges";

    // The same room gives the same file.
    Render(u"swirl-office.json"_qs, Path(u"again.png"_qs));
    // The two files are compared byte for byte, so drawing and PNG encoding must both be
    // deterministic for the same room.
    QFile a(Path(u"office.png"_qs)), b(Path(u"again.png"_qs));
    // If a fails to open, && skips opening b and the assertion stops the test.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(RenderCliTest, SizeAndTurnAreThoseAsked)
{
    Render(u"slot-hall.json"_qs, Path(u"stored.png"_qs), {u"--size"_qs, u"320x200"_qs});
    Render(u"slot-hall.json"_qs, Path(u"asked.png"_qs), {u"--size"_qs, u"320x200"_qs, u"--rotate"_qs, u"15,30,0"_qs});
    Render(u"slot-hall.json"_qs, Path(u"turned.png"_qs), {u"--size"_qs, u"320x200"_qs, u"--rotate"_qs, u"-10,-45,0"_qs});
    const QImage stored(Path(u"stored.png"_qs)), asked(Path(u"asked.png"_qs)), turned(Path(u"turned.png"_qs));
    EXPECT_EQ(stored.size(), QSize(320, 200));
    // QImage equality compares pixels, so the room's stored angles must give the same picture as
    // passing them explicitly with --rotate.
    EXPECT_EQ(stored, asked) << "without --rotate the room's own angles (15, 30, 0)";
    EXPECT_NE(stored, turned);
}

// The simulation scene of the sample office: its swirl diffusers' shells in the colours of the
// velocity contours, in the section asked or the one the screen shows first.
TEST_F(RenderCliTest, TheSimulationSceneHasTheJetBodies)
{
    // Run is called directly because Render always asks for the positioning scene.
    const brisavent::test::TProcessRun r = Run({u"--3d"_qs, u"simulation"_qs, kRooms + u"swirl-office.json"_qs,
                                                u"--png"_qs, Path(u"sim.png"_qs)});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const std::vector<QJsonObject> lines = r.JsonLines();
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject out = lines.front();
    EXPECT_EQ(out.value(u"scene"_qs).toString(), u"simulation"_qs);
    EXPECT_GT(out.value(u"jetBodies"_qs).toInt(), 0);
    const int section = out.value(u"section"_qs).toInt();
    // The default section depends on the room; for this sample only 1 or 3 are accepted.
    EXPECT_TRUE(section == 1 || section == 3);
    const QImage image(Path(u"sim.png"_qs));
    ASSERT_EQ(image.size(), QSize(700, 350));
    EXPECT_GT(Count(image, [](QRgb c) { return (c | 0xFF000000) == 0xFFC0C0C0; }), 300) << "the room's edges";

    // The other of the two sections is requested, so a default of 3 asks for 1 and vice versa; the
    // summary must then show the requested section rather than the default again.
    const int other = section == 3 ? 1 : 3;
    const brisavent::test::TProcessRun asked =
        Run({u"--3d"_qs, u"simulation"_qs, kRooms + u"swirl-office.json"_qs, u"--png"_qs, Path(u"other.png"_qs),
             u"--section"_qs, QString::number(other), u"--season"_qs, u"winter"_qs, u"--size"_qs, u"400x300"_qs});
    ASSERT_EQ(asked.Code, 0) << asked.Err.toStdString();
    ASSERT_EQ(asked.JsonLines().size(), 1u);
    EXPECT_EQ(asked.JsonLines().front().value(u"section"_qs).toInt(), other);
    EXPECT_EQ(QImage(Path(u"other.png"_qs)).size(), QSize(400, 300));
}

TEST_F(RenderCliTest, AProductMayBeGivenWhole)
{
    // The room gives a complete product and indirectData instead of a range name; Quantity 3 is
    // expected to appear as three supply devices and no exhaust.
    const QString room = WriteRoom(u"given.json"_qs, R"({
        "room": {"Width": 6, "Depth": 4, "Height": 3, "ComfortHeight": 1.8},
        "product": {"ID": 77, "GrillKind": 1, "Category": 1, "Range": "MINE", "Mounting": 2,
                    "LengthMin": 200, "LengthMax": 800, "WidthMin": 100, "WidthMax": 300},
        "indirectData": {"Directions": 1, "AkLengthWidth": 7e-7, "K": 4},
        "selSetting": {"Mounting": 6, "Quantity": 3, "Rows": 1, "Length": 400, "Width": 150, "Ak": 0.02}
    })");
    const QJsonObject out = Render(room, Path(u"given.png"_qs));
    EXPECT_EQ(out.value(u"supplyDevices"_qs).toInt(), 3);
    EXPECT_EQ(out.value(u"exhaustDevices"_qs).toInt(), 0);
    EXPECT_TRUE(QFileInfo::exists(Path(u"given.png"_qs)));
}

TEST_F(RenderCliTest, BadInputIsRefusedWithoutAPicture)
{
    struct Case {
        const char* What;
        QByteArray Json;  // empty: use the argument list as it is
        QStringList Args;
        int Code;
    };
    // Every case uses the same picture path, so a case that wrongly wrote it would also fail the
    // existence check of each later case.
    const QString png = Path(u"never.png"_qs);
    const QString sample = kRooms + u"swirl-office.json"_qs;
    // Only the unwritable picture expects exit 1, a write failure; all others are bad input with
    // exit 2.
    const Case cases[] = {
        {"not JSON", "{\"room\": ", {}, 2},
        {"flat room", R"({"room": {"Width": 5, "Depth": 0, "Height": 3}, "range": "TWR", "selSetting": {"Mounting": 1, "Quantity": 1}})", {}, 2},
        {"unknown range", R"({"room": {"Width": 5, "Depth": 4, "Height": 3}, "range": "NOPE", "selSetting": {"Mounting": 1, "Quantity": 1}})", {}, 2},
        {"exhaust range as supply", R"({"room": {"Width": 5, "Depth": 4, "Height": 3}, "range": "XCG", "selSetting": {"Mounting": 1, "Quantity": 1}})", {}, 2},
        {"too many devices", R"({"room": {"Width": 5, "Depth": 4, "Height": 3}, "range": "TWR", "selSetting": {"Mounting": 1, "Quantity": 100000}})", {}, 2},
        {"range and product", R"({"room": {"Width": 5, "Depth": 4, "Height": 3}, "range": "TWR", "product": {}, "indirectData": {}, "selSetting": {"Mounting": 1, "Quantity": 1}})", {}, 2},
        {"mistyped field", R"({"room": {"Width": "wide", "Depth": 4, "Height": 3}, "range": "TWR", "selSetting": {"Mounting": 1, "Quantity": 1}})", {}, 2},
        {"missing file", {}, {u"--3d"_qs, u"positioning"_qs, Path(u"none.json"_qs), u"--png"_qs, png}, 2},
        {"bad size", {}, {u"--3d"_qs, u"positioning"_qs, sample, u"--png"_qs, png, u"--size"_qs, u"0x10"_qs}, 2},
        {"bad turn", {}, {u"--3d"_qs, u"positioning"_qs, sample, u"--png"_qs, png, u"--rotate"_qs, u"1,2"_qs}, 2},
        {"no picture file", {}, {u"--3d"_qs, u"positioning"_qs, sample}, 2},
        {"unknown scene", {}, {u"--3d"_qs, u"kitchen"_qs, sample, u"--png"_qs, png}, 2},
        {"positioning has no section", {}, {u"--3d"_qs, u"positioning"_qs, sample, u"--png"_qs, png, u"--section"_qs, u"3"_qs}, 2},
        {"no such section", {}, {u"--3d"_qs, u"simulation"_qs, sample, u"--png"_qs, png, u"--section"_qs, u"2"_qs}, 2},
        {"unknown season", {}, {u"--3d"_qs, u"simulation"_qs, sample, u"--png"_qs, png, u"--season"_qs, u"spring"_qs}, 2},
        {"unwritable picture", {}, {u"--3d"_qs, u"positioning"_qs, sample, u"--png"_qs, Path(u"no/such/dir.png"_qs)}, 1},
    };
    for (const Case& c : cases) {
        QStringList args = c.Args;
        // A case with JSON rewrites bad.json and runs the positioning scene on it, replacing the
        // previous case's file.
        if (!c.Json.isEmpty())
            args = {u"--3d"_qs, u"positioning"_qs, WriteRoom(u"bad.json"_qs, c.Json), u"--png"_qs, png};
        const brisavent::test::TProcessRun r = Run(args);
        EXPECT_EQ(r.Code, c.Code) << c.What << ": " << r.Err.toStdString();
        EXPECT_FALSE(r.Err.isEmpty()) << c.What;
        EXPECT_FALSE(QFileInfo::exists(png)) << c.What;
    }
}

} // namespace
