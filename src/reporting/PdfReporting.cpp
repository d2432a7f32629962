// The file layer of the PDF writer: output buffering, object numbering, the text of every object,
// page content operators, text runs and font selection, pictures, fonts, compression and the
// cross-reference table.

#include "PdfReporting.h"

#include "EmbeddedTTFont.h"
#include "PictureEncoder.h"
#include "ReportMessages.h"
#include "StraightRows.h"
#include "MsgManager.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <thread>

namespace brisavent {

namespace {

// Output is collected in a buffer of this size and written to the device each time the buffer
// fills.
constexpr qsizetype BufferSize = 32768;
const char* const kCreator = "www.delmaro-air.example";
const char* const kProducer = "Quillmarsh Generator 2.0";

// Resource name and base font of each face, indexed by TPdfFontFaces: the 8-bit faces first, then
// the Unicode faces, whose names are built per subset when they are written.
struct TFontType {
    const char* Resource;
    const char* BaseFont;
};
const TFontType kFontTypes[PdfFontFaceCount] = {
    {"FR", "Helvetica"},          {"FB", "Helvetica-Bold"},     {"FI", "Helvetica-Oblique"},
    {"FBI", "Helvetica-BoldOblique"}, {"FU", nullptr},          {"FUB", nullptr},
    {"FUI", nullptr},             {"FUBI", nullptr},
};

// A real number in fixed notation with "." and the given decimals; never "-0".
void AppendNum(QByteArray& Out, double V, int Decimals)
{
    if (!std::isfinite(V))
        V = 0;
    V = std::clamp(V, -1e9, 1e9);
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::fixed, Decimals);
    const char* begin = buf;
    if (*begin == '-' && std::all_of(begin + 1, static_cast<const char*>(res.ptr), [](char c) { return c == '0' || c == '.'; }))
        ++begin;
    Out.append(begin, res.ptr - begin);
}

QByteArray Num(double V, int Decimals)
{
    QByteArray out;
    AppendNum(out, V, Decimals);
    return out;
}

QByteArray Int(qint64 V)
{
    return QByteArray::number(V);
}

// Takes the low 16 bits as four uppercase hex digits: 0x3A9 gives "03A9".
QByteArray Hex4(unsigned V)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out(4, '0');
    for (int i = 3; i >= 0; --i, V >>= 4)
        out[i] = digits[V & 0xF];
    return out;
}

// The UTF-16 form of a code point as hexadecimal digits, for a character map.
QByteArray Utf16Hex(char32_t C)
{
    // Code points above the first plane become surrogate pairs. Example: U+1F600 gives v = 0xF600,
    // so D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
    if (C < 0x10000)
        return Hex4(unsigned(C));
    const char32_t v = C - 0x10000;
    return Hex4(0xD800 + unsigned(v >> 10)) + Hex4(0xDC00 + unsigned(v & 0x3FF));
}

// Attributes that match nothing real, so that the first text of a page sets font, size and colour.
TTextDrawAttrs MatchNothing()
{
    // Size 0 never matches real text, so ShowTextRun writes a font and size for the first run of
    // each page.
    return {true, 0, AllFontStyles, 0};
}

// True when a paragraph of the tree under Paragraph carries an outline entry.
bool HasBookmarks(const TMarkupParagraph* Paragraph)
{
    // Searched depth first; the first bookmark found ends the search.
    if (!Paragraph)
        return false;
    if (!Paragraph->GetBookmarks().empty())
        return true;
    return std::any_of(Paragraph->GetChildren().begin(), Paragraph->GetChildren().end(),
                       [](const auto& Child) { return HasBookmarks(Child.get()); });
}

// A failed write or drawing ends the document early.
struct TWriteFailed : std::exception {
    // Thrown by the buffer, compression, picture, font and cross-reference code, and caught only
    // in Run, which turns it into a false result.
    const char* what() const noexcept override { return "write failed"; }
};

} // namespace

// ---------------------------------------------------------------- class-level entry points

