#pragma once
// The host's script classes, registered family by family when the Lua host creates its state
// (its bind step), after the engine types. docs/scripting.md lists every class and member.
// Later parts add their own families with Add; they run after the built-in ones, in the
// order added.

#include <functional>
#include <string>

namespace luabind {
class State;
}

namespace Core {

class ScriptBindings {
public:
    using Registration = std::function<void(luabind::State&)>;

    static void RegisterAll(luabind::State& state);
    // Adds a family (replacing one of the same name).
    static void Add(const std::string& family, Registration registration);

    // The built-in families.
    static void RegisterEngine(luabind::State& state);        // Engine and its delegate types
    static void RegisterTick(luabind::State& state);          // Solvane.Utils.Tick
    static void RegisterConfig(luabind::State& state);        // GameConfig, PlatformData
    static void RegisterLogger(luabind::State& state);        // Logger
    static void RegisterEventManager(luabind::State& state);  // Core.Manager.EventManager
    static void RegisterCommon(luabind::State& state);        // Core.Common.LuaBehaviour ...
    static void RegisterUtil(luabind::State& state);          // Util, AppConst
    static void RegisterUtilities(luabind::State& state);     // TimeUtil ... GameUtility
    static void RegisterTweens(luabind::State& state);        // LuaTween, Tween, LuaAsynPhalanx
    static void RegisterPrefs(luabind::State& state);         // GamePrefs, Util's, UserConfig
    static void RegisterLogHelp(luabind::State& state);       // LogHelp
};

}  // namespace Core
