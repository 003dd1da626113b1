/*
 * Checks what a GameConfig component does when it wakes: it looks up the platform row for its tag
 * and passes log levels, delivery URLs, asset switches and the certificate file on to the rest of
 * the host. Tests build the component through Make, which sets the fields before waking, and the
 * fixture's two callbacks catch what is handed on. One component at a time is in effect, so a test
 * that needs a second one destroys the first. Further tests cover texts, fonts, asset and cache
 * paths, edition settings and moving URLs to another host.
 */
#include "host/core/GameConfig.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/Application.h"
#include "engine/UrlRequest.h"
#include "host/core/EditionSettings.h"
#include "host/core/PlatformDataAll.h"
#include "luabind/DebugLog.h"
#include "tests/host/PlayerFixture.h"

namespace {

class GameConfigTest : public PlayerFixture {
protected:
    // The callbacks are in place before any component is made, because they are called while one
    // wakes.
    void SetUp() override {
        PlayerFixture::SetUp();
        Core::HostLinks::Get().setAssetSwitches = [this](const Core::AssetSwitches& s) {
            switches = s;
        };
        Core::HostLinks::Get().setDeliveryUrls = [this](const std::string& web,
                                                        const std::string& version) {
            urls = {web, version};
        };
    }

    // Makes a settings component whose fields the caller sets before it wakes.
    template <class Setup>
    GameConfig* Make(Setup setup, const std::string& name = "Config") {
        auto* go = engine::GameObject::Create(name);
        // Adding a component to an active object wakes it at once, with default fields. Switching
        // the object off first leaves room for setup.
        go->SetActive(false);
        auto* config = go->AddComponent<GameConfig>();
        setup(*config);
        // This is the moment the component wakes and applies its fields, so a caller of Make gets
        // back a configured component.
        go->SetActive(true);
        return config;
    }

    static LanguageConfig Record(Language language, std::vector<LanguageData> datas,
                                 std::vector<std::string> fonts) {
        return LanguageConfig{language, std::move(datas), std::move(fonts)};
    }

    // Optional, so that "not called" can be told from "called with default values". urls works the
    // same way.
    std::optional<Core::AssetSwitches> switches;
    std::optional<std::pair<std::string, std::string>> urls;
};

// Sets every input to a known value and follows each one to where it ends up. Expected URLs are
// taken from the table row, so editing the table doesn't break the test.
TEST_F(GameConfigTest, WakingAppliesTheEditionRecord) {
    auto* config = Make([](GameConfig& c) {
        c.platformTag = PlatformDataEnum::QXAnd_Release01;
        c.logLevel = Logger::LogLevel::ERROR;
        c.useLog = false;
        c.languageConfig.tpls = {
            Record(Language::ZH_CN, {{LanguageId::Notice, "notice"}}, {"font-a"})};
    });
    ASSERT_EQ(GameConfig::instance(), config);
    const PlatformData* row = PlatformDataAll::Find(PlatformDataEnum::QXAnd_Release01);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(config->platformTagValue, static_cast<int>(PlatformDataEnum::QXAnd_Release01));
    EXPECT_EQ(config->csVersion, 2);
    EXPECT_EQ(Logger::level(), Logger::LogLevel::ERROR);
    EXPECT_FALSE(luabind::DebugLog::Enabled());
    ASSERT_TRUE(urls);
    EXPECT_EQ(urls->first, row->webUrl);
    EXPECT_EQ(urls->second, row->versionUrl);
    EXPECT_EQ(config->strPlatformId(), "QX_and");
    // The path is joined straight onto the host, so the row's host has to end in a slash.
    EXPECT_EQ(config->loginUrl(), row->host + "user/login");
    EXPECT_EQ(config->serverlistUrl(), row->host + "server/server_list");
    EXPECT_EQ(config->GetLanguageById(LanguageId::Notice), "notice");
    EXPECT_EQ(config->GetLanguageById(LanguageId::ExitGame), "") << "an id the record lacks";
    ASSERT_NE(config->GetFonts(), nullptr);
    EXPECT_EQ(*config->GetFonts(), std::vector<std::string>{"font-a"});
    // The cache path also ends in a slash, so file names can be added directly.
    EXPECT_EQ(config->cachePath(), engine::Application::persistentDataPath() + "/");
    // useLog = false switched this process-wide flag off, so it is put back on for later tests.
    luabind::DebugLog::SetEnabled(true);
}

// The test leaves the language at its default, ZH_CN, while the one record is for KR. The lookup
// doesn't fall back to another language: texts come back empty and GetFonts gives null, which
// callers must check.
TEST_F(GameConfigTest, ALanguageWithoutARecordIsLoggedAndGivesNoTexts) {
    auto* config = Make([](GameConfig& c) {
        c.languageConfig.tpls = {Record(Language::KR, {{LanguageId::Notice, "kr"}}, {"kr-font"})};
    });
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "找不到配置文件ZH_CN"), 1u);
    EXPECT_EQ(config->GetLanguageById(LanguageId::Notice), "");
    EXPECT_EQ(config->GetFonts(), nullptr);
}

