#pragma once
// The PDF writer: turns a finished report (a document tree, four page structures and the callback
// that hands out its tables and pictures) into one PDF 1.7 file of A4 portrait pages, in a single
// forward pass. Objects are numbered as they are needed, their byte offsets recorded as they are
// written, and the cross-reference table is written last; stream lengths are written as separate
// objects after their streams.
//
// Text below U+0100 is shown with the standard Helvetica faces; everything from U+0100 up with the
// report font (Liberation Sans), embedded as a TrueType program holding only the glyphs the
// document uses, in the face of the text's style. Text is measured with the same widths, so what
// the layout places is what the reader draws.
//
// The layout half (PdfLayout.cpp) walks the document tree and places every paragraph, table and
// picture on the pages, breaking pages where the next line or block does not fit, and draws the
// page headers and footers.
//
// Coordinates are PDF points (1/72 inch), origin at the bottom-left corner of the page.

#include "PageSettings.h"
#include "TableFormatting.h"
#include "TextMarkup.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class QIODevice;

namespace brisavent {

class TPictureEncoder;

enum TPdfObjectTypes : int {
    RootObj,
    InfoObj,
    OutlineObj,
    PagesObj,
    KidPageObj,
    ProcSetObj,
    StreamObj,
    LengthObj,
    ImageObj,
    FontObj,
    FontDescendantObj,
    UnicodeMapObj,
    FontDescriptorObj,
    FontFileObj,
};

// The faces a page may use: four standard 8-bit faces and the report font in four styles.
enum TPdfFontFaces : int {
    RegularFont,
    BoldFont,
    ItalicFont,
    BoldItalicsFont,
    UnicodeFont,
    UnicodeBoldFont,
    UnicodeItalicFont,
    UnicodeBoldItalicFont,
};
inline constexpr int PdfFontFaceCount = UnicodeBoldItalicFont + 1;

// One distinct picture of the document, stored once however often it is drawn.
struct TImageRep {
    int ImgClsId = 0;       // with ImgObjId: the caller's identity of the picture
    int ImgObjId = 0;       // (-1, id: header and footer pictures; -2, index: icons)
    int ImgIndex = 0;       // position in the writer's list, used in its resource name
    QImage Bitmap;
    const TStoredPicture* Stored = nullptr;  // in place of Bitmap: the picture held compressed
    int PdfXRef = 0;        // object number of its image object
    double PrintedWidth = 0;  // the largest size it is shown at (points)
    double PrintedHeight = 0;
};

// Where an outline entry of the document landed: its page (from 1) and the top of its paragraph.
struct TPdfOutlineEntry {
    int Level = 1;
    QString Title;
    int Page = 0;
    double Top = 0;
};

// What a save reports besides success.
struct TPdfResult {
    std::vector<TPdfOutlineEntry> Outline;   // the bookmarks, in document order
    int PageCount = 0;
    qint64 Bytes = 0;
    int MsgNr = 0;          // the message of a failure (0 on success)
    QString ErrorText;      // that message filled in
};

class TPDFReporting {
public:
    // EmbedAllFonts: every character is shown with the embedded report font, so that the file
    // needs no font of the reader (the 8-bit standard faces are not used).
    //
    // Writes the report into FileName: through a temporary file beside it that replaces the
    // target only when everything was written, so a failure leaves an earlier file untouched.
    // Margins are in centimetres. IntroHeader and IntroFooter (first page) may be absent: Header
    // and Footer serve the first page then; any structure may be absent.
    static bool SavePdf(const QString& FileName, bool CompressIt, TTextMarkup* Structure,
                        const CB_GetPlaceHolder& GetPlaceHolder, TPageStructure* IntroHeader,
                        TPageStructure* IntroFooter, TPageStructure* Header, TPageStructure* Footer, double LeftMargin,
                        double RightMargin, double TopMargin, double BottomMargin, TPdfResult* Result = nullptr,
                        bool EmbedAllFonts = false, const TPictureEncoder* Encoded = nullptr);
    // The same into an open device; false when a write failed or the drawing failed. Encoded: the
    // pictures encoded while the report was built (a compressed file takes them from there).
    static bool WritePdf(QIODevice& Device, bool CompressIt, TTextMarkup* Structure,
                         const CB_GetPlaceHolder& GetPlaceHolder, TPageStructure* IntroHeader,
                         TPageStructure* IntroFooter, TPageStructure* Header, TPageStructure* Footer, double LeftMargin,
                         double RightMargin, double TopMargin, double BottomMargin, TPdfResult* Result = nullptr,
                         bool EmbedAllFonts = false, const TPictureEncoder* Encoded = nullptr);

