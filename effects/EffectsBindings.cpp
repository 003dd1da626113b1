// The script registrations of the visual effects.

#include "effects/EffectsBindings.h"

#include <optional>

#include "effects/CameraEffect.h"
#include "effects/CameraPostRender.h"
#include "effects/GuideMaskEffect.h"
#include "effects/GuideSceneMaskEffect.h"
#include "effects/PostRenderEffectBase.h"
#include "effects/ScreenEffect.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"

namespace {

// A script function the fade holds, disposed by the fade when it is done with it.
FadeAction ScriptAction(const std::optional<luabind::Function>& function) {
    // An absent or dead function becomes an empty action: it tests false, and calling or disposing
    // it does nothing.
    if (!function || !function->Alive())
        return {};
    luabind::Function f = *function;
    // Each closure holds its own copy of the handle. The second is mutable because captured copies
    // are otherwise const and Dispose has to act on one. FadeAction::Dispose runs it and then
    // clears both closures, so the action can't call the function again.
    return FadeAction{[f] { f.Call(); }, [f]() mutable { f.Dispose(); }};
}

// Entries 1 to the table's length: scene objects as they are, any other value as none.
std::vector<engine::GameObject*> TargetsOf(const luabind::Table& table) {
    std::vector<engine::GameObject*> targets;
    int n = table.Length();
    // Lua tables count from 1. A wrong value keeps its place as a null entry: {object, 5, object}
    // gives three entries with a null in the middle, which the mask helper passes over when it
    // marks targets.
    for (int i = 1; i <= n; ++i)
        targets.push_back(table.Get<engine::Handle<engine::GameObject>>(i).value_or(nullptr).get());
    return targets;
}

}  // namespace

void EffectsBindings::Register() {
    // Hands over only the function's address. No Lua state is needed yet, which lets this run
    // during static initialisation.
    Core::ScriptBindings::Add("effects", &EffectsBindings::Bind);
}

// PostRenderEffectBase is bound ahead of the two guide masks that name it in Bases, through which
// they offer its methods to scripts as well.
void EffectsBindings::Bind(luabind::State& state) {
    luabind::Class<PostRenderEffectBase, luabind::Bases<engine::MonoBehaviour>>(
        state, "PostRenderEffectBase")
        .Method("PostRender", &PostRenderEffectBase::PostRender)
        .Method("AddPostRenderEffect",
                [](PostRenderEffectBase& e, engine::Camera* camera, std::int32_t priority) {
                    // Scripts pass a plain integer that is cast without a range check, so the
                    // caller must supply a value of PostRenderPriority.
                    e.AddPostRenderEffect(camera, static_cast<PostRenderPriority>(priority));
                })
        .Method("DelPostRenderEffect", &PostRenderEffectBase::DelPostRenderEffect);

    luabind::Class<GuideMaskEffect, luabind::Bases<PostRenderEffectBase>>(state, "GuideMaskEffect")
        .Static("ApplyGuideMaskEffect",
                [](const luabind::Table& targets, bool grey) {
                    // A C++ default argument doesn't carry over to a bound function, so the name
                    // is bound twice. This form leaves alpha at kDefaultAlpha, 0.6.
                    GuideMaskEffect::ApplyGuideMaskEffect(TargetsOf(targets), grey);
                })
        .Static("ApplyGuideMaskEffect",
                [](const luabind::Table& targets, bool grey, float alpha) {
                    GuideMaskEffect::ApplyGuideMaskEffect(TargetsOf(targets), grey, alpha);
                })
        .Static("StopGuideMaskEffect", [] { GuideMaskEffect::StopGuideMaskEffect(); });

    luabind::Class<GuideSceneMaskEffect, luabind::Bases<PostRenderEffectBase>>(
        state, "GuideSceneMaskEffect")
        .Static("ApplyGuideSceneMaskEffect",
                [](engine::GameObject* target, bool grey) {
                    GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(target, grey);
                })
        .Static("StopGuideSceneMaskEffect",
                [] { GuideSceneMaskEffect::StopGuideSceneMaskEffect(); })
        .Field("useGreyMask", &GuideSceneMaskEffect::useGreyMask);

    luabind::Class<Core::ScreenEffect, luabind::Bases<engine::MonoBehaviour>>(state,
                                                                              "Core.ScreenEffect")
        .StaticProperty("instance", [] { return Core::ScreenEffect::instance(); })
        .Method("Fade", [](Core::ScreenEffect& e, const std::optional<luabind::Function>& done,
                           const std::optional<luabind::Function>& middle, engine::Color color,
                           float fadeIn, float fadeOut, float wait) {
            // Either function may be absent; ScriptAction then supplies an empty action, so Fade
            // gets two FadeAction objects in every case.
            e.Fade(ScriptAction(done), ScriptAction(middle), color, fadeIn, fadeOut, wait);
        });

    // The shader goes through a getter and a setter because the member is a reference wrapper,
    // while scripts exchange the plain shader object.
    luabind::Class<CameraEffect, luabind::Bases<engine::MonoBehaviour>>(state, "CameraEffect")
        .Property(
            "shader", [](const CameraEffect& e) { return e.shader.get(); },
            [](CameraEffect& e, engine::Shader* s) { e.shader = s; })
        .Field("distanceFactor", &CameraEffect::distanceFactor)
        .Field("timeFactor", &CameraEffect::timeFactor)
        .Field("totalFactor", &CameraEffect::totalFactor)
        .Field("waveWidth", &CameraEffect::waveWidth)
        .Field("waveSpeed", &CameraEffect::waveSpeed)
        .StaticProperty("instance", [] { return CameraEffect::instance(); })
        .Property("_Material", [](CameraEffect& e) { return e._Material(); });
}

namespace {
// The comma expression runs Register, drops its void result and yields true to initialise the
// constant. Nothing reads the constant, hence maybe_unused.
[[maybe_unused]] const bool registered = (EffectsBindings::Register(), true);
}  // namespace
