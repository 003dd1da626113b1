/*
 * Keeps a list of handlers for each event type and calls them when an event of that type is
 * dispatched. Handlers are compared by identity, not by the function they hold, which is what
 * makes duplicate checks and removal possible.
 */
#include "net/EventDispatcher.h"

#include <algorithm>
#include <utility>

namespace Solvane::Events {

EventDispatcher::OnEventHandler EventDispatcher::OnEventHandler::Keyed(const void* target,
                                                                       const void* tag,
                                                                       Function function) {
    OnEventHandler handler;
    handler.identity_ = Core::CallIdentity::Keyed(target, tag);
    handler.function_ = std::move(function);
    return handler;
}

EventDispatcher::OnEventHandler EventDispatcher::OnEventHandler::Make(Function function) {
    OnEventHandler handler;
    // Each call creates a new identity, so removing this handler later takes the returned object
    // or a copy of it.
    handler.identity_ = Core::CallIdentity::Unique();
    handler.function_ = std::move(function);
    return handler;
}

void EventDispatcher::AddEventListener(const std::string& type, const OnEventHandler& handler) {
    if (!handler) {
        return;
    }
    auto& list = _listeners[type];
    if (std::find(list.begin(), list.end(), handler) == list.end()) {
        list.push_back(handler);
    }
}

void EventDispatcher::RemoveEventListener(const std::string& type, const OnEventHandler& handler) {
    auto entry = _listeners.find(type);
    if (entry == _listeners.end()) {
        return;
    }
    auto& list = entry->second;
    auto last = std::find(list.rbegin(), list.rend(), handler);
    if (last != list.rend()) {
        // A reverse iterator's base() lies one element after the one it refers to. In A, B, C with
        // B found, last.base() is C and next(last).base() is B.
        list.erase(std::next(last).base());
    }
}

void EventDispatcher::RemoveEventListener(const void* target) {
    for (auto& [type, list] : _listeners) {
        std::erase_if(list, [target](const OnEventHandler& h) { return h.target() == target; });
    }
}

void EventDispatcher::RemoveAllListener() {
    _listeners.clear();
}

void EventDispatcher::DispatchEvent(Event& event) {
    auto entry = _listeners.find(event.type);
    if (entry == _listeners.end()) {
        return;
    }
    // The copy keeps iteration valid when a handler changes the lists. A handler removed during
    // the dispatch still runs this time, so its target must outlive the call.
    const std::vector<OnEventHandler> snapshot = entry->second;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        (*it)(event);
    }
}

bool EventDispatcher::HasListeners(const std::string& type) const {
    auto entry = _listeners.find(type);
    // Removal can leave an empty list under its type, so finding the entry is not enough.
    return entry != _listeners.end() && !entry->second.empty();
}

}  // namespace Solvane::Events
