#pragma once
// Internal: the event camera's process-wide input state, shared by its hit testing and its
// touch rules.

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/UICamera.h"

namespace toolkit::detail {

struct InputState {
    std::map<int, UICamera::TouchPtr> touches;
    UICamera::TouchPtr current;
    int eventDepth = 0;  // touch events running (nested ones included)
    engine::Handle<engine::GameObject> hovered;
    engine::Handle<engine::GameObject> selected;
    engine::Vector2 mousePosition;
    engine::Handle<engine::GameObject> lastClicked;
    double lastClickTime = -std::numeric_limits<double>::infinity();
    double hoverStart = 0;
    engine::Handle<engine::GameObject> tooltipShownOn;
    engine::Handle<engine::GameObject> lastHitObject;
    engine::Handle<UICamera> lastHitCamera;
    engine::Handle<engine::Collider> lastHitCollider;
    engine::RaycastHit lastHit;
    std::vector<std::function<void()>> queue;
    int lastProcessedFrame = -1;
};

InputState& Input();

}  // namespace toolkit::detail
