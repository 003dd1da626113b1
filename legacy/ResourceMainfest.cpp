/*
 * Holds the manifest tables and the recorded paths in one process-wide state and answers lookups
 * from it. ReloadMainfest picks a file, ReadFile fetches its text and Parse turns it into a
 * complete set of tables or a reason for refusal, so a half-read manifest never reaches the state.
 * Lookups do not load anything themselves: until LoadMainfest or SetTables has run, each key looks
 * like a plain asset. Dependencies are walked by node, starting at GetDependFirst, reading with
 * GetDependValue and advancing with GetDependNext.
 */
#include "legacy/ResourceMainfest.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <limits>
#include <unordered_set>

#include "engine/Application.h"
#include "engine/Log.h"
#include "legacy/ResourceConfig.h"
#include "legacy/ResourceHash.h"

namespace GameResource {

namespace {

using Json = nlohmann::json;

// The recorded paths sit outside the tables, so they survive a reload that replaces the tables.
struct State {
    bool loaded = false;
    std::unordered_map<std::uint64_t, std::string> hashToPath;
    ResourceMainfest::Tables tables;
};

State& TheState() {
    static State state;
    return state;
}

// A non-negative int32 id, or none.
std::optional<std::int32_t> BundleId(const Json& value) {
    // A number written as 5.0 is a floating-point value to the JSON library and is refused here.
    if (!value.is_number_integer())
        return std::nullopt;
    // Large values are compared while still unsigned; read as int64, a number above that type's
    // range could turn negative. 2147483647 passes and 2147483648 is refused.
    if (value.is_number_unsigned()) {
        const auto id = value.get<std::uint64_t>();
        if (id > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return static_cast<std::int32_t>(id);
    }
    const auto id = value.get<std::int64_t>();
    if (id < 0 || id > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(id);
}

// A missing flag is fine and leaves the default in out. One that is present must be a real
// boolean, so 1, "true" and null are errors.
bool Flag(const Json& entry, const char* key, bool& out, std::string& error) {
    auto it = entry.find(key);
    if (it == entry.end())
        return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Has three outcomes: none when the file cannot be opened, so the caller may try another; a text
// with error set when the file exists but is refused; and the text with error untouched on
// success. Callers must check error before using the text.
std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, which the first test catches before the cast to unsigned. The size
    // is checked before the buffer is allocated.
    if (size < 0 || static_cast<std::uint64_t>(size) > ResourceMainfest::kMaxManifestBytes) {
        error = "larger than " + std::to_string(ResourceMainfest::kMaxManifestBytes) + " bytes";
        return std::string();
    }
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), size);
    if (!in) {
        error = "unreadable";
        return std::string();
    }
    return text;
}

}  // namespace

// Works in three passes: bundles, then their dependencies, then assets. Each later pass needs the
// full bundle table, so the order of the fields in the document does not matter. Everything is
// collected in a local Tables, and the first error discards it.
std::optional<ResourceMainfest::Tables> ResourceMainfest::Parse(std::string_view text,
                                                                std::string& error) {
    if (text.size() > kMaxManifestBytes) {
        error = "larger than " + std::to_string(kMaxManifestBytes) + " bytes";
        return std::nullopt;
    }
    // With exceptions switched off, a syntax error yields a discarded value, which the next test
    // catches.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Tables tables;
    std::vector<std::int32_t> order;
    std::vector<std::vector<std::int32_t>> depends;
    if (auto bundles = doc.find("bundles"); bundles != doc.end()) {
        if (!bundles->is_array()) {
            error = "\"bundles\" is not an array";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < bundles->size(); ++i) {
            const Json& entry = (*bundles)[i];
            const std::string where = "bundle entry " + std::to_string(i) + ": ";
            if (!entry.is_object()) {
                error = where + "not an object";
                return std::nullopt;
            }
            auto idField = entry.find("id");
            auto id = idField == entry.end() ? std::nullopt : BundleId(*idField);
            if (!id) {
                error = where + "\"id\" is not an integer from 0 to 2147483647";
                return std::nullopt;
            }
            BundleState state;
            state.bundleId = *id;
            std::string flagError;
            if (!Flag(entry, "export", state.exported, flagError) ||
                !Flag(entry, "preload", state.preload, flagError) ||
                !Flag(entry, "canunload", state.canunload, flagError)) {
                error = where + flagError;
                return std::nullopt;
            }
            if (!tables.bundleState.emplace(*id, state).second) {
                error = where + "bundle " + std::to_string(*id) + " is listed twice";
                return std::nullopt;
            }
            std::vector<std::int32_t> needs;
            if (auto list = entry.find("depends"); list != entry.end()) {
                if (!list->is_array()) {
                    error = where + "\"depends\" is not an array";
                    return std::nullopt;
                }
                for (const Json& value : *list) {
                    auto need = BundleId(value);
                    // A bundle may not depend on itself.
                    if (!need || *need == *id) {
                        error = where + "a dependency is not another bundle's id";
                        return std::nullopt;
                    }
                    needs.push_back(*need);
                }
            }
            // order and depends grow together, so the same index in both means the same bundle.
            order.push_back(*id);
            depends.push_back(std::move(needs));
            if (state.preload)
                tables.preLoadBundle.push_back(state);
        }
    }
    // Dependencies are linked only now because a bundle may name one listed further down the
    // document.
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::unordered_set<std::int32_t> seen;
        for (std::int32_t need : depends[i]) {
            if (!tables.bundleState.count(need)) {
                error = "bundle " + std::to_string(order[i]) + " depends on unlisted bundle " +
                        std::to_string(need);
                return std::nullopt;
            }
            // Repeats are dropped without an error: "depends": [2, 2, 3] adds two links, to 2 and
            // to 3.
            if (seen.insert(need).second)
                tables.dependData.Add(order[i], need);
        }
    }
    if (auto assets = doc.find("assets"); assets != doc.end()) {
        if (!assets->is_array()) {
            error = "\"assets\" is not an array";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < assets->size(); ++i) {
            const Json& entry = (*assets)[i];
            const std::string where = "asset entry " + std::to_string(i) + ": ";
            if (!entry.is_object()) {
                error = where + "not an object";
                return std::nullopt;
            }
            auto path = entry.find("path");
            auto name = entry.find("name");
            auto bundle = entry.find("bundle");
            if (path == entry.end() || !path->is_string() ||
                path->get_ref<const std::string&>().empty() ||
                path->get_ref<const std::string&>().size() > kMaxPathBytes) {
                error = where + "\"path\" is not a text of 1 to 4096 bytes";
                return std::nullopt;
            }
            // Unlike the path, the name may be empty. Such an asset still counts as a bundle
            // resource, but the loaders do not ask the bundle for it.
            if (name == entry.end() || !name->is_string() ||
                name->get_ref<const std::string&>().size() > kMaxPathBytes) {
                error = where + "\"name\" is not a text of at most 4096 bytes";
                return std::nullopt;
            }
            auto id = bundle == entry.end() ? std::nullopt : BundleId(*bundle);
            if (!id || !tables.bundleState.count(*id)) {
                error = where + "\"bundle\" is not a listed bundle's id";
                return std::nullopt;
            }
            const std::uint64_t key =
                ResourceHash::FNVHashForPath(std::string_view(path->get_ref<const std::string&>()));
            // Duplicates are detected by key, so "UI\Main" and "ui/main" count as the same path
            // and the second is refused.
            if (!tables.hashToData.emplace(key, _Data{name->get<std::string>(), *id}).second) {
                error = where + "the path is listed twice";
                return std::nullopt;
            }
        }
    }
    return tables;
}

