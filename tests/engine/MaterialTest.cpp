// Material properties by name: each kind's form in the properties JSON (which the render
// record snapshots), what descriptions give, has-property from the shader, and copies.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::Color;
using engine::Json;
using engine::Material;
using engine::Vector2;
using engine::Vector4;

// Offers a shader that declares three properties and a helper that decodes a material from its
// JSON description. Several tests use names the shader does not declare, such as "_Mask" and
// "_Number": setting and reading them works all the same.
class MaterialTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        shader = engine::Asset::Make<engine::Shader>(
            "Particles/Clip", std::vector<std::string>{"_MainTex", "_TintColor", "_Clip"}, 3000);
    }
    // The caller owns the result and must keep it while using the material inside. A failure is
    // reported here with the decoder's error and comes back as null, so callers check before the
    // cast.
    std::unique_ptr<engine::Asset> Decode(const std::string& description) {
        engine::AssetPayload payload;
        payload.name = "Spark";
        payload.bytes = description;
        payload.what = "test material";
        std::string error;
        auto asset = Material::Decode(payload, error);
        EXPECT_TRUE(asset) << error;
        return asset;
    }
    engine::Shader* shader = nullptr;
};

TEST_F(MaterialTest, EachKindIsKeptInThePropertiesJson) {
    auto* m = Material::Create(shader);
    m->SetFloat("_Clip", 1);
    // The fractions used here are exact in binary, so the floats can be compared with the doubles
    // in the JSON without a tolerance.
    m->SetColor("_TintColor", {0.5f, 0.25f, 1, 0.75f});
    m->SetVector("_WorldPanelRange", {-0.5f, -0.25f, 0.5f, 0.25f});
    engine::Matrix4x4 matrix = engine::Matrix4x4::Translate({1, 2, 3});
    m->SetMatrix("_Projector", matrix);
    auto* tex = engine::Asset::Make<engine::Texture2D>("Spark", 16, 16);
    m->SetMainTexture(tex);
    m->SetMainTextureOffset({0.25f, 0.5f});
    // Sets a scale on a slot that has no texture. The slot comes into being with a null texture
    // and a zero offset, as the JSON below shows.
    m->SetTextureScale("_Mask", {2, 3});

    EXPECT_FLOAT_EQ(m->GetFloat("_Clip"), 1);
    EXPECT_EQ(m->GetColor("_TintColor"), Color(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(m->GetVector("_WorldPanelRange"), Vector4(-0.5f, -0.25f, 0.5f, 0.25f));
    EXPECT_EQ(m->GetMatrix("_Projector"), matrix);
    EXPECT_EQ(m->mainTexture(), tex);
    EXPECT_EQ(m->mainTextureOffset(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(m->mainTextureScale(), Vector2(1, 1)) << "an unset scale is one";
    EXPECT_EQ(m->GetTextureScale("_Mask"), Vector2(2, 3));
    EXPECT_EQ(m->GetTexture("_Mask"), nullptr);

    const Json& p = m->properties();
    EXPECT_EQ(p["_Clip"], 1.0);
    EXPECT_EQ(p["_TintColor"], Json::array({0.5, 0.25, 1.0, 0.75}));
    EXPECT_EQ(p["_WorldPanelRange"], Json::array({-0.5, -0.25, 0.5, 0.25}));
    // A matrix is kept as one flat list of 16 numbers.
    EXPECT_EQ(p["_Projector"].size(), 16u);
    // A texture slot is one object with three parts. It shows the texture by name, and parts that
    // were never set are filled in with their defaults.
    EXPECT_EQ(p["_MainTex"],
              (Json{{"texture", "Spark"}, {"offset", {0.25, 0.5}}, {"scale", {1.0, 1.0}}}));
    EXPECT_EQ(p["_Mask"],
              (Json{{"texture", nullptr}, {"offset", {0.0, 0.0}}, {"scale", {2.0, 3.0}}}));

    // Clears only the texture; the slot itself remains.
    m->SetMainTexture(nullptr);
    EXPECT_EQ(m->mainTexture(), nullptr);
    EXPECT_EQ(m->properties()["_MainTex"]["texture"], nullptr);
    EXPECT_EQ(m->mainTextureOffset(), Vector2(0.25f, 0.5f)) << "offset stays with the slot";
}

TEST_F(MaterialTest, MissingAndMisshapenValuesReadAsTheirKindsZero) {
    auto* m = Material::Create(shader);
    // One plain number, then read as each other kind. The answers are the neutral value of the
    // kind, which is not always zero: a matrix reads as identity and a scale as (1, 1).
    m->SetFloat("_Number", 2);
    EXPECT_FLOAT_EQ(m->GetFloat("_Nothing"), 0);
    EXPECT_EQ(m->GetColor("_Number"), Color(0, 0, 0, 0));
    EXPECT_EQ(m->GetVector("_Number"), Vector4::zero());
    EXPECT_EQ(m->GetMatrix("_Number"), engine::Matrix4x4::identity());
    EXPECT_EQ(m->GetTexture("_Number"), nullptr);
    EXPECT_EQ(m->GetTextureOffset("_Number"), Vector2(0, 0));
    EXPECT_EQ(m->GetTextureScale("_Number"), Vector2(1, 1));
    // A name holds one value whatever its kind, so the colour replaces the number 2 and the float
    // reads as 0.
    m->SetColor("_Number", Color::red());
    EXPECT_FLOAT_EQ(m->GetFloat("_Number"), 0) << "a colour is not a float";
}

TEST_F(MaterialTest, DescriptionValuesReadThroughTheAccessors) {
    auto* tex = engine::Asset::Make<engine::Texture2D>("Glow", 8, 8);
    // Covers two ways to refer to a texture: by the instance id of a live one, and by an asset
    // name that can't be resolved here.
    std::string description = R"({"properties": {"_Color": [1, 0, 0], "_Alpha": 0.5,
        "_MainTex": {"texture": {"instance": )" +
                              std::to_string(tex->GetInstanceID()) +
                              R"(}, "offset": [0.5, 0], "scale": [2, 2]},
        "_Mask": {"texture": {"asset": "NotLoaded"}}}})";
    auto asset = Decode(description);
    ASSERT_TRUE(asset);
    auto* m = static_cast<Material*>(asset.get());
    EXPECT_EQ(m->GetColor("_Color"), Color(1, 0, 0, 1)) << "three numbers: opaque";
    EXPECT_FLOAT_EQ(m->GetFloat("_Alpha"), 0.5f);
    EXPECT_EQ(m->mainTexture(), tex);
    EXPECT_EQ(m->properties()["_MainTex"]["texture"], "Glow") << "the record shows its name";
    EXPECT_EQ(m->mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(m->mainTextureScale(), Vector2(2, 2));
    EXPECT_EQ(m->GetTexture("_Mask"), nullptr);
    // The material is still decoded, and the slot simply has no texture.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "_Mask"), 1u)
        << "an unresolved texture is logged";
}

TEST_F(MaterialTest, HasPropertyFollowsTheShaderDeclarations) {
    auto* m = Material::Create(shader);
    EXPECT_TRUE(m->HasProperty("_TintColor"));
    EXPECT_FALSE(m->HasProperty("_Color"));
    m->SetFloat("_Color", 1);
    EXPECT_FALSE(m->HasProperty("_Color")) << "a set value is not a declaration";
    // Without a shader nothing is declared, so the answer is no for any name.
    EXPECT_FALSE(Material::Create(nullptr)->HasProperty("_TintColor"));
}

TEST_F(MaterialTest, ACopyKeepsEverythingAndThenGoesItsOwnWay) {
    auto* source = Material::Create(shader);
    // Differs from the 3000 given to the shader, so the copy's 3100 can only have come from the
    // source material.
    source->SetRenderQueue(3100);
    source->SetColor("_TintColor", Color::green());
    auto* tex = engine::Asset::Make<engine::Texture2D>("Spark", 16, 16);
    source->SetMainTexture(tex);

    Material* copy = Material::Copy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetInstanceID(), source->GetInstanceID());
    EXPECT_EQ(copy->name(), source->name());
    EXPECT_EQ(copy->shader(), shader);
    EXPECT_EQ(copy->renderQueue(), 3100);
    // The copy refers to the same texture; the texture itself is not duplicated.
    EXPECT_EQ(copy->mainTexture(), tex);
    EXPECT_EQ(copy->properties(), source->properties());

    // Changed on the copy after the comparison, and the source must keep green and 3100. If the
    // two shared their properties, it would turn red as well.
    copy->SetColor("_TintColor", Color::red());
    copy->SetRenderQueue(3200);
    EXPECT_EQ(source->GetColor("_TintColor"), Color::green());
    EXPECT_EQ(source->renderQueue(), 3100);
    EXPECT_EQ(Material::Copy(nullptr), nullptr);
}

TEST_F(MaterialTest, TheRenderRecordSnapshotsThePropertiesWhenDrawn) {
    auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    // Moved back from the origin, where the effect stands, so that the effect is drawn.
    cam->transform()->SetPosition({0, 0, -10});
    auto* r = engine::GameObject::Create("Effect")->AddComponent<engine::MeshRenderer>();
    auto* m = Material::Create(shader);
    r->SetSharedMaterial(m);
    m->SetVector("_WorldPanelRange", {1, 2, 3, 4});
    // Empties the record, so that what is read below comes from the one frame stepped next.
    engine::RenderRecord::Clear();
    player->Step(0.1);
    // Changed after the frame was drawn. A record that only referred to the material would now
    // show four zeros in place of 1, 2, 3, 4.
    m->SetVector("_WorldPanelRange", {0, 0, 0, 0});
    ASSERT_NE(engine::RenderRecord::last(), nullptr);
    const auto& draws = engine::RenderRecord::last()->passes.at(0).draws;
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].properties["_WorldPanelRange"], Json::array({1, 2, 3, 4}));
}

}  // namespace
}  // namespace engine_testing
