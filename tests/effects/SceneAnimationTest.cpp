// The small scene animations and switches on stepped frames: sprite-sheet cells, texture
// scrolling, bobbing, rocking, spinning, billboards, the random animation start, the delayed
// reappearance, static batching, and the visibility switch's script function.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/AniTranPosY.h"
#include "effects/AnimationRandom.h"
#include "effects/AnimationSpriteSheet.h"
#include "effects/BecameVisible.h"
#include "effects/BoatRandomMove.h"
#include "effects/Delay.h"
#include "effects/DramMarkers.h"
#include "effects/EffectRotateSelf.h"
#include "effects/FogConfig.h"
#include "effects/LOD_controll.h"
#include "effects/LookAtMainCamera.h"
#include "effects/SceneEffectBindings.h"
#include "effects/TestCombine.h"
#include "effects/UvScroll.h"
#include "effects/kbl_changeStartTime.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/StaticBatching.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/engine/EngineFixture.h"
#include "ui/UIUtil.h"

namespace {

using engine::GameObject;
using engine::Material;
using engine::Vector2;
using engine::Vector3;

// Starts a player and makes one material that the rendered objects share. Comparing with it shows
// whether a component changed its own copy or the common original.
class SceneAnimationTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        shader = engine::Asset::Make<engine::Shader>("Effects/Sheet",
                                                     std::vector<std::string>{"_MainTex"}, 3000);
        shared = Material::Create(shader);
    }
    // An object with a renderer drawing the shared material, and the component T.
    template <class T>
    T* OnRendered(const std::string& name) {
        // The renderer and its material come before the component, so the component finds both
        // when it starts.
        auto* go = GameObject::Create(name);
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
        return go->AddComponent<T>();
    }
    // What the object's renderer draws with.
    static Material* MaterialOf(engine::Component* c) {
        // Gives the renderer's own copy if there is one and the shared material otherwise, so
        // tests can check either case with it.
        return c->GetComponent<engine::Renderer>()->drawnMaterial();
    }
    engine::Shader* shader = nullptr;
    Material* shared = nullptr;
};

TEST_F(SceneAnimationTest, SpriteSheetCellsFollowEngineTimeLeftToRightThenTopToBottom) {
    auto* sheet = OnRendered<AnimationSpriteSheet>("Sheet");
    player->Step(0.09);
    player->Step(0.09);  // 0.18 s: cell 5, second row, second column
    Material* own = MaterialOf(sheet);
    ASSERT_NE(own, shared) << "its renderer's own copy";
    // With 4 columns and 2 rows, cell 5 is column 5 mod 4 = 1 and row 5 / 4 = 1. That gives u = 1
    // × 0.25 and v = 1 - 0.5 - 1 × 0.5 = 0.
    EXPECT_EQ(sheet->index, 5);
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), Vector2(0.25f, 0.0f));
    EXPECT_EQ(own->GetTextureScale("_MainTex"), Vector2(0.25f, 0.5f));
    player->Step(0.09);  // 0.27 s: back to cell 0
    EXPECT_EQ(sheet->index, 0);
    // Texture v grows upwards, so the top row has the larger offset: cell 0 starts at v = 1 - 0.5
    // = 0.5.
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), Vector2(0.0f, 0.5f));
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vector2(0.0f, 0.0f));

    engine::Handle<Material> copy(own);
    // Destroy takes effect later and not in this call, so frames are stepped before the check. The
    // object and its renderer remain, which shows that the component itself releases the copy.
    engine::Object::Destroy(sheet);
    player->Step(0.01);
    player->Step(0.01);
    EXPECT_FALSE(copy) << "the copy goes with the component";
}

TEST_F(SceneAnimationTest, ASheetWithUnderOneCellPerAxisLeavesItsMaterialAlone) {
    // No columns, no rows, and both negative. The last pair matters because -1 × -1 = 1: a check
    // of the product alone would let it through, while zero would lead to a division by 0.
    for (auto [x, y] : {std::pair{0, 2}, std::pair{4, 0}, std::pair{-1, -1}}) {
        auto* sheet = OnRendered<AnimationSpriteSheet>("Empty");
        sheet->uvX = x;
        sheet->uvY = y;
        player->Step(0.1);
        // The check comes before any copy is made, so the renderer still draws with the shared
        // material.
        EXPECT_EQ(MaterialOf(sheet), shared);
        EXPECT_FALSE(sheet->GetComponent<engine::Renderer>()->hasInstanceMaterials());
        EXPECT_EQ(shared->GetTextureScale("_MainTex"), Vector2(1.0f, 1.0f));
    }
}

