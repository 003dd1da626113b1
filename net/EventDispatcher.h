#pragma once
// Listeners of events by type. A handler has an identity (the target it is bound to and a
// tag naming what it does there), so the same handler is listed once per type and can be
// removed again; handlers run from the last added to the first. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/core/CallIdentity.h"
#include "net/Event.h"

namespace Solvane::Events {

class EventDispatcher {
public:
    class OnEventHandler {
    public:
        using Function = std::function<void(Event&)>;

        OnEventHandler() = default;

        // The member function Method on target; equal to every other Of<Method>(target).
        template <auto Method, class T>
        static OnEventHandler Of(T* target) {
            OnEventHandler handler;
            handler.identity_ = Core::CallIdentity::OfMethod<Method>(target);
            handler.function_ = [target](Event& event) { (target->*Method)(event); };
            return handler;
        }
        // A function bound to target under a caller-chosen tag.
        static OnEventHandler Keyed(const void* target, const void* tag, Function function);
        // A function with an identity of its own, shared by its copies.
        static OnEventHandler Make(Function function);

        bool operator==(const OnEventHandler& other) const { return identity_ == other.identity_; }
        explicit operator bool() const { return static_cast<bool>(function_); }
        const void* target() const { return identity_.target(); }
        void operator()(Event& event) const { function_(event); }

    private:
        Core::CallIdentity identity_;
        Function function_;
    };

    virtual ~EventDispatcher() = default;

    // Makes the type's list when missing; an empty handler or one equal to a listed one is
    // not added.
    void AddEventListener(const std::string& type, const OnEventHandler& handler);
    // Removes the most recently added handler of the type equal to this one.
    void RemoveEventListener(const std::string& type, const OnEventHandler& handler);
    // Removes, from every list, every handler bound to target.
    void RemoveEventListener(const void* target);

    virtual void RemoveAllListener();
    // Calls the handlers of the event's type, the last added first. A handler may add or
    // remove handlers; the call goes on over the list as it was when it began.
    virtual void DispatchEvent(Event& event);

    bool HasListeners(const std::string& type) const;

private:
    std::map<std::string, std::vector<OnEventHandler>> _listeners;
};

}  // namespace Solvane::Events
