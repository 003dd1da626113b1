// Camera passes with their callbacks: will-render-object, post-render and the image chain in
// order, cameras rendered by hand (also disabled ones, nested inside callbacks), the current
// camera, visibility callbacks, whole-camera copies and what each pass records.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::RenderRecord;
using engine::RenderTexture;

// Notes each render callback as "object.Callback[camera]" and runs a test-set action.
class RenderProbe : public engine::MonoBehaviour {
public:
    // One list for all probes, so entries from different objects appear in the order in which they
    // ran. It is static and outlives a test, hence the clearing in SetUp.
    static inline std::vector<std::string> log;
    // Empty unless a test sets it. It receives the bare callback name, such as "OnPostRender", so
    // an action that cares about one callback has to filter by that name.
    std::function<void(const std::string& callback)> action;
    // Off by default, so a probe put on a camera just to watch OnPostRender adds no blit to the
    // pass.
    bool imageEffect = false;

protected:
    void OnWillRenderObject() override { Note("OnWillRenderObject"); }
    void OnPostRender() override { Note("OnPostRender"); }
    void OnBecameVisible() override { Note("OnBecameVisible"); }
    void OnBecameInvisible() override { Note("OnBecameInvisible"); }
    // Decides whether this probe is a link of the camera's image chain. The flag is read through
    // this override, so it must be set before the frame is stepped.
    bool takesRenderImage() const override { return imageEffect; }
    void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
        Note("OnRenderImage");
        // Passes the picture on unchanged. The copy is also what the tests look for: each call
        // leaves one Blit entry in the immediate list of the pass.
        engine::Graphics::Blit(source, destination);
    }

private:
    // Writes the log entry first and runs the action second, so the entry is there even when the
    // action throws or destroys the probe's object. Nested callbacks started by the action are
    // logged after their outer one for the same reason.
    void Note(const std::string& callback) {
        Camera* cur = Camera::current();
        // Callbacks that run outside a pass have no current camera and are logged with "none", as
        // in "Box.OnBecameInvisible[none]".
        log.push_back(name() + "." + callback + "[" + (cur ? cur->name() : "none") + "]");
        if (action)
            action(callback);
    }
};

// Fixture for tests that look at passes and callbacks. The log, the frame records, the GL state
// and the global shader state are all static, so each test has to begin with them reset.
class RenderPassTest : public EngineFixture {
protected:
    // The base set-up and Start come first because they bring up the player that Frame steps.
    // Clearing afterwards also drops anything recorded or logged while starting.
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        RenderRecord::Clear();
        RenderProbe::log.clear();
        engine::GL::Reset();
        engine::Shader::ResetGlobals();
    }
    // Some tests leave global state behind, for example the keywords SOFT and FOG_ON, which would
    // otherwise show up in the pass records of later tests.
    void TearDown() override {
        engine::Shader::ResetGlobals();
        engine::GL::Reset();
    }

    // Depth decides the place of the camera's pass in the frame: lower depths render first. The
    // camera is enabled, so it takes part in the next frame unless the test turns it off.
    Camera* MakeCamera(const std::string& name, float depth) {
        auto* cam = GameObject::Create(name)->AddComponent<Camera>();
        cam->SetDepth(depth);
        // Ten units back from the origin and looking along positive z, so objects left at the
        // origin are in view.
        cam->transform()->SetPosition({0, 0, -10});
        return cam;
    }
    // A renderer with a probe on its object.
    RenderProbe* MakeDrawn(const std::string& name, int layer = 0) {
        // Returns the probe and not the renderer, since most callers want to set an action; the
        // renderer can be reached with GetComponent. The object stays at the origin, in front of
        // the cameras from MakeCamera.
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        // Bounds around the object's own origin give the renderer a volume that can be tested
        // against the camera's view.
        r->SetLocalBounds(engine::Bounds({}, {1, 1, 1}));
        return go->AddComponent<RenderProbe>();
    }
    // Runs one player frame of 0.1 seconds and returns the newest record. The reference points
    // into the record store, so it must not be used after RenderRecord::Clear.
    const engine::FrameRecord& Frame() {
        player->Step(0.1);
        return *RenderRecord::last();
    }
    // Lists the passes in recorded order and marks those started by Camera::Render, so
    // "Mask(hand)" is a pass that a script asked for and "Main" one from the frame's own walk.
    static std::vector<std::string> PassNames(const engine::FrameRecord& frame) {
        std::vector<std::string> names;
        for (const auto& p : frame.passes)
            names.push_back(p.cameraName + (p.handRendered ? "(hand)" : ""));
        return names;
    }
};

