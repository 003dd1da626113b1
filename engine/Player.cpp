/*
 * Runs the engine for one player at a time, from set-up through frames to teardown. Create resets
 * the process-wide state, applies the settings and may ask for the first scene; Step then takes
 * the world through a fixed series of phases, calling the registered hooks between the world's own
 * passes. Quitting, by request at the end of a frame or at once through QuitNow, goes through
 * RunQuit. The destructor tears down what is left and resets the shared state again.
 */
#include "engine/Player.h"

#include <filesystem>
#include <thread>

#include "engine/AsyncOperation.h"
#include "engine/LayerMask.h"
#include "engine/LifecycleRecorder.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/detail/ContentReset.h"
#include "engine/detail/TypeName.h"
#include "engine/detail/World.h"

namespace engine {

using detail::World;

namespace {

// Does not own the player. Create sets it and the destructor clears it, which is how a second
// player is refused.
Player* g_current = nullptr;

// Sets the phase for the step and back to Idle when the frame ends.
class PhaseScope {
public:
    explicit PhaseScope(FramePhase phase) { World::Get().phase = phase; }
    // Runs on an exception as well, so the phase does not stay at the step that threw.
    ~PhaseScope() { World::Get().phase = FramePhase::Idle; }
};

void SetPhase(FramePhase phase) {
    World::Get().phase = phase;
}

// Everything process-wide that one player must not hand to the next.
void ResetEngineState() {
    // Objects go first, so callbacks run by their destruction still find the content, scenes and
    // time that are reset below.
    World::Get().DestroyEverything();
    detail::ResetContent();
    AsyncOperationPump::Clear();
    SceneManager::Reset();
    Time::Reset();
    LayerMask::ResetNames();
    LifecycleRecorder::SetEnabled(false);
    LifecycleRecorder::Clear();
}

}  // namespace

std::unique_ptr<Player> Player::Create(const PlayerOptions& options) {
    if (g_current) {
        Log::Error("Player::Create: another player is still alive");
        return nullptr;
    }
    std::error_code ec;
    // With the error code, is_directory reports a failed lookup as false instead of throwing.
    if (options.applicationFolder.empty() ||
        !std::filesystem::is_directory(options.applicationFolder, ec)) {
        Log::Error("Player::Create: the application folder '" + options.applicationFolder +
                   "' does not exist");
        return nullptr;
    }
    Log::SetMainThread(std::this_thread::get_id());
    ResetEngineState();
    if (options.clock)
        Clock::Install(options.clock);

    auto settings = ApplicationSettings::Load(options.applicationFolder);
    // No player is registered yet at this point, so a failed load leaves the way open for another
    // Create.
    if (!settings)
        return nullptr;

    std::unique_ptr<Player> player(new Player());
    g_current = player.get();
    player->settings_ = *settings;
    Application::Configure(
        {options.applicationFolder, options.persistentFolder, options.temporaryFolder});
    Application::ClearQuitRequest();
    Application::SetPlaying(true);
    PlayerPrefs::Open();
    settings->Apply();
    // Comes after the settings are applied, so the caller's option has the last word here.
    if (options.platform)
        Application::SetPlatform(*options.platform);
    LifecycleRecorder::SetEnabled(options.recordLifecycle);

    // Objects made before the first load belong to an unnamed scene.
    auto& world = World::Get();
    // Takes the next handle and moves the counter on, so a later scene does not get the same one.
    world.activeSceneHandle = world.nextSceneHandle++;
    SceneManager::AddSceneSource(
        std::make_shared<ApplicationSceneSource>(options.applicationFolder));
    if (options.loadFirstScene && !settings->firstScene.empty())
        SceneManager::LoadScene(settings->firstScene);
    return player;
}

Player* Player::Current() {
    return g_current;
}

Player::~Player() {
    // After a quit, RunQuit has already done this work. A player destroyed without quitting gets
    // the shorter teardown: no quit broadcast, no PlayerPrefs::Save and no Quit hooks.
    if (!quit_) {
        World::Scope scope;
        World::Get().DestroyEverything();
        Application::SetPlaying(false);
    }
    ResetEngineState();
    if (g_current == this)
        g_current = nullptr;
}

void Player::Step(double dt) {
    detail::CheckMainThread("Player::Step");
    if (paused_ || quit_)
        return;
    auto& world = World::Get();
    World::Scope scope;
    PhaseScope frame(FramePhase::BeginFrame);

    Time::BeginFrame(dt);
    // A negative or NaN dt reaches the clock as 0, so a frame cannot turn it back.
    Clock::Current().OnFrame(dt > 0 ? dt : 0);
    Input::BeginFrame();

    SetPhase(FramePhase::Delivery);
    AsyncOperationPump::Pass();
    Log::DeliverQueued();
    RunHooks(PlayerHook::Delivery);

    SetPhase(FramePhase::StartPass);
    RunHooks(PlayerHook::FrameStart);
    world.StartPass();

    SetPhase(FramePhase::FixedUpdate);
    // The count is read once, before the first step, and may be zero; a frame can then pass
    // without any fixed update.
    for (int steps = Time::FixedStepsDue(); steps > 0; --steps) {
        Time::BeginFixedStep();
        world.FixedWalk();
        Time::EndFixedStep();
    }

    SetPhase(FramePhase::Update);
    world.UpdateWalk();

    SetPhase(FramePhase::Routines);
    world.routines().delayedCalls().Pass();
    world.routines().ResumePass();

    SetPhase(FramePhase::LateUpdate);
    world.LateWalk();

    SetPhase(FramePhase::AfterLateUpdate);
    RunHooks(PlayerHook::AfterLateUpdate);

    SetPhase(FramePhase::Render);
    RunHooks(PlayerHook::Render);

    SetPhase(FramePhase::Gui);
    world.GuiPass();
    RunHooks(PlayerHook::Gui);

    SetPhase(FramePhase::EndOfFrame);
    world.routines().EndOfFramePass();

    SetPhase(FramePhase::Destroy);
    // Destruction requested earlier in the frame is carried out before the scene switch, so the
    // pending load starts with those objects gone.
    world.RunDestroyQueue();

    SetPhase(FramePhase::SceneSwitch);
    SceneManager::CarryOutPendingLoad();

    SetPhase(FramePhase::Quit);
    // Checked last, so a quit requested during the frame still lets its remaining phases run.
    if (Application::quitRequested())
        RunQuit();
}

void Player::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames && !quit_; ++i)
        Step(dt);
}

