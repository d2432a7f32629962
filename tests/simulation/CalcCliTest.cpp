// brisavent-cli calc run as a script would: JSON lines in, one JSON line per request out.

#include "ProcessRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Outcome of one calc run: the exit code and the JSON objects read back from its output. The tests
// index Replies by request position, so a reply's index is the index of the non-blank request line
// that produced it.
struct CalcRun {
    int Code = -1;
    std::vector<QJsonObject> Replies;
};

// Runs the calc subcommand once, with every request piped to standard input as a single batch.
// LC_ALL is fixed to C.UTF-8, and XDG_CONFIG_HOME points at a fresh, empty temporary directory, so
// the run reads no saved configuration from the machine.
CalcRun Calc(const QByteArray& Input)
{
    // The directory is removed when config goes out of scope, which happens after RunProgram has
    // returned the finished run's code.
    QTemporaryDir config;
    const brisavent::test::TProcessRun run = brisavent::test::RunProgram(
        QStringLiteral(BRISAVENT_CLI), {QStringLiteral("calc")},
        {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}, {QStringLiteral("XDG_CONFIG_HOME"), config.path()}}, Input);
    return {run.Code, run.JsonLines()};
}

// Builds one request line: {"op": Op, "args": Args} in compact form, then a newline. Compact
// output keeps each request on one line, because the tool reads one JSON request per line. Op is
// read as Latin-1, so only plain ASCII names are expected here.
QByteArray Request(const char* Op, const QJsonObject& Args)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("op"), QString::fromLatin1(Op)}, {QStringLiteral("args"), Args}})
               .toJson(QJsonDocument::Compact)
           + '\n';
}

