// The comfort field: how a traced jet spreads over the plan (round, slot and radial jets), how
// jets combine, the room's figures counted from the points, what untrusted settings give, and
// brisavent-cli simulate --comfort on the sample rooms in both seasons.

#include "ComfortField.h"
#include "ComfortPreferences.h"
#include "ProcessRun.h"
#include "ThermalComfort.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

// The room's still air. The jet runs 4 K below it, at 22 °C.
constexpr double kRoomTemp = 26;

// A 4 x 4 x 3 m room whose comfort box has points every 0.2 m at X, Z = 0.2, 0.4 .. 3.8, and one
// jet along X at 0.1 m: 1 m/s and 4 K below the room all along, profile width 0.2 m.
TComfortInput OneJet(TComfortJetKind Kind, double Across = 2.0)
{
    TComfortInput in;
    in.RoomWidth = in.RoomDepth = 4;
    in.RoomHeight = 3;
    // The comfort box spans 0.1..3.9 m, which is 3.8 m. At the default 0.2 m pitch that is 19
    // steps, so points sit at 0.2 .. 3.8 and column or row 9 lies at 2.0.
    in.X0 = in.Z0 = 0.1;
    in.X1 = in.Z1 = 3.9;
    in.Top = 1.8;
    in.RoomTemp = kRoomTemp;
    in.ResidualVelocity = 0.05;
    TComfortFamily f;
    f.Section = 3;
    f.Kind = Kind;
    TComfortPath path;
    // 41 stations, from A = 0 to 4 m in 0.1 m steps, with identical jet values at each.
    for (int k = 0; k <= 40; ++k) {
        TComfortStation s;
        s.A = 0.1 * k;
        s.H = 0.1;
        s.Uc = 1;
        s.Tc = kRoomTemp - 4;
        s.B = 0.2;
        // The profile is taken as Uc·exp(-0.7·(r/B)²). Solving Uc·exp(-0.7·r²/B²) =
        // NegligibleVelocity for r gives this reach. At r = B the profile is exp(-0.7), as checked
        // later.
        s.Reach = s.B * std::sqrt(std::log(s.Uc / TComfortInput::NegligibleVelocity) / 0.7);
        path.push_back(s);
    }
    f.Paths.push_back(path);
    // The family's bounds enclose the path with 0.5 m to spare: A from 0 to 4 inside -0.5..4.5, H
    // of 0.1 inside -0.5..0.7.
    f.ALo = -0.5;
    f.AHi = 4.5;
    f.HLo = -0.5;
    f.HHi = 0.7;
    // All stations are equal, so the first station's reach is the largest.
    f.MaxReach = path.front().Reach;
    TComfortPlacement p;
    p.Across = Across;
    f.Placements.push_back(p);
    in.Families.push_back(f);
    return in;
}

// A single height of 0.1 m, so height index 0 is ankle level.
TComfortSettings AnkleOnly()
{
    TComfortSettings s;
    s.Heights = {0.1};
    return s;
}

} // namespace