// Two cameras draw the same box, but only A has a probe of its own, so the log shows both what
// repeats per pass and what happens once per frame.
TEST_F(RenderPassTest, CallbacksRunPerPassInOrderWithTheCurrentCamera) {
    Camera* a = MakeCamera("A", 0);
    MakeCamera("B", 1);
    MakeDrawn("Box");
    auto* post = a->gameObject()->AddComponent<RenderProbe>();
    post->imageEffect = true;
    EXPECT_EQ(Camera::current(), nullptr);
    Frame();
    // A has the lower depth and goes first. Box turns visible in A's pass, so B's pass adds only
    // its OnWillRenderObject. A's post-render comes before its image effect, and both finish
    // before B starts.
    EXPECT_EQ(RenderProbe::log,
              (Lines{"Box.OnBecameVisible[A]", "Box.OnWillRenderObject[A]", "A.OnPostRender[A]",
                     "A.OnRenderImage[A]", "Box.OnWillRenderObject[B]"}));
    EXPECT_EQ(Camera::current(), nullptr);
    // The image effect's blit belongs to A's pass: from the camera's picture to the screen.
    const auto& pass = RenderRecord::last()->passes.at(0);
    ASSERT_EQ(pass.immediate.size(), 1u);
    EXPECT_EQ(pass.immediate[0].kind, engine::ImmediateKind::Blit);
    // A non-zero source id means that the effect read from a texture; the zero destination id
    // below stands for the screen.
    EXPECT_NE(pass.immediate[0].sourceId, 0);
    EXPECT_EQ(pass.immediate[0].destinationId, 0);
    // The chain's temporary went back to the pool.
    EXPECT_GE(RenderTexture::pooledCount(), 1u);
}

// Three probes ask for the image, but one is disabled, so the chain has two links: camera picture
// to an intermediate texture, then that texture to Target.
TEST_F(RenderPassTest, ImageChainPassesEachResultToTheNextAndEndsAtTheTarget) {
    Camera* cam = MakeCamera("Cam", 0);
    auto* target = engine::Asset::Make<RenderTexture>(64, 32, 24);
    target->SetName("Target");
    cam->SetTargetTexture(target);
    auto* first = cam->gameObject()->AddComponent<RenderProbe>();
    auto* second = cam->gameObject()->AddComponent<RenderProbe>();
    auto* off = cam->gameObject()->AddComponent<RenderProbe>();
    first->imageEffect = second->imageEffect = off->imageEffect = true;
    // The flag stays true on this probe, so its disabled state alone must keep it out of the
    // chain.
    off->SetEnabled(false);
    Frame();
    const auto& blits = RenderRecord::last()->passes.at(0).immediate;
    ASSERT_EQ(blits.size(), 2u);
    // The second effect reads exactly the texture that the first one wrote. The next check makes
    // sure that an effect is not given the same texture to read and write.
    EXPECT_EQ(blits[0].destinationId, blits[1].sourceId);
    EXPECT_NE(blits[0].sourceId, blits[0].destinationId);
    // The last link writes straight to the camera's target, with no further copy after it.
    EXPECT_EQ(blits[1].destinationName, "Target");
}

