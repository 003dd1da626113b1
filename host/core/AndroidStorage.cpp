/*
 * Holds one process-wide storage implementation behind a mutex. Current returns its own
 * shared_ptr, so an implementation replaced by Install lives until its last caller lets go.
 */
#include "host/core/AndroidStorage.h"

#include <mutex>

namespace Core {
namespace {

std::mutex g_mutex;
std::shared_ptr<IAndroidStorage>& Installed() {
    static std::shared_ptr<IAndroidStorage> storage;
    return storage;
}

}  // namespace

void AndroidStorage::Install(std::shared_ptr<IAndroidStorage> storage) {
    std::lock_guard lock(g_mutex);
    Installed() = std::move(storage);
}

std::shared_ptr<IAndroidStorage> AndroidStorage::Current() {
    std::lock_guard lock(g_mutex);
    return Installed();
}

}  // namespace Core
