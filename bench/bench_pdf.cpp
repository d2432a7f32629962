// The report engine: laying out and writing a report of about 50 pages with 100 tables and 40
// pictures of 800 x 640 pixels (the size of the report's plan and section views), compressed as
// the report writes it, into memory and into a file.

#include "PdfJsonDocument.h"
#include "PdfReporting.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

#include <sys/resource.h>

using namespace brisavent;

namespace {

// Each table brings its own Heading2 and text paragraph, and every tenth table (t = 0, 10, 20...)
// also opens a Heading1, so 100 tables give 10 chapters.
constexpr int kTables = 100;
// Picture slots are added after tables with t % 5 equal to 2 or 4, two in every five, so 100
// tables yield exactly 40 slots, matching the 40 views.
constexpr int kPictures = 40;

// A picture like the simulation views: a white ground, nested coloured zones, a frame and lines.
QImage ViewPicture(int Seed)
{
    QImage image(800, 640, QImage::Format_RGB32);
    const QRgb zones[] = {qRgb(220, 20, 60), qRgb(255, 165, 0), qRgb(255, 255, 92), qRgb(128, 255, 0)};
    // Shifts the zones' centre with the seed over 340..460 px; Seed 3 gives 400 + 60 - 60 = 400.
    const double cx = 400 + (Seed % 7) * 20 - 60;
    for (int y = 0; y < 640; ++y) {
        // Format_RGB32 stores one 32-bit word per pixel, so a scan line can be written directly as
        // QRgb values.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 800; ++x) {
            const double dx = (x - cx) / (120.0 + Seed % 5 * 10);
            const double dy = (y - 60) / 420.0;
            // An elliptical distance from (cx, 60); since dy is doubled, the zones reach twice as
            // far sideways as downwards in these units.
            const double r = std::sqrt(dx * dx + dy * dy * 4);
            QRgb c = qRgb(255, 255, 255);
            // r below 2 gives r * 2 below 4, so the index runs 0..3 from the innermost zone out; r
            // = 1.3 picks the third colour.
            if (y > 60 && r < 2)
                c = zones[std::min(3, int(r * 2))];
            // A frame at x 40/760 and y 40/600, plus dashed lines at x 80 and 720 below y 300
            // (four pixels on, four off).
            if (x == 40 || x == 760 || y == 40 || y == 600 || (y > 300 && (x == 80 || x == 720) && y % 8 < 4))
                c = qRgb(60, 60, 60);
            line[x] = c;
        }
    }
    return image;
}

// One report's content: placeholder paragraphs refer by index into Tables and Pictures, which the
// PlaceHolders callback resolves while writing.
struct TReport {
    TTextMarkup Markup;
    std::vector<std::unique_ptr<TTableFormatting>> Tables;
    std::vector<QImage> Pictures;
    // Header and Footer take the markup's text attributes manager, which works because Markup is
    // declared first and so is constructed before them.
    TPageStructure Header{Markup.GetTextAttrsManager()};
    TPageStructure Footer{Markup.GetTextAttrsManager()};

