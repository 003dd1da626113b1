/*
 * Holds a scroll bar's value and bar size, both limited to 0 to 1 on writing and on reading, and
 * reports value changes.
 */
#include "toolkit/controls/UIScrollBar.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Mathf.h"

namespace toolkit {

const bool UIScrollBar::registered_ = (engine::DefineComponent<UIScrollBar>("toolkit.UIScrollBar")
                                           .Field("value", &UIScrollBar::value_)
                                           .Field("barSize", &UIScrollBar::barSize_, 1.0f),
                                       true);

namespace {
// Scene data is not clamped when read, so reads clamp too.
float Unit(float v) {
    return std::isnan(v) ? 0.0f : engine::Mathf::Clamp01(v);
}
}  // namespace

float UIScrollBar::value() const {
    return Unit(value_);
}

void UIScrollBar::SetValue(float value) {
    const float clamped = Unit(value);
    // Compares after clamping: at 1, setting 1.7 calls nobody.
    if (clamped == value_)
        return;
    // Stored before the callbacks, so they read the new value and setting it again from one of
    // them returns at once.
    value_ = clamped;
    onChange.Invoke(value_);
}

float UIScrollBar::barSize() const {
    return Unit(barSize_);
}

// Unlike SetValue, this tells no listener.
void UIScrollBar::SetBarSize(float size) {
    barSize_ = Unit(size);
}

}  // namespace toolkit
