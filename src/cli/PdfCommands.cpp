// A PDF document laid out from its JSON description by the report engine: pdf.

#include "Commands.h"

#include "PdfJsonDocument.h"
#include "PdfReporting.h"
#include "RegularFile.h"

#include <QDir>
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
    if (const int refused = CheckOutput(Args[1], {Args[0]}))
        return refused;
    QFile file;
    switch (platform::OpenRegularFile(file, Args[0])) {
    case platform::TOpenResult::Opened: break;
    case platform::TOpenResult::NotRegular: return Fail(QStringLiteral("%1 is not a regular file").arg(Args[0]));
    default: return Fail(QStringLiteral("cannot open %1: %2").arg(Args[0], file.errorString()));
    }
    if (file.size() > MaxDocumentFileSize)
        return Fail(QStringLiteral("%1 is too large").arg(Args[0]));
    // The pictures are inputs too: the output may replace none of them.
    QStringList inputs{Args[0]};
    const QString folder = QFileInfo(Args[0]).absolutePath();
    const TPictureLoader fromFiles = FilePictureLoader(folder);
    const TPictureLoader loader = [&](const QString& Name, QString& Error) {
        inputs << QDir(folder).absoluteFilePath(Name);
        return fromFiles(Name, Error);
    };
    TPdfJsonDocument doc;
    QString error;
    if (!ReadPdfJsonDocument(file.readAll(), loader, doc, error))
        return Fail(QStringLiteral("%1: %2").arg(Args[0], error));
    if (const int refused = CheckOutput(Args[1], inputs))
        return refused;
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
