// The bundle and asset cache on real bundle files: the lookup order of the bundle sources,
// reference counts through loads and releases, asynchronous loads shared per path,
// cancellation, missing paths, and the cache's mends (unservable loads, bundles loaded
// already, loads overtaken by a synchronous load, refused cache roots).

#include <stdexcept>

#include "engine/Application.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/UrlRequest.h"
#include "tests/assets/AssetCacheFixture.h"

namespace assets_testing {
namespace {

using engine::ObjectTemplate;
using engine::TextAsset;

// Adds one text loader to the cache fixture so that the same expectations can be run against the
// synchronous and the asynchronous way through the cache.
class AssetMgrTest : public AssetCacheFixture {
protected:
    // The text of a text bundle through the cache, synchronously or asynchronously; none
    // when nothing came. Leaves the reference counted.
    std::optional<std::string> LoadText(const std::string& path, bool async) {
        if (!async) {
            auto* text = Cache().GetAsset<TextAsset>(path);
            return text ? std::optional<std::string>(std::string(text->text())) : std::nullopt;
        }
        // Kept apart from the result because an answer may carry no asset: a null answer and a
        // missing answer must not look alike.
        bool answered = false;
        std::optional<std::string> got;
        // Passing def leaves the type to be found from the path; the error messages checked later
        // show type=template for "prefabs/..." although def was passed.
        Cache().GetAssetAsync<TextAsset>(path, AssetType::def, [&](TextAsset* text) {
            answered = true;
            if (text)
                got = std::string(text->text());
        });
        // The wait is bounded, so a completion that is not called fails the check below instead of
        // hanging the run.
        for (int i = 0; i < 5 && !answered; ++i)
            Frame();
        EXPECT_TRUE(answered) << path;
        return got;
    }
};

// ---------------------------------------------------------------------------------------------
// Lookup order

// Reads the variant fixture from its own folder, as the cipher-variant reader would.
class FolderVariantReader : public Core::IVariantBundleReader {
public:
    explicit FolderVariantReader(std::string folder) : folder_(std::move(folder)) {}
    // The reader maps a bundle path into its own folder, so "texture/sign" opens
    // "<folder>/texture/sign.bundle" and leaves the ordinary cache and package copies untouched.
    std::shared_ptr<engine::AssetBundle> GetBundleByPath(std::string_view path) override {
        return engine::AssetBundle::LoadFromFile(FileOf(path));
    }
    std::optional<std::string> GetBundleFilePath(std::string_view path) override {
        return FileOf(path);
    }
    // Here the bytes have already arrived with the request, so the bundle is opened from memory
    // and no path is worked out.
    std::shared_ptr<engine::AssetBundle> GetBundleByWWW(const engine::UrlRequest& r) override {
        return engine::AssetBundle::LoadFromMemory(r.bytes());
    }

private:
    std::string FileOf(std::string_view path) const {
        return folder_ + "/" + std::string(path) + ".bundle";
    }
    std::string folder_;
};

// One arrangement of sources and the text that should come back. inCache and inPackage say where a
// copy is packed, updated lists the path as updated, readStreaming allows reading the package in
// place, and the last two flags turn on the variant edition and install its reader.
struct LookupCase {
    const char* name;
    bool inCache, inPackage, updated, readStreaming, cipherVariant, variantReader;
    const char* expected;  // the fixture that answers, or nullptr
};

// The bool in the tuple chooses the asynchronous way, so that both ways through the cache have to
// agree on the source order.
class LookupOrderTest : public AssetMgrTest,
                        public ::testing::WithParamInterface<std::tuple<LookupCase, bool>> {};

TEST_P(LookupOrderTest, TheFirstSourceThatHoldsTheBundleAnswers) {
    const auto& [c, async] = GetParam();
    const std::string path = "texture/sign";
    // Each copy holds a different text under the same path, so the text that comes back names the
    // source that answered.
    if (c.inCache)
        PackText(path, "cache", Root::LocalCache);
    if (c.inPackage)
        PackText(path, "package", Root::Packaged);
    // The query is installed before the first load because the cache asks it which sources apply
    // to the path.
    auto updates = std::make_shared<ListedUpdates>();
    updates->readStreaming = c.readStreaming;
    if (c.updated)
        updates->updated.push_back(path);
    Core::IUpdateQuery::Install(updates);
    if (c.cipherVariant) {
        // A full variant edition with a key; without one, ApplySwitches would log an error.
        Core::AssetSwitches switches;
        switches.changeSize = switches.changeName = switches.xorBody = switches.cipherVariant =
            true;
        switches.variantKey = "k";
        AssetConst::ApplySwitches(switches);
    }
    if (c.variantReader) {
        // The variant copy lies in a "variant/" subfolder of the package, so the ordinary lookup
        // of "texture/sign" cannot reach it; the reader is rooted in that subfolder and can.
        const std::string variantPath = "variant/" + path;
        Pack(variantPath, {{"sign.txt", "variant"}, {"bundle.json", R"({"name": "variant"})"}});
        Core::IVariantBundleReader::Install(std::make_shared<FolderVariantReader>(
            (dir / "app/StreamingAssets/and/variant").string()));
    }

    auto got = LoadText(path, async);
    if (c.expected) {
        EXPECT_EQ(got, std::optional<std::string>(c.expected)) << c.name;
        EXPECT_EQ(Cite(path), 1) << c.name;
    } else {
        EXPECT_EQ(got, std::nullopt) << c.name;
        // A lookup that runs out of sources also records the path as missing, in both ways of
        // loading.
        EXPECT_TRUE(Cache().IsNotExist(path)) << c.name;
    }
}

// Rows are best read in pairs. The fifth and the last differ in the reader alone: with it the
// variant text comes back, without it nothing does, even though ordinary copies lie in both
// places. The sixth adds an update, which wins over the reader.
const LookupCase kLookupCases[] = {
    {"updated: the update in the local cache", true, true, true, true, false, false, "cache"},
    {"the local cache before the package", true, true, false, true, false, false, "cache"},
    {"the package when the cache lacks it", false, true, false, true, false, false, "package"},
    {"no package read in place", false, true, false, false, false, false, nullptr},
    {"cipher variant: the reader alone", true, true, false, true, true, true, "variant"},
    {"cipher variant: an update still wins", true, true, true, true, true, true, "cache"},
    {"cipher variant without its reader", true, true, false, true, true, false, nullptr},
};

// Seven arrangements times two ways of loading make fourteen runs.
INSTANTIATE_TEST_SUITE_P(Sources, LookupOrderTest,
                         ::testing::Combine(::testing::ValuesIn(kLookupCases), ::testing::Bool()));

TEST_F(AssetMgrTest, WithTheBundleSwitchOffNothingIsOpened) {
    PackText("texture/sign", "package");
    // The package does hold the bundle, so the null result comes from the switch; the loaded count
    // of zero shows that no file was opened.
    AssetMgr::useUpdate = false;
    EXPECT_EQ(Cache().GetAsset<TextAsset>("texture/sign"), nullptr);
    EXPECT_EQ(DebugErrors("getAsset not find:type=texture,path=texture/sign"), 1u);
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u);
}

TEST_F(AssetMgrTest, PathsAreLoweredBeforeUse) {
    PackTemplate("prefabs/hero");
    // Both spellings reach the entry kept as "prefabs/hero", so the second call returns the same
    // pointer and raises its count to 2. Without lowering, each spelling would be a separate path.
    auto* first = Cache().GetAsset<ObjectTemplate>("Prefabs/Hero");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Cache().GetAsset<ObjectTemplate>("PREFABS/hero"), first);
    EXPECT_EQ(Cite("prefabs/hero"), 2);
}

