#pragma once
// The base of everything the interface draws: a size in whole interface units, a pivot (one of
// nine), a depth that orders widgets within their panel, a colour with alpha, and the panel it
// belongs to (the nearest panel on its object or above it). A widget shows while its object
// is active in the hierarchy and the widget is enabled.
//
// Geometry: kinds fill a UIGeometry in the widget's local space; the drawing rectangle runs
// from (x0, y0) at the bottom left to (x1, y1) at the top right, placed by the pivot (a
// centred 100 × 50 widget spans -50..50 by -25..25).

#include <array>
#include <memory>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/UIDrawCalls.h"
#include "toolkit/UIGeometry.h"

namespace toolkit {

class UIPanel;

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The pivot's place in the rectangle: (0, 0) bottom left to (1, 1) top right.
engine::Vector2 PivotOffset(Pivot pivot);

class UIWidget : public engine::MonoBehaviour {
public:
    UIWidget();
    ~UIWidget() override;

    // Every live widget in creation order.
    static const std::vector<UIWidget*>& all();

    int width() const { return width_; }
    void SetWidth(int width) { width_ = width < 0 ? 0 : width; }
    int height() const { return height_; }
    void SetHeight(int height) { height_ = height < 0 ? 0 : height; }
    void SetDimensions(int width, int height) {
        SetWidth(width);
        SetHeight(height);
    }
    Pivot pivot() const { return pivot_; }
    void SetPivot(Pivot pivot) { pivot_ = pivot; }
    engine::Vector2 pivotOffset() const { return PivotOffset(pivot_); }
    int depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }
    const engine::Color& color() const { return color_; }
    void SetColor(const engine::Color& color) { color_ = color; }
    float alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }

    // The nearest panel at or above this widget (inactive ones included); none when there is
    // none. Looked up on each call, so a re-parented widget finds its new panel.
    UIPanel* panel() const;
    // Kept for callers that announce a parent change; the lookup above needs no notice.
    void ParentHasChanged() {}

    // Shown: enabled, alive, and on an object active in the hierarchy, not pending destroy.
    bool isVisible() const;
    // (x0, y0, x1, y1) of the drawing rectangle in local space.
    engine::Vector4 drawingDimensions() const;
    // Bottom-left, top-left, top-right, bottom-right in local and in world space.
    std::array<engine::Vector3, 4> localCorners() const;
    std::array<engine::Vector3, 4> worldCorners() const;

    // The material the widget draws with (an atlas's, a font's or a texture's); none by
    // default. Consecutive widgets sharing one form one draw call.
    virtual engine::Object* material() const { return nullptr; }
    // Clears the buffer and fills it with this widget's geometry (what a rebuild runs).
    void BuildGeometry(UIGeometry& out) const;

    // Drawing order. The draw call that drew this widget in the last rendered frame (its
    // panel, material, render queue, vertex count and bounds; the widget list is not kept);
    // none until the widget is drawn, and again once a frame is rendered without it.
    const UIDrawCall* drawCall() const { return drawCall_.get(); }
    // The rect parent: the nearest widget or panel on the objects above this one (inactive
    // ones included; the widget's own object is not searched); none at the top.
    engine::MonoBehaviour* rectParent() const;
    // Tells every widget which of the calls drew it (the draw calls' build runs this).
    static void NoteDrawCalls(const std::vector<UIDrawCall>& calls);
    // Anchors (UIWidgetAnchors.cpp). Each edge may follow a target: the target's widget
    // rectangle (or, without a widget, its position) in this widget's parent space; the edge
    // sits at relative (0 the target's left or bottom edge, 1 its right or top edge) plus
    // absolute units. UpdateAnchors moves and resizes the widget to its anchored edges; edges
    // without a target stay. The widget is taken as unrotated and unscaled in its parent.
    struct AnchorPoint {
        engine::Handle<engine::Transform> target;
        float relative = 0;
        int absolute = 0;
    };
    AnchorPoint leftAnchor{{}, 0, 0}, rightAnchor{{}, 1, 0};
    AnchorPoint bottomAnchor{{}, 0, 0}, topAnchor{{}, 1, 0};
    bool isAnchored() const;
    void UpdateAnchors();

protected:
    // Kinds append their geometry; the base draws nothing.
    virtual void OnFill(UIGeometry& out) const { (void)out; }
    void OnEnable() override;

    int width_ = 100;
    int height_ = 100;
    Pivot pivot_ = Pivot::Center;
    int depth_ = 0;
    engine::Color color_ = engine::Color::white();

private:
    static const bool registered_;
    std::shared_ptr<const UIDrawCall> drawCall_;
};

}  // namespace toolkit
