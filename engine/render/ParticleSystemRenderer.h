#pragma once
// The renderer of a particle system (engine/particles/ParticleSystem.h) on the same object:
// a renderer with nothing of its own beyond the base.

#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {
private:
    static const bool registered_;
};

}  // namespace engine