// Sends ten scalar cases and three structured requests in one batch, then checks each reply
// against a stored value.
TEST(CalcCli, GoldenCases)
{
    struct Case {
        const char* Op;
        QJsonObject Args;
        // The expected value of the reply's "result" field.
        double Result;
        // Allowed absolute error for EXPECT_NEAR. A tolerance of 0 demands the exact value, as for
        // the -80, 18 and 0 cases.
        double Tolerance;
    };
    // The comfort box for ResidualGrid, given by its corners (0, 0) and (20, 10).
    const QJsonObject comfort{{QStringLiteral("P1"), QJsonObject{{QStringLiteral("X"), 0}, {QStringLiteral("Y"), 0}}},
                              {QStringLiteral("P2"), QJsonObject{{QStringLiteral("X"), 20}, {QStringLiteral("Y"), 10}}}};
    const Case cases[] = {
        {"StaticPressure", {{QStringLiteral("DryBulbTemp"), 20}}, 2338.8037000739814, 1e-8},
        {"Prandtl", {{QStringLiteral("DryBulbTemp"), 20}}, 0.7134178156968133, 1e-12},
        {"GetTotalPressure", {{QStringLiteral("altitude"), 3500}}, 70108.42215940997, 1e-6},
        {"HumidityRatio1", {{QStringLiteral("DryBulbTemp"), 20}, {QStringLiteral("RelHumidity"), 50}},
         0.0072621217926114555, 1e-15},
        {"DryBulbTemp8", {{QStringLiteral("AbsHumidity"), 0}, {QStringLiteral("WetBulbTemp"), 12}}, -80, 0},
        {"DewPoint", {{QStringLiteral("AbsHumidity"), 0}}, -80, 0},
        {"DraughtRate", {{QStringLiteral("Velocity"), 0.3}, {QStringLiteral("Temperature"), 22}}, 38.509976806247735,
         1e-9},
        {"GetDefaultRoomType", {{QStringLiteral("TheWidth"), 10}, {QStringLiteral("TheDepth"), 10},
                                {QStringLiteral("TheHeight"), 5.12}}, 18, 0},
        {"GetSoundLevel", {{QStringLiteral("PowerSum"), 0}}, 0, 0},
        {"AddDeviceSound", {{QStringLiteral("PowerSum"), 0}, {QStringLiteral("Reverberation"), 0.05},
                            {QStringLiteral("SoundPower"), 40}, {QStringLiteral("Directivity"), 2},
                            {QStringLiteral("Distance"), 0}}, 159654.9430918954, 1e-6},
    };
    // Requests are concatenated in order, so replies 0..n-1 match cases[0..n-1]. ResidualGrid,
    // CheckRoomType and CalcAverages follow as replies n, n+1 and n+2.
    QByteArray input;
    for (const Case& c : cases)
        input += Request(c.Op, c.Args);
    input += Request("ResidualGrid", {{QStringLiteral("Comfort"), comfort}});
    input += Request("CheckRoomType", {{QStringLiteral("TheWidth"), 5}, {QStringLiteral("TheDepth"), 4},
                                       {QStringLiteral("TheHeight"), 3}, {QStringLiteral("RoomType"), 0}});
    // Two intersections whose averages are checked below. The second has no DRAtPoint of its own
    // beyond 0 and carries an extra Humanpoint object.
    QJsonArray points;
    points.append(QJsonObject{{QStringLiteral("SpeedAtPoint"), 0.3}, {QStringLiteral("TempAtPoint"), 22},
                              {QStringLiteral("DRAtPoint"), 38.5}});
    points.append(QJsonObject{{QStringLiteral("SpeedAtPoint"), 0}, {QStringLiteral("TempAtPoint"), 21},
                              {QStringLiteral("DRAtPoint"), 0},
                              {QStringLiteral("Humanpoint"),
                               QJsonObject{{QStringLiteral("X"), 0.1}, {QStringLiteral("Y"), 1.2}}}});
    input += Request("CalcAverages", {{QStringLiteral("Intersections"), points}});

    const CalcRun run = Calc(input);
    // Exit code 0 means that no request in the batch failed.
    EXPECT_EQ(run.Code, 0);
    const size_t n = std::size(cases);
    ASSERT_EQ(run.Replies.size(), n + 3);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_TRUE(run.Replies[i].value(u"result").isDouble()) << cases[i].Op;
        EXPECT_NEAR(run.Replies[i].value(u"result").toDouble(), cases[i].Result, cases[i].Tolerance) << cases[i].Op;
    }
    // ResidualGrid puts Scale, Columns and Rows at the top level of its reply, not under "result".
    const QJsonObject grid = run.Replies[n];
    EXPECT_NEAR(grid.value(u"Scale").toDouble(), 0.4242640687119285, 1e-15);
    EXPECT_EQ(grid.value(u"Columns").toInt(), 425);
    EXPECT_EQ(grid.value(u"Rows").toInt(), 213);
    // CheckRoomType for a 5 x 4 x 3 m room with RoomType 0 answers with a text range and an
    // RTimeOutOfRange flag.
    EXPECT_EQ(run.Replies[n + 1].value(u"result").toString(), u"0.2 s < 0.4 s <= 0.8 s");
    EXPECT_EQ(run.Replies[n + 1].value(u"RTimeOutOfRange"), QJsonValue(false));
    const QJsonObject avg = run.Replies[n + 2];
    EXPECT_DOUBLE_EQ(avg.value(u"Velocity").toDouble(), 0.18); // (0.3 + 0.05)/2 = 0.175 -> 0.18
    // (22 + 21) / 2 = 21.5, which needs no rounding.
    EXPECT_DOUBLE_EQ(avg.value(u"Temperature").toDouble(), 21.5);
    EXPECT_DOUBLE_EQ(avg.value(u"DraughtRate").toDouble(), 19.2); // 19.25 -> 19.2
}

