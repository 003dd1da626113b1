// The front end's split-package entries, forwarded through the slots of AssetsBehaviour::Links
// that InstallLinks fills with the update machine's split operations (a slot left empty
// answers a split run with the error callback). The front end keeps the scripts' callbacks
// itself (the machine gets forwarders), so that they can be dropped when the Lua host tears
// down.

#include "assets/ISplitGate.h"
#include "delivery/AssetsBehaviour.h"
#include "host/core/Logger.h"

namespace {

// The same text goes to the log and to the script's error callback.
constexpr const char* kNoSplitPackages = "split packages are not available in this build";

}  // namespace

bool AssetsBehaviour::AppSplitLoaded() const {
    return machine().AppSplitLoaded();
}

// Passes no part-done callback and perPart false, so the machine's request is left with an empty
// onPartDone.
void AssetsBehaviour::AppSplitLoad(Action onComplete, ProgressFunc onProgress, NumberFunc onState,
                                   ErrorFunc onError, std::int32_t readSleep) {
    ForwardSplit({std::move(onComplete), nullptr, std::move(onProgress), std::move(onState),
                  std::move(onError)},
                 false, readSleep);
}

// Differs from AppSplitLoad only in carrying onPartDone and asking for the per-part forwarder.
void AssetsBehaviour::AppSplitLoadEx(Action onComplete, NumberFunc onPartDone,
                                     ProgressFunc onProgress, NumberFunc onState, ErrorFunc onError,
                                     std::int32_t readSleep) {
    ForwardSplit({std::move(onComplete), std::move(onPartDone), std::move(onProgress),
                  std::move(onState), std::move(onError)},
                 true, readSleep);
}

// Stores the callbacks in split_ and hands the machine forwarders that look them up at the moment
// of each call. Clearing split_ therefore silences a run already under way, and a second call
// redirects the forwarders of an earlier run to the new callbacks.
void AssetsBehaviour::ForwardSplit(SplitCallbacks callbacks, bool perPart, std::int32_t readSleep) {
    auto& load = links().splitLoad;
    if (!load) {
        Logger::LogError("AssetsBehaviour.AppSplitLoad: {0}", kNoSplitPackages);
        // The error goes straight to the callback just passed in; split_ is not touched, so
        // callbacks of an earlier run stay in place.
        if (callbacks.onError)
            callbacks.onError(static_cast<std::int32_t>(ErrorType::other), kNoSplitPackages);
        return;
    }
    // Stored before load runs, so that a callback fired from inside load already finds its target.
    split_ = std::move(callbacks);
    auto weak = weak_from_this();
    SplitRequest request;
    request.readSleep = readSleep;
    request.onComplete = [weak] {
        // Two checks are needed: the front end may be gone, or it may be alive with its callbacks
        // dropped.
        if (auto self = weak.lock(); self && self->split_.onComplete)
            self->split_.onComplete();
    };
    if (perPart)
        request.onPartDone = [weak](std::int32_t part) {
            if (auto self = weak.lock(); self && self->split_.onPartDone)
                self->split_.onPartDone(part);
        };
    request.onProgress = [weak](std::int64_t done, std::int64_t total) {
        if (auto self = weak.lock(); self && self->split_.onProgress)
            self->split_.onProgress(done, total);
    };
    // The enum is turned into a number here because the kept callback is the script-facing
    // NumberFunc.
    request.onState = [weak](UpdateState s) {
        if (auto self = weak.lock(); self && self->split_.onState)
            self->split_.onState(static_cast<std::int32_t>(s));
    };
    request.onError = [weak](ErrorType kind, const std::string& text) {
        if (auto self = weak.lock(); self && self->split_.onError)
            self->split_.onError(static_cast<std::int32_t>(kind), text);
    };
    load(std::move(request));
}

// Without a slot the request to pause or resume is ignored.
void AssetsBehaviour::AppSplitLoadPuase(bool pause) {
    if (auto& splitPause = links().splitPause)
        splitPause(pause);
}

// Answers 0 when the slot is empty, the same as when no part is complete.
std::int32_t AssetsBehaviour::GetSplitCompleteNum() const {
    auto& completeNum = links().splitCompleteNum;
    return completeNum ? completeNum() : 0;
}

// An empty slot reports the scene as not loaded.
bool AssetsBehaviour::IsSceneLoaded(const std::string& scene) const {
    auto& isSceneLoaded = links().isSceneLoaded;
    return isSceneLoaded ? isSceneLoaded(scene) : false;
}

// Asks the installed split gate rather than the links, so it does not depend on InstallLinks.
bool AssetsBehaviour::InAppSource(const std::string& path) const {
    return Core::ISplitGate::Installed().InAppSource(path);
}

// True while at least one callback is kept. The forwarders do not clear split_, so it can stay
// true after a run has completed.
bool AssetsBehaviour::hasSplitCallbacks() const {
    return split_.onComplete || split_.onPartDone || split_.onProgress || split_.onState ||
           split_.onError;
}
