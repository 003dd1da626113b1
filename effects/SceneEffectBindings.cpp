/*
 * Exposes video playback and a visibility callback to Lua. Static initialisation only adds Bind to
 * the host's list; the classes are registered when Bind is called with a state. Most members are
 * reached through small lambdas that convert between script values and C++ ones.
 */
#include "effects/SceneEffectBindings.h"

#include <optional>
#include <string>

#include "effects/BecameVisible.h"
#include "effects/VideoPlayerSetting.h"
#include "engine/video/VideoPlayer.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"

namespace {

using Text = const std::string&;

void BindVideoPlayer(luabind::State& state) {
    using engine::VideoPlayer;
    // A state that already has the player class keeps it as it is, and the whole chain below is
    // skipped.
    if (luabind::IsRegistered<VideoPlayer>(state))
        return;
    // Members given a getter alone, such as isPrepared and frame, are read-only to scripts. Frame
    // numbers go out as double, which holds whole numbers exactly up to 2^53.
    luabind::Class<VideoPlayer, luabind::Bases<engine::MonoBehaviour>>(state, "VideoPlayer")
        .Property(
            "url", [](const VideoPlayer& p) { return p.url(); },
            [](VideoPlayer& p, Text url) { p.SetUrl(url); })
        .Property(
            "playOnAwake", [](const VideoPlayer& p) { return p.playOnAwake; },
            [](VideoPlayer& p, bool on) { p.playOnAwake = on; })
        .Property(
            "isLooping", [](const VideoPlayer& p) { return p.isLooping; },
            [](VideoPlayer& p, bool on) { p.isLooping = on; })
        .Property("isPrepared", [](const VideoPlayer& p) { return p.isPrepared(); })
        .Property("isPlaying", [](const VideoPlayer& p) { return p.isPlaying(); })
        .Property("frame", [](const VideoPlayer& p) { return static_cast<double>(p.frame()); })
        .Property("frameCount",
                  [](const VideoPlayer& p) { return static_cast<double>(p.frameCount()); })
        .Method("Prepare", [](VideoPlayer& p) { p.Prepare(); })
        .Method("Play", [](VideoPlayer& p) { p.Play(); })
        .Method("Stop", [](VideoPlayer& p) { p.Stop(); });
}

void BindVideoPlayerSetting(luabind::State& state) {
    using S = VideoPlayerSetting;
    // PlayVideo is registered twice under one name, once for a luabind::Function and once for a
    // luabind::Ref, so the type of the second argument picks the overload.
    luabind::Class<S, luabind::Bases<engine::MonoBehaviour>>(state, "VideoPlayerSetting")
        .Field("file_SaveUrl", &S::file_SaveUrl)
        .Property("_videoPlayer", [](const S& s) { return s._videoPlayer.get(); })
        .Method("PlayVideo",
                [](S& s, Text name, luabind::Function fn, const std::optional<std::string>& path) {
                    // A path the script leaves out becomes an empty string. The function arrived
                    // by value, so it can be moved on.
                    s.PlayVideo(name, std::move(fn), path.value_or(std::string()));
                })
        .Method(
            "PlayVideo",
            [](S& s, Text name, const luabind::Ref& fn, const std::optional<std::string>& path) {
                s.PlayVideo(name, fn, path.value_or(std::string()));
            })
        .Method("_PlayVideo", [](S& s) { s._PlayVideo(); })
        .Method("loopPointReached", [](S& s, engine::VideoPlayer* p) { s.loopPointReached(p); })
        .Method("OnDestroy", [](S& s) { s.OnDestroy(); });
}

void BindBecameVisible(luabind::State& state) {
    luabind::Class<BecameVisible, luabind::Bases<engine::MonoBehaviour>>(state, "BecameVisible")
        .Property(
            "OnVisible", [](const BecameVisible& b) { return b.OnVisible(); },
            [](BecameVisible& b, luabind::Function fn) { b.SetOnVisible(std::move(fn)); });
}

// The comma expression runs Register and then yields true. Nothing reads the flag; it exists for
// the call made while it is initialised.
[[maybe_unused]] const bool registered = (SceneEffectBindings::Register(), true);

}  // namespace

void SceneEffectBindings::Register() {
    Core::ScriptBindings::Add("sceneEffects", &SceneEffectBindings::Bind);
}

void SceneEffectBindings::Bind(luabind::State& state) {
    // The player class comes before VideoPlayerSetting, whose _videoPlayer property hands out such
    // an object.
    BindVideoPlayer(state);
    BindVideoPlayerSetting(state);
    BindBecameVisible(state);
}
