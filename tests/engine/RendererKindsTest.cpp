// Renderers: shared and own materials (copies drawn once made, destroyed with the renderer),
// property blocks recorded with each draw over untouched materials, shadow flags, and the
// renderer kinds scripts and data name by class.

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/particles/AnimatedEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Json;
using engine::Material;
using engine::MaterialRef;

// Builds renderers under a running player, steps the frame loop and compares what the camera's
// pass recorded with the material, property block or field set beforehand. SetUp starts the player
// first and then adds a camera, because without one there would be no pass to read. DrawOf links
// both sides: it renders a frame and finds the draw by the renderer's instance id. The last two
// tests need no drawing; they create components by class name or fill them from JSON through the
// component registry.
class RendererKindsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        // The queue 3000 given here is what a material of this shader reports until it sets its
        // own.
        shader = engine::Asset::Make<engine::Shader>("Particles/Add",
                                                     std::vector<std::string>{"_TintColor"}, 3000);
        camera = GameObject::Create("Cam")->AddComponent<engine::Camera>();
        camera->transform()->SetPosition({0, 0, -10});
        // The record is shared by the whole process, so it is emptied here to keep an earlier
        // test's passes out of the lookup.
        engine::RenderRecord::Clear();
    }
    // Steps one frame of 0.1 s and returns the first draw in the first pass that came from this
    // renderer; with several materials that is the draw of the first one. The result is a
    // reference into the record, so read it before stepping again. Throws when the renderer wasn't
    // drawn, as there is no record to refer to.
    const engine::DrawRecord& DrawOf(const engine::Renderer* r) {
        player->Step(0.1);
        for (const auto& d : engine::RenderRecord::last()->passes.at(0).draws)
            if (d.sourceId == r->GetInstanceID())
                return d;
        throw std::runtime_error("not drawn");
    }
    engine::Shader* shader = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(RendererKindsTest, OwnMaterialsAreCopiesDrawnOnceMadeAndDestroyedWithTheRenderer) {
    auto* a = Material::Create(shader);
    a->SetName("Glow");
    a->SetColor("_TintColor", engine::Color::red());
    auto* b = Material::Create(shader);
    auto* r = GameObject::Create("Effect")->AddComponent<engine::MeshRenderer>();
    // Two materials, to show that materials() covers the whole list while sharedMaterial() and
    // material() speak for the first entry.
    r->SetSharedMaterials({a, b});
    EXPECT_EQ(r->sharedMaterial().get(), a);
    EXPECT_EQ(DrawOf(r).materialId, a->GetInstanceID());
    EXPECT_FALSE(r->hasInstanceMaterials());

    // This access is what makes the copies, so the checks of the shared state have to come before
    // it.
    Material* own = r->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, a);
    EXPECT_EQ(own->name(), "Glow (Instance)");
    EXPECT_EQ(own->GetColor("_TintColor"), engine::Color::red()) << "values are copied";
    // The second material was copied too, although only material() had been called until now.
    ASSERT_EQ(r->materials().size(), 2u);
    EXPECT_EQ(r->materials()[0].get(), own) << "made once";
    EXPECT_EQ(r->sharedMaterial().get(), a) << "the shared materials stay";

    // Changes the copy alone: 3003 has to reach the draw while the shared material keeps 3000.
    own->SetRenderQueue(3003);
    const auto& draw = DrawOf(r);
    EXPECT_EQ(draw.materialId, own->GetInstanceID()) << "the copy is what draws";
    EXPECT_EQ(draw.renderQueue, 3003);
    EXPECT_EQ(a->renderQueue(), 3000);

    // A handle tests false once its object is destroyed, so it can be asked after the raw pointer
    // has become useless.
    Handle<Material> copy = own;
    GameObject::Destroy(r->gameObject());
    player->Step(0.1);
    player->Step(0.1);
    EXPECT_FALSE(copy) << "destroyed with the renderer";
    EXPECT_TRUE(Handle<Material>(a)) << "the shared one lives on";
}

TEST_F(RendererKindsTest, ARendererWithoutMaterialsHasNoCopies) {
    auto* r = GameObject::Create("Bare")->AddComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->material(), nullptr);
    EXPECT_TRUE(r->materials().empty());
    // With no material to take a queue from, the renderer reports 2000.
    EXPECT_EQ(r->renderQueue(), 2000);
    // The empty answers above must not be remembered as "already copied", or this material would
    // never get its copy.
    r->SetSharedMaterial(MaterialRef(Material::Create(shader)));
    ASSERT_EQ(r->sharedMaterials().size(), 1u);
    EXPECT_NE(r->material(), nullptr) << "a later shared material is copied on the next access";
}