bool TPDFReporting::Run(QIODevice& Device, bool CompressIt, TTextMarkup* Structure,
                        const CB_GetPlaceHolder& GetPlaceHolder, TPageStructure* IntroHeader,
                        TPageStructure* IntroFooter, TPageStructure* Header, TPageStructure* Footer, double LeftMargin,
                        double RightMargin, double TopMargin, double BottomMargin, TPdfResult* Result,
                        bool EmbedAllFonts, bool LayoutOnly, const TPictureEncoder* Encoded)
{
    // The scale is saved before the constructor forces 0.75 and restored afterwards, on failure
    // too.
    TTextAttrsManager* shared = Structure ? &Structure->GetTextAttrsManager() : nullptr;
    const double scale = shared ? shared->GetScale() : 0;
    bool ok = false;
    try {
        // The constructor writes the whole document; only the last partial buffer is still to be
        // flushed.
        TPDFReporting writer(&Device, CompressIt, Structure, GetPlaceHolder, IntroHeader, IntroFooter, Header, Footer,
                             LeftMargin, RightMargin, TopMargin, BottomMargin, EmbedAllFonts, LayoutOnly, Encoded);
        writer.FlushBuffer();
        // Result fields are filled only when the writer object was fully built; after a thrown
        // failure they are left as they were.
        ok = !writer.v_WriteFailed;
        if (Result) {
            Result->PageCount = writer.v_PageCount;
            // Bytes is the total written, since v_Offset counts every byte.
            Result->Bytes = writer.v_Offset;
            Result->Outline = std::move(writer.v_Outline);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    // The tree's measurer is shared with the screen preview: it gets its font scale back.
    if (shared)
        shared->SetScale(scale);
    return ok;
}

bool TPDFReporting::WritePdf(QIODevice& Device, bool CompressIt, TTextMarkup* Structure,
                             const CB_GetPlaceHolder& GetPlaceHolder, TPageStructure* IntroHeader,
                             TPageStructure* IntroFooter, TPageStructure* Header, TPageStructure* Footer,
                             double LeftMargin, double RightMargin, double TopMargin, double BottomMargin,
                             TPdfResult* Result, bool EmbedAllFonts, const TPictureEncoder* Encoded)
{
    // The same run with LayoutOnly false, so the resources and cross-reference table are written
    // too.
    return Run(Device, CompressIt, Structure, GetPlaceHolder, IntroHeader, IntroFooter, Header, Footer, LeftMargin,
               RightMargin, TopMargin, BottomMargin, Result, EmbedAllFonts, false, Encoded);
}

namespace {
// A device that takes every byte and keeps none: the layout pass writes into it.
class TNullDevice : public QIODevice {
protected:
    // Every write reports success and keeps nothing, so the layout pass still counts offsets and
    // pages.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 Size) override { return Size; }
};
} // namespace

bool TPDFReporting::LayOut(TTextMarkup* Structure, const CB_GetPlaceHolder& GetPlaceHolder,
                           TPageStructure* IntroHeader, TPageStructure* IntroFooter, TPageStructure* Header,
                           TPageStructure* Footer, double LeftMargin, double RightMargin, double TopMargin,
                           double BottomMargin, TPdfResult& Result, bool EmbedAllFonts)
{
    TNullDevice device;
    device.open(QIODevice::WriteOnly);
    // Layout runs without compression and stops after the last page, giving the page count and
    // outline only.
    return Run(device, false, Structure, GetPlaceHolder, IntroHeader, IntroFooter, Header, Footer, LeftMargin,
               RightMargin, TopMargin, BottomMargin, &Result, EmbedAllFonts, true);
}

QByteArray TPDFReporting::TextString(const QString& Text)
{
    // UTF-16BE text with a byte-order mark, in hex. Example: "Ab" gives <FEFF00410062>. Characters
    // outside the first plane pass as their two surrogate units.
    QByteArray out = "<FEFF";
    for (QChar c : Text)
        out += Hex4(c.unicode());
    return out + ">";
}

bool TPDFReporting::SavePdf(const QString& FileName, bool CompressIt, TTextMarkup* Structure,
                            const CB_GetPlaceHolder& GetPlaceHolder, TPageStructure* IntroHeader,
                            TPageStructure* IntroFooter, TPageStructure* Header, TPageStructure* Footer,
                            double LeftMargin, double RightMargin, double TopMargin, double BottomMargin,
                            TPdfResult* Result, bool EmbedAllFonts, const TPictureEncoder* Encoded)
{
    // Every failure reports a message number, with the file name and a detail, when Result is
    // given.
    const auto fail = [&](int MsgNr, const QString& Detail) {
        if (Result) {
            Result->MsgNr = MsgNr;
            Result->ErrorText = TBaseMsg::GetUnicodeString(MsgNr, QStringList{FileName, Detail});
        }
        return false;
    };
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves any earlier file in place.
    QSaveFile file(FileName);
    // Unbuffered: the writer buffers itself, and a short write shows at once.
    if (FileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(MsgPdfFolderNotWritable, file.errorString());
    if (!WritePdf(file, CompressIt, Structure, GetPlaceHolder, IntroHeader, IntroFooter, Header, Footer, LeftMargin,
                  RightMargin, TopMargin, BottomMargin, Result, EmbedAllFonts, Encoded)) {
        // The device error is read before cancelWriting, which would otherwise discard it.
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        file.cancelWriting();
        return fail(MsgPdfNotWritten, why);
    }
    if (!file.commit())
        return fail(MsgPdfNotWritten, file.errorString());
    return true;
}

// ---------------------------------------------------------------- creation

TPDFReporting::TPDFReporting(QIODevice* fs, bool CompressIt, TTextMarkup* Structure,
                             const CB_GetPlaceHolder& GetPlaceHolder, TPageStructure* IntroHeader,
                             TPageStructure* IntroFooter, TPageStructure* Header, TPageStructure* Footer,
                             double LeftMargin, double RightMargin, double TopMargin, double BottomMargin,
                             bool EmbedAllFonts, bool LayoutOnly, const TPictureEncoder* Encoded)
    : v_fs(fs), v_CompressIt(CompressIt), v_Encoded(Encoded), v_EmbedAllFonts(EmbedAllFonts), v_LayoutOnly(LayoutOnly), v_IntroHeader(IntroHeader), v_IntroFooter(IntroFooter), v_Header(Header),
      v_Footer(Footer), v_Structure(Structure), v_GetPlaceHolder(GetPlaceHolder), v_Created(CreationTime())
{
    v_PDFBuffer.reserve(BufferSize);
    // Without a tree, the writer measures text with its own measurer.
    v_TextAttrsManager = Structure ? &Structure->GetTextAttrsManager() : &v_OwnMeasure;
    // Everything the tree hands out is at 0.75 of its nominal size: a nominal 12 is 9 points.
    v_TextAttrsManager->SetScale(0.75);
    // Both font families are the embedded font, so measurement matches the glyphs that
    // ShowMixedText writes.
    v_TextAttrsManager->SetFontFamilies(TEmbeddedFont::GetFontName(), TEmbeddedFont::GetFontName());
    v_TextAttrsManager->ResetTextAttrs();
    v_LastPdfAttrs = MatchNothing();

    // Margins within reason: a body at least 3 cm wide and 4 cm high.
    const auto sane = [](double Cm) { return std::isfinite(Cm) ? std::clamp(Cm, 0.0, 10.0) : 2.0; };
    double left = sane(LeftMargin), right = sane(RightMargin), top = sane(TopMargin), bottom = sane(BottomMargin);
    // Example: margins of 12 and 9 sum to 21 > 18, so both are scaled by 18 / 21 to about 10.29
    // and 7.71.
    if (left + right > 18) {
        const double f = 18 / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > 25.7) {
        const double f = 25.7 / (top + bottom);
        top *= f;
        bottom *= f;
    }
    v_LeftMargin = left * PointsPerCm;
    v_RightMargin = PageWidth - right * PointsPerCm;
    v_TopMargin = PageHeight - top * PointsPerCm;
    v_BottomMargin = bottom * PointsPerCm;
    v_InitTopMargin = v_TopMargin;
    v_InitBottomMargin = v_BottomMargin;
    const double s = v_TextAttrsManager->GetScale();
    // Cell spacing is 8 nominal, or 6 points.
    v_XSpace = 8 * s;
    v_XBorderSpace = v_XSpace / 2;

    // Header and footer heights, and one id per header or footer picture across all four.
    const double maxWidth = v_RightMargin - v_LeftMargin;
    int pictId = 1;
    std::vector<TPageStructure*> done;
    // A structure passed in several roles is measured once. Picture ids run on across all
    // structures, so no two frame pictures share an id.
    for (TPageStructure* p : {v_IntroHeader, v_IntroFooter, v_Header, v_Footer}) {
        if (!p || std::find(done.begin(), done.end(), p) != done.end())
            continue;
        p->CalcTotalHeight(maxWidth);
        pictId = p->AssignPictIds(pictId);
        done.push_back(p);
    }
    // Missing intro frames fall back to the regular ones for the first page.
    if (!v_IntroHeader)
        v_IntroHeader = v_Header;
    if (!v_IntroFooter)
        v_IntroFooter = v_Footer;

    // Entry 0 is the free entry of the cross-reference table, so the first NewObject returns 1.
    v_XrefList.assign(1, 0);
    WriteDocument();
}

TPDFReporting::~TPDFReporting() = default;

QDateTime TPDFReporting::CreationTime()
{
    bool ok = false;
    // When SOURCE_DATE_EPOCH holds a non-negative whole number, that time in UTC is used, so
    // repeated runs give identical files.
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (ok && epoch >= 0)
        return QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC);
    return QDateTime::currentDateTime();
}

QByteArray TPDFReporting::PdfDateString(const QDateTime& Time)
{
    const QDate d = Time.date();
    const QTime t = Time.time();
    const auto two = [](int V) { return QByteArray::number(V).rightJustified(2, '0'); };
    // The date is year, month, day, hour, minute and second as fixed-width digits, with no time
    // zone.
    return "(D:" + QByteArray::number(d.year()).rightJustified(4, '0') + two(d.month()) + two(d.day()) +
           two(t.hour()) + two(t.minute()) + two(t.second()) + ")";
}

// ---------------------------------------------------------------- output

void TPDFReporting::FlushBuffer()
{
    if (v_PDFBuffer.isEmpty())
        return;
    // After the first short write nothing more goes to the device; each later flush throws again.
    if (!v_WriteFailed && v_fs->write(v_PDFBuffer) != v_PDFBuffer.size())
        v_WriteFailed = true;
    v_PDFBuffer.clear();
    if (v_WriteFailed)
        throw TWriteFailed();
}

void TPDFReporting::WriteByte(char b)
{
    v_PDFBuffer.append(b);
    // v_Offset counts each byte as it is buffered; BeginObject and WriteXRef rely on it for object
    // positions.
    ++v_Offset;
    if (v_PDFBuffer.size() >= BufferSize)
        FlushBuffer();
}

void TPDFReporting::WriteRaw(const char* Data, qsizetype Size)
{
    v_Offset += Size;
    while (Size > 0) {
        // The buffer is filled exactly to BufferSize before each flush. Example: 40000 bytes into
        // an empty buffer flush 32768 and keep 7232.
        const qsizetype n = std::min(Size, BufferSize - v_PDFBuffer.size());
        v_PDFBuffer.append(Data, n);
        Data += n;
        Size -= n;
        if (v_PDFBuffer.size() >= BufferSize)
            FlushBuffer();
    }
}

void TPDFReporting::WriteLine(const QByteArray& s)
{
    WriteRaw(s.constData(), s.size());
    WriteNewLine();
}

void TPDFReporting::WriteNewLine()
{
    // CRLF line ends make each cross-reference entry exactly 20 bytes, as the format requires.
    WriteByte('\r');
    WriteByte('\n');
}

void TPDFReporting::WriteBytes(const QByteArray& Data, bool NewLine)
{
    WriteRaw(Data.constData(), Data.size());
    if (NewLine)
        WriteNewLine();
}

int TPDFReporting::NewObject(TPdfObjectTypes)
{
    // Numbers are handed out in call order. -1 marks an object not yet written, until BeginObject
    // records where it starts.
    v_XrefList.push_back(-1);
    return int(v_XrefList.size() - 1);
}

void TPDFReporting::BeginObject(int ObjNr)
{
    v_XrefList[size_t(ObjNr)] = v_Offset;
    WriteLine(Int(ObjNr) + " 0 obj");
}

QByteArray TPDFReporting::Ref(int ObjNr)
{
    return Int(ObjNr) + " 0 R";
}

QByteArray TPDFReporting::EncodeStream(const QByteArray& Data, bool Binary) const
{
    // Text streams stay readable without compression; binary ones become base-85 text.
    if (v_CompressIt)
        return FlateEncode(Data);
    return Binary ? Ascii85Encode(Data) : Data;
}

void TPDFReporting::WriteStreamObject(int ObjNr, const QByteArray& Data, const QByteArray& ExtraEntries, bool Binary)
{
    WriteEncodedStream(ObjNr, EncodeStream(Data, Binary), ExtraEntries, Binary);
}

void TPDFReporting::WriteEncodedStream(int ObjNr, const QByteArray& Encoded, const QByteArray& ExtraEntries, bool Binary)
{
    // The length is its own object, written straight after the stream, so the stream's dictionary
    // refers to it by number.
    const int length = NewObject(LengthObj);
    BeginObject(ObjNr);
    WriteLine("<<");
    if (!ExtraEntries.isEmpty())
        WriteLine(ExtraEntries);
    WriteLine("/Length " + Ref(length));
    // The filter follows EncodeStream: Flate when compressing, base-85 for binary data otherwise,
    // none for text.
    if (v_CompressIt)
        WriteLine("/Filter [/FlateDecode]");
    else if (Binary)
        WriteLine("/Filter [/ASCII85Decode]");
    WriteLine(">>");
    WriteLine("stream");
    WriteBytes(Encoded, true);
    WriteLine("endstream");
    WriteLine("endobj");
    WriteNewLine();
    BeginObject(length);
    WriteLine(Int(Encoded.size()));
    WriteLine("endobj");
    WriteNewLine();
}

// ---------------------------------------------------------------- the document

void TPDFReporting::WriteDocument()
{
    // Objects are written in drawing order; fonts and images get their numbers while pages are
    // drawn and are written once all pages are done.
    WriteLine("%PDF-1.7");
    WriteNewLine();
    WriteDocumentHead();
    WriteNewLine();
    BeginPage(v_IntroHeader, v_IntroFooter);
    if (v_Structure && v_Structure->GetTopParagraph())
        DrawParagraph(*v_Structure->GetTopParagraph(), v_TopMargin, v_LeftMargin);
    EndPage();
    // A layout pass stops here, with every page written.
    if (v_LayoutOnly)
        return;
    if (!v_ImageList.empty())
        WriteImages();
    WriteFonts();
    WritePageTree();
    WriteNewLine();
    WriteOutlines();
    WriteNewLine();
    WriteXRef();
    WriteNewLine();
    WriteTrailer();
    WriteLine("%%EOF");
}

void TPDFReporting::WriteDocumentHead()
{
    // Root, outlines and page tree are objects 1, 2 and 3. EndPage's /Parent and WriteOutlines
    // rely on these numbers.
    const int root = NewObject(RootObj);
    BeginObject(root);
    WriteLine("<<");
    WriteLine("/Type /Catalog");
    WriteLine("/Outlines " + Ref(NewObject(OutlineObj)));
    WriteLine("/Pages " + Ref(NewObject(PagesObj)));
    // The reader opens with the outline shown only when some paragraph has a bookmark.
    if (HasBookmarks(v_Structure ? v_Structure->GetTopParagraph() : nullptr))
        WriteLine("/PageMode /UseOutlines");
    const TDocumentInfo noInfo;
    const TDocumentInfo& info = v_Structure ? v_Structure->GetDocumentInfo() : noInfo;
    if (!info.Language.isEmpty())
        WriteLine("/Lang " + TextString(info.Language));
    // The regular face is reserved up front because every page lists it when fonts are not all
    // embedded.
    if (!v_EmbedAllFonts)
        v_DocUsedFonts[RegularFont] = NewObject(FontObj);
    WriteLine(">>");
    WriteLine("endobj");
    WriteNewLine();

    const QByteArray date = PdfDateString(v_Created);
    v_InfoObj = NewObject(InfoObj);
    BeginObject(v_InfoObj);
    WriteLine("<<");
    WriteLine(QByteArray("/Creator (") + kCreator + ")");
    WriteLine(QByteArray("/Producer (") + kProducer + ")");
    // Only non-empty document fields are written.
    const std::pair<const char*, const QString*> entries[] = {
        {"/Title ", &info.Title}, {"/Author ", &info.Author}, {"/Subject ", &info.Subject}, {"/Keywords ", &info.Keywords}};
    for (const auto& [key, value] : entries)
        if (!value->isEmpty())
            WriteLine(key + TextString(*value));
    // Creation and modification dates are the same moment.
    WriteLine("/CreationDate " + date);
    WriteLine("/ModDate " + date);
    WriteLine(">>");
    WriteLine("endobj");
    WriteNewLine();

    v_ProcSetObj = NewObject(ProcSetObj);
    BeginObject(v_ProcSetObj);
    WriteLine("[/PDF /Text /ImageC]");
    WriteLine("endobj");
}

// ---------------------------------------------------------------- page content

void TPDFReporting::ContentLine(const QByteArray& s)
{
    // Page content is collected in memory and written whole by EndPage, so it can be compressed.
    v_Stream.append(s);
    v_Stream.append("\r\n", 2);
}

void TPDFReporting::SetRGBColor(TColor c, bool Fill)
{
    if (Fill) {
        v_FillColor = c;
        v_FillColorKnown = true;
    } else {
        v_StrokeColor = c;
        v_StrokeColorKnown = true;
    }
    QByteArray line;
    // Each channel is written with two decimals: 0x336699 gives 0.20 0.40 0.60 rg.
    AppendNum(line, ((c >> 16) & 0xFF) / 255.0, 2);
    line += ' ';
    AppendNum(line, ((c >> 8) & 0xFF) / 255.0, 2);
    line += ' ';
    AppendNum(line, (c & 0xFF) / 255.0, 2);
    line += Fill ? " rg" : " RG";
    ContentLine(line);
}

void TPDFReporting::SetLineWidth(double n)
{
    // v_LineWidth starts each page at -1, so the first stroke always sets a width.
    if (n == v_LineWidth)
        return;
    v_LineWidth = n;
    ContentLine(Num(n, 2) + " w");
}

void TPDFReporting::StrokeLine(double Width, double x1, double y1, double x2, double y2)
{
    SetLineWidth(Width);
    ContentLine(Num(x1, 3) + ' ' + Num(y1, 3) + " m");
    ContentLine(Num(x2, 3) + ' ' + Num(y2, 3) + " l");
    ContentLine("S");
    // Only drawing outside a header or footer counts as page body, so a page with nothing but its
    // frames is reused by NewPage.
    if (!v_DrawingFrame)
        MarkBody();
}

void TPDFReporting::FillRect(TColor Fill, double x, double top, double w, double h)
{
    if (!v_FillColorKnown || Fill != v_FillColor)
        SetRGBColor(Fill, true);
    // PDF rectangles start at their bottom, so top - h is passed.
    ContentLine(Num(x, 3) + ' ' + Num(top - h, 3) + ' ' + Num(w, 3) + ' ' + Num(h, 3) + " re f");
    if (!v_DrawingFrame)
        MarkBody();
}

void TPDFReporting::PlaceImage(int ImageIndex, double x, double y, double w, double h)
{
    MarkPageImage(ImageIndex);
    TImageRep& rep = v_ImageList[size_t(ImageIndex)];
    // The largest size a picture is printed at is kept, and WriteImages resamples for that size.
    rep.PrintedWidth = std::max(rep.PrintedWidth, w);
    rep.PrintedHeight = std::max(rep.PrintedHeight, h);
    ContentLine("q");
    // q and Q confine the transform, which maps the image's unit square to w by h at x, y.
    ContentLine(Num(w, 3) + " 0 0 " + Num(h, 3) + ' ' + Num(x, 3) + ' ' + Num(y, 3) + " cm");
    ContentLine("/PdfImg" + Int(v_ImageList[size_t(ImageIndex)].ImgIndex) + " Do");
    ContentLine("Q");
    if (!v_DrawingFrame)
        MarkBody();
}

QByteArray TPDFReporting::LiteralString(QStringView Text)
{
    QByteArray out;
    out.reserve(Text.size() + 8);
    out += '(';
    for (qsizetype i = 0; i < Text.size();) {
        // NextReportChar advances i by what it reads.
        const char32_t c = NextReportChar(Text, i);
        if (c == U'\\' || c == U'(' || c == U')')
            out += '\\';
        // Characters above 255 become '?', since this string goes to an 8-bit face.
        out += char(c < 256 ? c : U'?');
    }
    out += ')';
    return out;
}

void TPDFReporting::ShowMixedText(QStringView Text, const TTextDrawAttrs& Attrs, double y, double x)
{
    const TFontFace face = TEmbeddedFont::FaceFor(Attrs.FontStyles & StyleBold, Attrs.FontStyles & StyleItalic);
    const double x0 = x;
    bool visible = false;
    // Runs of code units from 256 up go to the report font, the others to the 8-bit faces; spaces
    // between two characters of the report font stay in its run, so that readers see them.
    std::vector<bool> unicode(size_t(Text.size()));
    // With all fonts embedded, every character goes to the report font.
    for (qsizetype i = 0; i < Text.size(); ++i)
        unicode[size_t(i)] = v_EmbedAllFonts || Text[i].unicode() > 255;
    for (qsizetype i = 1; i < Text.size(); ++i) {
        // Only spaces that follow a report-font character are examined: "Ω Ω" keeps its space in
        // one report-font run, while in "Ω a" the space stays 8-bit.
        if (Text[i] != u' ' || !unicode[size_t(i - 1)])
            continue;
        qsizetype end = i;
        while (end < Text.size() && Text[end] == u' ')
            ++end;
        if (end < Text.size() && unicode[size_t(end)])
            std::fill(unicode.begin() + i, unicode.begin() + end, true);
        // The scan resumes after the spaces it has already examined.
        i = end - 1;
    }
    for (qsizetype start = 0; start < Text.size();) {
        const bool isUnicode = unicode[size_t(start)];
        qsizetype end = start;
        while (end < Text.size() && unicode[size_t(end)] == isUnicode)
            ++end;
        const QStringView run = Text.mid(start, end - start);
        TTextDrawAttrs attrs = Attrs;
        attrs.FontIsUnicode = isUnicode;
        QByteArray string;
        if (isUnicode) {
            string.reserve(run.size() * 4 + 2);
            string += '<';
            for (qsizetype i = 0; i < run.size();) {
                // The code point is looked up in the embedded font and written as its four-digit
                // glyph number.
                const char32_t c = NextReportChar(run, i);
                std::uint16_t glyph = 0;
                std::uint16_t width = 0;
                TEmbeddedFont::GlyphIndexAndWidth(face, c, glyph, width);
                string += Hex4(glyph);
                // The first character seen for a glyph is the one the character map will show for
                // it.
                v_CIDCharList[face].try_emplace(glyph, TCIDFontChar{c, width});
            }
            string += '>';
            visible = true;
        } else {
            string = LiteralString(run);
            // An 8-bit run counts as visible only when it holds more than spaces.
            visible = visible || !run.trimmed().isEmpty();
        }
        // The face number is the 8-bit or Unicode base plus the bold and italic face.
        ShowTextRun(string, TPdfFontFaces(int(isUnicode ? UnicodeFont : RegularFont) + int(face)), attrs, y, x);
        // Runs are placed one after another by their measured widths.
        x += v_TextAttrsManager->TextWidth(run, attrs);
        start = end;
    }
    // Underline and strike-out: bars as thick as the font's own, in the text colour.
    const double size = Attrs.FontSize;
    // Bars are drawn in the current fill colour, which ShowTextRun set to the text colour.
    // Example: size 9 puts the underline 1.584 below the baseline, 0.657 thick.
    if (Attrs.FontStyles & StyleUnderline)
        ContentLine(Num(x0, 3) + ' ' + Num(y - 0.176 * size, 3) + ' ' + Num(x - x0, 3) + ' ' + Num(0.073 * size, 3) +
                    " re f");
    if (Attrs.FontStyles & StyleStrikeOut)
        ContentLine(Num(x0, 3) + ' ' + Num(y + 0.259 * size, 3) + ' ' + Num(x - x0, 3) + ' ' + Num(0.049 * size, 3) +
                    " re f");
    // Text made of spaces alone does not make a page count as having body.
    if (visible && !v_DrawingFrame)
        MarkBody();
}

void TPDFReporting::ShowTextRun(const QByteArray& String, TPdfFontFaces Face, const TTextDrawAttrs& Attrs, double y,
                                double x)
{
    if (!v_FillColorKnown || Attrs.FontColor != v_FillColor)
        SetRGBColor(Attrs.FontColor, true);
    ContentLine("BT");
    const TFontStyles faceStyles = Attrs.FontStyles & (StyleBold | StyleItalic);
    // Font and size are written only when the Unicode flag, bold and italic, or size (beyond 0.01)
    // change, with the last state kept per page.
    if (Attrs.FontIsUnicode != v_LastPdfAttrs.FontIsUnicode ||
        faceStyles != (v_LastPdfAttrs.FontStyles & (StyleBold | StyleItalic)) ||
        std::abs(Attrs.FontSize - v_LastPdfAttrs.FontSize) > 0.01) {
        // A face gets its object number on first use in the document and is listed in a page's
        // resources on first use on that page.
        if (!v_PageUsedFonts[Face]) {
            if (v_DocUsedFonts[Face] == 0)
                v_DocUsedFonts[Face] = NewObject(FontObj);
            v_PageUsedFonts[Face] = true;
        }
        ContentLine(QByteArray("/") + kFontTypes[Face].Resource + ' ' + Num(Attrs.FontSize, 2) + " Tf");
        v_LastPdfAttrs = {Attrs.FontIsUnicode, Attrs.FontSize, faceStyles, Attrs.FontColor};
    }
    // Each BT starts a fresh text matrix, so Td positions the run at absolute page coordinates.
    ContentLine(Num(x, 3) + ' ' + Num(y, 3) + " Td");
    ContentLine(String + " Tj");
    ContentLine("ET");
}

int TPDFReporting::FindOrAddImage(int ClsId, int ObjId, const QImage& Bitmap)
{
    TPlaceHolderObject picture;
    picture.Bitmap = &Bitmap;
    return FindOrAddImage(ClsId, ObjId, picture);
}

int TPDFReporting::FindOrAddImage(int ClsId, int ObjId, const TPlaceHolderObject& Picture)
{
    // One image object for each picture: the same placeholder, or the same pixels (a picture a
    // document uses under several names is decoded once and written once).
    const QImage* bitmap = Picture.Bitmap && !Picture.Bitmap->isNull() ? Picture.Bitmap : nullptr;
    const TStoredPicture* stored = bitmap ? nullptr : Picture.Stored;
    // A picture matches by the same class and object, the same pixels (cache key), or the same
    // stored picture.
    for (const TImageRep& rep : v_ImageList)
        if ((rep.ImgClsId == ClsId && rep.ImgObjId == ObjId) ||
            (bitmap && !rep.Bitmap.isNull() && rep.Bitmap.cacheKey() == bitmap->cacheKey()) ||
            (stored && rep.Stored && rep.Stored->Store == stored->Store && rep.Stored->Index == stored->Index))
            return rep.ImgIndex;
    TImageRep rep;
    rep.ImgClsId = ClsId;
    rep.ImgObjId = ObjId;
    // ImgIndex is the picture's position in v_ImageList, which PlaceImage and EndPage use as an
    // index.
    rep.ImgIndex = int(v_ImageList.size());
    if (bitmap)
        rep.Bitmap = *bitmap;
    rep.Stored = stored;
    // The object number is reserved now; WriteImages writes the object once all pages are done.
    rep.PdfXRef = NewObject(ImageObj);
    v_ImageList.push_back(rep);
    return rep.ImgIndex;
}

void TPDFReporting::MarkPageImage(int ImageIndex)
{
    // Each picture appears once in the page's resource list, however often the page draws it.
    if (std::find(v_PageUsedImages.begin(), v_PageUsedImages.end(), ImageIndex) == v_PageUsedImages.end())
        v_PageUsedImages.push_back(ImageIndex);
}

// ---------------------------------------------------------------- pages

void TPDFReporting::BeginPage(TPageStructure* PageHeader, TPageStructure* PageFooter)
{
    v_PageUsedFonts.fill(false);
    // The regular face is listed on every page when fonts are not all embedded, matching the
    // object reserved in the document head.
    v_PageUsedFonts[RegularFont] = !v_EmbedAllFonts;
    v_PageUsedImages.clear();
    // The stream, its length and the page object are numbered in that order; the page object is
    // written by EndPage, after its stream.
    v_CurrStream = NewObject(StreamObj);
    BeginObject(v_CurrStream);
    WriteLine("<<");
    v_CurrPLength = NewObject(LengthObj);
    v_CurrPage = NewObject(KidPageObj);
    WriteLine("/Length " + Ref(v_CurrPLength));
    if (v_CompressIt)
        WriteLine("/Filter [/FlateDecode]");
    WriteLine(">>");
    WriteLine("stream");
    ++v_PageCount;
    v_PageStart = v_Offset;
    v_Stream.clear();
    // Every content stream starts from the default graphics state.
    v_LastPdfAttrs = MatchNothing();
    v_FillColorKnown = false;
    v_StrokeColorKnown = false;
    v_LineWidth = -1;
    v_PageHasBody = false;
    // The header sets the body top and the footer the body bottom; KeepBodyHeight then enforces a
    // body of at least 72 points.
    DrawPageHeader(PageHeader);
    DrawPageFooter(PageFooter);
    KeepBodyHeight(v_TopMargin, v_BottomMargin);
}

void TPDFReporting::EndPage()
{
    // The whole page is compressed at once, and its length object is written straight after it.
    const QByteArray data = v_CompressIt ? FlateEncode(v_Stream) : v_Stream;
    v_Stream.clear();
    WriteBytes(data, true);
    WriteLine("endstream");
    WriteLine("endobj");
    WriteNewLine();
    BeginObject(v_CurrPLength);
    WriteLine(Int(data.size()));
    WriteLine("endobj");
    WriteNewLine();

    BeginObject(v_CurrPage);
    WriteLine("<<");
    WriteLine("/Type /Page");
    // Object 3 is the page tree reserved in WriteDocumentHead.
    WriteLine("/Parent " + Ref(3));
    WriteLine("/Resources <<");
    WriteLine("/Font <<");
    QByteArray fonts;
    for (int face = 0; face < PdfFontFaceCount; ++face)
        if (v_PageUsedFonts[face])
            fonts += (fonts.isEmpty() ? "/" : " /") + QByteArray(kFontTypes[face].Resource) + ' ' +
                     Ref(v_DocUsedFonts[face]);
    WriteLine(fonts);
    WriteLine(">>");
    if (!v_PageUsedImages.empty()) {
        WriteLine("/XObject <<");
        QByteArray images;
        for (int index : v_PageUsedImages) {
            const TImageRep& rep = v_ImageList[size_t(index)];
            images += (images.isEmpty() ? "/PdfImg" : " /PdfImg") + Int(rep.ImgIndex) + ' ' + Ref(rep.PdfXRef);
        }
        WriteLine(images);
        WriteLine(">>");
    }
    WriteLine("/ProcSet " + Ref(v_ProcSetObj));
    WriteLine(">>");
    WriteLine("/MediaBox [0 0 " + Num(PageWidth, 2) + ' ' + Num(PageHeight, 2) + "]");
    WriteLine("/Contents " + Ref(v_CurrStream));
    WriteLine(">>");
    WriteLine("endobj");
    WriteNewLine();
    // Pages are kept in order for the page tree and outline destinations.
    v_PageObjects.push_back(v_CurrPage);
    v_CurrStream = v_CurrPLength = v_CurrPage = 0;
}

double TPDFReporting::NewPage()
{
    // A page with no body yet is kept; y only returns to its top.
    if (!v_PageHasBody)
        return v_TopMargin;
    EndPage();
    BeginPage(v_Header, v_Footer);
    return v_TopMargin;
}

// ---------------------------------------------------------------- pictures

QByteArray TPDFReporting::EncodeImagePixels(const QImage& Bitmap)
{
    QByteArray out;
    if (Bitmap.isNull())
        return out;
    const int w = Bitmap.width();
    const int h = Bitmap.height();
    // Three bytes per pixel, no alpha, rows without padding.
    out.resize(qsizetype(w) * h * 3);
    char* p = out.data();
    if (!Bitmap.hasAlphaChannel()) {
        const QImage rgb = Bitmap.convertToFormat(QImage::Format_RGB888);
        // Rows are copied one at a time because converted scanlines may carry padding.
        for (int y = 0; y < h; ++y, p += qsizetype(w) * 3)
            std::copy_n(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(w) * 3, p);
        return out;
    }
    // Transparent parts show the white paper beneath (an opaque pixel is its colour).
    ForEachStraightRow(Bitmap, [&](int, const QRgb* Line) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = Line[x];
            const unsigned a = unsigned(qAlpha(c));
            if (a == 255) {
                *p++ = char(qRed(c));
                *p++ = char(qGreen(c));
                *p++ = char(qBlue(c));
                continue;
            }
            // Partly transparent pixels are blended over white and rounded. Example: red 200 at
            // alpha 128 gives (25600 + 32385 + 127) / 255, that is 227.
            const auto over = [a](int v) { return char((unsigned(v) * a + 255u * (255u - a) + 127u) / 255u); };
            *p++ = over(qRed(c));
            *p++ = over(qGreen(c));
            *p++ = over(qBlue(c));
        }
    });
    return out;
}

