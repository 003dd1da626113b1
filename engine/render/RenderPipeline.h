#pragma once
// Frame step 9: one recorded pass per enabled camera, lowest depth first (ties in creation
// order). A pass draws the candidates that are on a layer in its culling mask, whose object
// is active and not pending destruction, that are enabled, and whose bounds are not entirely
// outside its frustum (empty bounds count as inside); in render-queue order, ties in
// registration order (renderers first, then each draw source's candidates as given).
//
// Each pass, in depth order: (1) OnWillRenderObject on the components of each drawn
// renderer's object, once per camera draw; (2) the draws (a renderer's material is read after
// its callbacks, so what they set is drawn); (3) OnPostRender on the components of the
// camera's object; (4) the image chain over the components of the camera's object that take
// part (Component::takesRenderImage). Immediate drawing and blits made in (3) and (4) belong
// to the pass. A renderer drawn after a frame without gets OnBecameVisible on its object's
// components as the pass draws it; after a rendered frame in which no pass drew a visible
// renderer, OnBecameInvisible. Cameras rendered by hand (Camera::Render) record their pass in
// the frame's record at once, with the same callbacks.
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

class Renderer;
class Shader;
namespace detail {
struct PassRecorder;
}

class RenderPipeline {
public:
    // How deep render callbacks may render further cameras (a mirror inside a mirror...).
    static constexpr int kMaxNesting = 8;

    struct PassOptions {
        bool handRendered = true;
        Shader* replacementShader = nullptr;
        std::string replacementTag;
    };
    // Records one pass of the camera now, with its callbacks (Camera::Render).
    static void RenderCamera(Camera& camera, const PassOptions& options);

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

private:
    friend struct detail::PassRecorder;
    static void SetCurrentCamera(Camera* camera);
    static void MarkDrawn(Renderer& renderer, int frame);
};

}  // namespace engine