// ---------------------------------------------------------------------------------------------
// Reference counts

struct CountStep {
    // One operation followed by the state expected after it. num is read by Release alone, as the
    // number of references given back.
    enum Op { Load, Release, BundleOnly } op;
    int num;
    bool cached;
    int cite;
    bool bundleLoaded;
    bool assetAlive;
};

TEST_F(AssetMgrTest, ReferenceCountsAfterEachStepOfLoadsAndReleases) {
    PackTemplate("prefabs/hero");
    const std::string path = "prefabs/hero";
    // A handle turns false once its object is destroyed, which a plain pointer could not show. It
    // does not keep the object alive, as the sweep at the end proves.
    engine::Handle<ObjectTemplate> asset;
    // The count goes 1, 2, 2, 3, 1, 0. Dropping the bundle in the third step leaves both the count
    // and the asset, so the fourth is served without a bundle. The last release brings the count
    // to zero and the entry leaves the cache, which then reports a count of 0.
    const CountStep steps[] = {
        {CountStep::Load, 0, true, 1, true, true},
        {CountStep::Load, 0, true, 2, true, true},
        {CountStep::BundleOnly, 0, true, 2, false, true},  // the count stays
        {CountStep::Load, 0, true, 3, false, true},        // the kept asset answers
        {CountStep::Release, 2, true, 1, false, true},
        {CountStep::Release, 1, false, 0, false, true},  // templates go to the sweep
    };
    int i = 0;
    for (const CountStep& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        switch (s.op) {
            case CountStep::Load: {
                auto* got = Cache().GetAsset<ObjectTemplate>(path);
                ASSERT_NE(got, nullptr);
                if (asset) {
                    EXPECT_EQ(asset.get(), got) << "the same asset every time";
                }
                asset = got;
                break;
            }
            case CountStep::Release:
                // With true the references are given back, here s.num of them in one call; with
                // false, as below, just the bundle is unloaded and the entry stays.
                Cache().UnLoadAsset(path, true, s.num);
                break;
            case CountStep::BundleOnly:
                Cache().UnLoadAsset(path, false);
                break;
        }
        EXPECT_EQ(Cached(path), s.cached);
        EXPECT_EQ(Cite(path), s.cite);
        EXPECT_EQ(BundleLoaded(path), s.bundleLoaded);
        EXPECT_EQ(static_cast<bool>(asset), s.assetAlive);
    }
    // The released template outlives its cache entry until this sweep finds that nothing uses it.
    engine::Resources::UnloadUnusedAssets();
    EXPECT_FALSE(asset) << "the sweep takes the released template";
}

