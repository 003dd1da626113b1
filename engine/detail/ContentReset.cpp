/*
 * Calls each content subsystem's own reset in turn, ending requests and scene loads before the
 * bundles and assets are unloaded.
 */
#include "engine/detail/ContentReset.h"

#include "engine/AssetBundle.h"
#include "engine/AssetLoadOperation.h"
#include "engine/GC.h"
#include "engine/detail/AssetDatabase.h"
#include "engine/detail/SceneLoading.h"
#include "engine/render/StaticBatching.h"

namespace engine::detail {

void ResetContent() {
    ResetUrlRequests();
    ResetSceneLoads();
    AssetBundle::UnloadAllAssetBundles(true);
    AssetBundle::ResetOpenAttempts();
    ResetResourceStore();
    AssetDatabase::Get().Reset();
    GC::ResetCount();
    StaticBatchingUtility::ClearRecord();
    // A static setting, so a changed value would otherwise carry over to the next player.
    AssetLoadOperation::SetFramesToComplete(1);
}

void AbortContentTransfers() {
    AbortUrlRequests();
}

}  // namespace engine::detail
