// The tutorial guide masks on stepped frames: the scene mask's texture passes and quad, the
// grey overlay and the mask camera's pass, the touch lock, the marks' depths, and what the
// masks put back when they end. Also the scripts' ApplyGuideMaskEffect.

#include <memory>

#include "effects/EffectsBindings.h"
#include "effects/FocusUIObject.h"
#include "effects/GuideMaskEffect.h"
#include "effects/GuideSceneMaskEffect.h"
#include "engine/render/Renderer.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/State.h"
#include "tests/effects/EffectsFixture.h"

namespace effects_testing {
namespace {

using engine::CameraPassRecord;
using engine::FrameRecord;
using engine::ImmediateRecord;

// Gives each test a button and a label beside the interface camera and a hero with a child at the
// scene root. The masks are started and stopped through static calls, so TearDown ends both while
// the player that the base class destroys is still there.
class GuideMaskTest : public EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        // Must follow the base SetUp, which creates the player, and must precede the Drawn calls,
        // because they read uiCamera, which is null until the scene is built.
        BuildScene();
        button = Drawn("Button", 8, uiCamera->transform());
        label = Drawn("Label", 8, uiCamera->transform());
        hero = Drawn("Hero", 0, nullptr);
        hero->transform()->SetPosition({0, 0, 0});
        // The child starts on layer 3 while the hero is on 0, so a restore that gave the whole
        // subtree one layer would be noticed. It has no renderer and so does not turn up in the
        // lists of drawn objects.
        engine::GameObject::Create("Weapon", hero->transform())->SetLayer(3);
    }
    void TearDown() override {
        GuideMaskEffect::StopGuideMaskEffect();
        GuideSceneMaskEffect::StopGuideSceneMaskEffect();
        EffectsFixture::TearDown();
    }
    // An object with a renderer of unit bounds.
    static engine::GameObject* Drawn(const std::string& name, int layer, engine::Transform* under) {
        auto* go = engine::GameObject::Create(name);
        // The new object becomes a sibling of `under`, not its child: passing the interface
        // camera's transform puts it below UIRootPrefab. With null it stays at the scene root.
        if (under)
            go->transform()->SetParent(under->parent());
        go->SetLayer(layer);
        go->AddComponent<engine::MeshRenderer>()->SetLocalBounds(engine::Bounds({}, {1, 1, 1}));
        return go;
    }
    static const CameraPassRecord* PassOf(const FrameRecord& frame, const std::string& camera,
                                          int nth = 0) {
        // The name is compared first, so nth counts down only on passes of that camera. With
        // passes "Main Camera", "xx", "xx" and nth 1, the first "xx" lowers nth to 0 and the
        // second is returned. The result points into the frame's own list and is null when there
        // are too few matches.
        for (const auto& p : frame.passes)
            if (p.cameraName == camera && nth-- == 0)
                return &p;
        return nullptr;
    }
    static Lines Drawn(const CameraPassRecord& pass) {
        Lines names;
        for (const auto& d : pass.draws)
            names.push_back(d.objectName);
        return names;
    }
    static Lines PassNames(const FrameRecord& frame) {
        Lines names;
        for (const auto& p : frame.passes)
            names.push_back(p.cameraName);
        return names;
    }
    engine::GameObject* button = nullptr;
    engine::GameObject* label = nullptr;
    engine::GameObject* hero = nullptr;
};