TEST_F(SceneAnimationTest, UvAnimationStepsByTheFixedDeltaUvRollByTheFrameTime) {
    auto* fixed = OnRendered<UvAnimation>("Fixed");
    auto* frame = OnRendered<UvRoll>("Frame");
    // Both types derive from UvScroll, and the casts give the list one element type. Equal speeds
    // leave the time step as the one difference.
    for (UvScroll* s : {static_cast<UvScroll*>(fixed), static_cast<UvScroll*>(frame)}) {
        s->xspeed = 1;
        s->yspeed = -2;
    }
    player->StepFrames(3, 0.1);
    // Three frames at a fixed delta of 0.02 s and speed 1 move 3 × 0.02 = 0.06, although each
    // frame lasted 0.1 s.
    EXPECT_NEAR(MaterialOf(fixed)->mainTextureOffset().x, 0.06f, 1e-5);
    // The frame time counts here: 3 × 0.1 × -2 = -0.6.
    EXPECT_NEAR(MaterialOf(frame)->mainTextureOffset().y, -0.6f, 1e-5);
    frame->SetEnabled(false);
    frame->SetEnabled(true);
    player->Step(0.1);
    // One step after enabling gives 0.1. Had the offset been kept, x would be at 0.4.
    EXPECT_NEAR(MaterialOf(frame)->mainTextureOffset().x, 0.1f, 1e-5) << "enable starts over";
    EXPECT_NE(MaterialOf(fixed), MaterialOf(frame));
}

TEST_F(SceneAnimationTest, BobbingGoesFromOneBoundToTheOtherInTwiceTheDistanceOverTheRate) {
    auto* go = GameObject::Create("Buoy");
    go->transform()->SetLocalPosition({0, 2, 0});
    auto* bob = go->AddComponent<AniTranPosY>();
    bob->distance = 0.55f;
    bob->randValue = 0;
    // A step of zero length runs the start, which takes the bounds from the local height 2 ± 0.55,
    // without moving the object.
    player->Step(0.0);  // start
    EXPECT_NEAR(bob->zuiDaPosY, 2.55f, 1e-6);
    EXPECT_NEAR(bob->zuiXiaoPosY, 1.45f, 1e-6);
    // Run to a bound, then time the way to the other.
    const bool firstDown = bob->IsUp;
    int frames = 0;
    // The first direction and position are not assumed: the loop runs until the direction flips,
    // which happens at a bound. The limit of 2000 steps, 10 s, keeps a broken turn from hanging
    // the test.
    while (bob->IsUp == firstDown && frames < 2000) {
        player->Step(0.005);
        ++frames;
    }
    const bool turned = bob->IsUp;
    int across = 0;
    while (bob->IsUp == turned && across < 2000) {
        player->Step(0.005);
        ++across;
    }
    // Each turn may overshoot its bound by up to one step.
    EXPECT_NEAR(across * 0.005, 1.1, 0.0101);
}

TEST_F(SceneAnimationTest, ABoatWithoutSidewaysDistancesBobsOnlyVerticallyAndNeverResets) {
    auto* go = GameObject::Create("Boat");
    go->transform()->SetLocalPosition({3, 1, 5});
    // A starting roll of 10 with a swing of 3 keeps the angle between 7 and 13, away from the wrap
    // at 0 that would upset the comparison below.
    go->transform()->SetLocalEulerAngles({0, 0, 10});
    auto* boat = go->AddComponent<BoatRandomMove>();
    engine::Time::SetTimeScale(0.0f);  // rocking runs in unscaled time
    // Both start outside the boat's range, so the first frame replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 200; ++i) {
        player->Step(0.05);
        const Vector3 p = go->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, 3.0f);
        EXPECT_FLOAT_EQ(p.z, 5.0f);
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    // The boat swings 0.1 above and below its starting height 1. 200 steps of 0.05 s are 10 s,
    // long enough to reach both ends.
    EXPECT_NEAR(highest, 1.1f, 1e-3);
    EXPECT_NEAR(lowest, 0.9f, 1e-3);
    EXPECT_NEAR(boat->passedTime, 10.0f, 1e-3) << "never reset";
    const float roll = boat->orgA + 3 * std::sin(boat->passedTime + 1.5f);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, roll, 1e-3);

    // A sideways drift with a loop distance turns the reset on. Without it passedTime would reach
    // 11 after the next second.
    boat->moveDisX = 1;
    boat->moveLoopDisX = 0.5f;
    player->StepFrames(20, 0.05);
    EXPECT_LT(boat->passedTime, 1.0f) << "drifted 0.5 along x: back to the start";
}

