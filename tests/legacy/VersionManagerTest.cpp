// JSON version records and the version manager: versions compared part by part, hostile
// documents, and the record, cache file, packaged fallback and download against a loopback
// server.

#include <filesystem>

#include "tests/legacy/VersionStackFixture.h"

namespace legacy_testing {
namespace {

// Checks version texts, the JSON documents that carry them, and the manager that chooses a bundle
// configuration. The first tests work on strings alone, while the later ones drive the single
// manager against a loopback server. The version record has to be loaded first, because it is the
// measure for the local copies. LoadConfig then takes the cache file if it is new enough, next the
// packaged copy, and otherwise downloads a configuration and writes the cache. Completion or
// failure arrives through callbacks that set flags, which the tests poll frame by frame where the
// network is involved.
TEST(VersionTextTest, VersionsCompareByPartsAndKeepTheirDerivedNumber) {
    // The derived number is the digits with the dots left out, so 1.2.3 gives 123.
    EXPECT_EQ(VersionText::Value("1.2.3"), 123);
    // The second part decides, 1 against 0. The derived numbers, 110 and 1010, would order these
    // two the other way round.
    EXPECT_GT(VersionText::Compare("1.1.0", "1.0.10"), 0) << "1.1.0 is newer than 1.0.10";
    // Parts compare as numbers: 9 is below 10, though as text "9" sorts after "10".
    EXPECT_LT(VersionText::Compare("1.0.9", "1.0.10"), 0);
    // Missing trailing parts count as zero.
    EXPECT_EQ(VersionText::Compare("1.0", "1.0.0"), 0);
    EXPECT_EQ(VersionText::Compare("2", "1.99"), 1);
    EXPECT_EQ(VersionText::Value("0"), 0);
    EXPECT_EQ(VersionText::Value("0.0"), 0);
    // The largest derived number that fits an int is still accepted.
    EXPECT_EQ(VersionText::Value("2147.483.647"), 2147483647);
    // Besides malformed texts, the list covers overflow: a single part one past the int range, and
    // 1234567890.1, whose parts fit but whose joined digits 12345678901 do not.
    for (const char* bad : {"", ".", "1..2", "1.", ".1", "1.a", "-1", " 1", "1 ", "+1", "1,2",
                            "2147483648", "1.2147483648", "1234567890.1", "\xEF\xBC\x91"})
        EXPECT_FALSE(VersionText::IsValid(bad)) << bad;
}

TEST(VersionTextTest, HostileVersionDocumentsAreRefusedWithAReason) {
    // Pairs a document with a fragment that the reported reason must contain, so the rest of the
    // message may change freely.
    struct Case {
        const char* text;
        const char* why;
    };
    // An object without a version is refused with the same reason as one with a malformed version.
    const Case records[] = {
        {"", "not a JSON object"},
        {"[]", "not a JSON object"},
        {R"({"version": 1})", "\"version\" is not a text"},
        {R"({"version": "1.x"})", "not a dotted version"},
        {R"({})", "not a dotted version"},
        {R"({"version": "1", "other": {}})", "\"other\" is not an array"},
        {R"({"version": "1", "other": [3]})", "not an object"},
        {R"({"version": "1", "other": [{"key": 3}]})", "\"key\""},
        {R"({"version": "1", "os": false})", "\"os\""},
    };
    for (const Case& c : records) {
        std::string error;
        EXPECT_FALSE(VersionConfig::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
    // The numbers sit just outside their ranges: 4294967296 is one past an unsigned 32-bit crc and
    // 2147483648 is one past a signed 32-bit level. In the row with a null url, the reason has to
    // name the id.
    const Case configs[] = {
        {R"({"version": "1.0", "bundles": {}})", "\"bundles\""},
        {R"({"version": "1.0", "bundles": [1]})", "not an object"},
        {R"({"version": "1.0", "bundles": [{"crc": -1}]})", "\"crc\""},
        {R"({"version": "1.0", "bundles": [{"crc": 4294967296}]})", "\"crc\""},
        {R"({"version": "1.0", "bundles": [{"size": 1.5}]})", "\"size\""},
        {R"({"version": "1.0", "bundles": [{"level": 2147483648}]})", "\"level\""},
        {R"({"version": "1.0", "bundles": [{"isEncrypted": 1}]})", "\"isEncrypted\""},
        {R"({"version": "1.0", "bundles": [{"url": null, "id": ["a"]}]})", "\"id\""},
        {R"({"version": "1.0.", "bundles": []})", "not a dotted version"},
    };
    for (const Case& c : configs) {
        std::string error;
        EXPECT_FALSE(VersionBundleConfig::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // One byte beyond the size limit is refused too.
    EXPECT_FALSE(
        VersionConfig::Parse(std::string(VersionConfig::kMaxDocumentBytes + 1, ' '), error));
}

TEST(VersionTextTest, TheCacheFormWritesTheDerivedNumberFirstAndReadsItNotBack) {
    VersionBundleConfig config;
    config.version = "1.2.3";
    // The initialiser follows the order id, url, level, crc, size, isEncrypted, which is also the
    // order the JSON is written in.
    config.bundles.push_back({"hero", "hero.vb", -1, 7, 9, true});
    EXPECT_EQ(config.ToJson(),
              R"({"versionValue":123,"version":"1.2.3","bundles":[{"id":"hero",)"
              R"("url":"hero.vb","level":-1,"crc":7,"size":9,"isEncrypted":true}]})");
    std::string error;
    // The 999 in the text is ignored and the number is derived again from 1.2.3. The absent bundle
    // list is not an error.
    auto back = VersionBundleConfig::Parse(R"({"versionValue": 999, "version": "1.2.3"})", error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->versionValue(), 123);
}

TEST(VersionTextTest, ASecondManagerIsRefused) {
    // Makes sure the one manager exists, so that constructing another below must throw.
    VersionManager::instance();
    try {
        VersionManager second;
        FAIL() << "made a second manager";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Error: Please use instance to get VersionManager.");
    }
}

// Turns the manager's two callbacks into flags a test can wait on. The callbacks capture this
// fixture, so they must not run after the test has ended.
class VersionManagerTest : public VersionStackFixture {
protected:
    bool completed = false;
    bool failed = false;
    VersionManager::Callback Done() {
        return [this] { completed = true; };
    }
    VersionManager::Callback Failed() {
        return [this] { failed = true; };
    }
    bool Ended() const { return completed || failed; }
    static VersionManager& Manager() { return VersionManager::instance(); }

    // Serves a record with the given version and waits until the manager has it, as the step
    // before LoadConfig.
    void LoadVersion(const std::string& version) {
        server.Put("/version.txt",
                   R"({"version": ")" + version + R"(", "language": "zh", "os": "android",
            "other": [{"key": "k", "value": "v"}]})");
        Manager().LoadVersion(Done(), Failed());
        ASSERT_TRUE(RunUntil([this] { return Ended(); }));
        ASSERT_TRUE(completed);
        // Cleared so that a later LoadConfig has to set the flag itself; otherwise Ended would be
        // true at once.
        completed = false;
    }
    // Builds a configuration with one bundle. Both arguments are pasted into the JSON unescaped,
    // so they must not contain quotes or backslashes.
    static std::string Config(const std::string& version, const std::string& id) {
        return R"({"version": ")" + version + R"(", "bundles": [{"id": ")" + id +
               R"(", "url": "b.vb", "level": 0, "crc": 1, "size": 2, "isEncrypted": false}]})";
    }
    // Returns an empty text when there is no list or an empty one, so a comparison fails instead
    // of reading a missing element.
    std::string FirstId() const {
        const auto& bundles = Manager().shouldLoadBundles();
        return bundles && !bundles->empty() ? bundles->front().id : std::string();
    }
};

