// The file layer of the PDF writer, read back from memory: object numbering and order, the
// cross-reference table, text runs and fonts, the character map, pictures and stream encodings.

#include "PdfTestKit.h"
#include "PictureEncoder.h"
#include "ReportPictures.h"
#include "ProcessRun.h"
#include "TrueTypeFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace brisavent;
using namespace brisavent::test;
using brisavent::test::ToolOutput;

// A one-page document with a single Latin run, checked down to its exact object layout. The
// trailer's /Size of 10 is one past the highest object number, as the cross-reference table counts
// object 0. The e-acute is written with the FR font, so no Type0 font may appear.
TEST(PdfWriter, OnePageLatinDocumentHasTheWorkedNumbering)
{
    TTestDoc doc;
    doc.Text(QStringLiteral("Plain text, caf\u00E9."));
    TPdfResult result;
    // The false is the compress flag, the same one StreamLengthsAreTheDataLengths loops over.
    // Uncompressed output keeps the dictionaries searchable as plain text, and result receives the
    // page count and byte size.
    const TPdfFile pdf(doc.Write(false, &result));
    EXPECT_EQ(result.PageCount, 1);
    // The reported size must be the size of the bytes actually produced, so a caller can rely on
    // it without measuring again.
    EXPECT_EQ(result.Bytes, pdf.Bytes().size());
    // The header, a blank line and object 1 follow each other directly, all with CRLF line ends.
    EXPECT_TRUE(pdf.Bytes().startsWith("%PDF-1.7\r\n\r\n1 0 obj\r\n"));
    EXPECT_TRUE(pdf.Bytes().endsWith("%%EOF\r\n"));
    ASSERT_EQ(pdf.ObjectCount(), 9);
    EXPECT_TRUE(pdf.OffsetsPointAtObjects());
    // 1 catalog, 2 outlines, 3 page tree, 4 font FR, 5 info, 6 procedure set, 7 content, 8 its
    // length, 9 page; in the file in the order 1, 5, 6, 7, 8, 9, 4, 3, 2.
    const int order[] = {1, 5, 6, 7, 8, 9, 4, 3, 2};
    // The loop starts at 1 so that each neighbouring pair order[i - 1] and order[i] is compared.
    // With nine entries, that makes eight comparisons of file positions.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(pdf.Bytes().indexOf(QByteArray::number(order[i - 1]) + " 0 obj"),
                  pdf.Bytes().indexOf(QByteArray::number(order[i]) + " 0 obj"));
    EXPECT_TRUE(pdf.Object(1).contains("/Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R"));
    EXPECT_TRUE(pdf.Object(4).contains("/BaseFont /Helvetica\r\n/Encoding /WinAnsiEncoding"));
    EXPECT_TRUE(pdf.Object(5).contains("/Producer (Quillmarsh Generator 2.0)"));
    EXPECT_TRUE(pdf.Object(9).contains("/MediaBox [0 0 595.28 841.89]"));
    EXPECT_TRUE(pdf.Object(9).contains("/Font <<\r\n/FR 4 0 R\r\n>>"));
    EXPECT_FALSE(pdf.Bytes().contains("/Type0"));
    EXPECT_TRUE(pdf.Bytes().contains("trailer\r\n<<\r\n/Size 10\r\n/Root 1 0 R\r\n/Info 5 0 R"));
    // The creation date follows the clock, so only its form is checked: D: followed by fourteen
    // digits inside parentheses.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/CreationDate \\(D:\\d{14}\\)")).match(QString::fromLatin1(pdf.Object(5))).hasMatch());
}

TEST(PdfWriter, DateStringAndReproducibleTime)
{
    // Each field is zero-padded to a fixed width (four digits for the year, two for the rest) and
    // written in order from the year down to the second, inside parentheses.
    EXPECT_EQ(TPDFReporting::PdfDateString(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), QByteArray("(D:20260304050607)"));
    // SOURCE_DATE_EPOCH is the reproducible-builds variable. The value 86400 is exactly one day of
    // seconds after the Unix epoch, so CreationTime must take it instead of the clock.
    qputenv("SOURCE_DATE_EPOCH", "86400");
    EXPECT_EQ(TPDFReporting::PdfDateString(TPDFReporting::CreationTime()), QByteArray("(D:19700102000000)"));
    // The variable is removed so that later tests in the same process see the real clock again.
    qunsetenv("SOURCE_DATE_EPOCH");
}