TEST_F(SceneAnimationTest, RotateSelfSpinsAboutItsOwnAxesWhileEnabled) {
    auto* go = GameObject::Create("Spinner");
    // With a yaw of 90 the object's own z axis no longer matches the world's. A spin about the
    // world axis would show up as pitch instead of roll.
    go->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* spin = go->AddComponent<EffectRotateSelf>();
    spin->rotationSpeedX = 0;
    spin->rotationSpeedZ = 45;
    player->StepFrames(2, 0.5);
    EXPECT_EQ(spin->rotationVector, Vector3(0, 0, 45));
    // Two frames of 0.5 s at 45 degrees a second make 45. The yaw below must still be 90.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 45, 1e-3);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 90, 1e-3);
    spin->SetEnabled(false);
    player->Step(0.5);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 45, 1e-3);
}

TEST_F(SceneAnimationTest, BillboardsTurnToTheMainCameraFullyOrAboutTheVerticalOnly) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    // Ten up and ten forward puts the camera at 45 degrees from the origin, where both billboards
    // stand, so full and upright turning give clearly different directions.
    camGo->transform()->SetPosition({0, 10, 10});
    auto* full = GameObject::Create("Full")->AddComponent<LookAtMainCamera>();
    auto* upright = GameObject::Create("Upright")->AddComponent<LookAtMainCamera>();
    upright->LookMode = true;
    player->Step(0.1);
    // Normalized, this is about (0, 0.7071, 0.7071).
    const Vector3 toCamera = Vector3(0, 10, 10) * (1.0f / std::sqrt(200.0f));
    const Vector3 f = full->transform()->forward();
    EXPECT_NEAR(f.y, toCamera.y, 1e-4);
    EXPECT_NEAR(f.z, toCamera.z, 1e-4);
    const Vector3 u = upright->transform()->forward();
    EXPECT_NEAR(u.y, 0, 1e-4) << "turned about the vertical only";
    // The absolute value accepts either sign of z. What counts is that no part of the direction
    // lies along x or y.
    EXPECT_NEAR(std::fabs(u.z), 1, 1e-4);

    // The camera on the object: no direction to turn to, so nothing turns.
    camGo->transform()->SetPosition({0, 0, 0});
    // A known rotation is set first, so a turn to any default direction would be noticed. The
    // direction to the camera has length 0 and cannot be normalized.
    full->transform()->SetRotation(engine::Quaternion::Euler({0, 30, 0}));
    player->Step(0.1);
    EXPECT_NEAR(full->transform()->eulerAngles().y, 30, 1e-3);
}

