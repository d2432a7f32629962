// A room's layout and its sound: building the walls for an N x N ceiling grid of diffusers, and
// scanning the comfort zone for the quietest and loudest places (every device against every
// probe point, the probes growing with the square of the devices).

#include "BenchRooms.h"

#include "ClRoom.h"
#include "ClSimSetting.h"

#include <benchmark/benchmark.h>

using namespace brisavent;
using namespace brisavent::bench;

namespace {

// A 20 m x 20 m x 3 m room with N x N diffusers of 300 mm chosen for the ceiling.
std::unique_ptr<Cls_Room> NewRoom(int N)
{
    return SharedRooms().NewRoom(20, 20, 3, 1.0, N, 300, 300);
}

void BM_BuildCeilingGrid(benchmark::State& state)
{
    auto room = NewRoom(int(state.range(0)));
    for (auto _ : state) {
        TBenchRooms::Build(*room);
        benchmark::DoNotOptimize(room->CheckDevicePositions());
        room->ClearRoom(1);
    }
    state.SetLabel(std::to_string(state.range(0) * state.range(0)) + " devices");
}
BENCHMARK(BM_BuildCeilingGrid)->Arg(2)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_SoundSpectrum(benchmark::State& state)
{
    auto room = NewRoom(int(state.range(0)));
    TBenchRooms::Build(*room);
    int view = 0, second = 0;
    room->GetAvailableSimViews(view, second);
    Cls_SimSetting* setting = room->FindSimSetting(view, true, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(room->GetSoundSpectrum(*setting).Standing.MaxSoundPressure);
    state.SetLabel(std::to_string(state.range(0) * state.range(0)) + " devices");
}
BENCHMARK(BM_SoundSpectrum)->Arg(2)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
