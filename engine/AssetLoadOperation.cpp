/*
 * Counts down frame starts for an asynchronous load, then runs it once and finishes it even if it
 * throws a standard exception.
 */
#include "engine/AssetLoadOperation.h"

#include "engine/Log.h"

namespace engine {
namespace {

int g_framesToComplete = 1;

}  // namespace

void AssetLoadOperation::SetFramesToComplete(int frames) {
    g_framesToComplete = frames < 0 ? -1 : frames;
}

int AssetLoadOperation::framesToComplete() {
    return g_framesToComplete;
}

AssetLoadOperation::AssetLoadOperation() : framesLeft_(g_framesToComplete) {}

void AssetLoadOperation::Poll() {
    if (completed_ || framesLeft_ < 0)
        return;
    // A count of 3 completes on the third poll; 0 and 1 both complete on the first.
    if (--framesLeft_ > 0)
        return;
    completed_ = true;
    try {
        Complete();
    } catch (const std::exception& e) {
        Log::Exception(std::string("asynchronous load: ") + e.what());
    }
    FinishWork();
}

}  // namespace engine
