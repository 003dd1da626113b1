// Rendered frames (Player::Step) of one scene, the bare frame against the same scene with
// visual effects switched on, in the same run:
// - both tutorial guide masks (the scene mask's two texture passes and quad, the grey overlay
//   and the mask camera's pass);
// - a planar mirror seen by the main camera (a reflection pass for every camera drawing the
//   water, drawing the props again) and a projector shadow (its camera's pass of the hero);
// - everything at once: the mirror, the projector, both masks and 100 particle effects clipped
//   by a soft-clip interface panel, each kept at its icon's render queue by a depth anchor.
// The scene: 200 props, 100 interface widgets and a scrolling panel of 100 icons; the effect
// objects exist in every frame and stay inactive where they are off. Counters give the frame
// record's size: passes, draws and immediate entries per frame, and "record_entries" (passes,
// draws and immediate entries together).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/Scene.h"
#include "effects/EffectUIDepthAnchor.h"
#include "effects/FlatMirror.h"
#include "effects/GuideMaskEffect.h"
#include "effects/GuideSceneMaskEffect.h"
#include "effects/ParticleSystemClipper.h"
#include "effects/PlanarReflection.h"
#include "effects/RenderTextureMgr.h"
#include "effects/SimpleShadowProjector.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/support/TempDir.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"

namespace {

constexpr int kSceneObjects = 200;
constexpr int kInterfaceObjects = 100;
constexpr int kClippedEffects = 100;
constexpr int kInterfaceLayer = 8;
constexpr int kHeroLayer = 9;  // the shadow's only caster
constexpr double kFrame = 1.0 / 30;

struct Effects {
    bool masks = false;
    bool mirrorAndProjector = false;
    bool clippedParticles = false;
};

void ResetRenderState() {
    engine::RenderRecord::Clear();
    engine::GL::Reset();
    engine::QualitySettings::Reset();
    engine::RenderTexture::ClearPool();
    PlanarReflection::s_InsideRendering = false;
    Core::Scene::ResetDisableTouch();
}

struct Environment {
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    engine::GameObject* hero = nullptr;
    engine::GameObject* button = nullptr;
    std::vector<engine::GameObject*> mirrorAndProjector;
    SimpleShadowProjector* shadowProjector = nullptr;
    std::vector<engine::GameObject*> particles;
    bool masksOn = false;