// The e-acute goes into the FR font as a one-byte literal string and the euro sign into the FU
// font as a glyph code. Each run must be its own text object.
TEST(PdfWriter, LatinAndUnicodeRunsAreTwoTextObjects)
{
    TTestDoc doc;
    doc.Text(QStringLiteral("\u00E9\u20AC"));
    const TPdfFile pdf(doc.Write(true));
    const std::vector<TShownText> shown = ShownTexts(pdf.PageContent(0));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].String, QByteArray("(\xE9)"));
    std::uint16_t glyph = 0;
    std::uint16_t width = 0;
    ASSERT_TRUE(TEmbeddedFont::GlyphIndexAndWidth(FaceRegular, U'\u20AC', glyph, width));
    // The code is the glyph index in upper-case hex, padded to four digits. For example, glyph
    // 0x1A would be written <001A>.
    EXPECT_EQ(shown[1].String, "<" + QByteArray::number(glyph, 16).toUpper().rightJustified(4, '0') + ">");
    // The second run starts where the measured first one ends (e-acute: 556/1000 em at 9 pt).
    EXPECT_NEAR(shown[1].X - shown[0].X, 0.556 * 9, 0.002);
    // Both runs sit on the same baseline.
    EXPECT_EQ(shown[1].Y, shown[0].Y);
    const QByteArray content = pdf.PageContent(0);
    EXPECT_TRUE(content.contains("/FR 9.00 Tf"));
    EXPECT_TRUE(content.contains("/FU 9.00 Tf"));

    // The report font is embedded as a TrueType program with its widths and character map.
    const std::vector<int> type0 = pdf.Find("/Subtype /Type0");
    ASSERT_EQ(type0.size(), 1u);
    EXPECT_TRUE(pdf.Object(type0[0]).contains("+LiberationSans\r\n"));
    // This follows the references from the Type0 font to its descendant font, then to the
    // descriptor and then to the embedded font program.
    const int descendant = pdf.Ref(type0[0], "/DescendantFonts [");
    // With an Identity map, the two-byte codes in the text are the glyph indices themselves, which
    // is why the euro run was written as its glyph index.
    EXPECT_TRUE(pdf.Object(descendant).contains("/CIDToGIDMap /Identity"));
    // The widths array must hold an entry "glyph [width]" with the width that the font's own table
    // gives for that glyph.
    EXPECT_TRUE(pdf.Object(descendant).contains(QByteArray::number(glyph) + " [" + QByteArray::number(width) + "]"));
    const int descriptor = pdf.Ref(descendant, "/FontDescriptor");
    const int program = pdf.Ref(descriptor, "/FontFile2");
    TTrueTypeFile embedded;
    EXPECT_TRUE(embedded.Parse(pdf.Stream(program)));
    // The embedded program must still carry the outline data of the glyph that the page uses.
    EXPECT_FALSE(embedded.GlyphData(glyph).isEmpty());
    // Stream returns the decoded data, so /Length1 is compared with the font program's
    // uncompressed length.
    EXPECT_TRUE(pdf.Object(program).contains("/Length1 " + QByteArray::number(pdf.Stream(program).size())));
}

