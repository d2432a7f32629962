// The project report of 20 rooms with every chapter, from the button to the closed file: the
// rooms of the sample catalogue (ceiling swirl diffusers, wall grilles, slot diffusers) in one
// project, the report built and written as a PDF file.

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

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace brisavent;

namespace {

constexpr int kRooms = 20;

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
        Cls_Floor* floor = Cls_Floor::SaveFloor(*Cls_Building::SaveBuilding(*v_Project, nullptr, QStringLiteral("B")),
                                                nullptr, QStringLiteral("G"));
        const struct {
            const char* Range;
            int Quantity;
            int Mounting;
        } layouts[] = {{"TWR", 4, 1}, {"GWA", 3, 8}, {"SLD", 4, 1}};
        for (int i = 0; i < kRooms; ++i) {
            const auto& l = layouts[i % 3];
            TRoomDefs defs;
            defs.Width = 6 + i % 4;
            defs.Depth = 5;
            defs.Height = 3;
            Cls_Room* room = Cls_Room::SaveRoom(*floor, nullptr, QStringLiteral("Room %1").arg(i + 1), defs, 0, -1);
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
    std::vector<Cls_Room*> v_Rooms;
};

void BM_ReportOfTwentyRooms(benchmark::State& State)
{
    static TReportProject project;
    QTemporaryDir dir;
    const QImage logo = TReportArtwork::FrontLogo(), intro = TReportArtwork::IntroPicture(),
                 print = TReportArtwork::PrintLogo();
    int pages = 0;
    double bytes = 0;
    for (auto _ : State) {
        TReporting report(TReportIntro{}, &project.Project());
        report.BuildReport(553, &project.Project(), logo, intro, project.Rooms(), TReportSections{});
        TPdfResult result;
        benchmark::DoNotOptimize(report.InterpretForPdf(dir.filePath(QStringLiteral("r.pdf")), print, &result));
        pages = result.PageCount;
        bytes = double(result.Bytes);
    }
    State.counters["rooms"] = double(project.Rooms().size());
    State.counters["pages"] = pages;
    State.counters["bytes"] = bytes;
}
BENCHMARK(BM_ReportOfTwentyRooms)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return brisavent::bench::RunSceneBenchmarks(argc, argv);
}
