// brisavent-cli simulate run as a user would: the spot values of a free jet and of a cold ceiling
// jet, a range of the sample catalogue, a room of a project file, and input it refuses.

#include "ProcessRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using brisavent::test::RunProgram;
using brisavent::test::TProcessRun;

class SimulateCli : public ::testing::Test {
protected:
    // Every run calls the `simulate` subcommand and sets three environment variables. `LC_ALL` is
    // fixed to C.UTF-8, so numbers in messages such as "0.320 m" do not depend on the host's
    // locale. The config home is the test's own temporary directory. The data directory is a
    // `data` folder inside it, which this fixture never creates.
    TProcessRun Run(const QStringList& Args, const QByteArray& Input = {})
    {
        return RunProgram(QStringLiteral(BRISAVENT_CLI), QStringList{QStringLiteral("simulate")} + Args,
                          {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
                           {QStringLiteral("XDG_CONFIG_HOME"), v_Dir.path()},
                           {QStringLiteral("BRISAVENT_DATA_DIR"), v_Dir.filePath(QStringLiteral("data"))}},
                          Input);
    }
    // Files are written into the per-test directory. `WriteOnly` truncates, so writing a name
    // again (`in.json`, `grille.json`) replaces its earlier content. A failed open is only a
    // non-fatal expectation: the test goes on and the program then fails on the missing or empty
    // file.
    QString Write(const char* Name, const QByteArray& Text)
    {
        const QString path = v_Dir.filePath(QString::fromLatin1(Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        return path;
    }
    // Only a run that exits with 0 and prints a JSON object on stdout passes here. Otherwise
    // `object()` gives an empty object, every later lookup returns a default, and each dependent
    // expectation fails on its own rather than crashing.
    static QJsonObject Result(const TProcessRun& Run)
    {
        EXPECT_EQ(Run.Code, 0) << Run.Err.toStdString();
        const QJsonDocument doc = QJsonDocument::fromJson(Run.Out);
        EXPECT_TRUE(doc.isObject());
        return doc.object();
    }
    // A fresh directory is made for each test and deleted with the fixture, so no settings, files
    // or project from one test reach another.
    QTemporaryDir v_Dir;
};

// A wall grille of 0.05 m² with K 3.5 blowing 100 l/s: u0 = 2 m/s, h0 = √0.05 m.
const QByteArray kOutlet = R"("product": {"Range": "TEST", "GrillKind": 1, "Mounting": 2, "Category": 1,
                                          "ValidUntil": "2099-12-31"},
                              "indirectData": {"K": 3.5, "Directions": 1},)";