std::uint64_t ResourceMainfest::GetPathHash(std::string_view path) {
    const std::uint64_t key = ResourceHash::FNVHashForPath(path);
    State& state = TheState();
    // While playing, an asset that the manifest places in a bundle is loaded by its name there, so
    // its path is not recorded. The outcome depends on the tables at the time of the call.
    // try_emplace keeps the first spelling: after "UI/Main", a call with "ui/main" changes
    // nothing.
    if (!IsContentBundleResource(key) || !engine::Application::isPlaying())
        state.hashToPath.try_emplace(key, std::string(path));
    return key;
}

// The pointer stays valid while other paths are added, and ends with Reset.
const std::string* ResourceMainfest::GetHashPath(std::uint64_t key) {
    auto& paths = TheState().hashToPath;
    auto it = paths.find(key);
    return it == paths.end() ? nullptr : &it->second;
}

bool ResourceMainfest::IsContentBundleResource(std::uint64_t key) {
    return TheState().tables.hashToData.count(key) != 0;
}

std::int32_t ResourceMainfest::GetBundleID(std::uint64_t key) {
    auto& data = TheState().tables.hashToData;
    auto it = data.find(key);
    return it == data.end() ? -1 : it->second.bundleID;
}

// The pointer leads into the current tables, so a reload, SetTables or Reset ends it.
const std::string* ResourceMainfest::GetPathName(std::uint64_t key) {
    auto& data = TheState().tables.hashToData;
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second.name;
}

