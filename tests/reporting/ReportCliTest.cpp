// brisavent-cli report on small projects, the files checked with qpdf and poppler's tools as a
// reader of the report would see them.

#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using brisavent::test::RunProgram;
using brisavent::test::TProcessRun;
using brisavent::test::ToolOutput;

namespace {

// BRISAVENT_CLI and BRISAVENT_TEST_DATA are macros that must be defined when this test is
// compiled. The first is the program path run by every test, and the second is the folder under
// which the sample projects sit.
const QString kCli = QStringLiteral(BRISAVENT_CLI);
const QString kData = QStringLiteral(BRISAVENT_TEST_DATA);

// One row of `pdfimages -list`, keeping only the page number and the pixel size. Page is 1-based,
// as the tool prints it.
struct TImage {
    int Page = 0;
    int Width = 0;
    int Height = 0;
};

// Each test gets its own fixture, so its own temporary folder. All output PDFs and generated
// inputs go there and vanish with the fixture.
class ReportCli : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // The XDG variables point config and data lookups at the temporary folder, so a run does not
    // read or change anything under the user's home. SOURCE_DATE_EPOCH fixes the timestamp for any
    // program honouring that convention, which keeps the report date the same on every run.
    QMap<QString, QString> Env{{QStringLiteral("XDG_CONFIG_HOME"), Dir.path()},
                               {QStringLiteral("XDG_DATA_HOME"), Dir.path()},
                               {QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1767225600")}};

    // Resolves a file name inside the temporary folder. A relative path with folders, as used in
    // RefusesWhatItCannotReport, is not created here.
    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    // Runs `report <input> <output> <extra...>` with the fixture's environment. The output name
    // defaults to r.pdf, which is the name Pages and Images read by default.
    TProcessRun Report(const QString& Input, const QStringList& Extra, const QString& Out = QStringLiteral("r.pdf"))
    {
        return RunProgram(kCli, QStringList{QStringLiteral("report"), Input, Path(Out)} + Extra, Env);
    }
    // The text of each page, laid out.
    QStringList Pages(const QString& Out = QStringLiteral("r.pdf"))
    {
        // pdftotext ends every page with a form feed, so splitting on it gives one entry per page
        // plus a trailing empty one. With "-" as the output, the text comes back on stdout.
        QStringList pages = ToolOutput("pdftotext", {QStringLiteral("-layout"), Path(Out), QStringLiteral("-")})
                                .split(QLatin1Char('\f'));
        // Drops that trailing entry so that index i is page i + 1. An output that is blank as a
        // whole gives an empty list.
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    std::vector<TImage> Images(const QString& Out = QStringLiteral("r.pdf"))
    {
        std::vector<TImage> images;
        // The first two lines of the listing are the column header and a dashed rule. In each row,
        // field 0 is the page, field 3 the width and field 4 the height.
        const QStringList lines = ToolOutput("pdfimages", {QStringLiteral("-list"), Path(Out)}).split(u'\n');
        for (const QString& line : lines.mid(2)) {
            const QStringList f = line.simplified().split(u' ');
            // Blank or short lines, such as the one after the final newline (a single empty field
            // once simplified), are skipped rather than read as zeros.
            if (f.size() > 4)
                images.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt()});
        }
        return images;
    }
    // The index of the first page from From on holding Text; -1 when none does.
    static int PageOf(const QStringList& Pages, const QString& Text, int From = 0)
    {
        // Tests pass From = 2 to skip the front page and the contents page, since the contents
        // page repeats every heading and would otherwise be found first.
        for (int i = From; i < Pages.size(); ++i)
            if (Pages[i].contains(Text))
                return i;
        return -1;
    }
    // The first line of a page's body: the line after the running header.
    static QString FirstBodyLine(const QString& Page)
    {
        // Blank lines are dropped and the rest trimmed, so lines[0] is taken to be the running
        // header. A page with fewer than two non-blank lines gives an empty string, which never
        // equals a heading.
        QStringList lines;
        for (const QString& l : Page.split(u'\n'))
            if (!l.trimmed().isEmpty())
                lines << l.trimmed();
        return lines.size() > 1 ? lines[1] : QString();
    }
    static bool HasImage(const std::vector<TImage>& Images, int W, int H)
    {
        // Matches exact pixel sizes. A picture rendered one pixel off in either direction does not
        // count.
        return std::any_of(Images.begin(), Images.end(), [&](const TImage& I) { return I.Width == W && I.Height == H; });
    }
};

TEST_F(ReportCli, OneSupplyOnlyRoomWithSelectionOnly)
{
    // Only the selection section is asked for, so the later checks can require that the overview,
    // positioning and simulation sections are absent.
    const TProcessRun run =
        Report(kData + QStringLiteral("/rooms/slot-hall.json"), {QStringLiteral("--sections"), QStringLiteral("selection")});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QStringList pages = Pages();
    ASSERT_GE(pages.size(), 2);
    // The room's first heading follows "Room data" on its page.
    const int roomData = PageOf(pages, QStringLiteral("Room data"), 2);
    ASSERT_GE(roomData, 2);
    EXPECT_TRUE(pages[roomData].contains(QStringLiteral("Hall - Selection data")));
    // Supply only: no exhaust column, no exhaust rows.
    const QString all = pages.join(u'\n');
    // The exhaust checks cover the table column, the airflow row and the sound power row, so any
    // trace of an exhaust side in a supply-only room fails the test.
    EXPECT_TRUE(all.contains(QStringLiteral("Supply diffusers")));
    EXPECT_FALSE(all.contains(QStringLiteral("Exhaust grilles")));
    EXPECT_FALSE(all.contains(QStringLiteral("Exhaust airflow")));
    EXPECT_FALSE(all.contains(QStringLiteral("Exhaust Lw")));
    // Band levels below 20 dB(A) are written as such.
    EXPECT_TRUE(all.contains(QStringLiteral("< 20")));
    // No overview, no positioning, no simulation.
    EXPECT_FALSE(all.contains(QStringLiteral("Global project data")));
    EXPECT_FALSE(all.contains(QStringLiteral("Supply projection")));
    EXPECT_FALSE(all.contains(QStringLiteral("Simulation results")));
    const std::vector<TImage> images = Images();
    // The 3D picture has no fixed size here. It is recognised as landscape, wider than the
    // 320-pixel gauge and no wider than 700 pixels, which separates it from the gauge and from the
    // 100 x 100 photo.
    EXPECT_TRUE(std::any_of(images.begin(), images.end(), [](const TImage& I) { return I.Width > I.Height && I.Width <= 700 && I.Width > 320; }))
        << "the 3D room picture";
    EXPECT_TRUE(HasImage(images, 320, 130)) << "the noise gauge";
    EXPECT_TRUE(HasImage(images, 100, 100)) << "the product photo";
}

TEST_F(ReportCli, SectionsFollowWhereTheyFitAndTheFileIsSound)
{
    const QString input = kData + QStringLiteral("/report/three-rooms.json");
    const TProcessRun run = Report(input, {});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    // The summary is read from stdout as JSON. If stdout is not a JSON object, the value is 0 and
    // the room count check fails rather than crashing.
    const QJsonObject summary = QJsonDocument::fromJson(run.Out).object();
    EXPECT_EQ(summary.value(u"rooms").toInt(), 3);
    const QString check = ToolOutput("qpdf", {QStringLiteral("--check"), Path(QStringLiteral("r.pdf"))});
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.toStdString();
    // Every font is embedded.
    const QStringList fonts = ToolOutput("pdffonts", {Path(QStringLiteral("r.pdf"))}).split(u'\n');
    int fontCount = 0;
    for (const QString& line : fonts.mid(2)) {
        if (line.trimmed().isEmpty())
            continue;
        ++fontCount;
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+yes\\s+yes\\s+"))))
            << line.toStdString();
    }
    // Guards against an empty listing, in which case the loop would pass without checking
    // anything.
    EXPECT_GT(fontCount, 0);

    const QStringList pages = Pages();
    ASSERT_GE(pages.size(), 3);
    // The running footer: the page number after "Page".
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral("Page 3\\s*$"))))
        << pages[2].right(200).toStdString();
    // The front page: for whom, about what, by whom.
    for (const char* text : {"RIVERSIDE OFFICES", "Air diffusion simulation report", "Acme Engineering", "AE-2026-031",
                             "Riverside 4, Bucharest", "A. Engineer", "Report date"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
    // Rooms, sections and the winter results follow on the page while they fit (the contents page
    // names them all first).
    int followers = 0;
    // For each heading, its first page after the contents is found. It counts as a follower when
    // the page's first body line is something else, meaning the heading starts partway down a
    // page.
    for (const QString& heading : {QStringLiteral("Meeting room - Selection data"), QStringLiteral("Hall - Selection data"),
                                   QStringLiteral("Meeting room - Supply and exhaust projections"),
                                   QStringLiteral("Office 1.12 - Simulation results (TWR - 400)"),
                                   QStringLiteral("Results in the winter")}) {
        const int page = PageOf(pages, heading, 2);
        ASSERT_GE(page, 0) << heading.toStdString();
        // The bool adds 0 or 1. At least one heading must share its page with earlier content,
        // showing that sections are not forced onto fresh pages.
        followers += FirstBodyLine(pages[page]) != heading;
    }
    EXPECT_GT(followers, 0) << "no section shares a page with what comes before it";
    // Draught tables and gauges with the notes, and the 3D pictures cut to their content.
    EXPECT_TRUE(pages.join(u'\n').contains(QStringLiteral("DR = Draught Rate according to ISO 7730")));
    const std::vector<TImage> images = Images();
    EXPECT_TRUE(HasImage(images, 320, 130));
    // 700 x 350 is the size checked as the uncropped form of a 3D picture. None may appear at that
    // size.
    EXPECT_FALSE(HasImage(images, 700, 350)) << "a 3D picture with its empty margins";
}

// The contents page and the PDF outline lead to the pages where their headings are, and the
// file says what it is.
TEST_F(ReportCli, ContentsOutlineAndInformationLeadToTheirPages)
{
    const TProcessRun run = Report(kData + QStringLiteral("/report/three-rooms.json"), {});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QStringList pages = Pages();
    ASSERT_GE(pages.size(), 4);
    // The contents follow the front page: a line per entry with its page number.
    ASSERT_TRUE(pages[1].contains(QStringLiteral("Contents")));
    // A contents line is text, a gap of two or more spaces, then a page number at the end of the
    // line. Capture 1 is the entry text and capture 2 is the number.
    const QRegularExpression entry(QStringLiteral("^\\s*(\\S.*\\S)\\s{2,}(\\d+)\\s*$"));
    int entries = 0;
    for (const QString& line : pages[1].split(u'\n')) {
        const QRegularExpressionMatch m = entry.match(line);
        // The running footer ("Page 2") also ends in a number after spaces, so lines holding "Page
        // " are excluded from the entries.
        if (!m.hasMatch() || line.contains(QStringLiteral("Page ")))
            continue;
        ++entries;
        const int page = m.captured(2).toInt();
        // Page numbers are 1-based and must fall within the document. The heading check below then
        // indexes pages with page - 1.
        ASSERT_TRUE(page >= 1 && page <= pages.size()) << line.toStdString();
        // A heading shows on its page (a building, storey or room by its first section there).
        if (m.captured(1).contains(QStringLiteral(" - ")))
            EXPECT_TRUE(pages[page - 1].contains(m.captured(1))) << line.toStdString();
    }
    // 3 * 3 + 3 = 12 entries at least in the contents of the three-room project.
    EXPECT_GE(entries, 3 * 3 + 3) << pages[1].toStdString();

    // qpdf's JSON version 2 output carries the outline tree under "outlines". Each item has a
    // title, a 1-based destination page and its kids. PDF objects are listed under "qpdf".
    const QJsonObject json =
        QJsonDocument::fromJson(ToolOutput("qpdf", {QStringLiteral("--json=2"), Path(QStringLiteral("r.pdf"))}).toUtf8())
            .object();
    // Outline: chapter, building, storey, room, section; every room with its sections.
    QMap<QString, int> pageOf;
    QStringList roomTitles;
    // Depth 0 is the chapter, 1 the building, 2 the storey and 3 the room. Titles are collected at
    // every depth, and a repeated title keeps the page of the last one walked.
    std::function<void(const QJsonArray&, int)> walk = [&](const QJsonArray& Items, int Depth) {
        for (const QJsonValue& v : Items) {
            const QJsonObject item = v.toObject();
            const QString title = item.value(u"title").toString();
            pageOf[title] = item.value(u"destpageposfrom1").toInt();
            if (Depth == 3) {
                roomTitles << title;
                const QJsonArray kids = item.value(u"kids").toArray();
                // Every room needs at least three section children, each titled with the room name
                // first, as in "Hall - Selection data".
                EXPECT_GE(kids.size(), 3) << title.toStdString();
                for (const QJsonValue& k : kids)
                    EXPECT_TRUE(k.toObject().value(u"title").toString().startsWith(title)) << title.toStdString();
            }
            walk(item.value(u"kids").toArray(), Depth + 1);
        }
    };
    walk(json.value(u"outlines").toArray(), 0);
    EXPECT_EQ(roomTitles.size(), 3) << roomTitles.join(u',').toStdString();
    // Section titles, the ones containing " - ", must appear on the page their bookmark targets.
    // pages.value gives an empty string for an out-of-range page, so a bad target fails instead of
    // crashing.
    for (const QString& title : pageOf.keys())
        if (title.contains(QStringLiteral(" - ")))
            EXPECT_TRUE(pages.value(pageOf[title] - 1).contains(title)) << title.toStdString() << " " << pageOf[title];
    for (const char* title : {"Global project data", "Room data", "Riverside", "Second floor"})
        EXPECT_TRUE(pageOf.contains(QString::fromUtf8(title))) << title;

    QJsonObject objects;
    // In this output, the element of the "qpdf" array holding "trailer" also holds every object
    // keyed "obj:<ref>". That element is the one kept.
    for (const QJsonValue& part : json.value(u"qpdf").toArray())
        if (part.toObject().contains(u"trailer"))
            objects = part.toObject();
    const QJsonObject trailer = objects.value(u"trailer").toObject().value(u"value").toObject();
    // Resolves a reference string such as the trailer's /Info value to that object's dictionary.
    // An unknown reference gives an empty object.
    const auto object = [&](const QString& Ref) {
        return objects.value(QStringLiteral("obj:") + Ref).toObject().value(u"value").toObject();
    };
    const QJsonObject info = object(trailer.value(u"/Info").toString());
    // qpdf's JSON version 2 writes PDF text strings with a "u:" prefix, so the expected values
    // carry it too.
    EXPECT_EQ(info.value(u"/Title").toString(), QStringLiteral("u:Riverside offices - Air diffusion simulation report"));
    EXPECT_EQ(info.value(u"/Author").toString(), QStringLiteral("u:A. Engineer"));
    EXPECT_TRUE(info.value(u"/Subject").toString().contains(QStringLiteral("Acme Engineering")));
    EXPECT_TRUE(info.value(u"/Keywords").toString().contains(QStringLiteral("AE-2026-031")));
    EXPECT_EQ(object(trailer.value(u"/Root").toString()).value(u"/Lang").toString(), QStringLiteral("u:en"));
}

TEST_F(ReportCli, DraughtValuesAreThoseOfTheSimulation)
{
    const QString input = kData + QStringLiteral("/report/draughty-meeting-room.json");
    // The simulate command runs on the same input first. Its JSON results are the reference the
    // report must match.
    const TProcessRun sim = RunProgram(kCli, {QStringLiteral("simulate"), input}, Env);
    ASSERT_EQ(sim.Code, 0) << sim.Err.toStdString();
    const QJsonObject simulated = QJsonDocument::fromJson(sim.Out).object();
    const double dr = simulated.value(u"occupant").toObject().value(u"average").toObject().value(u"DraughtRate").toDouble();
    const double residual = simulated.value(u"residual").toObject().value(u"average").toDouble();
    const TProcessRun run = Report(input, {QStringLiteral("--sections"), QStringLiteral("summer-velocity")});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString all = Pages().join(u'\n');
    // The report is expected to show the draught rate to two decimals followed by " %". For
    // example, 12.3456 would have to appear as "12.35 %".
    EXPECT_TRUE(all.contains(QString::number(dr, 'f', 2) + QStringLiteral(" %"))) << dr;
    EXPECT_TRUE(all.contains(QStringLiteral("Average Vr in comfort zone")));
    EXPECT_TRUE(all.contains(QString::number(residual, 'f', 2) + QStringLiteral(" m/s"))) << residual;
    // Class A below 10, B below 20 and C otherwise. For example, dr = 15 expects "Draught class
    // (ISO 7730)" followed by whitespace and B.
    const QString drClass = dr < 10 ? QStringLiteral("A") : dr < 20 ? QStringLiteral("B") : QStringLiteral("C");
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Draught class \\(ISO 7730\\)\\s+") + drClass)));
}

// The technical table of a room gives the values the sizing lists for its size.
TEST_F(ReportCli, TechnicalValuesAreThoseOfTheSizing)
{
    // The TWR range of the sample catalogue as `size` reads a range.
    const auto array = [](const char* File, const char* Key) {
        // EXPECT is used instead of ASSERT because googletest's ASSERT macros return void, which a
        // lambda returning a QJsonArray cannot do. A failed open gives an empty array.
        QFile f(QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/") + QLatin1String(File));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String(Key)).toArray();
    };
    QJsonArray sizes;
    // Keeps every product of the TWR range. They all share the indirect data of the first one,
    // which is looked up by its ID.
    for (const QJsonValue& p : array("products.json", "products"))
        if (p.toObject().value(u"Range").toString() == u"TWR")
            sizes.append(p);
    ASSERT_FALSE(sizes.isEmpty());
    const int dataId = sizes.first().toObject().value(u"IndirectData_OBJ_REF").toInt();
    QJsonObject data;
    // If no entry matches the ID, data stays empty and an empty object is written to the range
    // file.
    for (const QJsonValue& d : array("indirect.json", "indirectData"))
        if (d.toObject().value(u"ID").toInt() == dataId)
            data = d.toObject();
    const QString range = Path(QStringLiteral("twr.json"));
    QFile file(range);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The temporary range file has the same two keys as the catalogue, so `size --product` can
    // read it.
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("products"), sizes}, {QStringLiteral("indirectData"), data}}).toJson());
    file.close();

    // The office: four TWR 400 for the room's airflow of a new room, NR 40.
    const TProcessRun report = Report(kData + QStringLiteral("/rooms/swirl-office.json"),
                                      {QStringLiteral("--sections"), QStringLiteral("selection")});
    ASSERT_EQ(report.Code, 0) << report.Err.toStdString();
    const QString all = Pages().join(u'\n');
    // The room's supply airflow is taken from the report itself and fed to `size`, so both compute
    // with the same number. The first "Supply airflow" line in the text is used.
    const QRegularExpressionMatch airflow =
        QRegularExpression(QStringLiteral("Supply airflow\\s+([0-9.]+) l/s")).match(all);
    ASSERT_TRUE(airflow.hasMatch());
    // The arguments repeat the room's selection: four units, at most NR 40, and the 0.25 value
    // given with --vt.
    const TProcessRun size = RunProgram(kCli, {QStringLiteral("size"), QStringLiteral("--product"), range,
                                               QStringLiteral("--room-airflow"), airflow.captured(1),
                                               QStringLiteral("--max-nr"), QStringLiteral("40"),
                                               QStringLiteral("--quantity"), QStringLiteral("4"), QStringLiteral("--vt"),
                                               QStringLiteral("0.25")},
                                        Env);
    ASSERT_EQ(size.Code, 0) << size.Err.toStdString();
    QJsonObject row;
    // Each stdout line of `size` is one size. The row with Ak 0.0324 is taken as the 400 size,
    // compared within 1e-9 because it is a parsed double. A later match replaces an earlier one.
    for (const QJsonObject& r : size.JsonLines())
        if (std::abs(r.value(u"Ak").toDouble() - 0.0324) < 1e-9)
            row = r;
    ASSERT_FALSE(row.isEmpty()) << "the 400 size";
    // Builds the label, whitespace, then the value rounded to Decimals with its unit, escaping
    // both sides. For example, Ak 0.0324 with 4 decimals must appear as "Unit effective surface
    // Ak" then "0.0324 m²".
    const auto shows = [&](const char* Label, double Value, int Decimals, const char* Unit) {
        const QString expected = QString::number(Value, 'f', Decimals) + QString::fromUtf8(Unit);
        EXPECT_TRUE(all.contains(QRegularExpression(QRegularExpression::escape(QLatin1String(Label)) +
                                                    QStringLiteral("\\s+") + QRegularExpression::escape(expected))))
            << Label << " " << expected.toStdString();
    };
    shows("Unit airflow", row.value(u"UnitAirflow").toDouble(), 1, " l/s");
    shows("Unit effective surface Ak", row.value(u"Ak").toDouble(), 4, " m²");
    shows("Effective velocity (Vk)", row.value(u"UnitV0").toDouble(), 2, " m/s");
    shows("Unit sound power level LwA", row.value(u"UnitDBA").toDouble(), 1, " dB(A)");
    shows("Unit pressure drop", row.value(u"UnitPD").toDouble(), 1, " Pa");
}