TEST_F(GuideMaskTest, BothMasksDrawTheSceneQuadFirstThenGreyThenTheMaskPass) {
    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(hero, true);
    // The null entry checks that a mark without an object is passed over and the button beside it
    // is still handled.
    GuideMaskEffect::ApplyGuideMaskEffect({button, nullptr}, true);
    Frame();
    const FrameRecord& frame = Frame();
    // The order matters: the two "xx" passes fill the texture before the interface camera's
    // picture uses it, and the marked objects are drawn after both quads so that the grey does not
    // cover them.
    EXPECT_EQ(PassNames(frame), (Lines{"Main Camera", "xx", "xx", "Camera", "GuideMaskEffect"}));

    // The scene mask's texture: depth of the rest of the scene, then the target over it.
    const CameraPassRecord* depth = PassOf(frame, "xx", 0);
    const CameraPassRecord* target = PassOf(frame, "xx", 1);
    ASSERT_TRUE(depth && target);
    EXPECT_EQ(depth->replacementShader, "DepthOnly");
    EXPECT_EQ(depth->replacementTag, "RenderType");
    EXPECT_EQ(depth->targetName, "ScreenBlurRT");
    // Half the fixture's 1001 by 601 screen with the remainder dropped: 1001 / 2 = 500 and 601 / 2
    // = 300. The odd screen size is what makes the rounding visible.
    EXPECT_EQ(depth->targetWidth, 500);
    EXPECT_EQ(depth->targetHeight, 300);
    EXPECT_EQ(depth->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(depth->backgroundColor, engine::Color(0, 0, 0, 0.8f));
    EXPECT_EQ(depth->depthTextureMode, engine::DepthTextureMode::Depth);
    // Layer 22 is left out here because the target is moved to it and gets the second pass to
    // itself.
    EXPECT_EQ(depth->cullingMask & (1 << 22), 0);
    EXPECT_TRUE(Drawn(*depth).empty()) << "the hero is on layer 22 now";
    EXPECT_EQ(target->cullingMask, 1 << 22);
    // A clear at this point would wipe what the depth pass has just written, and the target is
    // meant to be drawn over that.
    EXPECT_EQ(target->clearFlags, engine::CameraClearFlags::Nothing);
    EXPECT_TRUE(target->replacementShader.empty());
    EXPECT_EQ(Drawn(*target), (Lines{"Hero"}));

    // Over the interface camera's picture: the scene quad, then the grey quad.
    const CameraPassRecord* ui = PassOf(frame, "Camera");
    ASSERT_TRUE(ui);
    ASSERT_EQ(ui->immediate.size(), 2u);
    const ImmediateRecord& sceneQuad = ui->immediate[0];
    EXPECT_EQ(sceneQuad.shaderName, "Shader/MaskWithCutoutTex");
    EXPECT_TRUE(sceneQuad.orthographic);
    ASSERT_EQ(sceneQuad.vertices.size(), 4u);
    // The corners run (0,0), (1,0), (1,1), so index 2 is the far corner, and its texture
    // coordinate equals its position: the texture spans the whole unit square once.
    EXPECT_EQ(sceneQuad.vertices[2].uv, engine::Vector3(1, 1, 0));
    EXPECT_EQ(sceneQuad.vertices[2].position, engine::Vector3(1, 1, 0.1f));
    const ImmediateRecord& grey = ui->immediate[1];
    EXPECT_EQ(grey.shaderName, "Custom/UIGrayMask");
    EXPECT_EQ(grey.materialPass, 0);
    ASSERT_EQ(grey.vertices.size(), 4u);
    EXPECT_EQ(grey.vertices[0].color, engine::Color(0, 0, 0, 0.6f));
    EXPECT_EQ(grey.vertices[0].position, engine::Vector3(0, 0, 0.1f));
    EXPECT_EQ(grey.vertices[1].position, engine::Vector3(1, 0, 0.1f));
    // The cutout material shows the blur texture.
    auto* sceneMask = GuideSceneMaskEffect::instance();
    ASSERT_TRUE(sceneMask);
    EXPECT_EQ(sceneMask->cutoutMaskMat()->GetTexture("_MainTex"), textures->screenBlurRT());
    ASSERT_TRUE(sceneMask->sd());
    EXPECT_EQ(sceneMask->sd()->name(), "DepthOnly");

    // The mask camera clips to -28..-8: only the marked button (z -11) shows through it.
    const CameraPassRecord* mask = PassOf(frame, "GuideMaskEffect");
    ASSERT_TRUE(mask);
    EXPECT_TRUE(mask->handRendered);
    EXPECT_EQ(mask->clearFlags, engine::CameraClearFlags::Nothing);
    // A depth of -100 is far below the interface camera's 10, yet this pass comes last. It is
    // rendered by hand, so its place in the frame does not follow from its depth.
    EXPECT_EQ(mask->depth, -100);
    engine::Camera* maskCamera = GuideMaskEffect::instance()->helper().maskCamera.get();
    ASSERT_TRUE(maskCamera);
    EXPECT_EQ(maskCamera->nearClipPlane(), -28);
    EXPECT_EQ(maskCamera->farClipPlane(), -8);
    EXPECT_EQ(mask->projection, maskCamera->projectionMatrix());
    EXPECT_EQ(Drawn(*mask), (Lines{"Button"}));
    // Marking moves the button to z -11, inside the mask camera's -28..-8 but outside the -10..10
    // range the fixture gives the interface camera. The unmarked label at z 0 is the other way
    // round.
    EXPECT_EQ(button->transform()->position().z, -11);
    EXPECT_EQ(label->transform()->position().z, 0);
}

TEST_F(GuideMaskTest, InterfaceTouchesLockWhileTheMaskLivesAndUnlockOnce) {
    // Kept so that the test can show further down that the locked mask differs from the one in
    // force before; otherwise the check for notLayer could pass without any lock.
    const int open = uiEvents->eventReceiverMask();
    GuideMaskEffect::ApplyGuideMaskEffect({}, true);
    EXPECT_TRUE(Core::Scene::disableTouch());
    EXPECT_EQ(Core::Scene::disableTimes(), 1);
    EXPECT_EQ(uiEvents->eventReceiverMask(), scene->notLayer);
    // The mask brings its own event camera, which listens with the default layer mask while the
    // interface camera is switched to notLayer.
    EXPECT_EQ(GuideMaskEffect::instance()->helper().maskEventCamera->eventReceiverMask(),
              scene->defaltLayer);
    // An empty table marks nothing and still greys the picture.
    const auto* ui = PassOf(Frame(), "Camera");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->immediate.size(), 1u);
    GuideMaskEffect::ApplyGuideMaskEffect({button}, true);  // a second apply: no second lock
    EXPECT_EQ(Core::Scene::disableTimes(), 1);
    GuideMaskEffect::StopGuideMaskEffect();
    EXPECT_FALSE(Core::Scene::disableTouch());
    EXPECT_EQ(uiEvents->eventReceiverMask(), scene->defaltLayer);
    EXPECT_NE(open, scene->notLayer);
    GuideMaskEffect::StopGuideMaskEffect();  // nothing left to stop
    // The second stop must not count down again: the lock count stays at 0 and does not go to -1,
    // which would upset the next lock.
    EXPECT_EQ(Core::Scene::disableTimes(), 0);
    EXPECT_EQ(GuideMaskEffect::instance(), nullptr);
    EXPECT_EQ(button->transform()->position().z, 0);
    EXPECT_EQ(button->GetComponent<FocusUIObject>(), nullptr);
    // The instance pointer, the marks and the lock are already back without a frame, but the
    // mask's own object is looked up only after a step, by when it has to be gone.
    Frame();
    EXPECT_EQ(engine::GameObject::Find("GuideMaskEffect"), nullptr);
}

