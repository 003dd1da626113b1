#pragma once
// Internal: the instances of one component kind in construction order (which is creation
// order), kept by the kind's constructor and destructor. The list is never destroyed, so
// components released late at exit never touch a dead list.

#include <algorithm>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine::detail {

template <class T>
class InstanceList {
public:
    static InstanceList& Get() {
        static InstanceList* list = new InstanceList();
        return *list;
    }
    void Add(T* item) { items_.push_back(item); }
    void Remove(T* item) { std::erase(items_, item); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

// Alive, not pending destruction, on a live object that is active in the hierarchy.
inline bool InActiveHierarchy(const Component& c) {
    const GameObject* go = c.gameObject();
    return c.IsAlive() && !c.IsPendingDestroy() && go && go->IsAlive() && !go->IsPendingDestroy() &&
           go->activeInHierarchy();
}

// The same, with the behaviour's own switch on.
inline bool IsLiveAndEnabled(const Behaviour& b) {
    return b.enabled() && InActiveHierarchy(b);
}

}  // namespace engine::detail
