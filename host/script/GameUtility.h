#pragma once
// The scripts' transform helpers (script class Solvane.Utils.GameUtility). None or destroyed
// arguments answer none or do nothing.

#include <string_view>

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace Solvane::Utils {

class GameUtility {
public:
    GameUtility() = delete;

    // The engine's path lookup of name under the object; when that finds nothing, the same
    // search run on each direct child in order, depth first.
    static engine::Transform* FindChild(engine::Transform* root, std::string_view name);
    // The component of that type name (or a derived one) on the object found as above.
    static engine::Component* FindChild(engine::Transform* root, std::string_view name,
                                        std::string_view typeName);
    // child under target with unit scale, zero position and rotation, and target's layer
    // on child and all its descendants.
    static void AddChildToTarget(engine::Transform* target, engine::Transform* child);
    // The layer on the object and all its descendants; a layer outside 0 to 31 throws
    // std::invalid_argument.
    static void SetChildLayer(engine::Transform* transform, int layer);
    // The distance of the world positions on the X-Z plane; 0 when either is none.
    static float Distance(engine::Transform* a, engine::Transform* b);
};

}  // namespace Solvane::Utils
