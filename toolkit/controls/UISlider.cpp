/*
 * Holds a slider's value between 0 and 1 and tells listeners when a set changes it.
 */
#include "toolkit/controls/UISlider.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Mathf.h"

namespace toolkit {

const bool UISlider::registered_ =
    (engine::DefineComponent<UISlider>("toolkit.UISlider").Field("value", &UISlider::value_), true);

float UISlider::value() const {
    return std::isnan(value_) ? 0.0f : engine::Mathf::Clamp01(value_);  // scene data is not clamped
}

void UISlider::SetValue(float value) {
    float clamped = std::isnan(value) ? 0.0f : engine::Mathf::Clamp01(value);
    if (clamped == value_)
        return;
    // Stored first, so a callback that sets the same value again ends at the check above instead
    // of recursing.
    value_ = clamped;
    onChange.Invoke(value_);
}

}  // namespace toolkit
