// brisavent-cli demo: the demo project made against a local server of its own, saved, reloaded
// and simulated; and a folder it cannot write to.

#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using brisavent::test::TProcessRun;
using brisavent::test::ToolOutput;

class DemoCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(v_Home.isValid()); }

    // A desktop of its own: no server configured, so the command starts a local one.
    TProcessRun Run(const QStringList& Args)
    {
        return brisavent::test::RunProgram(
            QStringLiteral(BRISAVENT_CLI), Args,
            {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
             {QStringLiteral("XDG_DATA_HOME"), v_Home.filePath(QStringLiteral("data"))},
             {QStringLiteral("XDG_CONFIG_HOME"), v_Home.filePath(QStringLiteral("config"))},
             {QStringLiteral("BRISAVENT_DATA_DIR"), QString()},
             {QStringLiteral("BRISAVENT_PRODUCT_SERVER"), QString()},
             {QStringLiteral("BRISAVENT_SERVER_PROGRAM"), QStringLiteral(BRISAVENT_SERVER)}},
            {}, {}, 300000);
    }

    static QJsonArray Rows(const QJsonObject& Dump, const QString& Table)
    {
        for (const QJsonValue& t : Dump.value(QStringLiteral("tables")).toArray())
            if (t.toObject().value(QStringLiteral("name")).toString().contains(Table))
                return t.toObject().value(QStringLiteral("rows")).toArray();
        ADD_FAILURE() << "no table " << Table.toStdString();
        return {};
    }

    static QByteArray Bytes(const QString& Path)
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir v_Home;
};

