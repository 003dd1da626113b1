#pragma once
// A fixture for host-core tests: a fresh engine log capture, application folders in a
// temporary folder (the persistent folder exists), no Android storage, the debug level,
// and the system clock restored afterwards.

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "host/core/AndroidStorage.h"
#include "host/core/Logger.h"
#include "host/core/PathTool.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        engine::Application::Reset();
        std::filesystem::create_directories(dir.path() / "persistent");
        UsePersistentPath(persistent());
        Core::AndroidStorage::Install(nullptr);
        levelBefore_ = Logger::level();
        Logger::SetLevel(Logger::LogLevel::DEBUG);
    }

    void TearDown() override {
        engine::Clock::Install(nullptr);
        Core::AndroidStorage::Install(nullptr);
        engine::Application::Reset();
        CommonComponent::PathTool::Reset();
        engine::Log::Reset();
        Logger::SetLevel(levelBefore_);  // tests of other fixtures log at the level they found
    }

    void UsePersistentPath(const std::string& path) {
        engine::Application::Configure({dir.str() + "/data", path, dir.str() + "/temporary"});
        CommonComponent::PathTool::Reset();
    }

    std::string persistent() const { return dir.str() + "/persistent"; }

    static std::size_t Logged(engine::LogKind kind, std::string_view fragment) {
        return engine::Log::CountCaptured(kind, fragment);
    }

    testing_support::TempDir dir;

private:
    Logger::LogLevel levelBefore_ = Logger::LogLevel::DEBUG;
};