QByteArray TPDFReporting::FlateEncode(const QByteArray& Data)
{
    // The buffer is sized for compressBound's worst case; compression is at level 9, and any
    // failure throws.
    uLongf size = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(Data.constData()),
                  uLong(Data.size()), 9) != Z_OK)
        throw TWriteFailed();
    // Made for the worst case: the stream keeps only what it needs.
    out.truncate(qsizetype(size));
    out.squeeze();
    return out;
}

QByteArray TPDFReporting::Ascii85Encode(const QByteArray& Data)
{
    QByteArray out;
    out.reserve(Data.size() * 5 / 4 + Data.size() / 40 + 8);
    qsizetype sinceBreak = 0;
    const auto group = [&](std::uint32_t V, int Chars) {
        // Only a full group of four zero bytes becomes 'z'. A final group of n bytes is padded
        // with zeros and written as n + 1 characters.
        if (Chars == 5 && V == 0) {
            out += 'z';
            ++sinceBreak;
        } else {
            char c[5];
            for (int k = 4; k >= 0; --k, V /= 85)
                c[k] = char(V % 85 + 33);
            out.append(c, Chars);
            sinceBreak += Chars;
        }
        // A line break follows once more than 80 characters have been written since the last one.
        if (sinceBreak > 80) {
            out += "\r\n";
            sinceBreak = 0;
        }
    };
    const qsizetype full = Data.size() / 4 * 4;
    for (qsizetype i = 0; i < full; i += 4) {
        const std::uint32_t v = (std::uint32_t(std::uint8_t(Data[i])) << 24) |
                                (std::uint32_t(std::uint8_t(Data[i + 1])) << 16) |
                                (std::uint32_t(std::uint8_t(Data[i + 2])) << 8) | std::uint8_t(Data[i + 3]);
        group(v, 5);
    }
    const qsizetype rest = Data.size() - full;
    if (rest > 0) {
        std::uint32_t v = 0;
        for (qsizetype k = 0; k < 4; ++k)
            v = (v << 8) | (k < rest ? std::uint8_t(Data[full + k]) : 0);
        group(v, int(rest) + 1);
    }
    // "~>" ends the data, as ASCII85Decode requires.
    out += "~>";
    return out;
}

