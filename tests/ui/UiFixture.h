/*
 * Gives each interface test a fresh player on its own temporary folder tree and wipes the
 * process-wide state around it. SetUp resets the engine statics, writes the settings file, creates
 * the player and then resets asset loading; TearDown clears asset loading while the player still
 * exists, and only then drops the player and the statics. In between, a test copies packed bundles
 * into the packaged folder, adds cameras and advances time with Frame on a stepped clock. Results
 * are read back from the captured log and the asset manager's counts.
 */
#pragma once
// A player on temporary folders for the interface extensions: asset loading reset around each
// test with the bundle switch on, the packed loading-panel bundle (tests/ui/fixtures, packed at
// build time) installable into the packaged copy, a 2D interface camera on request, and the
// pointer and the single-instance statics cleared.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/ISplitGate.h"
#include "assets/IUpdateQuery.h"
#include "assets/IVariantBundleReader.h"
#include "assets/Resourcer.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Pointer.h"
#include "engine/render/Camera.h"
#include "host/core/HostLinks.h"
#include "host/core/Logger.h"
#include "tests/support/TempDir.h"

namespace ui_testing {

// UI_FIXTURE_BUNDLES must be defined by the build as a string literal, since it is joined to the
// path by literal concatenation.
inline constexpr const char* kPanelBundle = UI_FIXTURE_BUNDLES "/main/ui_loadpanel.bundle";
inline constexpr const char* kBarePanelBundle = UI_FIXTURE_BUNDLES "/bare/main/ui_loadpanel.bundle";
inline constexpr const char* kStartUpBundle = UI_FIXTURE_BUNDLES "/startup.bundle";
inline constexpr const char* kAlertBundle = UI_FIXTURE_BUNDLES "/gui_alert_ok.bundle";
inline constexpr const char* kBoxBundle = UI_FIXTURE_BUNDLES "/gui/uiutil_box.bundle";
inline constexpr const char* kIconBundle = UI_FIXTURE_BUNDLES "/texture/uiutil_icon.bundle";

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        engine::Application::Reset();
        engine::Pointer::Reset();
        // This is inside the application folder passed below, so it has to be on disk before the
        // player is created.
        dir.Write("app/settings.json", R"({"layers": {"0": "Default", "8": "UI"}})");
        clock = std::make_shared<engine::SteppedClock>();
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = clock;
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        // A fatal failure here leaves SetUp and skips the test body, so Frame is not reached with
        // a null player; TearDown still runs and copes with one.
        ASSERT_TRUE(player);
        Core::HostLinks::Get() = {};
        Logger::SetLevel(Logger::LogLevel::DEBUG);
        AssetConst::Reset();
        ResetAssetLoading();
    }

    void TearDown() override {
        ResetAssetLoading();
        AssetConst::Reset();
        player.reset();
        Core::HostLinks::Get() = {};
        engine::Clock::Install(nullptr);
        engine::Pointer::Reset();
        engine::Application::Reset();
        engine::Log::Reset();
    }

    // Called from both SetUp and TearDown, so a query, gate or reader installed by one test cannot
    // reach the next.
    static void ResetAssetLoading() {
        Core::AssetMgr::instance().Clear();
        Core::AssetMgr::useUpdate = true;
        Core::IUpdateQuery::Install(nullptr);
        Core::ISplitGate::Install(nullptr);
        Core::IVariantBundleReader::Install(nullptr);
        Core::Utilities::Resourcer::ClearCacheAll();
    }

    void Frame(double dt = 1.0 / 30) { player->Step(dt); }

    // The packed loading panel as the packaged bundle of "MAIN/UI_LoadPanel".
    void InstallPanelBundle(const char* packed = kPanelBundle) {
        auto target = dir / "app/StreamingAssets/and/main/ui_loadpanel.bundle";
        std::filesystem::create_directories(target.parent_path());
        // Without overwrite_existing a second install in one test, such as the bare panel over the
        // full one, would throw because the target exists.
        std::filesystem::copy_file(packed, target,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A camera object with a tag; enabled unless asked otherwise.
    static engine::Camera* AddCamera(const std::string& name, const std::string& tag,
                                     bool enabled = true) {
        auto* go = engine::GameObject::Create(name);
        go->SetTag(tag);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->SetEnabled(enabled);
        return camera;
    }

    static std::size_t Errors(std::string_view fragment) {
        return engine::Log::CountCaptured(engine::LogKind::Error, fragment);
    }
    static std::int32_t Cite(std::string_view path) {
        return Core::AssetMgr::instance().CiteOf(path);
    }

    // Declared first and so destroyed last: the folder object outlives the clock and the player.
    testing_support::TempDir dir;
    std::shared_ptr<engine::SteppedClock> clock;
    std::unique_ptr<engine::Player> player;
};

}  // namespace ui_testing