// One bad request per line, followed by a valid one. The run must answer every non-blank line and
// exit with code 1, because at least one request failed.
TEST(CalcCli, BadRequestsGiveErrorLines)
{
    // In order: text that is not JSON; a blank line; an array; no op; an unknown op; a missing
    // argument; a string where a number goes; args that are not an object; a fractional RoomType;
    // RoomType 28; IsSportHall given as 1; all room dimensions 0; six empty intersections; a
    // comfort box with only P1.X; a number too large for a double. A valid Prandtl request comes
    // last.
    const QByteArray input = "not json\n"
                             "\n"
                             "[1, 2]\n"
                             "{\"args\": {}}\n"
                             "{\"op\": \"Nope\"}\n"
                             "{\"op\": \"Prandtl\", \"args\": {}}\n"
                             "{\"op\": \"Prandtl\", \"args\": {\"DryBulbTemp\": \"20\"}}\n"
                             "{\"op\": \"Prandtl\", \"args\": 5}\n"
                             "{\"op\": \"AbsorptionFromRoomSelect\", \"args\": {\"TheWidth\": 5, \"TheDepth\": 4, "
                             "\"TheHeight\": 3, \"RoomType\": 1.5}}\n"
                             "{\"op\": \"AbsorptionFromRoomSelect\", \"args\": {\"TheWidth\": 5, \"TheDepth\": 4, "
                             "\"TheHeight\": 3, \"RoomType\": 28}}\n"
                             "{\"op\": \"CheckReverberationTime\", \"args\": {\"TheWidth\": 5, \"TheDepth\": 4, "
                             "\"TheHeight\": 3, \"Reverberation\": 0.5, \"IsSportHall\": 1}}\n"
                             "{\"op\": \"AbsorptionFromReverberation\", \"args\": {\"TheWidth\": 0, \"TheDepth\": 0, "
                             "\"TheHeight\": 0, \"Reverberation\": 0}}\n"
                             "{\"op\": \"CalcAverages\", \"args\": {\"Intersections\": [{}, {}, {}, {}, {}, {}]}}\n"
                             "{\"op\": \"ResidualGrid\", \"args\": {\"Comfort\": {\"P1\": {\"X\": 0}}}}\n"
                             "{\"op\": \"Prandtl\", \"args\": {\"DryBulbTemp\": 1e999}}\n"
                             "{\"op\": \"Prandtl\", \"args\": {\"DryBulbTemp\": 20}}\n";
    const CalcRun run = Calc(input);
    EXPECT_EQ(run.Code, 1);
    ASSERT_EQ(run.Replies.size(), 15u); // the blank line asks nothing
    // Stops before the last reply, which is the valid Prandtl request.
    for (size_t i = 0; i + 1 < run.Replies.size(); ++i)
        EXPECT_TRUE(run.Replies[i].value(u"error").isString()) << i;
    // Index 3, not 4: the blank line gives no reply, so "Nope" is the fourth reply (not json, [1,
    // 2], no op, Nope).
    EXPECT_EQ(run.Replies[3].value(u"error").toString(), u"unknown operation \"Nope\"");
    EXPECT_EQ(run.Replies[4].value(u"error").toString(), u"missing argument \"DryBulbTemp\"");
    EXPECT_TRUE(run.Replies.back().value(u"result").isDouble()); // later requests are still answered
}

// Every inverse through the tool answers with a number, also for targets beyond its clamps.
TEST(CalcCli, InversesAnswerBeyondTheirClamps)
{
    // An inverse operation and the names of its two arguments. Both arguments get their values
    // from a row of the values table below.
    struct Op {
        const char* Name;
        const char* First;
        const char* Second;
    };
    const Op ops[] = {
        {"DryBulbTemp1", "AbsHumidity", "RelHumidity"}, {"DryBulbTemp3", "RelHumidity", "TheEnthalpy"},
        {"DryBulbTemp5", "RelHumidity", "SpecVolume"},  {"DryBulbTemp6", "AbsHumidity", "Density"},
        {"DryBulbTemp7", "RelHumidity", "Density"},     {"DryBulbTemp8", "AbsHumidity", "WetBulbTemp"},
        {"DryBulbTemp9", "Enthalpy", "SpecVolume"},     {"DryBulbTemp10", "SpecVolume", "WetBulbTemp"},
        {"DryBulbTemp11", "Enthalpy", "Density"},       {"DryBulbTemp12", "Density", "WetBulbTemp"},
        {"ConvertDBWB2RH", "DryBulbTemp", "WetBulbTemp"}, {"ConvertWBRH2DB", "WetBulbTemp", "RelHumidity"},
        {"RelativeHumidity3", "DryBulbTemp", "Density"}, {"WetBulb", "DryBulbTemp", "AbsHumidity"},
    };
    // Pairs fed to every operation: both huge, both hugely negative, mixed, both zero, and 200
    // with 0.001. 14 ops × 6 pairs = 84 requests.
    const double values[][2] = {{1e6, 1e6}, {-1e6, -1e6}, {0.5, 1e6}, {1e6, 0.5}, {0, 0}, {200, 0.001}};
    QByteArray input;
    // The outer loop runs over ops, so reply i belongs to ops[i / 6].
    for (const Op& op : ops)
        for (const auto& v : values)
            input += Request(op.Name, {{QString::fromLatin1(op.First), v[0]}, {QString::fromLatin1(op.Second), v[1]}});
    const CalcRun run = Calc(input);
    // Exit code 0 shows that none of the 84 requests came back as an error.
    EXPECT_EQ(run.Code, 0);
    ASSERT_EQ(run.Replies.size(), std::size(ops) * std::size(values));
    for (size_t i = 0; i < run.Replies.size(); ++i)
        EXPECT_TRUE(run.Replies[i].value(u"result").isDouble())
            << ops[i / std::size(values)].Name << ": " << QJsonDocument(run.Replies[i]).toJson().toStdString();
}

