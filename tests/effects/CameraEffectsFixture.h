#pragma once
// A player on temporary folders for the effect components, with a Lua host on request (the
// scripts' folder-backed source), and the render state cleared around each test: the record,
// back-face inversion, the pixel light count, the temporary texture pool, the mirrors' shared
// flag and the previews' slot map.

#include <gtest/gtest.h>

#include <string>

#include "effects/HeroAnimationCamera.h"
#include "effects/PlanarReflection.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/host/script/LuaHostFixture.h"

namespace effects_testing {

class CameraEffectsFixture : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        ResetRenderState();
    }
    void TearDown() override {
        LuaHostTest::TearDown();
        ResetRenderState();
    }
    static void ResetRenderState() {
        engine::RenderRecord::Clear();
        engine::GL::Reset();
        engine::QualitySettings::Reset();
        engine::RenderTexture::ClearPool();
        PlanarReflection::s_InsideRendering = false;
        HeroAnimationCamera::index = 0;
        HeroAnimationCamera::state.clear();
    }

    static engine::Camera* MakeCamera(const std::string& name, const engine::Vector3& position,
                                      float depth = 0) {
        auto* cam = engine::GameObject::Create(name)->AddComponent<engine::Camera>();
        cam->transform()->SetPosition(position);
        cam->SetDepth(depth);
        return cam;
    }
    // A renderer with one material of a shader declaring the properties.
    static engine::Material* MakeSurface(engine::GameObject* go,
                                         std::vector<std::string> properties) {
        auto* shader =
            engine::Asset::Make<engine::Shader>("Effects/" + go->name(), std::move(properties));
        auto* material = engine::Material::Create(shader);
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        return material;
    }
    void Frame(double dt = 1.0 / 30) { player->Step(dt); }
    static const engine::FrameRecord& LastFrame() {
        const engine::FrameRecord* last = engine::RenderRecord::last();
        EXPECT_NE(last, nullptr);
        static const engine::FrameRecord empty;
        return last ? *last : empty;
    }
};

}  // namespace effects_testing
