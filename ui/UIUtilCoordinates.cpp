// The interface utilities' mappings from the world into the interface.

#include "assets/Scene.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

namespace {

struct Cameras {
    engine::Camera* main = nullptr;
    engine::Camera* interface = nullptr;
};

// Both cameras of the scene root, or none.
Cameras SceneCameras() {
    Scene* scene = Scene::instance();
    if (!scene || !scene->mainCamera || !scene->uiCamera2D)
        return {};
    return {scene->mainCamera.get(), scene->uiCamera2D.get()};
}

bool HasZeroAxis(const engine::Vector3& scale) {
    return scale.x == 0 || scale.y == 0 || scale.z == 0;
}

}  // namespace

engine::Vector3 UIUtil::WorldToUI(const engine::Vector3& world) {
    const Cameras cameras = SceneCameras();
    // A zero-sized screen has no pixels to map through.
    if (!cameras.main || engine::Screen::width() <= 0 || engine::Screen::height() <= 0)
        return world;
    engine::Vector3 point =
        cameras.interface->ScreenToWorldPoint(cameras.main->WorldToScreenPoint(world));
    point.z = 0;
    return point;
}

void UIUtil::WorldToUI(engine::Transform* target, engine::Transform* source, float offY) {
    if (!target || !source)
        return;
    target->SetPosition(WorldToUI(source->position() + engine::Vector3(0, offY, 0)));
}

engine::Vector3 UIUtil::WorldToView(const engine::Vector3& world) {
    const Cameras cameras = SceneCameras();
    if (!cameras.main)
        return world;
    const engine::Vector3 view = cameras.main->WorldToViewportPoint(world);
    return {view.x, view.y, 0};
}

engine::Vector3 UIUtil::ChangePosInUIRoot(engine::GameObject* object,
                                          const engine::Vector3& position) {
    if (!object)
        return engine::Vector3::zero();
    const engine::Vector3 world = object->transform()->TransformPoint(position);
    engine::GameObject* root = engine::GameObject::Find("UIRootPrefab");
    // A flattened root has no inverse; the point stays in world space.
    if (!root || HasZeroAxis(root->transform()->lossyScale()))
        return world;
    return root->transform()->InverseTransformPoint(world);
}

}  // namespace Core::Utilities
