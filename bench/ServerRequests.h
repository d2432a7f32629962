#pragma once
// The requests the server benchmarks time, on a kept-alive client: products by identity (chosen at
// random among 1..Products, from Seed on), and the whole product table.

#include "BackendServer.h"

#include <httplib.h>

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace brisavent::backend::bench {

inline const httplib::Headers& KeyHeader()
{
    static const httplib::Headers headers = {{"X-DreamFactory-API-Key", DefaultApiKey().toStdString()}};
    return headers;
}

// A GET that must succeed; false (the benchmark stopped with an error) when it does not.
inline bool Fetch(benchmark::State& State, httplib::Client& Client, const std::string& Path, std::string& Body)
{
    const auto res = Client.Get(Path.c_str(), KeyHeader());
    if (!res || res->status != 200) {
        State.SkipWithError("request failed");
        return false;
    }
    Body = std::move(res->body);
    return true;
}

inline void GetProductsById(benchmark::State& State, httplib::Client& Client, int Products, unsigned Seed = 42)
{
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int> id(1, Products);
    std::string body;
    for (auto _ : State) {
        const std::string path = "/api/v2/products/_table/Tbl_Product?fields=*&filter=%28Fld_ID%3D" + std::to_string(id(random)) +
                                 "%29&accept=application/xml";
        if (!Fetch(State, Client, path, body))
            break;
        benchmark::DoNotOptimize(body.data());
    }
    State.SetItemsProcessed(State.iterations());
}

inline void GetWholeProductTable(benchmark::State& State, httplib::Client& Client)
{
    std::string body;
    for (auto _ : State) {
        if (!Fetch(State, Client, "/api/v2/products/_table/Tbl_Product?fields=*&accept=application/xml", body))
            break;
        State.SetBytesProcessed(State.bytes_processed() + std::int64_t(body.size()));
    }
    State.SetItemsProcessed(State.iterations());
}

} // namespace brisavent::backend::bench
