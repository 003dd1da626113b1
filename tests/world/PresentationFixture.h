#pragma once
// A Lua host over real bundles: the fixture packs small source folders into the packaged copy
// (app/StreamingAssets/and/) with the packer and resets asset loading around each test.

#include <filesystem>
#include <map>
#include <string>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/IUpdateQuery.h"
#include "assets/Resourcer.h"
#include "tests/host/script/LuaHostFixture.h"
#include "tools/pack/BundlePacker.h"

class PresentationTest : public LuaHostTest {
protected:
    using Files = std::map<std::string, std::string>;

    void SetUp() override {
        LuaHostTest::SetUp();
        AssetConst::Reset();
        ResetAssets();
    }
    void TearDown() override {
        ResetAssets();
        LuaHostTest::TearDown();
        AssetConst::Reset();
    }
    static void ResetAssets() {
        Core::AssetMgr::instance().Clear();
        Core::AssetMgr::useUpdate = true;
        Core::IUpdateQuery::Install(nullptr);
        Core::Utilities::Resourcer::ClearCacheAll();
    }
    // Packs the files as the bundle of the (lower-case) asset path.
    void Pack(const std::string& assetPath, Files files) {
        const std::string source = "src/" + std::to_string(sources_++);
        files["bundle.json"] = R"({"name": ")" + assetPath + R"("})";
        for (const auto& [path, content] : files)
            dir.Write(source + "/" + path, content);
        auto output = dir / ("app/StreamingAssets/and/" + assetPath + ".bundle");
        std::filesystem::create_directories(output.parent_path());
        Solvane::Pack::PackReport report;
        ASSERT_TRUE(Solvane::Pack::PackBundle(dir / source, output, report))
            << (report.errors.empty() ? "" : report.errors.front());
    }
    // A bundle whose main asset is an audio clip named after the path's last segment.
    void PackClip(const std::string& assetPath, float length) {
        const std::string name = assetPath.substr(assetPath.rfind('/') + 1);
        Pack(assetPath,
             {{name + ".audioClip.json", R"({"length": )" + std::to_string(length) + "}"}});
    }
    static std::int32_t Cite(std::string_view path) {
        return Core::AssetMgr::instance().CiteOf(path);
    }

private:
    int sources_ = 0;
};