TEST(ComfortField, CompactJetIsRoundAndMixesWithTheRoom)
{
    // A round jet at Across 2.0 runs along row 9 (Z = 2.0).
    const TComfortField f = TComfortField::Compute(OneJet(TComfortJetKind::Compact), AnkleOnly());
    ASSERT_EQ(f.Columns(), 19);
    ASSERT_EQ(f.Rows(), 19);
    ASSERT_NEAR(f.Z(9), 2.0, 1e-12);
    // On the axis: the jet's velocity, its temperature mixed with the room's still air.
    const TComfortPoint& axis = f.At(0, 9, 9);
    EXPECT_NEAR(axis.Velocity, 1.0, 1e-6);
    // The jet's 4 K excess is weighted by its velocity over the velocity plus the 0.05 residual:
    // 26 - 4·1/1.05 ≈ 22.19 °C.
    EXPECT_NEAR(axis.Temp, kRoomTemp - 4 * 1 / 1.05, 1e-4);
    // 0.2 m across the section the round profile has fallen as 0.2 m within it would.
    EXPECT_NEAR(f.At(0, 9, 10).Velocity, std::exp(-0.7), 1e-6);
    // The temperature profile falls as the square root of the velocity profile, and it is then
    // weighted by u / (0.05 + u), as on the axis.
    EXPECT_NEAR(f.At(0, 9, 10).Temp, kRoomTemp - 4 * std::sqrt(std::exp(-0.7)) * std::exp(-0.7) / (0.05 + std::exp(-0.7)), 1e-4);
    // Far from the jet the room's residual velocity and temperature.
    EXPECT_NEAR(f.At(0, 9, 18).Velocity, 0.05, 1e-6);
    EXPECT_NEAR(f.At(0, 9, 18).Temp, kRoomTemp, 1e-6);
    // The derived values are those of the point's velocity and temperature.
    EXPECT_NEAR(axis.Edt, comfort::EffectiveDraftTemperature(axis.Temp, axis.Velocity, kRoomTemp), 1e-5);
    EXPECT_NEAR(axis.Draught, 100, 1e-4); // 1 m/s at 22 °C: the model's ceiling
}

// A slot jet with HalfLength 0.5 keeps the axis velocity for up to 0.5 m across. Beyond that it
// falls like the round profile, measured from the slot's end.
TEST(ComfortField, SlotJetIsUniformAlongItsLengthAndJetsAddAsSquares)
{
    TComfortInput in = OneJet(TComfortJetKind::Linear);
    in.Families[0].HalfLength = 0.5;
    TComfortField f = TComfortField::Compute(in, AnkleOnly());
    EXPECT_NEAR(f.At(0, 9, 11).Velocity, 1.0, 1e-6);                 // 0.4 m off: within the slot
    // Row 13 is at Z = 2.8, 0.8 m off and 0.3 m = 1.5·B past the end, so the velocity is
    // exp(-0.7·1.5²).
    EXPECT_NEAR(f.At(0, 9, 13).Velocity, std::exp(-0.7 * 2.25), 1e-6); // 0.3 m beyond its end
    // The same jet twice: √2 the velocity, the same temperature excess (velocity weighted).
    in = OneJet(TComfortJetKind::Compact);
    // A second, identical placement. Velocities combine as √(1² + 1²). The excess is weighted by
    // the summed jet velocities 2 over 2.05.
    in.Families[0].Placements.push_back(in.Families[0].Placements[0]);
    f = TComfortField::Compute(in, AnkleOnly());
    EXPECT_NEAR(f.At(0, 9, 9).Velocity, std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(f.At(0, 9, 9).Temp, kRoomTemp - 4 * 2 / 2.05, 1e-4);
}

TEST(ComfortField, RadialJetCoversItsShareAlongItsDiagonals)
{
    // A radial jet at (2, 2) whose share is the whole 0..4 m square, with Side 1.
    TComfortInput in = OneJet(TComfortJetKind::Radial);
    TComfortFamily& f = in.Families[0];
    f.Side = 1;
    TComfortPlacement& p = f.Placements[0];
    p.Across = 2;
    p.AxisAlong = 2;
    p.AlongLo = 0;
    p.AlongHi = 4;
    p.AcrossLo = 0;
    p.AcrossHi = 4;
    const TComfortField field = TComfortField::Compute(in, AnkleOnly());
    // Towards +X the jet is the section's at the point's own abscissa, whatever the offset across.
    EXPECT_NEAR(field.At(0, 14, 9).Velocity, 1.0, 1e-6);  // (3.0, 2.0)
    EXPECT_NEAR(field.At(0, 14, 12).Velocity, 1.0, 1e-6); // (3.0, 2.6): leaves through the X side
    // Towards Z and towards −X other jets (the other section, the other zone) take over.
    EXPECT_NEAR(field.At(0, 11, 16).Velocity, 0.05, 1e-6); // (2.4, 3.4)
    EXPECT_NEAR(field.At(0, 4, 9).Velocity, 0.05, 1e-6);   // (1.0, 2.0)
}

// Recounts ADPI, draught class shares and the worst draught point by point, then compares them
// with the field's own figures. Default settings give four heights.
TEST(ComfortField, FiguresAreCountedFromThePoints)
{
    TComfortSettings s;
    const TComfortField f = TComfortField::Compute(OneJet(TComfortJetKind::Compact), s);
    ASSERT_EQ(f.Heights().size(), 4u);
    const TComfortFigures& r = f.Figures();
    int adpi = 0, points = 0;
    std::array<int, 4> classes{};
    double worstDr = -1;
    for (int h = 0; h < 4; ++h)
        for (int i = 0; i < f.Columns(); ++i)
            for (int j = 0; j < f.Rows(); ++j) {
                const TComfortPoint& p = f.At(h, i, j);
                // MeetsAdpi counts as 0 or 1, so adpi is the number of points that qualify.
                adpi += comfort::MeetsAdpi(p.Edt, p.Velocity);
                ++classes[size_t(comfort::DraughtClass(p.Draught))];
                worstDr = std::max(worstDr, double(p.Draught));
                ++points;
            }
    EXPECT_EQ(r.Points, points);
    EXPECT_DOUBLE_EQ(r.Adpi, double(adpi) / points);
    EXPECT_LT(r.Adpi, 1.0);   // the jet at the ankles is a draught
    double sum = 0;
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_DOUBLE_EQ(r.DraughtShares[c], double(classes[c]) / points);
        sum += r.DraughtShares[c];
    }
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_DOUBLE_EQ(r.WorstDraught.Value, worstDr);
    EXPECT_NEAR(r.WorstDraught.Height, 0.1, 1e-12);
    // The worst draught lies on the jet axis (Z = 2.0) at ankle height.
    EXPECT_NEAR(r.WorstDraught.Z, 2.0, 1e-12);
    // The cold jet at the ankles: the head is warmer than the ankles by the jet's excess there.
    ASSERT_TRUE(r.HasHeadAnkle);
    EXPECT_NEAR(r.HeadAnkle, 4 / 1.05, 1e-4);
    // The head-ankle difference of 4/1.05 ≈ 3.8 K is expected to fall in class 2.
    EXPECT_EQ(r.HeadAnkleClass, 2);
    EXPECT_LT(r.MinPmv, r.MaxPmv);
}