QSize TPDFReporting::PrintSize(QSize Pixels, double PrintedWidth, double PrintedHeight)
{
    // The pixels needed at ImageDpi for the printed size, with 72 points to an inch.
    const double needW = std::ceil(PrintedWidth / 72 * ImageDpi), needH = std::ceil(PrintedHeight / 72 * ImageDpi);
    // Pixels are kept when the picture was never printed (a size under 1) or already needs no
    // reduction.
    if (Pixels.isEmpty() || !(needW >= 1 && needH >= 1) || (Pixels.width() <= needW && Pixels.height() <= needH))
        return Pixels;
    // The aspect of the pixels stays; neither side below what the print needs.
    const double factor = std::max(needW / Pixels.width(), needH / Pixels.height());
    if (factor >= 1)
        return Pixels;
    return {std::max(1, int(std::ceil(Pixels.width() * factor))), std::max(1, int(std::ceil(Pixels.height() * factor)))};
}

QImage TPDFReporting::PrintSized(const QImage& Bitmap, double PrintedWidth, double PrintedHeight)
{
    const QSize size = PrintSize(Bitmap.size(), PrintedWidth, PrintedHeight);
    if (Bitmap.isNull() || size == Bitmap.size())
        return Bitmap;
    return Bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TPDFReporting::WriteImages()
{
    for (TImageRep& rep : v_ImageList) {
        // A picture held compressed is written as it is held, unless the file wants it smaller or
        // uncompressed: then its pixels are had back.
        if (rep.Stored && (!v_CompressIt || !rep.Stored->Store ||
                           PrintSize(rep.Stored->Size, rep.PrintedWidth, rep.PrintedHeight) != rep.Stored->Size)) {
            rep.Bitmap = rep.Stored->Store ? rep.Stored->Store->Decoded(*rep.Stored) : QImage();
            if (rep.Bitmap.isNull())
                throw TWriteFailed();
            rep.Stored = nullptr;
        }
        // Pictures that stay stored have a null bitmap here and pass through unchanged.
        rep.Bitmap = PrintSized(rep.Bitmap, rep.PrintedWidth, rep.PrintedHeight);
    }
    // Encoding and compressing the pictures is most of the work of a report: it is done for
    // several pictures side by side, and the results are written in order. Pictures held by an
    // encoder are finished side by side too and their streams fetched one at a time as they are
    // written, so that they are never all in memory.
    std::vector<QByteArray> encoded(v_ImageList.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        // Each worker claims the next unclaimed picture through the atomic counter. A failure
        // stops further claims.
        for (size_t i = next++; i < encoded.size() && !failed; i = next++) {
            try {
                const TImageRep& rep = v_ImageList[i];
                if (rep.Stored) {
                    rep.Stored->Store->Finish(*rep.Stored);
                    continue;
                }
                const QImage& bitmap = rep.Bitmap;
                // A ready-made encoded stream from the encoder is used only for compressed files.
                std::optional<QByteArray> done = v_CompressIt && v_Encoded ? v_Encoded->Take(bitmap) : std::nullopt;
                encoded[i] = done ? std::move(*done) : EncodeStream(EncodeImagePixels(bitmap), true);
            } catch (...) {
                failed = true;
            }
        }
    };
    // At most eight threads, and no more than there are pictures, less one for the calling thread.
    // WriteImages runs only with a non-empty list, so this does not go below zero.
    const size_t helpers = std::min<size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), encoded.size()) - 1;
    std::vector<std::thread> threads;
    for (size_t k = 0; k < helpers; ++k)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    if (failed)
        throw TWriteFailed();
    // Pictures are written in list order. A stored picture's stream is fetched just before it is
    // written, and each buffer is freed once written.
    for (size_t i = 0; i < v_ImageList.size(); ++i) {
        const TImageRep& rep = v_ImageList[i];
        const QSize size = rep.Stored ? rep.Stored->Size : rep.Bitmap.size();
        const QByteArray entries = "/Type /XObject\r\n/Subtype /Image\r\n/Name /PdfImg" + Int(rep.ImgIndex) +
                                   "\r\n/Width " + Int(size.width()) + "\r\n/Height " + Int(size.height()) +
                                   "\r\n/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8";
        if (rep.Stored) {
            encoded[i] = rep.Stored->Store->Encoded(*rep.Stored);
            if (encoded[i].isEmpty())
                throw TWriteFailed();
        }
        WriteEncodedStream(rep.PdfXRef, encoded[i], entries, true);
        encoded[i].clear();
    }
}

