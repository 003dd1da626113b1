#pragma once
// Script registration of asset loading: Core.Utilities.Resourcer, SceneLoader, Core.Scene and
// Core.Config.ResConfig, with the engine classes they hand to scripts (assets, cameras, the
// sky box) when nothing has registered those yet. docs/scripting.md lists the members.

namespace luabind {
class State;
}

namespace Core {

class AssetBindings {
public:
    static void Register(luabind::State& state);
    // Adds Register to the Lua host's registrations as the family "assets".
    static void Install();
};

}  // namespace Core
