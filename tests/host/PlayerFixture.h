/*
 * Builds a player before each test and destroys it afterwards. The log, the application state and
 * the host links are reset on both sides, so those three do not carry over from one test to the
 * next.
 */
#pragma once
// A fixture for tests of host components: a player on temporary application, persistent
// and temporary folders with an empty world, a stepped clock, and clean host state.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "host/core/HostLinks.h"
#include "host/core/Logger.h"
#include "host/core/TickManager.h"
#include "tests/support/TempDir.h"

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        engine::Application::Reset();
        dir.Write("app/settings.json", "{}");
        clock = std::make_shared<engine::SteppedClock>();
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = clock;
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        // A fatal failure here skips the test body, but TearDown still runs; reset on an empty
        // pointer does nothing.
        ASSERT_TRUE(player);
        Core::HostLinks::Get() = {};
        Logger::SetLevel(Logger::LogLevel::DEBUG);
    }

    void TearDown() override {
        player.reset();
        Core::HostLinks::Get() = {};
        engine::Clock::Install(nullptr);
        engine::Application::Reset();
        engine::Log::Reset();
    }

    void Frame(double dt = 1.0 / 30) { player->Step(dt); }

    // Declared first, so destroyed last: the player and the clock are gone before the folder
    // object.
    testing_support::TempDir dir;
    std::shared_ptr<engine::SteppedClock> clock;
    std::unique_ptr<engine::Player> player;
};