TEST_F(AssetMgrTest, AFullReleaseUnloadsTheBundleAndItsAssets) {
    PackText("texture/sign", "a");
    engine::Handle<TextAsset> text(Cache().GetAsset<TextAsset>("texture/sign"));
    ASSERT_TRUE(text);
    // Giving back the single reference ends the entry, and a text asset goes at once with its
    // bundle, whereas a template waits for the sweep.
    Cache().UnLoadAsset("texture/sign", true, 1);
    EXPECT_FALSE(Cached("texture/sign"));
    EXPECT_FALSE(text) << "unloaded with its bundle";
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u);
}

TEST_F(AssetMgrTest, APackBundleIsLoadedOnceAndItsRepeatedLoadAnswersNothingButCounts) {
    // A lookup searches the bundle for an asset named after the last part of the path, here "lua".
    // The bundle holds Main.lua instead, so the answer is null while the bundle is loaded and
    // counted all the same.
    Pack("lua/lua", {{"Main.lua", "return 1"}});
    EXPECT_EQ(Cache().GetAsset<engine::Asset>("lua/lua"), nullptr) << "no asset named lua";
    EXPECT_EQ(Cite("lua/lua"), 1);
    EXPECT_EQ(Cache().GetAsset<engine::Asset>("lua/lua"), nullptr);
    EXPECT_EQ(Cite("lua/lua"), 2);
    ASSERT_TRUE(Cache().GetAssetsAB("lua/lua"));
    EXPECT_EQ(Cite("lua/lua"), 2) << "reading the bundle does not count";
}