// Non-finite heights, negative heights and heights above the 3 m room are dropped, and duplicates
// are merged. That leaves 0.1 and 0.6, in ascending order.
TEST(ComfortField, UntrustedSettingsAreBounded)
{
    TComfortSettings s;
    s.Heights = {NAN, -1, 0.6, 0.6, 7, INFINITY, 0.1};
    s.Pitch = 0.001;
    TComfortField f = TComfortField::Compute(OneJet(TComfortJetKind::Compact), s);
    EXPECT_EQ(f.Heights(), (std::vector<double>{0.1, 0.6}));
    // A 0.001 m pitch is raised to about 0.1 m.
    EXPECT_NEAR(f.StepX(), 0.1, 0.01); // the finest pitch
    s.Pitch = NAN;
    f = TComfortField::Compute(OneJet(TComfortJetKind::Compact), s);
    // A NaN pitch falls back to 0.2 m.
    EXPECT_NEAR(f.StepX(), 0.2, 1e-12);
    s.Heights = {9};
    // 9 m is above the room, so no height remains and the field is empty.
    EXPECT_TRUE(TComfortField::Compute(OneJet(TComfortJetKind::Compact), s).Empty());
    EXPECT_TRUE(TComfortField::Compute(TComfortInput{}, TComfortSettings{}).Empty());
    // An empty field reports 0 points.
    EXPECT_EQ(TComfortField::Compute(TComfortInput{}, TComfortSettings{}).Figures().Points, 0);
}

