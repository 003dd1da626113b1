/*
 * Turns a video name or a full path into a URL, stores it, and runs a routine that prepares the
 * object's video player and starts it once it reports ready. The script form of PlayVideo checks
 * its argument and hands over to the typed form. The routine reads the stored URL, so that must be
 * set before the routine starts. Awake subscribes to the player's loop-point event, which leads to
 * the script function; OnDestroy undoes both.
 */
#include "effects/VideoPlayerSetting.h"

#include "assets/AssetConst.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "host/core/PathJoin.h"
#include "luabind/EngineTypes.h"
#include "luabind/Error.h"
#include "luabind/Lua.h"
#include "luabind/Luabind.h"

ENGINE_COMPONENT(VideoPlayerSetting, "VideoPlayerSetting")
    .Field("file_SaveUrl", &VideoPlayerSetting::file_SaveUrl);

namespace {

// The packaged URL of a video name: the packaged root, then "video/" and the name, joined by
// the one path rule; none (with an error line) for a name that is not plain.
std::optional<std::string> PackagedVideoUrl(const std::string& name) {
    std::string root = AssetConst::localStreamURI();
    // "video" is appended with nothing between, so the root has to bring its own trailing
    // separator.
    auto joined = Core::PathJoin::UnderRoot(root + "video", name);
    if (!joined)
        engine::Log::Error("VideoPlayerSetting.PlayVideo: refused the video name '" + name + "'");
    return joined;
}

}  // namespace

void VideoPlayerSetting::Awake() {
    _videoPlayer = GetComponent<engine::VideoPlayer>();
    engine::VideoPlayer* player = _videoPlayer.get();
    if (!player) {
        engine::Log::Error("VideoPlayerSetting on '" + name() + "' finds no video player");
        return;
    }
    // The handler captures a handle instead of `this`, so an event that arrives after the
    // component has ended finds none and does nothing.
    engine::Handle<VideoPlayerSetting> self(this);
    loopPointHandler_ = player->AddLoopPointReached([self](engine::VideoPlayer& p) {
        if (VideoPlayerSetting* s = self.get())
            s->loopPointReached(&p);
    });
    player->playOnAwake = false;
}

void VideoPlayerSetting::PlayVideo(const std::string& name, luabind::Function onLoopPoint,
                                   const std::string& fullPath) {
    std::optional<std::string> url = fullPath.empty() ? PackagedVideoUrl(name) : fullPath;
    if (!url) {
        // A refused name ends here before anything is stored: the earlier URL, function and
        // routines stay, and the new function is disposed because nothing will hold it.
        onLoopPoint.Dispose();
        return;
    }
    file_SaveUrl = *url;
    // A function equal to the held one is not disposed, as it stays in use.
    if (!(onLoopPoint == m_luaLoopPointReached))
        m_luaLoopPointReached.Dispose();
    m_luaLoopPointReached = std::move(onLoopPoint);
    // Stopping by name also reaches routines added by _PlayVideo; routine_ holds only the last one
    // started.
    StopRoutine(kRoutineName);
    StartPrepareAndPlay();
}

void VideoPlayerSetting::PlayVideo(const std::string& name, const luabind::Ref& onLoopPoint,
                                   const std::string& fullPath) {
    const int type = onLoopPoint.LuaType();
    luabind::State* state = luabind::State::Current();
    if (type == LUA_TNIL || (type == LUA_TFUNCTION && state)) {
        luabind::Function fn;
        if (type == LUA_TFUNCTION) {
            lua_State* L = state->Lua();
            // The function is pushed, wrapped from the top of the stack and popped again, which
            // leaves the Lua stack as it was.
            onLoopPoint.Push(L);
            fn = luabind::Function::FromStack(L, -1);
            lua_pop(L, 1);
        }
        PlayVideo(name, std::move(fn), fullPath);
        return;
    }
    if (!fullPath.empty())
        file_SaveUrl = fullPath;
    else if (auto url = PackagedVideoUrl(name))
        file_SaveUrl = *url;
    throw luabind::Error("PlayVideo: the second argument must be a function or nil, got " +
                         onLoopPoint.TypeName());
}

void VideoPlayerSetting::_PlayVideo() {
    StartPrepareAndPlay();
}

void VideoPlayerSetting::StartPrepareAndPlay() {
    routine_ = StartRoutine(kRoutineName, PrepareAndPlay());
}

engine::Routine VideoPlayerSetting::PrepareAndPlay() {
    if (engine::VideoPlayer* player = _videoPlayer.get()) {
        player->source = engine::VideoSource::Url;
        player->SetUrl(file_SaveUrl);
        player->Prepare();
    }
    // Checks once per frame, looking the player up again each time because it may be destroyed
    // during the wait.
    for (;;) {
        engine::VideoPlayer* player = _videoPlayer.get();
        if (!player)
            co_return;
        if (player->isPrepared()) {
            player->Play();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void VideoPlayerSetting::loopPointReached(engine::VideoPlayer* player) {
    if (m_luaLoopPointReached.Alive())
        m_luaLoopPointReached.Call(player);
}

void VideoPlayerSetting::OnDestroy() {
    StopRoutine(kRoutineName);
    routine_ = {};
    m_luaLoopPointReached.Dispose();
    m_luaLoopPointReached = {};
    if (engine::VideoPlayer* player = _videoPlayer.get())
        player->RemoveLoopPointReached(loopPointHandler_);
    loopPointHandler_ = 0;
}
