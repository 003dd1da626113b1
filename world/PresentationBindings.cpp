/*
 * Exposes the camera activation, sound and avatar classes to Lua. A namespace-scope initialiser
 * calls Register during static initialisation, which only adds Bind to the host's list; the
 * classes are created later, when Bind is run with a Lua state. Each helper then describes its
 * classes as a chain of names and C++ members. Member pointers are used where the signature fits
 * as it is, and lambdas where an argument or result needs adapting.
 */
#include "world/PresentationBindings.h"

#include <optional>

#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"
#include "luabind/Handle.h"
#include "luabind/Ref.h"
#include "world/Avtar.h"
#include "world/CameraActiveMgr.h"
#include "world/FollowAudioSource.h"
#include "world/SoundManager.h"

namespace Core {

namespace {

// Everything here is static apart from the constructor, so scripts share one set of camera state.
// GetBoundsCenter and GetBoundsSize each call GetBounds, so a script that asks for both has the
// bounds fetched twice. Count narrows the C++ count to a 32-bit integer for Lua.
void BindCameraActive(luabind::State& state) {
    using M = CameraActiveMgr;
    luabind::Class<M>(state, "Core.CameraActiveMgr")
        .Constructor<>()
        .StaticField("maxActive", &M::maxActive)
        .Static("InitScene", &M::InitScene)
        .Static("SetCamera", &M::SetCamera)
        .Static("SetHandler",
                [](std::int32_t type, const std::optional<luabind::Function>& handler) {
                    // A handler that isn't given becomes an empty Function, so SetHandler receives
                    // a Function object in either case.
                    M::SetHandler(type, handler.value_or(luabind::Function()));
                })
        .Static("AddActive", &M::AddActive)
        .Static("AddActives", [](const luabind::Table& table, std::int32_t type,
                                 bool canMove) { M::AddActives(table, type, canMove); })
        .Static("RemoveActive", &M::RemoveActive)
        .Static("GetBoundsCenter", [](engine::GameObject* go) { return M::GetBounds(go).center; })
        .Static("GetBoundsSize", [](engine::GameObject* go) { return M::GetBounds(go).size(); })
        .Static("EnableType", &M::EnableType)
        .Static("UpdateAll", &M::UpdateAll)
        .Static("Update", &M::Update)
        .Static("TestPlanesAABB", [](engine::GameObject* go) { return M::TestPlanesAABB(go); })
        .Static("Clear", &M::Clear)
        .Static("Count", [] { return static_cast<std::int32_t>(M::count()); })
        .Static("NameSummary", &M::NameSummary);
}

// The play methods are bound twice under one name, with and without a prefix. The short lambdas
// call the C++ method without that argument, so the prefix used then is SoundManager's choice and
// isn't repeated here. Scripts can also replace the manager, since instance has a setter that
// hands the shared pointer to SetInstance.
void BindSound(luabind::State& state) {
    using Solvane::Asset::SoundManager;
    using S = SoundManager;
    using Text = const std::string&;
    luabind::Class<S>(state, "Solvane.Asset.SoundManager")
        .Constant("bgMusicPath", std::string(S::bgMusicPath))
        .Constant("uiSoundEffectPath", std::string(S::uiSoundEffectPath))
        .Constant("skillSoundEffectPath", std::string(S::skillSoundEffectPath))
        .StaticProperty(
            "instance", [] { return S::instance(); },
            [](std::shared_ptr<S> manager) { S::SetInstance(std::move(manager)); })
        .Property("soundVolume", &S::soundVolume, &S::SetSoundVolume)
        .Property("musicVolume", &S::musicVolume, &S::SetMusicVolume)
        .Property("isAudioOpen", &S::isAudioOpen, &S::SetAudioOpen)
        .Property("isMusicOpen", &S::isMusicOpen, &S::SetMusicOpen)
        .Method("Init", &S::Init)
        .Method("PlayMusic", [](S& s, Text name) { return s.PlayMusic(name); })
        .Method("PlayMusic", [](S& s, Text name, Text prefix) { return s.PlayMusic(name, prefix); })
        .Method("StopMusic", &S::StopMusic)
        .Method("GetLastMusic", [](const S& s) { return s.GetLastMusic(); })
        .Method("PlayAudioByObject",
                [](S& s, engine::GameObject* go, Text name) { s.PlayAudioByObject(go, name); })
        .Method("PlayAudioByObject", [](S& s, engine::GameObject* go, Text name,
                                        Text prefix) { s.PlayAudioByObject(go, name, prefix); })
        .Method("PlayVoice", [](S& s, Text name) { s.PlayVoice(name); })
        .Method("PlayVoice", [](S& s, Text name, Text prefix) { s.PlayVoice(name, prefix); })
        .Method("PlayAudio", [](S& s, Text name) { s.PlayAudio(name); })
        .Method("PlayAudio", [](S& s, Text name, Text prefix) { s.PlayAudio(name, prefix); })
        .Method("Puase", &S::Puase)
        .Method("ShutDown", &S::ShutDown)
        .Method("ClearClip", &S::ClearClip);

    // The engine's audio source, as scripts read a channel.
    if (!luabind::IsRegistered<engine::AudioSource>(state))
        luabind::Class<engine::AudioSource, luabind::Bases<engine::Behaviour>>(state, "AudioSource")
            .Property("clipName",
                      [](const engine::AudioSource& s) {
                          // A source may have no clip, in which case scripts read an empty name.
                          return s.clip ? s.clip->name() : std::string();
                      })
            .Property("isPlaying", &engine::AudioSource::isPlaying)
            .Field("volume", &engine::AudioSource::volume)
            .Field("mute", &engine::AudioSource::mute)
            .Field("loop", &engine::AudioSource::loop);

    // The target is read back as a plain pointer taken from the component's own reference. mute
    // can be set but not read, as it is bound with a setter alone.
    luabind::Class<FollowAudioSource, luabind::Bases<engine::MonoBehaviour>>(state,
                                                                             "FollowAudioSource")
        .Property(
            "target", [](const FollowAudioSource& f) { return f.target.get(); },
            [](FollowAudioSource& f, engine::Transform* t) { f.target = t; })
        .Property("isPlaying", &FollowAudioSource::isPlaying)
        .WriteOnlyProperty("mute", &FollowAudioSource::SetMute)
        .Method("SetVolume", &FollowAudioSource::SetVolume);
}

void BindAvtar(luabind::State& state) {
    // Engine types are registered only if this state doesn't have them yet. If another step came
    // first, its members are the ones scripts see, and the speed, currentState and normalizedTime
    // given to Animator below are not added. Renderer gets no members of its own here, only its
    // base.
    if (!luabind::IsRegistered<engine::Renderer>(state))
        luabind::Class<engine::Renderer, luabind::Bases<engine::Behaviour>>(state, "Renderer");
    if (!luabind::IsRegistered<engine::Animator>(state))
        luabind::Class<engine::Animator, luabind::Bases<engine::MonoBehaviour>>(state, "Animator")
            .Field("speed", &engine::Animator::speed)
            .Property("currentState", [](const engine::Animator& a) { return a.currentState(); })
            .Property("normalizedTime", &engine::Animator::normalizedTime);
    // stayAnimTypes has a getter only, so scripts can't replace it through this property.
    luabind::Class<Avtar, luabind::Bases<engine::MonoBehaviour>>(state, "Avtar")
        .StaticProperty("stayAnimTypes", [] { return Avtar::stayAnimTypes; })
        .Property(
            "onEnable", [](const Avtar& a) { return a.onEnable; },
            [](Avtar& a, const std::optional<luabind::Function>& f) {
                // The old callback is disposed before it is replaced, unless the script assigns
                // the same function again. With A stored, assigning B disposes A and keeps B;
                // assigning A leaves it alive, where disposing it would leave the avatar with a
                // dead callback; assigning nothing disposes A and stores an empty Function.
                if (a.onEnable.Alive() && !(f && *f == a.onEnable))
                    a.onEnable.Dispose();
                a.onEnable = f.value_or(luabind::Function());
            })
        .Static("Clear", &Avtar::Clear)
        .Static("InitBoxCollider", &Avtar::InitBoxCollider)
        .Static("SetAnimatorController", &Avtar::SetAnimatorController)
        .Static("ChangeShader", &Avtar::ChangeShader)
        .Method("SetSkeleton", &Avtar::SetSkeleton)
        .Method("ChangeSkinnedMesh", &Avtar::ChangeSkinnedMesh)
        .Method("RemoveSkinMeshInfo", &Avtar::RemoveSkinMeshInfo)
        .Method("GetAnimationNormalizedTime", &Avtar::GetAnimationNormalizedTime)
        .Method("SetAnimation", &Avtar::SetAnimation)
        .Method("PlayAnimation", &Avtar::PlayAnimation)
        .Method("PlayAnimationMix", &Avtar::PlayAnimationMix)
        .Method("LoadAnimation", &Avtar::LoadAnimation)
        .Method("Generate", &Avtar::Generate);
}

// Joins the host's bind step when the library is linked whole.
[[maybe_unused]] const bool registered = (PresentationBindings::Register(), true);

}  // namespace

// This runs during static initialisation, so ScriptBindings::Add has to work before main starts.
// No Lua state is needed at this point, because only the function's address is handed over.
void PresentationBindings::Register() {
    ScriptBindings::Add("World.Presentation", &PresentationBindings::Bind);
}

// The three steps share nothing but the state. A new class for scripts needs a call from here or
// from one of these helpers, otherwise it is never bound.
void PresentationBindings::Bind(luabind::State& state) {
    BindCameraActive(state);
    BindSound(state);
    BindAvtar(state);
}

}  // namespace Core
