/*
 * Start copies the speeds into one vector that Update scales by frame time, so later changes to
 * the speed fields have no effect. At 90 degrees per second, a 0.1 second frame turns 9 degrees.
 */
#include "effects/EffectRotateSelf.h"

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"

ENGINE_COMPONENT(EffectRotateSelf, "EffectRotateSelf")
    .Field("rotationSpeedX", &EffectRotateSelf::rotationSpeedX, 90.0f)
    .Field("rotationSpeedY", &EffectRotateSelf::rotationSpeedY)
    .Field("rotationSpeedZ", &EffectRotateSelf::rotationSpeedZ);

void EffectRotateSelf::Start() {
    _transform = transform();
    rotationVector = {rotationSpeedX, rotationSpeedY, rotationSpeedZ};
}

void EffectRotateSelf::Update() {
    _transform->Rotate(rotationVector * engine::Time::deltaTime());
}
