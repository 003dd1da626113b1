/*
 * Counts frame time towards a delay and calls handlers that may destroy the timer, so Update
 * checks a flag on its own stack before touching a member again.
 */
#include "host/core/Timer.h"

namespace Solvane::Utils {

Timer::Timer(float delay, int repeat) : _delay(delay), _repeat(repeat) {}

Timer::~Timer() {
    if (destroyedWhileUpdating_ != nullptr)
        *destroyedWhileUpdating_ = true;
}

void Timer::Update(float delta) {
    if (isPause)
        return;
    _time += delta;
    if (!(_time > _delay))
        return;
    // With a delay of 1 and 2.5 accumulated, this frame fires once and leaves 1.5, enough to fire
    // again next frame.
    _time -= _delay;  // once per frame; what is left carries into the next frame

    bool destroyed = false;
    destroyedWhileUpdating_ = &destroyed;
    timerHandler.Invoke(delta);
    if (destroyed)
        return;
    destroyedWhileUpdating_ = nullptr;

    if (_repeat <= 0)
        return;  // endless
    if (--_repeat == 0) {
        destroyedWhileUpdating_ = &destroyed;
        completeHandler.Invoke();
        if (destroyed)
            return;
        destroyedWhileUpdating_ = nullptr;
        isValid = false;
    }
}

}  // namespace Solvane::Utils