// Every backslash and parenthesis in the text gets a backslash before it. A tab is written as a
// space.
TEST(PdfWriter, LiteralStringsEscapeEveryBackslashAndParenthesis)
{
    struct Case {
        const char16_t* Text;
        const char* Written;
    };
    const Case cases[] = {
        {u"C:\\temp (x)", "(C:\\\\temp \\(x\\))"},
        {u"a\\nb", "(a\\\\nb)"},
        {u"\\x", "(\\\\x)"},
        {u"((", "(\\(\\()"},
        {u"tab\there", "(tab here)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPDFReporting::LiteralString(QString::fromUtf16(c.Text)), QByteArray(c.Written));
}

// 150 distinct glyphs cannot fit in one block of at most 100 bfchar entries, so the map must be
// split. Drawing the text twice checks that repeated glyphs are not listed again.
TEST(PdfWriter, CharacterMapHasEveryGlyphOnceInSmallBlocks)
{
    // 150 different characters from U+0100 up, each drawn twice.
    QString text;
    // These are the characters from U+0100 to U+0195.
    for (char16_t c = 0x100; c < 0x100 + 150; ++c)
        text += QChar(c);
    TTestDoc doc;
    doc.Text(text);
    doc.Text(text);
    const TPdfFile pdf(doc.Write());
    const std::vector<int> type0 = pdf.Find("/Subtype /Type0");
    ASSERT_EQ(type0.size(), 1u);
    const QByteArray map = pdf.Stream(pdf.Ref(type0[0], "/ToUnicode"));
    // The codespace covers every two-byte code, matching the four-hex-digit glyph codes shown in
    // the text.
    EXPECT_TRUE(map.contains("1 begincodespacerange\r\n<0000> <FFFF>\r\nendcodespacerange"));
    const QRegularExpression blocks(QStringLiteral("(\\d+) beginbfchar"));
    int total = 0;
    for (auto it = blocks.globalMatch(QString::fromLatin1(map)); it.hasNext();) {
        const int n = it.next().captured(1).toInt();
        // 100 is the CMap format's limit on entries in one bfchar block.
        EXPECT_LE(n, 100);
        total += n;
    }
    // The source is a four-digit glyph code. The target has four to eight digits, which is one
    // UTF-16 unit or a surrogate pair.
    const QRegularExpression entry(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]{4,8})>"));
    std::map<QString, QString> seen;
    // Matching starts at the first block, so the codespace pair <0000> <FFFF> is not taken for an
    // entry.
    const QByteArray entries = map.mid(map.indexOf("beginbfchar"));
    for (auto it = entry.globalMatch(QString::fromLatin1(entries)); it.hasNext();) {
        const auto m = it.next();
        // emplace fails when the glyph code is already a key, which would mean the glyph was
        // mapped twice.
        EXPECT_TRUE(seen.emplace(m.captured(1), m.captured(2)).second) << "glyph twice: " << m.captured(1).toStdString();
    }
    // The block counts must add up to the distinct entries found, so there are no uncounted or
    // repeated entries.
    EXPECT_EQ(total, int(seen.size()));
    // Every character the font has is mapped back to itself.
    for (char16_t c = 0x100; c < 0x100 + 150; ++c) {
        std::uint16_t glyph = 0;
        std::uint16_t width = 0;
        // Only characters the font has a glyph for are checked.
        if (TEmbeddedFont::GlyphIndexAndWidth(FaceRegular, c, glyph, width)) {
            EXPECT_TRUE(seen.count(QStringLiteral("%1").arg(glyph, 4, 16, QLatin1Char('0')).toUpper())) << int(c);
        }
    }
}

// Each full group of four zero bytes becomes "z", and the output always ends with "~>". A final
// group of n bytes gives n + 1 characters: one zero byte gives "!!", three give "!!!!".
TEST(PdfWriter, Ascii85)
{
    struct Case {
        QByteArray In;
        QByteArray Out;
    };
    const Case cases[] = {
        {QByteArray(), "~>"},
        {QByteArray(4, '\0'), "z~>"},
        {QByteArray(8, '\0'), "zz~>"},
        {QByteArray(1, '\0'), "!!~>"},            // a short last group is never "z"
        {QByteArray(3, '\0'), "!!!!~>"},
        {QByteArray("Man "), "9jqo^~>"},
        {QByteArray("Man"), "9jqo~>"},
        {QByteArray("\xFF\xFF\xFF\xFF", 4), "s8W-!~>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPDFReporting::Ascii85Encode(c.In), c.Out) << c.In.toHex().toStdString();
    // 400 bytes make 100 groups, or 500 characters, so the encoder must break its output into
    // lines of at most 87 characters.
    const QByteArray long85 = TPDFReporting::Ascii85Encode(QByteArray(400, 'x'));
    for (const QByteArray& line : long85.split('\n'))
        EXPECT_LE(line.size(), 87);
}

// Each pixel becomes three bytes, with no alpha, composited over white: c times a plus 255 times
// (1 - a).
TEST(PdfWriter, PixelsAreRgbOverWhitePaper)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));        // transparent: paper
    // For half red, alpha is 128/255: red stays 255, while green and blue come out near 255 ×
    // 127/255 = 127, which is 0x7F.
    image.setPixel(1, 0, qRgba(255, 0, 0, 128));    // half red over white
    image.setPixel(2, 0, qRgba(10, 20, 30, 255));
    image.setPixel(3, 0, qRgba(0, 0, 0, 255));
    const QByteArray rgb = TPDFReporting::EncodeImagePixels(image);
    const QByteArray expected("\xFF\xFF\xFF\xFF\x7F\x7F\x0A\x14\x1E\x00\x00\x00", 12);
    EXPECT_EQ(rgb, expected);
    // Opaque pixels are copied as they are: four pixels of (1, 2, 3) give twelve bytes.
    QImage opaque(2, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(1, 2, 3));
    EXPECT_EQ(TPDFReporting::EncodeImagePixels(opaque), QByteArray("\x01\x02\x03", 3).repeated(4));
}

