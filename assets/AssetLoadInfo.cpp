// One in-flight asynchronous load of the asset cache.

#include <algorithm>

#include "assets/AssetMgr.h"
#include "engine/AssetBundle.h"
#include "engine/UrlRequest.h"

namespace Core {

void AssetMgr::LoadInfo::Step() {
    if (isDone)
        return;
    // Nothing was requested (no source): the load fails now instead of waiting for ever.
    if (!www) {
        isDone = true;
        return;
    }
    if (www->isDone() || !www->error().empty()) {
        isDone = true;
        return;
    }
    const float now = www->downloadProgress();
    if (now != lastProgress) {
        lastProgress = now;
        if (progress)
            progress(now);
    }
}

bool AssetMgr::LoadInfo::NeedCallback(std::int32_t uid) const {
    return uid == -1 || std::find(uids.begin(), uids.end(), uid) != uids.end();
}

void AssetMgr::LoadInfo::DisposeRequest() {
    if (!www)
        return;
    // A bundle the request opened and nobody took would stay loaded and block later opens.
    if (auto bundle = www->assetBundle(); bundle && bundle->isLoaded())
        bundle->Unload(true);
    www->Dispose();
    www.reset();
}

void AssetMgr::LoadInfo::Clear() {
    DisposeRequest();
    path.clear();
    cbs.clear();
    uids.clear();
    progress = nullptr;
    lastProgress = 0;
    isDone = false;
    removeCount = 0;
    noSource = false;
    variant = false;
}

}  // namespace Core
