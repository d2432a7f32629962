// Sizing every range of a 1,000-range catalogue for one room by quantity: the Product step's
// worst case. The ranges cycle through the area models (square and rectangular length × width,
// slots with stepped and listed lengths, linear, fixed area).

#include "AppMetaData.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ProductSizing.h"

#include <benchmark/benchmark.h>

using namespace brisavent;

namespace {

struct TBenchCatalogue {
    std::unique_ptr<TAppMetaData> Meta = TAppMetaData::SetupMetaData();
    std::vector<std::unique_ptr<Cls_IndirectData>> Data;
    std::vector<std::unique_ptr<Cls_Product>> Products;
    std::vector<std::vector<const Cls_Product*>> Ranges;

    explicit TBenchCatalogue(int RangeCount)
    {
        for (int i = 0; i < RangeCount; ++i) {
            auto d = std::make_unique<Cls_IndirectData>();
            d->SetK(1.2);
            d->SetKp(2.5);
            d->SetK1(17 + i % 7);
            d->SetK2(52);
            d->SetK3(48);
            d->SetLengthStep(50);
            d->SetWidthStep(50);
            d->SetLengthIntern(-20);
            d->SetWidthIntern(-20);
            auto p = std::make_unique<Cls_Product>(0);
            p->SetLengthMin(150);
            p->SetLengthMax(1200);
            p->SetWidthMin(100);
            p->SetWidthMax(600);
            switch (i % 6) {
            case 0:
                p->SetCategory(3);
                [[fallthrough]];
            case 1:
                d->SetAkLengthWidth(2.6e-7);
                break;
            case 2:
                d->SetAkSlotLength(1.2e-5);
                p->SetSlotMin(1);
                p->SetSlotMax(8);
                break;
            case 3:
                d->SetAkSlotLength(1.2e-5);
                d->SetLengthAuto(QStringLiteral("600/900/1200/1500/1800"));
                p->SetSlotMin(1);
                p->SetSlotMax(4);
                break;
            case 4:
                d->SetAkLength(1 + i % 2);
                break;
            default:
                d->SetAk(0.03);
                break;
            }
            p->SetCalcData(d.get());
            Ranges.push_back({p.get()});
            Data.push_back(std::move(d));
            Products.push_back(std::move(p));
        }
    }
};

void BM_SizeCatalogueByQuantity(benchmark::State& State)
{
    TBenchCatalogue catalogue(1000);
    const TSizingRequest request{300, 35, false, 0.25};
    const int quantity = int(State.range(0));
    size_t rows = 0;
    for (auto _ : State) {
        rows = 0;
        for (const auto& range : catalogue.Ranges)
            rows += SizeByQuantity(range, request, quantity).size();
        benchmark::DoNotOptimize(rows);
    }
    State.counters["rows"] = double(rows);
}
BENCHMARK(BM_SizeCatalogueByQuantity)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
