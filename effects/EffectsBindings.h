#pragma once
// The script registrations of the visual effects (docs/scripting.md lists the members). The
// family "effects" joins the Lua host's bind step when this library is linked whole; Register
// adds it explicitly (adding it again replaces it).

namespace luabind {
class State;
}

class EffectsBindings {
public:
    static void Register();
    static void Bind(luabind::State& state);

    EffectsBindings() = delete;
};