// A premultiplied picture is read by its straight colours, row by row where it is not opaque: its
// pixels for the file and its content's rectangle are those of the picture converted as a whole.
TEST(PdfWriter, PremultipliedPicturesAreReadByTheirStraightColours)
{
    QImage picture(6, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(0, 0, 0));
    // Premultiplied at alpha 10, this pixel is stored near 8 per channel, almost black. Read by
    // its straight colour, it is grey 204, so it counts as content.
    picture.setPixel(2, 1, qPremultiply(qRgba(204, 204, 204, 10)));   // faint, but far from black
    picture.setPixel(4, 3, qRgb(90, 10, 10));
    picture.setPixel(1, 3, qPremultiply(qRgba(255, 0, 0, 128)));
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    // The writer must undo the premultiplication; otherwise faint pixels would be written dark.
    EXPECT_EQ(TPDFReporting::EncodeImagePixels(picture), TPDFReporting::EncodeImagePixels(straight));
    EXPECT_EQ(ContentRect(picture), ContentRect(straight));
    // The three pixels set lie at x 1, 2 and 4 and at y 1 and 3. Their bounding box runs from (1,
    // 1) to (4, 3) inclusive.
    EXPECT_EQ(ContentRect(picture), QRect(QPoint(1, 1), QPoint(4, 3)));
}

// In both modes, each stream's /Length must end exactly where "\r\nendstream" begins.
TEST(PdfWriter, StreamLengthsAreTheDataLengths)
{
    for (bool compress : {true, false}) {
        TTestDoc doc;
        // The two Unicode characters pull in an embedded font, its character map and a Unicode
        // run. With the picture, this gives at least four streams.
        doc.Text(QStringLiteral("Text and \u0219 \u021B"));
        QImage tiny(3, 1, QImage::Format_RGB32);
        tiny.fill(qRgb(200, 100, 0));
        doc.PlacePicture(tiny);
        const TPdfFile pdf(doc.Write(compress));
        EXPECT_TRUE(pdf.OffsetsPointAtObjects());
        const std::vector<int> streams = pdf.Find("stream\r\n");
        EXPECT_GE(streams.size(), 4u);
        for (int n : streams)
            EXPECT_TRUE(pdf.Bytes().mid(pdf.StreamStart(n) + pdf.StreamLength(n), 11) == "\r\nendstream")
                << n << " compress " << compress;
        const std::vector<int> images = pdf.Find("/Subtype /Image");
        ASSERT_EQ(images.size(), 1u);
        if (compress) {
            // The 3 × 1 picture of (200, 100, 0) gives nine bytes. The raw stream must be exactly
            // their Flate encoding, with no other filter added.
            EXPECT_EQ(pdf.Stream(images[0]), QByteArray("\xC8\x64\x00", 3).repeated(3));
            EXPECT_EQ(pdf.RawStream(images[0]), TPDFReporting::FlateEncode(QByteArray("\xC8\x64\x00", 3).repeated(3)));
        } else {
            // Without compression, the image data is still ASCII85-encoded, so the stream ends
            // with the "~>" marker.
            EXPECT_TRUE(pdf.Object(images[0]).contains("/Filter [/ASCII85Decode]"));
            EXPECT_TRUE(pdf.RawStream(images[0]).endsWith("~>"));
        }
    }
}

TEST(PdfWriter, FlateIsZlibAtLevelNine)
{
    const QByteArray data = QByteArray("report ").repeated(1000);
    const QByteArray packed = TPDFReporting::FlateEncode(data);
    ASSERT_GE(packed.size(), 2);
    // The zlib header bytes 0x78 0xDA are the ones written for the highest compression level.
    EXPECT_EQ(quint8(packed[0]), 0x78);
    EXPECT_EQ(quint8(packed[1]), 0xDA);
    EXPECT_EQ(Inflate(packed), data);
}

