/*
 * Keeps the list of panels, gathers each panel's widgets for drawing and works out its clip
 * region. Constructor and destructor maintain the list, and enabling a panel makes sure the draw
 * source exists, from which UIDrawCalls then reads the panels. Size questions go through
 * GetViewSize, on which the final region and both sets of corners rest. Scrolling goes through
 * MoveRelative, which keeps transform and clip offset in step.
 */
#include "toolkit/UIPanel.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/detail/InstanceList.h"
#include "toolkit/UIDrawCalls.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

using Panels = engine::detail::InstanceList<UIPanel>;

ENGINE_ENUM(UIPanel::Clipping, "UIPanel.Clipping")
    .Value("None", UIPanel::Clipping::None)
    .Value("SoftClip", UIPanel::Clipping::SoftClip);

const bool UIPanel::registered_ = (engine::DefineComponent<UIPanel>("toolkit.UIPanel")
                                       .Field("depth", &UIPanel::depth_)
                                       .Field("startingRenderQueue", &UIPanel::startingRenderQueue_)
                                       .Field("clipping", &UIPanel::clipping_)
                                       .Field("baseClipRegion", &UIPanel::baseClipRegion_)
                                       .Field("clipOffset", &UIPanel::clipOffset_),
                                   true);

// Listing begins at construction, not at enabling, so all() also holds disabled panels; users that
// draw must test isVisible.
UIPanel::UIPanel() {
    Panels::Get().Add(this);
}

UIPanel::~UIPanel() {
    Panels::Get().Remove(this);
}

const std::vector<UIPanel*>& UIPanel::all() {
    return Panels::Get().items();
}

void UIPanel::OnEnable() {
    UIDrawCalls::EnsureSource();
}

bool UIPanel::isVisible() const {
    return engine::detail::IsLiveAndEnabled(*this);
}

// Every call scans all widgets and sorts anew, so keep the result rather than calling this in a
// loop. Hidden widgets are included.
std::vector<UIWidget*> UIPanel::widgets() const {
    std::vector<UIWidget*> out;
    for (UIWidget* w : UIWidget::all())
        if (w->IsAlive() && w->panel() == this)
            out.push_back(w);
    std::stable_sort(out.begin(), out.end(),
                     [](const UIWidget* a, const UIWidget* b) { return a->depth() < b->depth(); });
    return out;
}

void UIPanel::SetBaseClipRegion(const engine::Vector4& region) {
    baseClipRegion_ = region;
}

engine::Vector4 UIPanel::finalClipRegion() const {
    const engine::Vector2 size = GetViewSize();
    return {baseClipRegion_.x + clipOffset_.x, baseClipRegion_.y + clipOffset_.y, size.x, size.y};
}

engine::Vector2 UIPanel::GetViewSize() const {
    if (hasClipping())
        return {std::max(baseClipRegion_.z, 0.0f), std::max(baseClipRegion_.w, 0.0f)};
    const auto width = static_cast<float>(engine::Screen::width());
    const auto height = static_cast<float>(engine::Screen::height());
    UIRoot* root = GetComponentInParent<UIRoot>(true);
    // Without a usable root or screen height the raw pixels are answered, which also keeps the
    // division below from meeting zero.
    if (!root || height <= 0 || root->activeHeight() <= 0)
        return {width, height};
    // On a 1920 by 1080 screen with an active height of 720 the scale is 2/3, giving a view of
    // 1280 by 720.
    const float scale = static_cast<float>(root->activeHeight()) / height;
    return {width * scale, height * scale};
}

engine::Vector3 UIPanel::localPosition() const {
    return transform() ? transform()->localPosition() : engine::Vector3{};
}

engine::Vector3 UIPanel::worldPosition() const {
    return transform() ? transform()->position() : engine::Vector3{};
}

std::array<engine::Vector3, 4> UIPanel::localCorners() const {
    const engine::Vector4 r = finalClipRegion();
    // x and y are the region's centre, so half the size goes to each side: centre 0 and width 300
    // give -150 and 150.
    const float x0 = r.x - r.z / 2, x1 = r.x + r.z / 2;
    const float y0 = r.y - r.w / 2, y1 = r.y + r.w / 2;
    return {engine::Vector3{x0, y0, 0}, engine::Vector3{x0, y1, 0}, engine::Vector3{x1, y1, 0},
            engine::Vector3{x1, y0, 0}};
}

std::array<engine::Vector3, 4> UIPanel::worldCorners() const {
    auto corners = localCorners();
    if (engine::Transform* t = transform())
        for (auto& c : corners)
            c = t->TransformPoint(c);
    return corners;
}

// Moving by (0, 50) takes 50 off the offset's y, so the region's centre in the parent's space is
// unchanged. A z movement has no counterpart in the offset. Setting the transform directly would
// carry the region along with the content.
void UIPanel::MoveRelative(const engine::Vector3& delta) {
    engine::Transform* t = transform();
    if (!t)
        return;
    t->SetLocalPosition(t->localPosition() + delta);
    clipOffset_.x -= delta.x;
    clipOffset_.y -= delta.y;
}

// The target becomes a difference from the current position, so the clip offset is corrected by
// exactly the distance covered.
void UIPanel::MoveTo(const engine::Vector3& localPosition) {
    if (engine::Transform* t = transform())
        MoveRelative(localPosition - t->localPosition());
}

}  // namespace toolkit
