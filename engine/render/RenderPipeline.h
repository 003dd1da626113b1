#pragma once
// Frame step 9: one recorded pass per enabled camera, lowest depth first (ties in creation
// order). A pass draws the candidates that are on a layer in its culling mask, whose object
// is active and not pending destruction, that are enabled, and whose bounds are not entirely
// outside its frustum (empty bounds count as inside); in render-queue order, ties in
// registration order (renderers first, then each draw source's candidates as given).
//
// The pipeline hooks itself onto the current player's Render point when the first camera or
// renderer is enabled under it. Other layers (the interface toolkit) add draw sources.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Bounds.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/render/RenderRecord.h"

namespace engine {

// Something a pass may draw, as a draw source offers it.
struct DrawCandidate {
    Handle<GameObject> object;  // gives the layer and the activity
    bool enabled = true;
    Bounds bounds;  // world space; empty: never culled
    int renderQueue = 0;
    DrawRecord record;  // copied into the pass when drawn (kind, ids, material, parts)
};

class RenderPipeline {
public:
    using DrawSource = std::function<void(std::vector<DrawCandidate>& out)>;
    using SourceId = int;

    // Sources are asked once per rendered frame, after the renderers, in the order added.
    static SourceId AddDrawSource(DrawSource source);
    static void RemoveDrawSource(SourceId id);

    // Records one frame now (what step 9 runs); tests without a player may call it.
    static void RenderFrame();
    // Hooks RenderFrame onto the current player's Render point once per player.
    static void AttachToPlayer();
    // The frame count of the last rendered frame; -1 before any.
    static int lastRenderedFrame();

    // The filter of one pass (layer, activity, enabled, frustum).
    static bool Passes(const Camera& camera, const DrawCandidate& candidate);
};

}  // namespace engine
