#pragma once
// A player on temporary folders with a stepped clock and the scene the effects expect: the
// scene root component, the main camera (tagged, with the shared screen textures) and the
// interface root "UIRootPrefab" with its camera "Camera" (an orthographic camera and the
// toolkit's event camera). The effects' shaders are loaded as loose shaders by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/Scene.h"
#include "effects/CameraPostRender.h"
#include "effects/RenderTextureMgr.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/Shader.h"
#include "tests/support/TempDir.h"
#include "toolkit/UICamera.h"

namespace effects_testing {

using Lines = std::vector<std::string>;

class EffectsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        engine::Application::Reset();
        dir.Write("app/settings.json",
                  R"({"layers": {"0": "Default", "5": "UnActiveUI", "8": "UI", "22": "Guide"}})");
        clock = std::make_shared<engine::SteppedClock>();
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = clock;
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        ASSERT_TRUE(player);
        engine::Screen::SetSize(1001, 601);
        Core::Scene::ResetDisableTouch();
        engine::GL::Reset();
        engine::RenderRecord::Clear();
        for (const char* name :
             {"Custom/UIGrayMask", "DepthOnly", "Shader/MaskWithCutoutTex", "Plane/NozTest"})
            engine::Asset::Make<engine::Shader>(name, std::vector<std::string>{"_MainTex"});
    }

    void TearDown() override {
        player.reset();
        Core::Scene::ResetDisableTouch();
        engine::Clock::Install(nullptr);
        engine::Application::Reset();
        engine::Log::Reset();
    }

    // The scene root, the main camera at z -10 and the interface camera at the origin.
    void BuildScene() {
        scene = engine::GameObject::Create("Scene")->AddComponent<Core::Scene>();
        mainCamera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        mainCamera->gameObject()->SetTag("MainCamera");
        mainCamera->transform()->SetPosition({0, 0, -10});
        mainCamera->SetCullingMask(~(1 << 8));
        textures = mainCamera->gameObject()->AddComponent<RenderTextureMgr>();
        auto* root = engine::GameObject::Create("UIRootPrefab");
        auto* cameraObject = engine::GameObject::Create("Camera", root->transform());
        cameraObject->SetLayer(8);
        uiCamera = cameraObject->AddComponent<engine::Camera>();
        uiCamera->SetOrthographic(true);
        uiCamera->SetOrthographicSize(1);
        uiCamera->SetDepth(10);
        uiCamera->SetNearClipPlane(-10);
        uiCamera->SetFarClipPlane(10);
        uiCamera->SetCullingMask(1 << 8);
        uiCamera->SetClearFlags(engine::CameraClearFlags::Depth);
        uiEvents = cameraObject->AddComponent<toolkit::UICamera>();
        scene->uiCamera2D = uiCamera;
        Core::Scene::ResetDisableTouch();
    }

    const engine::FrameRecord& Frame(double dt = 0.1) {
        player->Step(dt);
        return *engine::RenderRecord::last();
    }

    testing_support::TempDir dir;
    std::shared_ptr<engine::SteppedClock> clock;
    std::unique_ptr<engine::Player> player;
    Core::Scene* scene = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Camera* uiCamera = nullptr;
    toolkit::UICamera* uiEvents = nullptr;
    RenderTextureMgr* textures = nullptr;
};

}  // namespace effects_testing
