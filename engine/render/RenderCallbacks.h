#pragma once
// Internal: runs the render callbacks of Component (will-render-object, post-render, the
// visibility pair and the image chain) with the engine's exception guard. Each goes over a
// snapshot of the object's components and skips those destroyed, pending destruction or
// switched off on the way.

#include <vector>

namespace engine {
class Component;
class GameObject;
class RenderTexture;
}  // namespace engine

namespace engine::detail {

class RenderCallbacks {
public:
    static void WillRenderObject(GameObject& go);
    static void PostRender(GameObject& go);
    static void BecameVisible(GameObject& go);
    static void BecameInvisible(GameObject& go);
    // The components of the object that take part in the image chain, in component order.
    static std::vector<Component*> ImageEffects(GameObject& go);
    static void RenderImage(Component& effect, RenderTexture* source, RenderTexture* destination);
};

}  // namespace engine::detail
