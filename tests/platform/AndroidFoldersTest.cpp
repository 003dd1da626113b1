// The Android bridge's persistent folders under a temporary device root: candidates in their
// order, a refused internal folder, the card taken, and the local cache moved onto the first
// folder when the engine has no persistent path. Tests run as root, so a folder is refused by
// a file standing where it would be, not by permissions.

#include "tests/platform/AndroidBridgeFixture.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Checks which folders the Android bridge accepts for persistent data, with real directories under
// deviceRoot standing for the device. Folder makes a directory the bridge can build on, and
// Blocker puts a plain file where a folder would have to be. The bridge is queried through static
// functions, so the first two tests lay out the tree, call ResetForTests and only then ask for
// paths. The last test starts an edition instead and follows the chosen folder into the asset
// cache addresses and the host core's storage.
class AndroidFoldersTest : public AndroidBridgeTest {
protected:
    std::string Device(const std::string& relative) const { return deviceRoot + "/" + relative; }
    void Folder(const std::string& relative) const { fs::create_directories(Device(relative)); }
    // Writes through dir with the prefix device/, so it reaches the same tree as Device only while
    // deviceRoot is the device folder under dir.
    void Blocker(const std::string& relative) const { dir.Write("device/" + relative, "x"); }
    std::string Internal() const {
        return std::string("storage/emulated/0/Android/data/") + kPackage + "/files";
    }
};

TEST_F(AndroidFoldersTest, CandidatesInOrderWithRefusedOnesLeftOut) {
    struct Case {
        const char* why;
        // The folders are parents that exist beforehand: the first case makes storage, yet the
        // result holds storage/sdcard0, which the table never creates.
        std::vector<std::string> folders, blockers;
        std::vector<std::string> expected;  // under the device root; "ENGINE" the engine's
    };
    const std::string pkg = kPackage;
    // The third case names no plain storage folder, but making storage/emulated/0/... creates
    // storage on the way, so storage/sdcard0 is still expected after the data/data folder.
    const Case cases[] = {
        {"internal and the first card",
         {"storage/emulated/0/Android/data/" + pkg, "storage"},
         {},
         {Internal(), "storage/sdcard0", "ENGINE"}},
        {"internal refused, card taken",
         {"storage/emulated/0/Android/data/" + pkg, "storage"},
         {Internal()},
         {"storage/sdcard0", "ENGINE"}},
        {"internal refused, the second internal taken",
         {"storage/emulated/0/Android/data/" + pkg, "data/data/" + pkg},
         {Internal()},
         {"data/data/" + pkg + "/files", "storage/sdcard0", "ENGINE"}},
        {"first card refused, the second taken",
         {"storage"},
         {"storage/sdcard0"},
         {"storage/sdcard1", "ENGINE"}},
        {"only the mount point", {"mnt"}, {}, {"mnt/sdcard", "ENGINE"}},
        {"nothing on the device", {}, {}, {"ENGINE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from an empty tree; a file left at storage/sdcard0 by the fourth case
        // would otherwise stand in the way of later ones.
        fs::remove_all(deviceRoot);
        fs::create_directories(deviceRoot);
        // Comes after the wipe and before the first query, so a list found for the previous case
        // is not compared with the new tree.
        AndriodSDKParent::ResetForTests();
        for (const auto& f : c.folders)
            Folder(f);
        for (const auto& b : c.blockers)
            Blocker(b);
        // ENGINE is resolved at run time, so the table follows whatever path the fixture
        // configured. It ends each row, which also keeps expected.front() valid.
        std::vector<std::string> expected;
        for (const auto& e : c.expected)
            expected.push_back(e == "ENGINE" ? engine::Application::persistentDataPath()
                                             : Device(e));
        EXPECT_EQ(AndriodSDKParent::persistentDataPaths(), expected);
        EXPECT_EQ(AndriodSDKParent::persistentDataPath(), expected.front());
    }
    // Three rows have a blocker (the second, third and fourth), so at least three refusals are
    // logged over the whole loop.
    EXPECT_GE(
        engine::Log::CountCaptured(engine::LogKind::Warning, "persistent data path not writable: "),
        3u);
}

TEST_F(AndroidFoldersTest, PersistentFilesAreLookedUpUnderTheCandidates) {
    Folder("storage");
    Folder(std::string("storage/emulated/0/Android/data/") + kPackage);
    AndriodSDKParent::ResetForTests();
    // The three are the internal folder, storage/sdcard0 and the engine's own path; the lookups
    // below run over this list.
    ASSERT_EQ(AndriodSDKParent::persistentDataPaths().size(), 3u);
    dir.Write("device/storage/sdcard0/saves/slot1.dat", "s");
    // The file lies under the second candidate, so a hit shows the lookup going past the first.
    EXPECT_EQ(AndriodSDKParent::GetPersistentFile("saves/slot1.dat"),
              Device("storage/sdcard0/saves/slot1.dat"));
    EXPECT_EQ(AndriodSDKParent::GetPersistentFile(""), std::nullopt);
    EXPECT_EQ(AndriodSDKParent::GetPersistentFile("saves/none.dat"), std::nullopt);
    // Joined to storage/sdcard0 this path would land on the file written above, so the empty
    // result comes from refusing the climb, not from a missing file.
    EXPECT_EQ(AndriodSDKParent::GetPersistentFile("../sdcard0/saves/slot1.dat"), std::nullopt);
    EXPECT_EQ(AndriodSDKParent::GetPersistentFile("/etc/passwd"), std::nullopt);
    EXPECT_FALSE(AndriodSDKParent::FileExists(Device("missing"), "saves/slot1.dat"));
    EXPECT_TRUE(AndriodSDKParent::FileExists(Device("storage/sdcard0"), "saves/slot1.dat"));
    EXPECT_EQ(AndriodSDKParent::bundleName(), kPackage);
    EXPECT_EQ(CallsOf("getPackageName").size(), 1u);  // asked once
}

TEST_F(AndroidFoldersTest, WithoutAnEnginePersistentPathTheCacheMovesToTheFirstFolder) {
    Folder("storage");
    // The empty second value leaves the engine without a persistent path. It must be set before
    // StartEdition, which settles where the cache goes.
    engine::Application::Configure({dir.str() + "/app", "", dir.str() + "/temp"});
    StartEdition(PlatformDataEnum::Orvik_Local);
    EXPECT_EQ(AssetConst::localCacheURI(), Device("storage/sdcard0") + "/assets/");
    EXPECT_EQ(AssetConst::www_localCacheURI(), "file://" + Device("storage/sdcard0") + "/assets/");
    ASSERT_NE(Core::AndroidStorage::Current(), nullptr);  // the bridge serves the host core
    EXPECT_EQ(Core::AndroidStorage::Current()->PersistentDataPath(), Device("storage/sdcard0"));
    EXPECT_EQ(Core::AndroidStorage::Current()->PackageName(), kPackage);
}

}  // namespace
