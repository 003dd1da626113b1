// The pooled vertex list beside std::vector for the same work: filling 1,000 vertices and
// emptying them with the storage kept, resetting them, and the shared power-of-two copy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/Vector.h"
#include "ui/BufferedList.h"

namespace {

using engine::Vector3;

Vector3 VertexAt(int i) {
    return {float(i), float(i) * 0.5f, 1.0f};
}

void BM_BufferedListFill(benchmark::State& state) {
    const int n = int(state.range(0));
    BufferedList<Vector3> list;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            list.Add(VertexAt(i));
        }
        benchmark::DoNotOptimize(list.ToArray().data());
        list.Clear();
    }
}

void BM_VectorFill(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<Vector3> list;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            list.push_back(VertexAt(i));
        }
        benchmark::DoNotOptimize(list.data());
        list.clear();
    }
}

// Reset the elements to zero and take the count back (the list's own Clear, then a Shift that
// only moves the count).
void BM_BufferedListClear(benchmark::State& state) {
    const int n = int(state.range(0));
    BufferedList<Vector3> list;
    for (int i = 0; i < n; ++i) {
        list.Add(VertexAt(i));
    }
    for (auto _ : state) {
        list.Clear();
        list.Shift(0, n);
        benchmark::DoNotOptimize(list.ToArray().data());
    }
}

void BM_VectorClear(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<Vector3> list(n);
    for (auto _ : state) {
        list.clear();
        list.resize(n);
        benchmark::DoNotOptimize(list.data());
    }
}

void BM_BufferedListToApproximateArray(benchmark::State& state) {
    const int n = int(state.range(0));
    BufferedList<Vector3> list;
    for (int i = 0; i < n; ++i) {
        list.Add(VertexAt(i));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.ToApproximateArray().data());
    }
}

// The same copy into a reused array of the next power of two, its tail zeroed.
void BM_VectorCopyToPowerOfTwo(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<Vector3> source;
    for (int i = 0; i < n; ++i) {
        source.push_back(VertexAt(i));
    }
    std::vector<Vector3> target(std::bit_ceil(unsigned(n)));
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), target.begin());
        std::fill(target.begin() + n, target.end(), Vector3());
        benchmark::DoNotOptimize(target.data());
    }
}

BENCHMARK(BM_BufferedListFill)->Arg(1000);
BENCHMARK(BM_VectorFill)->Arg(1000);
BENCHMARK(BM_BufferedListClear)->Arg(1000);
BENCHMARK(BM_VectorClear)->Arg(1000);
BENCHMARK(BM_BufferedListToApproximateArray)->Arg(1000);
BENCHMARK(BM_VectorCopyToPowerOfTwo)->Arg(1000);

}  // namespace
