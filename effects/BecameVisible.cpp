/*
 * Forwards the two visibility messages to one held script function, and skips the call when that
 * function is not alive.
 */
#include "effects/BecameVisible.h"

#include "engine/ComponentRegistry.h"
#include "luabind/Luabind.h"

ENGINE_COMPONENT(BecameVisible, "BecameVisible");

void BecameVisible::SetOnVisible(luabind::Function handler) {
    // Setting the function already held must not dispose it, since it stays in use.
    if (!(handler == onVisible_))
        onVisible_.Dispose();
    onVisible_ = std::move(handler);
}

void BecameVisible::OnBecameVisible() {
    if (onVisible_.Alive())
        onVisible_.Call(true);
}

void BecameVisible::OnBecameInvisible() {
    if (onVisible_.Alive())
        onVisible_.Call(false);
}

void BecameVisible::OnDestroy() {
    onVisible_.Dispose();
    onVisible_ = {};
}