// Render works without a player step and without the camera being enabled, and it runs the same
// object callbacks as a pass from the frame's walk.
TEST_F(RenderPassTest, RenderNowRecordsAPassForADisabledCameraWithCallbacks) {
    Camera* hand = MakeCamera("Hand", 0);
    hand->SetEnabled(false);
    MakeDrawn("Box");
    hand->Render();
    const auto* frame = RenderRecord::last();
    // SetUp cleared the records and no frame was stepped since, so this record exists because the
    // hand pass needed one.
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->passes.size(), 1u);
    EXPECT_TRUE(frame->passes[0].handRendered);
    ASSERT_EQ(frame->passes[0].draws.size(), 1u);
    EXPECT_EQ(RenderProbe::log,
              (Lines{"Box.OnBecameVisible[Hand]", "Box.OnWillRenderObject[Hand]"}));
    // With no outer pass to return to, the current camera goes back to null.
    EXPECT_EQ(Camera::current(), nullptr);
    // The frame's walk does not draw the disabled camera, and the hand pass stays in the
    // same frame record as the walk's (none here).
    player->Step(0.1);
    EXPECT_TRUE(RenderRecord::last()->passes.empty());
}

// Main renders Mask from its own OnPostRender. The pass list follows the order in which passes
// start, so Main stands first although Mask finishes earlier.
TEST_F(RenderPassTest, PassesRenderedInsideCallbacksNestAfterTheirOuterPass) {
    Camera* main = MakeCamera("Main", 0);
    Camera* mask = MakeCamera("Mask", -100);
    // With a depth of -100 the frame's walk would render Mask first; disabled, it renders only
    // when asked by hand.
    mask->SetEnabled(false);
    auto* post = main->gameObject()->AddComponent<RenderProbe>();
    post->action = [&](const std::string& callback) {
        if (callback != "OnPostRender")
            return;
        // Drawn before the nested render, so this entry must land in Main's pass. A single vertex
        // is enough, because entries are counted here and not their vertices.
        engine::GL::Begin(engine::GL::QUADS);
        engine::GL::Vertex3(0, 0, 0.1f);
        engine::GL::End();
        mask->Render();
        EXPECT_EQ(Camera::current(), main);  // back to the outer pass
    };
    auto* inner = mask->gameObject()->AddComponent<RenderProbe>();
    // Checks the switch in the other direction: while the nested pass runs its callbacks, Mask is
    // the current camera.
    inner->action = [&](const std::string&) { EXPECT_EQ(Camera::current(), mask); };
    const auto& frame = Frame();
    EXPECT_EQ(PassNames(frame), (Lines{"Main", "Mask(hand)"}));
    // One entry in Main, none in Mask and none in the frame's post list: immediate drawing belongs
    // to the pass that is current when it is made.
    EXPECT_EQ(frame.passes[0].immediate.size(), 1u);
    EXPECT_TRUE(frame.passes[1].immediate.empty());
    EXPECT_TRUE(frame.post.empty());
}

TEST_F(RenderPassTest, AReflectionRenderedInWillRenderObjectRecordsItsOwnSettings) {
    // What a mirror does: before its surface is drawn, render a hidden camera with back faces
    // inverted and no pixel lights into a texture, then put everything back.
    Camera* main = MakeCamera("Main", 0);
    // A second camera that sees the mirror, so the reflection is rendered twice in the frame and
    // leaked settings would show up in this camera's pass.
    MakeCamera("Side", 1);
    Camera* reflection = MakeCamera("Reflection", 0);
    reflection->SetEnabled(false);
    auto* texture = engine::Asset::Make<RenderTexture>(256, 256, 16);
    texture->SetName("__MirrorReflection1");
    reflection->SetTargetTexture(texture);
    auto* mirror = MakeDrawn("Mirror");
    // Kept both for restoring the count after each reflection and for checking the outer pass
    // against it.
    int lights = engine::QualitySettings::pixelLightCount();
    int reflections = 0;
    mirror->action = [&](const std::string& callback) {
        // The reflection camera sees the mirror as well, so this callback runs again inside
        // reflection->Render(). Without the check on the current camera it would render itself
        // again and again.
        if (callback != "OnWillRenderObject" || Camera::current() == reflection)
            return;
        ++reflections;
        // Both settings are global and are read when a pass is rendered, so they have to be
        // changed before Render and put back before the outer pass goes on.
        engine::QualitySettings::SetPixelLightCount(0);
        engine::GL::SetInvertCulling(true);
        reflection->Render();
        engine::GL::SetInvertCulling(false);
        engine::QualitySettings::SetPixelLightCount(lights);
    };
    const auto& frame = Frame();
    EXPECT_EQ(reflections, 2);  // once per camera draw of the surface
    EXPECT_EQ(PassNames(frame), (Lines{"Main", "Reflection(hand)", "Side", "Reflection(hand)"}));
    // The outer pass keeps the settings it started with, although they were changed and restored
    // while it was running; the nested pass holds the changed ones.
    EXPECT_FALSE(frame.passes[0].invertCulling);
    EXPECT_EQ(frame.passes[0].pixelLightCount, lights);
    EXPECT_TRUE(frame.passes[1].invertCulling);
    EXPECT_EQ(frame.passes[1].pixelLightCount, 0);
    EXPECT_EQ(frame.passes[1].targetName, "__MirrorReflection1");
    // The nested render must not disturb the draw list being built around it: Main still draws the
    // mirror once.
    EXPECT_EQ(frame.passes[0].draws.size(), 1u);
    EXPECT_EQ(main->targetTexture().get(), nullptr);
}

