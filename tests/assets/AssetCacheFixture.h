#pragma once
// A player on temporary folders with asset loading reset around each test: the bundle switch
// on, the default update query, split gate and variant reader, the facade's settings at their
// defaults. Bundles are packed by the packer from small source folders into the packaged
// copy (app/StreamingAssets/and/) or the local cache (persistent/assets/). A stepper
// component runs the cache's and the facade's per-frame steps, as the start-up front end does.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/ISplitGate.h"
#include "assets/IUpdateQuery.h"
#include "assets/IVariantBundleReader.h"
#include "assets/Resourcer.h"
#include "engine/AssetBundle.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Player.h"
#include "host/core/HostLinks.h"
#include "host/core/Logger.h"
#include "tests/support/TempDir.h"
#include "tools/pack/BundlePacker.h"

namespace assets_testing {

using Files = std::map<std::string, std::string>;
using Core::AssetMgr;
using Core::Utilities::Resourcer;

// Steps the cache, then the facade, every frame.
class AssetStepper : public engine::MonoBehaviour {
protected:
    void Awake() override { DontDestroyOnLoad(gameObject()); }
    void Update() override {
        AssetMgr::instance().Step();
        Resourcer::Step();
    }
};

enum class Root { Packaged, LocalCache };

// Updates listed by path, in the local cache.
class ListedUpdates : public Core::IUpdateQuery {
public:
    std::vector<std::string> updated;
    bool readStreaming = true;
    bool HasUpdate(std::string_view path) override {
        return std::find(updated.begin(), updated.end(), path) != updated.end();
    }
    std::optional<std::string> GetUpdateAssetsPath(std::string_view path) override {
        if (!HasUpdate(path))
            return std::nullopt;
        return AssetConst::www_localCacheURI();
    }
    bool IsReadStreaming() override { return readStreaming; }
};

class AssetCacheFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        engine::Application::Reset();
        dir.Write("app/settings.json", R"({"targetFrameRate": 30,
            "layers": {"0": "Default", "8": "UI", "9": "UnActiveUI"}})");
        clock = std::make_shared<engine::SteppedClock>();
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = clock;
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        ASSERT_TRUE(player);
        Core::HostLinks::Get() = {};
        Logger::SetLevel(Logger::LogLevel::DEBUG);
        AssetConst::Reset();
        ResetAssetLoading();
        auto* go = engine::GameObject::Create("Stepper");
        stepper = go->AddComponent<AssetStepper>();
    }

    void TearDown() override {
        ResetAssetLoading();
        AssetConst::Reset();
        player.reset();
        Core::HostLinks::Get() = {};
        engine::Clock::Install(nullptr);
        engine::Application::Reset();
        engine::Log::Reset();
    }

    void Frame(double dt = 1.0 / 30) { player->Step(dt); }

    static void ResetAssetLoading() {
        AssetMgr::instance().Clear();
        AssetMgr::useUpdate = true;
        Core::IUpdateQuery::Install(nullptr);
        Core::ISplitGate::Install(nullptr);
        Core::IVariantBundleReader::Install(nullptr);
        Resourcer::ClearCacheAll();
        Resourcer::maxNum = 128;
        Resourcer::clearCacheTime = 180;
        Resourcer::checkCacheFrame = 300;
        Resourcer::useQueueLoad = true;
        Resourcer::loadingMax = 3;
        Resourcer::loadFrameDelay = 1;
        Resourcer::instancesFrameDelay = 1;
        Resourcer::_checkCacheFrameCount = 0;
        Resourcer::loadCount = 0;
        Resourcer::instancesCount = 0;
        Resourcer::_uid = 0;
    }

    static std::string RootFolder(Root root) {
        return root == Root::Packaged ? "app/StreamingAssets/and/" : "persistent/assets/";
    }

    // Packs the files as the bundle of the asset path under the root; the bundle is named
    // after the path unless the files carry their own bundle.json.
    std::string Pack(const std::string& assetPath, Files files, Root root = Root::Packaged) {
        const std::string source = "src/" + std::to_string(sourceCount_++);
        if (!files.count("bundle.json"))
            files["bundle.json"] = R"({"name": ")" + assetPath + R"("})";
        for (const auto& [path, content] : files)
            dir.Write(source + "/" + path, content);
        auto output = dir / (RootFolder(root) + assetPath + ".bundle");
        std::filesystem::create_directories(output.parent_path());
        Solvane::Pack::PackReport report;
        EXPECT_TRUE(Solvane::Pack::PackBundle(dir / source, output, report))
            << (report.errors.empty() ? "" : report.errors.front());
        return output.string();
    }

    // A bundle whose main asset is a template named after the path's last segment.
    std::string PackTemplate(const std::string& assetPath, Root root = Root::Packaged,
                             const std::string& marker = "") {
        const std::string name = assetPath.substr(assetPath.rfind('/') + 1);
        return Pack(
            assetPath,
            {{name + ".template.json", R"({"objects": [{"name": "x", "tag": ")" +
                                           (marker.empty() ? "Untagged" : marker) + R"("}]})"}},
            root);
    }

    // A bundle whose main asset is a text named after the path's last segment.
    std::string PackText(const std::string& assetPath, const std::string& text,
                         Root root = Root::Packaged) {
        const std::string name = assetPath.substr(assetPath.rfind('/') + 1);
        return Pack(assetPath, {{name + ".txt", text}}, root);
    }

    static std::string Png(int width, int height) {
        std::string png = "\x89PNG\r\n\x1a\n";
        auto be32 = [&png](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                png.push_back(static_cast<char>((v >> shift) & 0xFF));
        };
        be32(13);
        png += "IHDR";
        be32(static_cast<std::uint32_t>(width));
        be32(static_cast<std::uint32_t>(height));
        png += std::string("\x08\x06\x00\x00\x00", 5);
        be32(0);
        be32(0);
        png += "IEND";
        be32(0);
        return png;
    }

    static AssetMgr& Cache() { return AssetMgr::instance(); }
    static std::int32_t Cite(std::string_view path) { return Cache().CiteOf(path); }
    static bool Cached(std::string_view path) { return Cache().Find(path) != nullptr; }
    static bool BundleLoaded(std::string_view path) {
        auto bundle = Cache().GetAssetsAB(path);
        return bundle && bundle->isLoaded();
    }
    static std::size_t DebugErrors(std::string_view fragment) {
        return engine::Log::CountCaptured(engine::LogKind::Error, fragment);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    testing_support::TempDir dir;
    std::shared_ptr<engine::SteppedClock> clock;
    std::unique_ptr<engine::Player> player;
    engine::Handle<AssetStepper> stepper;

private:
    int sourceCount_ = 0;
};

}  // namespace assets_testing
