#pragma once
// Keeps alive the tick objects that scripts (or EventManager::Init) put on the host
// component's tick-object list: the list holds plain pointers, and an object made by a
// script would otherwise die with its userdata while still listed. Main thread.

#include <memory>

class ITickObject;

namespace Core {

class TickObjectKeeper {
public:
    // Adds the object to Engine's list and keeps it while it is listed; answers whether it is
    // listed now (false without a host component, with the host's warnings for misuse).
    static bool Add(const std::shared_ptr<ITickObject>& object);
    // Takes the object off the list (the host warns when it was not listed) and lets it go.
    static void Remove(ITickObject* object);
};

}  // namespace Core
