/*
 * Pairs the host's list of plain pointers with a map of owning pointers, so that a listed object
 * stays alive. Add lists first and keeps second; Remove unlists first and releases second, so the
 * list is not left pointing at an object this map has just let go.
 */
#include "host/script/TickObjectKeeper.h"

#include <algorithm>
#include <unordered_map>

#include "host/core/Engine.h"

namespace Core {

namespace {
// Keyed by the plain pointer, so adding an object twice leaves a single entry.
std::unordered_map<ITickObject*, std::shared_ptr<ITickObject>>& Kept() {
    static std::unordered_map<ITickObject*, std::shared_ptr<ITickObject>> kept;
    return kept;
}

bool Listed(const Engine& host, ITickObject* object) {
    const auto& list = host.tickObjects();
    return std::find(list.begin(), list.end(), object) != list.end();
}
}  // namespace

bool TickObjectKeeper::Add(const std::shared_ptr<ITickObject>& object) {
    Engine* host = Engine::instance();
    if (!host)
        return false;
    host->AddTickObject(object.get());
    // The host is called first even for null, so it can report misuse; its list then decides
    // whether the object is kept.
    if (!object || !Listed(*host, object.get()))
        return false;
    Kept()[object.get()] = object;
    return true;
}

void TickObjectKeeper::Remove(ITickObject* object) {
    if (Engine* host = Engine::instance())
        host->RemoveTickObject(object);
    // Erased after the call: the last owner may go here.
    auto it = Kept().find(object);
    if (it != Kept().end()) {
        // Moved out so that the entry is gone before the object can be destroyed at the end of
        // this block; a destructor that calls back in finds the map whole.
        std::shared_ptr<ITickObject> last = std::move(it->second);
        Kept().erase(it);
    }
}

}  // namespace Core
