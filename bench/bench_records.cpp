// A busy user's records: 200 clients of 10 projects each, every project with a 256 KB content.
// Sorting and searching the clients, copying a client with its projects, and the exchange file
// round trip of one client, all on an in-memory user database.

#include "AppMetaData.h"
#include "FileDBAccess.h"

#include "ClClient.h"
#include "ClContent.h"
#include "ClImage.h"
#include "ClProject.h"
#include "ClUser.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace brisavent;

namespace {

struct Records {
    std::unique_ptr<TAppMetaData> Meta = TAppMetaData::SetupMetaData();
    std::unique_ptr<Cls_User> User = std::make_unique<Cls_User>();
    QTemporaryDir Dir;

    Records()
    {
        Meta->GetDatabase(DB_ActiveUser)->SetAccessEngine(std::make_unique<TBinFileDBAccess>());
        User->SetEmail(QStringLiteral("bench@example.com"));
        User->Insert();
        const QByteArray content(256 * 1024, 'c');
        for (int c = 0; c < 200; ++c) {
            Cls_Client* client = Cls_Client::SaveClient(*User, nullptr, QStringLiteral("Client %1").arg(199 - c),
                                                        QString(), QString(), TImageControl{});
            client->SetLastChange(45000 + c);
            for (int p = 0; p < 10; ++p) {
                Cls_Project* project = Cls_Project::SaveProject(*client, nullptr, 45000, QStringLiteral("Project %1").arg(p),
                                                                QString(), QStringLiteral("V1.0"), QString(), QString(),
                                                                TImageControl{});
                Cls_Content data;
                data.SetData(&content);
                data.Insert();
                project->SetContent(&data);
                project->Update();
            }
        }
    }
};

Records& Shared()
{
    static Records records;
    return records;
}

void BM_SortClients(benchmark::State& state)
{
    Records& r = Shared();
    bool alphabetic = false;
    for (auto _ : state) {
        alphabetic = !alphabetic;
        benchmark::DoNotOptimize(r.User->GetAvailableClients(alphabetic).data());
    }
}
BENCHMARK(BM_SortClients);

void BM_MatchClients(benchmark::State& state)
{
    Records& r = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(r.User->Match(QStringLiteral("client 1*")).size());
}
BENCHMARK(BM_MatchClients);

// Copies one client with its ten projects and contents, then deletes the copy again.
void BM_CopyClient(benchmark::State& state)
{
    Records& r = Shared();
    Cls_Client& source = *r.User->GetAvailableClients(true).front();
    for (auto _ : state) {
        Cls_Client* copy = r.User->CopyClient(source);
        state.PauseTiming();
        r.User->DeleteClient(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyClient)->Unit(benchmark::kMillisecond);

// Writes one client with its ten projects (2.5 MB of content) to an exchange file and reads it
// back as a new client, which is then deleted outside the timing.
void BM_ExportImportClient(benchmark::State& state)
{
    Records& r = Shared();
    Cls_Client& source = *r.User->GetAvailableClients(true).front();
    const QString file = r.Dir.filePath(QStringLiteral("client.exp"));
    for (auto _ : state) {
        source.ExportSingleClient(file);
        r.User->ImportClient(file);
        state.PauseTiming();
        Cls_Client* imported = r.User->HasOtherClient(source.GetName() + QStringLiteral("_1"), nullptr);
        if (imported)
            r.User->DeleteClient(imported);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportImportClient)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
