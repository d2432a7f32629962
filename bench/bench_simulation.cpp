// The inverse air-property conversions (searches, some nested: a wet bulb inside a temperature
// search, a temperature search inside a humidity search), for an ordinary state and for targets
// beyond the clamps, where the searches run into their guards; the residual grid's averaging; and
// the whole simulation of a room as the screen reruns it on every change (both sections, residual
// grid, occupant, sound) for an office, a meeting room and a hall.

#include "SimulationRooms.h"

#include "AirProperties.h"
#include "AppMetaData.h"
#include "ProductCatalogue.h"
#include "FileDBAccess.h"
#include "RecordJson.h"
#include "ResidualData.h"
#include "RoomLayout.h"
#include "RoomSimulation.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <stdexcept>

using namespace brisavent;

namespace {

struct TInverseCase {
    const char* Name;
    std::function<double(const TAirProperties&)> Ordinary;   // a state at 20 °C, 50 %
    std::function<double(const TAirProperties&)> OutOfRange; // a target no state reaches
};

const std::vector<TInverseCase>& Cases()
{
    static const std::vector<TInverseCase> cases = [] {
        const TAirProperties air;
        const double w = air.HumidityRatio1(20, 50);
        const double h = air.Enthalpy1(20, w);
        const double v = air.SpecificVolume1(20, w);
        const double rho = air.AirDensity2(20, 50);
        const double wb = air.WetBulb(20, w);
        using A = const TAirProperties&;
        return std::vector<TInverseCase>{
            {"DryBulbTemp1", [=](A a) { return a.DryBulbTemp1(w, 50); }, [](A a) { return a.DryBulbTemp1(1e-4, 1e-6); }},
            {"DryBulbTemp3", [=](A a) { return a.DryBulbTemp3(50, h); }, [](A a) { return a.DryBulbTemp3(50, 1e6); }},
            {"DryBulbTemp5", [=](A a) { return a.DryBulbTemp5(50, v); }, [](A a) { return a.DryBulbTemp5(50, 10); }},
            {"DryBulbTemp6", [=](A a) { return a.DryBulbTemp6(w, rho); }, [=](A a) { return a.DryBulbTemp6(w, 0.1); }},
            {"DryBulbTemp7", [=](A a) { return a.DryBulbTemp7(50, rho); }, [](A a) { return a.DryBulbTemp7(50, 0.1); }},
            {"DryBulbTemp8", [=](A a) { return a.DryBulbTemp8(w, wb); }, [=](A a) { return a.DryBulbTemp8(w, 1e6); }},
            {"DryBulbTemp9", [=](A a) { return a.DryBulbTemp9(h, v); }, [](A a) { return a.DryBulbTemp9(-1e6, 1e6); }},
            {"DryBulbTemp10", [=](A a) { return a.DryBulbTemp10(v, wb); }, [](A a) { return a.DryBulbTemp10(1e6, -1e6); }},
            {"DryBulbTemp11", [=](A a) { return a.DryBulbTemp11(h, rho); }, [](A a) { return a.DryBulbTemp11(-1e6, 1e-6); }},
            {"DryBulbTemp12", [=](A a) { return a.DryBulbTemp12(rho, wb); }, [](A a) { return a.DryBulbTemp12(1e-6, -1e6); }},
            {"ConvertWBRH2DB", [=](A a) { return a.ConvertWBRH2DB(wb, 50); }, [](A a) { return a.ConvertWBRH2DB(1e6, 50); }},
            {"ConvertDBWB2RH", [=](A a) { return a.ConvertDBWB2RH(20, wb); }, [](A a) { return a.ConvertDBWB2RH(20, -1e6); }},
            {"RelativeHumidity3", [=](A a) { return a.RelativeHumidity3(20, rho); }, [](A a) { return a.RelativeHumidity3(20, 1e-6); }},
            {"WetBulb", [=](A a) { return a.WetBulb(20, w); }, [](A a) { return a.WetBulb(20, 10); }},
        };
    }();
    return cases;
}

void BM_Inverse(benchmark::State& state)
{
    const TInverseCase& c = Cases()[size_t(state.range(0))];
    const bool outOfRange = state.range(1) != 0;
    state.SetLabel(std::string(c.Name) + (outOfRange ? " beyond the clamps" : " at 20 °C, 50 %"));
    const TAirProperties air;
    for (auto _ : state)
        benchmark::DoNotOptimize(outOfRange ? c.OutOfRange(air) : c.Ordinary(air));
}

void InverseArgs(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < int(Cases().size()); ++i)
        for (int outOfRange : {0, 1})
            b->Args({i, outOfRange});
}

// The largest grid (about 90 000 cells) filled by its 150 averaging passes.
void BM_ResidualDistribute(benchmark::State& state)
{
    for (auto _ : state) {
        TResidualData grid({{0, 0}, {20, 10}}, 22);
        grid.SetData({5, 1}, 0.8, 18);
        grid.SetData({15, 1.5}, 0.4, 20);
        grid.Distribute();
        benchmark::DoNotOptimize(grid.GetAvgResidualSpeed());
    }
}

void RunRoom(benchmark::State& State, Cls_Room* Room)
{
    const int view = TRoomSimulation::FirstSimView(*Room);
    size_t zones = 0;
    for (auto _ : State) {
        TRoomSimulation sim;
        sim.Run(TSimulationInput::FromRoom(*Room, view, true, true));
        zones = sim.Shown().Zones.size() + (sim.Other() ? sim.Other()->Zones.size() : 0);
        benchmark::DoNotOptimize(sim.AverageResidualSpeed());
    }
    State.counters["zones"] = double(zones);
}

// 6 x 4 x 2.4 m with four ceiling diffusers in two rows.
void BM_SimulateOffice(benchmark::State& State)
{
    RunRoom(State, bench::OfficeRoom());
}

// 8 x 5 x 2.8 m with a grille on the left wall.
void BM_SimulateMeetingRoom(benchmark::State& State)
{
    static Cls_Room* room = bench::SimRooms().Room(8, 5, 2.8, 250, "GWA", 1, 1, 6);
    RunRoom(State, room);
}

// 40 x 20 x 8 m with 24 swirl diffusers in four rows.
void BM_SimulateHall(benchmark::State& State)
{
    RunRoom(State, bench::HallRoom());
}

} // namespace

BENCHMARK(BM_Inverse)->Apply(InverseArgs);
BENCHMARK(BM_ResidualDistribute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulateOffice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulateMeetingRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulateHall)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
