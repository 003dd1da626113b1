#pragma once
// Application and platform: the platform kind, the folders every path is rooted in, the
// screen, and the settings the host only records (frame rate, fog, touch, sleep, quit,
// opened URLs). One process-wide state, reset by tests.

#include <string>
#include <vector>

#include "engine/Rect.h"

namespace engine {

// Numbers as the platform reports them; 13 is this stand-in's Linux desktop player.
enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
};

enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown };
enum class NetworkReachability { NotReachable = 0, ViaCarrier = 1, ViaLocalArea = 2 };
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

inline constexpr int kSleepNever = -1;

struct ApplicationFolders {
    std::string dataPath;        // the application folder
    std::string persistentPath;  // may be empty
    std::string temporaryPath;
};

class Application {
public:
    // Folders and platform.
    static void Configure(const ApplicationFolders& folders);
    static const std::string& dataPath();
    static const std::string& persistentDataPath();
    static std::string streamingAssetsPath();  // dataPath + "/StreamingAssets"
    static const std::string& temporaryCachePath();

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool isEditor();
    static bool isMobilePlatform();
    static bool isPlaying();
    static void SetPlaying(bool playing);
    static bool isDebugBuild();
    static void SetDebugBuild(bool debug);

    // Maps the packaged-content URL and path forms onto the packaged-content folder;
    // anything else comes back unchanged.
    static std::string ResolvePackagedPath(const std::string& pathOrUrl);

    // Recorded settings.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Quit: recorded now, carried out by the player at the end of the frame.
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();

    // Opening a URL is recorded only.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();

    // Back to defaults; keeps nothing from earlier tests.
    static void Reset();
};

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // The part of the screen free of notches and rounded corners, in pixels; the whole screen
    // until a device (or a test) sets one.
    static Rect safeArea();
    static void SetSafeArea(const Rect& area);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
};

class RenderSettings {
public:
    static FogMode fogMode();
    static void SetFogMode(FogMode mode);
    static bool fog();
    static void SetFog(bool on);
};

// Key codes the host asks about.
namespace KeyCode {
inline constexpr int Escape = 27;  // the back key on Android
}

class Input {
public:
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);

    // True when the key went down in the current frame.
    static bool GetKeyDown(int keyCode);
    // Tests: the key goes down in the next frame (and only in that one).
    static void SetKeyDown(int keyCode);
    // The player, as a frame begins: the keys set for this frame become the frame's.
    static void BeginFrame();
};

class SystemInfo {
public:
    // 0 to 1; -1 when the platform does not know.
    static float batteryLevel();
    static void SetBatteryLevel(float level);
    // Whether the device can render depth into textures; true unless a test says otherwise.
    static bool supportsDepthRenderTextures();
    static void SetSupportsDepthRenderTextures(bool supported);
};

}  // namespace engine
