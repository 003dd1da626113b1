#pragma once
// Put on a widget under a scroll view (with a collider, so the event camera hits it): hands
// the OnPress and OnDrag messages its object gets to the scroll view, so dragging any item
// drags the list. The scroll view is the field when set, else the nearest one above the
// object, looked up again while none is found (clones made under the list find theirs).

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace toolkit {

class UIScrollView;

class UIDragScrollView : public engine::MonoBehaviour {
public:
    // Out of line, so that making one links this file and its registration.
    ~UIDragScrollView() override;

    engine::Handle<UIScrollView> scrollView;

    // The scroll view the messages go to; none without one.
    UIScrollView* target();

    void OnPress(bool pressed);
    void OnDrag(engine::Vector2 delta);

private:
    static const bool registered_;
};

}  // namespace toolkit
