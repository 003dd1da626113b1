// Bundles delivered by the update chain load through the asset cache from the update cache,
// ahead of the packaged copy.

#include "assets/AssetMgr.h"
#include "engine/TextAsset.h"
#include "tests/delivery/VersionMgrFixture.h"
#include "tools/pack/BundlePacker.h"

namespace {

class VersionMgrAssetTest : public VersionMgrFixture {
protected:
    // The asset manager, the installed query and the useUpdate switch are global and outlive the
    // test. They are released before the base fixture goes down, because the query points at the
    // machine without owning it.
    void TearDown() override {
        Core::AssetMgr::instance().Clear();
        Core::IUpdateQuery::Install(nullptr);
        Core::AssetMgr::useUpdate = false;
        VersionMgrFixture::TearDown();
    }

    // A bundle of the asset path whose main asset is a text, written to the file.
    void PackText(const std::string& assetPath, const std::string& text,
                  const std::filesystem::path& output) {
        // The counter gives each call its own source folder, so packing roles/a twice with
        // different texts does not mix the two.
        const std::string source = "bundles/" + std::to_string(count_++);
        const std::string name = assetPath.substr(assetPath.rfind('/') + 1);
        dir.Write(source + "/bundle.json", R"({"name": ")" + assetPath + R"("})");
        dir.Write(source + "/" + name + ".txt", text);
        std::filesystem::create_directories(output.parent_path());
        Solvane::Pack::PackReport report;
        ASSERT_TRUE(Solvane::Pack::PackBundle(dir / source, output, report));
    }

    int count_ = 0;
};

TEST_F(VersionMgrAssetTest, UpdatedBundlesLoadFromTheUpdateCache) {
    PackText("roles/a", "A1", dir / "app/StreamingAssets/and/roles/a.bundle");
    PackText("ui/b", "B1", dir / "app/StreamingAssets/and/ui/b.bundle");
    // This copy goes into the package's source folder, not into the application, so A2 can only be
    // seen if the update delivers it.
    PackText("roles/a", "A2", dir / "src/upk1/roles/a.bundle");
    MakePackage("upk1", {});
    std::string package = ReadFile(dir / "pkg/upk1");
    server.Put("/and/update.upk1", package);
    // The list offers one version beyond the installed 1, with the real size of the package just
    // published.
    server.Put("/and/versionData.txt",
               "and;1;1.0;1=0,2=" + std::to_string(package.size()) + ";1.0.2;1;");

    Make();
    // The deleter does nothing because mgr keeps ownership; an ordinary shared_ptr would delete
    // the machine a second time.
    std::shared_ptr<VersionMgr> query(mgr.get(), [](VersionMgr*) {});
    Core::IUpdateQuery::Install(query);
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].second;
    ASSERT_TRUE(Core::AssetMgr::useUpdate);

    auto* updated = Core::AssetMgr::instance().GetAsset<engine::TextAsset>("roles/a");
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->text(), "A2");
    auto* packaged = Core::AssetMgr::instance().GetAsset<engine::TextAsset>("ui/b");
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->text(), "B1");
}

TEST_F(VersionMgrAssetTest, AnUpdatedPathWhoseCacheFileIsMissingFallsThroughToThePackagedCopy) {
    PackText("roles/a", "A1", dir / "app/StreamingAssets/and/roles/a.bundle");
    dir.Write("persistent/assets/versionData", "1;3;roles/a");  // recorded, file gone
    // No update run takes place here, so the switch is set by hand.
    Core::AssetMgr::useUpdate = true;
    Make();
    std::shared_ptr<VersionMgr> query(mgr.get(), [](VersionMgr*) {});
    Core::IUpdateQuery::Install(query);
    // Without this the lookup could go straight to the packaged copy and the test would prove
    // nothing about falling through.
    ASSERT_TRUE(mgr->HasUpdate("roles/a"));

    auto* asset = Core::AssetMgr::instance().GetAsset<engine::TextAsset>("roles/a");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text(), "A1");
    // The fallback is not silent: the missing cache file is logged once with its full path.
    EXPECT_EQ(
        Logged(engine::LogKind::Error, "createFromCache not found:" + cache() + "roles/a.bundle"),
        1u);
}

}  // namespace