// The flag is the opposite of the split switch: no split forces the LZ4 stream, a split doesn't.
TEST_F(GameConfigTest, TheSplitSwitchDecidesTheLz4StreamFlag) {
    Make([](GameConfig& c) { c.uasAppSplit = false; });
    ASSERT_TRUE(switches);
    EXPECT_FALSE(switches->appSplit);
    EXPECT_TRUE(switches->forceLz4Stream);
    // While the first component lives, the next one would count as a duplicate and apply nothing,
    // leaving the old switches in place.
    engine::Object::DestroyImmediate(GameConfig::instance()->gameObject());

    Make([](GameConfig& c) {
        c.uasAppSplit = true;
        c.isMaJiaBao = true;
    });
    EXPECT_FALSE(switches->forceLz4Stream);
    // One field, isMaJiaBao, turns on these four switches together.
    EXPECT_TRUE(switches->changeSize && switches->changeName && switches->xorBody &&
                switches->cipherVariant);
}

TEST_F(GameConfigTest, ASecondSettingsComponentAppliesNothingAndGoesAway) {
    auto* first = Make([](GameConfig& c) { c.logLevel = Logger::LogLevel::INFO; });
    // Emptied after the first component's delivery, so any value found later must have come from
    // the second.
    urls.reset();
    engine::Handle<GameConfig> second(
        Make([](GameConfig& c) { c.logLevel = Logger::LogLevel::OFF; }, "Again"));
    // Gives the second component a frame to be destroyed. Until then its handle may still be
    // valid.
    Frame();
    EXPECT_EQ(GameConfig::instance(), first);
    EXPECT_FALSE(second);
    EXPECT_EQ(Logger::level(), Logger::LogLevel::INFO);
    EXPECT_FALSE(urls);
}

// The value 9 has no row in the table. Waking then logs the error, asks the application to quit
// and leaves platformData null, so code that runs before the quit takes effect must check
// startAllowed or the pointer.
TEST_F(GameConfigTest, AnEditionKeyWithoutARowRefusesTheStart) {
    auto* config = Make([](GameConfig& c) { c.platformTag = static_cast<PlatformDataEnum>(9); });
    EXPECT_FALSE(config->startAllowed());
    EXPECT_EQ(config->platformData(), nullptr);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(
        engine::Log::CountCaptured(engine::LogKind::Error, "No edition record for platformTag=9"),
        1u);
}

TEST_F(GameConfigTest, LocalAssetsUrlIsAWellFormedUrlOnEveryPlatform) {
    const std::string data = engine::Application::dataPath();
    struct Case {
        engine::RuntimePlatform platform;
        std::string url;
    };
    for (const Case& c :
         {Case{engine::RuntimePlatform::Android, "jar:file://" + data + "!/assets/"},
          Case{engine::RuntimePlatform::IPhonePlayer, "file://" + data + "/Raw/"},
          Case{engine::RuntimePlatform::OSXEditor, "file://" + data + "/StreamingAssets/"},
          Case{engine::RuntimePlatform::LinuxPlayer, "file://" + data + "/StreamingAssets/"}}) {
        engine::Application::SetPlatform(c.platform);
        auto* config = Make([](GameConfig&) {});
        EXPECT_EQ(config->localAssetsPath(), c.url);
        // Frees the single instance so that the next platform's component is the one that applies.
        engine::Object::DestroyImmediate(config->gameObject());
    }
    ASSERT_EQ(data.front(), '/');
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    auto* config = Make([](GameConfig&) {});
    // Searching backwards from position 0 can match at the very start and nowhere else, so 0 means
    // "begins with" and npos means it doesn't.
    EXPECT_EQ(config->localAssetsPath().rfind("file:///", 0), 0u);
    EXPECT_EQ(config->localAssetsPath().rfind("file:////", 0), std::string::npos);
    // Goes the other way too: the URL with a file name added must lead back to the plain path on
    // disk.
    EXPECT_EQ(engine::Application::ResolvePackagedPath(config->localAssetsPath() + "a.txt"),
              data + "/StreamingAssets/a.txt");
}

// Adding the usual slash to an empty path would give "/", the root of the file system. The cache
// path stays empty instead, and the problem is logged.
TEST_F(GameConfigTest, AnEmptyPersistentPathIsAnErrorNotTheRoot) {
    engine::Application::Configure({engine::Application::dataPath(), "", dir.str() + "/temp"});
    auto* config = Make([](GameConfig&) {});
    EXPECT_EQ(config->cachePath(), "");
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "persistent data path is empty"),
              1u);
}

