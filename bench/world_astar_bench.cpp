// Path finding on 512 x 512 maps: the host's AStar::FindPath (straight-line shortcut,
// sorted open list, compression, smoothing) side by side with a textbook A* on the same
// fixed query sets. Counters per map: queries per second, share of queries with a path,
// expansions, and memory per query, both as heap growth measured by counting every
// allocation and as the search's own node storage.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "bench/world_bench_maps.h"
#include "bench/world_textbook_astar.h"
#include "world/AStar.h"

namespace {

// Live heap bytes and the highest level since the last reset, for the whole program.
struct HeapMeter {
    std::size_t live = 0;
    std::size_t peak = 0;
    std::size_t allocations = 0;
} heap;

void* Allocate(std::size_t size, std::size_t alignment) {
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    heap.live += malloc_usable_size(p);
    heap.peak = std::max(heap.peak, heap.live);
    ++heap.allocations;
    return p;
}

void Release(void* p) {
    if (!p)
        return;
    heap.live -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n, 0);
}
void* operator new[](std::size_t n) {
    return Allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return Allocate(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return Allocate(n, std::size_t(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}

namespace {

using Solvane::Scene::AStar;
using Solvane::Scene::AStarNode;
using world_bench::BenchMap;
using world_bench::MapKind;
using world_bench::Query;

struct Footprint {
    double found = 0;
    double expansions = 0;
    double heapPeak = 0;     // mean peak heap growth per query
    double heapPeakMax = 0;  // largest peak heap growth of one query
    double allocations = 0;
    double nodeBytes = 0;
};

// Runs every query once while metering the heap around each; `run` answers whether the
// query found a path and adds its expansions and node storage.
template <class Run>
Footprint Measure(const std::vector<Query>& queries, Run run) {
    Footprint total;
    for (const Query& q : queries) {
        const std::size_t base = heap.live;
        const std::size_t allocations = heap.allocations;
        heap.peak = base;
        std::int32_t expansions = 0;
        std::size_t nodeBytes = 0;
        total.found += run(q, expansions, nodeBytes) ? 1 : 0;
        const double growth = double(heap.peak - base);
        total.heapPeak += growth;
        total.heapPeakMax = std::max(total.heapPeakMax, growth);
        total.allocations += double(heap.allocations - allocations);
        total.expansions += expansions;
        total.nodeBytes += double(nodeBytes);
    }
    const double n = double(queries.size());
    total.found /= n;
    total.expansions /= n;
    total.heapPeak /= n;
    total.allocations /= n;
    total.nodeBytes /= n;
    return total;
}

void Report(benchmark::State& state, std::size_t queries, const Footprint& f) {
    state.counters["queries/s"] = benchmark::Counter(double(queries) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.counters["found"] = f.found;
    state.counters["expanded/q"] = f.expansions;
    state.counters["heap_peak_B/q"] = f.heapPeak;
    state.counters["heap_peak_max_B"] = f.heapPeakMax;
    state.counters["allocs/q"] = f.allocations;
    state.counters["node_B/q"] = f.nodeBytes;
}

void HostAStar(benchmark::State& state, MapKind kind) {
    const BenchMap& map = world_bench::GetMap(kind);
    AStar astar(map.grid.get());
    std::vector<glm::vec2> path;  // reused, as the terrain service reuses its own
    auto run = [&](const Query& q, std::int32_t& expansions, std::size_t& nodeBytes) {
        const bool found = astar.FindPath(q.from.x, q.from.y, q.to.x, q.to.y, path);
        const auto& stats = astar.LastStats();
        expansions = stats.expansions;
        // The close table, the records, the list of close-table entries set, and the open
        // list's entries at their peak.
        if (stats.searched)
            nodeBytes = std::size_t(map.grid->gridWidth()) * std::size_t(map.grid->gridHeight()) +
                        std::size_t(stats.records) * sizeof(AStarNode) +
                        std::size_t(stats.marked) * sizeof(std::uint32_t) +
                        std::size_t(stats.peakOpen) * sizeof(std::int32_t);
        return found;
    };
    Measure(map.queries, run);  // warm-up: the close table and search storage are made once
    const Footprint footprint = Measure(map.queries, run);
    for (auto _ : state)
        for (const Query& q : map.queries)
            benchmark::DoNotOptimize(astar.FindPath(q.from.x, q.from.y, q.to.x, q.to.y, path));
    Report(state, map.queries.size(), footprint);
    state.counters["retained_B"] = double(astar.StorageBytes());
}

void TextbookAStar(benchmark::State& state, MapKind kind) {
    const BenchMap& map = world_bench::GetMap(kind);
    auto run = [&](const Query& q, std::int32_t& expansions, std::size_t& nodeBytes) {
        auto result = world_bench::TextbookAStar(*map.grid, q.from.x, q.from.y, q.to.x, q.to.y);
        expansions = result.expansions;
        nodeBytes = result.storageBytes;
        return !result.cells.empty();
    };
    const Footprint footprint = Measure(map.queries, run);
    for (auto _ : state)
        for (const Query& q : map.queries)
            benchmark::DoNotOptimize(
                world_bench::TextbookAStar(*map.grid, q.from.x, q.from.y, q.to.x, q.to.y));
    Report(state, map.queries.size(), footprint);
    state.counters["retained_B"] = 0;
}

BENCHMARK_CAPTURE(HostAStar, open, MapKind::Open)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextbookAStar, open, MapKind::Open)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostAStar, random20, MapKind::Random20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextbookAStar, random20, MapKind::Random20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostAStar, maze, MapKind::Maze)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextbookAStar, maze, MapKind::Maze)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostAStar, rooms, MapKind::Rooms)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextbookAStar, rooms, MapKind::Rooms)->Unit(benchmark::kMillisecond);

}  // namespace
