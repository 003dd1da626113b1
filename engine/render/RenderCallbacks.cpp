/*
 * Calls render callbacks on the components of a drawn object or a camera's object, so that one
 * component that throws or is destroyed doesn't stop the others. The object-wide calls share one
 * loop over handles. The image chain is split in two: ImageEffects picks the components, and
 * RenderImage runs one of them with the textures it is given.
 */
#include "engine/render/RenderCallbacks.h"

#include "engine/GameObject.h"
#include "engine/detail/World.h"

namespace engine::detail {

namespace {

bool Receives(const Component& c) {
    if (!c.IsAlive() || c.IsPendingDestroy() || !c.hasAwoken())
        return false;
    // A component that isn't a Behaviour has no enabled switch, so being alive and awoken is
    // enough for it.
    const auto* behaviour = dynamic_cast<const Behaviour*>(&c);
    return !behaviour || behaviour->enabled();
}

// The engine's exception guard, without the lifecycle recorder: render callbacks run for every
// component of every drawn object each frame and would drown the lifecycle trace.
template <class F>
void Guarded(Component& c, const char* callback, F&& call) {
    World::Scope scope;
    try {
        call();
    } catch (const std::exception& e) {
        World::Get().ReportException(c, callback, typeid(e), e.what());
    } catch (...) {
        World::Get().ReportException(c, callback, typeid(void), "unknown exception");
    }
}

template <class F>
void EachReceiver(GameObject& go, const char* callback, F&& call) {
    // Handles, because a callback may destroy or switch off a component that comes later: a
    // destroyed one reads null, and the others are checked again just before their turn.
    std::vector<Handle<Component>> snapshot;
    for (Component* c : go.GetComponents<Component>())
        snapshot.emplace_back(c);
    for (const auto& h : snapshot) {
        Component* c = h.get();
        if (c && Receives(*c))
            Guarded(*c, callback, [&] { call(*c); });
    }
}

}  // namespace

void RenderCallbacks::WillRenderObject(GameObject& go) {
    EachReceiver(go, "OnWillRenderObject", [](Component& c) { c.OnWillRenderObject(); });
}

void RenderCallbacks::PostRender(GameObject& go) {
    EachReceiver(go, "OnPostRender", [](Component& c) { c.OnPostRender(); });
}

void RenderCallbacks::BecameVisible(GameObject& go) {
    EachReceiver(go, "OnBecameVisible", [](Component& c) { c.OnBecameVisible(); });
}

void RenderCallbacks::BecameInvisible(GameObject& go) {
    EachReceiver(go, "OnBecameInvisible", [](Component& c) { c.OnBecameInvisible(); });
}

std::vector<Component*> RenderCallbacks::ImageEffects(GameObject& go) {
    std::vector<Component*> out;
    for (Component* c : go.GetComponents<Component>())
        if (Receives(*c) && c->takesRenderImage())
            out.push_back(c);
    return out;
}

void RenderCallbacks::RenderImage(Component& effect, RenderTexture* source,
                                  RenderTexture* destination) {
    // Checked again because an earlier effect may have switched this one off since ImageEffects
    // listed it.
    if (Receives(effect))
        Guarded(effect, "OnRenderImage", [&] { effect.OnRenderImage(source, destination); });
}

}  // namespace engine::detail
