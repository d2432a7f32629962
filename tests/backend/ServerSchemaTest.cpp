// The server's table list against the application's own repository structure: every table the
// REST databases hold, with the same fields in the same order and of the same kinds; the owned
// tables (the users' records) end with the owner's field and the record's revision, which only the
// server knows.

#include "AppMetaData.h"
#include "ServerSchema.h"

#include <gtest/gtest.h>

using namespace brisavent;
using namespace brisavent::backend;

TEST(ServerSchema, MatchesTheApplicationSchema)
{
    const std::unique_ptr<TAppMetaData> meta = TAppMetaData::SetupMetaData();
    const std::vector<TServerTable> app = ServerTablesFrom(*meta, {QStringLiteral("ActiveUser"), QStringLiteral("Products")});
    const std::vector<TServerTable>& server = DefaultServerTables();
    ASSERT_EQ(app.size(), server.size());
    ASSERT_EQ(app.size(), 10u);
    for (const TServerTable& a : app) {
        const TServerTable* s = FindByName(server, a.Name);
        ASSERT_NE(s, nullptr) << a.Name.toStdString();
        EXPECT_EQ(s->Name, a.Name);
        const bool owned = a.Name == u"Tbl_User" || a.Name == u"Tbl_Client" || a.Name == u"Tbl_Project" ||
                           a.Name == u"Tbl_Image" || a.Name == u"Tbl_Content";
        EXPECT_EQ(s->Access, owned ? TTableAccess::Owned : TTableAccess::Catalogue) << a.Name.toStdString();
        ASSERT_EQ(s->Fields.size(), a.Fields.size() + (owned ? 2 : 0)) << a.Name.toStdString();
        if (owned) {
            EXPECT_EQ(s->Fields.end()[-2].Name, kOwnerField);
            EXPECT_EQ(s->Fields.end()[-2].Kind, backend::TFieldKind::Text);
            EXPECT_EQ(s->Fields.back().Name, kRevisionField);
            EXPECT_EQ(s->Fields.back().Kind, backend::TFieldKind::Integer);
        }
        for (size_t i = 0; i < a.Fields.size(); ++i) {
            EXPECT_EQ(s->Fields[i].Name, a.Fields[i].Name) << a.Name.toStdString() << " field " << i;
            EXPECT_EQ(int(s->Fields[i].Kind), int(a.Fields[i].Kind)) << a.Fields[i].Name.toStdString();
        }
        EXPECT_EQ(s->Fields.front().Name, kKeyField);
    }
}