// A range of square diffusers 300..600 mm with sound coefficients K1 40, K2 20, K3 10 and octave
// corrections stored out of band order.
QJsonObject RangeArgs(QJsonObject Args)
{
    // Square sizes 300..600 mm on both sides, category 3.
    Args.insert(QStringLiteral("product"), QJsonObject{{QStringLiteral("LengthMin"), 300},
                                                       {QStringLiteral("LengthMax"), 600},
                                                       {QStringLiteral("WidthMin"), 300},
                                                       {QStringLiteral("WidthMax"), 600},
                                                       {QStringLiteral("Category"), 3}});
    // K1..K3 feed the sound-limit area. The K63..K8000 octave corrections are added to a unit's
    // dB(A) in GetSoundData. LengthStep and WidthStep of 50 set the size grid.
    Args.insert(QStringLiteral("indirectData"),
                QJsonObject{{QStringLiteral("AkLengthWidth"), 0.0000004}, {QStringLiteral("K"), 1.2},
                            {QStringLiteral("Kp"), 2}, {QStringLiteral("K1"), 40}, {QStringLiteral("K2"), 20},
                            {QStringLiteral("K3"), 10}, {QStringLiteral("K500"), -4}, {QStringLiteral("K250"), -2},
                            {QStringLiteral("K2000"), -8}, {QStringLiteral("K8000"), -14},
                            {QStringLiteral("K4000"), -11}, {QStringLiteral("K63"), 3}, {QStringLiteral("K125"), 1},
                            {QStringLiteral("K1000"), -6}, {QStringLiteral("LengthStep"), 50},
                            {QStringLiteral("WidthStep"), 50}, {QStringLiteral("Directions"), 22}});
    return Args;
}

