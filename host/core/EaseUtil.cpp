/*
 * Turns a progress value into a number between start and end: a curve adds to start the difference
 * c = end - start, scaled by a shape factor that is about 0 at value 0 and about 1 at value 1.
 * Curve picks a function by its number from a table and hands the arguments on unchanged. The
 * curves split in two halves change over at value 0.5, where both halves give start + c / 2. Punch
 * swings around 0 instead, and clerp works on angles. No state is kept between calls.
 */
#include "host/core/EaseUtil.h"

#include <cmath>

namespace Core::Utilities {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kBack2 = 2.5949094f;  // kBack × 1.525
constexpr float kPeriod = 0.3f;
constexpr float kPhase = 0.075f;  // a quarter period

// NaN clamps to 0, so a curve that clamps answers start for it.
float Clamp01(float v) {
    // Asking v > 0 first is what sends NaN to 0, since every comparison with NaN is false.
    return v > 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;
}

// The bounce term c × B(x).
float Bounce(float c, float x) {
    // Four parabolas with the same steepness meet at height c. The later ones dip to 0.75c,
    // 0.9375c and 0.984375c, so each rebound is smaller. At x = 0.5 the second piece applies: x
    // becomes about -0.045 and the result is about 0.766c.
    if (x < 1.0f / 2.75f)
        return c * (7.5625f * x * x);
    if (x < 2.0f / 2.75f) {
        x -= 1.5f / 2.75f;
        return c * (7.5625f * x * x + 0.75f);
    }
    // This bound is compared in double, so the quotient is not rounded to float first. The pieces
    // on both sides are close to c here, so the choice hardly shows in the result.
    if (static_cast<double>(x) < 2.5 / 2.75) {
        x -= 2.25f / 2.75f;
        return c * (7.5625f * x * x + 0.9375f);
    }
    x -= 2.625f / 2.75f;
    return c * (7.5625f * x * x + 0.984375f);
}
}  // namespace

float EaseUtil::Curve(float start, float end, float value, int type) {
    using Fn = float (*)(float, float, float);
    // The position in this table is the type number, so the order must stay that of EaseType: a
    // curve inserted in one place only would shift all those after it. The cast names the
    // three-argument easeOutBack, which uses the fixed overshoot kBack.
    static constexpr Fn kCurves[] = {
        &easeInQuad,     &easeOutQuad,     &easeInOutQuad,  &easeInCubic,
        &easeOutCubic,   &easeInOutCubic,  &easeInQuart,    &easeOutQuart,
        &easeInOutQuart, &easeInQuint,     &easeOutQuint,   &easeInOutQuint,
        &easeInSine,     &easeOutSine,     &easeInOutSine,  &easeInExpo,
        &easeOutExpo,    &easeInOutExpo,   &easeInCirc,     &easeOutCirc,
        &easeInOutCirc,  &linear,          &spring,         &easeInBounce,
        &easeOutBounce,  &easeInOutBounce, &easeInBack,     static_cast<Fn>(&easeOutBack),
        &easeInOutBack,  &easeInElastic,   &easeOutElastic, &easeInOutElastic};
    // The answer for an unknown type is 0, not start, so an object eased with it would jump to 0.
    if (type < 0 || type >= static_cast<int>(sizeof(kCurves) / sizeof(kCurves[0])))
        return 0.0f;
    return kCurves[type](start, end, value);
}

float EaseUtil::easeInQuad(float start, float end, float v) {
    return start + (end - start) * v * v;
}
float EaseUtil::easeOutQuad(float start, float end, float v) {
    return start - (end - start) * v * (v - 2.0f);
}
float EaseUtil::easeInOutQuad(float start, float end, float v) {
    float c = end - start, u = v * 2.0f;
    if (u < 1.0f)
        return start + c / 2.0f * u * u;
    // At value 0.75, u is 1.5 and the bracket is 0.5 × -1.5 - 1 = -1.75, which gives start +
    // 0.875c.
    return start - c / 2.0f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}
