/*
 * Exposes the settings component to scene data and scripts, then applies its settings when it
 * wakes. Registration runs during static initialization. Awake keeps one live component in
 * g_instance and calls ApplySettings, which loads the settings file, resolves the edition record
 * and pushes the results through HostLinks, Logger and DebugLog. Later readers go through
 * platformData, which caches a private copy of the record, so the overrides must be set before its
 * first use.
 */
#include "host/core/GameConfig.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "host/core/EditionSettings.h"
#include "host/core/HostLinks.h"
#include "host/core/PlatformDataAll.h"
#include "luabind/DebugLog.h"

namespace {

engine::Handle<GameConfig> g_instance;

// Script names come from NameOf, so they match the text the host itself prints for the same value.
template <class E>
void DefineEnumByNames(const char* name, std::initializer_list<E> values) {
    auto table = engine::DefineEnum<E>(name);
    for (E v : values)
        table.Value(std::string(NameOf(v)), v);
}

// The value is unused; initializing it is what runs the registration once.
const bool g_registered = [] {
    DefineEnumByNames<Language>("Language",
                                {Language::ZH_CN, Language::KR, Language::VN, Language::ZH_TW});
    DefineEnumByNames<PlatformId>("PlatformId",
                                  {PlatformId::Orvik, PlatformId::QX, PlatformId::QX_and});
    auto keys = engine::DefineEnum<PlatformDataEnum>("PlatformDataEnum");
    // Keys come from the edition table, so a new row there is registered without a change here.
    for (const auto& row : PlatformDataAll::all())
        keys.Value(std::string(NameOf(row.id)), row.id);
    auto ids = engine::DefineEnum<LanguageId>("LanguageId");
    // Covers ids 1 to 20 without a gap; an id above 20 needs a higher bound to get its name.
    for (int i = 1; i <= 20; ++i) {
        auto id = static_cast<LanguageId>(i);
        ids.Value(std::string(NameOf(id)), id);
    }
    engine::DefineEnum<Logger::LogLevel>("Logger.LogLevel")
        .Value("OFF", Logger::LogLevel::OFF)
        .Value("FATAL", Logger::LogLevel::FATAL)
        .Value("ERROR", Logger::LogLevel::ERROR)
        .Value("INFO", Logger::LogLevel::INFO)
        .Value("DEBUG", Logger::LogLevel::DEBUG);
    engine::DefineRecord<LanguageData>("LanguageData")
        .Field("id", &LanguageData::id)
        .Field("value", &LanguageData::value);
    engine::DefineRecord<LanguageConfig>("LanguageConfig")
        .Field("language", &LanguageConfig::language)
        .Field("datas", &LanguageConfig::datas)
        .Field("fonts", &LanguageConfig::fonts);
    engine::DefineRecord<LanguageConfigs>("LanguageConfigs").Field("tpls", &LanguageConfigs::tpls);
    auto component = engine::DefineComponent<GameConfig>("GameConfig");
    // The generic lambda accepts members of differing types, so the one list in DeclareFields
    // serves them all.
    GameConfig::DeclareFields(
        [&component](const char* name, auto member) { component.Field(name, member); });
    return true;
}();

}  // namespace

GameConfig* GameConfig::instance() {
    return g_instance.get();
}

const std::string& GameConfig::clientSecret() {
    return Core::EditionSettings::Current().clientSecret;
}

GameConfig::~GameConfig() = default;

void GameConfig::Awake() {
    // A second settings component applies nothing and goes away.
    if (g_instance && g_instance.get() != this) {
        // isInstance_ is still false here, so the OnDestroy of this component leaves the live one
        // registered.
        Destroy(this);
        return;
    }
    // Set before ApplySettings, so instance() already answers this component while the settings
    // are applied.
    g_instance = this;
    isInstance_ = true;
    DontDestroyOnLoad(gameObject());
    ApplySettings();
}

