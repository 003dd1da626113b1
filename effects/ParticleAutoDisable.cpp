/*
 * Start fixes the list of watched systems, so ones added or activated later are not waited for;
 * Update deactivates the object once no live one is running.
 */
#include "effects/ParticleAutoDisable.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

ENGINE_COMPONENT(ParticleAutoDisable, "ParticleAutoDisable");

void ParticleAutoDisable::Start() {
    particleSystems.clear();
    for (engine::ParticleSystem* s : GetComponentsInChildren<engine::ParticleSystem>(false))
        particleSystems.emplace_back(s);
}

void ParticleAutoDisable::Update() {
    for (const auto& handle : particleSystems)
        if (engine::ParticleSystem* s = handle.get(); s && !s->isStopped())
            return;
    gameObject()->SetActive(false);
}