float EaseUtil::easeInCubic(float start, float end, float v) {
    return start + (end - start) * v * v * v;
}
float EaseUtil::easeOutCubic(float start, float end, float v) {
    // The ease-out powers run the ease-in shape backwards from the end: w goes from -1 to 0. At v
    // = 0.5, w³ + 1 = 0.875.
    float w = v - 1.0f;
    return start + (end - start) * (w * w * w + 1.0f);
}
float EaseUtil::easeInOutCubic(float start, float end, float v) {
    float c = end - start, u = v * 2.0f;
    if (u < 1.0f)
        return start + c / 2.0f * u * u * u;
    u -= 2.0f;
    return start + c / 2.0f * (u * u * u + 2.0f);
}
float EaseUtil::easeInQuart(float start, float end, float v) {
    return start + (end - start) * v * v * v * v;
}
float EaseUtil::easeOutQuart(float start, float end, float v) {
    float w = v - 1.0f;
    // An even power of the negative w is positive, so the signs are the reverse of the cubic's: at
    // v = 0.5, 0.0625 - 1 = -0.9375 is subtracted and gives start + 0.9375c.
    return start - (end - start) * (w * w * w * w - 1.0f);
}
float EaseUtil::easeInOutQuart(float start, float end, float v) {
    float c = end - start, u = v * 2.0f;
    if (u < 1.0f)
        return start + c / 2.0f * u * u * u * u;
    u -= 2.0f;
    return start - c / 2.0f * (u * u * u * u - 2.0f);
}
float EaseUtil::easeInQuint(float start, float end, float v) {
    return start + (end - start) * v * v * v * v * v;
}
float EaseUtil::easeOutQuint(float start, float end, float v) {
    float w = v - 1.0f;
    return start + (end - start) * (w * w * w * w * w + 1.0f);
}
float EaseUtil::easeInOutQuint(float start, float end, float v) {
    float c = end - start, u = v * 2.0f;
    if (u < 1.0f)
        return start + c / 2.0f * u * u * u * u * u;
    u -= 2.0f;
    return start + c / 2.0f * (u * u * u * u * u + 2.0f);
}
float EaseUtil::easeInSine(float start, float end, float v) {
    float c = end - start;
    return start + c - c * std::cos(v * (kPi / 2.0f));
}
float EaseUtil::easeOutSine(float start, float end, float v) {
    return start + (end - start) * std::sin(v * (kPi / 2.0f));
}
float EaseUtil::easeInOutSine(float start, float end, float v) {
    return start - (end - start) / 2.0f * (std::cos(kPi * v) - 1.0f);
}
float EaseUtil::easeInExpo(float start, float end, float v) {
    // The power never reaches 0: value 0 gives start + c / 1024, not start itself, while value 1
    // gives the full c.
    return start + (end - start) * std::pow(2.0f, 10.0f * (v - 1.0f));
}
float EaseUtil::easeOutExpo(float start, float end, float v) {
    // Here the gap is at the far end: value 1 stops c / 1024 short of end.
    return start + (end - start) * (1.0f - std::pow(2.0f, -10.0f * v));
}
float EaseUtil::easeInOutExpo(float start, float end, float v) {
    float c = end - start, u = v * 2.0f;
    if (u < 1.0f)
        return start + c / 2.0f * std::pow(2.0f, 10.0f * (u - 1.0f));
    return start + c / 2.0f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
}
float EaseUtil::easeInCirc(float start, float end, float v) {
    // A value outside -1 to 1 makes the root's argument negative and the result NaN. At v = 0.6
    // the root is 0.8 and the result start + 0.2c.
    return start - (end - start) * (std::sqrt(1.0f - v * v) - 1.0f);
}
float EaseUtil::easeOutCirc(float start, float end, float v) {
    float w = v - 1.0f;
    return start + (end - start) * std::sqrt(1.0f - w * w);
}
float EaseUtil::easeInOutCirc(float start, float end, float v) {
    float c = end - start, u = v * 2.0f;
    // The roots stay real for values from -0.5 to 1.5 only; beyond that the result is NaN.
    if (u < 1.0f)
        return start - c / 2.0f * (std::sqrt(1.0f - u * u) - 1.0f);
    u -= 2.0f;
    return start + c / 2.0f * (std::sqrt(1.0f - u * u) + 1.0f);
}
float EaseUtil::linear(float start, float end, float v) {
    float w = Clamp01(v);
    // Returning end itself avoids the rounding error that start + (end - start) can have.
    return w >= 1.0f ? end : start + (end - start) * w;
}
float EaseUtil::spring(float start, float end, float v) {
    float w = Clamp01(v);
    // The clamp above is needed here: past 1 the base 1 - w would be negative, and its power 2.2
    // is NaN. At w = 0.5 the term is already about 1.05, so the curve runs past end before it
    // settles there.
    float term = (w + std::sin(w * kPi * (0.2f + 2.5f * w * w * w)) * std::pow(1.0f - w, 2.2f)) *
                 (1.0f + 1.2f * (1.0f - w));
    return start + (end - start) * term;
}
float EaseUtil::easeInBounce(float start, float end, float v) {
    float c = end - start;
    // The bounce is played backwards and upside down, so the small hops come first.
    return start + c - Bounce(c, 1.0f - v);
}
float EaseUtil::easeOutBounce(float start, float end, float v) {
    return start + Bounce(end - start, v);
}
float EaseUtil::easeInOutBounce(float start, float end, float v) {
    float c = end - start;
    // The first half is easeInBounce at twice the speed and half the height, the second
    // easeOutBounce likewise, raised by c / 2. At v = 0.25, Bounce gives about 0.766c and the
    // result is start + 0.117c.
    if (v < 0.5f)
        return start + (c - Bounce(c, 1.0f - v * 2.0f)) * 0.5f;
    return start + Bounce(c, v * 2.0f - 1.0f) * 0.5f + c * 0.5f;
}
float EaseUtil::easeInBack(float start, float end, float v) {
    // The factor is negative while v is below about 0.63, so the curve first backs away from
    // start: at v = 0.5 it is at about -0.088c.
    return start + (end - start) * v * v * ((kBack + 1.0f) * v - kBack);
}
float EaseUtil::easeOutBack(float start, float end, float v) {
    return easeOutBack(start, end, v, kBack);
}
float EaseUtil::easeOutBack(float start, float end, float v, float s) {
    float w = v - 1.0f;
    // A larger s carries the curve further past end; s = 0 leaves the plain cubic. With kBack and
    // v = 0.5 the result is about start + 1.088c.
    return start + (end - start) * (w * w * ((s + 1.0f) * w + s) + 1.0f);
}
float EaseUtil::easeInOutBack(float start, float end, float v) {
    float c = end - start, u = v * 2.0f;
    if (u < 1.0f)
        return start + c / 2.0f * (u * u * ((kBack2 + 1.0f) * u - kBack2));
    u -= 2.0f;
    return start + c / 2.0f * (u * u * ((kBack2 + 1.0f) * u + kBack2) + 2.0f);
}
float EaseUtil::easeInElastic(float start, float end, float v) {
    // The exact comparisons are needed because the formula misses start by about c / 2048 at value
    // 0.
    if (v == 0.0f)
        return start;
    if (v == 1.0f)
        return end;
    float c = end - start, w = v - 1.0f;
    // At w = 0 the phase of a quarter period makes the sine -1, so the subtraction arrives at
    // start + c.
    return start - c * std::pow(2.0f, 10.0f * w) * std::sin((w - kPhase) * (2.0f * kPi) / kPeriod);
}
float EaseUtil::easeOutElastic(float start, float end, float v) {
    if (v == 0.0f)
        return start;
    if (v == 1.0f)
        return end;
    // The wave is added around end and shrinks as v grows: at v = 0.15 the sine is 1 and the
    // result about start + 1.354c.
    float c = end - start;
    return start +
           c * std::pow(2.0f, -10.0f * v) * std::sin((v - kPhase) * (2.0f * kPi) / kPeriod) + c;
}
float EaseUtil::easeInOutElastic(float start, float end, float v) {
    float c = end - start, u = v * 2.0f;
    if (v == 0.0f)
        return start;
    if (u == 2.0f)
        return end;
    // Centred on the middle, a runs from -1 to 1, and one sine g serves both halves. The amplitude
    // grows towards the middle and shrinks after it.
    float a = u - 1.0f;
    float g = std::sin((a - kPhase) * (2.0f * kPi) / kPeriod);
    if (u < 1.0f)
        return start - c / 2.0f * std::pow(2.0f, 10.0f * a) * g;
    return start + c / 2.0f * std::pow(2.0f, -10.0f * a) * g + c;
}

float EaseUtil::Punch(float amplitude, float value) {
    // Without this test value 1 would leave a rest of about 0.0008 × amplitude, so the punch would
    // not end at 0.
    if (value == 0.0f || value == 1.0f)
        return 0.0f;
    return amplitude * std::pow(2.0f, -10.0f * value) * std::sin(value * (2.0f * kPi) / kPeriod);
}

float EaseUtil::clerp(float start, float end, float value) {
    float d = end - start;
    // Going from 350 to 10, d is -340, so the way is 360 - 350 + 10 = 20 degrees upwards and value
    // 1 gives 370. The result is not wrapped back into 0 to 360, and a difference of exactly 180
    // takes the direct way.
    if (d < -180.0f)
        return start + (360.0f - start + end) * value;
    if (d > 180.0f)
        return start - (360.0f - end + start) * value;
    return start + d * value;
}

}  // namespace Core::Utilities
