#pragma once
// A scroll view: sits on a panel's object and moves that panel (UIPanel::MoveRelative, so the
// clip region stays in place on screen while the content moves) when the content is dragged.
//
// Input: the scroll view takes OnPress(bool) and OnDrag(delta) on its own object; widgets
// under its panel forward theirs through UIDragScrollView. Drag deltas are screen pixels,
// turned into the panel's parent space through the camera that draws the scroll view's layer
// (one pixel one unit without such a camera), and kept to the movement's axes: Horizontal
// moves x only, Vertical y only, Unrestricted both.
//
// Momentum, in units per frame:
// - a press stops the momentum and switches off the spring panel on the object, if any;
// - each drag step moves the panel and blends the step into the momentum:
//     momentum = momentum · (1 - kMomentumBlend) + step · kMomentumBlend;
// - each late per-frame call, with dt the unscaled frame time: while pressed the momentum only
//   decays; once released the panel moves by the momentum, which then decays; decaying is
//   momentum · e^(-dampenStrength · dt), and below kMinMomentum it is zero. While the spring
//   panel on the object is on, the momentum is zero.
// - the release of a press that moved the panel re-centres the centre-on-child registered
//   with the view (if any), then runs the drag-finished handler (replaceable; none by
//   default).
//
// ResetPosition aligns the content with the view at the content pivot: the point of the
// content's bounds at the pivot lands on the same point of the panel's final clip region,
// along the movement's axes. The content is every shown widget under the panel (on objects
// below the scroll view's object; widgets on the object itself are its frame).

#include <functional>
#include <optional>
#include <utility>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

class UIPanel;
class UICenterOnChild;

class UIScrollView : public engine::MonoBehaviour {
public:
    // Out of line, so that making one links this file and its registration.
    ~UIScrollView() override;

    enum class Movement { Horizontal = 0, Vertical = 1, Unrestricted = 2 };
    using OnDragNotification = std::function<void()>;

    static constexpr float kMomentumBlend = 0.5f;
    static constexpr float kMinMomentum = 0.01f;  // units per frame

    Movement movement() const { return movement_; }
    void SetMovement(Movement movement) { movement_ = movement; }
    Pivot contentPivot() const { return contentPivot_; }
    void SetContentPivot(Pivot pivot) { contentPivot_ = pivot; }
    float dampenStrength() const { return dampenStrength_; }
    void SetDampenStrength(float strength) { dampenStrength_ = strength; }

    // The panel on the same object; none without.
    UIPanel* panel() const;

    // Replaceable: runs when a press that moved the panel ends.
    OnDragNotification onDragFinished;
    // The centre-on-child that re-centres this view when a drag ends (UICenterOnChild sets it).
    engine::Handle<UICenterOnChild> centerOnChild;

    void ResetPosition();
    // Moves the panel by delta in its parent's space, as a drag step does (no axis rule).
    void MoveRelative(const engine::Vector3& delta);
    // The input: what OnPress and OnDrag run.
    void Press(bool pressed);
    void Drag(engine::Vector2 screenDelta);
    // The drag step a screen delta makes, kept to the movement's axes.
    engine::Vector3 DragStep(engine::Vector2 screenDelta) const;

    bool isPressed() const { return pressed_; }
    const engine::Vector3& currentMomentum() const { return momentum_; }
    void StopMomentum() { momentum_ = {}; }
    // Bottom-left and top-right of the content in the panel's space; none without content.
    std::optional<std::pair<engine::Vector3, engine::Vector3>> contentBounds() const;

protected:
    void LateUpdate() override;

private:
    static const bool registered_;
    engine::Vector3 KeepToAxes(engine::Vector3 v) const;
    bool SpringIsOn() const;

    Movement movement_ = Movement::Horizontal;
    Pivot contentPivot_ = Pivot::TopLeft;
    float dampenStrength_ = 9;
    bool pressed_ = false;
    bool moved_ = false;
    engine::Vector3 momentum_;
};

}  // namespace toolkit