BundleState ResourceMainfest::GetBundleState(std::int32_t bundleId) {
    auto& states = TheState().tables.bundleState;
    auto it = states.find(bundleId);
    return it == states.end() ? BundleState{} : it->second;
}

const std::vector<BundleState>& ResourceMainfest::GetPreloadBundleList() {
    return TheState().tables.preLoadBundle;
}

std::int32_t ResourceMainfest::GetDependFirst(std::int32_t bundleId) {
    return TheState().tables.dependData.GetFirstID(bundleId);
}

std::int32_t ResourceMainfest::GetDependValue(std::int32_t node) {
    // Parse accepts no negative ids, so -1 cannot be mistaken for a dependency read from a
    // manifest.
    std::int32_t value = -1;
    if (!TheState().tables.dependData.GetValueByID(node, value))
        return -1;
    return value;
}

std::int32_t ResourceMainfest::GetDependNext(std::int32_t node) {
    return TheState().tables.dependData.GetNextID(node);
}

// A missing or refused file also counts as loaded, so this does not try again; only ReloadMainfest
// or a Reset does.
void ResourceMainfest::LoadMainfest() {
    if (!TheState().loaded)
        ReloadMainfest();
}

void ResourceMainfest::ReloadMainfest() {
    State& state = TheState();
    state.loaded = true;
    // The old tables go first, so a failed reload leaves them empty instead of keeping earlier
    // content.
    state.tables = Tables{};
    // The order is the precedence: the exported copy is tried before the packaged one.
    const std::string candidates[] = {
        ResourceConfig::FormatPath(kManifestName, true),
        engine::Application::ResolvePackagedPath(ResourceConfig::FormatPath(kManifestName, false)),
    };
    for (const std::string& path : candidates) {
        // Without a persistent data path the first candidate would start at the root of the file
        // system. The loop variable is a reference, which is what makes comparing addresses work.
        if (engine::Application::persistentDataPath().empty() && &path == &candidates[0])
            continue;
        std::string error;
        std::optional<std::string> text = ReadFile(path, error);
        if (!text)
            continue;
        std::optional<Tables> tables;
        if (error.empty())
            tables = Parse(*text, error);
        // A refused manifest ends the search. A broken exported copy therefore leaves the tables
        // empty and does not bring back the packaged one.
        if (!tables) {
            engine::Log::Error("Resource manifest " + path + " refused: " + error);
            return;
        }
        state.tables = std::move(*tables);
        return;
    }
}

bool ResourceMainfest::loaded() {
    return TheState().loaded;
}

void ResourceMainfest::SetTables(Tables tables) {
    // The loaded flag is not touched, so if it is still false a later LoadMainfest replaces these
    // tables with the file's.
    TheState().tables = std::move(tables);
}

void ResourceMainfest::Reset() {
    TheState() = State{};
}

}  // namespace GameResource