TEST(PdfWriter, TenPagesInThePageTree)
{
    TTestDoc doc;
    for (int i = 0; i < 10; ++i)
        doc.Text(QStringLiteral("Page text %1").arg(i))->SetNewPage(true);
    TPdfResult result;
    const TPdfFile pdf(doc.Write(false, &result));
    EXPECT_EQ(result.PageCount, 10);
    const std::vector<int> pages = pdf.Pages();
    ASSERT_EQ(pages.size(), 10u);
    const QByteArray tree = pdf.Object(3);
    EXPECT_TRUE(tree.contains("/Count 10"));
    const QList<QByteArray> lines = tree.split('\n');
    const auto kids = std::find_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("/Kids ["); });
    ASSERT_NE(kids, lines.end());
    // The first line of /Kids holds nine references; the tenth comes on the next line, closing the
    // array.
    EXPECT_EQ(kids->count(" 0 R"), 9);
    // The last kid must be the tenth page object, which keeps the pages in order.
    EXPECT_EQ((kids + 1)->trimmed(), QByteArray::number(pages[9]) + " 0 R]");

    // Every page starts from the default state: its first text sets its colour and font again.
    for (int p = 0; p < 10; ++p) {
        const QByteArray content = pdf.PageContent(p);
        // Each page's content begins in the default graphics state, so the fill colour must be set
        // before the first BT and a font inside it.
        const qsizetype bt = content.indexOf("BT");
        EXPECT_TRUE(content.left(bt).contains(" rg")) << p;
        EXPECT_TRUE(content.mid(bt, content.indexOf("ET") - bt).contains(" Tf")) << p;
    }
}

TEST(PdfWriter, AHeaderPictureIsStoredOnce)
{
    TTestDoc doc;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(qRgb(0, 111, 173));
    // The header is repeated on each of the three pages, but its picture must become a single
    // image object that every page names PdfImg0.
    doc.NewHeader().AddBitmapElement(LeftElement, logo);
    for (int i = 0; i < 3; ++i)
        doc.Text(QStringLiteral("Page %1").arg(i + 1))->SetNewPage(true);
    const TPdfFile pdf(doc.Write());
    const std::vector<int> images = pdf.Find("/Subtype /Image");
    ASSERT_EQ(images.size(), 1u);
    for (int page : pdf.Pages())
        EXPECT_TRUE(pdf.Object(page).contains("/XObject <<\r\n/PdfImg0 " + QByteArray::number(images[0]) + " 0 R"));
}

namespace {
// A device that takes Limit bytes and refuses the rest.
class TFullDevice : public QIODevice {
public:
    // The device opens itself write-only, so QIODevice::write reaches writeData without the caller
    // opening it.
    explicit TFullDevice(qint64 Limit) : v_Left(Limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 Size) override
    {
        // A write larger than what is left fails whole (returning -1) rather than partly, so the
        // writer sees the failure.
        if (Size > v_Left)
            return -1;
        v_Left -= Size;
        return Size;
    }

private:
    qint64 v_Left;
};
}

TEST(PdfWriter, AFailedWriteIsReported)
{
    TTestDoc doc;
    for (int i = 0; i < 3000; ++i)
        doc.Text(QStringLiteral("A line of text that fills the pages, number %1.").arg(i));
    // 3000 lines give far more than 40000 bytes, so the device refuses a write and WritePdf must
    // return false.
    TFullDevice full(40000);
    EXPECT_FALSE(TPDFReporting::WritePdf(full, false, &doc.Markup, doc.PlaceHolders(), nullptr, nullptr, nullptr,
                                         nullptr, 2, 2, 2, 2));
    // The document's measurer gets its screen scale back either way.
    EXPECT_EQ(doc.Markup.GetTextAttrsManager().GetScale(), 0);
}