TEST_F(AssetMgrTest, AStayMemeryPathNeverLeavesThroughARelease) {
    PackTemplate("roles/m_d_c_001");
    ASSERT_TRUE(Cache().GetAsset<ObjectTemplate>("roles/m_d_c_001"));
    // Giving back three references after one load leaves 1 - 3 = -2. The count is not held at
    // zero, and the entry and its bundle stay even so.
    Cache().UnLoadAsset("roles/m_d_c_001", true, 3);
    EXPECT_TRUE(Cached("roles/m_d_c_001"));
    EXPECT_EQ(Cite("roles/m_d_c_001"), -2);
    EXPECT_TRUE(BundleLoaded("roles/m_d_c_001"));
}

TEST_F(AssetMgrTest, AnAssetOfAnotherKindIsAnErrorAndStillCounted) {
    PackTemplate("prefabs/hero");
    ASSERT_TRUE(Cache().GetAsset<ObjectTemplate>("prefabs/hero"));
    // The null answer still raises the count from 1 to 2, so a caller that got nothing here has a
    // reference to give back as well.
    EXPECT_EQ(Cache().GetAsset<TextAsset>("prefabs/hero"), nullptr);
    EXPECT_EQ(DebugErrors("getAsset wrong kind:path=prefabs/hero"), 1u);
    EXPECT_EQ(Cite("prefabs/hero"), 2);
}

// ---------------------------------------------------------------------------------------------
// Asynchronous loads

TEST_F(AssetMgrTest, TwoRequestsForOnePathShareOneLoadAndCompleteInRequestOrder) {
    PackTemplate("prefabs/hero");
    // The counter belongs to the whole process, so the test compares with its value at the start
    // instead of a fixed number.
    const auto started = engine::UrlRequest::startedCount();
    std::vector<std::string> order;
    std::vector<int> frames;
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/hero", AssetType::def, [&](ObjectTemplate* t) {
        order.push_back(t ? "first" : "first:none");
        frames.push_back(player->frameCount());
    });
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/hero", AssetType::def, [&](ObjectTemplate* t) {
        order.push_back(t ? "second" : "second:none");
        frames.push_back(player->frameCount());
    });
    // The second request joins the load already running for the path: one request started and one
    // load counted, but two completions kept in order.
    EXPECT_EQ(engine::UrlRequest::startedCount(), started + 1);
    EXPECT_EQ(Cache().loadingCount(), 1);
    EXPECT_TRUE(order.empty()) << "never inside the request";
    Frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(frames.size(), 2u);
    // Both completions run in the same frame, so the second requester does not wait a step longer
    // than the first.
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(Cite("prefabs/hero"), 2);
    EXPECT_EQ(Cache().loadingCount(), 0);
}

TEST_F(AssetMgrTest, AnAsynchronousRequestForACachedAssetIsAnsweredAtOnce) {
    PackTemplate("prefabs/hero");
    auto* cached = Cache().GetAsset<ObjectTemplate>("prefabs/hero");
    ObjectTemplate* got = nullptr;
    // With the asset in the cache the completion runs inside the call, with no frame stepped
    // before the check. Callers must therefore be ready for their completion before they ask.
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/hero", AssetType::def,
                                          [&](ObjectTemplate* t) { got = t; });
    EXPECT_EQ(got, cached);
    EXPECT_EQ(Cite("prefabs/hero"), 2);
}

TEST_F(AssetMgrTest, ACancelledRequesterIsNotCalledAndItsReferenceGoesBack) {
    PackTemplate("prefabs/hero");
    std::vector<std::string> calls;
    // The last argument identifies the requester, and RemoveAsync uses that number to find whose
    // completion to drop.
    Cache().GetAssetAsync<ObjectTemplate>(
        "prefabs/hero", AssetType::def, [&](ObjectTemplate*) { calls.push_back("cancelled"); }, {},
        false, 7);
    // The load goes on after the cancellation, and requester 8 joins it. At the end one reference
    // is left, not two, since the cancelled one has been given back.
    Cache().RemoveAsync(7);
    Cache().GetAssetAsync<ObjectTemplate>(
        "prefabs/hero", AssetType::def, [&](ObjectTemplate*) { calls.push_back("waiting"); }, {},
        false, 8);
    Frames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"waiting"}));
    EXPECT_EQ(Cite("prefabs/hero"), 1);
}

