// Whether an asset path was delivered by an update: every asset request asks it. The index
// with 10,000 recorded bundles, against a plain scan of the same list in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "delivery/UpdatedBundles.h"

namespace {

constexpr int kBundles = 10000;

std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (int i = 0; i < kBundles; ++i)
        paths.push_back("roles/controller/m_d_c_" + std::to_string(i));
    return paths;
}

// Half the queries hit (spread over the list), half miss.
std::vector<std::string> Queries() {
    std::vector<std::string> queries;
    for (int i = 0; i < 64; ++i)
        queries.push_back("roles/controller/m_d_c_" +
                          std::to_string(i % 2 ? i * 150 : kBundles + i));
    return queries;
}

void BM_UpdatedBundlesIndex(benchmark::State& state) {
    Core::UpdatedBundles bundles;
    bundles = Paths();
    const auto queries = Queries();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bundles.Contains(queries[i++ % queries.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdatedBundlesIndex);

void BM_UpdatedBundlesLinearScan(benchmark::State& state) {
    const auto paths = Paths();
    const auto queries = Queries();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& q = queries[i++ % queries.size()];
        benchmark::DoNotOptimize(std::find(paths.begin(), paths.end(), q) != paths.end());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdatedBundlesLinearScan);

}  // namespace
