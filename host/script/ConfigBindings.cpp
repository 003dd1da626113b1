// Script registration of the settings component (GameConfig), the edition record
// (PlatformData) and their enumerations. The variant bundle key and the report secret are
// not visible to scripts.

#include <optional>

#include "host/core/GameConfig.h"
#include "host/core/PlatformDataAll.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"

namespace Core {

namespace {

// Takes each script name from NameOf, so names are not spelled a second time here. Only the listed
// values are registered: a new enumerator stays unknown to scripts until it is added to the list
// at the call.
template <class E>
void EnumByNames(luabind::State& state, const char* path, std::initializer_list<E> values) {
    luabind::Enum<E> table(state, path);
    for (E v : values)
        table.Value(NameOf(v), v);
}

void RegisterEnums(luabind::State& state) {
    EnumByNames<PlatformId>(state, "PlatformId",
                            {PlatformId::Orvik, PlatformId::QX, PlatformId::QX_and});
    EnumByNames<VersionType>(state, "VersionType", {VersionType::developer, VersionType::release});
    EnumByNames<Language>(state, "Language",
                          {Language::ZH_CN, Language::KR, Language::VN, Language::ZH_TW});
    luabind::Enum<PlatformDataEnum> keys(state, "PlatformDataEnum");
    // The table's rows decide which names exist, so a PlatformDataEnum value without a row gets no
    // script name. Adding a row is enough to publish its id.
    for (const PlatformData& row : PlatformDataAll::all())
        keys.Value(NameOf(row.id), row.id);
    luabind::Enum<LanguageId> ids(state, "LanguageId");
    // Covers the values 1 to 20, both included, by casting the counter; 0 is not registered. The
    // bound is written by hand, so a LanguageId of 21 would need it raised, and NameOf must know
    // every value in the range.
    for (int i = 1; i <= 20; ++i)
        ids.Value(NameOf(static_cast<LanguageId>(i)), static_cast<LanguageId>(i));
}

// A plain record: scripts can make an empty one, fill its fields and assign it to GameConfig's
// platformData. The list is kept by hand, so a field added to PlatformData stays out of the
// scripts' sight until it is named here.
void RegisterPlatformData(luabind::State& state) {
    luabind::Class<PlatformData>(state, "PlatformData")
        .Constructor<>()
        .Field("id", &PlatformData::id)
        .Field("platformId", &PlatformData::platformId)
        .Field("versionType", &PlatformData::versionType)
        .Field("language", &PlatformData::language)
        .Field("host", &PlatformData::host)
        .Field("webUrl", &PlatformData::webUrl)
        .Field("versionUrl", &PlatformData::versionUrl)
        .Field("errorLogUrl", &PlatformData::errorLogUrl)
        .Field("channelId", &PlatformData::channelId)
        .Field("productName", &PlatformData::productName)
        .Field("apkName", &PlatformData::apkName)
        .Field("bundleIdentifier", &PlatformData::bundleIdentifier)
        .Field("webUrlSuffix", &PlatformData::webUrlSuffix)
        .Field("useSdk", &PlatformData::useSdk)
        .Field("preloadAppSplit", &PlatformData::preloadAppSplit)
        .Field("useVoice", &PlatformData::useVoice)
        .Field("appFileName", &PlatformData::appFileName)
        .Field("iconPath", &PlatformData::iconPath)
        .Field("splashPath", &PlatformData::splashPath)
        .Field("xcodeSign", &PlatformData::xcodeSign)
        .Field("pluginsPath", &PlatformData::pluginsPath);
}

// Three data-only types, each with a default constructor so that scripts can build them as well as
// read them. None has methods, so nothing checks or reacts to what a script writes into a field.
void RegisterLanguageConfig(luabind::State& state) {
    luabind::Class<LanguageData>(state, "LanguageData")
        .Constructor<>()
        .Field("id", &LanguageData::id)
        .Field("value", &LanguageData::value);
    luabind::Class<LanguageConfig>(state, "LanguageConfig")
        .Constructor<>()
        .Field("language", &LanguageConfig::language)
        .Field("datas", &LanguageConfig::datas)
        .Field("fonts", &LanguageConfig::fonts);
    luabind::Class<LanguageConfigs>(state, "LanguageConfigs")
        .Constructor<>()
        .Field("tpls", &LanguageConfigs::tpls);
}

// The edition record as a copy (none without a record); assigning platformData replaces it.
std::optional<PlatformData> RecordOf(GameConfig& config) {
    // The pointer is null without a record, so it is tested before the copy is made. Because
    // scripts get a copy, setting host on it changes nothing in the config: the script has to read
    // platformData, change the copy and assign it back.
    const PlatformData* data = config.platformData();
    return data ? std::optional<PlatformData>(*data) : std::nullopt;
}

}  // namespace

// Registers the enumerations and records before GameConfig, whose properties hand those types out.
void ScriptBindings::RegisterConfig(luabind::State& state) {
    RegisterEnums(state);
    RegisterPlatformData(state);
    RegisterLanguageConfig(state);
    // Kept in a named variable because members are added in two steps: first by the DeclareFields
    // callback, then by the chain below.
    luabind::Class<GameConfig, luabind::Bases<engine::MonoBehaviour>> config(state, "GameConfig");
    // GameConfig names its own fields and calls the lambda for them, so this function does not
    // repeat them. The member parameter is auto because pointers to fields of different types have
    // different types themselves.
    GameConfig::DeclareFields(
        [&config](const char* name, auto member) { config.Field(name, member); });
    // A property given only a getter has no way to be assigned. The names with a leading
    // underscore repeat a getter or expose internal state in this way: _cachePath and cachePath
    // read the same value, and _platformData uses the same RecordOf as platformData but lacks its
    // setter. Assigning platformData goes through SetPlatformData and not straight into a field,
    // so whatever that method does on a change also happens for scripts.
    config.StaticProperty("instance", [] { return GameConfig::instance(); })
        .Field("platformTagValue", &GameConfig::platformTagValue)
        .Property("_curConfig", [](const GameConfig& c) { return c.curConfig(); })
        .Property("_languageDic", [](const GameConfig& c) { return c.languageDic(); })
        .Property("_cachePath", [](const GameConfig& c) { return c.cachePath(); })
        .Property("_localAssetsPath", [](const GameConfig& c) { return c.localAssetsPath(); })
        .Property("_platformData", &RecordOf)
        .Property("platformData", &RecordOf,
                  [](GameConfig& c, const PlatformData& data) { c.SetPlatformData(data); })
        .Property("host", [](GameConfig& c) { return c.host(); })
        .Property("webUrl", [](GameConfig& c) { return c.webUrl(); })
        .Property("platformId", [](GameConfig& c) { return c.platformId(); })
        .Property("useSdk", [](GameConfig& c) { return c.useSdk(); })
        .Property("loginUrl", [](GameConfig& c) { return c.loginUrl(); })
        .Property("serverlistUrl", [](GameConfig& c) { return c.serverlistUrl(); })
        .Property("strPlatformId", [](GameConfig& c) { return c.strPlatformId(); })
        .Property("cachePath", [](const GameConfig& c) { return c.cachePath(); })
        .Property("localAssetsPath", [](const GameConfig& c) { return c.localAssetsPath(); })
        .Static("PreloadAppSplit", &GameConfig::PreloadAppSplit)
        .Static("UseVoice", &GameConfig::UseVoice)
        .Method("SetLogLevel", &GameConfig::SetLogLevel);
}

}  // namespace Core