TEST_F(SceneAnimationTest, ARandomStartHoldsTheAnimationsAndResumesTheAnimatorsOwnSpeed) {
    engine::Random::InitState(7);
    auto* go = GameObject::Create("Flag");
    // Kept inactive until the fields are set, so that automatic play and the random start both
    // begin at SetActive(true).
    go->SetActive(false);
    auto* child = GameObject::Create("Cloth", go->transform());
    // The animation sits on a child while the random start is on the parent, so its search has to
    // cover the children.
    auto* legacy = child->AddComponent<engine::Animation>();
    legacy->clip = "wave";
    auto* animator = go->AddComponent<engine::Animator>();
    // Differs from the usual speed 1, so resuming with a fixed 1 instead of the remembered speed
    // would fail below.
    animator->speed = 0.5f;
    auto* random = go->AddComponent<AnimationRandom>();
    random->RandomMin = 0.3f;
    // Equal bounds make the random delay exactly 0.3 s, whatever the generator returns.
    random->RandomMax = 0.3f;
    go->SetActive(true);
    EXPECT_TRUE(legacy->isPlaying()) << "plays automatically until the random start stops it";
    player->Step(0.1);
    EXPECT_FALSE(legacy->isPlaying());
    // The animator is held by setting its speed to 0, which is why its own speed has to be
    // remembered first.
    EXPECT_EQ(animator->speed, 0.0f);
    EXPECT_TRUE(random->IsInvoking("startPlay"));
    // These steps are 0.2 s of the 0.3 s delay, so nothing plays yet. The next one completes it.
    player->StepFrames(2, 0.1);
    EXPECT_FALSE(legacy->isPlaying());
    player->Step(0.1);
    EXPECT_TRUE(legacy->isPlaying());
    EXPECT_EQ(animator->speed, 0.5f);
}

TEST_F(SceneAnimationTest, DelayHidesItsObjectAndShowsItAgainAfterTheDelay) {
    auto* go = GameObject::Create("Late");
    auto* delay = go->AddComponent<Delay>();
    delay->delayTime = 0.25f;
    // The first step runs the start, which hides the object. The delay has to go on while the
    // object is inactive.
    player->Step(0.1);
    EXPECT_FALSE(go->activeSelf());
    player->Step(0.1);
    player->Step(0.1);
    EXPECT_FALSE(go->activeSelf());
    // The steps since hiding now add up to 0.3 s, past the delay of 0.25 s. At 0.2 s the object
    // was still hidden.
    player->Step(0.1);
    EXPECT_TRUE(go->activeSelf());
    // Half a second is twice the delay. If showing the object started the delay again, it would be
    // hidden by now.
    player->StepFrames(5, 0.1);
    EXPECT_TRUE(go->activeSelf()) << "it starts once";
}

TEST_F(SceneAnimationTest, TestCombineBatchesItsObjectAndTheMarkersAreRegistered) {
    // The record is static and may hold entries from earlier tests, so it is cleared before the
    // count of 1 is expected.
    engine::StaticBatchingUtility::ClearRecord();
    auto* go = GameObject::Create("Houses");
    go->AddComponent<TestCombine>();
    player->Step(0.1);
    ASSERT_EQ(engine::StaticBatchingUtility::combined().size(), 1u);
    EXPECT_EQ(engine::StaticBatchingUtility::combined()[0].name, "Houses");
    for (const char* name :
         {"Delay", "AnimationRandom", "AnimationSpriteSheet", "AniTranPosY", "BecameVisible",
          "BoatRandomMove", "EffectRotateSelf", "LookAtMainCamera", "UvAnimation", "UvRoll",
          "TestCombine", "DramEvent", "DramTimeLine", "VideoPlayerSetting", "FogConfig",
          "LOD_controll", "kbl_changeStartTime"}) {
        // Scene data and scripts create components by these names, so a missing registration would
        // show up there at run time and not when compiling.
        const engine::ComponentClass* cls = engine::ComponentRegistry::Find(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_TRUE(cls->canCreate()) << name;
    }
}

TEST_F(SceneAnimationTest, FogChoosesTheDepthPathByTheDeviceAndLodHoldsItsLevelEachFrame) {
    // Shader keywords and the maximum LOD are global. They are reset here and at the end so that
    // tests do not affect one another.
    engine::Shader::ResetGlobals();
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* main = camGo->AddComponent<engine::Camera>();
    GameObject::Create("Fog")->AddComponent<FogConfig>();
    player->Step(0.1);
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("DEPTH_ON"));
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("DEPTH_OFF"));
    // The mode is a set of flags, so the test masks out the depth bit and ignores any others.
    EXPECT_EQ(main->depthTextureMode() & engine::DepthTextureMode::Depth,
              engine::DepthTextureMode::Depth);

    engine::SystemInfo::SetSupportsDepthRenderTextures(false);
    auto* other = GameObject::Create("Other")->AddComponent<engine::Camera>();
    auto* noDepth = GameObject::Create("Fog2")->AddComponent<FogConfig>();
    // The camera is named before the start runs. The first FogConfig had none set and used the
    // main camera.
    noDepth->cam = other;
    player->Step(0.1);
    // The two keywords exclude each other, so the start on a device without depth textures must
    // also switch off the one set before.
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("DEPTH_OFF"));
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("DEPTH_ON"));
    EXPECT_EQ(other->depthTextureMode(), engine::DepthTextureMode::None);
    engine::SystemInfo::SetSupportsDepthRenderTextures(true);

    GameObject::Create("Lod")->AddComponent<LOD_controll>();
    player->Step(0.1);
    EXPECT_EQ(engine::Shader::globalMaximumLOD(), 400);
    // Stands for other code changing the global value. One more frame brings back 400, so setting
    // it at the start alone would not do.
    engine::Shader::SetGlobalMaximumLOD(100);
    player->Step(0.1);
    EXPECT_EQ(engine::Shader::globalMaximumLOD(), 400) << "set again every frame";
    engine::Shader::ResetGlobals();
}

