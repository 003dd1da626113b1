#pragma once
// A scaler that keeps only a trail-width operation (nothing calls it); its particle-system
// scale operations do nothing and it does nothing per frame.

#include "engine/MonoBehaviour.h"

class ParticleScalerNew : public engine::MonoBehaviour {
public:
    float particleScale = 1;
    bool shadow_On_Off = false;
    float prevScale = 1;

    // Start and end width of every trail renderer on an active object of the hierarchy, times
    // the factor.
    void ScaleTrailRenderers(float factor);
    // The particle-system scale operations: they do nothing.
    void ScaleShurikenSystems(float factor);
    void ScaleLegacySystems(float factor);

protected:
    void Start() override;
};
