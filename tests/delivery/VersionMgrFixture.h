/*
 * Drives an update machine frame by frame and turns its callbacks into data that a test can
 * compare. A test publishes on server, calls Make, Start and RunToEnd in that order, then inspects
 * rec, mgr and the files under cache(). SetUp points process-wide settings (the URLs and the
 * links) at this test's server, and TearDown puts them back so that the next test starts clean.
 * Calling Make again on the same folders stands for a restarted process.
 */
#pragma once
// A player on a temporary application (installed record, preload list) with a stepped clock,
// a loopback publisher, and an update machine whose callbacks are recorded.

#include <chrono>
#include <thread>

#include "assets/AssetConst.h"
#include "delivery/PackFolder.h"
#include "delivery/VersionMgr.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "engine/UrlRequest.h"
#include "host/core/Threader.h"
#include "tests/delivery/DeliveryFixture.h"
#include "tests/support/HttpTestServer.h"

using Core::VersionMgr;
using State = VersionMgr::UpdateState;
using Kind = VersionMgr::ErrorType;

// Assigning {} clears it between two runs. completes is a count, so that a second completion would
// show.
struct Recorded {
    std::vector<State> states;
    std::vector<std::pair<Kind, std::string>> errors;
    int completes = 0;
    std::vector<bool> checked;
};

class VersionMgrFixture : public DeliveryFixture {
public:
    void SetUp() override {
        DeliveryFixture::SetUp();
        dir.Write("app/settings.json", "{}");
        // App version 1, update version 1 and shown version 1.0.1: what a machine starts from when
        // the cache has no version file.
        dir.Write("app/Resources/versionData.txt", "and;1;1.0;1;1.0.1;1;");
        dir.Write("app/Resources/preloadFiles.txt", ";roles/p1,roles/p2");
        std::filesystem::create_directories(dir / "persistent");
        std::filesystem::create_directories(dir / "temp");
        engine::PlayerOptions options;
        options.applicationFolder = (dir / "app").string();
        options.persistentFolder = (dir / "persistent").string();
        options.temporaryFolder = (dir / "temp").string();
        options.clock = clock;
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        ASSERT_TRUE(player);
        AssetConst::Reset();
        VersionMgr::sourcesUpdateURL = server.Url("/");
        VersionMgr::versionFileURL = server.Url("/");
        auto& links = VersionMgr::links();
        // Saved before any change, because the functions set below capture this fixture and must
        // not outlive it.
        savedLinks = links;
        links.deliverHost = [this] { return server.Url("/"); };
        links.preloadAsset = [this](const std::string& path) { preloaded.push_back(path); };
        server.Put("/server/isDeliver", "{\"s\":0}");
    }
    void TearDown() override {
        // The machine goes first, while the links and the player it ran on are still in place.
        mgr.reset();
        Core::Threader::Clear();
        VersionMgr::links() = savedLinks;
        VersionMgr::sourcesUpdateURL = VersionMgr::versionFileURL =
            std::string(VersionMgr::kPlaceholderURL);
        player.reset();
        AssetConst::Reset();
        DeliveryFixture::TearDown();
    }

    std::string cache() const { return (dir / "persistent" / "assets").string() + "/"; }

    // Packs the files (name, content) as an update package and answers its bytes.
    std::string MakePackage(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [file, content] : files)
            dir.Write("src/" + name + "/" + file, content);
        std::string out = (dir / ("pkg/" + name)).string();
        std::filesystem::create_directories(dir / "pkg");
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_GT(PackFolder::Pack((dir / ("src/" + name)).string(), out, nullptr,
                                   PackFolder::LZ4Compressor()),
                  0);
        return ReadFile(out);
    }

    // Remote versions 1, 2, 3 with the two packages that lead from 1 to 3.
    void PublishTwoPackages() {
        // roles/a.bundle is in both packages, so its final content tells whether the second was
        // applied after the first.
        pkg1 = MakePackage("upk1", {{"roles/a.bundle", "A2"}, {"ui/b.bundle", "B2"}});
        pkg2 = MakePackage("upk2", {{"roles/a.bundle", "A3"}, {"maps/c.bundle", "C3"}});
        server.Put("/and/update.upk1", pkg1);
        server.Put("/and/update.upk2", pkg2);
        // The entry for version 2 gives the size of update.upk1, the package that leads to it.
        // Sizes of 120 and 130 would read 1=0,2=120,3=130.
        server.Put("/and/versionData.txt", "and;1;1.0;1=0,2=" + std::to_string(pkg1.size()) +
                                               ",3=" + std::to_string(pkg2.size()) + ";1.0.3;1;");
    }

    VersionMgr& Make() {
        // On a second call the old machine is destroyed before Init runs on the new one, which
        // then finds the cache as the old one left it.
        mgr = std::make_unique<VersionMgr>();
        mgr->Init();
        return *mgr;
    }

    void Start(bool withCheckedUpdate = false) {
        VersionMgr::BoolFunc checked;
        if (withCheckedUpdate)
            checked = [this](bool waiting) { rec.checked.push_back(waiting); };
        // The arguments in order: completion, progress, state change, error, whether updating is
        // on, updates waiting, newer application.
        mgr->StartUpdate([this] { ++rec.completes; }, {},
                         [this](State s) { rec.states.push_back(s); },
                         [this](Kind k, const std::string& t) { rec.errors.emplace_back(k, t); },
                         true, checked, {});
    }

    // One frame: the player, then the machine.
    void Frame(double dt = 0.01) {
        player->Step(dt);
        if (mgr)
            mgr->Step();
    }
    // Frames of dt (none by default, so that no time-out runs out while a transfer or the
    // worker takes its real time) until done holds.
    bool RunUntil(const std::function<bool()>& done, int frames = 20000, double dt = 0) {
        for (int i = 0; i < frames; ++i) {
            // Tested before each frame, so a condition that already holds costs no frame and no
            // clock time.
            if (done())
                return true;
            Frame(dt);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    // Stops at the first completion or error, so rec must be cleared before a second run or this
    // returns at once.
    bool RunToEnd() {
        return RunUntil([this] { return rec.completes > 0 || !rec.errors.empty(); });
    }

    std::shared_ptr<engine::SteppedClock> clock = std::make_shared<engine::SteppedClock>();
    std::unique_ptr<engine::Player> player;
    testing_support::HttpTestServer server;
    std::unique_ptr<VersionMgr> mgr;
    VersionMgr::Links savedLinks;
    std::vector<std::string> preloaded;
    Recorded rec;
    std::string pkg1, pkg2;
};
