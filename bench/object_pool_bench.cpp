// ObjectPool get-and-return pairs from one thread and from eight at once.

#include "host/core/ObjectPool.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Record : Core::IClear {
    void Clear() override { text.clear(); }
    std::string text;
    int cmd = 0;
};

void BM_GetReturnPair(benchmark::State& state) {
    for (auto _ : state) {
        auto record = Core::ObjectPool::GetInstance<Record>();
        record->cmd = 1;
        benchmark::DoNotOptimize(record.get());
        // Moving the record gives it back before the next get, so each thread holds at most one
        // and one iteration is one pair.
        Core::ObjectPool::ReturnInstance(std::move(record));
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall-clock time also counts any waiting of the threads on each other.
BENCHMARK(BM_GetReturnPair)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