TEST_F(SceneAnimationTest, ParticleTweaksReachTheActiveSystemsOnlyWhenTheFieldsChange) {
    auto* root = GameObject::Create("Effect");
    auto* tweak = root->AddComponent<kbl_changeStartTime>();
    std::vector<engine::ParticleSystem*> systems;
    for (const char* name : {"Sparks", "Smoke", "Hidden"}) {
        auto* go = GameObject::Create(name, root->transform());
        go->AddComponent<engine::ParticleSystemRenderer>();
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->main.startDelay = 1;
        ps->main.startSize = 2;
        systems.push_back(ps);
    }
    // Hidden before the first step. The search for systems leaves out inactive objects, and its
    // start delay must remain at 1.
    systems[2]->gameObject()->SetActive(false);
    // The first step takes the current fields as the starting point. The shadows still being on
    // shows that nothing was applied.
    player->Step(0.1);  // start: nothing changed yet
    EXPECT_EQ(systems[0]->main.startDelay, 1.0f);
    EXPECT_TRUE(systems[0]->renderer()->castShadows());

    tweak->changeTime = 0.5f;
    tweak->sizeRate = 3;
    player->Step(0.1);
    for (int i = 0; i < 2; ++i) {
        // changeTime is added and sizeRate multiplies: 1 + 0.5 = 1.5 and 2 × 3 = 6. Applying a
        // change also switches the shadows off.
        EXPECT_FLOAT_EQ(systems[i]->main.startDelay, 1.5f);
        EXPECT_FLOAT_EQ(systems[i]->main.startSize, 6.0f);
        EXPECT_FALSE(systems[i]->renderer()->castShadows());
        EXPECT_FALSE(systems[i]->renderer()->receiveShadows());
    }
    EXPECT_EQ(systems[2]->main.startDelay, 1.0f) << "inactive systems are left alone";
    player->Step(0.1);
    // Adding the offset again in each frame would give 2.0 here.
    EXPECT_FLOAT_EQ(systems[0]->main.startDelay, 1.5f) << "applied once per change";

    // From a rate of 0 there is nothing to scale by: sizes stay, delays still move.
    tweak->sizeRate = 0;
    player->Step(0.1);
    EXPECT_FLOAT_EQ(systems[0]->main.startSize, 0.0f);
    // Going from rate 0 to 2 would need the factor 2 / 0, and a size of 0 times infinity is not a
    // number. The size therefore stays at 0.
    tweak->sizeRate = 2;
    tweak->changeTime = 1;
    player->Step(0.1);
    EXPECT_FLOAT_EQ(systems[0]->main.startSize, 0.0f);
    // The delay is the system's original 1 plus the new offset 1. Adding the whole offset to the
    // changed 1.5 would give 2.5.
    EXPECT_FLOAT_EQ(systems[0]->main.startDelay, 2.0f);
    EXPECT_TRUE(std::isfinite(systems[0]->main.startSize));
}

