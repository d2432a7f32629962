// The comfort field of the occupied zone from a finished run (0.2 m pitch, four heights), for the
// office (6 x 4 x 2.4 m, four diffusers; goal 20 ms) and the hall (40 x 20 x 8 m, 24 swirl
// diffusers; goal 200 ms): reading the run's jets and computing every point and the figures; and
// the comfort map picture of the office at 800 x 640 pixels (goal 30 ms).

#include "SceneBenchMain.h"
#include "SimulationRooms.h"

#include "ComfortField.h"
#include "ComfortMapView.h"

#include <benchmark/benchmark.h>

using namespace brisavent;

namespace {

void FieldOf(benchmark::State& State, Cls_Room& Room)
{
    TRoomSimulation sim;
    if (sim.Run(TSimulationInput::FromRoom(Room, TRoomSimulation::FirstSimView(Room), true, true)) != 0) {
        State.SkipWithError("the room was not simulated");
        return;
    }
    const TComfortSettings settings = ComfortSettingsFor(true);
    int points = 0;
    for (auto _ : State) {
        const TComfortField field = TComfortField::Compute(ComfortInputFrom(Room, sim), settings);
        points = field.Figures().Points;
        benchmark::DoNotOptimize(field.Figures().Adpi);
    }
    State.counters["points"] = points;
}

void BM_ComfortOffice(benchmark::State& State) { FieldOf(State, *bench::OfficeRoom()); }
void BM_ComfortHall(benchmark::State& State) { FieldOf(State, *bench::HallRoom()); }

void BM_ComfortMapPicture(benchmark::State& State)
{
    Cls_Room& room = *bench::OfficeRoom();
    TRoomSimulation sim;
    if (sim.Run(TSimulationInput::FromRoom(room, TRoomSimulation::FirstSimView(room), true, true)) != 0) {
        State.SkipWithError("the room was not simulated");
        return;
    }
    const TComfortField field = TComfortField::Compute(ComfortInputFrom(room, sim), ComfortSettingsFor(true));
    for (auto _ : State) {
        const QImage image =
            TComfortMapView::Picture(field, TComfortQuantity::DraughtRate, 1.1, QSize(800, 640), true);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_ComfortOffice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComfortHall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComfortMapPicture)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return brisavent::bench::RunSceneBenchmarks(argc, argv);
}
