// The report builder in the process: its text rules, the gauges, the pictures it makes for a
// room, what it leaves of the project, and a file another program holds.

#include "Gauge.h"
#include "ReportMessages.h"
#include "ReportArtwork.h"
#include "Reporting.h"

#include "ProcessRun.h"
#include "model/RoomFixture.h"
#include "model/SampleCatalogue.h"

#include "AppMetaData.h"
#include "ClFloor.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "RoomLayout.h"
#include "RoomSimulation.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
        // The report's texts in English, as the program shows them.
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TPreferences::SetLanguage(QStringLiteral("en"));
    }
    void TearDown() override
    {
        TBaseMsg::SetLoadFunction(nullptr);
        RoomFixture::TearDown();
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
    // The 3D room picture is printed on white and cut to what it shows.
    const QImage room3D = report.GetPicture(RO_PositioningPicture, 0)->convertToFormat(QImage::Format_RGB32);
    EXPECT_LE(room3D.width(), 700);
    EXPECT_LE(room3D.height(), 350);
    EXPECT_EQ(room3D.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(room3D.pixel(room3D.width() - 1, room3D.height() - 1), qRgb(255, 255, 255));
    const auto inked = [&](int X0, int Y0, int X1, int Y1) {
        for (int y = Y0; y < Y1; ++y)
            for (int x = X0; x < X1; ++x)
                if (qGray(room3D.pixel(x, y)) < 230)
                    return true;
        return false;
    };
    const int w = room3D.width(), h = room3D.height();
    EXPECT_TRUE(inked(0, 0, 12, h) && inked(w - 12, 0, w, h) && inked(0, 0, w, 12) && inked(0, h - 12, w, h))
        << "the picture keeps empty margins";
    // Placeholders beyond the lists resolve to nothing.
    EXPECT_EQ(report.GetPicture(RO_PositioningPicture, 100000), nullptr);
    EXPECT_TRUE(report.PlaceHolders()(99, 0).IsEmpty());

    // Cancelling after the first room leaves no report.
    EXPECT_FALSE(report.BuildReport(553, v_Sim.get(), QImage(), QImage(), {&office, &meeting}, TReportSections{},
                                    [](int, int) { return false; }));
    EXPECT_FALSE(report.HasReport());
    EXPECT_FALSE(db.GetHasChanged());
}

// The paragraphs of the tree in the order they are drawn.
void Flatten(const TMarkupParagraph& P, std::vector<const TMarkupParagraph*>& Out)
{
    Out.push_back(&P);
    for (const auto& child : P.GetChildren())
        Flatten(*child, Out);
}

// A number written by the report ("12.34%", "29.8", "12.3 % (B)"); NaN when there is none.
double Number(const QString& Text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")).match(Text);
    return m.hasMatch() ? m.captured(0).toDouble() : NAN;
}

// Two storeys, the second made later but named to sort first; the rooms are handed over in the
// opposite order of the tree.
// A report keeps its rooms' pictures compressed: once its file is written it holds none decoded,
// and a picture asked for again comes back as the file shows it.
TEST_F(ReportBuild, HoldsNoDecodedPictureOnceWritten)
{
    Cls_Room& office = LaidRoom(QStringLiteral("Office"), "TWR", 2);
    Cls_Room& meeting = LaidRoom(QStringLiteral("Meeting"), "TWR", 4);
    TReporting report(TReportIntro{}, v_Sim.get());
    ASSERT_TRUE(report.BuildReport(553, v_Sim.get(), TReportArtwork::FrontLogo(), TReportArtwork::IntroPicture(),
                                   {&office, &meeting}, TReportSections{}));
    QTemporaryDir dir;
    TPdfResult result;
    ASSERT_TRUE(report.InterpretForPdf(dir.filePath(QStringLiteral("r.pdf")), TReportArtwork::PrintLogo(), &result));
    EXPECT_GT(result.PageCount, 4);
    EXPECT_EQ(report.HeldPictureBytes(), 0);
    const QImage* room3D = report.GetPicture(RO_PositioningPicture, 0);
    ASSERT_NE(room3D, nullptr);
    EXPECT_EQ(room3D->pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(report.HeldPictureBytes(), room3D->sizeInBytes());
}

TEST_F(ReportBuild, TreeOrderOutlineCaptionsSummaryAndSoundUnits)
{
    Cls_Room& office = LaidRoom(QStringLiteral("Office"), "TWR", 2);
    Cls_Floor* upper =
        Cls_Floor::SaveFloor(*v_Sim->GetAvailableBuildings(false).front(), nullptr, QStringLiteral("A upper"));
    Cls_Room& hall = test::LaySampleRoom(*upper, QStringLiteral("Hall"), "TWR", 4);
    office.SetMaxNoiseRate(10);
    hall.SetMaxNoiseRate(90);
    TReportIntro intro;
    intro.ProjectName = QStringLiteral("Plan");
    intro.ClientName = QStringLiteral("Acme Engineering");
    intro.Reference = QStringLiteral("AE-7");
    intro.UserName = QStringLiteral("A. Engineer");
    TReporting report(intro, v_Sim.get());
    ASSERT_TRUE(report.BuildReport(553, v_Sim.get(), QImage(), QImage(), {&hall, &office}, TReportSections{}));

    // The outline: the tree's order, building and storeys where they begin, every room's sections.
    TPdfResult layout;
    ASSERT_TRUE(TPDFReporting::LayOut(report.GetMarkup(), report.PlaceHolders(), nullptr, nullptr, nullptr, nullptr, 2,
                                      2, 2, 2, layout));
    QStringList rooms, places, sections;
    int lastPage = 0;
    for (const TPdfOutlineEntry& e : layout.Outline) {
        EXPECT_GE(e.Page, lastPage) << e.Title.toStdString();
        lastPage = e.Page;
        if (e.Level == 4)
            rooms << e.Title;
        else if (e.Level == 2 || e.Level == 3)
            places << e.Title;
        else if (e.Level == 5)
            sections << e.Title;
    }
    EXPECT_EQ(rooms, (QStringList{QStringLiteral("Office"), QStringLiteral("Hall")}));
    EXPECT_TRUE(places.contains(QStringLiteral("B")) && places.contains(QStringLiteral("G")) &&
                places.contains(QStringLiteral("A upper")))
        << places.join(u',').toStdString();
    EXPECT_EQ(sections.first(), QStringLiteral("Office - Selection data"));
    EXPECT_TRUE(sections.last().startsWith(QStringLiteral("Hall - Simulation results")));

    std::vector<const TMarkupParagraph*> all;
    Flatten(*report.GetMarkup()->GetTopParagraph(), all);
    // The structure chapter lists the rooms in the same order.
    int officeLine = -1, hallLine = -1;
    for (int i = 0; i < int(all.size()); ++i) {
        if (all[size_t(i)]->GetParaText() == QStringLiteral("                Office"))
            officeLine = i;
        if (all[size_t(i)]->GetParaText() == QStringLiteral("                Hall"))
            hallLine = i;
    }
    EXPECT_TRUE(officeLine >= 0 && officeLine < hallLine);

    // Every section picture has its caption above it, kept on its page with it (alone, or side by
    // side with another in a figure table), numbered in turn.
    QStringList captions;
    int pictures = 0;
    for (size_t i = 1; i < all.size(); ++i) {
        const auto* holder = dynamic_cast<const TMarkupPlaceHolderParagraph*>(all[i]);
        if (!holder)
            continue;
        if (holder->GetClsId() == RO_FigureTable) {
            const TTableFormatting* row = report.GetTable(RO_FigureTable, holder->GetObjId());
            ASSERT_NE(row, nullptr);
            for (int c = 0; c < row->ColumnCount(); ++c) {
                int cls = 0, obj = 0;
                EXPECT_TRUE(row->GetPlaceHolder(1, c, cls, obj) && report.GetPicture(cls, obj)) << "a caption without its picture";
                captions << row->GetText(0, c);
                ++pictures;
            }
            continue;
        }
        if (holder->GetClsId() != RO_PositioningPicture && holder->GetClsId() != RO_SimulationPicture)
            continue;
        const TMarkupParagraph* caption = all[i - 1];
        const TMarkupParagraph* partner = nullptr;
        EXPECT_TRUE(caption->GetNewPage(&partner) && partner == holder) << "a picture without its caption";
        captions << caption->GetParaText();
        ++pictures;
    }
    EXPECT_EQ(pictures, report.PictureCount(RO_PositioningPicture) + report.PictureCount(RO_SimulationPicture));
    for (int f = 0; f < captions.size(); ++f) {
        const QString& text = captions[f];
        EXPECT_TRUE(text.startsWith(QStringLiteral("Figure %1: ").arg(f + 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Office")) || text.contains(QStringLiteral("Hall"))) << text.toStdString();
        // The simulation's pictures say which section (or the 3D view), season and profile.
        if (text.contains(QStringLiteral("Summer")) || text.contains(QStringLiteral("Winter"))) {
            EXPECT_TRUE(text.contains(QStringLiteral("Velocity")) || text.contains(QStringLiteral("Temperature")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Front view")) || text.contains(QStringLiteral("Left view")) ||
                        text.contains(QStringLiteral("3D view")))
                << text.toStdString();
        }
    }
    EXPECT_GT(captions.filter(QStringLiteral("Winter")).size(), 0);

    // The spectrum: unweighted band levels in dB whose energetic sum is the stated total.
    for (int t = 0; t < 2; ++t) {
        const TTableFormatting* sound = report.GetTable(RO_SoundTable, t);
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->GetText(2, 0).contains(QStringLiteral("Lw (dB)"))) << sound->GetText(2, 0).toStdString();
        EXPECT_EQ(sound->GetText(1, 9), QStringLiteral("Total"));
        std::vector<double> low, high;
        for (int b = 1; b <= 8; ++b) {
            const QString band = sound->GetText(2, b);
            if (band == QStringLiteral("< 20")) {
                high.push_back(20);
            } else {
                low.push_back(Number(band));
                high.push_back(Number(band));
            }
        }
        const double total = Number(sound->GetText(2, 9));
        // Each band is rounded to the whole decibel: the sum can move by half a decibel.
        EXPECT_GE(total, TReporting::LevelSum(low) - 0.55);
        EXPECT_LE(total, TReporting::LevelSum(high) + 0.55);
        const TTableFormatting* technical = report.GetTable(RO_TechnicalTable, t);
        ASSERT_NE(technical, nullptr);
        EXPECT_TRUE(technical->GetText(7, 0).contains(QStringLiteral("LwA")));
        EXPECT_TRUE(technical->GetText(7, 1).endsWith(QStringLiteral(" dB(A)"))) << technical->GetText(7, 1).toStdString();
        EXPECT_TRUE(technical->GetText(8, 0).contains(QStringLiteral("noise rating")));
        EXPECT_TRUE(technical->GetText(8, 1).contains(QStringLiteral("NR"))) << technical->GetText(8, 1).toStdString();
    }

    // The summary: a pair of rows per room in the tree's order, the draught of the room's own
    // result blocks, and the values outside their limits marked.
    const TTableFormatting* summary = report.GetTable(RO_SummaryTable, 0);
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->RowCount(), 6);
    EXPECT_EQ(summary->GetText(2, 0), QStringLiteral("Office"));
    EXPECT_EQ(summary->GetText(4, 0), QStringLiteral("Hall"));
    EXPECT_TRUE(summary->GetText(2, 3).endsWith(QStringLiteral(" *"))) << "NR above a maximum of 10";
    EXPECT_FALSE(summary->GetText(4, 3).contains(u'*')) << "NR below a maximum of 90";
    EXPECT_TRUE(summary->GetText(2, 1).contains(QStringLiteral("2 ")) && summary->GetText(2, 1).contains(QStringLiteral("TWR")));
    // The draught tables in the order of the chapters: Office's first, then Hall's.
    std::vector<std::pair<QString, double>> draughts;
    for (int i = 0; report.GetTable(RO_DraughtTable, i); ++i) {
        const TTableFormatting* d = report.GetTable(RO_DraughtTable, i);
        draughts.emplace_back(d->GetText(0, 0), Number(d->GetText(1, 1)));
    }
    ASSERT_FALSE(draughts.empty());
    const size_t perRoom = draughts.size() / 2;
    for (int room = 0; room < 2; ++room)
        for (int season = 0; season < 2; ++season) {
            const QString cell = summary->GetText(2 + 2 * room + season, 7);
            const double dr = Number(cell);
            EXPECT_EQ(cell.contains(u'*'), dr >= 30) << cell.toStdString();
            bool found = false;
            for (size_t k = room * perRoom; k < (room + 1) * perRoom; ++k)
                found = found || (draughts[k].first.contains(season == 0 ? QStringLiteral("summer") : QStringLiteral("winter")) &&
                                  std::abs(draughts[k].second - dr) < 0.051);
            EXPECT_TRUE(found) << "room " << room << " season " << season << ": " << cell.toStdString();
        }

    // The front page names the client, the reference and the engineer.
    const TTableFormatting* reference = report.GetTable(RO_ReferenceTable, 0);
    ASSERT_NE(reference, nullptr);
    QStringList front;
    for (int r = 0; r < reference->RowCount(); ++r)
        front << reference->GetText(r, 0) + QStringLiteral(": ") + reference->GetText(r, 1);
    for (const char* line : {"Client: Acme Engineering", "Project reference: AE-7", "Engineer: A. Engineer"})
        EXPECT_TRUE(front.contains(QLatin1String(line))) << line << " in " << front.join(u'|').toStdString();
    EXPECT_FALSE(front.join(u'|').contains(QStringLiteral("Project address"))) << "an address that is not given";
}

} // namespace
