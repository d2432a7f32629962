#pragma once
// What the report tests share: a small document to write, and a reader of the files the writer
// makes that finds objects through the cross-reference table and inflates streams.

#include "PdfJsonDocument.h"
#include "PdfReporting.h"

#include <QBuffer>
#include <QByteArray>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <vector>

namespace brisavent::test {

// A document for the writer: a tree, its tables and pictures (class 1 tables, class 2 pictures).
struct TTestDoc {
    std::vector<QImage> Icons;
    TTextMarkup Markup{&Icons, 1};
    std::vector<std::unique_ptr<TTableFormatting>> Tables;
    std::vector<QImage> Pictures;
    std::unique_ptr<TPageStructure> Header;
    std::unique_ptr<TPageStructure> Footer;

    TTestDoc() { Markup.SetParagraphTextAttrs(PText, 12, 0, 0xFF000000); }

    TMarkupParagraph* Text(const QString& T, TTextAlign Align = AlignLeading)
    {
        return Markup.AddParagraph(std::make_unique<TMarkupParagraph>(PText, T, Align));
    }
    TMarkupParagraph* Para(TParagraphType Type, const QString& T)
    {
        return Markup.AddParagraph(std::make_unique<TMarkupParagraph>(Type, T));
    }
    TTableFormatting& NewTable(int Rows, int Columns, double FontSize = 12)
    {
        Tables.push_back(std::make_unique<TTableFormatting>(Rows, Columns, Markup.GetTextAttrsManager(), FontSize, 0,
                                                            0xFF000000));
        return *Tables.back();
    }
    TMarkupParagraph* PlaceTable(int Index, TTextAlign Align = AlignLeading)
    {
        return Markup.AddParagraph(std::make_unique<TMarkupPlaceHolderParagraph>(
            TPdfJsonDocument::TableClass, Index, CB_TxtCalcDims{}, CB_TxtDrawObject{}, Align));
    }
    TMarkupParagraph* PlacePicture(const QImage& Picture, TTextAlign Align = AlignLeading)
    {
        Pictures.push_back(Picture);
        return Markup.AddParagraph(std::make_unique<TMarkupPlaceHolderParagraph>(
            TPdfJsonDocument::PictureClass, int(Pictures.size() - 1), CB_TxtCalcDims{}, CB_TxtDrawObject{}, Align));
    }
    TPageStructure& NewHeader()
    {
        Header = std::make_unique<TPageStructure>(Markup.GetTextAttrsManager());
        return *Header;
    }
    TPageStructure& NewFooter()
    {
        Footer = std::make_unique<TPageStructure>(Markup.GetTextAttrsManager());
        return *Footer;
    }
    CB_GetPlaceHolder PlaceHolders()
    {
        return [this](int ClsId, int ObjId) {
            TPlaceHolderObject o;
            if (ClsId == TPdfJsonDocument::TableClass && ObjId >= 0 && size_t(ObjId) < Tables.size())
                o.Table = Tables[size_t(ObjId)].get();
            if (ClsId == TPdfJsonDocument::PictureClass && ObjId >= 0 && size_t(ObjId) < Pictures.size())
                o.Bitmap = &Pictures[size_t(ObjId)];
            return o;
        };
    }
    // The file, with 2 cm margins; uncompressed unless asked.
    QByteArray Write(bool Compress = false, TPdfResult* Result = nullptr)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(TPDFReporting::WritePdf(buffer, Compress, &Markup, PlaceHolders(), nullptr, nullptr, Header.get(),
                                            Footer.get(), 2, 2, 2, 2, Result));
        return buffer.data();
    }
};

inline QByteArray Inflate(const QByteArray& Data)
{
    QByteArray out(qMax<qsizetype>(Data.size() * 8, 4096), Qt::Uninitialized);
    for (;;) {
        uLongf size = uLongf(out.size());
        const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(Data.constData()), uLong(Data.size()));
        if (rc == Z_BUF_ERROR) {
            out.resize(out.size() * 4);
            continue;
        }
        if (rc != Z_OK)
            return {};
        out.truncate(qsizetype(size));
        return out;
    }
}