TEST_F(AssetMgrTest, WhenEveryRequesterWasCancelledTheEntryLeavesAtCompletion) {
    PackText("texture/sign", "a");
    bool called = false;
    // This is the lone requester, so once it is cancelled nobody is left to release the entry;
    // completion has to remove it and unload the bundle, or both would stay for good.
    Cache().GetAssetAsync<TextAsset>(
        "texture/sign", AssetType::def, [&](TextAsset*) { called = true; }, {}, false, 3);
    Cache().RemoveAsync(3);
    Cache().RemoveAsync(-1);  // ignored
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Cached("texture/sign"));
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u) << "its bundle is unloaded";
}

TEST_F(AssetMgrTest, AFailingCompletionIsLoggedAndTheNextOneStillRuns) {
    PackTemplate("prefabs/hero");
    bool secondRan = false;
    // The exception is caught around each completion by itself, so the rest of the queue still
    // runs. The failing requester keeps its reference, hence the count of 2 at the end.
    Cache().GetAssetAsync<ObjectTemplate>(
        "prefabs/hero", AssetType::def, [](ObjectTemplate*) { throw std::runtime_error("boom"); });
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/hero", AssetType::def,
                                          [&](ObjectTemplate*) { secondRan = true; });
    Frames(3);
    EXPECT_TRUE(secondRan);
    EXPECT_EQ(DebugErrors("a completion of 'prefabs/hero' failed: boom"), 1u);
    EXPECT_EQ(Cite("prefabs/hero"), 2);
}

TEST_F(AssetMgrTest, ClearAbandonsLoadsInFlightWithoutAnswers) {
    PackTemplate("prefabs/hero");
    bool called = false;
    stepper->SetEnabled(false);  // the cache is not stepped: the load stays in flight
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/hero", AssetType::def,
                                          [&](ObjectTemplate*) { called = true; });
    Frame();  // the request has opened its bundle at this frame's start
    ASSERT_EQ(engine::AssetBundle::loadedCount(), 1u);
    // The second load has not had a frame yet, so Clear meets both states: a load with its bundle
    // already open and one that has just been asked for.
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/other", AssetType::def,
                                          [&](ObjectTemplate*) { called = true; });
    Cache().Clear();
    EXPECT_EQ(Cache().loadingCount(), 0);
    // Stepping resumes so that an answer from an abandoned load would have the chance to show up
    // in the frames that follow.
    stepper->SetEnabled(true);
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u) << "nothing the abandoned load opened stays";
    // A file whose bundle is still loaded cannot be opened again, so this load succeeds because
    // the abandoned one left nothing open.
    EXPECT_TRUE(Cache().GetAsset<ObjectTemplate>("prefabs/hero")) << "and it opens again";
}

// ---------------------------------------------------------------------------------------------
// Missing paths

TEST_F(AssetMgrTest, AMissingBundleIsRememberedUntilClearNotExistFiles) {
    // The failed lookup logs an error and records the path; later lookups are answered from that
    // record without looking at the files.
    EXPECT_EQ(Cache().GetAsset<ObjectTemplate>("prefabs/late"), nullptr);
    EXPECT_TRUE(Cache().IsNotExist("prefabs/late"));
    EXPECT_EQ(DebugErrors("getAsset not find:type=template,path=prefabs/late"), 1u);

    PackTemplate("prefabs/late");  // new content arrives
    EXPECT_EQ(Cache().GetAsset<ObjectTemplate>("prefabs/late"), nullptr) << "still remembered";
    ObjectTemplate* asyncGot = nullptr;
    bool answered = false;
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/late", AssetType::def, [&](ObjectTemplate* t) {
        answered = true;
        asyncGot = t;
    });
    EXPECT_TRUE(answered) << "answered at once, without a request";
    EXPECT_EQ(asyncGot, nullptr);
    // The count is still 1 after three lookups, so answers from the record add no message.
    EXPECT_EQ(DebugErrors("getAsset not find"), 1u) << "no file was looked at again";

    // New content becomes visible once the record is cleared, so code that adds bundles has to
    // call this before asking for them again.
    Cache().ClearNotExistFiles();
    EXPECT_NE(Cache().GetAsset<ObjectTemplate>("prefabs/late"), nullptr);
}

