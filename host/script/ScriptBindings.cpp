/*
 * Runs the registration functions on a script state, the built-in families in a fixed order and
 * then the added ones. Add only records a function, so a family added after RegisterAll has run is
 * missing from that state and appears in the next one registered.
 */
#include "host/script/ScriptBindings.h"

#include <utility>
#include <vector>

namespace Core {

namespace {
// A function-local static is built on first use, so Add works even during the start-up of other
// static objects.
std::vector<std::pair<std::string, ScriptBindings::Registration>>& Added() {
    static std::vector<std::pair<std::string, ScriptBindings::Registration>> added;
    return added;
}
}  // namespace

void ScriptBindings::RegisterAll(luabind::State& state) {
    RegisterLogger(state);
    RegisterTick(state);
    RegisterEngine(state);
    RegisterConfig(state);
    RegisterEventManager(state);
    RegisterCommon(state);
    RegisterUtil(state);
    RegisterUtilities(state);
    RegisterTweens(state);
    RegisterPrefs(state);
    RegisterLogHelp(state);
    for (const auto& [family, registration] : Added())
        registration(state);
}

void ScriptBindings::Add(const std::string& family, Registration registration) {
    for (auto& entry : Added()) {
        if (entry.first == family) {
            // A replaced family keeps its old place in the order.
            entry.second = std::move(registration);
            return;
        }
    }
    Added().emplace_back(family, std::move(registration));
}

}  // namespace Core