// Each post-render starts another pass of the same camera, which would go on without end if the
// pipeline did not limit the nesting.
TEST_F(RenderPassTest, RenderingItselfFromPostRenderStopsAtTheNestingBound) {
    Camera* cam = MakeCamera("Loop", 0);
    auto* post = cam->gameObject()->AddComponent<RenderProbe>();
    post->action = [&](const std::string& callback) {
        if (callback == "OnPostRender")
            cam->Render();
    };
    const auto& frame = Frame();
    // The frame's own pass counts towards the bound. With a bound of 3, for example, there would
    // be that pass and two hand passes inside it, and the next request would be refused.
    EXPECT_EQ(frame.passes.size(), static_cast<std::size_t>(engine::RenderPipeline::kMaxNesting));
    // Refusing a pass is reported as a warning; the frame itself still completes.
    EXPECT_GT(engine::Log::CountCaptured(engine::LogKind::Warning, "nested more than"), 0u);
}

// A texture set in the callback must appear in the draw of the same pass, so the draw's material
// data has to be read after OnWillRenderObject and not when the renderer is collected.
TEST_F(RenderPassTest, MaterialChangesMadeInWillRenderObjectAreDrawn) {
    MakeCamera("Cam", 0);
    auto* probe = MakeDrawn("Mirror", 3);
    auto* shader = engine::Asset::Make<engine::Shader>("Mirror/Surface");
    auto* material = engine::Asset::Make<engine::Material>(shader, "MirrorMat");
    probe->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    auto* reflection = engine::Asset::Make<RenderTexture>(64, 64, 16);
    reflection->SetName("__MirrorReflection9");
    probe->action = [&](const std::string& callback) {
        // The material has no reflection texture until this moment, so the name in the record can
        // come only from the callback.
        if (callback == "OnWillRenderObject")
            material->SetTexture("_ReflectionTex", reflection);
    };
    const auto& draw = Frame().passes.at(0).draws.at(0);
    EXPECT_EQ(draw.layer, 3);
    EXPECT_EQ(draw.materialName, "MirrorMat");
    // The record stores property name and texture name as a pair, and the material holds no other
    // texture to list.
    EXPECT_EQ(draw.textures,
              (std::vector<engine::DrawTextureRecord>{{"_ReflectionTex", "__MirrorReflection9"}}));
}

// Visibility is a state across frames: its callbacks run when the state changes, while
// OnWillRenderObject runs for each draw.
TEST_F(RenderPassTest, VisibilityFollowsFramesDrawnAndNotDrawn) {
    Camera* cam = MakeCamera("Cam", 0);
    auto* probe = MakeDrawn("Box", 5);
    Frame();
    Frame();
    // The first frame gives the change and the draw, the second only the draw.
    EXPECT_EQ(RenderProbe::log, (Lines{"Box.OnBecameVisible[Cam]", "Box.OnWillRenderObject[Cam]",
                                       "Box.OnWillRenderObject[Cam]"}));
    RenderProbe::log.clear();
    // Clears bit 5 and leaves the other layers on, so Box on layer 5 is no longer drawn by the
    // only camera.
    cam->SetCullingMask(~(1 << 5));
    Frame();
    // Logged with "none": that an object went undrawn is not tied to one camera, so the callback
    // comes outside the passes.
    EXPECT_EQ(RenderProbe::log, (Lines{"Box.OnBecameInvisible[none]"}));
    Frame();  // still not drawn: no second call
    EXPECT_EQ(RenderProbe::log.size(), 1u);
    RenderProbe::log.clear();
    // -1 has all bits set, which brings layer 5 back and must count as a fresh change to visible.
    cam->SetCullingMask(-1);
    Frame();
    EXPECT_EQ(RenderProbe::log, (Lines{"Box.OnBecameVisible[Cam]", "Box.OnWillRenderObject[Cam]"}));
    EXPECT_TRUE(probe->GetComponent<engine::MeshRenderer>()->isVisible());
}

