#pragma once
// The toolkit's draw calls, offered to the engine's camera passes as a draw source. Each
// rendered frame they are built anew: visible panels by depth (ties in creation order), each
// panel's visible widgets by depth; consecutive widgets of a panel that share a material form
// one call. The calls take render queues from the first panel's starting render queue on, one
// per call. A call sits on its panel's object (layer, activity) with the world box of its
// geometry. A later rebuild-on-change keeps this order and these queues.

#include <vector>

#include "engine/Bounds.h"
#include "engine/Handle.h"
#include "toolkit/UIGeometry.h"

namespace toolkit {

class UIPanel;
class UIWidget;

struct UIDrawCall {
    engine::Handle<UIPanel> panel;
    engine::Handle<engine::Object> material;
    int renderQueue = 0;
    std::vector<UIWidget*> widgets;
    int vertexCount = 0;
    engine::Bounds bounds;  // world space
};

class UIDrawCalls {
public:
    // Adds the toolkit's draw source to the engine once, and hooks rendering onto the player.
    static void EnsureSource();
    // The calls as the next rendered frame would make them.
    static std::vector<UIDrawCall> Build();
};

}  // namespace toolkit