TEST_F(AssetMgrTest, AFailedAsynchronousLoadIsRememberedAndEveryRequesterLogged) {
    int answers = 0;
    // A null answer adds 1 and an asset adds 10, so the sum of 2 below means two answers, both of
    // them null.
    for (int i = 0; i < 2; ++i)
        Cache().GetAssetAsync<ObjectTemplate>("prefabs/none", AssetType::def,
                                              [&](ObjectTemplate* t) { answers += t ? 10 : 1; });
    Frames(3);
    EXPECT_EQ(answers, 2);
    // Each requester gets a message of its own: the first names the failed lookup, and the one
    // that joined is logged as a repeated load.
    EXPECT_EQ(DebugErrors("www_localCacheURI not found:type=template,path=prefabs/none"), 1u);
    EXPECT_EQ(DebugErrors("repeat load _____:type=template,path=prefabs/none"), 1u);
    EXPECT_TRUE(Cache().IsNotExist("prefabs/none"));
}

// ---------------------------------------------------------------------------------------------
// Mends

TEST_F(AssetMgrTest, AnAsynchronousLoadWithoutASourceFailsAtTheNextStep) {
    PackTemplate("prefabs/hero");
    // With the switch off no source can serve the path, and so no request is started that could
    // finish later.
    AssetMgr::useUpdate = false;
    int answers = 0;
    ObjectTemplate* got = nullptr;
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/hero", AssetType::def, [&](ObjectTemplate* t) {
        ++answers;
        got = t;
    });
    EXPECT_EQ(answers, 0) << "never inside the request";
    EXPECT_EQ(Cache().loadingCount(), 1);
    // The waiting entry is answered by the cache's next step. Until then it occupies a loading
    // slot; if it were not answered, that slot would stay taken.
    Frame();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(Cache().loadingCount(), 0) << "the slot is free again";
    EXPECT_EQ(DebugErrors("GetAssetAsync no bundle source:type=template,path=prefabs/hero"), 1u);
}

TEST_F(AssetMgrTest, ABundleLoadedAlreadyIsNotMarkedMissing) {
    const std::string file = PackText("texture/sign", "a");
    auto outside = engine::AssetBundle::LoadFromFile(file);  // opened behind the cache's back
    ASSERT_TRUE(outside);
    // Opening fails because the file's bundle is loaded elsewhere, not because it is absent.
    // Recording it as missing would keep it from being found after the outside holder lets go, as
    // the last check needs.
    EXPECT_EQ(Cache().GetAsset<TextAsset>("texture/sign"), nullptr);
    EXPECT_FALSE(Cache().IsNotExist("texture/sign"));
    EXPECT_EQ(DebugErrors("getAsset bundle already loaded:path=texture/sign"), 1u);

    bool answered = false;
    // The asynchronous way meets the same open bundle and must answer too, again without recording
    // the path as missing.
    Cache().GetAssetAsync<TextAsset>("texture/sign", AssetType::def,
                                     [&](TextAsset*) { answered = true; });
    Frames(3);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(Cache().IsNotExist("texture/sign"));

    outside->Unload(true);
    EXPECT_NE(Cache().GetAsset<TextAsset>("texture/sign"), nullptr) << "found once it is free";
}

