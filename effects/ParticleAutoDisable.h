#pragma once
// Hides its object once every particle system that was active in its hierarchy at start has
// stopped (at once when there were none; destroyed systems count as stopped).

#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"

class ParticleAutoDisable : public engine::MonoBehaviour {
public:
    std::vector<engine::Handle<engine::ParticleSystem>> particleSystems;

protected:
    void Start() override;
    void Update() override;
};