TEST(PdfWriter, UnusableMarginsStillGiveAValidFile)
{
    // The margins are negative, zero, large and NaN. NaN fails every comparison, yet each case
    // must still give a consistent file whose first page shows text.
    for (double margin : {-5.0, 0.0, 50.0, std::nan("")}) {
        TTestDoc doc;
        doc.Text(QStringLiteral("Text in a body that the margins leave."));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(TPDFReporting::WritePdf(buffer, false, &doc.Markup, doc.PlaceHolders(), nullptr, nullptr, nullptr,
                                            nullptr, margin, margin, margin, margin));
        const TPdfFile pdf(buffer.data());
        EXPECT_TRUE(pdf.OffsetsPointAtObjects()) << margin;
        EXPECT_FALSE(ShownTexts(pdf.PageContent(0)).empty());
    }
}

// The outline and the document's information, read back by qpdf as a reader would: nested
// entries lead to the pages their paragraphs landed on, and Unicode titles survive.
TEST(PdfWriter, OutlineAndInformationAsQpdfReadsThem)
{
    TTestDoc doc;
    // The five values come back as /Title, /Author, /Subject, /Keywords and the catalogue's /Lang.
    doc.Markup.SetDocumentInfo({QStringLiteral("Sala \u0219i birou"), QStringLiteral("A. Engineer"),
                                QStringLiteral("Air diffusion"), QStringLiteral("Acme; AE-1"), QStringLiteral("ro")});
    // Chapter 1 (page 1) with two sections, the second on page 2; chapter 2 on page 3.
    const struct {
        int Level;
        const char* Title;
        bool NewPage;
    } entries[] = {{1, "Chapter one", false}, {2, "Section A", false}, {2, "Section B", true}, {1, "Chapter two", true}};
    for (const auto& e : entries) {
        TMarkupParagraph* p = doc.Para(e.Level == 1 ? PHeading1 : PHeading2, QString::fromLatin1(e.Title));
        // Each bookmark's level matches its heading, so level 2 entries nest under the preceding
        // level 1 entry.
        p->AddBookmark(e.Level, QString::fromLatin1(e.Title));
        p->SetNewPage(e.NewPage);
        doc.Text(QStringLiteral("Body of ") + QString::fromLatin1(e.Title));
    }
    TPdfResult result;
    const QByteArray bytes = doc.Write(true, &result);
    ASSERT_EQ(result.Outline.size(), 4u);
    // Section B starts page 2 and Chapter two starts page 3. The first two entries stay on page 1.
    const int expectedPages[] = {1, 1, 2, 3};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(result.Outline[i].Page, expectedPages[i]) << entries[i].Title;
    // The layout pass finds the same pages without writing a file.
    TPdfResult layout;
    // LayOut takes the same arguments as WritePdf but no device, and fills layout.
    ASSERT_TRUE(TPDFReporting::LayOut(&doc.Markup, doc.PlaceHolders(), nullptr, nullptr, nullptr, nullptr, 2, 2, 2, 2,
                                      layout));
    ASSERT_EQ(layout.Outline.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layout.Outline[i].Page, result.Outline[i].Page);
    EXPECT_EQ(layout.PageCount, result.PageCount);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("outline.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // qpdf's check must find no syntax or stream encoding errors in the written file.
    EXPECT_TRUE(ToolOutput("qpdf", {QStringLiteral("--check"), file.fileName()})
                    .contains(QStringLiteral("No syntax or stream encoding errors")));
    const QJsonObject json =
        QJsonDocument::fromJson(ToolOutput("qpdf", {QStringLiteral("--json=2"), file.fileName()}).toUtf8()).object();
    const QJsonArray top = json.value(u"outlines").toArray();
    ASSERT_EQ(top.size(), 2);
    const auto title = [](const QJsonValue& V) { return V.toObject().value(u"title").toString(); };
    // destpageposfrom1 is qpdf's 1-based position of the page an outline entry leads to.
    const auto page = [](const QJsonValue& V) { return V.toObject().value(u"destpageposfrom1").toInt(); };
    EXPECT_EQ(title(top[0]), QStringLiteral("Chapter one"));
    EXPECT_EQ(title(top[1]), QStringLiteral("Chapter two"));
    EXPECT_EQ(page(top[1]), 3);
    const QJsonArray kids = top[0].toObject().value(u"kids").toArray();
    ASSERT_EQ(kids.size(), 2);
    EXPECT_EQ(title(kids[1]), QStringLiteral("Section B"));
    EXPECT_EQ(page(kids[1]), 2);
    EXPECT_TRUE(top[1].toObject().value(u"kids").toArray().isEmpty());

    // The information dictionary and the catalogue's language, as qpdf decodes them.
    QJsonObject objects;
    // The element holding "trailer" also holds every object under keys "obj:" plus its reference.
    for (const QJsonValue& part : json.value(u"qpdf").toArray())
        if (part.toObject().contains(u"trailer"))
            objects = part.toObject();
    const auto value = [&](const QString& Ref) {
        return objects.value(QStringLiteral("obj:") + Ref).toObject().value(u"value").toObject();
    };
    const QJsonObject trailer = objects.value(u"trailer").toObject().value(u"value").toObject();
    const QJsonObject info = value(trailer.value(u"/Info").toString());
    // The "u:" prefix is how qpdf marks a string it decoded as Unicode text, so the s-comma
    // survives.
    EXPECT_EQ(info.value(u"/Title").toString(), QStringLiteral("u:Sala \u0219i birou"));
    EXPECT_EQ(info.value(u"/Author").toString(), QStringLiteral("u:A. Engineer"));
    EXPECT_EQ(info.value(u"/Subject").toString(), QStringLiteral("u:Air diffusion"));
    EXPECT_EQ(info.value(u"/Keywords").toString(), QStringLiteral("u:Acme; AE-1"));
    const QJsonObject catalog = value(trailer.value(u"/Root").toString());
    EXPECT_EQ(catalog.value(u"/Lang").toString(), QStringLiteral("u:ro"));
    // /UseOutlines makes a reader open the file with the outline shown.
    EXPECT_EQ(catalog.value(u"/PageMode").toString(), QStringLiteral("/UseOutlines"));
}

// Pictures queued while a report is built come back as the writer would encode them, whichever
// thread encodes them and in whatever order they are taken; a picture never queued gives nothing.
TEST(PictureEncoder, GivesTheWritersBytes)
{
    std::vector<QImage> pictures;
    for (int i = 0; i < 12; ++i) {
        // The pictures alternate between opaque and translucent, and their different widths keep
        // every picture distinct.
        QImage picture(64 + i, 48, i % 2 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 30, 200, 200, i % 2 ? 128 : 255));
        picture.setPixel(i, i, qRgb(1, 2, 3));
        pictures.push_back(picture);
    }
    TPictureEncoder encoder(2);
    for (const QImage& picture : pictures)
        encoder.Add(picture);
    encoder.Add(pictures.front()); // queued once
    // Pictures are taken in the reverse of their queueing order.
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        const std::optional<QByteArray> encoded = encoder.Take(*it);
        ASSERT_TRUE(encoded);
        // Each result must equal Flate over the composited RGB pixels, which is what the writer
        // stores.
        EXPECT_EQ(*encoded, TPDFReporting::FlateEncode(TPDFReporting::EncodeImagePixels(*it)));
    }
    // A picture that was never queued yields an empty optional.
    EXPECT_FALSE(encoder.Take(QImage(8, 8, QImage::Format_RGB32)));
}