// The predicate is tested before each frame and once after the last, so 3 frames allow up to 4
// tests and 0 frames allow one. While the player is paused, Step returns at once but the frame
// still counts.
bool Player::RunUntil(const std::function<bool()>& predicate, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate())
            return true;
        if (quit_)
            return false;
        Step(dt);
    }
    return predicate();
}

int Player::frameCount() const {
    return Time::frameCount();
}

FramePhase Player::phase() const {
    return World::Get().phase;
}

void Player::GoToBackground() {
    if (paused_ || quit_)
        return;
    World::Get().BroadcastFocus(false);
    World::Get().BroadcastPause(true);
    paused_ = true;
}

// Mirrors GoToBackground in reverse: the pause ends before focus returns, just as focus was lost
// before the pause began.
void Player::ComeToForeground() {
    if (!paused_ || quit_)
        return;
    paused_ = false;
    World::Get().BroadcastPause(false);
    World::Get().BroadcastFocus(true);
}

void Player::SendFocus(bool focused) {
    World::Get().BroadcastFocus(focused);
}

// Only tells the objects; paused_ is untouched, so frames keep running, unlike after
// GoToBackground.
void Player::SendPause(bool paused) {
    World::Get().BroadcastPause(paused);
}

void Player::QuitNow() {
    if (quit_)
        return;
    World::Scope scope;
    RunQuit();
}

void Player::RunQuit() {
    // Set before any callback runs, so a callback that calls QuitNow returns at once and does not
    // start a second teardown.
    quit_ = true;
    auto& world = World::Get();
    // Quit callbacks once each, then every object (kept ones too) with its callbacks. The
    // application counts as playing until this teardown ends.
    world.BroadcastQuit();
    world.DestroyEverything();
    detail::AbortContentTransfers();
    // Saved after the quit and destroy callbacks, so preferences they write are included.
    PlayerPrefs::Save();
    RunHooks(PlayerHook::Quit);
    Application::SetPlaying(false);
}

Player::HookId Player::AddHook(PlayerHook point, std::function<void()> hook) {
    HookId id = nextHookId_++;
    hooks_.push_back({id, point, std::move(hook)});
    return id;
}

void Player::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const HookEntry& e) { return e.id == id; });
}

void Player::RunHooks(PlayerHook point) {
    // The due hooks are copied first, so a hook may add or remove hooks without upsetting the
    // loop. One added now waits for the next run of its point; one removed now still runs this
    // time.
    std::vector<std::function<void()>> due;
    for (auto& e : hooks_)
        if (e.point == point)
            due.push_back(e.hook);
    for (auto& hook : due) {
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Exception(std::string("player hook: ") + e.what(),
                           detail::DemangledTypeName(typeid(e)) + ": " + e.what());
        } catch (...) {
            Log::Exception("player hook: unknown exception", "unknown exception");
        }
    }
}

}  // namespace engine
