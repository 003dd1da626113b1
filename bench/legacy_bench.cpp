// The alternative framework's hot paths, each beside its baseline in the same run: path keys
// over 10,000 paths against plain FNV-1 over the same UTF-8 bytes (the gap is the UTF-16
// conversion and the per-unit case mapping), and 1,000 asynchronous loads completed through
// the budgeted queue (frames taken, worst frame) against 1,000 synchronous loads.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Player.h"
#include "engine/TextAsset.h"
#include "legacy/ResourceDataManager.h"
#include "legacy/ResourceHash.h"
#include "legacy/ResourceMainfest.h"
#include "legacy/ResourceManager.h"
#include "tests/support/TempDir.h"

namespace {

using GameResource::ResourceHash;
using GameResource::ResourceManager;

std::vector<std::string> Paths(int count) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        paths.push_back("Prefabs\\Characters/Hero_" + std::to_string(i) + "/Body" +
                        (i % 3 ? "" : "_LOD1"));
    return paths;
}

void BM_FNVHashForPath(benchmark::State& state) {
    const auto paths = Paths(10000);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const std::string& path : paths)
            sum += ResourceHash::FNVHashForPath(std::string_view(path));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FNVHashForPath)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Fnv1OverUtf8Bytes(benchmark::State& state) {
    const auto paths = Paths(10000);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const std::string& path : paths) {
            std::uint64_t key = ResourceHash::kOffsetBasis;
            for (unsigned char c : path) {
                key *= ResourceHash::kPrime;
                key ^= c;
            }
            sum += key;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Fnv1OverUtf8Bytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One player on temporary folders with 1,000 texts in the built-in resource store, on the
// system clock, so the frame budget is real time.
struct Environment {
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    std::vector<std::string> paths;

    Environment() {
        dir.Write("app/settings.json", R"({"targetFrameRate": 30})");
        for (int i = 0; i < 1000; ++i) {
            paths.push_back("Texts/t" + std::to_string(i));
            dir.Write("app/Resources/" + paths.back() + ".txt", "text " + std::to_string(i));
        }
        engine::Clock::Install(nullptr);
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
    }
    // The managers outlive this object; they let go of their records while the engine lives.
    ~Environment() {
        if (GameResource::ResourceDataManager::HasInstance())
            GameResource::ResourceDataManager::Instance().UnInit();
    }
    // Returns every reference and sweeps, so the next round loads anew.
    static void Release(const std::vector<engine::Asset*>& assets) {
        for (engine::Asset* asset : assets)
            ResourceManager::Unload(asset);
        GameResource::ResourceDataManager::Instance().UnloadUnusedAssets();
    }
};

Environment& Env() {
    static Environment env;
    return env;
}

void BM_LoadAsyncUnderBudget(benchmark::State& state) {
    Environment& env = Env();
    double frames = 0, worstMs = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<GameResource::ResourceLoadHandle>> handles;
        handles.reserve(env.paths.size());
        for (const std::string& path : env.paths)
            handles.push_back(ResourceManager::LoadAsync<engine::TextAsset>(
                path, GameResource::LoadingPriority::Normal));
        int stepped = 0;
        while (
            !std::all_of(handles.begin(), handles.end(), [](const auto& h) { return h->isDone; })) {
            const auto start = std::chrono::steady_clock::now();
            env.player->Step(0);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            worstMs = std::max(worstMs, ms);
            ++stepped;
        }
        frames = stepped;
        state.PauseTiming();
        std::vector<engine::Asset*> assets;
        for (auto& handle : handles)
            assets.push_back(handle->TakeAsset());
        Environment::Release(assets);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["worst_frame_ms"] = worstMs;
}
BENCHMARK(BM_LoadAsyncUnderBudget)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSync(benchmark::State& state) {
    Environment& env = Env();
    for (auto _ : state) {
        std::vector<engine::Asset*> assets;
        assets.reserve(env.paths.size());
        for (const std::string& path : env.paths)
            assets.push_back(ResourceManager::Load<engine::TextAsset>(path));
        benchmark::DoNotOptimize(assets.data());
        state.PauseTiming();
        Environment::Release(assets);
        state.ResumeTiming();
    }
    state.counters["frames"] = 1;
}
BENCHMARK(BM_LoadSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
