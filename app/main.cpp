// solvane-host: runs the host on a packaged application folder.
//
//   solvane-host --app DIR [--frames N] [--fps F] [--persistent DIR] [--temp DIR] [--host URL]
//                [--edition KEY] [--android-native FILE]
//
// Loads the first scene of the application folder and runs frames until the application
// quits or N frames have run. Frames are paced at F frames a second when F is positive,
// otherwise at the application's target frame rate when it has one, otherwise as fast as
// they can run. --host replaces the edition's publisher host (an http or https URL; developer
// editions whose publisher listens on a port chosen at run time). --edition replaces the
// scene's edition key (a number of the edition table). --android-native runs as an Android
// device whose native side is the recording stand-in scripted from FILE (see
// docs/scripting.md); the summary then lists every native call. Exit status: 0 after a normal
// run, 1 when the game refused to start, 2 for bad arguments or an application folder that cannot
// be loaded.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/ScriptedNativeSide.h"
#include "app/TerminalLoadPanel.h"
#include "assets/AssetBindings.h"
#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/ResourcerScriptSource.h"
#include "delivery/AssetsBehaviour.h"
#include "delivery/VersionMgr.h"
#include "effects/MaskedFrameSummary.h"
#include "effects/InterfaceEffects.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/video/VideoPlayer.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"
#include "host/core/HostLinks.h"
#include "host/core/PlatformDataAll.h"
#include "host/script/FolderScriptSource.h"
#include "host/script/LuaConst.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "ui/InterfacePanels.h"
#include "ui/LoadPanelView.h"
#include "ui/ShowFPS.h"
#include "world/Avtar.h"
#include "world/SceneManager.h"
#include "world/SoundManager.h"