TEST_F(VersionManagerTest, TheRecordIsFetchedFromTheBaseUrl) {
    LoadVersion("1.2.3");
    ASSERT_TRUE(Manager().version());
    EXPECT_EQ(Manager().version()->version, "1.2.3");
    EXPECT_EQ(Manager().version()->versionValue(), 123);
    EXPECT_EQ(Manager().version()->os, "android");
    ASSERT_EQ(Manager().version()->other.size(), 1u);
    EXPECT_EQ(Manager().version()->other[0].value, "v");
    EXPECT_EQ(server.RequestsFor("/version.txt").size(), 1u);
}

TEST_F(VersionManagerTest, AnErrorStatusOrABadRecordEndsInOnError) {
    server.SetBehaviour("/version.txt", testing_support::HttpBehaviour::Status(500));
    Manager().LoadVersion(Done(), Failed());
    ASSERT_TRUE(RunUntil([this] { return Ended(); }));
    EXPECT_TRUE(failed);
    EXPECT_EQ(Errors(server.Url("/version.txt") + " : HTTP 500"), 1u);
    failed = false;
    server.SetBehaviour("/version.txt", testing_support::HttpBehaviour::Serve());
    // A malformed version, a text that is not JSON, and a version too large for an int all count
    // as bad records, although the server answers normally.
    for (const char* body :
         {R"({"version": "1.x"})", "not json", R"({"version": "99999999999"})"}) {
        server.Put("/version.txt", body);
        Manager().LoadVersion(Done(), Failed());
        ASSERT_TRUE(RunUntil([this] { return Ended(); }));
        EXPECT_TRUE(failed) << body;
        EXPECT_FALSE(completed) << body;
        failed = false;
    }
    EXPECT_FALSE(Manager().version());
}

