// The positioning scene of a room: building it from the room model, and drawing it off screen at
// the report's size (700 x 350) and twice that, for an office with four ceiling discs and a hall
// with a grid of 144.

#include "BenchRooms.h"
#include "Projection3D.h"
#include "SceneBenchMain.h"
#include "SoftwareRenderer.h"

#include <benchmark/benchmark.h>

using namespace brisavent;
using namespace brisavent::bench;

namespace {

// The office 5 x 4 x 3 m with 2 x 2 discs of 400 mm, or the hall 30 x 30 x 3 m with 12 x 12.
std::unique_ptr<Cls_Room> RoomOf(int Grid)
{
    auto room = Grid <= 2 ? SharedRooms().NewRoom(5, 4, 3, 0.5, Grid, 0, 0, 400)
                          : SharedRooms().NewRoom(30, 30, 3, 0.5, Grid, 0, 0, 400);
    TBenchRooms::Build(*room);
    return room;
}

void BM_DrawRoom(benchmark::State& state)
{
    auto room = RoomOf(int(state.range(0)));
    TScene3D scene;
    T3DProjection projection(scene);
    projection.DrawRoom(*room, true);
    for (auto _ : state) {
        projection.DrawRoom(*room, true);
        projection.SetAllRotations(0, 30, 0);
    }
    state.SetLabel(std::to_string(state.range(0) * state.range(0)) + " devices");
}
BENCHMARK(BM_DrawRoom)->Arg(2)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_RenderPicture(benchmark::State& state)
{
    auto room = RoomOf(int(state.range(0)));
    TScene3D scene;
    T3DProjection projection(scene);
    projection.DrawRoom(*room, true);
    projection.SetAllRotations(0, 30, 0);
    const QSize size(int(state.range(1)), int(state.range(1)) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(TSoftwareRenderer::Render(scene, size));
    state.SetLabel(std::to_string(state.range(0) * state.range(0)) + " devices, " + std::to_string(size.width()) + " x "
                   + std::to_string(size.height()));
}
BENCHMARK(BM_RenderPicture)->Args({2, 700})->Args({2, 1400})->Args({12, 700})->Args({12, 1400})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunSceneBenchmarks(argc, argv);
}
