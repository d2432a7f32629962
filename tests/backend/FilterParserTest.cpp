// The filter grammar of table requests: what the client sends becomes parameterised SQL of each
// database, alike in meaning; anything else is refused before it can reach a database.

#include "FilterParser.h"
#include "ServerSchema.h"
#include "SqlDialect.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace brisavent::backend;

namespace {

const TServerTable& Products()
{
    return *FindByName(DefaultServerTables(), QStringLiteral("Tbl_Product"));
}

QString ParamsText(const std::vector<TCellValue>& Params)
{
    QStringList out;
    for (const TCellValue& v : Params) {
        if (const auto* n = std::get_if<std::int64_t>(&v))
            out << QStringLiteral("i:%1").arg(*n);
        else if (const auto* d = std::get_if<double>(&v))
            out << QStringLiteral("d:%1").arg(*d);
        else
            out << QStringLiteral("s:") + std::get<QString>(v);
    }
    return out.join(u'|');
}

} // namespace

TEST(FilterParser, AcceptsWhatTheClientSends)
{
    struct Case {
        const char* Filter;
        const char* Sqlite;
        const char* Postgres;
        const char* Params;
    };
    const Case cases[] = {
        {"Fld_ID=15", R"("Fld_ID" = ?)", R"("Fld_ID" = $1)", "i:15"},
        {"(Fld_ID=15)", R"(("Fld_ID" = ?))", R"(("Fld_ID" = $1))", "i:15"},
        {"((Fld_Photo100_CLS_REF=17) AND (Fld_Photo100_OBJ_REF=901))",
         R"((("Fld_Photo100_CLS_REF" = ?) AND ("Fld_Photo100_OBJ_REF" = ?)))",
         R"((("Fld_Photo100_CLS_REF" = $1) AND ("Fld_Photo100_OBJ_REF" = $2)))", "i:17|i:901"},
        {"(Upper(Fld_Range)='DQA')", R"((upper("Fld_Range") = ?))", R"((upper("Fld_Range" COLLATE "C") = $1))", "s:DQA"},
        {"(Fld_Range LIKE 'DQ%')", R"(("Fld_Range" LIKE ? ESCAPE '\'))", R"(("Fld_Range" COLLATE "C" ILIKE $1 ESCAPE E'\\'))", "s:DQ%"},
        {"(Fld_Range LIKE 'Room_1\\%')", R"(("Fld_Range" LIKE ? ESCAPE '\'))", R"(("Fld_Range" COLLATE "C" ILIKE $1 ESCAPE E'\\'))",
         R"(s:Room\_1\\%)"},
        {"(Fld_Range<>'it''s; -- x')", R"(("Fld_Range" <> ?))", R"(("Fld_Range" COLLATE "C" <> $1))", "s:it's; -- x"},
        {"(Fld_LengthMin<=-150) and (Fld_LengthMax>=1.5e3)", R"(("Fld_LengthMin" <= ?) AND ("Fld_LengthMax" >= ?))",
         R"(("Fld_LengthMin" <= $1) AND ("Fld_LengthMax" >= $2))", "i:-150|d:1500"},
        {"(Fld_SizeMin<2.5) AND (Fld_SizeMax>0)", R"(("Fld_SizeMin" < ?) AND ("Fld_SizeMax" > ?))",
         R"(("Fld_SizeMin" < $1) AND ("Fld_SizeMax" > $2))", "d:2.5|i:0"},
        {"(fld_range = 'x')", R"(("Fld_Range" = ?))", R"(("Fld_Range" COLLATE "C" = $1))", "s:x"},
        {"(Fld_Range='')", R"(("Fld_Range" = ?))", R"(("Fld_Range" COLLATE "C" = $1))", "s:"},
        // Each value in its field's kind: a quoted number for a number field, a number for a text.
        {"(Fld_ID='15') AND (Fld_SizeMin='-2.5')", R"(("Fld_ID" = ?) AND ("Fld_SizeMin" = ?))",
         R"(("Fld_ID" = $1) AND ("Fld_SizeMin" = $2))", "i:15|d:-2.5"},
        {"(Fld_Size=+600)", R"(("Fld_Size" = ?))", R"(("Fld_Size" COLLATE "C" = $1))", "s:+600"},
    };
    for (const Case& c : cases) {
        const TFilterResult r = ParseFilter(QString::fromUtf8(c.Filter), Products());
        ASSERT_TRUE(r.Ok) << c.Filter << ": " << r.Error.toStdString();
        const TSqlText sqlite = CompileFilter(TSqlDialect::SQLite, Products(), r.Filter);
        const TSqlText postgres = CompileFilter(TSqlDialect::PostgreSQL, Products(), r.Filter);
        EXPECT_EQ(sqlite.Sql, QString::fromUtf8(c.Sqlite)) << c.Filter;
        EXPECT_EQ(postgres.Sql, QString::fromUtf8(c.Postgres)) << c.Filter;
        EXPECT_EQ(ParamsText(sqlite.Params), QString::fromUtf8(c.Params)) << c.Filter;
        EXPECT_EQ(ParamsText(postgres.Params), QString::fromUtf8(c.Params)) << c.Filter;
    }
    // Placeholders after those of the statement's own values.
    const TFilterResult r = ParseFilter(QStringLiteral("(Fld_ID=1) AND (Fld_Range='x')"), Products());
    EXPECT_EQ(CompileFilter(TSqlDialect::PostgreSQL, Products(), r.Filter, 3).Sql,
              QStringLiteral(R"(("Fld_ID" = $3) AND ("Fld_Range" COLLATE "C" = $4))"));
}

