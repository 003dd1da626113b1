/*
 * Exposes the terrain, scene switch and load operation types to scripts. A static initializer
 * hands Bind to the host's registry, and Bind later fills whichever Lua state it is given through
 * three helpers, one for each group of types. Most entries point straight at C++ members; lambdas
 * stand where an argument, a result or an overload needs adapting. Optional script functions given
 * to GotoScene pass through small converters that turn them into host callbacks.
 */
#include "world/WorldBindings.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/AsyncOperation.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/SceneLoadOperation.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"
#include "luabind/Handle.h"
#include "luabind/Ref.h"
#include "world/MapTerrain.h"
#include "world/SceneInfoGetManager.h"
#include "world/SceneManager.h"

namespace Solvane::Scene {

namespace {

using engine::Vector3;
using OptionalFunction = std::optional<luabind::Function>;

// Script callbacks become host callbacks that share the script reference; the last copy
// (dropped by the map switch or the level loader) releases it.
SceneManager::BeforeCallback Before(const OptionalFunction& f) {
    // An absent script function becomes an empty callback, not one that does nothing, so the
    // receiver can test whether a callback was given.
    if (!f)
        return nullptr;
    // The capture copies the function out of the optional. Capturing the parameter by reference
    // would leave the callback dangling once the binding call returns, while a map switch may run
    // it later.
    return [f = *f] { f.Call(); };
}
SceneManager::AfterCallback After(const OptionalFunction& f) {
    if (!f)
        return nullptr;
    // Same conversion as Before, but the map id received from the scene manager is passed on to
    // the script.
    return [f = *f](std::int32_t mapId) { f.Call(mapId); };
}
SceneManager::ProgressCallback Progress(const OptionalFunction& f) {
    if (!f)
        return nullptr;
    // The script function gets the progress value unchanged, with no scaling or clamping here.
    return [f = *f](float progress) { f.Call(progress); };
}

// The base class is registered ahead of the class that names it in Bases. Of the three properties,
// only allowSceneActivation is given a setter, so scripts can hold back or permit activation but
// cannot write isDone or progress.
void BindOperations(luabind::State& state) {
    luabind::Class<engine::AsyncOperation>(state, "AsyncOperation")
        .Property("isDone", &engine::AsyncOperation::isDone)
        .Property("progress", &engine::AsyncOperation::progress);
    luabind::Class<engine::SceneLoadOperation, luabind::Bases<engine::AsyncOperation>>(
        state, "SceneLoadOperation")
        .Property("allowSceneActivation", &engine::SceneLoadOperation::allowSceneActivation,
                  &engine::SceneLoadOperation::SetAllowSceneActivation);
}

// GetInstance wraps the address of the existing terrain object, so scripts work on the same
// instance as the host. The FindPath lambda builds a std::string of its own from the result, and
// the InitTerrain lambda returns nothing to the script. SampleTerrainPositionAndSetPos is
// registered four times under one name: for a GameObject or a Component, each with or without a
// position. The lambdas' parameter types choose the C++ overload, which a bare member pointer
// could not do without a cast.
void BindTerrain(luabind::State& state) {
    luabind::Class<Grid>(state, "Solvane.Scene.Grid")
        .Property("gridWidth", &Grid::gridWidth)
        .Property("gridHeight", &Grid::gridHeight)
        .Property("SIDE_LENGTH", [](const Grid& g) { return g.SIDE_LENGTH; })
        .Property("SEARCH_UNIT", [](const Grid& g) { return g.SEARCH_UNIT; });

    luabind::Class<MapTerrain>(state, "Solvane.Scene.MapTerrain")
        .Static("GetInstance", [] { return luabind::Borrow(&MapTerrain::GetInstance()); })
        .Constant("AREAID_FLG", std::string(MapTerrain::AREAID_FLG))
        .Constant("OBSTACLE_FLG", std::string(MapTerrain::OBSTACLE_FLG))
        .Property("grid", [](const MapTerrain& t) { return t.grid(); })
        .Method("InitTerrain", [](MapTerrain& t, const std::string& name) { t.InitTerrain(name); })
        .Method("InitObstacle", &MapTerrain::InitObstacle)
        .Method("ChangeObstacleState", &MapTerrain::ChangeObstacleState)
        .Method("FindPath", [](MapTerrain& t, const Vector3& from,
                               const Vector3& to) { return std::string(t.FindPath(from, to)); })
        .Method("IsWalkable", &MapTerrain::IsWalkable)
        .Method("IsWalkRound", &MapTerrain::IsWalkRound)
        .Method("CanWalkTo", &MapTerrain::CanWalkTo)
        .Method("IsWalkPath", &MapTerrain::IsWalkPath)
        .Method("IsPathWalkable", &MapTerrain::IsPathWalkable)
        .Method("GetAreaId", &MapTerrain::GetAreaId)
        .Method("GetPointAreaId", &MapTerrain::GetPointAreaId)
        .Method("IsInSameGrid", &MapTerrain::IsInSameGrid)
        .Method("GetGridPos", &MapTerrain::GetGridPos)
        .Method("GetCanMoveAngel", &MapTerrain::GetCanMoveAngel)
        .Method("GetOffsetEnable", &MapTerrain::GetOffsetEnable)
        .Method("GetWalkPoint", &MapTerrain::GetWalkPoint)
        .Method("CheckInTerrain", &MapTerrain::CheckInTerrain)
        .Static("SampleTerrainPosition", &MapTerrain::SampleTerrainPosition)
        .Static("SampleTerrainPositionAndSetPos",
                [](engine::GameObject* object, const Vector3& p) {
                    // The script's position is passed on as given; the forms without one leave the
                    // choice of position to MapTerrain.
                    MapTerrain::SampleTerrainPositionAndSetPos(object, p);
                })
        .Static("SampleTerrainPositionAndSetPos",
                [](engine::Component* object, const Vector3& p) {
                    MapTerrain::SampleTerrainPositionAndSetPos(object, p);
                })
        .Static(
            "SampleTerrainPositionAndSetPos",
            [](engine::GameObject* object) { MapTerrain::SampleTerrainPositionAndSetPos(object); })
        .Static("SampleTerrainPositionAndSetPos", [](engine::Component* object) {
            MapTerrain::SampleTerrainPositionAndSetPos(object);
        });
}

// The strings are the names scripts use, so changing one, including its spelling, breaks scripts
// that refer to it. LoadLevel gives the script no result, while LoadLevelAdditiveAsync returns
// what the scene manager hands back. The curMapSceneId getter reads the member at each access and
// has no setter.
void BindSceneSwitch(luabind::State& state) {
    luabind::Enum<SceneState>(state, "Solvane.Scene.SceneState")
        .Value("Init", SceneState::Init)
        .Value("Longin", SceneState::Longin)
        .Value("Game", SceneState::Game);

    luabind::Class<SceneManager>(state, "Solvane.Scene.SceneManager")
        .Static("GetIns", [] { return luabind::Borrow(&SceneManager::GetIns()); })
        .Method("GotoScene",
                [](SceneManager& m, const std::string& id, std::int32_t ln, const std::string& map,
                   const OptionalFunction& before, const OptionalFunction& after,
                   const OptionalFunction& progress, std::int32_t tf) {
                    // Each callback is converted separately, so a script may leave out any of the
                    // three and still supply the others.
                    m.GotoScene(id, ln, map, Before(before), After(after), Progress(progress), tf);
                })
        .Method("LuaOnRsp0x0302", &SceneManager::LuaOnRsp0x0302)
        .Method("SetLightActive", &SceneManager::SetLightActive)
        .Method("InitGameScene", &SceneManager::InitGameScene)
        .Static("LoadLevel", [](const std::string& name) { SceneManager::LoadLevel(name); })
        .Static("LoadLevelAdditiveAsync",
                [](const std::string& name) { return SceneManager::LoadLevelAdditiveAsync(name); })
        .Property("curMapSceneId", [](const SceneManager& m) { return m.curMapSceneId; });

    luabind::Class<SceneInfoGetManager>(state, "Solvane.Scene.SceneInfoGetManager")
        .Static("StringToArray",
                [](const std::string& text) { return SceneInfoGetManager::StringToArray(text); })
        .Static("StringTonString",
                [](const std::string& text) { return SceneInfoGetManager::StringTonString(text); })
        .Static("GetMountLangInfos", [] { return SceneInfoGetManager::GetMountLangInfos(); });
}

// Joins the host's bind step when the library is linked whole.
[[maybe_unused]] const bool registered = (WorldBindings::Register(), true);

}  // namespace

// Only the function's address is stored here, so this can run during static initialization, when
// no Lua state is at hand.
void WorldBindings::Register() {
    Core::ScriptBindings::Add("Solvane.Scene", &WorldBindings::Bind);
}

// Everything goes into the given state and nothing is kept between calls, so each new state needs
// its own call. The operation classes go in first, ahead of the scene functions that start loads.
void WorldBindings::Bind(luabind::State& state) {
    BindOperations(state);
    BindTerrain(state);
    BindSceneSwitch(state);
}

}  // namespace Solvane::Scene
