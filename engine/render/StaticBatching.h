#pragma once
// Static batching of an object's subtree. Nothing is drawn here, so combining only records
// which roots were combined, for tests.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct CombinedRoot {
    std::int32_t instanceId = 0;
    std::string name;
};

class StaticBatchingUtility {
public:
    // Records the root; none or destroyed objects are ignored.
    static void Combine(GameObject* root);
    static const std::vector<CombinedRoot>& combined();
    static void ClearRecord();
};

}  // namespace engine
