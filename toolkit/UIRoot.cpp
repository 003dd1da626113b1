/*
 * Scales the interface root so that its active height spans two world units. UpdateScale does the
 * work and records the sizes it saw; Awake and SetManualHeight call it directly, and Update calls
 * it when a recorded size has changed.
 */
#include "toolkit/UIRoot.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace toolkit {

const bool UIRoot::registered_ = (engine::DefineComponent<UIRoot>("toolkit.UIRoot")
                                      .Field("manualWidth", &UIRoot::manualWidth_)
                                      .Field("manualHeight", &UIRoot::manualHeight_),
                                  true);

UIRoot* UIRoot::Find() {
    return engine::Object::FindObjectOfType<UIRoot>();
}

std::vector<UIRoot*> UIRoot::list() {
    return engine::Object::FindObjectsOfType<UIRoot>();
}

void UIRoot::SetManualHeight(int height) {
    manualHeight_ = height;
    UpdateScale();
}

void UIRoot::UpdateScale() {
    // Recorded before the height check, so a bad height warns once per change instead of on every
    // frame.
    seenWidth_ = engine::Screen::width();
    seenHeight_ = engine::Screen::height();
    seenManualHeight_ = manualHeight_;
    if (activeHeight() <= 0) {
        engine::Log::Warning("UIRoot '" + name() + "': the manual height must be above 0");
        return;
    }
    // A height of 720 gives 2 / 720, about 0.00278 per unit.
    float s = 2.0f / static_cast<float>(activeHeight());
    if (engine::Transform* t = transform())
        t->SetLocalScale({s, s, s});
}

void UIRoot::Awake() {
    UpdateScale();
}

// Comparing the manual height as well catches a value that was changed without SetManualHeight.
void UIRoot::Update() {
    if (engine::Screen::width() != seenWidth_ || engine::Screen::height() != seenHeight_ ||
        manualHeight_ != seenManualHeight_)
        UpdateScale();
}

}  // namespace toolkit