TEST_F(GuideMaskTest, WithoutGreyOnlyTheMaskPassAndASecondApplyMovesTheMarks) {
    GuideMaskEffect::ApplyGuideMaskEffect({button}, false, 0.3f);
    const FrameRecord& frame = Frame();
    const auto* ui = PassOf(frame, "Camera");
    ASSERT_TRUE(ui);
    // With the grey switched off no quad is drawn at all, so the alpha of 0.3 has nothing to act
    // on. The mask camera's pass does not depend on the grey and still runs.
    EXPECT_TRUE(ui->immediate.empty());
    ASSERT_TRUE(PassOf(frame, "GuideMaskEffect"));
    EXPECT_EQ(Drawn(*PassOf(frame, "GuideMaskEffect")), (Lines{"Button"}));
    GuideMaskEffect::ApplyGuideMaskEffect({label}, true, 0.3f);
    // The second list replaces the first instead of adding to it: the button drops back to z 0 in
    // the same call that moves the label to -11.
    EXPECT_EQ(button->transform()->position().z, 0);
    EXPECT_EQ(label->transform()->position().z, -11);
    const FrameRecord& next = Frame();
    EXPECT_EQ(Drawn(*PassOf(next, "GuideMaskEffect")), (Lines{"Label"}));
    // The alpha given to the call ends up in the vertex colour, in place of the 0.6 used when the
    // argument is left out.
    EXPECT_EQ(PassOf(next, "Camera")->immediate.at(0).vertices.at(0).color.a, 0.3f);
}

