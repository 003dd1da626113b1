#pragma once
// The renderers an effect orders: every renderer in the object's hierarchy, inactive ones
// included, as weak handles (an effect's parts may be destroyed before it).

#include <vector>

#include "engine/Handle.h"

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

struct EffectRenderers {
    static std::vector<engine::Handle<engine::Renderer>> Of(const engine::GameObject* object);
};
