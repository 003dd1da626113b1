// The per-frame tick pump over 10,000 registered ticks; reports the time per tick.

#include "host/core/Tick.h"
#include "host/core/TickManager.h"
#include "host/core/Timer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Solvane::Utils::Tick;
using Solvane::Utils::TickManager;
using Solvane::Utils::Timer;

class CountingTick : public Tick {
public:
    void Update(float delta) override { total += delta; }
    float total = 0.0f;
};

constexpr int kTicks = 10000;

void BM_TickPump(benchmark::State& state) {
    std::vector<std::unique_ptr<CountingTick>> ticks;
    for (int i = 0; i < kTicks; ++i)
        ticks.push_back(std::make_unique<CountingTick>());
    for (auto _ : state)
        TickManager::GetIns().Update(0.016f);
    benchmark::DoNotOptimize(ticks.front()->total);
    state.counters["per_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTicks,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickPump);

// Endless zero-delay timers, as the game connections use, each with one handler.
void BM_TimerPump(benchmark::State& state) {
    std::vector<std::unique_ptr<Timer>> timers;
    int fired = 0;
    for (int i = 0; i < kTicks; ++i) {
        timers.push_back(std::make_unique<Timer>(0.0f, 0));
        timers.back()->timerHandler.Add([&fired](float) { ++fired; });
    }
    for (auto _ : state)
        TickManager::GetIns().Update(0.016f);
    benchmark::DoNotOptimize(fired);
    state.counters["per_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTicks,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimerPump);

}  // namespace
