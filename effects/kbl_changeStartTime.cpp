/*
 * Compares two tuning values with those last applied and passes a change on to the particle
 * systems below the object. Start takes the initial values as the baseline, so they are not
 * applied themselves.
 */
#include "effects/kbl_changeStartTime.h"

#include "engine/ComponentRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"

ENGINE_COMPONENT(kbl_changeStartTime, "kbl_changeStartTime")
    .Field("changeTime", &kbl_changeStartTime::changeTime)
    .Field("shadow_On_Off", &kbl_changeStartTime::shadow_On_Off)
    .Field("sizeRate", &kbl_changeStartTime::sizeRate, 1.0f);

void kbl_changeStartTime::Start() {
    prevTime = changeTime;
    preSize = sizeRate;
    shadow_On_Off = false;
}

void kbl_changeStartTime::Update() {
    // A change of shadow_On_Off alone does not pass this test; it is applied with the next change
    // of time or rate.
    if (changeTime == prevTime && sizeRate == preSize)
        return;
    const float delayChange = changeTime - prevTime;
    // From a rate of 0 there is no factor to scale by.
    const bool scale = preSize != 0;
    // Systems keep their relative sizes: a rate going from 2 to 3 multiplies each start size by
    // 1.5.
    const float factor = scale ? sizeRate / preSize : 1;
    for (engine::ParticleSystem* system : GetComponentsInChildren<engine::ParticleSystem>()) {
        if (engine::ParticleSystemRenderer* renderer = system->renderer()) {
            renderer->SetReceiveShadows(shadow_On_Off);
            renderer->SetCastShadows(shadow_On_Off);
        }
        system->main.startDelay += delayChange;
        if (scale)
            system->main.startSize *= factor;
    }
    prevTime = changeTime;
    preSize = sizeRate;
}
