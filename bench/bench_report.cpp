// The project report of 20 rooms with every chapter, from the button to the closed file: the
// rooms of the sample catalogue (ceiling swirl diffusers, wall grilles, slot diffusers) in one
// project, the report built and written as a PDF file. Goal: within 2 s on two cores.
//
// The memory of a report of 100 rooms: the peak of the process while it builds and writes the
// report. Goal: within 500 MB (run it alone, --benchmark_filter=Memory, for the process's peak).

#include "AppMetaData.h"
#include "FileDBAccess.h"
#include "MsgManager.h"
#include "ProductCatalogue.h"
#include "RecordJson.h"
#include "ReportArtwork.h"
#include "Reporting.h"
#include "RoomLayout.h"
#include "SceneBenchMain.h"

#include "ClBuilding.h"
#include "ClFloor.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <ctime>

#include <benchmark/benchmark.h>

using namespace brisavent;

namespace {

class TReportProject {
public:
    TReportProject()
    {
        v_Meta->GetDatabase(DB_SimulationProject)->SetAccessEngine(std::make_unique<TBinFileDBAccess>());
        const QString dir = QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/");
        TObjectList products, indirect;
        QString error;
        ReadRecordFile(dir + QStringLiteral("products.json"), QStringLiteral("products"),
                       [] { return std::make_unique<Cls_Product>(); }, products, error);
        ReadRecordFile(dir + QStringLiteral("indirect.json"), QStringLiteral("indirectData"),
                       [] { return std::make_unique<Cls_IndirectData>(); }, indirect, error);
        TProductCatalogue::LoadCatalogue(std::move(products), {}, std::move(indirect), {}, QStringLiteral("2026-06-01"));
        TProductCatalogue::SetupUserProducts(2);
        v_Project = std::make_unique<Cls_SimProject>();
        v_Project->SetName(QStringLiteral("Benchmark"));
        v_Project->Insert();
        v_Floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*v_Project, nullptr, QStringLiteral("B")), nullptr,
                                       QStringLiteral("G"));
    }
    // Rooms until there are Rooms of them.
    void Grow(int Rooms)
    {
        const struct {
            const char* Range;
            int Quantity;
            int Mounting;
        } layouts[] = {{"TWR", 4, 1}, {"GWA", 3, 8}, {"SLD", 4, 1}};
        for (int i = v_Made; i < Rooms; i = ++v_Made) {
            const auto& l = layouts[i % 3];
            TRoomDefs defs;
            defs.Width = 6 + i % 4;
            defs.Depth = 5;
            defs.Height = 3;
            Cls_Room* room = Cls_Room::SaveRoom(*v_Floor, nullptr, QStringLiteral("Room %1").arg(i + 1), defs, 0, -1);
            std::vector<const Cls_Product*> sizes;
            for (const Cls_Product* p : TProductCatalogue::GetGrillList(GK_Supply))
                if (p->GetRange() == QLatin1String(l.Range))
                    sizes.push_back(p);
            if (!ChooseFirstSize(*room, GK_Supply, sizes, l.Quantity))
                continue;
            room->FindSelSetting(GK_Supply)->SetMounting(l.Mounting);
            ApplyLayout(*room, GK_Supply);
            v_Rooms.push_back(room);
        }
    }
    Cls_SimProject& Project() { return *v_Project; }
    const std::vector<Cls_Room*>& Rooms() const { return v_Rooms; }

private:
    std::unique_ptr<TAppMetaData> v_Meta = TAppMetaData::SetupMetaData();
    std::unique_ptr<Cls_SimProject> v_Project;
    Cls_Floor* v_Floor = nullptr;
    int v_Made = 0;
    std::vector<Cls_Room*> v_Rooms;
};

// The project of the benchmarks, with at least Rooms rooms: one for the process (the catalogue and
// the records are global), grown by the benchmark that needs more rooms.
TReportProject& Project(int Rooms)
{
    static TReportProject project;
    project.Grow(Rooms);
    return project;
}

