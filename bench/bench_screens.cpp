// The simulation screen while its airflow slider moves: from a slider value to the repainted
// section picture (the jets run again, the section drawn, the 3D scene brought up to date), for
// the office and the hall of the simulation benchmark. Runs on the offscreen platform.

#include "SimulationRooms.h"

#include "Frame_Simulation.h"

#include <QApplication>
#include <QSlider>

#include <benchmark/benchmark.h>

using namespace brisavent;

namespace {

void SliderToPicture(benchmark::State& State, Cls_Room* Room)
{
    TFrm_Simulation screen;
    screen.SetupUnit(nullptr, {});
    screen.resize(1124, 640);
    screen.show();
    screen.SetRoomFloorBuilding(Room, QStringLiteral("G"), QStringLiteral("B"));
    QApplication::processEvents();
    QSlider* slider = screen.AirflowSlider();
    const int low = slider->minimum() + (slider->maximum() - slider->minimum()) / 2;
    int step = 0;
    for (auto _ : State) {
        slider->setValue(low + (step++ % 2) * 10);
        screen.RunNow();
        screen.Picture2D()->repaint();
    }
    State.counters["runs"] = screen.RunCount();
}

void BM_SliderOffice(benchmark::State& State)
{
    SliderToPicture(State, bench::OfficeRoom());
}

void BM_SliderHall(benchmark::State& State)
{
    SliderToPicture(State, bench::HallRoom());
}

} // namespace

BENCHMARK(BM_SliderOffice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderHall)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
