// Test entry point: GUI code runs on the offscreen platform unless the caller chose another.

#if defined(BRISAVENT_TEST_WIDGETS)
#include "Application.h"
using TestApplication = brisavent::TBrisaventApplication;
#elif defined(BRISAVENT_TEST_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
