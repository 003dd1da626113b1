/*
 * Turns presses and drags into panel movement, with momentum after the release. Press opens and
 * closes a drag, Drag gets a step from DragStep, moves the panel and feeds momentum_, and
 * LateUpdate spends that momentum frame by frame. Drag does nothing unless Press(true) came first.
 * moved_ decides whether a release counts as the end of a drag. ResetPosition works apart from the
 * input and aligns the content's bounds with the clip region.
 */
#include "toolkit/scroll/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIPanel.h"
#include "toolkit/scroll/SpringPanel.h"
#include "toolkit/scroll/UICenterOnChild.h"

namespace toolkit {

UIScrollView::~UIScrollView() = default;

ENGINE_ENUM(UIScrollView::Movement, "UIScrollView.Movement")
    .Value("Horizontal", UIScrollView::Movement::Horizontal)
    .Value("Vertical", UIScrollView::Movement::Vertical)
    .Value("Unrestricted", UIScrollView::Movement::Unrestricted);

const bool UIScrollView::registered_ =
    (engine::DefineComponent<UIScrollView>("toolkit.UIScrollView")
         .Field("movement", &UIScrollView::movement_)
         .Field("contentPivot", &UIScrollView::contentPivot_)
         .Field("dampenStrength", &UIScrollView::dampenStrength_)
         .Message("OnPress", &UIScrollView::Press)
         .Message("OnDrag", &UIScrollView::Drag),
     true);

UIPanel* UIScrollView::panel() const {
    return GetComponent<UIPanel>();
}

engine::Vector3 UIScrollView::KeepToAxes(engine::Vector3 v) const {
    v.z = 0;
    if (movement_ == Movement::Horizontal)
        v.y = 0;
    else if (movement_ == Movement::Vertical)
        v.x = 0;
    return v;
}

bool UIScrollView::SpringIsOn() const {
    auto* spring = GetComponent<SpringPanel>();
    return spring && spring->enabled();
}

engine::Vector3 UIScrollView::DragStep(engine::Vector2 screenDelta) const {
    engine::Vector3 step{screenDelta.x, screenDelta.y, 0};
    UICamera* eventCamera =
        gameObject() ? UICamera::FindCameraForLayer(gameObject()->layer()) : nullptr;
    engine::Camera* camera = eventCamera ? eventCamera->cachedCamera() : nullptr;
    if (camera) {
        // Both ends of the drag are converted and subtracted, so the offsets of the camera and the
        // parent cancel and only the movement remains.
        const engine::Vector3 from = camera->ScreenToWorldPoint({0, 0, 0});
        const engine::Vector3 to = camera->ScreenToWorldPoint({screenDelta.x, screenDelta.y, 0});
        engine::Transform* parent = transform()->parent();
        step = parent ? parent->InverseTransformPoint(to) - parent->InverseTransformPoint(from)
                      : to - from;
    }
    return KeepToAxes(step);
}

void UIScrollView::MoveRelative(const engine::Vector3& delta) {
    if (UIPanel* p = panel())
        p->MoveRelative(delta);
}

void UIScrollView::Press(bool pressed) {
    if (!isActiveAndEnabled())
        return;
    if (pressed) {
        pressed_ = true;
        moved_ = false;
        momentum_ = {};
        // While the spring is on, LateUpdate would keep clearing the momentum this drag builds up.
        if (auto* spring = GetComponent<SpringPanel>())
            spring->SetEnabled(false);
        return;
    }
    if (!pressed_)
        return;
    // pressed_ and moved_ are both cleared before Recenter and the handler run, so code they call
    // sees the press as over.
    pressed_ = false;
    if (!moved_)
        return;
    moved_ = false;
    engine::Handle<UIScrollView> self(this);
    if (UICenterOnChild* centre = centerOnChild.get(); centre && centre->enabled())
        centre->Recenter();
    OnDragNotification finished = onDragFinished;  // the handler may replace itself
    if (self && finished)
        finished();
}

void UIScrollView::Drag(engine::Vector2 screenDelta) {
    if (!pressed_ || !isActiveAndEnabled())
        return;
    const engine::Vector3 step = DragStep(screenDelta);
    // A move wholly across the allowed axis comes out as zero and does not count as a drag: moved_
    // stays as it was.
    if (step.x == 0 && step.y == 0)
        return;
    MoveRelative(step);
    moved_ = true;
    // From rest, two steps of 10 with no frame between them give 5, then 7.5, so the latest
    // movement weighs most.
    momentum_ = momentum_ * (1 - kMomentumBlend) + step * kMomentumBlend;
}

void UIScrollView::LateUpdate() {
    if (SpringIsOn()) {
        momentum_ = {};
        return;
    }
    if (momentum_.magnitude() < kMinMomentum) {
        momentum_ = {};
        return;
    }
    if (!pressed_)
        MoveRelative(momentum_);
    // With strength 9 and a frame of 1/60 s the factor is e^-0.15, about 0.86. The clamps keep the
    // exponent at or below zero, so momentum cannot grow here.
    momentum_ = momentum_ * std::exp(-std::max(dampenStrength_, 0.0f) *
                                     std::max(engine::Time::unscaledDeltaTime(), 0.0f));
    if (momentum_.magnitude() < kMinMomentum)
        momentum_ = {};
}

std::optional<std::pair<engine::Vector3, engine::Vector3>> UIScrollView::contentBounds() const {
    UIPanel* p = panel();
    if (!p)
        return std::nullopt;
    engine::Transform* panelTransform = p->transform();
    std::optional<std::pair<engine::Vector3, engine::Vector3>> bounds;
    for (UIWidget* w : p->widgets()) {
        if (!w->isVisible() || w->gameObject() == gameObject())
            continue;
        for (const engine::Vector3& corner : w->worldCorners()) {
            const engine::Vector3 c = panelTransform->InverseTransformPoint(corner);
            // The first corner seeds both ends; starting from zero would pull the panel's origin
            // into the bounds.
            if (!bounds) {
                bounds.emplace(c, c);
                continue;
            }
            auto& [lo, hi] = *bounds;
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
    }
    return bounds;
}

void UIScrollView::ResetPosition() {
    momentum_ = {};
    UIPanel* p = panel();
    const auto bounds = contentBounds();
    if (!p || !bounds)
        return;
    const engine::Vector4 clip = p->finalClipRegion();
    const engine::Vector2 pivot = PivotOffset(contentPivot_);
    const auto& [lo, hi] = *bounds;
    const engine::Vector3 contentPoint{lo.x + (hi.x - lo.x) * pivot.x,
                                       lo.y + (hi.y - lo.y) * pivot.y, 0};
    // clip holds the centre in x and y and the size in z and w. With centre x 0, width 200 and
    // pivot x 0 the clip point is -100, so content starting at -40 moves by -60.
    const engine::Vector3 clipPoint{clip.x - clip.z / 2 + clip.z * pivot.x,
                                    clip.y - clip.w / 2 + clip.w * pivot.y, 0};
    const engine::Vector3 move = KeepToAxes(clipPoint - contentPoint);
    if (move.x != 0 || move.y != 0)
        p->MoveRelative(move);
}

}  // namespace toolkit
