// Saving and loading a project file: 200 rooms holding 5,000 devices, with their walls, sections
// and settings, through the binary file store.

#include "AppMetaData.h"
#include "FileDBAccess.h"

#include "ClBuilding.h"
#include "ClDevice.h"
#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClWall.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

using namespace brisavent;

namespace {

struct Project {
    std::unique_ptr<TAppMetaData> Meta = TAppMetaData::SetupMetaData();
    TDatabase& Db = *Meta->GetDatabase(DB_SimulationProject);
    QByteArray Bytes;

    Project()
    {
        TBinFileDBAccess::AccessRegister(Db);
        TBinFileDBAccess::SaveRegister(Db);
        Cls_SimProject p;
        p.SetName(QStringLiteral("Benchmark"));
        p.Insert();
        Cls_Building b;
        b.SetSimProject(&p);
        b.Insert();
        Cls_Floor f;
        f.SetBuilding(&b);
        f.Insert();
        for (int r = 0; r < 200; ++r) {
            Cls_Room room;
            room.SetName(QStringLiteral("Room ΔT %1").arg(r));
            room.SetFloor(&f);
            room.Insert();
            Cls_Wall wall;
            wall.SetRoom(&room);
            wall.Insert();
            for (int s = 0; s < 10; ++s) {
                Cls_Section section;
                section.SetRank(s % 5 + 1);
                section.SetIsRow(s < 5);
                section.SetWall(&wall);
                section.Insert();
            }
            for (int d = 0; d < 25; ++d) {
                Cls_Device device;
                device.SetRowNr(d / 5 + 1);
                device.SetColNr(d % 5 + 1);
                device.SetWall(&wall);
                device.Insert();
            }
            Cls_SelSetting sel;
            sel.SetRoom(&room);
            sel.Insert();
            for (int k = 0; k < 8; ++k) {
                Cls_SimSetting sim;
                sim.SetRoom(&room);
                sim.Insert();
            }
        }
        Bytes = Engine().EncodeDatabase(Db);
    }
    TFileDBAccess& Engine() { return *static_cast<TFileDBAccess*>(Db.GetSaveEngine()); }
};

Project& Shared()
{
    static Project project;
    return project;
}

void BM_SaveProject(benchmark::State& state)
{
    Project& p = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Engine().EncodeDatabase(p.Db));
    state.SetBytesProcessed(state.iterations() * p.Bytes.size());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    Project& p = Shared();
    for (auto _ : state) {
        TBinFileDBAccess::AccessRegister(p.Db);
        QBuffer buffer(&p.Bytes);
        buffer.open(QIODevice::ReadOnly);
        static_cast<TFileDBAccess*>(p.Db.GetAccessEngine())->LoadFromDevice(p.Db, buffer, QStringLiteral("bench"));
    }
    state.SetBytesProcessed(state.iterations() * p.Bytes.size());
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