// A figure of /proc/self/status in MB ("VmHWM": the peak resident memory, "VmRSS": the present).
double StatusMegabytes(const char* Key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(Key))
            return line.mid(int(qstrlen(Key)) + 1).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

// The CPU time of all the process's threads so far.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Sets the peak back to the present, so that the peak after tells what one report took.
bool ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void BM_ReportOfTwentyRooms(benchmark::State& State)
{
    TReportProject& project = Project(20);
    const std::vector<Cls_Room*> rooms(project.Rooms().begin(),
                                       project.Rooms().begin() + std::min<size_t>(20, project.Rooms().size()));
    QTemporaryDir dir;
    const QImage logo = TReportArtwork::FrontLogo(), intro = TReportArtwork::IntroPicture(),
                 print = TReportArtwork::PrintLogo();
    int pages = 0;
    double bytes = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : State) {
        TReporting report(TReportIntro{}, &project.Project());
        report.BuildReport(553, &project.Project(), logo, intro, rooms, TReportSections{});
        TPdfResult result;
        benchmark::DoNotOptimize(report.InterpretForPdf(dir.filePath(QStringLiteral("r.pdf")), print, &result));
        pages = result.PageCount;
        bytes = double(result.Bytes);
        // The file, to look at or to compare (SOURCE_DATE_EPOCH makes it repeat).
        if (qEnvironmentVariableIsSet("BRISAVENT_BENCH_KEEP")) {
            QFile::remove(qEnvironmentVariable("BRISAVENT_BENCH_KEEP"));
            QFile::copy(dir.filePath(QStringLiteral("r.pdf")), qEnvironmentVariable("BRISAVENT_BENCH_KEEP"));
        }
    }
    State.counters["rooms"] = double(rooms.size());
    State.counters["pages"] = pages;
    State.counters["bytes"] = bytes;
    // The CPU time of every thread for one report: on two cores the wall time is at least half of it.
    State.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) * 1000 / double(State.iterations());
    State.counters["goal_ms"] = 2000;
}
BENCHMARK(BM_ReportOfTwentyRooms)->Unit(benchmark::kMillisecond)->Iterations(3);

// The report of 100 rooms: peak_MB is the process's peak while the report is built and written
// (the whole run's peak where the kernel cannot set the peak back), report_MB what the report added
// to the memory of the loaded project at that peak. Goal: peak_MB within 500.
void BM_ReportMemoryOfHundredRooms(benchmark::State& State)
{
    TReportProject& project = Project(100);
    QTemporaryDir dir;
    const QImage logo = TReportArtwork::FrontLogo(), intro = TReportArtwork::IntroPicture(),
                 print = TReportArtwork::PrintLogo();
    const std::vector<Cls_Room*>& rooms = project.Rooms();
    double before = 0, added = 0;
    int pages = 0;
    for (auto _ : State) {
        before = StatusMegabytes("VmRSS:");
        const bool reset = ResetPeak();
        {
            TReporting report(TReportIntro{}, &project.Project());
            report.BuildReport(553, &project.Project(), logo, intro, rooms, TReportSections{});
            TPdfResult result;
            if (!report.InterpretForPdf(dir.filePath(QStringLiteral("r.pdf")), print, &result))
                State.SkipWithError("the report was not written");
            pages = result.PageCount;
        }
        added = reset ? StatusMegabytes("VmHWM:") - before : -1;
    }
    State.counters["rooms"] = double(rooms.size());
    State.counters["pages"] = pages;
    State.counters["project_MB"] = before;
    State.counters["report_MB"] = added;
    State.counters["peak_MB"] = StatusMegabytes("VmHWM:");
    State.counters["goal_peak_MB"] = 500;
}
BENCHMARK(BM_ReportMemoryOfHundredRooms)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return brisavent::bench::RunSceneBenchmarks(argc, argv);
}
