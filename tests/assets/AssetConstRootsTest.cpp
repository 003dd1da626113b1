/*
 * Checks the path roots, the layer mask and the edition switches that AssetConst holds as state
 * shared by the whole process. Each root test changes an input first, such as the application
 * folders or the platform, and then resets the constants, so that the values read afterwards come
 * from the new input. The switch tests go through the settings component's wake or hand over a
 * switch set directly. Because this state outlives a test, the fixture resets it both before and
 * after each one.
 */
#include "assets/AssetConst.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/Application.h"
#include "engine/LayerMask.h"
#include "host/core/GameConfig.h"
#include "host/core/HostLinks.h"
#include "tests/host/PlayerFixture.h"

namespace {

using engine::Application;
using engine::LogKind;
using engine::RuntimePlatform;

// Application folders of a player in a temporary folder; the asset constants are made
// afresh for each test.
class AssetConstRootsTest : public PlayerFixture {
protected:
    // The base fixture comes first because it sets up the temporary player; resetting earlier
    // would leave constants made from whatever folders were in force before.
    void SetUp() override {
        PlayerFixture::SetUp();
        AssetConst::Reset();
    }
    // Layer names are shared state as well: a name given to layer 9 in one test would otherwise
    // change the mask seen by the next.
    void TearDown() override {
        AssetConst::Reset();
        engine::LayerMask::ResetNames();
        PlayerFixture::TearDown();
    }

    // The reset has to follow Configure, since roots that were already made would keep the old
    // folders. The temporary path stays inside the fixture's own folder.
    void UseFolders(const std::string& data, const std::string& persistent) {
        Application::Configure({data, persistent, dir.str() + "/temp"});
        AssetConst::Reset();
    }

    // A settings component made and woken with the given fields.
    template <class Setup>
    GameConfig* WakeConfig(Setup setup) {
        auto* go = engine::GameObject::Create("Config");
        // The object is inactive while the component is added, so its wake waits until setup has
        // filled the fields; activating it below then runs the wake with those values.
        go->SetActive(false);
        auto* config = go->AddComponent<GameConfig>();
        setup(*config);
        go->SetActive(true);
        return config;
    }
};

TEST_F(AssetConstRootsTest, RootsAreBuiltOnTheApplicationFolders) {
    UseFolders("/games/app/data", "/games/files");
    EXPECT_EQ(AssetConst::localCacheURI(), "/games/files/assets/");
    EXPECT_EQ(AssetConst::www_localCacheURI(), "file:///games/files/assets/");
    EXPECT_EQ(AssetConst::localStreamURI(), "/games/app/data!assets/and/");
    EXPECT_EQ(AssetConst::www_localStreamURI(), "/games/app/data/StreamingAssets/and/");
    // This root hangs off the parent of the data folder: "/games/app/data" loses its last part and
    // gains "/Bundle/and/".
    EXPECT_EQ(AssetConst::bundleDir(), "/games/app/Bundle/and/");
    EXPECT_EQ(AssetConst::appSplitFileDir(), "/games/app/data/app_file_dir/");
    // The in-package form reaches the packaged copy's folder.
    EXPECT_EQ(Application::ResolvePackagedPath(AssetConst::localStreamURI() + "lua/lua.bundle"),
              "/games/app/data/StreamingAssets/and/lua/lua.bundle");
}

TEST_F(AssetConstRootsTest, OnAnIPhoneThePackagedRootIsAPlainFilePath) {
    // The platform is set before UseFolders because the reset inside it makes the roots, and their
    // form depends on the platform.
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    UseFolders("/var/app", "/var/docs");
    EXPECT_EQ(AssetConst::localStreamURI(), "/var/app/StreamingAssets/and/");
    EXPECT_EQ(AssetConst::www_localStreamURI(), AssetConst::localStreamURI());
}

TEST_F(AssetConstRootsTest, AnEmptyPersistentPathGivesNoCacheRootsNotTheFileSystemRoot) {
    // Appending "/assets/" to an empty path would give "/assets/", a folder at the top of the file
    // system, so the cache roots stay empty instead.
    UseFolders("/games/app", "");
    EXPECT_EQ(AssetConst::localCacheURI(), "");
    EXPECT_EQ(AssetConst::www_localCacheURI(), "");
    // Two roots were read above but one error is expected, so the refusal is not logged per read.
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "local cache roots stay empty"), 1u);
    EXPECT_EQ(AssetConst::BundleFile(AssetConst::localCacheURI(), "lua/lua"), std::nullopt);
    EXPECT_EQ(AssetConst::localStreamURI(), "/games/app!assets/and/") << "the others are made";
}