TEST_F(AssetMgrTest, AnEntryWithoutMainAssetUsesItsLoadedBundleInsteadOfOpeningItAgain) {
    // A streamed-scene bundle has no main asset, so its cache entry holds a bundle and no asset. A
    // null asset therefore does not mean that the load failed.
    Pack("scenes/town", {{"bundle.json", R"({"name": "scenes/town", "streamedScenes": true})"},
                         {"town.scene.json", R"({"objects": []})"}});
    bool loaded = false;
    Cache().GetAssetAsync<engine::Asset>("scenes/town", AssetType::scene,
                                         [&](engine::Asset*) { loaded = true; });
    Frames(3);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(BundleLoaded("scenes/town"));
    EXPECT_EQ(Cite("scenes/town"), 1);

    // The entry's own bundle is used here. Opening the file a second time would be refused, since
    // its bundle is loaded already.
    EXPECT_EQ(Cache().GetAsset<engine::Asset>("scenes/town"), nullptr) << "a streamed-scene bundle";
    EXPECT_EQ(Cite("scenes/town"), 2) << "counted once";
    EXPECT_FALSE(Cache().IsNotExist("scenes/town"));

    bool again = false;
    // The same holds for an asynchronous request on the filled entry: it is answered, counted as
    // the third reference, and leaves the path unmarked.
    Cache().GetAssetAsync<engine::Asset>("scenes/town", AssetType::scene,
                                         [&](engine::Asset*) { again = true; });
    Frames(3);
    EXPECT_TRUE(again);
    EXPECT_EQ(Cite("scenes/town"), 3);
    EXPECT_FALSE(Cache().IsNotExist("scenes/town"));
}

TEST_F(AssetMgrTest, ALoadOvertakenByASynchronousLoadCountsEachRequesterOnce) {
    PackTemplate("prefabs/hero");
    ObjectTemplate* asyncGot = nullptr;
    Cache().GetAssetAsync<ObjectTemplate>("prefabs/hero", AssetType::def,
                                          [&](ObjectTemplate* t) { asyncGot = t; });
    // The synchronous call opens the bundle while the asynchronous load is still in flight. When
    // that load completes it has to take the asset already cached, so both callers get one object,
    // each counts once and a single bundle is loaded.
    auto* syncGot = Cache().GetAsset<ObjectTemplate>("prefabs/hero");
    ASSERT_NE(syncGot, nullptr);
    Frames(3);
    EXPECT_EQ(asyncGot, syncGot);
    EXPECT_EQ(Cite("prefabs/hero"), 2);
    EXPECT_FALSE(Cache().IsNotExist("prefabs/hero"));
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 1u);
}

TEST_F(AssetMgrTest, ABundleOnlyReleasedEntryTakesTheBundleOpenedAgain) {
    Pack("scenes/town", {{"bundle.json", R"({"name": "scenes/town", "streamedScenes": true})"},
                         {"town.scene.json", R"({"objects": []})"}});
    Cache().GetAsset<engine::Asset>("scenes/town");
    // The entry stays with a count of 1 but without a bundle. The next load raises the count to 2
    // and has to store the reopened bundle in this same entry.
    Cache().UnLoadAsset("scenes/town", false);
    ASSERT_FALSE(BundleLoaded("scenes/town"));
    bool loaded = false;
    Cache().GetAssetAsync<engine::Asset>("scenes/town", AssetType::scene,
                                         [&](engine::Asset*) { loaded = true; });
    Frames(3);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(BundleLoaded("scenes/town")) << "the entry holds the bundle that is loaded";
    // Giving back both references ends the entry. Had it not taken over the reopened bundle, that
    // bundle would stay loaded with nothing to unload it.
    Cache().UnLoadAsset("scenes/town", true, 2);
    EXPECT_EQ(engine::AssetBundle::loadedCount(), 0u) << "and unloads it with the entry";
}

// Runs the cache with a refused local cache root, so that its lookups have to pass over that
// source.
class EmptyPersistentPathTest : public AssetMgrTest {
protected:
    void SetUp() override {
        AssetMgrTest::SetUp();
        // The base set-up has made its constants from a usable persistent path, so the folders are
        // configured again afterwards and the constants reset.
        engine::Application::Configure({dir.str() + "/app", "", dir.str() + "/temp"});
        AssetConst::Reset();
    }
};

