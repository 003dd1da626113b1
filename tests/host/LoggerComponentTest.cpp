/*
 * Wakes the logger as a component on a game object and runs one frame, checking that waking
 * triggers the size check on the log files and that the frame writes captured entries to disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/Logger.h"
#include "tests/host/PlayerFixture.h"

namespace {

using LoggerComponentTest = PlayerFixture;

TEST_F(LoggerComponentTest, WakeRunsTheSizeCheckAndTheDrawingPassWritesWaitingEntries) {
    namespace fs = std::filesystem;
    const fs::path logDir = fs::path(engine::Application::persistentDataPath()) / "log";
    fs::create_directories(logDir);
    std::ofstream(logDir / "Error") << std::string(Logger::kMaxLogFileBytes + 1, 'x');
    // Without this reset an earlier test in the same process could have used up the check, and the
    // oversized file would survive the wake.
    Logger::ResetInitLogForTests();  // the check runs once per process

    engine::GameObject::Create("Logger")->AddComponent<Logger>();
    EXPECT_FALSE(fs::exists(logDir / "Error")) << "an oversized file goes when the component wakes";

    Logger::Capture("disk full", "at Save", engine::LogKind::Error);
    Logger::Capture("plain", "", engine::LogKind::Log);  // not a written kind
    // Capture only queues the entry, so the Error file does not exist again until this frame runs.
    Frame();
    std::ifstream in(logDir / "Error");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\ndisk full\nat Save"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(logDir / "Log"));
    EXPECT_EQ(Logger::PendingCount(), 0u);
}

}  // namespace