TEST_F(SimulateCli, IsothermalFreeJet)
{
    // `kOutlet` ends with a comma, so `"{" + kOutlet` followed by the remaining members forms one
    // JSON object.
    const QString file = Write("free.json", "{" + kOutlet + R"(
        "room": {"Width": 10, "Depth": 4, "Height": 6, "ComfortHeight": 1.8, "RoomSupplyAirflow": 100},
        "selSetting": {"Ak": 0.05, "Mounting": 6, "Length": 600, "Width": 300},
        "simSetting": {"UnitAirflow": 100, "RoomTemp": 20, "JetTemp": 20}})");
    const QJsonObject out = Result(Run({file}));
    EXPECT_EQ(out.value(u"section").toInt(), 3);
    EXPECT_EQ(out.value(u"season").toString(), u"summer");
    EXPECT_EQ(out.value(u"profile").toString(), u"velocity");
    // Only the first zone is checked; this single-grille room is expected to yield at least one
    // zone.
    const QJsonObject zone = out.value(u"zones").toArray().at(0).toObject();
    EXPECT_EQ(zone.value(u"JetType").toString(), u"CompactFree");
    EXPECT_DOUBLE_EQ(zone.value(u"u0").toDouble(), 2.0);
    EXPECT_NEAR(zone.value(u"h0").toDouble(), 0.2236068, 1e-7);
    // The comparison can be exact because `RoomTemp` and `JetTemp` are equal, which leaves no
    // buoyancy term.
    EXPECT_EQ(zone.value(u"Ar0").toDouble(), 0);
    bool found = false;
    for (const QJsonValue& v : zone.value(u"centerLine").toArray()) {
        const QJsonObject p = v.toObject();
        // Centre-line positions are doubles, so S = 2 m is matched within 1e-9. `found` makes the
        // test fail if no sampled point lies there.
        if (std::fabs(p.value(u"S").toDouble() - 2) < 1e-9) {
            // 0.782624 is u0·K·h0/S = 2 · 3.5 · 0.2236068 / 2, the velocity the throw constant
            // gives at 2 m.
            EXPECT_NEAR(p.value(u"u").toDouble(), 0.782624, 1e-6);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(zone.value(u"contours").toArray().size(), 4);
    EXPECT_FALSE(out.value(u"residual").isNull());
    EXPECT_EQ(out.value(u"occupant").toObject().value(u"points").toArray().size(), 5);
    EXPECT_TRUE(out.value(u"elapsed_ms").isDouble());
}

TEST_F(SimulateCli, ColdCeilingJetSeparates)
{
    const QString file = Write("cold.json", R"({
        "room": {"Width": 10, "Depth": 4, "Height": 3, "ComfortHeight": 1.8, "RoomSupplyAirflow": 100,
                 "RoomSummerTemp": 26, "JetSummerTemp": 16},
        "product": {"Range": "TEST", "GrillKind": 1, "Mounting": 1, "Category": 3, "ValidUntil": "2099-12-31"},
        "indirectData": {"K": 3.5, "Directions": 1},
        "selSetting": {"Ak": 0.05, "Length": 600, "Width": 600}})");
    // The same file is run once per profile. Jet type, Ar0 and the separation point must come out
    // identical whichever profile is drawn.
    for (const char* profile : {"velocity", "temperature"}) {
        const QJsonObject out = Result(Run({file, QStringLiteral("--profile"), QString::fromLatin1(profile)}));
        EXPECT_EQ(out.value(u"profile").toString(), QString::fromLatin1(profile));
        const QJsonObject zone = out.value(u"zones").toArray().at(0).toObject();
        EXPECT_EQ(zone.value(u"JetType").toString(), u"CompactWall");
        EXPECT_NEAR(zone.value(u"Ar0").toDouble(), -0.01832554, 1e-8);
        // -1 stands for "never became free". It fails the `EXPECT_GE` below, so a jet that stays
        // attached is caught.
        double changedAt = -1;
        for (const QJsonValue& v : zone.value(u"centerLine").toArray())
            if (v.toObject().value(u"JetType").toString() == u"CompactFree") {
                changedAt = v.toObject().value(u"S").toDouble();
                break;
            }
        // The first centre-line point labelled `CompactFree` must lie at 1.76668 m or within the
        // 0.02 m after it.
        EXPECT_GE(changedAt, 1.76668);
        EXPECT_LT(changedAt, 1.76668 + 0.02);
    }
    // In winter the jet is warmer than the room and stays on the ceiling.
    const QString warm = Write("warm.json", R"({
        "room": {"Width": 10, "Depth": 4, "Height": 3, "RoomWinterTemp": 20, "JetWinterTemp": 30},
        "product": {"Range": "TEST", "GrillKind": 1, "Mounting": 1, "Category": 3, "ValidUntil": "2099-12-31"},
        "indirectData": {"K": 3.5, "Directions": 1},
        "selSetting": {"Ak": 0.05, "Length": 600, "Width": 600}})");
    // The file gives only winter temperatures, and the season is chosen on the command line. Every
    // sampled centre-line point must keep the wall type.
    const QJsonObject winter = Result(Run({warm, QStringLiteral("--season"), QStringLiteral("winter")}));
    EXPECT_EQ(winter.value(u"season").toString(), u"winter");
    for (const QJsonValue& v : winter.value(u"zones").toArray().at(0).toObject().value(u"centerLine").toArray())
        EXPECT_EQ(v.toObject().value(u"JetType").toString(), u"CompactWall");
}

