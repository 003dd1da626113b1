// The scene root: the main and interface cameras with the layer parents, what survives a
// level load, the touch lock on the interface camera's event mask, the culling masks around a
// re-update, the sky box through the asset facade, and a newer root replacing an older one.

#include "assets/Scene.h"
#include "engine/LayerMask.h"
#include "engine/SceneManager.h"
#include "engine/render/Material.h"
#include "engine/render/Skybox.h"
#include "tests/assets/AssetCacheFixture.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIRoot.h"

namespace assets_testing {
namespace {

using Core::Scene;
using engine::Camera;
using engine::GameObject;

// Builds by hand the objects that the scene root looks up: a tagged main camera with a sky box,
// and an interface root with its own tagged camera and three named panels.
class SceneRootTest : public AssetCacheFixture {
protected:
    // The cameras and panels are made before the Scene component, because its lookups have to find
    // them. The closing frame runs Start, so each test begins with the links in place.
    void SetUp() override {
        AssetCacheFixture::SetUp();
        Scene::ResetDisableTouch();
        dir.Write("app/Scenes/Level.json", R"({"objects": [{"name": "LevelThing"}]})");

        auto* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        mainCamera = main->AddComponent<Camera>();
        // A viewport other than the full screen, so that copying it to the interface camera can be
        // seen.
        mainCamera->SetRect({0.1f, 0, 0.8f, 1});
        main->AddComponent<engine::Skybox>();

        auto* uiRoot = GameObject::Create("UI Root");
        uiRoot->AddComponent<toolkit::UIRoot>();
        auto* uiCameraObject = GameObject::Create("Camera", uiRoot->transform());
        uiCameraObject->SetTag("UICamera2D");
        uiCamera = uiCameraObject->AddComponent<Camera>();
        events = uiCameraObject->AddComponent<toolkit::UICamera>();
        for (const char* panel : {"NamePanel", "DropPanel", "HurtNumPanel"})
            GameObject::Create(panel, uiRoot->transform());
        root = uiRoot;

        scene = GameObject::Create("Scene Root")->AddComponent<Scene>();
        Frame();  // Start runs
    }
    void TearDown() override {
        // The touch lock is static and outlives the scene root, so a test that ends locked would
        // otherwise pass its count on.
        Scene::ResetDisableTouch();
        AssetCacheFixture::TearDown();
    }

    // The event mask expected while touch is allowed, with one bit for each of the two named
    // layers.
    int UiMask() const { return engine::LayerMask::GetMask({"UnActiveUI", "UI"}); }