void GameConfig::ApplySettings() {
    // Must come first: the key copied on the next line, and passed on in the asset switches below,
    // is read from the settings made current here.
    Core::EditionSettings::SetCurrent(Core::EditionSettings::Load(engine::Application::dataPath()));
    xxTeaKeyStr = Core::EditionSettings::Current().xxTeaKeyStr;

    autoLogin = false;
    // Must precede the platformData call below, which looks the record up by platformTag and then
    // caches it.
    if (platformTagOverride)
        platformTag = *platformTagOverride;
    platformTagValue = static_cast<int>(platformTag);
    csVersion = 2;
    Logger::SetLevel(logLevel);

    const PlatformData* edition = platformData();
    // Without a record nothing further is applied: no delivery URLs, asset switches, texts or
    // paths. startAllowed_ lets others see the refusal.
    if (!edition) {
        startAllowed_ = false;
        Logger::LogFatal("No edition record for platformTag={0}: the game cannot start",
                         platformTagValue);
        engine::Application::Quit();
        return;
    }

    auto& links = Core::HostLinks::Get();
    if (links.setDeliveryUrls)
        links.setDeliveryUrls(edition->webUrl, edition->versionUrl);

    _curConfig.reset();
    _languageDic.clear();
    // The first record for the edition's language wins. With none, only a warning is logged and
    // start-up goes on with empty texts.
    for (const auto& record : languageConfig.tpls) {
        if (record.language == edition->language) {
            _curConfig = record;
            break;
        }
    }
    if (!_curConfig) {
        engine::Log::Warning("找不到配置文件" + std::string(NameOf(edition->language)));
    } else {
        for (const auto& entry : _curConfig->datas)
            _languageDic[entry.id] = entry.value;
    }
    Logger::LogWarning("versionUrl={0},webUrl={1}", edition->versionUrl, edition->webUrl);

    Core::AssetSwitches switches;
    switches.appSplit = uasAppSplit;
    // The opposite of appSplit, so exactly one of the two is on.
    switches.forceLz4Stream = !uasAppSplit;
    // One field drives all four variant switches together.
    switches.changeSize = switches.changeName = switches.xorBody = switches.cipherVariant =
        isMaJiaBao;
    switches.variantKey = xxTeaKeyStr;
    if (links.setAssetSwitches)
        links.setAssetSwitches(switches);

    luabind::DebugLog::SetEnabled(useLog);
    if (links.setPrintUseAssets)
        links.setPrintUseAssets(printUseAssets);

    const std::string& persistent = engine::Application::persistentDataPath();
    // Adding "/" to an empty path would make the cache path the root of the file system, so it
    // stays empty instead.
    if (persistent.empty()) {
        engine::Log::Error("The persistent data path is empty: there is no local cache");
        _cachePath.clear();
    } else {
        _cachePath = persistent + "/";
    }
    _localAssetsPath = LocalAssetsUrl();
}

std::string GameConfig::LocalAssetsUrl() {
    const std::string& data = engine::Application::dataPath();
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            return "jar:file://" + data + "!/assets/";
        case engine::RuntimePlatform::IPhonePlayer:
            return "file://" + data + "/Raw/";
        case engine::RuntimePlatform::OSXEditor:
            return "file://" + data + "/StreamingAssets/";
        default:
            // An absolute POSIX path already brings its own leading "/".
            if (!data.empty() && data.front() == '/')
                return "file://" + data + "/StreamingAssets/";
            return "file:///" + data + "/StreamingAssets/";
    }
}

void GameConfig::OnDestroy() {
    // Only the component that registered itself may clear the handle; a rejected duplicate must
    // not.
    if (isInstance_ && g_instance.get() == this)
        g_instance.reset();
    isInstance_ = false;
}

const PlatformData* GameConfig::platformData() {
    if (!_platformData) {
        const PlatformData* row = PlatformDataAll::Find(platformTag);
        if (!row)
            return nullptr;
        // Copies the row, so Rehost changes this component's record and not the shared table. The
        // returned pointer refers to that copy and lasts as long as the component. A failed lookup
        // is not remembered, so the next call tries again.
        _platformData = *row;
        if (!publisherHostOverride.empty())
            _platformData->Rehost(publisherHostOverride);
    }
    return &*_platformData;
}

void GameConfig::SetPlatformData(const PlatformData& data) {
    // Stored as given, without publisherHostOverride. URLs already pushed by ApplySettings are not
    // pushed again, and pointers from earlier platformData calls see the new values.
    _platformData = data;
}

std::string GameConfig::host() {
    auto* d = platformData();
    return d ? d->host : std::string();
}
std::string GameConfig::webUrl() {
    auto* d = platformData();
    return d ? d->webUrl : std::string();
}
PlatformId GameConfig::platformId() {
    auto* d = platformData();
    // A missing record also reads as Orvik, so this value alone does not prove that one exists.
    return d ? d->platformId : PlatformId::Orvik;
}
bool GameConfig::useSdk() {
    auto* d = platformData();
    return d && d->useSdk;
}
std::string GameConfig::loginUrl() {
    // Plain joining: the host must end in "/", and without a record the result is just
    // "user/login".
    return host() + "user/login";
}
std::string GameConfig::serverlistUrl() {
    return host() + "server/server_list";
}
std::string GameConfig::strPlatformId() {
    return std::string(NameOf(platformId()));
}

bool GameConfig::PreloadAppSplit() {
    // Static, so it may be asked before the component wakes or after it is gone; the answer is
    // then false.
    auto* config = instance();
    auto* d = config ? config->platformData() : nullptr;
    return d && d->preloadAppSplit;
}

bool GameConfig::UseVoice() {
    auto* config = instance();
    auto* d = config ? config->platformData() : nullptr;
    return d && d->useVoice;
}

std::string GameConfig::GetLanguageById(LanguageId id) const {
    auto it = _languageDic.find(id);
    return it == _languageDic.end() ? std::string() : it->second;
}

const std::vector<std::string>* GameConfig::GetFonts() const {
    // Points into the stored language record, so it must not be kept beyond the component's life.
    return _curConfig ? &_curConfig->fonts : nullptr;
}

void GameConfig::SetLogLevel(Logger::LogLevel level) {
    // The field and the logger change together, so scripts that read logLevel see the level in
    // force.
    logLevel = level;
    Logger::SetLevel(level);
}
