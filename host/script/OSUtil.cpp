/*
 * Answers scripts' questions about the network from the engine's reachability state and frees
 * memory on request, keeping no state of its own.
 */
#include "host/script/OSUtil.h"

#include "engine/Application.h"
#include "engine/GC.h"
#include "engine/Resources.h"

namespace Core::Utilities {

void OSUtil::ClearMemory() {
    // Collecting first lets assets held only by dead objects count as unused in the unload that
    // follows.
    engine::GC::Collect();
    engine::Resources::UnloadUnusedAssets();
}

bool OSUtil::NetAvailable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool OSUtil::IsWifi() {
    return engine::Application::internetReachability() == engine::NetworkReachability::ViaLocalArea;
}

}  // namespace Core::Utilities