TEST_F(SceneAnimationTest, VisibilityCallsTheScriptFunctionWhichTheHolderDisposes) {
    auto lua = std::make_unique<luabind::State>();
    lua->OpenLibraries();
    luabind::RegisterEngineTypes(*lua);
    SceneEffectBindings::Register();
    Core::ScriptBindings::RegisterAll(*lua);
    auto* camera = GameObject::Create("Eye")->AddComponent<engine::Camera>();
    // Ten units back along z, the camera looks at the origin, where the chest stands.
    camera->transform()->SetPosition({0, 0, -10});
    auto* go = GameObject::Create("Chest");
    // Without a mesh the renderer is given a box of its own, which the test for visibility needs.
    go->AddComponent<engine::MeshRenderer>()->SetLocalBounds(engine::Bounds({}, {1, 1, 1}));
    // Scripts add it by name through the interface utilities' type table.
    auto* visible =
        dynamic_cast<BecameVisible*>(Core::Utilities::UIUtil::GetComponent(go, "BecameVisible"));
    ASSERT_NE(visible, nullptr);
    // The first call added the component. A second call has to return the same one and not add
    // another.
    EXPECT_EQ(Core::Utilities::UIUtil::GetComponent(go, "BecameVisible"), visible);
    lua->Set("visible", visible);
    // The function appends each argument as text, so both the number of calls and their order can
    // be read back later.
    ASSERT_TRUE(lua->DoString(R"(
seen = {}
visible.OnVisible = function(shown) seen[#seen + 1] = tostring(shown) end
)",
                              "=test"));
    // This handle to the function is kept so that the test can ask afterwards whether the function
    // was released.
    luabind::Function first = visible->OnVisible();
    player->StepFrames(2, 0.1);                  // drawn: visible once
    go->transform()->SetPosition({0, 0, -100});  // behind the camera
    player->StepFrames(2, 0.1);                  // not drawn: invisible once
    ASSERT_TRUE(lua->DoString("n = #seen; a = seen[1]; b = seen[2]", "=test"));
    // Four frames gave two calls, so the function runs when visibility changes and not for each
    // frame drawn.
    EXPECT_EQ(lua->Get<int>("n"), 2);
    EXPECT_EQ(lua->Get<std::string>("a"), "true");
    EXPECT_EQ(lua->Get<std::string>("b"), "false");

    // Assigning a new function must release the old one, which would otherwise stay referenced in
    // the script state.
    ASSERT_TRUE(lua->DoString("visible.OnVisible = function() end", "=test"));
    EXPECT_FALSE(first.Alive()) << "replaced: disposed";
    luabind::Function second = visible->OnVisible();
    // Destroying the component releases its current function as well, here while the state still
    // exists.
    engine::Object::DestroyImmediate(visible);
    EXPECT_FALSE(second.Alive());
}

TEST_F(SceneAnimationTest, ClearingTheVisibilityFunctionFromAScriptStopsTheCalls) {
    auto lua = std::make_unique<luabind::State>();
    lua->OpenLibraries();
    luabind::RegisterEngineTypes(*lua);
    SceneEffectBindings::Register();
    Core::ScriptBindings::RegisterAll(*lua);
    GameObject::Create("Eye")->AddComponent<engine::Camera>()->transform()->SetPosition(
        {0, 0, -10});
    auto* go = GameObject::Create("Chest");
    go->AddComponent<engine::MeshRenderer>()->SetLocalBounds(engine::Bounds({}, {1, 1, 1}));
    auto* visible = go->AddComponent<BecameVisible>();
    lua->Set("visible", visible);
    ASSERT_TRUE(lua->DoString(R"(
calls = 0
visible.OnVisible = function() calls = calls + 1 end
)",
                              "=test"));
    luabind::Function held = visible->OnVisible();
    // Assigning nil from the script is the way to clear the function. It must release the old one
    // without storing nil as something to call.
    ASSERT_TRUE(lua->DoString("visible.OnVisible = nil", "=test"));
    EXPECT_FALSE(held.Alive()) << "cleared: disposed";
    EXPECT_FALSE(visible->OnVisible().Alive());
    player->StepFrames(2, 0.1);  // drawn, with no function to call
    // No frame ran before the function was cleared, so a single call would already show that the
    // old function was still in use.
    EXPECT_EQ(lua->Get<int>("calls"), 0);
}

}  // namespace