TEST_F(SimulateCli, CatalogueRangeBothSections)
{
    // Four ceiling diffusers in two rows: both sections are offered; the second is asked for.
    const QString file = Write("office.json", R"({"range": "DQA", "selSetting": {"Quantity": 4, "Rows": 2}})");
    // Without `--section` the run reports section 3, with one zone for each of the four units.
    const QJsonObject first = Result(Run({file}));
    EXPECT_EQ(first.value(u"section").toInt(), 3);
    EXPECT_EQ(first.value(u"zones").toArray().size(), 4);
    const QJsonObject left = Result(Run({file, QStringLiteral("--section"), QStringLiteral("1")}));
    EXPECT_EQ(left.value(u"section").toInt(), 1);
    // The occupant's head position in section 1 must carry a sound level, checked only to exceed
    // 10 dBA.
    EXPECT_GT(left.value(u"occupant").toObject().value(u"soundHead").toObject().value(u"dBA").toDouble(), 10);
    // Without a selection the first size the sizing lists for one unit is taken.
    const QJsonObject proposed = Result(Run({Write("tw.json", R"({"range": "TWR"})")}));
    EXPECT_EQ(proposed.value(u"zones").toArray().at(0).toObject().value(u"JetType").toString(), u"RadialWall");
}

// Typed positions put the lines where the positioning screen's fields would: a wall grille near
// the ceiling blows along it, the same grille at the wall rule's height (halfway between the
// comfort height and the ceiling) is a free jet.
TEST_F(SimulateCli, TypedPositionsPlaceTheDevicesLines)
{
    // The room document is left without its closing brace. Each call appends an optional
    // `"positions"` member and then the brace.
    const QByteArray room = R"({"room": {"Width": 7, "Depth": 5, "Height": 2.8, "ComfortHeight": 1.8,
        "RoomSupplyAirflow": 60, "RoomSummerTemp": 24, "JetSummerTemp": 18}, "range": "GWA",
        "selSetting": {"Mounting": 8, "Quantity": 2, "Rows": 1, "Length": 600, "Width": 200})";
    // Writes the document and runs it, then returns the (X, Y) of every device whose `Kind` is 1,
    // together with the first zone's jet type.
    const auto devices = [&](const QByteArray& Positions) {
        const QJsonObject result = Result(Run({Write("grille.json", room + Positions + "}")}));
        std::vector<std::pair<double, double>> at;
        for (const QJsonValue& d : result.value(u"devices").toArray())
            if (d.toObject().value(u"Kind").toInt() == 1)
                at.emplace_back(d.toObject().value(u"X").toDouble(), d.toObject().value(u"Y").toDouble());
        return std::make_pair(at, result.value(u"zones").toArray().at(0).toObject().value(u"JetType").toString());
    };
    const auto [byRule, ruleJet] = devices("");
    ASSERT_EQ(byRule.size(), 1u); // the section shows the first of the row
    // With no positions, the row lies at the rule's height: (1.8 + 2.8) / 2 = 2.3 m.
    EXPECT_NEAR(byRule[0].second, 2.3, 1e-9);
    const auto [typed, typedJet] = devices(R"(, "positions": {"FirstRow": 2.6, "FirstColumn": 1.5, "ColumnSpacing": 4})");
    ASSERT_EQ(typed.size(), 1u);
    // A typed `FirstRow` of 2.6 m is used as given, 0.2 m below the 2.8 m ceiling, which makes the
    // jet attach.
    EXPECT_NEAR(typed[0].second, 2.6, 1e-9);
    EXPECT_EQ(ruleJet, u"CompactFree");
    EXPECT_EQ(typedJet, u"CompactWall");
    // Grilles 0.6 m long (0.64 m with their frames) cannot stand 0.1 m apart.
    const TProcessRun overlapping = Run({Write("grille.json", room + R"(, "positions": {"ColumnSpacing": 0.1}})")});
    EXPECT_EQ(overlapping.Code, 2);
    EXPECT_TRUE(overlapping.Err.contains(u"the columns must lie from 0.320 m to 6.680 m, at least 0.640 m apart"))
        << overlapping.Err.toStdString();
}

TEST_F(SimulateCli, RoomOfAProjectFile)
{
    const QString project = v_Dir.filePath(QStringLiteral("sample.bfs"));
    // The `bfs sample` subcommand writes the project file that the simulate runs below read. It is
    // given only the config home.
    const TProcessRun sample = RunProgram(QStringLiteral(BRISAVENT_CLI),
                                          {QStringLiteral("bfs"), QStringLiteral("sample"), project},
                                          {{QStringLiteral("XDG_CONFIG_HOME"), v_Dir.path()}});
    // `ASSERT` stops here, since every later step needs the project file.
    ASSERT_EQ(sample.Code, 0) << sample.Err.toStdString();
    // The sample room has its devices but no product chosen: the program's own refusal.
    const TProcessRun run = Run({QStringLiteral("--project"), project, QStringLiteral("--room"),
                                 QStringLiteral("office δt 8 k")});
    // As in the table below, code 1 marks the program's own refusals and code 2 marks bad input.
    // The room name must match the sample's room exactly, including the Greek letter.
    EXPECT_EQ(run.Code, 1);
    EXPECT_TRUE(run.Err.contains(u"Please select a supply range first")) << run.Err.toStdString();
    // The room name `Hall` is rejected as input (code 2), not refused by the sizing.
    EXPECT_EQ(Run({QStringLiteral("--project"), project, QStringLiteral("--room"), QStringLiteral("Hall")}).Code, 2);
}

