// The script utilities' costs, each against its baseline in the same run:
// - 10,000 position tweens advanced by one frame of the player, against a plain loop that
//   sets the same transforms' positions to the same eased lerp;
// - EncryptUtil::md5file of a 64 MiB file, against Md5 of the same bytes in memory.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "host/core/Md5.h"
#include "host/script/EncryptUtil.h"
#include "tests/support/TempDir.h"
#include "tween/Tween.h"
#include "tween/Tweens.h"

namespace {

// Gives a benchmark its own player on a temporary directory, which is declared first so that it
// outlives the player. The tween pair moves equally many transforms to the same target, once
// through the player's frame and once in a bare loop. The hashing pair digests identical generated
// bytes, once from a file in this directory and once from memory. Setup stays outside the timed
// loops.
struct World {
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    World() {
        dir.Write("app/settings.json", "{}");
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = std::make_shared<engine::SteppedClock>();
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
    }
};

// The pointers are not owned by the vector, so callers keep the World alive while using them.
std::vector<engine::Transform*> MakeTransforms(int n) {
    std::vector<engine::Transform*> out;
    for (int i = 0; i < n; ++i)
        out.push_back(engine::GameObject::Create("T")->transform());
    return out;
}

void BM_PositionTweensOneFrame(benchmark::State& state) {
    World world;
    auto transforms = MakeTransforms(static_cast<int>(state.range(0)));
    // At 0.016 seconds a frame, a duration of 1e9 seconds takes about 62 billion frames.
    for (auto* t : transforms)  // long enough never to finish while measured
        tween::Tweens::DOMove(t, {10, 20, 30}, 1e9f);
    world.player->Step(0.016);  // the tweens take their start values
    for (auto _ : state)
        world.player->Step(0.016);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PositionTweensOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainLerpLoop(benchmark::State& state) {
    World world;
    auto transforms = MakeTransforms(static_cast<int>(state.range(0)));
    // Start positions are saved because the loop overwrites the live ones; each frame interpolates
    // from the start, not from the previous result.
    std::vector<engine::Vector3> from;
    for (auto* t : transforms)
        from.push_back(t->position());
    const engine::Vector3 to{10, 20, 30};
    float elapsed = 0;
    for (auto _ : state) {
        elapsed += 0.016f;
        float t = elapsed / 1e9f;
        // Eased once per frame and shared, since all transforms have the same progress.
        float e = tween::Tween::Ease(t);
        for (std::size_t i = 0; i < transforms.size(); ++i)
            transforms[i]->SetPosition(from[i] + (to - from[i]) * e);
        // Makes the compiler treat the written positions as observed, so the stores are kept.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLerpLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

constexpr std::size_t kFileBytes = 64u << 20;

// The fixed seed makes every call return the same bytes. Unsigned arithmetic wraps modulo 2^32,
// and the top byte is taken because the low bits of such a generator repeat quickly. The first
// step gives 3554416254, hence byte 0xD3.
std::string Filler() {
    std::string bytes(kFileBytes, '\0');
    std::uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

void BM_Md5File64MiB(benchmark::State& state) {
    World world;
    std::string path = world.dir.Write("persistent/big.bin", Filler());
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::Utilities::EncryptUtil::md5file(path));
    // The cast keeps the product in signed 64-bit arithmetic; one iteration counts 67,108,864
    // bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_Md5File64MiB)->Unit(benchmark::kMillisecond);

void BM_Md5InMemory64MiB(benchmark::State& state) {
    std::string bytes = Filler();
    // A view without a copy, so bytes must stay alive and unchanged during the loop.
    std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::Md5::ToHexLower(Core::Md5::Of(view)));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_Md5InMemory64MiB)->Unit(benchmark::kMillisecond);

}  // namespace
