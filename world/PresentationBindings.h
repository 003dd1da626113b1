#pragma once
// The script registrations of the world's presentation services: the camera-view
// activation registry (docs/scripting.md lists the members). The family
// "World.Presentation" joins the Lua host's bind step when this library is linked whole;
// Register adds it explicitly (adding it again replaces it).

namespace luabind {
class State;
}

namespace Core {

class PresentationBindings {
public:
    static void Register();
    static void Bind(luabind::State& state);
};

}  // namespace Core
