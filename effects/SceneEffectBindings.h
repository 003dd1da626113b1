#pragma once
// The script registrations of the scene effects that scripts reach: VideoPlayerSetting (with
// the engine's video player it hands out) and BecameVisible (docs/scripting.md lists the
// members). The family "sceneEffects" joins the Lua host's bind step when this library is
// linked whole; Register adds it explicitly (adding it again replaces it).

namespace luabind {
class State;
}

class SceneEffectBindings {
public:
    static void Register();
    static void Bind(luabind::State& state);

    SceneEffectBindings() = delete;
};
