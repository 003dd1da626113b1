/*
 * Answers a camera's draw of this object with a mirrored render. OnWillRenderObject checks that
 * everything needed is present, takes a guard and calls RenderReflection, passing ApplyToMaterials
 * as the callback that hands the results to the surface's materials.
 */
#include "effects/FlatMirror.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"

ENGINE_COMPONENT(FlatMirror, "FlatMirror")
    .Base<PlanarReflection>()
    .Field("mirrorCamera", &FlatMirror::mirrorCamera);

using engine::Camera;
using engine::Matrix4x4;
using engine::Vector3;

const std::vector<engine::MaterialRef>& FlatMirror::materials() {
    if (!materialsTaken_) {
        // The flag is set only once a renderer is found; until then the list is empty and the next
        // call looks again.
        if (auto* renderer = GetComponent<engine::Renderer>()) {
            _materials = renderer->sharedMaterials();
            materialsTaken_ = true;
        }
    }
    return _materials;
}

void FlatMirror::OnWillRenderObject() {
    auto* renderer = GetComponent<engine::Renderer>();
    if (!enabled() || !renderer || !renderer->enabled() || !renderer->sharedMaterial() ||
        !mirrorCamera)
        return;
    // Must stay a named local so that it lasts until RenderReflection returns; it keeps a
    // reflection pass that draws a mirror from starting another one.
    InsideRenderingGuard inside;
    if (!inside.taken())
        return;
    RenderReflection(*mirrorCamera, transform()->position(), transform()->up(),
                     [this](Camera& viewing) { ApplyToMaterials(viewing); });
}

void FlatMirror::ApplyToMaterials(Camera& viewing) {
    for (const auto& ref : materials())
        if (engine::Material* m = ref.get(); m && m->HasProperty("_ReflectionTex"))
            m->SetTexture("_ReflectionTex", m_ReflectionTexture.get());

    // Surface space to the reflection's texture space: [-1, 1] clip space to [0, 1].
    Matrix4x4 bias =
        Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, engine::Quaternion::identity(), {0.5f, 0.5f, 0.5f});
    Vector3 scale = transform()->lossyScale();
    // Cancels the object's scale: 2 along x meets 0.5. Each scale component must be nonzero.
    Matrix4x4 unscaled = transform()->localToWorldMatrix() *
                         Matrix4x4::Scale({1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z});
    // Applied right to left: surface to world, to the viewing camera, to clip space, to texture
    // space.
    Matrix4x4 projection =
        bias * viewing.projectionMatrix() * viewing.worldToCameraMatrix() * unscaled;
    for (const auto& ref : materials())
        if (engine::Material* m = ref.get())
            m->SetMatrix("_ProjMatrix", projection);
}