    // Pictures is a copy of Views; the header logo uses its first picture, so Views must not be
    // empty.
    explicit TReport(const std::vector<QImage>& Views) : Pictures(Views)
    {
        Markup.SetHeadingNumbering(HNumbering);
        Markup.SetParagraphTextAttrs(PText, 12, 0, 0xFF000000);
        Header.AddBitmapElement(LeftElement, Pictures.front());
        Header.AddTextElement(RightElement, QStringLiteral("Brisavent 4D Report"), 9, 0, 0xFF000000);
        Footer.AddTextElement(MiddleElement, QStringLiteral("13/12/2026"), 9, 0, 0xFF000000);
        Footer.AddAutoPageElement(RightElement, QStringLiteral("Page"), 9, 0, 0xFF000000);
        int picture = 0;
        for (int t = 0; t < kTables; ++t) {
            if (t % 10 == 0)
                Add(PHeading1, QStringLiteral("Room %1 - Selection data").arg(t / 10 + 1));
            TMarkupParagraph* heading = Add(PHeading2, QStringLiteral("Results table %1").arg(t + 1));
            Add(PText, QStringLiteral("The room \"Office %1\" of storey \"Ground floor\", \u0219i temperatura "
                                      "aerului r\u0103m\u00E2ne constant\u0103.")
                           .arg(t));
            // The heading is marked to start a new page and is handed the table's placeholder
            // paragraph, added after the text paragraph.
            heading->SetNewPage(true, AddTable(t));
            if (t % 5 == 2 || t % 5 == 4)
                if (picture < kPictures)
                    Markup.AddParagraph(std::make_unique<TMarkupPlaceHolderParagraph>(2, picture++));
        }
    }
    TMarkupParagraph* Add(TParagraphType Type, const QString& Text)
    {
        return Markup.AddParagraph(std::make_unique<TMarkupParagraph>(Type, Text));
    }
    TMarkupParagraph* AddTable(int Index)
    {
        // Seven rows by four columns: a title row and six rows of label and value pairs.
        auto t = std::make_unique<TTableFormatting>(7, 4, Markup.GetTextAttrsManager(), 12, 0, 0xFF000000);
        t->SetText(0, 0, QStringLiteral("Summer temperature data"));
        t->SetText(0, 2, QStringLiteral("Winter temperature data"));
        // The title row joins columns 0-1 and 2-3, matching the two titles set at columns 0 and 2.
        t->MergeCells(0, 0, 0, 1);
        t->MergeCells(0, 0, 2, 3);
        t->SetRowBackground(0, 0xFF1F4E79);
        t->SetRowTextAttrs(0, 12, StyleBold, 0xFFFFFFFF);
        for (int r = 1; r < 7; ++r) {
            t->SetText(r, 0, QStringLiteral("Room temperature %1").arg(r));
            // Row 1 reads "21.5 °C" here and "15.0 °C" in column 3.
            t->SetText(r, 1, QStringLiteral("%1.5 \u00B0C").arg(20 + r));
            t->SetText(r, 2, QStringLiteral("Jet temperature %1").arg(r));
            t->SetText(r, 3, QStringLiteral("%1.0 \u00B0C").arg(14 + r));
        }
        t->SetColTextAlign(1, AlignTrailing);
        t->SetColTextAlign(3, AlignTrailing);
        t->SetColRightBorder(1, 2);
        Tables.push_back(std::move(t));
        // Tables are pushed in order of t, so Index is also the table's position in Tables for
        // class 1.
        return Markup.AddParagraph(std::make_unique<TMarkupPlaceHolderParagraph>(1, Index));
    }
    CB_GetPlaceHolder PlaceHolders()
    {
        // Captures this, so the TReport must outlive the write that calls it; class 1 gives a
        // table, class 2 a picture, any other class an empty object.
        return [this](int ClsId, int ObjId) {
            TPlaceHolderObject o;
            if (ClsId == 1)
                o.Table = Tables[size_t(ObjId)].get();
            else if (ClsId == 2)
                o.Bitmap = &Pictures[size_t(ObjId)];
            return o;
        };
    }
};

const std::vector<QImage>& Views()
{
    // The 40 views are drawn once, on the first call, and shared by every later iteration and
    // benchmark.
    static const std::vector<QImage> views = [] {
        std::vector<QImage> v;
        for (int i = 0; i < kPictures; ++i)
            v.push_back(ViewPicture(i));
        return v;
    }();
    return views;
}

