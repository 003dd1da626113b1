/*
 * Keeps the frame and fixed-step clocks in one process-wide state that the getters read.
 * BeginFrame adds the scaled delta to the running time and to an accumulator, and FixedStepsDue
 * then takes whole fixed deltas out of that accumulator. BeginFixedStep and EndFixedStep bracket a
 * step, switching what deltaTime returns. Sums are kept as doubles, so long runs lose less
 * precision than float sums would.
 */
#include "engine/Time.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kMaxFixedStepsPerFrame = 8;
// Tolerance, in steps, for "a whole fixed delta has accumulated": summed frame deltas and a
// fixed delta set as a float round a little (0.1 s is five 0.02 s steps).
constexpr double kWholeStepTolerance = 1e-6;

struct TimeState {
    double delta = 0;
    double unscaledDelta = 0;
    double scale = 1;
    double time = 0;
    double unscaledTime = 0;
    double fixedDelta = 0.02;
    double fixedTime = 0;
    double accumulator = 0;
    int frame = 0;
    bool inFixed = false;
};

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

float Time::deltaTime() {
    auto& s = State();
    return static_cast<float>(s.inFixed ? s.fixedDelta : s.delta);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(State().unscaledDelta);
}
float Time::timeScale() {
    return static_cast<float>(State().scale);
}

void Time::SetTimeScale(float scale) {
    // Negated so that NaN, which fails every ordered comparison, is caught too.
    if (!(scale >= 0.0f)) {
        Log::Error("Time scale can't be negative; set to 0");
        scale = 0.0f;
    }
    State().scale = scale;
}

float Time::time() {
    return static_cast<float>(State().time);
}
double Time::timeAsDouble() {
    return State().time;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return State().unscaledTime;
}
float Time::fixedDeltaTime() {
    return static_cast<float>(State().fixedDelta);
}

void Time::SetFixedDeltaTime(float seconds) {
    // Zero and NaN are refused as well, since FixedStepsDue divides by this value.
    if (!(seconds > 0.0f)) {
        Log::Error("Fixed delta time must be positive; unchanged");
        return;
    }
    State().fixedDelta = seconds;
}

float Time::fixedTime() {
    return static_cast<float>(State().fixedTime);
}
bool Time::inFixedTimeStep() {
    return State().inFixed;
}
int Time::frameCount() {
    return State().frame;
}
double Time::realtimeSinceStartup() {
    return Clock::RealtimeSinceStartup();
}

void Time::BeginFrame(double unscaledDelta) {
    auto& s = State();
    if (!(unscaledDelta > 0))
        unscaledDelta = 0;  // negative and NaN count as 0
    s.frame += 1;
    s.unscaledDelta = unscaledDelta;
    // At scale 0 the scaled time and the accumulator stand still, so no new fixed steps build up
    // while unscaledTime goes on.
    s.delta = unscaledDelta * s.scale;
    s.time += s.delta;
    s.unscaledTime += unscaledDelta;
    s.accumulator += s.delta;
}

int Time::FixedStepsDue() {
    auto& s = State();
    // If 0.1 s over 0.02 s rounds to 4.9999999, the tolerance still yields 5 steps.
    double whole = std::floor(s.accumulator / s.fixedDelta + kWholeStepTolerance);
    if (whole <= 0)
        return 0;
    // The fractional remainder carries over; whole steps beyond the cap are dropped.
    s.accumulator = std::max(0.0, s.accumulator - whole * s.fixedDelta);
    // The cap comes after the subtraction: 0.5 s at 0.02 s is 25 steps, of which 8 are returned
    // and 17 are lost, so one long frame leaves no backlog.
    return static_cast<int>(std::min<double>(whole, kMaxFixedStepsPerFrame));
}

void Time::BeginFixedStep() {
    auto& s = State();
    s.inFixed = true;
    s.fixedTime += s.fixedDelta;
}

void Time::EndFixedStep() {
    State().inFixed = false;
}

void Time::Reset() {
    State() = TimeState{};
}

}  // namespace engine
