// A room's layout and its sound: building the walls for an N x N ceiling grid of diffusers, and
// scanning the comfort zone for the quietest and loudest places (every device against every
// probe point, the probes growing with the square of the devices).

#include "AppMetaData.h"
#include "ProductCatalogue.h"
#include "FileDBAccess.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"

#include <benchmark/benchmark.h>

using namespace brisavent;

namespace {

constexpr int kProduct = 7;

struct Catalogue {
    std::unique_ptr<TAppMetaData> Meta = TAppMetaData::SetupMetaData();
    std::unique_ptr<Cls_IndirectData> Data = std::make_unique<Cls_IndirectData>();
    std::unique_ptr<Cls_SimProject> Project;
    Cls_Floor* Floor = nullptr;

    Catalogue()
    {
        Meta->GetDatabase(DB_SimulationProject)->SetAccessEngine(std::make_unique<TBinFileDBAccess>());
        TObjectList products;
        auto p = std::make_unique<Cls_Product>();
        p->SetID(kProduct);
        p->SetGrillKind(1);
        p->SetCategory(7);
        p->SetRange(QStringLiteral("Swirl"));
        p->SetLengthMin(500);
        p->SetWidthMin(100);
        p->SetValidUntil(QStringLiteral("2099-12-31"));
        products.push_back(std::move(p));
        TProductCatalogue::LoadCatalogue(std::move(products), {}, {}, {}, QStringLiteral("2026-06-01"));
        TProductCatalogue::SetupUserProducts(2);
        Data->SetDirections(1);
        Data->SetK1(40);
        TProductCatalogue::GetRange(1, kProduct)->SetCalcData(Data.get());
        Project = std::make_unique<Cls_SimProject>();
        Project->Insert();
        Floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*Project, nullptr, QStringLiteral("B")), nullptr,
                                     QStringLiteral("G"));
    }
};

Catalogue& Shared()
{
    static Catalogue catalogue;
    return catalogue;
}

// A 20 m x 20 m x 3 m room with N x N diffusers of 300 mm chosen for the ceiling.
std::unique_ptr<Cls_Room> NewRoom(int N)
{
    Cls_Floor* floor = Shared().Floor; // the repository first
    auto room = std::make_unique<Cls_Room>();
    room->SetFloor(floor);
    room->SetWidth(20);
    room->SetDepth(20);
    room->SetHeight(3);
    room->SetComfortHeight(1.8);
    for (auto set : {&Cls_Room::SetComfortDistanceLeft, &Cls_Room::SetComfortDistanceRight,
                     &Cls_Room::SetComfortDistanceFront, &Cls_Room::SetComfortDistanceBack})
        ((*room).*set)(1.0);
    room->Insert();
    Cls_SelSetting& s = *room->FindSelSetting(1);
    s.SetProductId(kProduct);
    s.SetMounting(1);
    s.SetQuantity(N * N);
    s.SetRows(N);
    s.SetLength(300);
    s.SetWidth(300);
    s.SetAk(0.01);
    s.Update();
    return room;
}

void Build(Cls_Room& Room)
{
    Cls_SelSetting& s = *Room.FindSelSetting(1);
    int rows = 0, cols = 0;
    Room.FindRowsAndCols(s, rows, cols);
    Room.AddWalls(1, s, rows, cols);
}

void BM_BuildCeilingGrid(benchmark::State& state)
{
    auto room = NewRoom(int(state.range(0)));
    for (auto _ : state) {
        Build(*room);
        benchmark::DoNotOptimize(room->CheckDevicePositions());
        room->ClearRoom(1);
    }
    state.SetLabel(std::to_string(state.range(0) * state.range(0)) + " devices");
}
BENCHMARK(BM_BuildCeilingGrid)->Arg(2)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_SoundSpectrum(benchmark::State& state)
{
    auto room = NewRoom(int(state.range(0)));
    Build(*room);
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
