// brisavent-cli against a local server that it starts itself, as a user without configuration.

#include "ProcessRun.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each run starts the CLI program with its XDG data and config homes inside a temporary folder.
// The server, portal and data-folder variables are passed empty, so nothing set up outside the
// test is seen. BRISAVENT_SERVER_PROGRAM names the server program the CLI starts on its own.
class ServerCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(v_Home.isValid()); }
    brisavent::test::TProcessRun Cli(const QStringList& args)
    {
        return brisavent::test::RunProgram(
            QStringLiteral(BRISAVENT_CLI), args,
            {{QStringLiteral("XDG_DATA_HOME"), v_Home.filePath(QStringLiteral("data"))},
             {QStringLiteral("XDG_CONFIG_HOME"), v_Home.filePath(QStringLiteral("config"))},
             {QStringLiteral("BRISAVENT_PRODUCT_SERVER"), QString()},
             {QStringLiteral("BRISAVENT_PORTAL"), QString()},
             {QStringLiteral("BRISAVENT_DATA_DIR"), QString()},
             {QStringLiteral("BRISAVENT_SERVER_PROGRAM"), QStringLiteral(BRISAVENT_SERVER)}});
    }
    // Servers started on this test's data folder that are still running.
    int ServersLeft()
    {
        // This counts entries under /proc whose cmdline contains the temporary folder's path. An
        // entry whose cmdline cannot be opened is skipped.
        int left = 0;
        const QString marker = v_Home.path();
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmd.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(cmd.readAll()).contains(marker))
                ++left;
        }
        return left;
    }
    QTemporaryDir v_Home;
};

} // namespace

TEST_F(ServerCliTest, LoadsTheSampleCatalogueFromALocalServer)
{
    // "server load" prints JSON with one record count per table it read from the sample catalogue.
    const brisavent::test::TProcessRun run = Cli({QStringLiteral("server"), QStringLiteral("load")});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QJsonObject tables = QJsonDocument::fromJson(run.Out).object().value(u"tables").toObject();
    EXPECT_EQ(tables.value(u"Tbl_Product").toInt(), 47);
    EXPECT_EQ(tables.value(u"Tbl_IndirectData").toInt(), 31);
    EXPECT_EQ(tables.value(u"Tbl_Photo100").toInt(), 18);
    EXPECT_EQ(tables.value(u"Tbl_Translation").toInt(), 221);
    // The users' records are no catalogue: the program's key does not read them.
    EXPECT_FALSE(tables.contains(u"Tbl_User"));
    const brisavent::test::TProcessRun users = Cli({QStringLiteral("server"), QStringLiteral("table"), QStringLiteral("Tbl_User")});
    EXPECT_EQ(users.Code, 1) << users.OutText().toStdString();
    EXPECT_TRUE(users.Err.contains(QStringLiteral("HTTP 403"))) << users.Err.toStdString();
    // Once the CLI has exited, no server it started on this folder may still be running.
    EXPECT_EQ(ServersLeft(), 0);
}

TEST_F(ServerCliTest, PortalLoginAcceptsTheDemoAccountOnly)
{
    // The demo account exits with 0, a wrong password with 1 and the failed-login text, and an
    // address without @ with 2.
    EXPECT_EQ(Cli({QStringLiteral("server"), QStringLiteral("login"), QStringLiteral("demo@example.com"), QStringLiteral("demo1234")}).Code, 0);
    const brisavent::test::TProcessRun refused = Cli({QStringLiteral("server"), QStringLiteral("login"), QStringLiteral("demo@example.com"), QStringLiteral("wrong")});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("The login failed"))) << refused.Err.toStdString();
    EXPECT_EQ(Cli({QStringLiteral("server"), QStringLiteral("login"), QStringLiteral("demo.example.com"), QStringLiteral("x")}).Code, 2);
    EXPECT_EQ(ServersLeft(), 0);
}
