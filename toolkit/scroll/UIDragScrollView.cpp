/*
 * Forwards presses and drags on an item to a scroll view, so the content can be dragged by the
 * items on it.
 */
#include "toolkit/scroll/UIDragScrollView.h"

#include "engine/ComponentRegistry.h"
#include "toolkit/scroll/UIScrollView.h"

namespace toolkit {

UIDragScrollView::~UIDragScrollView() = default;

const bool UIDragScrollView::registered_ =
    (engine::DefineComponent<UIDragScrollView>("toolkit.UIDragScrollView")
         .Field("scrollView", &UIDragScrollView::scrollView)
         .Message("OnPress", &UIDragScrollView::OnPress)
         .Message("OnDrag", &UIDragScrollView::OnDrag),
     true);

UIScrollView* UIDragScrollView::target() {
    // A view assigned beforehand takes precedence; otherwise the one found is kept for later
    // messages.
    if (!scrollView)
        scrollView = GetComponentInParent<UIScrollView>();
    return scrollView.get();
}

void UIDragScrollView::OnPress(bool pressed) {
    if (!enabled())
        return;
    // A view on this same object is passed over, so only presses on other objects are forwarded.
    if (UIScrollView* view = target(); view && view->gameObject() != gameObject())
        view->Press(pressed);
}

void UIDragScrollView::OnDrag(engine::Vector2 delta) {
    if (!enabled())
        return;
    // Follows the same rule as OnPress, so a view gets both the press and its drags or neither.
    if (UIScrollView* view = target(); view && view->gameObject() != gameObject())
        view->Drag(delta);
}

}  // namespace toolkit
