/*
 * Helpers on transform trees: search by name, attaching, layers and ground distance. Null or dead
 * transforms give an empty result or no change.
 */
#include "host/script/GameUtility.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace Solvane::Utils {

// Asks the root's own Find first, then searches each child's subtree in order, so a match Find
// makes at the root wins over one deeper down.
engine::Transform* GameUtility::FindChild(engine::Transform* root, std::string_view name) {
    if (!root || !root->IsAlive())
        return nullptr;
    if (engine::Transform* found = root->Find(name))
        return found;
    for (std::size_t i = 0; i < root->childCount(); ++i)
        if (engine::Transform* found = FindChild(root->GetChild(i), name))
            return found;
    return nullptr;
}

engine::Component* GameUtility::FindChild(engine::Transform* root, std::string_view name,
                                          std::string_view typeName) {
    engine::Transform* found = FindChild(root, name);
    return found ? found->GetComponent(typeName) : nullptr;
}

void GameUtility::AddChildToTarget(engine::Transform* target, engine::Transform* child) {
    if (!target || !child || !target->IsAlive() || !child->IsAlive())
        return;
    child->SetParent(target, false);
    // Set after the parent, since these values are relative to it.
    child->SetLocalScale(engine::Vector3::one());
    child->SetLocalPosition(engine::Vector3::zero());
    child->SetLocalRotation(engine::Quaternion::identity());
    SetChildLayer(child, target->gameObject()->layer());
}

void GameUtility::SetChildLayer(engine::Transform* transform, int layer) {
    // Checked before the transform, so a bad layer throws even when the transform is null.
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("GameUtility.SetChildLayer: layer " + std::to_string(layer) +
                                    " is outside 0 to 31");
    if (!transform || !transform->IsAlive())
        return;
    // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack.
    std::vector<engine::Transform*> pending{transform};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        t->gameObject()->SetLayer(layer);
        for (std::size_t i = 0; i < t->childCount(); ++i)
            pending.push_back(t->GetChild(i));
    }
}

float GameUtility::Distance(engine::Transform* a, engine::Transform* b) {
    if (!a || !b || !a->IsAlive() || !b->IsAlive())
        return 0.0f;
    // Height is ignored: (0, 5, 0) and (3, 9, 4) are 5 apart, from 3 and 4 alone.
    engine::Vector3 pa = a->position(), pb = b->position();
    float dx = pa.x - pb.x, dz = pa.z - pb.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace Solvane::Utils