TEST_F(DemoCliTest, MakesSavesAndSimulatesTheDemoProject)
{
    const QString out = v_Home.filePath(QStringLiteral("demo/out"));
    // A file of the user's in the folder, named as the demo once named its probe of the folder.
    ASSERT_TRUE(QDir().mkpath(out));
    QFile mine(out + QStringLiteral("/.brisavent-demo-probe"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own");
    mine.close();
    const TProcessRun run = Run({QStringLiteral("demo"), out});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(Bytes(mine.fileName()), "the user's own");
    const QJsonObject summary = QJsonDocument::fromJson(run.Out).object();
    EXPECT_EQ(summary.value(QStringLiteral("buildings")).toInt(), 1);
    EXPECT_EQ(summary.value(QStringLiteral("storeys")).toInt(), 2);

    // Each room with its devices placed and both seasons simulated to finite figures.
    struct TExpected {
        const char* Name;
        int Devices;
        int Products;
    };
    const TExpected expected[] = {{"Office 0.12", 4, 1}, {"Meeting room 0.14", 3, 2}, {"Hall 1.01", 8, 1}};
    const QJsonArray rooms = summary.value(QStringLiteral("rooms")).toArray();
    ASSERT_EQ(rooms.size(), 3);
    int devices = 0;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject room = rooms[i].toObject();
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(room.value(QStringLiteral("name")).toString(), QLatin1String(expected[i].Name));
        EXPECT_EQ(room.value(QStringLiteral("devices")).toInt(), expected[i].Devices);
        devices += room.value(QStringLiteral("devices")).toInt();
        const QJsonArray products = room.value(QStringLiteral("products")).toArray();
        ASSERT_EQ(products.size(), expected[i].Products);
        for (const QJsonValue& p : products) {
            EXPECT_GT(p.toObject().value(QStringLiteral("v0")).toDouble(), 0);
            EXPECT_GT(p.toObject().value(QStringLiteral("pressureDrop")).toDouble(), 0);
        }
        for (const char* season : {"summer", "winter"}) {
            SCOPED_TRACE(season);
            const QJsonObject figures = room.value(QLatin1String(season)).toObject();
            EXPECT_GT(figures.value(QStringLiteral("zones")).toInt(), 0);
            for (const char* figure : {"velocity", "temperature", "draughtRate", "residualVelocity"}) {
                const QJsonValue v = figures.value(QLatin1String(figure));
                EXPECT_TRUE(v.isDouble() && std::isfinite(v.toDouble())) << figure;
            }
            EXPECT_GE(figures.value(QStringLiteral("velocity")).toDouble(), 0);
            // A showcase shows a good design: no draught at the occupant (EN 16798 category B).
            EXPECT_GE(figures.value(QStringLiteral("draughtRate")).toDouble(), 0);
            EXPECT_LT(figures.value(QStringLiteral("draughtRate")).toDouble(), 20);
        }
        // Cooling air sinks and warm air rises: the seasons do not give the same occupant figures.
        EXPECT_NE(room.value(QStringLiteral("summer")).toObject().value(QStringLiteral("temperature")).toDouble(),
                  room.value(QStringLiteral("winter")).toObject().value(QStringLiteral("temperature")).toDouble());
    }
    EXPECT_EQ(summary.value(QStringLiteral("devices")).toInt(), devices);

    // The project file reloads with its tree and devices.
    const QString projectFile = summary.value(QStringLiteral("files")).toObject().value(QStringLiteral("project")).toString();
    ASSERT_TRUE(QFile::exists(projectFile)) << projectFile.toStdString();
    const TProcessRun dump = Run({QStringLiteral("bfs"), QStringLiteral("dump"), projectFile});
    ASSERT_EQ(dump.Code, 0) << dump.Err.toStdString();
    const QJsonObject tables = QJsonDocument::fromJson(dump.Out).object();
    EXPECT_EQ(Rows(tables, QStringLiteral("Building")).size(), 1);
    EXPECT_EQ(Rows(tables, QStringLiteral("Floor")).size(), 2);
    EXPECT_EQ(Rows(tables, QStringLiteral("Room")).size(), 3);
    EXPECT_EQ(Rows(tables, QStringLiteral("Device")).size(), devices);

    // The exchange file carries the project file and the client's logo (a PNG), binary values
    // written as upper-case hexadecimal.
    const QByteArray exchange =
        Bytes(summary.value(QStringLiteral("files")).toObject().value(QStringLiteral("exchange")).toString());
    EXPECT_TRUE(exchange.contains(Bytes(projectFile).toHex().toUpper()));
    EXPECT_TRUE(exchange.contains("89504E470D0A1A0A"));

    // The report of the whole project: a sound PDF naming every room.
    const QString report = summary.value(QStringLiteral("files")).toObject().value(QStringLiteral("report")).toString();
    ASSERT_TRUE(QFile::exists(report)) << report.toStdString();
    EXPECT_GT(summary.value(QStringLiteral("files")).toObject().value(QStringLiteral("report_pages")).toInt(), 3);
    EXPECT_TRUE(ToolOutput("qpdf", {QStringLiteral("--check"), report}).contains(QStringLiteral("No syntax or stream encoding errors")));
    const QString text = ToolOutput("pdftotext", {QStringLiteral("-layout"), report, QStringLiteral("-")});
    for (const char* name : {"Office 0.12", "Meeting room 0.14", "Hall 1.01", "Riverside offices"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
    // Its front page names the client and the project's reference; its chapters follow the tree,
    // the ground floor before the first floor, as the structure lists them.
    const QString front = text.section(QLatin1Char('\f'), 0, 0);
    EXPECT_TRUE(front.contains(QStringLiteral("Northwind Architects")));
    EXPECT_TRUE(front.contains(QStringLiteral("NA-2026-014")));
    EXPECT_LT(text.indexOf(QStringLiteral("Office 0.12 - Selection data")), text.indexOf(QStringLiteral("Hall 1.01 - Selection data")));
    // Pages filled as far as the keep-together rules let them: the report of these three rooms
    // took 32 pages when every section began a page of its own.
    EXPECT_LE(summary.value(QStringLiteral("files")).toObject().value(QStringLiteral("report_pages")).toInt(), 21);

    // The saved project simulates as the command line reads it.
    const TProcessRun again = Run({QStringLiteral("simulate"), QStringLiteral("--project"), projectFile,
                                   QStringLiteral("--room"), QStringLiteral("Hall 1.01"), QStringLiteral("--season"),
                                   QStringLiteral("winter")});
    EXPECT_EQ(again.Code, 0) << again.Err.toStdString();
}

// A link named like one of the demo's files is never written through, whichever output it
// imitates and wherever it leads: the demo refuses the folder before it writes anything.
TEST_F(DemoCliTest, NeverWritesThroughALinkNamedLikeItsOutput)
{
    const QString target = v_Home.filePath(QStringLiteral("elsewhere.txt"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not the demo's");
    file.close();
    for (const char* name : {"Riverside offices.pdf", "Riverside offices.bfs", "Riverside offices - Hall 1.01 - plan.dxf"}) {
        SCOPED_TRACE(name);
        const QString out = v_Home.filePath(QStringLiteral("linked-") + QString::number(qHash(QLatin1String(name))));
        ASSERT_TRUE(QDir().mkpath(out));
        const QString link = out + u'/' + QLatin1String(name);
        ASSERT_TRUE(QFile::link(target, link));
        const TProcessRun run = Run({QStringLiteral("demo"), out});
        EXPECT_EQ(run.Code, 2);
        EXPECT_TRUE(run.Err.contains(link) && run.Err.contains(QStringLiteral("never through a link"))) << run.Err.toStdString();
        EXPECT_EQ(Bytes(target), "not the demo's");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QLatin1String(name)});
    }
}

TEST_F(DemoCliTest, AFolderThatCannotBeWrittenSaysSo)
{
    QFile file(v_Home.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& folder : {file.fileName(), file.fileName() + QStringLiteral("/below")}) {
        const TProcessRun run = Run({QStringLiteral("demo"), folder});
        EXPECT_EQ(run.Code, 1);
        EXPECT_TRUE(run.Err.contains(folder)) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
    }
    EXPECT_EQ(Run({QStringLiteral("demo")}).Code, 2);
    EXPECT_EQ(Run({QStringLiteral("demo"), QStringLiteral("a"), QStringLiteral("b")}).Code, 2);
}

} // namespace
