// The simulation scene of the hall of the simulation benchmark (40 x 20 x 8 m, 24 swirl
// diffusers in four rows), simulated once: building its jet bodies (the room, the figure and
// every body of both sections, as the simulation screen does after each run), and drawing the
// scene off screen at the report's size (700 x 350) and twice that; at the report's size also
// with the CPU time of every thread of the renderer counted.

#include "Projection3DSim.h"
#include "SimulationRooms.h"
#include "SceneBenchMain.h"
#include "SoftwareRenderer.h"

#include <benchmark/benchmark.h>

using namespace brisavent;
using namespace brisavent::bench;

namespace {

// The hall simulated as the screen shows it first.
const TRoomSimulation& HallSimulation()
{
    static const std::unique_ptr<TRoomSimulation> sim = [] {
        auto s = std::make_unique<TRoomSimulation>();
        Cls_Room& room = *HallRoom();
        if (s->Run(TSimulationInput::FromRoom(room, TRoomSimulation::FirstSimView(room), true, true)) != 0)
            throw std::runtime_error("the hall cannot be simulated");
        return s;
    }();
    return *sim;
}

void BM_BuildJetBodies(benchmark::State& State)
{
    Cls_Room& room = *HallRoom();
    const TRoomSimulation& sim = HallSimulation();
    TScene3D scene;
    T3DSimProjection projection(scene);
    projection.DrawSimulation(room, sim);
    for (auto _ : State) {
        projection.DrawSimulation(room, sim);
        benchmark::DoNotOptimize(projection.GetJetMeshes().data());
    }
    std::size_t vertices = 0;
    for (const TSceneMesh* mesh : projection.GetJetMeshes())
        vertices += mesh->Vertices.size();
    State.counters["bodies"] = double(projection.GetJetMeshes().size());
    State.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_BuildJetBodies)->Unit(benchmark::kMillisecond);

void BM_RenderSimulationScene(benchmark::State& State)
{
    Cls_Room& room = *HallRoom();
    const TRoomSimulation& sim = HallSimulation();
    TScene3D scene;
    T3DSimProjection projection(scene);
    projection.DrawSimulation(room, sim);
    projection.SetAllRotations(-20, 30, 0);
    const QSize size(int(State.range(0)), int(State.range(0)) / 2);
    for (auto _ : State)
        benchmark::DoNotOptimize(TSoftwareRenderer::Render(scene, size));
    State.SetLabel(std::to_string(size.width()) + " x " + std::to_string(size.height()));
}
BENCHMARK(BM_RenderSimulationScene)->Arg(700)->Arg(1400)->Unit(benchmark::kMillisecond);
// The same picture with the CPU time of all its threads counted: the work spread over the cores,
// beside the time it takes.
BENCHMARK(BM_RenderSimulationScene)
    ->Name("BM_RenderSimulationScene_AllThreads")
    ->Arg(700)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunSceneBenchmarks(argc, argv);
}
