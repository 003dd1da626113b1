#pragma once
// Plays a video by name from the packaged videos, or from a full path, on the video player of
// its object, and tells a script function when playback reaches its end (the loop point).
//
//   setting:PlayVideo("intro", function(player) ... end, "")   -- packaged "video/intro"
//
// The component holds the script function and disposes it when it is replaced and on
// destroy; its routines end with it. Main thread only.

#include <string>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"
#include "engine/video/VideoPlayer.h"
#include "luabind/Ref.h"

class VideoPlayerSetting : public engine::MonoBehaviour {
public:
    // The name of the prepare-and-play routines.
    static constexpr const char* kRoutineName = "PrepareAndPlay";

    std::string file_SaveUrl;
    engine::Handle<engine::VideoPlayer> _videoPlayer;
    luabind::Function m_luaLoopPointReached;

    // URL = fullPath when it is not empty, otherwise the packaged videos' root followed by
    // "video/" and the name (a name that is not a plain relative path is refused with an error
    // line, and nothing plays). Stores the URL and the function (disposing the one it
    // replaces), stops running prepare-and-play routines and starts a new one.
    void PlayVideo(const std::string& name, luabind::Function onLoopPoint,
                   const std::string& fullPath);
    // The scripts' form: a function or nil plays as above; anything else stores the URL and
    // then throws luabind::Error (a script error in the caller), leaving the function and the
    // routines as they were.
    void PlayVideo(const std::string& name, const luabind::Ref& onLoopPoint,
                   const std::string& fullPath);
    // Starts another prepare-and-play routine with the stored URL; running ones go on.
    void _PlayVideo();
    // Calls the stored function, when there is one, with the player.
    void loopPointReached(engine::VideoPlayer* player);

    // Clean-up (also reachable by scripts): stops the routines, disposes the function and
    // leaves the player's loop-point event. Safe to run twice.
    void OnDestroy() override;

    // The routine handle of the last prepare-and-play routine started.
    const engine::RoutineHandle& routine() const { return routine_; }

protected:
    void Awake() override;

private:
    engine::Routine PrepareAndPlay();
    void StartPrepareAndPlay();

    engine::RoutineHandle routine_;
    engine::VideoPlayer::HandlerId loopPointHandler_ = 0;
};
