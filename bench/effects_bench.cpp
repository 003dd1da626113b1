// A frame with both tutorial guide masks (the scene mask's two texture passes and quad, the
// grey overlay and the mask camera's pass) against the same scene's bare frame, in the same
// run: the gap is the masks' extra passes and their callbacks. The counter "record_entries"
// counts the frame record's passes, draws and immediate entries.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "assets/Scene.h"
#include "effects/GuideMaskEffect.h"
#include "effects/GuideSceneMaskEffect.h"
#include "effects/RenderTextureMgr.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/support/TempDir.h"
#include "toolkit/UICamera.h"

namespace {

constexpr int kSceneObjects = 200;
constexpr int kInterfaceObjects = 100;

struct Environment {
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    engine::GameObject* hero = nullptr;
    engine::GameObject* button = nullptr;

    Environment() {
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
        main->transform()->SetPosition({0, 0, -20});
        main->SetCullingMask(~(1 << 8));
        main->gameObject()->AddComponent<RenderTextureMgr>();
        auto* root = engine::GameObject::Create("UIRootPrefab");
        auto* cameraObject = engine::GameObject::Create("Camera", root->transform());
        auto* ui = cameraObject->AddComponent<engine::Camera>();
        ui->SetOrthographic(true);
        ui->SetOrthographicSize(1);
        ui->SetDepth(10);
        ui->SetNearClipPlane(-10);
        ui->SetFarClipPlane(10);
        ui->SetCullingMask(1 << 8);
        cameraObject->AddComponent<toolkit::UICamera>();
        scene->uiCamera2D = ui;
        for (int i = 0; i < kSceneObjects; ++i) {
            auto* go = engine::GameObject::Create("Prop" + std::to_string(i));
            go->transform()->SetPosition({static_cast<float>(i % 20) - 10, 0, 0});
            go->AddComponent<engine::MeshRenderer>()->SetLocalBounds(engine::Bounds({}, {1, 1, 1}));
        }
        for (int i = 0; i < kInterfaceObjects; ++i) {
            auto* go = engine::GameObject::Create("Widget" + std::to_string(i), root->transform());
            go->SetLayer(8);
            go->transform()->SetPosition({static_cast<float>(i % 10) * 0.1f - 0.5f, 0, 0});
            go->AddComponent<engine::MeshRenderer>()->SetLocalBounds(
                engine::Bounds({}, {0.1f, 0.1f, 0.1f}));
        }
        hero = engine::GameObject::Find("Prop0");
        button = engine::GameObject::Find("UIRootPrefab/Widget0");
        player->Step(1.0 / 30);
    }
};

double RecordEntries() {
    const engine::FrameRecord* frame = engine::RenderRecord::last();
    if (!frame)
        return 0;
    std::size_t n = frame->post.size();
    for (const auto& pass : frame->passes)
        n += 1 + pass.draws.size() + pass.immediate.size();
    return static_cast<double>(n);
}

void BM_BareSceneFrame(benchmark::State& state) {
    Environment env;
    for (auto _ : state)
        env.player->Step(1.0 / 30);
    state.counters["record_entries"] = RecordEntries();
}
BENCHMARK(BM_BareSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameWithBothGuideMasks(benchmark::State& state) {
    Environment env;
    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(env.hero, true);
    GuideMaskEffect::ApplyGuideMaskEffect({env.button}, true);
    env.player->Step(1.0 / 30);
    for (auto _ : state)
        env.player->Step(1.0 / 30);
    state.counters["record_entries"] = RecordEntries();
    GuideMaskEffect::StopGuideMaskEffect();
    GuideSceneMaskEffect::StopGuideSceneMaskEffect();
}
BENCHMARK(BM_FrameWithBothGuideMasks)->Unit(benchmark::kMicrosecond);

}  // namespace
