// The download queue and the bundle loader against a loopback server: cache hits with no
// request, checked and renamed downloads, every failure ending in on-error with nothing
// opened, refused repeats, encrypted bundles and the served assets.

#include <filesystem>

#include "engine/TextAsset.h"
#include "legacy/BundleLoader.h"
#include "tests/legacy/VersionStackFixture.h"

namespace legacy_testing {
namespace {

namespace fs = std::filesystem;
using testing_support::HttpBehaviour;

// Tests pack a real bundle with BundleBytes, describe it with Record, wrap that record in a Loader
// and drive it with LoadAndWait. Record must get the same bytes that lie in the cache or on the
// server, because the expected size and crc are computed from them.
class BundleLoaderTest : public VersionStackFixture {
protected:
    // A real bundle file's bytes, named `name`, holding the text "greeting" and a template.
    std::string BundleBytes(const std::string& name, Files extra = {}) {
        // The name is pasted into the JSON unescaped, so it must hold no quote or backslash.
        Files files = {{"bundle.json", R"({"name": ")" + name + R"("})"},
                       {"greeting.txt", "hello"},
                       {"Hero.template.json", Template("Hero")}};
        files.insert(extra.begin(), extra.end());
        const std::string source = "bundles/" + name;
        // The folder is packed as it stands on disk, so a file a test wrote under bundles/<name>
        // beforehand goes into the bundle too. The encrypted bundle test depends on this.
        for (const auto& [path, content] : files)
            dir.Write(source + "/" + path, content);
        const auto output = dir / ("built/" + name + ".vb");
        fs::create_directories(output.parent_path());
        Solvane::Pack::PackReport report;
        EXPECT_TRUE(Solvane::Pack::PackBundle(dir / source, output, report));
        return dir.Read("built/" + name + ".vb");
    }
    // The crc and size describe exactly the given bytes. A test that wants a mismatch changes the
    // returned record afterwards.
    VersionBundle Record(const std::string& id, const std::string& bytes) {
        return {id, id + ".vb", 0, Crc(bytes), static_cast<std::uint32_t>(bytes.size()), false};
    }
    std::shared_ptr<BundleLoader> Loader(VersionBundle record) {
        return std::make_shared<BundleLoader>(std::move(record));
    }
    // Runs Load until one of its callbacks ran; answers whether it completed.
    bool LoadAndWait(BundleLoader& loader) {
        // Counters instead of flags, so that a callback run twice, or both callbacks running,
        // gives a sum of 2 and fails the check below.
        int completed = 0, failed = 0;
        loader.Load([&] { ++completed; }, [&] { ++failed; });
        EXPECT_TRUE(RunUntil([&] { return completed + failed > 0; }));
        // The wait ends at the first callback. These extra frames give a late second one the
        // chance to be counted.
        Frames(3);
        EXPECT_EQ(completed + failed, 1) << "one callback, once";
        return completed == 1;
    }
    // The loaded count covers the whole process, so no other bundle may be open when this is
    // called. The three paths are the final file, the unfinished download and the side file with
    // the crc.
    void ExpectNothingOpened(const std::string& id) {
        EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u);
        EXPECT_FALSE(fs::exists(Cache(id + ".vb")));
        EXPECT_FALSE(fs::exists(Cache(id + ".vb.download")));
        EXPECT_FALSE(fs::exists(Cache(id + "_crc")));
    }
};

TEST_F(BundleLoaderTest, AMatchingSideFileOpensTheCachedBundleWithNoRequest) {
    const std::string bytes = BundleBytes("hero");
    dir.Write("persistent/hero.vb", bytes);
    // The side file is the crc as decimal text, named after the id and not the url. Nothing is put
    // on the server, so a loader that ignored the cache would both fail and leave a request
    // behind.
    dir.Write("persistent/hero_crc", std::to_string(Crc(bytes)));
    auto loader = Loader(Record("hero", bytes));
    bool waited = false;
    // Registered before Load starts, this callback has to be kept and run when the later Load
    // completes.
    loader->WaitLoad([&] { waited = true; }, nullptr);
    EXPECT_TRUE(LoadAndWait(*loader));
    EXPECT_TRUE(waited);
    EXPECT_TRUE(loader->isLoadComplete() && loader->isLoadEnd());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(loader->GetText("greeting"), std::optional<std::string>("hello"));
    EXPECT_EQ(loader->GetText("missing"), std::nullopt);
    EXPECT_EQ(loader->GetText(""), std::nullopt);
    ASSERT_TRUE(loader->GetTemplate("Hero"));
    engine::GameObject* made = loader->GetNewInstance("Hero");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->tag(), "Hero");
    EXPECT_EQ(loader->GetProgress(), 0.0f);
    EXPECT_EQ(loader->GetSize(), 0);
    // The pointer alone could not tell an answer of null from no answer yet, so a separate flag
    // ends the wait.
    engine::ObjectTemplate* async = nullptr;
    bool called = false;
    loader->GetTemplateAsync("Hero", [&](engine::ObjectTemplate* t) {
        async = t;
        called = true;
    });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(async, loader->GetTemplate("Hero"));
    loader->Unload(false);
    EXPECT_FALSE(loader->bundle());
    EXPECT_EQ(loader->GetText("greeting"), std::nullopt);
    EXPECT_EQ(loader->GetProgress(), 0.0f);
}

