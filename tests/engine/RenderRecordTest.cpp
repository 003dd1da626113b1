// The per-frame rendering record: passes in depth order, and what each pass draws.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/Probe.h"

namespace engine_testing {
namespace {

using engine::Bounds;
using engine::Camera;
using engine::GameObject;
using engine::RenderRecord;

// Makes a new shader for each call, so materials from two calls share nothing even when the shader
// name is the same.
engine::Material* MakeMaterial(const std::string& name,
                               const std::string& shaderName = "Standard") {
    auto* shader = engine::Asset::Make<engine::Shader>(shaderName);
    return engine::Asset::Make<engine::Material>(shader, name);
}

// Fixture for tests that read frame records. Its helpers place cameras and renderers so that an
// object is in view unless a test moves it away.
class RenderRecordTest : public EngineFixture {
protected:
    // Records are cleared after Start, so counts such as the three frames in the accumulation test
    // begin at zero.
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        RenderRecord::Clear();
    }

    // Looks at the origin from ten units back along z. Cameras are told apart by name in the
    // records, and depth sets the order of their passes.
    Camera* MakeCamera(const std::string& name, float depth) {
        auto* cam = GameObject::Create(name)->AddComponent<Camera>();
        cam->SetDepth(depth);
        cam->transform()->SetPosition({0, 0, -10});
        return cam;
    }
    // The bounds are local, so they move with the position: a renderer at z = -50 lies behind a
    // camera at z = -10 and is culled.
    engine::MeshRenderer* MakeRenderer(const std::string& name, int layer = 0,
                                       engine::Vector3 position = {}) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetLocalBounds(Bounds({}, {1, 1, 1}));
        return r;
    }
    // Object names in draw order, so one comparison checks both which objects were drawn and in
    // which order.
    static std::vector<std::string> Drawn(const engine::CameraPassRecord& pass) {
        std::vector<std::string> names;
        for (const auto& d : pass.draws)
            names.push_back(d.objectName);
        return names;
    }
    // Each call steps the player and so adds a record; to look twice at one frame, keep the
    // returned reference.
    const engine::FrameRecord& Frame() {
        player->Step(0.1);
        EXPECT_NE(RenderRecord::last(), nullptr);
        return *RenderRecord::last();
    }
};

// Creation order differs from depth order on purpose. Sorting 5, 1, -2, 1 gives Early, TieA, TieB,
// Late, with the two cameras of depth 1 left in the order they were made.
TEST_F(RenderRecordTest, PassesRunInDepthOrderWithTiesInCreationOrder) {
    MakeCamera("Late", 5);
    MakeCamera("TieA", 1);
    MakeCamera("Early", -2);
    MakeCamera("TieB", 1);
    // Has the lowest depth, so it would be first in the list if disabled cameras were rendered.
    MakeCamera("Off", -9)->SetEnabled(false);
    const auto& frame = Frame();
    std::vector<std::string> order;
    for (const auto& pass : frame.passes)
        order.push_back(pass.cameraName);
    EXPECT_EQ(order, (std::vector<std::string>{"Early", "TieA", "TieB", "Late"}));
    // The record carries the player's frame number, which is how a record can be matched to a
    // step.
    EXPECT_EQ(frame.frame, player->frameCount());
}