TEST_F(ReportCli, IsothermalSummerGivesTheSentenceInsteadOfTemperatureResults)
{
    const TProcessRun run = Report(kData + QStringLiteral("/report/isothermal-office.json"),
                                   {QStringLiteral("--sections"), QStringLiteral("summer-temperature")});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString all = Pages().join(u'\n');
    // Asking only for the summer temperature section of an isothermal project must give the
    // explanatory sentence. The temperature table, recognised by its "Simulation type" row, must
    // be absent.
    EXPECT_TRUE(all.contains(QStringLiteral("No temperature simulation results for an isothermic condition.")));
    EXPECT_FALSE(all.contains(QStringLiteral("Simulation type")));
}

TEST_F(ReportCli, RomanianKeepsItsLetters)
{
    const TProcessRun run = Report(kData + QStringLiteral("/report/three-rooms.json"),
                                   {QStringLiteral("--lang"), QStringLiteral("ro"), QStringLiteral("--sections"),
                                    QStringLiteral("summary,selection")});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString all = Pages().join(u'\n');
    // Either letter is enough, as long as pdftotext gets it back as that code point rather than a
    // look-alike or a missing glyph.
    EXPECT_TRUE(all.contains(QChar(0x0219)) || all.contains(QChar(0x021B))) << "ș or ț";
    // The file must still pass qpdf's check with the Romanian text written into it.
    const QString check = ToolOutput("qpdf", {QStringLiteral("--check"), Path(QStringLiteral("r.pdf"))});
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors")));
}