TEST_F(GuideMaskTest, ReEnablingTheInterfaceMaskRebuildsWhatItsDisableDestroyed) {
    GuideMaskEffect::ApplyGuideMaskEffect({button}, true);
    GuideMaskEffect* mask = GuideMaskEffect::instance();
    mask->SetEnabled(false);
    // Disabling alone releases the lock and moves the marks back at once, with no stop and no
    // frame in between.
    EXPECT_EQ(Core::Scene::disableTimes(), 0);
    EXPECT_EQ(button->transform()->position().z, 0);
    const FrameRecord& off = Frame();
    EXPECT_EQ(PassOf(off, "GuideMaskEffect"), nullptr);
    EXPECT_TRUE(PassOf(off, "Camera")->immediate.empty());
    mask->SetEnabled(true);
    // No new apply is made here, so the mask must have kept its target list through the disable in
    // order to mark the button again and take the lock once more.
    EXPECT_EQ(Core::Scene::disableTimes(), 1);
    EXPECT_EQ(button->transform()->position().z, -11);
    const FrameRecord& on = Frame();
    ASSERT_TRUE(PassOf(on, "GuideMaskEffect"));
    EXPECT_EQ(Drawn(*PassOf(on, "GuideMaskEffect")), (Lines{"Button"}));
    // Exactly one quad: enabling again must not hook the grey drawing onto the interface camera a
    // second time.
    ASSERT_EQ(PassOf(on, "Camera")->immediate.size(), 1u);
    EXPECT_EQ(PassOf(on, "Camera")->immediate[0].shaderName, "Custom/UIGrayMask");
}

TEST_F(GuideMaskTest, TheSceneMaskPutsBackLayersOfEveryTargetAndTheCameraMasks) {
    auto* other = Drawn("Other", 4, nullptr);
    const int eventMask = mainCamera->eventMask();
    const int cullingMask = mainCamera->cullingMask();
    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(hero, true);
    EXPECT_EQ(hero->layer(), 22);
    EXPECT_EQ(hero->transform()->GetChild(0)->gameObject()->layer(), 22);
    EXPECT_EQ(mainCamera->eventMask(), 1 << 22);
    // The fixture's culling mask, all layers but 8, already holds bit 22, so adding it changes
    // nothing. The check after the stop therefore shows that a bit the mask did not add is not
    // taken away either.
    EXPECT_EQ(mainCamera->cullingMask(), cullingMask | (1 << 22));
    // A new target: the replaced one gets its layers back.
    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(other, true);
    // The replaced target is restored inside the apply call, before any frame runs, and object by
    // object: the hero returns to 0 and its child to 3.
    EXPECT_EQ(hero->layer(), 0);
    EXPECT_EQ(hero->transform()->GetChild(0)->gameObject()->layer(), 3);
    EXPECT_EQ(other->layer(), 22);
    GuideSceneMaskEffect::StopGuideSceneMaskEffect();
    // The stopped mask ends with the frame, so layers and camera masks are compared only after one
    // has been stepped.
    Frame();
    EXPECT_EQ(other->layer(), 4);
    EXPECT_EQ(mainCamera->eventMask(), eventMask);
    EXPECT_EQ(mainCamera->cullingMask(), cullingMask);
    EXPECT_EQ(engine::GameObject::Find("xx"), nullptr);
    EXPECT_EQ(GuideSceneMaskEffect::instance(), nullptr);
}