TEST_F(RendererKindsTest, PropertyBlocksAreRecordedOverUntouchedMaterials) {
    auto* m = Material::Create(shader);
    // The shader lists only _TintColor, yet values under other names are kept and recorded as
    // well. The block below overrides _Alpha and leaves _Cutoff alone.
    m->SetFloat("_Alpha", 1);
    m->SetFloat("_Cutoff", 0.5f);
    auto* r = GameObject::Create("Role")->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(MaterialRef(m));

    engine::MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    // 0.25 and 0.5 are exact in binary, so the recorded numbers can be compared with EXPECT_EQ
    // below.
    block.SetFloat("_Alpha", 0.25f);
    block.SetColor("_Color", {1, 1, 1, 0.5f});
    r->SetPropertyBlock(block);

    const auto& draw = DrawOf(r);
    EXPECT_EQ(draw.properties["_Alpha"], 0.25);
    EXPECT_EQ(draw.properties["_Cutoff"], 0.5) << "the material's own values show through";
    EXPECT_EQ(draw.properties["_Color"], Json::array({1, 1, 1, 0.5}));
    EXPECT_FLOAT_EQ(m->GetFloat("_Alpha"), 1) << "the material is untouched";
    EXPECT_FALSE(m->properties().contains("_Color"));

    // Reads into a fresh block, so the values can only come from the renderer and not from what
    // the test put into the first block.
    engine::MaterialPropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_FLOAT_EQ(read.GetFloat("_Alpha"), 0.25f);
    EXPECT_EQ(read.GetColor("_Color"), engine::Color(1, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(read.GetFloat("_Color"), 0) << "a colour is not a float";
}

TEST_F(RendererKindsTest, TheKindsAreRegisteredByTheirClassNames) {
    auto* go = GameObject::Create("Kinds");
    for (const char* name : {"MeshFilter", "MeshRenderer", "TrailRenderer", "ParticleSystem",
                             "ParticleSystemRenderer", "SkinnedMeshRenderer", "AnimatedEffect"}) {
        // Each child is named after the class it carries, which lets the code after the loop find
        // it again by that name.
        auto* child = GameObject::Create(name, go->transform());
        engine::Component* c = child->AddComponent(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->className(), name);
        EXPECT_EQ(child->GetComponent(name), c);
    }
    auto* trail =
        go->transform()->Find("TrailRenderer")->gameObject()->GetComponent<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->castShadows());
    EXPECT_TRUE(trail->receiveShadows());
    trail->SetCastShadows(false);
    EXPECT_FALSE(trail->castShadows());

    auto* ps = go->transform()->Find("ParticleSystem")->gameObject();
    // The system was added without a renderer and finds one only after it has been added to the
    // same object, so an earlier null answer must not stick.
    EXPECT_EQ(ps->GetComponent<engine::ParticleSystem>()->renderer(), nullptr);
    auto* psr = ps->AddComponent<engine::ParticleSystemRenderer>();
    EXPECT_EQ(ps->GetComponent<engine::ParticleSystem>()->renderer(), psr);

    auto* mesh = engine::Mesh::Create("Quad", 4, 1, {});
    auto* filter =
        go->transform()->Find("MeshFilter")->gameObject()->GetComponent<engine::MeshFilter>();
    filter->SetMesh(mesh);
    EXPECT_EQ(filter->sharedMesh(), mesh);
}

TEST_F(RendererKindsTest, SceneDataSetsTheKindsFields) {
    auto* go = GameObject::Create("Data");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    const auto* cls = engine::ComponentRegistry::Find("ParticleSystem");
    ASSERT_NE(cls, nullptr);
    Json fields = {
        {"main",
         {{"loop", false}, {"duration", 2}, {"startDelay", 1}, {"startDelayMultiplier", 0.5}}},
        {"emission", {{"enabled", false}}}};
    // The count is of top-level fields: "main" and "emission" make 2, however many members they
    // hold.
    EXPECT_EQ(cls->SetFields(*ps, fields, {}), 2);
    EXPECT_FALSE(ps->main.loop);
    EXPECT_FLOAT_EQ(ps->main.duration, 2);
    // The delay of 1 times the multiplier of 0.5 gives 0.5.
    EXPECT_FLOAT_EQ(ps->main.effectiveStartDelay(), 0.5f);
    EXPECT_FALSE(ps->emission.enabled);

    auto* trail = go->AddComponent<engine::TrailRenderer>();
    const auto* trailClass = engine::ComponentRegistry::Find("TrailRenderer");
    EXPECT_EQ(
        trailClass->SetFields(*trail, Json{{"startWidth", 0.5}, {"receiveShadows", false}}, {}), 2);
    EXPECT_FLOAT_EQ(trail->startWidth, 0.5f);
    EXPECT_FALSE(trail->receiveShadows());
}

}  // namespace
}  // namespace engine_testing
