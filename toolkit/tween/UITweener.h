#pragma once
// The base of the toolkit's tweens: a factor that runs from 0 to 1 over the duration (after a
// delay) while the tween is enabled, eased by the method, and samples the kind's value at it.
//
// - Playing forward runs the factor up, reverse runs it down. Once: the tween stops at the end
//   it runs to (it disables itself and onFinished runs once). Loop: the factor starts over.
//   PingPong: the direction turns at each end; neither finishes.
// - The factor advances in the per-frame walk by the unscaled delta when ignoreTimeScale is set
//   (the default), else by the scaled delta. A duration of 0 or less jumps to the end.
// - Methods: Linear f; EaseIn 1 - sin(π/2 · (1 - f)); EaseOut sin(π/2 · f);
//   EaseInOut f - sin(2π · f) / (2π). The ends are exact: 0 samples from, 1 samples to.
// - The delay is waited each time the tween is enabled (playing a stopped tween enables it)
//   and after ResetToBeginning.
// - tweenGroup lets a play-tween trigger pick the tweens it plays.

#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"

namespace toolkit {

class UITweener : public engine::MonoBehaviour {
public:
    enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };

    Method method = Method::Linear;
    Style style = Style::Once;
    float delay = 0;
    float duration = 1;
    int tweenGroup = 0;
    bool ignoreTimeScale = true;
    DelegateList<> onFinished;

    float tweenFactor() const { return factor_; }
    // +1 while playing forward, -1 in reverse.
    int direction() const { return direction_; }

    // Enables the tween and runs it in that direction from where it stands.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Turns the direction round (and plays).
    void Toggle() { Play(direction_ < 0); }
    // Back to the start of the current direction (factor 0 forward, 1 in reverse), sampled, with
    // the delay to wait again.
    void ResetToBeginning();
    // Samples the value at a factor (clamped to 0..1) without playing.
    void Sample(float factor);

protected:
    // The kind's value at an eased factor.
    virtual void OnUpdate(float eased) = 0;
    void Update() override;
    void OnEnable() override;

private:
    static const bool registered_;
    float factor_ = 0;
    int direction_ = 1;
    float delayLeft_ = 0;
};

}  // namespace toolkit