TEST_F(RenderRecordTest, PassRecordsTheCameraSettings) {
    Camera* cam = MakeCamera("Cam", 0);
    cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(engine::Color::black());
    // 6 is bits 1 and 2, so the camera draws layers 1 and 2; the record must hold the raw mask.
    cam->SetCullingMask(6);
    cam->SetRect({0, 0, 0.5f, 1});
    const auto& pass = Frame().passes.at(0);
    EXPECT_EQ(pass.cameraId, cam->GetInstanceID());
    EXPECT_EQ(pass.clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(pass.backgroundColor, engine::Color::black());
    EXPECT_EQ(pass.cullingMask, 6);
    EXPECT_EQ(pass.viewport, engine::Rect(0, 0, 0.5f, 1));
    // The viewport is a fraction of the target: half of a 1280 pixel wide screen is 640, at the
    // full height of 720.
    EXPECT_EQ(pass.pixelRect, engine::Rect(0, 0, 640, 720));
    EXPECT_EQ(pass.worldToCamera, cam->worldToCameraMatrix());
    EXPECT_EQ(pass.projection, cam->projectionMatrix());
    // Zero means that the camera draws to the screen and not into a texture.
    EXPECT_EQ(pass.targetTextureId, 0);
    // Drawing into a texture: the pixel rectangle follows the texture's size.
    auto* target = engine::Asset::Make<engine::Texture2D>("Preview", 256, 128);
    cam->SetTargetTexture(target);
    const auto& intoTexture = Frame().passes.at(0);
    EXPECT_EQ(intoTexture.targetTextureId, target->GetInstanceID());
    // The same half-width viewport on a 256 by 128 texture: 0.5 * 256 = 128 wide and the full 128
    // high.
    EXPECT_EQ(intoTexture.pixelRect, engine::Rect(0, 0, 128, 128));
}

// The camera keeps its default clear flags here, so the component's enabled state is the one thing
// that changes between the two frames.
TEST_F(RenderRecordTest, SkyboxMaterialIsNotedWhileEnabledAndClearingWithIt) {
    Camera* cam = MakeCamera("Cam", 0);
    auto* sky = cam->gameObject()->AddComponent<engine::Skybox>();
    auto* material = MakeMaterial("SkyMat", "Skybox/6 Sided");
    sky->SetMaterial(material);
    EXPECT_EQ(Frame().passes.at(0).skyboxMaterialId, material->GetInstanceID());
    sky->SetEnabled(false);
    // The material is still assigned, but a disabled skybox is recorded as id 0, the same as
    // having none.
    EXPECT_EQ(Frame().passes.at(0).skyboxMaterialId, 0);
}

// Each renderer fails at most one condition, so a name missing from or added to the result points
// to the filter responsible.
TEST_F(RenderRecordTest, DrawsFilterByMaskActivityEnabledPendingAndFrustum) {
    Camera* cam = MakeCamera("Cam", 0);
    // The mask is 1 + 8 = 9, layers 0 and 3. OtherLayer on layer 4 needs bit 16 and is left out.
    cam->SetCullingMask(1 << 0 | 1 << 3);
    MakeRenderer("Shown");
    MakeRenderer("OtherLayer", 4);
    MakeRenderer("Layer3", 3);
    MakeRenderer("Disabled")->SetEnabled(false);
    MakeRenderer("Inactive")->gameObject()->SetActive(false);
    MakeRenderer("Behind", 0, {0, 0, -50});
    // Same place as Behind, but with empty bounds there is nothing to test against the view, so it
    // is drawn and not culled.
    MakeRenderer("EmptyBehind", 0, {0, 0, -50})->SetLocalBounds(Bounds());
    auto* doomed = MakeRenderer("Doomed");
    // The hook is shared by all probes, so it checks both the callback and the name before acting.
    Probe::hook = [doomed](Probe& self, std::string_view callback) {
        // Update runs before the cameras render, so Doomed is already marked for destruction in
        // this frame and must not be drawn.
        if (callback == "Update" && self.is("Killer"))
            engine::Object::Destroy(doomed->gameObject());
    };
    AddProbe("Killer");
    const auto& pass = Frame().passes.at(0);
    // The hook is static and holds a pointer to a destroyed renderer's object, so it must not stay
    // set for later frames or tests.
    Probe::hook = nullptr;
    EXPECT_EQ(Drawn(pass), (std::vector<std::string>{"Shown", "Layer3", "EmptyBehind"}));
}

// The two opaque renderers keep the default queue, which lies between 1000 and 3000. They share
// it, so they stay in the order of creation.
TEST_F(RenderRecordTest, DrawsGoInRenderQueueOrderWithTiesInRegistrationOrder) {
    MakeCamera("Cam", 0);
    MakeRenderer("Transparent")->SetRenderQueue(3000);
    MakeRenderer("OpaqueA");
    MakeRenderer("Background")->SetRenderQueue(1000);
    MakeRenderer("OpaqueB");
    const auto& pass = Frame().passes.at(0);
    EXPECT_EQ(Drawn(pass),
              (std::vector<std::string>{"Background", "OpaqueA", "OpaqueB", "Transparent"}));
    EXPECT_EQ(pass.draws[0].renderQueue, 1000);
    EXPECT_EQ(pass.draws[0].kind, engine::DrawKind::Renderer);
}

// Rock is in view and Hidden is behind the camera, so the pass has one draw, and isVisible must
// differ between the two.
TEST_F(RenderRecordTest, RendererDrawNamesItsMaterialAndSeesVisibility) {
    MakeCamera("Cam", 0);
    auto* material = MakeMaterial("Stone", "Legacy/Diffuse");
    material->SetRenderQueue(2450);
    auto* r = MakeRenderer("Rock");
    r->SetSharedMaterial(material);
    auto* hidden = MakeRenderer("Hidden", 0, {0, 0, -50});
    const auto& draw = Frame().passes.at(0).draws.at(0);
    EXPECT_EQ(draw.materialId, material->GetInstanceID());
    EXPECT_EQ(draw.materialName, "Stone");
    EXPECT_EQ(draw.shaderName, "Legacy/Diffuse");
    EXPECT_EQ(draw.renderQueue, 2450);  // the material's queue, not the renderer's own
    EXPECT_TRUE(draw.properties.is_object());
    EXPECT_EQ(draw.sourceId, r->GetInstanceID());
    EXPECT_EQ(draw.objectId, r->gameObject()->GetInstanceID());
    EXPECT_TRUE(r->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    // An inactive object is not drawn, but isVisible reflects the last frame rendered, so a step
    // is needed before it turns false.
    r->gameObject()->SetActive(false);
    player->Step(0.1);
    EXPECT_FALSE(r->isVisible());
}

// Candidates from a draw source go through the same layer filter as renderers; a source need not
// look at the camera itself.
TEST_F(RenderRecordTest, DrawSourcesAddFilteredCandidates) {
    Camera* cam = MakeCamera("Cam", 0);
    cam->SetCullingMask(1 << 5);
    auto* panel = GameObject::Create("Panel");
    panel->SetLayer(5);
    auto* offLayer = GameObject::Create("OffLayer");
    // Captures locals by reference, so the source has to be removed before the test ends.
    auto id = engine::RenderPipeline::AddDrawSource([&](std::vector<engine::DrawCandidate>& out) {
        for (GameObject* go : {panel, offLayer}) {
            engine::DrawCandidate c;
            c.object = go;
            // Set on the candidate, where it is used for sorting, and copied from there into the
            // finished draw record.
            c.renderQueue = 3000;
            c.record.kind = engine::DrawKind::Toolkit;
            c.record.objectName = go->name();
            // Data the pipeline does not interpret; it must reach the record unchanged.
            c.record.parts = {7, 8};
            out.push_back(c);
        }
    });
    const auto& pass = Frame().passes.at(0);
    engine::RenderPipeline::RemoveDrawSource(id);
    // The mask is 1 << 5 = 32. Panel on layer 5 passes, while OffLayer on the default layer does
    // not.
    ASSERT_EQ(pass.draws.size(), 1u);
    EXPECT_EQ(pass.draws[0].kind, engine::DrawKind::Toolkit);
    EXPECT_EQ(pass.draws[0].objectName, "Panel");
    EXPECT_EQ(pass.draws[0].renderQueue, 3000);
    EXPECT_EQ(pass.draws[0].parts, (std::vector<std::int32_t>{7, 8}));
    // With the source removed, the next frame has no draws, so candidates are not carried over
    // from frame to frame.
    EXPECT_TRUE(Frame().passes.at(0).draws.empty());
}

// Records pile up until someone clears them, so the store has an upper limit for players that run
// long without a reader.
TEST_F(RenderRecordTest, RecordAccumulatesUntilClearedAndStaysBounded) {
    MakeCamera("Cam", 0);
    player->StepFrames(3, 0.1);
    EXPECT_EQ(RenderRecord::frames().size(), 3u);
    RenderRecord::Clear();
    EXPECT_TRUE(RenderRecord::frames().empty());
    EXPECT_EQ(RenderRecord::last(), nullptr);
    // Five frames more than the limit: the five oldest are dropped and the newest is kept, as the
    // frame number below confirms.
    player->StepFrames(static_cast<int>(RenderRecord::kMaxFrames) + 5, 0.01);
    EXPECT_EQ(RenderRecord::frames().size(), RenderRecord::kMaxFrames);
    EXPECT_EQ(RenderRecord::last()->frame, player->frameCount());
}

// The pipeline has to be attached to each new player, not just to the first one in the process.
TEST_F(RenderRecordTest, ANewPlayerGetsThePipelineAgain) {
    MakeCamera("Cam", 0);
    player->Step(0.1);
    EXPECT_EQ(RenderRecord::frames().size(), 1u);
    player.reset();
    // After the old player is gone, so nothing recorded by it can be counted for the new one.
    RenderRecord::Clear();
    std::filesystem::remove_all(dir / "app" / "settings.json");
    Start();
    MakeCamera("Again", 0);
    player->Step(0.1);
    // One step gives exactly one record: the pipeline is neither missing from the second player
    // nor run twice.
    ASSERT_EQ(RenderRecord::frames().size(), 1u);
    EXPECT_EQ(RenderRecord::last()->passes.at(0).cameraName, "Again");
}

}  // namespace
}  // namespace engine_testing
