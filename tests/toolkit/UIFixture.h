#pragma once
// A player with an interface: a root (1280 × 720 design, so one interface unit is one pixel
// on the 1280 × 720 screen), a 2D event camera under it drawing and receiving layer 8, and a
// panel. Widgets at interface position (x, y) sit under screen point (640 + x, 360 + y).

#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "tests/engine/EngineFixture.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"

namespace toolkit_testing {

inline constexpr int kUILayer = 8;

class UIFixture : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        toolkit::UICamera::ResetInputState();
        toolkit::UICamera::ClearInputCallbacks();
        Start();
        BuildInterface();
    }
    void BuildInterface() {
        engine::Screen::SetSize(1280, 720);
        root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
        root->gameObject()->SetLayer(kUILayer);
        auto* camObject = engine::GameObject::Create("Camera", root->transform());
        camObject->SetLayer(kUILayer);
        camera = camObject->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1);
        camera->SetNearClipPlane(-10);
        camera->SetFarClipPlane(10);
        camera->SetCullingMask(1 << kUILayer);
        camera->SetClearFlags(engine::CameraClearFlags::Depth);
        eventCamera = camObject->AddComponent<toolkit::UICamera>();
        eventCamera->SetEventReceiverMask(1 << kUILayer);
        panel = AddObject("Panel", root->transform())->AddComponent<toolkit::UIPanel>();
    }
    void TearDown() override {
        toolkit::UICamera::ResetInputState();
        toolkit::UICamera::ClearInputCallbacks();
    }

    static engine::GameObject* AddObject(const std::string& name, engine::Transform* parent,
                                         engine::Vector3 localPosition = {}) {
        auto* go = engine::GameObject::Create(name, parent);
        go->SetLayer(kUILayer);
        go->transform()->SetLocalPosition(localPosition);
        return go;
    }
    // A w × h sprite with a matching box collider at interface position (x, y, z).
    toolkit::UISprite* AddButton(const std::string& name, float x, float y, int w, int h,
                                 int depth = 0, float z = 0) {
        auto* go = AddObject(name, panel->transform(), {x, y, z});
        auto* sprite = go->AddComponent<toolkit::UISprite>();
        sprite->SetDimensions(w, h);
        sprite->SetDepth(depth);
        go->AddComponent<engine::BoxCollider>()->SetSize(
            {static_cast<float>(w), static_cast<float>(h), 0});
        return sprite;
    }
    static engine::Vector2 Screen(float x, float y) { return {640 + x, 360 + y}; }

    toolkit::UIRoot* root = nullptr;
    engine::Camera* camera = nullptr;
    toolkit::UICamera* eventCamera = nullptr;
    toolkit::UIPanel* panel = nullptr;
};

}  // namespace toolkit_testing
