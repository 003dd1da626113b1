/*
 * Builds the world each test runs in, and offers helpers that pack bundles, write a manifest and
 * step frames. SetUp clears the engine's global state, creates the player, and only then clears
 * the framework; TearDown takes things down in the opposite direction. Bundle paths are derived
 * from the folders given to the player, so packing has to wait until SetUp has run. A bundle test
 * packs files under an id, installs a manifest naming the same id, and then loads by path or key.
 */
#pragma once
// A player on temporary folders and a stepped clock, with the alternative framework reset
// around each test. Bundle files are packed by the packer into the framework's bundle folder
// (persistent/res/<id>.vbundle when exported, app/StreamingAssets/res/ otherwise); plain
// assets go into the built-in resource store (app/Resources/).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "host/core/Logger.h"
#include "legacy/ContentBundleManager.h"
#include "legacy/ResourceConfig.h"
#include "legacy/ResourceDataManager.h"
#include "legacy/ResourceHash.h"
#include "legacy/ResourceMainfest.h"
#include "legacy/ResourceManager.h"
#include "legacy/ResourcePoolManager.h"
#include "legacy/ResourceTimeControl.h"
#include "tests/support/TempDir.h"
#include "tools/pack/BundlePacker.h"

namespace legacy_testing {

using Files = std::map<std::string, std::string>;

class LegacyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        engine::Application::Reset();
        // The settings must be on disk before the player is created. The rate of 30 matches the
        // default step of Frame().
        dir.Write("app/settings.json", R"({"targetFrameRate": 30})");
        clock = std::make_shared<engine::SteppedClock>();
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = clock;
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        // A failed ASSERT leaves only this function, so a derived SetUp still carries on after
        // calling it.
        ASSERT_TRUE(player);
        Logger::SetLevel(Logger::LogLevel::DEBUG);
        // The managers are process-wide, so whatever an earlier test left behind is dropped here.
        ResetFramework();
    }

    void TearDown() override {
        // The framework goes first, while the player and the engine it works on still exist.
        ResetFramework();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        player.reset();
        engine::Clock::Install(nullptr);
        engine::Application::Reset();
        engine::Log::Reset();
    }

    // Instance() makes a manager when there is none, hence the HasInstance() checks. The order
    // runs from pooled instances through cached assets down to bundles, so each layer is closed
    // while the one beneath it still stands.
    static void ResetFramework() {
        using namespace GameResource;
        if (ResourcePoolManager::HasInstance())
            ResourcePoolManager::Instance().UnInit();
        if (ResourceDataManager::HasInstance())
            ResourceDataManager::Instance().UnInit();
        if (ContentBundleManager::HasInstance())
            ContentBundleManager::Instance().UnInit();
        ResourceMainfest::Reset();
        ResourceTimeControl::ResetState();
    }

    void Frame(double dt = 1.0 / 30) { player->Step(dt); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Packs the files as framework bundle `id`; the bundle is named "b<id>".
    std::string PackBundle(int id, Files files, bool exported = true) {
        // Each call gets a folder of its own (src/0, src/1, ...), so files of one bundle never end
        // up in the next.
        const std::string source = "src/" + std::to_string(sourceCount_++);
        // A descriptor supplied by the caller wins; otherwise id 3 gets {"name": "b3"}.
        if (!files.count("bundle.json"))
            files["bundle.json"] = R"({"name": "b)" + std::to_string(id) + R"("})";
        for (const auto& [path, content] : files)
            dir.Write(source + "/" + path, content);
        const std::string output = engine::Application::ResolvePackagedPath(
            GameResource::ResourceConfig::FormatPath(id, exported));
        std::filesystem::create_directories(std::filesystem::path(output).parent_path());
        Solvane::Pack::PackReport report;
        // EXPECT, because a fatal ASSERT cannot be used in a function that returns a value; the
        // path is returned even when packing fails.
        EXPECT_TRUE(Solvane::Pack::PackBundle(dir / source, output, report))
            << (report.errors.empty() ? "" : report.errors.front());
        return output;
    }

    // The tag lets a test tell which template an instance came from. It is inserted unescaped, so
    // it must not hold quotes or backslashes.
    static std::string Template(const std::string& tag = "Untagged") {
        return R"({"objects": [{"name": "x", "tag": ")" + tag + R"("}]})";
    }

    // A file of the built-in resource store.
    void PutResource(const std::string& relative, const std::string& content) {
        dir.Write("app/Resources/" + relative, content);
    }

    // Bundle records: id → (flags, dependencies); assets: path → (bundle, name).
    struct BundleSpec {
        // Not explicit, so a bare {3} means bundle 3: exported, not preloaded, unloadable, without
        // dependencies.
        BundleSpec(int id_, bool exported_ = true, bool preload_ = false, bool canunload_ = true,
                   std::vector<int> depends_ = {})
            : id(id_),
              exported(exported_),
              preload(preload_),
              canunload(canunload_),
              depends(std::move(depends_)) {}
        int id;
        bool exported;
        bool preload;
        bool canunload;
        std::vector<int> depends;
    };
    struct AssetSpec {
        std::string path;
        int bundle;
        std::string name;
    };
    static std::string ManifestJson(const std::vector<BundleSpec>& bundles,
                                    const std::vector<AssetSpec>& assets) {
        std::string out = R"({"bundles": [)";
        for (std::size_t i = 0; i < bundles.size(); ++i) {
            const auto& b = bundles[i];
            // The comma precedes every element but the first. The std::string wrapper is needed
            // because two literals cannot be added.
            out += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(b.id) +
                   R"(, "export": )" + (b.exported ? "true" : "false") + R"(, "preload": )" +
                   (b.preload ? "true" : "false") + R"(, "canunload": )" +
                   (b.canunload ? "true" : "false") + R"(, "depends": [)";
            for (std::size_t j = 0; j < b.depends.size(); ++j)
                out += (j ? "," : "") + std::to_string(b.depends[j]);
            out += "]}";
        }
        out += R"(], "assets": [)";
        for (std::size_t i = 0; i < assets.size(); ++i)
            out += (i ? "," : "") + std::string(R"({"path": ")") + assets[i].path +
                   R"(", "bundle": )" + std::to_string(assets[i].bundle) + R"(, "name": ")" +
                   assets[i].name + R"("})";
        return out + "]}";
    }
    // Writes the manifest file (exported copy) and reads it.
    void InstallManifest(const std::vector<BundleSpec>& bundles,
                         const std::vector<AssetSpec>& assets) {
        // This is the path FormatPath gives for manifest.json with exported set.
        dir.Write("persistent/res/manifest.json", ManifestJson(bundles, assets));
        GameResource::ResourceMainfest::ReloadMainfest();
    }

    static std::size_t Errors(std::string_view fragment) {
        return engine::Log::CountCaptured(engine::LogKind::Error, fragment);
    }

    // Declared first and therefore destroyed last, after the clock and the player.
    testing_support::TempDir dir;
    std::shared_ptr<engine::SteppedClock> clock;
    std::unique_ptr<engine::Player> player;

private:
    int sourceCount_ = 0;
};

}  // namespace legacy_testing
