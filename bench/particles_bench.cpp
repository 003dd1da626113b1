// A frame with 100 particle effects clipped to a scrolling panel (each with its clipper's
// repeated evaluation and a depth anchor following its widget) against the same scene with
// the effects left plain, in the same run: the gap is what the clipping and ordering cost.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/EffectUIDepthAnchor.h"
#include "effects/ParticleSystemClipper.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/support/TempDir.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"

namespace {

constexpr int kEffects = 100;
constexpr double kFrame = 1.0 / 30;

// The scene both benchmarks start from. Each builds its own, because the clipped one adds
// components that would otherwise burden the plain one. Members are destroyed in reverse order, so
// the player goes before the temporary folders it was given. The effects and icons are plain
// pointers that this struct does not free.
struct Environment {
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    std::vector<engine::GameObject*> effects;
    std::vector<toolkit::UISprite*> icons;

    Environment() {
        dir.Write("app/settings.json", "{}");
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = std::make_shared<engine::SteppedClock>();
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        engine::Screen::SetSize(1920, 1080);
        auto* root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
        root->SetManualWidth(1280);
        root->SetManualHeight(720);
        auto* panel =
            engine::GameObject::Create("List", root->transform())->AddComponent<toolkit::UIPanel>();
        panel->SetClipping(toolkit::UIPanel::Clipping::SoftClip);
        panel->SetBaseClipRegion({0, 0, 400, 600});
        auto* shader = engine::Asset::Make<engine::Shader>(
            "Particles/UIClip", std::vector<std::string>{"_WorldPanelRange", "_Clip"}, 3000);
        for (int i = 0; i < kEffects; ++i) {
            auto* icon = engine::GameObject::Create("Item" + std::to_string(i), panel->transform())
                             ->AddComponent<toolkit::UISprite>();
            // Items are stacked 60 units apart, from 0 down to -5940 for the last, far beyond the
            // clip region's largest number, 600.
            icon->transform()->SetLocalPosition({0, static_cast<float>(i) * -60, 0});
            auto* effect = engine::GameObject::Create("Fx", icon->transform());
            // All effects share one shader, but each has its own material, so values set on one
            // material do not reach the others.
            effect->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
                engine::MaterialRef(engine::Material::Create(shader)));
            effects.push_back(effect);
            icons.push_back(icon);
        }
        // Runs one frame here so that first-frame work stays out of the measured loops.
        player->Step(kFrame);
    }
};

void BM_PlainEffectsFrame(benchmark::State& state) {
    Environment env;
    for (auto _ : state)
        env.player->Step(kFrame);
}
BENCHMARK(BM_PlainEffectsFrame)->Unit(benchmark::kMicrosecond);

void BM_ClippedEffectsFrame(benchmark::State& state) {
    Environment env;
    for (int i = 0; i < kEffects; ++i) {
        env.effects[i]->AddComponent<ParticleSystemClipper>();
        // Effect i is anchored to icon i, which relies on the constructor pushing to both vectors
        // once per item in the same order.
        EffectUIDepthAnchor::AddAnchor(env.effects[i], env.icons[i], 1);
    }
    // The newly added components get their first frame before timing starts, so the loop measures
    // the repeated cost of clipping and ordering and not its setup.
    env.player->Step(kFrame);
    for (auto _ : state)
        env.player->Step(kFrame);
}
BENCHMARK(BM_ClippedEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
