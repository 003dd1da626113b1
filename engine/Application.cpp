/*
 * Keeps one process-wide record of platform, folder, screen, rendering, input and device settings,
 * with the static methods of five classes as its accessors. Most setters only store a value for
 * the matching getter; nothing here drives a real window or browser. The parts that work something
 * out are the packaged-path mapping, the default safe area and the hand-over of pressed keys at
 * the start of a frame.
 */
#include "engine/Application.h"

#include <mutex>
#include <optional>
#include <set>

namespace engine {
namespace {

// The initializers are also the values Reset returns to, so a new field needs a sensible default
// here and no change there.
struct AppState {
    ApplicationFolders folders;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool playing = true;
    bool debugBuild = false;
    int targetFrameRate = -1;
    ThreadPriority loadingPriority = ThreadPriority::Normal;
    NetworkReachability reachability = NetworkReachability::ViaLocalArea;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::optional<Rect> safeArea;  // the whole screen until set
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = -2;  // the platform's own timeout
    FogMode fogMode = FogMode::ExponentialSquared;
    bool fog = false;
    bool multiTouch = false;
    // Two sets keep a key that is set in the middle of a frame out of that frame; BeginFrame moves
    // it across.
    std::set<int> keysDownNextFrame;
    std::set<int> keysDownThisFrame;
    float batteryLevel = -1.0f;
    bool supportsDepthRenderTextures = true;
};

// Paths are read from worker threads (downloads, unpacking), written only during set-up.
std::mutex g_mutex;

// The state is built on the first call, so it can be used even while other static objects are
// being initialized.
AppState& State() {
    static AppState state;
    return state;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void Application::Configure(const ApplicationFolders& folders) {
    std::lock_guard lock(g_mutex);
    State().folders = folders;
}

// The reference points into the shared state, so its text changes with the next Configure or
// Reset; a caller that needs the old value must copy it.
const std::string& Application::dataPath() {
    return State().folders.dataPath;
}
const std::string& Application::persistentDataPath() {
    return State().folders.persistentPath;
}
std::string Application::streamingAssetsPath() {
    return dataPath() + "/StreamingAssets";
}
const std::string& Application::temporaryCachePath() {
    return State().folders.temporaryPath;
}

RuntimePlatform Application::platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}

bool Application::isEditor() {
    auto p = platform();
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor;
}

bool Application::isMobilePlatform() {
    auto p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::isPlaying() {
    return State().playing;
}
void Application::SetPlaying(bool playing) {
    State().playing = playing;
}
bool Application::isDebugBuild() {
    return State().debugBuild;
}
void Application::SetDebugBuild(bool debug) {
    State().debugBuild = debug;
}

std::string Application::ResolvePackagedPath(const std::string& in) {
    const std::string data = dataPath();
    const std::string streaming = streamingAssetsPath() + "/";
    // The prefixes are built from the current data path, so URLs into other folders do not match.
    // Each prefix ends in a slash, as does the replacement, so the remainder can be appended
    // directly.
    const std::string forms[] = {
        data + "!assets/",
        "jar:file://" + data + "!/assets/",
        "file://" + data + "/Raw/",
        "file:///" + data + "/StreamingAssets/",
        "file://" + data + "/StreamingAssets/",
    };
    for (const auto& form : forms)
        if (StartsWith(in, form))
            return streaming + in.substr(form.size());
    return in;
}

int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
ThreadPriority Application::backgroundLoadingPriority() {
    return State().loadingPriority;
}
void Application::SetBackgroundLoadingPriority(ThreadPriority p) {
    State().loadingPriority = p;
}
NetworkReachability Application::internetReachability() {
    return State().reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
    State().reachability = r;
}

void Application::Quit() {
    // Only raises a flag: the caller carries on, and the request stands until ClearQuitRequest or
    // Reset.
    State().quitRequested = true;
}
bool Application::quitRequested() {
    return State().quitRequested;
}
void Application::ClearQuitRequest() {
    State().quitRequested = false;
}

void Application::OpenURL(const std::string& url) {
    State().openedUrls.push_back(url);
}
const std::vector<std::string>& Application::openedUrls() {
    return State().openedUrls;
}

void Application::Reset() {
    std::lock_guard lock(g_mutex);
    // Assigns in place, so the state object itself stays and every field, including opened URLs
    // and pressed keys, returns to its default.
    State() = AppState{};
}

int Screen::width() {
    return State().screenWidth;
}
int Screen::height() {
    return State().screenHeight;
}
void Screen::SetSize(int width, int height) {
    State().screenWidth = width;
    State().screenHeight = height;
}
Rect Screen::safeArea() {
    const AppState& state = State();
    // Worked out on each call, so the default follows SetSize: 1280 by 720 gives Rect(0, 0, 1280,
    // 720). An area that was set explicitly does not change with the screen size.
    return state.safeArea.value_or(
        Rect(0, 0, static_cast<float>(state.screenWidth), static_cast<float>(state.screenHeight)));
}
void Screen::SetSafeArea(const Rect& area) {
    State().safeArea = area;
}
ScreenOrientation Screen::orientation() {
    return State().orientation;
}
void Screen::SetOrientation(ScreenOrientation o) {
    State().orientation = o;
}
int Screen::sleepTimeout() {
    return State().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
}

FogMode RenderSettings::fogMode() {
    return State().fogMode;
}
void RenderSettings::SetFogMode(FogMode mode) {
    State().fogMode = mode;
}
bool RenderSettings::fog() {
    return State().fog;
}
void RenderSettings::SetFog(bool on) {
    State().fog = on;
}

bool Input::multiTouchEnabled() {
    return State().multiTouch;
}
void Input::SetMultiTouchEnabled(bool on) {
    State().multiTouch = on;
}

bool Input::GetKeyDown(int keyCode) {
    return State().keysDownThisFrame.contains(keyCode);
}
void Input::SetKeyDown(int keyCode) {
    State().keysDownNextFrame.insert(keyCode);
}
void Input::BeginFrame() {
    auto& state = State();
    // Replaces the previous frame's keys, so a press lasts one frame: a key set during frame 5
    // reads true throughout frame 6 and false in frame 7 unless it is set again.
    state.keysDownThisFrame = std::move(state.keysDownNextFrame);
    // A moved-from set has unspecified contents, so it is emptied explicitly before it collects
    // new keys.
    state.keysDownNextFrame.clear();
}

float SystemInfo::batteryLevel() {
    return State().batteryLevel;
}
void SystemInfo::SetBatteryLevel(float level) {
    State().batteryLevel = level;
}
bool SystemInfo::supportsDepthRenderTextures() {
    return State().supportsDepthRenderTextures;
}
void SystemInfo::SetSupportsDepthRenderTextures(bool supported) {
    State().supportsDepthRenderTextures = supported;
}

}  // namespace engine
