#pragma once
// The main of the benchmarks that draw (3D scenes, the report): a GUI application (text layers and
// fonts need one) on the offscreen platform unless another is asked, and the message catalogue
// for the texts they show.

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
