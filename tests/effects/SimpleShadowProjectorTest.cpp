// The projector shadow: the pose behind its target, the angle applied only at start and on
// UpdateAngle, the shadow camera's pass into the temporary texture every frame, the size fixed
// at start, the caster layers, and what scripts reach.

#include <gtest/gtest.h>

#include "effects/SimpleShadowProjector.h"
#include "engine/Application.h"
#include "engine/Transform.h"
#include "engine/render/Projector.h"
#include "tests/effects/CameraEffectsFixture.h"

namespace effects_testing {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Compares by component with a tolerance, since positions and directions that went through a
// rotation carry rounding errors.
void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

class SimpleShadowProjectorTest : public CameraEffectsFixture {
protected:
    void SetUp() override {
        CameraEffectsFixture::SetUp();
        engine::Screen::SetSize(1024, 768);
        target = GameObject::Create("Hero")->transform();
        target->SetPosition({5, 0, 5});
        auto* go = GameObject::Create("Shadow");
        // The object stays inactive until projector, material and target are in place, because the
        // shadow takes its angle, texture size and camera settings when it starts.
        go->SetActive(false);
        projector = go->AddComponent<engine::Projector>();
        auto* shader = engine::Asset::Make<engine::Shader>("Effects/ShadowProjector",
                                                           std::vector<std::string>{"_ShadowTex"});
        material = engine::Material::Create(shader);
        projector->SetMaterial(material);
        // These lens values are distinctive on purpose of comparison: a later test reads the same
        // numbers back from the shadow camera to show they were carried over.
        projector->SetNearClipPlane(0.5f);
        projector->SetFarClipPlane(40);
        projector->SetOrthographic(true);
        projector->SetOrthographicSize(6);
        projector->SetAspectRatio(1.5f);
        projector->SetFieldOfView(30);
        shadow = go->AddComponent<SimpleShadowProjector>();
        shadow->trfTarget = target;
        go->SetActive(true);
    }
    // Picks the shadow camera's pass out of the last frame by camera id, and fails the test if
    // there are two. Returns null when the camera did not render. The result belongs to that
    // frame, so ask again after each Frame().
    const engine::CameraPassRecord* ShadowPass() const {
        const engine::CameraPassRecord* found = nullptr;
        for (const auto& pass : LastFrame().passes)
            if (pass.cameraId == shadow->shadowCamera()->GetInstanceID()) {
                EXPECT_EQ(found, nullptr) << "one shadow pass a frame";
                found = &pass;
            }
        return found;
    }

    engine::Transform* target = nullptr;
    engine::Projector* projector = nullptr;
    engine::Material* material = nullptr;
    SimpleShadowProjector* shadow = nullptr;
};

TEST_F(SimpleShadowProjectorTest, TheProjectorSitsTenUnitsBehindItsTargetLookingAlongTheAngle) {
    Frame();
    Quaternion rotation = Quaternion::Euler(145, 45, 0);
    Vector3 forward = rotation * Vector3::forward();
    // A quaternion and its negation describe the same rotation, so either sign is accepted.
    EXPECT_TRUE(
        Quaternion::ApproxEqual(shadow->transform()->rotation(), rotation) ||
        Quaternion::ApproxEqual(shadow->transform()->rotation(),
                                Quaternion{-rotation.x, -rotation.y, -rotation.z, -rotation.w}));
    ExpectNear(shadow->transform()->forward(), forward);
    ExpectNear(shadow->transform()->position(), Vector3{5, 0, 5} - 10.0f * forward);

    // The pass notes where the projector was while the shadow camera rendered, so a projector
    // moved only after the rendering would show up here with its old position.
    const engine::CameraPassRecord* pass = ShadowPass();
    ASSERT_NE(pass, nullptr);
    ASSERT_EQ(pass->projectors.size(), 1u);
    ExpectNear(pass->projectors[0].position, Vector3{5, 0, 5} - 10.0f * forward);
}

TEST_F(SimpleShadowProjectorTest, TheShadowCameraRendersEveryFrameIntoTheTemporaryTexture) {
    EXPECT_EQ(shadow->projectorWidth, 1024);
    EXPECT_EQ(shadow->projectorHeight, 768);
    engine::Camera* camera = shadow->shadowCamera();
    ASSERT_NE(camera, nullptr);
    // The camera stays disabled and is rendered by an explicit call, which the passes below report
    // as handRendered. Enabled, it would also be rendered by the engine and ShadowPass would find
    // two passes.
    EXPECT_FALSE(camera->enabled());
    EXPECT_EQ(camera->gameObject(), shadow->gameObject());
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        const engine::CameraPassRecord* pass = ShadowPass();
        ASSERT_NE(pass, nullptr) << "frame " << frame;
        EXPECT_TRUE(pass->handRendered);
        EXPECT_EQ(pass->targetWidth, 1024);
        EXPECT_EQ(pass->targetHeight, 768);
        EXPECT_EQ(pass->clearFlags, engine::CameraClearFlags::SolidColor);
        EXPECT_EQ(pass->backgroundColor, (engine::Color{1, 1, 1, 0}));
        EXPECT_EQ(pass->depthTextureMode, engine::DepthTextureMode::None);
        EXPECT_EQ(pass->renderingPath, static_cast<int>(engine::RenderingPath::Forward));
        EXPECT_EQ(pass->cullingMask, -1) << "every layer until the scripts choose";
    }
    engine::RenderTexture* texture = shadow->shadowTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isTemporary());
    EXPECT_EQ(texture->depth(), 0);
    EXPECT_EQ(texture->format(), engine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(material->GetTexture("_ShadowTex"), texture);
    // From here on the camera's lens is compared with the values SetUp gave the projector. The two
    // must agree, or the rendered shadow would not line up with its projection.
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 40);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 30);
}

