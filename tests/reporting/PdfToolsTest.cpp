// brisavent-cli pdf as a script runs it, with the files checked by the PDF tools a user would
// trust: qpdf, and poppler's pdfinfo, pdffonts, pdftotext, pdfimages and pdftoppm.

#include "PdfJsonDocument.h"
#include "ProcessRun.h"
#include "ReportMessages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace brisavent;
using brisavent::test::RunProgram;
using brisavent::test::TProcessRun;

namespace {

// Path of the command-line program, fixed at build time by the BRISAVENT_CLI macro; every test
// below runs it as a separate process, so nothing of it is linked into the test.
const QString kCli = QStringLiteral(BRISAVENT_CLI);

// A tool of poppler-utils or qpdf (scripts/install-deps.sh installs them).
QString Tool(const char* Name)
{
    // findExecutable searches PATH. A missing tool is reported with EXPECT rather than ASSERT, so
    // the test goes on with an empty path and fails again in the checks that use that tool's
    // output.
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(Name));
    EXPECT_FALSE(path.isEmpty()) << Name << " is missing: install qpdf and poppler-utils";
    return path;
}

// Standard output of a tool that must succeed.
QString RunTool(const char* Name, const QStringList& Args)
{
    // A non-zero exit records a failure that shows the full command line and the tool's error
    // text. The output is still returned, so the caller's checks on its contents also run.
    const TProcessRun run = RunProgram(Tool(Name), Args);
    EXPECT_EQ(run.Code, 0) << Name << " " << Args.join(u' ').toStdString() << "\n" << run.Err.toStdString();
    return run.OutText();
}

// Each test gets a fresh temporary folder that holds its inputs and outputs. The same environment
// is passed to every run of the program.
struct TCliFixture : ::testing::Test {
    QTemporaryDir Dir;
    // XDG_CONFIG_HOME points into the temporary folder, so the program looks for its configuration
    // there and not in the user's own. SOURCE_DATE_EPOCH is fixed so the creation date that
    // pdfinfo reports is the same on every run.
    QMap<QString, QString> Env{{QStringLiteral("XDG_CONFIG_HOME"), Dir.path()},
                               {QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1767225600")}};

    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    void Save(const QString& Name, const QByteArray& Bytes) const
    {
        QFile f(Path(Name));
        // ASSERT inside a void helper returns only from Save, not from the test. A file that
        // cannot be opened fails the test, but the caller's next lines still run.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    TProcessRun Pdf(const QJsonObject& Document, const QString& Out = QStringLiteral("out.pdf"))
    {
        Save(QStringLiteral("doc.json"), QJsonDocument(Document).toJson());
        // Runs "pdf <json> <out>". An absolute Out is used as it is and any other is placed in the
        // temporary folder: "out.pdf" becomes <Dir>/out.pdf, while "/x/y.pdf" stays unchanged.
        return RunProgram(kCli, {QStringLiteral("pdf"), Path(QStringLiteral("doc.json")), Out.startsWith(u'/') ? Out : Path(Out)},
                          Env);
    }
};

// The smallest text item the program accepts: a type and its text. Tests add keys such as style or
// newPage to the returned object.
QJsonObject Text(const QString& T)
{
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), T}};
}

// Wraps the items under "content". Callers add the other top-level keys (pictures, header, footer,
// compress) to the returned object.
QJsonObject Doc(const QJsonArray& Content)
{
    return {{QStringLiteral("content"), Content}};
}

// Trims each line, so the leading spaces that pdftotext -layout adds for alignment do not spoil
// exact contains() matches. For example, "      Page 3" becomes "Page 3".
QStringList Lines(const QString& Text)
{
    QStringList lines;
    for (const QString& l : Text.split(u'\n'))
        lines << l.trimmed();
    return lines;
}

} // namespace

