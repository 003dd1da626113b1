/*
 * Keeps a list of calls to make later and runs the due ones in Pass. Add checks the owner and the
 * method name, then stores the call with its start time and delay; the cancel and query methods
 * match entries by owner id. Since a method that runs may schedule, cancel or destroy, Pass works
 * from a list of ids and looks each call up again before using it.
 */
#include "engine/detail/DelayedCalls.h"

#include <algorithm>
#include <utility>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Time.h"
#include "engine/detail/ElapsedTime.h"
#include "engine/detail/World.h"

namespace engine::detail {
namespace {

const ComponentClass::Method* MethodOf(const MonoBehaviour& owner, std::string_view method) {
    const ComponentClass* cls = owner.componentClass();
    return cls ? cls->FindMethod(method) : nullptr;
}

// A handle whose component is gone gives null, which counts as ended.
bool Ended(MonoBehaviour* owner) {
    return !owner || owner->IsPendingDestroy();
}

}  // namespace

void DelayedCalls::Schedule(MonoBehaviour& owner, std::string method, double delay) {
    Add(owner, std::move(method), delay, false, 0);
}

void DelayedCalls::ScheduleRepeating(MonoBehaviour& owner, std::string method, double delay,
                                     double repeatInterval) {
    // A negative interval would move the due time backwards; 0 leaves it where it is, so the call
    // stays due.
    Add(owner, std::move(method), delay, true, std::max(0.0, repeatInterval));
}

void DelayedCalls::Add(MonoBehaviour& owner, std::string method, double delay, bool repeating,
                       double interval) {
    CheckMainThread("MonoBehaviour::Invoke");
    if (!owner.IsAlive() || owner.IsPendingDestroy()) {
        Log::Error("Invoke '" + method + "': the component is destroyed");
        return;
    }
    if (!MethodOf(owner, method)) {
        Log::Error("Trying to Invoke method: " + owner.className() + "." + method +
                   " couldn't be called.");
        return;
    }
    Call call;
    // Ids aren't reused, so a lookup by id can't find a different call after the vector has
    // changed.
    call.id = nextId_++;
    call.owner = &owner;
    call.method = std::move(method);
    call.since = Time::timeAsDouble();
    call.seconds = std::max(0.0, delay);
    call.repeating = repeating;
    call.interval = interval;
    calls_.push_back(std::move(call));
}

bool DelayedCalls::IsScheduled(const MonoBehaviour& owner, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.owner.id() == owner.GetInstanceID() && c.method == method;
    });
}

bool DelayedCalls::AnyScheduled(const MonoBehaviour& owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner.id() == owner.GetInstanceID(); });
}

void DelayedCalls::Cancel(const MonoBehaviour& owner, std::string_view method) {
    std::erase_if(calls_, [&](const Call& c) {
        return c.owner.id() == owner.GetInstanceID() && c.method == method;
    });
}

void DelayedCalls::CancelAll(const MonoBehaviour& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner.id() == owner.GetInstanceID(); });
}

// The pointer is good only until calls_ next changes.
DelayedCalls::Call* DelayedCalls::Find(std::uint64_t id) {
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.id == id; });
    return it == calls_.end() ? nullptr : &*it;
}

void DelayedCalls::Erase(std::uint64_t id) {
    std::erase_if(calls_, [&](const Call& c) { return c.id == id; });
}

void DelayedCalls::DropEnded() {
    std::erase_if(calls_, [](const Call& c) { return Ended(c.owner.get()); });
}

void DelayedCalls::Pass() {
    World::Scope scope;
    DropEnded();
    const double now = Time::timeAsDouble();
    // The calls due when the pass begins, earliest first (ties in schedule order); calls
    // scheduled by these wait for a later pass.
    struct Due {
        double at;
        std::uint64_t id;
    };
    // Due times are since plus seconds: a call made at 1 with delay 3 is due at 4, one made at 2
    // with delay 1 at 3, so the later one runs first.
    std::vector<Due> due;
    for (const Call& c : calls_)
        if (Elapsed(now, c.since, c.seconds))
            due.push_back({c.since + c.seconds, c.id});
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.at < b.at; });

    for (const Due& d : due) {
        Call* call = Find(d.id);  // an earlier call may have cancelled it
        if (!call)
            continue;
        MonoBehaviour* owner = call->owner.get();
        // DropEnded ran before the loop, but an earlier call in this pass may have destroyed this
        // owner.
        if (Ended(owner)) {
            Erase(d.id);
            continue;
        }
        // Copied because Erase destroys the entry. A repeating call counts on from its due time,
        // not from now: scheduled at 10 with delay 2 and interval 0.5, it is due at 12, 12.5 and
        // 13 however late a pass comes. After a long frame it catches up by one firing per pass.
        const std::string method = call->method;
        // Rescheduled (or removed) before it runs, so the method may cancel or reschedule it.
        if (call->repeating)
            call->seconds += call->interval;
        else
            Erase(d.id);
        const ComponentClass::Method* fn = MethodOf(*owner, method);
        if (!fn)
            continue;
        World::Get().Invoke(*owner, method.c_str(), [&] { (*fn)(*owner); });
    }
}

void DelayedCalls::Clear() {
    calls_.clear();
}

}  // namespace engine::detail
