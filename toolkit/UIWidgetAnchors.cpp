// The widget's anchors: following the edges of target rectangles.

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

namespace {

ENGINE_RECORD(UIWidget::AnchorPoint, "UIWidget.AnchorPoint")
    .Field("target", &UIWidget::AnchorPoint::target)
    .Field("relative", &UIWidget::AnchorPoint::relative)
    .Field("absolute", &UIWidget::AnchorPoint::absolute);

// Declared beside the anchors, so the widget's own registration needs no change.
[[maybe_unused]] const bool kAnchorFields = (engine::DefineComponent<UIWidget>("toolkit.UIWidget")
                                                 .Field("leftAnchor", &UIWidget::leftAnchor)
                                                 .Field("rightAnchor", &UIWidget::rightAnchor)
                                                 .Field("bottomAnchor", &UIWidget::bottomAnchor)
                                                 .Field("topAnchor", &UIWidget::topAnchor),
                                             true);

// The brace initialisers below rely on this order: x and y of the bottom-left corner, then x and y
// of the top-right one.
struct Edges {
    float left, bottom, right, top;
};

// Without a parent, local space is world space, so the point passes through unchanged.
engine::Vector3 ToParent(const engine::Transform* parent, const engine::Vector3& world) {
    return parent ? parent->InverseTransformPoint(world) : world;
}

// The target's rectangle in the parent space; a point for a target without a widget.
Edges TargetEdges(const engine::Transform& target, const engine::Transform* parent) {
    if (const auto* widget = target.gameObject()->GetComponent<UIWidget>()) {
        const auto corners = widget->worldCorners();
        const engine::Vector3 bl = ToParent(parent, corners[0]), tr = ToParent(parent, corners[2]);
        return {bl.x, bl.y, tr.x, tr.y};
    }
    // Both corners coincide here, so the anchor's relative part has no effect and only its
    // absolute offset moves the edge.
    const engine::Vector3 p = ToParent(parent, target.position());
    return {p.x, p.y, p.x, p.y};
}

// Goes the relative share of the way from low to high, then adds the absolute offset: with low
// 100, high 300, relative 0.5 and absolute -20 the edge lands at 180.
float Place(float low, float high, const UIWidget::AnchorPoint& anchor) {
    return low + (high - low) * anchor.relative + static_cast<float>(anchor.absolute);
}

}  // namespace

bool UIWidget::isAnchored() const {
    return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target;
}

// Works in the parent's space, the space of localPosition. The edges start as the widget's present
// ones, and each anchor with a usable target replaces its own, so an unanchored side stays put
// while the opposite side stretches or shrinks the widget.
void UIWidget::UpdateAnchors() {
    engine::Transform* self = transform();
    if (!self || !isAnchored())
        return;
    const engine::Transform* parent = self->parent();
    const auto corners = worldCorners();
    const engine::Vector3 bl = ToParent(parent, corners[0]), tr = ToParent(parent, corners[2]);
    Edges edges{bl.x, bl.y, tr.x, tr.y};
    // A target that is the widget itself or one of its children would chase itself.
    auto usable = [self](const AnchorPoint& a) -> const engine::Transform* {
        const engine::Transform* t = a.target.get();
        return t && !t->IsChildOf(self) ? t : nullptr;
    };
    if (const auto* t = usable(leftAnchor)) {
        Edges e = TargetEdges(*t, parent);
        edges.left = Place(e.left, e.right, leftAnchor);
    }
    if (const auto* t = usable(rightAnchor)) {
        // Both ends of the target's span are needed: relative 1 follows its right edge, 0 its left
        // and 0.5 its middle.
        Edges e = TargetEdges(*t, parent);
        edges.right = Place(e.left, e.right, rightAnchor);
    }
    if (const auto* t = usable(bottomAnchor)) {
        Edges e = TargetEdges(*t, parent);
        edges.bottom = Place(e.bottom, e.top, bottomAnchor);
    }
    if (const auto* t = usable(topAnchor)) {
        Edges e = TargetEdges(*t, parent);
        edges.top = Place(e.bottom, e.top, topAnchor);
    }
    // Sizes are whole units, so edges at 10 and 110.4 ask for a width of 100. This has to come
    // before the position, which is computed from width_ and height_ as this call leaves them.
    SetDimensions(static_cast<int>(std::lround(edges.right - edges.left)),
                  static_cast<int>(std::lround(edges.top - edges.bottom)));
    const engine::Vector2 pivot = pivotOffset();
    engine::Vector3 p = self->localPosition();
    // Places the pivot rather than the corner: a left edge at 10, width 100 and pivot.x 0.5 give x
    // = 60. The z read above is written back unchanged.
    p.x = edges.left + pivot.x * static_cast<float>(width_);
    p.y = edges.bottom + pivot.y * static_cast<float>(height_);
    self->SetLocalPosition(p);
}

}  // namespace toolkit
