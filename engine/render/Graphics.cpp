/*
 * Turns a blit request into one entry for the render record; no pixels are touched. The entry
 * holds the ids and names its objects have at the time of the call.
 */
#include "engine/render/Graphics.h"

#include "engine/render/Material.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    ImmediateRecord entry;
    entry.kind = ImmediateKind::Blit;
    entry.phase = RenderRecord::CurrentPhase();
    // A null or destroyed object leaves its fields at their defaults. The pass number is stored
    // only together with a live material.
    if (material && material->IsAlive()) {
        entry.materialId = material->GetInstanceID();
        entry.materialName = material->name();
        if (const Shader* shader = material->shader())
            entry.shaderName = shader->name();
        entry.materialPass = pass;
    }
    if (source && source->IsAlive()) {
        entry.sourceId = source->GetInstanceID();
        entry.sourceName = source->name();
    }
    if (destination && destination->IsAlive()) {
        entry.destinationId = destination->GetInstanceID();
        entry.destinationName = destination->name();
    }
    RenderRecord::AddImmediate(std::move(entry));
}

}  // namespace engine
