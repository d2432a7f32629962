// brisavent-server on its two storages, as separate processes over loopback: GET of one product
// by identity and GET of the whole product table (10,000 records), on SQLite and on PostgreSQL,
// with one server process and with two on the same database (two clients in both cases: with two
// processes, one client each). PostgreSQL is the database $BRISAVENT_BENCH_POSTGRES names, else
// $BRISAVENT_TEST_POSTGRES (scripts/test-postgres.sh starts one); without either, only SQLite runs.

#include "BackendServer.h"
#include "ServerRequests.h"
#include "TableStore.h"

#include <httplib.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <memory>

using namespace brisavent::backend;

namespace {

// Rows put into Tbl_Product for every storage and process count; GetById also hands this count to
// bench::GetProductsById.
constexpr int kProducts = 10000;

// The PostgreSQL connection string: the bench variable when set, else the test one. An empty
// result makes main register SQLite alone.
QString PostgresBase()
{
    const QString bench = qEnvironmentVariable("BRISAVENT_BENCH_POSTGRES");
    return bench.isEmpty() ? qEnvironmentVariable("BRISAVENT_TEST_POSTGRES") : bench;
}

// A schema of its own in the PostgreSQL database, dropped at the end.
class TBenchSchema {
public:
    // Opens its own admin connection and creates a schema named after the process and a
    // per-process counter, so the schemas of one run do not clash. In process 4711 the first is
    // bench_4711_1 and the second bench_4711_2. Server notices are swallowed by an empty
    // processor.
    TBenchSchema()
    {
        static int count = 0;
        v_Admin = PQconnectdb(PostgresBase().toUtf8().constData());
        PQsetNoticeProcessor(v_Admin, [](void*, const char*) {}, nullptr);
        v_Name = QStringLiteral("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
        Exec(QStringLiteral("CREATE SCHEMA ") + v_Name);
    }
    ~TBenchSchema()
    {
        // CASCADE drops every table the store made in the schema along with the schema itself.
        Exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + v_Name + QStringLiteral(" CASCADE"));
        PQfinish(v_Admin);
    }
    QString Address() const
    {
        const QString base = PostgresBase();
        return base + (base.contains(u'?') ? u'&' : u'?') + QStringLiteral("options=-csearch_path%3D") + v_Name;
    }

private:
    // The result is freed at once and its status is not looked at.
    void Exec(const QString& Sql) { PQclear(PQexec(v_Admin, Sql.toUtf8().constData())); }
    PGconn* v_Admin;
    QString v_Name;
};

// Server processes on one database filled with the products, for the whole run.
struct TServers {
    // Holds the SQLite file and is passed to every server as --data; QTemporaryDir removes it when
    // TServers is destroyed.
    QTemporaryDir Dir;
    // Set only for PostgreSQL. Members are destroyed in reverse order, so the schema is dropped
    // after the destructor body has stopped the servers and before Dir goes.
    std::unique_ptr<TBenchSchema> Schema;
    std::vector<std::unique_ptr<QProcess>> Processes;
    std::vector<std::string> Urls;

    // Fills the database first, then starts Count servers on it and reads the URL each one prints.
    TServers(bool Postgres, int Count)
    {
        QString database;
        if (Postgres) {
            Schema = std::make_unique<TBenchSchema>();
            database = Schema->Address();
        }
        TStoreOptions options;
        options.Database = database;
        options.SqliteFile = Dir.filePath(QStringLiteral("brisavent-server.sqlite"));
        {
            // The store lives only in this block, so it is closed before any server process opens
            // the same database.
            const auto store = OpenTableStore(DefaultServerTables(), options);
            const TServerTable& products = *store->FindTable(QStringLiteral("Tbl_Product"));
            // All 10,000 inserts go in one transaction.
            store->InTransaction([&] {
                for (int i = 1; i <= kProducts; ++i)
                    store->Insert(products, {{3, QStringLiteral("Square diffusers")}, {4, QStringLiteral("R-%1").arg(i)},
                                             {5, std::int64_t(i % 13 + 1)}, {14, std::int64_t(150)}, {15, std::int64_t(750)}});
            });
        }
        // Each server inherits this process's environment plus the API key it must accept.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRISAVENT_API_KEY"), DefaultApiKey());
        for (int i = 0; i < Count; ++i) {
            QStringList args{QStringLiteral("--data"), Dir.path(), QStringLiteral("--plain-http"), QStringLiteral("--parent-pid"),
                             QString::number(QCoreApplication::applicationPid())};
            // Only PostgreSQL runs pass the database address; SQLite runs rely on --data alone.
            if (Postgres)
                args << QStringLiteral("--database") << database;
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(env);
            // Server stderr goes straight to the bench's stderr, while stdout stays captured
            // because its first line is read as the URL.
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QStringLiteral(BRISAVENT_SERVER), args);
            // Waits up to 300 × 100 ms, 30 seconds, for a whole line. If none comes, readLine
            // yields an empty URL, and ClientOf turns that into a skipped benchmark.
            for (int wait = 0; wait < 300 && !process->canReadLine(); ++wait)
                process->waitForReadyRead(100);
            Urls.push_back(process->readLine().trimmed().toStdString());
            Processes.push_back(std::move(process));
        }
    }