void LayOutAndWriteReport(benchmark::State& State)
{
    // Argument 0 writes into a memory buffer, 1 into a file in the temporary directory.
    const bool toFile = State.range(0) != 0;
    QTemporaryDir dir;
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : State) {
        // The report is rebuilt each iteration, so building the markup and tables is part of the
        // time.
        TReport report(Views());
        TPdfResult result;
        bool ok = false;
        if (toFile) {
            ok = TPDFReporting::SavePdf(dir.filePath(QStringLiteral("report.pdf")), true, &report.Markup,
                                        report.PlaceHolders(), nullptr, nullptr, &report.Header, &report.Footer, 2, 2,
                                        2, 2, &result);
        } else {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            ok = TPDFReporting::WritePdf(buffer, true, &report.Markup, report.PlaceHolders(), nullptr, nullptr,
                                         &report.Header, &report.Footer, 2, 2, 2, 2, &result);
        }
        if (!ok)
            State.SkipWithError("the report was not written");
        if (toFile && qEnvironmentVariableIsSet("BRISAVENT_BENCH_KEEP"))
            QFile::copy(dir.filePath(QStringLiteral("report.pdf")), qEnvironmentVariable("BRISAVENT_BENCH_KEEP"));
        pages = result.PageCount;
        bytes = result.Bytes;
    }
    State.counters["pages"] = pages;
    State.counters["bytes"] = double(bytes);
}
// Process CPU time counts every thread the writer uses, not just the benchmark's.
BENCHMARK(LayOutAndWriteReport)->Arg(0)->Arg(1)->ArgNames({"file"})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The part of it spent on the pictures: their RGB data, compressed.
void EncodePictures(benchmark::State& State)
{
    // One iteration encodes all 40 views: pixel data, then Flate compression.
    for (auto _ : State)
        for (const QImage& view : Views())
            benchmark::DoNotOptimize(TPDFReporting::FlateEncode(TPDFReporting::EncodeImagePixels(view)));
}
BENCHMARK(EncodePictures)->Unit(benchmark::kMillisecond);

// The peak memory of the process so far (MB), from the kernel's high-water mark.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes here, so 307200 gives 300 MB.
    return double(usage.ru_maxrss) / 1024;
}

// The `pdf` command's work on a document that names one 5000 x 5000 photograph 40 times, each name
// shown once: decoded once, written once at its printed size. Goal: within 300 MB at the peak
// (run it alone: --benchmark_filter=PictureUsedFortyTimes; the peak is the process's).
void PictureUsedFortyTimes(benchmark::State& State)
{
    QTemporaryDir dir;
    {
        // 5000 x 5000 pixels at 4 bytes is 100 MB raw; the block frees it once saved, but the
        // kernel's peak keeps it.
        QImage photo(5000, 5000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb(x * 255 / photo.width(), y * 255 / photo.height(), (x ^ y) & 0xFF);
        }
        photo.save(dir.filePath(QStringLiteral("photo.png")));
    }
    QJsonObject pictures;
    QJsonArray content;
    for (int i = 0; i < 40; ++i) {
        // Forty names p0..p39, all naming the same file, each shown by one picture paragraph.
        pictures[QStringLiteral("p%1").arg(i)] = QStringLiteral("photo.png");
        content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("picture")},
                                   {QStringLiteral("picture"), QStringLiteral("p%1").arg(i)}});
    }
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("pictures"), pictures}, {QStringLiteral("content"), content}}).toJson();
    // Taken after the photo was built, so this peak already includes its 100 MB.
    const double before = PeakMegabytes();
    int pages = 0;
    for (auto _ : State) {
        TPdfJsonDocument doc;
        QString error;
        // Pictures are read through the loader from the temporary directory where photo.png lies.
        if (!ReadPdfJsonDocument(json, FilePictureLoader(dir.path()), doc, error)) {
            State.SkipWithError(error.toStdString().c_str());
            return;
        }
        TPdfResult result;
        TPDFReporting::SavePdf(dir.filePath(QStringLiteral("out.pdf")), doc.Compress, doc.Markup.get(),
                               doc.PlaceHolders(), doc.IntroHeader.get(), doc.IntroFooter.get(), doc.Header.get(),
                               doc.Footer.get(), doc.LeftMargin, doc.RightMargin, doc.TopMargin, doc.BottomMargin,
                               &result);
        pages = result.PageCount;
    }
    State.counters["pages"] = pages;
    State.counters["peak_MB"] = PeakMegabytes();
    State.counters["peak_MB_before"] = before;
}
// Two iterations: the peak is the process's, so more repetitions would add nothing to it.
BENCHMARK(PictureUsedFortyTimes)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
