#pragma once
// Internal: the started routines, in start order, and their waits; also the delayed calls by
// method name, which end with their component but, unlike routines, not with its activity.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Routine.h"
#include "engine/detail/DelayedCalls.h"

namespace engine::detail {

struct RoutineWait {
    enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, Operation, RoutineEnd, Until };
    Kind kind = Kind::NextFrame;
    int frame = 0;       // NextFrame, EndOfFrame: the frame to resume in; timed: the frame it began
    double since = 0;    // timed waits: the time it began
    double seconds = 0;  // timed waits
    std::shared_ptr<AsyncOperation> operation;
    std::uint64_t routine = 0;
    std::function<bool()> predicate;
};

struct RoutineState {
    std::uint64_t id = 0;
    MonoBehaviour* owner = nullptr;
    std::string name;
    Routine::CoroutineHandle handle;
    RoutineWait wait;
    bool running = false;  // inside resume: stopping is deferred to its next wait
    bool stopped = false;
};

// The state of the routine a wait is being set for.
RoutineState& StateOf(Routine::CoroutineHandle handle);

class RoutineScheduler {
public:
    ~RoutineScheduler();
    // The owner has been checked by the caller.
    RoutineHandle Start(MonoBehaviour& owner, std::string name, Routine routine);
    void Stop(std::uint64_t id);
    void StopNamed(const MonoBehaviour& owner, std::string_view name);
    void StopAll(const MonoBehaviour& owner);
    bool IsRunning(std::uint64_t id) const;
    bool Owns(const MonoBehaviour& owner, std::uint64_t id) const;
    std::size_t CountFor(const MonoBehaviour& owner) const;
    std::size_t size() const { return states_.size(); }

    void ResumePass();      // step 6
    void EndOfFramePass();  // step 11
    // Every routine and every delayed call.
    void Clear();

    DelayedCalls& delayedCalls() { return delayed_; }

private:
    void Resume(RoutineState& state);
    void Finish(std::uint64_t id);
    bool Ready(RoutineState& state);
    std::vector<std::uint64_t> Snapshot();

    std::unordered_map<std::uint64_t, std::unique_ptr<RoutineState>> states_;
    std::vector<std::uint64_t> order_;
    std::uint64_t nextId_ = 1;
    DelayedCalls delayed_;
};

}  // namespace engine::detail
