// The filter grammar of table requests: what the client sends becomes parameterised SQL; anything
// else is refused before it can reach the database.

#include "FilterParser.h"
#include "ServerSchema.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace brisavent::backend;

namespace {

const TServerTable& Products()
{
    return *FindByName(DefaultServerTables(), QStringLiteral("Tbl_Product"));
}

QString ParamsText(const std::vector<TSqlValue>& Params)
{
    QStringList out;
    for (const TSqlValue& v : Params) {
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
        const char* Sql;
        const char* Params;
    };
    const Case cases[] = {
        {"Fld_ID=15", R"("Fld_ID" = ?)", "i:15"},
        {"(Fld_ID=15)", R"(("Fld_ID" = ?))", "i:15"},
        {"((Fld_Photo100_CLS_REF=17) AND (Fld_Photo100_OBJ_REF=901))",
         R"((("Fld_Photo100_CLS_REF" = ?) AND ("Fld_Photo100_OBJ_REF" = ?)))", "i:17|i:901"},
        {"(Upper(Fld_Range)='DQA')", R"((upper("Fld_Range") = ?))", "s:DQA"},
        {"(Fld_Range LIKE 'DQ%')", R"(("Fld_Range" LIKE ? ESCAPE '\'))", "s:DQ%"},
        {"(Fld_Range LIKE 'Room_1%')", R"(("Fld_Range" LIKE ? ESCAPE '\'))", R"(s:Room\_1%)"},
        {"(Fld_Range<>'it''s; -- x')", R"(("Fld_Range" <> ?))", "s:it's; -- x"},
        {"(Fld_LengthMin<=-150) and (Fld_LengthMax>=1.5e3)", R"(("Fld_LengthMin" <= ?) AND ("Fld_LengthMax" >= ?))", "i:-150|d:1500"},
        {"(Fld_SizeMin<2.5) AND (Fld_SizeMax>0)", R"(("Fld_SizeMin" < ?) AND ("Fld_SizeMax" > ?))", "d:2.5|i:0"},
        {"(fld_range = 'x')", R"(("Fld_Range" = ?))", "s:x"},
        {"(Fld_Range='')", R"(("Fld_Range" = ?))", "s:"},
    };
    for (const Case& c : cases) {
        const TFilterResult r = ParseFilter(QString::fromUtf8(c.Filter), Products());
        ASSERT_TRUE(r.Ok) << c.Filter << ": " << r.Error.toStdString();
        EXPECT_EQ(r.Filter.Sql, QString::fromUtf8(c.Sql)) << c.Filter;
        EXPECT_EQ(ParamsText(r.Filter.Params), QString::fromUtf8(c.Params)) << c.Filter;
    }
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
    };
    for (const QString& f : hostile) {
        const TFilterResult r = ParseFilter(f, Products());
        EXPECT_FALSE(r.Ok) << f.left(80).toStdString();
        EXPECT_TRUE(r.Error.startsWith(u"Invalid filter: ")) << f.left(80).toStdString();
        EXPECT_TRUE(r.Filter.Sql.isEmpty());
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
