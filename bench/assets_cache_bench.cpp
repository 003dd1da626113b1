// The asset cache and facade on hot paths, on bundles built by the packer: a counted lookup of
// a cached asset and its release, the facade's synchronous load of a cached template, a pooled
// instance taken and parked again, and a bundle open with its main asset against a plain read
// of the same bytes in the same run (the gap is the container's index and the decode); and
// the facade's load of a new instance from a cached template against a plain hash lookup of
// the template and an instantiate, each instance destroyed again the same way.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "engine/AssetBundle.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/ObjectTemplate.h"
#include "engine/Player.h"
#include "tests/support/TempDir.h"
#include "tools/pack/BundlePacker.h"

namespace {

using Core::AssetMgr;
using Core::Utilities::Resourcer;

// One player on temporary folders with a packaged template bundle, for the whole run.
struct Environment {
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    std::string bundleFile;

    Environment() {
        dir.Write("app/settings.json", R"({"targetFrameRate": 30})");
        // A template of a few objects, as interface panels and effects are.
        std::string objects;
        for (int i = 0; i < 8; ++i)
            objects += std::string(i ? "," : "") + R"({"name": "part)" + std::to_string(i) +
                       R"(", "transform": {"localPosition": [1, 2, 3]}})";
        dir.Write("src/bundle.json", R"({"name": "prefabs/hero"})");
        dir.Write("src/hero.template.json",
                  R"({"objects": [{"name": "hero", "children": [)" + objects + "]}]}");
        bundleFile = dir.str() + "/app/StreamingAssets/and/prefabs/hero.bundle";
        std::filesystem::create_directories(std::filesystem::path(bundleFile).parent_path());
        Solvane::Pack::PackReport report;
        Solvane::Pack::PackBundle(dir.path() / "src", bundleFile, report);

        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = std::make_shared<engine::SteppedClock>();
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        AssetConst::Reset();
        AssetMgr::useUpdate = true;
    }
};

Environment& Env() {
    static Environment* env = new Environment();
    return *env;
}

void BM_CacheHitAndRelease(benchmark::State& state) {
    Env();
    AssetMgr& cache = AssetMgr::instance();
    cache.GetAsset<engine::ObjectTemplate>("prefabs/hero");  // held for the run
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.GetAsset<engine::ObjectTemplate>("prefabs/hero"));
        cache.UnLoadAsset("prefabs/hero", true, 1);
    }
    state.SetItemsProcessed(state.iterations());
    cache.Clear();
}
BENCHMARK(BM_CacheHitAndRelease);

void BM_ResourcerCachedTemplate(benchmark::State& state) {
    Env();
    AssetMgr::instance().GetAsset<engine::ObjectTemplate>("prefabs/hero");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Resourcer::GetTemplate("Prefabs", "hero"));
        Resourcer::Recycle(std::string_view("prefabs/hero"));
    }
    state.SetItemsProcessed(state.iterations());
    AssetMgr::instance().Clear();
}
BENCHMARK(BM_ResourcerCachedTemplate);

void BM_PooledInstanceGetAndPark(benchmark::State& state) {
    Env();
    Resourcer::Recycle(Resourcer::Get("prefabs", "hero"));
    for (auto _ : state) {
        engine::GameObject* go = Resourcer::Get("prefabs", "hero");
        benchmark::DoNotOptimize(go);
        Resourcer::Recycle(go);
    }
    state.SetItemsProcessed(state.iterations());
    AssetMgr::instance().Clear();
    Env().player->Step(1.0 / 30);  // carries out the pool root's destruction
}
BENCHMARK(BM_PooledInstanceGetAndPark);

// Destroyed instances leave the scene at the end of a frame; a frame now and then, outside
// the timing, keeps the scene as small in both benchmarks.
void StepFrameEvery(benchmark::State& state, std::int64_t& made) {
    if (++made % 256 != 0)
        return;
    state.PauseTiming();
    Env().player->Step(1.0 / 30);
    state.ResumeTiming();
}

void BM_ResourcerCachedLoad(benchmark::State& state) {
    Env();
    AssetMgr::instance().GetAsset<engine::ObjectTemplate>("prefabs/hero");  // held for the run
    std::int64_t made = 0;
    for (auto _ : state) {
        engine::GameObject* go = Resourcer::GetPure("prefabs", "hero");
        benchmark::DoNotOptimize(go);
        Resourcer::Recycle(go, /*canPool=*/false, /*destroy=*/true);
        StepFrameEvery(state, made);
    }
    state.SetItemsProcessed(state.iterations());
    AssetMgr::instance().Clear();
    Env().player->Step(1.0 / 30);
}
BENCHMARK(BM_ResourcerCachedLoad);

void BM_HashLookupAndInstantiate(benchmark::State& state) {
    Env();
    auto* original = AssetMgr::instance().GetAsset<engine::ObjectTemplate>("prefabs/hero");
    const std::unordered_map<std::string, engine::ObjectTemplate*> templates = {
        {"prefabs/hero", original}};
    const std::string path = "prefabs/hero";
    std::int64_t made = 0;
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(templates.find(path)->second);
        benchmark::DoNotOptimize(go);
        engine::Object::Destroy(go);
        StepFrameEvery(state, made);
    }
    state.SetItemsProcessed(state.iterations());
    AssetMgr::instance().Clear();
    Env().player->Step(1.0 / 30);
}
BENCHMARK(BM_HashLookupAndInstantiate);

void BM_BundleOpenAndMainAsset(benchmark::State& state) {
    Env();
    for (auto _ : state) {
        auto bundle = engine::AssetBundle::LoadFromFile(Env().bundleFile);
        benchmark::DoNotOptimize(bundle->LoadAsset<engine::ObjectTemplate>("hero"));
        bundle->Unload(true);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(
                                                     std::filesystem::file_size(Env().bundleFile)));
}
BENCHMARK(BM_BundleOpenAndMainAsset);

void BM_PlainReadOfTheSameBytes(benchmark::State& state) {
    Env();
    const auto size = std::filesystem::file_size(Env().bundleFile);
    std::string bytes(size, '\0');
    for (auto _ : state) {
        std::ifstream in(Env().bundleFile, std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_PlainReadOfTheSameBytes);

}  // namespace
