/*
 * Forwards the engine's frame, late and fixed callbacks, with its clock values, to the held Loop;
 * until Attach creates one, each callback does nothing.
 */
#include "luabind/LoopBehaviour.h"

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"

namespace luabind {

namespace {
ENGINE_COMPONENT(LoopBehaviour, "LuaLooper");
}  // namespace

void LoopBehaviour::Update() {
    if (loop_)
        loop_->Update(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void LoopBehaviour::LateUpdate() {
    if (loop_)
        loop_->LateUpdate();
}

void LoopBehaviour::FixedUpdate() {
    if (loop_)
        loop_->FixedUpdate(engine::Time::fixedDeltaTime());
}

}  // namespace luabind
