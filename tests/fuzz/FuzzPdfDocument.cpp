// Fuzz target for the JSON documents of brisavent-cli pdf and the engine that lays them out: any
// bytes are read as a document; a document that is accepted is written as a PDF file in memory.
// Pictures are made up for every name the document gives, so no file is read.

#include "PdfJsonDocument.h"
#include "PdfReporting.h"

#include <QBuffer>
#include <QHash>

#include <cstdint>
#include <cstdlib>

using namespace brisavent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const TPictureLoader pictures = [](const QString& Name, QString&) {
        const size_t h = qHash(Name);
        QImage image(int(1 + h % 40), int(1 + h / 40 % 40), (h & 1) ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(QColor::fromRgba(QRgb(h)));
        return image;
    };
    TPdfJsonDocument doc;
    QString error;
    if (!ReadPdfJsonDocument(json, pictures, doc, error)) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPdfResult result;
    if (!TPDFReporting::WritePdf(buffer, doc.Compress, doc.Markup.get(), doc.PlaceHolders(), doc.IntroHeader.get(),
                                 doc.IntroFooter.get(), doc.Header.get(), doc.Footer.get(), doc.LeftMargin,
                                 doc.RightMargin, doc.TopMargin, doc.BottomMargin, &result))
        std::abort(); // writing into memory cannot fail
    const QByteArray& pdf = buffer.data();
    if (result.PageCount < 1 || !pdf.startsWith("%PDF-1.7") || !pdf.endsWith("%%EOF\r\n"))
        std::abort();
    return 0;
}