TEST(ComfortField, ThePreferencesMakeTheSettingsOfASeason)
{
    // The comfort defaults are shared state. They are saved, reset and restored at 479, before any
    // expectation, so later tests see the original values.
    const TComfortDefs saved = TComfortPreferences::GetComfortDefs();
    TComfortPreferences::SetComfortDefs(TComfortDefs{});
    const TComfortField before = TComfortField::Compute(OneJet(TComfortJetKind::Compact), ComfortSettingsFor(true));
    // Default heights are 0.1, 0.6, 1.1 and 1.7 m. Clothing is 0.5 clo in summer and 1.0 in
    // winter, and the radiant temperature is NaN unless set.
    EXPECT_EQ(before.Heights(), (std::vector<double>{0.1, 0.6, 1.1, 1.7}));
    EXPECT_EQ(ComfortSettingsFor(true).Clo, 0.5);
    EXPECT_EQ(ComfortSettingsFor(false).Clo, 1.0);
    EXPECT_TRUE(std::isnan(ComfortSettingsFor(true).RadiantTemp));

    TComfortDefs defs;
    defs.Heights = {0.1, 0.6, 1.1, 1.3};
    defs.Pitch = 0.4;
    defs.SummerClo = 1.0;
    defs.Met = 1.6;
    defs.RadiantTemp = 30;
    TComfortPreferences::SetComfortDefs(defs);
    const TComfortField after = TComfortField::Compute(OneJet(TComfortJetKind::Compact), ComfortSettingsFor(true));
    TComfortPreferences::SetComfortDefs(saved);
    EXPECT_EQ(after.Heights(), (std::vector<double>{0.1, 0.6, 1.1, 1.3}));
    // At a 0.4 m pitch, 3.8 m needs 10 steps of 0.38 m.
    EXPECT_NEAR(after.StepX(), 3.8 / 10, 1e-12);
    // Warmer clothing, more activity and warm walls: the still air far from the jet feels warmer.
    const TComfortPoint& far0 = before.At(1, before.Columns() - 1, before.Rows() - 1);
    const TComfortPoint& far1 = after.At(1, after.Columns() - 1, after.Rows() - 1);
    // The settings change only how the air feels, not its temperature.
    EXPECT_NEAR(far0.Temp, far1.Temp, 1e-9);
    EXPECT_GT(far1.Pmv, far0.Pmv + 0.5);
    // The field's PMV is expected to match one computed by hand from the new settings and 50 %
    // humidity, with the relative velocity adjusted for 1.6 met.
    comfort::TPmvInput pmv;
    pmv.AirTemp = far1.Temp;
    pmv.RadiantTemp = 30;
    pmv.RelativeVelocity = comfort::RelativeAirVelocity(far1.Velocity, 1.6);
    pmv.Humidity = 50;
    pmv.Met = 1.6;
    pmv.Clo = 1.0;
    EXPECT_NEAR(far1.Pmv, comfort::PredictedMeanVote(pmv), 0.01);
}

// ---------------------------------------------------------------- the command line

