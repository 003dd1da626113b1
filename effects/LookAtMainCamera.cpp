/*
 * Reads the main camera's position every frame and rotates the object from it, leaving the
 * rotation untouched when no usable direction exists.
 */
#include "effects/LookAtMainCamera.h"

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"

ENGINE_COMPONENT(LookAtMainCamera, "LookAtMainCamera")
    .Field("LookMode", &LookAtMainCamera::LookMode);

namespace {

constexpr float kTiny = 1e-12f;  // squared length below which a direction is none

}  // namespace

void LookAtMainCamera::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return;
    engine::Transform* t = transform();
    const engine::Vector3 c = camera->transform()->position();
    const engine::Vector3 v = c - t->position();
    if (v.sqrMagnitude() < kTiny)
        return;
    if (LookMode) {
        const engine::Vector3 w = engine::Vector3::Cross(engine::Vector3::up(), v);
        // For an upright object the two cross products leave the horizontal part of v: v = (3, 4,
        // 0) gives w = (0, 0, -3) and f = (3, 0, 0).
        const engine::Vector3 f = engine::Vector3::Cross(t->up(), w) * -1.0f;
        if (f.sqrMagnitude() < kTiny)
            return;
        t->SetLocalRotation(engine::Quaternion::LookRotation(f, engine::Vector3::up()));
    } else {
        t->LookAt(c, engine::Vector3::up());
    }
}
