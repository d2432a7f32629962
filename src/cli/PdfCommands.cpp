// A PDF document laid out from its JSON description by the report engine: pdf.

#include "Commands.h"

#include "PdfJsonDocument.h"
#include "PdfReporting.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace brisavent::cli {

namespace {

const QString kPdfUsage = QStringLiteral("pdf FILE.json OUT.pdf");
constexpr qint64 MaxDocumentFileSize = 16 * 1024 * 1024;

int Pdf(const QStringList& Args)
{
    if (Args.size() != 2)
        return UsageError(kPdfUsage);
    QFile file(Args[0]);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot open %1: %2").arg(Args[0], file.errorString()));
    if (file.size() > MaxDocumentFileSize)
        return Fail(QStringLiteral("%1 is too large").arg(Args[0]));
    TPdfJsonDocument doc;
    QString error;
    if (!ReadPdfJsonDocument(file.readAll(), FilePictureLoader(QFileInfo(Args[0]).absolutePath()), doc, error))
        return Fail(QStringLiteral("%1: %2").arg(Args[0], error));
    TPdfResult result;
    if (!TPDFReporting::SavePdf(Args[1], doc.Compress, doc.Markup.get(), doc.PlaceHolders(), doc.IntroHeader.get(),
                                doc.IntroFooter.get(), doc.Header.get(), doc.Footer.get(), doc.LeftMargin,
                                doc.RightMargin, doc.TopMargin, doc.BottomMargin, &result))
        return Fail(result.ErrorText);
    Print(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("pages"), result.PageCount}, {QStringLiteral("bytes"), result.Bytes}})
            .toJson(QJsonDocument::Compact)));
    return 0;
}

} // namespace

std::vector<TCommand> PdfCommands()
{
    return {{QStringLiteral("pdf"), kPdfUsage, Pdf}};
}

} // namespace brisavent::cli