TEST_F(AssetConstRootsTest, ThePlatformBridgeMovesTheLocalCache) {
    UseFolders("/games/app", "");
    EXPECT_FALSE(AssetConst::MoveLocalCache(""));
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "cannot move onto an empty"), 1u);
    EXPECT_EQ(AssetConst::localCacheURI(), "");
    ASSERT_TRUE(AssetConst::MoveLocalCache("/sdcard/files"));
    EXPECT_EQ(AssetConst::localCacheURI(), "/sdcard/files/assets/");
    EXPECT_EQ(AssetConst::www_localCacheURI(), "file:///sdcard/files/assets/");
    EXPECT_FALSE(AssetConst::MoveLocalCache(""));
    EXPECT_EQ(AssetConst::localCacheURI(), "/sdcard/files/assets/") << "a refusal keeps them";
}

TEST_F(AssetConstRootsTest, PhyLayerIsTheMaskOfTheNamedLayer) {
    // The mask is 1 << 9 = 512; the reset makes the constant look the layer name up again.
    engine::LayerMask::SetLayerName(9, "Phy");
    AssetConst::Reset();
    EXPECT_EQ(AssetConst::PHY_LAYER(), 1 << 9);
    engine::LayerMask::ResetNames();
    AssetConst::Reset();
    // Shifting 1 by 31 sets the sign bit, which read as a signed 32-bit number is -2147483648.
    EXPECT_EQ(AssetConst::PHY_LAYER(), std::numeric_limits<std::int32_t>::min())
        << "no such layer: index -1, shift count 31";
}

TEST_F(AssetConstRootsTest, SwitchesStartAsAnOrdinaryEditionWithSplitPackages) {
    EXPECT_TRUE(AssetConst::appSplit());
    EXPECT_TRUE(AssetConst::app_stream_lz4());
    EXPECT_FALSE(AssetConst::IOS_Assets_ChangeSize());
    EXPECT_FALSE(AssetConst::IOS_Assets_ChangeName());
    EXPECT_FALSE(AssetConst::IOS_Assets_UseXXtea());
    EXPECT_FALSE(AssetConst::IOS_Assets_MaJiaBao());
    EXPECT_EQ(AssetConst::XXTeaKeyStr(), "");
}

TEST_F(AssetConstRootsTest, TheSettingsComponentsWakeSetsTheSwitches) {
    // The key file has to be in place and the links installed before the component wakes, because
    // the wake is what carries the key and the switches over to AssetConst.
    dir.Write("app/edition.json", R"({"xxTeaKeyStr": "variant-key-77"})");
    AssetConst::InstallLinks();
    WakeConfig([](GameConfig& c) {
        c.uasAppSplit = false;
        c.isMaJiaBao = true;
    });
    EXPECT_FALSE(AssetConst::appSplit());
    EXPECT_TRUE(AssetConst::app_stream_lz4());
    // The single isMaJiaBao field turns on all four of these switches, while the lz4 switch above
    // keeps its starting value.
    EXPECT_TRUE(AssetConst::IOS_Assets_ChangeSize());
    EXPECT_TRUE(AssetConst::IOS_Assets_ChangeName());
    EXPECT_TRUE(AssetConst::IOS_Assets_UseXXtea());
    EXPECT_TRUE(AssetConst::IOS_Assets_MaJiaBao());
    EXPECT_EQ(AssetConst::XXTeaKeyStr(), "variant-key-77");
    // The key must not appear in the captured log; searching for its first part also finds a line
    // that printed it cut short.
    for (const auto& m : engine::Log::Captured())
        EXPECT_EQ(m.text.find("variant-key"), std::string::npos) << m.text;
}

TEST_F(AssetConstRootsTest, AnOrdinaryEditionKeepsItsSwitchesOff) {
    AssetConst::InstallLinks();
    WakeConfig([](GameConfig& c) {
        c.uasAppSplit = true;
        c.isMaJiaBao = false;
    });
    EXPECT_TRUE(AssetConst::appSplit());
    EXPECT_TRUE(AssetConst::app_stream_lz4());
    EXPECT_FALSE(AssetConst::IOS_Assets_MaJiaBao());
    EXPECT_FALSE(AssetConst::IOS_Assets_UseXXtea());
    // A key file was not written here, and that counts as an error just for a variant edition.
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "no variant key"), 0u);
}

TEST_F(AssetConstRootsTest, ACipherVariantEditionWithoutAKeyIsAnError) {
    // The set goes straight to ApplySwitches with no key assigned. The error does not stop the
    // switches from being applied, as the first check below shows.
    Core::AssetSwitches switches;
    switches.changeSize = switches.changeName = switches.xorBody = switches.cipherVariant = true;
    AssetConst::ApplySwitches(switches);
    EXPECT_TRUE(AssetConst::IOS_Assets_MaJiaBao());
    EXPECT_EQ(engine::Log::CountCaptured(LogKind::Error, "has no variant key"), 1u);
}

}  // namespace
