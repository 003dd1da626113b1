// The per-frame tick pump over 10,000 registered ticks beside a plain loop calling the same
// ticks' updates; reports the time per tick.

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

// The baseline: the same ticks' updates from a plain loop over a vector, last first as the
// pump walks, without the pump's validity and pause checks.
void BM_PlainLoopOverTheSameTicks(benchmark::State& state) {
    std::vector<std::unique_ptr<CountingTick>> ticks;
    std::vector<Tick*> plain;
    for (int i = 0; i < kTicks; ++i) {
        ticks.push_back(std::make_unique<CountingTick>());
        plain.push_back(ticks.back().get());
    }
    for (auto _ : state) {
        for (std::size_t i = plain.size(); i-- > 0;)
            plain[i]->Update(0.016f);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(ticks.front()->total);
    state.counters["per_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTicks,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoopOverTheSameTicks);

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
