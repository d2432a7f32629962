// Fuzz target for the server's filter parser: any text, parsed against the product table. A
// filter is refused or becomes SQL made only of the table's own column names, operators and
// placeholders (LIKE with its escape clause), with one bound value per placeholder.

#include "FilterParser.h"
#include "ServerSchema.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace brisavent::backend;

namespace {

const TServerTable& Products()
{
    return *FindByName(DefaultServerTables(), QStringLiteral("Tbl_Product"));
}

void Check(const QString& Text)
{
    const TFilterResult r = ParseFilter(Text, Products());
    if (!r.Ok) {
        if (!r.Filter.Sql.isEmpty() || r.Error.isEmpty())
            std::abort();
        return;
    }
    if (r.Filter.Sql.count(u'?') != qsizetype(r.Filter.Params.size()))
        std::abort();
    // Outside the quoted column names only operators, parentheses, blanks and keywords remain,
    // and the fixed escape clause of LIKE.
    QString sql = r.Filter.Sql;
    sql.remove(QStringLiteral(" ESCAPE '\\'"));
    bool inName = false;
    for (QChar c : sql) {
        if (c == u'"') {
            inName = !inName;
            continue;
        }
        const bool word = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool nameChar = word || (c >= u'0' && c <= u'9') || c == u'_';
        if (inName ? !nameChar : !(word || QStringLiteral(" ()=<>?").contains(c)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    Check(QString::fromUtf8(bytes));
    Check(QString::fromLatin1(bytes));
    return 0;
}
