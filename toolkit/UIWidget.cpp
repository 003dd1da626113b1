/*
 * Keeps the list of live widgets and works out each one's rectangle, corners, parents and last
 * draw call. The constructor and destructor maintain the list, so disabled widgets stay in it. The
 * corners and the sprite and texture fills all start from drawingDimensions, which keeps the drawn
 * and measured rectangles alike. BuildGeometry wraps the virtual OnFill, and NoteDrawCalls hands
 * widgets a record of the call that drew them.
 */
#include "toolkit/UIWidget.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/detail/InstanceList.h"
#include "toolkit/UIDrawCalls.h"
#include "toolkit/UIPanel.h"

namespace toolkit {

using Widgets = engine::detail::InstanceList<UIWidget>;

ENGINE_ENUM(Pivot, "UIWidget.Pivot")
    .Value("TopLeft", Pivot::TopLeft)
    .Value("Top", Pivot::Top)
    .Value("TopRight", Pivot::TopRight)
    .Value("Left", Pivot::Left)
    .Value("Center", Pivot::Center)
    .Value("Right", Pivot::Right)
    .Value("BottomLeft", Pivot::BottomLeft)
    .Value("Bottom", Pivot::Bottom)
    .Value("BottomRight", Pivot::BottomRight);

const bool UIWidget::registered_ = (engine::DefineComponent<UIWidget>("toolkit.UIWidget")
                                        .Field("width", &UIWidget::width_)
                                        .Field("height", &UIWidget::height_)
                                        .Field("pivot", &UIWidget::pivot_)
                                        .Field("depth", &UIWidget::depth_)
                                        .Field("color", &UIWidget::color_),
                                    true);

engine::Vector2 PivotOffset(Pivot pivot) {
    switch (pivot) {
        case Pivot::TopLeft:
            return {0, 1};
        case Pivot::Top:
            return {0.5f, 1};
        case Pivot::TopRight:
            return {1, 1};
        case Pivot::Left:
            return {0, 0.5f};
        case Pivot::Center:
            return {0.5f, 0.5f};
        case Pivot::Right:
            return {1, 0.5f};
        case Pivot::BottomLeft:
            return {0, 0};
        case Pivot::Bottom:
            return {0.5f, 0};
        case Pivot::BottomRight:
            return {1, 0};
    }
    // Reached only by a value outside the nine, such as one cast from an int; it counts as
    // centred.
    return {0.5f, 0.5f};
}

UIWidget::UIWidget() {
    Widgets::Get().Add(this);
}

UIWidget::~UIWidget() {
    Widgets::Get().Remove(this);
}

const std::vector<UIWidget*>& UIWidget::all() {
    return Widgets::Get().items();
}

void UIWidget::OnEnable() {
    UIDrawCalls::EnsureSource();
}

UIPanel* UIWidget::panel() const {
    return gameObject() ? gameObject()->GetComponentInParent<UIPanel>(true) : nullptr;
}

bool UIWidget::isVisible() const {
    return engine::detail::IsLiveAndEnabled(*this);
}

// The pivot lands on the local origin: for a 100 by 50 widget with TopLeft, the offset (0, 1)
// gives x from 0 to 100 and y from -50 to 0.
engine::Vector4 UIWidget::drawingDimensions() const {
    engine::Vector2 p = pivotOffset();
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    float x0 = -p.x * w, y0 = -p.y * h;
    return {x0, y0, x0 + w, y0 + h};
}

std::array<engine::Vector3, 4> UIWidget::localCorners() const {
    engine::Vector4 d = drawingDimensions();
    return {engine::Vector3{d.x, d.y, 0}, engine::Vector3{d.x, d.w, 0},
            engine::Vector3{d.z, d.w, 0}, engine::Vector3{d.z, d.y, 0}};
}

std::array<engine::Vector3, 4> UIWidget::worldCorners() const {
    auto corners = localCorners();
    // Without a transform the local corners are returned as they are.
    if (const engine::Transform* t = transform()) {
        engine::Matrix4x4 m = t->localToWorldMatrix();
        for (auto& c : corners)
            c = m.MultiplyPoint3x4(c);
    }
    return corners;
}

void UIWidget::BuildGeometry(UIGeometry& out) const {
    // Kinds append, so without this a reused buffer would keep the previous quads.
    out.Clear();
    OnFill(out);
}

engine::MonoBehaviour* UIWidget::rectParent() const {
    for (engine::Transform* t = transform()->parent(); t; t = t->parent()) {
        // On an object that has both, the widget wins over the panel.
        if (auto* widget = t->GetComponent<UIWidget>())
            return widget;
        if (auto* panel = t->GetComponent<UIPanel>())
            return panel;
    }
    return nullptr;
}

void UIWidget::NoteDrawCalls(const std::vector<UIDrawCall>& calls) {
    // Reset on all widgets first, so one that no call drew this time ends up with none.
    for (UIWidget* w : all())
        w->drawCall_.reset();
    for (const UIDrawCall& call : calls) {
        // One copy is shared by the widgets of the call and freed when the last of them lets go,
        // so it does not depend on the caller's vector staying alive.
        auto kept = std::make_shared<UIDrawCall>(call);
        kept->widgets.clear();  // widgets may die before the next frame: never kept
        for (UIWidget* w : call.widgets)
            w->drawCall_ = kept;
    }
}

}  // namespace toolkit