    // Lays the document out as WritePdf would, writing nothing: the page count and where each
    // outline entry lands, for a table of contents. False when the drawing failed.
    static bool LayOut(TTextMarkup* Structure, const CB_GetPlaceHolder& GetPlaceHolder, TPageStructure* IntroHeader,
                       TPageStructure* IntroFooter, TPageStructure* Header, TPageStructure* Footer, double LeftMargin,
                       double RightMargin, double TopMargin, double BottomMargin, TPdfResult& Result,
                       bool EmbedAllFonts = false);
    // A text string of the file's information or outline: UTF-16BE with its byte order mark, in hex.
    static QByteArray TextString(const QString& Text);

    // Page size in points: A4, 21 x 29.7 cm.
    static constexpr double PointsPerCm = 72.0 / 2.54;
    static constexpr double PageWidth = 21.0 * PointsPerCm;
    static constexpr double PageHeight = 29.7 * PointsPerCm;

    // The date text of the info entries: "(D:YYYYMMDDHHmmSS)". The time of SOURCE_DATE_EPOCH
    // (seconds since 1970, UTC) when that variable is set, so that builds of a file can repeat.
    static QByteArray PdfDateString(const QDateTime& Time);
    static QDateTime CreationTime();
    // The ASCII base-85 form of Data, ending in "~>".
    static QByteArray Ascii85Encode(const QByteArray& Data);
    // A zlib stream of Data at compression level 9.
    static QByteArray FlateEncode(const QByteArray& Data);
    // A literal string "(...)": the low bytes of Text with "\", "(" and ")" escaped.
    static QByteArray LiteralString(QStringView Text);
    // The image data of a picture: RGB bytes row by row from the top, composited over white.
    static QByteArray EncodeImagePixels(const QImage& Bitmap);
    // The resolution a picture is written with at most (dots per inch of its printed size).
    static constexpr double ImageDpi = 300;
    // Bitmap scaled down to ImageDpi at the largest size it is printed at (points); the bitmap
    // itself when it has no more pixels than that or is not printed.
    static QImage PrintSized(const QImage& Bitmap, double PrintedWidth, double PrintedHeight);
    // The pixel size PrintSized gives a picture of Pixels.
    static QSize PrintSize(QSize Pixels, double PrintedWidth, double PrintedHeight);

private:
    TPDFReporting(QIODevice* fs, bool CompressIt, TTextMarkup* Structure, const CB_GetPlaceHolder& GetPlaceHolder,
                  TPageStructure* IntroHeader, TPageStructure* IntroFooter, TPageStructure* Header,
                  TPageStructure* Footer, double LeftMargin, double RightMargin, double TopMargin,
                  double BottomMargin, bool EmbedAllFonts, bool LayoutOnly = false,
                  const TPictureEncoder* Encoded = nullptr);
    ~TPDFReporting();
    static bool Run(QIODevice& Device, bool CompressIt, TTextMarkup* Structure, const CB_GetPlaceHolder& GetPlaceHolder,
                    TPageStructure* IntroHeader, TPageStructure* IntroFooter, TPageStructure* Header,
                    TPageStructure* Footer, double LeftMargin, double RightMargin, double TopMargin,
                    double BottomMargin, TPdfResult* Result, bool EmbedAllFonts, bool LayoutOnly,
                    const TPictureEncoder* Encoded = nullptr);
    TPDFReporting(const TPDFReporting&) = delete;
    TPDFReporting& operator=(const TPDFReporting&) = delete;

