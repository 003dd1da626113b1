#pragma once
// Internal: delayed calls by method name (MonoBehaviour::Invoke and InvokeRepeating), in
// scaled time. A call fires in the delayed-call pass of step 6, never inside the call that
// scheduled it and at most once per pass; it keeps firing while its component is disabled or
// its object inactive (a component that switches its own object off relies on a delayed call
// to come back), and ends when the component is destroyed or marked for destruction.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"

namespace engine {
class MonoBehaviour;
}

namespace engine::detail {

class DelayedCalls {
public:
    // The method must be registered by name with the component registry (.Method); an
    // unknown one logs an error and schedules nothing. A negative delay counts as 0; a
    // repeat interval of 0 or less fires in every pass.
    void Schedule(MonoBehaviour& owner, std::string method, double delay);
    void ScheduleRepeating(MonoBehaviour& owner, std::string method, double delay,
                           double repeatInterval);
    bool IsScheduled(const MonoBehaviour& owner, std::string_view method) const;
    bool AnyScheduled(const MonoBehaviour& owner) const;
    void Cancel(const MonoBehaviour& owner, std::string_view method);
    void CancelAll(const MonoBehaviour& owner);

    void Pass();  // step 6, before the routines
    void Clear();
    std::size_t size() const { return calls_.size(); }

private:
    struct Call {
        std::uint64_t id = 0;
        Handle<MonoBehaviour> owner;
        std::string method;
        double since = 0;    // scaled time when it was scheduled
        double seconds = 0;  // from `since` to the next firing
        bool repeating = false;
        double interval = 0;
    };
    void Add(MonoBehaviour& owner, std::string method, double delay, bool repeating,
             double interval);
    Call* Find(std::uint64_t id);
    void Erase(std::uint64_t id);
    void DropEnded();

    std::vector<Call> calls_;  // in schedule order
    std::uint64_t nextId_ = 1;
};

}  // namespace engine::detail
