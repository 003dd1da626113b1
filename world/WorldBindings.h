#pragma once
// The script registrations of the world services: the terrain service, its grid, the map
// switch, the scene information texts and the scene state enumeration (docs/scripting.md
// lists the members). The family "Solvane.Scene" joins the Lua host's bind step when this
// library is linked whole; Register adds it explicitly (adding it again replaces it).

namespace luabind {
class State;
}

namespace Solvane::Scene {

class WorldBindings {
public:
    // Adds the family to the host's registrations.
    static void Register();
    // Registers the classes into a state.
    static void Bind(luabind::State& state);
};

}  // namespace Solvane::Scene
