// Appending host failure lines to the host component's error log from several threads at
// once, as the game connections do from their socket threads.

#include <benchmark/benchmark.h>

#include <string>

#include "host/core/Engine.h"

namespace {

void BM_ErrorLogAppend(benchmark::State& state) {
    const std::string line = "Reconnect to 127.0.0.1:9000 failed: connection refused\n";
    if (state.thread_index() == 0)
        Engine::ClearLogError();
    for (auto _ : state)
        Engine::AddContentToErrorLog(line);
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        Engine::ClearLogError();
}
BENCHMARK(BM_ErrorLogAppend)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
