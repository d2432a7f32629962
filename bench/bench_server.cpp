// brisavent-server's request rate over loopback: GET of one record by identity on a kept-alive
// connection (plain HTTP and TLS), against a product table of 10,000 records; a whole-table GET of
// that table; and the application's loading chain (products, translations, performance records,
// photos, users) against it, with 1,000 photos of 6 KB.

#include "AppMetaData.h"
#include "BackendServer.h"
#include "BrisaventDB.h"
#include "ProductCatalogue.h"
#include "ServerConfig.h"
#include "ServerRequests.h"
#include "TableStore.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace brisavent::backend;

namespace {

constexpr int kProducts = 10000;
constexpr int kPhotos = 1000;

// One server per mode for the whole run, filled once.
struct TBenchServer {
    QTemporaryDir Dir;
    std::unique_ptr<TBackendServer> Server;

    explicit TBenchServer(bool Plain)
    {
        TServerOptions options;
        options.DataDir = Dir.path();
        options.PlainHttp = Plain;
        Server = std::make_unique<TBackendServer>(options);
        Server->Open();
        TTableStore& store = Server->Store();
        const TServerTable& products = *store.FindTable(QStringLiteral("Tbl_Product"));
        store.InTransaction([&] {
            for (int i = 1; i <= kProducts; ++i)
                store.Insert(products, {{3, QStringLiteral("Square diffusers")}, {4, QStringLiteral("R-%1").arg(i)},
                                        {5, std::int64_t(i % 13 + 1)}, {14, std::int64_t(150)}, {15, std::int64_t(750)}});
            const TServerTable& photos = *store.FindTable(QStringLiteral("Tbl_Photo100"));
            std::mt19937 random(7);
            for (int i = 1; i <= kPhotos; ++i) {
                QByteArray picture(6 * 1024, Qt::Uninitialized);
                for (char& c : picture)
                    c = char(random());
                store.Insert(photos, {{1, picture}});
            }
        });
        Server->Start();
    }

    std::unique_ptr<httplib::Client> Client() const
    {
        auto client = std::make_unique<httplib::Client>(Server->BaseUrl().toStdString());
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        if (!Server->CaFile().isEmpty()) {
            client->set_ca_cert_path(Server->CaFile().toStdString());
            client->enable_server_certificate_verification(true);
        }
        return client;
    }
};

// Each server is built on its first use only, so a run of plain-HTTP benchmarks makes no TLS one.
TBenchServer& Shared(bool Plain)
{
    if (Plain) {
        static TBenchServer plain(true);
        return plain;
    }
    static TBenchServer tls(false);
    return tls;
}

void BM_ServerGetByIdPlain(benchmark::State& State) { bench::GetProductsById(State, *Shared(true).Client(), kProducts); }
void BM_ServerGetByIdTls(benchmark::State& State) { bench::GetProductsById(State, *Shared(false).Client(), kProducts); }
void BM_ServerGetWholeTable(benchmark::State& State) { bench::GetWholeProductTable(State, *Shared(true).Client()); }

void BM_LoadingChain(benchmark::State& State)
{
    const TBenchServer& server = Shared(true);
    const auto meta = brisavent::TAppMetaData::SetupMetaData();
    const brisavent::TRestEndpoint end{QUrl(server.Server->BaseUrl()), brisavent::TServerConfig::DefaultApiKey(), 60000};
    for (auto _ : State) {
        brisavent::TBrisaventDB::Setup(end);
        brisavent::TBrisaventDB::LoadProductDB();
        if (!brisavent::TBrisaventDB::WaitLoaded(120000) ||
            brisavent::TBrisaventDB::GetLoadingState().State != brisavent::TLoadingState::Loaded) {
            const std::string why = "the chain did not load (message " +
                                    std::to_string(brisavent::TBrisaventDB::GetLoadingState().MsgNr) + " " +
                                    brisavent::TBrisaventDB::GetLoadingState().Params.join(u' ').toStdString() + ")";
            State.SkipWithError(why.c_str());
            break;
        }
        benchmark::DoNotOptimize(brisavent::TProductCatalogue::GetProducts().size());
    }
    brisavent::TBrisaventDB::Shutdown();
}

} // namespace

BENCHMARK(BM_LoadingChain)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerGetByIdPlain)->UseRealTime();
BENCHMARK(BM_ServerGetByIdTls)->UseRealTime();
BENCHMARK(BM_ServerGetWholeTable)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The loading chain hands its results over through the event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
