#pragma once
// A panel gathers the widgets below it (those whose nearest panel it is) and orders drawing:
// panels draw by depth, their widgets by depth. The first panel's draw calls start at its
// starting render queue (3000 by default) and each further call takes the next queue.
//
// Clipping, in the panel's own (local) units:
// - the mode: None, or SoftClip (content is meant to be cut off at the edges of the clip
//   region; the recorded draw calls keep whole widgets, and effects read the region);
// - the base clip region (centre x, centre y, width, height), as set by data or code;
// - the clip offset (x, y), which scrolling changes by the opposite of the panel's movement,
//   so that the region stays where it is on screen while the content moves;
// - the final clip region: the base region's centre plus the offset, with the base region's
//   size when clipping, or the view size when not;
// - the view size: the clip region's size when clipping; otherwise the screen in interface
//   units (screen pixels scaled by the root's active height over the screen height; the
//   pixels themselves when the panel has no root above it).
// A negative clip width or height reads as 0. The base region starts as (0, 0, 300, 200).

#include <array>
#include <vector>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace toolkit {

class UIWidget;

class UIPanel : public engine::MonoBehaviour {
public:
    enum class Clipping { None = 0, SoftClip = 3 };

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

    // Clipping.
    Clipping clipping() const { return clipping_; }
    void SetClipping(Clipping mode) { clipping_ = mode; }
    bool hasClipping() const { return clipping_ == Clipping::SoftClip; }
    const engine::Vector4& baseClipRegion() const { return baseClipRegion_; }
    void SetBaseClipRegion(const engine::Vector4& region);
    const engine::Vector2& clipOffset() const { return clipOffset_; }
    void SetClipOffset(const engine::Vector2& offset) { clipOffset_ = offset; }
    engine::Vector4 finalClipRegion() const;
    engine::Vector2 GetViewSize() const;

    // The panel's place: its transform's local position and its world position.
    engine::Vector3 localPosition() const;
    engine::Vector3 worldPosition() const;
    // Corners of the final clip region (bottom left, top left, top right, bottom right) in
    // the panel's local space and in world space.
    std::array<engine::Vector3, 4> localCorners() const;
    std::array<engine::Vector3, 4> worldCorners() const;

    // Moves the panel by delta (in its parent's space; the panel is taken to be unrotated and
    // of unit scale there) and the clip offset by the opposite in x and y, so that the clip
    // region keeps its place on screen: what scrolling and springing do.
    void MoveRelative(const engine::Vector3& delta);
    // Moves to a local position in the same way.
    void MoveTo(const engine::Vector3& localPosition);

protected:
    void OnEnable() override;

private:
    static const bool registered_;
    int depth_ = 0;
    int startingRenderQueue_ = 3000;
    Clipping clipping_ = Clipping::None;
    engine::Vector4 baseClipRegion_{0, 0, 300, 200};
    engine::Vector2 clipOffset_;
};

}  // namespace toolkit