TEST_F(TCliFixture, ALatinDocumentUsesTheStandardFacesOnly)
{
    // é, ï and ½ all lie in the Latin range. The checks below expect a document with only such
    // text to use the built-in Helvetica faces and embed no font.
    QJsonObject bold = Text(QStringLiteral("Bold and plain, caf\u00E9 na\u00EFve \u00BD"));
    bold[QStringLiteral("style")] = QJsonArray{QStringLiteral("bold")};
    const TProcessRun run = Pdf(Doc({Text(QStringLiteral("A one-page document.")), bold}));
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    // The program's standard output holds JSON lines, and the first one describes the file it
    // wrote.
    const QJsonObject reply = run.JsonLines().at(0);
    EXPECT_EQ(reply.value(u"pages").toInt(), 1);
    // The reported byte count must equal the size of the file on disk.
    EXPECT_EQ(reply.value(u"bytes").toInteger(), QFileInfo(Path(QStringLiteral("out.pdf"))).size());

    const QString pdf = Path(QStringLiteral("out.pdf"));
    EXPECT_TRUE(RunTool("qpdf", {QStringLiteral("--check"), pdf}).contains(QStringLiteral("No syntax or stream encoding errors")));
    const QString info = RunTool("pdfinfo", {pdf}).simplified();
    EXPECT_TRUE(info.contains(QStringLiteral("PDF version: 1.7"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page size: 595.28 x 841.89 pts (A4)")));
    EXPECT_TRUE(info.contains(QStringLiteral("Producer: Quillmarsh Generator 2.0 ")));
    EXPECT_TRUE(info.contains(QStringLiteral("Pages: 1 ")));
    EXPECT_TRUE(info.contains(QStringLiteral("CreationDate: Thu Jan 1 00:00:00 2026 UTC")));
    // mid(2) skips the heading row and the row of dashes in pdffonts' table. The two rows left are
    // the plain face and the bold face.
    const QStringList fonts = RunTool("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(fonts.size(), 2);
    for (const QString& f : fonts)
        EXPECT_TRUE(f.startsWith(QStringLiteral("Helvetica"))) << f.toStdString();
    const QStringList text = Lines(RunTool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Bold and plain, caf\u00E9 na\u00EFve \u00BD")));
}

// These lines hold characters outside the standard faces' encoding (comma-below letters, the euro
// sign, Greek, a bullet), plus backslashes and parentheses, which must be escaped inside PDF
// strings.
TEST_F(TCliFixture, UnicodeTextRoundTripsThroughTheEmbeddedFont)
{
    // "a\\nb" in the source is a backslash followed by n. It must come back from pdftotext as
    // those two characters, not as a line break.
    const QStringList lines{QStringLiteral("\u00E9\u20AC"), QStringLiteral("Romanian: \u0219 \u021B \u0218 \u021A"),
                            QStringLiteral("C:\\temp (x)"), QStringLiteral("a\\nb (\\) \u2022 \u03B1\u03B2\u03B3")};
    QJsonArray content;
    for (const QString& l : lines)
        content.append(Text(l));
    QJsonObject italic = Text(QStringLiteral("\u0218tefan \u0219i \u021Aara"));
    italic[QStringLiteral("style")] = QJsonArray{QStringLiteral("italic")};
    content.append(italic);
    const TProcessRun run = Pdf(Doc(content));
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString pdf = Path(QStringLiteral("out.pdf"));
    EXPECT_TRUE(RunTool("qpdf", {QStringLiteral("--check"), pdf}).contains(QStringLiteral("No syntax or stream encoding errors")));
    const QStringList text = Lines(RunTool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    for (const QString& l : lines)
        EXPECT_TRUE(text.contains(l)) << l.toStdString() << "\n" << text.join(u'\n').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\u0218tefan \u0219i \u021Aara")));
    const QString fonts = RunTool("pdffonts", {pdf});
    int embedded = 0;
    for (const QString& line : fonts.split(u'\n'))
        if (line.contains(QStringLiteral("+LiberationSans"))) {
            EXPECT_TRUE(line.contains(QStringLiteral("CID TrueType"))) << line.toStdString();
            // In pdffonts the emb, sub and uni columns read "yes yes yes" when the font is
            // embedded, subset, and has a ToUnicode map. That map is what lets pdftotext give back
            // the exact text checked above.
            EXPECT_TRUE(line.contains(QStringLiteral("yes yes yes"))) << line.toStdString();
            ++embedded;
        }
    EXPECT_EQ(embedded, 2);   // regular and italic
}

TEST_F(TCliFixture, TenPagesWithTheirNumbersAndOneLogo)
{
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(qRgb(0, 111, 173));
    ASSERT_TRUE(logo.save(Path(QStringLiteral("logo.png"))));
    QJsonArray content;
    for (int i = 1; i <= 10; ++i) {
        // Every chapter asks for a new page. Since exactly 10 pages are expected, a newPage on the
        // first item must not add a blank page at the start.
        QJsonObject t = Text(QStringLiteral("Chapter %1").arg(i));
        t[QStringLiteral("newPage")] = true;
        content.append(t);
    }
    QJsonObject doc = Doc(content);
    doc[QStringLiteral("pictures")] = QJsonObject{{QStringLiteral("logo"), QStringLiteral("logo.png")}};
    doc[QStringLiteral("header")] = QJsonObject{{QStringLiteral("left"), QJsonObject{{QStringLiteral("picture"), QStringLiteral("logo")}}}};
    doc[QStringLiteral("footer")] = QJsonObject{{QStringLiteral("right"), QJsonObject{{QStringLiteral("page"), QStringLiteral("Page")}}}};
    const TProcessRun run = Pdf(doc);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString pdf = Path(QStringLiteral("out.pdf"));
    EXPECT_TRUE(RunTool("pdfinfo", {pdf}).simplified().contains(QStringLiteral("Pages: 10")));
    // -f 3 -l 3 extracts only page 3. Its footer must read "Page 3", so the number follows each
    // page and is not the same on all of them.
    const QStringList third = Lines(RunTool("pdftotext", {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("3"),
                                                      QStringLiteral("-l"), QStringLiteral("3"), pdf, QStringLiteral("-")}));
    EXPECT_TRUE(third.contains(QStringLiteral("Page 3")));
    EXPECT_TRUE(third.contains(QStringLiteral("Chapter 3")));
    // pdfimages lists the logo on every page, always the same object.
    const QStringList images = RunTool("pdfimages", {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(images.size(), 10);
    // pdfimages -list columns: 0 page, 3 width, 4 height, 10 object number, 12 x-ppi. One logo per
    // page gives 10 rows, and all of them must name a single object.
    const QString object = images.first().simplified().split(u' ').value(10);
    for (const QString& row : images) {
        const QStringList cells = row.simplified().split(u' ');
        EXPECT_EQ(cells.value(3), QStringLiteral("120"));
        EXPECT_EQ(cells.value(10), object) << row.toStdString();
    }
}

// One large picture file named three times (once through a link) and shown six times: decoded
// once, written as one image object, at 300 dpi of the size it is printed at.
TEST_F(TCliFixture, APictureUsedManyTimesIsWrittenOnceAtItsPrintedSize)
{
    // The black columns, one every 50 pixels, keep the photo from being a single flat colour.
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(qRgb(200, 80, 40));
    for (int x = 0; x < photo.width(); x += 50)
        for (int y = 0; y < photo.height(); ++y)
            photo.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(photo.save(Path(QStringLiteral("photo.png"))));
    // QFile::link makes a symbolic link on Unix. The same pixels are then reached through a second
    // path.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("photo.png")), Path(QStringLiteral("link.png"))));
    QJsonArray content;
    // i % 3 gives p0, p1, p2, p0, p1, p2, so each of the three names is shown twice.
    for (int i = 0; i < 6; ++i)
        content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("picture")},
                                   {QStringLiteral("picture"), QStringLiteral("p%1").arg(i % 3)}});
    QJsonObject doc = Doc(content);
    // The same file appears three ways: plainly, with a "./" prefix, and through the link. All six
    // rows must still point at one image object.
    doc[QStringLiteral("pictures")] = QJsonObject{{QStringLiteral("p0"), QStringLiteral("photo.png")},
                                                  {QStringLiteral("p1"), QStringLiteral("./photo.png")},
                                                  {QStringLiteral("p2"), QStringLiteral("link.png")}};
    const TProcessRun run = Pdf(doc);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QStringList images =
        RunTool("pdfimages", {QStringLiteral("-list"), Path(QStringLiteral("out.pdf"))}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(images.size(), 6);
    const QStringList first = images.first().simplified().split(u' ');
    const int width = first.value(3).toInt(), height = first.value(4).toInt();
    // Printed across the text width of A4 (at most 17 cm): about 2000 pixels at 300 dpi.
    EXPECT_LT(width, 2100);
    // 17 cm at 300 dpi is 17 / 2.54 × 300 ≈ 2008 pixels, so the width stays under 2100. The lower
    // bound shows the 3000-pixel photo was resampled, not shrunk to a thumbnail. 3000 / 2000 keeps
    // the ratio at 1.5.
    EXPECT_GT(width, 1000);
    EXPECT_NEAR(double(width) / height, 1.5, 0.01);
    for (const QString& row : images) {
        const QStringList cells = row.simplified().split(u' ');
        EXPECT_EQ(cells.value(10), first.value(10)) << row.toStdString();
        // Column 12 is the horizontal resolution at which pdfimages finds the image placed on its
        // page.
        EXPECT_NEAR(cells.value(12).toDouble(), 300, 1) << row.toStdString(); // x-ppi
    }
}

// The distinct pictures of a document share one budget of decoded pixels: a file named again
// (through a link too) costs nothing more, a new file over the budget is refused by name, and
// a smaller one still fits.
TEST(PictureBudget, DistinctPicturesShareOneBudget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a, b and c are each 100 × 100 = 10,000 pixels; d is 20 × 20 = 400.
    for (const auto& [name, side] : {std::pair{"a.png", 100}, {"b.png", 100}, {"c.png", 100}, {"d.png", 20}}) {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        ASSERT_TRUE(picture.save(dir.filePath(QLatin1String(name))));
    }
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a.png")), dir.filePath(QStringLiteral("a-link.png"))));
    // The loader resolves names against the temporary folder and allows 25,000 decoded pixels
    // across all distinct files.
    const brisavent::TPictureLoader load = brisavent::FilePictureLoader(dir.path(), 25'000);
    QString error;
    // a and b cost 20,000. A second a, the link to a, and a second b add nothing; if they were
    // charged again, the third load would already pass 25,000 and fail here.
    for (const char* name : {"a.png", "b.png", "a.png", "a-link.png", "b.png"}) {
        EXPECT_FALSE(load(QLatin1String(name), error).isNull()) << name;
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // c would bring the total to 30,000, over 25,000. It comes back null, and the message names
    // both the budget and the file.
    EXPECT_TRUE(load(QStringLiteral("c.png"), error).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("at most 25000 pixels in all")) && error.contains(u"c.png")) << error.toStdString();
    error.clear();
    // d brings the total to 20,400, which fits. The refused c must therefore not have been
    // charged, or 30,400 would have been refused too.
    EXPECT_FALSE(load(QStringLiteral("d.png"), error).isNull()) << error.toStdString();
}

TEST_F(TCliFixture, TheSampleDocumentReadsBackAndRenders)
{
    const QString source = QStringLiteral(BRISAVENT_TEST_DATA "/pdf/sample.json");
    const QString pdf = Path(QStringLiteral("sample.pdf"));
    const TProcessRun run = RunProgram(kCli, {QStringLiteral("pdf"), source, pdf}, Env);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_TRUE(RunTool("qpdf", {QStringLiteral("--check"), pdf}).contains(QStringLiteral("No syntax or stream encoding errors")));
    // -raw keeps content-stream order, so the cells of a two-column row come out on one line, as
    // in "Summer temperature data Winter temperature data".
    const QStringList text = Lines(RunTool("pdftotext", {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
    const QStringList expected{
        QStringLiteral("Air diffusion simulation report"),
        QStringLiteral("Created by Ana-Maria \u0218tef\u0103nescu"),
        QStringLiteral("1 Room data"),
        QStringLiteral("1.1 Meeting room - Selection data"),
        QStringLiteral("Summer temperature data Winter temperature data"),
        QStringLiteral("Room temperature 26.0 \u00B0C Room temperature 20.0 \u00B0C"),
        QStringLiteral("1.2.1 Sound and draught"),
        QStringLiteral("a. Every diffuser is sized for the airflow it carries."),
        QStringLiteral("- room data, products and their sound,"),
        QStringLiteral("\u2022 the jets in both sections,"),
        QStringLiteral("\u25AB the residual velocity at the occupant."),
        QStringLiteral("Paths stay as typed: C:\\temp\\new (copy) and \\n are not line breaks."),
        QStringLiteral("Brisavent 4D Report"),
        QStringLiteral("13/12/2026 Page 4"),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n---\n" << text.join(u'\n').toStdString();
    // The lines are joined with spaces because this long sentence may wrap across several lines of
    // the page.
    EXPECT_TRUE(text.join(u' ').contains(
        QStringLiteral("Raport \u00EEn limba rom\u00E2n\u0103: ventila\u021Bia \u00EEnc\u0103perii \u0219i temperatura")));
    const QString fonts = RunTool("pdffonts", {pdf});
    // The trailing space in the second check matches the regular face's row, which
    // "+LiberationSans-Bold" alone would also satisfy.
    EXPECT_TRUE(fonts.contains(QStringLiteral("+LiberationSans-Bold")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("+LiberationSans ")));
    // Every page renders.
    RunTool("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"), pdf, Path(QStringLiteral("page"))});
    for (int page = 1; page <= 4; ++page) {
        const QImage image(Path(QStringLiteral("page-%1.png").arg(page)));
        ASSERT_FALSE(image.isNull()) << page;
        // Something is printed in the page's upper half (a single pixel would depend on where the
        // lines of the day's layout fall).
        bool printed = false;
        // The top-left pixel is taken as the background colour. The scan of the upper half stops
        // at the first pixel that differs from it.
        for (int y = 0; y < image.height() / 2 && !printed; ++y)
            for (int x = 0; x < image.width() && !printed; ++x)
                printed = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_TRUE(printed) << "page " << page << " is blank at the top";
    }
}

namespace {
// Runs the CLI with a child-side setup (limits, another user); its exit code and error text.
TProcessRun RunWith(const QStringList& Args, const QMap<QString, QString>& Env, const std::function<void()>& Setup)
{
    // QProcess is used directly because the setup must run in the child between fork and exec,
    // through setChildProcessModifier, which RunProgram does not expose.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The given variables are added to, or replace, those of the test's own environment.
    for (auto it = Env.begin(); it != Env.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setChildProcessModifier(Setup);
    p.start(kCli, Args);
    TProcessRun run;
    // After two minutes the run is returned without an exit code or output, so the caller's checks
    // fail instead of the test hanging.
    if (!p.waitForFinished(120000))
        return run;
    // A child ended by a signal reports -1, which no expected exit code matches.
    run.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = p.readAllStandardOutput();
    run.Err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QJsonObject LongDocument()
{
    QJsonArray content;
    for (int i = 0; i < 400; ++i)
        content.append(Text(QStringLiteral("Line %1 of a long document, with \u0219 and \u021B to embed the font.").arg(i)));
    QJsonObject doc = Doc(content);
    doc[QStringLiteral("compress")] = false;
    return doc;
}
}

TEST_F(TCliFixture, AFailedSaveLeavesTheEarlierFileAndSaysWhy)
{
    // A folder the program may not write in: for root, the program runs as nobody.
    const QString folder = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray earlier("the earlier report");
    QFile old(folder + QStringLiteral("/report.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(earlier);
    old.close();
    Save(QStringLiteral("doc.json"), QJsonDocument(Doc({Text(QStringLiteral("New text"))})).toJson());
    // The temporary folder and doc.json become readable by other users, so a child running as
    // another user can still reach the input.
    QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile::setPermissions(Path(QStringLiteral("doc.json")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // root ignores file permissions, so for root the child runs as another user. The folder then
    // keeps owner write for root, while that user gets only read and execute.
    const bool root = geteuid() == 0;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther | (root ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
    const TProcessRun locked = RunWith({QStringLiteral("pdf"), Path(QStringLiteral("doc.json")), folder + QStringLiteral("/report.pdf")},
                                       Env, [root] {
                                           // The group is set first, because once the user is no
                                           // longer root setgid would be refused. A failed switch
                                           // ends the child with 99, which the exit-code check
                                           // reports.
                                           if (root && (setgid(65534) != 0 || setuid(65534) != 0))
                                               _exit(99);
                                       });
    // Write permission is restored so the earlier file can be reread and QTemporaryDir can remove
    // the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(locked.Code, 1) << locked.Err.toStdString();
    EXPECT_TRUE(locked.Err.contains(QStringLiteral("The pdf report cannot be saved as"))) << locked.Err.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), earlier);
    old.close();
    // Hidden files are listed as well, so no temporary or partly written file may be left beside
    // the earlier report.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});

    // A folder that does not exist.
    const TProcessRun missing = Pdf(Doc({Text(QStringLiteral("x"))}), Path(QStringLiteral("no/such/folder/out.pdf")));
    // A folder that does not exist gets the same exit code and message as one that cannot be
    // written.
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("The pdf report cannot be saved as")));
}

TEST_F(TCliFixture, AWriteThatFailsHalfWayLeavesTheEarlierFile)
{
    const QString target = Path(QStringLiteral("report.pdf"));
    const QByteArray earlier("the earlier report");
    Save(QStringLiteral("report.pdf"), earlier);
    Save(QStringLiteral("doc.json"), QJsonDocument(LongDocument()).toJson());
    // The program's files may not grow past 20 kB: the write fails part-way (with an error, not
    // the signal that would end the program).
    const TProcessRun run = RunWith({QStringLiteral("pdf"), Path(QStringLiteral("doc.json")), target}, Env, [] {
        // RLIMIT_FSIZE caps every file the child writes at 20,000 bytes. An ignored SIGXFSZ stays
        // ignored across exec, so the program itself gets a failed write instead.
        const rlimit limit{20000, 20000};
        std::signal(SIGXFSZ, SIG_IGN);
        // If the limit cannot be set, the child ends with 99 instead of running unlimited and
        // passing for the wrong reason.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(99);
    });
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("could not be written completely"))) << run.Err.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    // Only report.pdf may match report*, so no hidden or temporary file is left from the failed
    // write.
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("report*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("report.pdf")});
    // Without the limit the same document is written.
    const TProcessRun again = RunProgram(kCli, {QStringLiteral("pdf"), Path(QStringLiteral("doc.json")), target}, Env);
    EXPECT_EQ(again.Code, 0) << again.Err.toStdString();
    // The same document is written once the limit is lifted, and it exceeds 20,000 bytes, so the
    // earlier failure came from the limit and not from the document.
    EXPECT_GT(QFileInfo(target).size(), 20000);
}

// Merges cost time by the cells they cover: a document may ask for a million merged cells in all,
// and one asking for more (here the whole of a 50,000-cell table merged again and again) is
// refused at once with the reason, where it used to run for minutes.
TEST_F(TCliFixture, MergesBeyondTheDocumentsBoundAreRefused)
{
    const auto document = [](int Merges) {
        // 24 cells with commas plus a last one give 25 columns. Below, 1999 rows with commas plus
        // a last one give 2000 rows: 50,000 cells.
        QByteArray row = "[" + QByteArray("\"\",").repeated(24) + "\"\"]";
        QByteArray rows = "[" + (row + ",").repeated(1999) + row + "]";
        // Exactly Merges entries, each spanning rows 0–1999 and columns 0–24, which is the whole
        // table. 20 merges cover 1,000,000 cells, the bound itself, and 21 cover 1,050,000.
        QByteArray merges = "[" + QByteArray("[0, 1999, 0, 24],").repeated(Merges - 1) + "[0, 1999, 0, 24]]";
        return "{\"content\": [{\"type\": \"table\", \"rows\": " + rows + ", \"merge\": " + merges + "}]}";
    };
    struct Case {
        int Merges;
        int Code;
    };
    // 20 merges sit exactly at the bound and must pass. 21 is just over it, and 100,000 checks
    // that a far larger request is refused quickly too.
    for (const Case& c : {Case{20, 0}, Case{21, 1}, Case{100000, 1}}) {
        Save(QStringLiteral("merges.json"), document(c.Merges));
        QElapsedTimer timer;
        timer.start();
        const TProcessRun run =
            RunProgram(kCli, {QStringLiteral("pdf"), Path(QStringLiteral("merges.json")), Path(QStringLiteral("merges.pdf"))}, Env);
        EXPECT_EQ(run.Code, c.Code) << c.Merges << ": " << run.Err.toStdString();
        if (c.Code != 0)
            EXPECT_TRUE(run.Err.contains(QStringLiteral("the merges of a document cover at most 1000000 cells in all")))
                << run.Err.toStdString();
        // Each case, the accepted one included, must finish within a minute.
        EXPECT_LT(timer.elapsed(), 60000) << c.Merges;
    }
}

TEST_F(TCliFixture, BadInputIsRefusedWithAReason)
{
    struct Case {
        QByteArray Json;
        const char* Reason;
    };
    // Each case pairs a bad input with a fragment of the reason the program must give, ranging
    // from broken JSON to a range check and a missing picture file.
    const Case cases[] = {
        {"{\"content\": [", "not JSON"},
        {"[1, 2]", "must be a JSON object"},
        {"{\"content\": [{\"type\": \"chapter\"}]}", "content[0]: unknown type \"chapter\""},
        {"{\"content\": [{\"type\": \"picture\", \"picture\": \"none\"}]}", "no picture named \"none\""},
        {"{\"pictures\": {\"p\": \"missing.png\"}}", "cannot read the picture missing.png"},
        {"{\"margins\": {\"left\": 40}}", "margins.left must be a number from 0 to 10"},
        {"{\"content\": [{\"type\": \"table\", \"rows\": []}]}", "a table needs at least one row"},
        {"{\"content\": [{\"type\": \"text\", \"text\": \"x\", \"color\": \"red\"}]}", "must be a colour"},
    };
    for (const Case& c : cases) {
        Save(QStringLiteral("bad.json"), c.Json);
        const TProcessRun run = RunProgram(kCli, {QStringLiteral("pdf"), Path(QStringLiteral("bad.json")), Path(QStringLiteral("bad.pdf"))}, Env);
        EXPECT_EQ(run.Code, 1) << c.Json.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Reason))) << run.Err.toStdString();
        // A refused input must leave no output file. Since every case fails, bad.pdf should never
        // exist at any step of the loop.
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("bad.pdf"))));
    }
    // With the output path left out the program exits with 2, a different code from the 1 it gives
    // for bad input.
    EXPECT_EQ(RunProgram(kCli, {QStringLiteral("pdf"), Path(QStringLiteral("bad.json"))}, Env).Code, 2);
}