TEST_F(SimulateCli, RefusedAndBadInput)
{
    // `Code` is the expected exit status. `Says` is a substring that stderr must contain.
    struct Case {
        const char* Name;
        QStringList Args;
        QByteArray Document; // written to the file named first in Args, if any
        int Code;
        const char* Says;
    };
    // Every case that writes a document shares this one path, which is rewritten before each run.
    const QString f = v_Dir.filePath(QStringLiteral("in.json"));
    const Case cases[] = {
        {"no product", {f}, "{}", 1, "Please select a supply range first"},
        {"no size fits", {f}, R"({"range": "GCZ"})", 1, "No standard size matches"},
        {"devices outside the room", {f}, R"({"range": "DQA", "room": {"Width": 0.5, "Depth": 0.5, "RoomSupplyAirflow": 10,
            "ComfortDistanceLeft": 0.1, "ComfortDistanceRight": 0.1, "ComfortDistanceFront": 0.1,
            "ComfortDistanceBack": 0.1}, "selSetting": {"Length": 600, "Width": 600}})", 1, "do not fit"},
        {"not JSON", {f}, "{room", 2, "not a JSON object"},
        {"unknown range", {f}, R"({"range": "NOPE"})", 2, "no supply range"},
        {"text for a number", {f}, R"({"range": "DQA", "room": {"Width": "wide"}})", 2, "\"Width\" must be a number"},
        {"room without a size", {f}, R"({"range": "DQA", "room": {"Height": 0}})", 2, "Height = 0"},
        {"mounting not offered", {f}, R"({"range": "DQA", "selSetting": {"Mounting": 2}})", 2, "not offered"},
        {"rows not dividing", {f}, R"({"range": "DQA", "selSetting": {"Quantity": 3, "Rows": 2}})", 2, "divide"},
        {"section not offered", {f, "--section", "1"}, R"({"range": "GWA"})", 2, "section 3 only"},
        {"positions not an object", {f}, R"({"range": "GWA", "positions": 2.6})", 2, "positions: must be an object"},
        {"position as text", {f}, R"({"range": "GWA", "positions": {"FirstRow": "high"}})", 2, "\"FirstRow\" must be a number"},
        {"unknown position", {f}, R"({"range": "GWA", "positions": {"Height": 2.6}})", 2, "unknown member \"Height\""},
        {"row above the wall", {f}, R"({"range": "GWA", "selSetting": {"Length": 600, "Width": 200},
            "positions": {"FirstRow": 2.5}})", 2, "the rows must lie from 0.120 m to 2.280 m"},
        {"exhaust positions without exhaust devices", {f}, R"({"range": "GWA", "exhaust": {"range": "XCG",
            "selSetting": {"Quantity": 1}, "positions": {"FirstColumn": -1}}})", 2, "exhaust positions: the columns must lie from 0.170 m to 5.830 m"},
        {"bad option", {f, "--season", "autumn"}, "{}", 2, "usage"},
        {"two sources", {f, "--project", f, "--room", "A"}, "{}", 2, "usage"},
        {"missing file", {v_Dir.filePath(QStringLiteral("none.json"))}, {}, 2, "cannot open"},
    };
    for (const Case& c : cases) {
        // Only the `missing file` case leaves `Document` null (`{}`), so `in.json` keeps its
        // previous content but the missing path is what gets run.
        if (!c.Document.isNull())
            Write("in.json", c.Document);
        const TProcessRun run = Run(c.Args);
        EXPECT_EQ(run.Code, c.Code) << c.Name << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Says))) << c.Name << ": " << run.Err.toStdString();
        // A failed run must print nothing on stdout. This keeps error text out of the JSON that
        // callers would parse.
        EXPECT_TRUE(run.Out.isEmpty()) << c.Name;
    }
}

} // namespace