    // ---- file layer (PdfReporting.cpp)
    void WriteDocument();
    void WriteDocumentHead();
    void WriteByte(char b);
    void WriteRaw(const char* Data, qsizetype Size);
    void WriteLine(const QByteArray& s);
    void WriteNewLine();
    void WriteBytes(const QByteArray& Data, bool NewLine);
    void FlushBuffer();
    int NewObject(TPdfObjectTypes Type);
    void BeginObject(int ObjNr);
    static QByteArray Ref(int ObjNr);
    // A stream object with its length object; binary data becomes base-85 text when not compressing.
    void WriteStreamObject(int ObjNr, const QByteArray& Data, const QByteArray& ExtraEntries = {}, bool Binary = true);
    QByteArray EncodeStream(const QByteArray& Data, bool Binary) const;
    void WriteEncodedStream(int ObjNr, const QByteArray& Encoded, const QByteArray& ExtraEntries, bool Binary);

    void ContentLine(const QByteArray& s);
    void SetRGBColor(TColor c, bool Fill);
    void SetLineWidth(double n);
    void StrokeLine(double Width, double x1, double y1, double x2, double y2);
    void FillRect(TColor Fill, double x, double top, double w, double h);
    void PlaceImage(int ImageIndex, double x, double y, double w, double h);
    // Draws Text on one line with its baseline at y, starting at x.
    void ShowMixedText(QStringView Text, const TTextDrawAttrs& Attrs, double y, double x);
    void ShowTextRun(const QByteArray& String, TPdfFontFaces Face, const TTextDrawAttrs& Attrs, double y, double x);
    int FindOrAddImage(int ClsId, int ObjId, const QImage& Bitmap);
    int FindOrAddImage(int ClsId, int ObjId, const TPlaceHolderObject& Picture);
    void MarkPageImage(int ImageIndex);
    void MarkBody() { v_PageHasBody = true; }

    void BeginPage(TPageStructure* PageHeader, TPageStructure* PageFooter);
    void EndPage();
    // Ends the page and begins the next with the running header and footer; returns the top of
    // its body. A page whose body is still empty is kept: no page is left blank.
    double NewPage();
    void WriteImages();
    void WriteFonts();
    void WriteUnicodeFont(TPdfFontFaces Face);
    void WritePageTree();
    void WriteOutlines();
    // Notes the outline entries of a paragraph whose top is at y on the current page.
    void MarkBookmarks(const TMarkupParagraph& Paragraph, double y);
    void WriteXRef();
    void WriteTrailer();

    // ---- layout (PdfLayout.cpp)
    double WriteWrappedText(const QString& Text, const TTextDrawAttrs& Attrs, double Right, double Left,
                            TTextAlign Align, double ContX, double y, double x);
    double DrawParagraph(TMarkupParagraph& Paragraph, double y, double x);
    double DrawIconText(TMarkupParagraph& Paragraph, const TTextDrawAttrs& Attrs, double y, double x);
    double DrawPlaceHolder(TMarkupParagraph& Paragraph, const TTextDrawAttrs& Attrs, double y, double x);
    bool NeedsNewPage(const TMarkupParagraph& Paragraph, double y);
    bool HeadingAlone(const TMarkupParagraph& Paragraph, double y);
    // The paragraph drawn after Paragraph (its first child, else the next sibling up the tree).
    static const TMarkupParagraph* NextInDrawingOrder(const TMarkupParagraph& Paragraph);
    // Height of a paragraph's own text block as DrawParagraph lays it out (spaces included).
    double ParagraphHeight(TMarkupParagraph& Paragraph);
    void FitBitmap(QSize Bitmap, double y, double Right, double Left, int& Width, int& Height) const;
    double DrawPdfBitmap(int ClsId, int ObjId, double Right, double Left, TTextAlign Align, double y, double x,
                         const TPlaceHolderObject& Picture);
    double DrawPdfTable(TTableFormatting& Table, TTextAlign Align, double y, double x);
    void DrawTableRows(TTableFormatting& Table, int FromRow, int ToRow, double x0, double y);
    void DrawTableCell(TTableFormatting& Table, int Row, int Col, double cx, double y, double Width, double Height);
    void DrawPageHeader(TPageStructure* Structure);
    void DrawPageFooter(TPageStructure* Structure);
    void DrawPageElement(TPageStructure& Structure, TPageElement* Element, double BandHeight, double Right,
                         double Left, TTextAlign Align, double Top, double x);
    void DrawPageBand(TPageStructure& Structure, double Top);
    double DrawPageLines(TPageStructure& Structure, double y);
    // Top and bottom of the body on a page with the given header and footer.
    double BodyTop(TPageStructure* Structure) const;
    double BodyBottom(TPageStructure* Structure) const;
    // Height of the body on pages that a page break begins.
    double FreshBodyHeight() const;
    // Headers and footers too tall for the page leave the body at least an inch: they overlap it.
    static void KeepBodyHeight(double& Top, double& Bottom);
    // Space between a header or footer and the body.
    double FrameGap() const;