// Changing projectorAngle alone turns nothing: the next frame moves the projector to the target's
// new place but still offsets it along the old direction.
TEST_F(SimpleShadowProjectorTest, TheAngleChangesOnlyOnUpdateAngleWhileThePositionFollows) {
    Frame();
    Quaternion before = shadow->transform()->rotation();
    shadow->projectorAngle = {90, 0, 0};
    target->SetPosition({1, 0, 1});
    Frame();
    EXPECT_TRUE(Quaternion::ApproxEqual(shadow->transform()->rotation(), before));
    Vector3 forward = before * Vector3::forward();
    ExpectNear(shadow->transform()->position(), Vector3{1, 0, 1} - 10.0f * forward);

    shadow->UpdateAngle();
    ExpectNear(shadow->transform()->forward(), Vector3{0, -1, 0});
    Frame();
    // An angle of 90 about x looks straight down, forward (0, -1, 0), so the position is (1, 0, 1)
    // - 10 * (0, -1, 0) = (1, 10, 1).
    ExpectNear(shadow->transform()->position(), Vector3{1, 10, 1});
}

// The fields can still be written after start, but the texture made from them is kept: the same
// object, still 1024 by 768, two frames later.
TEST_F(SimpleShadowProjectorTest, AWidthChangeAfterStartDoesNotResizeTheTexture) {
    Frame();
    engine::RenderTexture* texture = shadow->shadowTexture();
    shadow->projectorWidth = 64;
    shadow->projectorHeight = 32;
    Frame();
    Frame();
    EXPECT_EQ(shadow->shadowTexture(), texture);
    EXPECT_EQ(ShadowPass()->targetWidth, 1024);
    EXPECT_EQ(ShadowPass()->targetHeight, 768);
}

// With no target there is nothing to follow, so the position set by hand stays, while the shadow
// camera goes on rendering.
TEST_F(SimpleShadowProjectorTest, WithoutATargetTheProjectorStaysAndKeepsRendering) {
    shadow->trfTarget.reset();
    shadow->transform()->SetPosition({3, 3, 3});
    Frame();
    ExpectNear(shadow->transform()->position(), {3, 3, 3});
    EXPECT_NE(ShadowPass(), nullptr);
    engine::Object::DestroyImmediate(target->gameObject());
    Frame();
    EXPECT_NE(ShadowPass(), nullptr);
}

// The temporary texture goes back to the pool when the component is destroyed, hence exactly one
// more pooled texture. Only the component goes here, not its game object.
TEST_F(SimpleShadowProjectorTest, DestroyingItReturnsTheTemporaryTexture) {
    Frame();
    std::size_t pooled = engine::RenderTexture::pooledCount();
    engine::Object::DestroyImmediate(shadow);
    EXPECT_EQ(engine::RenderTexture::pooledCount(), pooled + 1);
}

// Calls UpdateAngle before UpdatePos because the offset is applied along the current rotation; the
// other way round, the position would still use the old angle.
TEST_F(SimpleShadowProjectorTest, ScriptsChooseTargetAngleAndCasterLayers) {
    QuietEntry();
    StartHost();
    Frame();
    GameObject::Create("Boss")->transform()->SetPosition({0, 0, 20});
    Run(R"(
        local shadow = GameObject.Find('Shadow'):GetComponent('SimpleShadowProjector')
        shadow.trfTarget = GameObject.Find('Boss').transform
        shadow.projectorAngle = {x = 90, y = 0, z = 0}
        shadow.offsetPos = {x = 0, y = 0, z = -4}
        shadow:UpdateAngle()
        shadow:UpdatePos()
        shadow:SetCullingMask(256)
        width = shadow.projectorWidth
    )");
    // Checked before another frame runs, so UpdatePos has moved it at once. Looking straight down,
    // an offset of -4 along forward is 4 units up: (0, 0, 20) becomes (0, 4, 20).
    ExpectNear(shadow->transform()->position(), {0, 4, 20});
    EXPECT_EQ(Global<int>("width"), 1024);
    Frame();
    // 256 has a single bit set, bit 8, so the mask narrows from all layers to one.
    EXPECT_EQ(ShadowPass()->cullingMask, 256);
}

}  // namespace
}  // namespace effects_testing