TEST_F(RenderPassTest, PassRecordsTargetKeywordsInversionLightsProjectorsAndFlare) {
    Camera* cam = MakeCamera("Cam", 0);
    cam->gameObject()->AddComponent<engine::FlareLayer>();
    auto* target = engine::Asset::Make<RenderTexture>(300, 200, 16);
    target->SetName("__MirrorReflection7");
    cam->SetTargetTexture(target);
    cam->SetDepthTextureMode(engine::DepthTextureMode::Depth);
    cam->SetRenderingPath(engine::RenderingPath::Forward);
    auto* projectorGo = GameObject::Create("Shadow");
    projectorGo->transform()->SetPosition({1, 2, 3});
    auto* projector = projectorGo->AddComponent<engine::Projector>();
    projector->SetOrthographic(true);
    projector->SetOrthographicSize(4);
    projector->SetFarClipPlane(50);
    // A disabled projector, which must be missing from the pass; one projector is expected below.
    GameObject::Create("Off")->AddComponent<engine::Projector>()->SetEnabled(false);
    // Enabled in the opposite order to the one expected below, which shows that the record does
    // not list keywords in the order of enabling.
    engine::Shader::EnableKeyword("SOFT");
    engine::Shader::EnableKeyword("FOG_ON");
    engine::GL::SetInvertCulling(true);
    int lights = engine::QualitySettings::pixelLightCount();
    engine::QualitySettings::SetPixelLightCount(0);
    // The shader and the tag apply to this one render. The global settings made above must be in
    // place before the call, because the pass copies them when it is rendered.
    cam->RenderWithShader(engine::Asset::Make<engine::Shader>("DepthOnly"), "RenderType");
    engine::QualitySettings::SetPixelLightCount(lights);
    // Restored before the next frame, whose pass is checked for not being inverted.
    engine::GL::SetInvertCulling(false);

    const auto& pass = RenderRecord::last()->passes.at(0);
    EXPECT_EQ(pass.targetName, "__MirrorReflection7");
    EXPECT_EQ(pass.targetWidth, 300);
    EXPECT_EQ(pass.targetHeight, 200);
    EXPECT_EQ(pass.replacementShader, "DepthOnly");
    EXPECT_EQ(pass.replacementTag, "RenderType");
    EXPECT_EQ(pass.keywords, (Lines{"FOG_ON", "SOFT"}));
    EXPECT_TRUE(pass.invertCulling);
    EXPECT_EQ(pass.pixelLightCount, 0);
    EXPECT_TRUE(pass.flareLayer);
    EXPECT_EQ(pass.depthTextureMode, engine::DepthTextureMode::Depth);
    // The record holds the path as a plain integer, hence the cast.
    EXPECT_EQ(pass.renderingPath, static_cast<int>(engine::RenderingPath::Forward));
    ASSERT_EQ(pass.projectors.size(), 1u);
    EXPECT_EQ(pass.projectors[0].objectName, "Shadow");
    EXPECT_TRUE(pass.projectors[0].orthographic);
    EXPECT_EQ(pass.projectors[0].orthographicSize, 4);
    EXPECT_EQ(pass.projectors[0].farClipPlane, 50);
    EXPECT_EQ(pass.projectors[0].position, engine::Vector3(1, 2, 3));
    // The screen's size when drawing to the screen.
    cam->SetTargetTexture(nullptr);
    // The same camera in a normal frame: target name, inverted culling and replacement shader from
    // the hand pass must all be gone.
    const auto& screen = Frame().passes.at(0);
    EXPECT_EQ(screen.targetName, "");
    EXPECT_EQ(screen.targetWidth, engine::Screen::width());
    EXPECT_FALSE(screen.invertCulling);
    EXPECT_TRUE(screen.replacementShader.empty());
}