TEST(ComfortCli, SampleRoomsInBothSeasons)
{
    // One empty config directory serves all eight runs, so each run uses default preferences.
    QTemporaryDir dir;
    for (const char* room : {"swirl-office", "wall-grille-meeting-room", "slot-hall", "displacement-classroom"})
        for (const char* season : {"summer", "winter"}) {
            // Failures are labelled with the room and season.
            SCOPED_TRACE(std::string(room) + " " + season);
            const test::TProcessRun run = test::RunProgram(
                QStringLiteral(BRISAVENT_CLI),
                {QStringLiteral("simulate"),
                 QStringLiteral(BRISAVENT_TEST_DATA "/rooms/%1.json").arg(QLatin1String(room)),
                 QStringLiteral("--season"), QLatin1String(season), QStringLiteral("--comfort")},
                {{QStringLiteral("XDG_CONFIG_HOME"), dir.path()}});
            ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
            const QJsonObject comfort = QJsonDocument::fromJson(run.Out).object()[QStringLiteral("comfort")].toObject();
            const QJsonObject grid = comfort[QStringLiteral("grid")].toObject();
            const QJsonObject figures = comfort[QStringLiteral("figures")].toObject();
            // Every level must hold one value per grid point, columns × rows of them.
            const int perHeight = grid[QStringLiteral("columns")].toInt() * grid[QStringLiteral("rows")].toInt();
            ASSERT_GT(perHeight, 0);
            EXPECT_EQ(grid[QStringLiteral("heights")].toArray().size(), 4);
            // adpi_defined is expected true in summer and false in winter.
            EXPECT_EQ(figures[QStringLiteral("adpi_defined")].toBool(), std::string(season) == "summer");
            // A missing adpi reads as -1 and fails the range check below.
            const double adpi = figures[QStringLiteral("adpi")].toDouble(-1);
            EXPECT_GE(adpi, 0);
            EXPECT_LE(adpi, 1);
            double sum = 0;
            for (const QJsonValue v : figures[QStringLiteral("draught_classes")].toObject())
                sum += v.toDouble();
            // The class shares are compared to 1 with a 1e-3 tolerance, allowing for the rounding
            // in the printed figures.
            EXPECT_NEAR(sum, 1, 1e-3);
            EXPECT_LE(figures[QStringLiteral("pmv_min")].toDouble(), figures[QStringLiteral("pmv_max")].toDouble());
            EXPECT_TRUE(figures.contains(QStringLiteral("head_ankle_difference")));
            const QJsonArray levels = comfort[QStringLiteral("points")].toArray();
            ASSERT_EQ(levels.size(), 4);
            for (const QJsonValue level : levels)
                for (const char* key : {"velocity", "temperature", "draught_rate", "edt", "pmv", "ppd"}) {
                    const QJsonArray values = level.toObject()[QLatin1String(key)].toArray();
                    ASSERT_EQ(values.size(), perHeight) << key;
                    for (const QJsonValue v : values)
                        ASSERT_TRUE(v.isDouble()) << key;
                }
        }
}

TEST(ComfortCli, TheColdWallJetIsADraughtInSummerOnly)
{
    QTemporaryDir dir;
    double maxVelocity[2] = {0, 0};
    for (int winter = 0; winter < 2; ++winter) {
        const test::TProcessRun run = test::RunProgram(
            QStringLiteral(BRISAVENT_CLI),
            {QStringLiteral("simulate"), QStringLiteral(BRISAVENT_TEST_DATA "/rooms/wall-grille-meeting-room.json"),
             QStringLiteral("--season"), winter ? QStringLiteral("winter") : QStringLiteral("summer"),
             QStringLiteral("--comfort")},
            {{QStringLiteral("XDG_CONFIG_HOME"), dir.path()}});
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        const QJsonObject figures = QJsonDocument::fromJson(run.Out)
                                        .object()[QStringLiteral("comfort")]
                                        .toObject()[QStringLiteral("figures")]
                                        .toObject();
        maxVelocity[winter] = figures[QStringLiteral("velocity_max")].toDouble();
        if (!winter) {
            // The cold jet falls into the occupied zone: some of it is outside class C.
            EXPECT_GT(figures[QStringLiteral("draught_classes")].toObject()[QStringLiteral("beyond_C")].toDouble(), 0);
            EXPECT_LT(figures[QStringLiteral("adpi")].toDouble(), 1);
        }
    }
    // The summer jet's peak velocity is expected to exceed twice the winter one.
    EXPECT_GT(maxVelocity[0], 2 * maxVelocity[1]);
}