TEST_F(GameConfigTest, SecretsComeFromTheEditionSettingsAndAreNeverLogged) {
    // Written before Make, because the edition settings are read when the component wakes.
    dir.Write(
        "app/edition.json",
        R"({"clientSecret": "S3cretS3cretS3cretS3cretS3cret12", "xxTeaKeyStr": "variant-key-77"})");
    auto* config = Make([](GameConfig& c) { c.isMaJiaBao = true; });
    EXPECT_EQ(GameConfig::clientSecret(), "S3cretS3cretS3cretS3cretS3cret12");
    EXPECT_EQ(config->xxTeaKeyStr, "variant-key-77");
    ASSERT_TRUE(switches);
    EXPECT_EQ(switches->variantKey, "variant-key-77");
    // Looks for a fragment of each value rather than the whole, so a line that prints part of one
    // fails the test as well.
    for (const auto& m : engine::Log::Captured()) {
        EXPECT_EQ(m.text.find("S3cret"), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find("variant-key"), std::string::npos) << m.text;
    }
}

TEST_F(GameConfigTest, TheEditionsAuthorityFileIsWhatHttpsRequestsTrust) {
    EXPECT_EQ(engine::UrlRequest::caFile(), "") << "the system's authorities by default";
    // The path in the settings is relative and gets joined to the data path. The test creates no
    // certificate, so the path alone is compared.
    dir.Write("app/edition.json", R"({"caFile": "certs/edition-ca.pem"})");
    Make([](GameConfig&) {});
    EXPECT_EQ(Core::EditionSettings::Current().caFile,
              engine::Application::dataPath() + "/certs/edition-ca.pem");
    EXPECT_EQ(engine::UrlRequest::caFile(), Core::EditionSettings::Current().caFile);
    // A folder without a settings file gives an empty value rather than an error.
    EXPECT_EQ(Core::EditionSettings::Load("/elsewhere").caFile, "");
    // Setting the current settings reaches UrlRequest straight away, with no component involved.
    // It also puts the default back for later tests.
    Core::EditionSettings::SetCurrent({});
    EXPECT_EQ(engine::UrlRequest::caFile(), "");
}

// host and strPlatformId are worked out from the stored record when asked, so both change once it
// is replaced.
TEST_F(GameConfigTest, SettingThePlatformDataReplacesItForLaterReaders) {
    auto* config = Make([](GameConfig&) {});
    PlatformData custom;
    custom.host = "https://custom.example/";
    custom.platformId = PlatformId::QX;
    config->SetPlatformData(custom);
    EXPECT_EQ(config->host(), "https://custom.example/");
    EXPECT_EQ(config->strPlatformId(), "QX");
}

TEST_F(GameConfigTest, APublisherHostOverrideMovesTheEditionsUrlsToTheNewHost) {
    GameConfig::publisherHostOverride = "http://127.0.0.1:40123/";
    auto* config = Make([](GameConfig& c) { c.platformTag = PlatformDataEnum::Orvik_Local; });
    // The override is static and is read while the component wakes, so it can be cleared right
    // after Make and doesn't reach later tests.
    GameConfig::publisherHostOverride.clear();
    const PlatformData* row = PlatformDataAll::Find(PlatformDataEnum::Orvik_Local);
    ASSERT_NE(row, nullptr);
    // The expected values below cut the old host off the front of each URL, which makes sense only
    // if the URL starts with it.
    ASSERT_EQ(row->versionUrl.rfind(row->host, 0), 0u) << "developer URLs live under the host";
    EXPECT_EQ(config->host(), "http://127.0.0.1:40123/");
    ASSERT_TRUE(urls);
    EXPECT_EQ(urls->first, "http://127.0.0.1:40123/" + row->webUrl.substr(row->host.size()));
    EXPECT_EQ(urls->second, "http://127.0.0.1:40123/" + row->versionUrl.substr(row->host.size()));
    // The component changes its own copy of the row, so other readers of the table still see the
    // first host.
    EXPECT_EQ(PlatformDataAll::Find(PlatformDataEnum::Orvik_Local)->host, row->host)
        << "the built table stays as it is";
}

// A URL moves only if it begins with the old host. versionUrl does: its first 17 characters are
// cut, "res" is left, and the new host goes in front. webUrl begins with another host and is kept
// whole.
TEST(PlatformDataTest, RehostKeepsUrlsThatLiveElsewhere) {
    PlatformData row;
    row.host = "http://a.example/";
    row.webUrl = "https://cdn.example/res";
    row.versionUrl = "http://a.example/res";
    row.Rehost("http://b.example:8/");
    EXPECT_EQ(row.host, "http://b.example:8/");
    EXPECT_EQ(row.webUrl, "https://cdn.example/res");
    EXPECT_EQ(row.versionUrl, "http://b.example:8/res");
}

}  // namespace