TEST_F(EmptyPersistentPathTest, TheRefusedCacheRootIsNeverUsedAndThePackageStillServes) {
    PackText("texture/sign", "package");
    ASSERT_EQ(AssetConst::localCacheURI(), "");
    EXPECT_EQ(LoadText("texture/sign", false), std::optional<std::string>("package"));
    // The release empties the cache entry, so the asynchronous load below has to find the package
    // again instead of being answered from the cache.
    Cache().UnLoadAsset("texture/sign", true, 1);
    EXPECT_EQ(LoadText("texture/sign", true), std::optional<std::string>("package"));
}

TEST_F(EmptyPersistentPathTest, WithoutThePackageTheLoadsFailCleanly) {
    PackText("texture/sign", "package");
    auto updates = std::make_shared<ListedUpdates>();
    // With the cache root refused, forbidding reads from the package takes away the last source
    // that holds the bundle.
    updates->readStreaming = false;
    Core::IUpdateQuery::Install(updates);
    EXPECT_EQ(LoadText("texture/sign", false), std::nullopt);
    // The first failure has recorded the path as missing. Without clearing that record the
    // asynchronous request would be answered at once and its own lookup would go untested.
    Cache().ClearNotExistFiles();
    EXPECT_EQ(LoadText("texture/sign", true), std::nullopt);
    EXPECT_EQ(Cache().loadingCount(), 0);
    // The failure is reported as an ordinary missing bundle, not as a load without any source, and
    // the loading slot is free again.
    EXPECT_EQ(DebugErrors("GetAssetAsync no bundle source"), 0u);
    EXPECT_EQ(DebugErrors("www_localCacheURI not found:type=texture,path=texture/sign"), 1u);
}

TEST_F(AssetMgrTest, TheSettingsComponentSetsUsePrintingThroughTheHostSlot) {
    // InstallLinks fills a function slot that host code can call without knowing the cache;
    // calling it with true and then false shows that the value reaches this cache instance.
    AssetMgr::InstallLinks();
    ASSERT_TRUE(Core::HostLinks::Get().setPrintUseAssets);
    Core::HostLinks::Get().setPrintUseAssets(true);
    EXPECT_TRUE(Cache().printUseAssets);
    Core::HostLinks::Get().setPrintUseAssets(false);
    EXPECT_FALSE(Cache().printUseAssets);
}

TEST_F(AssetMgrTest, TheCacheDumpListsEveryEntry) {
    PackTemplate("prefabs/hero");
    Cache().GetAsset<ObjectTemplate>("prefabs/hero");
    // One line per entry: path, bundle name, asset name with its kind, type and reference count,
    // here 1 after a single load.
    EXPECT_EQ(
        Cache().GetCacheInfo(),
        "prefabs/hero:[AssetInfo:ab=prefabs/hero,obj=hero (template),type=template,cite=1]\n");
}

TEST_F(AssetMgrTest, APacedSweepWaitsForTheNextStepAndTwoSecondsSinceTheLast) {
    const int before = engine::Resources::sweepCount();
    // With true the sweep runs inside the call, which also starts the two-second wait that the
    // paced form checks.
    Cache().GC(true);
    EXPECT_EQ(engine::Resources::sweepCount(), before + 1);
    Cache().GC(false);
    Frame();
    EXPECT_EQ(engine::Resources::sweepCount(), before + 1) << "within 2 seconds";
    // Three seconds exceed the wait of two, so the next paced request is allowed; it still leaves
    // the sweep to the following step, which keeps the call itself cheap.
    clock->Advance(3);
    Cache().GC(false);
    EXPECT_EQ(engine::Resources::sweepCount(), before + 1) << "at the next step";
    Frame();
    EXPECT_EQ(engine::Resources::sweepCount(), before + 2);
}

}  // namespace
}  // namespace assets_testing
