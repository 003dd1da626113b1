#pragma once
// A player with an interface root of design size 1280 × 720 on a 1920 × 1080 screen, a soft
// clipping panel at the root's place, and the helpers the effect suites share: an effect
// object with a renderer on a particle material.

#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/detail/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/engine/EngineFixture.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"

namespace effects_testing {

class ParticleEffectsFixture : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        engine::Screen::SetSize(1920, 1080);
        root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
        root->SetManualWidth(1280);
        root->SetManualHeight(720);
        panel = engine::GameObject::Create("Panel", root->transform())
                    ->AddComponent<toolkit::UIPanel>();
        shader = engine::Asset::Make<engine::Shader>(
            "Particles/UIClip", std::vector<std::string>{"_WorldPanelRange", "_Clip"}, 3000);
    }
    // An object with a particle renderer on a fresh material.
    engine::Renderer* Effect(const std::string& name, engine::Transform* parent) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(engine::MaterialRef(engine::Material::Create(shader)));
        return r;
    }
    static std::size_t ScheduledCalls() {
        return engine::detail::World::Get().routines().delayedCalls().size();
    }

    toolkit::UIRoot* root = nullptr;
    toolkit::UIPanel* panel = nullptr;
    engine::Shader* shader = nullptr;
};

}  // namespace effects_testing
