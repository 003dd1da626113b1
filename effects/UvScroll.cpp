/*
 * Slides a material's main texture by adding speed times a time step to a running offset at every
 * update. UvAnimation steps by the fixed interval, so its pace follows the frame rate; UvRoll
 * steps by the frame's duration and keeps its pace.
 */
#include "effects/UvScroll.h"

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"
#include "engine/render/Renderer.h"

ENGINE_COMPONENT(UvAnimation, "UvAnimation")
    .Field("xspeed", &UvAnimation::xspeed)
    .Field("yspeed", &UvAnimation::yspeed);
ENGINE_COMPONENT(UvRoll, "UvRoll")
    .Field("xspeed", &UvRoll::xspeed)
    .Field("yspeed", &UvRoll::yspeed);

void UvScroll::Update() {
    const float dt = TimeStep();
    v2 = {v2.x + xspeed * dt, v2.y + yspeed * dt};
    // The search repeats until a renderer with a material turns up, while the offset keeps
    // growing.
    if (!_material)
        if (auto* renderer = GetComponent<engine::Renderer>();
            renderer && !renderer->materials().empty())
            _material = renderer->materials().front();
    if (engine::Material* material = _material.get())
        material->SetMainTextureOffset(v2);
}

void UvScroll::OnDestroy() {
    if (engine::Material* material = _material.get())
        engine::Object::Destroy(material);
}

float UvAnimation::TimeStep() const {
    return engine::Time::fixedDeltaTime();
}

float UvRoll::TimeStep() const {
    return engine::Time::deltaTime();
}