    Environment() {
        engine::Application::Reset();
        ResetRenderState();
        dir.Write("app/settings.json", R"({"layers": {"5": "UnActiveUI", "8": "UI"}})");
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = std::make_shared<engine::SteppedClock>();
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        engine::Screen::SetSize(1280, 720);
        for (const char* name :
             {"Custom/UIGrayMask", "DepthOnly", "Shader/MaskWithCutoutTex", "Plane/NozTest"})
            engine::Asset::Make<engine::Shader>(name, std::vector<std::string>{"_MainTex"});
        auto* scene = engine::GameObject::Create("Scene")->AddComponent<Core::Scene>();
        auto* main = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        main->gameObject()->SetTag("MainCamera");
        main->transform()->SetPosition({0, 3, -20});
        main->SetCullingMask(~(1 << kInterfaceLayer));
        main->gameObject()->AddComponent<RenderTextureMgr>();

        auto* root = engine::GameObject::Create("UIRootPrefab");
        auto* uiRoot = root->AddComponent<toolkit::UIRoot>();
        uiRoot->SetManualWidth(1280);
        uiRoot->SetManualHeight(720);
        auto* cameraObject = engine::GameObject::Create("Camera", root->transform());
        cameraObject->SetLayer(kInterfaceLayer);
        auto* ui = cameraObject->AddComponent<engine::Camera>();
        ui->SetOrthographic(true);
        ui->SetOrthographicSize(1);
        ui->SetDepth(10);
        ui->SetNearClipPlane(-10);
        ui->SetFarClipPlane(10);
        ui->SetCullingMask(1 << kInterfaceLayer);
        ui->SetClearFlags(engine::CameraClearFlags::Depth);
        cameraObject->AddComponent<toolkit::UICamera>();
        scene->uiCamera2D = ui;

        auto* propShader = engine::Asset::Make<engine::Shader>(
            "Bench/Prop", std::vector<std::string>{"_MainTex", "_Color"});
        auto* propMaterial = engine::Material::Create(propShader);
        for (int i = 0; i < kSceneObjects; ++i) {
            auto* go = engine::GameObject::Create("Prop" + std::to_string(i));
            go->transform()->SetPosition(
                {static_cast<float>(i % 20) - 10, 0.5f, static_cast<float>(i / 20)});
            auto* r = go->AddComponent<engine::MeshRenderer>();
            r->SetLocalBounds(engine::Bounds({}, {1, 1, 1}));
            r->SetSharedMaterial(propMaterial);
        }
        for (int i = 0; i < kInterfaceObjects; ++i) {
            auto* go = engine::GameObject::Create("Widget" + std::to_string(i), root->transform());
            go->SetLayer(kInterfaceLayer);
            go->transform()->SetLocalPosition({static_cast<float>(i % 10) * 10 - 50, 0, 0});
            go->AddComponent<engine::MeshRenderer>()->SetLocalBounds(
                engine::Bounds({}, {10, 10, 10}));
        }
        hero = engine::GameObject::Find("Prop0");
        hero->SetLayer(kHeroLayer);
        button = engine::GameObject::Find("UIRootPrefab/Widget0");

        BuildMirrorAndProjector(main);
        BuildClippedParticles(root->transform());
        player->Step(kFrame);
    }

    ~Environment() {
        if (masksOn) {
            GuideMaskEffect::StopGuideMaskEffect();
            GuideSceneMaskEffect::StopGuideSceneMaskEffect();
        }
        player.reset();
        ResetRenderState();
        engine::Clock::Install(nullptr);
        engine::Application::Reset();
    }

    // A water surface reflecting what the main camera sees, and the hero's projector shadow.
    void BuildMirrorAndProjector(engine::Camera* viewer) {
        auto* water = engine::GameObject::Create("Water");
        water->SetActive(false);
        water->SetLayer(PlanarReflection::kNeverReflectedLayer);
        auto* waterShader = engine::Asset::Make<engine::Shader>(
            "Bench/Mirror", std::vector<std::string>{"_ReflectionTex", "_ProjMatrix"});
        auto* surface = water->AddComponent<engine::MeshRenderer>();
        surface->SetLocalBounds(engine::Bounds({}, {40, 0.1f, 40}));
        surface->SetSharedMaterial(engine::Material::Create(waterShader));
        auto* mirror = water->AddComponent<FlatMirror>();
        mirror->mirrorCamera = viewer;
        mirror->m_ReflectLayers = ~(1 << kInterfaceLayer);
        mirrorAndProjector.push_back(water);

        auto* shadow = engine::GameObject::Create("Shadow");
        shadow->SetActive(false);
        auto* projector = shadow->AddComponent<engine::Projector>();
        projector->SetMaterial(engine::Material::Create(engine::Asset::Make<engine::Shader>(
            "Bench/Shadow", std::vector<std::string>{"_ShadowTex"})));
        shadowProjector = shadow->AddComponent<SimpleShadowProjector>();
        shadowProjector->trfTarget = hero->transform();
        mirrorAndProjector.push_back(shadow);
    }

