/*
 * Carries a map change from the request to the level load and forwards plain scene loads to the
 * engine. GotoScene stores the target and callbacks and calls the scripts; LuaOnRsp0x0302 later
 * takes the stored callbacks to the level loader, so a second request made before the answer
 * replaces those of the first. ParseDecimalInt32 turns the answer's map id into the number the
 * loader needs.
 */
#include "world/SceneManager.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "engine/SceneManager.h"
#include "host/script/LuaClientSLV.h"
#include "world/LevelLoader.h"
#include "world/MapTerrain.h"

namespace Solvane::Scene {

SceneManager& SceneManager::GetIns() {
    static SceneManager instance;
    return instance;
}

void SceneManager::GotoScene(const std::string& id, std::int32_t ln, const std::string& map,
                             BeforeCallback before, AfterCallback after, ProgressCallback progress,
                             std::int32_t tf) {
    // Everything is stored before the script call, so an answer arriving during that call would
    // already find it.
    curMapSceneId = map;
    beforeSceneChangeCallback = std::move(before);
    afterSceneChangeCallback = std::move(after);
    onSceneChangeProgress = std::move(progress);
    LuaClientSLV::CallLuaFunction("GameSceneManager.IReqGotoScene", id, ln, tf);
}

void SceneManager::LuaOnRsp0x0302(const std::string& tsi, const std::string& map) {
    curMapId = tsi;
    curMapSceneId = map;
    MapTerrain::GetInstance().InitTerrain(map);
    const auto mapId = ParseDecimalInt32(tsi);
    if (!mapId)
        throw std::invalid_argument("map id is not a decimal integer: " + tsi);
    LevelLoader::Current().GotoScene(map, std::move(afterSceneChangeCallback),
                                     std::move(onSceneChangeProgress), *mapId);
    // A moved-from std::function has an unspecified value, so the members are emptied explicitly.
    beforeSceneChangeCallback = nullptr;
    afterSceneChangeCallback = nullptr;
    onSceneChangeProgress = nullptr;
}

void SceneManager::SetLightActive(bool on) {
    LevelLoader::Current().SetLightActive(on);
}

void SceneManager::LoadLevel(std::string_view name) {
    engine::SceneManager::LoadScene(name);
}

std::shared_ptr<engine::SceneLoadOperation> SceneManager::LoadLevelAdditiveAsync(
    std::string_view name) {
    return engine::SceneManager::LoadSceneAsync(name);
}

std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so one leading plus is removed first: "
    // +42 " gives 42.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up and fit: "12a" stops at the a, and 2147483648 is out of
    // range, so both give nothing.
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace Solvane::Scene