    // Handles turn empty when their object is destroyed, and the survival and replacement tests
    // rely on that.
    engine::Handle<Camera> mainCamera, uiCamera;
    engine::Handle<toolkit::UICamera> events;
    engine::Handle<GameObject> root;
    engine::Handle<Scene> scene;
};

TEST_F(SceneRootTest, ItFindsTheCamerasAndTheInterfaceLayers) {
    ASSERT_TRUE(scene);
    EXPECT_EQ(Scene::instance(), scene.get());
    EXPECT_EQ(scene->mainCamera.get(), mainCamera.get());
    EXPECT_EQ(scene->uiCamera2D.get(), uiCamera.get());
    // Both interface layers are the root's own transform, not two separate objects.
    EXPECT_EQ(scene->uiLayer2D.get(), root->transform());
    EXPECT_EQ(scene->uiLayer2DTop.get(), root->transform());
    ASSERT_TRUE(scene->uiNameParent);
    EXPECT_EQ(scene->uiNameParent->name(), "NamePanel");
    EXPECT_EQ(scene->uiDropParent->name(), "DropPanel");
    EXPECT_EQ(scene->uiHurtNumParent->name(), "HurtNumPanel");
    // Bits 8 and 9, that is 0x300.
    EXPECT_EQ(scene->defaltLayer, (1 << 8) | (1 << 9));
    EXPECT_EQ(scene->notLayer, 0) << "no layer is named Nothing";
    EXPECT_EQ(uiCamera->rect().x, 0.1f) << "the interface camera takes the main camera's viewport";
    EXPECT_EQ(uiCamera->rect().width, 0.8f);
}

TEST_F(SceneRootTest, TheCamerasAndTheInterfaceRootSurviveALevelLoad) {
    // Loading the level before this frame would test the root while it is not yet protected.
    Frame();  // the interface root is kept one frame after the start
    ASSERT_TRUE(engine::SceneManager::LoadScene("Level"));
    Frame();
    EXPECT_TRUE(mainCamera);
    EXPECT_TRUE(uiCamera);
    EXPECT_TRUE(root);
    EXPECT_TRUE(GameObject::Find("UI Root/NamePanel")) << "the layer parents with their root";
}

TEST_F(SceneRootTest, TheTouchLockCountsWritesAndSwitchesTheEventMask) {
    // One call to SetDisableTouch, and whether touch must be locked after it.
    struct Write {
        bool value;
        bool locked;
    };
    // The count behind these writes runs 1, 2, 1, 0, 0. Touch is locked while it is above 0, so
    // two locks need two unlocks, and the surplus unlock at the end changes nothing.
    const Write writes[] = {
        {true, true}, {true, true}, {false, true}, {false, false}, {false, false}};
    for (const Write& w : writes) {
        Scene::SetDisableTouch(w.value);
        EXPECT_EQ(Scene::disableTouch(), w.locked);
        // notLayer is 0 here, so a locked interface camera passes events to no layer.
        EXPECT_EQ(events->eventReceiverMask(), w.locked ? scene->notLayer : UiMask());
    }
    EXPECT_EQ(Scene::disableTimes(), 0) << "never below 0";
}

TEST_F(SceneRootTest, ResettingTheLockRestoresEventsAtOnce) {
    Scene::SetDisableTouch(true);
    Scene::SetDisableTouch(true);
    // Drops both locks in one call, where a single unlock would leave one standing.
    Scene::ResetDisableTouch();
    EXPECT_FALSE(Scene::disableTouch());
    EXPECT_EQ(events->eventReceiverMask(), UiMask());
    // An unlock that arrives after the reset must not push the count below 0, or the next lock
    // would have no effect.
    Scene::SetDisableTouch(false);
    EXPECT_EQ(Scene::disableTimes(), 0);
    EXPECT_EQ(events->eventReceiverMask(), UiMask());
}

TEST_F(SceneRootTest, ClearingAndRevertingTheCamerasRestoresTheirCullingMasks) {
    // The two masks differ, so saving one camera's mask in place of the other's would show.
    mainCamera->SetCullingMask(0x0F);
    uiCamera->SetCullingMask(0x300);
    scene->ClearCamera();
    EXPECT_EQ(mainCamera->cullingMask(), 0);
    EXPECT_EQ(uiCamera->cullingMask(), 0);
    scene->RevertCamera();
    EXPECT_EQ(mainCamera->cullingMask(), 0x0F);
    EXPECT_EQ(uiCamera->cullingMask(), 0x300);
}

TEST_F(SceneRootTest, RevertingWithoutClearingBlanksBothCameras) {
    // The saved masks are 0 until ClearCamera stores them, and RevertCamera writes them back
    // unconditionally. Callers therefore have to clear first, or both cameras draw nothing.
    scene->RevertCamera();
    EXPECT_EQ(mainCamera->cullingMask(), 0);
    EXPECT_EQ(uiCamera->cullingMask(), 0);
}

TEST_F(SceneRootTest, TheSkyBoxMaterialIsHeldThroughTheFacadeAndReleasedWhenReplaced) {
    const char* shader = R"({"name": "Skybox/Cube"})";
    // The material is named after the last part of the bundle path, and its shader lies in the
    // same bundle.
    Pack("texture/sky_day", {{"Cube.shader.json", shader},
                             {"sky_day.material.json", R"({"shader": {"asset": "Cube"}})"}});
    Pack("texture/sky_night", {{"Cube2.shader.json", shader},
                               {"sky_night.material.json", R"({"shader": {"asset": "Cube2"}})"}});
    auto* sky = mainCamera->GetComponent<engine::Skybox>();

    scene->SetSkyBox("texture/sky_day");
    ASSERT_TRUE(sky->material());
    EXPECT_EQ(sky->material()->name(), "sky_day");
    EXPECT_EQ(Cite("texture/sky_day"), 1);

    scene->SetSkyBox("texture/sky_day");  // the path in use: released and loaded again
    // Still 1: setting the path in use again must not pile up references.
    EXPECT_EQ(Cite("texture/sky_day"), 1);
    ASSERT_TRUE(sky->material());

    scene->SetSkyBox("texture/sky_night");
    // The replaced sky box was the only holder of its bundle, so the entry leaves the cache.
    EXPECT_FALSE(Cached("texture/sky_day"));
    EXPECT_EQ(sky->material()->name(), "sky_night");

    scene->SetSkyBox("");
    EXPECT_FALSE(Cached("texture/sky_night"));
    EXPECT_FALSE(sky->material());
    EXPECT_EQ(scene->skyBoxPath, "");

    scene->SetSkyBoxEnable(false);
    EXPECT_FALSE(sky->enabled());
}

// A path that gives no material is not remembered, so the next change releases nothing that
// another holder of the path counts on.
TEST_F(SceneRootTest, ASkyBoxPathWithoutAMaterialHoldsNoReference) {
    Pack("texture/sky_rock", {{"sky_rock.png", Png(4, 4)}});           // a texture, not a material
    // This takes the one reference on the path. If SetSkyBox kept one of its own the count would
    // be 2, and if it released one too many it would be 0.
    ASSERT_TRUE(Resourcer::GetTexture("texture", "sky_rock", false));  // another holder
    ASSERT_EQ(Cite("texture/sky_rock"), 1);
    auto* sky = mainCamera->GetComponent<engine::Skybox>();

    scene->SetSkyBox("texture/sky_rock");
    EXPECT_FALSE(sky->material());
    EXPECT_EQ(scene->skyBoxPath, "");
    // The failed attempt gave back whatever it took while looking for a material.
    EXPECT_EQ(Cite("texture/sky_rock"), 1);
    scene->SetSkyBox("texture/sky_missing");
    EXPECT_EQ(scene->skyBoxPath, "");

    scene->SetSkyBox("");
    EXPECT_EQ(Cite("texture/sky_rock"), 1) << "the other holder's reference stays";
    EXPECT_TRUE(Cached("texture/sky_rock"));
}

TEST_F(SceneRootTest, TheCameraZoomSwitchesReachTheZoomComponent) {
    std::vector<std::string> calls;
    // The hooks are shared and capture the local list by reference.
    Core::CameraZoomLink::Get().enable = [&](bool on) { calls.push_back(on ? "on" : "off"); };
    Core::CameraZoomLink::Get().resetDefault = [&] { calls.push_back("reset"); };
    Scene::EnableCameraOpreate(true);
    // SetJesture passes through the same hook as EnableCameraOpreate, hence "off" as the second
    // entry.
    scene->SetJesture(false);
    scene->CameraResetDefault();
    // Emptied before the list goes out of scope, or a later call would write to a dead object.
    Core::CameraZoomLink::Get() = {};
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off", "reset"}));
}

TEST_F(SceneRootTest, ANewerRootReplacesTheOlderOneAndTheLockSurvives) {
    Scene::SetDisableTouch(true);
    engine::Handle<Scene> newer(GameObject::Create("Newer")->AddComponent<Scene>());
    // The newer root takes over as soon as it is added, while the older component goes only with
    // the next frame.
    EXPECT_EQ(Scene::instance(), newer.get());
    // This frame also starts the newer root, which has to find the interface camera before an
    // unlock can reach the event mask.
    Frame();
    EXPECT_FALSE(scene) << "the older component is destroyed";
    EXPECT_TRUE(GameObject::Find("Scene Root")) << "but not its object";
    EXPECT_TRUE(Scene::disableTouch());
    Scene::SetDisableTouch(false);
    EXPECT_EQ(events->eventReceiverMask(), UiMask()) << "the newer root found the camera";
}

}  // namespace
}  // namespace assets_testing
