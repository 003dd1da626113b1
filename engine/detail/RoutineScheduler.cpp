/*
 * Runs coroutines owned by components, resuming each when its current wait is over. Start takes
 * over the coroutine frame and runs it to its first wait; ResumePass and EndOfFramePass then
 * continue those that are ready, and Finish is where a frame is destroyed. states_ holds the live
 * routines by id, while order_ keeps ids in start order and may contain finished ones. Routine
 * code can start and stop routines at any point, so the passes walk a copy of the ids and look
 * each one up again.
 */
#include "engine/detail/RoutineScheduler.h"

#include "engine/AsyncOperation.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Time.h"
#include "engine/detail/ElapsedTime.h"
#include "engine/detail/World.h"

namespace engine::detail {

// Works only after Start has set the promise's state pointer.
RoutineState& StateOf(Routine::CoroutineHandle handle) {
    return *handle.promise().state;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(MonoBehaviour& owner, std::string name, Routine routine) {
    auto state = std::make_unique<RoutineState>();
    state->id = nextId_++;
    state->owner = &owner;
    state->name = std::move(name);
    state->handle = routine.release();
    // Set before the first resume, so that code inside the coroutine can reach its state through
    // StateOf.
    state->handle.promise().state = state.get();
    RoutineState& ref = *state;
    std::uint64_t id = state->id;
    states_.emplace(id, std::move(state));
    order_.push_back(id);
    Resume(ref);  // synchronously up to the first wait
    // The routine may have ended already if it never waited; the id then simply finds nothing.
    return RoutineHandle(id);
}

void RoutineScheduler::Resume(RoutineState& state) {
    World::Scope scope;
    std::uint64_t id = state.id;
    state.running = true;
    state.wait = RoutineWait{};  // an unknown awaitable counts as "next frame"
    // The default wait ends in the next frame: resumed in frame 7, it is ready from frame 8.
    state.wait.frame = Time::frameCount() + 1;
    state.handle.resume();
    // The state still exists here because Stop only marks a running routine.
    state.running = false;
    if (state.handle.done()) {
        // An exception ends only its own routine: it is reported against the owner, then the
        // routine is finished like any other.
        if (auto error = state.handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                World::Get().ReportException(*state.owner, "routine '" + state.name + "'",
                                             typeid(e), e.what());
            } catch (...) {
                World::Get().ReportException(*state.owner, "routine '" + state.name + "'",
                                             typeid(void), "unknown exception");
            }
        }
        Finish(id);
    } else if (state.stopped) {
        Finish(id);
    }
}

void RoutineScheduler::Finish(std::uint64_t id) {
    auto it = states_.find(id);
    if (it == states_.end())
        return;
    // Taken out of the map before the frame is destroyed, so a destructor that stops this same id
    // finds nothing and can't destroy it twice.
    std::unique_ptr<RoutineState> state = std::move(it->second);
    states_.erase(it);
    // Destroying the frame runs its locals' destructors, which may stop other routines.
    state->handle.destroy();
}

void RoutineScheduler::Stop(std::uint64_t id) {
    auto it = states_.find(id);
    if (it == states_.end())
        return;
    RoutineState& state = *it->second;
    // A coroutine frame can't be destroyed while it is executing, so Resume finishes it once
    // control comes back.
    if (state.running) {
        state.stopped = true;  // ends at its next wait
        return;
    }
    Finish(id);
}

void RoutineScheduler::StopNamed(const MonoBehaviour& owner, std::string_view name) {
    // Collected first because Stop erases from states_, and the destructors it runs may erase
    // more. Stop ignores ids already gone.
    std::vector<std::uint64_t> ids;
    for (auto& [id, state] : states_)
        if (state->owner == &owner && state->name == name)
            ids.push_back(id);
    for (auto id : ids)
        Stop(id);
}

void RoutineScheduler::StopAll(const MonoBehaviour& owner) {
    std::vector<std::uint64_t> ids;
    for (auto& [id, state] : states_)
        if (state->owner == &owner)
            ids.push_back(id);
    for (auto id : ids)
        Stop(id);
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    auto it = states_.find(id);
    // A routine stopped while running counts as ended at once, though its state stays until it
    // next waits.
    return it != states_.end() && !it->second->stopped;
}

bool RoutineScheduler::Owns(const MonoBehaviour& owner, std::uint64_t id) const {
    auto it = states_.find(id);
    return it != states_.end() && it->second->owner == &owner;
}

std::size_t RoutineScheduler::CountFor(const MonoBehaviour& owner) const {
    std::size_t n = 0;
    for (auto& [id, state] : states_)
        if (state->owner == &owner && !state->stopped)
            ++n;
    return n;
}

std::vector<std::uint64_t> RoutineScheduler::Snapshot() {
    // Finished ids are cleared out only when they outnumber the live ones well enough: with 10
    // live routines, once order_ holds more than 36. The copy returned keeps routines started
    // during a pass out of that pass.
    if (order_.size() > 2 * states_.size() + 16) {
        std::vector<std::uint64_t> live;
        for (auto id : order_)
            if (states_.count(id))
                live.push_back(id);
        order_.swap(live);
    }
    return order_;
}

bool RoutineScheduler::Ready(RoutineState& state) {
    using Kind = RoutineWait::Kind;
    const RoutineWait& w = state.wait;
    switch (w.kind) {
        case Kind::NextFrame:
            return Time::frameCount() >= w.frame;
        case Kind::Seconds:
            // The frame test comes on top of the time, so even a wait of 0 seconds can't end
            // within frame w.frame.
            return Time::frameCount() > w.frame &&
                   Elapsed(Time::timeAsDouble(), w.since, w.seconds);
        case Kind::RealSeconds:
            return Time::frameCount() > w.frame &&
                   Elapsed(Time::unscaledTimeAsDouble(), w.since, w.seconds);
        case Kind::EndOfFrame:
            // ResumePass leaves these alone; EndOfFramePass resumes them.
            return false;
        case Kind::Operation:
            // A missing operation counts as done, so the routine doesn't wait forever.
            return !w.operation || w.operation->isDone();
        case Kind::RoutineEnd:
            return !IsRunning(w.routine);
        case Kind::Until:
            try {
                return !w.predicate || w.predicate();
            } catch (const std::exception& e) {
                World::Get().ReportException(*state.owner, "routine '" + state.name + "' wait",
                                             typeid(e), e.what());
            } catch (...) {
                World::Get().ReportException(*state.owner, "routine '" + state.name + "' wait",
                                             typeid(void), "unknown exception");
            }
            // A predicate that throws ends its routine: the mark makes ResumePass finish it right
            // after this returns.
            state.stopped = true;
            return false;
    }
    return false;
}

void RoutineScheduler::ResumePass() {
    World::Scope scope;
    for (std::uint64_t id : Snapshot()) {
        auto it = states_.find(id);
        // An earlier routine in this pass may have stopped this one.
        if (it == states_.end())
            continue;
        RoutineState& state = *it->second;
        if (state.running || state.stopped)
            continue;
        bool ready = Ready(state);
        if (state.stopped) {
            Finish(id);
            continue;
        }
        if (ready)
            Resume(state);
    }
}

void RoutineScheduler::EndOfFramePass() {
    World::Scope scope;
    for (std::uint64_t id : Snapshot()) {
        auto it = states_.find(id);
        if (it == states_.end())
            continue;
        RoutineState& state = *it->second;
        if (state.running || state.stopped)
            continue;
        if (state.wait.kind == RoutineWait::Kind::EndOfFrame &&
            Time::frameCount() >= state.wait.frame)
            Resume(state);
    }
}

void RoutineScheduler::Clear() {
    // Begins again from the first entry each time, since Finish can run destructors that remove
    // others and would invalidate an iterator.
    while (!states_.empty())
        Finish(states_.begin()->first);
    order_.clear();
    delayed_.Clear();
}

}  // namespace engine::detail
