// The interface utilities' anchor updates and tween resets.

#include "engine/GameObject.h"
#include "toolkit/UIWidget.h"
#include "toolkit/tween/TweenPosition.h"
#include "toolkit/tween/TweenRotation.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

void UIUtil::UpdateAnchorsAllChildren(engine::GameObject* object) {
    if (!object)
        return;
    const auto widgets = object->GetComponentsInChildren<toolkit::UIWidget>(true);
    // From the last found to the first; a widget an update destroyed is passed over.
    std::vector<engine::Handle<toolkit::UIWidget>> handles(widgets.begin(), widgets.end());
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
        if (toolkit::UIWidget* widget = it->get())
            widget->UpdateAnchors();
}

void UIUtil::ReSetTweenPosition(engine::GameObject* object) {
    if (!object)
        return;
    if (auto* tween = object->GetComponent<toolkit::TweenPosition>())
        tween->SetValue(tween->from);
}

void UIUtil::ReSetTweenRotation(engine::GameObject* object) {
    if (!object)
        return;
    if (auto* tween = object->GetComponent<toolkit::TweenRotation>())
        tween->SetValue(engine::Quaternion::Euler(tween->from));
}

}  // namespace Core::Utilities
