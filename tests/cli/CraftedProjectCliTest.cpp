// Project files holding values no room can have, given to the commands that draw and print them:
// render and report refuse the file at once, naming the room and the value, and write nothing.
// (Such values once made the slot drawing loop without end and the room code overflow.)

#include "ProcessRun.h"
#include "repository/ProjectFileFixture.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <limits>

using namespace brisavent;
using namespace brisavent::test;

namespace {

using CraftedProjectCliTest = ProjectFileTest;

TEST_F(CraftedProjectCliTest, RenderAndReportRefuseImpossibleStoredValues)
{
    const int most = std::numeric_limits<int>::max();
    const struct {
        const char* Value;
        std::function<void(Cls_Room&)> Spoil;
    } cases[] = {
        {"Slots = 2147483647", [&](Cls_Room& r) { r.FindSelSetting(GK_Supply)->SetSlots(most); }},
        {"Length = 2147483647", [&](Cls_Room& r) { r.FindSelSetting(GK_Supply)->SetLength(most); }},
        {"Width = nan", [](Cls_Room& r) { r.SetWidth(std::numeric_limits<double>::quiet_NaN()); }},
    };
    const QString project = Path(QStringLiteral("crafted.bfs"));
    const QString png = Path(QStringLiteral("out.png")), pdf = Path(QStringLiteral("out.pdf"));
    const QMap<QString, QString> env{{QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("home"))},
                                     {QStringLiteral("BRISAVENT_DATA_DIR"), QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const std::optional<QByteArray> crafted = CraftedProject(c.Spoil);
        ASSERT_TRUE(crafted.has_value());
        THandleProjects::CloseSimProject();
        QFile out(project);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(*crafted);
        out.close();
        const QStringList commands[] = {
            {QStringLiteral("render"), QStringLiteral("--surface"), QStringLiteral("0"), QStringLiteral("--project"), project,
             QStringLiteral("--room"), QStringLiteral("Hall 7"), QStringLiteral("--png"), png},
            {QStringLiteral("report"), QStringLiteral("--project"), project, pdf},
        };
        for (const QStringList& args : commands) {
            SCOPED_TRACE(args.first().toStdString());
            const TProcessRun run = RunProgram(QStringLiteral(BRISAVENT_CLI), args, env, {}, {}, 60000);
            EXPECT_NE(run.Code, 0);
            EXPECT_NE(run.Code, -1) << "crashed or did not end";
            EXPECT_TRUE(run.Err.contains(u"\"Hall 7\"") && run.Err.contains(QLatin1String(c.Value))) << run.Err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(png) || QFileInfo::exists(pdf));
        }
    }
}

} // namespace