// A tutorial step that stops the scene mask and applies the next one in the same frame: the
// stopped mask ends with the frame, and its end must not undo what the new one relies on.
TEST_F(GuideMaskTest, ASceneMaskAppliedInTheFrameOfAStopKeepsLayersAndCameraMasks) {
    auto* other = Drawn("Other", 4, nullptr);
    // Bit 22 is absent from this mask, so the effect has to add it and later remove it: 17 becomes
    // 4194321 and then 17 again.
    mainCamera->SetCullingMask(1 | (1 << 4));
    const int eventMask = mainCamera->eventMask();
    struct Step {
        engine::GameObject* next;  // the target applied right after the stop
        int heroLayer;             // the hero's layer once the frame has ended
    };
    // Applying to the hero again must leave it on 22, although the stopped mask also had it as
    // target. Applying to the other object must send the hero back to 0.
    for (Step step : {Step{hero, 22}, Step{other, 0}}) {
        GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(hero, true);
        Frame();
        GuideSceneMaskEffect::StopGuideSceneMaskEffect();
        GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(step.next, true);
        // The first step lets the stopped mask end, and the second shows the new mask still
        // drawing afterwards.
        Frame();
        const FrameRecord& frame = Frame();
        EXPECT_EQ(step.next->layer(), 22) << step.next->name();
        EXPECT_EQ(hero->layer(), step.heroLayer) << step.next->name();
        EXPECT_EQ(mainCamera->eventMask(), 1 << 22) << step.next->name();
        EXPECT_EQ(mainCamera->cullingMask(), 1 | (1 << 4) | (1 << 22)) << step.next->name();
        ASSERT_TRUE(PassOf(frame, "xx", 1));
        EXPECT_EQ(Drawn(*PassOf(frame, "xx", 1)), (Lines{step.next->name()}));
        GuideSceneMaskEffect::StopGuideSceneMaskEffect();
        Frame();
        // This fails if the second apply took the borrowed layer 22 for the hero's own: the last
        // stop would then put back 22 instead of 0, and likewise for the child's 3.
        EXPECT_EQ(hero->layer(), 0) << step.next->name();
        EXPECT_EQ(hero->transform()->GetChild(0)->gameObject()->layer(), 3);
        EXPECT_EQ(other->layer(), 4) << step.next->name();
        EXPECT_EQ(mainCamera->eventMask(), eventMask) << step.next->name();
        EXPECT_EQ(mainCamera->cullingMask(), 1 | (1 << 4)) << step.next->name();
    }
}

TEST_F(GuideMaskTest, TheSceneMaskPutsBackOnlyWhatItChangedOnTheGuideCamera) {
    mainCamera->SetCullingMask(1 | (1 << 4));
    mainCamera->SetEventMask(1 | (1 << 4));
    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(hero, true);
    EXPECT_EQ(mainCamera->cullingMask(), 1 | (1 << 4) | (1 << 22));
    // The scripts hide layer 4 while the mask is up.
    mainCamera->SetCullingMask(1 | (1 << 22));
    GuideSceneMaskEffect::StopGuideSceneMaskEffect();
    Frame();
    // Only bit 22 is removed from the mask as it stands now, which gives 1. Writing back the value
    // saved at the start, 17, would show layer 4 again against the scripts' wish.
    EXPECT_EQ(mainCamera->cullingMask(), 1);
    // Nobody touched the event mask while the effect was up, so it still held the effect's own 1
    // << 22 and the earlier value, 17, comes back whole.
    EXPECT_EQ(mainCamera->eventMask(), 1 | (1 << 4));
    // An event mask someone set while the mask was up stays as they set it.
    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(hero, true);
    mainCamera->SetEventMask(1 << 3);
    GuideSceneMaskEffect::StopGuideSceneMaskEffect();
    Frame();
    // At the stop the event mask is 8 and no longer the effect's own value, which marks it as
    // someone else's choice, and it is kept.
    EXPECT_EQ(mainCamera->eventMask(), 1 << 3);
    EXPECT_EQ(mainCamera->cullingMask(), 1);
}

TEST_F(GuideMaskTest, WithoutShaderTexturesTheSceneMaskWarnsOnceAndDrawsNothing) {
    engine::Object::DestroyImmediate(textures);
    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(hero, true);
    Frame();
    const FrameRecord& frame = Frame();
    EXPECT_EQ(PassOf(frame, "xx"), nullptr);
    EXPECT_TRUE(PassOf(frame, "Camera")->immediate.empty());
    // Two frames have run by now, so a warning given per frame would be counted twice.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "no RenderTextureMgr"), 1u);
}

