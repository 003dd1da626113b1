/*
 * Keeps a registry of the existing event cameras and answers which object lies under a screen
 * point. The constructor and destructor maintain the registry, list() filters and orders it afresh
 * on each call, and both Raycast and FindCameraForLayer walk that order and stop at the first
 * match. A successful Raycast also records its result in the shared input state, from which
 * lastHit() rebuilds it later. Update passes control to ProcessQueued unless the queue has already
 * run in the current frame.
 */
#include "toolkit/UICamera.h"

#include <algorithm>
#include <climits>

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"
#include "engine/detail/InstanceList.h"
#include "engine/detail/PlayerAttachment.h"
#include "engine/physics/Collider.h"
#include "toolkit/UIWidget.h"
#include "toolkit/detail/InputState.h"

namespace toolkit {

using EventCameras = engine::detail::InstanceList<UICamera>;

ENGINE_ENUM(UICamera::EventType, "UICamera.EventType")
    .Value("World3D", UICamera::EventType::World3D)
    .Value("UI2D", UICamera::EventType::UI2D);

const bool UICamera::registered_ = (engine::DefineComponent<UICamera>("toolkit.UICamera")
                                        .Field("eventType", &UICamera::eventType_)
                                        .Field("eventReceiverMask", &UICamera::eventReceiverMask_)
                                        .Field("allowMultiTouch", &UICamera::allowMultiTouch_),
                                    true);

namespace detail {
// Created on first use and never deleted, so it works whatever the order of static initialisation
// and is still there for code that runs at shutdown.
InputState& Input() {
    static auto* state = new InputState();
    return *state;
}
}  // namespace detail

namespace {

int WidgetDepth(const engine::GameObject* go) {
    const UIWidget* w = go->GetComponent<UIWidget>();
    return w ? w->depth() : INT_MIN;
}

}  // namespace

UICamera::UICamera() {
    EventCameras::Get().Add(this);
}

UICamera::~UICamera() {
    EventCameras::Get().Remove(this);
}

engine::Camera* UICamera::cachedCamera() const {
    return gameObject() ? gameObject()->GetComponent<engine::Camera>() : nullptr;
}

std::vector<UICamera*> UICamera::list() {
    std::vector<UICamera*> out;
    for (UICamera* uc : EventCameras::Get().items()) {
        engine::Camera* cam = uc->cachedCamera();
        if (engine::detail::IsLiveAndEnabled(*uc) && cam && cam->enabled())
            out.push_back(uc);
    }
    // The comparison can use the camera without a check because the filter above dropped entries
    // that have none. A plain sort could swap cameras of equal depth between calls.
    std::stable_sort(out.begin(), out.end(), [](UICamera* a, UICamera* b) {
        return a->cachedCamera()->depth() > b->cachedCamera()->depth();
    });
    return out;
}

UICamera* UICamera::FindCameraForLayer(int layer) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers
    // are turned away first.
    if (layer < 0 || layer > 31)
        return nullptr;
    // The mask is read as plain bits: with mask 32, layer 5 gives 32 >> 5 = 1, a match, and a mask
    // of -1 matches all 32 layers.
    for (UICamera* uc : list())
        if ((static_cast<unsigned>(uc->cachedCamera()->cullingMask()) >> layer) & 1u)
            return uc;
    return nullptr;
}

void UICamera::ClearInputCallbacks() {
    onClick = nullptr;
    onDoubleClick = nullptr;
    onHover = nullptr;
    onPress = nullptr;
    onSelect = nullptr;
    onScroll = nullptr;
    onDrag = nullptr;
    onDragStart = nullptr;
    onDragOver = nullptr;
    onDragOut = nullptr;
    onDragEnd = nullptr;
    onDrop = nullptr;
    onKey = nullptr;
    onNavigate = nullptr;
    onPan = nullptr;
    onTooltip = nullptr;
    onMouseMove = nullptr;
}

// When nothing is found, both the caller's hit and the recorded last hit keep their old values.
bool UICamera::Raycast(engine::Vector2 screenPoint, Hit& hit) {
    for (UICamera* uc : list()) {
        engine::Camera* cam = uc->cachedCamera();
        if (!cam->pixelRect().Contains(screenPoint))
            continue;
        engine::Vector3 point{screenPoint.x, screenPoint.y, 0};
        engine::Ray ray = cam->ScreenPointToRay(point);
        engine::Vector3 farPoint =
            cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, cam->farClipPlane()});
        // Measured along the ray, because in a perspective view the slanted way to the far plane
        // grows toward the edges of the screen.
        float length = (farPoint - ray.origin).magnitude();
        int mask = uc->eventReceiverMask() & cam->eventMask();

        engine::RaycastHit best;
        bool found = false;
        if (uc->eventType() == EventType::World3D) {
            found = engine::Physics::Raycast(ray, best, length, mask);
        } else {
            int bestDepth = INT_MIN;
            for (const engine::RaycastHit& h : engine::Physics::RaycastAll(ray, length, mask)) {
                int depth = WidgetDepth(h.collider->gameObject());
                // The first hit is taken whatever its depth, so an object without a widget can
                // still win when it is alone. Later hits need a greater depth: 3, 5, 5 from near
                // to far picks the nearer 5.
                if (!found || depth > bestDepth) {  // hits come nearest first
                    best = h;
                    bestDepth = depth;
                    found = true;
                }
            }
        }
        if (!found)
            continue;
        hit.object = best.collider->gameObject();
        hit.camera = uc;
        hit.raycast = best;
        auto& input = detail::Input();
        input.lastHitObject = hit.object;
        input.lastHitCamera = uc;
        input.lastHitCollider = best.collider;
        input.lastHit = best;
        return true;
    }
    return false;
}

engine::GameObject* UICamera::HitObject(engine::Vector2 screenPoint) {
    Hit hit;
    return Raycast(screenPoint, hit) ? hit.object : nullptr;
}

UICamera::Hit UICamera::lastHit() {
    auto& input = detail::Input();
    Hit hit;
    hit.object = input.lastHitObject.get();
    hit.camera = input.lastHitCamera.get();
    hit.raycast = input.lastHit;
    // The raw collider pointer inside the stored raycast may outlive its collider, so the handle's
    // answer replaces it.
    hit.raycast.collider = input.lastHitCollider.get();
    return hit;
}

void UICamera::Notify(engine::GameObject* go, std::string_view message, std::any argument) {
    if (go && go->IsAlive())
        go->SendMessage(message, std::move(argument));
}

void UICamera::OnEnable() {
    static auto* attachment =
        new engine::detail::PlayerAttachment(engine::PlayerHook::Quit, [] { ResetInputState(); });
    // All event cameras share the one static attachment, so the reset depends on what Ensure()
    // reports and does not happen on every enable.
    if (attachment->Ensure())
        ResetInputState();
}

void UICamera::Update() {
    // The first event camera to update in a frame runs the queued input.
    if (detail::Input().lastProcessedFrame == engine::Time::frameCount())
        return;
    // This stamps the frame number before it runs any event, which makes the updates of the other
    // cameras return above.
    ProcessQueued();
}

}  // namespace toolkit
