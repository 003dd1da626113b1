/*
 * Gives each test its own folder tree and a player it steps by hand, then lets it read what
 * happened. A test may first write scenes or a settings file, then calls Start, which fills in
 * what is absent and creates the player. SetUp does not start it, so a test or derived fixture
 * must do so before using player. Results are read from the captured log and from Trace.
 */
#pragma once
// A player on a temporary application folder with a stepped clock, and the lifecycle trace.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/LifecycleRecorder.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "tests/support/TempDir.h"

namespace engine_testing {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::ClearCapture(); }

    // Writes the settings file (unless it exists) and starts the player.
    engine::Player& Start(const std::string& settings = "{}") {
        // A settings file the test wrote earlier wins, and the settings argument is then ignored.
        if (!std::filesystem::exists(dir / "app" / "settings.json"))
            dir.Write("app/settings.json", settings);
        std::filesystem::create_directories(dir / "persistent");
        std::filesystem::create_directories(dir / "temp");
        engine::PlayerOptions options;
        options.applicationFolder = (dir / "app").string();
        options.persistentFolder = (dir / "persistent").string();
        options.temporaryFolder = (dir / "temp").string();
        options.clock = clock;
        options.recordLifecycle = true;
        player = engine::Player::Create(options);
        // Start answers a reference, so without a player it has nothing to return and ends the
        // test by throwing.
        if (!player)
            throw std::runtime_error("the player did not start");
        return *player;
    }

    void WriteScene(const std::string& name, const std::string& json) {
        dir.Write("app/Scenes/" + name + ".json", json);
    }

    // "object.Callback" per recorded callback, per-frame ones only when asked.
    static std::vector<std::string> Trace(bool includePerFrame = false) {
        std::vector<std::string> lines;
        for (const auto& e : engine::LifecycleRecorder::events()) {
            bool perFrame = e.callback == "FixedUpdate" || e.callback == "Update" ||
                            e.callback == "LateUpdate" || e.callback == "OnGUI";
            if (includePerFrame || !perFrame)
                lines.push_back(e.objectName + "." + e.callback);
        }
        return lines;
    }
    static void ClearTrace() { engine::LifecycleRecorder::Clear(); }

    testing_support::TempDir dir;
    std::shared_ptr<engine::SteppedClock> clock = std::make_shared<engine::SteppedClock>();
    // Declared last and so destroyed first, while the clock and the folder still exist.
    std::unique_ptr<engine::Player> player;
};

using Lines = std::vector<std::string>;

}  // namespace engine_testing
