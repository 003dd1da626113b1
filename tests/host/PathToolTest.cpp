/*
 * Checks how the persistent data path is found: the engine's path wins, and only when it is empty
 * is one built from the Android storage bridge. A fake bridge with adjustable answers is installed
 * for this, and its call counter shows when a result is kept and when it is asked for again.
 */
#include "host/core/PathTool.h"

#include "HostFixture.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using CommonComponent::PathTool;
using engine::LogKind;

class CountingStorage : public Core::IAndroidStorage {
public:
    std::string PersistentDataPath() override { return {}; }
    std::string ExternalStorageDirectory() override {
        // Counted before the throw, so failed calls show up in the total as well.
        ++externalCalls;
        if (fail)
            throw std::runtime_error("no bridge");
        return external;
    }
    std::string PackageName() override { return package; }

    std::string external = "/storage/emulated/0";
    std::string package = "com.example.solvane";
    bool fail = false;
    int externalCalls = 0;
};

class PathToolTest : public HostFixture {};

TEST_F(PathToolTest, EnginePathComesFirst) {
    auto storage = std::make_shared<CountingStorage>();
    Core::AndroidStorage::Install(storage);
    EXPECT_EQ(PathTool::GetPersistentDataPath(), persistent());
    EXPECT_EQ(storage->externalCalls, 0);
}

TEST_F(PathToolTest, EmptyEnginePathFallsBackToExternalStorageOnce) {
    UsePersistentPath("");
    auto storage = std::make_shared<CountingStorage>();
    Core::AndroidStorage::Install(storage);
    // Built from the external storage folder, "/Android/data/", the package name and "/files".
    const std::string expected = "/storage/emulated/0/Android/data/com.example.solvane/files";
    EXPECT_EQ(PathTool::GetPersistentDataPath(), expected);
    EXPECT_EQ(PathTool::GetPersistentDataPath(), expected);
    EXPECT_EQ(storage->externalCalls, 1) << "a found path is kept";
    EXPECT_EQ(PathTool::GetPackageName(), "com.example.solvane");
}

TEST_F(PathToolTest, BridgeErrorsAreLoggedAndAnEmptyResultIsAskedAgain) {
    UsePersistentPath("");
    auto storage = std::make_shared<CountingStorage>();
    storage->fail = true;
    Core::AndroidStorage::Install(storage);
    EXPECT_EQ(PathTool::GetPersistentDataPath(), "");
    EXPECT_EQ(PathTool::GetPersistentDataPath(), "");
    // An empty result is not kept, so both calls reach the bridge, and each failure is logged
    // once.
    EXPECT_EQ(storage->externalCalls, 2);
    EXPECT_EQ(Logged(LogKind::Error, "no bridge"), 2u);
}

TEST_F(PathToolTest, NoPackageNameGivesNoPath) {
    UsePersistentPath("");
    auto storage = std::make_shared<CountingStorage>();
    storage->package = "";
    Core::AndroidStorage::Install(storage);
    // With an empty package name the path would contain an empty segment, as in "data//files", so
    // no path is returned at all.
    EXPECT_EQ(PathTool::InternalGetPersistentDataPath(), "");
    EXPECT_EQ(Logged(LogKind::Error, "no package name"), 1u);
}

TEST_F(PathToolTest, WithoutABridgeThereIsNoFallback) {
    UsePersistentPath("");
    EXPECT_EQ(PathTool::GetPersistentDataPath(), "");
    EXPECT_EQ(PathTool::GetPackageName(), "");
    // A missing bridge counts as a normal state and leaves no log entry, unlike a bridge that
    // throws.
    EXPECT_EQ(engine::Log::Captured().size(), 0u);
}

}  // namespace