TEST(FilterParser, RefusesHostileAndMalformedFilters)
{
    const std::vector<QString> hostile = {
        QStringLiteral("(Fld_ID=1) OR (1=1)"),
        QStringLiteral("(Fld_ID=1)) OR ((1=1)"),
        QStringLiteral("Fld_ID=1; DROP TABLE Tbl_Product"),
        QStringLiteral("Fld_ID=1 -- comment"),
        QStringLiteral("Fld_Range='abc"),
        QStringLiteral("Fld_Range='a'' OR ''1''=''1"),
        QStringLiteral("Fld_Range=\"x\""),
        QStringLiteral("Fld_Range=abc"),
        QStringLiteral("Fld_Nope=1"),
        QStringLiteral("sqlite_master=1"),
        QStringLiteral("Upper(Fld_Range)"),
        QStringLiteral("Upper(1)=1"),
        QStringLiteral("Fld_ID"),
        QStringLiteral("Fld_ID=Fld_Range"),
        QStringLiteral("1=1"),
        QStringLiteral("(Fld_ID=1"),
        QStringLiteral("Fld_ID=1)"),
        QStringLiteral("()"),
        QStringLiteral("Fld_ID=1 AND"),
        QStringLiteral("Fld_ID=99999999999999999999"),
        QStringLiteral("Fld_ID=12abc"),
        QStringLiteral("Fld_ID=1e"),
        QStringLiteral("Fld_ID IN (1,2)"),
        QStringLiteral("NOT Fld_ID=1"),
        QStringLiteral("Fld_ID=1/*"),
        QStringLiteral("Fld_ID==1"),
        QStringLiteral("Fld_ID=\u00a01"),
        QString(u'\0') + QStringLiteral("Fld_ID=1"),
        QString(),
        QStringLiteral("   "),
        QString(kMaxFilterLength + 1, u'('),
        QString(kMaxFilterDepth + 2, u'(') + QStringLiteral("Fld_ID=1") + QString(kMaxFilterDepth + 2, u')'),
        // Values that do not fit their fields, whose meaning would depend on the database.
        QStringLiteral("Fld_ID='15 '"),
        QStringLiteral("Fld_ID='abc'"),
        QStringLiteral("Fld_ID=''"),
        QStringLiteral("Fld_ID='inf'"),
        QStringLiteral("Fld_SizeMin='nan'"),
        QStringLiteral("Fld_ID='0x10'"),
        QStringLiteral("Upper(Fld_ID)='1'"),
        QStringLiteral("Fld_LengthMin LIKE '1%'"),
        QStringLiteral("Fld_Range='a") + QChar(0) + QStringLiteral("'"),
        QStringLiteral("Fld_ID=1e999"),
    };
    for (const QString& f : hostile) {
        const TFilterResult r = ParseFilter(f, Products());
        EXPECT_FALSE(r.Ok) << f.left(80).toStdString();
        EXPECT_TRUE(r.Error.startsWith(u"Invalid filter: ")) << f.left(80).toStdString();
        EXPECT_TRUE(r.Filter.IsEmpty());
    }
}

TEST(FilterParser, BoundsTheNumberOfConditions)
{
    QStringList conditions;
    for (int i = 0; i < kMaxFilterConditions; ++i)
        conditions << QStringLiteral("(Fld_ID=%1)").arg(i);
    EXPECT_TRUE(ParseFilter(conditions.join(QStringLiteral(" AND ")), Products()).Ok);
    conditions << QStringLiteral("(Fld_ID=0)");
    const TFilterResult r = ParseFilter(conditions.join(QStringLiteral(" AND ")), Products());
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.contains(u"too many conditions"));
}
