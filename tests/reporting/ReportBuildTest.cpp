// The report builder in the process: its text rules, the gauges, the pictures it makes for a
// room, what it leaves of the project, and a file another program holds.

#include "Gauge.h"
#include "ReportMessages.h"
#include "Reporting.h"

#include "ProcessRun.h"
#include "model/RoomFixture.h"
#include "model/SampleCatalogue.h"

#include "AppMetaData.h"
#include "RoomLayout.h"
#include "RoomSimulation.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace brisavent;

namespace {

TEST(ReportTexts, DraughtClassesAndBandLevels)
{
    const struct {
        double Rate;
        const char* Class;
    } classes[] = {{0, "A"}, {9.99, "A"}, {10, "B"}, {15.3, "B"}, {19.99, "B"}, {20, "C"}, {29.9, "C"}, {30, "?"}, {85, "?"}};
    for (const auto& c : classes)
        EXPECT_EQ(TReporting::DraughtClass(c.Rate), QString::fromLatin1(c.Class)) << c.Rate;
    const struct {
        double Level;
        const char* Text;
    } bands[] = {{19.6, "< 20"}, {-3, "< 20"}, {NAN, "< 20"}, {20, "20"}, {20.4, "20"}, {44.5, "44"}, {45.5, "46"}};
    for (const auto& b : bands)
        EXPECT_EQ(TReporting::BandLevelText(b.Level), QString::fromLatin1(b.Text)) << b.Level;
    EXPECT_EQ(TReporting::DraughtGaugeTitles(15.3), QStringLiteral("10%DR;20%DR;15.30%DR"));
}

TEST(ReportGauge, NeedleStaysOnTheDial)
{
    const struct {
        int Zones;
        double Min, Marker;
        int Angle;
    } cases[] = {
        {3, 0, 0, 0},      {3, 0, 15.3, 92},   {3, 0, 30, 180},  {3, 0, 45, 180}, {3, 0, -12, 0},
        {3, 0, 1e9, 180},  {5, 10, 35, 90},    {5, 10, 10, 0},   {5, 10, 60, 180}, {5, 10, 75, 180},
        {5, 10, -40, 0},   {3, 0, NAN, 0},     {0, 0, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TGauge::NeedleAngle(c.Zones, c.Min, c.Marker), c.Angle) << c.Zones << " " << c.Marker;
    // NR 35 (a unit of 40 dB(A)) points into the third of five zones: 72 to 108 degrees.
    const int nr35 = TGauge::NeedleAngle(5, 10, 35);
    EXPECT_GT(nr35, 72);
    EXPECT_LT(nr35, 108);
}

// The darkest pixel in a column band of the picture: where the needle is.
int DarkPixels(const QImage& Image, int X0, int X1, int Y0, int Y1)
{
    int dark = 0;
    for (int y = Y0; y < Y1; ++y)
        for (int x = X0; x < X1; ++x)
            dark += qGray(Image.pixel(x, y)) < 40;
    return dark;
}

TEST(ReportGauge, APictureOfTheReportSizeWithTheNeedleWhereTheValueIs)
{
    const QImage low = TGauge::Picture(3, TReporting::GaugeWidth, TReporting::GaugeHeight, 0, 0, QStringLiteral(";;"));
    const QImage high = TGauge::Picture(3, TReporting::GaugeWidth, TReporting::GaugeHeight, 0, 500, QStringLiteral(";;"));
    ASSERT_EQ(low.size(), QSize(320, 130));
    // The needle of 0 lies along the left end of the ring, that of a value far beyond the dial
    // along its right end, never below it.
    const int ringLeft = 160 - 107, ringRight = 160 + 107;
    EXPECT_GT(DarkPixels(low, ringLeft, ringLeft + 44, 120, 130), 20);
    EXPECT_EQ(DarkPixels(low, ringRight - 44, ringRight, 120, 130), 0);
    EXPECT_GT(DarkPixels(high, ringRight - 44, ringRight, 120, 130), 20);
    EXPECT_EQ(DarkPixels(high, ringLeft, ringLeft + 44, 120, 130), 0);
}

TEST(ReportFile, ALockedFileIsNotReplacedAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.pdf"));
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("earlier report");
    existing.close();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 holds the lock of the other program";
    QProcess holder;
    holder.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import fcntl,sys,time\nf=open(sys.argv[1],'r+')\nfcntl.lockf(f,fcntl.LOCK_EX)\n"
                                         "print('locked',flush=True)\ntime.sleep(60)"),
                          path});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    TReporting report(TReportIntro{}, nullptr);
    ASSERT_TRUE(report.BuildReport(553, nullptr, QImage(), QImage(), {}, TReportSections{}));
    TPdfResult result;
    EXPECT_FALSE(report.InterpretForPdf(path, QImage(), &result));
    EXPECT_EQ(result.MsgNr, MsgPdfFileLocked);
    holder.kill();
    holder.waitForFinished();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("earlier report"));
    // Free again, the file is written; a missing folder is reported with its cause.
    EXPECT_TRUE(report.InterpretForPdf(path, QImage(), &result));
    EXPECT_FALSE(report.InterpretForPdf(dir.filePath(QStringLiteral("missing/r.pdf")), QImage(), &result));
    EXPECT_EQ(result.MsgNr, MsgPdfFolderNotWritable);
}