    // ---- state
    QIODevice* v_fs;
    bool v_CompressIt;
    const TPictureEncoder* v_Encoded = nullptr;
    bool v_EmbedAllFonts = false;
    bool v_LayoutOnly = false;      // pages are laid out, nothing after them is written
    std::vector<TPdfOutlineEntry> v_Outline;
    int v_InfoObj = 0;
    int v_ProcSetObj = 0;
    bool v_WriteFailed = false;
    qint64 v_Offset = 0;
    int v_PageCount = 0;
    qint64 v_PageStart = 0;
    qint64 v_XRefOffset = 0;
    TPageStructure* v_IntroHeader;
    TPageStructure* v_IntroFooter;
    TPageStructure* v_Header;
    TPageStructure* v_Footer;
    TTextMarkup* v_Structure;
    TTextAttrsManager* v_TextAttrsManager;
    TTextAttrsManager v_OwnMeasure;    // the measurer of a document without tree
    CB_GetPlaceHolder v_GetPlaceHolder;
    TTextDrawAttrs v_LastPdfAttrs;
    TColor v_FillColor = 0;        // colours and line width in effect on the page, so that
    bool v_FillColorKnown = false; // operators are written only when they change
    TColor v_StrokeColor = 0;
    bool v_StrokeColorKnown = false;
    double v_LineWidth = -1;
    QByteArray v_PDFBuffer;
    QByteArray v_Stream;
    QDateTime v_Created;

    double v_LeftMargin = 0;
    double v_RightMargin = 0;
    double v_TopMargin = 0;
    double v_BottomMargin = 0;
    double v_InitTopMargin = 0;
    double v_InitBottomMargin = 0;
    double v_XSpace = 0;
    double v_XBorderSpace = 0;
    bool v_PageHasBody = false;    // something was drawn in the current page's body
    bool v_DrawingFrame = false;   // a header or footer is being drawn: no page breaks
    bool v_InCell = false;         // a table cell's content is being drawn: no page breaks

    int v_CurrStream = 0;
    int v_CurrPLength = 0;
    int v_CurrPage = 0;
    std::vector<qint64> v_XrefList;            // byte offset of object n at index n (0 unused)
    std::vector<int> v_PageObjects;
    std::array<int, PdfFontFaceCount> v_DocUsedFonts{};
    std::array<bool, PdfFontFaceCount> v_PageUsedFonts{};
    std::vector<TImageRep> v_ImageList;
    std::vector<int> v_PageUsedImages;
    // Glyphs drawn with each face of the report font: glyph -> (character, width).
    struct TCIDFontChar {
        char32_t Ch = 0;
        std::uint16_t GlyphWidth = 0;
    };
    std::array<std::map<std::uint16_t, TCIDFontChar>, FontFaceCount> v_CIDCharList;
};

} // namespace brisavent
