#pragma once
// Pictures of screens for the documentation, written only when BRISAVENT_SCREENSHOT_DIR names a
// folder (run under xvfb-run with QT_QPA_PLATFORM=xcb for the desktop's look).

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace brisavent::test {

inline QString ScreenshotDir()
{
    return qEnvironmentVariable("BRISAVENT_SCREENSHOT_DIR");
}

// Shows the screen at the size of the main window's work area and saves it as Name.
inline void SaveScreenshot(QWidget& Screen, const QString& Name)
{
    Screen.resize(1000, 720);
    Screen.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Screen.grab().save(QDir(ScreenshotDir()).filePath(Name)));
}

} // namespace brisavent::test
