// Script registration of the script-forwarding components.

#include <string>

#include "host/script/LuaBehaviour.h"
#include "host/script/LuaPanel.h"
#include "host/script/LuaUIEventListener.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"

namespace Core {

// Registers LuaBehaviour on top of MonoBehaviour, then LuaPanel and LuaUIEventListener on top of
// LuaBehaviour. Each class names its base, so the delegate methods are listed once, on
// LuaBehaviour, and not repeated for the other two.
void ScriptBindings::RegisterCommon(luabind::State& state) {
    using Common::LuaBehaviour;
    using Common::LuaPanel;
    luabind::Class<LuaBehaviour, luabind::Bases<engine::MonoBehaviour>>(state,
                                                                        "Core.Common.LuaBehaviour")
        .Method("RegisterDelegate", [](LuaBehaviour& b, const std::string& name,
                                       const luabind::Function& f) { b.RegisterDelegate(name, f); })
        .Method("RemoveDelegate", &LuaBehaviour::RemoveDelegate)
        .Method("OnApplicationQuit", &LuaBehaviour::OnApplicationQuit);
    // canPool is bound as the member itself, with no accessor that could react to a change.
    luabind::Class<LuaPanel, luabind::Bases<LuaBehaviour>>(state, "Core.Common.LuaPanel")
        .Method("OnRecycle", &LuaPanel::OnRecycle)
        .Field("canPool", &LuaPanel::canPool);
    // Adds no members of its own; what scripts can call on it comes from its bases.
    luabind::Class<Common::LuaUIEventListener, luabind::Bases<LuaBehaviour>>(
        state, "Core.Common.LuaUIEventListener");
}

}  // namespace Core