// Sends 20 product requests and checks them by index: 0-1 GetIsFullAk, 2-5 GetIncrLwA, 6
// GetSoundData, 7 GetAkType, 8-9 GetX, 10 GetVk, 11 GetDeltaP, 12 GetUserAkLW, 13
// GetSimDirections, 14 CheckUserLength, 15-16 EncodeSlotOrientation, 17 DecodeSlotOrientation, 18
// CheckTemps, 19 GetCalcLWAk.
TEST(CalcCli, ProductOperations)
{
    QByteArray input;
    // Sound-limit area: 10^((40 + 20·log10(0.1) - 30)/10) = 0.1 m² for one unit; two units of
    // 0.05 m³/s with 30 - 3.0103 dB each: 10^((40 - 26.0206 - 26.9897)/10) = 0.05 m².
    for (int quantity : {1, 2})
        input += Request("GetIsFullAk", RangeArgs({{QStringLiteral("RoomAirflow"), 100},
                                                   {QStringLiteral("MaxSoundPower"), 30},
                                                   {QStringLiteral("Quantity"), quantity},
                                                   {QStringLiteral("AkType"), 2}}));
    // Two units add 10·log10(2) = 3.0103 dB. Three and ten units are both expected to add 4.
    for (int quantity : {1, 2, 3, 10})
        input += Request("GetIncrLwA", {{QStringLiteral("Quantity"), quantity}});
    input += Request("GetSoundData", RangeArgs({{QStringLiteral("UnitDBA"), 30}}));
    input += Request("GetAkType", RangeArgs({}));
    // q = 0.1 m³/s: 1.2·0.1/(0.5·√0.04) = 1.2 m; Vk = 100/(0.04·1000) = 2.5 m/s; 2·2.5² = 12.5 Pa.
    input += Request("GetX", RangeArgs({{QStringLiteral("UnitAirflow"), 100}, {QStringLiteral("Ak"), 0.04},
                                        {QStringLiteral("Vt"), 0.5}}));
    // With Vt 0 the throw is expected to be 0, not a division by zero.
    input += Request("GetX", RangeArgs({{QStringLiteral("UnitAirflow"), 100}, {QStringLiteral("Ak"), 0.04},
                                        {QStringLiteral("Vt"), 0}}));
    input += Request("GetVk", RangeArgs({{QStringLiteral("UnitAirflow"), 100}, {QStringLiteral("Ak"), 0.04}}));
    input += Request("GetDeltaP", RangeArgs({{QStringLiteral("Vk"), 2.5}}));
    // (400 + 0)·0.0000004·(500 + 0) = 0.08 m²
    input += Request("GetUserAkLW", RangeArgs({{QStringLiteral("UserLength"), 400}, {QStringLiteral("UserWidth"), 500}}));
    input += Request("GetSimDirections", RangeArgs({}));
    // 420 mm is expected back as 450, the next size on the 50 mm grid that starts at 300.
    input += Request("CheckUserLength", RangeArgs({{QStringLiteral("UserLength"), 420}}));
    // The same 4 slots with 1 on the left encode to 49, and 5 left slots give 64. Decoding 49 at
    // 209 returns 1 left and 3 right, which completes the round trip.
    input += Request("EncodeSlotOrientation", {{QStringLiteral("Slots"), 4}, {QStringLiteral("LeftSlots"), 1}});
    input += Request("EncodeSlotOrientation", {{QStringLiteral("Slots"), 4}, {QStringLiteral("LeftSlots"), 5}});
    input += Request("DecodeSlotOrientation", {{QStringLiteral("Encoding"), 49}});
    // Room 8 °C and jet 6 °C are expected back as 7 and 5.
    input += Request("CheckTemps", {{QStringLiteral("ForSummer"), true}, {QStringLiteral("ReqDeltaT"), 6},
                                    {QStringLiteral("RoomTemp"), 8}, {QStringLiteral("JetTemp"), 6}});
    input += Request("GetCalcLWAk", RangeArgs({{QStringLiteral("TargetAk"), 0.1}, {QStringLiteral("IsSquare"), true}}));

    const CalcRun run = Calc(input);
    EXPECT_EQ(run.Code, 0);
    ASSERT_EQ(run.Replies.size(), 20u);
    // Reads the "result" field of reply i. Some replies also carry named fields, read directly
    // from run.Replies.
    const auto result = [&](size_t i) { return run.Replies[i].value(u"result"); };
    // For one unit the request is answered false, and the sound-limit area still comes back as Ak.
    EXPECT_EQ(result(0), QJsonValue(false));
    EXPECT_NEAR(run.Replies[0].value(u"Ak").toDouble(), 0.1, 1e-12);
    EXPECT_NEAR(run.Replies[1].value(u"Ak").toDouble(), 0.05, 1e-6);
    const double increases[] = {0, 3.0103, 4, 4};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(result(2 + i).toDouble(), increases[i], 5e-5) << i;
    const QJsonArray bands = result(6).toArray();
    // UnitDBA 30 plus each band's correction in band order: 63 Hz 30 + 3 = 33, 125 Hz 31, 250 Hz
    // 28, 500 Hz 26, 1000 Hz 24, 2000 Hz 22, 4000 Hz 30 - 11 = 19, 8000 Hz 16. The bands come out
    // in this order although the keys were given out of order.
    const double expectedBands[] = {33, 31, 28, 26, 24, 22, 19, 16}; // 63 .. 8000 Hz
    ASSERT_EQ(bands.size(), 8);
    for (qsizetype i = 0; i < 8; ++i)
        EXPECT_EQ(bands[i].toDouble(), expectedBands[i]) << i;
    EXPECT_EQ(result(7).toInt(), 2);
    EXPECT_NEAR(result(8).toDouble(), 1.2, 1e-12);
    EXPECT_EQ(result(9).toDouble(), 0);
    EXPECT_NEAR(result(10).toDouble(), 2.5, 1e-12);
    EXPECT_NEAR(result(11).toDouble(), 12.5, 1e-12);
    EXPECT_NEAR(result(12).toDouble(), 0.08, 1e-12);
    EXPECT_EQ(result(13).toInt(), 3);
    EXPECT_EQ(result(14).toInt(), 450);
    EXPECT_EQ(result(15).toInt(), 49);
    EXPECT_EQ(result(16).toInt(), 64);
    EXPECT_EQ(run.Replies[17].value(u"LeftSlots").toInt(), 1);
    EXPECT_EQ(run.Replies[17].value(u"RightSlots").toInt(), 3);
    EXPECT_EQ(run.Replies[18].value(u"RoomTemp").toDouble(), 7);
    EXPECT_EQ(run.Replies[18].value(u"JetTemp").toDouble(), 5);
    // √(0.1/0.0000004) = 500: one row at 500, then 550 and 600, the maximum.
    const QJsonArray rows = result(19).toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject().value(u"Length").toInt(), 500);
    EXPECT_NEAR(rows[0].toObject().value(u"Ak").toDouble(), 0.1, 1e-12);
    // The last row reaches the range's 600 mm maximum.
    EXPECT_EQ(rows[2].toObject().value(u"Width").toInt(), 600);
}

