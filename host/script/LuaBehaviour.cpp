/*
 * Keeps script functions by name and calls them on behalf of subclasses. A function enters
 * _callers on registration, moves to _useless on removal and is disposed from there later, so
 * removal never releases a function that may still be running. The call helpers go through
 * Callable, which lets a call happen only while the application is playing.
 */
#include "host/script/LuaBehaviour.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "luabind/DebugLog.h"

namespace Core::Common {

namespace {
ENGINE_COMPONENT(LuaBehaviour, "Core.Common.LuaBehaviour");
}  // namespace

void LuaBehaviour::RegisterDelegate(const std::string& name, luabind::Function function) {
    // Runs before the name is checked, so even a refused registration disposes the oldest waiting
    // function. After three removals in a row, two registrations leave one waiting.
    if (!_useless.empty()) {
        _useless.front().Dispose();
        _useless.pop_front();
    }
    auto taken = _callers.find(name);
    if (taken != _callers.end()) {
        const engine::GameObject* go = gameObject();
        luabind::DebugLog::Warning(
            "LuaBehaviour:RegisterDelegate - Don't add the same delegate twice." +
            (go ? go->name() : std::string()));
        // Nobody keeps the refused function: release it now instead of leaking it (unless it
        // is the registered one itself, whose reference it may share).
        if (!(function == taken->second))
            function.Dispose();
        return;
    }
    _callers.emplace(name, std::move(function));
}

void LuaBehaviour::RemoveDelegate(const std::string& name) {
    auto it = _callers.find(name);
    if (it == _callers.end())
        return;
    _useless.push_back(std::move(it->second));
    _callers.erase(it);
}

bool LuaBehaviour::HasDelegate(const std::string& name) const {
    return _callers.contains(name);
}

// The pointer leads into _callers and is valid only until that entry is removed, which is why
// CallWith copies the function before calling it.
const luabind::Function* LuaBehaviour::Callable(const std::string& name) const {
    auto it = _callers.find(name);
    if (it == _callers.end() || !engine::Application::isPlaying())
        return nullptr;
    return &it->second;
}

// When only p2 is set, both are passed, so p2 keeps its place as the second argument.
void LuaBehaviour::CallByName(const std::string& name, const luabind::Variant& p1,
                              const luabind::Variant& p2) const {
    if (p1.IsNone() && p2.IsNone())
        CallWith(name);
    else if (!p2.IsNone())
        CallWith(name, p1, p2);
    else
        CallWith(name, p1);
}

// Both containers are emptied into locals before anything is disposed, so code that comes back
// here meanwhile finds nothing to dispose twice. The same holds when destruction follows quitting.
void LuaBehaviour::DestroyHandling() {
    auto callers = std::move(_callers);
    auto useless = std::move(_useless);
    _callers.clear();
    _useless.clear();
    for (auto& [name, function] : callers)
        function.Dispose();
    for (auto& function : useless)
        function.Dispose();
}

void LuaBehaviour::OnApplicationQuit() {
    DestroyHandling();
}

void LuaBehaviour::OnDestroy() {
    DestroyHandling();
}

}  // namespace Core::Common
