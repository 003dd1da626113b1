/*
 * Runs when the mirror is about to be drawn: it derives a plane from the object and the viewing
 * camera, has the base class render the reflection, and binds the result in a callback.
 */
#include "effects/Mirror.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"

ENGINE_COMPONENT(Mirror, "Mirror")
    .Base<PlanarReflection>()
    .Field("m_IsFlatMirror", &Mirror::m_IsFlatMirror, true);

void Mirror::OnWillRenderObject() {
    auto* renderer = GetComponent<engine::Renderer>();
    engine::Camera* viewing = engine::Camera::current();
    if (!enabled() || !renderer || !renderer->enabled() || !renderer->sharedMaterial() || !viewing)
        return;
    // The guard lives until this method returns, so it covers the whole of RenderReflection; a
    // call that cannot take it does nothing.
    InsideRenderingGuard inside;
    if (!inside.taken())
        return;
    engine::Vector3 p = transform()->position();
    engine::Vector3 n =
        m_IsFlatMirror ? transform()->up() : (p - viewing->transform()->position()).normalized();
    // The callback checks this handle because the renderer may be destroyed while the reflection
    // is made.
    engine::Handle<engine::Renderer> drawn(renderer);
    RenderReflection(*viewing, p, n, [&](engine::Camera&) {
        if (!drawn)
            return;
        for (const auto& ref : drawn->sharedMaterials())
            if (engine::Material* m = ref.get(); m && m->HasProperty("_Ref"))
                m->SetTexture("_Ref", m_ReflectionTexture.get());
    });
}
