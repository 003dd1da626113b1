/*
 * Advances a tween's factor each frame and hands the eased result to the derived class. Update
 * uses up the delay, steps the factor in the current direction, applies the style at the ends and
 * calls Sample, the one place that stores the factor and calls OnUpdate. Play only sets direction
 * and enables, so a tween resumes from its stored factor.
 */
#include "toolkit/tween/UITweener.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ComponentRegistry.h"
#include "engine/Mathf.h"
#include "engine/Time.h"

namespace toolkit {

ENGINE_ENUM(UITweener::Method, "UITweener.Method")
    .Value("Linear", UITweener::Method::Linear)
    .Value("EaseIn", UITweener::Method::EaseIn)
    .Value("EaseOut", UITweener::Method::EaseOut)
    .Value("EaseInOut", UITweener::Method::EaseInOut);
ENGINE_ENUM(UITweener::Style, "UITweener.Style")
    .Value("Once", UITweener::Style::Once)
    .Value("Loop", UITweener::Style::Loop)
    .Value("PingPong", UITweener::Style::PingPong);

const bool UITweener::registered_ =
    (engine::DefineComponent<UITweener>("toolkit.UITweener")
         .Field("method", &UITweener::method)
         .Field("style", &UITweener::style)
         .Field("delay", &UITweener::delay)
         .Field("duration", &UITweener::duration, 1.0f)
         .Field("tweenGroup", &UITweener::tweenGroup)
         .Field("ignoreTimeScale", &UITweener::ignoreTimeScale, true),
     true);

namespace {

float Ease(UITweener::Method method, float f) {
    constexpr float pi = std::numbers::pi_v<float>;
    // The ends return early because sine of a rounded pi need not give exactly 0 or 1.
    if (f <= 0 || f >= 1)
        return f <= 0 ? 0.0f : 1.0f;
    switch (method) {
        case UITweener::Method::EaseIn:
            return 1 - std::sin(0.5f * pi * (1 - f));
        case UITweener::Method::EaseOut:
            return std::sin(0.5f * pi * f);
        case UITweener::Method::EaseInOut:
            return f - std::sin(2 * pi * f) / (2 * pi);
        case UITweener::Method::Linear:
            break;
    }
    return f;
}

}  // namespace

void UITweener::OnEnable() {
    // A negative delay counts as none.
    delayLeft_ = delay > 0 ? delay : 0;
}

void UITweener::Play(bool forward) {
    direction_ = forward ? 1 : -1;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    delayLeft_ = delay > 0 ? delay : 0;
    Sample(direction_ < 0 ? 1.0f : 0.0f);
}

void UITweener::Sample(float factor) {
    // NaN becomes 0 here; once stored, it would carry into every later step.
    factor_ = std::isnan(factor) ? 0.0f : engine::Mathf::Clamp01(factor);
    OnUpdate(Ease(method, factor_));
}

void UITweener::Update() {
    float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (delayLeft_ > 0) {
        // Time left over from the delay goes to the tween: with 0.2 left and a frame of 0.5, it
        // advances by 0.3.
        const float waited = std::min(dt, delayLeft_);
        delayLeft_ -= waited;
        dt -= waited;
        if (delayLeft_ > 0)
            return;
    }
    const float step = duration > 0 ? dt / duration : 1.0f;
    float f = factor_ + step * static_cast<float>(direction_);
    switch (style) {
        case Style::Loop:
            // Subtracting the floor wraps both ways: 1.25 becomes 0.25 and -0.25 becomes 0.75.
            // Exactly 1 is kept, so the end value is shown.
            if (duration > 0 && (f > 1 || f < 0))
                f -= std::floor(f);
            break;
        case Style::PingPong:
            // Reflect at the ends; large steps may reflect more than once.
            for (int turns = 0; (f > 1 || f < 0) && turns < 64; ++turns) {
                // Going forward, 1.25 becomes 0.75 in reverse; 2.5 becomes -0.5, then 0.5, forward
                // again. The turn limit ends the loop for huge or infinite steps, and the clamp
                // below brings the rest into range.
                f = f > 1 ? 2 - f : -f;
                direction_ = -direction_;
            }
            f = engine::Mathf::Clamp01(f);
            break;
        case Style::Once:
            break;
    }
    // The direction is part of the test so that a forward tween still at 0, or a reverse one still
    // at 1, does not count as finished.
    const bool finished =
        style == Style::Once && ((direction_ > 0 && f >= 1) || (direction_ < 0 && f <= 0));
    Sample(f);
    if (!finished)
        return;
    // Disabling comes before the callbacks, so a listener that calls Play leaves the tween
    // enabled.
    SetEnabled(false);
    onFinished.Invoke();
}

}  // namespace toolkit
