#pragma once
// Internal to the asset facade's sources: the state that holds callbacks and engine
// references (the two queues, the recycle schedule, the script and shader tables), kept in
// one object that is never destroyed, so nothing in it outlives the engine or the script state
// at process exit.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/Resourcer.h"
#include "assets/ScriptBundleTable.h"
#include "engine/Asset.h"
#include "engine/render/Shader.h"

namespace Core::Utilities::detail {

struct ResourcerState {
    std::deque<Resourcer::LoadQueueInfo> queueLoadInfo;
    std::deque<Resourcer::LoadInfo> queueInstancesInfos;
    // In scheduling order.
    std::vector<std::pair<engine::Handle<engine::Object>, Resourcer::DelayDestroyInfo>>
        delayDestroy;
    std::optional<std::map<std::string, ScriptBundleTable>> luaBytes;
    std::optional<std::map<std::string, engine::AssetRef<engine::Shader>>> shaderDict;
    bool frameDelayMade = false;
};

ResourcerState& State();

// Seconds since start-up.
float Now();
// The instance's name without "(Clone)".
void RemoveClone(engine::GameObject* instance);

}  // namespace Core::Utilities::detail