// ---------------------------------------------------------------- fonts

void TPDFReporting::WriteFonts()
{
    // The 8-bit faces are written as Type1 fonts in WinAnsiEncoding, without a font program, and
    // only if a number was reserved for them.
    for (int face = RegularFont; face <= BoldItalicsFont; ++face) {
        if (v_DocUsedFonts[face] == 0)
            continue;
        BeginObject(v_DocUsedFonts[face]);
        WriteLine("<<");
        WriteLine("/Type /Font");
        WriteLine("/Subtype /Type1");
        WriteLine(QByteArray("/Name /") + kFontTypes[face].Resource);
        WriteLine(QByteArray("/BaseFont /") + kFontTypes[face].BaseFont);
        WriteLine("/Encoding /WinAnsiEncoding");
        WriteLine(">>");
        WriteLine("endobj");
        WriteNewLine();
    }
    for (int face = UnicodeFont; face < PdfFontFaceCount; ++face)
        if (v_DocUsedFonts[face] != 0)
            WriteUnicodeFont(TPdfFontFaces(face));
}

void TPDFReporting::WriteUnicodeFont(TPdfFontFaces Face)
{
    const TFontFace face = TFontFace(Face - UnicodeFont);
    const auto& chars = v_CIDCharList[face];
    // Each Unicode face adds four more objects after its own font object: descendant font,
    // descriptor, character map and font program.
    const int descendant = NewObject(FontDescendantObj);
    const int descriptor = NewObject(FontDescriptorObj);
    const int cmap = NewObject(UnicodeMapObj);
    const int program = NewObject(FontFileObj);

    // A subset is named by a tag of six capitals that follows from the glyphs it holds.
    std::set<std::uint16_t> glyphs;
    // An FNV-1a hash over the face and its glyph numbers, so the same glyph set always gives the
    // same six-letter tag.
    std::uint32_t hash = 2166136261u ^ std::uint32_t(face);
    for (const auto& [glyph, ch] : chars) {
        glyphs.insert(glyph);
        hash = (hash ^ glyph) * 16777619u;
    }
    QByteArray tag;
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag += char('A' + hash % 26);
    const QByteArray name = tag + '+' + TEmbeddedFont::GetPostcriptName(face).toLatin1();

    BeginObject(v_DocUsedFonts[Face]);
    WriteLine("<<");
    WriteLine("/Type /Font");
    WriteLine("/Subtype /Type0");
    WriteLine("/BaseFont /" + name);
    WriteLine(QByteArray("/Name /") + kFontTypes[Face].Resource);
    // Identity-H with an identity CID-to-glyph map makes each two-byte code in the text the glyph
    // number itself.
    WriteLine("/Encoding /Identity-H");
    WriteLine("/DescendantFonts [" + Ref(descendant) + "]");
    WriteLine("/ToUnicode " + Ref(cmap));
    WriteLine(">>");
    WriteLine("endobj");
    WriteNewLine();

    // Widths of the glyphs used, consecutive glyphs in one group, a few groups a line.
    BeginObject(descendant);
    WriteLine("<<");
    WriteLine("/Type /Font");
    WriteLine("/Subtype /CIDFontType2");
    WriteLine("/BaseFont /" + name);
    WriteLine("/CIDSystemInfo <<");
    WriteLine("/Supplement 0");
    WriteLine("/Ordering (Identity)");
    WriteLine("/Registry (Adobe)");
    WriteLine(">>");
    QByteArray line = "/W [";
    int groups = 0;
    // Consecutive glyph numbers share one width group: glyphs 3, 4, 5 and 9 give "3 [w w w] 9
    // [w]". Six groups go on each line.
    for (auto it = chars.begin(); it != chars.end();) {
        line += Int(it->first) + " [" + Int(it->second.GlyphWidth);
        std::uint16_t next = std::uint16_t(it->first + 1);
        for (++it; it != chars.end() && it->first == next; ++it, ++next)
            line += ' ' + Int(it->second.GlyphWidth);
        line += "] ";
        if (++groups % 6 == 0) {
            WriteLine(line);
            line.clear();
        }
    }
    WriteLine(line + "]");
    WriteLine("/CIDToGIDMap /Identity");
    WriteLine("/FontDescriptor " + Ref(descriptor));
    WriteLine(">>");
    WriteLine("endobj");
    WriteNewLine();

    int ascent = 0, descent = 0, capHeight = 0, stemV = 0;
    double italicAngle = 0;
    TEmbeddedFont::FontDescriptor(face, ascent, descent, capHeight, italicAngle, stemV);
    int box[4];
    TEmbeddedFont::GlyphBoundingBox(face, box[0], box[1], box[2], box[3]);
    BeginObject(descriptor);
    WriteLine("<<");
    WriteLine("/Type /FontDescriptor");
    WriteLine("/FontName /" + name);
    WriteLine("/Ascent " + Int(ascent));
    WriteLine("/CapHeight " + Int(capHeight));
    WriteLine("/Descent " + Int(descent));
    WriteLine("/ItalicAngle " + Num(italicAngle, 1));
    WriteLine("/StemV " + Int(stemV));
    WriteLine("/Flags " + Int(TEmbeddedFont::DescriptorFlags(face)));
    WriteLine("/FontBBox [" + Int(box[0]) + ' ' + Int(box[1]) + ' ' + Int(box[2]) + ' ' + Int(box[3]) + "]");
    WriteLine("/FontFile2 " + Ref(program));
    WriteLine(">>");
    WriteLine("endobj");
    WriteNewLine();

    // The character map for text extraction: every glyph once, at most 100 entries a block.
    QByteArray map =
        "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CIDSystemInfo <<\r\n/Supplement 0\r\n"
        "/Ordering (UCS)\r\n/Registry (Adobe)\r\n>> def\r\n/CMapName /Adobe-Identity-UCS def\r\n/CMapType 2 def\r\n"
        "1 begincodespacerange\r\n<0000> <FFFF>\r\nendcodespacerange\r\n";
    // Glyph 0 gets no character map entry.
    std::vector<std::pair<std::uint16_t, char32_t>> entries;
    for (const auto& [glyph, ch] : chars)
        if (glyph != 0)
            entries.emplace_back(glyph, ch.Ch);
    // The map is written in blocks of at most 100 entries, mapping each glyph to its UTF-16 text.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        map += Int(qint64(n)) + " beginbfchar\r\n";
        for (size_t k = i; k < i + n; ++k)
            map += '<' + Hex4(entries[k].first) + "> <" + Utf16Hex(entries[k].second) + ">\r\n";
        map += "endbfchar\r\n";
    }
    map += "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n";
    WriteStreamObject(cmap, map, {}, false);

    // The font program is cut down to the glyphs used; an empty program ends the document.
    const QByteArray fontProgram = TEmbeddedFont::SubsetProgram(face, glyphs);
    if (fontProgram.isEmpty())
        throw TWriteFailed();
    // Length1 gives the program's length before stream encoding.
    WriteStreamObject(program, fontProgram, "/Length1 " + Int(fontProgram.size()));
}