    // A soft-clip scrolling panel of icons on the interface root; each icon carries a particle
    // effect clipped by the panel and anchored one queue above the icon's draw call.
    void BuildClippedParticles(engine::Transform* root) {
        auto* panelObject = engine::GameObject::Create("ScrollPanel", root);
        panelObject->SetLayer(kInterfaceLayer);
        auto* panel = panelObject->AddComponent<toolkit::UIPanel>();
        panel->SetClipping(toolkit::UIPanel::Clipping::SoftClip);
        panel->SetBaseClipRegion({0, 0, 400, 200});
        auto* particleShader = engine::Asset::Make<engine::Shader>(
            "Particles/UIClip", std::vector<std::string>{"_WorldPanelRange", "_Clip"}, 3000);
        for (int i = 0; i < kClippedEffects; ++i) {
            auto* icon = engine::GameObject::Create("Icon" + std::to_string(i), panel->transform())
                             ->AddComponent<toolkit::UISprite>();
            icon->gameObject()->SetLayer(kInterfaceLayer);
            icon->transform()->SetLocalPosition(
                {static_cast<float>(i % 10) * 40 - 180, static_cast<float>(i / 10) * 40 - 180, 0});
            auto* effect = engine::GameObject::Create("Spark", icon->transform());
            effect->SetLayer(kInterfaceLayer);
            effect->SetActive(false);
            auto* r = effect->AddComponent<engine::MeshRenderer>();
            r->SetLocalBounds(engine::Bounds({}, {20, 20, 20}));
            r->SetSharedMaterial(engine::MaterialRef(engine::Material::Create(particleShader)));
            effect->AddComponent<ParticleSystemClipper>();
            EffectUIDepthAnchor::AddAnchor(effect, icon, 1);
            particles.push_back(effect);
        }
    }

    // Switches the effects on, then runs a second of frames so that the clippers' first
    // evaluation and the anchors' queues have been applied before measuring.
    void SwitchOn(const Effects& effects) {
        if (effects.mirrorAndProjector) {
            for (auto* go : mirrorAndProjector)
                go->SetActive(true);
            shadowProjector->SetCullingMask(1 << kHeroLayer);
        }
        if (effects.clippedParticles)
            for (auto* go : particles)
                go->SetActive(true);
        if (effects.masks) {
            GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(hero, true);
            GuideMaskEffect::ApplyGuideMaskEffect({button}, true);
            masksOn = true;
        }
        for (int i = 0; i < 30; ++i)
            player->Step(kFrame);
    }
};

void RecordSize(benchmark::State& state) {
    std::size_t passes = 0, draws = 0, immediate = 0;
    if (const engine::FrameRecord* frame = engine::RenderRecord::last()) {
        passes = frame->passes.size();
        immediate = frame->post.size();
        for (const auto& pass : frame->passes) {
            draws += pass.draws.size();
            immediate += pass.immediate.size();
        }
    }
    state.counters["passes_per_frame"] = static_cast<double>(passes);
    state.counters["draws_per_frame"] = static_cast<double>(draws);
    state.counters["immediate_per_frame"] = static_cast<double>(immediate);
    state.counters["record_entries"] = static_cast<double>(passes + draws + immediate);
}

void RunFrames(benchmark::State& state, const Effects& effects) {
    Environment env;
    env.SwitchOn(effects);
    for (auto _ : state)
        env.player->Step(kFrame);
    RecordSize(state);
}

void BM_BareSceneFrame(benchmark::State& state) {
    RunFrames(state, {});
}
BENCHMARK(BM_BareSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameWithBothGuideMasks(benchmark::State& state) {
    RunFrames(state, {.masks = true});
}
BENCHMARK(BM_FrameWithBothGuideMasks)->Unit(benchmark::kMicrosecond);

void BM_FrameMirrorAndProjector(benchmark::State& state) {
    RunFrames(state, {.mirrorAndProjector = true});
}
BENCHMARK(BM_FrameMirrorAndProjector)->Unit(benchmark::kMicrosecond);

void BM_FrameWith100ClippedEffects(benchmark::State& state) {
    RunFrames(state, {.clippedParticles = true});
}
BENCHMARK(BM_FrameWith100ClippedEffects)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAllEffects(benchmark::State& state) {
    RunFrames(state, {.masks = true, .mirrorAndProjector = true, .clippedParticles = true});
}
BENCHMARK(BM_FrameWithAllEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