TEST_F(RenderPassTest, DrawsNameTheTexturesOfTheirMaterialProperties) {
    // Renderer draws read the material's properties; a draw source gives its own snapshot.
    MakeCamera("Cam", 0);
    auto* go = GameObject::Create("Panel");
    go->SetLayer(2);
    // The pipeline keeps the source until it is removed by this id, so it would otherwise go on
    // adding draws after the test's objects are gone.
    engine::RenderPipeline::SourceId id = engine::RenderPipeline::AddDrawSource(
        [h = engine::Handle<GameObject>(go)](std::vector<engine::DrawCandidate>& out) {
            engine::DrawCandidate c;
            // The candidate's layer is taken from this object: the source sets no layer itself,
            // and the draw is still expected on layer 2.
            c.object = h;
            c.record.kind = engine::DrawKind::Toolkit;
            c.record.objectName = "Panel";
            // Only properties that are objects with a "texture" entry count as textures. _MainTex
            // and _Mask qualify; _Color is an array and _Odd has no such entry, so both are passed
            // over.
            c.record.properties = engine::Json::parse(
                R"({"_MainTex": {"texture": "atlas", "offset": [0, 0], "scale": [1, 1]},
                    "_Mask": {"texture": "mask"}, "_Color": [1, 1, 1, 1], "_Odd": {"x": 1}})");
            out.push_back(c);
        });
    const auto& draw = Frame().passes.at(0).draws.at(0);
    engine::RenderPipeline::RemoveDrawSource(id);
    EXPECT_EQ(draw.layer, 2);
    EXPECT_EQ(draw.textures,
              (std::vector<engine::DrawTextureRecord>{{"_MainTex", "atlas"}, {"_Mask", "mask"}}));
}

// Mostly distinct values are used so that a setting copied into the wrong field is noticed: the
// culling mask 0x30 covers layers 4 and 5, for instance, and the event mask 0x10 only layer 4.
TEST_F(RenderPassTest, CopyFromTakesEverySettingAndThePose) {
    Camera* source = MakeCamera("Source", 7);
    source->transform()->SetPosition({1, 2, 3});
    source->transform()->SetEulerAngles({10, 20, 0});
    source->SetCullingMask(0x30);
    source->SetEventMask(0x10);
    source->SetClearFlags(engine::CameraClearFlags::Nothing);
    source->SetBackgroundColor(engine::Color(0.1f, 0.2f, 0.3f, 0.4f));
    source->SetRect({0.1f, 0.2f, 0.5f, 0.5f});
    // Negative planes on an orthographic camera must be copied as they are, with no clamping to
    // positive distances.
    source->SetNearClipPlane(-28);
    source->SetFarClipPlane(-8);
    source->SetOrthographic(true);
    source->SetOrthographicSize(3);
    source->SetFieldOfView(40);
    source->SetAspect(2);
    source->SetDepthTextureMode(engine::DepthTextureMode::DepthNormals);
    source->SetRenderingPath(engine::RenderingPath::VertexLit);
    auto* target = engine::Asset::Make<RenderTexture>(8, 8);
    source->SetTargetTexture(target);
    // Created with its own defaults and pose, so equality below can come only from CopyFrom.
    Camera* copy = GameObject::Create("Copy")->AddComponent<Camera>();
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->depth(), 7);
    EXPECT_EQ(copy->cullingMask(), 0x30);
    EXPECT_EQ(copy->eventMask(), 0x10);
    EXPECT_EQ(copy->clearFlags(), engine::CameraClearFlags::Nothing);
    EXPECT_EQ(copy->backgroundColor(), source->backgroundColor());
    EXPECT_EQ(copy->rect(), source->rect());
    EXPECT_EQ(copy->nearClipPlane(), -28);
    EXPECT_EQ(copy->farClipPlane(), -8);
    EXPECT_TRUE(copy->orthographic());
    EXPECT_EQ(copy->orthographicSize(), 3);
    EXPECT_EQ(copy->fieldOfView(), 40);
    EXPECT_EQ(copy->aspect(), 2);
    EXPECT_EQ(copy->depthTextureMode(), engine::DepthTextureMode::DepthNormals);
    EXPECT_EQ(copy->renderingPath(), engine::RenderingPath::VertexLit);
    EXPECT_EQ(copy->targetRenderTexture(), target);
    EXPECT_EQ(copy->transform()->position(), source->transform()->position());
    // The matrices depend on pose, projection kind, size, aspect and planes together, so they also
    // catch a mismatch between the copied parts.
    EXPECT_EQ(copy->worldToCameraMatrix(), source->worldToCameraMatrix());
    EXPECT_EQ(copy->projectionMatrix(), source->projectionMatrix());
    EXPECT_TRUE(copy->GetComponent<engine::Transform>() != nullptr);
}