// Six malformed product requests, then one valid request. Exit code 1 reflects the failures, and
// the seventh reply shows the batch goes on after them.
TEST(CalcCli, BadProductRequestsGiveErrorLines)
{
    QByteArray input;
    // There is no product object at all. The first reply names the missing "product" argument.
    input += Request("GetAkType", {{QStringLiteral("indirectData"), QJsonObject{}}});
    // indirectData is a number, not an object.
    input += Request("GetAkType", {{QStringLiteral("product"), QJsonObject{}}, {QStringLiteral("indirectData"), 3}});
    // SlotMax 16: the error text is expected to mention "15 slots".
    input += Request("GetAkType", {{QStringLiteral("product"), QJsonObject{{QStringLiteral("SlotMax"), 16}}},
                                   {QStringLiteral("indirectData"), QJsonObject{}}});
    // LengthMin is given as the fraction 1.5.
    input += Request("GetAkType", {{QStringLiteral("product"), QJsonObject{{QStringLiteral("LengthMin"), 1.5}}},
                                   {QStringLiteral("indirectData"), QJsonObject{}}});
    // log10 of a zero area or a negative airflow has no finite value.
    input += Request("GetLwA", RangeArgs({{QStringLiteral("UnitAirflow"), 100}, {QStringLiteral("Surface"), 0}}));
    input += Request("GetLwA", RangeArgs({{QStringLiteral("UnitAirflow"), -1}, {QStringLiteral("Surface"), 0.1}}));
    // The same valid GetAkType request as in ProductOperations, expected to return 2 again.
    input += Request("GetAkType", RangeArgs({}));
    const CalcRun run = Calc(input);
    EXPECT_EQ(run.Code, 1);
    ASSERT_EQ(run.Replies.size(), 7u);
    EXPECT_EQ(run.Replies[0].value(u"error").toString(), u"missing argument \"product\"");
    for (size_t i = 1; i < 6; ++i)
        EXPECT_TRUE(run.Replies[i].value(u"error").isString()) << i;
    EXPECT_TRUE(run.Replies[2].value(u"error").toString().contains(u"15 slots"));
    EXPECT_EQ(run.Replies[6].value(u"result").toInt(), 2);
}

} // namespace