namespace {

struct Options {
    std::string app;
    std::string persistent;
    std::string temporary;
    std::string host;
    long frames = -1;  // -1: until the application quits
    double fps = 0;
    std::optional<int> edition;
    std::string androidNative;  // a native-side script: run as an Android device
};

void Usage() {
    std::fprintf(
        stderr,
        "usage: solvane-host --app DIR [--frames N] [--fps F] [--persistent DIR] [--temp DIR] "
        "[--host URL] [--edition KEY] [--android-native FILE]\n");
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<Options> ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string_view(argv[++i]);
        };
        std::optional<std::string_view> v;
        if (arg == "--app" && (v = value())) {
            o.app = *v;
        } else if (arg == "--persistent" && (v = value())) {
            o.persistent = *v;
        } else if (arg == "--temp" && (v = value())) {
            o.temporary = *v;
        } else if (arg == "--host" && (v = value())) {
            if (!v->starts_with("http://") && !v->starts_with("https://"))
                return std::nullopt;
            o.host = *v;
            if (o.host.back() != '/')
                o.host += '/';
        } else if (arg == "--frames" && (v = value())) {
            if (!ParseNumber(*v, o.frames) || o.frames < 0)
                return std::nullopt;
        } else if (arg == "--edition" && (v = value())) {
            int key = 0;
            if (!ParseNumber(*v, key) || !PlatformDataAll::Find(static_cast<PlatformDataEnum>(key)))
                return std::nullopt;
            o.edition = key;
        } else if (arg == "--android-native" && (v = value())) {
            o.androidNative = *v;
        } else if (arg == "--fps" && (v = value())) {
            if (!ParseNumber(*v, o.fps) || o.fps < 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (o.app.empty())
        return std::nullopt;
    return o;
}

// The player's persistent and temporary folders default to folders beside the
// application folder's name under the user's cache, never inside the application.
std::string DefaultFolder(const std::string& app, const char* kind) {
    namespace fs = std::filesystem;
    const char* home = std::getenv("XDG_CACHE_HOME");
    fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
    std::string name = fs::weakly_canonical(fs::path(app)).filename().string();
    if (name.empty())
        name = "app";
    return (base / "solvane-host" / name / kind).string();
}

// The start-up front end: its loading panel (echoed to the terminal), and what it calls in the
// world and platform code.
void InstallFrontEnd() {
    AssetsBehaviour::Install();
    TerminalLoadPanel::Install(&LoadPanelView::Open, stdout);
    auto& links = AssetsBehaviour::links();
    links.loadLevel = [](const std::string& name) {
        Solvane::Scene::SceneManager::LoadLevel(name);
    };
    links.updateApp = [](const std::string& url) {
        if (SDKHelper* bridge = SDKHelper::instance())
            bridge->UpdateApp(url);
    };
    Core::VersionMgr::links().subChannelId = [] {
        SDKHelper* bridge = SDKHelper::instance();
        SDKParent* sdk = bridge ? bridge->sdkParent() : nullptr;
        return sdk ? sdk->GetSubChannelId() : 0;
    };
}

// The video players' loop points: the first one raised, with the packaged root shortened.
void PrintVideoSummary() {
    const auto& loops = engine::VideoPlayer::loopPoints();
    if (loops.empty()) {
        std::printf("  video:          no loop point reached\n");
        return;
    }
    std::string url = loops.front().url;
    const std::string data = engine::Application::dataPath();
    if (!data.empty() && url.rfind(data, 0) == 0)
        url = "<app>" + url.substr(data.size());
    std::printf(
        "  video:          loop point of %s on '%s' at frame %d, %zu listener(s); %zu in all\n",
        url.c_str(), loops.front().objectName.c_str(), loops.front().frame, loops.front().handlers,
        loops.size());
}

// What the run went through, printed at its end.
void PrintSummary(long frames, long startedAtFrame) {
    const auto& record = TerminalLoadPanel::record();
    std::string road;
    for (auto state : record.states) {
        if (!road.empty())
            road += " > ";
        road += TerminalLoadPanel::StateName(state);
    }
    const Core::VersionMgr& versions = Core::VersionMgr::instance();
    std::printf("solvane-host: summary\n");
    std::printf("  start-up road:  %s\n", road.empty() ? "(no loading panel)" : road.c_str());
    std::printf("  content:        version %d (shown %s), %zu bundle(s) from updates\n",
                versions.localUpdateVer(), versions.GetShowVersion().c_str(),
                versions.updatedBundles().size());
    if (startedAtFrame >= 0)
        std::printf("  game started:   frame %ld\n", startedAtFrame);
    else
        std::printf("  game started:   no\n");
    std::printf("  frames run:     %ld\n", frames);
    // The log panel saves the error log here each time it opens.
    std::error_code ec;
    const auto logBytes = std::filesystem::file_size(
        std::filesystem::path(engine::Application::persistentDataPath() + "/log.txt"), ec);
    if (ec)
        std::printf("  log panel:      /log.txt not written\n");
    else
        std::printf("  log panel:      /log.txt %ju bytes\n",
                    static_cast<std::uintmax_t>(logBytes));
    // The frame-rate overlay, when the content placed one.
    if (auto average = ShowFPS::lastMeasuredAverage())
        std::printf("  frame rate:     ShowFPS average %s fps\n",
                    ShowFPS::TwoDecimals(*average).c_str());
    else
        std::printf("  frame rate:     no ShowFPS measurement\n");
    // The newest frame the interface guide mask drew over.
    if (const std::string& masked = MaskedFrameSummary::text(); !masked.empty())
        std::printf("  guide mask:     %s\n", masked.c_str());
    else
        std::printf("  guide mask:     no masked frame\n");
    PrintVideoSummary();
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    auto options = ParseArgs(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    engine::Log::SetStderrSink(true);
    engine::Log::SetMainThread(std::this_thread::get_id());

    engine::PlayerOptions playerOptions;
    playerOptions.applicationFolder =
        std::filesystem::absolute(options->app).lexically_normal().string();
    if (!playerOptions.applicationFolder.empty() && playerOptions.applicationFolder.back() == '/')
        playerOptions.applicationFolder.pop_back();
    playerOptions.persistentFolder = options->persistent.empty()
                                         ? DefaultFolder(options->app, "persistent")
                                         : options->persistent;
    playerOptions.temporaryFolder =
        options->temporary.empty() ? DefaultFolder(options->app, "temp") : options->temporary;
    std::error_code ec;
    std::filesystem::create_directories(playerOptions.persistentFolder, ec);
    std::filesystem::create_directories(playerOptions.temporaryFolder, ec);

    // The settings component hands its asset switches and the edition's URLs over when it
    // wakes in the first scene.
    GameConfig::publisherHostOverride = options->host;
    if (options->edition)
        GameConfig::platformTagOverride = static_cast<PlatformDataEnum>(*options->edition);
    std::shared_ptr<engine::FakeNativeSide> native;
    if (!options->androidNative.empty()) {
        native = InstallScriptedNativeSide(options->androidNative);
        if (!native)
            return 2;
        playerOptions.platform = engine::RuntimePlatform::Android;
    }
    AssetConst::InstallLinks();
    Core::AssetMgr::InstallLinks();
    Core::VersionMgr::InstallLinks();
    Core::HostLinks::Get().clearCache = [] { Core::VersionMgr::instance().ClearCache(); };
    Solvane::Asset::SoundManager::InstallLinks();
    Avtar::InstallLinks();
    Core::AssetBindings::Install();
    InstallFrontEnd();
    InterfacePanels::Install();
    InterfaceEffects::Install();
    auto player = engine::Player::Create(playerOptions);
    if (!player) {
        std::fprintf(stderr, "solvane-host: cannot load the application folder %s\n",
                     options->app.c_str());
        return 2;
    }
    // Scripts come from the script and config bundles through the asset facade; with the
    // bundle source off (local assets), from the application folder's "Lua".
    Core::IScriptSource::Install(std::make_shared<Core::ResourcerScriptSource>(
        std::make_shared<Core::FolderScriptSource>(LuaConst::luaDir())));

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool refused = false;
    long frame = 0;
    long startedAtFrame = -1;
    while (!player->hasQuit() && (options->frames < 0 || frame < options->frames)) {
        double fps = options->fps > 0 ? options->fps : engine::Application::targetFrameRate();
        if (fps > 0)
            std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / fps));
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        player->Step(dt);
        MaskedFrameSummary::Observe();
        ++frame;
        if (startedAtFrame < 0 && Engine::instance() && Engine::instance()->enabled())
            startedAtFrame = frame;
        if (auto* config = GameConfig::instance(); config && !config->startAllowed())
            refused = true;
    }
    if (!player->hasQuit())
        player->QuitNow();
    PrintSummary(frame, startedAtFrame);
    if (native)
        PrintNativeCallLog(*native);
    return refused ? 1 : 0;
}
