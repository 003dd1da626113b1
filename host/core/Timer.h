#pragma once
// A tick that fires its handler when the accumulated time is strictly greater than the
// delay: at most once per frame, the remainder carried over, a given number of times
// (repeat > 0) or for ever (repeat <= 0). After the last repeat the complete handler
// runs and the timer turns invalid, so the next pump removes it.

#include "host/core/Multicast.h"
#include "host/core/Tick.h"

namespace Solvane::Utils {

class Timer : public Tick {
public:
    using OnTimerHandler = Multicast<float>;  // called with the frame's delta
    using OnCompleteHandler = Multicast<>;

    Timer(float delay, int repeat);
    ~Timer() override;

    void Update(float delta) override;
    void resetTime() { _time = 0.0f; }

    float delay() const { return _delay; }
    float time() const { return _time; }
    int repeat() const { return _repeat; }

    OnTimerHandler timerHandler;
    OnCompleteHandler completeHandler;

private:
    float _delay;
    float _time = 0.0f;
    int _repeat;
    bool* destroyedWhileUpdating_ = nullptr;  // lets Update stop if a handler destroys us
};

}  // namespace Solvane::Utils
