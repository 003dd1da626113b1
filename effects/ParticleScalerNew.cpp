/*
 * Scales trail widths by a factor the caller passes; particleScale does not enter into it and is
 * only copied to prevScale at start.
 */
#include "effects/ParticleScalerNew.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/render/TrailRenderer.h"

ENGINE_COMPONENT(ParticleScalerNew, "ParticleScalerNew")
    .Field("particleScale", &ParticleScalerNew::particleScale, 1.0f);

void ParticleScalerNew::Start() {
    shadow_On_Off = false;
    prevScale = particleScale;
}

// Widths change in place, so calls compound: factor 2 applied twice turns 0.1 into 0.4.
void ParticleScalerNew::ScaleTrailRenderers(float factor) {
    for (engine::TrailRenderer* trail : GetComponentsInChildren<engine::TrailRenderer>(false)) {
        trail->startWidth *= factor;
        trail->endWidth *= factor;
    }
}

void ParticleScalerNew::ScaleShurikenSystems(float factor) {
    (void)factor;
}

void ParticleScalerNew::ScaleLegacySystems(float factor) {
    (void)factor;
}