// ---------------------------------------------------------------- tree, outlines, cross-references

void TPDFReporting::WritePageTree()
{
    BeginObject(3);
    WriteLine("<<");
    WriteLine("/Type /Pages");
    WriteLine("/Count " + Int(v_PageCount));
    QByteArray line = "/Kids [";
    // Kids are written nine references to a line.
    for (size_t i = 0; i < v_PageObjects.size(); ++i) {
        if (i > 0 && i % 9 == 0) {
            WriteLine(line);
            line.clear();
        } else if (i > 0) {
            line += ' ';
        }
        line += Ref(v_PageObjects[i]);
    }
    WriteLine(line + "]");
    WriteLine(">>");
    WriteLine("endobj");
}

void TPDFReporting::MarkBookmarks(const TMarkupParagraph& Paragraph, double y)
{
    for (const TBookmark& b : Paragraph.GetBookmarks())
        v_Outline.push_back({std::max(1, b.Level), b.Title, v_PageCount, y});
}

void TPDFReporting::WriteOutlines()
{
    // The entries as a tree: an entry's parent is the nearest earlier entry of a lower level.
    const size_t n = v_Outline.size();
    std::vector<int> obj(n), parent(n, -1), first(n, -1), last(n, -1), prev(n, -1), next(n, -1), count(n, 0);
    int rootFirst = -1, rootLast = -1;
    std::vector<int> open;
    for (size_t i = 0; i < n; ++i) {
        obj[i] = NewObject(OutlineObj);
        // open holds the chain of entries that can still take children; entries of the same or a
        // higher level are closed. Example: levels 1, 2, 2, 1 make entries 1 and 2 children of 0,
        // and entry 3 a root after 0.
        while (!open.empty() && v_Outline[size_t(open.back())].Level >= v_Outline[i].Level)
            open.pop_back();
        const int p = open.empty() ? -1 : open.back();
        parent[i] = p;
        int& lastOfParent = p < 0 ? rootLast : last[size_t(p)];
        if (lastOfParent >= 0) {
            next[size_t(lastOfParent)] = int(i);
            prev[i] = lastOfParent;
        } else {
            (p < 0 ? rootFirst : first[size_t(p)]) = int(i);
        }
        lastOfParent = int(i);
        // Every ancestor counts each descendant, so in the example entry 0 has a count of 2.
        for (int a = p; a >= 0; a = parent[size_t(a)])
            ++count[size_t(a)];
        open.push_back(int(i));
    }
    BeginObject(2);
    WriteLine("<<");
    WriteLine("/Type /Outlines");
    if (n > 0) {
        WriteLine("/First " + Ref(obj[size_t(rootFirst)]));
        WriteLine("/Last " + Ref(obj[size_t(rootLast)]));
    }
    // The root's count is all entries, so the whole outline opens expanded.
    WriteLine("/Count " + Int(qint64(n)));
    WriteLine(">>");
    WriteLine("endobj");
    for (size_t i = 0; i < n; ++i) {
        WriteNewLine();
        const TPdfOutlineEntry& e = v_Outline[i];
        BeginObject(obj[i]);
        WriteLine("<<");
        WriteLine("/Title " + TextString(e.Title));
        WriteLine("/Parent " + Ref(parent[i] < 0 ? 2 : obj[size_t(parent[i])]));
        if (prev[i] >= 0)
            WriteLine("/Prev " + Ref(obj[size_t(prev[i])]));
        if (next[i] >= 0)
            WriteLine("/Next " + Ref(obj[size_t(next[i])]));
        if (first[i] >= 0) {
            WriteLine("/First " + Ref(obj[size_t(first[i])]));
            WriteLine("/Last " + Ref(obj[size_t(last[i])]));
            WriteLine("/Count " + Int(count[i]));
        }
        if (!v_PageObjects.empty()) {
            // Pages are clamped into range. The destination shows the left margin at the entry's
            // y; null keeps the reader's zoom.
            const int page = std::clamp(e.Page, 1, int(v_PageObjects.size())) - 1;
            QByteArray dest = "/Dest [" + Ref(v_PageObjects[size_t(page)]) + " /XYZ ";
            AppendNum(dest, v_LeftMargin, 3);
            dest += ' ';
            AppendNum(dest, e.Top, 3);
            WriteLine(dest + " null]");
        }
        WriteLine(">>");
        WriteLine("endobj");
    }
}

void TPDFReporting::WriteXRef()
{
    v_XRefOffset = v_Offset;
    WriteLine("xref");
    WriteLine("0 " + Int(qint64(v_XrefList.size())));
    WriteLine("0000000000 65535 f");
    for (size_t n = 1; n < v_XrefList.size(); ++n) {
        // Reached only when an object number was handed out but never written.
        if (v_XrefList[n] < 0) // every numbered object is written; anything else is a fault
            throw TWriteFailed();
        // Each offset is padded to ten digits.
        WriteLine(QByteArray::number(v_XrefList[n]).rightJustified(10, '0') + " 00000 n");
    }
}

void TPDFReporting::WriteTrailer()
{
    WriteLine("trailer");
    WriteLine("<<");
    WriteLine("/Size " + Int(qint64(v_XrefList.size())));
    // The catalog is always object 1.
    WriteLine("/Root " + Ref(1));
    WriteLine("/Info " + Ref(v_InfoObj));
    WriteLine(">>");
    WriteNewLine();
    WriteLine("startxref");
    WriteLine(Int(v_XRefOffset));
}

} // namespace brisavent
