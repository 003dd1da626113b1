// Script registrations of the camera effects that scripts reach: the character preview and
// the projector shadow. Joins the Lua host's bind step when the library is linked whole.

#include "effects/HeroAnimationCamera.h"
#include "effects/SimpleShadowProjector.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"

namespace {

// Field names given here are what scripts use, so renaming a string breaks scripts even when the
// C++ member is unchanged.
void BindHeroAnimationCamera(luabind::State& state) {
    using H = HeroAnimationCamera;
    // The check keeps a Camera registration already present in this state; otherwise Camera is
    // registered here with its base but no members of its own.
    if (!luabind::IsRegistered<engine::Camera>(state))
        luabind::Class<engine::Camera, luabind::Bases<engine::Behaviour>>(state, "Camera");
    // index is static, so every instance and script shares one value. heroCamera is given a getter
    // only, so scripts can read it but not assign it.
    luabind::Class<H, luabind::Bases<engine::MonoBehaviour>>(state, "HeroAnimationCamera")
        .Field("effectAjust", &H::effectAjust)
        .Field("posAdjust", &H::posAdjust)
        .Field("texture_width", &H::texture_width)
        .Field("texture_height", &H::texture_height)
        .Field("cameraSize", &H::cameraSize)
        .StaticField("index", &H::index)
        .Field("effectAjustObj", &H::effectAjustObj)
        .Field("iscameraSize", &H::iscameraSize)
        .Property("heroCamera", [](H& h) { return h.heroCamera(); });
}

void BindSimpleShadowProjector(luabind::State& state) {
    using P = SimpleShadowProjector;
    // trfTarget goes through a pair of functions because the member is not a plain pointer: the
    // getter unwraps it with get(), and the setter assigns the pointer scripts pass.
    luabind::Class<P, luabind::Bases<engine::MonoBehaviour>>(state, "SimpleShadowProjector")
        .Field("projectorWidth", &P::projectorWidth)
        .Field("projectorHeight", &P::projectorHeight)
        .Property(
            "trfTarget", [](const P& p) { return p.trfTarget.get(); },
            [](P& p, engine::Transform* target) { p.trfTarget = target; })
        .Field("projectorAngle", &P::projectorAngle)
        .Field("offsetPos", &P::offsetPos)
        .Method("UpdateAngle", &P::UpdateAngle)
        .Method("UpdatePos", &P::UpdatePos)
        .Method("SetCullingMask", &P::SetCullingMask);
}

void Bind(luabind::State& state) {
    BindHeroAnimationCamera(state);
    BindSimpleShadowProjector(state);
}

// The initializer does the work: it adds Bind under its name during static initialization, and the
// comma expression then yields true just to give the constant a value.
[[maybe_unused]] const bool registered =
    (Core::ScriptBindings::Add("effects.cameras", &Bind), true);

}  // namespace