namespace {

// An opaque picture whose pixels do not compress to nothing.
QImage Gradient(int Width, int Height, int Seed)
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < Width; ++x)
            line[x] = qRgb((x * 255 / Width + Seed) & 0xFF, y * 255 / Height, (x ^ y ^ Seed) & 0xFF);
    }
    return picture;
}

} // namespace

// Once encoded, a picture is held only compressed, in the encoder's temporary file; it comes back as
// the file shows it (composited over white), and pictures waiting for the helpers stay within their bound however fast they come.
TEST(PictureEncoder, HoldsOnlyTheCompressedPixelsOnceEncoded)
{
    QImage translucent(40, 30, QImage::Format_ARGB32);
    translucent.fill(QColor(200, 40, 10, 100));
    // One fully transparent pixel, which comes back as white paper.
    translucent.setPixel(3, 4, qRgba(0, 0, 0, 0));
    const QImage pictures[] = {Gradient(64, 48, 1), translucent};
    TPictureEncoder encoder(1);
    std::vector<const TStoredPicture*> stored;
    for (const QImage& picture : pictures)
        stored.push_back(encoder.Add(picture));
    for (size_t i = 0; i < stored.size(); ++i) {
        ASSERT_NE(stored[i], nullptr);
        EXPECT_EQ(stored[i]->Size, pictures[i].size());
        // Encoded reads the bytes back from the encoder's temporary file. They must equal those of
        // the static Encode.
        EXPECT_EQ(encoder.Encoded(*stored[i]), TPictureEncoder::Encode(pictures[i]));
    }
    EXPECT_EQ(encoder.HeldPictureBytes(), 0) << "the decoded pixels were kept";
    EXPECT_EQ(encoder.HeldEncodedBytes(), 0) << "the compressed pixels stayed in memory";
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(TPDFReporting::EncodeImagePixels(encoder.Decoded(*stored[i])),
                  TPDFReporting::EncodeImagePixels(pictures[i]));
    // An encoder that did not store a picture returns a null image and empty bytes for it.
    TPictureEncoder other(1);
    EXPECT_TRUE(other.Decoded(*stored[0]).isNull());
    EXPECT_TRUE(other.Encoded(*stored[0]).isEmpty());

    // 1500 x 1500 pixels are 9 MB: eight of them are more than may wait.
    TPictureEncoder bounded(1);
    for (int i = 0; i < 8; ++i) {
        QImage big = Gradient(1500, 1500, i);
        const qsizetype bytes = big.sizeInBytes();
        bounded.Add(big);
        // This releases the test's copy so that, through QImage's implicit sharing, the pixels
        // live only as long as the encoder keeps them.
        big = QImage();
        // The ones waiting, the one a helper is on and the one just added.
        EXPECT_LE(bounded.HeldPictureBytes(), TPictureEncoder::WaitingBytesLimit + 2 * bytes) << i;
    }
}

