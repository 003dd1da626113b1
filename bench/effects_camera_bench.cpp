// A rendered frame of a scene of 100 drawn props with a planar mirror (its reflection pass
// draws the props again) and a projector shadow (its camera's pass), against the bare scene
// (the same objects with the effects switched off), in the same run. Counters: the record's
// passes and draws per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/FlatMirror.h"
#include "effects/SimpleShadowProjector.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/support/TempDir.h"

namespace {

// Measures how much a mirror and a projector shadow add to the time of one player frame. Both
// benchmarks share one lazily built environment, so they run on the same objects and differ just
// in whether the effect objects are active. A run first sets that state through SetEffects, then
// times frames and reads pass and draw counts from the render record. Because the state is shared,
// a run has to set the effects itself and cannot rely on what the previous run left.
constexpr int kProps = 100;

struct Environment {
    // Declared before the player so that it is destroyed after it; the player's folders lie inside
    // this directory.
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    std::vector<engine::GameObject*> effects;

    Environment() {
        dir.Write("app/settings.json", "{}");
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = std::make_shared<engine::SteppedClock>();
        options.loadFirstScene = false;
        player = engine::Player::Create(options);

        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 3, -10});

        auto* shader = engine::Asset::Make<engine::Shader>(
            "Bench/Prop", std::vector<std::string>{"_MainTex", "_Color"});
        auto* propMaterial = engine::Material::Create(shader);
        // Lays the props out in ten columns and ten rows: prop 57 stands at x = 7 - 5 = 2 and z =
        // 57 / 10 = 5.
        for (int i = 0; i < kProps; ++i) {
            auto* go = engine::GameObject::Create("prop" + std::to_string(i));
            go->transform()->SetPosition(
                {static_cast<float>(i % 10) - 5.0f, 0.5f, static_cast<float>(i / 10)});
            go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(propMaterial);
        }

        auto* water = engine::GameObject::Create("Water");
        // Switched off before the components are added, so the mirror has its camera assigned
        // before it is first activated.
        water->SetActive(false);
        auto* waterShader = engine::Asset::Make<engine::Shader>(
            "Bench/Mirror", std::vector<std::string>{"_ReflectionTex", "_ProjMatrix"});
        water->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            engine::Material::Create(waterShader));
        water->AddComponent<FlatMirror>()->mirrorCamera = camera;
        effects.push_back(water);

        // Gives the shadow a transform to follow; it has no renderer, so it adds no prop-like draw
        // to the counts.
        auto* hero = engine::GameObject::Create("Hero");
        auto* shadow = engine::GameObject::Create("Shadow");
        shadow->SetActive(false);
        auto* projector = shadow->AddComponent<engine::Projector>();
        projector->SetMaterial(engine::Material::Create(engine::Asset::Make<engine::Shader>(
            "Bench/Shadow", std::vector<std::string>{"_ShadowTex"})));
        shadow->AddComponent<SimpleShadowProjector>()->trfTarget = hero->transform();
        effects.push_back(shadow);
    }

    void SetEffects(bool on) {
        for (auto* go : effects)
            go->SetActive(on);
        player->Step(1.0 / 30);  // starts what was switched on
        // Drops the record of the switching frame, so measuring starts from an empty one.
        engine::RenderRecord::Clear();
    }
};

Environment& Env() {
    static Environment env;
    return env;
}

void RunFrames(benchmark::State& state, bool effectsOn) {
    Environment& env = Env();
    env.SetEffects(effectsOn);
    std::size_t passes = 0, draws = 0;
    for (auto _ : state) {
        env.player->Step(1.0 / 30);
        const engine::FrameRecord* frame = engine::RenderRecord::last();
        // Both counts are overwritten each frame, not summed, so the counters describe the last
        // frame; a frame without a record counts as zero.
        passes = frame ? frame->passes.size() : 0;
        draws = 0;
        if (frame)
            for (const auto& pass : frame->passes)
                draws += pass.draws.size();
        // The sizes are copied out before this. Clearing is timed in both variants alike.
        engine::RenderRecord::Clear();
    }
    state.counters["passes_per_frame"] = static_cast<double>(passes);
    state.counters["draws_per_frame"] = static_cast<double>(draws);
}

void BM_FrameBareScene(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_FrameBareScene)->UseRealTime();

void BM_FrameMirrorAndProjector(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_FrameMirrorAndProjector)->UseRealTime();

}  // namespace
