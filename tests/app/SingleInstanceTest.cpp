// One program per data folder: a second start is refused and calls the first one forward; a
// program that crashed leaves a lock file that holds nothing.

#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace brisavent;

namespace {

// Reads the holder's output until Text appears or the time is up.
bool WaitForOutput(QProcess& Process, QByteArray& Output, const char* Text, int TimeoutMs = 30000)
{
    const QDeadlineTimer deadline(TimeoutMs);
    while (!Output.contains(Text)) {
        if (deadline.hasExpired() || Process.state() == QProcess::NotRunning)
            return false;
        Process.waitForReadyRead(50);
        Output += Process.readAllStandardOutput();
    }
    return true;
}

} // namespace

// The program that holds the folder in the test below, run as a process of its own; it does
// nothing when started on its own.
TEST(SingleInstanceHolder, DISABLED_HoldsTheFolderForTheTestBelow)
{
    const QString folder = qEnvironmentVariable("BRISAVENT_TEST_HOLD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP();
    TSingleInstance instance(folder);
    ASSERT_TRUE(instance.Acquire());
    instance.SetActivation([](const QString& File) {
        std::printf("activated [%s]\n", File.toUtf8().constData());
        std::fflush(stdout);
    });
    std::puts("holding");
    std::fflush(stdout);
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(SingleInstance, OneProgramPerDataFolderAndACrashedOneHoldsNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("data"));

    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRISAVENT_TEST_HOLD_DIR"), folder);
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SingleInstanceHolder.DISABLED_HoldsTheFolderForTheTestBelow"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    QByteArray output;
    ASSERT_TRUE(WaitForOutput(holder, output, "holding")) << output.constData();

    // A second start on the folder is refused and brings the holder forward.
    TSingleInstance second(folder);
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(second.ActivateRunning());
    EXPECT_TRUE(WaitForOutput(holder, output, "activated []")) << output.constData();
    // A file to open goes with it, whatever its name holds.
    const QString file = home.filePath(QStringLiteral("Caf\u00e9 & co %20\nnext.exp"));
    EXPECT_TRUE(second.ActivateRunning(3000, file));
    EXPECT_TRUE(WaitForOutput(holder, output, QByteArray("activated [" + file.toUtf8() + "]").constData())) << output.constData();
    // Another folder is free.
    TSingleInstance elsewhere(home.filePath(QStringLiteral("other")));
    EXPECT_TRUE(elsewhere.Acquire());

    // The holder crashes: its lock file stays behind and holds nothing.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(QFileInfo::exists(second.LockFilePath()));
    EXPECT_FALSE(second.ActivateRunning(500));
    EXPECT_TRUE(second.Acquire());
    // Now this one holds the folder.
    TSingleInstance third(folder);
    EXPECT_FALSE(third.Acquire());
}