TEST_F(GuideMaskTest, ScriptsApplyWithObjectsAndNonObjects) {
    auto lua = std::make_unique<luabind::State>();
    lua->OpenLibraries();
    luabind::RegisterEngineTypes(*lua);
    EffectsBindings::Register();
    // EffectsBindings::Register takes no state, while this call is given one, so the effects'
    // bindings have to be registered before it.
    Core::ScriptBindings::RegisterAll(*lua);
    ASSERT_TRUE(lua->DoString(R"(
local button = GameObject.Find("Button")
local label = GameObject.Find("Label")
GuideMaskEffect.ApplyGuideMaskEffect({button, 42, "text", {}, label}, true)
applied = true
)",
                              "=test"))
        << engine::Log::Captured().back().text;
    GuideMaskEffect* mask = GuideMaskEffect::instance();
    ASSERT_TRUE(mask);
    const auto& targets = mask->helper().guideTargetObjArr;
    // Entries that are not objects become null in place instead of being dropped, so the five
    // table entries keep their positions and the label is still at index 4.
    ASSERT_EQ(targets.size(), 5u);
    EXPECT_EQ(targets[0].get(), button);
    EXPECT_EQ(targets[1].get(), nullptr);
    EXPECT_EQ(targets[2].get(), nullptr);
    EXPECT_EQ(targets[3].get(), nullptr);
    EXPECT_EQ(targets[4].get(), label);
    EXPECT_EQ(button->transform()->position().z, -11);
    EXPECT_EQ(label->transform()->position().z, -11);
    // The script left out the third argument, so the default alpha applies.
    EXPECT_EQ(mask->helper()._alpha, 0.6f);
    ASSERT_TRUE(
        lua->DoString("GuideMaskEffect.ApplyGuideMaskEffect({}, false, 0.25)\n"
                      "GuideMaskEffect.StopGuideMaskEffect()",
                      "=test"))
        << engine::Log::Captured().back().text;
    EXPECT_EQ(GuideMaskEffect::instance(), nullptr);
    EXPECT_EQ(button->transform()->position().z, 0);
    // The scene mask from a script.
    ASSERT_TRUE(lua->DoString(
        R"(GuideSceneMaskEffect.ApplyGuideSceneMaskEffect(GameObject.Find("Hero"), false))",
        "=test"))
        << engine::Log::Captured().back().text;
    ASSERT_NE(GuideSceneMaskEffect::instance(), nullptr);
    EXPECT_FALSE(GuideSceneMaskEffect::instance()->useGreyMask);
    EXPECT_EQ(GuideSceneMaskEffect::instance()->targetObj(), hero);
    EXPECT_EQ(hero->layer(), GuideSceneMaskEffect::DISPLAY_LAYER);
}

}  // namespace
}  // namespace effects_testing

namespace effects_testing {
namespace {

// A scene without the interface root or the main camera: the masks have no camera to sit on.
class GuideMaskWithoutCamerasTest : public EffectsFixture {};

TEST_F(GuideMaskWithoutCamerasTest, ApplyWithoutItsCameraWarnsAndMakesNothing) {
    auto* target = engine::GameObject::Create("Target");
    GuideMaskEffect::ApplyGuideMaskEffect({target}, true);
    EXPECT_EQ(GuideMaskEffect::instance(), nullptr);
    EXPECT_EQ(target->GetComponent<FocusUIObject>(), nullptr);
    // The missing camera has to be noticed before anything is changed: a lock taken here would
    // have no mask to release it, and the target would keep its marker component.
    EXPECT_FALSE(Core::Scene::disableTouch());
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "no main interface camera"), 1u);
    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(target, true);
    EXPECT_EQ(GuideSceneMaskEffect::instance(), nullptr);
    EXPECT_EQ(target->layer(), 0);
    // This text does not occur inside the other warning, "no main interface camera", so the two
    // are counted apart.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "no main camera"), 1u);
    // A frame and both stops must pass quietly when no mask was ever made.
    player->Step(0.1);
    GuideMaskEffect::StopGuideMaskEffect();
    GuideSceneMaskEffect::StopGuideSceneMaskEffect();
}

}  // namespace
}  // namespace effects_testing