class ReportBuild : public test::RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        test::LoadSampleCatalogue(QStringLiteral("2026-06-01"));
    }

    Cls_Room& LaidRoom(const QString& Name, const char* Range, int Quantity)
    {
        return test::LaySampleRoom(*v_Floor, Name, Range, Quantity);
    }
};

TEST_F(ReportBuild, PicturesOfEveryKindAndTheProjectLeftUnchanged)
{
    Cls_Room& office = LaidRoom(QStringLiteral("Office"), "TWR", 2);
    Cls_Room& meeting = LaidRoom(QStringLiteral("Meeting"), "TWR", 4);
    ASSERT_EQ(TRoomSimulation::CheckReady(office), 0);
    TDatabase& db = *TMetaData::GetMetaStructure()->GetDatabase(DB_SimulationProject);
    db.SetHasChanged(false);
    TReporting report(TReportIntro{}, v_Sim.get());
    int calls = 0;
    ASSERT_TRUE(report.BuildReport(553, v_Sim.get(), QImage(), QImage(), {&office, &meeting}, TReportSections{},
                                   [&](int Done, int Total) {
                                       EXPECT_EQ(Total, 2);
                                       EXPECT_EQ(Done, ++calls);
                                       return true;
                                   }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(db.GetHasChanged()) << "building a report marked the project changed";
    // Two rooms: a room picture each, the surfaces, section pictures and 3D scenes.
    EXPECT_GE(report.PictureCount(RO_PositioningPicture), 4);
    EXPECT_GE(report.PictureCount(RO_SimulationPicture), 8);
    EXPECT_EQ(report.PictureCount(RO_NoiseGauge), 2);
    for (int cls : {RO_PositioningPicture, RO_SimulationPicture, RO_NoiseGauge, RO_DraughtGauge})
        for (int i = 0; i < report.PictureCount(cls); ++i) {
            const QImage* picture = report.GetPicture(cls, i);
            ASSERT_NE(picture, nullptr) << cls << " " << i;
            if (cls == RO_NoiseGauge || cls == RO_DraughtGauge) {
                EXPECT_EQ(picture->size(), QSize(320, 130));
            }
        }
    EXPECT_EQ(report.GetPicture(RO_PositioningPicture, 0)->size(), QSize(700, 350));
    // Placeholders beyond the lists resolve to nothing.
    EXPECT_EQ(report.GetPicture(RO_PositioningPicture, 100000), nullptr);
    EXPECT_TRUE(report.PlaceHolders()(99, 0).IsEmpty());

    // Cancelling after the first room leaves no report.
    EXPECT_FALSE(report.BuildReport(553, v_Sim.get(), QImage(), QImage(), {&office, &meeting}, TReportSections{},
                                    [](int, int) { return false; }));
    EXPECT_FALSE(report.HasReport());
    EXPECT_FALSE(db.GetHasChanged());
}

} // namespace