// The writer takes a picture held compressed as it would take it decoded: the same file, when the
// picture is drawn at its size, drawn twice, or printed so small that it is written smaller.
TEST(PdfWriter, APictureHeldCompressedIsWrittenAsItsBitmap)
{
    // Fixing the creation time makes the two writes comparable byte for byte.
    qputenv("SOURCE_DATE_EPOCH", "86400");
    TTestDoc doc;
    doc.PlacePicture(Gradient(300, 120, 7));
    doc.Text(QStringLiteral("Between"));
    doc.PlacePicture(doc.Pictures[0]);
    // The 1200 × 600 picture is placed only through the 60-wide table cell below, at index 2.
    doc.Pictures.push_back(Gradient(1200, 600, 3));
    TTableFormatting& cell = doc.NewTable(1, 1);
    cell.SetColWidth(0, 60);
    cell.SetPlaceHolder(0, 0, TPdfJsonDocument::PictureClass, int(doc.Pictures.size() - 1));
    doc.PlaceTable(0);
    TPdfResult decodedResult;
    const QByteArray decoded = doc.Write(true, &decodedResult);

    TPictureEncoder encoder(1);
    std::vector<const TStoredPicture*> stored;
    for (const QImage& picture : doc.Pictures)
        stored.push_back(encoder.Add(picture));
    const CB_GetPlaceHolder bitmaps = doc.PlaceHolders();
    // This wraps the placeholders and swaps each bitmap for the compressed picture with the same
    // index, leaving the rest of the object as it is.
    const CB_GetPlaceHolder held = [&](int ClsId, int ObjId) {
        TPlaceHolderObject o = bitmaps(ClsId, ObjId);
        if (o.Bitmap) {
            o.Bitmap = nullptr;
            // ObjId indexes doc.Pictures, which were added to the encoder in the same order.
            o.Stored = stored[size_t(ObjId)];
        }
        return o;
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPdfResult heldResult;
    ASSERT_TRUE(TPDFReporting::WritePdf(buffer, true, &doc.Markup, held, nullptr, nullptr, nullptr, nullptr, 2, 2, 2, 2,
                                        &heldResult));
    qunsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(heldResult.PageCount, decodedResult.PageCount);
    // The picture held compressed must yield the very same file as the decoded one.
    EXPECT_EQ(buffer.data(), decoded);
    const TPdfFile pdf(decoded);
    // The picture drawn twice is one image object; the cell picture is the other.
    EXPECT_EQ(decoded.count("/Subtype /Image"), 2) << "a picture drawn twice is one image";
    EXPECT_TRUE(decoded.contains("/Width 300")) << "the picture drawn at its size keeps its pixels";
    EXPECT_FALSE(decoded.contains("/Width 1200")) << "the picture printed small is written smaller";
}
