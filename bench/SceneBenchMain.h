#pragma once
// The main of the 3D scene benchmarks: a GUI application (text layers need one) on the offscreen
// platform unless another is asked, and the message catalogue for the texts of the scenes.

#include "MsgManager.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace brisavent::bench {

inline int RunSceneBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace brisavent::bench