TEST_F(BundleLoaderTest, ACachedFileThatNoLongerMatchesItsRecordIsDownloadedAgain) {
    const std::string bytes = BundleBytes("hero");
    std::string damaged = bytes;
    // Flipping bits in one middle byte keeps the length, so only a crc taken over the cached
    // file's content can notice the damage. The side file still holds the right number, which
    // shows that a matching side file is not enough to open the cache.
    damaged[damaged.size() / 2] ^= 0x55;
    dir.Write("persistent/hero.vb", damaged);
    dir.Write("persistent/hero_crc", std::to_string(Crc(bytes)));
    server.Put("/hero.vb", bytes);
    auto loader = Loader(Record("hero", bytes));
    EXPECT_TRUE(LoadAndWait(*loader));
    EXPECT_EQ(server.RequestsFor("/hero.vb").size(), 1u);
    EXPECT_EQ(dir.Read("persistent/hero.vb"), bytes);
}

TEST_F(BundleLoaderTest, AnotherSideNumberDownloadsAndThenRecordsTheCrc) {
    const std::string bytes = BundleBytes("hero");
    server.Put("/hero.vb", bytes);
    // A side number that differs from the record's crc forces a download. After success it must be
    // overwritten, or the next start would download the same bundle again.
    dir.Write("persistent/hero_crc", "12345");
    auto loader = Loader(Record("hero", bytes));
    EXPECT_TRUE(LoadAndWait(*loader));
    EXPECT_EQ(server.RequestsFor("/hero.vb").size(), 1u);
    EXPECT_EQ(dir.Read("persistent/hero_crc"), std::to_string(Crc(bytes)));
    EXPECT_EQ(dir.Read("persistent/hero.vb"), bytes);
    EXPECT_FALSE(fs::exists(Cache("hero.vb.download")));
    EXPECT_EQ(loader->GetText("greeting"), std::optional<std::string>("hello"));
    // Progress is looked up by the full url, not by the bundle id, and can still be read after the
    // transfer has finished.
    auto progress = DownloadManager::instance().GetDownloadData(server.Url("/hero.vb"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->bytesReceived, static_cast<std::int64_t>(bytes.size()));
}

TEST_F(BundleLoaderTest, FaultyDownloadsEndInOnErrorWithNothingOpened) {
    const std::string bytes = BundleBytes("hero");
    // A case can spoil the record, the transfer or the content. The record function runs after the
    // record was computed from the body, so each case breaks just one thing.
    struct Case {
        const char* what;
        std::function<void(VersionBundle&)> record;
        HttpBehaviour behaviour;
        std::string body;
    };
    // In the last case size and crc match the body, so the download passes its checks and the
    // failure comes only from opening the file. That must leave the cache as empty as a failed
    // transfer does.
    const std::vector<Case> cases = {
        {"a wrong size", [](VersionBundle& r) { ++r.size; }, HttpBehaviour::Serve(), bytes},
        {"a wrong crc", [](VersionBundle& r) { r.crc ^= 1; }, HttpBehaviour::Serve(), bytes},
        {"a truncated body", [](VersionBundle&) {}, HttpBehaviour::DropAfter(10), bytes},
        {"an error status", [](VersionBundle&) {}, HttpBehaviour::Status(404), bytes},
        {"bytes holding no bundle", [](VersionBundle&) {}, HttpBehaviour::Serve(),
         "not a bundle at all"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the three requests expected below belong to this case
        // alone.
        server.ClearRequests();
        server.Put("/hero.vb", c.body);
        server.SetBehaviour("/hero.vb", c.behaviour);
        VersionBundle record = Record("hero", c.body);
        c.record(record);
        auto loader = Loader(record);
        EXPECT_FALSE(LoadAndWait(*loader)) << c.what;
        EXPECT_FALSE(loader->isLoadEnd()) << c.what;
        EXPECT_EQ(server.RequestsFor("/hero.vb").size(), 3u) << c.what << ": three tries";
        ExpectNothingOpened("hero");
    }
}

TEST_F(BundleLoaderTest, AUrlOrIdLeavingTheCacheFolderIsRefusedWithoutARequest) {
    const std::string bytes = BundleBytes("hero");
    // The first record climbs out of the folder through its url, the second uses an absolute path,
    // and the third has a harmless url but an id that would put the side file at ../hero_crc.
    for (VersionBundle record : {VersionBundle{"hero", "../hero.vb", 0, Crc(bytes), 1, false},
                                 VersionBundle{"hero", "/tmp/hero.vb", 0, 0, 1, false},
                                 VersionBundle{"../hero", "hero.vb", 0, 0, 1, false}}) {
        engine::Log::Reset();
        auto loader = Loader(record);
        EXPECT_FALSE(LoadAndWait(*loader)) << record.url;
        EXPECT_EQ(Errors("has no place under the local cache folder"), 1u);
    }
    EXPECT_TRUE(server.Requests().empty());
    // This is where ../hero.vb would land when resolved from the persistent folder.
    EXPECT_FALSE(fs::exists(dir / "hero.vb"));
}

TEST_F(BundleLoaderTest, AnEncryptedBundleOpensTheBundleItCarries) {
    const std::string inner = BundleBytes("inner");
    // This must be written before BundleBytes packs the outer folder. The entry holds the complete
    // inner bundle file, which the loader opens in place of the outer one.
    dir.Write("bundles/outer/encryptedData.bytes", inner);
    const std::string outer = BundleBytes("outer");
    server.Put("/outer.vb", outer);
    VersionBundle record = Record("outer", outer);
    record.isEncrypted = true;
    auto loader = Loader(record);
    EXPECT_TRUE(LoadAndWait(*loader));
    ASSERT_TRUE(loader->bundle());
    EXPECT_EQ(loader->bundle()->name(), "inner");
    // The outer bundle is only a carrier and must be closed again, or it would stay loaded with no
    // loader pointing to it.
    EXPECT_FALSE(engine::AssetBundle::FindLoaded("outer"));
}

TEST_F(BundleLoaderTest, GetClassLoadsNoCode) {
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the E of ELF would be read as part of the escape.
    const std::string bytes = BundleBytes("hero", {{"Module.bytes",
                                                    "\x7F"
                                                    "ELF"}});
    dir.Write("persistent/hero.vb", bytes);
    dir.Write("persistent/hero_crc", std::to_string(Crc(bytes)));
    auto loader = Loader(Record("hero", bytes));
    ASSERT_TRUE(LoadAndWait(*loader));
    EXPECT_EQ(loader->GetClass("Game.Module", "Module"), nullptr);
    EXPECT_EQ(Errors("Error: no code module is loaded"), 1u);
}

TEST_F(BundleLoaderTest, TheWebRequestRoutineCompletesOnlyForTheCurrentAttempt) {
    const std::string bytes = BundleBytes("hero");
    server.Put("/hero.vb", bytes);
    auto loader = Loader(Record("hero", bytes));
    bool completed = false;
    auto first = engine::UrlRequest::GetAssetBundle(server.Url("/hero.vb"));
    loader->SetWebRequest(first);
    // The loader has made no attempt of its own, so its current attempt is 0 and a routine started
    // for attempt 1 is stale. It must end without a callback even though its request succeeds.
    loader->_LoadAssets([&] { completed = true; }, nullptr, 1);
    ASSERT_TRUE(RunUntil([&] { return first->isDone(); }));
    Frames(2);
    EXPECT_FALSE(completed) << "attempt 1 is not the current attempt 0";
    ASSERT_TRUE(first->assetBundle());
    // The stale routine did not take over the bundle its request opened, so the test closes it
    // before the same bundle is requested again.
    first->assetBundle()->Unload(false);
    loader->SetWebRequest(engine::UrlRequest::GetAssetBundle(server.Url("/hero.vb")));
    loader->_LoadAssets([&] { completed = true; }, nullptr, 0);
    EXPECT_TRUE(RunUntil([&] { return completed; }));
    EXPECT_TRUE(loader->isLoadComplete());
}

class DownloadManagerTest : public VersionStackFixture {};

TEST_F(DownloadManagerTest, ASecondDownloadOfOneUrlIsRefusedAndChangesNothing) {
    // The manager is stopped first so that both calls find an idle queue. Otherwise the first
    // download could leave the queue before the second is refused and the count is read.
    DownloadManager::instance().Dispose();
    server.Put("/a.bin", "abc");
    // -1 means the callback has not run, 0 that it reported failure and 1 success.
    std::atomic<int> first{-1}, second{-1};
    const std::string url = server.Url("/a.bin");
    DownloadManager::instance().Download(url, Cache("a.bin"), [&](bool ok) { first = ok; });
    DownloadManager::instance().Download(url, Cache("b.bin"), [&](bool ok) { second = ok; });
    EXPECT_EQ(Errors("Error: Please wait download complete !"), 1u);
    EXPECT_EQ(DownloadManager::instance().queuedCount(), 1u);
    DownloadManager::instance().Init();
    ASSERT_TRUE(RunUntil([&] { return first.load() != -1; }));
    EXPECT_EQ(first.load(), 1);
    // A refused repeat gets no callback at all, not even one with false, so a caller must not wait
    // for it.
    EXPECT_EQ(second.load(), -1);
    EXPECT_EQ(dir.Read("persistent/a.bin"), "abc");
    EXPECT_FALSE(fs::exists(Cache("b.bin")));
    EXPECT_EQ(server.RequestsFor("/a.bin").size(), 1u);
    EXPECT_FALSE(DownloadManager::instance().GetDownloadData(server.Url("/none")));
}

TEST_F(DownloadManagerTest, ASecondManagerIsLoggedAndStillWorks) {
    // The complaint is logged by the constructor. The extra manager has its own queue and needs
    // its own Init and Dispose.
    DownloadManager other;
    EXPECT_EQ(Errors("Please use instance to get DownloadManager"), 1u);
    server.Put("/c.bin", "c");
    other.Init();
    std::atomic<int> done{-1};
    other.Download(server.Url("/c.bin"), Cache("c.bin"), [&](bool ok) { done = ok; });
    ASSERT_TRUE(RunUntil([&] { return done.load() != -1; }));
    EXPECT_EQ(done.load(), 1);
    other.Dispose();
}

TEST_F(DownloadManagerTest, DisposeEndsAStalledTransferAsAFailureAndLeavesNoFile) {
    server.Put("/slow.bin", std::string(1000, 'x'));
    // The server sends 10 of the 1000 bytes and then goes silent, so within this test only Dispose
    // ends the transfer.
    server.SetBehaviour("/slow.bin", HttpBehaviour::StallAfter(10));
    std::atomic<int> done{-1};
    DownloadManager::instance().Download(server.Url("/slow.bin"), Cache("slow.bin"),
                                         [&](bool ok) { done = ok; });
    // Waiting for the request to arrive makes sure that Dispose meets a running transfer and not
    // one still queued.
    ASSERT_TRUE(RunUntil([&] { return server.RequestsFor("/slow.bin").size() == 1; }));
    DownloadManager::instance().Dispose();
    // No frame runs in between, so Dispose has to deliver the failure before it returns.
    EXPECT_EQ(done.load(), 0);
    EXPECT_FALSE(fs::exists(Cache("slow.bin")));
    EXPECT_FALSE(DownloadManager::instance().running());
}

}  // namespace
}  // namespace legacy_testing
