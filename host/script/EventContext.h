#pragma once
// A context of the script event hub: a host object, keyed by its identity (the same whether a
// script or host code names it, so a socket thread can dispatch on the object scripts
// listen on), or a script table, function or userdata, keyed by reference. Strings, numbers
// and booleans are no contexts. Copying, comparing and hashing are safe on any thread.

#include <cstddef>
#include <functional>
#include <variant>

#include "luabind/ObjectKey.h"
#include "luabind/Ref.h"

namespace Core::Manager {

class EventContext {
public:
    EventContext() = default;  // none

    // The context a script value names; none for nil, dead objects and plain values. A host
    // object's userdata is kept alive with the context. Main thread.
    static EventContext FromScript(const luabind::Ref& value);
    // A host object as scripts see it. Any thread, while the object lives.
    template <class T>
    static EventContext Of(const T* object) {
        EventContext c;
        if (object)
            c.key_ = luabind::ObjectKeyOf(object);
        return c;
    }

    bool IsNone() const { return std::holds_alternative<std::monostate>(key_); }
    bool operator==(const EventContext& other) const { return key_ == other.key_; }
    std::size_t Hash() const;

private:
    std::variant<std::monostate, luabind::ObjectKey, luabind::Ref> key_;
    luabind::Ref keepAlive_;  // the userdata of a host object named by a script
};

}  // namespace Core::Manager

template <>
struct std::hash<Core::Manager::EventContext> {
    std::size_t operator()(const Core::Manager::EventContext& c) const noexcept { return c.Hash(); }
};
