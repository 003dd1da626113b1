/*
 * A lock built from a flag and a condition variable, so that waiting for it can be given up on a
 * stop request.
 */
#include "net/StoppableLock.h"

namespace Solvane::Net {

void StoppableLock::Acquire() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return !held_; });
    held_ = true;
}

bool StoppableLock::Acquire(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The wait returns true for a free lock even after a stop, so the stop is checked separately.
    if (!released_.wait(lock, stop, [this] { return !held_; }) || stop.stop_requested()) {
        return false;
    }
    held_ = true;
    return true;
}

void StoppableLock::Release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

}  // namespace Solvane::Net