TEST_F(VersionManagerTest, ChoosingAConfigurationBeforeTheRecordEndsInOnError) {
    // No frames are run before the check: without a record the error callback fires inside the
    // call.
    Manager().LoadConfig(Done(), Failed());
    EXPECT_TRUE(failed);
    EXPECT_EQ(Errors("the version record is not loaded"), 1u);
    EXPECT_EQ(Manager().GetVersionBundle("x"), nullptr);
    EXPECT_EQ(Errors("VersionManager:GetVersion - Not exist VersionConfig"), 1u);
}

TEST_F(VersionManagerTest, ACacheFileAsNewAsTheRecordIsUsedWithoutTheFallbackOrTheNetwork) {
    // The cache equals the record's version, which is new enough. The packaged 9.0 is newer still,
    // yet it must not be chosen.
    dir.Write("persistent/version_config.dat", Config("1.0.10", "cached"));
    PutResource("MAIN/config.txt", Config("9.0", "packaged"));
    LoadVersion("1.0.10");
    Manager().LoadConfig(Done(), Failed());
    // Completed without running a frame, since no download was needed.
    EXPECT_TRUE(completed);
    EXPECT_EQ(FirstId(), "cached");
    EXPECT_TRUE(server.RequestsFor("/config.txt").empty());
    ASSERT_TRUE(Manager().GetVersionBundle("cached"));
    EXPECT_EQ(Manager().GetVersionBundle("cached")->url, "b.vb");
    EXPECT_EQ(Manager().GetVersionBundle("other"), nullptr);
}

TEST_F(VersionManagerTest, AnOlderCacheByPartsFallsBackToThePackagedConfiguration) {
    // By the derived numbers 1.0.10 (1010) would beat 1.1.0 (110); by parts it is older.
    dir.Write("persistent/version_config.dat", Config("1.0.10", "cached"));
    // The packaged copy matches the record, so the load finishes inside the call.
    PutResource("MAIN/config.txt", Config("1.1.0", "packaged"));
    LoadVersion("1.1.0");
    Manager().LoadConfig(Done(), Failed());
    EXPECT_TRUE(completed);
    EXPECT_EQ(FirstId(), "packaged");
}

TEST_F(VersionManagerTest, WithoutAFallbackTheLoadEndsInOnErrorWithItsLine) {
    LoadVersion("1.0");
    // With neither a cache file nor a packaged copy, the load fails at once.
    Manager().LoadConfig(Done(), Failed());
    EXPECT_TRUE(failed);
    EXPECT_EQ(Errors("读取本地config文件失败"), 1u);
}

TEST_F(VersionManagerTest, OlderLocalCopiesDownloadTheConfigurationAndWriteTheCacheAtomically) {
    // An unreadable cache logs one error but does not end the load. The packaged 1.0 is older than
    // 2.0.1, so the configuration has to come from the server.
    dir.Write("persistent/version_config.dat", "{broken");
    PutResource("MAIN/config.txt", Config("1.0", "packaged"));
    server.Put("/config.txt", Config("2.0.1", "served"));
    LoadVersion("2.0.1");
    Manager().LoadConfig(Done(), Failed());
    ASSERT_TRUE(RunUntil([this] { return Ended(); }));
    ASSERT_TRUE(completed);
    EXPECT_EQ(FirstId(), "served");
    EXPECT_EQ(Errors("VersionManager:Read - Error: "), 1u);
    const std::string cached = dir.Read("persistent/version_config.dat");
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    // 2.0.1 gives the derived number 201.
    EXPECT_EQ(cached.rfind(R"({"versionValue":201,"version":"2.0.1","bundles":[{"id":"served")", 0),
              0u)
        << cached;
    // No partial file may remain beside the finished cache.
    EXPECT_FALSE(std::filesystem::exists(Cache("version_config.dat.part")));
}

TEST_F(VersionManagerTest, ABadDownloadedConfigurationEndsInOnErrorAndWritesNothing) {
    PutResource("MAIN/config.txt", Config("1.0", "packaged"));
    server.Put("/config.txt", R"({"version": "2.0", "bundles": [{"crc": "x"}]})");
    LoadVersion("2.0");
    Manager().LoadConfig(Done(), Failed());
    ASSERT_TRUE(RunUntil([this] { return Ended(); }));
    EXPECT_TRUE(failed);
    // After a failed download the older packaged copy is not used in its place.
    EXPECT_FALSE(Manager().shouldLoadBundles());
    EXPECT_FALSE(std::filesystem::exists(Cache("version_config.dat")));
}

}  // namespace
}  // namespace legacy_testing
