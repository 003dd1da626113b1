/*
 * Centres a scroll view on one of this object's children. Recenter picks the nearest active child
 * and hands it to CenterOn, which turns its distance from the panel's centre into a target for the
 * panel's spring. Both find the view through FindScrollView, which also links the view back to
 * this component.
 */
#include "toolkit/scroll/UICenterOnChild.h"

#include <limits>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "toolkit/UIPanel.h"
#include "toolkit/scroll/UIScrollView.h"

namespace toolkit {

UICenterOnChild::~UICenterOnChild() = default;

const bool UICenterOnChild::registered_ =
    (engine::DefineComponent<UICenterOnChild>("toolkit.UICenterOnChild")
         .Field("springStrength", &UICenterOnChild::springStrength),
     true);

namespace {

engine::Vector3 PanelCentre(const UIPanel& panel) {
    const auto corners = panel.worldCorners();
    // Corners 0 and 2 are opposite, so their midpoint is the centre.
    return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace

void UICenterOnChild::Start() {
    Recenter();
}

void UICenterOnChild::OnEnable() {
    // The first enable comes before Start, which re-centres by itself; later enables have to do it
    // here.
    if (hasStarted())
        Recenter();
}

UIScrollView* UICenterOnChild::FindScrollView() {
    // Searched only while the handle is empty, so a view found once is kept even if this object
    // moves under another.
    if (!scrollView_)
        scrollView_ = GetComponentInParent<UIScrollView>();
    UIScrollView* view = scrollView_.get();
    if (view)
        view->centerOnChild = this;
    return view;
}

void UICenterOnChild::Recenter() {
    UIScrollView* view = FindScrollView();
    UIPanel* panel = view ? view->panel() : nullptr;
    if (!panel)
        return;
    const engine::Vector3 centre = PanelCentre(*panel);
    engine::Transform* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    engine::Transform* own = transform();
    for (std::size_t i = 0; i < own->childCount(); ++i) {
        engine::Transform* child = own->GetChild(i);
        if (!child->gameObject()->activeInHierarchy())
            continue;
        const float distance = (child->position() - centre).magnitude();
        // Strictly less, so of two equally near children the earlier one wins.
        if (distance < best) {
            best = distance;
            nearest = child;
        }
    }
    // Also clears the previous choice when no child is active.
    centered_ = nearest ? nearest->gameObject() : nullptr;
    if (nearest)
        CenterOn(nearest);
}

void UICenterOnChild::CenterOn(engine::Transform* target) {
    UIScrollView* view = FindScrollView();
    UIPanel* panel = view ? view->panel() : nullptr;
    if (!panel || !target)
        return;
    centered_ = target->gameObject();
    engine::Transform* panelTransform = panel->transform();
    // Both points are taken into the panel's space before subtracting. A child at x 300 with the
    // centre at 100 gives an offset of 200, so the panel's target lies 200 lower in x, which
    // brings the child to the centre.
    engine::Vector3 offset = panelTransform->InverseTransformPoint(target->position()) -
                             panelTransform->InverseTransformPoint(PanelCentre(*panel));
    offset.z = 0;
    // Dropping the other axis keeps a one-way view from drifting sideways.
    if (view->movement() == UIScrollView::Movement::Horizontal)
        offset.y = 0;
    else if (view->movement() == UIScrollView::Movement::Vertical)
        offset.x = 0;
    view->StopMomentum();
    SpringPanel* spring = SpringPanel::Begin(
        panel->gameObject(), panelTransform->localPosition() - offset, springStrength);
    // Has to follow Begin, which clears the callback.
    if (spring)
        spring->onFinished = onFinished;
}

}  // namespace toolkit
