#pragma once
// Internal: the scene manager's loads as the asynchronous scene operations use them.

#include <string>
#include <string_view>

namespace engine::detail {

// Whether some scene source has the scene.
bool SceneIsKnown(std::string_view name);
// A single-mode switch carried out now (logged and false when the scene can't be read).
bool LoadSceneNow(const std::string& name);
// Step 13: the switches of asynchronous loads that are ready and allowed to activate.
void CarryOutActivatedSceneLoads();
// Between players: pending asynchronous loads are dropped.
void ResetSceneLoads();

}  // namespace engine::detail
