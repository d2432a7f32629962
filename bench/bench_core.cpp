// Hot paths of the foundation: term lookup (every screen text), wildcard matching (every search
// keystroke over every name) and number conversion (every value shown).

#include "Conversions.h"
#include "StringMatching.h"
#include "Translation.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace brisavent;

static void BM_TermForFromEnglish(benchmark::State& state)
{
    const QStringList terms{QStringLiteral("Building"), QStringLiteral("Continue"), QStringLiteral("Velocity 3"), QStringLiteral("not a term")};
    for (auto _ : state)
        for (const QString& t : terms)
            benchmark::DoNotOptimize(TTranslation::TermFor(t, 1, 2));
}
BENCHMARK(BM_TermForFromEnglish);

static void BM_TermForBackToEnglish(benchmark::State& state)
{
    const QString t = TTranslation::TermFor(QStringLiteral("Velocity 3"), 1, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(TTranslation::TermFor(t, 2, 1));
}
BENCHMARK(BM_TermForBackToEnglish);

static void BM_WildCardAdversarial(benchmark::State& state)
{
    // Stars between repeated letters against a long run of that letter: exponential without memo.
    QString pattern;
    for (int i = 0; i < 20; ++i)
        pattern += QStringLiteral("*a");
    pattern += QStringLiteral("b");
    const QString text(200, QLatin1Char('a'));
    for (auto _ : state)
        benchmark::DoNotOptimize(TStringMatching::WildCardMatch(pattern, text));
}
BENCHMARK(BM_WildCardAdversarial);

static void BM_WildCardTypicalSearch(benchmark::State& state)
{
    const QString pattern = QStringLiteral("FRA*");
    const QString name = QStringLiteral("Francois Dupont Engineering");
    for (auto _ : state)
        benchmark::DoNotOptimize(TStringMatching::WildCardMatchText(pattern, name));
}
BENCHMARK(BM_WildCardTypicalSearch);

static void BM_NumberRoundTrip(benchmark::State& state)
{
    double v = 138.88888888888889;
    for (auto _ : state) {
        const QString s = TConversions::Number2String(v, 5);
        benchmark::DoNotOptimize(TConversions::String2Number(s));
    }
}
BENCHMARK(BM_NumberRoundTrip);

BENCHMARK_MAIN();
