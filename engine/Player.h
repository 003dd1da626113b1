#pragma once
// The frame pump. Player::Create configures the application from its folders and settings file
// and loads the first scene (woken and enabled inside the call); Step(dt) then runs one frame:
//
//   1 frame count + 1, time advances (scaled delta = dt × time scale), the clock's OnFrame(dt)
//   2 async operations become done (completion callbacks), off-thread log messages reach the
//     hooks, Delivery hooks (queued native messages)
//   3 FrameStart hooks, then the start pass
//   4 fixed steps (one per whole fixed delta accumulated, at most 8)
//   5 the per-frame walk             6 delayed calls by name, then resumed routines
//   7 the late walk                  8 AfterLateUpdate hooks
//   9 Render hooks                  10 the interface-drawing pass (OnGUI), then Gui hooks
//  11 end-of-frame routines         12 deferred destroys
//  13 a pending scene switch        14 quit, when Application::Quit() was asked: quit callbacks,
//                                      then every object destroyed, then Quit hooks
//
// Walks go over a snapshot of the registration list. While paused Step does nothing. One player
// at a time; main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ApplicationSettings.h"
#include "engine/Clock.h"
#include "engine/FramePhase.h"

namespace engine {

struct PlayerOptions {
    std::string applicationFolder;  // holds settings.json and Scenes/
    std::string persistentFolder;   // may be empty
    std::string temporaryFolder;
    std::shared_ptr<IClock> clock;            // none: the installed clock stays
    std::optional<RuntimePlatform> platform;  // overrides the settings file's
    bool recordLifecycle = false;             // turns the LifecycleRecorder on
    bool loadFirstScene = true;
};

enum class PlayerHook { Delivery, FrameStart, AfterLateUpdate, Render, Gui, Quit };

class Player {
public:
    // None (with an error line) when another player is alive, the application folder is
    // missing or its settings file can't be read. A first scene that fails to load is logged
    // and leaves the world empty.
    static std::unique_ptr<Player> Create(const PlayerOptions& options);
    static Player* Current();
    // Tears down what quit did not: every object destroyed with its callbacks.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // One frame with the unscaled delta dt (negative counts as 0; never clamped).
    void Step(double dt);
    void StepFrames(int frames, double dt);
    // Steps until the predicate holds (checked before each frame) or maxFrames have run;
    // answers whether it held.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames, double dt);

    int frameCount() const;
    FramePhase phase() const;
    const ApplicationSettings& settings() const { return settings_; }

    // Application events, between frames. Going to the background sends focus(false) then
    // pause(true) and pauses the pump; coming back sends pause(false) then focus(true).
    void GoToBackground();
    void ComeToForeground();
    bool paused() const { return paused_; }
    void SendFocus(bool focused);
    void SendPause(bool paused);

    // Runs the quit sequence now (between frames), as step 14 does.
    void QuitNow();
    bool hasQuit() const { return quit_; }

    using HookId = int;
    HookId AddHook(PlayerHook point, std::function<void()> hook);
    void RemoveHook(HookId id);

private:
    Player() = default;
    void RunHooks(PlayerHook point);
    void RunQuit();

    ApplicationSettings settings_;
    bool paused_ = false;
    bool quit_ = false;
    struct HookEntry {
        HookId id;
        PlayerHook point;
        std::function<void()> hook;
    };
    std::vector<HookEntry> hooks_;
    HookId nextHookId_ = 1;
};

}  // namespace engine
