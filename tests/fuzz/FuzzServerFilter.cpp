// Fuzz target for the server's filter parser: any text, parsed against the product table. A
// filter is refused or becomes, in each database's SQL, a condition made only of the table's own
// column names, operators and placeholders (LIKE with its escape clause, PostgreSQL's "C"
// collation), with one bound value per placeholder.

#include "FilterParser.h"
#include "ServerSchema.h"
#include "SqlDialect.h"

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

void CheckSql(TSqlDialect Dialect, const TFilter& Filter)
{
    const TSqlText text = CompileFilter(Dialect, Products(), Filter);
    QString sql = text.Sql;
    const qsizetype params = qsizetype(text.Params.size());
    if (Dialect == TSqlDialect::SQLite) {
        sql.remove(QStringLiteral(" ESCAPE '\\'"));
        if (sql.count(u'?') != params || sql.contains(u'$'))
            std::abort();
    } else {
        sql.remove(QStringLiteral(" ESCAPE E'\\\\'"));
        if (sql.count(u'$') != params || sql.contains(u'?'))
            std::abort();
        for (qsizetype i = params; i >= 1; --i) {
            const QString mark = u'$' + QString::number(i);
            if (!sql.contains(mark))
                std::abort();
            sql.remove(mark);
        }
    }
    // Outside the quoted names only operators, parentheses, blanks and keywords remain.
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

void Check(const QString& Text)
{
    const TFilterResult r = ParseFilter(Text, Products());
    if (!r.Ok) {
        if (!r.Filter.IsEmpty() || r.Error.isEmpty())
            std::abort();
        return;
    }
    CheckSql(TSqlDialect::SQLite, r.Filter);
    CheckSql(TSqlDialect::PostgreSQL, r.Filter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    Check(QString::fromUtf8(bytes));
    Check(QString::fromLatin1(bytes));
    return 0;
}
