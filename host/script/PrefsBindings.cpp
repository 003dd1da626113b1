// Script registration of the preference facades and the user-config store: GamePrefs (keys
// prefixed "_"), the preference members of Util (keys prefixed "PRDC__", saved at once) and
// UserConfig with its entries.

#include <cstdint>
#include <optional>
#include <string>

#include "host/core/GamePrefs.h"
#include "host/core/UserConfig.h"
#include "host/core/UtilPrefs.h"
#include "host/script/ScriptBindings.h"
#include "host/script/Util.h"
#include "luabind/Class.h"
#include "luabind/Variant.h"

namespace Core {

namespace {

using OptionalInt = std::optional<std::int32_t>;
using OptionalFloat = std::optional<float>;
using OptionalText = std::optional<std::string>;

// The getters take their fallback as an optional, and the lambdas turn an empty one into 0, 0.0 or
// an empty text before calling GamePrefs. The setters and key functions are bound directly, so a
// change to their C++ signatures changes what scripts must pass.
void RegisterGamePrefs(luabind::State& state) {
    luabind::Class<GamePrefs>(state, "GamePrefs")
        .Constructor<>()
        .ReadOnlyStaticField("prefix", &GamePrefs::prefix)
        .Static("GetInt",
                [](const std::string& key, OptionalInt fallback) {
                    return GamePrefs::GetInt(key, fallback.value_or(0));
                })
        .Static("GetFloat",
                [](const std::string& key, OptionalFloat fallback) {
                    return GamePrefs::GetFloat(key, fallback.value_or(0.0f));
                })
        .Static("GetString",
                [](const std::string& key, const OptionalText& fallback) {
                    return GamePrefs::GetString(key, fallback.value_or(std::string()));
                })
        .Static("SetInt", &GamePrefs::SetInt)
        .Static("SetFloat", &GamePrefs::SetFloat)
        .Static("SetString", &GamePrefs::SetString)
        .Static("HasKey", &GamePrefs::HasKey)
        .Static("DeleteKey", &GamePrefs::DeleteKey)
        .Static("DeleteAll", &GamePrefs::DeleteAll)
        .Static("Save", &GamePrefs::Save);
}

// Joins the class "Util" (registered with the host classes) with its preference members.
void AddUtilPrefs(luabind::State& state) {
    // No name is given here, because the class must already be registered as "Util". RegisterAll
    // therefore calls RegisterUtil before RegisterPrefs, and that order has to stay.
    luabind::Class<Util>(state)
        .Static("GetKey", &UtilPrefs::GetKey)
        .Static("HasKey", &UtilPrefs::HasKey)
        .Static("GetInt",
                [](const std::string& key, OptionalInt fallback) {
                    // As in GamePrefs, an empty fallback reads as 0. GetString below is bound
                    // directly instead, so it gets no such default from this binding.
                    return UtilPrefs::GetInt(key, fallback.value_or(0));
                })
        .Static("GetFloat",
                [](const std::string& key, OptionalFloat fallback) {
                    return UtilPrefs::GetFloat(key, fallback.value_or(0.0f));
                })
        .Static("GetString", &UtilPrefs::GetString)
        .Static("SetInt", &UtilPrefs::SetInt)
        .Static("SetFloat", &UtilPrefs::SetFloat)
        .Static("SetString", &UtilPrefs::SetString)
        .Static("GetStringByBase64", &UtilPrefs::GetStringByBase64)
        .Static("SetStringByBase64", &UtilPrefs::SetStringByBase64)
        .Static("RemoveData", &UtilPrefs::RemoveData)
        .Static("Base64Encode", &UtilPrefs::Base64Encode)
        .Static("Base64Decode", &UtilPrefs::Base64Decode);
}

// configDic reads as a table of its entries; a table written to it replaces them (a save
// leaves out entries whose texts would corrupt the file).
luabind::Variant EntriesOf(const UserConfig& config) {
    // The map is built from copies in the order of configDic. Changing it does not touch the
    // config; a script has to assign a table back to configDic for that.
    luabind::Variant::Map map;
    for (const auto& [key, value] : config.configDic)
        map.emplace_back(luabind::Variant(key), luabind::Variant(value));
    return luabind::Variant(std::move(map));
}

// Checks the whole table before touching the config, so a table refused halfway leaves the old
// entries in place: with a = "1" and b = 2, the number throws and "a" is not stored either. Only
// memory changes here; writing the file is left to Save.
void SetEntries(UserConfig& config, const luabind::Variant& entries) {
    if (entries.kind() != luabind::Variant::Kind::Map &&
        entries.kind() != luabind::Variant::Kind::Array)
        throw luabind::Error("configDic takes a table of texts");
    std::vector<UserConfig::Entry> replaced;
    // A table with entries must arrive as a Map. An empty Array is accepted too, since an empty
    // table has no keys to tell the two kinds apart; it leaves the new list empty and so clears
    // configDic.
    if (entries.kind() == luabind::Variant::Kind::Map) {
        for (const auto& [key, value] : entries.AsMap()) {
            // Keys and values must already be texts; numbers and booleans are refused, not
            // converted.
            if (key.kind() != luabind::Variant::Kind::Text ||
                value.kind() != luabind::Variant::Kind::Text)
                throw luabind::Error("configDic takes a table of texts");
            replaced.emplace_back(key.AsText(), value.AsText());
        }
    } else if (!entries.AsArray().empty()) {
        throw luabind::Error("configDic takes a table of texts");
    }
    // The new list takes the place of the old one as a whole, so keys missing from the script's
    // table are gone; nothing is merged.
    config.configDic = std::move(replaced);
}

// GetInstance and instance both hand out the object from UserConfig::Shared, so scripts using
// either form work on the same entries. dbPath has a getter alone and is read-only to scripts,
// while configDic goes through EntriesOf and SetEntries, which convert between the entry list and
// a script table.
void RegisterUserConfig(luabind::State& state) {
    luabind::Class<UserConfig>(state, "UserConfig")
        .Static("GetInstance", [] { return UserConfig::Shared(); })
        .StaticProperty("instance", [] { return UserConfig::Shared(); })
        .Property("dbPath", [](const UserConfig& c) { return c.dbPath; })
        .Property("configDic", &EntriesOf, &SetEntries)
        .Method("GetValue",
                [](const UserConfig& c, const std::string& key) { return c.GetValue(key); })
        .Method("SetConfig", &UserConfig::SetConfig)
        .Method("Save", &UserConfig::Save);
}

}  // namespace

// GamePrefs and UserConfig are registered under their own names here; only the middle step relies
// on a class registered earlier.
void ScriptBindings::RegisterPrefs(luabind::State& state) {
    RegisterGamePrefs(state);
    AddUtilPrefs(state);
    RegisterUserConfig(state);
}

}  // namespace Core