// A matrix that has been set wins over the one worked out from the transform, and a reset goes
// back to working it out.
TEST_F(RenderPassTest, SetMatricesOverrideTheDerivationUntilReset) {
    Camera* cam = MakeCamera("Cam", 0);
    engine::Matrix4x4 derived = cam->worldToCameraMatrix();
    // Flips y, which no position or rotation of the camera can produce, so the override cannot be
    // mistaken for a derived matrix.
    engine::Matrix4x4 mirror = engine::Matrix4x4::Scale({1, -1, 1});
    cam->SetWorldToCameraMatrix(derived * mirror);
    // Moving the camera would change a derived view matrix; the pass must still show the one that
    // was set.
    cam->transform()->SetPosition({5, 5, 5});
    EXPECT_EQ(Frame().passes.at(0).worldToCamera, derived * mirror);
    cam->ResetWorldToCameraMatrix();
    // After the reset the view follows the position (5, 5, 5) again, not the one from before the
    // override.
    EXPECT_EQ(Frame().passes.at(0).worldToCamera, cam->worldToCameraMatrix());
    EXPECT_NE(cam->worldToCameraMatrix(), derived * mirror);
}

// An exception from a script callback must not leave the pass half done: the throwing object is
// still drawn and later callbacks still run.
TEST_F(RenderPassTest, ACallbackThatThrowsIsLoggedAndThePassGoesOn) {
    Camera* cam = MakeCamera("Cam", 0);
    auto* probe = MakeDrawn("Box");
    probe->action = [](const std::string& callback) {
        if (callback == "OnWillRenderObject")
            throw std::runtime_error("boom");
    };
    // Placed on the camera so that its OnPostRender entry proves the pass reached its end.
    cam->gameObject()->AddComponent<RenderProbe>();
    const auto& frame = Frame();
    EXPECT_EQ(frame.passes.at(0).draws.size(), 1u);
    EXPECT_EQ(RenderProbe::log.back(), "Cam.OnPostRender[Cam]");
    // One camera draws Box once, so the callback throws once and exactly one exception is logged.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Exception, "boom"), 1u);
}

// The set of renderers changes while the pass is walking through it. Doomed is created before
// Kept, so the walk has to carry on after losing an earlier entry.
TEST_F(RenderPassTest, DestroyingTheDrawnObjectInItsCallbackDropsOnlyItsDraw) {
    MakeCamera("Cam", 0);
    auto* doomed = MakeDrawn("Doomed");
    MakeDrawn("Kept");
    // The pointer is copied into the action and used just once, for the object that is being
    // destroyed during its own callback.
    doomed->action = [doomed](const std::string& callback) {
        if (callback == "OnWillRenderObject")
            engine::Object::DestroyImmediate(doomed->gameObject());
    };
    // Doomed was already chosen for drawing when its callback ran, so the pass must check again
    // afterwards that the object still exists.
    const auto& draws = Frame().passes.at(0).draws;
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].objectName, "Kept");
}

}  // namespace
}  // namespace engine_testing
