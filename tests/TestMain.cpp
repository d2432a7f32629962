// Test entry point: GUI code runs on the offscreen platform unless the caller chose another.
// BRISAVENT_TEST_GUI gives a QGuiApplication (text and pictures without widgets),
// BRISAVENT_TEST_WIDGETS the program's application object. BRISAVENT_TEST_GL is for the tests
// that need OpenGL: with a display (DISPLAY set, as under xvfb-run) they run on the X11 platform,
// which can make GL contexts; without one, on the offscreen platform, where they skip.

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

#ifdef BRISAVENT_TEST_GL
#include <dlfcn.h>
#include <link.h>

#include <QByteArray>

namespace {
// The OpenGL driver (and D-Bus, which the X11 platform loads) are unloaded before the leak check
// at exit runs; what their globals still held then looks like leaks that cannot even be named.
// Loaded here once more and never unloaded, they keep their memory reachable.
void KeepDriversLoaded()
{
    for (const char* name : {"libdbus-1.so.3", "libGLX_mesa.so.0"})
        dlopen(name, RTLD_NOW | RTLD_NODELETE);
    QByteArray dir = qgetenv("LIBGL_DRIVERS_PATH");
    if (dir.isEmpty()) {
        // The drivers live in "dri" next to the library that loads them.
        if (void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NOLOAD)) {
            char origin[4096] = {};
            if (dlinfo(glx, RTLD_DI_ORIGIN, origin) == 0)
                dir = QByteArray(origin) + "/dri";
            dlclose(glx);
        }
    }
    for (const QByteArray& d : dir.split(':'))
        if (!d.isEmpty())
            dlopen((d + "/swrast_dri.so").constData(), RTLD_NOW | RTLD_NODELETE);
}
} // namespace

// D-Bus itself keeps a buffer to the end that the leak checker reports (with the sanitizers only).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv)
{
#ifdef BRISAVENT_TEST_GL
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    KeepDriversLoaded();
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
