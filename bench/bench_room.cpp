// A room's layout and its sound: building the walls for an N x N ceiling grid of diffusers, and
// scanning the comfort zone for the quietest and loudest places (every device against every
// probe point, the probes growing with the square of the devices).

#include "BenchRooms.h"

#include "ClRoom.h"
#include "ClSimSetting.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <string>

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

// A line of /proc/self/status in kB (VmRSS, VmHWM); 0 where it cannot be read.
long StatusKb(const std::string& Key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == Key + ":") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// What a device costs, at the most devices one selection setting may place (31 x 31 = 961 of
// 1,000): the heap its records and the room's layout hold per device, and how far the memory
// peaks above that while the comfort zone's sound is scanned (the scan probes the midpoints of
// every two devices).
void BM_DeviceCost(benchmark::State& state)
{
    const int n = int(state.range(0));
    const size_t before = mallinfo2().uordblks;
    auto room = NewRoom(n);
    TBenchRooms::Build(*room);
    const size_t held = mallinfo2().uordblks - before;
    int view = 0, second = 0;
    room->GetAvailableSimViews(view, second);
    Cls_SimSetting* setting = room->FindSimSetting(view, true, true);
    // Writing 5 to clear_refs starts the peak (VmHWM) again from the present use.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rss = StatusKb("VmRSS");
    for (auto _ : state)
        benchmark::DoNotOptimize(room->GetSoundSpectrum(*setting).Standing.MaxSoundPressure);
    const long peak = StatusKb("VmHWM") - rss;
    const int devices = n * n;
    state.SetLabel(std::to_string(devices) + " devices, " + std::to_string(held / size_t(devices)) +
                   " bytes each, scan peak +" + std::to_string(peak / 1024) + " MB");
}
BENCHMARK(BM_DeviceCost)->Arg(31)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