TEST(ComfortCli, RenderComfortMap)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("map.png"));
    const QString room = QStringLiteral(BRISAVENT_TEST_DATA "/rooms/wall-grille-meeting-room.json");
    // The offscreen platform lets the run draw a PNG without a display.
    const QMap<QString, QString> env{{QStringLiteral("XDG_CONFIG_HOME"), dir.path()},
                                     {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
    const test::TProcessRun run = test::RunProgram(
        QStringLiteral(BRISAVENT_CLI),
        {QStringLiteral("render"), QStringLiteral("--comfort-map"), room, QStringLiteral("--height"),
         QStringLiteral("0.6"), QStringLiteral("--quantity"), QStringLiteral("velocity"), QStringLiteral("--png"), png},
        env);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QJsonObject out = QJsonDocument::fromJson(run.Out).object();
    EXPECT_EQ(out[QStringLiteral("quantity")].toString(), QStringLiteral("velocity"));
    EXPECT_DOUBLE_EQ(out[QStringLiteral("height")].toDouble(), 0.6);
    const QJsonObject worst = out[QStringLiteral("worst_of_height")].toObject();
    EXPECT_GT(worst[QStringLiteral("value")].toDouble(), 0.1);
    EXPECT_FALSE(out.contains(QStringLiteral("points")));
    const QImage image(png);
    // The PNG is expected to be 800 × 640 pixels.
    EXPECT_EQ(image.size(), QSize(800, 640));
    // Refused: an unknown quantity, a height that is no number, a map with a second kind of picture.
    for (const QStringList& bad :
         {QStringList{QStringLiteral("--quantity"), QStringLiteral("humidity")},
          QStringList{QStringLiteral("--height"), QStringLiteral("nan")},
          QStringList{QStringLiteral("--height"), QStringLiteral("-1")},
          QStringList{QStringLiteral("--surface"), QStringLiteral("0")}}) {
        const test::TProcessRun refused = test::RunProgram(
            QStringLiteral(BRISAVENT_CLI),
            QStringList{QStringLiteral("render"), QStringLiteral("--comfort-map"), room, QStringLiteral("--png"), png}
                + bad,
            env);
        // Each refused argument set must end with exit code 2.
        EXPECT_EQ(refused.Code, 2) << bad.join(u' ').toStdString();
    }
    // The map as a slice in the simulation scene; a slice needs that scene.
    const test::TProcessRun scene = test::RunProgram(
        QStringLiteral(BRISAVENT_CLI),
        {QStringLiteral("render"), QStringLiteral("--3d"), QStringLiteral("simulation"), QStringLiteral("--comfort-slice"),
         QStringLiteral("1.1"), room, QStringLiteral("--png"), png},
        env);
    ASSERT_EQ(scene.Code, 0) << scene.Err.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(scene.Out).object()[QStringLiteral("comfortSlice")].toBool());
    const test::TProcessRun noScene = test::RunProgram(
        QStringLiteral(BRISAVENT_CLI),
        {QStringLiteral("render"), QStringLiteral("--section"), QStringLiteral("1"), QStringLiteral("--comfort-slice"),
         QStringLiteral("1.1"), room, QStringLiteral("--png"), png},
        env);
    // A comfort slice on a section view is refused with exit code 2, as the slice needs the
    // simulation scene.
    EXPECT_EQ(noScene.Code, 2);
}

// Builds one report without and one with the comfort chapter. The second must have more pages and
// at least two more embedded images.
TEST(ComfortCli, ReportComfortChapter)
{
    QTemporaryDir dir;
    const QString room = QStringLiteral(BRISAVENT_TEST_DATA "/rooms/swirl-office.json");
    const QMap<QString, QString> env{{QStringLiteral("XDG_CONFIG_HOME"), dir.path()},
                                     {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
    int pages[2] = {0, 0}, images[2] = {0, 0};
    for (int comfort = 0; comfort < 2; ++comfort) {
        const QString pdf = dir.filePath(QStringLiteral("report%1.pdf").arg(comfort));
        const test::TProcessRun run = test::RunProgram(
            QStringLiteral(BRISAVENT_CLI),
            {QStringLiteral("report"), room, pdf, QStringLiteral("--sections"),
             comfort ? QStringLiteral("summary,comfort") : QStringLiteral("summary")},
            env);
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        pages[comfort] = QJsonDocument::fromJson(run.Out).object()[QStringLiteral("pages")].toInt();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Counts image objects by searching the raw PDF bytes for "/Subtype /Image".
        images[comfort] = int(file.readAll().count("/Subtype /Image"));
    }
    EXPECT_GT(pages[1], pages[0]);
    // The comfort chapter's two maps (summer, winter) are pictures of their own.
    EXPECT_GE(images[1], images[0] + 2);
}