// A PDF file as the writer makes it, read through its cross-reference table.
class TPdfFile {
public:
    explicit TPdfFile(QByteArray Bytes) : v_Bytes(std::move(Bytes))
    {
        const qsizetype at = v_Bytes.lastIndexOf("startxref");
        if (at < 0)
            return;
        const qsizetype xref = v_Bytes.mid(at + 11).split('\r').first().toLongLong();
        const QList<QByteArray> lines = v_Bytes.mid(xref).split('\n');
        if (lines.size() < 3 || !lines[0].startsWith("xref"))
            return;
        const int count = lines[1].trimmed().split(' ').value(1).toInt();
        for (int n = 1; n < count && n + 2 < lines.size(); ++n)
            v_Offsets[n] = lines[n + 2].left(10).toLongLong();
    }

    const QByteArray& Bytes() const { return v_Bytes; }
    int ObjectCount() const { return int(v_Offsets.size()); }
    bool HasObject(int N) const { return v_Offsets.count(N) != 0; }
    // Every entry of the cross-reference table points at its object's header.
    bool OffsetsPointAtObjects() const
    {
        for (const auto& [n, offset] : v_Offsets)
            if (!v_Bytes.mid(offset).startsWith(QByteArray::number(n) + " 0 obj\r\n"))
                return false;
        return !v_Offsets.empty();
    }
    // The text of object N, from its header to "endobj".
    QByteArray Object(int N) const
    {
        const auto it = v_Offsets.find(N);
        if (it == v_Offsets.end())
            return {};
        const qsizetype end = v_Bytes.indexOf("endobj", it->second);
        return v_Bytes.mid(it->second, end - it->second);
    }
    // The number after Key in object N ("/Length 8 0 R" gives 8).
    int Ref(int N, const QByteArray& Key) const
    {
        const QRegularExpression re(QRegularExpression::escape(QString::fromLatin1(Key)) + QStringLiteral("\\s*(\\d+)"));
        return re.match(QString::fromLatin1(Object(N))).captured(1).toInt();
    }
    // The stream data of object N as written (its /Length bytes) and inflated when compressed.
    QByteArray RawStream(int N) const
    {
        const qsizetype start = StreamStart(N);
        return start < 0 ? QByteArray() : v_Bytes.mid(start, StreamLength(N));
    }
    // Where the stream data of object N begins in the file, and its /Length.
    qsizetype StreamStart(int N) const
    {
        const qsizetype at = Object(N).indexOf("stream\r\n");
        return at < 0 ? -1 : v_Offsets.at(N) + at + 8;
    }
    qsizetype StreamLength(int N) const
    {
        return Object(Ref(N, "/Length ")).split('\n').value(1).trimmed().toLongLong();
    }
    QByteArray Stream(int N) const
    {
        const QByteArray raw = RawStream(N);
        return Object(N).contains("/FlateDecode") ? Inflate(raw) : raw;
    }
    // Objects whose text contains Needle, in number order.
    std::vector<int> Find(const QByteArray& Needle) const
    {
        std::vector<int> found;
        for (const auto& [n, offset] : v_Offsets)
            if (Object(n).contains(Needle))
                found.push_back(n);
        return found;
    }
    // The pages in order and their content streams.
    std::vector<int> Pages() const
    {
        std::vector<int> pages;
        const QByteArray tree = Object(3);
        const QRegularExpression re(QStringLiteral("(\\d+) 0 R"));
        const qsizetype kids = tree.indexOf("/Kids");
        for (auto it = re.globalMatch(QString::fromLatin1(tree.mid(kids))); it.hasNext();)
            pages.push_back(it.next().captured(1).toInt());
        return pages;
    }
    QByteArray PageContent(int PageIndex) const
    {
        const std::vector<int> pages = Pages();
        return size_t(PageIndex) < pages.size() ? Stream(Ref(pages[size_t(PageIndex)], "/Contents")) : QByteArray();
    }

private:
    QByteArray v_Bytes;
    std::map<int, qsizetype> v_Offsets;
};

// The text operators of a content stream: (x, y, string) of each "Td" and "Tj" pair.
struct TShownText {
    double X = 0;
    double Y = 0;
    QByteArray String;
};
inline std::vector<TShownText> ShownTexts(const QByteArray& Content)
{
    std::vector<TShownText> shown;
    TShownText current;
    for (const QByteArray& line : Content.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.endsWith(" Td")) {
            const QList<QByteArray> p = l.split(' ');
            current.X = p.value(0).toDouble();
            current.Y = p.value(1).toDouble();
        } else if (l.endsWith(" Tj")) {
            current.String = l.left(l.size() - 3);
            shown.push_back(current);
        }
    }
    return shown;
}

} // namespace brisavent::test
