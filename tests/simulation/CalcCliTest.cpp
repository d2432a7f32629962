// brisavent-cli calc run as a script would: JSON lines in, one JSON line per request out.

#include "ProcessRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CalcRun {
    int Code = -1;
    std::vector<QJsonObject> Replies;
};

CalcRun Calc(const QByteArray& Input)
{
    QTemporaryDir config;
    const brisavent::test::TProcessRun run = brisavent::test::RunProgram(
        QStringLiteral(BRISAVENT_CLI), {QStringLiteral("calc")},
        {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}, {QStringLiteral("XDG_CONFIG_HOME"), config.path()}}, Input);
    return {run.Code, run.JsonLines()};
}

QByteArray Request(const char* Op, const QJsonObject& Args)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("op"), QString::fromLatin1(Op)}, {QStringLiteral("args"), Args}})
               .toJson(QJsonDocument::Compact)
           + '\n';
}

TEST(CalcCli, GoldenCases)
{
    struct Case {
        const char* Op;
        QJsonObject Args;
        double Result;
        double Tolerance;
    };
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
    QByteArray input;
    for (const Case& c : cases)
        input += Request(c.Op, c.Args);
    input += Request("ResidualGrid", {{QStringLiteral("Comfort"), comfort}});
    input += Request("CheckRoomType", {{QStringLiteral("TheWidth"), 5}, {QStringLiteral("TheDepth"), 4},
                                       {QStringLiteral("TheHeight"), 3}, {QStringLiteral("RoomType"), 0}});
    QJsonArray points;
    points.append(QJsonObject{{QStringLiteral("SpeedAtPoint"), 0.3}, {QStringLiteral("TempAtPoint"), 22},
                              {QStringLiteral("DRAtPoint"), 38.5}});
    points.append(QJsonObject{{QStringLiteral("SpeedAtPoint"), 0}, {QStringLiteral("TempAtPoint"), 21},
                              {QStringLiteral("DRAtPoint"), 0},
                              {QStringLiteral("Humanpoint"),
                               QJsonObject{{QStringLiteral("X"), 0.1}, {QStringLiteral("Y"), 1.2}}}});
    input += Request("CalcAverages", {{QStringLiteral("Intersections"), points}});

    const CalcRun run = Calc(input);
    EXPECT_EQ(run.Code, 0);
    const size_t n = std::size(cases);
    ASSERT_EQ(run.Replies.size(), n + 3);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_TRUE(run.Replies[i].value(u"result").isDouble()) << cases[i].Op;
        EXPECT_NEAR(run.Replies[i].value(u"result").toDouble(), cases[i].Result, cases[i].Tolerance) << cases[i].Op;
    }
    const QJsonObject grid = run.Replies[n];
    EXPECT_NEAR(grid.value(u"Scale").toDouble(), 0.4242640687119285, 1e-15);
    EXPECT_EQ(grid.value(u"Columns").toInt(), 425);
    EXPECT_EQ(grid.value(u"Rows").toInt(), 213);
    EXPECT_EQ(run.Replies[n + 1].value(u"result").toString(), u"0.2s < 0.4s <= 0.8s");
    EXPECT_EQ(run.Replies[n + 1].value(u"RTimeOutOfRange"), QJsonValue(false));
    const QJsonObject avg = run.Replies[n + 2];
    EXPECT_DOUBLE_EQ(avg.value(u"Velocity").toDouble(), 0.18); // (0.3 + 0.05)/2 = 0.175 -> 0.18
    EXPECT_DOUBLE_EQ(avg.value(u"Temperature").toDouble(), 21.5);
    EXPECT_DOUBLE_EQ(avg.value(u"DraughtRate").toDouble(), 19.2); // 19.25 -> 19.2
}

TEST(CalcCli, BadRequestsGiveErrorLines)
{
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
    for (size_t i = 0; i + 1 < run.Replies.size(); ++i)
        EXPECT_TRUE(run.Replies[i].value(u"error").isString()) << i;
    EXPECT_EQ(run.Replies[3].value(u"error").toString(), u"unknown operation \"Nope\"");
    EXPECT_EQ(run.Replies[4].value(u"error").toString(), u"missing argument \"DryBulbTemp\"");
    EXPECT_TRUE(run.Replies.back().value(u"result").isDouble()); // later requests are still answered
}

// Every inverse through the tool answers with a number, also for targets beyond its clamps.
TEST(CalcCli, InversesAnswerBeyondTheirClamps)
{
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
    const double values[][2] = {{1e6, 1e6}, {-1e6, -1e6}, {0.5, 1e6}, {1e6, 0.5}, {0, 0}, {200, 0.001}};
    QByteArray input;
    for (const Op& op : ops)
        for (const auto& v : values)
            input += Request(op.Name, {{QString::fromLatin1(op.First), v[0]}, {QString::fromLatin1(op.Second), v[1]}});
    const CalcRun run = Calc(input);
    EXPECT_EQ(run.Code, 0);
    ASSERT_EQ(run.Replies.size(), std::size(ops) * std::size(values));
    for (size_t i = 0; i < run.Replies.size(); ++i)
        EXPECT_TRUE(run.Replies[i].value(u"result").isDouble())
            << ops[i / std::size(values)].Name << ": " << QJsonDocument(run.Replies[i]).toJson().toStdString();
}

} // namespace
