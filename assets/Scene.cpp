/*
 * Awake claims the instance and works out the two event masks; Start then finds the cameras and
 * takes the interface layer parents from the 2D camera's parent. Later calls reach those objects
 * through handles that are tested first, so a camera or sky box that isn't there is skipped. The
 * touch lock count lives outside the component, and a change to it is pushed to the event camera
 * when a Scene can reach one.
 */
#include "assets/Scene.h"

#include "assets/Resourcer.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIRoot.h"

namespace Core {

namespace {

engine::Handle<Scene> g_instance;
// Counts nested locks: true, true, false leaves 1, so touch stays locked until a second false. The
// count outlives a Scene that is replaced.
std::int32_t g_disableTimes = 0;

}  // namespace

// The comma expression runs the registration while statics are initialised, then yields true for
// the flag.
const bool Scene::registered_ = (engine::DefineComponent<Scene>("Core.Scene")
                                     .Field("uiCameraFx", &Scene::uiCameraFx)
                                     .Field("uiLayerFx", &Scene::uiLayerFx),
                                 true);

CameraZoomLink& CameraZoomLink::Get() {
    static CameraZoomLink link;
    return link;
}

Scene* Scene::instance() {
    return g_instance.get();
}

void Scene::Awake() {
    // The newcomer wins here, unlike in SceneLoader, where the earlier component stays.
    if (Scene* earlier = g_instance.get(); earlier && earlier != this)
        Destroy(earlier);
    g_instance = this;
    notLayer = engine::LayerMask::GetMask({"Nothing"});
    defaltLayer = engine::LayerMask::GetMask({"UnActiveUI", "UI"});
}

void Scene::OnDestroy() {
    // The replaced Scene may get this call after its successor's Awake, so it must not clear a
    // handle that is no longer its own.
    if (g_instance.get() == this)
        g_instance.reset();
}

void Scene::Start() {
    if (engine::Camera* main = engine::Camera::main()) {
        mainCamera = main;
        DontDestroyOnLoad(main->gameObject());
    }
    // The loop has no early exit: if several cameras carry the tag, the last one wins, and its
    // parent replaces all the layer handles together.
    for (engine::Camera* camera : engine::Camera::allCameras()) {
        if (!camera->gameObject()->CompareTag(Tags::UICamera2D))
            continue;
        uiCamera2D = camera;
        // Drops the event camera fetched from an earlier interface camera, so the next
        // eventSystem() call looks on the new one.
        eventSystem_.reset();
        engine::Transform* parent = camera->transform()->parent();
        uiLayer2D = parent;
        uiLayer2DTop = parent;
        uiHurtNumParent = parent ? parent->FindChild("HurtNumPanel") : nullptr;
        uiDropParent = parent ? parent->FindChild("DropPanel") : nullptr;
        uiNameParent = parent ? parent->FindChild("NamePanel") : nullptr;
    }
    // Copies the main camera's viewport rectangle to the interface cameras so that all of them
    // draw to the same part of the screen.
    if (engine::Camera* ui = uiCamera2D.get()) {
        if (engine::Camera* main = mainCamera.get())
            ui->SetRect(main->rect());
        if (engine::Camera* fx = uiCameraFx.get(); fx && mainCamera)
            fx->SetRect(mainCamera->rect());
    }
    StartRoutine(_KeepInterfaceRoot());
}

engine::Routine Scene::_KeepInterfaceRoot() {
    co_await engine::NextFrame{};
    // Read after the wait, so the parent is the one that stands a frame after Start.
    engine::Transform* parent = uiLayer2D.get();
    toolkit::UIRoot* root = parent ? parent->GetComponentInParent<toolkit::UIRoot>(true) : nullptr;
    if (root)
        DontDestroyOnLoad(root->gameObject());
    else
        engine::Log::Warning("Scene: the interface camera's parent has no interface root");
}

engine::Skybox* Scene::skybox() {
    // A miss is not remembered: while no sky box is found, each call searches the main camera
    // again.
    if (!_skybox)
        if (engine::Camera* main = mainCamera.get())
            _skybox = main->GetComponent<engine::Skybox>();
    return _skybox.get();
}

toolkit::UICamera* Scene::eventSystem() {
    if (!eventSystem_)
        if (engine::Camera* ui = uiCamera2D.get())
            eventSystem_ = ui->GetComponent<toolkit::UICamera>();
    return eventSystem_.get();
}

// ---------------------------------------------------------------------------------------------
// The touch lock

bool Scene::disableTouch() {
    return g_disableTimes > 0;
}

std::int32_t Scene::disableTimes() {
    return g_disableTimes;
}

void Scene::SetDisableTouch(bool disable) {
    if (disable)
        ++g_disableTimes;
    else if (g_disableTimes > 0)
        --g_disableTimes;
    // The count changes even when no Scene exists; just the mask update needs one.
    if (Scene* scene = instance())
        scene->_ApplyEventMask();
}

void Scene::ResetDisableTouch() {
    g_disableTimes = 0;
    if (Scene* scene = instance())
        scene->_ApplyEventMask();
}

void Scene::_ApplyEventMask() {
    // Works from the count alone, so repeated calls give the same mask whatever the order of locks
    // and unlocks.
    if (toolkit::UICamera* events = eventSystem())
        events->SetEventReceiverMask(g_disableTimes > 0 ? notLayer : defaltLayer);
}

// ---------------------------------------------------------------------------------------------
// Cameras and the sky box

void Scene::ClearCamera() {
    // Call it once per RevertCamera. A second call in a row would save the 0 written by the first,
    // and the original masks would be lost.
    if (engine::Camera* ui = uiCamera2D.get()) {
        uiCameraMask = ui->cullingMask();
        ui->SetCullingMask(0);
    }
    if (engine::Camera* main = mainCamera.get()) {
        mainMask = main->cullingMask();
        main->SetCullingMask(0);
    }
}

// Needs an earlier ClearCamera: the saved masks start at 0, so a revert on its own would blank
// both cameras.
void Scene::RevertCamera() {
    if (engine::Camera* ui = uiCamera2D.get())
        ui->SetCullingMask(uiCameraMask);
    if (engine::Camera* main = mainCamera.get())
        main->SetCullingMask(mainMask);
}

void Scene::EnableCameraOpreate(bool on) {
    if (auto& enable = CameraZoomLink::Get().enable)
        enable(on);
}

void Scene::SetJesture(bool on) {
    EnableCameraOpreate(on);
}

void Scene::CameraResetDefault() {
    if (auto& reset = CameraZoomLink::Get().resetDefault)
        reset();
}

void Scene::SetSkyBox(const std::string& path) {
    // The old material goes before the new one is asked for. A failed load therefore leaves the
    // sky box without a material, an empty path just clears it, and the same path again is
    // released and loaded anew.
    if (!skyBoxPath.empty()) {
        Utilities::Resourcer::Recycle(std::string_view(skyBoxPath));
        if (engine::Skybox* sky = skybox())
            sky->SetMaterial(nullptr);
        skyBoxPath.clear();
    }
    if (path.empty())
        return;
    engine::Material* material = Utilities::Resourcer::GetMaterial(path);
    if (!material)
        return;  // no reference was taken, so none is remembered for release
    // Remembered even if there is no sky box to show the material, because the reference was taken
    // and the next call has to give it back.
    skyBoxPath = path;
    if (engine::Skybox* sky = skybox())
        sky->SetMaterial(material);
}

void Scene::SetSkyBoxEnable(bool on) {
    if (engine::Skybox* sky = skybox())
        sky->SetEnabled(on);
}

}  // namespace Core
