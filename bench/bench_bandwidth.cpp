// The machine's memory bandwidth, the yardstick for the grid passes of the simulation: a streaming
// read (sum), a streaming copy and a triad (a = b + s·c) over arrays far larger than the caches,
// on one core and on all of them. Bytes counted are those the loop reads and writes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kDoubles = std::size_t(32) << 20; // 256 MiB per array

struct TArrays {
    std::vector<double> A = std::vector<double>(kDoubles, 1.0);
    std::vector<double> B = std::vector<double>(kDoubles, 2.0);
    std::vector<double> C = std::vector<double>(kDoubles, 3.0);
};

TArrays& Arrays()
{
    static TArrays arrays;
    return arrays;
}

// Runs Body(begin, end) over the arrays' halves, quarters... on Threads threads.
template <class F>
void Split(int Threads, F Body)
{
    std::vector<std::thread> others;
    const std::size_t part = kDoubles / std::size_t(Threads);
    for (int t = 1; t < Threads; ++t)
        others.emplace_back(Body, part * std::size_t(t), t + 1 == Threads ? kDoubles : part * std::size_t(t + 1));
    Body(0, part);
    for (std::thread& t : others)
        t.join();
}

void BM_StreamRead(benchmark::State& State)
{
    TArrays& a = Arrays();
    const int threads = int(State.range(0));
    std::vector<double> sums(std::size_t(threads), 0.0);
    for (auto _ : State) {
        Split(threads, [&](std::size_t Begin, std::size_t End) {
            double s = 0;
            for (std::size_t i = Begin; i < End; ++i)
                s += a.B[i];
            sums[Begin / (kDoubles / std::size_t(threads))] = s;
        });
        benchmark::DoNotOptimize(sums.data());
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(kDoubles * sizeof(double)));
}

void BM_StreamCopy(benchmark::State& State)
{
    TArrays& a = Arrays();
    for (auto _ : State) {
        Split(int(State.range(0)), [&](std::size_t Begin, std::size_t End) {
            std::copy(a.B.begin() + std::ptrdiff_t(Begin), a.B.begin() + std::ptrdiff_t(End),
                      a.A.begin() + std::ptrdiff_t(Begin));
        });
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(2 * kDoubles * sizeof(double)));
}

void BM_StreamTriad(benchmark::State& State)
{
    TArrays& a = Arrays();
    for (auto _ : State) {
        Split(int(State.range(0)), [&](std::size_t Begin, std::size_t End) {
            double* __restrict out = a.A.data();
            const double* __restrict b = a.B.data();
            const double* __restrict c = a.C.data();
            for (std::size_t i = Begin; i < End; ++i)
                out[i] = b[i] + 0.5 * c[i];
        });
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(3 * kDoubles * sizeof(double)));
}

const int kCores = std::max(1, int(std::thread::hardware_concurrency()));

BENCHMARK(BM_StreamRead)->Arg(1)->Arg(kCores)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamCopy)->Arg(1)->Arg(kCores)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamTriad)->Arg(1)->Arg(kCores)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
