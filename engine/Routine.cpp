/*
 * Turns each co_await into a record of what the routine waits for: the await_suspend methods fill
 * the waiting routine's RoutineWait with a kind and the frame, time, id, predicate or operation
 * which that kind needs. A Routine owns its coroutine frame and destroys it unless the handle was
 * released or moved away first.
 */
#include "engine/Routine.h"

#include "engine/AsyncOperation.h"
#include "engine/MonoBehaviour.h"
#include "engine/Time.h"
#include "engine/detail/World.h"

namespace engine {

using detail::RoutineWait;
using detail::StateOf;
using detail::World;

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test a self-assignment would destroy the frame and then lose the handle.
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

bool Routine::Awaiter::await_suspend(CoroutineHandle waiting) {
    auto& state = StateOf(waiting);
    // The sub-routine runs at once up to its first wait, with the caller's owner and name. If it
    // is still running after that, the caller waits for its id.
    RoutineHandle sub = state.owner->StartRoutine(state.name, std::move(*routine));
    if (!sub.IsRunning())
        return false;  // ended inside its first run: go straight on
    state.wait.kind = RoutineWait::Kind::RoutineEnd;
    state.wait.routine = sub.id();
    return true;
}

bool RoutineHandle::IsRunning() const {
    return World::Get().routines().IsRunning(id_);
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
    return !World::Get().routines().IsRunning(id);
}

void RoutineHandle::Awaiter::await_suspend(Routine::CoroutineHandle waiting) const {
    auto& w = StateOf(waiting).wait;
    w.kind = RoutineWait::Kind::RoutineEnd;
    w.routine = id;
}

void NextFrame::await_suspend(Routine::CoroutineHandle waiting) const {
    auto& w = StateOf(waiting).wait;
    w.kind = RoutineWait::Kind::NextFrame;
    // Awaited in frame 10, this stores 11.
    w.frame = Time::frameCount() + 1;
}

void WaitForSeconds::await_suspend(Routine::CoroutineHandle waiting) const {
    auto& w = StateOf(waiting).wait;
    w.kind = RoutineWait::Kind::Seconds;
    w.frame = Time::frameCount();
    // The clock is read at the await, not when the object is made, so each use of one object waits
    // the full time.
    w.since = Time::timeAsDouble();
    w.seconds = seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::CoroutineHandle waiting) const {
    auto& w = StateOf(waiting).wait;
    w.kind = RoutineWait::Kind::RealSeconds;
    w.frame = Time::frameCount();
    w.since = Time::unscaledTimeAsDouble();
    w.seconds = seconds;
}

void WaitForEndOfFrame::await_suspend(Routine::CoroutineHandle waiting) const {
    auto& w = StateOf(waiting).wait;
    w.kind = RoutineWait::Kind::EndOfFrame;
    FramePhase phase = World::Get().phase;
    // Relies on FramePhase listing the phases in running order. In frame 10 an await before the
    // end-of-frame step stores 10; one in or after that step, or between frames, stores 11.
    bool beforeEndOfFrameStep = phase != FramePhase::Idle && phase < FramePhase::EndOfFrame;
    w.frame = beforeEndOfFrameStep ? Time::frameCount() : Time::frameCount() + 1;
}

void WaitUntil::await_suspend(Routine::CoroutineHandle waiting) const {
    auto& w = StateOf(waiting).wait;
    w.kind = RoutineWait::Kind::Until;
    w.predicate = predicate;
}

bool detail::OperationAwaiter::await_ready() const noexcept {
    return !operation || operation->isDone();
}

void detail::OperationAwaiter::await_suspend(Routine::CoroutineHandle waiting) const {
    auto& w = StateOf(waiting).wait;
    w.kind = RoutineWait::Kind::Operation;
    w.operation = operation;
}

Routine CallAfterFrames(int frames, std::function<void()> action) {
    // With frames at 0 or below the loop never suspends, and the action runs as soon as the
    // routine is started.
    for (int i = 0; i < frames; ++i)
        co_await NextFrame{};
    if (action)
        action();
}

Routine CallAfterSeconds(float seconds, std::function<void()> action) {
    co_await WaitForSeconds{seconds};
    if (action)
        action();
}

}  // namespace engine
