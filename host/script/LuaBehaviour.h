#pragma once
// A component that holds named script functions for its object and calls them when
// something happens to it (the subclasses LuaPanel and LuaUIEventListener say what).
// Functions are owned by the component from registration until it disposes them: a removed
// one waits in _useless (so a function may remove itself while it runs) until a later
// registration disposes it, one per registration, or the destroy handling disposes the rest.
// Main thread only.

#include <deque>
#include <map>
#include <string>

#include "engine/MonoBehaviour.h"
#include "luabind/Ref.h"
#include "luabind/Stack.h"
#include "luabind/Variant.h"

namespace Core::Common {

class LuaBehaviour : public engine::MonoBehaviour {
public:
    // Stores the function under the name. When the name is taken, logs (to the script debug
    // log) and disposes the new function; the registered one stays.
    void RegisterDelegate(const std::string& name, luabind::Function function);
    // Moves the function registered under the name to the waiting list.
    void RemoveDelegate(const std::string& name);
    bool HasDelegate(const std::string& name) const;
    std::size_t waitingCount() const { return _useless.size(); }

    // The quit handler: runs the destroy handling (scripts may call it too).
    void OnApplicationQuit() override;

protected:
    // Disposes every registered function, then every waiting one, and empties both.
    virtual void DestroyHandling();
    // Calls the function registered under the name, while the application is playing: with
    // no argument when both are none, with (p1, p2) when p2 is set, else with (p1).
    void CallByName(const std::string& name, const luabind::Variant& p1 = {},
                    const luabind::Variant& p2 = {}) const;
    // The same with arguments of any script-visible type, passed as they are.
    template <class... A>
    void CallWith(const std::string& name, const A&... args) const {
        if (const luabind::Function* function = Callable(name)) {
            luabind::Function keep = *function;  // the call may change the map
            keep.Call(args...);
        }
    }

    void OnDestroy() override;

private:
    // The function under the name when it may be called now (registered, application playing).
    const luabind::Function* Callable(const std::string& name) const;

    std::map<std::string, luabind::Function> _callers;
    std::deque<luabind::Function> _useless;
};

}  // namespace Core::Common