    // Asks each server to end and gives it up to 10 seconds before moving to the next one.
    ~TServers()
    {
        for (auto& p : Processes) {
            p->terminate();
            p->waitForFinished(10000);
        }
        Processes.clear();
    }
};

// Keeps one TServers per storage and process count, made at first use and kept until exit. All
// iterations, and both benchmarks with the same pair, therefore share the same servers and filled
// database; main asks for at most four.
TServers& Shared(bool Postgres, int Count)
{
    static std::map<std::pair<bool, int>, std::unique_ptr<TServers>> servers;
    auto& s = servers[{Postgres, Count}];
    if (!s)
        s = std::make_unique<TServers>(Postgres, Count);
    return *s;
}

// One client per benchmark thread; with two processes, thread i speaks to process i.
std::unique_ptr<httplib::Client> ClientOf(benchmark::State& State, bool Postgres, int Count)
{
    // Both benchmark threads arrive here together, and the lock lets only one of them build the
    // shared servers.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    TServers& servers = Shared(Postgres, Count);
    // With Count 1 both threads use process 0; with Count 2, thread 0 uses process 0 and thread 1
    // uses process 1.
    const std::string& url = servers.Urls[size_t(State.thread_index() % Count)];
    if (url.empty())
        return nullptr;
    auto client = std::make_unique<httplib::Client>(url);
    // The connection is reused between requests, and the read timeout is 60 seconds.
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_read_timeout(60);
    return client;
}

void GetById(benchmark::State& State, bool Postgres, int Count)
{
    // Each thread passes a different number, 42 or 43.
    if (const auto client = ClientOf(State, Postgres, Count))
        bench::GetProductsById(State, *client, kProducts, 42 + unsigned(State.thread_index()));
    else
        State.SkipWithError("the server did not start");
}

void GetWholeTable(benchmark::State& State, bool Postgres, int Count)
{
    if (const auto client = ClientOf(State, Postgres, Count))
        bench::GetWholeProductTable(State, *client);
    else
        State.SkipWithError("the server did not start");
}

} // namespace

int main(int argc, char** argv)
{
    // QCoreApplication comes first because QProcess and applicationPid need it.
    QCoreApplication app(argc, argv);
    std::vector<bool> storages{false};
    if (!PostgresBase().isEmpty())
        storages.push_back(true);
    else
        std::fprintf(stderr, "bench_storage: no PostgreSQL (set BRISAVENT_BENCH_POSTGRES or BRISAVENT_TEST_POSTGRES); SQLite only\n");
    // Each storage registers both benchmarks for one and for two processes: four benchmarks with
    // SQLite alone, eight with PostgreSQL as well.
    for (bool postgres : storages)
        for (int processes : {1, 2}) {
            // For example, BM_GetById/SQLite/processes:2.
            const std::string suffix = std::string(postgres ? "PostgreSQL" : "SQLite") + "/processes:" + std::to_string(processes);
            // Two threads, timed by wall clock, since the time is spent waiting on the servers
            // rather than in this process's CPU.
            benchmark::RegisterBenchmark(("BM_GetById/" + suffix).c_str(), GetById, postgres, processes)->Threads(2)->UseRealTime();
            // The whole-table benchmark reports in milliseconds.
            benchmark::RegisterBenchmark(("BM_GetWholeTable/" + suffix).c_str(), GetWholeTable, postgres, processes)
                ->Threads(2)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    // Initialize runs after registration, so command-line filters also apply to these names.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
