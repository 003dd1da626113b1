#pragma once
// A panel gathers the widgets below it (those whose nearest panel it is) and orders drawing:
// panels draw by depth, their widgets by depth. The first panel's draw calls start at its
// starting render queue (3000 by default) and each further call takes the next queue.
// Clipping arrives later.

#include <vector>

#include "engine/MonoBehaviour.h"

namespace toolkit {

class UIWidget;

class UIPanel : public engine::MonoBehaviour {
public:
    UIPanel();
    ~UIPanel() override;

    // Every live panel in creation order.
    static const std::vector<UIPanel*>& all();

    int depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }
    int startingRenderQueue() const { return startingRenderQueue_; }
    void SetStartingRenderQueue(int queue) { startingRenderQueue_ = queue; }

    // Enabled, alive, on an object active in the hierarchy.
    bool isVisible() const;
    // The live widgets that belong to this panel, by depth (ties in creation order).
    std::vector<UIWidget*> widgets() const;

protected:
    void OnEnable() override;

private:
    static const bool registered_;
    int depth_ = 0;
    int startingRenderQueue_ = 3000;
};

}  // namespace toolkit
