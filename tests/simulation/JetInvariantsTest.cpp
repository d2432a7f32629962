// What every jet must do whatever the product, checked over every supply range of the sample
// catalogue through brisavent-cli simulate: no centre-line point faster than its outlet, no jump
// in velocity where the jet changes its law or turns into a secondary zone, the occupant's
// draught rate as ISO 7730 gives it, and a colder supply never reading as calmer air. Then the
// mended relations by hand-worked values.

#include "HumanMeasuringPoints.h"
#include "JetFormulas.h"
#include "JetSurfaceEffect.h"
#include "ProcessRun.h"
#include "ResidualData.h"
#include "SimZone.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>

namespace {

using brisavent::test::RunProgram;
using brisavent::test::TProcessRun;

constexpr double kPi = 3.14159265358979323846;

// A supply range of the sample catalogue: its name, its product's mounting and category.
struct TRange {
    QString Name;
    int Mounting = 1;
    int Category = 0;
};

// Test names and messages show the range by its name.
void PrintTo(const TRange& Range, std::ostream* Out) { *Out << Range.Name.toStdString(); }

// The active supply ranges of the sample catalogue that can be sized: a performance record with
// an area model (the catalogue has one range without and one whose areas are all 0).
std::vector<TRange> SupplyRanges()
{
    auto read = [](const char* File, const char* Key) {
        QFile f(QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/") + QString::fromLatin1(File));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonArray();
        return QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String(Key)).toArray();
    };
    std::map<int, bool> sized;
    for (const QJsonValue& v : read("indirect.json", "indirectData")) {
        const QJsonObject d = v.toObject();
        bool area = false;
        for (const char* field : {"Ak", "AkLength", "AkLengthWidth", "AkSlotLength"})
            area = area || d.value(QLatin1String(field)).toDouble() != 0;
        sized[d.value(u"ID").toInt()] = area;
    }
    std::vector<TRange> ranges;
    for (const QJsonValue& v : read("products.json", "products")) {
        const QJsonObject p = v.toObject();
        const QString name = p.value(u"Range").toString();
        if (p.value(u"GrillKind").toInt() != 1 || p.value(u"ValidFrom").toString() > u"2026-01-01"
            || p.value(u"ValidUntil").toString() < u"2026-01-01" || !sized[p.value(u"IndirectData_OBJ_REF").toInt()])
            continue;
        if (std::none_of(ranges.begin(), ranges.end(), [&](const TRange& r) { return r.Name == name; }))
            ranges.push_back({name, p.value(u"Mounting").toInt(), p.value(u"Category").toInt()});
    }
    return ranges;
}

class JetInvariants : public ::testing::TestWithParam<TRange> {
protected:
    // The result of simulate for Room in the season and profile.
    QJsonObject Simulate(const QJsonObject& Room, const char* Season, const char* Profile = "velocity")
    {
        const QString path = v_Dir.filePath(QStringLiteral("room.json"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(Room).toJson());
        f.close();
        const TProcessRun run = RunProgram(
            QStringLiteral(BRISAVENT_CLI),
            {QStringLiteral("simulate"), path, QStringLiteral("--season"), QString::fromLatin1(Season),
             QStringLiteral("--profile"), QString::fromLatin1(Profile)},
            {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
             {QStringLiteral("XDG_CONFIG_HOME"), v_Dir.path()},
             {QStringLiteral("BRISAVENT_DATA_DIR"), v_Dir.filePath(QStringLiteral("data"))}});
        EXPECT_EQ(run.Code, 0) << Room.value(u"range").toString().toStdString() << ": " << run.Err.toStdString();
        return QJsonDocument::fromJson(run.Out).object();
    }

    // An 8 × 6 × 3.2 m room with two devices of the range where the range is mounted (the
    // product's mounting 1 ceiling, 2 wall, 3 floor, 4 duct, 5 wall and ceiling); slot
    // diffusers in two rows, as they do not fit two in a row.
    static QJsonObject Room(const TRange& Range, double RoomTemp, double JetTemp)
    {
        const int mounting = Range.Mounting == 2 ? 6 : Range.Mounting == 3 ? 2 : Range.Mounting == 4 ? 12 : 1;
        return {{QStringLiteral("room"),
                 QJsonObject{{QStringLiteral("Width"), 8}, {QStringLiteral("Depth"), 6}, {QStringLiteral("Height"), 3.2},
                             {QStringLiteral("ComfortHeight"), 1.8}, {QStringLiteral("RoomSupplyAirflow"), 200},
                             {QStringLiteral("MaxNoiseRate"), 50}}},
                {QStringLiteral("range"), Range.Name},
                {QStringLiteral("selSetting"), QJsonObject{{QStringLiteral("Mounting"), mounting},
                                                           {QStringLiteral("Quantity"), 2},
                                                           {QStringLiteral("Rows"), Range.Category == 8 ? 2 : 1}}},
                {QStringLiteral("simSetting"),
                 QJsonObject{{QStringLiteral("RoomTemp"), RoomTemp}, {QStringLiteral("JetTemp"), JetTemp}}}};
    }

    // Every zone of a result, primaries and their secondary zones.
    static void EachZone(const QJsonObject& Result, const std::function<void(const QJsonObject&)>& F)
    {
        for (const QJsonValue& z : Result.value(u"zones").toArray()) {
            F(z.toObject());
            for (const QJsonValue& s : z.toObject().value(u"secondary").toArray())
                F(s.toObject());
        }
    }

    // The highest air speed the results show in the occupied zone: the occupant's points and the
    // centre lines within the zone.
    static double LargestSpeedInZone(const QJsonObject& Result)
    {
        double largest = 0;
        for (const QJsonValue& p : Result.value(u"occupant").toObject().value(u"points").toArray())
            largest = std::max(largest, p.toObject().value(u"Velocity").toDouble());
        const QJsonObject comfort = Result.value(u"projection").toObject().value(u"Comfort").toObject();
        EachZone(Result, [&](const QJsonObject& Zone) {
            for (const QJsonValue& v : Zone.value(u"centerLine").toArray()) {
                const QJsonObject p = v.toObject();
                const double x = p.value(u"X").toDouble(), y = p.value(u"Y").toDouble();
                if (x >= comfort.value(u"X1").toDouble() && x <= comfort.value(u"X2").toDouble()
                    && y <= comfort.value(u"Y2").toDouble())
                    largest = std::max(largest, p.value(u"u").toDouble());
            }
        });
        return largest;
    }

    QTemporaryDir v_Dir;
};

// The centre line's velocity between two neighbouring points, against the ordinary decay of the
// step before: a change of law may not add a jump of its own.
void ExpectContinuous(const QJsonArray& Line, const QString& Where)
{
    for (int i = 2; i + 1 < Line.size(); ++i) {
        const QJsonObject a = Line.at(i - 2).toObject(), b = Line.at(i - 1).toObject(), c = Line.at(i).toObject();
        if (b.value(u"JetType") == c.value(u"JetType") || b.value(u"u").toDouble() < 0.05)
            continue;
        const double before = b.value(u"u").toDouble() / a.value(u"u").toDouble();
        const double across = c.value(u"u").toDouble() / b.value(u"u").toDouble();
        EXPECT_NEAR(across, before, 0.03) << Where.toStdString() << " at S = " << c.value(u"S").toDouble() << ": "
                                          << b.value(u"JetType").toString().toStdString() << " to "
                                          << c.value(u"JetType").toString().toStdString();
    }
}

TEST_P(JetInvariants, InBothSeasonsAndProfiles)
{
    const TRange& range = GetParam();
    for (const char* season : {"summer", "winter"}) {
        const bool summer = std::string(season) == "summer";
        const QJsonObject room = Room(range, summer ? 26 : 20, summer ? 16 : 30);
        for (const char* profile : {"velocity", "temperature"}) {
            const QJsonObject out = Simulate(room, season, profile);
            ASSERT_FALSE(out.isEmpty());
            const QString where = range.Name + u' ' + QString::fromLatin1(season) + u' ' + QString::fromLatin1(profile);
            // Where each zone of a primary ends, for the start of the zones that go on from there.
            std::vector<QJsonObject> ends;
            EachZone(out, [&](const QJsonObject& Zone) {
                const double u0 = Zone.value(u"u0").toDouble();
                const QJsonArray line = Zone.value(u"centerLine").toArray();
                for (const QJsonValue& v : line)
                    ASSERT_LE(v.toObject().value(u"u").toDouble(), u0 * (1 + 1e-9))
                        << where.toStdString() << " at S = " << v.toObject().value(u"S").toDouble();
                ExpectContinuous(line, where);
                if (Zone.contains(u"secondary"))
                    ends.clear();
                // A wall jet without a share of the flow (h0 0) blows nothing.
                if (!line.isEmpty() && !ends.empty() && Zone.value(u"h0").toDouble() > 0) {
                    const QJsonObject first = line.first().toObject();
                    for (const QJsonObject& end : ends)
                        if (std::fabs(end.value(u"X").toDouble() - first.value(u"X").toDouble()) < 0.002
                            && std::fabs(end.value(u"Y").toDouble() - first.value(u"Y").toDouble()) < 0.002
                            && end.value(u"u").toDouble() > 0.1) {
                            const double arriving = end.value(u"u").toDouble();
                            EXPECT_NEAR(first.value(u"u").toDouble(), arriving, 0.08 * arriving)
                                << where.toStdString() << ": a secondary zone starting at ("
                                << first.value(u"X").toDouble() << ", " << first.value(u"Y").toDouble() << ")";
                            break;
                        }
                }
                if (!line.isEmpty())
                    ends.push_back(line.last().toObject());
            });
            // The draught rate at every point of the occupant is that of ISO 7730.
            for (const QJsonValue& v : out.value(u"occupant").toObject().value(u"points").toArray()) {
                const QJsonObject p = v.toObject();
                const double speed = std::max(p.value(u"Velocity").toDouble(), 0.05);
                const double t = p.value(u"Temperature").toDouble();
                const double iso =
                    std::clamp((34 - t) * std::pow(speed - 0.05, 0.62) * (0.37 * speed * 40 + 3.14), 0.0, 100.0);
                // (Within 0.001 m/s of still air the rate is taken as 0.)
                EXPECT_NEAR(p.value(u"DraughtRate").toDouble(), iso, 0.05) << where.toStdString();
                EXPECT_EQ(p.value(u"OutsideDraughtModel").toBool(), p.value(u"Velocity").toDouble() > 0.5);
            }
        }
    }
}

TEST_P(JetInvariants, ColderSupplyNeverReadsCalmer)
{
    double previous = -1;
    for (double jet : {21.0, 18.0, 16.0}) {
        const QJsonObject out = Simulate(Room(GetParam(), 26, jet), "summer");
        ASSERT_FALSE(out.isEmpty());
        const double largest = LargestSpeedInZone(out);
        // (Where a separated jet lands moves with the temperature: a few per cent either way.)
        if (previous >= 0) {
            EXPECT_GE(largest, previous * 0.92) << GetParam().Name.toStdString() << " at " << jet << " °C";
        }
        previous = largest;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleCatalogue, JetInvariants, ::testing::ValuesIn(SupplyRanges()),
                         [](const ::testing::TestParamInfo<TRange>& Info) {
                             QString name = Info.param.Name;
                             name.replace(u'-', u'_');
                             return name.toStdString();
                         });

// The sample catalogue offers ranges for every mounting.
TEST(JetInvariantsCatalogue, HasRangesToCheck) { EXPECT_GE(SupplyRanges().size(), 18u); }

class DisplacementFloor : public JetInvariants {};

TEST_F(DisplacementFloor, VelocityGrowsWithTheTemperatureDifference)
{
    double previous = 0;
    for (double jet : {23.0, 21.0, 19.0}) {
        // The occupant's ankles stand about a metre from the unit on the wall at X = 0.
        QJsonObject room = Room({QStringLiteral("DVS"), 2, 13}, 24, jet);
        QJsonObject sim = room.value(u"simSetting").toObject();
        sim.insert(QStringLiteral("HumanPos"), 0.7);
        room.insert(QStringLiteral("simSetting"), sim);
        const QJsonObject out = Simulate(room, "summer");
        ASSERT_FALSE(out.isEmpty());
        const QJsonObject ankle = out.value(u"occupant").toObject().value(u"points").toArray().at(3).toObject();
        const double speed = ankle.value(u"Velocity").toDouble();
        EXPECT_GT(speed, previous) << "supply at " << jet << " °C";
        previous = speed;
        // Its face lets the air out slowly, as real displacement units do.
        const double u0 = out.value(u"zones").toArray().at(0).toObject().value(u"u0").toDouble();
        EXPECT_GE(u0, 0.1);
        EXPECT_LE(u0, 0.5);
    }
}

// The mended relations by hand.
TEST(JetRelations, HandWorkedValues)
{
    using brisavent::TResidualData;
    using brisavent::THumanMeasuringPoints;
    // Draught rate above the model's range: (34 − 26)·(0.95)^0.62·(0.37·1·40 + 3.14) = 138.2 %,
    // shown as 100 and marked; below 0.05 m/s the model's floor.
    EXPECT_DOUBLE_EQ(THumanMeasuringPoints::DraughtRate(1.0, 26), 100);
    EXPECT_NEAR(THumanMeasuringPoints::DraughtRate(0.6, 30), 4 * std::pow(0.55, 0.62) * (0.37 * 0.6 * 40 + 3.14), 1e-9);
    EXPECT_EQ(THumanMeasuringPoints::DraughtRateText(50, 0.6, 1), u"50.0*");
    EXPECT_EQ(THumanMeasuringPoints::DraughtRateText(12.34, 0.3, 1), u"12.3");
    EXPECT_DOUBLE_EQ(THumanMeasuringPoints::DraughtRate(0.01, 22), 0);
    // The room's recirculation: 0.1 m³/s at 2 m/s in 100 m³: (0.05·0.1·4/(2·100^(2/3)))^(1/3).
    EXPECT_NEAR(TResidualData::RoomResidualVelocity(0.1, 2, 100), std::cbrt(0.05 * 0.1 * 4 / (2 * std::cbrt(1e4))),
                1e-12);
    EXPECT_NEAR(TResidualData::RoomResidualVelocity(0.1, 2, 100), 0.0774, 1e-4);
    EXPECT_DOUBLE_EQ(TResidualData::RoomResidualVelocity(0.001, 0.5, 100), 0.05);
    EXPECT_DOUBLE_EQ(TResidualData::RoomResidualVelocity(0, 2, 100), 0.05);
    // The surface effect: one factor √2 on the throw, for devices within 0.3 m of the ceiling.
    EXPECT_DOUBLE_EQ(brisavent::SurfaceEffectK(5, true), 5 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(brisavent::SurfaceEffectK(5, false), 5);
    EXPECT_TRUE(brisavent::WallJetAlongSurface(2.6, 2.8));
    EXPECT_FALSE(brisavent::WallJetAlongSurface(2.3, 2.8));
    EXPECT_TRUE(brisavent::WallJetAlongSurface(0.2, 2.8));
    // A displacement unit's cold air on the floor: 75 l/s at 4 K under a 24 °C room from a wall
    // unit (θ = π): (9.80665·4/297.15·0.075/π)^(1/3) = 0.1466 m/s at 1 m, half that at 2 m.
    const double g = 9.80665 * 4 / 297.15;
    EXPECT_NEAR(brisavent::jet::DisplacementFloorVelocity(g, 0.075, kPi, 1), 0.1466, 1e-4);
    EXPECT_NEAR(brisavent::jet::DisplacementFloorVelocity(g, 0.075, kPi, 2), 0.1466 / 2, 1e-4);
    EXPECT_NEAR(brisavent::jet::DisplacementFloorVelocity(g, 0.075, kPi, 0.5),
                std::cbrt(g * 0.075 / (kPi * 0.5)), 1e-12);
}

} // namespace