// Each room keeps its own picture however many rooms the report has: the surfaces of rooms
// growing wider come out ever flatter.
TEST_F(ReportCli, EveryRoomOfALargeProjectHasItsOwnPicture)
{
    // 300 rooms, each 0.1 m wider than the one before. Room 1 is 4.0 m wide and room 300 is 4 +
    // 0.1 x 299 = 33.9 m, while depth and height stay at 4 m and 3 m.
    constexpr int kRooms = 300;
    QJsonArray rooms;
    for (int i = 0; i < kRooms; ++i) {
        const double width = 4 + 0.1 * i;
        // Names are zero-padded to three digits, from "Room 001" to "Room 300".
        rooms.append(QJsonObject{
            {QStringLiteral("room"), QJsonObject{{QStringLiteral("Name"), QStringLiteral("Room %1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                                                 {QStringLiteral("Width"), width},
                                                 {QStringLiteral("Depth"), 4},
                                                 {QStringLiteral("Height"), 3}}},
            {QStringLiteral("range"), QStringLiteral("TWR")},
            {QStringLiteral("selSetting"), QJsonObject{{QStringLiteral("Mounting"), 1}, {QStringLiteral("Quantity"), 1}}}});
    }
    const QString input = Path(QStringLiteral("many.json"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("project"), QStringLiteral("Many")},
                                         {QStringLiteral("rooms"), rooms}})
                   .toJson());
    file.close();
    // Only the positioning section is asked for, so the wide images found below are the rooms'
    // surface pictures.
    const TProcessRun run = Report(input, {QStringLiteral("--sections"), QStringLiteral("positioning")});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    std::vector<TImage> surfaces;
    // Page 1 is skipped, and only images wider than 200 pixels are kept as surfaces.
    for (const TImage& image : Images())
        if (image.Page > 1 && image.Width > 200)
            surfaces.push_back(image);
    // One surface per room. Fewer would mean some room lost its picture, and more would mean extra
    // wide images.
    ASSERT_EQ(int(surfaces.size()), kRooms);
    // H[i] / W[i] <= H[i-1] / W[i-1], compared by cross-multiplying to avoid integer division.
    // Each room's picture must be no taller for its width than the previous room's, which a
    // repeated picture would break.
    for (size_t i = 1; i < surfaces.size(); ++i)
        EXPECT_LE(surfaces[i].Height * surfaces[i - 1].Width, surfaces[i - 1].Height * surfaces[i].Width)
            << "room " << i + 1 << " shows another room's surface";
    // Across the whole run, the last room's height-to-width ratio must be under half the first
    // room's.
    EXPECT_LT(double(surfaces.back().Height) / surfaces.back().Width,
              0.5 * surfaces.front().Height / surfaces.front().Width);
}

TEST_F(ReportCli, RefusesWhatItCannotReport)
{
    const QString room = kData + QStringLiteral("/rooms/slot-hall.json");
    // Exit code 2 is expected for an unknown section name, an unknown language, and a room scope
    // named Nowhere.
    EXPECT_EQ(Report(room, {QStringLiteral("--sections"), QStringLiteral("everything")}).Code, 2);
    EXPECT_EQ(Report(room, {QStringLiteral("--lang"), QStringLiteral("xx")}).Code, 2);
    EXPECT_EQ(Report(room, {QStringLiteral("--scope"), QStringLiteral("room"), QStringLiteral("Nowhere")}).Code, 2);
    // A folder that does not exist: the message names the cause, nothing is written.
    const TProcessRun missing = Report(room, {}, QStringLiteral("no/such/folder/r.pdf"));
    // This failure is exit code 1, not 2, with a non-empty message on stderr and no file left at
    // that path.
    EXPECT_EQ(missing.Code, 1);
    EXPECT_FALSE(missing.Err.trimmed().isEmpty());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("no/such/folder/r.pdf"))));
}

} // namespace
