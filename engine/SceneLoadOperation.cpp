/*
 * Takes asynchronous scene loads from request to switch. LoadSceneAsync puts an operation both in
 * the Waiting list and under AsyncOperation's tracking; Poll raises its progress, and
 * CarryOutActivatedSceneLoads loads the scene of each operation that is ready, in request order.
 * If several are ready together, their scenes replace one another in turn.
 */
#include "engine/SceneLoadOperation.h"

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/detail/World.h"

namespace engine {
namespace {

std::vector<std::shared_ptr<SceneLoadOperation>>& Waiting() {
    static std::vector<std::shared_ptr<SceneLoadOperation>> waiting;
    return waiting;
}

}  // namespace

SceneLoadOperation::SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

void SceneLoadOperation::SetLoadProgress(float progress) {
    manualProgress_ = true;
    SetProgress(progress > kReadyProgress ? kReadyProgress : progress);
}

void SceneLoadOperation::Poll() {
    if (switched_ || manualProgress_)
        return;
    if (framesLoaded_ < kLoadFrames)
        ++framesLoaded_;
    // In double, so that each step lands on the nearest float (0.1f, 0.2f, ...).
    SetProgress(framesLoaded_ >= kLoadFrames
                    ? kReadyProgress
                    : static_cast<float>(0.9 * framesLoaded_ / kLoadFrames));
}

bool SceneLoadOperation::ReadyToSwitch() const {
    // Three polls give 0.9 * 3 / 9 = 0.3, but the ninth stores kReadyProgress itself, so this
    // comparison doesn't hinge on rounding.
    return !switched_ && allowActivation_ && progress() >= kReadyProgress;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    detail::CheckMainThread("SceneManager::LoadSceneAsync");
    if (!detail::SceneIsKnown(name)) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded: it is not in the application folder or a loaded bundle");
        return nullptr;
    }
    auto operation = std::make_shared<SceneLoadOperation>(std::string(name));
    Waiting().push_back(operation);
    AsyncOperation::Track(operation);
    return operation;
}

void detail::CarryOutActivatedSceneLoads() {
    // Loading runs listeners that may request more loads, so the loop walks a copy; an operation
    // added meanwhile waits for the next call.
    auto waiting = Waiting();
    for (auto& operation : waiting) {
        if (!operation->ReadyToSwitch())
            continue;
        // Marked and taken off the list before the load, so a nested call can't switch it a second
        // time.
        operation->switched_ = true;
        std::erase(Waiting(), operation);
        // A scene that vanished meanwhile (its bundle unloaded) is logged by the load; the
        // operation still ends, so nobody waits for ever.
        detail::LoadSceneNow(operation->sceneName_);
        operation->FinishWork();
    }
}

void detail::ResetSceneLoads() {
    Waiting().clear();
}

}  // namespace engine
