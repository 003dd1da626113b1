/*
 * Searches the hierarchy once per call; a null object gives an empty list, and renderers added
 * later are not in the result.
 */
#include "effects/EffectRenderers.h"

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

std::vector<engine::Handle<engine::Renderer>> EffectRenderers::Of(
    const engine::GameObject* object) {
    std::vector<engine::Handle<engine::Renderer>> out;
    if (!object)
        return out;
    for (engine::Renderer* r : object->GetComponentsInChildren<engine::Renderer>(true))
        out.emplace_back(r);
    return out;
}
